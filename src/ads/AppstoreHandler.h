#pragma once
// The in-app store overlay of the platform that has one. This platform has none: opening
// the store or its overlay does nothing, and the store's closing is only logged. The game
// rates through the popup view's store link instead.

#include <string>

#include "ads/Singleton.h"

namespace TrevikAds {

class AppstoreHandler : public Singleton<AppstoreHandler> {
public:
    void openAppInStore(const std::string& appId);
    void ShowOverlay(const std::string& appId);
    void CloseOverlay();
    void appstoreClosed();
};

}  // namespace TrevikAds
