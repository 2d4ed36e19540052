// Headless Firefox driven over WebDriver BiDi (Node's own WebSocket, run
// with --experimental-websocket): one tab with the calls the page tests
// make of Chromium's (evaluate, waitFor, open, keys).
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { waitForValue } from "./page_driver.mjs";

export async function startFirefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "web-page-firefox-"));
  const firefox = spawn("firefox-esr", ["--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0"],
                        { stdio: ["ignore", "ignore", "pipe"] });
  const exited = new Promise(resolve => firefox.once("exit", resolve));
  let log = "";
  const address = await new Promise((resolve, reject) => {
    firefox.stderr.on("data", chunk => {
      log = (log + chunk).slice(-4000);
      const said = log.match(/WebDriver BiDi listening on (ws:\/\/\S+)/);
      if (said) resolve(said[1]);
    });
    firefox.once("exit", () => reject(new Error(`Firefox ended before it listened:\n${log}`)));
  });
  const socket = new WebSocket(`${address}/session`);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error(`no WebDriver BiDi session at ${address}`));
  });
  let nextId = 1;
  const pending = new Map();
  socket.onmessage = ({ data }) => {
    const message = JSON.parse(data);
    const waiting = pending.get(message.id);
    if (!waiting) return;
    pending.delete(message.id);
    message.type === "error" ? waiting.reject(new Error(`${message.error}: ${message.message}`)) : waiting.resolve(message.result);
  };
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params }));
  });

  await send("session.new", { capabilities: {} });
  const { contexts } = await send("browsingContext.getTree", {});
  const context = contexts[0].context;
  const tab = {};
  // The expression's value, as JSON carries it.
  tab.evaluate = async expression => {
    const { result, exceptionDetails } = await send("script.evaluate", {
      expression: `(async () => JSON.stringify(await (${expression})))()`, target: { context },
      awaitPromise: true, userActivation: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value === undefined ? undefined : JSON.parse(result.value);
  };
  tab.waitFor = (expression, timeoutMs) => waitForValue(tab.evaluate, expression, timeoutMs);
  // A new document each time, as with Chromium (page_driver.mjs).
  tab.open = async url => {
    await send("browsingContext.navigate", { context, url: "about:blank", wait: "complete" });
    await send("browsingContext.navigate", { context, url, wait: "complete" });
  };
  tab.setViewport = (width, height) => send("browsingContext.setViewport", { context, viewport: { width, height } });
  // A key pressed and let go, by its value ("k", "\uE00C" for Escape).
  tab.press = value => send("input.performActions", {
    context, actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }],
  });

  return {
    tab,
    log: () => log,
    // Says what it left behind.
    async close() {
      await Promise.race([send("browser.close", {}).catch(() => {}), new Promise(resolve => setTimeout(resolve, 5000))]);
      socket.close();
      firefox.kill();
      await exited;
      try {
        fs.rmSync(profile, { recursive: true, force: true, maxRetries: 30, retryDelay: 200 });
        return null;
      } catch (error) {
        return `the browser profile ${profile} was left behind: ${error.message}`;
      }
    },
  };
}
