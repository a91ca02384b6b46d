#pragma once
// The check of the authored files (part of `dusklore --check-content`): every scene,
// template, timeline, animation controller, post profile, data asset and model under the
// assets folder is loaded the way the game loads it, building scenes and templates without running
// them, and every file refused is named with the loader's message.

#include <iosfwd>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Dusklore {

struct ContentFileError {
    std::string file;  // relative to the assets folder: "scenes/GameScene2.json"
    std::string message;
};

struct ContentFilesReport {
    int checked = 0;
    std::vector<ContentFileError> errors;
    bool Passed() const { return errors.empty(); }
};

// Checks the files of the runtime's assets folder (its types must be registered); writes one
// line per refused file and a closing total to `out`.
ContentFilesReport CheckContentFiles(Engine::Runtime& runtime, std::ostream& out);

}  // namespace Dusklore
