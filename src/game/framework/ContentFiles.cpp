/*
 * Loads the scenes, JSON resources and .glb models under the assets folder and collects what
 * fails. FilesUnder lists the files, CheckResource picks a loader for each resource, and the check
 * lambda counts, loads and records. A LoadError becomes a report entry and an output line, so one
 * broken file does not stop the rest; an exception of another type ends the whole check.
 */
#include "game/framework/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/anim/AnimController.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneLoader.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/PostProfileAsset.h"

namespace Dusklore {
namespace {

namespace fs = std::filesystem;

// A folder that is missing or cannot be opened gives an empty list, not an error. Only the last
// suffix is compared, so "Door.anim.json" is found under ".json".
std::vector<fs::path> FilesUnder(const fs::path& dir, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            files.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Loads one file under resources/ by what it is; throws the loader's error.
void CheckResource(Engine::Runtime& runtime, const fs::path& file, const std::string& relative) {
    // The resource path is the file's path without its kind's extension.
    auto without = [&](std::string_view extension) {
        // Cuts by length alone, so the caller must already know the suffix is there:
        // "Door.anim.json" less ten characters is "Door".
        return relative.substr(0, relative.size() - extension.size());
    };
    // The double suffixes are tested first, because these files also end in ".json" and would
    // otherwise lose only that part of their name.
    if (relative.ends_with(".timeline.json")) {
        Engine::Resources::LoadOrThrow<Engine::TimelineAsset>(without(".timeline.json"));
    } else if (relative.ends_with(".anim.json")) {
        Engine::Resources::LoadOrThrow<Engine::AnimController>(without(".anim.json"));
    } else if (relative.starts_with("PostProfiles/")) {
        Engine::Resources::LoadOrThrow<Engine::PostProfileAsset>(without(".json"));
    } else {
        const std::string path = without(".json");
        // Neither name nor folder tells a template from a data asset, so the document is parsed
        // here to see which key it has. "object" is tested first and wins if both are present.
        Engine::Json doc = Engine::SceneLoader::ParseFile(file, relative);
        if (doc.is_object() && doc.contains("object")) {
            runtime.CheckTemplate(*Engine::Resources::LoadOrThrow<Engine::Template>(path));
        } else if (doc.is_object() && doc.contains("asset")) {
            Engine::Resources::LoadOrThrow<Engine::Asset>(path);
        } else {
            throw Engine::LoadError(relative +
                                    ": neither a template ({\"object\": ...}) nor a data asset "
                                    "({\"asset\": ...})");
        }
    }
}

}  // namespace

ContentFilesReport CheckContentFiles(Engine::Runtime& runtime, std::ostream& out) {
    ContentFilesReport report;
    const fs::path assets = runtime.Options().assetsDir;
    auto check = [&](const fs::path& file, auto&& load) {
        // Counted before loading, so the total includes the broken files.
        ++report.checked;
        std::string relative = file.lexically_relative(assets).generic_string();
        try {
            load();
        } catch (const Engine::LoadError& e) {
            report.errors.push_back({relative, e.what()});
            out << "broken: " << relative << ": " << e.what() << "\n";
        }
    };
    // Scenes are checked by bare name: "scenes/GameScene2.json" is passed as "GameScene2".
    for (const fs::path& file : FilesUnder(assets / "scenes", ".json"))
        check(file, [&] { runtime.CheckScene(file.stem().string()); });
    const fs::path resources = assets / "resources";
    // These paths are made relative to resources, with forward slashes on every platform, which
    // the "PostProfiles/" prefix test depends on.
    for (const fs::path& file : FilesUnder(resources, ".json")) {
        check(file, [&] {
            CheckResource(runtime, file, file.lexically_relative(resources).generic_string());
        });
    }
    // Models the scenes and templates name were read with them; this reads every one, so a
    // model not yet placed anywhere is checked too.
    for (const fs::path& file : FilesUnder(assets / "models", ".glb"))
        check(file,
              [&] { Engine::ModelAsset::Load(file.lexically_relative(assets).generic_string()); });
    out << "content files=" << report.checked << " broken=" << report.errors.size() << "\n";
    return report;
}

}  // namespace Dusklore
