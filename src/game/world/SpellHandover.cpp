/*
 * Holds the current instance in one pointer, which a destructor clears only if it still names the
 * dying object.
 */
#include "game/world/SpellHandover.h"

namespace Dusklore {

namespace {
SpellHandover* current = nullptr;
}  // namespace

SpellHandover::~SpellHandover() {
    if (current == this) current = nullptr;
}

SpellHandover* SpellHandover::Instance() {
    return current;
}

void SpellHandover::SetInstance(SpellHandover* story) {
    current = story;
}

}  // namespace Dusklore
