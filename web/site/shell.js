// The page around the game: the loading bar while the bundle downloads and compiles, the
// "Tap to play" cover that unlocks sound and asks for fullscreen, the service worker, and the
// Module settings tiptoe.js reads when it starts.
(function () {
  'use strict';
  var VERSION = '@VERSION@';
  var WASM_BYTES = @WASM_BYTES@;

  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas'), loading = $('loading'), cover = $('cover'), fill = loading.querySelector('.fill');
  var bar = loading.querySelector('.bar'), status = $('status');

  function progress(fraction, text) {
    var pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', String(pct));
    if (text) status.textContent = text;
  }

  function fail(why) {
    console.error('[web] the game could not start: ' + why);
    $('failed-text').textContent = 'The game could not start: ' + why;
    loading.classList.add('hidden');
    cover.classList.add('hidden');
    $('failed').classList.remove('hidden');
  }

  // Browsers keep sound suspended until a tap; every context the game makes is resumed by the cover.
  var audioContexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Original = window[name];
    if (!Original) return;
    var Tracked = function (options) {
      var ctx = options === undefined ? new Original() : new Original(options);
      audioContexts.push(ctx);
      return ctx;
    };
    Tracked.prototype = Original.prototype;
    window[name] = Tracked;
  });

  // The wasm is fetched here, not by tiptoe.js, to show how much has arrived; it compiles while it
  // downloads where the browser can.
  function countingResponse(response) {
    if (!response.body || typeof ReadableStream === 'undefined') return response;
    var got = 0, reader = response.body.getReader();
    var stream = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (r) {
          if (r.done) {
            progress(1, 'Starting…');
            controller.close();
            return;
          }
          got += r.value.byteLength;
          progress(got / WASM_BYTES, 'Downloading… ' + Math.round(got / 1024) + ' of ' + Math.round(WASM_BYTES / 1024) + ' KB');
          controller.enqueue(r.value);
        });
      }
    });
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  }

  // The download and compile start beside tiptoe.js's, not when tiptoe.js gets round to asking;
  // tiptoe.js then only instantiates the compiled module. Both start once the loading screen is on
  // screen, so nothing holds up that first paint. A tab opened in the background paints nothing:
  // the timer starts them there.
  var wasmUrl = 'tiptoe.wasm?v=' + VERSION;
  var compiled = null, startCompile = null;
  if (window.WebAssembly) {
    compiled = new Promise(function (resolve) { startCompile = resolve; }).then(function () {
      return fetch(wasmUrl, { credentials: 'same-origin' });
    }).then(function (response) {
      if (!response.ok) throw new Error(wasmUrl + ': HTTP ' + response.status);
      var counted = countingResponse(response);
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(counted);
      return counted.arrayBuffer().then(function (bytes) {
        progress(1, 'Starting…');
        return WebAssembly.compile(bytes);
      });
    });
  }

  function instantiate(imports, receive) {
    compiled
      .then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      })
      .catch(function (e) { fail(String(e && e.message || e)); });
    return {};
  }

  var firstFrameMs = null, runtimeMs = null, started = false;

  function showCover() {
    loading.classList.add('hidden');
    if (!started) cover.classList.remove('hidden');
  }

  // Fullscreen and the landscape lock, asked for from a tap. Until the lock holds, a phone held
  // upright shows the turn-your-phone hint (the html element's "unlocked" class).
  var orientationLock = 'none';  // none | locked | failed
  function setLock(state) {
    orientationLock = state;
    document.documentElement.classList.toggle('unlocked', state !== 'locked');
    tellUpright();
  }
  function askForLandscape() {
    var root = document.documentElement;
    var full = root.requestFullscreen && !document.fullscreenElement
      ? root.requestFullscreen({ navigationUI: 'hide' }) : Promise.resolve();
    full.then(function () {
      if (!screen.orientation || !screen.orientation.lock) throw new Error('no orientation lock');
      return screen.orientation.lock('landscape');
    }).then(function () { setLock('locked'); },
            function () { setLock('failed'); });  // refused or not offered: the game plays in the page
  }
  // The hint over a running game pauses it, as a lost focus does; turned back, it runs on.
  var upright = false;
  function tellUpright() {
    var up = started && getComputedStyle(rotate).display !== 'none';
    if (up === upright || !window.Module || !Module._tiptoe_upright) return;
    upright = up;
    Module._tiptoe_upright(up ? 1 : 0);
  }
  window.addEventListener('resize', tellUpright);
  if (window.matchMedia) matchMedia('(orientation: portrait)').addEventListener('change', tellUpright);
  // Leaving fullscreen releases the lock.
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement && orientationLock === 'locked') setLock('failed');
  });

  function start() {
    // A tab that does not hold the save waits behind its "Play here".
    if (started || !$('elsewhere').classList.contains('hidden')) return;
    started = true;
    cover.classList.add('hidden');
    if (Module._tiptoe_play) Module._tiptoe_play();
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
    askForLandscape();
    canvas.focus();
    tellUpright();
  }

  // A finger on the cover must not reach the game as a tap on whatever lies beneath it.
  cover.addEventListener('touchend', function (e) { e.preventDefault(); start(); });
  cover.addEventListener('click', start);
  var rotate = $('rotate');
  rotate.addEventListener('touchend', function (e) { e.preventDefault(); askForLandscape(); });
  rotate.addEventListener('click', askForLandscape);
  document.addEventListener('keydown', function (e) {
    if (!started && !cover.classList.contains('hidden') && (e.key === 'Enter' || e.key === ' ')) start();
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // Two fingers on the game are the game's (a stick and a button), never a zoom of the page; the
  // page around it still zooms.
  var noPinch = function (e) { if (e.touches && e.touches.length > 1) e.preventDefault(); };
  canvas.addEventListener('touchstart', noPinch, { passive: false });
  canvas.addEventListener('touchmove', noPinch, { passive: false });
  ['gesturestart', 'gesturechange'].forEach(function (name) {
    canvas.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });
  // Sound comes back after the page was in the background.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      if (window.Module && Module._tiptoe_flush_store) Module._tiptoe_flush_store();
    } else if (started) {
      audioContexts.forEach(function (ctx) { if (ctx.state === 'suspended') ctx.resume().catch(function () {}); });
    }
  });
  window.addEventListener('pagehide', function () {
    if (window.Module && Module._tiptoe_page_hidden) Module._tiptoe_page_hidden(1);
    if (window.Module && Module._tiptoe_flush_store) Module._tiptoe_flush_store();
  });
  window.addEventListener('pageshow', function (e) {
    if (e.persisted && window.Module && Module._tiptoe_page_hidden) Module._tiptoe_page_hidden(0);
  });

  // One tab writes the save at a time (the Web Locks API): the tab holding the lock plays; another
  // says the game is open elsewhere and offers "Play here", which asks the holder to write its last
  // change and let go, then starts again with what it wrote. Without the API, every tab writes.
  var saveHeld = !(navigator.locks && navigator.locks.request && window.BroadcastChannel);
  var letGo = null;
  var channel = saveHeld ? null : new BroadcastChannel('tiptoe.progress');
  function showElsewhere(text) {
    $('elsewhere-text').textContent = text;
    $('elsewhere').classList.remove('hidden');
  }
  if (!saveHeld) {
    navigator.locks.request('tiptoe.progress', { ifAvailable: true }, function (lock) {
      if (!lock) {
        showElsewhere('Tiptoe is open in another tab');
        return undefined;
      }
      saveHeld = true;
      return new Promise(function (resolve) { letGo = resolve; });
    });
    channel.onmessage = function (e) {
      if (!e.data || e.data.type !== 'take-over' || !saveHeld) return;
      // The last change is written before the lock goes; from then on this tab writes nothing.
      if (window.Module && Module._tiptoe_flush_store) Module._tiptoe_flush_store();
      saveHeld = false;
      if (window.Module && Module._tiptoe_page_hidden) Module._tiptoe_page_hidden(1);
      if (letGo) letGo();
      showElsewhere('Tiptoe is now open in another tab');
    };
    $('play-here').addEventListener('click', function () {
      $('play-here').disabled = true;
      channel.postMessage({ type: 'take-over' });
      // Granted once the holder has let go: the page starts again and reads what it wrote.
      navigator.locks.request('tiptoe.progress', function () { location.reload(); });
    });
  }

  window.Module = {
    tiptoeSaveGate: { held: function () { return saveHeld; } },
    canvas: canvas,
    instantiateWasm: instantiate,
    onFirstFrame: function () {
      firstFrameMs = performance.now();
      showCover();
    },
    onAbort: function (what) { fail(String(what)); },
    onRuntimeInitialized: function () { runtimeMs = performance.now(); },
  };

  if (!window.WebAssembly) fail('this browser has no WebAssembly');
  var begun = false;
  function beginDownloads() {
    if (begun) return;
    begun = true;
    startCompile();
    var script = document.createElement('script');
    script.src = 'tiptoe.js?v=' + VERSION;
    script.onerror = function () { fail('tiptoe.js did not load'); };
    document.body.appendChild(script);
  }
  if (window.WebAssembly) {
    requestAnimationFrame(function () { setTimeout(beginDownloads, 0); });
    setTimeout(beginDownloads, 250);
  }

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('[web] offline play unavailable: ' + e.message);
      });
    });
  }

  // Test-only: the browser test finds buttons and scenes through this (with ?test in the address).
  if (/[?&]test\b/.test(location.search)) {
    var call = function (name, arg) {
      return Module.ccall(name, 'string', arg === undefined ? [] : ['string'], arg === undefined ? [] : [arg]);
    };
    window.tiptoeTest = {
      version: VERSION,
      firstFrameMs: function () { return firstFrameMs; },
      runtimeMs: function () { return runtimeMs; },
      started: function () { return started; },
      saveHeld: function () { return saveHeld; },
      orientationLock: function () { return orientationLock; },
      audioStates: function () { return audioContexts.map(function (c) { return c.state; }); },
      scene: function () { return call('tiptoe_test_scene'); },
      buttons: function () { return JSON.parse(call('tiptoe_test_buttons')); },
      frames: function () { return Module.ccall('tiptoe_test_frames', 'number', [], []); },
      find: function (part) { return JSON.parse(call('tiptoe_test_find', part)); },
      object: function (path) { return JSON.parse(call('tiptoe_test_object', path)); },
      store: function () { return JSON.parse(call('tiptoe_test_store')); },
      audio: function () { return JSON.parse(call('tiptoe_test_audio')); },
      // The controls on screen, their rects and the safe area in page (CSS) pixels.
      controls: function () {
        var c = JSON.parse(call('tiptoe_test_controls'));
        var r = canvas.getBoundingClientRect(), s = r.width / c.screenW;
        var css = function (o) {
          return { left: r.left + o.x0 * s, top: r.top + (c.screenH - o.y1) * s, right: r.left + o.x1 * s,
                   bottom: r.top + (c.screenH - o.y0) * s };
        };
        var safe = css({ x0: c.safe.left, y0: c.safe.bottom, x1: c.screenW - c.safe.right, y1: c.screenH - c.safe.top });
        return {
          density: c.density, bufferW: c.screenW, bufferH: c.screenH, safe: safe,
          controls: c.controls.map(function (o) {
            var b = css(o);
            return { path: o.path, kind: o.kind, onTop: o.onTop, clear: o.clear, left: b.left, top: b.top, right: b.right,
                     bottom: b.bottom, width: b.right - b.left, height: b.bottom - b.top };
          }),
        };
      },
      // The widget at `path` with its centre in page (CSS) pixels.
      widget: function (path) {
        var w = JSON.parse(call('tiptoe_test_widget', path));
        if (!w.found) return w;
        var r = canvas.getBoundingClientRect(), s = r.width / w.screenW;
        w.cx = r.left + (w.x0 + w.x1) / 2 * s;
        w.cy = r.top + (w.screenH - (w.y0 + w.y1) / 2) * s;
        w.cssW = (w.x1 - w.x0) * s;
        w.cssH = (w.y1 - w.y0) * s;
        return w;
      },
    };
  }
})();
