// Where the show's chapters begin and where it ends, found by playing it once
// unseen from power-on (checkpoint_maker.h): every later run powered on the
// same way reaches them at the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/virtual_clock.h"

namespace platform {

struct Chapter {
  std::string name;
  std::int64_t frame = 0;  // the first frame whose picture can show it
  Nanoseconds at = 0;      // when the show began it
};

struct ShowMap {
  std::vector<Chapter> chapters;  // in the order the show reaches them
  std::int64_t frames = 0;        // frames the show runs before it ends
  Nanoseconds length = 0;         // virtual time at its end

  // The chapter playing during `frame`; null before the first.
  const Chapter* ChapterAt(std::int64_t frame) const;
  // The chapter named `name`; null for none.
  const Chapter* Find(std::string_view name) const;
  // The frame after the last of chapter `chapter` (the show's end for the last).
  std::int64_t EndOf(const Chapter& chapter) const;
  // "title, picture, ..." for messages and help.
  std::string Names() const;
};

}  // namespace platform
