// The page's service worker: at the first visit it stores the page's own
// files in a cache of the browser, and from then on answers the page's
// requests for them from there, so that the page opens and lists tapes
// with no network at all. It asks only the page's own server, only for
// these files; the tapes never come near it.
//
// Written into the built page by cmake/web_service_worker.cmake, which
// names the files and the build (a hash of them): a new build with any
// file changed is a new worker with a cache of its own.
//
// A load never mixes two builds. Every file of the page but index.html
// and the manifest has its build in its name (page.91cc86a1f737947b.js),
// and index.html and page.js ask for the files of their own build. Such
// a file is answered from whichever of the page's caches holds it: also
// for a load that began under the worker before, when this one takes
// over in its middle. One that none holds is asked of the server, which
// has that build's bytes under that name or none at all.

const cachePrefix = `lystrel page ${self.registration.scope} `;
const build = '@build@';
const cacheName = `${cachePrefix}${build}`;
const pageFiles = [
@page_files@];

// Each file as the request for it, relative to the worker's own address
// (which is the page's folder); the page itself is index.html.
const indexUrl = new URL('index.html', self.location).href;
const scopeUrl = new URL('./', self.location).href;
const ownNamed = new Set([indexUrl, new URL('manifest.webmanifest', self.location).href]);
const pageUrls = pageFiles.map((file) => new URL(file, self.location).href);
// A file of some build of the page, by its name.
const buildNamed = /\/[^/]+\.[0-9a-f]{16}\.[^./]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // From the server, not from the browser's HTTP cache, which may hold
    // an index.html or a manifest of the build before: 'reload' neither
    // takes a stored answer nor asks whether one is still good. All or
    // none: addAll stores nothing unless every file came.
    await cache.addAll(pageUrls.map((url) => new Request(url, { cache: 'reload' })));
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

// A page asks this worker which build it is: a tab of an older one then
// offers to reload. A page that this worker answered says when it has
// loaded all its files.
self.addEventListener('message', (event) => {
  if (event.data === 'build?') event.source.postMessage({ build });
  if (event.data === 'loaded') loadsAnswered.get(event.source.id)?.();
});

// A load that this worker answered keeps it running until the page has
// all its files and a second more has passed (the browser asks for the
// tab's icon after the load), or the page is gone (reloaded, say), and no
// longer than ten seconds. Chromium stops the worker that a new one
// replaces as soon as it has no event left, also while a load that it
// answered still fetches its files: those then come from the server,
// which may have dropped their build, or start this worker again, and the
// new one then waits for it to be idle for half a minute before it takes
// over.
const loadsAnswered = new Map(); // the page's client id -> what its "loaded" starts
const lateRequestsTime = 1000;
const pageLookInterval = 250;
const loadWaitLimit = 10000;
function loadEnded(clientId) {
  return new Promise((resolve) => {
    const started = Date.now();
    const end = () => {
      clearInterval(pageLook);
      loadsAnswered.delete(clientId);
      resolve();
    };
    const pageLook = setInterval(async () => {
      if (!(await self.clients.get(clientId)) || Date.now() - started > loadWaitLimit) end();
    }, pageLookInterval);
    loadsAnswered.set(clientId, () => setTimeout(end, lateRequestsTime));
  });
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The page itself, from any address of it (with a query or a fragment),
  // is always this build's, as is the manifest.
  const file = url.href === scopeUrl ? indexUrl : url.href;
  if (ownNamed.has(file)) {
    event.respondWith(fromCache(file, { cacheName }, request));
    if (request.mode === 'navigate' && event.resultingClientId) event.waitUntil(loadEnded(event.resultingClientId));
  } else if (file.startsWith(scopeUrl) && buildNamed.test(file)) {
    event.respondWith(fromCache(file, {}, request));
  }
  // Anything else is not the worker's business.
});

// `file` from the caches `where` names, else from the server (should the
// browser have dropped it): a name that carries a build is of that build
// wherever it comes from.
async function fromCache(file, where, request) {
  return (await caches.match(file, where)) ?? fetch(request);
}
