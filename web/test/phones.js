// The game on phones, by touch, with playwright-core's device descriptors: every control a player
// sees must be big enough for a thumb, apart from its neighbours, clear of panels and inside the
// safe area; the drawing buffer stays at most twice the CSS size; a phone held upright can still
// tap "Tap to play". Used by the browser test (with pictures) and the web benchmark.
'use strict';
const assert = require('assert/strict');
const { devices } = require('playwright-core');
const { until, waitScene, open, tapCover, press } = require('./drive');

// 44 pt is Apple's smallest target; 48 CSS px everyone else's.
const PROFILES = [
  { name: 'pixel7', options: devices['Pixel 7 landscape'], minTarget: 48 },
  // The notch sideways and the home bar, as an iPhone 14 reports them.
  { name: 'iphone14', options: devices['iPhone 14 landscape'], safe: { left: 47, right: 47, top: 0, bottom: 21 }, minTarget: 44 },
  { name: 'phone640x360', options: { viewport: { width: 640, height: 360 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    minTarget: 48 },
  { name: 'portrait', options: devices['Pixel 7'], minTarget: 48, portrait: true },
];
const MIN_GAP = 8;
const MAX_PIXEL_RATIO = 2;

function contextOptions(profile) {
  const { defaultBrowserType, ...options } = profile.options;
  return options;
}

// A page of `context` with the profile's safe-area insets simulated (CSS env(safe-area-inset-*)).
async function newPage(context, profile) {
  const page = await context.newPage();
  if (profile.safe) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: profile.safe });
  }
  return page;
}

// The controls on screen, each checked; returns the smallest side of any control in CSS px. A
// screen still settling (a panel sliding in, a frame late on a loaded machine) is looked at again
// for up to SETTLE_MS; what stays wrong longer than that fails.
const SETTLE_MS = 1500;
async function checkControls(page, profile, screen) {
  const start = Date.now();
  for (;;) {
    try {
      return checkControlsNow(await page.evaluate(() => tiptoeTest.controls()), page, profile, screen);
    } catch (e) {
      if (!(e instanceof assert.AssertionError) || Date.now() - start > SETTLE_MS) throw e;
      await page.waitForTimeout(150);
    }
  }
}

function checkControlsNow(c, page, profile, screen) {
  const shown = c.controls.filter((k) => k.onTop);
  assert.ok(shown.length > 0, screen + ': no control on screen');
  const where = (k) => screen + ': ' + k.path + ' (' + k.width.toFixed(1) + 'x' + k.height.toFixed(1) + ' CSS px)';
  let smallest = Infinity;
  for (const k of shown) {
    smallest = Math.min(smallest, k.width, k.height);
    assert.ok(k.width >= profile.minTarget - 0.05 && k.height >= profile.minTarget - 0.05,
              where(k) + ' is smaller than ' + profile.minTarget + ' px');
    assert.ok(k.clear, where(k) + ' is partly covered');
    const eps = 0.5;
    assert.ok(k.left >= c.safe.left - eps && k.top >= c.safe.top - eps && k.right <= c.safe.right + eps &&
              k.bottom <= c.safe.bottom + eps,
              where(k) + ' leaves the safe area ' + JSON.stringify(c.safe));
  }
  for (let i = 0; i < shown.length; i++) {
    for (let j = i + 1; j < shown.length; j++) {
      const a = shown[i], b = shown[j];
      const gap = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
      assert.ok(gap >= MIN_GAP - 0.05, screen + ': ' + a.path + ' and ' + b.path + ' are ' + gap.toFixed(1) + ' px apart');
    }
  }
  if (profile.safe) {
    const s = c.safe, vp = page.viewportSize();
    assert.ok(Math.abs(s.left - profile.safe.left) < 1 && Math.abs(vp.height - s.bottom - profile.safe.bottom) < 1,
              'the game did not get the safe area: ' + JSON.stringify(s));
  }
  return smallest;
}

// The drawing buffer: the canvas's CSS box times the device pixel ratio, capped.
async function checkPixelRatio(page) {
  const g = await until(page, 'the canvas to fit its box', (cap) => {
    const c = document.getElementById('canvas');
    const ratio = Math.min(devicePixelRatio, cap);
    const ok = c.width === Math.round(c.clientWidth * ratio) && c.height === Math.round(c.clientHeight * ratio);
    return ok && { width: c.width, cssW: c.clientWidth, dpr: devicePixelRatio };
  }, MAX_PIXEL_RATIO, 10000);
  return g.jsonValue();
}

// Skips a level's intro tour as a player would, then waits for the stick.
async function intoPlay(page, look) {
  for (;;) {
    const state = await (await until(page, 'the stick or the tour', () => {
      if (tiptoeTest.buttons().some((p) => /(^|\/)Skip$/.test(p))) return 'tour';
      const c = tiptoeTest.controls().controls;
      return c.some((k) => k.kind === 'stick' && k.onTop) ? 'play' : null;
    })).jsonValue();
    if (state === 'play') return;
    if (look) await look('level01_intro');
    await press(page, /(^|\/)Skip$/);
    await until(page, 'the tour to end', () => !tiptoeTest.buttons().some((p) => /(^|\/)Skip$/.test(p)));
  }
}

// A landscape phone from the cover into level 1 (intro, play, settings) and the pet house (office
// and kitchen, reached through the room tabs). `look(name)` checks and shoots each screen.
async function playLandscape(page, base, profile, look) {
  await open(page, base + '?test');
  const g = await checkPixelRatio(page);
  assert.ok(g.width <= g.cssW * MAX_PIXEL_RATIO, 'the canvas renders above twice its CSS size');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  await look('start_menu');
  await press(page, /MainMenu\/Settings$/);
  await look('start_settings');
  await press(page, /SettingsPanel\/Close$/);
  await press(page, /MainMenu\/Help$/);
  await look('start_help');
  const help = await page.evaluate(() => ['StickText', 'HideText', 'PauseText']
    .map((t) => tiptoeTest.widget('Canvas/HelpPanel/' + t).text || '').join(' '));
  assert.ok(!/W A S D|Space|Escape/.test(help) && /stick/.test(help), 'How to play tells a phone of keys: ' + help);
  await press(page, /HelpPanel\/Close$/);
  await press(page, /MainMenu\/Play$/);
  await waitScene(page, '02_Levels_Menu');
  await look('levels_menu');
  await press(page, /(^|\/)Level0?1$/);
  await waitScene(page, '03_level01');
  await intoPlay(page, look);
  await look('level01');
  await press(page, /Gameplay\/Pause$/);
  await look('level01_pause');
  await press(page, /PausePanel\/Settings$/);
  await look('level01_settings');
  await press(page, /SettingsPanel\/Close$/);
  await press(page, /PausePanel\/Resume$/);
  if (profile.name === 'pixel7') await uprightPausesTheLevel(page);

  await open(page, base + '?test');
  await tapCover(page);
  await waitScene(page, '01_Start_Menu');
  await press(page, /MainMenu\/Pet$/);
  await waitScene(page, '018_Pet_Menu');
  await look('pet_menu');
  await press(page, /(^|\/)Play$/);
  await waitScene(page, '019_Pet_House');
  await look('pet_house');
  await press(page, /Rooms\/Kitchen$/);
  await until(page, 'the kitchen', () => tiptoeTest.widget('Canvas/OpenFridge').active);
  await look('pet_kitchen');
}

// Turned upright mid-level where the lock did not hold, the hint covers the game and the level
// waits under it, as for a lost focus; turned back, it runs on.
async function uprightPausesTheLevel(page) {
  // Where the lock held, leaving fullscreen releases it, as a player's back gesture does.
  await page.evaluate(() => { if (document.fullscreenElement) document.exitFullscreen(); });
  await until(page, 'the landscape lock to go', () => tiptoeTest.orientationLock() !== 'locked', undefined, 10000);
  const countdown = () => page.evaluate(() => tiptoeTest.widget('Canvas/Gameplay/Timer').text || '');
  const vp = page.viewportSize();
  await page.setViewportSize({ width: vp.height, height: vp.width });
  await until(page, 'the turn-your-phone hint', () => getComputedStyle(document.getElementById('rotate')).display !== 'none',
              undefined, 10000);
  const before = await countdown();
  await page.waitForTimeout(2200);
  assert.equal(await countdown(), before, 'the level ran on under the turn-your-phone hint');
  await page.setViewportSize(vp);
  await until(page, 'the countdown to run on once turned back',
              (shown) => (tiptoeTest.widget('Canvas/Gameplay/Timer').text || '') !== shown, before, 15000);
}

// Upright: the cover is on top and takes the tap; the hint shows only if the landscape lock failed;
// turned sideways the game draws at the new size.
async function playPortrait(page, base, look) {
  await open(page, base + '?test');
  await until(page, 'the cover', () => !document.getElementById('cover').classList.contains('hidden'));
  const onTop = await page.evaluate(() => {
    const b = document.getElementById('play').getBoundingClientRect();
    const hit = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
    return hit === document.getElementById('play') || document.getElementById('play').contains(hit);
  });
  assert.ok(onTop, 'something covers "Tap to play" on a phone held upright');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('cover')).backgroundColor),
               'rgb(41, 26, 71)', 'the cover lets an old frame show through');
  await look('portrait_cover', { controls: false });
  await tapCover(page);
  const lock = await (await until(page, 'the landscape lock', () => tiptoeTest.orientationLock() !== 'none' && tiptoeTest.orientationLock())).jsonValue();
  const hint = await page.locator('#rotate').isVisible();
  assert.equal(hint, lock === 'failed', 'the turn-your-phone hint (' + hint + ') against the lock (' + lock + ')');
  if (hint) await look('portrait_hint', { controls: false });
  const vp = page.viewportSize();
  await page.setViewportSize({ width: vp.height, height: vp.width });
  await until(page, 'the hint to go', () => getComputedStyle(document.getElementById('rotate')).display === 'none', undefined, 10000);
  await waitScene(page, '01_Start_Menu');
  await checkPixelRatio(page);
  await look('portrait_turned');
  return lock;
}

module.exports = { PROFILES, contextOptions, newPage, checkControls, checkPixelRatio, intoPlay, playLandscape, playPortrait };
