// Assembles the site folder from the build: the bundle (tiptoe.js, tiptoe.wasm), our page, the
// manifest, the service worker and the icons. Everything is versioned by a hash of its content,
// so a new build gets a new cache in players' browsers and an unchanged one keeps the old. Each
// compressible file gets its .br (quality 11) and .gz (level 9) beside it, made once here rather
// than by the server at each start.
// Usage: node web/tools/assemble.js BUILD_DIR SITE_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const icons = require('./icons');
const { COMPRESSIBLE } = require('../serve');

function main() {
  const [buildDir, siteDir] = process.argv.slice(2);
  if (!buildDir || !siteDir) {
    console.error('usage: node assemble.js BUILD_DIR SITE_DIR');
    process.exit(2);
  }
  const src = path.join(__dirname, '..', 'site');
  const read = (p) => fs.readFileSync(p);
  const bundle = { 'tiptoe.js': read(path.join(buildDir, 'tiptoe.js')), 'tiptoe.wasm': read(path.join(buildDir, 'tiptoe.wasm')) };
  const templates = {};
  for (const name of fs.readdirSync(src)) templates[name] = read(path.join(src, name)).toString('utf8');

  const hash = crypto.createHash('sha256');
  for (const [name, data] of Object.entries(bundle).concat(Object.entries(templates)).sort()) {
    hash.update(name + '\0');
    hash.update(data);
  }
  hash.update(read(path.join(__dirname, 'icons.js')));
  const version = hash.digest('hex').slice(0, 12);

  const fill = (text) =>
    text.replace(/@VERSION@/g, version).replace(/@WASM_BYTES@/g, String(bundle['tiptoe.wasm'].length));

  fs.rmSync(siteDir, { recursive: true, force: true });
  fs.mkdirSync(siteDir, { recursive: true });
  for (const [name, data] of Object.entries(bundle)) fs.writeFileSync(path.join(siteDir, name), data);
  for (const [name, text] of Object.entries(templates)) fs.writeFileSync(path.join(siteDir, name), fill(text));
  for (const size of [192, 512]) fs.writeFileSync(path.join(siteDir, 'icon-' + size + '.png'), icons.icon(size));
  fs.writeFileSync(path.join(siteDir, 'favicon.ico'), icons.favicon(32));
  fs.writeFileSync(path.join(siteDir, 'version.txt'), version + '\n');
  for (const name of fs.readdirSync(siteDir)) {
    if (!COMPRESSIBLE.has(path.extname(name).toLowerCase())) continue;
    const raw = read(path.join(siteDir, name));
    fs.writeFileSync(path.join(siteDir, name + '.br'), zlib.brotliCompressSync(raw, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } }));
    fs.writeFileSync(path.join(siteDir, name + '.gz'), zlib.gzipSync(raw, { level: 9 }));
  }
  console.log('site: ' + siteDir + ' (version ' + version + ')');
}

main();
