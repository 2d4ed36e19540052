// One X error that means nothing lost. SDL wakes a wait for events by sending
// an event to the window over a connection to the display of its own; the
// display may take that request after the window has been destroyed over
// the other connection (the show ended just then), and the error that comes
// back would end the program with Xlib's exit code 1 as SDL closes that
// connection. It only says that nobody was left to wake.
#pragma once

namespace platform {

// From now on that error is let go; every other goes to the handler that was
// there before. Called before SDL's video starts; without an X display,
// nothing.
void LetGoOfWakeupsToGoneWindows();

// Whether an X error (its code and its request's major opcode) is a
// SendEvent to a window that is no more.
bool IsWakeupToAGoneWindow(int error_code, int request_code);

}  // namespace platform
