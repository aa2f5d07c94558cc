// A small static server for the web build: the right types (application/wasm for the bundle),
// brotli or gzip when the browser accepts them (the build's own .br/.gz beside a file when they
// are no older than it, else compressed here once), long caching for versioned files (?v=...) and
// none for the page and the service worker. Only files whose real path lies under the root's real
// path are served (no link leads out), and a URL it cannot parse gets a 400.
// Usage: node web/serve.js [ROOT] [--port 8000] [--host localhost] [--quiet]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed, or too small to gain.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.webmanifest', '.json', '.css', '.svg', '.txt']);

// Picks brotli or gzip from an Accept-Encoding header (q=0 refuses), or null.
function pickEncoding(header) {
  const accepted = {};
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q=([0-9.]+)\s*$/.exec(p);
      if (m) q = parseFloat(m[1]);
    }
    accepted[name] = q;
  }
  const ok = (name) => (accepted[name] !== undefined ? accepted[name] > 0 : accepted['*'] !== undefined && accepted['*'] > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

// The file for a URL path under `root`, or null when it would leave the root (by its name or by a
// symbolic link on the way), is not a file, or is asked for as a folder ("index.html/"); `{ bad }`
// when the path cannot be decoded.
function resolve(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch (e) {
    return { bad: true };
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  let stat, real, realRoot;
  try {
    realRoot = fs.realpathSync(root);
    real = fs.realpathSync(file);
    stat = fs.statSync(real);
  } catch (e) {
    return null;
  }
  if (real !== realRoot && !real.startsWith(realRoot + path.sep)) return null;
  if (stat.isDirectory()) return resolve(root, path.posix.join(urlPath, 'index.html'));
  // A name with a slash after it is a folder's; a file is never below one.
  if (decoded.endsWith('/')) return null;
  return stat.isFile() ? { file: real, stat } : null;
}

const SUFFIX = { br: '.br', gzip: '.gz' };

// The build's compressed copy of `file` in `encoding` ({ file, stat }), or null when there is none,
// it is older than the file (a rebuild has not made it again), or it leads out of `realRoot`.
function precompressed(realRoot, file, stat, encoding) {
  try {
    const real = fs.realpathSync(file + SUFFIX[encoding]);
    if (!real.startsWith(realRoot + path.sep)) return null;
    const pre = fs.statSync(real);
    return pre.isFile() && pre.mtimeMs >= stat.mtimeMs ? { file: real, stat: pre } : null;
  } catch (e) {
    return null;
  }
}

function createServer(rootDir, options = {}) {
  const root = path.resolve(rootDir);
  let cacheSize = () => 0;
  // One body per file and encoding, replaced when the file changes: a rebuild must not add one.
  const cache = new Map();
  const log = options.quiet ? () => {} : (line) => console.log(line);

  function body(file, stat, encoding) {
    const key = file + '|' + encoding;
    const pre = encoding ? precompressed(fs.realpathSync(root), file, stat, encoding) : null;
    let version = stat.mtimeMs + '|' + stat.size;
    if (pre) version += '|' + pre.stat.mtimeMs + '|' + pre.stat.size;
    const held = cache.get(key);
    let data = held && held.version === version ? held.data : null;
    if (!data) {
      if (pre) {
        data = fs.readFileSync(pre.file);
      } else {
        const raw = fs.readFileSync(file);
        if (encoding === 'br') {
          data = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
        } else if (encoding === 'gzip') {
          data = zlib.gzipSync(raw, { level: 9 });
        } else {
          data = raw;
        }
      }
      cache.set(key, { version, data });
    }
    return data;
  }
  cacheSize = () => cache.size;

  function answer(req, res) {
    const done = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
      log(req.method + ' ' + req.url + ' ' + status);
    };
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch (e) {
      return done(400, 'bad request');
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return done(405, 'method not allowed');
    }
    const found = resolve(root, url.pathname);
    if (found && found.bad) return done(400, 'bad request');
    if (!found) return done(404, 'not found');
    const { file, stat } = found;
    const ext = path.extname(file).toLowerCase();
    const encoding = COMPRESSIBLE.has(ext) ? pickEncoding(req.headers['accept-encoding']) : null;
    const etag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + (encoding ? '-' + encoding : '') + '"';
    const headers = {
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      'Cache-Control': url.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
      'ETag': etag,
      'X-Content-Type-Options': 'nosniff',
    };
    if (COMPRESSIBLE.has(ext)) headers['Vary'] = 'Accept-Encoding';
    if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      log(req.method + ' ' + req.url + ' 304');
      return;
    }
    let data;
    try {
      data = body(file, stat, encoding);
    } catch (e) {
      return done(500, 'cannot read the file');
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = data.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : data);
    log(req.method + ' ' + req.url + ' 200' + (encoding ? ' ' + encoding : ''));
  }

  // Whatever one request does wrong, the server answers it and keeps serving the others.
  const server = http.createServer((req, res) => {
    try {
      answer(req, res);
    } catch (e) {
      if (!res.headersSent) {
        res.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
        res.end('server error\n');
      } else {
        res.destroy();
      }
      log(req.method + ' ' + req.url + ' 500 (' + e.message + ')');
    }
  });
  // How many bodies are held (the test's check that rebuilds do not pile them up).
  server.cachedBodies = () => cacheSize();
  return server;
}

// Starts serving; resolves to the listening server (port 0 picks a free port).
function serve(rootDir, { port = 8000, host = 'localhost', quiet = false } = {}) {
  const server = createServer(rootDir, { quiet });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolvePromise(server));
  });
}

module.exports = { serve, createServer, pickEncoding, resolve, COMPRESSIBLE };

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = path.join(__dirname, '..', 'build', 'web', 'site'), port = 8000, host = 'localhost', quiet = false;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--quiet') quiet = true;
    else if (args[i].startsWith('--')) {
      console.error('serve: unknown option ' + args[i]);
      process.exit(2);
    } else root = args[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve: --port wants a number from 0 to 65535');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error('serve: no index.html in ' + root + ' (build the web preset first)');
    process.exit(1);
  }
  serve(root, { port, host, quiet }).then((server) => {
    const a = server.address();
    console.log('Tiptoe on http://' + (host === '0.0.0.0' ? 'localhost' : host) + ':' + a.port + '/  (serving ' + root + ')');
  }, (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}
