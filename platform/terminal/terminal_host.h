// The show in the terminal itself, for a machine without a display: graphics
// as coloured half-block characters at the 4:3 shape, the text screen as real
// characters, virtual time kept in step with the wall clock, Esc sent to the
// keyboard port, the player's keys to the player and its messages on the
// bottom lines. The terminal is given back as it was however the program
// ends.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/pc/host.h"
#include "platform/player/viewer.h"
#include "platform/terminal/terminal_colours.h"

namespace platform {

// Takes over the terminal on standard output, to send at most
// `pictures_per_second` pictures of the show of `program` in `colours` (none:
// as COLORTERM promises); on failure returns null and says why.
std::unique_ptr<ViewerHost> OpenTerminalHost(const std::string& program, int pictures_per_second,
                                             std::optional<ColourDepth> colours, std::string* error);

}  // namespace platform
