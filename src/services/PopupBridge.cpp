/*
 * Turns named calls with text arguments into modal dialogs or opened web links. Call checks the
 * method and argument count against kMethods; a dialog method pushes a Popup onto a stack, and
 * Build creates its objects. Only the top popup is active, and while any is open the game's input
 * is captured and the cursor freed. A click, Press and the headless timer end in Answer, which
 * removes the popup at once and posts the answer for the named scene object and then the
 * observers. Update must keep running for headless answers and to switch off the empty canvas.
 */
#include "services/PopupBridge.h"

#include <algorithm>
#include <cctype>

#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "services/ModalCursor.h"

namespace Services {

std::string StorePage(const std::string& applicationId) {
    return "https://play.google.com/store/apps/details?id=" + applicationId;
}

bool IsWebAddress(const std::string& address) {
    std::string lower;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters
        lower += static_cast<char>(std::tolower(u));
    }
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (lower.rfind(s, 0) != 0) continue;
        const std::string rest = lower.substr(s.size());
        const size_t hostEnd = rest.find_first_of("/?#");
        const std::string host = rest.substr(0, hostEnd);
        return !host.empty() && host.front() != ':' && host.find('@') == std::string::npos;
    }
    return false;
}

namespace {

using Engine::Vec2;

// A null object marks a link method. Call branches on it, so the popup code can use object and
// handler unchecked.
struct Method {
    const char* name;
    int arguments;
    const char* object = nullptr;  // where the answer goes; none: not a popup
    const char* handler = nullptr;
};

// A popup's texts are its title, its message and one caption per button: 4 texts make two buttons,
// 3 make one. Build has places for two at most.
constexpr Method kMethods[] = {
    {"ShowDialogPopup", 4, "AndroidDialogPopup", "OnDialogPopUpCallBack"},
    {"ShowMessagePopup", 3, "AndroidMessagePopup", "OnMessagePopUpCallBack"},
    {"ShowRatePopup", 4, "AndroidRateUsPopUp", "OnRatePopUpCallBack"},
    {"OpenWebPage", 1},
    {"OpenAppRatingPage", 1},
};

// The result points into the static table, so a Popup can keep it. Names must match in case too;
// null means unknown.
const Method* FindMethod(const std::string& name) {
    for (const Method& m : kMethods)
        if (name == m.name) return &m;
    return nullptr;
}

// The menus' colours ("#RRGGBBAA" as authored in the scenes).
constexpr Engine::Color Hex(uint32_t v) {
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
            (v & 0xff) / 255.0f};
}
constexpr Engine::Color kDim = Hex(0x000000B0);
constexpr Engine::Color kPanel = Hex(0x15100CF8);
constexpr Engine::Color kRule = Hex(0x6E5638FF);
constexpr Engine::Color kTitle = Hex(0xE6D8BCFF);
constexpr Engine::Color kBody = Hex(0xC9BBA0FF);
constexpr Engine::Color kButton = Hex(0x1A140FD8);
constexpr Engine::Color kHighlight = Hex(0xFFE2B0FF);
constexpr Engine::Color kPressed = Hex(0xC8A070FF);

}  // namespace

struct PopupBridge::Impl {
    struct Popup {
        int id = 0;
        const Method* method = nullptr;
        std::vector<std::string> arguments;
        double openedAt = 0;  // real seconds
        Engine::Ref<Engine::SceneObject> root;
        // Same order as the captions: buttons[i] shows arguments[i + 2].
        std::vector<Engine::Ref<Engine::RectTransform>> buttons;
        bool answered = false;
    };

    Engine::Runtime& runtime;
    Engine::AppServices& device;
    // Kept by reference, so the config must outlive the bridge, and a changed setting takes effect
    // at its next use.
    const SandboxConfig& config;
    bool headless;
    std::vector<Popup> popups;  // the last one on top
    int next = 1;
    Engine::Ref<Engine::SceneObject> canvas;
    std::vector<std::pair<int, AnswerObserver>> observers;
    int nextObserver = 1;
    ModalCursor cursor;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // for answers still queued

    // Over the sandbox's screens (32000), which are over the game's every canvas.
    static constexpr int kSortingOrder = 32100;

    Impl(Engine::Runtime& r, Engine::AppServices& d, const SandboxConfig& c, bool h)
        : runtime(r), device(d), config(c), headless(h) {}

    double Now() const { return runtime.TimeData().realTime; }

    // Returns false only for a refused address; links switched off in the config, or no browser
    // found, still count as handled.
    bool OpenAddress(const std::string& method, const std::string& address) {
        if (!IsWebAddress(address)) {
            // Shown on one line whatever it holds.
            std::string shown = address;
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            Engine::Log::Warning("popup bridge: " + method + " refused \"" + shown +
                                 "\": only http and https addresses are opened");
            return false;
        }
        if (!config.popups.openLinks) {
            Engine::Log::Info("popup bridge: " + method + " " + address +
                              " (links are not opened in this sandbox)");
            return true;
        }
        if (!device.OpenUrl(address))
            Engine::Log::Warning("popup bridge: no web browser could open " + address);
        return true;
    }

    // ---- the dialog on screen ----
    Engine::SceneObject& Rect(const std::string& name, Engine::SceneObject& parent, Vec2 anchor,
                              Vec2 position, Vec2 size) {
        Engine::SceneObject& o = runtime.CreateObject(name, &parent.GetTransform());
        auto& r = o.AddComponent<Engine::RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }

    Engine::TextLabel& Label(Engine::SceneObject& parent, const std::string& text, float size,
                             Engine::Color colour, Vec2 position, Vec2 box) {
        Engine::SceneObject& o = Rect("Label", parent, {0.5f, 0.5f}, position, box);
        auto& l = o.AddComponent<Engine::TextLabel>();
        l.SetFontSize(size);
        l.color = colour;
        l.raycastTarget = false;
        l.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
        l.SetWordWrap(true);
        l.SetText(text);
        return l;
    }

    // Roughly how many lines `text` takes in a box `width` wide at `size` (the panel is
    // sized to its message before the label is laid out).
    static int Lines(const std::string& text, float size, float width) {
        // Takes a character as 0.52 of the font size wide: 1000 / (32 * 0.52) gives 60 per line,
        // so a 61st character adds a line. The minimum of 1 covers a box narrower than one
        // character.
        const int perLine = std::max(1, static_cast<int>(width / (size * 0.52f)));
        int lines = 1, run = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++lines;
                run = 0;
            } else if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && ++run > perLine) {
                ++lines;
                run = 0;
            }
        }
        return lines;
    }

    void Build(Popup& p) {
        // The canvas is made on first use and shared by later popups. Update switches it off when
        // none is open, hence the SetActive after this block.
        if (!canvas) {
            Engine::SceneObject& o = runtime.CreateObject("Popups", nullptr, &runtime.KeptScene());
            auto& c = o.AddComponent<Engine::Canvas>();
            c.sortingOrder = kSortingOrder;
            c.referenceResolution = {1920, 1080};
            c.matchWidthOrHeight = 0.5f;
            canvas = &o;
        }
        canvas->SetActive(true);
        const std::string& title = p.arguments[0];
        const std::string& message = p.arguments[1];
        const int buttonCount = static_cast<int>(p.arguments.size()) - 2;

        // The dim takes every press that misses the panel: the popup is modal.
        Engine::SceneObject& root = Rect("NativePopup", *canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& rr = *root.GetComponent<Engine::RectTransform>();
        rr.anchorMin = {0, 0};
        rr.anchorMax = {1, 1};
        root.AddComponent<Engine::Image>().color = kDim;
        p.root = &root;

        const float width = 1120, textWidth = 1000;
        float bodySize = 32;
        int lines = Lines(message, bodySize, textWidth);
        // Shrinks the text in steps of 2 until the estimate fits 560 or the size is down to 22.
        // 900 characters without a newline take 15 lines at 32 (648 high), 14 at 30 (567) and 14
        // at 28 (529), where it stops. Text too long even at 22 makes the panel taller instead.
        while (lines * bodySize * 1.35f > 560 && bodySize > 22) {
            bodySize -= 2;
            lines = Lines(message, bodySize, textWidth);
        }
        const float bodyHeight = std::max(60.0f, (lines + 0.6f) * bodySize * 1.35f);
        const float titleHeight = 80, buttonHeight = 90, gap = 36;
        const float height = gap + titleHeight + 12 + gap + bodyHeight + gap + buttonHeight + gap;
        Engine::SceneObject& panel = Rect("Panel", root, {0.5f, 0.5f}, {0, 0}, {width, height});
        panel.AddComponent<Engine::Image>().color = kPanel;
        // y is measured from the panel's centre, and each step lands on the middle of the next
        // part. A one-line message gives a panel about 395 high, with the title at 122, the rule
        // at 70, the message at -1 and the buttons at -117, which leaves the 36 gap under them.
        float y = height / 2 - gap - titleHeight / 2;
        Engine::TextLabel& t = Label(panel, title, 46, kTitle, {0, y}, {textWidth, titleHeight});
        t.SetFontStyle(Engine::FontStyle::Bold);
        y -= titleHeight / 2 + 12;
        Rect("Rule", panel, {0.5f, 0.5f}, {0, y}, {textWidth * 0.4f, 3})
            .AddComponent<Engine::Image>()
            .color = kRule;
        y -= gap + bodyHeight / 2;
        Label(panel, message, bodySize, kBody, {0, y}, {textWidth, bodyHeight})
            .SetLineSpacing(1.1f);
        y -= bodyHeight / 2 + gap + buttonHeight / 2;

        // As in the menus' questions: the going-on answer on the right, the holding-back
        // one (and what Escape presses) on the left, focused first.
        for (int i = 0; i < buttonCount; ++i) {
            // Two buttons 400 wide, centred at 230 and -230, leave 60 between them. An index other
            // than 0 goes left, so a third button would land on the second.
            const float x = buttonCount == 1 ? 0 : (i == 0 ? 230.0f : -230.0f);
            Engine::SceneObject& b = Rect("Button" + std::to_string(i), panel, {0.5f, 0.5f}, {x, y},
                                          {400, buttonHeight});
            b.AddComponent<Engine::Image>().color = kButton;
            auto& button = b.AddComponent<Engine::Button>();
            button.normalColor = {1, 1, 1, 1};
            button.highlightedColor = kHighlight;
            button.pressedColor = kPressed;
            // A lone button is first and last at once, so it also takes Escape and the focus.
            const bool holdsBack = i == buttonCount - 1;
            button.cancel = holdsBack;
            button.firstFocus = holdsBack;
            // Captures the id, not a Popup pointer: the vector may move its entries as popups come
            // and go.
            button.onClick.AddListener([this, id = p.id, i] { Answer(id, i); });
            Engine::SceneObject& caption = Rect("Caption", b, {0.5f, 0.5f}, {0, 0}, {0, 0});
            auto& cr = *caption.GetComponent<Engine::RectTransform>();
            cr.anchorMin = {0, 0};
            cr.anchorMax = {1, 1};
            auto& l = caption.AddComponent<Engine::TextLabel>();
            l.SetFontSize(36);
            l.color = kTitle;
            l.raycastTarget = false;
            l.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
            l.SetText(p.arguments[2 + i]);
            p.buttons.emplace_back(b.GetComponent<Engine::RectTransform>());
        }
    }

    Popup* Find(int id) {
        for (Popup& p : popups)
            if (p.id == id) return &p;
        return nullptr;
    }

    // A button was pressed: the popup goes at once, its answer at the start of the next frame.
    bool Answer(int id, int index) {
        // Refuses an unknown id and an index outside the buttons: with 4 texts, only 0 and 1 are
        // taken.
        Popup* p = Find(id);
        if (!p || p->answered || index < 0 || index >= static_cast<int>(p->arguments.size()) - 2)
            return false;
        p->answered = true;
        if (p->root) runtime.Destroy(p->root.Get());
        // Read before the erase below, after which p dangles.
        const std::string object = p->method->object, handler = p->method->handler;
        const std::string answer = std::to_string(index);
        std::erase_if(popups, [id](const Popup& q) { return q.id == id; });
        ShowTopOnly();
        HoldTheGame();
        runtime.PostToMainThread([this, alive = std::weak_ptr<bool>(alive), object, handler,
                                  answer] {
            // The weak pointer expires with Impl, so an answer still queued by then returns
            // without touching this.
            if (alive.expired()) return;
            // Looked up only now, since the scene may have changed after the press.
            Engine::SceneObject* target = runtime.Find(object);
            if (!target || !target->SendMessage(handler, answer))
                Engine::Log::Info("popup bridge: the answer " + answer + " found no " + handler +
                                  " on an object \"" + object + "\" (it went with its scene)");
            // Walks a copy, because an observer may add or remove observers. They hear the answer
            // even when no object took it.
            const auto listeners = observers;
            for (const auto& [_, observer] : listeners) observer(object, answer);
        });
        return true;
    }

    // Only the topmost popup is up: the keys and the pad reach its buttons alone, and the
    // one under it comes back when it is answered.
    void ShowTopOnly() {
        for (size_t i = 0; i < popups.size(); ++i)
            if (auto* root = popups[i].root.Get()) root->SetActive(i + 1 == popups.size());
    }

    // While a popup is up the game hears no input and the cursor is free.
    void HoldTheGame() {
        Engine::Input::SetCaptured(!popups.empty());
        cursor.Follow(!popups.empty());
    }

    void AnswerByItself() {
        const std::string& how = config.popups.headlessAnswer;
        if (!headless || popups.empty() || how == "none") return;
        Popup& top = popups.back();
        // Counted from opening, not from reaching the top, so a popup uncovered late may be
        // answered in the very next Update.
        if (Now() - top.openedAt < config.popups.headlessAnswerDelay) return;
        // Index of the last button: two texts come before the captions, so 4 texts give 1 and 3
        // give 0. Settings other than "none" and "first" choose this one.
        const int last = static_cast<int>(top.arguments.size()) - 3;
        Answer(top.id, how == "first" ? 0 : last);
    }
};

PopupBridge::PopupBridge(Engine::Runtime& runtime, Engine::AppServices& device,
                         const SandboxConfig& config, bool headless)
    : impl_(std::make_unique<Impl>(runtime, device, config, headless)) {}

PopupBridge::~PopupBridge() = default;

bool PopupBridge::Call(const std::string& method, const std::vector<std::string>& arguments) {
    const Method* m = FindMethod(method);
    if (!m) {
        Engine::Log::Error("popup bridge: there is no method \"" + method + "\"");
        return false;
    }
    // Build and Open index the texts without checking, so the count must match exactly.
    if (static_cast<int>(arguments.size()) != m->arguments) {
        Engine::Log::Error("popup bridge: " + method + " takes " + std::to_string(m->arguments) +
                           (m->arguments == 1 ? " text" : " texts") + ", not " +
                           std::to_string(arguments.size()));
        return false;
    }
    if (!m->object) return impl_->OpenAddress(method, arguments[0]);
    Impl::Popup p;
    p.id = impl_->next++;
    p.method = m;
    p.arguments = arguments;
    p.openedAt = impl_->Now();
    // Stored before Build, which writes the root and the buttons into the entry through a
    // reference; the stack must not change until Build returns.
    impl_->popups.push_back(std::move(p));
    impl_->Build(impl_->popups.back());
    impl_->ShowTopOnly();
    impl_->HoldTheGame();
    return true;
}

std::vector<PopupInfo> PopupBridge::Open() const {
    std::vector<PopupInfo> out;
    for (const Impl::Popup& p : impl_->popups) {
        PopupInfo info;
        info.method = p.method->name;
        info.objectName = p.method->object;
        info.title = p.arguments[0];
        info.message = p.arguments[1];
        for (size_t i = 2; i < p.arguments.size(); ++i) {
            PopupButtonInfo b;
            b.caption = p.arguments[i];
            if (i - 2 < p.buttons.size())
                if (auto* r = p.buttons[i - 2].Get()) b.rect = r->Rect();
            info.buttons.push_back(std::move(b));
        }
        out.push_back(std::move(info));
    }
    return out;
}

// Turns false as soon as the last popup is answered, before that answer is delivered.
bool PopupBridge::AnyOpen() const {
    return !impl_->popups.empty();
}

// Takes the same path as a click, on the topmost popup.
bool PopupBridge::Press(int index) {
    if (impl_->popups.empty()) return false;
    return impl_->Answer(impl_->popups.back().id, index);
}

int PopupBridge::AddAnswerObserver(AnswerObserver observer) {
    impl_->observers.emplace_back(impl_->nextObserver, std::move(observer));
    return impl_->nextObserver++;
}

void PopupBridge::RemoveAnswerObserver(int id) {
    std::erase_if(impl_->observers, [id](const auto& o) { return o.first == id; });
}

// AnswerByItself comes first, so that a popup it ends is already gone when the canvas is checked.
// Answer itself leaves the empty canvas on.
void PopupBridge::Update() {
    impl_->AnswerByItself();
    impl_->ShowTopOnly();
    impl_->HoldTheGame();
    if (impl_->canvas && impl_->popups.empty()) impl_->canvas->SetActive(false);
}

}  // namespace Services
