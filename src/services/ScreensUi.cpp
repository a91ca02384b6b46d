/*
 * Keeps modal screens (full-screen ads and the consent form) as a stack of records and banners as
 * a list, and draws both as UI objects that are rebuilt from scratch. Opening, removing or showing
 * a screen only edits the records and sets `dirty`; Update later turns them into objects, so a
 * screen has no buttons or rectangle before the next Update. A click, a key, the pad, Press and
 * the headless timer all end in Impl::Answer, which takes the top modal off the stack and then
 * runs its callback. Update has to run every frame, since input, countdowns and headless answers
 * advance only there.
 */
#include "services/ScreensUi.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextShaper.h"
#include "services/ModalCursor.h"

namespace Services {

using Engine::Vec2;

struct ScreensUi::Impl {
    using Args = std::vector<std::pair<std::string, std::string>>;
    // One record serves both kinds: an ad is closed through `onClosed`, the consent form through
    // `onAnswer`, and the other callback stays empty.
    struct Modal {
        ScreenId id = 0;
        ScreenKind kind = ScreenKind::FullScreenAd;
        NetworkId network = NetworkId::Aurora;
        AdFormat format = AdFormat::Interstitial;
        bool grantsReward = false;
        bool privacyOptions = false;
        // Set when the screen is opened, not when it is first drawn; the reward countdown and the
        // headless waits are measured from it.
        double openedAt = 0;  // real seconds
        std::function<void(bool)> onClosed;
        std::function<void(ConsentChoice)> onAnswer;
    };
    struct Banner {
        ScreenId id = 0;
        NetworkId network = NetworkId::Aurora;
        AdFormat format = AdFormat::Banner;
        BannerSize size;
        BannerPosition position = BannerPosition::Top;
        // A new banner is hidden: it gets no view and is missing from Banners() until
        // SetBannerVisible turns it on.
        bool visible = false;
    };

    // Both are held by reference, so the runtime and the configuration must outlive this object.
    Engine::Runtime& runtime;
    const SandboxConfig& config;
    bool headless;
    ScreenWords words;  // the game's text table; none: English
    // Modals and banners draw from this one counter, so an id names one screen across both lists.
    // That lets Remove search both and lets a view find its record by id alone. The first id given
    // out is 1.
    ScreenId next = 1;
    std::vector<Modal> modals;  // the last one is on top
    std::vector<Banner> banners;
    ModalCursor cursor;  // an ad or the form must be clickable while the game looks around

    Impl(Engine::Runtime& r, const SandboxConfig& c, bool h) : runtime(r), config(c), headless(h) {}

    // ---- what is drawn: ordinary UI objects on a canvas over every other ----
    struct View {
        // The id of the modal or banner drawn here. Views are matched to records by id, not by
        // pointer, because both vectors move their elements as they grow and shrink.
        ScreenId id = 0;
        Engine::Ref<Engine::SceneObject> root;
        // Kept in the order AddButton was called, which is also the focus order: `focus` indexes
        // this list and `buttonImages` alike, so the two must grow together.
        std::vector<std::pair<std::string, Engine::Ref<Engine::RectTransform>>> buttons;
        Engine::Ref<Engine::TextLabel> countdown;
        // Empty after a build, so the first Refresh writes the countdown once more and from then
        // on only when the key or the arguments change.
        std::string countdownKey;  // what the countdown says now
        Args countdownArgs;
        std::vector<Engine::Ref<Engine::Image>> buttonImages;
        // Laid out right to left (the form in Arabic or Persian): the arrows go the other way.
        bool mirrored = false;
    };
    // Made when the first screen is drawn and then kept; with nothing to show it is only switched
    // off.
    Engine::Ref<Engine::SceneObject> canvas;
    std::vector<View> views;
    bool dirty = true;
    // Shared by all modals: opening one sets it to 0, while closing one leaves it as it was, so
    // Refresh brings it back into range for the screen underneath.
    int focus = 0;  // the focused button of the top modal (keyboard and gamepad)
    std::vector<Engine::RawEvent> input;
    bool stickCentred = true;

    static constexpr int kSortingOrder = 32000;  // over the game's every canvas

    // The canvas works in plain pixels, so the layouts multiply their sizes by this factor. A
    // height of 1080 gives 1.5 and turns a 64 font into 96; at 720 and below it stays 1, so small
    // windows do not shrink the text further.
    float Unit() const { return std::max(1.0f, Height() / 720.0f); }

    static Engine::Color NetworkColour(NetworkId n) {
        switch (n) {
            case NetworkId::Aurora:
                return {0.10f, 0.18f, 0.42f, 1};
            case NetworkId::Meridian:
                return {0.05f, 0.36f, 0.34f, 1};
            case NetworkId::Iris:
                return {0.34f, 0.12f, 0.40f, 1};
        }
        return {0.2f, 0.2f, 0.2f, 1};
    }

    // With both anchors on the same point, `size` is the size itself. With anchors from {0, 0} to
    // {1, 1} the object stretches with its parent and `size` is added to the parent's, so zero
    // fills it and a negative value leaves a margin.
    Engine::SceneObject& Rect(const std::string& name, Engine::SceneObject& parent, Vec2 anchorMin,
                              Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
        Engine::SceneObject& o = runtime.CreateObject(name, &parent.GetTransform());
        auto& r = o.AddComponent<Engine::RectTransform>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }
    Engine::SceneObject& Fill(const std::string& name, Engine::SceneObject& parent,
                              Engine::Color colour) {
        Engine::SceneObject& o = Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        o.AddComponent<Engine::Image>().color = colour;
        return o;
    }
    // The words on the screens: a key of the game's interface text and the English the
    // screens show when the game gave them no text table (no key: a sign, the same in every
    // language).
    struct Text {
        // Null for a sign such as the X of the close button: Say then uses `english` even when the
        // game has a text table.
        const char* key;
        const char* english;
        Args args = {};
    };
    // With a text table and a key, the table writes the label itself and gets the arguments
    // unformatted. Otherwise each {name} in the English text is replaced by its value: "Reward in
    // {seconds} s" with seconds = 3 reads "Reward in 3 s". In that case the label is touched only
    // if its text really changes.
    void Say(Engine::TextLabel& label, const Text& text) {
        if (words && text.key) {
            words(label, text.key, text.args);
            return;
        }
        std::string out = text.english;
        for (auto& [name, value] : text.args) {
            const std::string slot = "{" + name + "}";
            for (size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at))
                out.replace(at, slot.size(), value);
        }
        if (label.Text() != out) label.SetText(out);
    }

    Engine::TextLabel& Label(Engine::SceneObject& parent, const Text& text, float size,
                             Engine::Color colour, Vec2 anchor, Vec2 position, Vec2 box) {
        Engine::SceneObject& o = Rect("Label", parent, anchor, anchor, {0.5f, 0.5f}, position, box);
        auto& l = o.AddComponent<Engine::TextLabel>();
        l.SetFontSize(size);
        l.color = colour;
        l.raycastTarget = false;
        l.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
        l.SetWordWrap(true);
        Say(l, text);
        return l;
    }
    // `name` is the button's identity: Answer decides by it, Press takes it and ScreenInfo reports
    // it. `caption` is only what the player reads, so a translation can't change what a button
    // does.
    void AddButton(View& v, Engine::SceneObject& parent, const std::string& name,
                   const Text& caption, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   Engine::Color colour, Engine::Color textColour) {
        Engine::SceneObject& o = Rect(name, parent, anchor, anchor, pivot, position, size);
        auto& image = o.AddComponent<Engine::Image>();
        image.color = colour;
        auto& button = o.AddComponent<Engine::Button>();
        // The name is captured by value because the lambda outlives this call. Answer only marks
        // the screens dirty and leaves the objects standing until Update rebuilds them, so a
        // button is not destroyed in the middle of its own click.
        button.onClick.AddListener([this, name] { Answer(name); });
        Engine::SceneObject& label =
            Rect("Caption", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& l = label.AddComponent<Engine::TextLabel>();
        l.SetFontSize(size.y * 0.42f);
        l.color = textColour;
        // The caption is stretched over the whole button, so it stays out of hit-testing and
        // leaves the click to the button's image.
        l.raycastTarget = false;
        l.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
        Say(l, caption);
        v.buttons.emplace_back(
            name, Engine::Ref<Engine::RectTransform>(o.GetComponent<Engine::RectTransform>()));
        v.buttonImages.emplace_back(&image);
    }

    // A full-screen ad's line under its title. Each format is a sentence of its own, so a
    // translation can inflect around the network's name instead of pasting words together.
    static Text FormatLine(AdFormat f, const std::string& network) {
        switch (f) {
            case AdFormat::Rewarded:
                return {
                    "sandbox.rewarded", "Rewarded ad - {network} network", {{"network", network}}};
            case AdFormat::RewardedInterstitial:
                return {"sandbox.rewarded_interstitial",
                        "Rewarded interstitial - {network} network",
                        {{"network", network}}};
            case AdFormat::AppOpen:
                return {
                    "sandbox.app_open", "App-open ad - {network} network", {{"network", network}}};
            // Interstitial lands here, and so would any format without a line of its own.
            default:
                return {"sandbox.interstitial",
                        "Interstitial - {network} network",
                        {{"network", network}}};
        }
    }

    View BuildFullScreen(const Modal& m, Engine::SceneObject& parent) {
        View v;
        v.id = m.id;
        const float u = Unit();
        Engine::SceneObject& root = Fill("SandboxFullScreenAd", parent, NetworkColour(m.network));
        v.root = &root;
        // A lighter card in the middle, where a real ad's picture would be.
        Engine::SceneObject& card = Rect("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0, 0}, {Width() * 0.6f, Height() * 0.42f});
        card.AddComponent<Engine::Image>().color = {0.92f, 0.92f, 0.88f, 1};
        Label(card, {"sandbox.ad_title", "Sandbox ad"}, 64 * u, {0.1f, 0.1f, 0.12f, 1},
              {0.5f, 0.68f}, {0, 0}, {Width() * 0.58f, 90 * u});
        Label(card, FormatLine(m.format, std::string(NetworkName(m.network))), 34 * u,
              {0.15f, 0.15f, 0.2f, 1}, {0.5f, 0.42f}, {0, 0}, {Width() * 0.58f, 60 * u});
        Label(card, {"sandbox.ad_note", "A test screen of the sandbox, not a real advertisement."},
              22 * u, {0.3f, 0.3f, 0.32f, 1}, {0.5f, 0.2f}, {0, 0}, {Width() * 0.56f, 40 * u});
        // Only the two rewarded formats get this label. For the others `countdown` stays empty and
        // Refresh skips it. A rewarded ad whose network grants nothing still has the label, saying
        // so.
        if (IsRewarded(m))
            v.countdown = &Label(root, CountdownText(m), 30 * u, {1, 1, 1, 1}, {0.5f, 0.12f},
                                 {0, 0}, {Width() * 0.8f, 50 * u});
        const float s = 72 * u;
        // Anchor and pivot are both the top right corner, so the button sits 24 * u in from the
        // two edges. Answer accepts no name but "Close" for an ad.
        AddButton(v, root, "Close", {nullptr, "X"}, {1, 1}, {1, 1}, {-24 * u, -24 * u}, {s, s},
                  {0.95f, 0.95f, 0.95f, 1}, {0.05f, 0.05f, 0.05f, 1});
        return v;
    }

    View BuildConsent(const Modal& m, Engine::SceneObject& parent) {
        View v;
        v.id = m.id;
        const float u = Unit();
        // Partly transparent, so the game stays visible but dimmed behind the panel, unlike the
        // opaque ad screen.
        Engine::SceneObject& root = Fill("SandboxConsentForm", parent, {0, 0, 0, 0.72f});
        v.root = &root;
        // A fixed size in units, cut to 90% of a small screen. At 1920x1080 u is 1.5 and the panel
        // is 1230 x 705; at 640x480 u is 1 and the screen sets the limit, giving 576 x 432.
        const float w = std::min(Width() * 0.9f, 820 * u), h = std::min(Height() * 0.9f, 470 * u);
        Engine::SceneObject& panel =
            Rect("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
        panel.AddComponent<Engine::Image>().color = {0.96f, 0.96f, 0.94f, 1};
        // Kept because the writing direction is read from the title below, after Label has put the
        // translated words into it.
        const Engine::TextLabel& title =
            Label(panel,
                  m.privacyOptions ? Text{"sandbox.privacy_title", "Sandbox privacy options"}
                                   : Text{"sandbox.consent_title", "Sandbox consent form"},
                  40 * u, {0.08f, 0.08f, 0.1f, 1}, {0.5f, 0.86f}, {0, 0}, {w * 0.92f, 60 * u});
        Label(panel,
              {"sandbox.consent_note",
               "{network} consent library (a test screen, not a real form)",
               {{"network", std::string(NetworkName(NetworkId::Aurora))}}},
              22 * u, {0.3f, 0.3f, 0.35f, 1}, {0.5f, 0.74f}, {0, 0}, {w * 0.92f, 36 * u});
        Label(panel,
              {"sandbox.consent_body",
               "Dusklore and its advertising partners would like to use data from this device "
               "to show you personalised ads. You can change your choice later in the options."},
              24 * u, {0.12f, 0.12f, 0.14f, 1}, {0.5f, 0.54f}, {0, 0}, {w * 0.88f, 150 * u});
        // The answers read in the order of the text: the main one first, on the left, and on
        // the right in a language written right to left, where the game's screens start their
        // lines. The title tells the language (the body may open on the game's name).
        v.mirrored = Engine::TextShaper::IsRightToLeft(title.Text());
        // The sign of the main answer's offset from the centre. Left to right, Consent has its
        // pivot on its right edge and ends 12 * u left of the centre, while Decline starts 12 * u
        // right of it, a gap of 24 * u. Mirrored, pivots and offsets swap sides together; changing
        // only one of them would make the buttons overlap or drift apart.
        const float first = v.mirrored ? 1.0f : -1.0f;
        const Vec2 size{w * 0.4f, 64 * u};
        // The order of these three calls is the focus order and stays the same when mirrored:
        // Consent is 0 and has the focus when the form opens, Decline is 1, Dismiss is 2.
        AddButton(v, panel, "Consent", {"sandbox.consent", "Consent"}, {0.5f, 0.24f},
                  {v.mirrored ? 0.0f : 1.0f, 0.5f}, {first * 12 * u, 0}, size,
                  {0.16f, 0.36f, 0.80f, 1}, {1, 1, 1, 1});
        AddButton(v, panel, "Decline", {"sandbox.decline", "Do not consent"}, {0.5f, 0.24f},
                  {v.mirrored ? 1.0f : 0.0f, 0.5f}, {-first * 12 * u, 0}, size,
                  {0.80f, 0.82f, 0.86f, 1}, {0.1f, 0.1f, 0.12f, 1});
        AddButton(v, panel, "Dismiss", {"sandbox.not_now", "Not now"}, {0.5f, 0.08f}, {0.5f, 0.5f},
                  {0, 0}, {w * 0.3f, 44 * u}, {0.90f, 0.90f, 0.88f, 1}, {0.3f, 0.3f, 0.35f, 1});
        return v;
    }

    // A banner has no buttons, so it never takes the focus; InfoOf reports the rectangle of its
    // root instead.
    View BuildBanner(const Banner& b, Engine::SceneObject& parent) {
        View v;
        v.id = b.id;
        const float u = Unit();
        Vec2 anchor{0.5f, 1};
        switch (b.position) {
            case BannerPosition::Top:
                anchor = {0.5f, 1};
                break;
            case BannerPosition::Bottom:
                anchor = {0.5f, 0};
                break;
            case BannerPosition::TopLeft:
                anchor = {0, 1};
                break;
            case BannerPosition::BottomLeft:
                anchor = {0, 0};
                break;
        }
        // An adaptive banner spans the real screen width and takes only its height from `size`.
        // Any other scales both sides: 320 x 50 on a screen 1080 high becomes 480 x 75 pixels.
        const Vec2 size = b.size.adaptive ? Vec2{Width(), b.size.height * u}
                                          : Vec2{b.size.width * u, b.size.height * u};
        // The anchor serves as the pivot too, which puts the banner flush against its edge or
        // corner at any size.
        Engine::SceneObject& root =
            Rect(b.format == AdFormat::MediumRectangle ? "SandboxMediumRectangle" : "SandboxBanner",
                 parent, anchor, anchor, anchor, {0, 0}, size);
        root.AddComponent<Engine::Image>().color = {0.86f, 0.58f, 0.14f, 1};
        v.root = &root;
        // Stretched over the root and 6 * u smaller each way, which leaves a rim 3 * u wide in the
        // root's darker colour.
        Engine::SceneObject& inner =
            Rect("Inner", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6 * u, -6 * u});
        inner.AddComponent<Engine::Image>().color = {0.98f, 0.88f, 0.55f, 1};
        // A banner 50 * u high gets 15 * u text; from a height of about 73 * u the cap of 22 * u
        // holds.
        const float text = std::min(size.y * 0.3f, 22 * u);
        const Args network{{"network", std::string(NetworkName(b.network))}};
        Label(inner,
              b.format == AdFormat::MediumRectangle
                  ? Text{"sandbox.medium_rectangle_ad",
                         "Sandbox medium rectangle - {network} network", network}
                  : Text{"sandbox.banner_ad", "Sandbox banner - {network} network", network},
              text, {0.2f, 0.12f, 0.02f, 1}, {0.5f, 0.5f}, {0, 0}, {size.x - 12 * u, size.y});
        return v;
    }

    // Throws away every view and builds the visible banners and all modals anew, so no View
    // pointer may be kept across this call. It makes changes of words, order and visibility all
    // take the same path.
    void Rebuild() {
        dirty = false;
        for (View& v : views)
            if (v.root) runtime.Destroy(v.root.Get());
        views.clear();
        const bool anything =
            !modals.empty() ||
            std::any_of(banners.begin(), banners.end(), [](const Banner& b) { return b.visible; });
        // Hidden banners stay in the list but don't count here, so the canvas goes off even while
        // some are waiting.
        if (!anything) {
            if (canvas) canvas->SetActive(false);
            return;
        }
        if (!canvas) {
            Engine::SceneObject& o =
                runtime.CreateObject("SandboxScreens", nullptr, &runtime.KeptScene());
            auto& c = o.AddComponent<Engine::Canvas>();
            c.sortingOrder = kSortingOrder;
            c.scaleWithScreenSize = false;  // one unit is one pixel
            c.keyboardNavigation = false;   // the screens answer the keys and the pad here
            canvas = &o;
        }
        canvas->SetActive(true);
        // Banners go in before the modals, and the modals in stack order, so the top modal is the
        // canvas's last child.
        for (const Banner& b : banners)
            if (b.visible) views.push_back(BuildBanner(b, *canvas));
        for (const Modal& m : modals)
            views.push_back(m.kind == ScreenKind::ConsentForm ? BuildConsent(m, *canvas)
                                                              : BuildFullScreen(m, *canvas));
    }

    // Null when no modal is open, and also when the top one was opened after the last Rebuild and
    // has no objects yet. Callers must expect both.
    View* TopView() {
        if (modals.empty()) return nullptr;
        for (View& v : views)
            if (v.id == modals.back().id) return &v;
        return nullptr;
    }

    // Runs after Rebuild, on fresh views, and brings only the top modal up to date: its countdown
    // and the highlight of its focused button.
    void Refresh() {
        if (View* v = TopView()) {
            const Modal& m = modals.back();
            if (auto* label = v->countdown.Get()) {
                Text text = CountdownText(m);
                // The seconds are whole numbers, so the text changes about once a second;
                // comparing first keeps the game's text table from being called every frame.
                if (text.key != v->countdownKey || text.args != v->countdownArgs) {
                    v->countdownKey = text.key;
                    v->countdownArgs = text.args;
                    Say(*label, text);
                }
            }
            if (!v->buttonImages.empty()) {
                // The screen that comes up after an answer may have fewer buttons. Dismissing the
                // form with the focus on 2 above an ad leaves only "Close", and the focus falls
                // back to 0.
                focus = std::clamp(focus, 0, static_cast<int>(v->buttonImages.size()) - 1);
                for (size_t i = 0; i < v->buttonImages.size(); ++i) {
                    // The focused button is tinted only where there is a choice, so an ad's lone X
                    // stays plain.
                    if (auto* image = v->buttonImages[i].Get())
                        if (auto* b = image->Owner().GetComponent<Engine::Button>())
                            b->normalColor = static_cast<int>(i) == focus && v->buttons.size() > 1
                                                 ? Engine::Color{1.25f, 1.25f, 1.1f, 1}
                                                 : Engine::Color{1, 1, 1, 1};
                }
            }
        }
    }

    // Keys and the pad: Return, Space, E and the pad's South press the focused button;
    // Escape and the pad's East close or dismiss; arrows, Tab and the stick move the focus.
    void HandleInput() {
        // Taking the whole queue first leaves `input` empty before any answer's callback runs.
        std::vector<Engine::RawEvent> events;
        events.swap(input);
        for (const Engine::RawEvent& e : events) {
            // Checked for every event, since the one before may have closed the last modal; what
            // is left of the frame's input is then dropped.
            if (modals.empty()) return;
            // Looked up again for every event, because an answer brings up the screen beneath,
            // whose view still stands until the rebuild.
            View* v = TopView();
            const int count = v ? static_cast<int>(v->buttons.size()) : 0;
            auto press = [&] {
                // The focus may still belong to a screen closed earlier in this loop, so it is
                // checked against the current button count. With no view yet the count is 0 and
                // the press does nothing.
                if (v && focus < count) Answer(v->buttons[focus].first);
            };
            auto back = [&] {
                // Needs no view, so Escape and East also work on a screen that isn't drawn yet.
                Answer(modals.back().kind == ScreenKind::ConsentForm ? "Dismiss" : "Close");
            };
            auto move = [&](int by) {
                // Wraps at both ends; adding `count` keeps the left side from going negative. With
                // three buttons, one step back from 0 gives (0 - 1 + 3) % 3 = 2.
                if (count > 0) focus = (focus + by + count) % count;
            };
            // Left and right as the buttons stand on the screen.
            const int rightward = v && v->mirrored ? -1 : 1;
            using Engine::KeyCode;
            if (auto* k = std::get_if<Engine::KeyEvent>(&e); k && k->down) {
                switch (k->key) {
                    case KeyCode::Return:
                    case KeyCode::Space:
                    case KeyCode::E:
                        press();
                        break;
                    case KeyCode::Escape:
                    case KeyCode::Backspace:
                        back();
                        break;
                    case KeyCode::RightArrow:
                    case KeyCode::D:
                        // In the mirrored form Consent (0) stands to the right of Decline (1), so
                        // the right arrow has to step by -1 to get from Decline to Consent.
                        move(rightward);
                        break;
                    case KeyCode::LeftArrow:
                    case KeyCode::A:
                        move(-rightward);
                        break;
                    // Down, Up and Tab follow the order of the list and ignore mirroring.
                    case KeyCode::DownArrow:
                    case KeyCode::Tab:
                        move(1);
                        break;
                    case KeyCode::UpArrow:
                        move(-1);
                        break;
                    default:
                        break;
                }
            } else if (auto* g = std::get_if<Engine::GamepadButtonEvent>(&e); g && g->down) {
                if (g->button == Engine::GamepadButton::South) press();
                if (g->button == Engine::GamepadButton::East) back();
            } else if (auto* a = std::get_if<Engine::GamepadAxisEvent>(&e);
                       a && a->axis == Engine::GamepadAxis::LeftX) {
                if (stickCentred && std::abs(a->value) > 0.6f)
                    move(a->value > 0 ? rightward : -rightward);
                stickCentred = std::abs(a->value) < 0.3f;
            }
        }
    }

    double Now() const { return runtime.TimeData().realTime; }
    float Width() const { return static_cast<float>(runtime.Services().ScreenWidth()); }
    float Height() const { return static_cast<float>(runtime.Services().ScreenHeight()); }

    // Tells the format only; whether this ad pays out is `grantsReward`, and a reward is earned
    // only when both that and the countdown allow it.
    bool IsRewarded(const Modal& m) const {
        return m.format == AdFormat::Rewarded || m.format == AdFormat::RewardedInterstitial;
    }
    Text CountdownText(const Modal& m) const {
        // Asked first, so an ad without a reward never shows a countdown that leads to nothing.
        if (!m.grantsReward) return {"sandbox.no_reward", "This ad grants no reward"};
        const double left = CountdownLeft(m);
        // Rounded up, so 2.1 seconds left reads 3 and the last fraction of a second reads 1; a 0
        // is never shown. The "earned" text starts at the same moment at which Answer would count
        // the reward.
        if (left > 0)
            return {"sandbox.reward_in",
                    "Reward in {seconds} s - closing now earns nothing",
                    {{"seconds", std::to_string(static_cast<int>(std::ceil(left)))}}};
        return {"sandbox.reward_earned", "Reward earned - close when you are ready"};
    }

    // Never negative, and 0 for a format without a countdown. With a countdown of 5 and an ad
    // opened at 100, the time 103.5 leaves 1.5, and from 105 on it is 0.
    double CountdownLeft(const Modal& m) const {
        if (!IsRewarded(m)) return 0;
        return std::max(0.0, config.rewardCountdown - (Now() - m.openedAt));
    }

    // Plain English on purpose of identification: it goes into ScreenInfo and doesn't pass through
    // the text table as the labels do.
    static std::string Title(ScreenKind kind, NetworkId network, AdFormat format) {
        if (kind == ScreenKind::ConsentForm)
            return std::string("Sandbox consent form - ") + NetworkName(network);
        return std::string("Sandbox ad - ") + NetworkName(network) + " - " + AdFormatKey(format);
    }

    ScreenInfo InfoOf(const Modal& m) const {
        ScreenInfo info;
        info.kind = m.kind;
        info.network = m.network;
        info.format = m.format;
        info.title = Title(m.kind, m.network, m.format);
        // A screen opened since the last Rebuild has no view, so its info carries the title but no
        // buttons yet.
        for (const View& v : views) {
            if (v.id != m.id) continue;
            for (const auto& [name, rect] : v.buttons)
                if (rect) info.buttons.push_back({name, rect->Rect(), true});
        }
        return info;
    }

    ScreenInfo InfoOf(const Banner& b) const {
        ScreenInfo info;
        info.kind = b.format == AdFormat::MediumRectangle ? ScreenKind::MediumRectangle
                                                          : ScreenKind::Banner;
        info.network = b.network;
        info.format = b.format;
        info.title = Title(info.kind, b.network, b.format);
        for (const View& v : views) {
            // Without a drawn view `rect` keeps its default value.
            if (v.id != b.id || !v.root) continue;
            if (const auto* rect = v.root->GetComponent<Engine::RectTransform>())
                info.rect = rect->Rect();
        }
        return info;
    }

    // Closes the top modal with a button's meaning. Main thread.
    bool Answer(const std::string& button) {
        if (modals.empty()) return false;
        // A copy, because pop_back destroys the record while its callback is still needed.
        Modal m = modals.back();
        if (m.kind == ScreenKind::FullScreenAd) {
            // A name that doesn't belong to the top screen returns false and leaves the screen up,
            // which Press passes on to its caller.
            if (button != "Close") return false;
            // Closing is allowed at any time, but only the full countdown earns: with 5 seconds to
            // wait, closing after 3 reports false.
            const bool earned = m.grantsReward && CountdownLeft(m) <= 0;
            // Popped and marked before the callback runs, so the callback finds this screen gone
            // and may open another at once. With the order turned round, the pop would take the
            // new screen instead.
            modals.pop_back();
            dirty = true;
            if (m.onClosed) m.onClosed(earned);
            return true;
        }
        // Worked out before anything is popped, so an unknown button name leaves the form open and
        // unanswered.
        ConsentChoice choice;
        if (button == "Consent")
            choice = ConsentChoice::Consented;
        else if (button == "Decline")
            choice = ConsentChoice::Declined;
        else if (button == "Dismiss")
            choice = ConsentChoice::None;
        else
            return false;
        modals.pop_back();
        dirty = true;
        if (m.onAnswer) m.onAnswer(choice);
        return true;
    }

    // Headless there is nobody to press: each screen answers as the configuration says.
    void AnswerByItself() {
        if (!headless || modals.empty()) return;
        // Refers into the stack, so it must not be read after Answer, which pops the record.
        const Modal& m = modals.back();
        const double up = Now() - m.openedAt;
        if (m.kind == ScreenKind::FullScreenAd) {
            double wait = config.headlessShowSeconds;
            // Waits out the countdown when there is a reward to earn: with a show time of 1 and a
            // countdown of 5 the ad closes after 5 seconds and counts as earned. Without a reward
            // the show time alone decides.
            if (IsRewarded(m) && m.grantsReward) wait = std::max(wait, config.rewardCountdown);
            if (up >= wait) Answer("Close");
        } else if (up >= config.consent.headlessAnswerDelay) {
            const std::string& a = config.consent.headlessAnswer;
            // Any setting other than "consent" or "decline" dismisses the form, which reports
            // ConsentChoice::None.
            Answer(a == "consent" ? "Consent" : a == "decline" ? "Decline" : "Dismiss");
        }
    }
};

ScreensUi::ScreensUi(Engine::Runtime& runtime, const SandboxConfig& config, bool headless)
    : impl_(std::make_unique<Impl>(runtime, config, headless)) {}

ScreensUi::~ScreensUi() = default;

// Describes the top modal only; with none open it returns a default ScreenInfo.
ScreenInfo ScreensUi::Current() const {
    if (impl_->modals.empty()) return {};
    return impl_->InfoOf(impl_->modals.back());
}

std::vector<ScreenInfo> ScreensUi::Banners() const {
    std::vector<ScreenInfo> out;
    for (const auto& b : impl_->banners)
        if (b.visible) out.push_back(impl_->InfoOf(b));
    return out;
}

bool ScreensUi::Press(const std::string& buttonName) {
    // A rewarded ad may be closed early, as a player can: it then earns nothing.
    return impl_->Answer(buttonName);
}

// Marking dirty rebuilds the screens already up in the new words, and the consent form picks its
// direction anew.
void ScreensUi::SetWords(ScreenWords words) {
    impl_->words = std::move(words);
    impl_->dirty = true;
}

ScreensUi::ScreenId ScreensUi::OpenFullScreen(NetworkId network, AdFormat format, bool grantsReward,
                                              std::function<void(bool)> onClosed) {
    Impl::Modal m;
    m.id = impl_->next++;
    m.kind = ScreenKind::FullScreenAd;
    m.network = network;
    m.format = format;
    m.grantsReward = grantsReward;
    m.openedAt = impl_->Now();
    m.onClosed = std::move(onClosed);
    impl_->modals.push_back(std::move(m));
    impl_->dirty = true;
    // The new screen is on top and starts with its first button focused, whatever was focused on
    // the one below.
    impl_->focus = 0;
    return impl_->modals.back().id;
}

// Works at any depth of the stack and for banners too, and runs neither callback, so whoever
// opened the screen hears nothing. An unknown id changes no list and merely costs a rebuild.
void ScreensUi::Remove(ScreenId id) {
    auto& v = impl_->modals;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& m) { return m.id == id; }),
            v.end());
    auto& b = impl_->banners;
    b.erase(std::remove_if(b.begin(), b.end(), [id](const auto& x) { return x.id == id; }),
            b.end());
    impl_->dirty = true;
}

ScreensUi::ScreenId ScreensUi::AddBanner(NetworkId network, AdFormat format, BannerSize size,
                                         BannerPosition position) {
    Impl::Banner b;
    b.id = impl_->next++;
    b.network = network;
    b.format = format;
    b.size = size;
    b.position = position;
    impl_->banners.push_back(b);
    impl_->dirty = true;
    return b.id;
}

// Only a real change marks the screens dirty, so repeating the current state costs no rebuild; an
// unknown id does nothing.
void ScreensUi::SetBannerVisible(ScreenId id, bool visible) {
    for (auto& b : impl_->banners) {
        if (b.id == id && b.visible != visible) {
            b.visible = visible;
            impl_->dirty = true;
        }
    }
}

ScreensUi::ScreenId ScreensUi::OpenConsentForm(bool privacyOptions,
                                               std::function<void(ConsentChoice)> onAnswer) {
    // `network` and `format` keep their defaults, so the form's title in ScreenInfo names Aurora.
    Impl::Modal m;
    m.id = impl_->next++;
    m.kind = ScreenKind::ConsentForm;
    m.privacyOptions = privacyOptions;
    m.openedAt = impl_->Now();
    m.onAnswer = std::move(onAnswer);
    impl_->modals.push_back(std::move(m));
    impl_->dirty = true;
    impl_->focus = 0;
    return impl_->modals.back().id;
}

void ScreensUi::OnRawEvent(const Engine::RawEvent& event) {
    // Input that arrives with no modal open is dropped here, so it can't press a button of a
    // screen opened later in the same frame.
    if (!impl_->modals.empty()) impl_->input.push_back(event);
}

void ScreensUi::Update() {
    // Input and headless answers come first, as their callbacks may open or close screens; key
    // capture, drawing and the cursor then all see the resulting stack in the same frame. Rebuild
    // must precede Refresh, which writes into the views it makes.
    impl_->HandleInput();
    impl_->AnswerByItself();
    // The keys and the pad answer the screen on top, and nothing under it.
    Engine::Input::SetKeysCaptured(!impl_->modals.empty());
    if (impl_->dirty) impl_->Rebuild();
    impl_->Refresh();
    impl_->cursor.Follow(!impl_->modals.empty());
}

}  // namespace Services
