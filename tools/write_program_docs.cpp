// Writes what the build makes of the option and key tables: a program's
// manual page and bash completion, under the command a user types for it,
// and the README's table of options.
//
//   write_program_docs man COMMAND PROGRAM DATE SUMMARY DATA_DIR OUT
//   write_program_docs bash COMMAND PROGRAM OUT
//   write_program_docs readme OUT
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/command_line/option_docs.h"
#include "programs.h"

namespace {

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
      "usage: write_program_docs man COMMAND PROGRAM DATE SUMMARY DATA_DIR OUT\n"
      "       write_program_docs bash COMMAND PROGRAM OUT\n"
      "       write_program_docs readme OUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "readme" && argc == 3) return Write(argv[2], platform::OptionTableMarkdown());
  const platform::ShowProgram* program = argc > 3 ? FindProgram(argv[3]) : nullptr;
  if (program == nullptr) return Usage();
  if (what == "man" && argc == 8) {
    return Write(argv[7],
                 platform::ManualPage({argv[2], program->name, argv[4], argv[5], program->chapter_names,
                                       program->data_file ? program->data_file : "", argv[6]}));
  }
  if (what == "bash" && argc == 5)
    return Write(argv[4], platform::BashCompletion(argv[2], program->chapter_names));
  return Usage();
}
