#include "ads/MainThread.h"

#include "services/Registry.h"

namespace TrevikAds {

MainThreadQueue& MainThreadQueue::Of(Engine::Runtime& runtime) {
    if (auto* queue = runtime.GetSubsystem<MainThreadQueue>()) return *queue;
    // The services come first, so their frame start (which delivers what is due) runs
    // before this queue's.
    Services::Registry::Get();
    return runtime.AddSubsystem<MainThreadQueue>(runtime);
}

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::OnFrameBegin() {
    if (Services::Registry* services = Services::Registry::Find(runtime_)) services->Settle();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(pending_);
    }
    for (auto& fn : due) Engine::Runtime::Guard(nullptr, "ads callback", fn);
}

}  // namespace TrevikAds
