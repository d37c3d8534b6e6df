// The page's service worker: at the first visit it stores the page's own
// files in a cache of the browser, and from then on answers the page's
// requests for them from there, so that the page opens and lists tapes
// with no network at all. It asks only the page's own server, only for
// these files; the tapes never come near it.
//
// Written into the built page by cmake/web_service_worker.cmake, which
// names the files and names the cache after a hash of them (the build): a
// new build with any file changed is a new worker with a cache of its own.
//
// A load never mixes two builds. index.html asks for the page's files
// with its build in their address (page.js?build=...), and page.js asks
// for the rest with the same. Each such request is answered from that
// build's cache, whichever worker answers it: also a load that began
// under the worker before, when this one takes over in its middle. A
// build whose cache is gone is not answered from the server, which may
// hold another build by now: the request fails instead.

const cachePrefix = `lystrel page ${self.registration.scope} `;
const build = '@cache_hash@';
const cacheName = `${cachePrefix}${build}`;
const pageFiles = [
@page_files@];

// Each file as the request for it, relative to the worker's own address
// (which is the page's folder); the page itself is index.html.
const pageUrls = new Set(pageFiles.map((file) => new URL(file, self.location).href));
const indexUrl = new URL('index.html', self.location).href;
const scopeUrl = new URL('./', self.location).href;
const buildQuery = /^\?build=([0-9a-f]+)$/;

// A file of a build is stored under its address with the build marked,
// as the page asks for it: a stored module answered is then of that
// address, so that the files it asks for are marked too. The page itself
// keeps its own address.
function storedUrl(fileUrl, fileBuild) {
  return fileUrl === indexUrl ? fileUrl : `${fileUrl}?build=${fileBuild}`;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // From the server, not from the browser's HTTP cache, which may still
    // hold files of the build before. All or none: addAll stores nothing
    // unless every file came.
    await cache.addAll([...pageUrls].map((file) => new Request(storedUrl(file, build), { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

// Kept: this build's cache and the one before it, which a load that began
// under the worker before may still be reading from. Older ones go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((name) => name.startsWith(cachePrefix) && name !== cacheName);
    for (const name of older.slice(0, -1)) await caches.delete(name); // keys() lists them oldest first
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const query = url.search;
  url.search = '';
  url.hash = '';
  // The page itself, from any address of it (with a query or a fragment),
  // is always this build's.
  if (url.href === scopeUrl || url.href === indexUrl) {
    event.respondWith(fromBuild(build, indexUrl, request));
    return;
  }
  if (!pageUrls.has(url.href)) return; // not one of the page's files: not the worker's business
  // A file asked for without a build (the manifest's icons) is this build's.
  const asked = buildQuery.exec(query);
  event.respondWith(fromBuild(asked ? asked[1] : build, url.href, request));
});

// `file` from the cache of `fileBuild`; from the server only for this
// worker's own build, should the browser have dropped a file of its cache.
async function fromBuild(fileBuild, file, request) {
  const stored = await caches.match(storedUrl(file, fileBuild), { cacheName: `${cachePrefix}${fileBuild}` });
  if (stored) return stored;
  if (fileBuild !== build) return Response.error();
  return fetch(request);
}
