// Drives the option parser with arbitrary command lines: the input is the
// arguments, each ended by a zero byte. A line it accepts holds only values
// in their ranges; a line it refuses gets one short line saying why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line/options.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"fuzz"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(static_cast<char>(data[i]));
    }
  }
  if (!arg.empty()) args.push_back(arg);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Options options;
  if (const auto error = ParseOptions(static_cast<int>(args.size()), argv.data(), &options)) {
    if (error->empty() || error->size() > 128 || error->find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (options.terminal_rate < 1 || options.terminal_rate > 70) std::abort();
  if (options.scale && (*options.scale < 1 || *options.scale > 8)) std::abort();
  for (const int side : {options.record_size.width, options.record_size.height}) {
    if (side < 16 || side > 7680 || side % 2 != 0) std::abort();
  }
  RunsHeadless(options);
  return 0;
}
