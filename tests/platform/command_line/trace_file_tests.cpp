// The trace's file when a write fails: with a person watching, it is said at
// the frame's end, the runner stops tracing and the partial file goes there
// and then; unwatched, at the show's end. Either way the exit code says it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_line/trace_file.h"
#include "platform/host_support/output_file.h"
#include "platform/pc/picture.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using testing_support::ScratchFolder;

// Writes lines through `stream`, as the trace does, past a file size limit
// that refuses them as a full disk would, until the stream's error is set.
void FailAWrite(std::FILE* stream) {
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string line(63, 'x');
  for (int i = 0; i < 10000 && std::ferror(stream) == 0; ++i) std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

TEST(TraceFileTest, AFailedWriteWhileWatchedIsSaidAndItsFileRemovedAtOnce) {
  const ScratchFolder folder("trace_file");
  std::string error;
  auto trace = TraceFile::Create(folder / "show.trace", &error);
  ASSERT_NE(trace, nullptr) << error;
  FailAWrite(trace->stream());

  int stops = 0;
  std::vector<std::string> told;
  CompletesTrace host(
      std::move(trace), std::make_unique<Host>(), "intro",
      [&told](const std::string& line) { told.push_back(line); }, [&stops] { ++stops; });
  FrameInput input;
  host.OnFrameEnd(0, input);
  EXPECT_EQ(stops, 1) << "the runner went on tracing";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("show.trace"), std::string::npos) << told[0];
  EXPECT_TRUE(NamesIn(folder.path()).empty()) << "the partial file stayed until the show's end";

  host.OnFrameEnd(0, input);
  EXPECT_EQ(told.size(), 1u) << "said again";
  const Picture picture;
  EXPECT_EQ(host.Finish(Screen{picture}, 0, 0), kOutputFailedExitCode);
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

TEST(TraceFileTest, AFailedWriteUnwatchedEndsTheShowWithTheCodeAndNothingLeft) {
  const ScratchFolder folder("trace_file");
  std::string error;
  auto trace = TraceFile::Create(folder / "show.trace", &error);
  ASSERT_NE(trace, nullptr) << error;
  FailAWrite(trace->stream());

  CompletesTrace host(std::move(trace), std::make_unique<Host>(), "intro");
  FrameInput input;
  host.OnFrameEnd(0, input);
  const Picture picture;
  EXPECT_EQ(host.Finish(Screen{picture}, 0, 0), kOutputFailedExitCode);
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

}  // namespace
}  // namespace platform
