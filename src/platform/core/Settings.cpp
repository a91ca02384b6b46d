/*
 * Loads typed key/value settings from a JSON file into a map and writes them back once something
 * has changed. The constructor reads the file; from then on the getters answer from memory, and
 * changes go through Set, DeleteKey or DeleteAll, which raise dirty_. Save skips its work while
 * that flag is down and lowers it only after the finished file is in place. The static Settings
 * calls keep no state and forward to the store of the current runtime.
 */
#include "platform/core/Settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Engine {

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void SettingsStore::Load() {
    values_.clear();
    std::error_code ec;
    // A missing file simply leaves the store empty. With ec passed, a failing check also returns
    // here instead of throwing.
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto doc = nlohmann::json::parse(buffer.str());
        if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const auto& v = it.value();
            // Each entry is an object with exactly one member, named after the type, such as
            // {"volume": {"float": 0.5}}. The tag picks the alternative of Value, so a float
            // stored as 2 still loads as a float.
            if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad entry '" + it.key() + "'");
            if (v.contains("int") && v["int"].is_number_integer()) {
                values_[it.key()] = v["int"].get<int>();
            } else if (v.contains("float") && v["float"].is_number()) {
                values_[it.key()] = v["float"].get<float>();
            } else if (v.contains("text") && v["text"].is_string()) {
                values_[it.key()] = v["text"].get<std::string>();
            } else {
                throw std::runtime_error("bad entry '" + it.key() + "'");
            }
        }
    } catch (const std::exception& e) {
        // Entries ahead of the bad one are already in the map. Dropping them means a file is taken
        // whole or not at all.
        values_.clear();
        std::filesystem::path backup = file_;
        backup += ".bad";
        // The error-code overload does not throw out of the handler. dirty_ is still false here,
        // so no new file is written until a setting changes.
        std::filesystem::rename(file_, backup, ec);
        Log::Warning("settings: " + file_.filename().string() + " is damaged (" + e.what() +
                     "); kept aside as " + backup.filename().string() + ", starting from defaults");
    }
}

bool SettingsStore::Save() {
    // A default-constructed store has no path: it lives in memory only and reports success.
    if (!dirty_ || file_.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        // The doubled braces build an object with one member, the shape Load insists on.
        if (auto* i = std::get_if<int>(&value)) doc[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value)) doc[key] = {{"float", *f}};
        else doc[key] = {{"text", std::get<std::string>(value)}};
    }
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    std::error_code ec;
    // A failure here is not tested on its own; it shows when the stream below cannot be opened.
    std::filesystem::create_directories(file_.parent_path(), ec);
    {
        // The inner block closes the stream before the rename. The explicit flush pushes buffered
        // data out first, so that a write error is seen in the stream state while there is still
        // time to return.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        out.flush();
        if (!out) {
            if (!warnedWrite_) Log::Warning("settings: cannot write " + tmp.filename().string());
            warnedWrite_ = true;
            return false;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        // warnedWrite_ is shared with the write failure above and is not reset by a later success,
        // so a store logs one such warning in its life. dirty_ stays set for the retry.
        if (!warnedWrite_) Log::Warning("settings: cannot replace " + file_.filename().string() + ": " + ec.message());
        warnedWrite_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if yields null for another type and nothing is converted: after SetFloat("x", 1.0f),
    // GetInt("x", 5) gives 5.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void SettingsStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Variants compare by type as well as value. Setting the same value again causes no write,
    // while replacing int 1 by float 1.0f counts as a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void SettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }
void SettingsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void SettingsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }
// True for a value of any type, so a getter of another type may still return its default.
bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}
void SettingsStore::DeleteAll() {
    // Must be tested before the clear; an already empty store needs no write.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

int Settings::GetInt(const std::string& key, int d) { return Runtime::Current().SettingsData().GetInt(key, d); }
float Settings::GetFloat(const std::string& key, float d) {
    return Runtime::Current().SettingsData().GetFloat(key, d);
}
std::string Settings::GetString(const std::string& key, const std::string& d) {
    return Runtime::Current().SettingsData().GetString(key, d);
}
// Changes memory only; the value reaches the disk with the next successful Save.
void Settings::SetInt(const std::string& key, int v) { Runtime::Current().SettingsData().SetInt(key, v); }
void Settings::SetFloat(const std::string& key, float v) { Runtime::Current().SettingsData().SetFloat(key, v); }
void Settings::SetString(const std::string& key, const std::string& v) {
    Runtime::Current().SettingsData().SetString(key, v);
}
bool Settings::HasKey(const std::string& key) { return Runtime::Current().SettingsData().HasKey(key); }
void Settings::DeleteKey(const std::string& key) { Runtime::Current().SettingsData().DeleteKey(key); }

}  // namespace Engine
