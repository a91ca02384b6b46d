#include "game/dialogue/LocalizedText.h"

#include <cmath>

#include "game/dialogue/Languages.h"
#include "game/dialogue/UiText.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/TextShaper.h"

namespace Dusklore {
namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

// Every label asks each frame whether the language changed; the store is read once a frame.
int LanguageThisFrame() {
    static uint64_t frame = ~uint64_t{0};
    static uint64_t generation = 0;
    static int language = 0;
    const uint64_t now = Engine::Time::FrameCount();
    const uint64_t run = Engine::Runtime::Current().Generation();
    if (now != frame || run != generation) {
        frame = now;
        generation = run;
        language = UiText::CurrentLanguage();
    }
    return language;
}

// Whether the label shows its text badly: a line wider than the rect, or more lines than it
// holds. One line taller than its rect is fine when nothing cuts it off: the scripts with marks
// above and below (Arabic, Devanagari, Thai) report a line height well beyond their letters,
// and a rect sized for one line of Latin holds their one line as well.
bool Misfits(Engine::TextLabel& text) {
    const Engine::LayoutResult& layout = text.Layout();
    if (layout.overflowsHorizontally) return true;
    return layout.overflowsVertically && (layout.LineCount() > 1 || text.Truncates());
}

// A line of Arabic or Persian that opens on a Latin word ("Esc", "Start", the game's name)
// would be laid out left to right from that word on, its full stop at the wrong end. A
// right-to-left mark in front of such a line keeps it in the language's direction (a line
// with no right-to-left letter at all is left as it is).
std::string InReadingDirection(std::string text, int language) {
    if (!Language(language).rightToLeft) return text;
    static constexpr std::string_view kRightToLeftMark = "\u200F";
    std::string out;
    out.reserve(text.size() + 3 * kRightToLeftMark.size());
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        if (Engine::TextShaper::NeedsBidi(line) && !Engine::TextShaper::IsRightToLeft(line))
            out += kRightToLeftMark;
        out += line;
        if (end < text.size()) out += '\n';
        begin = end + 1;
    }
    return out;
}

std::string Compose(const std::string& key, const Args& args, int language) {
    std::string shown = UiText::Get(key, language);
    for (const auto& [name, value] : args) shown = UiText::Fill(std::move(shown), {{name, value}});
    return InReadingDirection(std::move(shown), language);
}

bool PadPlayed() {
    return Engine::Input::LastDevice() == Engine::InputDevice::Gamepad;
}

}  // namespace

void LocalizedText::Awake() {
    Engine::TextLabel* text = Label();
    if (!text) return;
    authoredSize_ = text->FontSize();
    authoredLeft_ = text->HorizontalAlignment() == Engine::HorizontalAlign::Left;
}

void LocalizedText::OnEnable() {
    Refresh();
}

void LocalizedText::Update() {
    const bool padChanged = !gamepadKey.empty() && PadPlayed() != shownForPad_;
    if (LanguageThisFrame() != shownLanguage_ || padChanged) Refresh();
}

const std::string& LocalizedText::ShownKey() const {
    return !gamepadKey.empty() && PadPlayed() ? gamepadKey : key;
}

void LocalizedText::SetKey(std::string newKey, Args args) {
    key = std::move(newKey);
    // The text code chose is the text on every device.
    gamepadKey.clear();
    args_ = std::move(args);
    Refresh();
}

void LocalizedText::Refresh() {
    Engine::TextLabel* text = Label();
    if (!text || key.empty()) return;
    const int language = UiText::CurrentLanguage();
    Apply(*text, language, ShownKey());
    shownLanguage_ = language;
    shownForPad_ = !gamepadKey.empty() && PadPlayed();
}

bool LocalizedText::FitsIn(int language) {
    Engine::TextLabel* text = Label();
    if (!text || key.empty()) return true;
    // A label that was never enabled has not read its authored size yet.
    if (authoredSize_ <= 0) Awake();
    const std::string font = text->Font(), shown = text->Text();
    const float size = text->FontSize();
    const Engine::HorizontalAlign horizontal = text->HorizontalAlignment();
    bool fits = true;
    for (const std::string* candidate : {&key, &gamepadKey}) {
        if (candidate->empty()) continue;
        Apply(*text, language, *candidate);
        fits = fits && !Misfits(*text);
    }
    text->SetFont(font);
    text->SetText(shown);
    text->SetFontSize(size);
    text->SetAlignment(horizontal, text->VerticalAlignment());
    return fits;
}

void LocalizedText::Show(Engine::TextLabel& label, std::string key, Args args) {
    if (auto* localized = label.GetComponent<LocalizedText>()) {
        localized->label = &label;
        localized->SetKey(std::move(key), std::move(args));
        return;
    }
    const int language = UiText::CurrentLanguage();
    label.SetFont(std::string(Language(language).font));
    label.SetText(Compose(key, args, language));
}

void LocalizedText::Apply(Engine::TextLabel& text, int language, const std::string& shownKey) {
    text.SetFont(std::string(Language(language).font));
    if (authoredLeft_) text.SetAlignment(Engine::HorizontalAlign::Start, text.VerticalAlignment());
    text.SetText(Compose(shownKey, args_, language));
    FitToRect(text);
}

void LocalizedText::FitToRect(Engine::TextLabel& text) {
    if (authoredSize_ <= 0) return;
    text.SetFontSize(authoredSize_);
    const float smallest = std::floor(authoredSize_ * minScale);
    for (float size = authoredSize_ - 1; size >= smallest && Misfits(text); --size)
        text.SetFontSize(size);
}

Engine::TextLabel* LocalizedText::Label() {
    if (!label) label = GetComponent<Engine::TextLabel>();
    return label.Get();
}

}  // namespace Dusklore
