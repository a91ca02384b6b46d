/*
 * Plays a run of story lines in a coroutine that key and mouse presses steer through one shared
 * field. StartDialogue replaces the routine at work with Typing, which splits a cell into speaker
 * code and text, reveals the text by characters, announces the whole line and waits. _state links
 * it to Update: 1 while typing, 2 once the line stands whole, 0 after a press. The enabled
 * instance puts itself in active_, where CurrentSpeaker finds it.
 */
#include "game/dialogue/DialogueSystem.h"
#include "platform/audio/AudioClip.h"

#include <string_view>
#include <vector>

#include "game/dialogue/Lines.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/GameControlManager.h"
#include "platform/input/Input.h"

namespace Dusklore {
namespace {

// Returns at least one piece even for an empty cell, which Typing relies on when it calls back()
// and front(). "1|Hi" gives "1" and "Hi"; "Hi" gives one piece, read as the son's line.
std::vector<std::string> Split(const std::string& cell, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = cell.find(separator, start);
        pieces.push_back(
            cell.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return pieces;
}

// The UTF-8 byte length of the character starting at `at`.
size_t CharLength(const std::string& s, size_t at) {
    // The top bits of the lead byte give the length: 0xD8 >> 5 is 6, so two bytes. A stray or
    // cut-off byte counts as one, so the typing loop still moves forward and never reads past the
    // end.
    unsigned char c = static_cast<unsigned char>(s[at]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return at + n <= s.size() ? n : 1;
}

// Only single-byte characters can match, so punctuation outside ASCII still gets a voice blip.
bool IsExcluded(std::string_view ch) {
    return ch.size() == 1 &&
           std::string_view(DialogueSystem::ExcludedChars).find(ch[0]) != std::string_view::npos;
}

}  // namespace

void DialogueSystem::Awake() {
    if (!_text) _text = GetComponentInChildren<Engine::TextLabel>(true);
}

void DialogueSystem::Update() {
    bool pressed = Engine::Input::GetKeyDown(Engine::KeyCode::Space) ||
                   Engine::Input::GetKeyDown(Engine::KeyCode::Return) ||
                   Engine::Input::GetMouseButtonDown(0);
    if (pressed && Engine::Time::TimeScale() > 0) _state = 0;
}

DialogueSystem::~DialogueSystem() {
    // Another instance may have been enabled since; the comparison keeps this one from clearing
    // its registration.
    if (active_ == this) active_ = nullptr;
}

void DialogueSystem::OnEnable() {
    active_ = this;
}

void DialogueSystem::OnDisable() {
    if (active_ == this) active_ = nullptr;
    speaker_.clear();
}

const std::string& DialogueSystem::CurrentSpeaker() {
    static const std::string none;
    return active_ ? active_->speaker_ : none;
}

void DialogueSystem::StartDialogue(int from, int to, std::function<void()> callback) {
    if (_cor) StopRoutine(_cor);
    // A stopped routine never reaches its own clean-up, so the old speaker is cleared here.
    speaker_.clear();
    _cor = StartRoutine(Typing(from, to, std::move(callback)));
}

std::string DialogueSystem::GetRole(const std::string& index) {
    if (index == "1") return "MOM";
    if (index == "2") return "DAD";
    if (index == "3") return "DOLL";
    if (index == "4") return "CAT";
    if (index == "5") return "KID";
    if (index == "6") return "COP";
    if (index == "7") return "VEXMOOR";
    return "";
}

std::string DialogueSystem::GetRoleArabic(const std::string& role) {
    if (role == "SON") return "الابن";
    if (role == "MOM") return "الأم";
    if (role == "DAD") return "الأب";
    if (role == "DOLL") return "دمية";
    if (role == "CAT") return "قطة";
    if (role == "KID") return "فتى";
    if (role == "COP") return "شرطي";
    if (role == "VEXMOOR") return "VEXMOOR";
    return "";
}

std::string DialogueSystem::GetRolePersian(const std::string& role) {
    if (role == "SON") return "پسر";
    if (role == "MOM") return "مامان";
    if (role == "DAD") return "پدر";
    if (role == "DOLL") return "عروسک";
    if (role == "CAT") return "گربه";
    if (role == "KID") return "بچه";
    if (role == "COP") return "پلیس";
    if (role == "VEXMOOR") return "VEXMOOR";
    return "";
}

void DialogueSystem::SetNextButton(bool shown) {
    GameControlManager* hud = GameControlManager::Instance();
    if (hud && hud->NextBtn) hud->NextbtnStatus(shown);
}

void DialogueSystem::SetText(const std::string& text) {
    _text->SetText(text);
}

Engine::Routine DialogueSystem::Typing(int from, int to, std::function<void()> callback) {
    background->SetEnabled(true);
    SetText("");
    int current = from;
    while (true) {
        if (current > to) {
            // The box is cleared before the callback runs, so a callback that starts another run
            // does not have its new state wiped by this clean-up. A run with from greater than to
            // comes straight here.
            background->SetEnabled(false);
            _isDialoging = false;
            speaker_.clear();
            SetNextButton(false);
            SetText("");
            if (callback) callback();
            co_return;
        }
        _isDialoging = true;
        SetNextButton(true);

        std::vector<std::string> pieces = Split(Lines::getLine(current), '|');
        const std::string spoken = pieces.back();
        const std::string role = pieces.size() == 1 ? "SON" : GetRole(pieces.front());
        speaker_ = role;
        _state = 1;
        // Read again for each line, so a changed language takes effect on the next line.
        int language =
            Engine::Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault);
        const std::string shown = language == 5    ? GetRoleArabic(role)
                                  : language == 21 ? GetRolePersian(role)
                                                   : role;

        for (size_t at = 0; at < spoken.size();) {
            size_t next = at + CharLength(spoken, at);
            // The untyped rest is laid out too, in a fully transparent colour, so words do not
            // jump to another row while the line grows.
            SetText(shown + "\n" + spoken.substr(0, next) + "<color=#00000000>" +
                    spoken.substr(next));
            if (!IsExcluded(std::string_view(spoken).substr(at, next - at))) {
                int k = Engine::Random::Range(1, 4);
                // The clip path uses the untranslated role, so the voice files are the same in
                // every language.
                source->SetClip(Engine::Resources::Load<Engine::AudioClip>("Sounds/Voice/" + role +
                                                                           std::to_string(k)));
                source->Play();
            }
            co_await Engine::WaitSeconds(loadSpeed);
            if (_state == 0) {
                SetText(shown + "\n" + spoken);
                break;
            }
            at = next;
        }
        // Must follow the loop: a press that completed the line left _state at 0, and without this
        // the wait below would end at once and skip the finished line.
        _state = 2;
        lineShown.Invoke(current, shown, spoken);
        ++current;
        co_await Engine::WaitUntil([this] { return _state == 0; });
    }
}

}  // namespace Dusklore
