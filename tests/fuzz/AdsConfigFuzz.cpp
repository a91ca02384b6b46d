// The remote ad configuration ({"Android": [...]}, fetched at start) applied to the running ads
// framework as the download does: ids, network orders, the ads-off version and the rules, then
// a frame for the loads it starts. The game only ever meets this text as an HTTP body, so it
// is handed over in memory; the downloads themselves are the network fault tests' matter.

#include <string>

#include "FuzzWorld.h"
#include "ads/AdsConfigLoader.h"
#include "services/Registry.h"

namespace {

// Every network fills at once and nobody is asked for consent, so each input's loads end
// within its frame.
constexpr const char* kServices = R"({
  "networks": {"all": {"initDelay": 0, "formats": {"all": {"fillRate": 1, "loadDelay": 0}}}},
  "consent": {"region": "other", "updateDelay": 0},
  "device": {"internet": true, "memoryMb": 4096}
})";

struct AdsWorld {
    Services::Registry* services = nullptr;
    TrevikAds::AdsConfigLoader* loader = nullptr;

    AdsWorld() {
        Engine::Runtime& runtime = FuzzWorld::Runtime();
        const auto config = FuzzWorld::Folder() / "ads-services.json";
        FuzzWorld::WriteFile(config, reinterpret_cast<const uint8_t*>(kServices),
                             std::char_traits<char>::length(kServices));
        Services::SandboxOptions options;
        options.configFile = config;
        options.stateDir = FuzzWorld::Folder() / "state";
        services = &Services::Registry::Install(runtime, options);
        runtime.Instantiate(*Engine::Resources::LoadOrThrow<Engine::Template>("TrevikAds"));
        runtime.Simulate(3);
        services->Settle();
        loader = TrevikAds::AdsConfigLoader::Instance();
        if (!loader) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AdsWorld* world = new AdsWorld();  // lives as long as the runtime (FuzzWorld.h)
    world->loader->ApplyRemoteText(std::string(reinterpret_cast<const char*>(data), size));
    FuzzWorld::Runtime().StepFrames(1);
    world->services->Settle();
    return 0;
}
