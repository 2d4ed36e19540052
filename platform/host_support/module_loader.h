// Parts of the programs that bring large libraries with them (the video
// encoder, the window) live in modules of their own, loaded only when a run
// needs them, so that the others start without those libraries.
#pragma once

#include <string>

namespace platform {

// The entry point `entry` of the module `file_name` (`what` it is, for the
// messages): an installed program's from where the modules lie beside its
// folder, or else by name, which finds the build's module through the
// RUNPATH the build gives what it runs. The module stays loaded. Null and
// why in `error` when it cannot be loaded.
void* LoadModuleEntry(const char* what, const char* file_name, const char* entry, std::string* error);

// An entry point of type `Entry` (a function pointer) as LoadModuleEntry
// found it, or null and why not.
template <typename Entry>
struct LoadedEntry {
  Entry open = nullptr;
  std::string error;
};

template <typename Entry>
LoadedEntry<Entry> LoadEntry(const char* what, const char* file_name, const char* entry) {
  LoadedEntry<Entry> loaded;
  loaded.open = reinterpret_cast<Entry>(LoadModuleEntry(what, file_name, entry, &loaded.error));
  return loaded;
}

}  // namespace platform
