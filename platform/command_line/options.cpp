#include "platform/command_line/options.h"

#include <charconv>
#include <string_view>

namespace platform {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Recorded frames go to H.264 in 4:2:0, which needs even sides.
constexpr int kMinFrameSide = 16;
constexpr int kMaxFrameSide = 7680;
constexpr int kMaxScale = 8;

bool ParseFrameSize(std::string_view text, FrameSize* size) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  FrameSize parsed;
  if (!ParseNumber(text.substr(0, x), &parsed.width) || !ParseNumber(text.substr(x + 1), &parsed.height)) {
    return false;
  }
  for (const int side : {parsed.width, parsed.height}) {
    if (side < kMinFrameSide || side > kMaxFrameSide || side % 2 != 0) return false;
  }
  *size = parsed;
  return true;
}

// More pictures than the VGA's frames would only repeat them.
constexpr int kMaxTerminalRate = 70;

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--window") {
      options->window = true;
    } else if (arg == "--terminal") {
      options->terminal = true;
    } else if (arg == "--terminal-rate") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->terminal_rate) || options->terminal_rate < 1 ||
          options->terminal_rate > kMaxTerminalRate) {
        return "--terminal-rate needs a number of pictures a second from 1 to 70";
      }
    } else if (arg == "--trace") {
      const auto path = value();
      if (!path || path->empty()) return "--trace needs a file name";
      options->trace_path = *path;
    } else if (arg == "--press-esc") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->press_esc_from_read) || options->press_esc_from_read == 0) {
        return "--press-esc needs a read count of 1 or more";
      }
    } else if (arg == "--heap") {
      const auto n = value();
      std::uint32_t bytes = 0;
      if (!n || !ParseNumber(*n, &bytes)) return "--heap needs a number of bytes";
      options->heap_bytes = bytes;
    } else if (arg == "--record") {
      const auto path = value();
      if (!path || path->empty()) return "--record needs a file or folder name";
      options->record_path = *path;
    } else if (arg == "--size") {
      const auto size = value();
      if (!size || !ParseFrameSize(*size, &options->record_size)) {
        return "--size needs WIDTHxHEIGHT, even numbers from 16 to 7680";
      }
    } else if (arg == "--fullscreen") {
      options->fullscreen = true;
    } else if (arg == "--scale") {
      const auto n = value();
      if (!n || !ParseNumber(*n, &options->scale) || options->scale < 1 || options->scale > kMaxScale) {
        return "--scale needs a whole number from 1 to 8";
      }
    } else if (arg == "--integer-scale") {
      options->integer_scale = true;
    }
  }
  return std::nullopt;
}

bool RunsHeadless(const Options& options) {
  if (options.headless) return true;
  return (!options.trace_path.empty() || !options.record_path.empty()) && !options.window &&
         !options.terminal;
}

std::string UsageText(const char* program) {
  return std::string("usage: ") + program +
         " [options]\n"
         "Plays the show in a window at the VGA's 70 Hz.\n"
         "  --headless        no window; virtual time runs as fast as the host can go\n"
         "  --window          show the window even when tracing\n"
         "  --terminal        play in this terminal, graphics in coloured half blocks and\n"
         "                    text as text; also chosen when there is no display\n"
         "  --terminal-rate N pictures a second at most in the terminal (default 35)\n"
         "  --trace FILE      write one line per observable event to FILE (headless\n"
         "                    unless --window is given)\n"
         "  --press-esc N     from the N-th read of the keyboard port on, Esc is down\n"
         "  --heap BYTES      heap memory the PC has free (default 500000)\n"
         "  --record FILE     record the show: .mp4 (H.264), .mkv (lossless), .gif, or\n"
         "                    a folder ending in / for one PNG per frame (headless\n"
         "                    unless --window is given)\n"
         "  --size WxH        the recording's frame size (default 960x720); the 4:3\n"
         "                    picture is centred in it\n"
         "  --fullscreen      start in fullscreen (Alt+Enter or F11 toggles it)\n"
         "  --scale N         the first window is N times 320x240 (default 3)\n"
         "  --integer-scale   every dot of the picture a whole number of screen pixels\n"
         "  F12 in the window saves screenshots as PNG files\n"
         "  --help            this text\n";
}

}  // namespace platform
