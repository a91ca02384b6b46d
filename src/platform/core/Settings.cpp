/*
 * Holds typed values by key in two layers, those that go to the settings file and those for this
 * run only, and answers reads from the run-only layer first. Constructing a store with a path
 * loads the file at once; setters and deletes then change memory alone and mark the store dirty,
 * and Save() writes the file-backed layer out. A failed save keeps the dirty mark but pauses the
 * end-of-frame retries until something changes again. The static Settings functions at the end
 * forward to the store of the current Runtime, so one must be running when they are called.
 */
#include "platform/core/Settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Engine {

SettingsStore::SettingsStore(std::filesystem::path file, Access access, std::string readOnlyReason)
    : file_(std::move(file)), access_(access) {
    // Set before Load(), which may replace the reason with a read error of its own.
    if (access_ == Access::ReadOnly)
        saveProblem_ =
            readOnlyReason.empty() ? "this copy of the game saves nothing" : readOnlyReason;
    Load();
}

void SettingsStore::Load() {
    values_.clear();
    const std::string name = file_.filename().string();
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    // No file yet is a normal start: the store stays empty and not dirty, so nothing is written
    // until a value is set.
    if (!std::filesystem::exists(status)) return;
    if (!std::filesystem::is_regular_file(status)) {
        Log::Warning("settings: " + name + " is not a file (a folder?); the game starts from " +
                     "defaults, and saves will fail until it is moved away");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        // Saving would overwrite progress that may be sound; leave the file alone this run.
        access_ = Access::ReadOnly;
        saveProblem_ = "cannot read " + name + ": " + std::strerror(errno);
        Log::Warning("settings: " + saveProblem_ + "; the game starts from defaults and " +
                     "saves nothing this run, so the file is not overwritten");
        return;
    }
    const std::string text = buffer.str();
    SettingsRead read = ParseSettings(text);
    values_ = std::move(read.values);
    if (read.Sound()) return;

    std::string what = "settings: " + name + " is damaged (" + read.Describe() + "); " +
                       "good entries kept: " + std::to_string(values_.size());
    // A read-only store makes no backup and stays not dirty, so neither the file nor its folder is
    // touched.
    if (access_ == Access::ReadOnly) {
        Log::Warning(what + "; the file is left to the copy of the game that owns the folder");
        return;
    }
    std::filesystem::path backup;
    // Only a successful backup marks the store dirty. If it fails, dirty_ stays false, so the
    // damaged original is not replaced until some setting changes.
    if (std::string error = KeepAside(text, backup); error.empty()) {
        dirty_ = true;  // a clean file replaces the damaged one at the next save
        Log::Warning(what + "; the original is kept as " + backup.filename().string());
    } else {
        Log::Warning(what + "; the original could not be kept aside (" + error +
                     ") and stays in place until the game next saves");
    }
}

// Copies the damaged text to the first free backup name (the last one once all are taken),
// so a later damage never overwrites an earlier backup.
std::string SettingsStore::KeepAside(const std::string& text, std::filesystem::path& backup) {
    // Tries ".bad" for n = 0, then ".bad.1" up to ".bad.9". With all ten taken the loop ends with
    // backup at ".bad.9", which is then overwritten. The path restarts from file_ each time
    // because += appends.
    for (int n = 0; n < kBackups; ++n) {
        backup = file_;
        backup += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(backup, ec))) break;
    }
    return ReplaceFileAtomically(backup, text);
}

bool SettingsStore::Save() {
    // A default-constructed store has no path and lives in memory only; that counts as success.
    if (!dirty_ || file_.empty()) return true;
    if (access_ == Access::ReadOnly) return false;
    std::error_code ec;
    // The error is not examined here: the write below decides whether the save worked.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string error = ReplaceFileAtomically(file_, FormatSettings(values_));
    if (!error.empty()) {
        waitForChange_ = true;
        // Compared before saveProblem_ is updated, so the same failure repeated is logged once and
        // a new cause is logged again.
        if (error != saveProblem_) {
            Log::Warning("settings: progress and settings could not be saved (" + error +
                         "); they are kept in memory and saved at the next change or at exit");
        }
        saveProblem_ = std::move(error);
        return false;
    }
    if (!saveProblem_.empty()) Log::Info("settings: saved again");
    saveProblem_.clear();
    dirty_ = false;
    waitForChange_ = false;
    return true;
}

// A run-only value hides the stored one even when its type differs: with a run-only float over a
// stored int, GetInt returns the default.
const SettingsStore::Value* SettingsStore::Find(const std::string& key) const {
    if (auto it = thisRun_.find(key); it != thisRun_.end()) return &it->second;
    if (auto it = values_.find(key); it != values_.end()) return &it->second;
    return nullptr;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const Value* v = Find(key);
    // No conversion between types: a key stored as int 3 gives GetFloat its default, not 3.0.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : defaultValue;
}

void SettingsStore::Changed() {
    dirty_ = true;
    waitForChange_ = false;
}

// Say the file holds 5 and the run-only value is 7. Setting 7 changes nothing; setting 5 drops the
// run-only value and needs no save; setting 3 drops it, stores 3 and marks the store dirty.
void SettingsStore::Set(const std::string& key, Value value) {
    // Writing back what was read (a menu filling its controls) keeps a run-only value run-only.
    if (auto it = thisRun_.find(key); it != thisRun_.end()) {
        if (it->second == value) return;
        thisRun_.erase(it);
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    Changed();
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    // Checked before Set(), so a refused value leaves a run-only value in place too.
    if (!StorableFloat(value)) {
        Log::Warning("settings: '" + key + "' refused " + std::to_string(value) +
                     ", which the settings file cannot hold; it keeps its value");
        return;
    }
    Set(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
void SettingsStore::SetForThisRun(const std::string& key, Value value) {
    thisRun_[key] = std::move(value);
}
bool SettingsStore::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}
void SettingsStore::DeleteKey(const std::string& key) {
    thisRun_.erase(key);
    // Removing only a run-only value leaves the file's content as it was, so no save is asked for.
    if (values_.erase(key)) Changed();
}
void SettingsStore::DeleteAll() {
    thisRun_.clear();
    // Tested before the clear, while it can still tell whether the file's values change.
    if (!values_.empty()) Changed();
    values_.clear();
}

int Settings::GetInt(const std::string& key, int d) {
    return Runtime::Current().SettingsData().GetInt(key, d);
}
float Settings::GetFloat(const std::string& key, float d) {
    return Runtime::Current().SettingsData().GetFloat(key, d);
}
std::string Settings::GetString(const std::string& key, const std::string& d) {
    return Runtime::Current().SettingsData().GetString(key, d);
}
void Settings::SetInt(const std::string& key, int v) {
    Runtime::Current().SettingsData().SetInt(key, v);
}
void Settings::SetFloat(const std::string& key, float v) {
    Runtime::Current().SettingsData().SetFloat(key, v);
}
void Settings::SetString(const std::string& key, const std::string& v) {
    Runtime::Current().SettingsData().SetString(key, v);
}
bool Settings::HasKey(const std::string& key) {
    return Runtime::Current().SettingsData().HasKey(key);
}
void Settings::DeleteKey(const std::string& key) {
    Runtime::Current().SettingsData().DeleteKey(key);
}

}  // namespace Engine
