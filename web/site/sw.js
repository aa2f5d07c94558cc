// The service worker: keeps this version of the game in a cache of its own so it plays offline
// after the first visit. A new build has a new version (and so a new worker); once it is
// installed the old caches are dropped.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'tiptoe-' + VERSION;
const FILES = [
  './',
  'index.html',
  'shell.js?v=' + VERSION,
  'tiptoe.js?v=' + VERSION,
  'tiptoe.wasm?v=' + VERSION,
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'favicon.ico',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tiptoe-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page itself, whatever its query: the cached one, else the network.
    event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match('index.html').then((hit) => hit || fetch(request))));
    return;
  }
  event.respondWith(caches.match(request).then((hit) => hit || fetch(request)));
});
