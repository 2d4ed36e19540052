#include "platform/recorder/webp_file_sink.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

// WebP counts time in milliseconds: a VGA frame (14.27 ms) is on screen from
// the millisecond nearest its start to the one nearest the next frame's, 14
// or 15 of them, so that the durations add up to the true time.
int FrameMilliseconds(std::int64_t index) {
  return static_cast<int>((vga_timing::FrameStart(index) + 500'000) / 1'000'000);
}

// How the lossless coder works on each rectangle: method 3 (of 0 to 6) at
// the most effort within it. On the show's frames, few colours in large
// runs, that is smaller than the usual method 4 at 75 (the tools' default)
// at its speed; methods 5 and 6 gain little more at three to twenty times
// the time.
constexpr int kLosslessMethod = 3;
constexpr float kLosslessEffort = 100;

std::string Refusal(const std::string& path, const std::string& why) {
  return "cannot record to " + Quoted(path) + ": " + why;
}

class WebpFileSink : public FrameSink {
 public:
  ~WebpFileSink() override { Discard(); }

  bool Open(const std::string& path, FrameSize size, std::string* error) {
    path_ = path;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_) || !WebPPictureInit(&picture_)) {
      *error = Refusal(path, "the WebP library is not the version it was built with");
      return false;
    }
    options.anim_params.loop_count = 0;  // played again and again, as a GIF is
    options.anim_params.bgcolor = 0xff000000;
    // No key frames but the first: each frame is the rectangle that
    // changed, the show's frames mostly change in a part of the picture.
    options.kmax = 0;
    options.allow_mixed = 0;
    config_.lossless = 1;
    config_.method = kLosslessMethod;
    config_.quality = kLosslessEffort;
    picture_.width = size.width;
    picture_.height = size.height;
    picture_.use_argb = 1;
    if (!WebPValidateConfig(&config_) || !WebPPictureAlloc(&picture_)) {
      *error = Refusal(path, "out of memory");
      return false;
    }
    encoder_ = WebPAnimEncoderNew(size.width, size.height, &options);
    if (encoder_ == nullptr) {
      *error = Refusal(path, "cannot start the WebP encoder");
      return false;
    }
    file_ = OutputFile::Create(path, error);
    return file_ != nullptr;
  }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    // The dots are 0x00RRGGBB words: in memory B, G, R and a byte ignored.
    if (!WebPPictureImportBGRX(&picture_, reinterpret_cast<const std::uint8_t*>(frame.pixels.data()),
                               frame.width * 4)) {
      *error = Refusal(path_, "out of memory");
      return false;
    }
    if (!WebPAnimEncoderAdd(encoder_, &picture_, FrameMilliseconds(index), &config_)) return Failed(error);
    end_index_ = index + 1;
    return true;
  }

  // A frame that is the one before again only makes that one last longer:
  // the next frame's start, or the end, says how long.
  bool WriteAgain(const Picture&, std::int64_t index, std::string*) override {
    end_index_ = index + 1;
    return true;
  }

  bool Close(std::string* error) override {
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, FrameMilliseconds(end_index_), nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
      return Failed(error);
    }
    Release();
    const bool written = file_->Write(data.bytes, data.size);
    WebPDataClear(&data);
    if (!written) {
      *error = file_->WriteError(0);
      return false;
    }
    const bool completed = file_->Complete(error);
    file_.reset();
    return completed;
  }

  void Discard() override {
    if (file_ != nullptr) file_->Discard();
    file_.reset();
    Release();
  }

 private:
  bool Failed(std::string* error) {
    const char* why = WebPAnimEncoderGetError(encoder_);
    *error = Refusal(path_, why != nullptr && why[0] != '\0' ? why : "the WebP encoder failed");
    return false;
  }

  void Release() {
    WebPAnimEncoderDelete(encoder_);
    encoder_ = nullptr;
    WebPPictureFree(&picture_);
  }

  std::string path_;
  WebPConfig config_{};
  WebPPicture picture_{};  // each frame as the encoder takes it
  WebPAnimEncoder* encoder_ = nullptr;
  std::int64_t end_index_ = 0;        // the frame after the last one written
  std::unique_ptr<OutputFile> file_;  // the partial file until Close renames it
};

}  // namespace

std::unique_ptr<FrameSink> OpenWebpFileSink(const std::string& path, FrameSize size, std::string* error) {
  auto sink = std::make_unique<WebpFileSink>();
  if (!sink->Open(path, size, error)) return nullptr;
  return sink;
}

}  // namespace platform
