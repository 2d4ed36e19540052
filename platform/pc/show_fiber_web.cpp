// ShowFiber in the page: emscripten's fibers, which unwind the show's wasm
// call stack into a buffer of their own (Asyncify) beside its C stack. A
// suspended fiber is its record, the used part of its C stack and the used
// part of that buffer; an image keeps the three.
#include <emscripten/fiber.h>

#include <cstring>

#include "platform/pc/show_fiber.h"

namespace platform {
namespace {

constexpr std::size_t kCStackBytes = std::size_t{512} << 10;
constexpr std::size_t kUnwindBytes = std::size_t{64} << 10;

}  // namespace

struct ShowFiber::Native {
  std::unique_ptr<std::byte[]> c_stack{new std::byte[kCStackBytes]};
  std::unique_ptr<std::byte[]> unwound{new std::byte[kUnwindBytes]};
  std::unique_ptr<std::byte[]> runner_unwound{new std::byte[kUnwindBytes]};
  emscripten_fiber_t show{};
  emscripten_fiber_t runner{};

  std::byte* c_stack_top() const { return c_stack.get() + kCStackBytes; }
  std::size_t c_stack_used() const { return static_cast<std::size_t>(c_stack_top() - Bytes(show.stack_ptr)); }
  std::size_t unwound_used() const {
    return static_cast<std::size_t>(Bytes(show.asyncify_data.stack_ptr) - unwound.get());
  }
  static std::byte* Bytes(void* pointer) { return static_cast<std::byte*>(pointer); }
};

namespace {

void Start(void* fiber) { ShowFiber::Enter(fiber, nullptr); }

}  // namespace

ShowFiber::ShowFiber(std::function<void()> show) : show_(std::move(show)), native_(new Native) {
  emscripten_fiber_init(&native_->show, &Start, this, native_->c_stack.get(), kCStackBytes,
                        native_->unwound.get(), kUnwindBytes);
  emscripten_fiber_init_from_current_context(&native_->runner, native_->runner_unwound.get(), kUnwindBytes);
}

ShowFiber::~ShowFiber() = default;

void ShowFiber::Resume() {
  started_ = true;
  emscripten_fiber_swap(&native_->runner, &native_->show);
}

void ShowFiber::Yield() { emscripten_fiber_swap(&native_->show, &native_->runner); }

void ShowFiber::PassFrameEnd() {}  // the page's allocator is not watched (host_heap_watch.h)

void ShowFiber::Finish(int exit_code) {
  exit_code_ = exit_code;
  emscripten_fiber_swap(&native_->show, &native_->runner);
  __builtin_unreachable();  // a finished fiber is only ever restored, never resumed
}

void ShowFiber::Enter(void* fiber, void*) {
  auto* self = static_cast<ShowFiber*>(fiber);
  self->show_();
  self->Finish(0);
}

// The image: the fiber's record, then its C stack from the stack pointer to
// the top, then its unwound calls from the buffer's start.
FiberImage ShowFiber::Save() const {
  const Native& n = *native_;
  FiberImage image;
  const auto* record = reinterpret_cast<const std::byte*>(&n.show);
  image.stack.assign(record, record + sizeof n.show);
  image.stack.insert(image.stack.end(), Native::Bytes(n.show.stack_ptr), n.c_stack_top());
  image.stack.insert(image.stack.end(), n.unwound.get(), n.unwound.get() + n.unwound_used());
  image.started = started_;
  return image;
}

void ShowFiber::Restore(const FiberImage& image) {
  Native& n = *native_;
  std::memcpy(&n.show, image.stack.data(), sizeof n.show);
  const std::byte* c_stack = image.stack.data() + sizeof n.show;
  std::memcpy(n.show.stack_ptr, c_stack, n.c_stack_used());
  std::memcpy(n.unwound.get(), c_stack + n.c_stack_used(), n.unwound_used());
  started_ = image.started;
  exit_code_.reset();
}

}  // namespace platform
