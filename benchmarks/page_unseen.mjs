// How fast the page's module plays the whole of intro unseen (as the player
// finds its chapters, from power-on to the end) against the native build
// doing the same (seek_benchmark's BM_WholeIntroUnseen), in the same minutes:
// the native figure, then the page's, then the native one again. Prints the
// median of each and the page's over the slower native median.
//
//   node benchmarks/page_unseen.mjs BUILD_DIR
import { execFileSync } from "node:child_process";
import path from "node:path";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const buildDir = path.resolve(process.argv[2] ?? "build");
const pageRuns = 15;

// The native median, in ms; run where the picture lies, as the page has it.
function nativeMs() {
  const out = execFileSync(path.join(buildDir, "rooms/benchmarks/seek_benchmark"),
                           ["--benchmark_filter=BM_WholeIntroUnseen", "--benchmark_repetitions=5",
                            "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                           { cwd: buildDir, encoding: "utf8" });
  const median = JSON.parse(out).benchmarks.find(b => b.aggregate_name === "median");
  return median.real_time;
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
};

async function pageMs() {
  const server = await servePage(path.join(buildDir, "web"));
  const chromium = await startChromium();
  try {
    const tab = await chromium.openTab();
    // The list of programs, where no show plays (a show that plays owns the
    // module's stacks); the module is loaded beside it.
    await tab.open(`${server.origin}/`);
    const result = await tab.evaluate(`(async () => {
      const picture = new Uint8Array(await (await fetch("kuva1.pcx")).arrayBuffer());
      await new Promise((resolve, reject) => {
        window.Module = { canvas: document.createElement("canvas"), onRuntimeInitialized: resolve };
        const script = document.createElement("script");
        script.src = "demos.js";
        script.onerror = reject;
        document.head.append(script);
      });
      Module.FS_createDataFile("/", "kuva1.pcx", picture, true, false);
      const ms = [];
      let frames = 0;
      Module.onUnseen = count => { frames = count; };
      for (let i = 0; i < ${pageRuns}; ++i) {
        const start = performance.now();
        Module.ccall("WebPlayUnseen", null, ["string"], ["intro"]);
        ms.push(performance.now() - start);
      }
      return { ms, frames };
    })()`);
    return result;
  } finally {
    await chromium.close();
    server.close();
  }
}

const nativeBefore = nativeMs();
const page = await pageMs();
const nativeAfter = nativeMs();
const native = Math.max(nativeBefore, nativeAfter);
const pageMedian = median(page.ms);
console.log(`native, the whole of intro unseen: ${nativeBefore.toFixed(1)} ms, then ${nativeAfter.toFixed(1)} ms`);
console.log(`page (${page.frames} frames, ${pageRuns} runs): median ${pageMedian.toFixed(1)} ms, ` +
            `best ${Math.min(...page.ms).toFixed(1)} ms`);
console.log(`page / native: ${(pageMedian / native).toFixed(2)}`);
