"use strict";
// Keeps the page's files, so that it plays with the network gone once it
// has been visited. A file named after its content (demos.1a2b3c4d5e6f.wasm,
// as the published folder names them) never changes: once kept it is
// answered from here. Every other file, the page itself among them, is asked
// of the network first, so that a visit takes what changed, and answered
// from here only where the network does not answer. The page tells which
// files it stands on (its message { keep: [URL, ...] }): those not kept yet
// are fetched, and any others kept from an older page are let go.

const kCache = "vga-demos";
const contentNamed = url => /\.[0-9a-f]{12}\.[a-z]+$/.test(new URL(url).pathname);
// The page's document is one file whatever the address asks it to play.
const keyOf = request => {
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  return request.mode === "navigate" ? url.href.replace(/index\.html$/, "") : url.href;
};

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", event => event.waitUntil(self.clients.claim()));

async function fromNetwork(request, key) {
  const response = await fetch(request);
  if (response.ok && response.type === "basic") {
    const cache = await caches.open(kCache);
    await cache.put(key, response.clone());
  }
  return response;
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  const key = keyOf(request);
  if (contentNamed(key)) {
    event.respondWith(caches.match(key).then(kept => kept || fromNetwork(request, key)));
    return;
  }
  event.respondWith(fromNetwork(request, key).catch(async error => {
    const kept = await caches.match(key);
    if (kept) return kept;
    throw error;
  }));
});

self.addEventListener("message", event => {
  const keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    const wanted = new Set(keep.map(url => keyOf(new Request(url))));
    for (const request of await cache.keys()) {
      if (!wanted.has(request.url)) await cache.delete(request);
    }
    for (const url of wanted) {
      if (!(await cache.match(url))) await cache.add(url);
    }
    event.source.postMessage({ kept: wanted.size });
  })().catch(error => event.source.postMessage({ notKept: String(error) })));
});
