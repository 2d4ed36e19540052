#include "platform/recorder/gif_file_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/host_support/output_file.h"
#include "platform/pc/vga_timing.h"
#include "platform/recorder/gif_frame_coder.h"

namespace platform {
namespace {

// GIF counts time in hundredths of a second, and players stretch a delay of
// one hundredth to ten: a GIF holds the picture on screen for each fiftieth
// of a second, as a 50 Hz display would, which drops VGA frames evenly.
constexpr int kSlotsPerSecond = 50;
constexpr int kSlotCentiseconds = 100 / kSlotsPerSecond;

// Coders side by side: as many as there are cores, up to a number that
// keeps the frames they hold in memory few.
int CoderThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8); }
// The frames waiting or being coded hold at most about this much memory (at
// least one frame), so that a recording of any size stays small.
constexpr std::size_t kFramesInFlightBytes = std::size_t{256} << 20;

// The first fiftieth of a second at or after the start of VGA frame `index`.
std::int64_t FirstSlot(std::int64_t index) {
  // Fiftieths a VGA frame lasts, as a fraction in lowest terms.
  constexpr std::int64_t kNumerator =
      vga_timing::kLineNsNumerator * vga_timing::kLinesPerFrame * kSlotsPerSecond;
  constexpr std::int64_t kDenominator = vga_timing::kLineNsDenominator * std::int64_t{1'000'000'000};
  constexpr std::int64_t kCommon = std::gcd(kNumerator, kDenominator);
  constexpr std::int64_t kSlots = kNumerator / kCommon;
  constexpr std::int64_t kFrames = kDenominator / kCommon;
  return (index * kSlots + kFrames - 1) / kFrames;
}

class GifFileSink : public FrameSink {
 public:
  ~GifFileSink() override { Discard(); }

  bool Open(const std::string& path, FrameSize size, std::string* error) {
    file_ = OutputFile::Create(path, error);
    if (file_ == nullptr) return false;
    // The file's colour table is written when the recording is complete,
    // over the start: a pipe has only the frames' own tables.
    file_table_ = file_->plain_file();
    const std::vector<std::uint8_t> start = GifFileStart(size.width, size.height, file_table_);
    if (!WriteBytes(start, error)) return false;
    const std::size_t frame_bytes =
        static_cast<std::size_t>(size.width) * size.height * sizeof(std::uint32_t);
    const int threads = CoderThreads();
    in_flight_ = std::clamp<std::size_t>(kFramesInFlightBytes / frame_bytes, 1, 2 * threads);
    for (int i = 0; i < threads; ++i) coders_.emplace_back([this] { Code(); });
    return true;
  }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    // VGA frame `index` is on screen for the fiftieths from its start to the
    // next frame's start; most cover one, some none.
    const std::int64_t end = FirstSlot(index + 1);
    bool written = false;
    std::shared_ptr<const Picture> copy;
    for (std::int64_t slot = std::max(FirstSlot(index), next_slot_); slot < end; ++slot) {
      if (copy == nullptr) copy = std::make_shared<const Picture>(frame);
      if (!Add(copy, error)) return false;
      next_slot_ = slot + 1;
      written = true;
    }
    // The last frame of a recording is the program's last screen: it is
    // written at Close if it covered no fiftieth.
    unwritten_ = written ? Picture{} : frame;
    return true;
  }

  bool Close(std::string* error) override {
    if (!unwritten_.pixels.empty() && !Add(std::make_shared<const Picture>(unwritten_), error)) return false;
    while (!jobs_.empty()) {
      if (!WriteOldest(error)) return false;
    }
    StopCoders();
    if (!WriteBytes({kGifFileEnd}, error) || !WriteFileTable(error)) return false;
    const bool completed = file_->Complete(error);
    file_.reset();
    return completed;
  }

  void Discard() override {
    StopCoders();
    if (file_ != nullptr) file_->Discard();
    file_.reset();
  }

 private:
  struct Job {
    std::shared_ptr<const Picture> before;  // null for the first frame
    std::shared_ptr<const Picture> frame;
    GifFrameScan scan;
    bool scanned = false;
    std::vector<std::uint8_t> file_indices;  // of the scan's colours; empty: none
    bool file_table = false;                 // the frame may use the file's table
    std::vector<std::uint8_t> bytes;
    bool done = false;
  };

  // The next fiftieth, coded beside the ones before it.
  bool Add(std::shared_ptr<const Picture> frame, std::string* error) {
    auto job = std::make_unique<Job>();
    job->before = std::move(last_);
    job->frame = frame;
    last_ = std::move(frame);
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    work_.notify_one();
    while (jobs_.size() > in_flight_) {
      if (!WriteOldest(error)) return false;
    }
    return true;
  }

  // Waits for the oldest frame's bytes and writes them.
  bool WriteOldest(std::string* error) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return jobs_.front()->done; });
      job = std::move(jobs_.front());
      jobs_.pop_front();
      --scans_taken_;
      --placed_;
      --codings_taken_;
    }
    return WriteBytes(job->bytes, error);
  }

  // A coder's thread: scans frames, and codes those whose colours have
  // their places in the file's table, the oldest first, until stopped.
  void Code() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stopping_ || codings_taken_ < placed_ || scans_taken_ < jobs_.size(); });
      if (stopping_) return;
      if (codings_taken_ < placed_) {
        Job& job = *jobs_[codings_taken_++];
        lock.unlock();
        AppendGifFrame(job.before.get(), *job.frame, job.scan, job.file_table ? &job.file_indices : nullptr,
                       kSlotCentiseconds, &job.bytes);
        job.before.reset();
        job.frame.reset();
        lock.lock();
        job.done = true;
        done_.notify_all();
      } else {
        Job& job = *jobs_[scans_taken_++];
        lock.unlock();
        job.scan = ScanGifFrame(job.before.get(), *job.frame);
        lock.lock();
        job.scanned = true;
        PlaceColours();
        work_.notify_all();
      }
    }
  }

  // Gives the colours of the frames scanned, in order, their places in the
  // file's table while it has room. Called with mutex_ held.
  void PlaceColours() {
    for (; placed_ < jobs_.size() && jobs_[placed_]->scanned; ++placed_) {
      Job& job = *jobs_[placed_];
      if (!file_table_ || job.scan.colours.size() > kGifFileColours) continue;
      job.file_table = true;
      for (const std::uint32_t colour : job.scan.colours) {
        auto [at, added] = file_places_.try_emplace(colour, static_cast<std::uint8_t>(file_colours_.size()));
        if (added && file_colours_.size() == kGifFileColours) {
          file_places_.erase(at);
          job.file_table = false;
          continue;
        }
        if (added) file_colours_.push_back(colour);
        job.file_indices.push_back(at->second);
      }
    }
  }

  // The file's colour table, over the one its start left black.
  bool WriteFileTable(std::string* error) {
    if (!file_table_) return true;
    std::vector<std::uint8_t> table(3 * (kGifFileColours + 1), 0);
    for (std::size_t i = 0; i < file_colours_.size(); ++i) {
      table[3 * i] = static_cast<std::uint8_t>(file_colours_[i] >> 16);
      table[3 * i + 1] = static_cast<std::uint8_t>(file_colours_[i] >> 8);
      table[3 * i + 2] = static_cast<std::uint8_t>(file_colours_[i]);
    }
    if (pwrite(file_->descriptor(), table.data(), table.size(), kGifFileTableOffset) ==
        static_cast<ssize_t>(table.size())) {
      return true;
    }
    *error = file_->WriteError(errno != 0 ? errno : ENOSPC);
    return false;
  }

  void StopCoders() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& coder : coders_) coder.join();
    coders_.clear();
  }

  bool WriteBytes(const std::vector<std::uint8_t>& bytes, std::string* error) {
    if (file_->Write(bytes.data(), bytes.size())) return true;
    *error = file_->WriteError(0);
    return false;
  }

  std::unique_ptr<OutputFile> file_;  // the partial file until Close renames it
  std::int64_t next_slot_ = 0;
  Picture unwritten_;
  std::shared_ptr<const Picture> last_;  // the frame added last

  std::size_t in_flight_ = 1;  // frames waiting or being coded, at most
  std::vector<std::thread> coders_;
  std::mutex mutex_;
  std::condition_variable work_;           // a frame to code, or the end
  std::condition_variable done_;           // a frame coded
  std::deque<std::unique_ptr<Job>> jobs_;  // in order, the oldest first
  // How many of jobs_, from the front, a coder has taken to scan, have their
  // colours placed, a coder has taken to code.
  std::size_t scans_taken_ = 0;
  std::size_t placed_ = 0;
  std::size_t codings_taken_ = 0;
  bool stopping_ = false;

  bool file_table_ = false;                  // the file has a colour table of its own
  std::vector<std::uint32_t> file_colours_;  // its entries so far
  std::unordered_map<std::uint32_t, std::uint8_t> file_places_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenGifFileSink(const std::string& path, FrameSize size, std::string* error) {
  auto sink = std::make_unique<GifFileSink>();
  if (!sink->Open(path, size, error)) return nullptr;
  return sink;
}

}  // namespace platform
