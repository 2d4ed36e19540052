// The line said before the show about the file it reads from the PC's
// current folder: a table of what can stand under the name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/command_line/show_folder.h"
#include "platform/pc/machine.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The user root's tests run as, to meet the permissions others meet.
constexpr uid_t kNobody = 65534;

// What SetUpShowFolder says on stderr for `folder`, run in a child process
// (as nobody when the tests run as root, to whom every file is readable).
std::string LineFor(const std::string& folder) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(1);
    DosFiles files;
    if (const std::string line = SetUpShowFolder("probe", folder, "kuva1.pcx", files); !line.empty())
      std::fprintf(stderr, "%s\n", line.c_str());
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string said;
  char bytes[512];
  for (ssize_t n; (n = read(pipe_fds[0], bytes, sizeof bytes)) > 0;)
    said.append(bytes, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed: " + said;
}

struct DataFileCase {
  const char* label;
  // Makes what stands under the name in `folder`.
  std::function<void(const std::string& folder)> prepare;
  // The line after "probe: kuva1.pcx ", with FOLDER for the folder; "": none.
  std::string says;
};

void PrintTo(const DataFileCase& c, std::ostream* out) { *out << c.label; }

const DataFileCase kCases[] = {
    {"ReadableFile", [](const std::string& folder) { std::ofstream(folder + "/kuva1.pcx") << "picture"; },
     ""},
    {"FileWithoutReadPermission",
     [](const std::string& folder) {
       std::ofstream(folder + "/kuva1.pcx") << "picture";
       chmod((folder + "/kuva1.pcx").c_str(), 0);
     },
     "in the current folder (FOLDER) cannot be read: Permission denied\n"},
    {"Folder", [](const std::string& folder) { fs::create_directory(folder + "/kuva1.pcx"); },
     "in the current folder (FOLDER) is a folder\n"},
    {"Pipe", [](const std::string& folder) { mkfifo((folder + "/kuva1.pcx").c_str(), 0666); },
     "in the current folder (FOLDER) is not a regular file\n"},
    {"Device", [](const std::string& folder) { fs::create_symlink("/dev/null", folder + "/kuva1.pcx"); },
     "in the current folder (FOLDER) is not a regular file\n"},
    {"LinkToAFileWithoutReadPermission",
     [](const std::string& folder) {
       std::ofstream(folder + "/picture") << "picture";
       chmod((folder + "/picture").c_str(), 0);
       fs::create_symlink("picture", folder + "/kuva1.pcx");
     },
     "in the current folder (FOLDER) cannot be read: Permission denied\n"},
};

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_.path();
    // Others (nobody) may look into it.
    chmod(folder_.c_str(), 0755);
  }

  testing_support::ScratchFolder scratch_{"show_folder"};
  std::string folder_;
};

class DataFileLineTest : public DataFileTest, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(DataFileLineTest, SaysWhatIsWrongWithTheFile) {
  const DataFileCase& c = GetParam();
  c.prepare(folder_);
  std::string expected = c.says;
  if (const auto at = expected.find("FOLDER"); at != std::string::npos) expected.replace(at, 6, folder_);
  EXPECT_EQ(LineFor(folder_), expected.empty() ? "" : "probe: kuva1.pcx " + expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFileLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DataFileTest, AMissingFileIsNotFound) {
  const std::string said = LineFor(folder_);
  EXPECT_EQ(said.rfind("probe: kuva1.pcx was not found in the current folder (" + folder_ + ")", 0), 0u)
      << said;
}

}  // namespace
}  // namespace platform
