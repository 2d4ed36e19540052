// Writes what the build makes of the option table: each program's manual
// page and bash completion, and the README's table of options.
//
//   write_program_docs man PROGRAM SUMMARY DATA_DIR OUT
//   write_program_docs bash PROGRAM OUT
//   write_program_docs readme OUT
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "intro/sequence/sequence.h"
#include "miniintro/miniintro.h"
#include "platform/command_line/option_docs.h"

namespace {

constexpr const platform::ShowProgram* kPrograms[] = {&intro::kProgram, &miniintro::kProgram};

const platform::ShowProgram* Find(std::string_view name) {
  for (const platform::ShowProgram* program : kPrograms) {
    if (program->name == name) return program;
  }
  return nullptr;
}

int Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_program_docs: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

int Usage() {
  std::fputs(
      "usage: write_program_docs man PROGRAM SUMMARY DATA_DIR OUT\n"
      "       write_program_docs bash PROGRAM OUT\n"
      "       write_program_docs readme OUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "readme" && argc == 3) return Write(argv[2], platform::OptionTableMarkdown());
  const platform::ShowProgram* program = argc > 2 ? Find(argv[2]) : nullptr;
  if (program == nullptr) return Usage();
  if (what == "man" && argc == 6) {
    return Write(argv[5], platform::ManualPage({program->name, argv[3], program->chapter_names,
                                                program->data_file ? program->data_file : "", argv[4]}));
  }
  if (what == "bash" && argc == 4)
    return Write(argv[3], platform::BashCompletion(program->name, program->chapter_names));
  return Usage();
}
