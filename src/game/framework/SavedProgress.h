#pragma once
// What a saved "GameProgress" may name: one of the chapter scenes a player resumes,
// "GameScene1" to "GameScene9". The ending is never saved (it is watched, not played, and
// clears the progress as it ends), and the front-end scenes are not places to resume: a
// stored "MainMenu" would send Continue round the menus for ever. The stored text is only
// ever compared with these names, never used as a path.

#include <string>
#include <string_view>

namespace Dusklore {

bool IsResumableChapter(std::string_view scene);

// The chapter the mode selection loads: the saved one, or the first chapter when nothing is
// saved or, with a warning naming what was stored, when the saved text names no chapter.
std::string ChapterToResume();

}  // namespace Dusklore
