// The player: pause and step, seek, chapters, speed, and a span of the show
// (--from, --to), exact to the frame. The PC is deterministic, so the runner
// reaches any moment from the nearest checkpoint before it, playing the rest
// unseen (no pictures composed, nobody waiting for the wall clock), and the
// show carries on from there as a run nobody touched. Keys pressed live are
// not played again, so a seek back past an Esc plays on as if it had not
// been pressed.
//
// The player is the host the runner sees; it shows on another host (a
// window, a recorder around one, or nothing) and takes the person's keys
// through that host's Viewer side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/host.h"
#include "platform/player/viewer.h"
#include "platform/runner/show_map.h"

namespace platform {

struct PlayerOptions {
  ShowMap map;
  std::int64_t from = 0;           // the first frame shown
  std::optional<std::int64_t> to;  // the show is cut before this frame
  // Why seeking is off (a trace or a recording covers one run from
  // power-on); empty: it is on.
  std::string no_seeking;
  // The span plays again from `from` each time it ends (--loop), until the
  // person closes it.
  bool loop = false;
};

class Player : public Host {
 public:
  // Plays on `shown`; `viewer` is the person's side of it, or null.
  Player(Host& shown, Viewer* viewer, PlayerOptions options);

  bool WantsPictures() const override;
  bool WantsFrameEvents() const override { return shown_.WantsFrameEvents(); }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override;
  void OnFrameEnd(Nanoseconds at, FrameInput& input) override;
  std::optional<std::int64_t> PlayAgain(const Screen& last_screen, Nanoseconds at, int exit_code) override;
  int Finish(const Screen& last_screen, Nanoseconds at, int exit_code) override;

  // The trace or the recording that kept seeking off has failed (`line`
  // says why): the viewer says so at once, and the seeking keys say why
  // they are still off.
  void OutputFailed(const std::string& line);

 private:
  // Virtual time against the wall clock: 2^speed_exponent_.
  double Speed() const;
  // The frame the person sees, or is about to after a seek.
  std::int64_t Position() const;
  // The frame a pause now holds: the one seen, or the next when the frame
  // that just ended was not composed.
  std::int64_t HeldFrame() const;
  std::int64_t LastFrame() const;
  void HandleKeys(FrameInput& input);
  // A key's seek: to `frame`, or, at the last frame or past it, on to the
  // last screen.
  void Seek(std::int64_t frame, FrameInput& input);
  // To `frame` (the page's timeline), paused or not, unless seeking is off.
  void SeekTo(std::int64_t frame, FrameInput& input);
  // Goes to `frame`, clamped to the span.
  void Jump(std::int64_t frame, FrameInput& input);
  // The chapter after the one playing at `frame`; before it, or its own
  // start when `frame` is more than a second into it.
  std::int64_t NextChapterAfter(std::int64_t frame) const;
  std::int64_t PreviousChapterBefore(std::int64_t frame) const;
  // Waits out the frame's wall time, then asks for the frame before.
  void PlayBackwards(FrameInput& input);
  void SetReversing(bool reversing);
  void SetLoopMark();
  // From the last screen: back into the show at the frame `key` goes to;
  // none for a key that does not.
  std::optional<std::int64_t> BackIntoTheShow(PlayerKey key) const;
  std::int64_t Restart(std::int64_t target);
  void Arrive();
  void SetPaused(bool paused);
  void ChangeSpeed(int step);
  void ToggleHelp();
  // What stays on screen between messages: that the show is paused, where.
  std::vector<std::string> Status() const;
  // A message that stays for a moment, or, `sticky`, until the next.
  void Say(std::vector<std::string> lines, bool sticky);
  std::string Where(std::int64_t frame) const;
  std::string PausedLine(std::int64_t frame) const;
  // The time, the length, the chapter and the frame of `frame`.
  std::string PositionLine(std::int64_t frame) const;
  // 'O'; while playing with the position kept on screen, the line follows
  // the frames.
  void ToggleKeptPosition();
  void KeepPositionShown();
  void HideOverlayWhenDue();

  Host& shown_;
  Viewer* viewer_;
  PlayerOptions options_;
  std::int64_t frame_ = 0;       // frames ended since power-on, as the runner counts them
  std::int64_t target_ = 0;      // the first frame shown after a seek
  bool pictured_ = false;        // the frame under way has reached the host
  bool ended_pictured_ = false;  // and so had the frame that ended last
  bool arriving_ = false;        // target_ is the next frame shown
  bool paused_ = false;
  bool step_ = false;
  int speed_exponent_ = 0;
  bool help_ = false;
  bool keep_position_ = false;  // 'O': the position stays on screen while playing
  std::string position_shown_;  // the position line the viewer was given last
  bool ended_by_request_ = false;
  bool reversing_ = false;
  std::optional<Viewer::WallClock::time_point> reverse_due_;  // when the next frame back is due
  // The loop the person marked: its first frame, and its last once set.
  std::optional<std::int64_t> loop_start_;
  std::optional<std::int64_t> loop_end_;
  std::optional<Viewer::WallClock::time_point> overlay_until_;
};

}  // namespace platform
