#pragma once
// A test aid behind `--churn-settings`: the game changes a setting every frame, so the
// settings file is rewritten every frame while the power-loss test kills the program at
// random moments. It keeps a counter under "ChurnCount" and the same number spelled out
// under "ChurnCheck", so a file mixed from two writes shows; and it prints "saved N" once the
// file on disk holds N, so the test knows what a later file must hold at least.

#include <ostream>

#include "platform/backend/headless/HeadlessBackend.h"

namespace Dusklore {

void ChurnSettingsEveryFrame(Engine::HeadlessBackend& backend, std::ostream& out);

}  // namespace Dusklore
