"use strict";
// The x-ray view of the frame on the screen (platform/web/web_xray.h): what
// the frame did inside the PC, drawn by the module into a canvas of its own
// beside the picture, or under it where the page is narrow or a phone is held
// sideways. `i` shows it for a few seconds, `I` keeps it (and lets it go).
// It is never part of a screenshot, a clip or the test mode's pictures,
// which take the PC's screen. The frame's palette writes are written out
// under it too, for a screen reader and anyone else, at most once a second
// while the show plays.
//
// The show's worker draws it (show_worker.js): told when the view is shown
// and its size, it hands the view's pixels as it draws anew ({ xrayView })
// and which frame the view shows beside the frame on the screen ({ xrayAt }).
// It stands on the page's script: its `toShow`, `playing`, `demo` and `seek`.
const xrayView = (() => {
  const kMomentMs = 4000;
  const kWordsEveryMs = 1000;
  const style = document.createElement("style");
  style.textContent = `
    #viewer.xray-shown { display: grid; grid-template-columns: minmax(0, 2fr) minmax(0, 3fr); gap: 0 0.5rem; align-items: start; }
    #viewer.xray-shown > .transport { grid-column: 1 / -1; }
    #xray h3 { font-size: 1rem; margin: 0 0 0.2rem; }
    #xray-view { display: block; width: 100%; aspect-ratio: 4 / 3; background: #14181e; }
    #xray-of { margin: 0.3rem 0 0; }
    #xray-words { font: 0.85rem/1.4 ui-monospace, monospace; margin: 0; padding-left: 1.1rem; }
    @media (max-width: 50rem), (orientation: landscape) and (max-height: 32rem) {
      #viewer.xray-shown { display: block; }
      #xray { margin-top: 0.5rem; }
    }
    #viewer.xray-shown:fullscreen { display: flex; }
    #viewer:fullscreen #xray { display: none; }`;
  document.head.append(style);

  const section = Object.assign(document.createElement("section"), { id: "xray", hidden: true });
  section.setAttribute("aria-labelledby", "xray-heading");
  section.innerHTML = `<h3 id="xray-heading">X-ray</h3>
    <canvas id="xray-view" width="640" height="480" role="img" aria-label="The x-ray view of the frame on the screen"
            aria-describedby="xray-of xray-words"></canvas>
    <p id="xray-of"></p>
    <ul id="xray-words"></ul>`;
  document.getElementById("stage").after(section);
  const viewer = document.getElementById("viewer"), canvas = section.querySelector("canvas");
  const of = section.querySelector("p"), words = section.querySelector("ul");
  const context = canvas.getContext("2d", { alpha: false });
  let picture = new ImageData(canvas.width, canvas.height);

  let kept = false, momentTimer = 0, askedFor = null, wordsAt = 0, atLastScreen = false;
  let xrayAt = null;  // { drawn, frame } as the worker last told it
  let said = null;  // the words on the page, and the frame they are of
  let size = { width: 640, height: 480 };
  new ResizeObserver(([entry]) => {
    const box = entry.devicePixelContentBoxSize ? entry.devicePixelContentBoxSize[0] : null;
    const dpr = window.devicePixelRatio || 1;
    size = box ? { width: box.inlineSize, height: box.blockSize }
               : { width: Math.round(entry.contentRect.width * dpr), height: Math.round(entry.contentRect.height * dpr) };
    if (shown()) tell();
  }).observe(canvas);
  // The worker is told whether the view is shown and its size, once it has
  // one (it is laid out at the display's next frame after it is shown).
  const tell = () => {
    if (playing && size.width > 0 && size.height > 0) toShow({ xray: { shown: shown(), ...size } });
  };

  const shown = () => !section.hidden;

  function say(frame, lines) {
    if (said && said.frame === frame && said.lines.join("\n") === lines.join("\n")) return;
    said = { frame, lines };
    wordsAt = performance.now();
    of.textContent = frame < 0 ? "" : `Palette writes of frame ${frame}:`;
    words.replaceChildren(...lines.map(line => Object.assign(document.createElement("li"), { textContent: line })));
  }

  // The module hands the view as it draws it anew: its pixels into the
  // canvas at once, its words when the show holds still, or a second on.
  function drawn(frame, rgba, width, height, lines) {
    if (picture.width !== width || picture.height !== height) {
      [canvas.width, canvas.height] = [width, height];
      picture = new ImageData(width, height);
    }
    picture.data.set(rgba);
    context.putImageData(picture, 0, 0);
    if (demo.paused || demo.ended || performance.now() - wordsAt >= kWordsEveryMs) say(frame, lines);
  }

  // Every display frame while shown: where the frame on the screen has no
  // x-ray, as a frame held by a pause that was run without its events, it
  // is run again, from the checkpoint before it, with them.
  function update() {
    if (!shown()) return;
    requestAnimationFrame(update);
    if (!playing || demo.capture || !xrayAt) return;
    const { drawn, frame } = xrayAt;
    if (demo.ended) {
      if (drawn >= 0 || atLastScreen) return;
      atLastScreen = true;
      context.fillRect(0, 0, canvas.width, canvas.height);
      say(-1, ["The last screen is no frame of the show: it has no x-ray."]);
      return;
    }
    atLastScreen = false;
    if (drawn !== frame && demo.paused && askedFor !== frame) {
      askedFor = frame;
      seek(frame);
    }
  }

  function show(on) {
    if (on === shown()) return;
    section.hidden = !on;
    viewer.classList.toggle("xray-shown", on);
    askedFor = null;
    said = null;
    xrayAt = null;
    atLastScreen = false;
    if (playing) toShow({ xray: { shown: on, ...size } });
    if (on) {
      say(-1, ["Waiting for the next frame\u2026"]);
      requestAnimationFrame(update);
    }
  }

  // What the worker says of the view.
  function heard(data) {
    if (!shown()) return;
    if (data.xrayView) {
      const { frame, rgba, width, height, lines } = data.xrayView;
      drawn(frame, rgba, width, height, lines);
    }
    if (data.xrayAt) xrayAt = data.xrayAt;
  }

  // i: for a few seconds from the last press, unless kept; I: kept, or let go.
  function key(event) {
    clearTimeout(momentTimer);
    if (event.key === "I") {
      kept = !kept;
      show(kept);
      return;
    }
    if (kept) return;
    show(true);
    momentTimer = setTimeout(() => show(false), kMomentMs);
  }

  return { key, heard, tell };
})();
