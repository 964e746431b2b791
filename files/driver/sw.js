// Keeps the driver's page on the phone: reopened without a signal, the page and its files come
// from here and show the day and the queue kept in the phone's storage. With a signal they
// come from the server first, so a new version arrives with the next load. The interface's
// requests are never answered from here: a day or an action is the server's to answer.
const CACHE = 'dropline-driver';
const PAGE_FILES = [
  './', '../files/driver/driver.css', '../files/driver/driver.js', '../files/driver/api.js',
  '../files/driver/queue.js', '../files/driver/summary.js', '../files/driver/view.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(PAGE_FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

function isPageFile(request) {
  const url = new URL(request.url);
  return request.method === 'GET' && url.origin === self.location.origin &&
    !url.pathname.includes('/driver/api/');
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (!isPageFile(request)) return;
  event.respondWith(fetch(request)
    .then((response) => {
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
      }
      return response;
    })
    .catch(() => caches.match(request, { ignoreSearch: true })
      .then((kept) => kept || Response.error())));
});
