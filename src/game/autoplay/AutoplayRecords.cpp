/*
 * Builds the records as strings, a leading word and then fields set apart by spaces, and leaves
 * writing them to the caller. OneLine keeps a line break in a text from splitting its record in
 * two.
 */
#include "game/autoplay/AutoplayRecords.h"

#include <cstdio>

namespace Dusklore::AutoplayRecords {

// Backslashes pass unchanged, so a real line break and a backslash already followed by n come out
// alike, and the result cannot be turned back with certainty.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Scene(const std::string& name) {
    return "scene " + OneLine(name);
}

std::string Line(int id, const std::string& label, const std::string& text) {
    return "line " + std::to_string(id) + " " + OneLine(label) + ": " + OneLine(text);
}

std::string Event(const std::string& script, int index) {
    return "event " + OneLine(script) + " " + std::to_string(index);
}

std::string Hint(int id, const std::string& text) {
    return "hint " + std::to_string(id) + " " + OneLine(text);
}

std::string Ad(const std::string& kind, const std::string& network, const std::string& result) {
    return "ad " + OneLine(kind) + " " + OneLine(network) + " " + OneLine(result);
}

std::string Analytics(const std::string& name) {
    return "analytics " + OneLine(name);
}

std::string Popup(const std::string& objectName, const std::string& answer) {
    return "popup " + OneLine(objectName) + " " + OneLine(answer);
}

std::string Notification(const std::string& what) {
    return "notification " + what;
}

std::string Done(uint64_t frames, double gameSeconds) {
    char seconds[32];
    // Rounds to two decimals, so 600 frames and 10.256 seconds end as "done frames=600
    // game_seconds=10.26"; the size limit cuts an overlong number instead of overrunning the
    // buffer.
    std::snprintf(seconds, sizeof seconds, "%.2f", gameSeconds);
    return "done frames=" + std::to_string(frames) + " game_seconds=" + seconds;
}

std::string Failed(const std::string& reason) {
    return "failed " + OneLine(reason);
}

}  // namespace Dusklore::AutoplayRecords
