#pragma once
// The persisted settings store: integers, floats and texts by key.
//
// Kept in settings.json in the config folder. Written by the runtime at the end of a frame in
// which something changed, and at exit, atomically (temporary file, flush, rename) so a crash
// mid-write never leaves a half file. A damaged file is kept aside as settings.json.bad, a
// warning is logged and the game starts from defaults. A key holds one type at a time; a read
// of another type returns the default.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path file);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Dirty() const { return dirty_; }
    // Writes the file if anything changed since the last write. Returns false on an I/O error
    // (logged once); the values stay in memory and the next save tries again.
    bool Save();
    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    void Set(const std::string& key, Value value);
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool warnedWrite_ = false;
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
