// ShowFiber on the desktop: Boost.Context's context switch, on a stack of our
// own allocation. The switch pushes the registers it must keep onto the stack
// it leaves and returns the stack pointer as the context, so a suspended
// fiber is its stack from that pointer to the top and nothing else.
#include <boost/context/detail/fcontext.hpp>
#include <cstring>

#include "platform/pc/host_heap_watch.h"
#include "platform/pc/show_fiber.h"

#if defined(__SANITIZE_ADDRESS__)
#define SHOW_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHOW_FIBER_ASAN 1
#endif
#endif
#ifdef SHOW_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(__SANITIZE_THREAD__)
#define SHOW_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SHOW_FIBER_TSAN 1
#endif
#endif
#ifdef SHOW_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {
namespace {

namespace context = boost::context::detail;

// The show's deepest calls (the picture loader's buffers, the stars) use a
// few tens of kilobytes; the sanitizers' frames are larger.
constexpr std::size_t kStackBytes = std::size_t{1} << 20;

}  // namespace

struct ShowFiber::Native {
  // Allocated, not mapped, so that the leak checker sees what the show's
  // frames point to.
  std::unique_ptr<std::byte[]> stack{new std::byte[kStackBytes]};
  context::fcontext_t show = nullptr;    // the show's, while it is suspended
  context::fcontext_t runner = nullptr;  // the runner's, while the show runs
  // Blocks of the host's heap the show has been handed and not given back
  // (host_heap_watch.h).
  std::int64_t host_blocks = 0;
#ifdef SHOW_FIBER_ASAN
  // The address sanitizer is told of each switch, so that it knows which
  // stack is in use.
  void* runner_fake_stack = nullptr;
  void* show_fake_stack = nullptr;
  const void* runner_stack_bottom = nullptr;
  std::size_t runner_stack_size = 0;
#endif
#ifdef SHOW_FIBER_TSAN
  // The thread sanitizer keeps each stack's history apart.
  void* show_history = __tsan_create_fiber(0);
  void* runner_history = nullptr;
  ~Native() { __tsan_destroy_fiber(show_history); }
#endif

  std::byte* top() const { return stack.get() + kStackBytes; }

  void ToShow() {
#ifdef SHOW_FIBER_TSAN
    runner_history = __tsan_get_current_fiber();
    __tsan_switch_to_fiber(show_history, 0);
#endif
#ifdef SHOW_FIBER_ASAN
    __sanitizer_start_switch_fiber(&runner_fake_stack, stack.get(), kStackBytes);
#endif
  }
  void BackInRunner() {
#ifdef SHOW_FIBER_ASAN
    __sanitizer_finish_switch_fiber(runner_fake_stack, nullptr, nullptr);
#endif
  }
  void ToRunner(bool for_good) {
#ifdef SHOW_FIBER_TSAN
    __tsan_switch_to_fiber(runner_history, 0);
#endif
#ifdef SHOW_FIBER_ASAN
    __sanitizer_start_switch_fiber(for_good ? nullptr : &show_fake_stack, runner_stack_bottom,
                                   runner_stack_size);
#else
    (void)for_good;
#endif
  }
  void BackInShow() {
#ifdef SHOW_FIBER_ASAN
    __sanitizer_finish_switch_fiber(show_fake_stack, &runner_stack_bottom, &runner_stack_size);
#endif
  }
  // The sanitizer's marks on a stack describe the frames that were on it;
  // frames copied in or out are taken as they are.
  void Unmark(const std::byte* from) const {
#ifdef SHOW_FIBER_ASAN
    __asan_unpoison_memory_region(from, static_cast<std::size_t>(top() - from));
#else
    (void)from;
#endif
  }
};

namespace {

void Start(context::transfer_t from) { ShowFiber::Enter(from.data, from.fctx); }

}  // namespace

ShowFiber::ShowFiber(std::function<void()> show) : show_(std::move(show)), native_(new Native) {
  native_->show = context::make_fcontext(native_->top(), kStackBytes, &Start);
}

ShowFiber::~ShowFiber() = default;

void ShowFiber::Resume() {
  started_ = true;
  native_->ToShow();
  host_heap_balance = &native_->host_blocks;
  const context::transfer_t back = context::jump_fcontext(native_->show, this);
  host_heap_balance = nullptr;
  native_->BackInRunner();
  native_->show = back.fctx;
}

void ShowFiber::Yield() {
  CheckNoHostHeapHeld(&native_->host_blocks);
  native_->ToRunner(false);
  const context::transfer_t back = context::jump_fcontext(native_->runner, nullptr);
  native_->BackInShow();
  native_->runner = back.fctx;
}

void ShowFiber::PassFrameEnd() { CheckNoHostHeapHeld(&native_->host_blocks); }

void ShowFiber::Finish(int exit_code) {
  exit_code_ = exit_code;
  native_->ToRunner(true);
  context::jump_fcontext(native_->runner, nullptr);
  __builtin_unreachable();  // a finished fiber is only ever restored, never resumed
}

void ShowFiber::Enter(void* fiber, void* runner_context) {
  auto* self = static_cast<ShowFiber*>(fiber);
  self->native_->runner = runner_context;
  self->native_->BackInShow();
  self->show_();
  self->Finish(0);
}

FiberImage ShowFiber::Save() const {
  FiberImage image;
  const auto* from = static_cast<const std::byte*>(native_->show);
  native_->Unmark(from);
  image.stack.assign(from, static_cast<const std::byte*>(native_->top()));
  image.context = native_->show;
  image.started = started_;
  return image;
}

void ShowFiber::Restore(const FiberImage& image) {
  native_->Unmark(native_->stack.get());
  std::memcpy(native_->top() - image.stack.size(), image.stack.data(), image.stack.size());
  native_->show = image.context;
  native_->host_blocks = 0;  // as at every frame's end
  started_ = image.started;
  exit_code_.reset();
}

}  // namespace platform
