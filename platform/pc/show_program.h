// A program the PC runs, as the hosts and tools know it.
#pragma once

namespace platform {

// The show's main procedure.
using Show = void (*)();

struct ShowProgram {
  const char* name;
  Show show;
  const char* data_file;      // what the show reads from the PC's current folder; null: nothing
  const char* chapter_names;  // the chapters it marks, in order: "title, picture, ..."
  // The chapter that flashes the whole screen, warned of before it; null: none.
  const char* flashing_chapter = nullptr;
};

}  // namespace platform
