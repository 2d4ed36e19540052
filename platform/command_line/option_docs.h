// The option table as people read it: --help, --version, the README's table,
// the manual pages and the shell's completion, all made from OptionTable().
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "intro 1.0.0 (commit 5ac3c63)": the name, the project's version and, when
// the build knew it, the commit it was built from.
std::string VersionText(std::string_view program);

// The options, the player's keys and the show's chapters (`chapters`, as
// "title, picture, ..."), the version on the first line.
std::string UsageText(std::string_view program, std::string_view chapters);

// The README's table of options, in Markdown.
std::string OptionTableMarkdown();

// What a manual page tells beyond the options and keys.
struct ManualPageFacts {
  std::string_view command;    // what a user types: "vga-intro"
  std::string_view program;    // the show's own name, which its files take: "intro"
  std::string_view date;       // when this version was made, YYYY-MM-DD
  std::string_view summary;    // what the show is, one line
  std::string_view chapters;   // "title, picture, ..."
  std::string_view data_file;  // what the show reads from the PC's folder ("": nothing)
  std::string_view data_dir;   // where the installed copy of it lies
};

// The program's manual page, section 6, in roff (man(7) macros).
std::string ManualPage(const ManualPageFacts& facts);

// A bash completion script for `command`: the options, the chapters
// (`chapters`) after --from and --to, each fixed value after the options that
// take one, file names after those that take one.
std::string BashCompletion(std::string_view command, std::string_view chapters);

}  // namespace platform
