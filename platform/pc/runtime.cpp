#include "platform/pc/runtime.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/pc/clock.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/trace.h"

namespace platform {
namespace {

constexpr int kHeapOverflow = 203;

std::uint32_t random_seed = 0;
std::uint32_t heap_capacity = kDefaultHeapCapacity;
std::uint32_t heap_in_use = 0;
std::unordered_map<std::uint8_t*, std::unique_ptr<std::uint8_t[]>> heap_blocks;

}  // namespace

void Delay(std::uint16_t ms) {
  TraceEvent(TraceKind::kDelay, std::to_string(ms));
  SpendUntil(virtual_clock.now + Nanoseconds{ms} * 1'000'000);
}

std::uint8_t* GetMem(std::uint32_t size) {
  if (size > heap_capacity - heap_in_use) RuntimeError(kHeapOverflow);
  auto block = std::make_unique<std::uint8_t[]>(size);
  std::uint8_t* address = block.get();
  heap_blocks.emplace(address, std::move(block));
  heap_in_use += size;
  return address;
}

void FreeMem(std::uint8_t* block, std::uint32_t size) {
  if (heap_blocks.erase(block) == 1) heap_in_use -= size;
}

std::uint32_t HeapBytesInUse() { return heap_in_use; }

void SetHeapCapacity(std::uint32_t bytes) { heap_capacity = bytes; }

std::uint32_t NextRandomSeed() {
  random_seed = random_seed * 134775813u + 1u;
  return random_seed;
}

int RandomModulo(int n) { return static_cast<int>((NextRandomSeed() >> 16) % static_cast<std::uint32_t>(n)); }

int RandomScaled(int n) {
  return static_cast<int>((std::uint64_t{NextRandomSeed()} * static_cast<std::uint32_t>(n)) >> 32);
}

void SetRandomSeed(std::uint32_t seed) { random_seed = seed; }

void ClearScreen() { ClearTextScreen(); }

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteLine() { WriteLineEnd(); }

void Halt(int exit_code) { throw ProgramEnd{exit_code}; }

void RuntimeError(int code) {
  std::fprintf(stderr, "Runtime error %d\n", code);
  Halt(code);
}

void ResetRuntime() {
  random_seed = 0;
  heap_capacity = kDefaultHeapCapacity;
  heap_in_use = 0;
  heap_blocks.clear();
}

}  // namespace platform
