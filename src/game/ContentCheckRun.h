#pragma once
// `dusklore --check-content`: the story text (ContentCheck), every scene and resource file
// (ContentFiles) and the interface text (InterfaceTextCheck) of all 33 languages. The labels are
// those of every scene under the assets' scenes/ folder and of the templates those scenes and the
// start hooks bring in, each scene loaded in turn in a headless game runtime that writes no
// settings.

#include <iosfwd>

#include "platform/core/Runtime.h"

namespace Dusklore {

// Writes the report to `out`; true when everything passed.
bool CheckAllContent(std::ostream& out, Engine::RuntimeOptions options);

}  // namespace Dusklore
