// The clip encoder's AV1 handling (the machine-worker script in
// web/index.html), against streams FFmpeg's libaom encoder makes in each
// shape a sequence header takes: the header's fields read as ffprobe reads
// them, the chunk kept without its temporal delimiters and with its colour
// range marked full, which ffprobe then reads, the samples decoding alike,
// and the track's configuration (av1C) telling the same fields.
//
//   node clip_av1_test.mjs INDEX_HTML
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import vm from "node:vm";

import { check, finish } from "./checks.mjs";

const page = fs.readFileSync(process.argv[2], "utf8");
const script = page.match(/<script type="text\/x-worker" id="machine-worker">([^]*?)<\/script>/)[1];
const worker = vm.createContext({ MessageChannel, TextEncoder, Blob, console });
vm.runInContext(script, worker);

// [name, FFmpeg's options, the header's fields]
const kStreams = [
  ["4:2:0", ["-pix_fmt", "yuv420p"], { profile: 0, highBitDepth: 0, monochrome: 0, subsamplingX: 1, subsamplingY: 1 }],
  ["10-bit", ["-pix_fmt", "yuv420p10le"], { profile: 0, highBitDepth: 1, monochrome: 0, subsamplingX: 1, subsamplingY: 1 }],
  ["4:4:4", ["-pix_fmt", "yuv444p"], { profile: 1, highBitDepth: 0, monochrome: 0, subsamplingX: 0, subsamplingY: 0 }],
  ["4:2:2 12-bit", ["-pix_fmt", "yuv422p12le"], { profile: 2, twelveBit: 1, subsamplingX: 1, subsamplingY: 0 }],
  ["monochrome", ["-pix_fmt", "gray"], { profile: 0, monochrome: 1 }],
  ["timing info", ["-pix_fmt", "yuv420p", "-aom-params", "timing-info=constant"], { profile: 0, subsamplingX: 1 }],
  ["a decoder model", ["-pix_fmt", "yuv420p", "-aom-params", "timing-info=model"], { profile: 0, subsamplingX: 1 }],
  ["colours described", ["-pix_fmt", "yuv420p", "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709"],
   { profile: 0, subsamplingX: 1 }],
  ["chroma at the top left", ["-pix_fmt", "yuv420p", "-aom-params", "chroma-sample-position=colocated"], { samplePosition: 2 }],
];

const work = fs.mkdtempSync(path.join(os.tmpdir(), "clip-av1-"));
const probe = file => JSON.parse(execFileSync("ffprobe", ["-v", "error", "-show_entries",
  "stream=profile,pix_fmt,color_range,color_space", "-of", "json", file], { encoding: "utf8" })).streams[0];
const decoded = file => execFileSync("ffmpeg", ["-v", "error", "-i", file, "-f", "rawvideo", "-"], { maxBuffer: 1 << 26 });
try {
  for (const [name, options, fields] of kStreams) {
    const file = path.join(work, "stream.obu");
    execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=70", "-frames:v", "2",
                            "-c:v", "libaom-av1", "-cpu-used", "8", "-b:v", "1M", ...options, "-f", "obu", file]);
    // The two frames' chunks, each from its temporal delimiter on.
    const stream = new Uint8Array(fs.readFileSync(file));
    const starts = worker.obusOf(stream).filter(obu => obu.type === 2).map(obu => obu.start);
    const [first, second] = [0, 1].map(index => stream.slice(starts[index], starts[index + 1]));
    const sequence = worker.obusOf(first).find(obu => obu.type === 1);
    const header = worker.sequenceHeader(first, sequence.payload);
    const job = {};
    const kept = [first, second].map(chunk => worker.fullRangeAv1(chunk.slice(), job));
    const delimited = path.join(work, "kept.obu");
    fs.writeFileSync(delimited, Buffer.concat(kept.flatMap(chunk => [Buffer.from([0x12, 0]), chunk])));
    const [before, after] = [probe(file), probe(delimited)];
    const configuration = job.codecPrivate;
    const told = {
      profile: configuration[1] >> 5, highBitDepth: (configuration[2] >> 6) & 1, twelveBit: (configuration[2] >> 5) & 1,
      monochrome: (configuration[2] >> 4) & 1, subsamplingX: (configuration[2] >> 3) & 1,
      subsamplingY: (configuration[2] >> 2) & 1, samplePosition: configuration[2] & 3 };
    check(Object.entries(fields).every(([key, value]) => header[key] === value && told[key] === value) &&
          Object.keys(told).every(key => told[key] === header[key]) && header.level === (configuration[1] & 31) &&
          configuration[0] === 0x81 && configuration.subarray(4).every((byte, i) => byte === kept[0][i]),
      `${name}: the sequence header reads ${JSON.stringify(header)}, the track's configuration the same`);
    check(kept.every(chunk => worker.obusOf(chunk).every(obu => obu.type !== 2)) && after.color_range === "pc" &&
          after.profile === before.profile && after.pix_fmt === before.pix_fmt && after.color_space === before.color_space &&
          decoded(delimited).equals(decoded(file)),
      `${name}: kept without temporal delimiters, ${before.pix_fmt} ${before.color_range} ` +
      `marked ${after.color_range}, the pictures decoding alike`);
  }
  // A sequence header cut short (its size says 4 bytes), padding after it,
  // is refused, nothing written past it.
  const chunk = new Uint8Array([0x0a, 4, 0x00, 0x00, 0x00, 0x10, 0x7a, 2, 0x00, 0x00]);
  const said = (() => {
    try {
      worker.fullRangeAv1(chunk, {});
      return "nothing";
    } catch (error) {
      return error.message;
    }
  })();
  check(said === "an AV1 sequence header ends before its colours" && chunk.subarray(6).join() === "122,2,0,0",
    `a sequence header cut short: "${said}", the OBU after it untouched`);
} catch (error) {
  check(false, `the run stopped: ${error.stack}`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
finish();
