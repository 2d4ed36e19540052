/*
 * Walks the chapter list from the front for each answer, so the answers depend on the list being
 * in the show's order.
 */
#include "platform/runner/show_map.h"

namespace platform {

const Chapter* ShowMap::ChapterAt(std::int64_t frame) const {
  const Chapter* playing = nullptr;
  for (const Chapter& chapter : chapters) {
    if (chapter.frame <= frame) playing = &chapter;
  }
  return playing;
}

const Chapter* ShowMap::Find(std::string_view name) const {
  for (const Chapter& chapter : chapters) {
    if (chapter.name == name) return &chapter;
  }
  return nullptr;
}

std::int64_t ShowMap::EndOf(const Chapter& chapter) const {
  for (const Chapter& later : chapters) {
    // Chapters starting on the same frame share an end: with starts 0, 50, 50 in 90 frames, both
    // later ones end at 90.
    if (later.frame > chapter.frame) return later.frame;
  }
  return frames;
}

std::string ShowMap::Names() const {
  std::string names;
  for (const Chapter& chapter : chapters) {
    if (!names.empty()) names += ", ";
    names += chapter.name;
  }
  return names;
}

}  // namespace platform
