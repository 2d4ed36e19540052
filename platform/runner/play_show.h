// Playing a show through to its end on a host: the loop every host's run
// goes through, seeks and the last screen included.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/pc/host.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_runner.h"
#include "platform/runner/snapshot.h"

namespace platform {

// Plays the show on `host` to its end, going where the host asks (through
// `checkpoints`, when there are some; a `maker` still making them works
// between the frames). However the show ends, its exit code goes to the
// trace's exit line and to the host's Finish, whose answer is returned.
int PlayOn(ShowRunner& runner, Host& host, const Checkpoints* checkpoints = nullptr,
           CheckpointMaker* maker = nullptr);

// Powers a new machine on with the clock at `ticks_at_start` and plays `show`
// on `host` from there.
int PlayShow(std::function<void()> show, Host& host, std::uint32_t ticks_at_start);

}  // namespace platform
