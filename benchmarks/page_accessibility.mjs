// axe-core's accessibility rules on the page in each of its states: the
// list, the flashing notice, playing, paused, the list of keys, theatre
// mode, the share dialog, the clip panel, full screen, the last screen,
// embedded, a failure, and a phone. axe-core is not part of the tree: give
// the path of its axe.min.js (installed from npm into a scratch folder).
// Prints the violations in each state.
//
//   node benchmarks/page_accessibility.mjs BUILD_DIR/web AXE_MIN_JS
import fs from "node:fs";
import path from "node:path";
import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const [pageDir, axePath] = process.argv.slice(2).map(p => path.resolve(p));
const axe = fs.readFileSync(axePath, "utf8");
const server = await servePage(pageDir);
const chromium = await startChromium();
const origin = server.origin;
let total = 0;
try {
  const tab = await chromium.openTab();
  const check = async state => {
    const found = await tab.evaluate(`(async () => { if (!window.axe) { ${axe} }
      const result = await axe.run(document, { resultTypes: ["violations"] });
      return result.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", ")); })()`);
    total += found.length;
    console.log(`${state}: ${found.length} violations${found.map(v => "\n  " + v).join("")}`);
  };
  const keys = {
    k: { key: "k", code: "KeyK", windowsVirtualKeyCode: 75, text: "k" },
    t: { key: "t", code: "KeyT", windowsVirtualKeyCode: 84, text: "t" },
    f: { key: "f", code: "KeyF", windowsVirtualKeyCode: 70, text: "f" },
    "?": { key: "?", code: "Slash", windowsVirtualKeyCode: 191, text: "?", modifiers: 8 },
  };
  const press = async name => {
    const { text, ...key } = keys[name];
    await tab.command("Input.dispatchKeyEvent", { type: "keyDown", text, ...key });
    await tab.command("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  };
  const play = async address => {
    await tab.open(`${origin}/${address}`);
    if (!(await tab.waitFor("demo.firstPictureMs || demo.ended", 30_000))) throw new Error(`${address} did not play:\n${tab.log}`);
  };
  await tab.command("Emulation.setDeviceMetricsOverride", { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  await tab.open(`${origin}/`);
  await check("the list");
  await tab.open(`${origin}/?play=miniintro`);
  await tab.waitFor("document.getElementById('go-on').offsetWidth > 0", 10_000);
  await check("the flashing notice");
  await play("?play=intro#t=starfield");
  await check("playing");
  await press("k");
  await tab.waitFor("demo.paused", 5_000);
  await check("paused");
  await press("?");
  await check("the list of keys");
  await press("?");
  await press("t");
  await check("theatre mode");
  await press("t");
  await tab.evaluate("document.getElementById('share-open').click()");
  await check("the share dialog");
  await tab.evaluate("share.close(); document.getElementById('clip-open').click()");
  await check("the clip panel");
  await tab.evaluate("document.activeElement.blur()");
  await press("f");
  await tab.waitFor("document.fullscreenElement", 5_000);
  await check("full screen");
  await tab.evaluate("document.exitFullscreen().catch(() => {})");
  await play("?play=intro#t=200");
  await check("the last screen");
  await play("?play=intro&embed=1");
  await check("embedded");
  await tab.open(`${origin}/?play=outro`);
  await check("a failure");
  await tab.command("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await play("?play=intro");
  await check("a phone, playing");
  await tab.open("about:blank");
} finally {
  await chromium.close();
  server.close();
}
console.log(`${total} violations in all`);
