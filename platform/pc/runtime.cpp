/*
 * Keeps the heap, the random seed and the program's end in the running machine. Heap blocks are a
 * list sorted by offset into one arena, which allocation searches from the bottom and freeing
 * looks up by address. Errors end in Halt, which leaves through the show's fiber and so needs one.
 */
#include "platform/pc/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/host_heap_watch.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/show_fiber.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"

namespace platform {
namespace {

constexpr int kHeapOverflow = 203;

}  // namespace

void Delay(std::uint16_t ms) {
  TraceEvent(TraceKind::kDelay, std::to_string(ms));
  // Widened before multiplying: 65535 ms is 65,535,000,000 ns, past 32 bits.
  SpendUntil(virtual_clock().now + Nanoseconds{ms} * 1'000'000);
}

std::uint8_t* GetMem(std::uint32_t size) {
  Runtime& runtime = machine().runtime;
  // Subtracting from the capacity, rather than adding `size` to the bytes in use, keeps a huge
  // `size` from wrapping.
  if (size > runtime.heap.capacity() - runtime.heap_in_use) RuntimeError(kHeapOverflow);
  // The first gap that holds the block, else after the last block.
  std::uint32_t offset = 0;
  auto next = runtime.heap_blocks.begin();
  // With 16-byte blocks at 0 and 48, a request for 32 moves past the first to offset 16 and stops,
  // as the gap up to 48 just fits. Inserting before `next` keeps the list sorted.
  for (; next != runtime.heap_blocks.end() && next->offset - offset < size; ++next) {
    offset = next->offset + next->size;
  }
  if (runtime.heap.capacity() - offset < size) RuntimeError(kHeapOverflow);  // free, but in pieces
  {
    const HostSideBlocks machines_list;
    runtime.heap_blocks.insert(next, {offset, size});
  }
  runtime.heap.Reach(offset + size);
  runtime.heap_in_use += size;
  return runtime.heap.data() + offset;
}

void FreeMem(std::uint8_t* block, std::uint32_t size) {
  Runtime& runtime = machine().runtime;
  const auto found = std::find_if(runtime.heap_blocks.begin(), runtime.heap_blocks.end(),
                                  [&](HeapBlock b) { return runtime.heap.data() + b.offset == block; });
  // An address that starts no listed block is ignored, and the count stays.
  if (found == runtime.heap_blocks.end()) return;
  runtime.heap_blocks.erase(found);
  // The caller's size is what counts, so it must equal the one given to GetMem.
  runtime.heap_in_use -= size;
}

std::uint32_t HeapBytesInUse() { return machine().runtime.heap_in_use; }

void SetHeapCapacity(std::uint32_t bytes) {
  Runtime& runtime = machine().runtime;
  runtime.heap = HeapArena(bytes);
}

std::uint32_t NextRandomSeed() {
  // Unsigned wrap-around is the mod 2^32: from seed 0 come 1, then 134775814.
  machine().runtime.random_seed = machine().runtime.random_seed * 134775813u + 1u;
  return machine().runtime.random_seed;
}

int RandomModulo(int n) { return static_cast<int>((NextRandomSeed() >> 16) % static_cast<std::uint32_t>(n)); }

// The 64-bit product keeps the high half, which gives 0 to n - 1.
int RandomScaled(int n) {
  return static_cast<int>((std::uint64_t{NextRandomSeed()} * static_cast<std::uint32_t>(n)) >> 32);
}

void SetRandomSeed(std::uint32_t seed) { machine().runtime.random_seed = seed; }

void ClearScreen() { ClearTextScreen(); }

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteLine() { WriteLineEnd(); }

void Halt(int exit_code) {
  ShowFiber* fiber = running_pc->side.fiber;
  if (fiber == nullptr) {
    std::fprintf(stderr, "Halt(%d) with no show running\n", exit_code);
    std::abort();
  }
  fiber->Finish(exit_code);
}

void RuntimeError(int code) {
  if (running_pc->side.reports_errors) std::fprintf(stderr, "Runtime error %d\n", code);
  Halt(code);
}

}  // namespace platform
