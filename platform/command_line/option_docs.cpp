/*
 * Turns the option table into the texts a user meets: the --help page, a Markdown table, a roff
 * manual page and a bash completion script, so that an option added to OptionTable() turns up in
 * all four. Option effects carry backtick marks around code, and each form treats them its own
 * way: the help drops them through Plain, the manual makes them bold through Roff, and Markdown
 * takes them as they are. Chapter lists come in from the caller as one string, "title, picture",
 * which List splits where single names are needed. Nothing here keeps state or writes output; each
 * function returns a string.
 */
#include "platform/command_line/option_docs.h"

#include <string>
#include <vector>

#include "platform/command_line/build_version.h"
#include "platform/command_line/options.h"
#include "platform/player/player_keys.h"

namespace platform {
namespace {

// --help fits a terminal of 80 columns: the options in a column of their own,
// what they do beside it.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpEffectColumn = 20;

// "--record FILE", "--headless".
std::string Synopsis(const OptionRow& option) {
  // An empty placeholder adds no trailing space, so UsageText can measure the result to line up
  // its columns.
  std::string text(option.name);
  if (!option.placeholder.empty()) text += " " + std::string(option.placeholder);
  return text;
}

// The text with its `code` marks dropped, as a terminal shows it.
std::string Plain(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    if (c != '`') plain += c;
  }
  return plain;
}

// `text` broken into lines of at most `width` columns at spaces, each line
// after the first indented to `indent`.
std::string Wrapped(std::string_view text, std::size_t first_column, std::size_t indent, std::size_t width) {
  // The caller has already filled first_column columns of the first line, and they count toward
  // the width. Columns are counted in bytes, and no line break is added at the end.
  std::string out;
  std::size_t column = first_column;
  bool first_word = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // With no space left, the word is the whole rest and the text becomes empty, which ends the
    // loop.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word, and a line may fill the width exactly: with width 79 and
    // column 75, a word of 3 letters stays (75 + 1 + 3 = 79) and one of 4 moves down. Words are
    // never split, so one longer than the width runs past it.
    if (!first_word && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  return out;
}

// Text for roff: `code` in bold, with its hyphens as the minus signs options
// are typed with; a line never starts with a control character.
std::string Roff(std::string_view text) {
  // The marks must come in pairs: the flag flips at each one, and a text that ended inside a pair
  // would leave bold on for whatever follows it. For example, `--from` becomes \fB\-\-from\fR.
  std::string out;
  bool code = false;
  for (const char c : text) {
    if (c == '`') {
      out += code ? "\\fR" : "\\fB";
      code = !code;
    } else if (c == '\\') {
      // A bare backslash would start a roff escape; \e prints one.
      out += "\\e";
    } else if (c == '-' && code) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // The zero-width \& stands before the dot or quote so that roff doesn't take the line for a
  // request. Only the start of the text is looked at, so the text has to be a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Adding the marks here leaves both the bold and the minus signs to Roff.
std::string RoffOption(std::string_view name) { return Roff("`" + std::string(name) + "`"); }

// A command's name in plain type, its hyphens the minus signs it is typed with.
std::string RoffName(std::string_view name) {
  std::string out;
  for (const char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// "title, picture" as its names.
std::vector<std::string> List(std::string_view list) {
  // An empty list gives no names, and neither does the end of a list after a last comma. Spaces
  // are skipped only after a comma.
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    names.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    while (list.starts_with(' ')) list.remove_prefix(1);
  }
  return names;
}

// The names separated by spaces, for the shell's word list.
std::string Words(std::string_view list) {
  // The names go unquoted into compgen -W, which splits at spaces, so a chapter name must be a
  // single word.
  std::string words;
  for (const std::string& name : List(list)) words += (words.empty() ? "" : " ") + name;
  return words;
}

// The code is text because some rows stand for several values or a sum.
struct ExitCode {
  const char* code;
  const char* meaning;
};

// The meanings are written for Roff, with code marks, and without their last full stop, which
// ManualPage adds. In the last row, SIGTERM, signal 15, gives 143.
constexpr ExitCode kExitCodes[] = {
    {"0",
     "the show ended (`intro` after its farewell), the window was closed, or Ctrl+C was typed in the "
     "terminal"},
    {"1", "`intro`: Esc stopped a scene"},
    {"2",
     "the command line cannot be carried out (a bad option, an output that cannot be written, no "
     "display and no terminal, or a terminal that cannot show the show); nothing was opened"},
    {"74", "a trace or recording could not be written whole; the message names it and why"},
    {"100, 203", "the runtime's errors: a failed read of the picture, heap overflow"},
    {"128 + N",
     "signal N ended the program (SIGHUP, SIGINT, SIGQUIT, SIGTERM); the trace and the recording "
     "are complete"},
};

}  // namespace

std::string VersionText(std::string_view program) {
  std::string text = std::string(program) + " " + kProjectVersion;
  // An empty commit leaves out the parentheses as well.
  if (kBuildCommit[0] != '\0') text += std::string(" (commit ") + kBuildCommit + ")";
  return text;
}

std::string UsageText(std::string_view program, std::string_view chapters) {
  std::string text = VersionText(program) + "\nusage: " + std::string(program) +
                     " [options]\n"
                     "Plays the show in a window at the VGA's 70 Hz. Esc is the PC's Esc key, which\n"
                     "stops intro early; when the show has ended, its last screen stays until a key\n"
                     "is pressed (the title, or the terminal's bottom line, says so).\n";
  for (const OptionRow& option : OptionTable()) {
    std::string line = "  " + Synopsis(option);
    // At least one space must part the option from its effect. A line of 18 characters is padded
    // to column 20; one of 19 or more gets a single space, and its effect starts wherever that
    // ends, while the wrapped lines still go back to column 20.
    if (line.size() + 1 >= kHelpEffectColumn) {
      line += ' ';
    } else {
      line.resize(kHelpEffectColumn, ' ');
    }
    // The marks are dropped before wrapping, so they don't count toward the width.
    text += line + Wrapped(Plain(option.effect), line.size(), kHelpEffectColumn, kHelpWidth) + "\n";
  }
  text += "Keys in the window and the terminal:\n";
  for (const std::string& key : PlayerKeyHelp(KeyList::kBoth)) text += "  " + key + "\n";
  text += "Chapters: " + std::string(chapters) + "\n";
  return text;
}

std::string OptionTableMarkdown() {
  std::string table = "| option | effect |\n|---|---|\n";
  for (const OptionRow& option : OptionTable()) {
    // The effect goes in unescaped, so it must hold no vertical bar, which would split the cell.
    table += "| `" + Synopsis(option) + "` | " + std::string(option.effect) + " |\n";
  }
  return table;
}

// Roff knows a request only at the start of a line, so each piece added to the page has to end
// with a line break before the next request. The command and the program may differ: the command
// names the page, the program names the screenshot and recording files.
std::string ManualPage(const ManualPageFacts& facts) {
  const std::string program(facts.program);
  const std::string command(facts.command);
  const std::string name = RoffOption(command);
  const std::vector<std::string> chapters = List(facts.chapters);
  std::string page = ".TH " + RoffName(Upper(command)) + " 6 " + std::string(facts.date) + " \"" +
                     kProjectName + " " + kProjectVersion + "\" \"Games\"\n.SH NAME\n" + RoffName(command) +
                     " \\- " + Roff(facts.summary) + "\n.SH SYNOPSIS\n.B " + RoffName(command) +
                     "\n[\\fIoptions\\fR]\n.SH DESCRIPTION\n" + name +
                     (command == program ? " is" : " plays " + Roff(program) + ",") +
                     " a real-time graphics demo for a DOS PC with a VGA card, on an emulated PC.\n"
                     "It plays in a window at the VGA's 70 Hz, in the terminal (" +
                     RoffOption("--terminal") +
                     ", or when there is no display), or headless, as fast as the host can go.\n"
                     "It can write a trace of every observable event and record the show as a video file or "
                     "PNG frames, the same bytes on every run.\n"
                     "The window and the terminal play it in a player: pause, seek, chapters and speed.\n"
                     ".SH OPTIONS\n";
  for (const OptionRow& option : OptionTable()) {
    // .TP takes the next line as the tag and the text after it as the indented body, so the name
    // and its placeholder must stay on one line.
    page += ".TP\n" + RoffOption(option.name);
    if (!option.placeholder.empty()) page += " \\fI" + std::string(option.placeholder) + "\\fR";
    page += "\n" + Roff(option.effect) + ".\n";
  }
  page += ".SH KEYS\nIn the window and the terminal; none of them but Esc reaches the PC.\n";
  for (const PlayerKeyRow& key : PlayerKeyTable()) {
    // The whole tag is bold already; marks left in the keys would switch back to roman at the
    // first closing one.
    page += ".TP\n\\fB" + Roff(Plain(key.keys)) + "\\fR\n" + Roff(key.effect) + ".\n";
  }
  page +=
      ".PP\nIn the window, moving the mouse shows a timeline along the picture's foot with a mark at each "
      "chapter: a click or a drag goes there, and the wheel seeks 5 s a notch.\n";
  page += ".SH CHAPTERS\nThe show marks these chapters, which " + RoffOption("--from") + ", " +
          RoffOption("--to") + " and the Page Up and Page Down keys go to:\n" + Roff(facts.chapters) + ".\n";
  page += ".SH FILES\n";
  // A show that reads no picture has no entry for it.
  if (!facts.data_file.empty()) {
    const std::string data(facts.data_file);
    page += ".TP\n.I " + data +
            "\nThe picture the show reads from the PC's current folder (the current folder, or " +
            RoffOption("--dir") + "); when it is not there, the installed copy,\n.IR " +
            std::string(facts.data_dir) + "/" + data + " .\n";
  }
  // .IR sets its arguments in italic and roman by turns and joins them without spaces, so the
  // quoted " and " brings its own.
  page +=
      ".TP\n.IR " + program + "\\-NNNN.png \" and \" " + program +
      "\\-NNNN\\-4x3.png\nThe window's screenshots (F12 or s), in the current folder, with the first number "
      "that names no file yet.\n"
      ".TP\n.IR " +
      program +
      "\\-NNNN.mkv\nThe window's recordings (Ctrl+R to Ctrl+R), in the current folder, "
      "with the first number that names no file yet.\n"
      ".TP\nThe files of " +
      RoffOption("--trace") + " and " + RoffOption("--record") +
      "\nare written beside their names and renamed into place when complete; a device or a pipe is written "
      "in place.\n";
  page += ".SH EXIT STATUS\n";
  for (const ExitCode& exit : kExitCodes) {
    page += ".TP\n.B " + std::string(exit.code) + "\n" + Roff(exit.meaning) + ".\n";
  }
  page += ".SH EXAMPLES\n.TP\n" + name + "\nPlays the show in a window.\n.TP\n" + name + " " +
          RoffOption("--terminal") + "\nPlays it in this terminal.\n.TP\n" + name + " " +
          RoffOption("--headless --record") + " \\fIshow.mp4\\fR\nRecords the whole show as H.264 video.\n";
  // Calling back() on an empty vector is undefined, hence the test. For intro's list the example
  // plays "farewell".
  if (!chapters.empty()) {
    const std::string chapter = chapters.back();
    page += ".TP\n" + name + " " + RoffOption("--from") + " \\fI" + chapter + "\\fR " + RoffOption("--to") +
            " \\fI" + chapter + "\\fR\nPlays just the chapter " + chapter + ".\n";
  }
  return page;
}

// The script first looks at the word before the cursor: if that is an option that takes a value,
// its case arm fills COMPREPLY and returns. Otherwise control falls through to the list of option
// names.
std::string BashCompletion(std::string_view command, std::string_view chapters) {
  std::string function = "_" + std::string(command);
  // Hyphens become underscores in the function's name only; `complete` still registers the command
  // under its own spelling.
  for (char& c : function) {
    if (c == '-') c = '_';
  }
  // mapfile stores one reply per line, which keeps file names with spaces whole, and the filenames
  // option lets readline quote them.
  const std::string files =
      "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
  // What bash offers after each kind of option ("": nothing).
  const auto offer = [&](const OptionRow& option) -> std::string {
    switch (option.value) {
      case OptionValue::kNone:
      case OptionValue::kNumber: return "";
      case OptionValue::kFile:
      case OptionValue::kOutput: return files;
      case OptionValue::kFolder:
        return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
      case OptionValue::kMoment:
        return "mapfile -t COMPREPLY < <(compgen -W \"" + Words(chapters) + "\" -- \"$cur\")";
      case OptionValue::kChoice: {
        std::string words;
        for (const std::string_view choice : option.choices)
          words += (words.empty() ? "" : " ") + std::string(choice);
        return "mapfile -t COMPREPLY < <(compgen -W \"" + words + "\" -- \"$cur\")";
      }
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "";
  };
  std::string cases;
  for (const OptionRow& option : OptionTable()) {
    if (option.value == OptionValue::kNone) continue;
    const std::string then = offer(option);
    // An arm with nothing to offer still returns, so that after an option wanting a number bash
    // doesn't suggest option names.
    cases += "    " + std::string(option.name) + ") " + (then.empty() ? "" : then + "; ") + "return ;;\n";
  }
  std::string all;
  for (const OptionRow& option : OptionTable()) all += (all.empty() ? "" : " ") + std::string(option.name);
  return "# bash completion for " + std::string(command) + ", made from its option table by the build\n" +
         function +
         "() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  COMPREPLY=()\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"" +
         all +
         "\" -- \"$cur\")\n"
         "}\n"
         "complete -F " +
         function + " " + std::string(command) + "\n";
}

}  // namespace platform
