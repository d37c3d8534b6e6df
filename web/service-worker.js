// The page's service worker: at the first visit it stores the page's own
// files in a cache of the browser, and from then on answers the page's
// requests for them from there, so that the page opens and lists tapes
// with no network at all. It asks only the page's own server, only for
// these files; the tapes never come near it.
//
// Written into the built page by cmake/web_service_worker.cmake, which
// names the files and names the cache after a hash of them: a new build
// with any file changed is a new worker with a new cache, which replaces
// the old one (the old cache is dropped once the new one is complete).

const cachePrefix = `lystrel page ${self.registration.scope} `;
const cacheName = `${cachePrefix}@cache_hash@`;
const pageFiles = [
@page_files@];

// Each file as the request for it, relative to the worker's own address
// (which is the page's folder); the page itself is index.html.
const pageUrls = new Set(pageFiles.map((file) => new URL(file, self.location).href));
const indexUrl = new URL('index.html', self.location).href;
const scopeUrl = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // From the server, not from the browser's HTTP cache, which may still
    // hold files of the build before.
    await cache.addAll(pageFiles.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const file = url.href === scopeUrl ? indexUrl : url.href;
  if (!pageUrls.has(file)) return; // not one of the page's files: not the worker's business
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    return (await cache.match(file)) || fetch(request);
  })());
});
