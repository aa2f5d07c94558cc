// Figures of the web build: the bundle's size (tiptoe.wasm + tiptoe.js, raw and as served
// compressed), the time from the start of a page load to the game's first frame in headless
// Chromium (the median of a few first visits, each in a fresh profile, served from localhost), and
// how much of it went to downloading and compiling the wasm (the runtime is ready).
// Prints "name: value unit" lines for scripts/bench.
// Usage: node bench/web_bench.js [SITE_DIR] [--loads N]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../web/serve');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {}
    }
  }
  throw new Error('no chromium on PATH (scripts/deps web installs it)');
}

const print = (name, value) => console.log(name + ': ' + value.toFixed(3) + ' ' + name.slice(name.lastIndexOf('_') + 1));

async function main() {
  const args = process.argv.slice(2);
  let site = path.join(__dirname, '..', 'build', 'web', 'site'), loads = 5;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--loads') loads = Number(args[++i]);
    else site = args[i];
  }
  if (!Number.isInteger(loads) || loads < 1) throw new Error('--loads wants a whole number from 1');
  const files = ['tiptoe.wasm', 'tiptoe.js'].map((f) => fs.readFileSync(path.join(site, f)));
  const raw = files.reduce((n, b) => n + b.length, 0);
  const gz = files.reduce((n, b) => n + zlib.gzipSync(b, { level: 9 }).length, 0);
  const br = files.reduce((n, b) => n + zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }).length, 0);
  const mb = 1024 * 1024;
  print('web_bundle_mb', raw / mb);
  print('web_bundle_gzip_mb', gz / mb);
  print('web_bundle_brotli_mb', br / mb);

  const server = await serve(site, { port: 0, quiet: true });
  const url = 'http://localhost:' + server.address().port + '/?test';
  const launchArgs = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), args: launchArgs, headless: true });
  const times = [], ready = [];
  try {
    for (let i = 0; i < loads; i++) {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      await page.goto(url);
      const handle = await page.waitForFunction(() => window.tiptoeTest && tiptoeTest.firstFrameMs(), null, { timeout: 60000 });
      times.push(await handle.jsonValue());
      ready.push(await page.evaluate(() => tiptoeTest.runtimeMs()));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
  print('web_wasm_ready_ms', median(ready));
  print('web_first_frame_ms', median(times));
}

main().catch((e) => {
  console.error('web_bench: ' + (e && e.message || e));
  process.exit(1);
});
