// Values the user gave, as they appear in one-line messages.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `value` in single quotes; a long one keeps its start and its end around an
// ellipsis, and control characters show as '?', so that a message stays one
// readable line.
std::string Quoted(std::string_view value);

}  // namespace platform
