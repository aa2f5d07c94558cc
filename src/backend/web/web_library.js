// The page's side of the web backend: storage, vibration, links and page events, called from C++
// (src/backend/web/web_js.h). Linked with --js-library.
// Names the page or a stored save shares with this file are quoted: the bundle is minified with
// renaming, and only quoted names keep their spelling.
mergeInto(LibraryManager.library, {
  // `aside`: a save that could not be kept aside yet (its text and the key to keep it under); until
  // it is, nothing is written over it.
  $tiptoeStore: { entries: [], status: 0, pending: null, aside: null },

  $tiptoeKeepAside__deps: ['$tiptoeStore'],
  $tiptoeKeepAside: function () {
    var a = tiptoeStore.aside;
    if (!a) return true;
    try {
      window.localStorage.setItem(a.key, a.text);
    } catch (e) {
      return false;
    }
    tiptoeStore.aside = null;
    return true;
  },

  tiptoe_store_load__deps: ['$tiptoeStore', '$tiptoeKeepAside'],
  tiptoe_store_load: function (keyPtr) {
    var key = UTF8ToString(keyPtr);
    tiptoeStore.entries = [];
    tiptoeStore.status = 0;
    tiptoeStore.aside = null;
    var text;
    try {
      text = window.localStorage.getItem(key);
    } catch (e) {
      console.error('[store] localStorage: cannot read the progress (' + e.name + '); playing without saving');
      return -1;
    }
    if (text === null) return 0;
    var data = null;
    try {
      data = JSON.parse(text);
    } catch (e) {}
    // Kept aside, never silently replaced, so a damaged or odd save can still be looked at.
    var keepAside = function (what, then) {
      tiptoeStore.status = 1;
      tiptoeStore.aside = { key: key + '.damaged.' + Date.now(), text: text };
      var where = tiptoeStore.aside.key;
      if (!tiptoeKeepAside()) {
        tiptoeStore.status = 2;
        console.error('[store] localStorage "' + key + '": ' + what + ', and there is no room to keep it aside; ' +
                      'it stays as it is and progress is kept in memory until there is');
        return;
      }
      console.error('[store] localStorage "' + key + '": ' + what + ' kept as "' + where + '"' + then);
    };
    if (!data || typeof data !== 'object' || data['version'] !== 1 || !data['values'] ||
        typeof data['values'] !== 'object' || Array.isArray(data['values'])) {
      keepAside('damaged progress', '; starting from the defaults');
      return 0;
    }
    var odd = false;
    var values = data['values'];
    for (var k in values) {
      if (!Object.prototype.hasOwnProperty.call(values, k)) continue;
      var v = values[k];
      if (typeof v !== 'number' || !Number.isInteger(v) || v < -2147483648 || v > 2147483647) {
        console.error('[store] localStorage "' + key + '": value of "' + k + '" is not a 32-bit integer; using its default');
        odd = true;
        continue;
      }
      tiptoeStore.entries.push([k, v]);
    }
    if (odd) keepAside('the save as it was', '');
    return tiptoeStore.entries.length;
  },

  tiptoe_store_load_status__deps: ['$tiptoeStore'],
  tiptoe_store_load_status: function () { return tiptoeStore.status; },

  tiptoe_store_key_length__deps: ['$tiptoeStore'],
  tiptoe_store_key_length: function (i) { return lengthBytesUTF8(tiptoeStore.entries[i][0]); },

  tiptoe_store_key__deps: ['$tiptoeStore'],
  tiptoe_store_key: function (i, out, size) { stringToUTF8(tiptoeStore.entries[i][0], out, size); },

  tiptoe_store_value__deps: ['$tiptoeStore'],
  tiptoe_store_value: function (i) { return tiptoeStore.entries[i][1]; },

  tiptoe_store_begin__deps: ['$tiptoeStore'],
  tiptoe_store_begin: function () { tiptoeStore.pending = {}; },

  tiptoe_store_put__deps: ['$tiptoeStore'],
  tiptoe_store_put: function (keyPtr, value) { tiptoeStore.pending[UTF8ToString(keyPtr)] = value; },

  // 0 saved; 1 storage full; 2 storage not available; 3 held: an old save still waits to be kept
  // aside; 4 another tab holds the save (the page's gate, shell.js), so this one writes nothing.
  tiptoe_store_commit__deps: ['$tiptoeStore', '$tiptoeKeepAside'],
  tiptoe_store_commit: function (keyPtr) {
    var text = JSON.stringify({ 'version': 1, 'values': tiptoeStore.pending || {} });
    tiptoeStore.pending = null;
    if (Module['tiptoeSaveGate'] && !Module['tiptoeSaveGate']['held']()) return 4;
    if (!tiptoeKeepAside()) return 3;
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), text);
      return 0;
    } catch (e) {
      var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
      return full ? 1 : 2;
    }
  },

  tiptoe_ask_persistent_storage: function () {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        Module['tiptoePersistent'] = granted;
      }, function () {});
    }
  },

  tiptoe_vibrate: function (ms) {
    if (navigator.vibrate) {
      try { navigator.vibrate(ms); } catch (e) {}
    }
  },

  tiptoe_open_url: function (urlPtr) {
    var url = UTF8ToString(urlPtr);
    // Only http(s) links; the game has no other kind.
    if (!/^https?:\/\//i.test(url)) {
      console.error('[device] open link: refusing "' + url + '"');
      return 0;
    }
    // With noopener the browser gives no window back, so a blocked tab cannot be told apart.
    var w = window.open(url, '_blank', 'noopener,noreferrer');
    if (w) w.opener = null;
    return 1;
  },

  tiptoe_exit_fullscreen: function () {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  },

  tiptoe_first_frame: function () {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },

  // The page's #safe box is padded by env(safe-area-inset-*); read each frame, since a rotation or
  // a fullscreen change moves the notch without a resize of the canvas's own box.
  tiptoe_safe_area: function (out) {
    var probe = document.getElementById('safe');
    var sides = ['paddingLeft', 'paddingRight', 'paddingBottom', 'paddingTop'];
    var style = probe ? getComputedStyle(probe) : null;
    for (var i = 0; i < 4; i++) {
      var v = style ? parseFloat(style[sides[i]]) : 0;
      HEAPF32[(out >> 2) + i] = isFinite(v) ? v : 0;
    }
  },

  tiptoe_touch_screen: function () {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ? 1 : 0;
  },

  tiptoe_read_gamepad: function (out) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null;
    for (var i = 0; pads && i < pads.length && !pad; i++) if (pads[i] && pads[i].connected) pad = pads[i];
    if (!pad) return 0;
    // The standard layout's button numbers, in the engine's order: A B X Y, bumpers, back, start,
    // guide, thumbs, then the d-pad up, right, down, left.
    var order = [0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14];
    var f = out >> 2;
    function pressed(n) {
      var b = pad.buttons[n];
      return b ? (typeof b === 'object' ? (b.pressed ? 1 : 0) : (b > 0.5 ? 1 : 0)) : 0;
    }
    function value(n) {
      var b = pad.buttons[n];
      return b ? (typeof b === 'object' ? +b.value || 0 : +b || 0) : 0;
    }
    for (var k = 0; k < order.length; k++) HEAPF32[f + k] = pressed(order[k]);
    for (var a = 0; a < 4; a++) HEAPF32[f + 15 + a] = +pad.axes[a] || 0;
    HEAPF32[f + 19] = value(6);
    HEAPF32[f + 20] = value(7);
    return 1;
  },
});
