// How long a seek in the page's intro takes, as a visitor meets it: from the
// timeline's request to the first picture of the moment drawn, for 100 seeks
// between random moments, back and forth, once the page has made its
// checkpoints (it makes them while the show plays). Prints the worst and the
// median, and when the checkpoints were all made.
//
//   node benchmarks/page_seek.mjs BUILD_DIR/web
import path from "node:path";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const pageDir = path.resolve(process.argv[2] ?? "build/web");
const server = await servePage(pageDir);
const chromium = await startChromium();
try {
  const tab = await chromium.openTab();
  await tab.open(`${server.origin}/?play=intro`);
  if (!(await tab.waitFor("window.Module && Module.calledRun && demo.pictures > 0", 30_000))) {
    throw new Error("the page did not start playing:\n" + tab.log);
  }
  const started = Date.now();
  await tab.waitFor("Module._WebCheckpointsDone && Module._WebCheckpointsDone()", 30_000);
  const madeInS = (Date.now() - started) / 1000;
  const result = await tab.evaluate(`(async () => {
    const frames = demo.map.frames;
    let seed = 20261225;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % (frames - 1);
    const drawn = frame => new Promise(resolve => {
      const shown = Module.onPicture;
      Module.onPicture = (f, s) => {
        shown(f, s);
        if (f === frame) {
          Module.onPicture = shown;
          resolve(performance.now());
        }
      };
    });
    const ms = [];
    for (let i = 0; i < 100; ++i) {
      const from = random(), to = random();
      let landed = drawn(from);
      Module._WebSeek(from);
      await landed;
      landed = drawn(to);
      const start = performance.now();
      Module._WebSeek(to);
      ms.push((await landed) - start);
    }
    ms.sort((a, b) => a - b);
    return { worst: ms[99], median: (ms[49] + ms[50]) / 2 };
  })()`);
  console.log(`checkpoints made ${madeInS.toFixed(2)} s after the first picture`);
  console.log(`100 seeks: worst ${result.worst.toFixed(1)} ms, median ${result.median.toFixed(1)} ms`);
} finally {
  await chromium.close();
  server.close();
}
