// The one contract between the emulated PC and what shows it: a window, a
// terminal, a page, a recorder, or nothing (headless). A new host implements
// Host and nothing else; it never writes the PC's devices, and sees the
// machine only as a frame hands it over (Screen). Each call does nothing
// unless the host says otherwise: a host that wants no pictures, takes no
// input and ends with the program's own exit code overrides none of them.
//
// The runner (show_runner.h) plays a show on a host, frame by frame, and
// every call below comes from the runner between two frames, never from the
// show's own stack:
//   - As each frame begins it asks WantsPictures; a host that will not show
//     the frame's picture declines it, and the beam composes nothing. It
//     asks WantsFrameEvents too: only a host that shows what happened
//     inside the PC (the x-ray view) has the frame's events gathered.
//   - The show names its parts (chapters) as it reaches them: OnChapter.
//   - As the beam finishes the visible lines of each frame, OnFrame has what
//     the monitor shows (only if the host wanted it), then OnFrameEnd. The
//     show's virtual time stands still while they run, so a host keeps pace
//     with the wall clock there.
//   - In OnFrameEnd, and only there, a host hands the PC its input: keys
//     pressed and released on the PC's keyboard, a request to end the program
//     (window closed, Ctrl+C, a signal, a recorder that must stop) or to go
//     to another frame (a player seeking), which the runner carries out once
//     the host has returned.
//   - When the program has ended, PlayAgain may send the runner back into the
//     show (a person seeking back from the last screen). Otherwise, and
//     however it ended, Finish is called once with the last screen; its
//     answer is the process's exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/frame_events.h"
#include "platform/pc/machine.h"
#include "platform/pc/picture.h"
#include "platform/pc/text_render.h"
#include "platform/pc/virtual_clock.h"

namespace platform {

// What the monitor shows: the picture, and in text mode the characters
// behind it with their colours, for a host that shows text as text; the
// machine as the frame left it, and what the frame did inside it, for a host
// that shows those (read only, and only during the call it is handed to).
struct Screen {
  const Picture& picture;
  const TextScreen* text = nullptr;  // null in graphics mode
  TextColours text_colours{};        // in text mode
  const Machine* machine = nullptr;
  const FrameEvents* events = nullptr;  // null: not gathered for this frame
};

// A key going down or coming up on the PC's keyboard (scan code set 1).
struct KeyEvent {
  std::uint8_t scan_code = 0;
  bool down = false;
};

// A host's input at the end of a frame, for the runner to carry out.
class FrameInput {
 public:
  // The keys reach the keyboard in the order they were pressed and released.
  void Press(std::uint8_t scan_code) { keys_.push_back({scan_code, true}); }
  void Release(std::uint8_t scan_code) { keys_.push_back({scan_code, false}); }
  const std::vector<KeyEvent>& keys() const { return keys_; }

  // The program is to end with `exit_code`, as if it had called Halt.
  void RequestEnd(int exit_code) {
    if (!end_request_) end_request_ = exit_code;
  }
  std::optional<int> end_request() const { return end_request_; }

  // The next frame shown is to be `frame` (counted from power-on), reached
  // as a run nobody touched reaches it. An end request wins.
  void RequestSeek(std::int64_t frame) { seek_request_ = frame; }
  std::optional<std::int64_t> seek_request() const { return seek_request_; }

 private:
  std::vector<KeyEvent> keys_;
  std::optional<int> end_request_;
  std::optional<std::int64_t> seek_request_;
};

class Host {
 public:
  virtual ~Host() = default;

  // Whether OnFrame wants the next frame's composed picture; without it the
  // scanout skips composing altogether.
  virtual bool WantsPictures() const { return false; }

  // Whether OnFrame's screen is to carry the next frame's events; gathering
  // them is off otherwise. A host that wraps another asks it.
  virtual bool WantsFrameEvents() const { return false; }

  // The beam has finished the visible part of frame `frame` (counted from 0)
  // at virtual time `at`.
  virtual void OnFrame(const Screen& /*screen*/, std::int64_t /*frame*/, Nanoseconds /*at*/) {}

  // Once per frame, pictures or not: keep pace with the wall clock, hand the
  // PC what the person did.
  virtual void OnFrameEnd(Nanoseconds /*at*/, FrameInput& /*input*/) {}

  // The show has begun its part `name` during frame `frame`, at virtual time
  // `at`. Not traced: chapters are for finding one's way in the show.
  virtual void OnChapter(std::string_view /*name*/, std::int64_t /*frame*/, Nanoseconds /*at*/) {}

  // Whether PlayAgain and Finish look at the last screen: for a host that
  // does not, the runner composes none and hands over an empty picture.
  // A host that wraps another asks it.
  virtual bool WantsLastScreen() const { return true; }

  // The program has ended at virtual time `at` with `exit_code`, showing
  // `last_screen`. A frame: go back into the show there instead of
  // finishing. A host that wraps another passes it on.
  virtual std::optional<std::int64_t> PlayAgain(const Screen& /*last_screen*/, Nanoseconds /*at*/,
                                                int /*exit_code*/) {
    return std::nullopt;
  }

  // The program has ended for good at virtual time `at` with `exit_code`;
  // `last_screen` is what the screen shows. Returns the process exit code.
  virtual int Finish(const Screen& /*last_screen*/, Nanoseconds /*at*/, int exit_code) { return exit_code; }
};

}  // namespace platform
