/*
 * Runs the whole content check: builds a headless runtime, checks the story text and the content
 * files, then loads the scenes one after another to try their localized labels and hints for fit.
 * The label count and the misfits add up over all scenes and go into one interface text report
 * after the loop. Object paths already tried are remembered across scenes, so a kept object is not
 * tried again with each new scene.
 */
#include "game/ContentCheckRun.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "game/GameRuntime.h"
#include "game/dialogue/ContentCheck.h"
#include "game/dialogue/InterfaceTextCheck.h"
#include "game/dialogue/LocalizedText.h"
#include "game/framework/ContentFiles.h"
#include "game/player/GameHints.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Dusklore {
namespace {

// Climbs the parents and puts each name in front: a `Title` under `Panel` under `Canvas` becomes
// `Canvas/Panel/Title`.
std::string PathOf(Engine::SceneObject& object) {
    std::string path = object.name;
    for (Engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().name + "/" + path;
    return path;
}

// The scene's hints, each tried on the HUD's hint panel, which shows them all in turn.
std::vector<LabelMisfit> TryHints(const std::string& scene, int& labels) {
    GameHintManager* hints = GameHintManager::Instance();
    if (!hints || !hints->m_HintText) return {};
    auto* panel = hints->m_HintText->GetComponent<LocalizedText>();
    if (!panel) return {};
    // The loop below borrows the panel's key, so the one it had is kept here and put back at the
    // end.
    const std::string shown = panel->key;
    std::vector<LabelMisfit> misfits;
    for (const GameHintData& hint : *hints->m_CurrentHintList) {
        if (hint.key.empty()) continue;
        ++labels;
        panel->key = hint.key;
        for (LabelMisfit& misfit : TryLabels({{scene + ": the hint panel", panel}}))
            misfits.push_back(std::move(misfit));
    }
    panel->key = shown;
    return misfits;
}

// Sorted, because directory order is unspecified and the scenes' order decides the report's. A
// folder that cannot be opened gives an empty list through `ec`.
std::vector<std::string> SceneNames(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes", ec)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool CheckAllContent(std::ostream& out, Engine::RuntimeOptions options) {
    // The check reads; it keeps no settings, logs or state of its own.
    options.configDir.clear();
    options.stateDir.clear();
    options.headless = true;
    // Copied now, since `options` is moved from on the next line.
    const std::filesystem::path assets = options.assetsDir;
    std::unique_ptr<Engine::Runtime> runtime = CreateGameRuntime(std::move(options));
    const bool storyPassed = CheckContent(out).Passed();
    // Every file must read before the scenes are started one by one below.
    const bool filesPassed = CheckContentFiles(*runtime, out).Passed();

    // What the scenes say while they start is not the check's business.
    Engine::Log::SetEchoInfo(false);
    std::set<std::string> seen;
    int labels = 0;
    std::vector<LabelMisfit> misfits;
    std::vector<std::string> unloadable;
    for (const std::string& scene : SceneNames(assets)) {
        try {
            runtime->LoadSceneNow(scene);
            runtime->StepFrames(1);
        } catch (const std::exception&) {
            // Its labels are skipped, but the scene still fails the run at the end.
            unloadable.push_back(scene);
            continue;
        }
        std::vector<LabelSite> sites;
        runtime->ForEachObject([&](Engine::SceneObject& object) {
            auto* localized = object.GetComponent<LocalizedText>();
            if (!localized || localized->key.empty()) return;
            // A kept object gets no scene prefix: `Hud/Title` met in scenes A and B is one entry
            // in `seen`, while a scene's own object gives `A: Hud/Title` and `B: Hud/Title`, two
            // entries.
            const bool kept = object.GetScene() == &runtime->KeptScene();
            std::string where = (kept ? "" : scene + ": ") + PathOf(object);
            if (seen.insert(where).second) sites.push_back({std::move(where), localized});
        });
        labels += static_cast<int>(sites.size());
        for (LabelMisfit& misfit : TryLabels(sites)) misfits.push_back(std::move(misfit));
        for (LabelMisfit& misfit : TryHints(scene, labels)) misfits.push_back(std::move(misfit));
    }

    const bool textsPassed = CheckInterfaceText(out, labels, misfits).Passed();
    for (const std::string& scene : unloadable)
        out << "texts: the scene " << scene << " does not load\n";
    // A run that found no labels at all has checked nothing, so it fails too.
    return storyPassed && filesPassed && textsPassed && unloadable.empty() && labels > 0;
}

}  // namespace Dusklore
