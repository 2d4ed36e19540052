// The show's parts, named where each begins, so that a viewer can go from
// one to the next. A chapter is a mark for the host, not an event of the PC:
// it costs no time and is not traced.
#pragma once

#include <string_view>

namespace platform {

// The show begins its part `name` here.
void BeginChapter(std::string_view name);

}  // namespace platform
