// The page offline: every file of the site kept at its first visit, in a
// cache named after the build, and served from there.
const name = 'fenwold-@HASH@';
const files = ['./', ...'@FILES@'.split(' ')];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(name).then((c) => c.addAll(files)).then(() => self.skipWaiting()));
});

// A new build's cache replaces every older one.
self.addEventListener('activate', (e) => {
  e.waitUntil(
      caches.keys()
          .then((keys) => keys.filter((k) => k.startsWith('fenwold-') && k !== name))
          .then((old) => Promise.all(old.map((k) => caches.delete(k))))
          .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(
      caches.open(name)
          .then((c) => c.match(e.request, {ignoreSearch: true}))
          .then((hit) => hit ?? fetch(e.request)),
  );
});
