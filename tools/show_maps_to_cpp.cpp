// Writes the C++ source of every program's show map (where each chapter
// begins, where the show ends), found by playing each once headless from
// power-on at the time of day the web page starts its shows at. The page's
// build compiles it in, so that a show starts at once instead of first
// playing itself through unseen.
//
//   show_maps_to_cpp OUT.cpp
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host_support/output_file.h"
#include "platform/runner/checkpoint_maker.h"
#include "platform/runner/show_map.h"
#include "platform/runner/show_runner.h"
#include "programs.h"

namespace {

std::string MapSource(const platform::ShowMap& map) {
  std::string source = "{{";
  for (const platform::Chapter& chapter : map.chapters) {
    source += "{\"" + chapter.name + "\", " + std::to_string(chapter.frame) + ", " +
              std::to_string(chapter.at) + "}, ";
  }
  return source + "}, " + std::to_string(map.frames) + ", " + std::to_string(map.length) + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: show_maps_to_cpp OUT.cpp\n", stderr);
    return 2;
  }
  // A place that cannot be written is refused before the shows play.
  std::string error;
  const auto file = platform::OutputFile::Create(argv[1], &error);
  if (file == nullptr) {
    std::fprintf(stderr, "show_maps_to_cpp: %s\n", error.c_str());
    return platform::kOutputFailedExitCode;
  }
  std::string source =
      "// Made by the build (tools/show_maps_to_cpp.cpp) from the shows themselves.\n"
      "#include \"web/built_in_maps.h\"\n\n"
      "std::optional<platform::ShowMap> BuiltInShowMap(std::string_view program) {\n";
  for (const platform::ShowProgram& program : kPrograms) {
    platform::ShowRunner runner(program.show, platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
    source += "  if (program == \"" + std::string(program.name) + "\") return platform::ShowMap" +
              MapSource(platform::MapShow(runner, nullptr)) + ";\n";
  }
  source += "  return std::nullopt;\n}\n";
  if (!file->Write(source.data(), source.size())) error = file->WriteError(file->write_errno());
  if (error.empty()) file->Complete(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "show_maps_to_cpp: %s\n", error.c_str());
    return platform::kOutputFailedExitCode;
  }
  return 0;
}
