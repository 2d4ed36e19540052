"use strict";
// The show the visitor watches (web/main.cpp, platform/web/web_host.h) in a
// worker of its own, drawing into the page's screen, which the page hands
// over as an OffscreenCanvas: the page's thread only forwards input and runs
// the controls. What the show says comes back as messages. Where it is (the
// frame it is at, the last picture's frame, how many pictures it has drawn)
// comes at once for a picture that answers the visitor's input (a seek's
// landing, a step, the first picture) and for a pause, and while the show
// plays on about once a second, at the picture that begins one of its
// seconds: each report has the page write its controls, which costs its
// thread a rendering of the page. Between reports the page reckons where
// the show is from the last one.
//
// From the page, in this order first:
//   { load: { script, wasm } }   the module's files
//   { canvas: OffscreenCanvas }  the screen
// then any of:
//   { picture: BYTES }           intro's kuva1.pcx, put where intro reads it
//   { play: { program, capture, from } }   PlayProgram's arguments
//   { key: { code, key, shift, command, down, repeat } }   for the show
//   { seek: FRAME }, { stop: true }
//   { keepNext: true }           the next picture's dots, as { kept }
//   { xray: { shown, width, height } }     the x-ray view shown, its size
//   { ask: { id, picture: true } }         the dots on the screen, as
//                                           { answer: { id, value } }
//   { ask: { id, xray: [WIDTH, HEIGHT] } } WebDrawXray's frame
//   { pip: BOOLEAN }             each picture as an ImageBitmap too
// To the page:
//   { ready: MODULE } (the compiled module, for the second machine) or
//   { broken: { file: "script" | "module", why } }
//   { map }, { reaching: PERCENT }, { dots: [WIDTH, HEIGHT] },
//   { at: { frame, picture, pictures, done, answer } }, { state: { paused, speed } },
//   { overlay: TEXT }, { kept: DOTS }, { capture: DOTS },
//   { lastScreen: { exitCode, dots } }, { end: { exitCode, dots } },
//   { played: EXIT_CODE }, { abort: WHAT },
//   { xrayView: { frame, rgba, width, height, lines } }, { xrayAt: { drawn, frame } },
//   { bitmap: ImageBitmap }
// DOTS is { frame, width, height, rgba }, the picture's bytes.

// While the show plays on: where it is, about this often.
const kReportEveryMs = 1000;
// How often the worker looks whether a report is due between pictures (a
// still title's frames go on) and draws the x-ray of a frame held.
const kLookEveryMs = 100;

let loaded = null;     // resolves once the module's runtime is up
let showing = false;   // while a show plays
let pictureWritten = false;
let keepNext = false;
let pip = false;
const xray = { shown: false, width: 0, height: 0, said: null };
// Where the show is (reportWhere), and as the page was last told it.
const at = { frame: -1, picture: null, pictures: 0, done: 0, answer: false };
let reported = null, reportedAt = 0;

function load({ script, wasm }) {
  // Side by side: the module's code is on its way while its script runs.
  const response = fetch(wasm).then(
    answer => (answer.ok ? answer : Promise.reject({ file: "module", why: `HTTP ${answer.status}` })),
    () => Promise.reject({ file: "module", why: "no answer from the server" }));
  let compiled = null;
  return new Promise((resolve, reject) => {
    self.Module = {
      instantiateWasm(imports, receive) {
        // Compiled as it arrives where the server says what it is, which
        // also lets the browser keep the compiled code for the next visit.
        response
          .then(answer => answer.headers.get("Content-Type") === "application/wasm"
            ? WebAssembly.instantiateStreaming(answer, imports)
            : answer.arrayBuffer().then(bytes => WebAssembly.instantiate(bytes, imports)))
          .then(result => {
            compiled = result.module;
            receive(result.instance);
          }, reject);
        return {};
      },
      onRuntimeInitialized() {
        postMessage({ ready: compiled });
        resolve();
      },
      screenKeys: [],
      onMap: map => postMessage({ map }),
      onReaching: fraction => report("reaching", Math.floor(10 * fraction) * 10),
      onResize: (width, height) => postMessage({ dots: [width, height] }),
      onPicture,
      // The answer to the visitor's input is the picture on the screen already.
      onHeld: frame => {
        if (!showing) return;
        at.picture = frame;
        reportWhere(true);
        updateXray();
      },
      // Where it holds, before the page hears that it does.
      onState: (paused, speed) => {
        reportWhere();
        postMessage({ state: { paused, speed } });
      },
      onOverlay: text => postMessage({ overlay: text }),
      onCapture: frame => postMessage({ capture: dots(frame) }),
      onLastScreen: exitCode => {
        updateXray();
        postMessage({ lastScreen: { exitCode, dots: dots(at.picture) } });
      },
      onEnd: exitCode => postMessage({ end: { exitCode, dots: dots(at.picture) } }),
      onXray: (frame, rgba, width, height, lines) => {
        const copy = new Uint8ClampedArray(rgba);
        postMessage({ xrayView: { frame, rgba: copy, width, height, lines } }, [copy.buffer]);
      },
      onAbort: what => postMessage({ abort: String(what) }),
      print() {},
      printErr(text) { console.error(text); },
    };
    try {
      importScripts(script);
    } catch (error) {
      reject({ file: "script", why: "no answer, or not found" });
    }
  });
}

// Posts only what changed since it was last posted.
const said = {};
function report(key, value) {
  if (said[key] === value) return;
  said[key] = value;
  postMessage({ [key]: value });
}

// The picture on the screen, copied.
function dots(frame) {
  const { width, height, data } = Module.shown.picture;
  return { frame, width, height, rgba: new Uint8ClampedArray(data) };
}

// The second of the show a frame begins in, to the tenth as the page's clock
// rounds it (a VGA frame lasts 449 lines of 32000000/1007 ns).
const secondOf = frame => Math.floor((Math.ceil((frame * 449 * 32_000_000) / 1007) + 50_000_000) / 1e9);

function onPicture(frame, seconds, answer) {
  if (!showing) return;
  at.picture = frame;
  ++at.pictures;
  if (keepNext) {
    keepNext = false;
    postMessage({ kept: dots(frame) });
  }
  if (pip) createImageBitmap(Module.shown.picture).then(bitmap => postMessage({ bitmap }, [bitmap]));
  if (answer || due(frame)) reportWhere(answer);
  updateXray();
}

// A report is due about once a second, at a new second of the show where one
// begins soon (at 1x each time; at 1/8x one begins every 8 s).
function due(frame) {
  if (!reported) return true;
  const since = performance.now() - reportedAt;
  return since >= 0.9 * kReportEveryMs && (secondOf(frame) !== secondOf(reported.frame) || since >= 1.5 * kReportEveryMs);
}

// Where the show is, when any of it changed: the frame moves on between
// pictures too (a still title), and the checkpoints come while it plays.
function reportWhere(answer = false) {
  at.frame = Module._WebFrame();
  at.done = Module._WebCheckpointsDone();
  at.answer = answer;
  if (!answer && reported && reported.frame === at.frame && reported.picture === at.picture &&
      reported.pictures === at.pictures && reported.done === at.done) return;
  reported = { ...at };
  reportedAt = performance.now();
  postMessage({ at: reported });
}

// The x-ray view's pixels when it draws anew (onXray), and which frame it
// shows beside the frame on the screen when either changed: a show started
// since is told too.
function updateXray() {
  if (!xray.shown) return;
  Module._WebShowXray(1);
  const drawn = Module._WebDrawXray(xray.width, xray.height), frame = Module._WebFrame();
  if (xray.said && xray.said.drawn === drawn && xray.said.frame === frame) return;
  xray.said = { drawn, frame };
  postMessage({ xrayAt: xray.said });
}

async function play({ program, capture, from }) {
  Object.assign(at, { frame: -1, picture: null, pictures: 0, done: 0, answer: false });
  reported = null;
  said.reaching = undefined;
  showing = true;
  const exitCode = await Module.ccall("PlayProgram", "number", ["string", "string", "string"],
                                      [program, capture || "", from || ""], { async: true });
  showing = false;
  postMessage({ played: exitCode });
}

onmessage = async ({ data }) => {
  if (data.load) {
    loaded = load(data.load);
    loaded.catch(broken => postMessage({ broken }));
    // While a show plays: where it is, when due or the checkpoints are all
    // made, and the x-ray of a frame whose picture was on the screen already
    // (a seek to the frame held draws nothing).
    setInterval(() => {
      if (!showing) return;
      if (due(Module._WebFrame()) || Module._WebCheckpointsDone() !== at.done) reportWhere();
      updateXray();
    }, kLookEveryMs);
    return;
  }
  if (data.canvas) {
    Module.canvas = data.canvas;
    return;
  }
  await loaded;
  if (data.picture && !pictureWritten) {
    Module.FS_createDataFile("/", "kuva1.pcx", new Uint8Array(data.picture), true, false);
    pictureWritten = true;
  }
  if (data.play) play(data.play);
  if (data.key) {
    Module.screenKeys.push(data.key);
    if (Module.wakeWait) Module.wakeWait();
  }
  if (data.seek !== undefined) Module._WebSeek(data.seek);
  if (data.stop) Module._WebStop();
  if (data.keepNext) keepNext = true;
  if (data.xray) {
    Object.assign(xray, data.xray, { said: null });
    if (!xray.shown) Module._WebShowXray(0);
    updateXray();
  }
  if (data.pip !== undefined) pip = data.pip;
  if (data.ask) {
    const { id, picture, xray: size } = data.ask;
    const value = picture ? (Module.shown ? dots(at.picture) : null) : Module._WebDrawXray(size[0], size[1]);
    postMessage({ answer: { id, value } });
  }
};
