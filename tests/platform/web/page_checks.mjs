// What the page tests compare the page with, in any browser: a headless
// native run's pictures, and a clip the page records, decoded by FFmpeg's
// tools.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const kVgaFramesPerSecond = 70.086;

// A PPM file's picture, as the canvas holds it (RGBA).
export function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString("latin1", 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rgb = data.subarray(header[0].length);
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgb.copy(rgba, 4 * i, 3 * i, 3 * i + 3);
    rgba[4 * i + 3] = 255;
  }
  return { width, height, rgba };
}

// Headless native runs by the capture tool, where the page's kuva1.pcx is
// (the same file the page reads): run(PROGRAM, "STRIDE,LIMIT") keeps every
// STRIDE-th picture; frame(PROGRAM, FRAME) is one frame's picture, kept.
export function nativeRuns(captureTool, pageDir) {
  function run(program, schedule) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `web-page-test-${program}-`));
    const said = execFileSync(captureTool, [program, schedule, dir], { cwd: pageDir, encoding: "utf8" });
    const [, exitCode, frames] = said.match(/exit (\d+) frames (\d+)/);
    const pictures = new Map();
    for (const file of fs.readdirSync(dir)) {
      const picture = readPpm(path.join(dir, file));
      picture.sha256 = createHash("sha256").update(picture.rgba).digest("hex");
      pictures.set(path.basename(file, ".ppm"), picture);
    }
    fs.rmSync(dir, { recursive: true });
    return { exitCode: Number(exitCode), frames: Number(frames), pictures };
  }
  const frames = new Map();
  function frame(program, at) {
    const key = `${program} ${at}`;
    if (!frames.has(key)) frames.set(key, run(program, at === 0 ? "1,1" : `${at},${at + 1}`).pictures.get(`frame-${at}`));
    return frames.get(key);
  }
  return { run, frame };
}

// An expression for the page: the show's next report where it is (its
// worker's, about once a second while it plays on) that has reached frame
// `frame`, as [its frame, when the page heard it], or null after 30 s.
// Waiting so asks nothing of the page meanwhile, whose thread it measures.
export const reportReachingExpression = frame => `new Promise(resolve => {
  const done = value => {
    clearTimeout(giveUp);
    showWorker.worker.removeEventListener("message", heard);
    resolve(value);
  };
  const heard = ({ data }) => { if (data.at && demo.at >= ${frame}) done([demo.at, demo.atMs]); };
  const giveUp = setTimeout(() => done(null), 30000);
  showWorker.worker.addEventListener("message", heard); })`;

// An expression for the page that records the clip FROM to TO with the Clip
// controls (and cancels it at once, if asked) and gives what the page said,
// the names it saved under and the file (base64).
export const recordClipExpression = (from, to, cancel) => `(async () => {
    const made = [], click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () { if (this.download) made.push([this.download, this.href]); else click.call(this); };
    const said = document.getElementById("clip-said");
    document.getElementById("clip-from").value = "${from}";
    document.getElementById("clip-to").value = "${to}";
    document.getElementById("clip-record").click();
    if (${cancel}) document.getElementById("clip-cancel").click();
    const started = performance.now();
    while (!/^(Saved|The clip)/.test(said.textContent) && performance.now() - started < 120000) {
      await new Promise(resolve => requestAnimationFrame(resolve));
    }
    HTMLAnchorElement.prototype.click = click;
    if (made.length !== 1) return { said: said.textContent, names: made.map(m => m[0]) };
    const bytes = new Uint8Array(await (await fetch(made[0][1])).arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return { said: said.textContent, names: [made[0][0]], file: btoa(text) }; })()`;

// The clip's video stream as ffprobe reads it: codec_name, width, height,
// nb_read_frames and r_frame_rate.
export function probeClip(file) {
  return JSON.parse(execFileSync("ffprobe", ["-v", "error", "-count_frames", "-show_entries",
    "stream=codec_name,width,height,nb_read_frames,r_frame_rate", "-of", "json", file], { encoding: "utf8" })).streams[0];
}

// The clip's key frames, by their index in the file.
export function keyFrames(file) {
  const packets = JSON.parse(execFileSync("ffprobe", ["-v", "error", "-select_streams", "v", "-show_entries",
    "packet=flags", "-of", "json", file], { encoding: "utf8" })).packets;
  return packets.flatMap((packet, index) => (packet.flags.startsWith("K") ? [index] : []));
}

// For the clip's first and last frames (the native run's frames `from` and
// `to`), the mean difference of each colour from the native picture of its
// own frame and of the frames before and after it: { index, frame, before,
// own, after }.
export function clipDistances(file, probed, { from, to }, nativeFrame, program) {
  const decoded = execFileSync("ffmpeg", ["-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                               { maxBuffer: 1 << 28 });
  const size = probed.width * probed.height * 3, count = decoded.length / size;
  const apart = (index, frame) => {
    const native = nativeFrame(program, frame).rgba;
    let sum = 0;
    for (let i = 0, j = index * size; i < native.length; i += 4, j += 3) {
      for (let c = 0; c < 3; ++c) sum += Math.abs(native[i + c] - decoded[j + c]);
    }
    return sum / size;
  };
  return [[0, from], [count - 1, to]].map(([index, frame]) => {
    const [before, own, after] = [frame - 1, frame, frame + 1].map(f => apart(index, f));
    return { index, frame, before, own, after };
  });
}
