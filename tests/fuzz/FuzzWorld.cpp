#include "FuzzWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "game/GameRuntime.h"

namespace FuzzWorld {
namespace {

// A memory-backed folder where the system has one: on a disk shared with other work, a write
// of the harness that stalls for a second would count as the game hanging on that input.
std::filesystem::path ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct World {
    std::filesystem::path root;
    std::filesystem::path assets;
    std::unique_ptr<Engine::Runtime> runtime;

    World() {
        root = ScratchFolder() / ("dusk-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        assets = root / "assets";
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "resources" / "Fuzz");
        Engine::RuntimeOptions o;
        o.configDir = root / "config";
        o.stateDir = root / "state";
        o.assetsDir = assets;
        // The game's own resources behind the fuzzed ones, so a scene can place real templates.
        o.extraResourceDirs.push_back(std::filesystem::path(DUSK_ASSETS_DIR) / "resources");
        o.runStartHooks = false;
        runtime = Dusklore::CreateGameRuntime(std::move(o));
    }
};

// Made once and never destroyed: the engine's own statics (the lists of cameras and lights)
// may be gone by the time static objects are torn down at exit, so the runtime must not
// outlive main() as a static. Only its folder is removed at exit.
World* world = nullptr;
bool replaying = false;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(world->root, ec);
}

World& TheWorld() {
    if (!world) {
        world = new World();
        std::atexit(RemoveFolder);
    }
    return *world;
}

}  // namespace

Engine::Runtime& Runtime() {
    return *TheWorld().runtime;
}

const std::filesystem::path& Assets() {
    return TheWorld().assets;
}

const std::filesystem::path& Folder() {
    return TheWorld().root;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Write(const std::filesystem::path& relative, const uint8_t* data, size_t size) {
    WriteFile(Assets() / relative, data, size);
}

bool Replaying() {
    return replaying;
}

void SetReplaying() {
    replaying = true;
}

void ForgetResources() {
    auto& state = Runtime().ResourceData();
    state.cache.clear();
    state.warned.clear();
}

}  // namespace FuzzWorld
