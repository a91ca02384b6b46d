#pragma once
// What the autoplay prints: one record per line, each built here so that the forms stay the
// same wherever a record comes from, and the detector that tells a run whose story stopped
// advancing from one that is only slow.
//
// What stays true: a record is always a single line; text carried in a record has its line
// breaks written as the two characters \n (and carriage returns as \r).

#include <cstdint>
#include <string>

namespace Dusklore {

namespace AutoplayRecords {

// Line breaks as \n and \r, everything else as it is.
std::string OneLine(const std::string& text);

std::string Scene(const std::string& name);
std::string Line(int id, const std::string& label, const std::string& text);
std::string Event(const std::string& script, int index);
std::string Hint(int id, const std::string& text);
// What became of an ad: `ad KIND NETWORK RESULT` (see ads/AdReport.h for the words).
std::string Ad(const std::string& kind, const std::string& network, const std::string& result);
std::string Analytics(const std::string& name);
// A popup answered: `popup OBJECT ANSWER` (the popup's object name, the button's index).
std::string Popup(const std::string& objectName, const std::string& answer);
// "notification scheduled" or "notification cancelled": a reminder for a player who left.
std::string Notification(const std::string& what);
// The closing record of a run that ended as it should; game seconds with two decimals.
std::string Done(uint64_t frames, double gameSeconds);
// The closing record of a run that did not: why, in one line.
std::string Failed(const std::string& reason);

}  // namespace AutoplayRecords

// Watches the game time between records: the story has stalled once `limit` game seconds
// pass with no new record. The clock starts at the first Progress call (a run begins with
// one for its start).
class StallDetector {
public:
    explicit StallDetector(double limit = 120) : limit_(limit) {}

    void Progress(double now) { last_ = now; }
    bool Stalled(double now) const { return now - last_ >= limit_; }
    double SinceProgress(double now) const { return now - last_; }
    double Limit() const { return limit_; }

private:
    double limit_;
    double last_ = 0;
};

}  // namespace Dusklore
