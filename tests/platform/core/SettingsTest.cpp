/*
 * Checks that the settings store keeps the player's values through restarts, damaged files, failed
 * writes and other processes on the same folder. The static Settings calls work on values in
 * memory, which the runtime reads from settings.json at start and saves at the end of a frame or
 * on shutdown if something changed. Tests therefore close the runtime with runtime.reset() before
 * they plant files, and call Restart() to have them read. Each entry in the file is an object
 * whose one key, text, int or float, gives the type.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>

#include "CoreFixture.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"

using namespace Engine;
using CoreTest::CoreFixture;

namespace {

// Binary mode keeps every byte as it is on disk, which the byte-for-byte comparison of backups
// needs. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class SettingsTest : public CoreFixture {
protected:
    std::filesystem::path File() const { return root_ / "config" / "settings.json"; }
    std::filesystem::path Config() const { return root_ / "config"; }
    // Restarts with `text` as the settings file.
    void StartWith(const std::string& text) {
        // The old runtime must go first: it saves on shutdown, and that save could overwrite the
        // text planted here.
        runtime.reset();
        WriteFile("config/settings.json", text);
        Restart();
    }
    void TearDown() override {
        // The injected failure is not part of the fixture, so it would carry over into the next
        // test, also when an ASSERT ends this one early. It is cleared before the base class shuts
        // things down.
        InjectWriteFailureForTests(0);
        CoreFixture::TearDown();
    }
};

TEST_F(SettingsTest, ValuesSurviveARestartOfTheRuntime) {
    Settings::SetString("GameProgress", "GameScene3");
    Settings::SetInt("language", 21);
    Settings::SetFloat("brightness", 0.05f);
    runtime->Step(1.0f / 60);       // written at the end of the frame
    Settings::SetInt("filter", 2);  // and at exit
    Restart();
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene3");
    EXPECT_EQ(Settings::GetInt("language"), 21);
    EXPECT_FLOAT_EQ(Settings::GetFloat("brightness"), 0.05f);
    EXPECT_EQ(Settings::GetInt("filter"), 2);
    Settings::DeleteKey("GameProgress");
    Restart();
    EXPECT_FALSE(Settings::HasKey("GameProgress"));
    EXPECT_EQ(Settings::GetString("GameProgress", "GameScene1"), "GameScene1");
}

TEST_F(SettingsTest, AReadOfAnotherTypeGivesTheDefault) {
    Settings::SetFloat("mouse", 8);
    // Types are not converted: 8 was stored as a float, so reading it as an int gives the default
    // 3.
    EXPECT_EQ(Settings::GetInt("mouse", 3), 3);
    EXPECT_EQ(Settings::GetString("mouse", "x"), "x");
    EXPECT_FLOAT_EQ(Settings::GetFloat("mouse", 3), 8);
    EXPECT_FLOAT_EQ(Settings::GetFloat("absent", 7), 7);
}

// Each file holds the progress, the language and one bad entry (or a break): the good
// entries live on, the bad one is named, the original is kept aside byte for byte, and the
// next save writes a file that reads back clean.
TEST_F(SettingsTest, ABadEntryIsDroppedAndEveryGoodEntryKept) {
    const std::string good =
        R"({"GameProgress": {"text": "GameScene4"}, "language": {"int": 13}, )";
    struct Case {
        const char* bad;    // what follows the good entries
        const char* named;  // the key the warning names
    };
    // The first two floats are valid JSON numbers but beyond single precision, which ends near
    // 3.4e38, and 4294967296 is 2^32, too large for a 32-bit int. An entry with two types is as
    // bad as one with none. The last two break the whole document, yet the entries before the
    // break must still be recovered.
    const Case cases[] = {
        {R"("mouse": {"float": 1e300}})", "'mouse'"},
        {R"("mouse": {"float": -1e39}})", "'mouse'"},
        {R"("mouse": {"float": null}})", "'mouse'"},
        {R"("filter": {"int": 4294967296}})", "'filter'"},
        {R"("filter": {"int": 2.5}})", "'filter'"},
        {R"("filter": {"int": "2"}})", "'filter'"},
        {R"("filter": 2})", "'filter'"},
        {R"("filter": [2]})", "'filter'"},
        {R"("filter": {"int": 2, "float": 2}})", "'filter'"},
        {R"("filter": {"number": 2}})", "'filter'"},
        {R"("filter": {"int": 2)", "not JSON"},  // cut short
        {R"("filter": {"int": 2}, })", "not JSON"},
    };
    for (const Case& c : cases) {
        const std::string text = good + c.bad;
        // Without this, the backup of the case before would still hold the name settings.json.bad,
        // and the new one would get a numbered name.
        std::filesystem::remove_all(Config());
        LogCapture log;
        StartWith(text);
        EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene4") << text;
        EXPECT_EQ(Settings::GetInt("language"), 13) << text;
        EXPECT_FALSE(Settings::HasKey("mouse")) << text;
        ASSERT_EQ(log.Count(LogLevel::Warning), 1) << text;
        EXPECT_TRUE(log.Contains(c.named)) << text;
        EXPECT_TRUE(log.Contains("kept as settings.json.bad")) << text;
        EXPECT_EQ(ReadText(Config() / "settings.json.bad"), text);
        runtime->Step(1.0f / 60);  // the clean file replaces the damaged one
        log.Clear();
        Restart();
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ReadText(File());
        EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene4") << text;
    }
}

TEST_F(SettingsTest, AFileWithNothingReadableStartsFromDefaults) {
    // The last text is valid JSON, but its one entry is a bare number without a type, so nothing
    // usable is left there either.
    for (const char* damaged : {"", "[1, 2]", "\"text\"", "\x01\x02garbage", "{\"language\": 3}"}) {
        std::filesystem::remove_all(Config());
        LogCapture log;
        StartWith(damaged);
        EXPECT_EQ(Settings::GetInt("language", 0), 0) << damaged;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << damaged;
        EXPECT_EQ(ReadText(Config() / "settings.json.bad"), damaged);
        Settings::SetInt("language", 4);
        runtime->Step(1.0f / 60);
        Restart();
        EXPECT_EQ(Settings::GetInt("language"), 4) << "a new good file replaces the damaged one";
    }
}

TEST_F(SettingsTest, ALaterDamageKeepsEveryEarlierBackup) {
    const std::string damages[] = {"{\"a\": 1}", "{\"b\": 2}", "{\"c\": 3}"};
    // A backup never replaces an older one: the first damage takes .bad, the second finds it in
    // use and takes .bad.1, the third .bad.2.
    for (const std::string& text : damages) StartWith(text);
    EXPECT_EQ(ReadText(Config() / "settings.json.bad"), damages[0]);
    EXPECT_EQ(ReadText(Config() / "settings.json.bad.1"), damages[1]);
    EXPECT_EQ(ReadText(Config() / "settings.json.bad.2"), damages[2]);
}

// What the game stores must read back as it was: the extremes of single precision, texts
// that are not valid UTF-8; and what the file cannot hold (NaN, infinities) is refused at
// once, never written as something the reader throws away.
TEST_F(SettingsTest, EveryStoredValueReadsBackAndNothingWrittenIsRefused) {
    // These values show whether enough digits are written: the largest and smallest normal floats,
    // the smallest denormal, which is easily rounded to zero, and 0.05, which has no exact binary
    // form. They are compared exactly further down, with 99 as the default so that a lost key
    // shows.
    const float floats[] = {FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                            0.05f,   -0.0f,    3};
    for (size_t i = 0; i < std::size(floats); ++i)
        Settings::SetFloat("f" + std::to_string(i), floats[i]);
    Settings::SetInt("imin", INT32_MIN);
    Settings::SetInt("imax", INT32_MAX);
    // The byte c3 opens a two-byte UTF-8 sequence but a space follows it, and ff never occurs in
    // UTF-8. Such a text must not keep the file from being saved and read again.
    Settings::SetString("bytes", "caf\xc3 \xff end");
    Settings::SetFloat("mouse", 5);
    {
        LogCapture log;
        for (float bad : {std::nanf(""), INFINITY, -INFINITY}) Settings::SetFloat("mouse", bad);
        EXPECT_EQ(log.CountContaining("'mouse' refused"), 3);
    }
    EXPECT_FLOAT_EQ(Settings::GetFloat("mouse"), 5) << "a refused float keeps the old value";
    LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ReadText(File());
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Settings::GetFloat("f" + std::to_string(i), 99), floats[i]) << i;
    EXPECT_EQ(Settings::GetInt("imin"), INT32_MIN);
    EXPECT_EQ(Settings::GetInt("imax"), INT32_MAX);
    EXPECT_EQ(Settings::GetString("bytes").substr(0, 3), "caf");
    // JSON has no NaN or infinity. A null in their place would be dropped as a bad entry at the
    // next start.
    EXPECT_EQ(ReadText(File()).find("null"), std::string::npos);

    // The case seen in the field: the too-large float goes, and the rewritten file is clean.
    StartWith(R"({"mouse": {"float": 1e300}, "GameProgress": {"text": "GameScene2"}})");
    runtime->Step(1.0f / 60);
    log.Clear();
    Restart();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ReadText(File());
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene2");
}

TEST_F(SettingsTest, ARunOnlyValueIsReadButNeverSaved) {
    Settings::SetInt("language", 3);
    Restart();
    runtime->SettingsData().SetForThisRun("language", 7);
    EXPECT_EQ(Settings::GetInt("language"), 7);
    Settings::SetInt("language", 7);  // a menu filling in its dropdown
    // This change makes a save due. Without it the file might not be written at all, and the test
    // would not show that the run-only 7 is left out of a real save, with the stored 3 kept.
    Settings::SetInt("Session", 1);   // and something else that is saved
    runtime->Step(1.0f / 60);
    Restart();
    EXPECT_EQ(Settings::GetInt("language"), 3);
    EXPECT_EQ(Settings::GetInt("Session"), 1);

    runtime->SettingsData().SetForThisRun("language", 7);
    // Setting the same 7 did not count as a choice, but a different value ends the run-only state
    // and is saved.
    Settings::SetInt("language", 9);  // the player's own choice
    Restart();
    EXPECT_EQ(Settings::GetInt("language"), 9);
}

TEST_F(SettingsTest, NothingIsWrittenWhenNothingChanged) {
    Settings::SetInt("Session", 1);
    runtime->Step(1.0f / 60);
    // With the file gone, any write at all would bring it back, so its absence after three frames
    // proves that none happened.
    std::filesystem::remove(File());
    Settings::SetInt("Session", 1);  // same value
    runtime->StepFrames(3);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsTest, ASecondCopyOnTheSameFolderReadsButNeverWrites) {
    Settings::SetString("GameProgress", "GameScene5");
    Restart();
    const std::string before = ReadText(File());
    // The order matters: the runtime has to let go of the folder before `first` can own it, and
    // `first` has to own it before Restart, so that the new runtime comes second. `first` lives to
    // the end of the test and so covers the save on shutdown too.
    runtime.reset();
    FolderLock first(Config());  // the copy that owns the folder
    ASSERT_TRUE(first.Owned());
    WriteFile("config/settings.json.tmp.99.1", "{");  // the owner's write in progress
    LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("another copy of the game is using"));
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene5");
    EXPECT_FALSE(runtime->SettingsData().SaveProblem().empty());
    Settings::SetString("GameProgress", "GameScene1");
    runtime->Step(1.0f / 60);
    runtime.reset();
    EXPECT_EQ(ReadText(File()), before);
    EXPECT_TRUE(std::filesystem::exists(Config() / "settings.json.tmp.99.1"))
        << "only the owner sweeps temporary files";
}

TEST_F(SettingsTest, TemporaryFilesAKilledWriterLeftAreRemovedAtStart) {
    Settings::SetInt("Session", 2);
    runtime->Step(1.0f / 60);
    runtime.reset();
    // Both forms of temporary name are swept, with and without numbers at the end, but only for
    // settings.json; another file's .tmp stays. Their cut-off contents are never taken for
    // settings.
    WriteFile("config/settings.json.tmp", "{\"Sess");
    WriteFile("config/settings.json.tmp.4242.7", "{");
    WriteFile("config/other.json.tmp", "kept");
    Restart();
    EXPECT_FALSE(std::filesystem::exists(Config() / "settings.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(Config() / "settings.json.tmp.4242.7"));
    EXPECT_TRUE(std::filesystem::exists(Config() / "other.json.tmp"));
    EXPECT_EQ(Settings::GetInt("Session"), 2);
}

// A full disk, a read-only file system, a folder where the file should be: the game plays on,
// says once what is wrong, keeps the old file, tries again only after a change, and recovers.
TEST_F(SettingsTest, ASaveThatFailsKeepsTheOldFileAndSaysWhy) {
    struct Case {
        int error;
        const char* says;
    };
    for (const Case& c :
         {Case{ENOSPC, "No space left on device"}, Case{EROFS, "Read-only file system"}}) {
        std::filesystem::remove_all(Config());
        Restart();
        Settings::SetString("GameProgress", "GameScene6");
        runtime->Step(1.0f / 60);
        const std::string before = ReadText(File());
        InjectWriteFailureForTests(c.error);
        LogCapture log;
        Settings::SetString("GameProgress", "GameScene7");
        runtime->StepFrames(5);
        EXPECT_EQ(log.CountContaining(c.says), 1) << c.says;
        EXPECT_TRUE(log.Contains("could not be saved")) << c.says;
        EXPECT_NE(runtime->SettingsData().SaveProblem().find(c.says), std::string::npos);
        EXPECT_FALSE(runtime->SettingsData().SaveDue()) << "not retried every frame";
        // A failed save is no longer due, so a change is needed to set off the next try. That try
        // fails for the same reason and must not add a second log line.
        Settings::SetInt("filter", 1);
        EXPECT_TRUE(runtime->SettingsData().SaveDue()) << "retried after a change";
        runtime->StepFrames(5);
        EXPECT_EQ(log.CountContaining(c.says), 1) << "the same cause is logged once";
        EXPECT_EQ(ReadText(File()), before);
        for (auto& e : std::filesystem::directory_iterator(Config()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        InjectWriteFailureForTests(0);
        // Clearing the failure alone starts no save; this change does. The save writes everything
        // in memory, so GameScene7, set while the disk was failing, reaches the file as well.
        Settings::SetInt("filter", 2);
        runtime->Step(1.0f / 60);
        EXPECT_TRUE(runtime->SettingsData().SaveProblem().empty());
        Restart();
        EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene7");
    }
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsLeftAloneAndReported) {
    runtime.reset();
    // The folder inside makes settings.json a directory that is not empty, which a rename cannot
    // replace with a file.
    std::filesystem::create_directories(File() / "inside");
    LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("settings.json is not a file"));
    Settings::SetString("GameProgress", "GameScene2");
    runtime->Step(1.0f / 60);
    EXPECT_FALSE(runtime->SettingsData().SaveProblem().empty());
    EXPECT_TRUE(std::filesystem::is_directory(File() / "inside"));
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene2") << "plays on from memory";
}

TEST_F(SettingsTest, ADamagedFileThatCannotBeKeptAsideSaysSo) {
    runtime.reset();
    WriteFile("config/settings.json", R"({"GameProgress": {"text": "GameScene3"}, "x": 1})");
    // Set before the start, so that it hits the backup copy of the damaged file. The bare 1 under
    // "x" is the damage; GameProgress must still be read.
    InjectWriteFailureForTests(EROFS);
    LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("could not be kept aside")) << log.Lines()[0].second;
    EXPECT_FALSE(log.Contains("original is kept as"));
    EXPECT_FALSE(std::filesystem::exists(Config() / "settings.json.bad"));
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene3");
}

// Several processes start and stop the game's store on one folder as fast as they can; each
// start must read a whole file. Whoever owns the folder writes a counter and a text that
// spells the same number, so a mixed file would show too.
TEST_F(SettingsTest, ProcessesSharingAFolderNeverReadATornFile) {
    Settings::SetString("GameProgress", "GameScene8");
    Restart();
    // Closed before the forks, so that no child inherits a running store or its hold on the
    // folder.
    runtime.reset();
    constexpr int kProcesses = 6, kRounds = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) {
            children.push_back(pid);
            continue;
        }
        // The child reports its count of torn reads as its exit status, which has only eight bits:
        // 256 would arrive as 0, hence the cap at 100. It leaves by _exit so that the parent's
        // test code and cleanup do not run a second time.
        int torn = 0;
        for (int round = 0; round < kRounds; ++round) {
            LogCapture log;
            Restart();
            // `spelled` must be n % 500 letters long: n = 503 goes with three. Before the first
            // save both keys are missing, and 0 with an empty text still agrees. A copy that does
            // not own the folder changes only its memory, so its numbers are lost when it closes.
            const int n = Settings::GetInt("n");
            const bool whole = !log.Contains("damaged") &&
                               Settings::GetString("GameProgress") == "GameScene8" &&
                               Settings::GetString("spelled") == std::string(size_t(n % 500), 'x');
            torn += whole ? 0 : 1;
            for (int i = 0; i < 5; ++i) {
                Settings::SetInt("n", n + 1 + i);
                Settings::SetString("spelled", std::string(size_t((n + 1 + i) % 500), 'x'));
                runtime->Step(1.0f / 60);
            }
            // Closing after each round frees the folder, so another process can become the owner.
            runtime.reset();
        }
        ::_exit(torn > 100 ? 100 : torn);
    }
    int tornReads = 0;
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that crashed has no exit status to add, so it fails the test here.
        ASSERT_TRUE(WIFEXITED(status));
        tornReads += WEXITSTATUS(status);
    }
    EXPECT_EQ(tornReads, 0);
    Restart();
    EXPECT_GT(Settings::GetInt("n"), 0) << "some copy owned the folder and saved";
}
