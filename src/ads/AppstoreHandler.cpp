/*
 * Gives the store calls empty bodies, so callers need no platform check; appstoreClosed just
 * writes a log line.
 */
#include "ads/AppstoreHandler.h"

namespace TrevikAds {

void AppstoreHandler::openAppInStore(const std::string&) {}

void AppstoreHandler::ShowOverlay(const std::string&) {}

void AppstoreHandler::CloseOverlay() {}

void AppstoreHandler::appstoreClosed() {
    Engine::Log::Info("AppstoreHandler:: Appstore closed.");
}

}  // namespace TrevikAds
