// The window backend on SDL's offscreen driver: a real GL context, the default framebuffer
// reading back what was drawn, and SDL events turned into RawEvents (fed through SDL's own
// queue, the way the window system delivers them).

#include <epoxy/gl.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "GlTestContext.h"

namespace Engine {
namespace {

using Testing::GlTestContext;

// Borrows the one window of the GL test context, so these tests share a window and SDL's event
// queue. SetUp empties the queue, and Feed pushes events and returns what a single poll makes of
// them.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        window_ = &GlTestContext::Get().Window();
        // Throws away events left by opening the window or by an earlier test; otherwise they
        // would turn up in Feed's result and upset the exact counts.
        std::vector<RawEvent> drain;
        window_->PollEvents(drain);
    }

    std::vector<RawEvent> Feed(std::initializer_list<SDL_Event> events) {
        // The loop copies each event because SDL_PushEvent takes a non-const pointer. SDL stores
        // its own copy, so `e` may go out of scope before the poll.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        std::vector<RawEvent> out;
        window_->PollEvents(out);
        return out;
    }

    SDL_Event Key(SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Takes the id from the window whose GL context is current, so the shared window has to be
        // current when this is called.
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    SdlWindow* window_ = nullptr;
};

TEST_F(SdlWindowTest, DefaultFramebufferReadsBackWhatWasDrawn) {
    EXPECT_EQ(window_->DrawableWidth(), Testing::kTestWidth);
    EXPECT_EQ(window_->DrawableHeight(), Testing::kTestHeight);
    EXPECT_GT(window_->PixelScale(), 0.0f);
    EXPECT_FALSE(window_->GlDescription().empty());
    // Selects the window's own framebuffer in case an earlier test left another one bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_->DrawableWidth(), window_->DrawableHeight());
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t px[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    // 0.5 * 255 is 127.5, which a driver may round either way.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    // The swap comes after the read, because the back buffer's content is undefined once it has
    // been swapped.
    window_->SwapBuffers();
}

TEST_F(SdlWindowTest, KeysKeepTheGameNumbering) {
    struct Case {
        SDL_Keycode sym;
        KeyCode expected;
    };
    // The main Return key and the keypad's Enter share one KeyCode.
    const Case cases[] = {
        {SDLK_w, KeyCode::W},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_3, KeyCode::Alpha3},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_SPACE, KeyCode::Space},
    };
    for (const auto& c : cases) {
        // Three events go in, press, repeat and release, and two come out.
        auto events = Feed({Key(c.sym, true), Key(c.sym, true, true), Key(c.sym, false)});
        ASSERT_EQ(events.size(), 2u) << "repeats are dropped: " << c.sym;
        auto* down = std::get_if<KeyEvent>(&events[0]);
        auto* up = std::get_if<KeyEvent>(&events[1]);
        // get_if gives null for another event type, so this stops the test before the pointers are
        // used.
        ASSERT_TRUE(down && up);
        EXPECT_EQ(down->key, c.expected);
        EXPECT_TRUE(down->down);
        EXPECT_EQ(up->key, c.expected);
        EXPECT_FALSE(up->down);
    }
}

TEST_F(SdlWindowTest, PointerAndTouchUseBottomLeftPixels) {
    uint32_t id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = 10;
    // SDL counts rows from the top and the game from the bottom: in a 90-row window row 0 becomes
    // 90 - 1 - 0 = 89, and row 89 becomes 0.
    move.motion.y = 0;  // the top row
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = id;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 20;
    press.button.y = 89;  // the bottom row
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives touches as fractions of the window: x is 0.25 * 160 = 40 and y is (1 - 0.25) * 90
    // = 67.5. Unlike the mouse rows, no 1 is taken off.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    auto events = Feed({move, press, finger});
    ASSERT_EQ(events.size(), 3u);

    auto& m = std::get<PointerMoveEvent>(events[0]);
    EXPECT_FLOAT_EQ(m.x, 10);
    EXPECT_FLOAT_EQ(m.y, 89);
    auto& b = std::get<PointerButtonEvent>(events[1]);
    // The right button is 3 in SDL and 1 in the game's numbering.
    EXPECT_EQ(b.button, 1);
    EXPECT_TRUE(b.down);
    EXPECT_FLOAT_EQ(b.y, 0);
    auto& t = std::get<TouchEvent>(events[2]);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, TouchEvent::Phase::Began);
    EXPECT_FLOAT_EQ(t.x, 40);
    EXPECT_FLOAT_EQ(t.y, 67.5f);
}

TEST_F(SdlWindowTest, GamepadSticksPointUpAndTriggersStayPositive) {
    auto axis = [](uint8_t a, int16_t v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    };
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // SDL's stick Y grows downward, so -32768 has to come out as +1. The trigger's far end is
    // 32767, one less in size, and must reach exactly 1 too.
    auto events =
        Feed({axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384),
              axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), button});
    ASSERT_EQ(events.size(), 4u);
    auto& up = std::get<GamepadAxisEvent>(events[0]);
    EXPECT_EQ(up.axis, GamepadAxis::LeftY);
    EXPECT_FLOAT_EQ(up.value, 1.0f) << "stick pushed away is up, positive";
    EXPECT_NEAR(std::get<GamepadAxisEvent>(events[1]).value, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(std::get<GamepadAxisEvent>(events[2]).value, 1.0f);
    auto& south = std::get<GamepadButtonEvent>(events[3]);
    EXPECT_EQ(south.button, GamepadButton::South);
    EXPECT_TRUE(south.down);
}

TEST_F(SdlWindowTest, ClosingGivesOneQuitAndFocusComesThrough) {
    uint32_t id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    auto windowEvent = [&](uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        return e;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL can report one closing as both a window close and a quit. Pushed together and read by
    // one poll, the two must merge into a single QuitEvent.
    auto events =
        Feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_CLOSE), quit});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(std::get<FocusEvent>(events[0]).gained);
    EXPECT_TRUE(std::holds_alternative<QuitEvent>(events[1]));

    events = Feed({quit});
    ASSERT_EQ(events.size(), 1u) << "a later poll reports a new quit again";
    EXPECT_TRUE(std::holds_alternative<QuitEvent>(events[0]));
}

TEST_F(SdlWindowTest, F11TogglesFullscreenInASecondWindow) {
    SdlWindow other;
    WindowOptions options;
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    ASSERT_EQ(other.Open(options), "");
    // Vsync off may be refused (Xvfb does); either way the window goes on.
    other.SetVsync(false);
    EXPECT_FALSE(other.IsFullscreen());
    // The window id stays 0, so the event names no window; `other` has to act on it because it is
    // the one polling.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    std::vector<RawEvent> events;
    other.PollEvents(events);
    EXPECT_TRUE(other.IsFullscreen());
    other.SetFullscreen(false);
    EXPECT_FALSE(other.IsFullscreen());
    bool sawKey = false;
    // Looks through the whole list, as the change to fullscreen may add window events of its own.
    // F11 must still be passed on as a key after toggling.
    for (const auto& ev : events)
        if (auto* k = std::get_if<KeyEvent>(&ev)) sawKey |= k->key == KeyCode::F11;
    EXPECT_TRUE(sawKey);
    other.Close();
    // Gives the current GL context back to the shared window, which Key() and the drawing test
    // rely on.
    window_->MakeCurrent();
}

TEST(SdlWindowOpenTest, FailureSuggestsHeadless) {
    // This style runs the test binary again for the child, and the changed environment variable
    // stays in that child. Exit code 3 means Open reported an error, which is printed to stderr
    // because EXPECT_EXIT matches its pattern there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process, so SDL is not already up on a working driver.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            SdlWindow w;
            std::string error = w.Open();
            std::cerr << error << std::endl;
            std::exit(error.empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "--headless");
}

}  // namespace
}  // namespace Engine
