// What the player needs of a host a person watches (the window, the terminal,
// the page) beyond showing frames: the person's keys for the player, a wait
// that spends no processor while paused, the pace, and an overlay that is
// never part of a picture.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/host.h"
#include "platform/player/player_keys.h"
#include "platform/runner/show_map.h"

namespace platform {

// A line shown over the picture while the frame shown is in [first, end):
// a warning of what is coming.
struct TimedNotice {
  std::int64_t first = 0;
  std::int64_t end = 0;
  std::string line;
};

class Viewer {
 public:
  using WallClock = std::chrono::steady_clock;

  virtual ~Viewer() = default;

  // The wall clock the player keeps its pace and its messages' times by:
  // the one WaitForInput's `until` is on.
  virtual WallClock::time_point Now() const { return WallClock::now(); }

  // False when the person has no keys to press (a terminal whose input is
  // not one): the player then only plays.
  virtual bool TakesKeys() const = 0;

  // Which of the player's keys the host has, for the keys' list.
  virtual KeyList Keys() const { return KeyList::kWindow; }

  // The player's keys pressed since the last call. The host gathers them
  // where it takes the person's input: in OnFrameEnd and in WaitForInput.
  virtual std::vector<PlayerKey> TakePlayerKeys() = 0;

  // A frame the person chose to go to (the page's or the window's timeline)
  // since the last call; none for a host without one.
  virtual std::optional<std::int64_t> TakeSeek() { return std::nullopt; }

  // The show's chapters and length, for a host that shows them (the
  // window's timeline); told once, before the show starts.
  virtual void KnowShow(const ShowMap&) {}

  // A notice to show while the frames it covers are shown (a warning before
  // flashing); told once, before the show starts.
  virtual void ShowNoticeAhead(TimedNotice) {}

  // Waits until the person does something (a key, closing the window, a
  // signal) or until `until`, keeping the screen drawn, using no processor to
  // speak of; hands the PC what they did, as OnFrameEnd does.
  virtual void WaitForInput(FrameInput& input, std::optional<WallClock::time_point> until) = 0;

  // From the next frame's end on, virtual time runs at `speed` times the PC's
  // against the wall clock, counted afresh (after a pause or a seek).
  virtual void Repace(double speed) = 0;

  // `lines` over the picture (none: nothing).
  virtual void ShowOverlay(const std::vector<std::string>& lines) = 0;

  // A trace or a recording could not be written (`line` says why): said
  // over the picture from now to the end, as a host whose person would
  // otherwise learn it only when the show has ended.
  virtual void ShowFailure(const std::string& /*line*/) {}

  // The show's loop (--loop, or the person's A-B loop) begins again: the
  // frames from now on do not follow the ones before.
  virtual void StartsAgain() {}

  // Whether the show is paused, for a host that says so beside the overlay
  // (the window's title).
  virtual void ShowPaused(bool /*paused*/) {}

  // Shows `screen` at once and keeps it: the last screen.
  virtual void ShowNow(const Screen& screen) = 0;
};

// A host that is a viewer as well.
class ViewerHost : public Host, public Viewer {};

}  // namespace platform
