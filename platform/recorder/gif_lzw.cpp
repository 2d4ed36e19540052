#include "platform/recorder/gif_lzw.h"

#include <array>
#include <memory>

namespace platform {
namespace {

constexpr int kMaxCodeBits = 12;
// The table is full one code short of 1 << 12, as the common decoders
// expect.
constexpr int kLastCode = (1 << kMaxCodeBits) - 1;
constexpr int kBlockBytes = 255;

// Codes, least significant bit first, packed into sub-blocks.
class CodeWriter {
 public:
  CodeWriter(std::vector<std::uint8_t>* out) : out_(out) {}

  void Put(int code, int bits) {
    pending_ |= static_cast<std::uint32_t>(code) << pending_bits_;
    pending_bits_ += bits;
    while (pending_bits_ >= 8) {
      PutByte(static_cast<std::uint8_t>(pending_));
      pending_ >>= 8;
      pending_bits_ -= 8;
    }
  }

  void Finish() {
    if (pending_bits_ > 0) PutByte(static_cast<std::uint8_t>(pending_));
    if (block_used_ > 0) EndBlock();
    out_->push_back(0);
  }

 private:
  void PutByte(std::uint8_t byte) {
    if (block_used_ == 0) {
      block_start_ = out_->size();
      out_->push_back(0);
    }
    out_->push_back(byte);
    if (++block_used_ == kBlockBytes) EndBlock();
  }

  void EndBlock() {
    (*out_)[block_start_] = static_cast<std::uint8_t>(block_used_);
    block_used_ = 0;
  }

  std::vector<std::uint8_t>* out_;
  std::uint32_t pending_ = 0;
  int pending_bits_ = 0;
  std::size_t block_start_ = 0;
  int block_used_ = 0;
};

// The strings seen so far, as (code of the string before, next index) to
// the string's code, in open addressing.
class StringTable {
 public:
  void Clear() { keys_.fill(kEmpty); }

  // The code of `prefix` followed by `index`, or -1.
  int Find(int prefix, std::uint8_t index, std::size_t* slot) const {
    const std::uint32_t key = Key(prefix, index);
    std::size_t at = (key * 2654435761u) >> (32 - kSlotBits);
    while (keys_[at] != kEmpty) {
      if (keys_[at] == key) return codes_[at];
      at = (at + 1) & (kSlots - 1);
    }
    *slot = at;
    return -1;
  }

  void Add(std::size_t slot, int prefix, std::uint8_t index, int code) {
    keys_[slot] = Key(prefix, index);
    codes_[slot] = static_cast<std::uint16_t>(code);
  }

 private:
  static constexpr int kSlotBits = 13;  // twice the codes the table holds
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kEmpty = ~0u;

  static std::uint32_t Key(int prefix, std::uint8_t index) {
    return (static_cast<std::uint32_t>(prefix) << 8) | index;
  }

  std::array<std::uint32_t, kSlots> keys_;
  std::array<std::uint16_t, kSlots> codes_;
};

}  // namespace

void AppendGifLzw(const std::uint8_t* indices, const std::uint8_t* transparent_too, std::uint8_t transparent,
                  std::size_t count, int min_code_size, GifTableFull when_full,
                  std::vector<std::uint8_t>* out) {
  out->push_back(static_cast<std::uint8_t>(min_code_size));
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  CodeWriter writer(out);
  auto table = std::make_unique<StringTable>();
  table->Clear();
  int bits = min_code_size + 1;
  int next = clear + 2;
  writer.Put(clear, bits);
  int prefix = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const bool either = transparent_too != nullptr && transparent_too[i] != 0;
    // A dot that may be either is transparent, unless its colour continues
    // the string where transparency would end it.
    std::uint8_t index = either ? transparent : indices[i];
    if (prefix < 0) {
      prefix = index;
      continue;
    }
    std::size_t slot = 0;
    int code = table->Find(prefix, index, &slot);
    if (code < 0 && either) {
      std::size_t colour_slot = 0;
      code = table->Find(prefix, indices[i], &colour_slot);
    }
    if (code >= 0) {
      prefix = code;
      continue;
    }
    writer.Put(prefix, bits);
    if (next < kLastCode) {
      table->Add(slot, prefix, index, next++);
      // The decoder, one string behind, widens its codes when its table
      // reaches the next power of two.
      if (next > (1 << bits) && bits < kMaxCodeBits) ++bits;
    } else if (when_full == GifTableFull::kClear) {
      writer.Put(clear, bits);
      table->Clear();
      bits = min_code_size + 1;
      next = clear + 2;
    }
    prefix = index;
  }
  if (prefix >= 0) {
    writer.Put(prefix, bits);
    if (next >= (1 << bits) && bits < kMaxCodeBits) ++bits;
  }
  writer.Put(end, bits);
  writer.Finish();
}

}  // namespace platform
