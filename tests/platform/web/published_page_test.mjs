// The page as published (cmake --install --component web_page): served from
// its folder, intro starts, shows its first picture and has its picture, its
// service worker keeps the page's files, and every file the page asked for
// was there.
//
//   node published_page_test.mjs FOLDER
import path from "node:path";

import { servePage, startChromium } from "./page_driver.mjs";

const folder = path.resolve(process.argv[2]);
const server = await servePage(folder);
const chromium = await startChromium();
const tab = await chromium.openTab();
let failed = false;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failed = true;
}

await tab.open(`${server.origin}/index.html?play=intro`);
const firstPictureMs = await tab.waitFor("window.demo && demo.firstPictureMs", 30_000);
check(firstPictureMs !== null, `intro shows its first picture (${firstPictureMs} ms)`);
check(await tab.evaluate("pictureReady.then(() => pictureMissing)") === null, "intro has its picture, kuva1.pcx");
const kept = await tab.waitFor("offline.kept || offline.problem", 60_000);
check(kept === 10, `the service worker keeps the page's 10 files for playing offline (${kept})`);
// Every answer in: the manifest's icon, say, comes after the picture.
for (const start = Date.now(); [...tab.requests.values()].some(r => r.status === undefined) && Date.now() - start < 30_000;) {
  await new Promise(resolve => setTimeout(resolve, 50));
}
const requests = [...tab.requests.values()].filter(r => r.url.startsWith(server.origin));
const missing = requests.filter(r => r.status !== 200).map(r => `${r.url} (${r.status})`);
check(missing.length === 0, `every file the page asked for was there${missing.length ? ": " + missing.join(", ") : ""}`);
const hashed = new Set(requests.filter(r => /\.[0-9a-f]{12}\.(js|wasm|pcx)$/.test(r.url)).map(r => r.url)).size;
check(hashed === 5, `the module, its code, the show's worker, the x-ray view's script and the picture are asked ` +
                   `for by names after their content (${hashed} of 5)`);

await tab.open("about:blank");  // the show stopped, so that the browser ends at once
const leftBehind = await chromium.close();
if (leftBehind) console.log(`note: ${leftBehind}`);
server.close();
if (failed) console.log(tab.log);
process.exit(failed ? 1 : 0);
