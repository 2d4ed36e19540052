// The page's canvas as the PC's monitor and the player's viewer (web build
// only). Live, virtual time is kept in step with the wall clock by handing
// control back to the page at each retrace, so the page stays responsive and
// idles while the show waits or is paused; keys go to the player (its keys,
// as in the window) or to the keyboard port. The page's test mode runs free
// instead, takes no player keys, and reports the frames a capture schedule
// keeps.
//
// The page provides, on its Module object: canvas (the <canvas id="screen">
// drawn into, which takes the show's keys while it has focus), and optionally
// onPicture(frame, seconds) after each picture drawn, onCapture(frame,
// nanoseconds) after a kept frame is drawn, onState(paused, speed) when
// either changes, onOverlay(text) with the player's message over the picture
// ("" for none), onLastScreen(exit_code) as soon as the show has ended (the
// player may still go back into it) and onEnd(exit_code) once it has ended
// for good. The page's own keys (its Esc and player buttons) are keyboard
// events it sends to the screen. Module._WebSeek(frame) goes to a frame (the
// timeline); Module._WebStop() ends the show at the end of its frame,
// as a closed window does (exit code 0), and the host reports that end as
// any other.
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
