// How fast the page's module plays the whole of intro unseen (as the player
// finds its chapters, from power-on to the end) against the native build
// doing the same (seek_benchmark's BM_WholeIntroUnseen), in the same minutes:
// the native figure, then the page's, then the native one again. Prints the
// median of each and the page's over the slower native median, in wall time
// and in processor time (for the page, its main thread's), which on a shared
// machine does not count the waits for a free core. PAGE_DIR
// (default BUILD_DIR/web) may name another build of the page, to set one
// against another.
//
//   node benchmarks/page_unseen.mjs BUILD_DIR [PAGE_DIR]
import { execFileSync } from "node:child_process";
import path from "node:path";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const buildDir = path.resolve(process.argv[2] ?? "build");
const pageDir = path.resolve(process.argv[3] ?? path.join(buildDir, "web"));
const pageRuns = 15;

// The native median in ms and the show's frames; run where the picture
// lies, as the page has it.
function native() {
  const out = execFileSync(path.join(buildDir, "rooms/benchmarks/seek_benchmark"),
                           ["--benchmark_filter=BM_WholeIntroUnseen", "--benchmark_repetitions=5",
                            "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                           { cwd: buildDir, encoding: "utf8" });
  const median = JSON.parse(out).benchmarks.find(b => b.aggregate_name === "median");
  return { ms: median.real_time, cpuMs: median.cpu_time, frames: median.frames };
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
};

async function page() {
  const server = await servePage(pageDir);
  const chromium = await startChromium();
  try {
    const tab = await chromium.openTab();
    // The list of programs, where no show plays (a show that plays owns the
    // module's stacks); the module is loaded beside it.
    await tab.open(`${server.origin}/`);
    await tab.command("Performance.enable");
    await tab.evaluate(`(async () => {
      const picture = new Uint8Array(await (await fetch("kuva1.pcx")).arrayBuffer());
      await new Promise((resolve, reject) => {
        window.Module = { canvas: document.createElement("canvas"), onRuntimeInitialized: resolve };
        const script = document.createElement("script");
        script.src = "demos.js";
        script.onerror = reject;
        document.head.append(script);
      });
      Module.FS_createDataFile("/", "kuva1.pcx", picture, true, false);
      window.unseenFrames = 0;
      Module.onUnseen = count => { window.unseenFrames = count; };
    })()`);
    // The main thread's processor time beside the wall time: on a shared
    // machine the wall time also counts the waits for a core.
    const threadSeconds = async () =>
      (await tab.command("Performance.getMetrics")).metrics.find(m => m.name === "ThreadTime").value;
    const ms = [];
    const cpuMs = [];
    for (let i = 0; i < pageRuns; ++i) {
      const before = await threadSeconds();
      ms.push(await tab.evaluate(`(() => {
        const start = performance.now();
        Module.ccall("WebPlayUnseen", null, ["string"], ["intro"]);
        return performance.now() - start;
      })()`));
      cpuMs.push((await threadSeconds() - before) * 1000);
    }
    return { ms, cpuMs, frames: await tab.evaluate("window.unseenFrames") };
  } finally {
    await chromium.close();
    server.close();
  }
}

const before = native();
const played = await page();
const after = native();
if (played.frames !== before.frames) {
  throw new Error(`the page played ${played.frames} frames, the native build ${before.frames}`);
}
const nativeMs = Math.max(before.ms, after.ms);
const nativeCpuMs = Math.max(before.cpuMs, after.cpuMs);
const pageMs = median(played.ms);
const pageCpuMs = median(played.cpuMs);
console.log(`native, the whole of intro unseen (${before.frames} frames): ${before.ms.toFixed(1)} ms, ` +
            `then ${after.ms.toFixed(1)} ms (processor ${before.cpuMs.toFixed(1)} ms, then ${after.cpuMs.toFixed(1)} ms)`);
console.log(`page, ${pageRuns} runs: median ${pageMs.toFixed(1)} ms, best ${Math.min(...played.ms).toFixed(1)} ms ` +
            `(the main thread's processor time: median ${pageCpuMs.toFixed(1)} ms)`);
console.log(`page / native: ${(pageMs / nativeMs).toFixed(2)}, in processor time ${(pageCpuMs / nativeCpuMs).toFixed(2)}`);
