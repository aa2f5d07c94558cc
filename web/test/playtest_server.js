// The web build on the Pixel 7 profile held sideways, by touch, for scripts/playtest: a small local
// server holding one page; each request is one action. The game runs only during an action and
// stands paused (the page's focus taken away) while the player looks at the picture it returns.
// Usage: node web/test/playtest_server.js SITE_DIR PORT_FILE
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium, devices } = require('playwright-core');
const { serve } = require('../serve');
const { findChromium } = require('./chromium');

async function main() {
  const [site, portFile] = process.argv.slice(2);
  const server = await serve(path.resolve(site), { port: 0, quiet: true });
  const args = ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'];
  const browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
  const { defaultBrowserType, ...phone } = devices['Pixel 7 landscape'];
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto('http://localhost:' + server.address().port + '/');
  const cdp = await context.newCDPSession(page);
  const away = () => page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const back = () => page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForTimeout(1500);
  await away();
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 6, radiusY: 6, force: 1 }] });

  const actions = {
    async look() {
      await back();
      await page.waitForTimeout(60);
    },
    async tap(q) {
      await back();
      await touch('touchStart', +q.x, +q.y);
      await page.waitForTimeout(60);
      await touch('touchEnd');
      await page.waitForTimeout(400);
    },
    async hold(q) {
      await back();
      const x = +q.x, y = +q.y, dx = +q.dx, dy = +q.dy;
      await touch('touchStart', x, y);
      for (let i = 1; i <= 5; i++) {
        await touch('touchMove', x + dx * i / 5, y + dy * i / 5);
        await page.waitForTimeout(20);
      }
      await page.waitForTimeout(Math.min(20, Math.max(0, +q.s)) * 1000);
      await touch('touchEnd');
      await page.waitForTimeout(100);
    },
    async wait(q) {
      await back();
      await page.waitForTimeout(Math.min(60, Math.max(0, +q.s)) * 1000);
    },
  };
  const httpServer = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const name = url.pathname.slice(1);
    try {
      if (name === 'stop') {
        res.end('stopped');
        await browser.close();
        server.close();
        process.exit(0);
      }
      if (!actions[name]) throw new Error('unknown action ' + name);
      await actions[name](Object.fromEntries(url.searchParams));
      const out = url.searchParams.get('out');
      await page.screenshot({ path: out, scale: 'css' });
      await away();
      res.end(out);
    } catch (e) {
      res.statusCode = 500;
      res.end(String(e && e.message || e));
    }
  });
  httpServer.listen(0, '127.0.0.1', () => fs.writeFileSync(portFile, String(httpServer.address().port)));
}

main().catch((e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
