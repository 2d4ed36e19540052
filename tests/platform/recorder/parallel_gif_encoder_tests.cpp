#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recorder/parallel_gif_encoder.h"

namespace platform {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr int kFrames = 41;

AVCodecContext* OpenGifEncoder(int* status) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = kWidth;
  encoder->height = kHeight;
  encoder->pix_fmt = AV_PIX_FMT_PAL8;
  encoder->time_base = {1, 50};
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  *status = avcodec_open2(encoder, codec, nullptr);
  if (*status < 0) avcodec_free_context(&encoder);
  return encoder;
}

// Frame n: a block that moves and changes colour over a still background,
// some frames the one before again, and from frame 12 to 19 a palette other
// than the first (the packets carry one of their own).
AVFrame* MakeFrame(int n) {
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_PAL8;
  frame->width = kWidth;
  frame->height = kHeight;
  if (av_frame_get_buffer(frame, 0) < 0) return nullptr;
  const int shown = n % 7 == 3 ? n - 1 : n;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool in_block = x >= shown % 20 && x < shown % 20 + 8 && y >= shown % 13 && y < shown % 13 + 6;
      frame->data[0][y * frame->linesize[0] + x] =
          static_cast<std::uint8_t>(in_block ? 1 + shown % 5 : (x / 4 + y / 4) % 3 + 10);
    }
  }
  auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
  for (std::uint32_t i = 0; i < 256; ++i) {
    palette[i] = 0xff000000u | (n >= 12 && n < 20 ? 0x00ff00u ^ (i * 0x010203u) : i * 0x030201u);
  }
  frame->pts = n;
  return frame;
}

struct Packet {
  std::vector<std::uint8_t> bytes;
  std::int64_t pts;
  int flags;
  bool operator==(const Packet&) const = default;
};

std::vector<Packet> Taken(std::vector<AVPacket*>* packets) {
  std::vector<Packet> taken;
  for (AVPacket*& packet : *packets) {
    taken.push_back({{packet->data, packet->data + packet->size}, packet->pts, packet->flags});
    av_packet_free(&packet);
  }
  packets->clear();
  return taken;
}

// What one encoder given every frame in turn makes.
std::vector<Packet> EncodedInTurn() {
  int status = 0;
  AVCodecContext* encoder = OpenGifEncoder(&status);
  EXPECT_NE(encoder, nullptr);
  std::vector<AVPacket*> packets;
  for (int n = 0; n < kFrames; ++n) {
    AVFrame* frame = MakeFrame(n);
    EXPECT_EQ(avcodec_send_frame(encoder, frame), 0);
    av_frame_free(&frame);
    AVPacket* packet = av_packet_alloc();
    EXPECT_EQ(avcodec_receive_packet(encoder, packet), 0);
    packets.push_back(packet);
  }
  avcodec_free_context(&encoder);
  return Taken(&packets);
}

// Runs go to the lanes in turn, some of them taking up a run long after the
// first frame, some the run right after their last: every packet must be the
// one the single encoder made, in the same order.
TEST(ParallelGifEncoderTest, MakesThePacketsOfOneEncoderGivenEveryFrame) {
  const std::vector<Packet> expected = EncodedInTurn();
  ASSERT_EQ(expected.size(), std::size_t(kFrames));
  for (const int lanes : {1, 2, 3, 6}) {
    ParallelGifEncoder encoder;
    ASSERT_EQ(encoder.Start(lanes, OpenGifEncoder), 0);
    std::vector<AVPacket*> ready;
    for (int n = 0; n < kFrames; ++n) ASSERT_EQ(encoder.Send(MakeFrame(n), &ready), 0);
    ASSERT_EQ(encoder.Finish(&ready), 0);
    const std::vector<Packet> packets = Taken(&ready);
    ASSERT_EQ(packets.size(), expected.size()) << lanes << " lanes";
    for (std::size_t k = 0; k < packets.size(); ++k) {
      EXPECT_TRUE(packets[k] == expected[k]) << lanes << " lanes, packet " << k;
    }
  }
}

}  // namespace
}  // namespace platform
