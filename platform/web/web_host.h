// The page's canvas as the PC's monitor and the player's viewer (web build
// only). Live, virtual time is kept in step with the wall clock by handing
// control back to the browser at each retrace, so that input is heard and the
// show idles while it waits or is paused; keys go to the player (its keys,
// as in the window) or to the keyboard port. The page's test mode runs free
// instead, takes no player keys, and reports the frames a capture schedule
// keeps.
//
// It runs in the page's show worker (web/show_worker.js), which provides, on
// its Module object: canvas (the OffscreenCanvas the page's <canvas
// id="screen"> handed over, drawn into), screenKeys (the keys the page hands
// over, as { code, key, shift, command, down, repeat }, KeyboardEvent's
// fields; Module.wakeWait(), when set, wakes a wait for them), and
// optionally:
//
//   onPicture(frame, seconds, answer)  after each picture drawn; answer: the
//       first since the person's input was taken (a seek's landing, a step),
//       or the show's first
//   onHeld(frame)  when that answer is the picture on the screen already
//   onResize(width, height)  when the picture's size changes
//   onCapture(frame, nanoseconds)  after a kept frame is drawn (test mode)
//   onState(paused, speed)  when either changes
//   onOverlay(text)  the player's message over the picture ("" for none)
//   onLastScreen(exit_code)  as soon as the show has ended (the player may
//       still go back into it)
//   onEnd(exit_code)  once it has ended for good
//
// The page's own keys (its Esc and player buttons) come as keys too.
// Module._WebSeek(frame) goes to a frame (the timeline); Module._WebStop()
// ends the show at the end of its frame, as a closed window does (exit code
// 0), and the host reports that end as any other.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/host_support/capture_schedule.h"
#include "platform/pc/host.h"
#include "platform/player/viewer.h"

namespace platform {

// Live without a schedule, the test mode with one.
std::unique_ptr<ViewerHost> OpenWebHost(std::optional<CaptureSchedule> capture);

// The frame the live show playing now last showed (web_position.cpp); none
// while no show plays.
std::optional<std::int64_t> PlayingFrame();

}  // namespace platform
