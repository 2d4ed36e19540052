// How long a seek in the page's intro takes, as a visitor meets it: from the
// timeline's request to the moment's picture on the canvas (or one of the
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
  if (!(await tab.waitFor("window.Module && Module.calledRun && demo.pictures > 0", 30_000))) {
    throw new Error("the page did not start playing:\n" + tab.log);
  }
  // Asked every 50 ms: the time is that much late at most.
  const madeMs = await tab.waitFor("Module._WebCheckpointsDone() === 1 && performance.now() - demo.firstPictureMs",
                                   30_000);
  const secondMs = await tab.waitFor("demo.machineReadyMs && demo.machineReadyMs - demo.firstPictureMs", 30_000);
  const result = await tab.evaluate(`(async () => { try {
    const frames = demo.map.frames;
    let seed = 20261225;
    // Moments up to a second before the end, so that no seek lets the show
    // end before the next.
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % (frames - 70);
    // The frame shown, asked between the page's own tasks: the module sets
    // it as it hands a picture to the canvas.
    const channel = new MessageChannel();
    const yieldTask = () => new Promise(resolve => {
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    });
    const landed = async frame => {
      const give_up = performance.now() + 5000;
      for (;;) {
        const shown = Module._WebFrame();
        // The page may let a picture go when it is behind the wall clock:
        // one of the moment's next few frames.
        if (shown >= frame && shown < frame + 8) return performance.now();
        if (performance.now() > give_up) throw new Error("no picture of frame " + frame + ", at " + shown);
        await yieldTask();
      }
    };
    const figures = ms => {
      ms.sort((a, b) => a - b);
      return { worst: ms[99], median: (ms[49] + ms[50]) / 2 };
    };
    const seeks = async () => {
      const ms = [];
      for (let i = 0; i < 100; ++i) {
        const from = random(), to = random();
        window.lastPair = [i, from, to, demo.frame];
        Module._WebSeek(from);
        await landed(from);
        const start = performance.now();
        Module._WebSeek(to);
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
    while (!demo.paused) await yieldTask();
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
