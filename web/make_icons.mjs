// Draws the page's icon, a listing's lines above the four stripes of the
// Spectrum's case, as SVG and as PNG images of the sizes the manifest
// names, all from the one drawing below:
//
//   node make_icons.mjs <folder>
//
// writes icon.svg, icon-192.png and icon-512.png there. The PNG images
// have a palette of the drawing's colours and no smoothing: every edge is
// horizontal or at 45 degrees, which pixels draw exactly.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { crc32 } from './zip.js';

const [folder] = process.argv.slice(2);
if (!folder) {
  console.error('Use: node make_icons.mjs <folder>');
  process.exit(2);
}

// On a square of `side` units: the background, then each shape in order,
// a shape being the points (x, y) where `inside` holds; `path` is the same
// shape in SVG's path language.
const side = 512;
const background = '#1d1d1f';

function bar(x, y, width, height) {
  return {
    inside: (px, py) => px >= x && px < x + width && py >= y && py < y + height,
    path: `M${x} ${y}h${width}v${height}h${-width}z`,
  };
}

// A band across the lower right corner, between the lines x + y = from and
// x + y = from + width.
function stripe(from, width) {
  return {
    inside: (px, py) => px + py >= from && px + py < from + width,
    path: `M${side} ${from - side}V${from + width - side}L${from + width - side} ${side}H${from - side}z`,
  };
}

const shapes = [
  { colour: '#f0f0ec', parts: [bar(96, 104, 256, 36), bar(96, 180, 176, 36), bar(96, 256, 224, 36)] },
  { colour: '#d8281c', parts: [stripe(576, 64)] },
  { colour: '#f0c000', parts: [stripe(640, 64)] },
  { colour: '#28a838', parts: [stripe(704, 64)] },
  { colour: '#1c90d8', parts: [stripe(768, 64)] },
];

function svg() {
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">' +
         `<rect width="${side}" height="${side}" fill="${background}"/>` +
         shapes.map(({ colour, parts }) => `<path fill="${colour}" d="${parts.map((part) => part.path).join('')}"/>`)
           .join('') +
         '</svg>\n';
}

function chunk(type, data) {
  const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

// Each pixel takes the colour of the last shape its centre is in.
function png(pixels) {
  const colours = [background, ...shapes.map((shape) => shape.colour)];
  const rows = Buffer.alloc(pixels * (pixels + 1));
  for (let y = 0; y < pixels; ++y) {
    rows[y * (pixels + 1)] = 0; // the row's filter: none
    for (let x = 0; x < pixels; ++x) {
      const [ux, uy] = [(x + 0.5) * side / pixels, (y + 0.5) * side / pixels];
      const index = shapes.findLastIndex(({ parts }) => parts.some((part) => part.inside(ux, uy)));
      rows[y * (pixels + 1) + 1 + x] = index + 1;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(pixels, 0);
  header.writeUInt32BE(pixels, 4);
  header.set([8, 3, 0, 0, 0], 8); // 8-bit palette indices, no interlacing
  const palette = Buffer.from(colours.flatMap((colour) => [1, 3, 5].map((at) => parseInt(colour.slice(at, at + 2), 16))));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', header),
    chunk('PLTE', palette),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

fs.writeFileSync(path.join(folder, 'icon.svg'), svg());
for (const pixels of [192, 512]) fs.writeFileSync(path.join(folder, `icon-${pixels}.png`), png(pixels));
