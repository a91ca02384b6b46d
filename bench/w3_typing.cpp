// W3 "typing": a dialogue line revealed one character per frame in a 600 x 126 label at
// 22 px, with the untyped rest kept under a transparent colour tag (typing_rest) or left out
// (typing). Every frame sets the label's text and brings its glyph quads up to date; nothing
// is sent to a GPU. Prints one RESULT line per variant.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/TextBlock.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLine =
    "The keeper's logbook stopped mid-sentence, as if the ink had just given up. Outside, the "
    "fog pressed its grey face against the glass, patient and cold";
constexpr int kWarmup = 10;
constexpr int kSamples = 3000;

Engine::TextSettings DialogueLabel() {
    Engine::TextSettings s;
    s.font = "latin";
    s.sizePx = 22;
    s.boxWidth = 600;
    s.boxHeight = 126;
    s.wordWrap = true;
    return s;
}

struct Run {
    std::vector<double> samples;  // microseconds
    double lines = 0;             // average line count over the sampled frames
    size_t quads = 0;             // keeps the work observable
};

// Frame k shows the first (k mod 150) + 1 characters; a sample is the time between the
// starts of two consecutive frames.
Run Measure(bool withRest, bool forceLayout) {
    // Each variant starts with empty shaping caches and atlas; the fonts are shared.
    Engine::GlyphAtlas atlas(Engine::FontLibrary::Default());
    Engine::TextLayout layout(Engine::FontLibrary::Default(), atlas);
    Engine::TextBlock block(layout);
    block.SetSettings(DialogueLabel());
    const std::string line = kLine;
    std::string text;
    Engine::LayoutResult direct;
    Engine::RichText parsed;

    Run run;
    run.samples.reserve(kSamples);
    double lineSum = 0;
    Clock::time_point previous{};
    for (int k = 0; k <= kWarmup + kSamples; ++k) {
        const Clock::time_point start = Clock::now();
        if (k > kWarmup) {
            run.samples.push_back(
                std::chrono::duration<double, std::micro>(start - previous).count());
        }
        previous = start;
        if (k == kWarmup + kSamples) break;

        const size_t typed = static_cast<size_t>(k % 150) + 1;
        text.assign(line, 0, typed);
        if (withRest) {
            text += "<color=#00000000>";
            text.append(line, typed);
        }
        const Engine::LayoutResult* result = nullptr;
        if (forceLayout) {
            parsed.Assign(text);
            layout.Layout(parsed, DialogueLabel(), direct);
            result = &direct;
        } else {
            block.SetText(text);
            result = &block.Result();
        }
        if (k >= kWarmup) lineSum += result->LineCount();
        run.quads += result->quads.size();
    }
    run.lines = lineSum / kSamples;
    return run;
}

void Report(const char* name, Run run) {
    // The first cycle (frames 10 to 149) is where each word is shaped for the first time.
    double cold = 0;
    for (int k = 0; k < 150 - kWarmup; ++k) cold += run.samples[k];
    cold /= 150 - kWarmup;
    std::vector<double>& s = run.samples;
    std::sort(s.begin(), s.end());
    double sum = 0;
    for (double v : s) sum += v;
    const double median = (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    const double p99 = s[static_cast<size_t>(s.size() * 0.99) - 1];
    std::printf("RESULT %s %.2f %.2f p99=%.2f,max=%.2f,lines=%.3f,first_cycle_mean=%.2f\n", name,
                median, sum / s.size(), p99, s.back(), run.lines, cold);
}

}  // namespace

int main() {
    const std::string line = kLine;
    if (line.size() != 150) {
        std::fprintf(stderr, "w3_typing: the line has %zu characters, not 150\n", line.size());
        return 1;
    }
    Engine::TextBlock check;
    check.SetSettings(DialogueLabel());
    check.SetText(line);
    const int fullLines = check.Result().LineCount();
    if (fullLines != 3 || check.Result().missingGlyphs != 0) {
        std::fprintf(stderr, "w3_typing: check failed: the full line wraps into %d lines\n",
                     fullLines);
        return 1;
    }

    const Run rest = Measure(true, false);
    const Run typing = Measure(false, false);
    // For comparison only: the tagged text laid out from scratch every frame, which is
    // what typing_rest would cost if the label did not see that only the tag moved.
    const Run relayout = Measure(true, true);
    Report("typing_rest", rest);
    Report("typing", typing);
    std::printf("# check: full line wraps into %d lines\n", fullLines);
    std::vector<double> s = relayout.samples;
    std::sort(s.begin(), s.end());
    std::printf("# typing_rest with a full layout every frame: median %.2f us\n", s[s.size() / 2]);
    return (rest.quads > 0 && typing.quads > 0) ? 0 : 1;
}
