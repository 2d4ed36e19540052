// Where the page's main thread spends its time while intro's starfield plays
// at 1x: a Chromium trace over 6 s of the wall clock, on this machine's CPU
// and with the page's CPU slowed 6x, summed a second by what the thread did
// (the show's reports and the script they run, each rendering of the page
// and its phases, the tasks between: the worker's pictures handed to the
// canvas element), and each rendering's layout: how many objects, and from
// which root. Prints one block each.
//
//   node benchmarks/page_main_thread_trace.mjs BUILD_DIR/web
import path from "node:path";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

// Trace events by what they stand for, nested ones inside their phase.
const kinds = {
  "ThreadControllerImpl::RunTask": "all tasks", "HandlePostMessage": "reports", "FunctionCall": "their script",
  "ProxyMain::BeginMainFrame": "renderings", "UpdateLayoutTree": "style", "LocalFrameView::layout": "layout",
  "PrePaint": "pre-paint", "Blink.Paint.UpdateTime": "paint", "Layerize": "layerize", "Commit": "commit",
};

async function trace(tab, milliseconds) {
  const events = [];
  const complete = new Promise(resolve => tab.on(m => {
    if (m.method === "Tracing.dataCollected") events.push(...m.params.value);
    if (m.method === "Tracing.tracingComplete") resolve();
  }));
  await tab.command("Tracing.start", {
    traceConfig: { includedCategories: ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", "blink", "cc"] },
    transferMode: "ReportEvents",
  });
  await new Promise(resolve => setTimeout(resolve, milliseconds));
  await tab.command("Tracing.end");
  await complete;
  return events;
}

const pageDir = path.resolve(process.argv[2] ?? "build/web");
const server = await servePage(pageDir);
const chromium = await startChromium();
try {
  const tab = await chromium.openTab();
  for (const slowdown of [1, 6]) {
    await tab.open(`${server.origin}/?play=intro#t=starfield`);
    if (!(await tab.waitFor("window.demo && demo.firstPictureMs", 60_000))) throw new Error(`no picture:\n${tab.log}`);
    await tab.command("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await new Promise(resolve => setTimeout(resolve, 1500));  // past the start's own renderings
    const events = await trace(tab, 6000);
    const main = new Set(events.filter(e => e.name === "thread_name" && e.args.name === "CrRendererMain").map(e => `${e.pid}:${e.tid}`));
    const mine = events.filter(e => e.ph === "X" && main.has(`${e.pid}:${e.tid}`));
    const tasks = mine.filter(e => e.name === "ThreadControllerImpl::RunTask");
    if (!tasks.length) throw new Error("the trace has no task of the page's main thread");
    const seconds = (Math.max(...tasks.map(e => e.ts + e.dur)) - Math.min(...tasks.map(e => e.ts))) / 1e6;
    const sums = {};
    for (const e of mine) if (kinds[e.name]) sums[kinds[e.name]] = (sums[kinds[e.name]] ?? 0) + e.dur / 1000;
    const small = tasks.filter(e => e.dur < 100);
    console.log(`CPU slowed ${slowdown}x: the main thread busy ${(sums["all tasks"] / 10 / seconds).toFixed(2)} % of ${seconds.toFixed(1)} s; ` +
                `ms a second: ${Object.values(kinds).map(kind => `${kind} ${((sums[kind] ?? 0) / seconds).toFixed(2)}`).join(", ")}, ` +
                `${(small.length / seconds).toFixed(0)} tasks under 0.1 ms ${(small.reduce((sum, e) => sum + e.dur / 1000, 0) / seconds).toFixed(2)}`);
    for (const layout of mine.filter(e => e.name === "Layout" && e.args.beginData)) {
      const root = mine.find(e => e.name === "LocalFrameView::layout" && e.ts <= layout.ts && layout.ts <= e.ts + e.dur);
      const roots = root?.args?.endData?.layoutRoots?.map(r => r.nodeName).join(", ");
      console.log(`  a layout of ${layout.args.beginData.dirtyObjects} of ${layout.args.beginData.totalObjects} objects, ` +
                  `${layout.args.beginData.partialLayout ? `from ${roots}` : "the whole page"}`);
    }
  }
  await tab.open("about:blank");
} finally {
  await chromium.close();
  server.close();
}
