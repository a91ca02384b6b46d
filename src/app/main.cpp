// The program: reads the command line, puts the runtime together and runs the game, in a
// window or headless.

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>

#include "ads/AdsConfigLoader.h"
#include "ads/AdsLoader.h"
#include "app/SaveChurn.h"
#include "app/WindowSession.h"
#include "game/ContentCheckRun.h"
#include "game/GameRuntime.h"
#include "game/autoplay/Autoplay.h"
#include "game/dialogue/LocalizedText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/Options.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "services/Registry.h"
#include "services/SandboxPreview.h"

namespace {

constexpr const char* kStartScene = "Splash";
constexpr int kLogsKept = 5;  // this run's log and the four before it

// The defaults stand for options that were not given: an empty string is "not given", -1 frames is
// no limit, and -1 for the language keeps the stored one.
struct CommandLine {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 1;
    int frames = -1;
    std::string scene;
    bool checkContent = false;
    bool noVsync = false;
    std::string screenshot;
    std::string tour;
    bool autoplay = false;
    std::string until;
    int language = -1;
    std::string mode = "first";
    std::string input = "any";
    bool trace = false;
    bool churnSaves = false;
    std::string services;
    bool noAds = false;
    bool debug = false;
    std::string adsConfigUrl;
    std::string sandboxScreen;
    bool noHud = false;
};

// A picture of the game without its HUD: the HUD's root stays hidden whatever the scene does.
class HudHidden final : public Engine::Subsystem {
public:
    // The HUD is looked up again every frame, so one that arrives with a later scene is hidden
    // too, and a scene without one is left alone.
    void OnLateUpdate() override {
        Dusklore::GameControlManager* hud = Dusklore::GameControlManager::Instance();
        if (hud && hud->container) hud->container->SetActive(false);
    }
};

// Plays with the autoplay if `bot` is set, else runs the plain frame loop, whose status is 0. In
// both cases the runtime is shut down before the status is returned.
int RunHeadless(Engine::Runtime& runtime, const CommandLine& cl, Dusklore::Autoplay* bot) {
    Engine::HeadlessBackend backend;
    int status = 0;
    if (bot) {
        status = bot->Run(backend, cl.frames);
        if (status != 0) std::fprintf(stderr, "dusklore: autoplay: %s\n", bot->Failure().c_str());
        const Dusklore::Autoplay::SlowestFrame& slowest = bot->Slowest();
        // Goes to standard error, after a failure as well as a success, because standard output
        // carries the autoplay's records.
        std::fprintf(stderr,
                     "dusklore: autoplay: the longest frame took %.0f ms (frame %llu, %s)\n",
                     slowest.seconds * 1000, static_cast<unsigned long long>(slowest.frame),
                     slowest.scene.c_str());
    } else {
        // The hook must be in place before Run, which drives the frames. An autoplay run does not
        // install it.
        if (cl.churnSaves) Dusklore::ChurnSavesEveryFrame(backend, std::cout);
        backend.Run(runtime, cl.frames);
    }
    runtime.Shutdown();
    return status;
}

// The tour's pictures: half a second after the autoplay records a line or an event (the line
// typed out, the event's change under way), and after ten seconds without either, the file
// for that frame, numbered in story order and named after the scene and the record.
std::function<std::string()> TourPictures(const std::string& folder,
                                          const std::unique_ptr<Dusklore::Autoplay>& bot) {
    // Counted in frames of the tour's fixed 1/60 s step: 30 are half a second and 600 are ten
    // seconds. A change of that step changes these times.
    constexpr int kDelayFrames = 30;
    constexpr int kQuietFrames = 600;
    struct Due {
        int frame;
        std::string file;
    };
    // The state between calls lives in the closure. `bot` is captured by reference because main
    // builds the autoplay after this function has returned; the first call must come after that.
    return [folder, &bot, seen = size_t{0}, frame = 0, taken = 0, lastTaken = 0,
            scene = std::string("Start"), due = std::deque<Due>{}]() mutable {
        // One call is one frame, so the window loop has to ask exactly once after each step.
        ++frame;
        auto numbered = [&](const std::string& about) {
            char number[16];
            // The number is given when a picture is queued, not when it is written. Padding to
            // four digits keeps files sorted by name in story order up to 9999.
            std::snprintf(number, sizeof number, "%04d", ++taken);
            return (std::filesystem::path(folder) /
                    (std::string(number) + "-" + scene + "-" + about + ".png"))
                .string();
        };
        const std::vector<std::string>& records = bot->Records();
        // `seen` is kept between calls, so each record is handled once even when several arrive in
        // one frame.
        for (; seen < records.size(); ++seen) {
            const std::string& r = records[seen];
            // For a record "scene Hall 2" the second space is at 10, so 10 - 6 = 4 characters give
            // "Hall". Without a second space the count is huge and substr takes the rest.
            if (r.rfind("scene ", 0) == 0) scene = r.substr(6, r.find(' ', 6) - 6);
            if (r.rfind("line ", 0) != 0 && r.rfind("event ", 0) != 0) continue;
            std::string about;
            for (char c : r.substr(0, 40))
                about += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
            // A record seen at frame 100 is due at frame 130. The delay is the same for each
            // record, so the queue stays ordered by frame and looking at its front is enough.
            due.push_back({frame + kDelayFrames, numbered(about)});
        }
        // A stretch with no line or event (a credits roll, a long walk) is kept every ten
        // seconds too.
        if (due.empty() && frame - lastTaken >= kQuietFrames)
            due.push_back({frame, numbered("quiet")});
        // An empty string means no picture this frame. Once the autoplay has finished the delay is
        // waived, so the oldest queued picture can still be taken on the last frame.
        if (due.empty() || (due.front().frame > frame && !bot->Finished())) return std::string();
        // Quiet time is measured from the last picture handed out, not from the last record.
        lastTaken = frame;
        std::string file = std::move(due.front().file);
        due.pop_front();
        return file;
    };
}

// The log opens before the runtime reads the settings, so what the reading finds is in the
// log too. Only the copy of the game that owns the folder starts a new log; a second copy
// adds its lines to the owner's.
void OpenDataFolder(Engine::RuntimeOptions& options) {
    // The error code overload keeps a failed creation from throwing; the start goes on without the
    // folder.
    std::error_code ec;
    std::filesystem::create_directories(options.configDir, ec);
    std::filesystem::create_directories(options.stateDir, ec);
    // The lock is taken once its folder has been created. It is stored in the options, which main
    // passes on to the runtime, so it outlives this function.
    options.folderLock = std::make_shared<Engine::FolderLock>(options.configDir);
    const std::string log = (options.stateDir / "dusklore.log").string();
    // Rotation comes before opening, so that the new run writes to a fresh file and not to one
    // about to be renamed.
    if (options.folderLock->Owned()) Engine::Log::Rotate(log, kLogsKept);
    Engine::Log::OpenFile(log);
}

}  // namespace

// Checks the command line, builds the runtime, opens the window if there is one, loads the first
// scene and runs. Apart from the parser's own codes, the program returns 0 for success, 1 for a
// failed check, load, autoplay or screenshot, 2 for a setup or option it cannot use, and 3 when
// the window does not open.
int main(int argc, char** argv) {
    CLI::App app{"Dusklore: a short first-person horror adventure", "dusklore"};
    app.set_version_flag("--version", std::string("dusklore ") + DUSK_VERSION);
    CommandLine cl;
    app.add_flag("--headless", cl.headless,
                 "Run with no window and no sound device, at a fixed frame step");
    app.add_option("--data-dir", cl.dataDir, "Keep settings, logs and state in this folder");
    app.add_option("--seed", cl.seed, "Seed of the random generator (runs repeat exactly)");
    app.add_option(
        "--frames", cl.frames,
        "Stop after this many frames (with --screenshot: draw this many, 30 if not given)");
    app.add_option("--scene", cl.scene, "Start in this scene instead of the splash screen");
    app.add_flag("--no-vsync", cl.noVsync, "Do not wait for the display between frames");
    app.add_option("--screenshot", cl.screenshot,
                   "Draw --frames frames of the start scene (no display needed) and write the last "
                   "to this PNG file");
    app.add_flag("--check-content", cl.checkContent,
                 "Check the story and interface text of every language (cells, speakers, keys, "
                 "glyphs, fit in the dialogue box and the labels) and load every scene and "
                 "resource file");
    app.add_flag("--autoplay", cl.autoplay,
                 "Play the game through its input (headless only) and print what the story does");
    app.add_option("--until", cl.until,
                   "With --autoplay: end successfully when this scene starts loading");
    // The range is checked on given values only, so the default -1 stays free to mean "not given".
    app.add_option("--lang", cl.language, "Play in this language (its row, 0 to 32)")
        ->check(CLI::Range(0, 32));
    app.add_option("--mode", cl.mode,
                   "The control mode: the one the autoplay chooses, or the view a --screenshot is "
                   "drawn from")
        ->check(CLI::IsMember({"first", "third"}));
    // main dereferences the result of ParseAutoplayDevices without testing it, so a word added to
    // this list must be known there too.
    app.add_option("--input", cl.input,
                   "With --autoplay: the devices to play with (any: every device at hand)")
        ->check(CLI::IsMember({"any", "keyboard", "gamepad"}));
    app.add_flag("--trace", cl.trace, "With --autoplay: write the bot's plan to standard error");
    app.add_flag("--churn-saves", cl.churnSaves,
                 "Headless test aid: rewrite the settings, the stored consent and the pending "
                 "notifications every frame (the power-loss test)");
    app.add_option("--services", cl.services,
                   "Configure the sandbox services (ad networks, consent, analytics) from this "
                   "file instead of assets/services.json");
    app.add_flag("--no-ads", cl.noAds, "Run without the ads framework (no ads, no consent form)");
    app.add_flag("--debug", cl.debug,
                 "Show the debugging controls (Reset consent in the options screens)");
    app.add_option("--ads-config-url", cl.adsConfigUrl,
                   "Fetch the remote ad configuration from this http(s) address instead of the "
                   "packaged one");
    app.add_option("--sandbox-screen", cl.sandboxScreen,
                   "Put up one sandbox screen at start: interstitial, rewarded, app_open, banner, "
                   "medium_rectangle or consent");
    app.add_flag("--no-hud", cl.noHud,
                 "With --screenshot or --tour: draw the game without its HUD (for pictures of "
                 "the game)");
    app.add_option("--tour", cl.tour,
                   "With --autoplay: play in a window (hidden when there is no display) and write "
                   "a picture into this folder at every line and event of the story");
    // Returns from main on a bad option and after --help or --version, before any folder or log is
    // touched.
    CLI11_PARSE(app, argc, argv);

    // Comes before OpenDataFolder and does not use --data-dir, so main opens no log and takes no
    // folder lock for a content check.
    if (cl.checkContent) {
        Engine::RuntimeOptions options = Engine::DefaultRuntimeOptions(argv[0]);
        if (options.assetsDir.empty()) {
            std::fprintf(stderr,
                         "dusklore: cannot find the game's assets folder next to the program\n");
            return 2;
        }
        return Dusklore::CheckAllContent(std::cout, std::move(options)) ? 0 : 1;
    }

    Engine::RuntimeOptions options = Engine::DefaultRuntimeOptions(argv[0], cl.dataDir);
    if (options.assetsDir.empty()) {
        std::fprintf(stderr,
                     "dusklore: cannot find the game's assets folder next to the program\n");
        return 2;
    }
    options.seed = cl.seed;
    // Refused before the data folder is opened. The tour's callbacks also rely on this check: they
    // use the autoplay without testing for it.
    if (!cl.tour.empty() && !cl.autoplay) {
        std::fprintf(stderr, "dusklore: --tour takes its pictures of an --autoplay run\n");
        return 2;
    }
    // Pictures are read from the window's renderer, so --screenshot and --tour need a window
    // session even together with --headless; the session hides the window when there is no
    // display.
    const bool windowed = !cl.headless || !cl.screenshot.empty() || !cl.tour.empty();
    options.headless = !windowed;
    Engine::HeadlessAppServices* services = nullptr;
    if (windowed) {
        auto desktop = std::make_unique<Engine::DesktopAppServices>();
        // The plain pointer is taken before ownership moves into the options. The window session
        // writes the screen size through it; without a window it stays null and unused.
        services = desktop.get();
        options.services = std::move(desktop);
    }
    OpenDataFolder(options);
    // These static switches are set before the runtime exists, so they already hold when the first
    // scene's components wake.
    TrevikAds::AdsLoader::enabled = !cl.noAds;
    Dusklore::Options::debugControlsShown = cl.debug;
    TrevikAds::AdsConfigLoader::linkOverride = cl.adsConfigUrl;
    // The options are moved away here; code below has to read `cl` or the runtime instead.
    auto runtime = Dusklore::CreateGameRuntime(std::move(options));
    Services::SandboxOptions sandbox;
    sandbox.configFile = cl.services;
    sandbox.seed = cl.seed;
    sandbox.installCrashHandler = true;
    Services::Registry& sandboxServices = Services::Registry::Install(*runtime, sandbox);
    // The sandbox screens speak the player's language through the game's own text table.
    sandboxServices.Screens().SetWords(&Dusklore::LocalizedText::Show);

    // Declared after the runtime, so the window closes first.
    Dusklore::WindowSession window;
    // Empty until the autoplay block below fills it. The window's callbacks refer to this variable
    // and first run inside window.Run, when it is set.
    std::unique_ptr<Dusklore::Autoplay> bot;
    if (windowed) {
        Dusklore::WindowSessionOptions w;
        w.vsync = !cl.noVsync;
        w.frames = cl.frames;
        w.screenshot = cl.screenshot;
        if (!cl.tour.empty()) {
            std::error_code ec;
            // A failure is not reported here; it shows later, when each picture cannot be written.
            std::filesystem::create_directories(cl.tour, ec);
            w.beforeFrame = [&bot] { bot->BeforeFrame(); };
            w.finished = [&bot] { return bot->Finished(); };
            w.pictureFile = TourPictures(cl.tour, bot);
        }
        // Opening adds the render and audio subsystems, so it comes before the first scene is
        // loaded.
        if (std::string error = window.Open(*runtime, *services, w); !error.empty()) {
            std::fprintf(stderr, "dusklore: %s\n", error.c_str());
            return 3;
        }
    }
    // A choice for this run: the player's stored language stays as it is.
    if (cl.language >= 0)
        runtime->SettingsData().SetForThisRun(Dusklore::SettingsKeys::Language, cl.language);
    // The bot is made for a run without a window or for a tour. In a plain window or a screenshot
    // run, --autoplay creates none.
    if (cl.autoplay && (!windowed || !cl.tour.empty())) {
        // Records are the only standard output of an autoplay run.
        Engine::Log::SetEchoInfo(false);
        bot = std::make_unique<Dusklore::Autoplay>(
            *runtime,
            Dusklore::AutoplayOptions{cl.until, cl.mode, cl.seed, 120,
                                      cl.trace ? &std::cerr : nullptr,
                                      *Dusklore::ParseAutoplayDevices(cl.input)},
            &std::cout);
    }
    if (!cl.sandboxScreen.empty()) {
        if (std::string error = Services::StartPreview(sandboxServices, cl.sandboxScreen);
            !error.empty()) {
            std::fprintf(stderr, "dusklore: %s\n", error.c_str());
            return 2;
        }
    }
    const std::string scene = cl.scene.empty() ? kStartScene : cl.scene;
    // The name may come straight from --scene, so a failed load ends with a message and code 1
    // instead of an uncaught exception.
    try {
        runtime->LoadSceneNow(scene);
    } catch (const Engine::LoadError& e) {
        std::fprintf(stderr, "dusklore: %s\n", e.what());
        return 1;
    }
    // Without a screenshot or a tour, --no-hud has no effect.
    if (cl.noHud && (!cl.screenshot.empty() || !cl.tour.empty()))
        runtime->AddSubsystem<HudHidden>();
    if (!cl.screenshot.empty()) {
        // Looked up after the load because the scene may bring the manager, or have none. "first"
        // changes nothing and leaves the mode the scene starts with.
        if (auto* modes = Dusklore::GameControllerModeManager::Instance();
            modes && cl.mode == "third")
            modes->GameControllerMode(Dusklore::GameControllerMode::ThirdPerson);
    }
    if (windowed && bot) {
        // The window's own exit code is dropped: a tour succeeds or fails with the autoplay, and
        // closing the window early counts as a failure.
        window.Run();
        if (!bot->Succeeded())
            std::fprintf(stderr, "dusklore: autoplay: %s\n",
                         bot->Finished() ? bot->Failure().c_str() : "the window closed first");
        return bot->Succeeded() ? 0 : 1;
    }
    // `bot` is null here for a headless run without --autoplay. Both paths shut the runtime down
    // before they return, while the window object still exists.
    return windowed ? window.Run() : RunHeadless(*runtime, cl, bot.get());
}
