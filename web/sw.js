// Keeps copies of the page's few files so that it opens with no network as
// well. The network comes first, so a new build shows at once; the copies
// serve only when the network fails. Nothing outside this origin is touched.
'use strict';
const CACHE = 'rtfqdoc';
const FILES = ['./', 'index.html', 'style.css', 'app.js', 'worker.js', 'rtfqdoc.js', 'rtfqdoc-core.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((copy) => copy || Response.error())),
  );
});
