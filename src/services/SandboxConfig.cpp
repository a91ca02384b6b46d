/*
 * Turns a JSON text into a SandboxConfig, or into one message that names the faulty key. Each
 * section has a function that reads through a Reader, which checks type and range and writes over
 * the default only when the key is present. A wrong value throws ConfigFault from any depth, and
 * ParseSandboxConfig catches it and returns nothing. The \"all\" entries for networks and formats
 * are applied before the named ones, so the named ones win.
 */
#include "services/SandboxConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Services {
namespace {

using Json = nlohmann::json;

// Thrown with the key path where a value is wrong; turned into the refusal message.
struct ConfigFault {
    // The dotted path from the top, such as networks.Aurora.initDelay.
    std::string key;
    std::string what;
};

// Pairs one JSON node with its path, so a fault can say where it is. The value readers leave out
// untouched when the key is absent, which is how defaults survive. The node is referred to, not
// copied, so the parsed document must outlive the reader.
class Reader {
public:
    Reader(const Json& node, std::string path) : node_(node), path_(std::move(path)) {}

    // Refuses any key not in `known` (a typo must not silently fall back to a default).
    void Only(std::initializer_list<const char*> known) const {
        // Call Only before the value readers: on a node that is not an object Has is false, so
        // they would pass over it in silence.
        if (!node_.is_object()) throw ConfigFault{Where(), "must be an object"};
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) throw ConfigFault{Key(it.key()), "is not a known key"};
        }
    }
    bool Has(const char* key) const { return node_.contains(key); }
    Reader Child(const std::string& key) const { return Reader(node_.at(key), Key(key)); }
    const Json& Node() const { return node_; }
    std::string Key(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    std::string Where() const { return path_.empty() ? "(top level)" : path_; }

    // Both ends of the range are allowed, and out is written only once the checks have passed. A
    // fillRate of 1 is taken; 1.5 is refused with "must be between 0 and 1".
    void Number(const char* key, double& out, double lo, double hi) const {
        if (!Has(key)) return;
        const Json& v = node_.at(key);
        if (!v.is_number()) throw ConfigFault{Key(key), "must be a number"};
        double d = v.get<double>();
        if (d < lo || d > hi)
            throw ConfigFault{Key(key), "must be between " + Text(lo) + " and " + Text(hi)};
        out = d;
    }
    void Bool(const char* key, bool& out) const {
        if (!Has(key)) return;
        const Json& v = node_.at(key);
        if (!v.is_boolean()) throw ConfigFault{Key(key), "must be true or false"};
        out = v.get<bool>();
    }
    void String(const char* key, std::string& out) const {
        if (!Has(key)) return;
        const Json& v = node_.at(key);
        if (!v.is_string()) throw ConfigFault{Key(key), "must be a text"};
        out = v.get<std::string>();
    }
    // The text must match exactly, case included. The list of choices grows during the search and
    // is used only if nothing matched, as in: must be one of "EEA", "UK", "other".
    void OneOf(const char* key, std::string& out, std::initializer_list<const char*> values) const {
        if (!Has(key)) return;
        std::string s;
        String(key, s);
        std::string list;
        for (const char* v : values) {
            if (s == v) {
                out = s;
                return;
            }
            list += list.empty() ? std::string("\"") + v + "\"" : std::string(", \"") + v + "\"";
        }
        throw ConfigFault{Key(key), "must be one of " + list};
    }

private:
    // A stream prints 600 as 600, where std::to_string would give 600.000000.
    static std::string Text(double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    }
    const Json& node_;
    std::string path_;
};

// OneOf has already limited the names, so the last return stands for no_fill.
AdErrorCode FailureCode(const std::string& name) {
    if (name == "network_error") return AdErrorCode::NetworkError;
    if (name == "timeout") return AdErrorCode::Timeout;
    if (name == "internal_error") return AdErrorCode::InternalError;
    return AdErrorCode::NoFill;
}

void ReadFormat(const Reader& r, FormatBehaviour& f) {
    r.Only({"fillRate", "loadDelay", "showFailureRate", "rewardEarned", "failure"});
    r.Number("fillRate", f.fillRate, 0, 1);
    r.Number("loadDelay", f.loadDelay, 0, 600);
    r.Number("showFailureRate", f.showFailureRate, 0, 1);
    r.Bool("rewardEarned", f.rewardEarned);
    std::string failure;
    r.OneOf("failure", failure, {"no_fill", "network_error", "timeout", "internal_error"});
    // Empty means the key was absent, since OneOf refuses an empty text; the code set earlier is
    // then kept.
    if (!failure.empty()) f.failureCode = FailureCode(failure);
}

// Can run twice on one network, first for the shared \"all\" entry and then for its own, and the
// second run changes only the keys it holds. Its own formats.all therefore also overrides, key by
// key, a named format from the shared entry.
void ReadNetwork(const Reader& r, NetworkBehaviour& n) {
    r.Only({"enabled", "initDelay", "formats"});
    r.Bool("enabled", n.enabled);
    r.Number("initDelay", n.initDelay, 0, 600);
    if (!r.Has("formats")) return;
    Reader formats = r.Child("formats");
    if (!formats.Node().is_object()) throw ConfigFault{formats.Where(), "must be an object"};
    // "all" first, so a named format refines it.
    if (formats.Has("all"))
        for (auto& f : n.formats) ReadFormat(formats.Child("all"), f);
    // With "all" at a fillRate of 0.5 and one named format at 0.9, that format ends at 0.9 and the
    // others stay at 0.5, whatever their order in the file.
    for (auto it = formats.Node().begin(); it != formats.Node().end(); ++it) {
        if (it.key() == "all") continue;
        std::optional<AdFormat> format = AdFormatFromKey(it.key());
        if (!format) throw ConfigFault{formats.Key(it.key()), "is not an ad format"};
        ReadFormat(formats.Child(it.key()), n.formats[static_cast<int>(*format)]);
    }
}

void ReadNetworks(const Reader& r, SandboxConfig& c) {
    // The keys here are network names, so the loop below takes the place of Only and refuses an
    // unknown one.
    if (!r.Node().is_object()) throw ConfigFault{r.Where(), "must be an object"};
    if (r.Has("all"))
        for (auto& n : c.networks) ReadNetwork(r.Child("all"), n);
    for (auto it = r.Node().begin(); it != r.Node().end(); ++it) {
        if (it.key() == "all") continue;
        bool found = false;
        for (int i = 0; i < kNetworkCount; ++i) {
            if (it.key() == NetworkName(static_cast<NetworkId>(i))) {
                ReadNetwork(r.Child(it.key()), c.networks[i]);
                found = true;
            }
        }
        if (!found) throw ConfigFault{r.Key(it.key()), "is not a network (Aurora, Meridian, Iris)"};
    }
}

void ReadConsent(const Reader& r, ConsentBehaviour& c) {
    r.Only({"region", "updateDelay", "headlessAnswer", "headlessAnswerDelay", "stored",
            "storedMonthsAgo"});
    // If the region is absent this stays empty, none of the tests below match, and the default
    // stands.
    std::string region;
    r.OneOf("region", region, {"EEA", "UK", "other"});
    if (region == "EEA") c.region = ConsentRegion::Eea;
    if (region == "UK") c.region = ConsentRegion::Uk;
    if (region == "other") c.region = ConsentRegion::Other;
    r.Number("updateDelay", c.updateDelay, 0, 600);
    r.OneOf("headlessAnswer", c.headlessAnswer, {"consent", "decline", "dismiss"});
    r.Number("headlessAnswerDelay", c.headlessAnswerDelay, 0, 600);
    r.OneOf("stored", c.stored, {"file", "none", "consent", "decline"});
    r.Number("storedMonthsAgo", c.storedMonthsAgo, 0, 1200);
}

void ReadDevice(const Reader& r, SandboxConfig& c) {
    r.Only({"internet", "memoryMb", "onlineAfter"});
    if (r.Has("internet")) {
        // The text "auto" is accepted and writes nothing, which leaves the default in place;
        // another text is refused.
        const Json& v = r.Node().at("internet");
        if (v.is_boolean())
            c.internet = v.get<bool>();
        else if (!(v.is_string() && v.get<std::string>() == "auto"))
            throw ConfigFault{r.Key("internet"), "must be true, false or \"auto\""};
    }
    if (r.Has("memoryMb")) {
        const Json& v = r.Node().at("memoryMb");
        // The range is tested as long long before the value is read as int, so a huge number is
        // refused and not cut short. 0, 2.5 and 1073741824 are refused as well.
        if (v.is_number_integer() && v.get<long long>() > 0 && v.get<long long>() < (1 << 30))
            c.deviceMemoryMb = v.get<int>();
        else if (!(v.is_string() && v.get<std::string>() == "auto"))
            throw ConfigFault{r.Key("memoryMb"), "must be a positive whole number or \"auto\""};
    }
    if (r.Has("onlineAfter")) {
        // Tests the value stored above, so internet has to be handled first, whatever the order of
        // keys in the file.
        if (c.internet != false)
            throw ConfigFault{r.Key("onlineAfter"), "needs \"internet\": false"};
        double seconds = 0;
        r.Number("onlineAfter", seconds, 0, 86400);
        c.onlineAfter = seconds;
    }
}

void ReadMessaging(const Reader& r, SandboxConfig& c) {
    r.Only({"token", "messages"});
    r.String("token", c.messagingToken);
    if (!r.Has("messages")) return;
    const Json& list = r.Node().at("messages");
    if (!list.is_array()) throw ConfigFault{r.Key("messages"), "must be a list"};
    for (size_t i = 0; i < list.size(); ++i) {
        // The index becomes part of the path, so a bad delay in the first message is reported as
        // messaging.messages[0].delay.
        Reader m(list[i], r.Key("messages") + "[" + std::to_string(i) + "]");
        m.Only({"delay", "from", "id", "data"});
        SandboxMessage msg;
        m.Number("delay", msg.delay, 0, 86400);
        m.String("from", msg.message.from);
        m.String("id", msg.message.messageId);
        if (m.Has("data")) {
            const Json& data = list[i].at("data");
            if (!data.is_object()) throw ConfigFault{m.Key("data"), "must be an object"};
            // The JSON library walks an object in sorted key order, so the pairs are stored in
            // that order and not in the file's.
            for (auto it = data.begin(); it != data.end(); ++it) {
                if (!it->is_string())
                    throw ConfigFault{m.Key("data." + it.key()), "must be a text"};
                msg.message.data.emplace_back(it.key(), it->get<std::string>());
            }
        }
        c.messages.push_back(std::move(msg));
    }
}

}  // namespace

// Fills a local config and returns it only if no section raised a fault, so the caller gets no
// half-read result. Reading stops at the first fault, and error is written only on failure.
std::optional<SandboxConfig> ParseSandboxConfig(const std::string& text, const std::string& file,
                                                std::string& error) {
    // With exceptions switched off, a syntax error comes back as a discarded value; an empty text
    // counts as one.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = file + ": not valid JSON";
        return std::nullopt;
    }
    SandboxConfig c;
    try {
        Reader r(root, "");
        r.Only({"networks", "consent", "analytics", "device", "messaging", "screens", "popups"});
        if (r.Has("networks")) ReadNetworks(r.Child("networks"), c);
        if (r.Has("consent")) ReadConsent(r.Child("consent"), c.consent);
        if (r.Has("analytics")) {
            Reader a = r.Child("analytics");
            a.Only({"dependencyStatus", "dependencyDelay"});
            std::string status;
            a.String("dependencyStatus", status);
            // An empty text is treated like an absent key here and keeps the default status.
            if (!status.empty()) {
                auto s = DependencyStatusFromName(status);
                if (!s) throw ConfigFault{a.Key("dependencyStatus"), "is not a dependency status"};
                c.dependencyStatus = *s;
            }
            a.Number("dependencyDelay", c.dependencyDelay, 0, 600);
        }
        if (r.Has("device")) ReadDevice(r.Child("device"), c);
        if (r.Has("messaging")) ReadMessaging(r.Child("messaging"), c);
        if (r.Has("screens")) {
            Reader s = r.Child("screens");
            s.Only({"headlessShowSeconds", "rewardCountdown"});
            s.Number("headlessShowSeconds", c.headlessShowSeconds, 0, 600);
            s.Number("rewardCountdown", c.rewardCountdown, 0, 600);
        }
        if (r.Has("popups")) {
            Reader p = r.Child("popups");
            p.Only({"headlessAnswer", "headlessAnswerDelay", "openLinks"});
            p.OneOf("headlessAnswer", c.popups.headlessAnswer, {"none", "first", "second"});
            p.Number("headlessAnswerDelay", c.popups.headlessAnswerDelay, 0, 600);
            p.Bool("openLinks", c.popups.openLinks);
        }
    } catch (const ConfigFault& f) {
        // Reads, for example, as the file name followed by ": consent.updateDelay: must be between
        // 0 and 600".
        error = file + ": " + f.key + ": " + f.what;
        return std::nullopt;
    }
    return c;
}

std::optional<SandboxConfig> LoadSandboxConfig(const std::filesystem::path& file,
                                               std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    // An empty file passes the check above and yields an empty text, which the parser then reports
    // as not valid JSON.
    std::stringstream s;
    s << in.rdbuf();
    return ParseSandboxConfig(s.str(), file.string(), error);
}

}  // namespace Services
