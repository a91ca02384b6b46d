#pragma once
// A headless runtime in a temporary folder with the sandbox services installed from a
// fixture of tests/fixtures/services/ (or from a text the test writes). Time moves only
// when the test steps frames; Run(seconds) steps them and lets the worker deliver.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "services/Registry.h"

namespace ServicesTest {

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(DUSK_SOURCE_DIR) / "tests" / "fixtures" / "services" / name;
}

// What callbacks said, in order, and whether any came on the main thread.
class Journal {
public:
    void Note(std::string what) {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() == main_) onMainThread_ = true;
        entries_.push_back(std::move(what));
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    bool AnyOnMainThread() const {
        std::lock_guard lock(mutex_);
        return onMainThread_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::thread::id main_ = std::this_thread::get_id();
    bool onMainThread_ = false;
};

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-services-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "state");
    }
    void TearDown() override {
        runtime_.reset();
        std::filesystem::remove_all(root_);
    }

    // Starts the runtime and the services with `config` (a file); empty: the defaults, except
    // that the internet is there (the real check would make a test depend on the machine).
    Services::Registry& Start(std::filesystem::path config = {}, uint64_t seed = 1) {
        runtime_.reset();
        if (config.empty()) {
            config = root_ / "online.json";
            std::ofstream(config) << R"({"device": {"internet": true}})";
        }
        Engine::RuntimeOptions options;
        options.stateDir = root_ / "state";
        options.assetsDir = root_ / "assets";
        options.headless = true;
        options.seed = seed;
        runtime_ = std::make_unique<Engine::Runtime>(std::move(options));
        if (withUi_) AddInputAndUi();
        Services::SandboxOptions s;
        s.configFile = config;
        s.seed = seed;
        return Services::Registry::Install(*runtime_, s);
    }
    Services::Registry& StartWith(const std::string& configText, uint64_t seed = 1) {
        std::ofstream(root_ / "services.json") << configText;
        return Start(root_ / "services.json", seed);
    }

    Services::Registry& Registry() { return *Services::Registry::Find(*runtime_); }
    Engine::Runtime& Runtime() { return *runtime_; }

    // Steps frames of 1/60 s for `seconds`, then lets the worker finish what is due.
    void Run(float seconds) {
        runtime_->Simulate(seconds);
        Registry().Settle();
        runtime_->Step(1.0f / 60.0f);  // drains what the worker posted to the main thread
        Registry().Settle();
    }

    // Tests of the screens' input set this before Start: the input layer and the UI come first.
    bool withUi_ = false;
    void AddInputAndUi();

    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

inline void ServicesFixture::AddInputAndUi() {
    Engine::AddInput(*runtime_);
    Engine::AddUi(*runtime_);
}

}  // namespace ServicesTest
