// Finds the machine's own Chromium on PATH (never a downloaded browser), for the browser test and
// the web benchmark.
'use strict';
const fs = require('fs');
const path = require('path');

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

module.exports = { findChromium };
