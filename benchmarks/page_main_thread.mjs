// How busy the page's main thread is while intro's starfield (the busiest
// scene) plays, at 1x and at 8x, on this machine's CPU and with Chromium
// slowing the page's CPU 6x as a slow phone's would be: the share of wall
// time its tasks took, over 3 s of the show at 1x and 24 s at 8x (3 s of
// the wall clock each, from one of the show's reports where it is to the
// first that has gone so far). Prints one line each.
//
//   node benchmarks/page_main_thread.mjs BUILD_DIR/web
import path from "node:path";
import { reportReachingExpression } from "../tests/platform/web/page_checks.mjs";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const pageDir = path.resolve(process.argv[2] ?? "build/web");
const server = await servePage(pageDir);
const chromium = await startChromium();
try {
  const tab = await chromium.openTab();
  await tab.command("Performance.enable");
  const busy = async () => (await tab.command("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;
  for (const slowdown of [1, 6]) {
    await tab.command("Emulation.setCPUThrottlingRate", { rate: slowdown });
    for (const speed of [1, 8]) {
      await tab.open(`${server.origin}/?play=intro#t=starfield`);
      if (!(await tab.waitFor("window.demo && demo.firstPictureMs", 60_000))) throw new Error(`no picture:\n${tab.log}`);
      await tab.evaluate(`(() => { const s = document.getElementById("speed"); s.value = "${Math.log2(speed)}";
        s.dispatchEvent(new Event("change")); })()`);
      await tab.waitFor(`demo.speed === ${speed}`, 10_000);
      // 3 s of the wall clock's worth of the show at this speed, between two
      // of the show's reports where it is (about once a second), waited for
      // as the page hears them (asking the page again and again would keep
      // its thread busy).
      const first = await tab.evaluate(reportReachingExpression(0));
      const busy0 = await busy();
      const last = first && await tab.evaluate(reportReachingExpression(first[0] + Math.round(3 * 70.086 * speed)));
      if (!last) throw new Error(`the show did not report where it is:\n${tab.log}`);
      const [[frame0, heard0], [frame1, heard1]] = [first, last];
      const busy1 = await busy();
      const seconds = (heard1 - heard0) / 1000;
      console.log(`CPU slowed ${slowdown}x, ${speed}x: the main thread busy ${(100 * (busy1 - busy0) / seconds).toFixed(1)} % ` +
                  `of ${seconds.toFixed(1)} s, the show going ${((frame1 - frame0) / 70.086 / seconds).toFixed(2)} s a second`);
    }
  }
  await tab.open("about:blank");
} finally {
  await chromium.close();
  server.close();
}
