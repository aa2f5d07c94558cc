// The static server against hostile requests: URLs it cannot parse and links out of the site.
// Usage: node web/test/serve_test.js   (exit 0 when every case holds)
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { serve } = require('../serve');

// One raw request line, so the URL reaches the server exactly as written; resolves to the status.
function rawGet(port, target) {
  return new Promise((resolve, reject) => {
    const sock = net.connect(port, '127.0.0.1');
    let reply = '';
    sock.setEncoding('latin1');
    sock.on('data', (d) => { reply += d; });
    sock.on('end', () => resolve(Number((/^HTTP\/1\.1 (\d+)/.exec(reply) || [])[1] || 0)));
    sock.on('error', reject);
    sock.write('GET ' + target + ' HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n');
  });
}

// The body of a GET in `encoding`, decoded.
function getBody(port, target, encoding) {
  const http = require('http');
  const zlib = require('zlib');
  return new Promise((resolve, reject) => {
    http.get({ port, host: '127.0.0.1', path: target, headers: { 'Accept-Encoding': encoding } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => {
        const raw = Buffer.concat(parts);
        const e = res.headers['content-encoding'];
        resolve((e === 'br' ? zlib.brotliDecompressSync(raw) : e === 'gzip' ? zlib.gunzipSync(raw) : raw).toString());
      });
    }).on('error', reject);
  });
}

async function main() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'tiptoe-serve-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<p>game</p>');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'not for the network');
  fs.mkdirSync(path.join(top, 'outside'));
  fs.writeFileSync(path.join(top, 'outside', 'index.html'), 'outside');
  fs.writeFileSync(path.join(site, 'sub', 'real.txt'), 'inside');
  // Links that stay inside are fine; links that leave are not, however they are reached.
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'leak.txt'));
  fs.symlinkSync(path.join(top, 'outside'), path.join(site, 'out'));
  fs.symlinkSync(path.join(site, 'sub', 'real.txt'), path.join(site, 'inner.txt'));
  // A sibling whose name starts with the site's: inside only by a careless prefix test.
  fs.mkdirSync(path.join(top, 'site-private'));
  fs.writeFileSync(path.join(top, 'site-private', 'key.txt'), 'private');
  fs.symlinkSync(path.join(top, 'site-private'), path.join(site, 'private'));

  // The site itself reached through a link: its real path is what counts.
  const linkedRoot = path.join(top, 'linked-site');
  fs.symlinkSync(site, linkedRoot);
  const server = await serve(linkedRoot, { port: 0, quiet: true });
  const port = server.address().port;
  const failures = [];
  try {
    const cases = [
      // URLs a parser refuses: answered, and the server keeps serving.
      ['//', 400], ['//[', 400], ['http://[', 400], ['//a:99999/', 400], ['//@/', 400],
      ['/', 200], ['/sub/real.txt', 200], ['/inner.txt', 200],
      ['/leak.txt', 404], ['/private/key.txt', 404], ['/out/index.html', 404], ['/out/', 404], ['/%2e%2e/secret.txt', 404],
      // A path it cannot decode is the client's fault; a path below a file names nothing.
      ['/%', 400], ['/%zz', 400], ['/sub/%e0%a4%a', 400], ['/index.html/', 404], ['/sub/real.txt/x', 404],
      ['/sub/', 404], ['/sub', 404],
    ];
    for (const [target, want] of cases) {
      let got;
      try {
        got = await rawGet(port, target);
      } catch (e) {
        got = 'error ' + e.message;
      }
      if (got !== want) failures.push('GET ' + target + ': ' + got + ', expected ' + want);
    }
    assert.equal(await rawGet(port, '/'), 200, 'still serving after the bad requests');

    // A rebuild replaces a file's compressed bodies rather than adding to them.
    const bundle = path.join(site, 'sub', 'bundle.js');
    const before = server.cachedBodies();
    for (let build = 0; build < 180; build++) {
      fs.writeFileSync(bundle, 'var build = ' + build + ';\n'.repeat(1 + build));
      fs.utimesSync(bundle, build + 1, build + 1);
      for (const encoding of ['br', 'gzip']) {
        const got = await getBody(port, '/sub/bundle.js', encoding);
        if (got !== 'var build = ' + build + ';\n'.repeat(1 + build)) failures.push('build ' + build + ' ' + encoding + ': stale body');
      }
    }
    assert.equal(server.cachedBodies() - before, 2, 'bodies held after 180 rebuilds of one file (one per encoding)');

    // The build's compressed copies go out as they are while they are no older than their file; a
    // stale one, or one that leads out of the site, gives way to compressing the file itself.
    const zlib = require('zlib');
    const page = path.join(site, 'sub', 'page.js'), out = path.join(site, 'sub', 'out.js');
    fs.writeFileSync(page, 'the file');
    fs.writeFileSync(page + '.br', zlib.brotliCompressSync('the build\'s br'));
    fs.writeFileSync(page + '.gz', zlib.gzipSync('the build\'s gzip'));
    fs.writeFileSync(out, 'the other file');
    fs.writeFileSync(path.join(top, 'secret.br'), zlib.brotliCompressSync('not for the network'));
    fs.symlinkSync(path.join(top, 'secret.br'), out + '.br');
    for (const f of [page, out]) fs.utimesSync(f, 1000, 1000);
    for (const f of [page + '.br', page + '.gz', path.join(top, 'secret.br')]) fs.utimesSync(f, 2000, 2000);
    const fresh = [['/sub/page.js', 'br', 'the build\'s br'], ['/sub/page.js', 'gzip', 'the build\'s gzip'],
                   ['/sub/page.js', 'identity', 'the file'], ['/sub/out.js', 'br', 'the other file']];
    for (const [target, encoding, want] of fresh) {
      const got = await getBody(port, target, encoding);
      if (got !== want) failures.push(target + ' ' + encoding + ' with fresh copies: "' + got + '", expected "' + want + '"');
    }
    fs.utimesSync(page, 3000, 3000);
    for (const encoding of ['br', 'gzip']) {
      const got = await getBody(port, '/sub/page.js', encoding);
      if (got !== 'the file') failures.push('/sub/page.js ' + encoding + ' with stale copies: "' + got + '"');
    }
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error('serve_test: ' + failures.join('\n  '));
    process.exit(1);
  }
  console.log('serve_test: all cases hold');
}

main().catch((e) => {
  console.error('serve_test: ' + (e && e.stack || e));
  process.exit(1);
});
