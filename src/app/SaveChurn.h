#pragma once
// A test aid behind `--churn-saves`: every frame the game rewrites each file that holds what a
// player must not lose, so the power-loss test can kill the program at random moments while
// they are written. The frame's number N (counted on across runs) shows in each:
//   settings.json         "ChurnCount" N, and the same number spelled out under "ChurnCheck",
//                         so a file mixed from two writes shows;
//   consent.json          the answer "consent" for an odd N, "decline" for an even one, given
//                         N seconds after 2027-01-01;
//   pending.json          notifications "count 4k+1" to "count N" (k = N / 4, rounded down):
//                         every fourth frame cancels them all, the others send one more.
// The consent and the notifications are written as the frame begins, the settings as it
// ends; "saved N" is printed once all three hold N.

#include <ostream>

#include "platform/backend/headless/HeadlessBackend.h"

namespace Dusklore {

void ChurnSavesEveryFrame(Engine::HeadlessBackend& backend, std::ostream& out);

}  // namespace Dusklore
