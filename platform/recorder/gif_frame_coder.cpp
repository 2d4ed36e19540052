#include "platform/recorder/gif_frame_coder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/recorder/gif_lzw.h"

namespace platform {
namespace {

constexpr int kMaxEntries = 256;
// Disposal "leave the frame in place": the next frame is drawn over it.
constexpr std::uint8_t kLeaveInPlace = 1 << 2;
constexpr std::uint8_t kHasTransparency = 1;

void PutWord(int value, std::vector<std::uint8_t>* out) {
  out->push_back(static_cast<std::uint8_t>(value & 0xff));
  out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

const std::uint32_t* Row(const Picture& picture, int y) {
  return &picture.pixels[static_cast<std::size_t>(y) * picture.width];
}

bool SameRow(const Picture& a, int ya, const Picture& b, int yb, int x, int width) {
  return std::memcmp(Row(a, ya) + x, Row(b, yb) + x,
                     static_cast<std::size_t>(width) * sizeof(std::uint32_t)) == 0;
}

// The smallest rectangle that holds every dot in which `frame` differs from
// `before`; empty when none does.
GifRectangle ChangedRectangle(const Picture& before, const Picture& frame) {
  int top = 0;
  while (top < frame.height && SameRow(before, top, frame, top, 0, frame.width)) ++top;
  if (top == frame.height) return {};
  int bottom = frame.height - 1;
  while (SameRow(before, bottom, frame, bottom, 0, frame.width)) --bottom;
  int left = frame.width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint32_t* was = Row(before, y);
    const std::uint32_t* is = Row(frame, y);
    int x = 0;
    while (x < left && was[x] == is[x]) ++x;
    left = std::min(left, x);
    x = frame.width - 1;
    while (x > right && was[x] == is[x]) --x;
    right = std::max(right, x);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// The colours of one frame's image, each given the next index when first
// seen, from `first` on.
class ColourTable {
 public:
  explicit ColourTable(int first) : first_(first) { slots_.fill(kEmpty); }

  // The file's table: each of `colours` at its index there, and nothing
  // more.
  ColourTable(const std::vector<std::uint32_t>& colours, const std::vector<std::uint8_t>& indices)
      : first_(0), fixed_(true) {
    slots_.fill(kEmpty);
    for (std::size_t i = 0; i < colours.size(); ++i) slots_[FreeSlot(colours[i])] = {colours[i], indices[i]};
  }

  // The colour's index; -1 when the table is full without it.
  int IndexOf(std::uint32_t colour) {
    const std::size_t at = FreeSlot(colour);
    if (slots_[at].colour == colour) return slots_[at].index;
    if (fixed_ || first_ + static_cast<int>(colours_.size()) >= kMaxEntries) return -1;
    const int index = first_ + static_cast<int>(colours_.size());
    colours_.push_back(colour);
    slots_[at] = {colour, index};
    return index;
  }

  // The colour's index, -1 if it has none.
  int Find(std::uint32_t colour) const {
    const Slot& slot = slots_[FreeSlot(colour)];
    return slot.colour == colour ? slot.index : -1;
  }

  // The index of the entry nearest `colour`, for a frame of more colours
  // than the format's table holds.
  int Nearest(std::uint32_t colour) const {
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); };
    int best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      long distance = 0;
      for (const int shift : {16, 8, 0}) {
        const int d = channel(colour, shift) - channel(colours_[i], shift);
        distance += d * d;
      }
      if (best_distance < 0 || distance < best_distance) {
        best_distance = distance;
        best = static_cast<int>(i);
      }
    }
    return first_ + best;
  }

  int entries() const { return first_ + static_cast<int>(colours_.size()); }
  const std::vector<std::uint32_t>& colours() const { return colours_; }
  bool fixed() const { return fixed_; }

 private:
  struct Slot {
    std::uint32_t colour;  // 0xRRGGBB, or kEmpty's
    int index;
  };
  static constexpr int kSlotBits = 11;  // four times the entries, at most 512 colours
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr Slot kEmpty{~0u, -1};

  // The colour's slot, or the empty one where it would go.
  std::size_t FreeSlot(std::uint32_t colour) const {
    std::size_t at = (colour * 2654435761u) >> (32 - kSlotBits);
    while (slots_[at].colour != kEmpty.colour && slots_[at].colour != colour) at = (at + 1) & (kSlots - 1);
    return at;
  }

  int first_;
  bool fixed_ = false;  // the file's table
  std::vector<std::uint32_t> colours_;
  std::array<Slot, kSlots> slots_;
};

// One way of storing the image: its indices and colour table.
struct Coding {
  ColourTable table;
  int transparent = -1;  // the index that leaves the dot below as it was, if any
  std::vector<std::uint8_t> indices;
  // Not 0 for a dot that did not change but whose colour is in the table:
  // it may be stored as that colour or as transparent.
  std::vector<std::uint8_t> either;
};

// Every dot of the rectangle as its colour.
void IndexOpaque(const Picture& frame, const GifRectangle& r, Coding* coding) {
  coding->indices.resize(static_cast<std::size_t>(r.width) * r.height);
  std::uint8_t* out = coding->indices.data();
  for (int y = r.y; y < r.y + r.height; ++y, out += r.width) {
    // Rows like the one above (most are, in a picture scaled up) take its
    // indices.
    if (y > r.y && SameRow(frame, y, frame, y - 1, r.x, r.width)) {
      std::memcpy(out, out - r.width, r.width);
      continue;
    }
    const std::uint32_t* in = Row(frame, y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      int index = coding->table.IndexOf(in[x]);
      if (index < 0) index = coding->table.Nearest(in[x]);
      out[x] = static_cast<std::uint8_t>(index);
    }
  }
}

// Dots that did not change as transparent, or as their colour where the
// table has it; false when the changed dots show more colours than the
// table holds beside transparency.
bool IndexChanges(const Picture& before, const Picture& frame, const GifRectangle& r, Coding* coding) {
  const std::size_t dots = static_cast<std::size_t>(r.width) * r.height;
  const auto transparent = static_cast<std::uint8_t>(coding->transparent);
  coding->indices.resize(dots);
  coding->either.assign(dots, 0);
  std::uint8_t* out = coding->indices.data();
  for (int y = r.y; y < r.y + r.height; ++y, out += r.width) {
    const std::uint32_t* was = Row(before, y) + r.x;
    const std::uint32_t* is = Row(frame, y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      out[x] = transparent;
      if (was[x] == is[x]) continue;
      const int index = coding->table.IndexOf(is[x]);
      if (index < 0) return false;
      out[x] = static_cast<std::uint8_t>(index);
    }
  }
  // Unchanged dots learn their colour's index once every changed colour has
  // one.
  out = coding->indices.data();
  std::uint8_t* either = coding->either.data();
  for (int y = r.y; y < r.y + r.height; ++y, out += r.width, either += r.width) {
    const std::uint32_t* was = Row(before, y) + r.x;
    const std::uint32_t* is = Row(frame, y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      if (was[x] != is[x]) continue;
      const int index = coding->table.Find(is[x]);
      if (index >= 0) {
        out[x] = static_cast<std::uint8_t>(index);
        either[x] = 1;
      }
    }
  }
  return true;
}

// The bits an index takes: the table holds 1 << bits entries.
int TableBits(int entries) {
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

// The frame's blocks: its control extension, image descriptor, colour table
// (unless it uses the file's) and image data.
void AppendImage(const Coding& coding, const GifRectangle& r, int delay_centiseconds,
                 std::vector<std::uint8_t>* out) {
  out->insert(out->end(), {0x21, 0xF9, 0x04});
  out->push_back(kLeaveInPlace | (coding.transparent >= 0 ? kHasTransparency : 0));
  PutWord(delay_centiseconds, out);
  out->push_back(static_cast<std::uint8_t>(std::max(coding.transparent, 0)));
  out->push_back(0);

  const int bits = coding.table.fixed() ? 8 : TableBits(coding.table.entries());
  out->push_back(0x2C);
  PutWord(r.x, out);
  PutWord(r.y, out);
  PutWord(r.width, out);
  PutWord(r.height, out);
  if (coding.table.fixed()) {
    out->push_back(0);
  } else {
    out->push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
    const std::size_t table_at = out->size();
    out->resize(table_at + 3 * (std::size_t{1} << bits), 0);
    std::uint8_t* entry =
        out->data() + table_at +
        3 * static_cast<std::size_t>(coding.table.entries() - coding.table.colours().size());
    for (const std::uint32_t colour : coding.table.colours()) {
      *entry++ = static_cast<std::uint8_t>(colour >> 16);
      *entry++ = static_cast<std::uint8_t>(colour >> 8);
      *entry++ = static_cast<std::uint8_t>(colour);
    }
  }
  // The image data both ways the compression may go on from a full table,
  // the smaller kept.
  const std::size_t data_at = out->size();
  std::vector<std::uint8_t> kept;
  for (const GifTableFull when_full : {GifTableFull::kClear, GifTableFull::kKeep}) {
    AppendGifLzw(coding.indices.data(), coding.either.empty() ? nullptr : coding.either.data(),
                 static_cast<std::uint8_t>(std::max(coding.transparent, 0)), coding.indices.size(),
                 std::max(2, bits), when_full, out);
    if (kept.empty() || out->size() - data_at < kept.size()) kept.assign(out->begin() + data_at, out->end());
    out->resize(data_at);
  }
  out->insert(out->end(), kept.begin(), kept.end());
}

// Keeps the smaller of `coded` and `best` in `best`; `coded` is left empty.
void KeepSmaller(std::vector<std::uint8_t>* coded, std::vector<std::uint8_t>* best) {
  if (best->empty() || coded->size() < best->size()) best->swap(*coded);
  coded->clear();
}

}  // namespace

std::vector<std::uint8_t> GifFileStart(int width, int height, bool file_table) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(width, &out);
  PutWord(height, &out);
  // A table of 256 entries or none, background 0, square dots.
  out.insert(out.end(), {static_cast<std::uint8_t>(file_table ? 0xF7 : 0), 0, 0});
  if (file_table) out.resize(out.size() + 3 * (kGifFileColours + 1), 0);
  out.insert(out.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
  out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00});  // loop forever
  return out;
}

GifFrameScan ScanGifFrame(const Picture* before, const Picture& frame) {
  GifFrameScan scan;
  scan.changed =
      before != nullptr ? ChangedRectangle(*before, frame) : GifRectangle{0, 0, frame.width, frame.height};
  const GifRectangle& r = scan.changed;
  ColourTable seen(0);
  std::uint32_t last = ~0u;
  for (int y = r.y; y < r.y + r.height && scan.colours.size() <= kMaxEntries; ++y) {
    if (y > r.y && SameRow(frame, y, frame, y - 1, r.x, r.width)) continue;
    const std::uint32_t* in = Row(frame, y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      if (in[x] == last) continue;
      last = in[x];
      const int before_count = seen.entries();
      if (seen.IndexOf(in[x]) < 0) {
        scan.colours.push_back(in[x]);  // one past what a table holds
        break;
      }
      if (seen.entries() > before_count) scan.colours.push_back(in[x]);
    }
  }
  return scan;
}

GifRectangle AppendGifFrame(const Picture* before, const Picture& frame, const GifFrameScan& scan,
                            const std::vector<std::uint8_t>* file_indices, int delay_centiseconds,
                            std::vector<std::uint8_t>* out) {
  const GifRectangle& r = scan.changed;
  if (r.width == 0) {
    const GifRectangle dot{0, 0, 1, 1};
    const Coding unchanged{ColourTable(1), 0, {0}, {}};
    AppendImage(unchanged, dot, delay_centiseconds, out);
    return dot;
  }
  std::vector<std::uint8_t> best;
  std::vector<std::uint8_t> coded;
  // The frame's own table, then the file's.
  for (const bool own : {true, false}) {
    if (!own && file_indices == nullptr) break;
    auto table = [&] { return own ? ColourTable(0) : ColourTable(scan.colours, *file_indices); };
    Coding opaque{table(), -1, {}, {}};
    IndexOpaque(frame, r, &opaque);
    AppendImage(opaque, r, delay_centiseconds, &coded);
    KeepSmaller(&coded, &best);
    if (before == nullptr) continue;
    Coding changes{own ? ColourTable(1) : table(), own ? 0 : kGifFileColours, {}, {}};
    if (IndexChanges(*before, frame, r, &changes)) {
      AppendImage(changes, r, delay_centiseconds, &coded);
      KeepSmaller(&coded, &best);
    }
  }
  out->insert(out->end(), best.begin(), best.end());
  return r;
}

}  // namespace platform
