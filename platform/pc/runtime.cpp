#include "platform/pc/runtime.h"

#include <cstdio>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"

namespace platform {
namespace {

constexpr int kHeapOverflow = 203;

Runtime& runtime = machine.runtime;

}  // namespace

void Delay(std::uint16_t ms) {
  TraceEvent(TraceKind::kDelay, std::to_string(ms));
  SpendUntil(virtual_clock.now + Nanoseconds{ms} * 1'000'000);
}

std::uint8_t* GetMem(std::uint32_t size) {
  if (size > runtime.heap_capacity - runtime.heap_in_use) RuntimeError(kHeapOverflow);
  auto block = std::make_unique<std::uint8_t[]>(size);
  std::uint8_t* address = block.get();
  runtime.heap_blocks.emplace(address, std::move(block));
  runtime.heap_in_use += size;
  return address;
}

void FreeMem(std::uint8_t* block, std::uint32_t size) {
  if (runtime.heap_blocks.erase(block) == 1) runtime.heap_in_use -= size;
}

std::uint32_t HeapBytesInUse() { return runtime.heap_in_use; }

void SetHeapCapacity(std::uint32_t bytes) { runtime.heap_capacity = bytes; }

std::uint32_t NextRandomSeed() {
  runtime.random_seed = runtime.random_seed * 134775813u + 1u;
  return runtime.random_seed;
}

int RandomModulo(int n) { return static_cast<int>((NextRandomSeed() >> 16) % static_cast<std::uint32_t>(n)); }

int RandomScaled(int n) {
  return static_cast<int>((std::uint64_t{NextRandomSeed()} * static_cast<std::uint32_t>(n)) >> 32);
}

void SetRandomSeed(std::uint32_t seed) { runtime.random_seed = seed; }

void ClearScreen() { ClearTextScreen(); }

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteLine() { WriteLineEnd(); }

void Halt(int exit_code) { throw ProgramEnd{exit_code}; }

void RuntimeError(int code) {
  if (runtime.reports_errors) std::fprintf(stderr, "Runtime error %d\n", code);
  Halt(code);
}

}  // namespace platform
