#include "game/dialogue/LocalizedText.h"

#include <cmath>

#include "game/dialogue/Languages.h"
#include "game/dialogue/UiText.h"
#include "platform/core/Time.h"

namespace Dusklore {
namespace {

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

std::string Compose(const std::string& key,
                    const std::vector<std::pair<std::string, std::string>>& args, int language) {
    std::string shown = UiText::Get(key, language);
    for (const auto& [name, value] : args) shown = UiText::Fill(std::move(shown), {{name, value}});
    return shown;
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
    if (LanguageThisFrame() != shownLanguage_) Refresh();
}

void LocalizedText::SetKey(std::string newKey,
                           std::vector<std::pair<std::string, std::string>> args) {
    key = std::move(newKey);
    args_ = std::move(args);
    Refresh();
}

void LocalizedText::Refresh() {
    Engine::TextLabel* text = Label();
    if (!text || key.empty()) return;
    const int language = UiText::CurrentLanguage();
    std::string shown = UiText::Get(key, language);
    for (const auto& [name, value] : args_) shown = UiText::Fill(std::move(shown), {{name, value}});
    text->SetFont(std::string(Language(language).font));
    if (authoredLeft_)
        text->SetAlignment(Engine::HorizontalAlign::Start, text->VerticalAlignment());
    text->SetText(shown);
    FitToRect(*text);
    shownLanguage_ = language;
}

void LocalizedText::FitToRect(Engine::TextLabel& text) {
    if (authoredSize_ <= 0) return;
    text.SetFontSize(authoredSize_);
    const float smallest = std::floor(authoredSize_ * minScale);
    for (float size = authoredSize_ - 1; size >= smallest && text.Overflows(); --size)
        text.SetFontSize(size);
}

void LocalizedText::Show(Engine::TextLabel& label, std::string key,
                         std::vector<std::pair<std::string, std::string>> args) {
    if (auto* localized = label.GetComponent<LocalizedText>()) {
        localized->label = &label;
        localized->SetKey(std::move(key), std::move(args));
        return;
    }
    const int language = UiText::CurrentLanguage();
    label.SetFont(std::string(Language(language).font));
    label.SetText(Compose(key, args, language));
}

Engine::TextLabel* LocalizedText::Label() {
    if (!label) label = GetComponent<Engine::TextLabel>();
    return label.Get();
}

}  // namespace Dusklore
