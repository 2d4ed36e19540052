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

// The network's answer, kept under `key` if it is a file of the page's.
async function kept(response, key) {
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
    event.respondWith(caches.match(key).then(found => found || fetch(request).then(response => kept(response, key))));
    return;
  }
  // Asked of the server each time (revalidated), not answered from the
  // browser's HTTP cache, which keeps a file the server sent with only its
  // time (Last-Modified) for a tenth of its age. A navigation's request
  // cannot be remade with other options: its address is asked, its
  // redirects handed to the browser as they come.
  event.respondWith(fetch(request.url, { cache: "no-cache", redirect: request.redirect })
    .then(response => kept(response, key))
    .catch(async error => {
      const found = await caches.match(key);
      if (found) return found;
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
