// How fast the page's module plays the whole of intro unseen (as the player
// finds its chapters, from power-on to the end) against the native build
// doing the same (seek_benchmark's BM_WholeIntroUnseen), in the same minutes:
// the native figure, then the page's, then the native one again. Prints the
// median of each and the page's over the slower native median. PAGE_DIR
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
  return { ms: median.real_time, frames: median.frames };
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
    return await tab.evaluate(`(async () => {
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
const pageMs = median(played.ms);
console.log(`native, the whole of intro unseen (${before.frames} frames): ${before.ms.toFixed(1)} ms, ` +
            `then ${after.ms.toFixed(1)} ms`);
console.log(`page, ${pageRuns} runs: median ${pageMs.toFixed(1)} ms, best ${Math.min(...played.ms).toFixed(1)} ms`);
console.log(`page / native: ${(pageMs / nativeMs).toFixed(2)}`);
