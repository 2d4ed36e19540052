// The name the desktop knows a program's windows by: its desktop id, the
// name of its desktop entry, so that the desktop shows the entry's name and
// icon for them.
#pragma once

namespace platform {

// Makes SDL give the windows it opens `program`'s desktop id, as the app id
// on Wayland and as the class on X11; an id the environment already gives
// SDL is kept.
void NameWindowsForDesktop(const char* program);

}  // namespace platform
