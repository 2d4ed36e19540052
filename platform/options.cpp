/*
 * Turns the command line into an Options, reading arguments left to right and stopping at the
 * first bad value with a message for the user. Fields set before the failure keep their new
 * values.
 */
#include "platform/options.h"

#include <charconv>
#include <string_view>

namespace platform {
namespace {

// The whole text must be the number: "12x" fails because parsing ends before the x, though 12 has
// been stored by then. Empty text and numbers too large for the type fail too.
template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves `i` on, so the loop does not read the value as an option. The next argument is taken
    // as it stands, even one that starts with a dash.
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
      // Parsed into a local first, so a refused number leaves heap_bytes as it was; 4294967296 is
      // refused as too large for 32 bits.
      std::uint32_t bytes = 0;
      if (!n || !ParseNumber(*n, &bytes)) return "--heap needs a number of bytes";
      options->heap_bytes = bytes;
    }
  }
  return std::nullopt;
}

// --headless wins over --window, and a trace alone is enough to go without a window.
bool RunsHeadless(const Options& options) {
  if (options.headless) return true;
  return !options.trace_path.empty() && !options.window;
}

std::string UsageText(const char* program) {
  return std::string("usage: ") + program +
         " [options]\n"
         "Plays the show in a window at the VGA's 70 Hz.\n"
         "  --headless        no window; virtual time runs as fast as the host can go\n"
         "  --window          show the window even when tracing\n"
         "  --trace FILE      write one line per observable event to FILE (headless\n"
         "                    unless --window is given)\n"
         "  --press-esc N     from the N-th read of the keyboard port on, Esc is down\n"
         "  --heap BYTES      heap memory the PC has free (default 500000)\n"
         "  --help            this text\n";
}

}  // namespace platform
