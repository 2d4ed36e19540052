// Plays both programs in the web page in headless Chromium and compares the
// canvas, frame for frame, with the pictures a headless native run gives at
// the same virtual times; then the page as a visitor meets it: the landing
// page, the notices, keys reaching the page's controls and the player's keys
// anywhere, the player as video players have it (clock, timeline dragged
// live, its thumbnails, last screen, overlay, full screen, share,
// screenshot, a clip decoded by FFmpeg's tools, deep links, resume, theatre
// mode, the A-B loop, the end screen, embedding, the media session),
// failures said on the page, the screen's fit at several sizes, the focus
// frame, phones upright and sideways, the page installed and played
// offline. Checks that the page fetches nothing from outside its folder
// and notes when the first picture came and how busy the page is while
// playing. Every wait is for a sign from the page, with a bound.
//
//   node web_page_test.mjs PAGE_DIR CAPTURE_FRAMES
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import { check, finish } from "./checks.mjs";
import { clipDistances, keyFrames, kVgaFramesPerSecond, nativeRuns, probeClip, recordClipExpression,
         reportReachingExpression } from "./page_checks.mjs";
import { servePage, startChromium } from "./page_driver.mjs";

const [pageDir, captureTool] = process.argv.slice(2).map(p => path.resolve(p));

// Every 7th frame of miniintro and every 35th of intro, each to its end.
const cases = [
  { program: "miniintro", schedule: "7,100000" },
  { program: "intro", schedule: "35,100000" },
];
const kShowTimeoutMs = 300_000;

const server = await servePage(pageDir);
const origin = server.origin;
const chromium = await startChromium();
const tab = await chromium.openTab();
const { evaluate, waitFor } = tab;

const { run: nativeRun, frame: nativeFrame } = nativeRuns(captureTool, pageDir);

// The page's picture of frame `frame` (kept when it came) against the
// native run's: "identical" or how they differ.
async function compareKept(program, frame) {
  const kept = await evaluate(`(() => { const c = demo.captures.find(c => c.label === "frame-${frame}");
    return c && { width: c.width, height: c.height, sha256: c.sha256 }; })()`);
  const native = nativeFrame(program, frame);
  if (!kept || !native) return `no picture of frame ${frame} (page ${!!kept}, native ${!!native})`;
  if (kept.sha256 === native.sha256) return "identical";
  return describeDifference(`frame-${frame}`, native);
}

// Waits for the next picture the page is shown and keeps it; its frame.
async function nextPicture(act, timeoutMs = 30_000) {
  await evaluate("keepNextPicture()");
  await act();
  const frame = await waitFor("!demo.keepNext && demo.captures.at(-1).sha256 !== null ? Number(demo.captures.at(-1).label.slice(6)) : null", timeoutMs);
  return frame;
}

async function describeDifference(label, native) {
  const base64 = await evaluate(`(() => {
    const c = demo.captures.find(c => c.label === ${JSON.stringify(label)});
    let s = ""; for (let i = 0; i < c.pixels.length; i += 8192)
      s += String.fromCharCode.apply(null, c.pixels.subarray(i, i + 8192));
    return btoa(s); })()`);
  const web = Buffer.from(base64, "base64");
  if (web.length !== native.rgba.length) return `size ${web.length} bytes, native ${native.rgba.length}`;
  let differing = 0, first = -1;
  for (let i = 0; i < web.length; i += 4) {
    if (web.compare(native.rgba, i, i + 4, i, i + 4) !== 0) {
      if (first < 0) first = i / 4;
      ++differing;
    }
  }
  const x = first % native.width, y = Math.floor(first / native.width);
  return `${differing} pixels differ, the first at (${x}, ${y})`;
}

// The first pixel of a PNG of one pixel: its one row's filters all leave
// the bytes as they are.
function pixelOfPng(png) {
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return [...zlib.inflateSync(Buffer.concat(chunks)).subarray(1, 4)];
}

// ---- what the tab is made to be

async function setViewport(width, height, deviceScaleFactor = 1, mobile = false) {
  await tab.command("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor, mobile });
  await tab.command("Emulation.setTouchEmulationEnabled", { enabled: mobile });
}

const keys = {
  Tab: { key: "Tab", code: "Tab", windowsVirtualKeyCode: 9 },
  Enter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
  Space: { key: " ", code: "Space", windowsVirtualKeyCode: 32, text: " " },
  Escape: { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 },
  Period: { key: ".", code: "Period", windowsVirtualKeyCode: 190, text: "." },
  ArrowRight: { key: "ArrowRight", code: "ArrowRight", windowsVirtualKeyCode: 39 },
  ArrowLeft: { key: "ArrowLeft", code: "ArrowLeft", windowsVirtualKeyCode: 37 },
  Comma: { key: ",", code: "Comma", windowsVirtualKeyCode: 188, text: "," },
  Less: { key: "<", code: "Comma", windowsVirtualKeyCode: 188, text: "<", modifiers: 8 },
  Greater: { key: ">", code: "Period", windowsVirtualKeyCode: 190, text: ">", modifiers: 8 },
  Question: { key: "?", code: "Slash", windowsVirtualKeyCode: 191, text: "?", modifiers: 8 },
  End: { key: "End", code: "End", windowsVirtualKeyCode: 35 },
  Digit5: { key: "5", code: "Digit5", windowsVirtualKeyCode: 53, text: "5" },
  KeyF: { key: "f", code: "KeyF", windowsVirtualKeyCode: 70, text: "f" },
  KeyI: { key: "i", code: "KeyI", windowsVirtualKeyCode: 73, text: "i" },
  ShiftI: { key: "I", code: "KeyI", windowsVirtualKeyCode: 73, text: "I", modifiers: 8 },
  KeyJ: { key: "j", code: "KeyJ", windowsVirtualKeyCode: 74, text: "j" },
  KeyK: { key: "k", code: "KeyK", windowsVirtualKeyCode: 75, text: "k" },
  KeyL: { key: "l", code: "KeyL", windowsVirtualKeyCode: 76, text: "l" },
  KeyA: { key: "a", code: "KeyA", windowsVirtualKeyCode: 65, text: "a" },
  KeyR: { key: "r", code: "KeyR", windowsVirtualKeyCode: 82, text: "r" },
  KeyT: { key: "t", code: "KeyT", windowsVirtualKeyCode: 84, text: "t" },
};
async function keyDown(name) {
  const { text, ...key } = keys[name];
  await tab.command("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, ...key });
}
async function keyUp(name) {
  const { text, ...key } = keys[name];
  await tab.command("Input.dispatchKeyEvent", { type: "keyUp", ...key });
}
async function press(name) {
  await keyDown(name);
  await keyUp(name);
}

// A fresh visit: no notice answered yet, no motion preference.
async function newVisit() {
  await tab.command("Emulation.setEmulatedMedia", { features: [{ name: "prefers-reduced-motion", value: "" }] });
  await tab.open(`${origin}/`);
  await evaluate("sessionStorage.clear()");
}

// The tab's requests since the last call; all of them are kept for the
// last check.
const everyRequest = [];
function takeRequests() {
  const requests = [...tab.requests.values()];
  tab.requests.clear();
  everyRequest.push(...requests);
  return requests;
}

const visible = selector => `(() => { const e = document.querySelector(${JSON.stringify(selector)});
  if (!e) return false; const box = e.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && getComputedStyle(e).visibility !== "hidden"; })()`;

// Lets `count` of the page's frames go by: a span the page lives through
// whatever the machine's load, for a check that something does not happen.
const pageFrames = count => evaluate(`new Promise(resolve => { let left = ${count};
  const next = () => (--left <= 0 ? resolve(true) : requestAnimationFrame(next)); requestAnimationFrame(next); })`);
// The module's runtime is up in the show's worker: a show that was to start
// would have started.
const moduleRunning = "showWorker.up === true";

// The frame of a show's first picture, once the page has kept it.
const firstKeptFrame = "demo.captures.length > 0 && demo.captures[0].sha256 !== null ? Number(demo.captures[0].label.slice(6)) : null";

// ---- the cases

try {
  await setViewport(1280, 800);
  const lengths = {};
  // The first program opens the page, the second plays in the same page,
  // on a fresh PC: the page goes to its address as the browser's Back and
  // Forward do.
  for (const [index, { program, schedule }] of cases.entries()) {
    const native = nativeRun(program, schedule);
    lengths[program] = native.frames / kVgaFramesPerSecond;
    const started = Date.now();
    const address = `?play=${program}&capture=${schedule}`;
    if (index === 0) {
      await tab.open(`${origin}/index.html${address}`);
      await evaluate("window.samePage = true");
    } else {
      await evaluate(`window.before = demo; history.pushState(null, "", "${address}");
        dispatchEvent(new PopStateEvent("popstate"))`);
    }
    const exitCode = await waitFor("window.demo && demo !== window.before && demo.exitCode", kShowTimeoutMs);
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    if (exitCode === null) console.log(`the page said:\n${tab.log}`);
    check(exitCode === native.exitCode,
      `${program}: the page ends with exit code ${exitCode} after ${seconds} s, native ${native.exitCode} after ${native.frames} frames`);
    const captures = await evaluate("demo.captures.map(c => ({label: c.label, width: c.width, height: c.height, sha256: c.sha256}))");
    const labels = captures.map(c => c.label);
    const nativeLabels = [...native.pictures.keys()];
    check(labels.length === nativeLabels.length && nativeLabels.every(l => labels.includes(l)),
      `${program}: the page kept the ${nativeLabels.length} pictures the native run kept (page: ${labels.length})`);
    let same = 0;
    for (const capture of captures) {
      const picture = native.pictures.get(capture.label);
      if (!picture) continue;
      if (picture.sha256 === capture.sha256 && picture.width === capture.width && picture.height === capture.height) {
        ++same;
      } else {
        check(false, `${program} ${capture.label} (${capture.width}x${capture.height}): ${await describeDifference(capture.label, picture)}`);
      }
    }
    check(same === nativeLabels.length, `${program}: ${same} of ${nativeLabels.length} canvas pictures identical to the native run's`);
    if (index > 0) check(await evaluate("window.samePage === true"), `${program}: played in the same page, not reloaded`);
  }
  // Keeping every picture, the page read none back from the canvas: the
  // browser would have said so.
  check(!tab.log.includes("willReadFrequently"), `the browser said nothing of the canvas being read back often`);

  // The landing page: what the programs are, a card each with its still,
  // its length (as long as the native run) and a way to play it; what a
  // search engine, a phone and a screen reader look for.
  await newVisit();
  await tab.open(`${origin}/`);
  await waitFor("[...document.images].every(image => image.complete)", 10_000);
  const landing = await evaluate(`(() => {
    const cards = [...document.querySelectorAll(".card")].map(card => ({
      name: card.querySelector("h3").textContent,
      still: card.querySelector("img").naturalWidth > 0 && card.querySelector("img").alt.length > 0,
      length: card.querySelector(".length").textContent,
      play: card.querySelector("a.play") && card.querySelector("a.play").getAttribute("href"),
    }));
    const meta = name => (document.querySelector('meta[name="' + name + '"]') || {}).content || "";
    return {
      heading: document.querySelector("h1").textContent,
      paragraph: document.querySelector("#programs > p").textContent.length,
      cards, lang: document.documentElement.lang, title: document.title,
      description: meta("description").length, viewport: meta("viewport"),
      icon: !!document.querySelector('link[rel="icon"]'), noscript: !!document.querySelector("noscript"),
      player: !document.getElementById("player").hidden,
      status: document.getElementById("status").getAttribute("role"),
      label: document.getElementById("screen").getAttribute("aria-label"),
    }; })()`);
  check(landing.heading === "VGA demos" && landing.paragraph > 200 && !landing.player,
    `landing: heading "${landing.heading}", a paragraph of ${landing.paragraph} characters, no player yet`);
  const seconds = text => {
    const [, minutes, secs] = text.match(/^(?:(\d+) min )?(\d+) s/) || [, 0, NaN];
    return 60 * Number(minutes ?? 0) + Number(secs);
  };
  for (const program of ["intro", "miniintro"]) {
    const card = landing.cards.find(c => c.name === program);
    check(card && card.still && card.play === `?play=${program}` && Math.abs(seconds(card.length) - lengths[program]) < 1,
      `landing: ${program}'s card has its still, "${card && card.length}" (the show lasts ${lengths[program].toFixed(1)} s) and a Play link`);
  }
  check(landing.lang === "en" && landing.description > 50 && landing.viewport.includes("width=device-width") &&
        landing.icon && landing.noscript && landing.status === "status" && landing.label,
    `landing: lang, description, viewport, icon, noscript, a status role, a labelled screen`);

  // What a shared link's preview shows, and the stills: dot for dot, sharp,
  // not stretched.
  const preview = await evaluate(`(() => {
    const meta = name => (document.querySelector('meta[property="' + name + '"], meta[name="' + name + '"]') || {}).content;
    return { image: meta("og:image"), title: meta("og:title"), card: meta("twitter:card"),
             stills: [...document.querySelectorAll(".card img")].map(img => [img.naturalWidth, img.naturalHeight,
               img.getBoundingClientRect().width, img.getBoundingClientRect().height, getComputedStyle(img).imageRendering]) }; })()`);
  check(preview.image === `${origin}/intro.png` && preview.title && preview.card === "summary_large_image" &&
        preview.stills.every(([w, h, shownW, shownH, rendering]) => w === 320 && h === 200 && shownW === 320 &&
                                                                    shownH === 200 && rendering === "pixelated"),
    `landing: og: and twitter: tags with a still; the stills ${JSON.stringify(preview.stills)}`);
  // The page installs as an app: its manifest and its service worker, which
  // keeps the page's files, leave the browser nothing to object to.
  const keptOnList = await waitFor("offline.kept || offline.problem", 60_000);
  const { installabilityErrors } = await tab.command("Page.getInstallabilityErrors");
  check(keptOnList === 10 && installabilityErrors.length === 0,
    `landing: installable (${JSON.stringify(installabilityErrors)}), the service worker keeping ${keptOnList} files`);

  // A still plays its program too.
  const still = await evaluate(`(() => { const b = document.querySelector(".card img").getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; })()`);
  for (const type of ["mousePressed", "mouseReleased"]) {
    await tab.command("Input.dispatchMouseEvent", { type, ...still, button: "left", clickCount: 1 });
  }
  check(await waitFor(`location.search === "?play=intro" && demo.firstPictureMs !== null`, 30_000),
    `landing: a click on intro's still plays intro`);
  await setViewport(390, 844, 3, true);
  await tab.open(`${origin}/`);
  const playFold = await evaluate("document.querySelector('a.play').getBoundingClientRect().bottom");
  check(playFold <= 844, `landing on a phone: the first Play button ends ${Math.round(playFold)} px down, above the fold (844)`);
  await setViewport(1280, 800);

  // The notice before miniintro: nothing plays until it is answered, then
  // the show starts and the screen takes the keys.
  await tab.open(`${origin}/?play=miniintro`);
  const moduleUp = await waitFor(moduleRunning, 30_000);
  await pageFrames(30);
  const notice = await evaluate(`({ shown: ${visible("#notice")}, flashes: ${visible("#notice-flashes")},
    focused: document.activeElement.id, title: document.title, picture: demo.firstPictureMs })`);
  check(moduleUp && notice.shown && notice.flashes && notice.focused === "go-on" && notice.picture === null,
    `miniintro's flashing notice: shown ${notice.shown}, its button focused (${notice.focused}), no picture ` +
    `30 frames after the module is up (${moduleUp})`);
  await press("Enter");
  const afterNotice = await waitFor("demo.firstPictureMs && document.activeElement.id", 10_000);
  check(afterNotice === "screen", `the notice answered with Enter: miniintro plays and its screen has focus (${afterNotice})`);
  check((await evaluate("document.title")).startsWith("miniintro"), `the page's title names the program`);
  await newVisit();
  await tab.open(`${origin}/?play=miniintro`);
  await waitFor(visible("#after-flashing"), 5_000);
  await evaluate("document.getElementById('after-flashing').click()");
  const afterFlashing = await waitFor(firstKeptFrame, 10_000);
  check(afterFlashing === 410, `"Start after the flashing" starts miniintro at its greetings (frame ${afterFlashing})`);

  // Asked once a visit: the next time it plays at once. The time from
  // opening the page to its first picture.
  takeRequests();
  const opened = Date.now();
  await tab.command("Page.navigate", { url: `${origin}/index.html?play=miniintro` });
  const firstPictureMs = await waitFor("window.demo && demo.firstPictureMs", 30_000);
  check(firstPictureMs !== null,
    `live miniintro: first picture ${Math.round(firstPictureMs)} ms after navigation start (${Date.now() - opened} ms seen from outside)`);
  const fetched = takeRequests().map(r => r.url.slice(origin.length + 1));
  check(fetched.includes("demos.js") && fetched.includes("demos.wasm") && !fetched.includes("kuva1.pcx"),
    `live miniintro fetches ${fetched.filter(name => name.includes(".")).join(", ")}: not the picture it never reads`);

  // Live, the show keeps the wall clock's pace (a free run of miniintro ends
  // within a second; live it lasts its 8.9 virtual seconds), and the page's
  // main thread is mostly idle meanwhile: the share is printed as a figure.
  await tab.command("Performance.enable");
  const busySeconds = async () =>
    (await tab.command("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;
  // Measured over 3 s of the show or more (210 frames on from where it is),
  // between two of the show's reports where it is, as the page heard them.
  const [frameBefore, heardBefore] = (await evaluate(reportReachingExpression(0))) ?? [Infinity, 0];
  const busyBefore = await busySeconds();
  const reached = await evaluate(reportReachingExpression(frameBefore + 210));
  const busyAfter = await busySeconds();
  const [showSpan, wallSpan] = reached ? [(reached[0] - frameBefore) / kVgaFramesPerSecond, (reached[1] - heardBefore) / 1000]
                                       : [0, 0];
  console.log(`note   live miniintro: the page's main thread was busy ${(100 * (busyAfter - busyBefore) / wallSpan).toFixed(1)} % ` +
              `of ${wallSpan.toFixed(1)} s`);
  check(reached && wallSpan > 0.9 * showSpan && await evaluate("demo.exitCode") === null,
    `live miniintro keeps the wall clock's pace: ${showSpan.toFixed(1)} s of the show took ${wallSpan.toFixed(1)} s, not ended`);

  // Switching: a card's Play link starts the other program in the same page
  // with one history entry; Back returns to the first, a new show again;
  // the list of programs stops the show. No step reloads the page.
  await evaluate(`(() => { window.samePage = true; window.pictures = 0;
    showWorker.worker.addEventListener("message", ({ data }) => { if (data.at && data.at.picture !== null) ++pictures; }); })()`);
  const entries = await evaluate("history.length");
  await evaluate(`document.querySelector('a.play[href="?play=intro"]').click()`);
  const switched = await waitFor(`demo.program === "intro" && demo.firstPictureMs !== null && location.search`, 10_000);
  check(switched === "?play=intro" && await evaluate("history.length") === entries + 1 &&
        await evaluate("document.title").then(title => title.startsWith("intro")),
    `switch: intro's Play link plays intro in the same page (${switched}), one history entry more`);
  await evaluate("history.back()");
  const back = await waitFor(`demo.program === "miniintro" && demo.firstPictureMs !== null && location.search`, 10_000);
  check(back === "?play=miniintro" && await evaluate("history.length") === entries + 1,
    `switch: Back plays miniintro again (${back}), no entry added`);
  await evaluate(`document.querySelector('h1 a').click()`);
  await waitFor("document.getElementById('player').hidden", 5_000);
  await waitFor("playing === null", 10_000);
  const picturesAtHome = await evaluate("pictures");
  await pageFrames(30);
  const home = await evaluate(`({ pictures, search: location.search, title: document.title, same: window.samePage })`);
  check(home.pictures === picturesAtHome && home.search === "" && home.title === "VGA demos" && home.same === true,
    `switch: the list of programs stops the show (${home.pictures - picturesAtHome} pictures since), all in one page`);

  // The screen's fit: by default each dot a whole number of device pixels
  // across and down, as the window's --scaling integer, letterboxed (not
  // 2.325 x 2.79 at 1280x800); chosen, smooth, the largest 4:3 box; smoothed
  // too where not one pixel a dot fits, so that no column of the text screen
  // (720 dots across) is lost.
  const fits = [
    { width: 1280, height: 800, scale: 1, text: [1, 1], graphics: [2, 2] },
    { width: 640, height: 480, scale: 1, text: null, graphics: [1, 1] },
    { width: 640, height: 480, scale: 2, text: [1, 1], graphics: [3, 4] },
    { width: 1920, height: 1080, scale: 1, text: [2, 2], graphics: [3, 4] },
    { width: 300, height: 500, scale: 1, text: null, graphics: null },
  ];
  await tab.open(`${origin}/index.html?play=miniintro&capture=7,0`);
  await waitFor("demo.exitCode !== null", kShowTimeoutMs);
  const fitNow = (width, height, scaling) => evaluate(`(async () => {
    const canvas = document.getElementById("screen"), scaling = document.getElementById("scaling");
    scaling.value = "${scaling}"; scaling.dispatchEvent(new Event("change"));
    heardFromShow({ dots: [${width}, ${height}] });
    await new Promise(resolve => requestAnimationFrame(resolve));
    const box = canvas.getBoundingClientRect(), stage = document.getElementById("stage").getBoundingClientRect();
    return { ratio: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering,
             inside: box.left >= stage.left - 0.5 && box.right <= stage.right + 0.5 && box.top >= stage.top - 0.5 &&
                     box.bottom <= stage.bottom + 0.5,
             fills: Math.max(box.width / stage.width, box.height / stage.height),
             dots: [box.width * devicePixelRatio / ${width}, box.height * devicePixelRatio / ${height}] }; })()`);
  for (const fit of fits) {
    await setViewport(fit.width, fit.height, fit.scale);
    for (const [mode, width, height] of [["text", 720, 400], ["graphics", 320, 200]]) {
      const whole = await fitNow(width, height, "whole");
      const dots = whole.dots.map(d => Math.round(d * 1000) / 1000);
      check(fit[mode] ? whole.inside && whole.rendering === "pixelated" && dots.join() === fit[mode].join()
                      : whole.inside && whole.rendering === "auto" && Math.abs(whole.ratio - 4 / 3) < 0.01,
        `fit at ${fit.width}x${fit.height}, ${fit.scale} device pixels a pixel, ${mode} mode, whole pixels: ` +
        `each dot ${dots.join(" x ")} device pixels, image-rendering ${whole.rendering}`);
      const smooth = await fitNow(width, height, "smooth");
      check(Math.abs(smooth.ratio - 4 / 3) < 0.01 && smooth.inside && smooth.fills > 0.94 && smooth.rendering === "auto",
        `fit at ${fit.width}x${fit.height}, ${fit.scale} device pixels a pixel, ${mode} mode, smooth: ` +
        `${smooth.ratio.toFixed(3)}:1, filling ${(100 * smooth.fills).toFixed(1)} % of the stage`);
    }
  }
  const kept = await evaluate(`(() => { const s = document.getElementById("scaling");
    s.value = "smooth"; s.dispatchEvent(new Event("change")); return localStorage.getItem("scaling"); })()`);
  await tab.open(`${origin}/index.html?play=miniintro&capture=7,0`);
  const chosen = await evaluate(`document.getElementById("scaling").value`);
  await evaluate(`localStorage.removeItem("scaling")`);
  check(kept === "smooth" && chosen === "smooth", `the scaling chosen is kept for the next visit (${chosen})`);
  await setViewport(1280, 800);

  // Keys: the screen has them while it has focus; Tab leaves it for the
  // page's controls, which show where the focus is, and Enter and Space work
  // them. intro's files are fetched side by side.
  takeRequests();
  await tab.open(`${origin}/index.html?play=intro`);
  await waitFor("demo.firstPictureMs", 30_000);
  const files = new Map(takeRequests().map(r => [r.url.slice(origin.length + 1), r]));
  // Asked for as the page opens: intro's picture by the page, the module's
  // code by the show's worker beside its script, not by the script once it
  // has come and run (which of them arrives first is the loopback's say).
  const askedBy = (name, by) => {
    const request = files.get(name), stack = request && request.initiator.stack;
    return stack && stack.callFrames.length > 0 && stack.callFrames.every(f => f.url === `${origin}/${by}`);
  };
  check(files.has("demos.js") && askedBy("demos.wasm", "show_worker.js") && askedBy("kuva1.pcx", "index.html?play=intro"),
    `live intro: demos.wasm asked for by the show's worker as it starts, beside demos.js, not by it; kuva1.pcx by ` +
    `the page as it opens`);
  check(await evaluate("document.activeElement.id") === "screen", "live intro: its screen has focus when it starts");
  // Nothing on the page moves as the show starts.
  await pageFrames(60);
  const shifts = await evaluate(`(async () => {
    const seen = [], observer = new PerformanceObserver(list => seen.push(...list.getEntries()));
    observer.observe({ type: "layout-shift", buffered: true });
    await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    seen.push(...observer.takeRecords());
    observer.disconnect();
    return seen.filter(e => !e.hadRecentInput).map(e => ({ value: e.value,
      from: e.sources.map(s => s.node ? (s.node.id || s.node.className || s.node.nodeName) : "?").join(" ") })); })()`);
  const shifted = shifts.reduce((sum, s) => sum + s.value, 0);
  check(shifted < 0.01, `live intro: the page's layout shifts by ${shifted.toFixed(3)} as it starts` +
                        (shifts.length ? ` (${shifts.map(s => `${s.value.toFixed(3)} ${s.from}`).join(", ")})` : ""));
  await press("Tab");
  const tabbed = await evaluate(`(() => { const e = document.activeElement, style = getComputedStyle(e);
    return { id: e.id, ring: style.outlineStyle + " " + style.outlineWidth }; })()`);
  check(tabbed.id === "pause" && tabbed.ring === "solid 3px",
    `live intro: Tab moves the focus from the screen to the Pause button (${tabbed.id}), with a ring (${tabbed.ring})`);
  await press("Space");
  const pausedBySpace = await waitFor("demo.paused === true", 5_000);
  await press("Space");
  const resumed = await waitFor("demo.paused === false", 5_000);
  check(pausedBySpace && resumed && await evaluate("document.activeElement.id") === "pause",
    `live intro: Space on the focused Pause button pauses, and resumes, once a press`);
  const link = "?play=miniintro";
  for (let i = 0; i < 40 && await evaluate("document.activeElement.getAttribute('href')") !== link; ++i) await press("Tab");
  await press("Enter");
  const went = await waitFor(`location.search === ${JSON.stringify(link)} && document.readyState === "complete"`, 10_000);
  check(went, `live intro: Tab reaches the cards' Play links, and Enter follows one (${link})`);

  // Esc held while the page's controls have the focus does not reach the
  // show: intro plays to its end (the test mode runs free).
  await tab.open(`${origin}/index.html?play=intro&capture=35,0`);
  await evaluate("document.getElementById('fullscreen').focus()");
  await keyDown("Escape");
  const unfocusedExit = await waitFor("demo.exitCode", kShowTimeoutMs);
  check(unfocusedExit === 0, `Esc held on a button: intro plays to its end (exit code ${unfocusedExit})`);

  // The player, as in the window: a link to a moment opens there, on the
  // picture a native run shows then; pause holds the picture and the time,
  // a step shows the next frame, the arrows go 5 s, the timeline (clicked or
  // dragged) and the chapters go where they point; every landing is the
  // native run's picture of that frame.
  const map = { starfield: 2587, credits: 5122, fiveSeconds: Math.round(5 * kVgaFramesPerSecond) };
  const firstKept = firstKeptFrame;
  await tab.open(`${origin}/?play=intro#t=54`);
  const landed54 = await waitFor(firstKept, 30_000);
  const time54 = await evaluate("document.getElementById('time').textContent");
  check(landed54 === Math.floor(54 * kVgaFramesPerSecond) && time54.startsWith("0:54.0") &&
        await compareKept("intro", landed54) === "identical",
    `#t=54 opens intro at frame ${landed54} (${time54}), the native run's picture there`);
  // On the way there the status says how far it has got.
  const heard = await tab.command("Page.addScriptToEvaluateOnNewDocument", { source: `window.statusSaid = [];
    addEventListener("DOMContentLoaded", () => new MutationObserver(() => statusSaid.push(status.textContent))
      .observe(document.getElementById("status"), { childList: true, characterData: true, subtree: true }));` });
  await tab.open(`${origin}/?play=intro#t=starfield`);
  await tab.command("Page.removeScriptToEvaluateOnNewDocument", heard);
  const landedStarfield = await waitFor(firstKept, 30_000);
  const onTheWay = await evaluate(`statusSaid.find(text => /^Going to the moment asked for\u2026 \\d+ %$/.test(text))`);
  check(landedStarfield === map.starfield && await compareKept("intro", landedStarfield) === "identical" && onTheWay,
    `#t=starfield opens intro at the starfield's first frame (${landedStarfield}), the native run's picture there; ` +
    `on the way the status said "${onTheWay}"`);
  const chapterNames = await evaluate("[...document.querySelectorAll('#chapters button')].map(b => b.textContent.split(' ')[0]).join(' ')");
  const marks = await evaluate("document.querySelectorAll('#marks span').length");
  check(chapterNames === "title picture swirl prism starfield credits farewell" && marks === 7,
    `the timeline marks intro's 7 chapters, each a button: ${chapterNames}`);

  await press("Space");
  await waitFor("demo.paused === true", 5_000);
  const [pausedFrame, pausedPictures] = await evaluate("[demo.frame, demo.pictures]");
  await pageFrames(45);
  const stillPaused = await evaluate(`({ frame: demo.frame, pictures: demo.pictures,
    button: document.getElementById("pause").textContent, timeline: Number(document.getElementById("timeline").value),
    overlay: document.getElementById("overlay").textContent })`);
  check(stillPaused.frame === pausedFrame && stillPaused.pictures === pausedPictures && stillPaused.button === "Play" &&
        stillPaused.timeline === pausedFrame && stillPaused.overlay.startsWith("paused"),
    `Space pauses: 45 of the page's frames later still frame ${stillPaused.frame}, no picture drawn, the button says ` +
    `${stillPaused.button}, over the screen "${stillPaused.overlay}"`);
  const stepped = await nextPicture(() => press("Period"));
  check(stepped === pausedFrame + 1 && await compareKept("intro", stepped) === "identical",
    `. while paused shows the next frame (${stepped}), the native run's picture`);
  const forward = await nextPicture(() => press("ArrowRight"));
  check(forward === stepped + map.fiveSeconds && await compareKept("intro", forward) === "identical" &&
        await evaluate("demo.paused"),
    `Right goes 5 s on, still paused, to frame ${forward}, the native run's picture`);
  const backed = await nextPicture(() => press("ArrowLeft"), 60_000);
  check(backed === stepped && await compareKept("intro", backed) === "identical",
    `Left goes 5 s back (played again from power-on unseen) to frame ${backed}, the native run's picture`);

  const bar = await evaluate(`(() => { const box = document.getElementById("timeline").getBoundingClientRect();
    return { left: box.left, width: box.width, y: box.top + box.height / 2 }; })()`);
  const mouse = (type, fraction) => tab.command("Input.dispatchMouseEvent", {
    type, x: bar.left + fraction * bar.width, y: bar.y, button: "left", clickCount: 1,
  });
  // Live scrubbing: before the drag is let go the picture is the pointer's
  // frame, and the time says so.
  await mouse("mousePressed", 0.2);
  await mouse("mouseMoved", 0.4);
  const scrubbedTo = await waitFor("demo.frame > 0.3 * 6472 && demo.frame === Number(timeline.value) && demo.frame", 10_000);
  await evaluate(`keepCanvas("frame-${scrubbedTo}")`);
  const scrubTime = await evaluate("document.getElementById('time').textContent");
  check(scrubbedTo && Math.abs(scrubbedTo / 6472 - 0.4) < 0.02 && await compareKept("intro", scrubbedTo) === "identical" &&
        scrubTime.startsWith(await evaluate(`clock(secondsOf(${scrubbedTo}))`)),
    `while the timeline is dragged to 40 % the picture is frame ${scrubbedTo}'s, the native run's, before it is ` +
    `let go, and the time says ${scrubTime}`);
  const dragged = await nextPicture(async () => {
    await mouse("mouseMoved", 0.6);
    await mouse("mouseReleased", 0.6);
  }, 60_000);
  const draggedTo = dragged / 6472;
  check(Math.abs(draggedTo - 0.6) < 0.02 && await compareKept("intro", dragged) === "identical" && await evaluate("demo.paused"),
    `let go at 60 %, the timeline lands at frame ${dragged} (${(100 * draggedTo).toFixed(1)} %), the native ` +
    `run's picture, still paused`);
  const chapter = await nextPicture(() => evaluate("[...document.querySelectorAll('#chapters button')].find(b => b.textContent.startsWith('credits')).click()"), 60_000);
  check(chapter === map.credits && await compareKept("intro", chapter) === "identical",
    `the credits chapter's button lands on its first frame (${chapter}), the native run's picture`);

  await evaluate(`(() => { const speed = document.getElementById("speed"); speed.value = "1";
    speed.dispatchEvent(new Event("change")); })()`);
  check(await waitFor("demo.speed === 2", 5_000), `the speed choice sets 2x`);
  const moment = await evaluate("document.getElementById('moment').getAttribute('href')");
  const [, momentSeconds] = moment.match(/#t=([0-9.]+)$/) || [];
  await evaluate("window.samePage = true; window.before = demo");
  const linked = await nextPicture(() => evaluate("document.getElementById('moment').click()"), 60_000);
  check(momentSeconds && linked === Math.floor(Number(momentSeconds) * kVgaFramesPerSecond) &&
        await evaluate("window.samePage && demo === before") && await compareKept("intro", linked) === "identical",
    `the link to this moment (${moment}) goes there in the same show, frame ${linked}, the native run's picture`);

  // ---- the player as video players have it, a case for each fault the
  // page had and each thing visitors expect of it.
  const frameNow = () => evaluate("playingFrame()");
  const pause = async wanted => {
    if (await evaluate("demo.paused") !== wanted) await press("KeyK");
    return waitFor(`demo.paused === ${wanted}`, 5_000);
  };
  // A real click in the middle of an element, scrolled into view first.
  const clickOn = async (selector, clickCount = 1) => {
    const at = await evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({ block: "nearest" }); const b = e.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; })()`);
    for (let n = 1; n <= clickCount; ++n) {
      for (const type of ["mousePressed", "mouseReleased"]) {
        await tab.command("Input.dispatchMouseEvent", { type, ...at, button: "left", clickCount: n });
      }
    }
  };
  // The thumbnail hovering at `fraction` of the timeline shows (`shows`),
  // and `fault`, what is wrong, unless it is the native run's picture of the
  // frame under the pointer, with its time and chapter, small above the
  // timeline, while the show holds its frame.
  const thumbnailAt = async fraction => {
    const track = await evaluate(`(() => { const box = document.getElementById("timeline").getBoundingClientRect();
      return { left: box.left, width: box.width, y: box.top + box.height / 2 }; })()`);
    const [heldFrame, heldPictures] = await evaluate("[demo.frame, demo.pictures]");
    await tab.command("Input.dispatchMouseEvent", { type: "mouseMoved", x: track.left + fraction * track.width, y: track.y });
    const previewed = await waitFor(`(() => { const c = document.getElementById("preview-picture");
      return !preview.hidden && c.style.visibility === "" && Math.abs(Number(c.dataset.frame) / 6472 - ${fraction}) < 0.03 &&
             Number(c.dataset.frame); })()`, 10_000);
    const thumbnail = await evaluate(`(async () => { const c = document.getElementById("preview-picture");
      const pixels = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", pixels));
      const box = c.getBoundingClientRect(), bar = timeline.getBoundingClientRect();
      return { sha256: Array.from(digest, b => b.toString(16).padStart(2, "0")).join(""),
               text: document.getElementById("preview-time").textContent, width: box.width,
               above: box.bottom <= bar.top, held: demo.frame === ${heldFrame} && demo.pictures === ${heldPictures} }; })()`);
    await tab.command("Input.dispatchMouseEvent", { type: "mouseMoved", x: 1, y: 1 });
    const native = previewed && nativeFrame("intro", previewed);
    const text = previewed && await evaluate(`clock(secondsOf(${previewed})) + " " + chapterAt(${previewed}).name`);
    const shows = `frame ${previewed}'s picture, ${thumbnail.width} px wide, "${thumbnail.text}", the show at ${heldFrame}`;
    const fault = !previewed ? "no thumbnail" : thumbnail.sha256 !== native.sha256 ? "not the native run's picture"
                : thumbnail.text !== text ? `not "${text}"` : !thumbnail.above || thumbnail.width >= 200 ? "not small above it"
                : !thumbnail.held ? "the show moved meanwhile" : null;
    return { shows, fault };
  };
  const checkThumbnail = async (fraction, when) => {
    const { shows, fault } = await thumbnailAt(fraction);
    check(!fault, `${when}, the timeline hovered at ${100 * fraction} % shows ${shows}${fault ? ": " + fault : ""}`);
  };
  const timeShown = async () => {
    const [, minutes, secs] = (await evaluate("document.getElementById('time').textContent")).match(/^(\d+):([\d.]+)/);
    return 60 * Number(minutes) + Number(secs);
  };

  // Thumbnails come from a second machine, whatever the show does: paused
  // within its first second too.
  await tab.open(`${origin}/?play=intro`);
  await waitFor("demo.firstPictureMs", 30_000);
  await pause(true);
  await checkThumbnail(0.5, `paused at ${await evaluate("clock(secondsOf(playingFrame()))")}`);

  // The clock, the timeline and the link follow virtual time between
  // pictures too: the title stands still for seconds, its clock does not.
  await tab.open(`${origin}/?play=intro`);
  await waitFor("demo.firstPictureMs", 30_000);
  // From the moment the clock moves on (while the show plays on, the page
  // writes it once a second).
  const clock0 = await evaluate("document.getElementById('time').textContent");
  await waitFor(`document.getElementById("time").textContent !== ${JSON.stringify(clock0)}`, 10_000);
  const [clock1, link1, pictures1, clockWall] = [await timeShown(), await evaluate("moment.getAttribute('href')"),
                                              await evaluate("demo.pictures"), Date.now()];
  const clockOn = await waitFor(`(() => { const [, m, s] = document.getElementById("time").textContent.match(/^(\\d+):([\\d.]+)/);
    return 60 * Number(m) + Number(s) >= ${clock1 + 1.5}; })()`, 20_000);
  const wallSpan1 = (Date.now() - clockWall) / 1000;
  const checkpointsDone = await waitFor("demo.checkpointsDone", 10_000);
  const [clock2, link2, pictures2] = [await timeShown(), await evaluate("moment.getAttribute('href')"), await evaluate("demo.pictures")];
  check(clockOn && checkpointsDone && wallSpan1 > 1.2 && link1 !== link2,
    `the clock follows virtual time on a still title: ${clock1} s, then ${clock2} s, 1.5 s of it in ` +
    `${wallSpan1.toFixed(1)} s (${pictures2 - pictures1} pictures drawn meanwhile), the link ${link1} then ${link2}`);

  // Pause: its label says what it does (no aria-pressed beside it), the
  // status says paused, and nothing beside it moves.
  const timelineLeft = () => evaluate("document.getElementById('timeline').getBoundingClientRect().left");
  const leftPlaying = await timelineLeft();
  await clickOn("#pause");
  await waitFor("demo.paused === true", 5_000);
  const pausedButton = await evaluate(`({ label: pause.textContent, pressed: pause.getAttribute("aria-pressed"),
    status: status.textContent })`);
  check(pausedButton.label === "Play" && pausedButton.pressed === null && /^Paused/.test(pausedButton.status) &&
        await timelineLeft() === leftPlaying,
    `paused: the button says "${pausedButton.label}" (aria-pressed ${pausedButton.pressed}), the status ` +
    `"${pausedButton.status}", the timeline where it was`);

  // Hovered, the timeline shows a thumbnail of the moment under the pointer,
  // the native run's picture there, with its time and chapter; the pause
  // holds its frame meanwhile.
  await checkThumbnail(0.75, "paused");

  // Keys anywhere: after a click on Pause, Right goes 5 s on; after a click
  // on a chapter, Space pauses and does not press it again; with nothing
  // focused, Space does not scroll.
  const held = await frameNow();
  await press("ArrowRight");
  const right = await waitFor(`playingFrame() === ${held + map.fiveSeconds} && playingFrame()`, 10_000);
  check(right === held + map.fiveSeconds, `after a click on Pause, Right goes 5 s on (frame ${held} to ${right})`);
  await clickOn("#chapters button:nth-child(5)");
  await waitFor(`playingFrame() === ${map.starfield}`, 10_000);
  await pause(false);
  await press("Space");
  await waitFor("demo.paused === true", 5_000);
  const afterChapter = await frameNow();
  check(afterChapter > map.starfield, `after a click on the starfield's button, Space pauses at ${afterChapter}, not again at its start`);
  await evaluate("document.activeElement.blur(); window.scrollTo(0, 40)");
  const scrolled = await evaluate("scrollY");
  await press("Space");
  const spaceBody = await waitFor("demo.paused === false", 5_000);
  check(spaceBody && await evaluate("scrollY") === scrolled, `with nothing focused, Space resumes and the page stays put`);

  // The keys of video sites, paused, each landing where it says.
  // Paused, once the held picture is drawn: no picture for 15 of the
  // page's frames.
  const settled = async () => {
    for (let pictures = -1; pictures !== await evaluate("demo.pictures");) {
      pictures = await evaluate("demo.pictures");
      await pageFrames(15);
    }
  };
  await pause(true);
  for (const [key, move] of [["KeyL", 701], ["KeyJ", -701], ["Comma", -1], ["Period", 1],
                             ["Digit5", "half"], ["End", "end"]]) {
    await settled();
    const from = await frameNow();
    const wanted = move === "half" ? Math.floor(6473 / 2) : move === "end" ? 6472 : from + move;
    await press(key);
    const to = await waitFor(`demo.frame === ${wanted} && demo.paused && demo.frame`, 60_000);
    check(to === wanted, `paused, ${keys[key].key} goes from frame ${from} to ${wanted}, its picture drawn` +
                         (to === wanted ? "" : ` (the last drawn: ${await evaluate("demo.frame")})`));
  }
  await pause(false);
  await waitFor("demo.ended", 5_000);
  await checkThumbnail(0.3, "at the last screen");
  await press("Less");
  const slower = await waitFor("demo.speed === 0.5", 5_000);
  await press("Greater");
  check(slower && await waitFor("demo.speed === 1", 5_000), `< and > halve and double the speed`);

  // At the last screen every control goes back into the show: Space plays
  // it from the start, a chapter's button goes to the chapter.
  await press("Space");
  const again = await waitFor("!demo.ended && playingFrame() < 210", 10_000);
  check(again, `at the last screen, Space plays the show again from the start`);
  await press("End");
  await waitFor("demo.ended", 10_000);
  const chapterAtEnd = await nextPicture(() => clickOn("#chapters button:nth-child(6)"), 60_000);
  check(chapterAtEnd === map.credits && !await evaluate("demo.ended"),
    `at the last screen, the credits' button goes there (${chapterAtEnd})`);

  // The overlay lies on the picture's lower half, after a seek it names the
  // moment shown, and its list of keys fits.
  await waitFor(`(() => { const o = document.getElementById("overlay");
    return !o.hidden && o.textContent.slice(0, 6) === document.getElementById("time").textContent.slice(0, 6); })()`, 10_000);
  const overlay = await evaluate(`(() => { const o = document.getElementById("overlay").getBoundingClientRect(),
    p = document.getElementById("screen").getBoundingClientRect();
    return { text: document.getElementById("overlay").textContent, time: document.getElementById("time").textContent,
             inside: o.left >= p.left && o.right <= p.right && o.top >= p.top + p.height / 2 && o.bottom <= p.bottom }; })()`);
  check(overlay.inside && overlay.text.slice(0, 6) === overlay.time.slice(0, 6),
    `after a seek the overlay "${overlay.text}" lies on the picture's lower half and names the time shown (${overlay.time})`);

  // Dragging the timeline: the time follows the pointer; let go where it
  // began, the thumb follows the show again.
  const bar2 = await evaluate(`(() => { const box = document.getElementById("timeline").getBoundingClientRect();
    return { left: box.left, width: box.width, y: box.top + box.height / 2 }; })()`);
  const drag = (type, fraction) => tab.command("Input.dispatchMouseEvent", {
    type, x: bar2.left + fraction * bar2.width, y: bar2.y, button: "left", clickCount: 1,
  });
  await drag("mousePressed", 0.2);
  await drag("mouseMoved", 0.4);
  await waitFor(`(() => { const [, m, s] = document.getElementById("time").textContent.match(/^(\\d+):([\\d.]+)/);
    return Math.abs(60 * Number(m) + Number(s) - 0.4 * 92.35) < 2; })()`, 10_000);
  const duringDrag = await timeShown();
  await drag("mouseReleased", 0.4);
  check(Math.abs(duringDrag - 0.4 * 92.35) < 2, `while the timeline is dragged to 40 % the time says ${duringDrag} s`);
  // The seek let go there has landed, and the show plays on from it.
  await waitFor("pending === null && !dragging", 10_000);
  const thumbAt = Number(await evaluate("timeline.value")) / 6472;
  await drag("mousePressed", thumbAt);
  await drag("mouseMoved", thumbAt + 0.1);
  await drag("mouseMoved", thumbAt);
  await drag("mouseReleased", thumbAt);
  const letGo = Number(await evaluate("timeline.value"));
  await waitFor(`Number(timeline.value) > ${letGo + 35}`, 10_000);
  const thumbLater = Number(await evaluate("timeline.value"));
  check(thumbLater > letGo + 35, `a drag let go where it began: the thumb goes on with the show (${letGo} to ${thumbLater})`);

  // Full screen: f and a double click on the picture; the controls show
  // while the pointer moves and hide 2 s after.
  await press("KeyF");
  const full = await waitFor("document.fullscreenElement && document.fullscreenElement.id", 5_000);
  await tab.command("Input.dispatchMouseEvent", { type: "mouseMoved", x: 200, y: 200 });
  const shownControls = await evaluate("!viewer.classList.contains('idle')");
  const hidden = await waitFor("getComputedStyle(document.querySelector('.transport')).opacity === '0'", 10_000);
  await press("KeyF");
  const left = await waitFor("document.fullscreenElement === null", 5_000);
  await clickOn("#screen", 2);
  const doubleClicked = await waitFor("document.fullscreenElement !== null", 5_000);
  await evaluate("document.exitFullscreen()");
  check(full === "viewer" && shownControls && hidden && left && doubleClicked,
    `f fills the screen (${full}), the controls show on moving the pointer and hide 2 s later; f leaves; a double click fills it again`);

  // Share: the link at the moment shown or at a chapter, copied; no history
  // entry, no restart.
  const [entriesBefore, showBefore] = [await evaluate("history.length"), await evaluate("window.before2 = demo, 1")];
  await clickOn("#share-open");
  const shared = await evaluate(`({ open: share.open, link: document.getElementById("share-link").value })`);
  await evaluate(`(() => { const c = document.getElementById("share-chapter"); c.value = "prism"; c.dispatchEvent(new Event("input")); })()`);
  const sharedChapter = await evaluate(`document.getElementById("share-link").value`);
  await clickOn("#share-copy");
  const copied = await waitFor(`document.getElementById("share-said").textContent || null`, 5_000);
  await press("Escape");
  check(shared.open && /\?play=intro#t=\d+\.\d$/.test(shared.link) && sharedChapter.endsWith("?play=intro#t=prism") &&
        copied === "Copied." && !await evaluate("share.open") && await evaluate("history.length") === entriesBefore &&
        await evaluate("demo === before2") && showBefore,
    `Share: ${shared.link}, or ${sharedChapter}; "${copied}"; no history entry, the show goes on`);

  // The screenshot: the picture dot for dot and at 4:3 in 1600x1200.
  const shots = await evaluate(`(async () => {
    const made = []; const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () { if (this.download) made.push([this.download, this.href]); else click.call(this); };
    document.getElementById("shot").click();
    for (const started = performance.now(); made.length < 2 && performance.now() - started < 10000;) {
      await new Promise(resolve => requestAnimationFrame(resolve));
    }
    HTMLAnchorElement.prototype.click = click;
    return Promise.all(made.map(async ([name, href]) => {
      const image = await createImageBitmap(await (await fetch(href)).blob());
      return name + " " + image.width + "x" + image.height; })); })()`);
  check(shots.length === 2 && /^intro-\d+-\d\d-\d\.png (320x200|720x400)$/.test(shots[0]) && / 1600x1200$/.test(shots[1]) &&
        shots[1].includes("-4x3.png"), `the screenshot button saves ${shots.join(" and ")}`);

  // The clip: its span at first the chapter shown; 0:38.5 to 0:40.5 marked,
  // Record saves a WebM file of every frame of the span once at the VGA's
  // rate, a key frame every 2 s, whose first and last pictures are the
  // native run's of those frames (within what 4:2:0 keeps of the colours:
  // each several times nearer its own frame than the frames beside it);
  // Cancel stops a long one, and saves nothing.
  const clipFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "web-page-clip-")), "clip.webm");
  const recordClip = (from, to, cancel) => evaluate(recordClipExpression(from, to, cancel));
  // Paused, so that the chapter shown is still the one the panel opened at.
  await pause(true);
  await clickOn("#clip-open");
  const clipDefault = await evaluate(`[document.getElementById("clip-from").value, document.getElementById("clip-to").value,
    chapterAt(playingFrame()).name, document.activeElement.id]`);
  check(clipDefault[0] === clipDefault[2] && clipDefault[1] === clipDefault[2] && clipDefault[3] === "clip-from",
    `the Clip button opens its span at the chapter shown (${clipDefault.slice(0, 2).join(" to ")}), its start focused`);
  // The clip is recorded while the show plays on (the field has the keys).
  await evaluate("togglePause()");
  await waitFor("demo.paused === false", 5_000);
  const clipSpan = { from: Math.floor(38.5 * kVgaFramesPerSecond), to: Math.floor(40.5 * kVgaFramesPerSecond) };
  const clipped = await recordClip("0:38.5", "0:40.5", false);
  if (clipped.file) fs.writeFileSync(clipFile, Buffer.from(clipped.file, "base64"));
  const probed = clipped.file && probeClip(clipFile);
  const [rateTop, rateBottom] = probed ? probed.r_frame_rate.split("/").map(Number) : [0, 1];
  const clipKeys = probed ? keyFrames(clipFile) : [];
  check(probed && clipped.names[0] === "intro-0-38-5-to-0-40-5.webm" && probed.codec_name === "vp9" &&
        Number(probed.nb_read_frames) === clipSpan.to + 1 - clipSpan.from && Math.abs(rateTop / rateBottom - kVgaFramesPerSecond) < 0.001 &&
        clipKeys.join() === "0,140",
    `Record saves ${clipped.names.join()}: ${probed ? `${probed.codec_name} ${probed.width}x${probed.height}, ` +
      `${probed.nb_read_frames} frames at ${(rateTop / rateBottom).toFixed(3)} a second, key frames ${clipKeys.join(" and ")}` : "nothing"} for frames ` +
      `${clipSpan.from} to ${clipSpan.to}; "${clipped.said}"`);
  for (const { index, frame, before, own, after } of probed ? clipDistances(clipFile, probed, clipSpan, nativeFrame, "intro") : []) {
    check(own < 0.12 && own < before / 6 && own < after / 6,
      `the clip's frame ${index} is the native run's frame ${frame}: ${own.toFixed(2)} apart on average, its ` +
      `neighbours ${before.toFixed(2)} and ${after.toFixed(2)}`);
  }
  fs.rmSync(path.dirname(clipFile), { recursive: true, force: true });
  const cancelled = await recordClip("title", "end", true);
  check(cancelled.names.length === 0 && cancelled.said === "The clip was cancelled.",
    `Cancel stops a clip of the whole show: "${cancelled.said}", nothing saved`);

  // A moment past the end opens at the last screen; Play again plays from
  // the start whatever the address named; a new #t in the address goes
  // there without a reload.
  await tab.open(`${origin}/?play=intro#t=200`);
  await waitFor("demo.ended", 30_000);
  const pastEnd = await evaluate("document.getElementById('time').textContent");
  await evaluate("window.samePage = true");
  await clickOn("#again");
  const playedAgain = await waitFor("!demo.ended && playingFrame() >= 0 && playingFrame() < 210", 10_000);
  const lengthText = await evaluate("clock(demo.map.seconds)");
  check(pastEnd === `${lengthText} / ${lengthText}` && playedAgain && await evaluate("location.hash") === "",
    `#t=200 opens at the last screen (${pastEnd}); Play again plays from the start, the address naming no moment`);
  // One clock: the player's on the picture and the controls say the same
  // length, and the same moment paused at frame 2800 (0:40.0).
  await pause(true);
  await settled();
  await evaluate("seek(2800)");
  const clocks = await waitFor(`demo.frame === 2800 && (() => {
    const said = document.getElementById("overlay").textContent.match(/paused {2}(\\d+:\\d\\d\\.\\d \\/ \\d+:\\d\\d\\.\\d)/);
    return said && [said[1], document.getElementById("time").textContent]; })()`, 30_000);
  check(clocks && clocks[0] === clocks[1] && clocks[1] === `0:40.0 / ${lengthText}`,
    `paused at frame 2800 the picture says ${clocks && clocks[0]}, the controls ${clocks && clocks[1]}`);
  // Space at the last screen plays again, and the address names no moment.
  await tab.open(`${origin}/?play=intro#t=200`);
  await waitFor("demo.ended", 30_000);
  await press("Space");
  const spaceAgain = await waitFor("!demo.ended && playingFrame() < 210", 10_000);
  check(spaceAgain && await evaluate("location.hash") === "",
    `Space at the last screen of #t=200 plays from the start, and the address is ${await evaluate("location.href")}`);
  await evaluate("window.samePage = true");
  await evaluate(`location.hash = "#t=starfield"`);
  const hashed = await waitFor(`playingFrame() >= ${map.starfield} && playingFrame() < ${map.starfield + 140} && playingFrame()`, 10_000);
  check(hashed !== null && await evaluate("window.samePage"), `#t=starfield put in the address goes there (${hashed}), no reload`);
  await waitFor(`(document.querySelector('#chapters [aria-current="true"]') || { textContent: "" }).textContent.startsWith("starfield")`, 10_000);

  // The page writes the time, the timeline's words and the chapters'
  // aria-current only when they change, a few times a second; the share of
  // the main thread in the starfield, the busiest scene, is printed.
  const writes = await evaluate(`(async () => {
    const counts = { time: 0, valuetext: 0, current: 0 };
    const observer = new MutationObserver(records => { for (const r of records) {
      if (r.type === "characterData" || r.type === "childList") ++counts.time;
      else if (r.attributeName === "aria-valuetext") ++counts.valuetext;
      else if (r.attributeName === "aria-current") ++counts.current; } });
    observer.observe(document.getElementById("time"), { childList: true, characterData: true, subtree: true });
    observer.observe(document.getElementById("timeline"), { attributes: true, attributeFilter: ["aria-valuetext"] });
    observer.observe(document.getElementById("chapters"), { attributes: true, subtree: true, attributeFilter: ["aria-current"] });
    // 2 s of the show: 140 frames on.
    const until = playingFrame() + 140, started = performance.now();
    while (playingFrame() < until && performance.now() - started < 30000) {
      await new Promise(resolve => requestAnimationFrame(resolve));
    }
    observer.disconnect(); return counts; })()`);
  check(writes.time <= 22 && writes.valuetext <= 3 && writes.current === 0,
    `in 2 s of the starfield the page rewrote the time ${writes.time} times, the timeline's words ${writes.valuetext}, aria-current ${writes.current}`);
  await tab.command("Performance.enable");
  const busyAt = async () => (await tab.command("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;
  // Measured over 3 s of the show or more, from one of the show's reports
  // where it is to the first 210 frames on, and each speed over 2 s of the
  // wall clock or more.
  const [frame0, heard0] = (await evaluate(reportReachingExpression(0))) ?? [Infinity, 0];
  const busy0 = await busyAt();
  const [, heard1] = (await evaluate(reportReachingExpression(frame0 + 210))) ?? [0, NaN];
  const busy1 = await busyAt();
  console.log(`note   the starfield: the main thread was busy ${(100 * (busy1 - busy0) / ((heard1 - heard0) / 1000)).toFixed(1)} % ` +
              `of ${((heard1 - heard0) / 1000).toFixed(1)} s`);
  for (const exponent of [2, 3]) {
    await evaluate(`(() => { const s = document.getElementById("speed"); s.value = "${exponent}"; s.dispatchEvent(new Event("change")); })()`);
    await waitFor(`demo.speed === ${2 ** exponent}`, 5_000);
    await pause(false);
    // Between two of the show's reports where it is, 2 s or more apart, as
    // the page heard them.
    const report = after => waitFor(`demo.atMs > ${after} && [demo.at, demo.atMs]`, 30_000);
    const [f0, t0] = await report(await evaluate("performance.now()"));
    const [f1, t1] = await report(t0 + 2000);
    console.log(`note   at ${2 ** exponent}x the show went ${((f1 - f0) / kVgaFramesPerSecond / ((t1 - t0) / 1000)).toFixed(2)} s a second`);
    await evaluate("seek(2587)");
  }

  // Resume where the visitor left off: offered, not forced.
  const leftAt = await tab.command("Page.addScriptToEvaluateOnNewDocument", { source: `localStorage.setItem("resume:intro", "3000")` });
  await tab.open(`${origin}/?play=intro`);
  await tab.command("Page.removeScriptToEvaluateOnNewDocument", leftAt);
  await waitFor("demo.firstPictureMs", 30_000);
  const offer = await evaluate("document.getElementById('resume').hidden ? null : document.getElementById('resume').textContent");
  const notForced = await frameNow() < 200;
  // Paused, and no picture left to come, so that the next picture is the
  // resume's and not one of the opening's still under way.
  await pause(true);
  await settled();
  const resumed3000 = await nextPicture(() => clickOn("#resume"), 60_000);
  check(offer === "Resume at 0:42.8" && notForced && resumed3000 === 3000,
    `a visit that left intro at frame 3000 is offered "${offer}", starts at the start, and resumes there (${resumed3000})`);

  // ---- what visitors minded on the page, a case each.

  // The picture sharp by default, 4:3, as large as the window lets it be
  // beside the keys, at the usual desktop sizes; theatre mode (t) gives the
  // stage the page's width; the text screen (the last) is 4:3 too.
  const pictureFit = () => evaluate(`(async () => {
    await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const box = document.getElementById("screen").getBoundingClientRect(), stage = document.getElementById("stage").getBoundingClientRect();
    const keys = document.getElementById("keys").getBoundingClientRect();
    return { ratio: box.width / box.height, share: (box.width * box.height) / (innerWidth * innerHeight),
             fills: Math.max(box.width / (stage.width - 8), box.height / (stage.height - 8)), stage: stage.width,
             page: document.documentElement.clientWidth, keysBelow: keys.top >= stage.bottom,
             rendering: getComputedStyle(document.getElementById("screen")).imageRendering,
             scaling: document.getElementById("scaling").value, width: box.width, height: box.height }; })()`);
  for (const [width, height] of [[1280, 800], [1920, 1080], [2560, 1440]]) {
    await setViewport(width, height);
    await tab.open(`${origin}/?play=intro#t=swirl`);
    await waitFor("demo.firstPictureMs", 30_000);
    const fit = await pictureFit();
    check(fit.scaling === "sharp" && Math.abs(fit.ratio - 4 / 3) < 0.01 && fit.fills > 0.94 && fit.share > 0.35 &&
          fit.rendering === "pixelated",
      `at ${width}x${height} the picture is ${Math.round(fit.width)}x${Math.round(fit.height)} (${fit.ratio.toFixed(3)}:1, ` +
      `${fit.scaling}, ${fit.rendering}), ${(100 * fit.share).toFixed(0)} % of the window, filling ${(100 * fit.fills).toFixed(1)} % of its stage`);
    await press("KeyT");
    const theatre = await pictureFit();
    check(await evaluate("document.body.classList.contains('theatre')") && theatre.stage >= theatre.page - 33 &&
          theatre.fills > 0.94 && theatre.keysBelow && theatre.width >= fit.width,
      `at ${width}x${height} t gives the stage the page's width (${Math.round(theatre.stage)} of ${theatre.page} px), ` +
      `the picture ${Math.round(theatre.width)}x${Math.round(theatre.height)}, the keys below`);
    await press("KeyT");
    check(!await evaluate("document.body.classList.contains('theatre')"), `at ${width}x${height} t again leaves theatre mode`);
  }
  await setViewport(1280, 800);
  await tab.open(`${origin}/?play=intro#t=200`);
  await waitFor("demo.ended", 30_000);
  const textFit = await pictureFit();
  check(Math.abs(textFit.ratio - 4 / 3) < 0.01 && textFit.fills > 0.94 && await evaluate("dots.width") === 720,
    `the text screen (720x400) shows at ${textFit.ratio.toFixed(3)}:1, ${Math.round(textFit.width)}x${Math.round(textFit.height)}`);

  // The end screen offers the show again and the other program.
  const endScreen = await evaluate(`(() => { const e = document.getElementById("end-screen"), p = document.getElementById("screen").getBoundingClientRect();
    const b = e.getBoundingClientRect();
    return { shown: !e.hidden && b.width > 0, inside: b.top >= p.top && b.bottom <= p.bottom && b.left >= p.left && b.right <= p.right,
             other: document.getElementById("other").getAttribute("href"), again: document.getElementById("again").textContent }; })()`);
  check(endScreen.shown && endScreen.inside && endScreen.other === "?play=miniintro" && endScreen.again === "Play again",
    `the last screen offers "${endScreen.again}" and ${endScreen.other}, on the picture`);
  await clickOn("#other");
  check(await waitFor(`location.search === "?play=miniintro" && (${visible("#notice")} || demo.program === "miniintro")`, 10_000),
    `the end screen's other program opens miniintro`);

  // The page's own keys, listed by ? on the picture and beside the player
  // from one table: its j, k, l, 0-9, the loop on a, theatre mode; none of
  // the window's (q, F11, F12, Ctrl+R, Up and Down).
  await tab.open(`${origin}/?play=intro#t=starfield`);
  await waitFor("demo.firstPictureMs", 30_000);
  await press("Question");
  const listed = await waitFor(`(() => { const o = document.getElementById("overlay"); return !o.hidden && o.textContent.includes("theatre") && o.textContent; })()`, 10_000);
  const aside = await evaluate(`[...document.querySelectorAll("#key-list li")].map(li => li.textContent.replace(/\\s+/g, " ").trim())`);
  const overlayRows = (listed || "").split("\n").map(row => row.replace(/\s+/g, " ").trim());
  check(listed && overlayRows.length === aside.length && overlayRows.every((row, i) => row === aside[i]) &&
        ["k Space", "j l", "0–9", "a ", "t ", "r "].every(keys => overlayRows.some(row => row.startsWith(keys))) &&
        !/\b(q|F11|F12|Ctrl|Up|Down)\b/.test(listed),
    `? lists the page's ${overlayRows.length} rows of keys, the same as beside the player: ${overlayRows.join("; ")}`);
  await press("Question");
  check(await waitFor(`!document.getElementById("overlay").textContent.includes("theatre")`, 5_000), `? again takes the list away`);

  // The A-B loop: a, later a again, and the show plays the span over; the
  // button says what the next press does, and ends the loop.
  await pause(true);
  await settled();
  const loopFrom = await frameNow();
  await press("KeyA");
  await evaluate(`seek(${loopFrom + 140})`);
  await waitFor(`demo.frame === ${loopFrom + 140}`, 30_000);
  await press("KeyA");
  const loopButton = await evaluate(`[document.getElementById("loop").textContent, !document.getElementById("loop-band").hidden]`);
  // Past the span's middle, and then a picture of a frame before one shown
  // already, as the show plays on (the page hears of its pictures about once
  // a second then, a 2 s loop's at two moments of it).
  await evaluate(`(() => { window.loopSeen = { last: -1, back: null };
    showWorker.worker.addEventListener("message", ({ data }) => {
      if (!data.at || demo.paused) return;
      if (demo.frame < loopSeen.last && loopSeen.last >= ${loopFrom + 70}) loopSeen.back ??= demo.frame;
      loopSeen.last = demo.frame; }); })()`);
  await pause(false);
  const loopedBack = await waitFor("loopSeen.back", 30_000);
  await clickOn("#loop");
  const loopEnded = await evaluate(`document.getElementById("loop").textContent`);
  check(loopButton[0] === "End the loop" && loopButton[1] && loopedBack !== null && loopedBack >= loopFrom && loopEnded === "Loop from here",
    `a at frame ${loopFrom} and 2 s later: the show loops back (to ${loopedBack}), the button says "${loopButton[0]}", ` +
    `pressed it ends the loop ("${loopEnded}")`);

  // r plays backwards while held, the status says so; let go, it plays on,
  // and k pauses it.
  await tab.open(`${origin}/?play=intro#t=50`);
  await waitFor("demo.firstPictureMs", 30_000);
  await settled();
  const reverseFrom = await frameNow();
  await keyDown("KeyR");
  const wentBack = await waitFor(`playingFrame() < ${reverseFrom - 20} && playingFrame()`, 20_000);
  const reverseStatus = await evaluate("status.textContent");
  await keyUp("KeyR");
  const forwardAgain = await waitFor(`status.textContent === "Playing intro." && playingFrame() > ${wentBack + 20}`, 20_000);
  await press("KeyK");
  await waitFor("demo.paused === true", 5_000);
  await settled();
  const heldAt = await frameNow();
  await pageFrames(30);
  check(wentBack !== null && /backwards/.test(reverseStatus) && forwardAgain && await frameNow() === heldAt &&
        await evaluate("pause.textContent") === "Play",
    `r held at frame ${reverseFrom} goes back (to ${wentBack}, "${reverseStatus}"), let go plays on, k pauses at ${heldAt}`);

  // A click on the picture pauses and plays.
  await clickOn("#screen");
  const clickPaused = await waitFor("demo.paused === false", 5_000);
  await clickOn("#screen");
  check(clickPaused && await waitFor("demo.paused === true", 5_000), `a click on the picture plays, another pauses`);

  // Space on the Share button reached with Tab opens it; the show plays on.
  await pause(false);
  for (let i = 0; i < 60 && await evaluate("document.activeElement.id") !== "share-open"; ++i) await press("Tab");
  await press("Space");
  const sharedBySpace = await waitFor("share.open", 5_000);
  const embedCode = await evaluate(`document.getElementById("share-embed").value`);
  await press("Escape");
  check(sharedBySpace && !await evaluate("demo.paused"), `Space on the Share button Tab reached opens it, and does not pause`);
  check(/^<iframe src="[^"]*\?play=intro&amp;embed=1#t=\d+\.\d" [^>]*allowfullscreen[^>]*><\/iframe>$/.test(embedCode),
    `Share offers an embed code: ${embedCode}`);

  // The embedded player: the picture and its controls, nothing else.
  await tab.open(`${origin}/?play=intro&embed=1`);
  await waitFor("demo.firstPictureMs", 30_000);
  const embedded = await evaluate(`({ header: document.querySelector("header").getBoundingClientRect().height > 1, keys: ${visible("#keys")}, programs: ${visible("#programs")},
    chapters: ${visible("#chapters")}, transport: ${visible(".transport")},
    share: (document.getElementById("screen").getBoundingClientRect().height) / innerHeight })`);
  check(!embedded.header && !embedded.keys && !embedded.programs && !embedded.chapters && embedded.transport && embedded.share > 0.8,
    `?embed=1 shows the picture (${(100 * embedded.share).toFixed(0)} % of the height) and its controls, no heading ` +
    `(but for a screen reader), keys or list`);

  // Full screen for the keyboard: the hidden controls are out of Tab's way,
  // a key brings them back with the time, and no focus frame is drawn.
  await tab.open(`${origin}/?play=intro#t=starfield`);
  await waitFor("demo.firstPictureMs", 30_000);
  await press("KeyF");
  await waitFor("document.fullscreenElement !== null", 5_000);
  const transportStyle = `(() => { const t = getComputedStyle(document.querySelector(".transport")); return t.opacity + " " + t.visibility; })()`;
  const fullHidden = await waitFor(`${transportStyle} === "0 hidden"`, 10_000);
  await press("ArrowRight");
  const afterKey = await evaluate(`[${transportStyle}, ${visible("#time")}]`);
  await waitFor(`${transportStyle} === "0 hidden"`, 10_000);
  await press("Tab");
  const tabbedTo = await evaluate(`(() => { const e = document.activeElement; return [e.id, getComputedStyle(e).visibility,
    document.querySelector(".transport").contains(e)]; })()`);
  const frameStyle = await evaluate(`(() => { canvas.focus(); return getComputedStyle(canvas).outlineStyle; })()`);
  await evaluate("document.exitFullscreen()");
  check(fullHidden && afterKey[0].endsWith(" visible") && afterKey[1] && tabbedTo[1] === "visible" && tabbedTo[2] &&
        frameStyle === "none",
    `full screen: the idle controls are hidden, Right brings them back (${afterKey[0]}), Tab lands on ` +
    `${tabbedTo[0]} (${tabbedTo[1]}), the screen's focus frame ${frameStyle}`);

  // A shared link's preview names the program and the moment, by full
  // addresses.
  for (const [address, program, words] of [["?play=miniintro", "miniintro", "miniintro"],
                                           ["?play=intro#t=starfield", "intro", "intro at starfield"]]) {
    await tab.open(`${origin}/${address}`);
    const said = await waitFor(`document.title.startsWith(${JSON.stringify(words)}) && (() => {
      const m = name => (document.querySelector('meta[property="' + name + '"], meta[name="' + name + '"]') || {}).content;
      return { title: m("og:title"), image: m("og:image"), twitter: m("twitter:image"), url: m("og:url") }; })()`, 10_000);
    check(said && said.title.startsWith(words) && said.image === `${origin}/${program}.png` && said.twitter === said.image &&
          said.url === `${origin}/${address}`,
      `the preview of ${address}: "${said && said.title}", ${said && said.image}, ${said && said.url}`);
  }

  // The media session: what plays and its still, and the system's play,
  // pause and seek reach the show.
  const recorder = await tab.command("Page.addScriptToEvaluateOnNewDocument", { source: `window.mediaHandlers = {};
    if (navigator.mediaSession) { const set = navigator.mediaSession.setActionHandler.bind(navigator.mediaSession);
      navigator.mediaSession.setActionHandler = (action, handler) => { mediaHandlers[action] = handler; set(action, handler); };
      const position = navigator.mediaSession.setPositionState.bind(navigator.mediaSession);
      navigator.mediaSession.setPositionState = state => { window.mediaPosition = state; position(state); }; }` });
  await tab.open(`${origin}/?play=intro`);
  await tab.command("Page.removeScriptToEvaluateOnNewDocument", recorder);
  await waitFor("demo.firstPictureMs", 30_000);
  const session = await evaluate(`({ title: navigator.mediaSession.metadata.title, artwork: navigator.mediaSession.metadata.artwork[0].src,
    actions: Object.keys(mediaHandlers).sort().join(" "), state: navigator.mediaSession.playbackState })`);
  await evaluate("mediaHandlers.pause({ action: 'pause' })");
  const sessionPaused = await waitFor("demo.paused === true && navigator.mediaSession.playbackState === 'paused'", 5_000);
  await evaluate("mediaHandlers.seekto({ action: 'seekto', seekTime: 40 })");
  const sessionSought = await waitFor("demo.frame === frameAt(40e9) && demo.frame", 30_000);
  await evaluate("mediaHandlers.play({ action: 'play' })");
  const sessionPlays = await waitFor("demo.paused === false && navigator.mediaSession.playbackState === 'playing'", 5_000);
  const position = await evaluate("window.mediaPosition");
  check(session.title === "intro" && session.artwork === `${origin}/intro.png` && session.state === "playing" &&
        ["play", "pause", "seekbackward", "seekforward", "seekto"].every(a => session.actions.split(" ").includes(a)) && sessionPaused && sessionSought && sessionPlays &&
        position && Math.abs(position.position - 40) < 0.5 && position.duration > 92,
    `the media session: "${session.title}", ${session.artwork}, actions ${session.actions}; pause, seek to 40 s ` +
    `(frame ${sessionSought}) and play work; the position told ${position && position.position.toFixed(2)} s of ${position && position.duration.toFixed(1)}`);

  // Esc pressed during the opening (which does not look at the keyboard) and
  // held: intro ends at the swirl scene's first look, with exit code 1 in
  // text mode, and the canvas keeps that screen.
  await tab.open(`${origin}/index.html?play=intro`);
  await waitFor("window.demo && demo.firstPictureMs", 30_000);
  await keyDown("Escape");
  const escExitCode = await waitFor("window.demo && demo.exitCode", 120_000);
  const [lastWidth, lastHeight] = await evaluate("(() => { const c = demo.captures.at(-1); return c ? [c.width, c.height] : []; })()");
  check(escExitCode === 1 && lastWidth === 720 && lastHeight === 400,
    `live intro with Esc held: exit code ${escExitCode}, last screen ${lastWidth}x${lastHeight}`);
  const said = await evaluate("document.getElementById('status').textContent");
  check(/Esc/.test(said), `the status line says how intro ended: "${said}"`);

  // The x-ray view: kept with I, paused in miniintro's noise burst, it
  // names what the native x-ray of that frame names (entry 0 alone, on every
  // line and in the blank before: tests/platform/xray/xray_text_tests.cpp),
  // frame for frame as the show is stepped; beside the picture on a wide
  // page, under it on a narrow one or a phone held sideways; the PC's screen,
  // which screenshots take, is the native picture still. I lets it go, and
  // the frames after it are run without their events; i shows it for a
  // few seconds.
  await evaluate(`sessionStorage.setItem("asked:miniintro", "yes")`);
  await tab.open(`${origin}/?play=miniintro#t=noise`);
  await waitFor("demo.firstPictureMs", 30_000);
  await pause(true);
  const burst = (await evaluate("demo.map.chapters.find(c => c.name === 'noise').frame")) + 20;
  await evaluate(`seek(${burst})`);
  await waitFor(`demo.frame === ${burst} && demo.paused`, 30_000);
  const xrayWords = frame => waitFor(`document.getElementById("xray-of").textContent === "Palette writes of frame ${frame}:" &&
    [...document.querySelectorAll("#xray-words li")].map(item => item.textContent)`, 30_000);
  const namesEntryZero = said => said && said.length === 3 && /^\d{4,} palette writes to 1 entry: 0$/.test(said[0]) &&
    /^in the blank before the frame: \d+ writes, lines -49 to -1, on 49 of them$/.test(said[1]) &&
    /^while the beam drew the frame: \d+ writes, lines 0 to 399, on 400 of them$/.test(said[2]);
  await press("ShiftI");
  const burstSaid = await xrayWords(burst);
  const described = await evaluate(`(() => { const view = document.getElementById("xray-view");
    return view.getAttribute("aria-describedby") + " " + view.getAttribute("role"); })()`);
  check(namesEntryZero(burstSaid) && described === "xray-of xray-words img",
    `I, paused at frame ${burst} of the noise burst: the x-ray's words ${JSON.stringify(burstSaid)}, describing the view (${described})`);
  await evaluate(`keepCanvas("frame-${burst}")`);
  check(await evaluate("shownPicture().then(shown => shown.width === 320 && dots.width === 320)") &&
        await compareKept("miniintro", burst) === "identical",
    `with the x-ray shown the PC's screen (what screenshots take) is the native run's picture of frame ${burst}`);
  await press("Period");
  const steppedSaid = await xrayWords(burst + 1);
  check(namesEntryZero(steppedSaid), `a step on: the x-ray of frame ${burst + 1}, ${JSON.stringify(steppedSaid)}`);
  const placed = async () => evaluate(`(() => { const stage = document.getElementById("stage").getBoundingClientRect(),
    view = document.getElementById("xray-view").getBoundingClientRect();
    return view.width < 100 ? "too small" : view.left >= stage.right ? "beside" : view.top >= stage.bottom ? "under" : "over"; })()`);
  for (const [width, height, scale, mobile, wanted] of [[1280, 800, 1, false, "beside"], [390, 844, 3, true, "under"],
                                                      [844, 390, 3, true, "under"]]) {
    await setViewport(width, height, scale, mobile);
    await pageFrames(2);
    const where = await placed();
    check(where === wanted, `the x-ray view at ${width}x${height} lies ${wanted} the picture (${where})`);
  }
  await setViewport(1280, 800);
  await press("Question");
  check(await waitFor(`document.getElementById("overlay").textContent.includes("x-ray view")`, 5_000),
    `the list of keys on the picture has i and I`);
  await press("Question");
  await press("ShiftI");
  await waitFor("document.getElementById('xray').hidden", 5_000);
  await press("Period");
  await waitFor(`demo.frame === ${burst + 2}`, 30_000);
  check(await evaluate("askShow({ xray: [64, 48] })") === -1,
    `I again hides the view, and the frame stepped to then has no x-ray`);
  await press("KeyI");
  const momentShown = await xrayWords(burst + 2);
  const shownAt = Date.now();
  const momentGone = await waitFor("document.getElementById('xray').hidden", 30_000);
  const momentMs = Date.now() - shownAt;
  check(namesEntryZero(momentShown) && momentGone && momentMs >= 3000,
    `i shows the x-ray of the frame held (${burst + 2}) for a few seconds (gone ${momentMs} ms after it came)`);

  // A system that asks for less motion is asked before any show.
  await newVisit();
  await tab.command("Emulation.setEmulatedMedia", { features: [{ name: "prefers-reduced-motion", value: "reduce" }] });
  await tab.open(`${origin}/?play=intro`);
  const calmModule = await waitFor(moduleRunning, 30_000);
  await pageFrames(30);
  const calm = await evaluate(`({ shown: ${visible("#notice-motion")}, flashes: ${visible("#notice-flashes")},
    picture: demo.firstPictureMs })`);
  check(calmModule && calm.shown && !calm.flashes && calm.picture === null,
    `reduced motion: intro asks first (motion ${calm.shown}, flashes ${calm.flashes}), no picture yet`);
  await newVisit();

  // Failures, each said on the page in a sentence; nothing is left saying
  // "Loading" for ever.
  const failures = [
    { what: "demos.wasm missing", url: "/?play=miniintro", withhold: "demos.wasm", says: /demos\.wasm.*404/ },
    { what: "demos.js missing", url: "/?play=intro", withhold: "demos.js", says: /demos\.js did not load/ },
    { what: "no WebAssembly", url: "/?play=intro", before: "delete window.WebAssembly;", says: /WebAssembly/ },
    { what: "WebAssembly without its vectors", url: "/?play=intro", before: "WebAssembly.validate = () => false;",
      says: /vector instructions/ },
    { what: "a bad capture setting", url: "/?play=intro&capture=0,9", says: /capture=0,9.*STRIDE,LIMIT/ },
    { what: "an unknown program", url: "/?play=outro", says: /no program called .outro./ },
    { what: "opened as a file", file: true, says: /python3 -m http\.server/ },
    { what: "a moment that is none", url: "/?play=intro#t=banana", says: /#t=banana.*neither a time.*chapter/ },
  ];
  for (const failure of failures) {
    if (failure.withhold) server.withheld.add(failure.withhold);
    const script = failure.before &&
      await tab.command("Page.addScriptToEvaluateOnNewDocument", { source: failure.before });
    await tab.open(failure.file ? `file://${pageDir}/index.html?play=miniintro` : origin + failure.url);
    const problem = await waitFor(`(${visible("#problem")}) && document.getElementById("problem").textContent`, 10_000);
    const player = await evaluate(`${visible("#player")} || ${visible("#notice")}`);
    check(problem !== null && failure.says.test(problem) && !/cmake/.test(problem) && !player,
      `${failure.what}: the page says "${problem}", and shows no player`);
    server.withheld.clear();
    if (script) await tab.command("Page.removeScriptToEvaluateOnNewDocument", script);
  }

  // Without its picture intro plays on, as on the PC, and the page says so
  // under the screen.
  server.withheld.add("kuva1.pcx");
  await tab.open(`${origin}/?play=intro&capture=35,0`);
  const withoutPicture = await waitFor("demo.exitCode !== null && document.getElementById('picture-note').textContent", kShowTimeoutMs);
  check(withoutPicture && /kuva1\.pcx.*404/.test(withoutPicture) && await evaluate("demo.exitCode") === 0,
    `intro without kuva1.pcx plays to its end, and under the screen: "${withoutPicture}"`);
  server.withheld.clear();

  // A phone: the page laid out at its width, nothing wider, the screen
  // across it, and the Esc button, held down by a finger, stops intro.
  await setViewport(390, 844, 3, true);
  await tab.open(`${origin}/?play=intro`);
  await waitFor("demo.firstPictureMs", 30_000);
  const phone = await evaluate(`(() => {
    const screen = document.getElementById("screen").getBoundingClientRect();
    const esc = document.getElementById("esc").getBoundingClientRect();
    return { width: innerWidth, scrollWidth: document.documentElement.scrollWidth, screen: screen.width,
             escHeight: esc.height, escX: esc.left + esc.width / 2, escY: esc.top + esc.height / 2 }; })()`);
  check(phone.width === 390 && phone.scrollWidth <= 390 && phone.screen >= 320 && phone.escHeight >= 44,
    `phone: laid out ${phone.width} px wide (content ${phone.scrollWidth}), the screen ${Math.round(phone.screen)} px ` +
    `across, the Esc button ${Math.round(phone.escHeight)} px tall`);
  // A tap on the screen pauses, another resumes.
  const screenAt = await evaluate(`(() => { const box = document.getElementById("screen").getBoundingClientRect();
    return [{ x: box.left + box.width / 2, y: box.top + box.height / 2 }]; })()`);
  const tap = async () => {
    await tab.command("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: screenAt });
    await tab.command("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  await tap();
  const tappedPause = await waitFor("demo.paused === true", 5_000);
  await tap();
  const tappedOn = await waitFor("demo.paused === false", 5_000);
  check(tappedPause && tappedOn, `phone: a tap on the screen pauses, another resumes`);
  // Two quick taps on the right third go 10 s on, on the left 10 s back;
  // the show plays on meanwhile.
  const tapTwice = async fraction => {
    const point = await evaluate(`(() => { const box = document.getElementById("screen").getBoundingClientRect();
      return [{ x: box.left + ${fraction} * box.width, y: box.top + box.height / 2 }]; })()`);
    for (let n = 0; n < 2; ++n) {
      await tab.command("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
      await tab.command("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }
  };
  const beforeTaps = await frameNow();
  await tapTwice(0.85);
  const tappedOn10 = await waitFor(`playingFrame() >= ${beforeTaps + 650} && playingFrame()`, 10_000);
  await tapTwice(0.15);
  const tappedBack10 = await waitFor(`playingFrame() < ${tappedOn10 - 400} && playingFrame()`, 10_000);
  await pageFrames(30);
  check(tappedOn10 !== null && tappedBack10 !== null && !await evaluate("demo.paused"),
    `phone: two taps on the right third go from frame ${beforeTaps} to ${tappedOn10}, on the left back to ` +
    `${tappedBack10}, still playing`);
  const finger = [{ x: phone.escX, y: phone.escY }];
  await tab.command("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: finger });
  const tapExit = await waitFor("demo.exitCode", 120_000);
  await tab.command("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  check(tapExit === 1, `phone: the Esc button held stops intro at the swirl (exit code ${tapExit})`);
  // The page's own key leaves the module free for the next show.
  await evaluate(`window.samePage = true; window.before = demo; document.querySelector('a.play[href="?play=intro"]').click()`);
  const afterEsc = await waitFor(`demo !== before && demo.firstPictureMs !== null && window.samePage`, 10_000);
  check(afterEsc, `phone: after the Esc button, intro plays again in the same page`);

  // A phone held sideways: the picture takes the height, the keys go below.
  await setViewport(844, 390, 3, true);
  await tab.open(`${origin}/?play=intro#t=swirl`);
  await waitFor("demo.firstPictureMs", 30_000);
  const sideways = await evaluate(`(() => { const s = document.getElementById("screen").getBoundingClientRect(),
    k = document.getElementById("keys").getBoundingClientRect(); return { height: s.height, keys: k.top >= s.bottom }; })()`);
  check(sideways.height >= 300 && sideways.keys,
    `a phone held sideways (844x390): the screen ${Math.round(sideways.height)} px tall, the keys below it`);

  // The focus frame shows whole around the screen, wherever it fills the
  // stage: the pixel just left of its middle is yellow.
  for (const [width, height, scale, mobile] of [[1920, 1080, 1, false], [768, 1024, 1, false], [390, 844, 3, true]]) {
    await setViewport(width, height, scale, mobile);
    await tab.open(`${origin}/?play=intro#t=swirl`);
    await waitFor("demo.firstPictureMs", 30_000);
    // Measured once two of the page's frames have drawn the focus and the
    // screen fitted at this size.
    const at = await evaluate(`(async () => { const c = document.getElementById("screen"); c.focus(); c.scrollIntoView();
      await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const b = c.getBoundingClientRect(); return { x: scrollX + b.left - 2, y: scrollY + b.top + b.height / 2 }; })()`);
    const { data } = await tab.command("Page.captureScreenshot", {
      format: "png", clip: { x: at.x, y: at.y, width: 1, height: 1, scale: 1 / scale } });
    const rgb = pixelOfPng(Buffer.from(data, "base64"));
    check(rgb[0] > 200 && rgb[1] > 180 && rgb[2] < 80,
      `the focus frame at ${width}x${height}: the pixel left of the screen is rgb(${rgb.join(", ")}), yellow`);
  }
  // On a phone the player's list of keys fits the picture.
  await press("Question");
  await waitFor(`document.getElementById("overlay").textContent.includes("chapters")`, 5_000);
  const help = await evaluate(`(() => { const o = document.getElementById("overlay"), ob = o.getBoundingClientRect(),
    p = document.getElementById("screen").getBoundingClientRect();
    return { whole: o.scrollHeight <= o.clientHeight + 1 && o.scrollWidth <= o.clientWidth + 1,
             inside: ob.top >= p.top && ob.bottom <= p.bottom }; })()`);
  check(help.whole && help.inside, `on a phone the list of keys fits the picture, none of it cut off`);
  await setViewport(1280, 800);

  // Offline: once visited, the page plays with its server gone, a moment it
  // names the native run's picture there. Last, for the server stays gone.
  await tab.open(`${origin}/?play=intro`);
  const keptFiles = await waitFor("offline.kept || offline.problem", 60_000);
  await waitFor("demo.firstPictureMs", 30_000);
  server.close();
  const offlineOpened = Date.now();
  await tab.open(`${origin}/?play=intro#t=starfield`);
  const offlineFrame = await waitFor(firstKeptFrame, 30_000);
  const offlineMs = Date.now() - offlineOpened;
  check(keptFiles === 10 && offlineFrame === map.starfield && await compareKept("intro", offlineFrame) === "identical",
    `offline after a visit (${keptFiles} files kept): #t=starfield opens at frame ${offlineFrame}, the native run's ` +
    `picture, ${offlineMs} ms after it was asked for`);

  const requests = [...everyRequest, ...takeRequests()];
  const outside = requests.filter(r => !r.url.startsWith(origin + "/") && !r.url.startsWith("file:") &&
                                       r.url !== "about:blank" && !r.url.startsWith("data:") && !r.url.startsWith("blob:"));
  check(requests.length > 0 && outside.length === 0,
    `the page fetched ${requests.length} URLs, none outside its folder${outside.length ? ": " + outside.map(r => r.url).join(" ") : ""}`);
} catch (error) {
  check(false, `the run stopped: ${error.stack}\nChromium said:\n${chromium.log()}`);
} finally {
  const leftBehind = await chromium.close();
  if (leftBehind) console.log(`note   ${leftBehind}`);
  server.close();
}

finish();
