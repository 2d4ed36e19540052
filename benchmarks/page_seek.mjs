// How long a seek in the page's intro takes, as a visitor meets it: from the
// timeline's request to the page hearing from the show's worker that the
// moment's picture is on the canvas (or one of the
// next few frames', when the page lets one go to keep pace), for 100 seeks
// between random moments, back and forth, once the page has made its
// checkpoints (it makes them while the show plays); then 100 seeks paused
// (a drag of the timeline) and 100 thumbnails, from the request to the
// picture in the page's hands (made by the second machine, in its worker),
// playing and paused. Prints the worst and the median of each, and when the
// checkpoints and the second machine were ready.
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
  if (!(await tab.waitFor("showWorker.up && demo.pictures > 0", 30_000))) {
    throw new Error("the page did not start playing:\n" + tab.log);
  }
  // Asked every 50 ms: the time is that much late at most.
  const madeMs = await tab.waitFor("demo.checkpointsDone && performance.now() - demo.firstPictureMs",
                                   30_000);
  const secondMs = await tab.waitFor("demo.machineReadyMs && demo.machineReadyMs - demo.firstPictureMs", 30_000);
  const result = await tab.evaluate(`(async () => { try {
    const frames = demo.map.frames;
    let seed = 20261225;
    // Moments up to a second before the end, so that no seek lets the show
    // end before the next.
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % (frames - 70);
    // The frame shown, as the show's worker tells the page: a seek's landing
    // at once.
    const landed = frame => new Promise((resolve, reject) => {
      const worker = showWorker.worker;
      const heard = () => {
        // The page may let a picture go when it is behind the wall clock:
        // one of the moment's next few frames.
        if (demo.frame < frame || demo.frame >= frame + 8) return;
        clearTimeout(giveUp);
        worker.removeEventListener("message", heard);
        resolve(performance.now());
      };
      const giveUp = setTimeout(() => {
        worker.removeEventListener("message", heard);
        reject(new Error("no picture of frame " + frame + ", at " + demo.frame));
      }, 5000);
      worker.addEventListener("message", heard);
    });
    const figures = ms => {
      ms.sort((a, b) => a - b);
      return { worst: ms[99], median: (ms[49] + ms[50]) / 2 };
    };
    const seeks = async () => {
      const ms = [];
      for (let i = 0; i < 100; ++i) {
        const from = random(), to = random();
        window.lastPair = [i, from, to, demo.frame];
        seek(from);
        await landed(from);
        const start = performance.now();
        seek(to);
        ms.push((await landed(to)) - start);
      }
      return figures(ms);
    };
    const previews = async () => {
      const ms = [];
      for (let i = 0; i < 100; ++i) {
        const start = performance.now();
        await new Promise(resolve => {
          const page = second.worker.onmessage;
          second.worker.onmessage = event => {
            if (!event.data.picture) return page(event);
            second.worker.onmessage = page;
            ms.push(performance.now() - start);
            resolve();
          };
          second.worker.postMessage({ picture: random() });
        });
        await new Promise(resolve => requestAnimationFrame(resolve));
      }
      return figures(ms);
    };
    const playing = { seeks: await seeks(), previews: await previews() };
    document.getElementById("pause").click();
    while (!demo.paused) await new Promise(resolve => setTimeout(resolve, 10));
    return { playing, paused: { seeks: await seeks(), previews: await previews() } };
  } catch (e) { return { error: e.message + " " + JSON.stringify(window.lastPair) + " frame " + demo.frame }; } })()`);
  if (result.error) throw new Error(result.error);
  console.log(`checkpoints all made ${(madeMs / 1000).toFixed(2)} s after the first picture, ` +
              `the second machine ready ${(secondMs / 1000).toFixed(2)} s after it`);
  for (const state of ["playing", "paused"]) {
    for (const [what, { worst, median }] of Object.entries(result[state])) {
      console.log(`${state}, 100 ${what}: worst ${worst.toFixed(1)} ms, median ${median.toFixed(1)} ms`);
    }
  }
} finally {
  await chromium.close();
  server.close();
}
