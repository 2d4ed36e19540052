// What is made of the option table stays true to it: the README's table is
// the table, --help fits a terminal and lists every option, and the shell
// completes what each option takes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line/option_docs.h"
#include "platform/command_line/options.h"
#include "platform/player/player_keys.h"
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
    // Each second-level heading decides anew, so tables under other headings are left out.
    if (line.starts_with("## ")) in_section = line == "## Options";
    if (!in_section) continue;
    if (line.starts_with("|")) {
      table += line + "\n";
    } else if (!table.empty()) {
      // The first line after the table that is not part of it ends the search; text between the
      // heading and the table is passed over because table is still empty.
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
    // The line start, the indent and the space after the name pin down the option's own entry:
    // "--terminal-rate" does not count for "--terminal".
    EXPECT_NE(usage.find("\n  " + std::string(option.name) + " "), std::string::npos) << option.name;
  }
  EXPECT_NE(usage.find("\nChapters: one, two\n"), std::string::npos);
}

TEST(OptionDocsTest, TheManualPageHasEveryOptionAndSection) {
  const std::string page =
      ManualPage({"vga-probe", "probe", "2027-01-02", "a probe", "one, two", "data.pcx", "/usr/share/probe"});
  EXPECT_EQ(page.substr(0, page.find('\n')), ".TH VGA\\-PROBE 6 2027-01-02 \"vga_demos 1.0.0\" \"Games\"");
  for (const OptionRow& option : OptionTable()) {
    std::string name;
    for (const char c : option.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".TP\n\\fB" + name + "\\fR"), std::string::npos) << option.name;
  }
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "CHAPTERS", "FILES",
                              "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(page.find("\n.SH " + std::string(section) + "\n"), std::string::npos) << section;
  }
  EXPECT_NE(page.find("\n.SH NAME\nvga\\-probe \\- a probe\n"), std::string::npos);
  EXPECT_NE(page.find("/usr/share/probe/data.pcx"), std::string::npos);
  // The show's files keep the show's name, whatever the command.
  EXPECT_NE(page.find(".IR probe\\-NNNN.png"), std::string::npos);
  // A page stands on its own: it sends the reader to no other document.
  EXPECT_EQ(page.find("README"), std::string::npos);
  EXPECT_EQ(page.find("see \""), std::string::npos);
}

// What a shell command prints on its standard output.
std::string Output(const std::string& command) {
  std::string said;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) said.append(buffer, n);
    pclose(out);
  }
  return said;
}

// Each of the player's keys stands whole in the manual page as man shows
// it, at the head of its paragraph, with what it does.
TEST(OptionDocsTest, TheManualPageShowsEveryKeyInFull) {
  if (Output("command -v man").empty())
    GTEST_SKIP() << "man is not installed (tools/install-deps.sh --tests)";
  char path[] = "/tmp/manual_page_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::ofstream(path) << ManualPage({"probe", "probe", "2027-01-02", "a probe", "one", "", ""});
  close(fd);
  const std::string shown = Output("MANWIDTH=100 man -l " + std::string(path) + " 2>&1");
  unlink(path);
  std::istringstream lines(shown.substr(shown.find("\nKEYS\n")));
  std::vector<std::string> heads;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("       ") && line.size() > 7 && line[7] != ' ') heads.push_back(line.substr(7));
  }
  for (const PlayerKeyRow& key : PlayerKeyTable()) {
    std::string keys;
    for (const char c : key.keys) {
      if (c != '`') keys += c;
    }
    const std::string effect(key.effect.substr(0, key.effect.find(' ')));
    EXPECT_TRUE(std::ranges::any_of(
        heads, [&](const std::string& head) { return head == keys || head.starts_with(keys + " "); }))
        << "no paragraph starts with " << keys << " in:\n"
        << shown;
    EXPECT_NE(shown.find(effect), std::string::npos) << keys;
  }
}

// What bash offers for the words typed so far, the last one being completed.
std::string Completed(const std::string& script, const std::string& words) {
  char path[] = "/tmp/completion_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "mkstemp failed";
  std::ofstream(path) << script;
  // The descriptor only served to create a file with a name of its own. The script went in through
  // a temporary stream, which is flushed and closed at the end of its statement, before bash reads
  // the file.
  close(fd);
  // Does by hand what bash does on Tab: fills COMP_WORDS, points COMP_CWORD at the last word and
  // calls the completion function. For "probe --to p" there are three words, so the index is 2.
  // The whole script stands in single quotes, so words must not contain one. Errors from bash join
  // the output and so fail the comparison.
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
  EXPECT_EQ(script.find("return; return"), std::string::npos);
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
      {"probe --scaling \"\"", "sharp nearest integer "},
      {"probe --scaling n", "nearest "},
      {"probe --terminal-colours 2", "24bit 256 "},
      {"probe --heap \"\"", ""},
      {"probe --size \"\"", ""},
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

// What the shell offers after an option of fixed values is what the option
// takes, and nothing else is taken.
TEST(OptionDocsTest, EveryChoiceOfferedIsTaken) {
  for (const OptionRow& option : OptionTable()) {
    if (option.value != OptionValue::kChoice) continue;
    EXPECT_FALSE(option.choices.empty()) << option.name;
    for (const std::string_view choice : option.choices) {
      Options options;
      EXPECT_TRUE(option.take(choice, &options)) << option.name << " " << choice;
    }
    Options options;
    EXPECT_FALSE(option.take("no-such-value", &options)) << option.name;
  }
}

// A bash completion under a command with hyphens in it: bash names its
// function with underscores, and completes the command.
TEST(OptionDocsTest, BashCompletesACommandWithHyphens) {
  const std::string script = BashCompletion("vga-probe", "title");
  EXPECT_NE(script.find("\n_vga_probe() {\n"), std::string::npos);
  EXPECT_NE(script.find("\ncomplete -F _vga_probe vga-probe\n"), std::string::npos);
}

}  // namespace
}  // namespace platform
