// The web page in headless Firefox, against headless native runs: a moment
// opens on the native run's picture, the player's keys pause, step and seek
// to the native pictures, and a clip's frames are the native run's (within
// the encoder's rounding). Firefox's encoder takes no quantizer for a frame,
// and its VP9 smears the walls' shades at any bitrate, so its clips are AV1
// in temporal layers, converted to full range by the page: each frame is
// several times nearer its own native frame than its neighbours (as in
// Chromium's VP9, web_page_test.mjs); the figures are printed.
//
//   node --experimental-websocket firefox_page_test.mjs PAGE_DIR CAPTURE_FRAMES
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { check, finish } from "./checks.mjs";
import { startFirefox } from "./firefox_driver.mjs";
import { clipDistances, keyFrames, kVgaFramesPerSecond, nativeRuns, probeClip, recordClipExpression } from "./page_checks.mjs";
import { servePage } from "./page_driver.mjs";

const [pageDir, captureTool] = process.argv.slice(2).map(p => path.resolve(p));
const { frame: nativeFrame } = nativeRuns(captureTool, pageDir);

const server = await servePage(pageDir);
const firefox = await startFirefox();
const { tab } = firefox;
const { evaluate, waitFor } = tab;

// Whether the page kept frame `frame`'s picture (the next it was shown,
// asked for by `act`) as the native run has it; the frame it kept.
async function nextPicture(act) {
  await evaluate("keepNextPicture()");
  await act();
  return waitFor("!demo.keepNext && demo.captures.at(-1).sha256 !== null ? Number(demo.captures.at(-1).label.slice(6)) : null", 60_000);
}
async function isNative(frame) {
  const kept = await evaluate(`(demo.captures.find(c => c.label === "frame-${frame}") || {}).sha256`);
  return kept !== undefined && kept === nativeFrame("intro", frame).sha256;
}
const settled = async () => {
  for (let pictures = -1; pictures !== await evaluate("demo.pictures");) {
    pictures = await evaluate("demo.pictures");
    await evaluate("new Promise(resolve => { let left = 15; const next = () => (--left <= 0 ? resolve(true) : requestAnimationFrame(next)); requestAnimationFrame(next); })");
  }
};

try {
  await tab.setViewport(1280, 800);
  // A moment opens on the native run's picture there.
  await tab.open(`${server.origin}/?play=intro#t=starfield`);
  const first = await waitFor("demo.captures.length > 0 && demo.captures[0].sha256 !== null ? Number(demo.captures[0].label.slice(6)) : null", 60_000);
  check(first === 2587 && await isNative(first), `#t=starfield opens intro at frame ${first}, the native run's picture`);

  // Keys: k pauses, . shows the next frame, l goes 10 s on; each picture
  // the native run's.
  await tab.press("k");
  const paused = await waitFor("demo.paused === true", 5_000);
  await settled();
  const held = await evaluate("demo.frame");
  const stepped = await nextPicture(() => tab.press("."));
  check(paused && stepped === held + 1 && await isNative(stepped), `k pauses at ${held}; . shows frame ${stepped}, the native run's picture`);
  const on = await nextPicture(() => tab.press("l"));
  check(on === stepped + Math.round(10 * kVgaFramesPerSecond) && await isNative(on) && await evaluate("demo.paused"),
    `l goes 10 s on, still paused, to frame ${on}, the native run's picture`);

  // A clip of 0:38.5 to 0:40.5: every frame once, AV1 at the VGA's rate, a
  // key frame every 2 s, its first and last frames the native run's.
  await waitFor("demo.machineReadyMs", 60_000);
  await evaluate(`document.getElementById("clip-open").click()`);
  const span = { from: Math.floor(38.5 * kVgaFramesPerSecond), to: Math.floor(40.5 * kVgaFramesPerSecond) };
  const started = Date.now();
  const clipped = await evaluate(recordClipExpression("0:38.5", "0:40.5", false));
  const seconds = (Date.now() - started) / 1000;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "web-page-firefox-clip-")), "clip.webm");
  if (clipped.file) fs.writeFileSync(file, Buffer.from(clipped.file, "base64"));
  const probed = clipped.file && probeClip(file);
  const [rateTop, rateBottom] = probed ? probed.r_frame_rate.split("/").map(Number) : [0, 1];
  const keys = probed ? keyFrames(file) : [];
  check(probed && probed.codec_name === "av1" && Number(probed.nb_read_frames) === span.to + 1 - span.from &&
        Math.abs(rateTop / rateBottom - kVgaFramesPerSecond) < 0.001 && keys.join() === "0,140",
    `Record saves ${clipped.names.join()} in ${seconds.toFixed(1)} s: ${probed ? `${probed.codec_name}, ` +
      `${probed.nb_read_frames} frames at ${(rateTop / rateBottom).toFixed(3)} a second, key frames ${keys.join(" and ")}, ` +
      `${fs.statSync(file).size} bytes` : "nothing"}`);
  for (const { index, frame, before, own, after } of probed ? clipDistances(file, probed, span, nativeFrame, "intro") : []) {
    check(own < 0.12 && own < before / 6 && own < after / 6,
      `the clip's frame ${index} is the native run's frame ${frame}: ${own.toFixed(2)} apart on average, its ` +
      `neighbours ${before.toFixed(2)} and ${after.toFixed(2)}`);
  }
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
} catch (error) {
  check(false, `the run stopped: ${error.stack}\nFirefox said:\n${firefox.log()}`);
} finally {
  await tab.open("about:blank").catch(() => {});
  const leftBehind = await firefox.close();
  if (leftBehind) console.log(`note   ${leftBehind}`);
  server.close();
}

finish();
