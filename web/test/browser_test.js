// The web build in headless Chromium, played by touch like a phone: the page loads, the cover is
// tapped, the splash and the menus lead into level 1, the stick moves the player, and the picture
// is checked. Then progress survives a reload, the game reloads offline from the service worker,
// the pet records and plays back through Chromium's fake microphone, and a refused microphone
// leaves the game running. Any console error or page error fails the run.
// Usage: node web/test/browser_test.js [SITE_DIR]   (exit 0 when everything held)
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../serve');
const { findChromium } = require('./chromium');
const png = require('../tools/png');
const { scene, until, waitScene, open, tapCover, button, press } = require('./drive');
const phones = require('./phones');

const SITE = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web', 'site'));
const OUT = process.env.TIPTOE_WEB_TEST_OUT || path.join(SITE, '..', 'browser-test');
// A phone held sideways.
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// ---- Browser

async function launch(microphone) {
  const args = [
    '--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--use-fake-device-for-media-stream',
    // The permission prompt answered as a player would: allow, or block.
    microphone ? '--use-fake-ui-for-media-stream' : '--use-fake-ui-for-media-stream=deny',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), args, headless: true });
}

// Records console errors, page errors and every microphone request of a page.
async function watch(context, label) {
  const problems = [];
  await context.addInitScript(() => {
    window.__persistAsked = 0;
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.__persistAsked++; return persist(); };
    }
    window.__vibrations = [];
    if (navigator.vibrate) {
      const vibrate = navigator.vibrate.bind(navigator);
      navigator.vibrate = (pattern) => { window.__vibrations.push(pattern); return vibrate(pattern); };
    }
    window.__mic = { calls: 0, results: [] };
    const md = navigator.mediaDevices;
    if (!md || !md.getUserMedia) return;
    const original = md.getUserMedia.bind(md);
    md.getUserMedia = (constraints) => {
      window.__mic.calls++;
      return original(constraints).then(
        (stream) => { window.__mic.results.push('granted'); return stream; },
        (e) => { window.__mic.results.push('refused:' + e.name); throw e; });
    };
  });
  context.on('page', (page) => {
    page.on('console', (m) => { if (m.type() === 'error') problems.push(label + ' console error: ' + m.text()); });
    page.on('pageerror', (e) => problems.push(label + ' page error: ' + e.message));
  });
  return problems;
}

// ---- Driving the game

// A finger held on the stick and pushed `dx, dy` CSS pixels for `ms`, through raw touch events.
async function holdStick(page, cdp, at, dx, dy, ms) {
  const point = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(at.cx, at.cy) });
  for (let i = 1; i <= 10; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at.cx + dx * i / 10, at.cy + dy * i / 10) });
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// ---- Looking at the picture

// Fails unless the canvas area of a screenshot holds a real picture: many colours, not one flat fill.
function checkPicture(buffer, name) {
  const img = png.decode(buffer);
  const colours = new Set();
  let sum = 0, sum2 = 0;
  const n = img.width * img.height;
  for (let i = 0; i < n; i++) {
    const r = img.rgba[i * 4], g = img.rgba[i * 4 + 1], b = img.rgba[i * 4 + 2];
    if (colours.size < 5000) colours.add((r << 16) | (g << 8) | b);
    const l = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += l;
    sum2 += l * l;
  }
  const mean = sum / n, spread = Math.sqrt(Math.max(0, sum2 / n - mean * mean));
  assert.ok(colours.size >= 64 && spread >= 8,
            name + ': the picture is blank or flat (' + colours.size + ' colours, brightness spread ' + spread.toFixed(1) + ')');
  return { colours: colours.size, spread };
}

async function screenshot(page, name) {
  fs.mkdirSync(OUT, { recursive: true });
  const buffer = await page.locator('#canvas').screenshot({ path: path.join(OUT, name + '.png') });
  return checkPicture(buffer, name);
}

// ---- The scenarios

async function firstVisit(page, base) {
  await open(page, base + '?test');
  // The loading bar filled as the bundle came in, then gave way to the cover.
  assert.equal(await page.locator('#loading .bar').getAttribute('aria-valuenow'), '100', 'the loading bar never filled');
  assert.equal(await page.locator('#loading').isVisible(), false, 'the loading screen stayed up');

  const gl = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const ctx = c.getContext('webgl2');  // the game's own context, or null if it made no WebGL2 one
    return {
      webgl2: !!ctx && typeof WebGL2RenderingContext !== 'undefined' && ctx instanceof WebGL2RenderingContext,
      version: ctx ? ctx.getParameter(ctx.VERSION) : '',
      width: c.width, height: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio,
    };
  });
  assert.ok(gl.webgl2, 'the game has no WebGL2 context (' + gl.version + ')');
  assert.equal(gl.width, Math.round(gl.cssW * gl.dpr), 'canvas width is not its box times devicePixelRatio');
  assert.equal(gl.height, Math.round(gl.cssH * gl.dpr), 'canvas height is not its box times devicePixelRatio');
  assert.equal(gl.cssW, PHONE.viewport.width, 'the canvas does not fill the screen');

  // Under the cover the game waits: nothing plays unheard.
  assert.equal(await scene(page), '00_Splash');
  const framesBefore = await page.evaluate(() => tiptoeTest.frames());
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => tiptoeTest.frames()), framesBefore, 'the game ran under the cover');
  assert.deepEqual(await page.evaluate(() => tiptoeTest.audioStates().filter((s) => s !== 'suspended')), [],
                   'sound started before the tap');
  await tapCover(page);
  await until(page, 'sound to start', () => tiptoeTest.audioStates().length > 0 && tiptoeTest.audioStates().every((s) => s === 'running'));

  await waitScene(page, '01_Start_Menu');
  // The sounds are made a slice at a time between frames, and the menu's tune plays once it is made.
  await until(page, 'every sound made and the tune playing',
              () => tiptoeTest.audio().clipsWaiting === 0 && tiptoeTest.audio().musicPlaying, undefined, 10000);
  // Progress to keep: cash from the roster's rewarded video, watched to the end.
  await press(page, /MainMenu\/Characters$/);
  await press(page, /CharacterSelection\/WatchVideo$/);
  const card = () => { const w = tiptoeTest.widget('AdCard/Countdown'); return w.found && w.active ? w.text : ''; };
  await until(page, 'the video card', card, undefined, 10000);
  // Left running while the page is away, the video neither plays on nor pays: away longer than the
  // whole video each time, it still waits for the player.
  for (const [away, back] of PAGE_AWAY) {
    await page.evaluate(away);
    await until(page, 'the video to show it waits after ' + away, () => {
      const w = tiptoeTest.widget('AdCard/Countdown');
      return w.found && w.active && w.text === 'Paused';
    }, undefined, 10000);
    await page.waitForTimeout(6000);
    assert.equal(await page.evaluate(() => tiptoeTest.store().cash || 0), 0, 'the video paid after ' + away);
    assert.equal(await page.evaluate(card), 'Paused', 'the video card went after ' + away);
    await page.evaluate(back);
  }
  await until(page, 'the video to pay', () => (tiptoeTest.store().cash || 0) > 0, undefined, 30000);
  await press(page, /CharacterSelection\/Back$/);
  const buzzed = (await page.evaluate(() => window.__vibrations)).length;
  await press(page, /(^|\/)Play$/);
  await waitScene(page, '02_Levels_Menu');
  await until(page, 'the phone to vibrate', (n) => window.__vibrations.length > n, buzzed, 5000);
  await press(page, /(^|\/)Level0?1$/);
  await waitScene(page, '03_level01');
}

async function moveWithStick(page) {
  // An intro tour may come first: skip it as a player would.
  const stick = await (await until(page, 'the stick', () => {
    const skip = tiptoeTest.buttons().find((p) => /(^|\/)Skip$/.test(p));
    if (skip) return { skip: tiptoeTest.widget(skip) };
    for (const p of tiptoeTest.find('Stick').concat(tiptoeTest.find('Joystick'))) {
      const w = tiptoeTest.widget(p);
      if (w.found && w.active && w.onTop && w.cssW > 0) return w;
    }
    return null;
  })).jsonValue();
  if (stick.skip) {
    await page.touchscreen.tap(stick.skip.cx, stick.skip.cy);
    return moveWithStick(page);
  }
  const playerPath = await page.evaluate(() => tiptoeTest.find('Player').find((p) => p.split('/').pop() === 'Player') || '');
  assert.ok(playerPath, 'no player in level 1');
  const before = await page.evaluate((p) => tiptoeTest.object(p), playerPath);
  const cdp = await page.context().newCDPSession(page);
  await holdStick(page, cdp, stick, 0, -Math.max(20, stick.cssH * 0.4), 1500);
  await cdp.detach();
  const after = await page.evaluate((p) => tiptoeTest.object(p), playerPath);
  const moved = Math.hypot(after.x - before.x, after.z - before.z);
  assert.ok(moved > 0.3, 'the stick did not move the player (' + moved.toFixed(3) + ' m)');
  return moved;
}

// Ways a page is put away and brought back: its focus, and the page itself hidden.
const PAGE_AWAY = [['window.dispatchEvent(new Event("blur"))', 'window.dispatchEvent(new Event("focus"))'],
                   ['window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }))',
                    'window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true }))']];

// A page put away (blur, pagehide) pauses the level as an ad card does; it runs on when it is back.
async function focusPausesTheLevel(page) {
  const countdown = () => page.evaluate(() => tiptoeTest.widget('Canvas/Gameplay/Timer').text || '');
  const ticks = async (what) => {
    const before = await countdown();
    await page.waitForTimeout(2200);
    return { before, after: await countdown(), what };
  };
  for (const [away, back] of PAGE_AWAY) {
    await page.evaluate(away);
    const paused = await ticks(away);
    assert.ok(paused.before !== '', 'level 1 shows no countdown');
    assert.equal(paused.after, paused.before, 'the countdown ran on after ' + away);
    await page.evaluate(back);
    // A loaded machine may draw a frame a second or slower: wait for the next tick rather than a fixed time.
    await until(page, 'the countdown to run on after ' + back,
                (shown) => (tiptoeTest.widget('Canvas/Gameplay/Timer').text || '') !== shown, paused.after, 15000);
  }
}

async function enterPetHouse(page) {
  await waitScene(page, '01_Start_Menu');
  await press(page, /Pet/);
  await waitScene(page, '018_Pet_Menu');
  await press(page, /(^|\/)Play$/);
  await waitScene(page, '019_Pet_House');
}

const mic = (page) => page.evaluate(() => window.__mic);
const label = (page) => page.evaluate(() => tiptoeTest.widget('Canvas/Record/Label').text || '');

async function recordAndPlayBack(page) {
  assert.equal((await mic(page)).calls, 0, 'the microphone was asked for before the record button');
  await press(page, /(^|\/)Record$/);
  await until(page, 'the microphone', () => window.__mic.results.length > 0);
  assert.deepEqual((await mic(page)).results, ['granted']);
  await until(page, 'sound from the microphone', () => tiptoeTest.audio().capturedPeak > 0.01, undefined, 15000);
  await page.waitForTimeout(1000);
  await press(page, /(^|\/)Record$/);
  await until(page, 'the playback', () => tiptoeTest.audio().playingRecording, undefined, 10000);
  const a = await page.evaluate(() => tiptoeTest.audio());
  assert.ok(a.capturedSamples >= 44100 * 0.5, 'less than half a second recorded: ' + a.capturedSamples + ' samples');
  return a;
}

async function refusedMicrophone(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  const mine = await watch(context, 'refused microphone:');
  const page = await context.newPage();
  await open(page, base + '?test');
  await tapCover(page);
  await enterPetHouse(page);
  await press(page, /(^|\/)Record$/);
  await until(page, 'the refusal', () => window.__mic.results.length > 0);
  assert.match((await mic(page)).results[0], /^refused:/, 'the microphone was not refused');
  // The button says so, and nothing pretends to listen.
  await until(page, 'the button to say there is no microphone', () => tiptoeTest.widget('Canvas/Record/Label').text === 'No microphone',
              undefined, 10000);
  await page.waitForTimeout(1500);
  assert.equal(await label(page), 'No microphone', 'a refused microphone started a recording after all');
  await press(page, /(^|\/)Record$/);  // asks again, and is refused again
  await until(page, 'the second refusal', () => window.__mic.results.length > 1, undefined, 10000);
  await until(page, 'the button to say so again', () => tiptoeTest.widget('Canvas/Record/Label').text === 'No microphone',
              undefined, 10000);
  // Still playing: frames go on, the scene is the same and its buttons still work.
  const f0 = await page.evaluate(() => tiptoeTest.frames());
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => tiptoeTest.frames()) > f0, 'the game stopped after the refusal');
  assert.equal(await scene(page), '019_Pet_House');
  await press(page, /(^|\/)Back$/);
  await waitScene(page, '018_Pet_Menu');
  problems.push(...mine);
  await context.close();
}

// A damaged save is kept aside and the game starts from the defaults; a value that is not a
// 32-bit integer is dropped and the others kept. Both are reported as errors, nothing more.
async function damagedProgress(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  const seen = await watch(context, 'damaged progress:');
  const page = await context.newPage();
  await page.goto(base + 'version.txt');
  await page.evaluate(() => localStorage.setItem('tiptoe.progress', '{"version":1,"values":{"cash":12'));
  await open(page, base + '?test');
  assert.deepEqual(await page.evaluate(() => tiptoeTest.store()), {});
  const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tiptoe.progress.damaged.'))
                                    .map((k) => localStorage.getItem(k)));
  assert.deepEqual(kept, ['{"version":1,"values":{"cash":12'], 'the damaged save was not kept aside');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  // The store page opens in a new tab that cannot reach back into the game.
  await context.route(/^https:\/\//, (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<title>store</title>' }));
  const [tab] = await Promise.all([context.waitForEvent('page'), press(page, /MainMenu\/Rate$/)]);
  await tab.waitForLoadState();
  assert.match(tab.url(), /^https:\/\//, 'the link is not the store page');
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab can reach the game');
  await tab.close();
  assert.equal(await scene(page), '01_Start_Menu');
  // A mouse works too, as on a computer's browser.
  const play = await button(page, /(^|\/)Play$/);
  await page.mouse.click(play.cx, play.cy);
  await waitScene(page, '02_Levels_Menu');

  const odd = '{"version":1,"values":{"cash":1.5,"Level2":1,"x":"7"}}';
  await page.evaluate((t) => localStorage.setItem('tiptoe.progress', t), odd);
  await open(page, base + '?test');
  assert.deepEqual(await page.evaluate(() => tiptoeTest.store()), { Level2: 1 });
  // The save as it was is kept too, so the next write loses nothing.
  const keptOdd = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tiptoe.progress.damaged.'))
                                       .map((k) => localStorage.getItem(k)));
  assert.ok(keptOdd.includes(odd), 'the save with odd values was not kept aside');
  await context.close();
  const expected = [/damaged progress kept as/, /value of "cash" is not a 32-bit integer/, /value of "x" is not a 32-bit integer/,
                    /the save as it was kept as/];
  for (const re of expected) assert.ok(seen.some((m) => re.test(m)), 'no error line like ' + re);
  problems.push(...seen.filter((m) => !expected.some((re) => re.test(m))));
}

// A full storage: the cash earned is reported as not saved (once), the game plays on, and the
// engine's retry saves it once there is room again.
async function fullStorage(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  const seen = await watch(context, 'full storage:');
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    window.__storageFull = true;
    Storage.prototype.setItem = function (key, value) {
      if (window.__storageFull && key === 'tiptoe.progress') throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const page = await context.newPage();
  await open(page, base + '?test');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  await press(page, /MainMenu\/Characters$/);
  await press(page, /CharacterSelection\/WatchVideo$/);
  await until(page, 'the video to pay', () => (tiptoeTest.store().cash || 0) > 0, undefined, 30000);
  await page.waitForTimeout(2500);  // a few retries
  assert.equal(await page.evaluate(() => localStorage.getItem('tiptoe.progress')), null);
  const full = seen.filter((m) => /progress not saved \(storage full\)/.test(m));
  assert.equal(full.length, 1, 'a full storage should be reported once: ' + JSON.stringify(seen));
  const cash = await page.evaluate(() => tiptoeTest.store().cash);
  await page.evaluate(() => { window.__storageFull = false; });
  await until(page, 'the retry to save', (c) => {
    const e = JSON.parse(localStorage.getItem('tiptoe.progress') || 'null');
    return e && e.values.cash === c;
  }, cash, 10000);
  await press(page, /CharacterSelection\/Back$/);  // still playing
  await context.close();
  problems.push(...seen.filter((m) => !full.includes(m)));
}

// Two tabs on one save: the first holds it and plays; the second says the game is open elsewhere
// and writes nothing; its "Play here" takes the save over once the first has written its last
// change, and the first then says it is open elsewhere.
async function twoTabs(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  problems.push(...await watch(context, 'two tabs:'));
  const a = await context.newPage();
  await open(a, base + '?test');
  await until(a, 'tab A to hold the save', () => tiptoeTest.saveHeld());
  await tapCover(a);
  await waitScene(a, '01_Start_Menu');
  const b = await context.newPage();
  await open(b, base + '?test');
  await until(b, 'tab B to say the game is open elsewhere', () => !document.getElementById('elsewhere').classList.contains('hidden'));
  assert.equal(await b.evaluate(() => document.getElementById('elsewhere-text').textContent), 'Tiptoe is open in another tab');
  assert.equal(await b.evaluate(() => tiptoeTest.saveHeld()), false);
  // A earns cash while B stands by; B's page hiding writes nothing over it.
  await a.bringToFront();
  await press(a, /MainMenu\/Characters$/);
  await press(a, /CharacterSelection\/WatchVideo$/);
  await until(a, 'the video to pay', () => (tiptoeTest.store().cash || 0) > 0, undefined, 30000);
  const earned = await a.evaluate(() => tiptoeTest.store().cash);
  await b.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
  const stored = () => a.evaluate(() => (JSON.parse(localStorage.getItem('tiptoe.progress') || '{}').values || {}).cash);
  await until(a, 'A\'s cash in the save', (c) => (JSON.parse(localStorage.getItem('tiptoe.progress') || '{}').values || {}).cash === c, earned, 10000);
  // Play here in B: A lets go, B starts again with A's cash.
  await b.bringToFront();
  await b.locator('#play-here').click();
  await until(a, 'tab A to say it is open elsewhere', () => !document.getElementById('elsewhere').classList.contains('hidden'), undefined, 10000);
  assert.equal(await a.evaluate(() => tiptoeTest.saveHeld()), false);
  await until(b, 'tab B to start again holding the save', () => window.tiptoeTest && tiptoeTest.firstFrameMs() !== null && tiptoeTest.saveHeld(), undefined, 30000);
  assert.equal(await b.evaluate(() => tiptoeTest.store().cash), earned, 'tab B did not take over A\'s last change');
  assert.equal(await b.evaluate(() => document.getElementById('elsewhere').classList.contains('hidden')), true);
  assert.equal(await stored(), earned);
  await context.close();
}

// A damaged save with no room to keep it aside stays untouched while the game plays in memory,
// and is kept aside, then written over, once there is room.
async function damagedAndFull(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  const seen = await watch(context, 'damaged and full:');
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    window.__asideFull = true;
    Storage.prototype.setItem = function (key, value) {
      if (window.__asideFull && key.startsWith('tiptoe.progress.damaged.')) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const page = await context.newPage();
  await page.goto(base + 'version.txt');
  const damaged = '{"version":1,"values":{"cash":5000,"Level2":"1"}}';
  await page.evaluate((t) => localStorage.setItem('tiptoe.progress', t), damaged);
  await open(page, base + '?test');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  assert.equal(await page.evaluate(() => tiptoeTest.object('Canvas/MainMenu/NotSaved').found), true,
               'the start menu does not say progress is not saved');
  await press(page, /MainMenu\/Characters$/);
  await press(page, /CharacterSelection\/WatchVideo$/);
  await until(page, 'the video to pay', () => (tiptoeTest.store().cash || 0) > 5000, undefined, 30000);
  await page.waitForTimeout(1500);  // a few retries
  assert.equal(await page.evaluate(() => localStorage.getItem('tiptoe.progress')), damaged, 'the odd save was overwritten');
  await page.evaluate(() => { window.__asideFull = false; });
  const cash = await page.evaluate(() => tiptoeTest.store().cash);
  await until(page, 'the save to be kept aside and then written', (c) => {
    const kept = Object.keys(localStorage).filter((k) => k.startsWith('tiptoe.progress.damaged.'));
    const now = JSON.parse(localStorage.getItem('tiptoe.progress') || '{}');
    return kept.length === 1 && now.values && now.values.cash === c;
  }, cash, 10000);
  const kept = await page.evaluate(() => localStorage.getItem(Object.keys(localStorage).find((k) => k.startsWith('tiptoe.progress.damaged.'))));
  assert.equal(kept, damaged);
  await context.close();
  const expected = [/value of "Level2" is not a 32-bit integer/, /no room to keep it aside/, /the old save is not kept aside yet/];
  for (const re of expected) assert.ok(seen.some((m) => re.test(m)), 'no error line like ' + re + ': ' + JSON.stringify(seen));
  problems.push(...seen.filter((m) => !expected.some((re) => re.test(m))));
}

// Each phone profile by touch; every screen's controls checked and the screen shot as
// phone_<profile>_<screen>.png (the whole page, safe area and all).
async function phoneProfile(browser, base, profile, problems) {
  const context = await browser.newContext(phones.contextOptions(profile));
  const seen = await watch(context, profile.name + ':');
  try {
    const page = await phones.newPage(context, profile);
    const smallest = [];
    const look = async (screen, opts = {}) => {
      fs.mkdirSync(OUT, { recursive: true });
      checkPicture(await page.screenshot({ path: path.join(OUT, 'phone_' + profile.name + '_' + screen + '.png') }),
                   profile.name + ' ' + screen);
      if (opts.controls !== false) smallest.push(await phones.checkControls(page, profile, screen));
    };
    if (profile.portrait) await phones.playPortrait(page, base, look);
    else await phones.playLandscape(page, base, profile, look);
    return Math.min(...smallest);
  } finally {
    await context.close();
    problems.push(...seen);
  }
}

// A gamepad from a script: navigator.getGamepads gives one standard pad whose buttons and sticks
// the test sets (window.__pad.press / stick).
async function gamepad(browser, base, problems) {
  const context = await browser.newContext(PHONE);
  problems.push(...await watch(context, 'gamepad:'));
  await context.addInitScript(() => {
    const pad = { id: 'scripted pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    const set = (n, down) => { pad.buttons[n] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
    window.__pad = {
      // Down for a few frames, then up, as a thumb taps a button.
      press: (n) => new Promise((resolve) => {
        set(n, true);
        setTimeout(() => { set(n, false); setTimeout(resolve, 150); }, 150);
      }),
      stick: (x, y) => { pad.axes[0] = x; pad.axes[1] = y; },
    };
    navigator.getGamepads = () => [pad, null, null, null];
  });
  const page = await context.newPage();
  await open(page, base + '?test');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  await page.waitForTimeout(300);
  const A = 0, START = 9, UP = 12, DOWN = 13;
  // The ring starts on Play (the largest button); down and up again, then A.
  await page.evaluate((b) => __pad.press(b), DOWN);
  await page.evaluate((b) => __pad.press(b), UP);
  await page.evaluate((b) => __pad.press(b), A);
  await waitScene(page, '02_Levels_Menu', 10000);
  await page.waitForTimeout(300);
  await page.evaluate((b) => __pad.press(b), A);  // the ring starts on level 1, the largest
  await waitScene(page, '03_level01', 10000);
  await until(page, 'the tour\'s Skip', () => tiptoeTest.buttons().some((p) => /(^|\/)Skip$/.test(p) && tiptoeTest.widget(p).onTop), undefined, 10000);
  await page.evaluate((b) => __pad.press(b), A);
  const playerPath = await (await until(page, 'the controls', () => {
    const stick = tiptoeTest.find('Stick').map((p) => tiptoeTest.widget(p)).find((w) => w.active && w.onTop);
    return stick ? tiptoeTest.find('Player').find((p) => p.split('/').pop() === 'Player') : null;
  }, undefined, 10000)).jsonValue();
  const before = await page.evaluate((p) => tiptoeTest.object(p), playerPath);
  await page.evaluate(() => __pad.stick(0, -1));  // the browser's y points down: forward
  await page.waitForTimeout(1200);
  await page.evaluate(() => __pad.stick(0, 0));
  const after = await page.evaluate((p) => tiptoeTest.object(p), playerPath);
  const moved = Math.hypot(after.x - before.x, after.z - before.z);
  assert.ok(moved > 0.3, 'the left stick did not walk the player (' + moved.toFixed(3) + ' m)');
  await page.evaluate((b) => __pad.press(b), START);
  await until(page, 'the pause panel', () => tiptoeTest.widget('Canvas/PausePanel').active, undefined, 5000);
  await screenshot(page, 'gamepad_pause');
  await context.close();
}

async function main() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) throw new Error('no web build in ' + SITE + ' (cmake --preset web && cmake --build --preset web)');
  let server = await serve(SITE, { port: 0, quiet: true });
  const base = 'http://localhost:' + server.address().port + '/';
  const problems = [];
  const step = async (name, fn) => {
    const t = Date.now();
    await fn();
    console.log('ok   ' + name + ' (' + ((Date.now() - t) / 1000).toFixed(1) + ' s)');
  };

  const browser = await launch(true);
  const refusing = await launch(false);
  try {
    const context = await browser.newContext(PHONE);
    const watched = await watch(context, 'game:');
    const page = await context.newPage();

    let saved;
    await step('load, cover, splash and menus into level 1 by touch', async () => {
      await firstVisit(page, base);
      saved = await page.evaluate(() => tiptoeTest.store());
      assert.equal(await page.evaluate(() => window.__persistAsked), 1, 'lasting storage was not asked for once');
    });
    await step('the stick moves the player', () => moveWithStick(page));
    await step('a page put away pauses the level, and it runs on when back', () => focusPausesTheLevel(page));
    await step('level 1 is drawn, and the canvas follows a resize', async () => {
      await screenshot(page, 'level01');
      await page.setViewportSize({ width: 740, height: 360 });
      await until(page, 'the canvas to follow the new size', () => {
        const c = document.getElementById('canvas');
        return c.width === Math.round(c.clientWidth * devicePixelRatio) && c.clientWidth === 740;
      }, undefined, 10000);
      await screenshot(page, 'level01_resized');
      await page.setViewportSize(PHONE.viewport);
    });
    await step('the page zooms, two fingers on the game do not', async () => {
      const viewport = await page.getAttribute('meta[name=viewport]', 'content');
      assert.ok(!/maximum-scale|user-scalable/.test(viewport), 'the page cannot be zoomed: ' + viewport);
      const pinch = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const touches = [1, 2].map((id) => new Touch({ identifier: id, target: canvas, clientX: 100 * id, clientY: 100 }));
        const e = new TouchEvent('touchmove', { touches, targetTouches: touches, changedTouches: touches, cancelable: true, bubbles: true });
        canvas.dispatchEvent(e);
        return { kept: e.defaultPrevented, touchAction: getComputedStyle(canvas).touchAction };
      });
      assert.ok(pinch.kept && pinch.touchAction === 'none', 'a pinch on the game reaches the page: ' + JSON.stringify(pinch));
    });

    await step('pet house: record and play back through the fake microphone', async () => {
      await open(page, base + '?test');
      await tapCover(page);
      await enterPetHouse(page);
      await recordAndPlayBack(page);
      await screenshot(page, 'pet_house');
    });

    await step('progress of the first visit is kept across reloads', async () => {
      assert.ok(saved.cash > 0, 'the first visit saved no cash: ' + JSON.stringify(saved));
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tiptoe.progress')));
      await open(page, base + '?test');
      const now = await page.evaluate(() => tiptoeTest.store());
      for (const [key, value] of Object.entries(saved)) {
        assert.equal(now[key], value, key + ' changed across the reloads');
        assert.equal(stored.values[key], value, key + ' is not what localStorage holds');
      }
    });

    await step('installable: manifest, icons and a service worker in control', async () => {
      await until(page, 'the service worker', () => navigator.serviceWorker.controller !== null &&
                  caches.keys().then(() => true));
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, [], 'manifest errors');
      const m = JSON.parse(manifest.data);
      assert.equal(m.display, 'fullscreen');
      const sizes = m.icons.map((i) => i.sizes);
      assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), 'icons of 192 and 512 px');
      for (const icon of m.icons) {
        const r = await page.evaluate((src) => fetch(src).then((x) => x.arrayBuffer()).then((b) => Array.from(new Uint8Array(b))), icon.src);
        const img = png.decode(Buffer.from(r));
        assert.equal(img.width + 'x' + img.height, icon.sizes, icon.src + ' is not ' + icon.sizes);
      }
      const install = await cdp.send('Page.getInstallabilityErrors');
      // A test browser's contexts are private windows, which never install anything; every other
      // reason is the site's.
      const reasons = install.installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
      assert.deepEqual(reasons, [], 'not installable');
      await cdp.detach();
    });

    await step('offline: the game reloads from the service worker', async () => {
      const cached = await page.evaluate(async () => {
        const keys = await caches.keys();
        const c = await caches.open(keys.find((k) => k.startsWith('tiptoe-')));
        return (await c.keys()).map((r) => new URL(r.url).pathname + new URL(r.url).search);
      });
      assert.ok(cached.some((u) => u.startsWith('/tiptoe.wasm?v=')), 'the bundle is not cached: ' + cached.join(' '));
      await new Promise((resolve) => server.close(resolve));
      server.closeAllConnections && server.closeAllConnections();
      server = null;
      // Only the service worker may answer: no server, no network, no HTTP cache.
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.clearBrowserCache');
      await cdp.detach();
      await context.setOffline(true);
      const fromWorker = {};
      const onResponse = (r) => { fromWorker[new URL(r.url()).pathname] = r.fromServiceWorker(); };
      page.on('response', onResponse);
      await open(page, base + '?test');
      page.off('response', onResponse);
      for (const file of ['/', '/shell.js', '/tiptoe.js', '/tiptoe.wasm']) {
        assert.equal(fromWorker[file], true, file + ' did not come from the service worker');
      }
      await tapCover(page);
      await waitScene(page, '01_Start_Menu');
      await press(page, /(^|\/)Play$/);
      await waitScene(page, '02_Levels_Menu');
      await context.setOffline(false);
    });
    problems.push(...watched);
    await context.close();

    // The refusal needs a server again: a fresh visit in a browser that blocks the microphone.
    server = await serve(SITE, { port: 0, quiet: true });
    await step('a refused microphone leaves the game running', () =>
      refusedMicrophone(refusing, 'http://localhost:' + server.address().port + '/', problems));

    await step('a damaged save is kept aside and the game starts fresh; a link in a new tab; a mouse click', () =>
      damagedProgress(refusing, 'http://localhost:' + server.address().port + '/', problems));

    await step('a full storage is reported, the game plays on and saves once there is room', () =>
      fullStorage(refusing, 'http://localhost:' + server.address().port + '/', problems));

    await step('two tabs: the second writes nothing until its Play here takes the save over', () =>
      twoTabs(refusing, 'http://localhost:' + server.address().port + '/', problems));

    await step('a damaged save with no room to keep it aside is never overwritten', () =>
      damagedAndFull(refusing, 'http://localhost:' + server.address().port + '/', problems));

    await step('a gamepad: the focus ring through the menus, the left stick walks, Start pauses', () =>
      gamepad(refusing, 'http://localhost:' + server.address().port + '/', problems));

    for (const profile of phones.PROFILES) {
      await step('phone ' + profile.name + ': by touch, every control thumb-sized, apart and inside the safe area', async () => {
        const smallest = await phoneProfile(browser, 'http://localhost:' + server.address().port + '/', profile, problems);
        console.log('     smallest control ' + smallest.toFixed(1) + ' CSS px');
      });
    }

    assert.deepEqual(problems, [], 'console or page errors');
    console.log('browser test: passed');
  } finally {
    await browser.close();
    await refusing.close();
    if (server) server.close();
  }
}

if (require.main !== module) module.exports = { launch, watch, phoneProfile, serve, twoTabs, damagedAndFull, damagedProgress };
else main().catch((e) => {
  console.error('FAIL ' + (e && e.stack || e));
  process.exit(1);
});
