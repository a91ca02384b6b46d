/*
 * Starts one sandbox screen by chaining the network's own asynchronous steps: initialise, move to
 * the main thread, then create a banner or load and show a full-screen ad. The consent form skips
 * that chain.
 */
#include "services/SandboxPreview.h"

#include <memory>

#include "platform/core/Log.h"
#include "services/Registry.h"

namespace Services {

std::string StartPreview(Registry& services, const std::string& kind) {
    AdNetwork& aurora = services.Network(NetworkId::Aurora);
    std::optional<AdFormat> format = AdFormatFromKey(kind);
    // Tested before the format check, because consent is a valid kind without being an ad format.
    if (kind == "consent") {
        services.Consent().ShowPrivacyOptionsForm({});
        return {};
    }
    if (!format)
        return "unknown sandbox screen \"" + kind +
               "\" (interstitial, rewarded, rewarded_interstitial, app_open, banner, "
               "medium_rectangle, consent)";
    const AdFormat f = *format;
    aurora.Initialize("", [&aurora, f](const InitStatus& status) {
        if (!status.ok) {
            Engine::Log::Warning("sandbox preview: " + status.message);
            return;
        }
        aurora.RunOnMainThread([&aurora, f] {
            if (!IsFullScreen(f)) {
                const bool rect = f == AdFormat::MediumRectangle;
                auto banner = aurora.CreateBanner(
                    "preview", rect ? BannerSize::MediumRectangle() : BannerSize::Standard(),
                    rect ? BannerPosition::BottomLeft : BannerPosition::Top);
                banner->Load();
                // The view lives as long as the program: a preview is never taken down.
                static std::shared_ptr<BannerView> keep;
                // Without this the last reference held here would go when the lambda returns.
                keep = banner;
                return;
            }
            aurora.Load(f, "preview", [&aurora](const LoadResult& r) {
                if (!r.ad) {
                    Engine::Log::Warning("sandbox preview: " + r.error->message);
                    return;
                }
                // The ad is copied into the closure because the load result is only borrowed for
                // the callback.
                aurora.RunOnMainThread([ad = r.ad] { ad->Show(); });
            });
        });
    });
    // Empty only means the chain has begun; later failures to initialise or load go to the log.
    return {};
}

}  // namespace Services
