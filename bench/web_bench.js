// Figures of the web build: the bundle's size (every file of the site, raw and gzipped, the build's
// own .br/.gz copies not counted again; the wasm and js as the brotli a player downloads), and for first visits in headless Chromium (the median of a few, each in a
// fresh profile, served from localhost): when the wasm was compiled and the runtime ready, the
// game's first frame, and the first frame of the start menu — the cover tapped as soon as it shows —
// unthrottled, with the network held to 10 Mbit/s, and so with the CPU slowed 4x as well; and the
// longest main-thread task from navigation to the start menu (from a trace, at 10 Mbit/s); on phone
// profiles the smallest control on a 360 px tall phone and level 1's frame rate on a Pixel 7; the
// longest task again with the CPU slowed 4x; and Lighthouse's performance and accessibility scores
// on its default mobile profile (the median of three runs, with this machine's Chromium).
// Prints "name: value unit" lines for scripts/bench.
// Usage: node bench/web_bench.js [SITE_DIR] [--loads N]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFile } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../web/serve');
const { open, tapCover, waitScene, press } = require('../web/test/drive');
const { findChromium } = require('../web/test/chromium');
const phones = require('../web/test/phones');

const print = (name, value, unit) =>
  console.log(name + ': ' + value.toFixed(3) + ' ' + (unit || name.slice(name.lastIndexOf('_') + 1)));

// The site's files as a player's browser gets them: the build's .br/.gz copies are other forms of
// a file, not files of their own.
function siteFiles(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...siteFiles(file));
    else if (!/\.(br|gz)$/.test(entry.name)) out.push(fs.readFileSync(file));
  }
  return out;
}

// Lighthouse's scores (0-100) for `url`: its default mobile profile (simulated slow 4G, 4x CPU).
// Asynchronous: the server it loads the page from runs in this process.
function lighthouseScores(url, chromePath, chromeFlags) {
  const bin = path.join(__dirname, '..', 'node_modules', '.bin', 'lighthouse');
  const args = [url, '--quiet', '--output=json', '--output-path=stdout', '--only-categories=performance,accessibility',
                '--chrome-flags=' + chromeFlags.join(' ')];
  const env = Object.assign({}, process.env, { CHROME_PATH: chromePath });
  return new Promise((resolve, reject) => {
    execFile(bin, args, { env, maxBuffer: 256 * 1024 * 1024 }, (error, stdout, stderr) => {
      if (error) return reject(new Error('lighthouse: ' + (stderr || error.message).trim()));
      const report = JSON.parse(stdout);
      if (report.runtimeError) return reject(new Error('lighthouse: ' + report.runtimeError.message));
      resolve({ performance: report.categories.performance.score * 100, accessibility: report.categories.accessibility.score * 100 });
    });
  });
}

// One first visit to the start menu's first drawn frame (the cover tapped as soon as it shows):
// { firstFrame, menu } in ms from navigation start, and with `trace` the longest task on the page's
// main thread, in ms.
async function startMenuVisit(browser, url, { throttle = false, cpuSlowdown = 1, trace = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (throttle) {
      await cdp.send('Network.enable');
      const bytesPerSecond = 10 * 1000 * 1000 / 8;
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 20, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond });
    }
    if (cpuSlowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
    if (trace) await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel'] });
    await page.goto(url);
    await page.waitForFunction(() => { const c = document.getElementById('cover'); return c && !c.classList.contains('hidden'); },
                               null, { timeout: 60000, polling: 10 });
    const box = await page.locator('#play').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    const handle = await page.waitForFunction(() => new Promise((resolve) => {
      const check = () => {
        if (window.tiptoeTest && tiptoeTest.scene() === '01_Start_Menu')
          requestAnimationFrame(() => resolve(performance.now()));  // the menu's frame is on screen
        else requestAnimationFrame(check);
      };
      check();
    }), null, { timeout: 60000 });
    const result = { menu: await handle.jsonValue(), firstFrame: await page.evaluate(() => tiptoeTest.firstFrameMs()) };
    if (trace) result.longestTask = longestMainThreadTask(JSON.parse((await browser.stopTracing()).toString('utf8')));
    return result;
  } finally {
    await context.close();
  }
}

// On phone profiles by touch: the smallest control a player meets on the 360 px tall phone (cover to
// level 1 and the pet house, every screen checked as the browser test does), and level 1's frame rate
// in play on the Pixel 7 profile (software GL here).
async function phoneFigures(browser, base) {
  const byName = (n) => phones.PROFILES.find((p) => p.name === n);
  const small = byName('phone640x360');
  let context = await browser.newContext(phones.contextOptions(small));
  let smallest = Infinity;
  try {
    const page = await phones.newPage(context, small);
    await phones.playLandscape(page, base, small, async (screen) => {
      smallest = Math.min(smallest, await phones.checkControls(page, small, screen));
    });
  } finally {
    await context.close();
  }
  const pixel = byName('pixel7');
  context = await browser.newContext(phones.contextOptions(pixel));
  try {
    const page = await phones.newPage(context, pixel);
    await open(page, base + '?test');
    await tapCover(page);
    await waitScene(page, '01_Start_Menu');
    await press(page, /MainMenu\/Play$/);
    await waitScene(page, '02_Levels_Menu');
    await press(page, /(^|\/)Level0?1$/);
    await waitScene(page, '03_level01');
    await phones.intoPlay(page);
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const start = performance.now();
      const tick = (now) => {
        frames++;
        if (now - start >= 3000) resolve(frames * 1000 / (now - start));
        else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }));
    return { smallest, fps };
  } finally {
    await context.close();
  }
}

// The longest task run on a renderer's main thread in a Chromium trace, in ms.
function longestMainThreadTask(trace) {
  const events = trace.traceEvents || trace;
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain')
                             .map((e) => e.pid + ':' + e.tid));
  let longest = 0;
  for (const e of events)
    if (e.name === 'RunTask' && e.ph === 'X' && main.has(e.pid + ':' + e.tid)) longest = Math.max(longest, e.dur / 1000);
  return longest;
}

async function main() {
  const args = process.argv.slice(2);
  let site = path.join(__dirname, '..', 'build', 'web', 'site'), loads = 5;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--loads') loads = Number(args[++i]);
    else site = args[i];
  }
  if (!Number.isInteger(loads) || loads < 1) throw new Error('--loads wants a whole number from 1');
  const all = siteFiles(site);
  print('web_bundle_bytes', all.reduce((n, b) => n + b.length, 0), 'bytes');
  print('web_bundle_gzip_bytes', all.reduce((n, b) => n + zlib.gzipSync(b, { level: 9 }).length, 0), 'bytes');
  // The build's own brotli, as the server sends it.
  const br = ['tiptoe.wasm', 'tiptoe.js'].reduce((n, f) => n + fs.statSync(path.join(site, f + '.br')).size, 0);
  print('web_bundle_brotli_mb', br / (1024 * 1024));

  const server = await serve(site, { port: 0, quiet: true });
  const url = 'http://localhost:' + server.address().port + '/?test';
  const launchArgs = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), args: launchArgs, headless: true });
  const times = [], ready = [], menu = [], slow = [], slowCpu = [], tasks = [], tasksCpu = [];
  let phone;
  const audits = [];
  try {
    phone = await phoneFigures(browser, 'http://localhost:' + server.address().port + '/');
    for (let i = 0; i < loads; i++) {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      await page.goto(url);
      const handle = await page.waitForFunction(() => window.tiptoeTest && tiptoeTest.firstFrameMs(), null, { timeout: 60000 });
      times.push(await handle.jsonValue());
      ready.push(await page.evaluate(() => tiptoeTest.runtimeMs()));
      await context.close();
      menu.push((await startMenuVisit(browser, url)).menu);
      slow.push(await startMenuVisit(browser, url, { throttle: true }));
      slowCpu.push((await startMenuVisit(browser, url, { throttle: true, cpuSlowdown: 4 })).menu);
      tasks.push((await startMenuVisit(browser, url, { throttle: true, trace: true })).longestTask);
      tasksCpu.push((await startMenuVisit(browser, url, { throttle: true, cpuSlowdown: 4, trace: true })).longestTask);
    }
    await browser.close();
    // The page as a first visitor sees it (no test hooks); Lighthouse drives a Chromium of its own.
    const flags = launchArgs.filter((a) => a !== '--headless').concat(['--headless=new']);
    for (let i = 0; i < 3; i++) audits.push(await lighthouseScores('http://localhost:' + server.address().port + '/', findChromium(), flags));
  } finally {
    await browser.close();
    server.close();
  }
  const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
  print('web_wasm_ready_ms', median(ready));
  print('web_first_frame_ms', median(times));
  print('web_start_menu_ms', median(menu));
  print('web_first_frame_ms_10mbit', median(slow.map((v) => v.firstFrame)), 'ms');
  print('web_start_menu_ms_10mbit', median(slow.map((v) => v.menu)), 'ms');
  print('web_start_menu_ms_10mbit_cpu4x', median(slowCpu), 'ms');
  print('web_longest_task_ms', median(tasks), 'ms');
  print('web_longest_task_ms_cpu4x', median(tasksCpu), 'ms');
  print('web_min_touch_target_css_px', phone.smallest, 'css_px');
  print('web_fps_level1_phone', phone.fps, 'fps');
  print('lighthouse_performance', median(audits.map((a) => a.performance)), 'score');
  print('lighthouse_accessibility', median(audits.map((a) => a.accessibility)), 'score');
}

main().catch((e) => {
  console.error('web_bench: ' + (e && e.message || e));
  process.exit(1);
});
