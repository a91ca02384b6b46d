#pragma once
// Where a line may break inside Thai text. Thai writes no spaces between the words of a
// phrase, and a break between any two letters would split words and even syllables apart, so
// the places come from libthai's dictionary word breaker. The text layout asks only about
// boundaries with Thai on both sides; spaces, CJK and everything else keep their own rules.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::ThaiBreaks {

// Byte offsets into `text` of the Thai words a line may start with (never 0), in increasing
// order. Empty when the text holds no Thai, or when the word breaker could not be loaded
// (said once in the log): Thai then breaks only at spaces.
std::vector<uint32_t> WordStarts(std::string_view text);

}  // namespace Engine::ThaiBreaks
