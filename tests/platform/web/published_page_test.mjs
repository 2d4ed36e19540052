// The page as published (cmake --install --component web_page): served from
// its folder, intro starts, shows its first picture and has its picture, its
// service worker keeps the page's files, and every file the page asked for
// was there. Then a new version published into the same folder (a changed
// index.html and x-ray view, as a rebuild gives; PUBLISH_SCRIPT from
// PAGE_DIR) is the one the next visit plays, the worker letting the old
// version's files go, and it plays with the server gone.
//
//   node published_page_test.mjs FOLDER CMAKE PAGE_DIR PUBLISH_SCRIPT
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { anyFailed, check, finish } from "./checks.mjs";
import { servePage, startChromium } from "./page_driver.mjs";

const [folder, pageDir, publishScript] = [2, 4, 5].map(i => path.resolve(process.argv[i]));
const cmake = process.argv[3];
// Served as a plain static server serves, the folder published a day ago:
// the browser's HTTP cache would keep its index.html for hours.
const aDayAgo = new Date(Date.now() - 24 * 3600 * 1000);
for (const name of fs.readdirSync(folder)) {
  if (fs.statSync(path.join(folder, name)).isFile()) fs.utimesSync(path.join(folder, name), aDayAgo, aDayAgo);
}
const server = await servePage(folder, { fileTimes: true });
const chromium = await startChromium();
const tab = await chromium.openTab();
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

// A new version: index.html and the x-ray view's script changed (so named
// anew), published over the old one as a rebuild would be.
const changed = fs.mkdtempSync(path.join(os.tmpdir(), "published-page-changed-"));
try {
  fs.cpSync(pageDir, changed, { recursive: true });
  const indexHtml = path.join(changed, "index.html");
  fs.writeFileSync(indexHtml, fs.readFileSync(indexHtml, "utf8").replace("<head>", `<head>\n<meta name="version" content="new">`));
  fs.appendFileSync(path.join(changed, "xray_view.js"), "\nself.xrayVersion = \"new\";\n");
  execFileSync(cmake, [`-DPAGE_DIR=${changed}`, `-DOUT=${folder}`, "-P", publishScript], { stdio: "ignore" });
} finally {
  fs.rmSync(changed, { recursive: true, force: true });
}
const xrayNamed = /xray_view\.[0-9a-f]{12}\.js/;
const newXray = fs.readFileSync(path.join(folder, "index.html"), "utf8").match(xrayNamed)[0];
const oldXray = fs.readdirSync(folder).find(name => xrayNamed.test(name) && name !== newXray);

// Which version the tab shows (the new index.html's mark and the new x-ray
// view's), its first picture's time, and the names the worker keeps.
const visit = async () => {
  await tab.open(`${server.origin}/index.html?play=intro`);
  const shown = await tab.waitFor("window.demo && demo.firstPictureMs", 30_000);
  const kept = await tab.waitFor("offline.kept || offline.problem", 60_000);
  return tab.evaluate(`(async () => ({
    page: (document.querySelector('meta[name="version"]') || { content: "old" }).content,
    xray: self.xrayVersion || "old", shown: ${shown}, kept: ${JSON.stringify(kept)},
    names: (await (await caches.open("vga-demos")).keys()).map(request => new URL(request.url).pathname) }))()`);
};
const again = await visit();
check(oldXray && again.page === "new" && again.xray === "new" && again.shown !== null,
  `a new version published into the folder is the one the next visit plays: index.html ${again.page}, the x-ray ` +
  `view ${again.xray} (${newXray}, after ${oldXray}), its first picture after ${again.shown} ms`);
check(again.kept === 10 && again.names.includes(`/${newXray}`) && !again.names.includes(`/${oldXray}`),
  `the worker keeps the new version's ${again.kept} files and lets the old x-ray view go: ${again.names.join(" ")}`);
server.close();
const offline = await visit().catch(error => ({ error: error.message }));
check(offline.page === "new" && offline.xray === "new" && offline.shown !== null,
  `with the server gone the new version plays: ${JSON.stringify(offline)}`);

await tab.open("about:blank");  // the show stopped, so that the browser ends at once
const leftBehind = await chromium.close();
if (leftBehind) console.log(`note: ${leftBehind}`);
server.close();
if (anyFailed()) console.log(tab.log);
finish();
