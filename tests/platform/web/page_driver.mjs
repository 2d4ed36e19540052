// The web page's folder served on the loopback interface, and headless
// Chromium driven over its DevTools pipe (so parallel runs share no port):
// what the page test and the screenshot tool stand on.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const contentTypes = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
  ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json",
};

// `expression`'s value in a tab, through its `evaluate`, once it is neither
// null, undefined nor false; null after timeoutMs.
export async function waitForValue(evaluate, expression, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const value = await evaluate(expression);
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() - start > timeoutMs) return null;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// Serves pageDir; a name in `withheld` answers 404, as a folder without it
// would. With `fileTimes`, each answer carries its file's time
// (Last-Modified, no Cache-Control), as a plain static server's does: the
// browser's HTTP cache may then keep a file for a while without asking.
export async function servePage(pageDir, { fileTimes = false } = {}) {
  const withheld = new Set();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).replace(/^\/+/, "");
    const file = path.resolve(pageDir, name || "index.html");
    if (request.method !== "GET" || path.dirname(file) !== pageDir || !fs.existsSync(file) ||
        withheld.has(path.basename(file))) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": contentTypes[path.extname(file)] ?? "application/octet-stream",
                              ...(fileTimes ? { "Last-Modified": fs.statSync(file).mtime.toUTCString() } : {}) });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    withheld,
    // Ends the server and the connections it holds open: the page's address
    // then answers nothing, as with the network gone.
    close: () => {
      if (server.listening) server.close();
      server.closeAllConnections();
    },
  };
}

export async function startChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "web-page-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    "--remote-debugging-pipe", "about:blank",
  ];
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  const chromium = spawn("chromium", args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
  const exited = new Promise(resolve => chromium.once("exit", resolve));
  chromium.stdio[3].on("error", () => {});  // written to after a crash: the caller's checks say so
  let log = "";
  chromium.stdio[2].on("data", chunk => { log = (log + chunk).slice(-4000); });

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

  // One tab: its DevTools commands, what it fetched, and what it and the
  // browser about it said.
  async function openTab() {
    const { targetId } = await send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
    // requests: each fetch by id, with its URL, the times (s) it was sent and
    // finished, what asked for it (DevTools' initiator: a script's stack) and
    // the answer's status; the page's workers' fetches among them.
    const tab = {
      command: (method, params) => send(method, params, sessionId),
      // Each of the tab's own DevTools events (a trace's data, say).
      on: listener => listeners.push(m => m.sessionId === sessionId && listener(m)),
      requests: new Map(),
      log: "",
    };
    // The tab's own session and its workers'.
    const sessions = new Set([sessionId]);
    listeners.push(m => {
      if (!sessions.has(m.sessionId)) return;
      // A worker of the page's, held until its fetches are heard too; any
      // other (the service worker) goes on at once.
      if (m.method === "Target.attachedToTarget") {
        const worker = m.params.sessionId;
        const heard = m.params.targetInfo.type === "worker"
          ? send("Network.enable", {}, worker).then(() => sessions.add(worker)) : Promise.resolve();
        heard.finally(() => send("Runtime.runIfWaitingForDebugger", {}, worker))
          .then(() => m.params.targetInfo.type === "worker" && send("Runtime.enable", {}, worker)).catch(() => {});
        return;
      }
      // A worker's own script is asked for by the tab and answered in the
      // worker's session, by the same id.
      const request = m.params && tab.requests.get(m.params.requestId);
      if (m.method === "Network.requestWillBeSent") {
        tab.requests.set(m.params.requestId, { url: m.params.request.url, sent: m.params.timestamp, initiator: m.params.initiator });
      }
      if (m.method === "Network.responseReceived" && request) request.status = m.params.response.status;
      if (m.method === "Network.loadingFinished" && request) request.finished = m.params.timestamp;
      if (m.method === "Runtime.consoleAPICalled") tab.log += m.params.args.map(a => a.value).join(" ") + "\n";
      if (m.method === "Runtime.exceptionThrown") tab.log += JSON.stringify(m.params.exceptionDetails) + "\n";
      if (m.method === "Log.entryAdded") tab.log += `${m.params.entry.level}: ${m.params.entry.text}\n`;
    });
    await tab.command("Runtime.enable");
    await tab.command("Log.enable");
    await tab.command("Network.enable");
    await tab.command("Page.enable");
    await tab.command("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
    tab.evaluate = async expression => {
      const { result, exceptionDetails } = await tab.command("Runtime.evaluate", {
        expression, returnByValue: true, awaitPromise: true, userGesture: true,
      });
      if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
      return result.value;
    };
    tab.waitFor = (expression, timeoutMs) => waitForValue(tab.evaluate, expression, timeoutMs);
    // Loads the address as a new document, as a visit does, and waits until
    // it has loaded. The old document is marked, so that no answer comes
    // from it while the new one is on its way. An address that differs from
    // the tab's only in its fragment would just move within the document:
    // the tab goes by a blank page first.
    const load = async url => {
      await tab.evaluate("window.leftByDriver = true");
      const { errorText } = await tab.command("Page.navigate", { url });
      if (errorText) throw new Error(`${url} did not open: ${errorText}`);
      if (!await tab.waitFor("!window.leftByDriver && document.readyState === 'complete'", 30_000)) {
        throw new Error(`${url} did not load in 30 s`);
      }
    };
    tab.open = async url => {
      const withoutFragment = address => address.replace(/#.*$/, "");
      if (url.includes("#") && withoutFragment(await tab.evaluate("location.href")) === withoutFragment(url)) {
        await load("about:blank");
      }
      await load(url);
    };
    tab.screenshot = async () => Buffer.from((await tab.command("Page.captureScreenshot", { format: "png" })).data, "base64");
    return tab;
  }

  return {
    openTab,
    send,
    log: () => log.split("\n").filter(l => !l.includes("dbus")).join("\n"),
    // Closed through DevTools, Chromium ends its helper processes too; the
    // profile is removed once none of them is left (its GPU process, say,
    // writes its cache there as it ends, and would make the folder anew).
    // Says what it left behind.
    async close() {
      await Promise.race([send("Browser.close").catch(() => {}), new Promise(resolve => setTimeout(resolve, 5000))]);
      chromium.kill();
      await exited;
      const helpersLeft = () => fs.readdirSync("/proc").some(pid => {
        try {
          return /^\d+$/.test(pid) && fs.readFileSync(`/proc/${pid}/cmdline`, "latin1").includes(profile);
        } catch (error) {
          return false;  // ended meanwhile
        }
      });
      for (const start = Date.now(); helpersLeft() && Date.now() - start < 10_000;) {
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      try {
        fs.rmSync(profile, { recursive: true, force: true, maxRetries: 30, retryDelay: 200 });
        return null;
      } catch (error) {
        return `the browser profile ${profile} was left behind: ${error.message}`;
      }
    },
  };
}
