#pragma once
// Builds objects from authored JSON (see docs/scene-format.md): scene files, templates and
// template instances with overrides. Nothing is half-built: on any error the objects created
// so far are freed, no lifecycle hook has run, and a LoadError names file, object and field.

#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace Engine {

class Runtime;
class Scene;

class SceneLoader {
public:
    // Parses a file; a syntax error names the file (by `displayName`, else its file name) and
    // the line and column.
    static Json ParseFile(const std::filesystem::path& file, const std::string& displayName = {});

    // Creates the scene's objects (inactive to the lifecycle) into `scene`; returns the roots.
    static std::vector<SceneObject*> BuildScene(Runtime& runtime, Scene& scene, const Json& doc,
                                                const std::string& file);
    // Creates one template's object tree under `parent` (or as a root of `scene`).
    static SceneObject* BuildTemplate(Runtime& runtime, Scene& scene, const Template& tmpl,
                                      Transform* parent);

    // Applies "overrides" of a template instance to the template's JSON: keys are
    // "ChildPath:Component.field" or "ChildPath:active" / ":name"; ChildPath empty = the root.
    static Json ApplyOverrides(const Json& object, const Json& overrides, LoadContext& ctx);
};

}  // namespace Engine
