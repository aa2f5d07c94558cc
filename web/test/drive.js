// Driving the game in a page as a player does, through the test hooks of a ?test page: waiting for
// a state, tapping the cover and the buttons by touch. Shared by the browser test and the web
// benchmarks.
'use strict';

const scene = (page) => page.evaluate(() => window.tiptoeTest ? tiptoeTest.scene() : '');

const until = async (page, what, fn, arg, timeout = 60000) => {
  try {
    return await page.waitForFunction(fn, arg, { timeout, polling: 100 });
  } catch (e) {
    throw new Error('timed out waiting for ' + what + ' (scene ' + await scene(page).catch(() => '?') + ')');
  }
};
const waitScene = (page, name, timeout) => until(page, 'scene ' + name, (n) => tiptoeTest.scene() === n, name, timeout);

async function open(page, url) {
  await page.goto(url);
  await until(page, 'the first frame', () => window.tiptoeTest && tiptoeTest.firstFrameMs() !== null);
}

async function tapCover(page) {
  await until(page, 'the cover', () => !document.getElementById('cover').classList.contains('hidden'));
  const box = await page.locator('#play').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await until(page, 'the game to start', () => tiptoeTest.started());
}

// The first usable button whose path matches `pattern`, once one is on top where a finger goes.
async function button(page, pattern, timeout = 30000) {
  const handle = await until(page, 'a button like ' + pattern, (src) => {
    const re = new RegExp(src, 'i');
    for (const p of tiptoeTest.buttons()) {
      if (!re.test(p)) continue;
      const w = tiptoeTest.widget(p);
      if (w.usable && w.onTop) return w;
    }
    return null;
  }, pattern.source, timeout);
  return handle.jsonValue();
}

async function press(page, pattern) {
  const w = await button(page, pattern);
  await page.touchscreen.tap(w.cx, w.cy);
  return w.path;
}

module.exports = { scene, until, waitScene, open, tapCover, button, press };
