// The app icon, drawn in code: a footprint on tiptoe (a sole and five toes) in the game's yellow on
// its night purple. Shapes are kept inside the middle 80 % so the icon also works when a phone
// masks it to a circle. Edges are smoothed by 4x4 supersampling.
'use strict';
const png = require('./png');

const BACKGROUND = [41, 26, 71];
const GLOW = [72, 46, 120];
const INK = [245, 182, 66];

// Shapes in unit coordinates (0..1, y down): ellipses as [cx, cy, rx, ry, tilt]. The sole is a
// wide ball, a narrower arch and a round heel.
const SOLE = [
  [0.535, 0.5, 0.155, 0.13, -0.15],
  [0.5, 0.63, 0.115, 0.14, -0.2],
  [0.465, 0.76, 0.11, 0.105, 0],
];
const TOES = [
  [0.405, 0.3, 0.062, 0.075],
  [0.5, 0.26, 0.05, 0.062],
  [0.58, 0.265, 0.044, 0.055],
  [0.648, 0.3, 0.038, 0.047],
  [0.7, 0.35, 0.032, 0.04],
];

// Roughly the distance from an ellipse's edge (negative inside), in unit coordinates.
function ellipseDistance(x, y, e) {
  const [cx, cy, rx, ry, tilt = 0] = e;
  const dx = x - cx, dy = y - cy;
  const c = Math.cos(tilt), s = Math.sin(tilt);
  const u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
  return (Math.sqrt(u * u + v * v) - 1) * Math.min(rx, ry);
}

// A smooth union, so the sole's parts flow into one outline.
function smoothMin(a, b, k) {
  const h = Math.max(0, Math.min(1, 0.5 + 0.5 * (b - a) / k));
  return b + (a - b) * h - k * h * (1 - h);
}

function inside(x, y) {
  let sole = Infinity;
  for (const e of SOLE) sole = sole === Infinity ? ellipseDistance(x, y, e) : smoothMin(sole, ellipseDistance(x, y, e), 0.06);
  return sole <= 0 || TOES.some((t) => ellipseDistance(x, y, t) <= 0);
}

// RGBA pixels of the icon at `size` px.
function draw(size) {
  const out = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let ink = 0;
      for (let sy = 0; sy < n; sy++)
        for (let sx = 0; sx < n; sx++) if (inside((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)) ink++;
      const t = ink / (n * n);
      // A soft round glow behind the print.
      const dx = (px + 0.5) / size - 0.5, dy = (py + 0.5) / size - 0.5;
      const g = Math.max(0, 1 - Math.sqrt(dx * dx + dy * dy) / 0.5);
      const i = (py * size + px) * 4;
      for (let c = 0; c < 3; c++) {
        const bg = BACKGROUND[c] + (GLOW[c] - BACKGROUND[c]) * g;
        out[i + c] = Math.round(bg + (INK[c] - bg) * t);
      }
      out[i + 3] = 255;
    }
  }
  return out;
}

function icon(size) {
  return png.encode(size, size, draw(size));
}

// A .ico holding one PNG image (browsers ask for /favicon.ico on their own).
function favicon(size) {
  const image = icon(size);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(0, 0);  // reserved
  head.writeUInt16LE(1, 2);  // icon
  head.writeUInt16LE(1, 4);  // one image
  head[6] = size;
  head[7] = size;
  head.writeUInt16LE(1, 10);  // colour planes
  head.writeUInt16LE(32, 12);  // bits per pixel
  head.writeUInt32LE(image.length, 14);
  head.writeUInt32LE(22, 18);  // where the image starts
  return Buffer.concat([head, image]);
}

module.exports = { icon, draw, favicon };
