#pragma once
// The persisted settings store: integers, floats and texts by key.
//
// Kept in settings.json in the config folder (its format in SettingsFile.h). Written by the
// runtime at the end of a frame in which something changed, and at exit, atomically (see
// AtomicFile.h), so a crash or a power cut mid-write never leaves a half file. A key holds one
// type at a time; a read of another type returns the default.
//
// A file with bad entries keeps its good ones: the bad ones are dropped with a warning naming
// them, the original is kept aside under the first free name of settings.json.bad,
// settings.json.bad.1 ... .bad.9, and a clean file replaces it at the next save. A store that
// cannot save (a full disk, a read-only folder, another copy of the game owning the folder)
// keeps its values in memory and says why in SaveProblem() (the game tells the player).

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/SettingsFile.h"

namespace Engine {

class SettingsStore {
public:
    using Value = SettingsValue;
    // A read-only store is one that another copy of the game owns: it reads, never writes.
    enum class Access { ReadWrite, ReadOnly };
    static constexpr int kBackups = 10;  // settings.json.bad and .bad.1 to .bad.9

    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path file, Access access = Access::ReadWrite,
                           std::string readOnlyReason = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    // A float that is not finite is refused with a warning: the file could not hold it.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // A value for this run only (a command-line choice): reads see it, the file never holds
    // it. Setting the key to another value, or deleting it, replaces it for good; setting it
    // to the same value (a menu filling in its controls) leaves it a run-only value.
    void SetForThisRun(const std::string& key, Value value);

    // Changes not yet on disk.
    bool Dirty() const { return dirty_; }
    // Changes a save at the end of a frame should try: after a failed save, only once
    // something changes again (a full disk is not retried every frame).
    bool SaveDue() const { return dirty_ && !waitForChange_ && access_ == Access::ReadWrite; }
    // Writes the file if anything changed since the last write. Returns false when the values
    // are not on disk (logged once per cause); they stay in memory and a later save tries again.
    bool Save();
    // Why the store's values are not on disk, in words; empty while saving works.
    const std::string& SaveProblem() const { return saveProblem_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    std::string KeepAside(const std::string& text, std::filesystem::path& backup);
    void Set(const std::string& key, Value value);
    const Value* Find(const std::string& key) const;
    void Changed();
    std::filesystem::path file_;
    Access access_ = Access::ReadWrite;
    SettingsValues values_;
    SettingsValues thisRun_;
    bool dirty_ = false;
    bool waitForChange_ = false;
    std::string saveProblem_;
};

// The game's view of the store of the running runtime.
class Settings {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
};

}  // namespace Engine
