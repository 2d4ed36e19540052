// How fast the page records a clip, as a visitor asks for one: intro's
// starfield (the busiest scene) and the whole of miniintro, from Record to
// the file offered, three times each while the show plays. Prints the
// seconds taken, the times faster than the show's own pace and the file's
// size. In headless Chromium, or in headless Firefox (firefox-esr) when
// asked.
//
//   node benchmarks/page_clip.mjs BUILD_DIR/web
//   node --experimental-websocket benchmarks/page_clip.mjs BUILD_DIR/web firefox
import path from "node:path";
import { startFirefox } from "../tests/platform/web/firefox_driver.mjs";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const pageDir = path.resolve(process.argv[2] ?? "build/web");
const server = await servePage(pageDir);
const browser = process.argv[3] === "firefox" ? await startFirefox() : await startChromium();
const tab = browser.tab ?? (await browser.openTab());
try {
  for (const [program, from, to] of [["intro", "starfield", "starfield"], ["miniintro", "cards", "end"]]) {
    // Seen once this visit, miniintro's notice is not asked again.
    await tab.open(`${server.origin}/?play=${program}`);
    await tab.evaluate("sessionStorage.setItem('asked:miniintro', 'yes')");
    await tab.open(`${server.origin}/?play=${program}`);
    if (!(await tab.waitFor("window.demo && demo.machineReadyMs", 30_000))) {
      throw new Error("the second machine did not start:\n" + (tab.log ?? browser.log()));
    }
    for (let round = 0; round < 3; ++round) {
      const made = await tab.evaluate(`(async () => {
        const click = HTMLAnchorElement.prototype.click;
        let file = null;
        HTMLAnchorElement.prototype.click = function () { if (this.download) file = this; else click.call(this); };
        document.getElementById("clip-open").click();
        if (document.getElementById("clip").hidden) document.getElementById("clip-open").click();
        document.getElementById("clip-from").value = "${from}";
        document.getElementById("clip-to").value = "${to}";
        const start = performance.now();
        document.getElementById("clip-record").click();
        while (!file && performance.now() - start < 300_000) await new Promise(resolve => setTimeout(resolve, 20));
        HTMLAnchorElement.prototype.click = click;
        const blob = file && await (await fetch(file.href)).blob();
        return file && { seconds: (performance.now() - start) / 1000, name: file.download, bytes: blob.size,
                         frames: Number(document.getElementById("clip-progress").max) }; })()`);
      if (!made) throw new Error(`no clip of ${program}:\n${tab.log ?? browser.log()}`);
      const showSeconds = made.frames / 70.086;
      console.log(`${made.name}: ${made.frames} frames (${showSeconds.toFixed(1)} s of show) in ` +
                  `${made.seconds.toFixed(2)} s, ${(showSeconds / made.seconds).toFixed(1)} times real time, ` +
                  `${(made.bytes / 1e6).toFixed(2)} MB`);
    }
  }
} finally {
  await tab.open("about:blank").catch(() => {});  // the show stopped, so that the browser ends at once
  await browser.close();
  server.close();
}
