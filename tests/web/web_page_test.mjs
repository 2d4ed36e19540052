// Plays both programs in the web page in headless Chromium and compares the
// canvas, frame for frame, with the pictures a headless native run gives at
// the same virtual times; checks that the page fetches nothing from outside
// its folder and notes when the first picture came.
//
//   node web_page_test.mjs PAGE_DIR CAPTURE_FRAMES
//
// The page is served from PAGE_DIR on the loopback interface; Chromium is
// driven over its DevTools pipe, so parallel runs share no port.
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const [pageDir, captureTool] = process.argv.slice(2).map(p => path.resolve(p));

// Every 7th frame of miniintro and every 35th of intro, each to its end.
const cases = [
  { program: "miniintro", schedule: "7,100000" },
  { program: "intro", schedule: "35,100000" },
];
const kShowTimeoutMs = 300_000;

let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log((ok ? "ok     " : "FAILED ") + what);
  ok ? ++passed : ++failed;
}

// ---- the page's folder, served on 127.0.0.1

const contentTypes = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).replace(/^\/+/, "");
  const file = path.resolve(pageDir, name || "index.html");
  if (request.method !== "GET" || path.dirname(file) !== pageDir || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": contentTypes[path.extname(file)] ?? "application/octet-stream" });
  fs.createReadStream(file).pipe(response);
});
await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- Chromium over the DevTools pipe (it reads fd 3 and writes fd 4)

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "web-page-test-"));
const chromiumArgs = [
  "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  "--remote-debugging-pipe", "about:blank",
];
if (process.getuid && process.getuid() === 0) chromiumArgs.unshift("--no-sandbox");
const chromium = spawn("chromium", chromiumArgs, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
const chromiumExited = new Promise(resolve => chromium.once("exit", resolve));
chromium.stdio[3].on("error", () => {});  // written to after a crash: the checks say so
let chromiumLog = "";
chromium.stdio[2].on("data", chunk => { chromiumLog = (chromiumLog + chunk).slice(-4000); });

let nextId = 1;
const pending = new Map();
const listeners = [];
let received = "";
chromium.stdio[4].on("data", chunk => {
  received += chunk;
  let end;
  while ((end = received.indexOf("\0")) >= 0) {
    const message = JSON.parse(received.slice(0, end));
    received = received.slice(end + 1);
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      message.error ? reject(new Error(JSON.stringify(message.error))) : resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners) listener(message);
    }
  }
});
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  chromium.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

const { targetId } = await send("Target.createTarget", { url: "about:blank" });
const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
const requested = [];
let pageLog = "";
listeners.push(m => {
  if (m.sessionId !== sessionId) return;
  if (m.method === "Network.requestWillBeSent") requested.push(m.params.request.url);
  if (m.method === "Runtime.consoleAPICalled") pageLog += m.params.args.map(a => a.value).join(" ") + "\n";
  if (m.method === "Runtime.exceptionThrown") pageLog += JSON.stringify(m.params.exceptionDetails) + "\n";
});
await page("Runtime.enable");
await page("Network.enable");
await page("Page.enable");

async function evaluate(expression) {
  const { result, exceptionDetails } = await page("Runtime.evaluate", {
    expression, returnByValue: true, awaitPromise: true,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
  return result.value;
}

async function waitFor(expression, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const value = await evaluate(expression);
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() - start > timeoutMs) return null;
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// ---- the native run's pictures, as the canvas holds them (RGBA)

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString("latin1", 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rgb = data.subarray(header[0].length);
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgb.copy(rgba, 4 * i, 3 * i, 3 * i + 3);
    rgba[4 * i + 3] = 255;
  }
  return { width, height, rgba };
}

function nativeRun(program, schedule) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `web-page-test-${program}-`));
  // Run where the page's kuva1.pcx is, the same file the page reads.
  const said = execFileSync(captureTool, [program, schedule, dir], { cwd: pageDir, encoding: "utf8" });
  const [, exitCode, frames] = said.match(/exit (\d+) frames (\d+)/);
  const pictures = new Map();
  for (const file of fs.readdirSync(dir)) {
    const picture = readPpm(path.join(dir, file));
    picture.sha256 = createHash("sha256").update(picture.rgba).digest("hex");
    pictures.set(path.basename(file, ".ppm"), picture);
  }
  fs.rmSync(dir, { recursive: true });
  return { exitCode: Number(exitCode), frames: Number(frames), pictures };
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

// ---- the cases

try {
  for (const { program, schedule } of cases) {
    const native = nativeRun(program, schedule);
    const started = Date.now();
    await page("Page.navigate", { url: `${origin}/index.html?play=${program}&capture=${schedule}` });
    const exitCode = await waitFor("window.demo && demo.exitCode", kShowTimeoutMs);
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    if (exitCode === null) console.log(`the page said:\n${pageLog}`);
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
  }

  // Live: the time from opening the page to its first picture, and the shape
  // the picture is shown at.
  const opened = Date.now();
  await page("Page.navigate", { url: `${origin}/index.html?play=miniintro` });
  const firstPictureMs = await waitFor("window.demo && demo.firstPictureMs", 30_000);
  check(firstPictureMs !== null, `live miniintro: first picture ${Math.round(firstPictureMs)} ms after navigation start (${Date.now() - opened} ms seen from outside)`);
  const shape = await evaluate(`(() => {
    const canvas = document.getElementById("screen"), box = canvas.getBoundingClientRect();
    return { ratio: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering }; })()`);
  check(Math.abs(shape.ratio - 4 / 3) < 0.01 && shape.rendering === "pixelated",
    `live: the canvas is shown at ${shape.ratio.toFixed(3)}:1 with image-rendering ${shape.rendering}`);

  // Live, the show keeps the wall clock's pace (a free run of miniintro ends
  // within a second; live it lasts its 8.9 virtual seconds), and the page's
  // main thread is mostly idle meanwhile: the share is printed as a figure.
  await page("Performance.enable");
  const busySeconds = async () =>
    (await page("Performance.getMetrics")).metrics.find(m => m.name === "TaskDuration").value;
  const [busyBefore, wallBefore] = [await busySeconds(), Date.now()];
  await new Promise(resolve => setTimeout(resolve, 3000));
  const busyShare = (await busySeconds() - busyBefore) / ((Date.now() - wallBefore) / 1000);
  console.log(`note   live miniintro: the page's main thread was busy ${(100 * busyShare).toFixed(1)} % of 3 s`);
  check(await evaluate("demo.exitCode") === null, "live miniintro keeps the wall clock's pace: not ended after 3 s");

  // Esc pressed during the opening (which does not look at the keyboard) and
  // held: intro ends at the swirl scene's first look, with exit code 1 in
  // text mode, and the canvas keeps that screen.
  await page("Page.navigate", { url: `${origin}/index.html?play=intro` });
  await waitFor("window.demo && demo.firstPictureMs", 30_000);
  await page("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
  const escExitCode = await waitFor("window.demo && demo.exitCode", 120_000);
  const [lastWidth, lastHeight] = await evaluate("(() => { const c = demo.captures.at(-1); return c ? [c.width, c.height] : []; })()");
  check(escExitCode === 1 && lastWidth === 720 && lastHeight === 400,
    `live intro with Esc held: exit code ${escExitCode}, last screen ${lastWidth}x${lastHeight}`);

  const outside = requested.filter(url => !url.startsWith(origin + "/") && url !== "about:blank");
  check(requested.length > 0 && outside.length === 0,
    `the page fetched ${requested.length} URLs, none outside its folder${outside.length ? ": " + outside.join(" ") : ""}`);
} catch (error) {
  check(false, `the run stopped: ${error.stack}\nChromium said:\n${chromiumLog.split("\n").filter(l => !l.includes("dbus")).join("\n")}`);
} finally {
  // Closed through DevTools, Chromium ends its helper processes too; the
  // profile is removed once they have let go of it.
  await Promise.race([send("Browser.close").catch(() => {}), new Promise(resolve => setTimeout(resolve, 5000))]);
  chromium.kill();
  await chromiumExited;
  server.close();
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (error) {
    console.log(`note   the browser profile ${profile} was left behind: ${error.message}`);
  }
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
