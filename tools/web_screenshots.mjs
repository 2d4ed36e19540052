// Takes the README's pictures of the web page in headless Chromium: the list
// of programs, intro playing, and intro on a phone. Run by hand after the page
// changes.
//
//   node tools/web_screenshots.mjs PAGE_DIR OUT_DIR
//
// Writes OUT_DIR/landing.png, playing.png and phone.png, each written beside
// its place and moved there whole.
import fs from "node:fs";
import path from "node:path";

import { servePage, startChromium } from "../tests/platform/web/page_driver.mjs";

const [pageDir, outDir] = process.argv.slice(2).map(p => path.resolve(p));
if (!pageDir || !outDir || !fs.existsSync(path.join(pageDir, "index.html"))) {
  console.error("usage: node tools/web_screenshots.mjs PAGE_DIR OUT_DIR (PAGE_DIR holding index.html)");
  process.exit(2);
}

// Each shot: the window, where to go (a moment of intro: the prism, the
// picture), how long to let it play, and how much the picture is shrunk to
// keep the file small.
const shots = [
  { name: "landing", width: 1280, height: 800, address: "/", playSeconds: 0, scale: 0.6 },
  { name: "playing", width: 1280, height: 800, address: "/?play=intro#t=33", playSeconds: 1, scale: 0.6 },
  { name: "phone", width: 390, height: 844, mobile: true, address: "/?play=intro#t=14", playSeconds: 1, scale: 1 },
];

function writeWhole(file, bytes) {
  const partial = `${file}.partial`;
  try {
    fs.writeFileSync(partial, bytes);
    fs.renameSync(partial, file);
  } catch (error) {
    fs.rmSync(partial, { force: true });
    throw error;
  }
}

const server = await servePage(pageDir);
const chromium = await startChromium();
let exitCode = 0;
try {
  const tab = await chromium.openTab();
  for (const shot of shots) {
    await tab.command("Emulation.setDeviceMetricsOverride", {
      width: shot.width, height: shot.height, deviceScaleFactor: 1, mobile: !!shot.mobile,
    });
    await tab.open(server.origin + shot.address);
    if (shot.playSeconds > 0) {
      await tab.waitFor("demo.firstPictureMs", 30_000);
      await new Promise(resolve => setTimeout(resolve, shot.playSeconds * 1000));
    }
    const { data } = await tab.command("Page.captureScreenshot", {
      format: "png", clip: { x: 0, y: 0, width: shot.width, height: shot.height, scale: shot.scale },
    });
    const file = path.join(outDir, `${shot.name}.png`);
    writeWhole(file, Buffer.from(data, "base64"));
    console.log(`${file}: ${fs.statSync(file).size} bytes`);
  }
} catch (error) {
  console.error(`web_screenshots: ${error.message}`);
  exitCode = 1;
} finally {
  await chromium.close();
  server.close();
}
process.exit(exitCode);
