// The language runtime's services: busy delay, heap, random numbers, console
// lines and program end.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// Busy-waits `ms` milliseconds of virtual time. Traced.
void Delay(std::uint16_t ms);

// Heap blocks. When the heap cannot supply `size` bytes the runtime stops the
// program with its heap-overflow error (203).
std::uint8_t* GetMem(std::uint32_t size);
void FreeMem(std::uint8_t* block, std::uint32_t size);
std::uint32_t HeapBytesInUse();
// Before the show's first block: the heap has `bytes` to give.
void SetHeapCapacity(std::uint32_t bytes);
inline constexpr std::uint32_t kDefaultHeapCapacity = 500'000;  // free conventional memory

// The generator: seed <- seed * 134775813 + 1 (mod 2^32), seed 0 at start.
// Each call advances the seed first.
std::uint32_t NextRandomSeed();
// (seed div 65536) mod n: the form `intro` was built with.
int RandomModulo(int n);
// (seed * n) div 2^32: the form `miniintro` was built with.
int RandomScaled(int n);
void SetRandomSeed(std::uint32_t seed);

// Console output on the text screen.
void ClearScreen();
void WriteLine(std::string_view text);
void WriteLine();

// Ends the program with `exit_code`: the show is not resumed again, and its
// runner takes the code.
[[noreturn]] void Halt(int exit_code);
// Prints "Runtime error N" on stderr and ends the program with code N.
[[noreturn]] void RuntimeError(int code);

struct HeapBlock {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// The runtime's own memory: the random seed and the heap. The heap's bytes
// are part of the machine; the show holds addresses into them, so the buffer
// is reserved whole at power-on and never moves.
struct Runtime {
  Runtime() { heap.reserve(heap_capacity); }

  std::uint32_t random_seed = 0;
  std::uint32_t heap_capacity = kDefaultHeapCapacity;
  std::uint32_t heap_in_use = 0;
  // As far as the blocks have ever reached; a copy holds only that much.
  std::vector<std::uint8_t> heap;
  std::vector<HeapBlock> heap_blocks;  // by offset, first fit
};

}  // namespace platform
