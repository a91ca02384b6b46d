/*
 * Turns JSON text into a value in up to two passes. The first builds the value and refuses excess
 * nesting; when it fails, its exception is dropped and a second pass runs over the same text with
 * an event handler that builds nothing. That handler keeps one frame per open list or object, so
 * the frames left when parsing stops are the path to the failure. Position, object name, path and
 * reason are then joined into one LoadError.
 */
#include "platform/core/ContentJson.h"

#include <optional>
#include <vector>

#include "platform/core/Registry.h"

namespace Engine {
namespace {

// Thrown from the parse callback to abandon the whole parse; returning false there would only
// discard the value and read on.
struct TooDeep {};

// Walks a text that failed to parse, keeping the path to where it is, to say where it broke.
class Locator final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& text) override {
        // Must run before Value() clears the key. A name that comes after the failure is not seen,
        // so ObjectName() then falls back to an enclosing object.
        if (!frames_.empty() && !frames_.back().list && frames_.back().key == "name")
            frames_.back().objectName = text;
        return Value();
    }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        reason_ = JsonErrorReason(e);
        position_ = position;
        return false;
    }

    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    std::optional<size_t> Position() const { return position_; }

    // Frames go from outermost to innermost: key "objects", index 0, key "position", index 1 give
    // "objects[0].position[1]". An object that is between two members has no key and adds nothing.
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.list)
                path += "[" + std::to_string(f.index) + "]";
            else if (!f.key.empty())
                path += (path.empty() ? "" : ".") + f.key;
        }
        // A path down a hundred levels says no more than its two ends.
        constexpr size_t kShown = 48;
        if (path.size() > 2 * kShown)
            path = path.substr(0, kShown) + "..." + path.substr(path.size() - kShown);
        return path;
    }
    // The name of the innermost object around the failure that has one.
    std::string ObjectName() const {
        for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
            if (!f->objectName.empty()) return f->objectName;
        return {};
    }

private:
    struct Frame {
        bool list = false;
        size_t index = 0;
        std::string key;
        std::string objectName;
    };

    // A value is complete: the next failure is past it, not in it.
    bool Value() {
        if (frames_.empty()) return true;
        // The index counts finished elements, so it also names the one being read: after two
        // values, a failure is at [2].
        if (frames_.back().list)
            ++frames_.back().index;
        else
            frames_.back().key.clear();
        return true;
    }
    bool Open(bool list) {
        // The same limit as the callback in ParseContent: with 128 open, the next is refused.
        // Returning false stops the parser without a parse_error call, so the reason is set here
        // and position_ stays empty.
        if (frames_.size() >= static_cast<size_t>(kMaxContentNesting)) {
            reason_ = "lists and objects nest deeper than " + std::to_string(kMaxContentNesting) +
                      " levels";
            return false;
        }
        frames_.push_back({list, 0, {}, {}});
        return true;
    }
    bool Close() {
        // Once its frame is gone, the closed container counts as one finished value of its parent.
        frames_.pop_back();
        return Value();
    }

    std::vector<Frame> frames_;
    std::string reason_;
    std::optional<size_t> position_;
};

std::string LineAndColumn(std::string_view text, size_t position) {
    size_t at = std::min(position, text.size());
    int line = 1, column = 1;
    for (size_t i = 0; i + 1 < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string JsonErrorReason(const Json::exception& e) {
    std::string what = e.what();
    if (size_t end = what.find("] "); what.starts_with("[json.exception.") && end != what.npos)
        what.erase(0, end + 2);
    // Parse errors repeat a position the caller gives in its own form.
    if (size_t colon = what.find(": "); what.starts_with("parse error") && colon != what.npos)
        what.erase(0, colon + 2);
    return what;
}

Json ParseContent(std::string_view text, const std::string& name) {
    try {
        // Nesting is bounded while parsing: copying, printing and building from a value all
        // recurse, so a file nested tens of thousands deep must never become one.
        return Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
            bool opens = event == Json::parse_event_t::object_start ||
                         event == Json::parse_event_t::array_start;
            // Depth is the number of containers already open, 0 for the outermost, so 128 levels
            // pass and the 129th throws.
            if (opens && depth >= kMaxContentNesting) throw TooDeep{};
            return true;
        });
    } catch (const Json::exception&) {
    } catch (const TooDeep&) {
    }
    Locator locator;
    Json::sax_parse(text, &locator);
    std::vector<std::string> where;
    if (locator.Position()) where.push_back(LineAndColumn(text, *locator.Position()));
    if (std::string object = locator.ObjectName(); !object.empty())
        where.push_back("object '" + object + "'");
    if (std::string field = locator.Path(); !field.empty())
        where.push_back("field '" + field + "'");
    std::string message = name + ":";
    for (size_t i = 0; i < where.size(); ++i) message += (i ? ", " : " ") + where[i];
    throw LoadError(message + ": " +
                    (locator.Failed() ? locator.Reason() : "cannot be read as JSON"));
}

}  // namespace Engine
