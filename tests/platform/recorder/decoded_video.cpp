/*
 * Opens a video file, picks one video stream and turns each frame its decoder yields into a
 * picture plus a time in seconds. DecodeVideo sets up the demuxer and decoder in Reader, then
 * feeds packets in file order and collects finished frames after each one. A last drain fetches
 * frames the decoder still holds. Setup failures it detects fill in the error and return an empty
 * result.
 */
#include "tests/platform/recorder/decoded_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace platform::testing {
namespace {

struct Reader {
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* to_rgb = nullptr;
  // FFmpeg's free functions accept null here, so an early return may leave later members unset.
  ~Reader() {
    sws_freeContext(to_rgb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
  }
};

}  // namespace

DecodedVideo DecodeVideo(const std::string& path, std::string* error) {
  DecodedVideo video;
  Reader r;
  if (avformat_open_input(&r.input, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(r.input, nullptr) < 0) {
    *error = "cannot open " + path;
    return {};
  }
  const int index = av_find_best_stream(r.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    *error = "no video stream in " + path;
    return {};
  }
  AVStream* stream = r.input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  r.decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(r.decoder, stream->codecpar);
  if (avcodec_open2(r.decoder, codec, nullptr) < 0) {
    *error = "cannot decode " + path;
    return {};
  }
  video.codec = codec->name;
  video.primaries = stream->codecpar->color_primaries;
  video.transfer = stream->codecpar->color_trc;
  video.matrix = stream->codecpar->color_space;
  if (stream->avg_frame_rate.num > 0) video.frame_rate = av_q2d(stream->avg_frame_rate);
  r.frame = av_frame_alloc();
  r.packet = av_packet_alloc();

  auto take_frames = [&]() {
    // One packet may yield no frame or several; any nonzero result, including "needs more input",
    // ends the loop.
    while (avcodec_receive_frame(r.decoder, r.frame) == 0) {
      Picture picture;
      picture.Resize(r.frame->width, r.frame->height);
      r.to_rgb = sws_getCachedContext(
          r.to_rgb, r.frame->width, r.frame->height, static_cast<AVPixelFormat>(r.frame->format),
          r.frame->width, r.frame->height, AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      // RGB and untagged frames keep swscale's default coefficients.
      if (r.frame->colorspace != AVCOL_SPC_RGB && r.frame->colorspace != AVCOL_SPC_UNSPECIFIED) {
        const int* coefficients = sws_getCoefficients(r.frame->colorspace);
        // Output is full range; 0 and 1 << 16 (1.0 in 16.16 fixed point) leave brightness,
        // contrast and saturation unchanged.
        sws_setColorspaceDetails(r.to_rgb, coefficients, r.frame->color_range == AVCOL_RANGE_JPEG,
                                 coefficients, 1, 0, 1 << 16, 1 << 16);
      }
      std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data())};
      const int strides[] = {picture.width * 4};
      sws_scale(r.to_rgb, r.frame->data, r.frame->linesize, 0, r.frame->height, planes, strides);
      // Clears the unused top byte so pixels compare equal as plain 0xRRGGBB.
      for (auto& pixel : picture.pixels) pixel &= 0xffffff;
      video.frames.push_back(std::move(picture));
      // Timestamps count time base units: 14 at 1/1000 is 0.014 seconds.
      video.seconds.push_back(r.frame->best_effort_timestamp * av_q2d(stream->time_base));
    }
  };
  while (av_read_frame(r.input, r.packet) >= 0) {
    if (r.packet->stream_index == index) avcodec_send_packet(r.decoder, r.packet);
    av_packet_unref(r.packet);
    take_frames();
  }
  // A null packet starts draining; without it, frames held back for reordering would be lost.
  avcodec_send_packet(r.decoder, nullptr);
  take_frames();
  return video;
}

}  // namespace platform::testing
