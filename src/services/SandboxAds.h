/*
 * Answers the AdNetwork interface for whichever network id it is given, so the networks differ by
 * id_ and by their entries in the hub's configuration, not by class. Initialize comes before Load,
 * and both finish on the hub's worker, which is why part of the state is atomic or locked. The hub
 * and the lifecycle object are held by reference and must outlive the network.
 */
#pragma once
// The sandbox ad networks: fills, delays and show outcomes from the configuration, their
// ads put up as sandbox screens. Internal to src/services; callers see AdNetwork.

#include <map>
#include <memory>
#include <mutex>

#include "services/AdNetwork.h"
#include "services/SandboxHub.h"

namespace Services {

class SandboxAdNetwork final : public AdNetwork {
public:
    SandboxAdNetwork(NetworkId id, SandboxHub& hub, AppLifecycle& lifecycle);

    NetworkId Id() const override { return id_; }
    bool Supports(AdFormat format) const override;
    void SetRequestConfiguration(std::vector<std::string> testDevices,
                                 std::optional<bool> childDirected) override;
    void SetMetadata(const std::string& key, const std::string& value) override;
    void ValidateIntegration() override;
    void SetPauseAppWhileShowing(bool pause) override;
    void Initialize(const std::string& appKey,
                    std::function<void(const InitStatus&)> onComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void Load(AdFormat format, const std::string& unitId,
              std::function<void(const LoadResult&)> onLoaded) override;
    std::shared_ptr<FullScreenAd> ReadyAd(AdFormat format,
                                          const std::string& unitId) const override;
    // The flag lives in the hub, so this is also true while another network's ad is up.
    bool FullScreenAdShowing() const override { return hub_.fullScreenUp; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                             BannerPosition position) override;
    AppLifecycle& Lifecycle() override { return lifecycle_; }
    void RunOnMainThread(std::function<void()> action) override;
    void OpenTestTools() override;

    const std::string& AppKey() const { return appKey_; }
    bool PauseWhileShowing() const { return pauseWhileShowing_; }

private:
    NetworkId id_;
    SandboxHub& hub_;
    AppLifecycle& lifecycle_;
    // Written on the worker and read by callers of Load and IsInitialized, hence atomic.
    std::atomic<bool> initialized_{false};
    std::string appKey_;
    bool pauseWhileShowing_ = false;
    mutable std::mutex mutex_;
    // Keyed by format number and unit id. The pointers are weak, so an entry does not keep its ad
    // alive; the caller must hold what Load handed over.
    std::map<std::pair<int, std::string>, std::weak_ptr<FullScreenAd>> ready_;
};

}  // namespace Services
