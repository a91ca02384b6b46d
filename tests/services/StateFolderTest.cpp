// The services' files after a killed run: the copy of the game that owns the folder sweeps the
// temporary files a writer killed mid-write left beside them; a second copy leaves them to it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/core/AtomicFile.h"
#include "platform/core/FolderLock.h"
#include "services/ServicesFixture.h"

namespace {

class StateFolderTest : public ServicesTest::ServicesFixture {
protected:
    // Where a writer of each state file killed mid-write leaves its temporary file.
    std::vector<std::filesystem::path> LeaveTemporaries() {
        std::vector<std::filesystem::path> left;
        for (const auto& file :
             {root_ / "state" / "consent.json", root_ / "state" / "notifications" / "pending.json",
              root_ / "state" / "analytics" / "events.jsonl"}) {
            std::filesystem::create_directories(file.parent_path());
            left.push_back(file.parent_path() / (Engine::TemporaryPrefixFor(file) + ".4242.1"));
            std::ofstream(left.back()) << "{\"choice\": \"cons";
        }
        return left;
    }
    void StartWithLock(std::shared_ptr<Engine::FolderLock> lock) {
        Engine::RuntimeOptions options;
        options.stateDir = options.configDir = root_ / "state";
        options.assetsDir = root_ / "assets";
        options.headless = true;
        options.folderLock = std::move(lock);
        runtime_ = std::make_unique<Engine::Runtime>(std::move(options));
        std::ofstream(root_ / "online.json") << R"({"device": {"internet": true}})";
        Services::SandboxOptions s;
        s.configFile = root_ / "online.json";
        Services::Registry::Install(*runtime_, s);
    }
};

TEST_F(StateFolderTest, TheOwnerSweepsWhatAKilledWriterLeftAndKeepsTheRest) {
    const auto left = LeaveTemporaries();
    std::ofstream(root_ / "state" / "consent.json.notes") << "the player's own file";
    StartWithLock(std::make_shared<Engine::FolderLock>(root_ / "state"));
    for (const auto& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(root_ / "state" / "consent.json.notes"));
}

TEST_F(StateFolderTest, ASecondCopyLeavesThemToTheOwner) {
    Engine::FolderLock owner(root_ / "state");
    ASSERT_TRUE(owner.Owned());
    const auto left = LeaveTemporaries();
    auto second = std::make_shared<Engine::FolderLock>(root_ / "state");
    ASSERT_FALSE(second->Owned());
    StartWithLock(second);
    for (const auto& file : left) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
