// The show on a stack of its own. The runner resumes it; it runs until the
// end of a frame (Yield) or of the program (Finish, or the show's return),
// and nothing of the host ever runs on its stack. A suspended fiber is plain
// memory: its saved context and the used part of its stack, which an image
// copies out and puts back at the same addresses, so that the show carries
// on from the moment the image was taken, its locals and return addresses
// and all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A suspended fiber, as FiberImage copies it.
struct FiberImage {
  std::vector<std::byte> stack;  // the used part, up to the stack's top
  void* context = nullptr;       // where the switch saved the registers
  bool started = false;
  std::size_t bytes() const { return stack.size(); }
};

class ShowFiber {
 public:
  // A fiber that runs `show` from its first Resume.
  explicit ShowFiber(std::function<void()> show);
  ~ShowFiber();
  ShowFiber(const ShowFiber&) = delete;
  ShowFiber& operator=(const ShowFiber&) = delete;

  // Runner: runs the show until it yields or ends.
  void Resume();
  bool started() const { return started_; }
  // The exit code, once the show has ended; it is not resumed again.
  std::optional<int> exit_code() const { return exit_code_; }

  // Show: back to the runner, until the next Resume.
  void Yield();
  // Show: a frame's end that the runner does not take; what a Yield checks
  // of the show there is checked all the same.
  void PassFrameEnd();
  // Show: ends with `exit_code`; the rest of the stack is left as it stands.
  [[noreturn]] void Finish(int exit_code);

  // Between two resumes: the fiber as it is suspended, and the fiber put back
  // as an image of this same fiber had it.
  FiberImage Save() const;
  void Restore(const FiberImage& image);

 private:
  struct Native;

 public:
  // Where a fiber begins, called by the switch with the runner's context.
  static void Enter(void* fiber, void* runner_context);

 private:
  std::function<void()> show_;
  std::unique_ptr<Native> native_;
  std::optional<int> exit_code_;
  bool started_ = false;
};

}  // namespace platform
