#include "platform/recorder/pipelined_sink.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Frames waiting at most besides those being written: enough to ride out a
// slow frame, few enough that a large recording does not hold much memory.
constexpr std::size_t kQueueDepth = 3;
// Frames waiting and being written hold at most about this much (at least
// one frame), so that frames of the largest sizes do not add up to
// gigabytes.
constexpr std::size_t kFramesHeldBytes = std::size_t{400} << 20;

class Pipeline : public PipelinedSink {
 public:
  explicit Pipeline(std::unique_ptr<FrameSink> sink)
      : sink_(std::move(sink)), queue_depth_(kQueueDepth + sink_->ConcurrentWrites() - 1) {
    for (int i = 0; i < sink_->ConcurrentWrites(); ++i) workers_.emplace_back([this] { Work(); });
  }
  ~Pipeline() override { Stop(); }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    std::shared_ptr<Picture> picture = RoomForFrame(frame, error);
    if (picture == nullptr) return false;
    *picture = frame;  // reuses the spare picture's memory
    Queue({picture, index, false});
    return true;
  }

  // The frame's pixels go to the queue as they are, and a spare picture
  // takes their place: a large frame costs no copy on the caller's thread.
  bool Take(Picture& frame, std::int64_t index, std::string* error) override {
    std::shared_ptr<Picture> picture = RoomForFrame(frame, error);
    if (picture == nullptr) return false;
    picture->Resize(frame.width, frame.height);
    std::swap(*picture, frame);
    Queue({picture, index, false});
    return true;
  }

  bool FitsPictures() const override { return sink_->FitsPictures(); }

  bool Repeat(std::int64_t index, std::string* error) override {
    {
      std::unique_lock lock(mutex_);
      if (!WaitForRoom(lock, error)) return false;
    }
    Queue({last_, index, true});
    return true;
  }

  // Told after the last frame: the frames are written first.
  void EndChapters(const std::vector<RecordedChapter>& chapters) override {
    Stop();
    sink_->EndChapters(chapters);
  }

  bool Close(std::string* error) override {
    Stop();
    if (failed_) return Failed(error);
    return sink_->Close(error);
  }

  void Discard() override {
    Stop();
    sink_->Discard();
  }

 private:
  struct Job {
    std::shared_ptr<const Picture> frame;
    std::int64_t index;
    bool again;  // the same frame as the job before
  };

  // Waits until the queue has room; false if a write failed.
  bool WaitForRoom(std::unique_lock<std::mutex>& lock, std::string* error) {
    changed_.wait(lock, [&] {
      return (queue_.size() < queue_depth_ && queue_.size() + writing_ < frames_held_) || failed_;
    });
    return !failed_ || Failed(error);
  }

  // Once the queue has room, a picture no job holds, to put `frame` in;
  // null if a write failed.
  std::shared_ptr<Picture> RoomForFrame(const Picture& frame, std::string* error) {
    std::unique_lock lock(mutex_);
    const std::size_t bytes = frame.pixels.size() * sizeof(std::uint32_t);
    frames_held_ = std::max<std::size_t>(1, kFramesHeldBytes / std::max<std::size_t>(bytes, 1));
    if (!WaitForRoom(lock, error)) return nullptr;
    // Jobs let go of their pictures under the lock, so a count of one here
    // means only this list holds it.
    for (const std::shared_ptr<Picture>& picture : pictures_) {
      if (picture.use_count() == 1) return picture;
    }
    return pictures_.emplace_back(std::make_shared<Picture>());
  }

  void Queue(Job job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(job);
      last_ = job.frame;
    }
    changed_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      ++writing_;
      if (!failed_) {
        lock.unlock();
        std::string error;
        const bool written = job.again ? sink_->WriteAgain(*job.frame, job.index, &error)
                                       : sink_->Write(*job.frame, job.index, &error);
        lock.lock();
        if (!written) {
          failed_ = true;
          error_ = error;
        }
      }
      job.frame.reset();
      --writing_;
      changed_.notify_all();
    }
  }

  // Lets the threads write what is queued and end.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
      if (worker.joinable()) worker.join();
    }
  }

  bool Failed(std::string* error) const {
    *error = error_;
    return false;
  }

  std::unique_ptr<FrameSink> sink_;
  std::size_t queue_depth_;
  std::size_t frames_held_ = kQueueDepth;  // waiting and being written, by their size
  std::size_t writing_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<std::shared_ptr<Picture>> pictures_;  // every picture made, held by jobs or spare
  std::shared_ptr<const Picture> last_;             // the picture queued last
  bool stopping_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<PipelinedSink> Pipelined(std::unique_ptr<FrameSink> sink) {
  return std::make_unique<Pipeline>(std::move(sink));
}

}  // namespace platform
