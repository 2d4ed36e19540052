// What is made of the option table stays true to it: the README's table is
// the table, --help fits a terminal and lists every option, and the shell
// completes what each option takes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/command_line/option_docs.h"
#include "platform/command_line/options.h"
#include "tests/support/read_file.h"

namespace platform {
namespace {

using testing_support::ReadFile;

// The table under the README's "## Options": its lines that start with '|'.
std::string ReadmeOptionTable() {
  std::istringstream readme(ReadFile(README_PATH));
  std::string table;
  bool in_section = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) in_section = line == "## Options";
    if (!in_section) continue;
    if (line.starts_with("|")) {
      table += line + "\n";
    } else if (!table.empty()) {
      break;
    }
  }
  return table;
}

TEST(OptionDocsTest, TheReadmesTableIsTheOptionTable) {
  EXPECT_EQ(ReadmeOptionTable(), OptionTableMarkdown())
      << "write it anew: build/rooms/tools/write_program_docs readme FILE, and put FILE in README.md";
}

TEST(OptionDocsTest, HelpListsEveryOptionWithinEightyColumns) {
  const std::string usage = UsageText("probe", "one, two");
  EXPECT_EQ(usage.substr(0, usage.find('\n')), VersionText("probe"));
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  for (const OptionRow& option : OptionTable()) {
    EXPECT_NE(usage.find("\n  " + std::string(option.name) + " "), std::string::npos) << option.name;
  }
  EXPECT_NE(usage.find("\nChapters: one, two\n"), std::string::npos);
}

TEST(OptionDocsTest, TheManualPageHasEveryOptionAndSection) {
  const std::string page = ManualPage({"probe", "a probe", "one, two", "data.pcx", "/usr/share/probe"});
  EXPECT_EQ(page.substr(0, 12), ".TH PROBE 6 ");
  for (const OptionRow& option : OptionTable()) {
    std::string name;
    for (const char c : option.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".TP\n\\fB" + name + "\\fR"), std::string::npos) << option.name;
  }
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "CHAPTERS", "FILES",
                              "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(page.find("\n.SH " + std::string(section) + "\n"), std::string::npos) << section;
  }
  EXPECT_NE(page.find("/usr/share/probe/data.pcx"), std::string::npos);
}

// What bash offers for the words typed so far, the last one being completed.
std::string Completed(const std::string& script, const std::string& words) {
  char path[] = "/tmp/completion_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "mkstemp failed";
  std::ofstream(path) << script;
  close(fd);
  const std::string command = "bash --norc -c 'source " + std::string(path) + "; COMP_WORDS=(" + words +
                              "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _probe; "
                              "for word in \"${COMPREPLY[@]}\"; do printf \"%s \" \"$word\"; done' 2>&1";
  std::string said;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) said.append(buffer, n);
    pclose(out);
  }
  unlink(path);
  return said;
}

TEST(OptionDocsTest, BashCompletesEachOptionsValue) {
  const std::string script = BashCompletion("probe", "title, picture, prism");
  const std::string folder = ::testing::TempDir() + "completion_folder";
  mkdir(folder.c_str(), 0700);
  std::ofstream(folder + "/show.mp4") << "";
  const struct {
    std::string words;
    std::string offered;
  } kCases[] = {
      {"probe --from \"\"", "title picture prism "},
      {"probe --to p", "picture prism "},
      {"probe --format m", "mp4 mkv "},
      {"probe --heap \"\"", ""},
      {"probe --reco", "--record "},
      {"probe --terminal", "--terminal --terminal-rate --terminal-colours "},
      {"probe --record " + folder + "/s", folder + "/show.mp4 "},
      {"probe --trace " + folder + "/s", folder + "/show.mp4 "},
      {"probe --dir " + folder + "/s", ""},
      {"probe --dir " + folder.substr(0, folder.size() - 3), folder + " "},
  };
  for (const auto& c : kCases) EXPECT_EQ(Completed(script, c.words), c.offered) << c.words;
  std::remove((folder + "/show.mp4").c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace platform
