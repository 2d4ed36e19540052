// How near a clip's frames are the native run's: the page records intro's
// 0:38.5 to 0:40.5 (frames 2698 to 2838) with its Clip controls, FFmpeg's
// tools decode every frame, and each is compared with the headless native
// run's picture of its own frame and of the frames before and after it (the
// mean difference of a colour). Prints the file's codec and size, the first
// and last frames' figures, the mean over all frames, the worst frame's and
// the least ratio of a neighbour's difference to its own. In headless
// Chromium, or in headless Firefox (firefox-esr) when asked.
//
//   node benchmarks/page_clip_frames.mjs BUILD_DIR/web BUILD_DIR/rooms/tools/capture_frames
//   node --experimental-websocket benchmarks/page_clip_frames.mjs BUILD_DIR/web CAPTURE_FRAMES firefox
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startFirefox } from "../tests/platform/web/firefox_driver.mjs";
import { kVgaFramesPerSecond, probeClip, readPpm, recordClipExpression } from "../tests/platform/web/page_checks.mjs";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const [pageDir, captureTool] = process.argv.slice(2, 4).map(p => path.resolve(p));
const firefox = process.argv[4] === "firefox";
const span = { from: Math.floor(38.5 * kVgaFramesPerSecond), to: Math.floor(40.5 * kVgaFramesPerSecond) };

// The native run's pictures of the span and the frames either side of it.
const work = fs.mkdtempSync(path.join(os.tmpdir(), "page-clip-frames-"));
const native = new Map();
try {
  execFileSync(captureTool, ["intro", `1,${span.to + 2}`, work], { cwd: pageDir, stdio: "ignore" });
  for (let frame = span.from - 1; frame <= span.to + 1; ++frame) {
    native.set(frame, readPpm(path.join(work, `frame-${frame}.ppm`)).rgba);
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}

const server = await servePage(pageDir);
const browser = firefox ? await startFirefox() : await startChromium();
const tab = browser.tab ?? (await browser.openTab());
const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "page-clip-frames-")), "clip.webm");
try {
  await tab.open(`${server.origin}/?play=intro`);
  if (!(await tab.waitFor("window.demo && demo.machineReadyMs", 60_000))) throw new Error("the second machine did not start");
  await tab.evaluate(`document.getElementById("clip-open").click()`);
  const clipped = await tab.evaluate(recordClipExpression("0:38.5", "0:40.5", false));
  if (!clipped.file) throw new Error(`no clip: "${clipped.said}"`);
  fs.writeFileSync(file, Buffer.from(clipped.file, "base64"));

  const probed = probeClip(file);
  const decoded = execFileSync("ffmpeg", ["-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                               { maxBuffer: 1 << 28 });
  const size = probed.width * probed.height * 3;
  const apart = (index, frame) => {
    const picture = native.get(frame);
    let sum = 0;
    for (let i = 0, j = index * size; i < picture.length; i += 4, j += 3) {
      for (let c = 0; c < 3; ++c) sum += Math.abs(picture[i + c] - decoded[j + c]);
    }
    return sum / size;
  };
  const rows = [];
  for (let index = 0; index < decoded.length / size; ++index) {
    const frame = span.from + index;
    rows.push({ own: apart(index, frame), before: apart(index, frame - 1), after: apart(index, frame + 1) });
  }
  const mean = key => rows.reduce((sum, row) => sum + row[key], 0) / rows.length;
  const show = ({ own, before, after }) => `${own.toFixed(2)} / ${before.toFixed(2)}, ${after.toFixed(2)}`;
  console.log(`${firefox ? "Firefox" : "Chromium"}: ${probed.codec_name}, ${fs.statSync(file).size} bytes, ` +
              `${rows.length} frames for ${span.to + 1 - span.from}`);
  console.log(`first frame own / neighbours ${show(rows[0])}; last ${show(rows.at(-1))}`);
  console.log(`all frames: own ${mean("own").toFixed(3)}, neighbours ${((mean("before") + mean("after")) / 2).toFixed(3)}; ` +
              `worst own ${Math.max(...rows.map(row => row.own)).toFixed(2)}; least neighbour / own ` +
              `${Math.min(...rows.map(row => Math.min(row.before, row.after) / row.own)).toFixed(2)}`);
} finally {
  await tab.open("about:blank").catch(() => {});
  await browser.close();
  server.close();
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
}
