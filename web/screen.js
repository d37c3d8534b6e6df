// The Spectrum view's screen: each program's view lines laid out on rows
// of 32 character cells as LIST lays them out, and drawn from an 8×8
// character set on canvases, each Spectrum pixel a square of whole device
// pixels.
//
// LIST prints each line from column 0 of a row of its own and goes on at
// column 0 of the next row when a line passes column 31 (the wrap waits
// for the next character, so a line that ends at column 31 leaves no
// empty row). The comma prints spaces to column 16 or to the next row,
// TAB to its column (on the next row where the printing has passed it),
// cursor right prints over a cell, recolouring it, and cursor left goes
// back a cell (to column 31 of the row above from column 0): all as the
// ROM's print routine counts. The spaces that they print take the colours
// of the moment; a cell that nothing is printed on keeps the cleared
// screen's white paper. AT, whose row counts from the top of the screen,
// and ENTER inside a line stay marks in the row, drawn between cells, so
// that a long listing does not print over itself. The listing's comment
// lines are drawn in the same characters, in grey.

// The character set: 0x20 to 0x7F, the pound sign at 0x60 and the
// copyright sign at 0x7F, each character as 8 bytes, the top row first,
// bit 7 the left pixel. Drawn for this page, in the Spectrum's style: the
// top row and the left and right columns blank (only the underscore
// reaches them), so that characters stand apart, and only descenders in
// the bottom row.
export const characterSet = [
  '0000000000000000 0008080808000800 0028280000000000 00287c28287c2800 00103c5038147810 0062640810264600 003048304a443a00 0008100000000000', // space ! " # $ % & '
  '0004080808080400 0010080808081000 000028107c102800 000010107c101000 0000000000101020 000000007c000000 0000000000181800 0002040810204000', // ( ) * + , - . /
  '003c464a52623c00 0010301010107c00 003c420418207e00 007c040c02423c00 00081828487e0800 007e407c02423c00 001c207c42423c00 007e020408101000', // 0 1 2 3 4 5 6 7
  '003c423c42423c00 003c42423e043800 0000100000100000 0000100000101020 0000081020100800 0000007c007c0000 0000201008102000 003c420408000800', // 8 9 : ; < = > ?
  '003c425a5c403c00 001824427e424200 007c427c42427c00 003c424040423c00 0078444242447800 007e407840407e00 007e407840404000 003c40404e423c00', // @ A B C D E F G
  '0042427e42424200 007c101010107c00 0004040444443800 0044487048444200 0040404040407e00 0042665a42424200 004262524a464200 003c424242423c00', // H I J K L M N O
  '007c42427c404000 003c42424a443a00 007c42427c444200 003c403c02027c00 007c101010101000 0042424242423c00 0042424224241800 004242425a664200', // P Q R S T U V W
  '0042241818244200 0044442810101000 007e040810207e00 001c101010101c00 0040201008040200 0038080808083800 0010385410101000 00000000000000ff', // X Y Z [ \ ] ↑ _
  '001c227820207e00 00003c023e423e00 0040407c42427c00 00003c4040403c00 0002023e42423e00 00003c427e403c00 0018207820202000 00003e42423e023c', // £ a b c d e f g
  '0040407c42424200 0010003010103800 0004000c04044438 0040444870484400 0030101010101800 00006c5454545400 00007c4242424200 00003c4242423c00', // h i j k l m n o
  '00007c42427c4040 00003e42423e0202 00005c6040404000 00003c403c027c00 0020782020201800 0000424242423c00 0000424224241800 000042425a5a2400', // p q r s t u v w
  '0000422418244200 00004242423e023c 00007e0418207e00 000c102010100c00 0010101010101000 0030080408083000 000000324c000000 003c5a62625a3c00', // x y z { | } ~ ©
].join(' ').split(' ').map((glyph) => Uint8Array.from(glyph.match(/../g), (row) => parseInt(row, 16)));

// The block graphics' characters, 0x80 to 0x8F: bit 0 is the top right
// quarter, bit 1 the top left, bit 2 the bottom right, bit 3 the bottom
// left.
const blockCharacters = ' \u259D\u2598\u2580\u2597\u2590\u259A\u259C\u2596\u259E\u258C\u259B\u2584\u259F\u2599\u2588';

// The shapes a cell can show: the character set, then the 16 block
// graphics drawn from their quarters.
export const shapes = [...characterSet, ...Array.from(blockCharacters, (_, quarters) => {
  const half = (left, right) => (quarters >> left & 1 ? 0xF0 : 0) | (quarters >> right & 1 ? 0x0F : 0);
  const [top, bottom] = [half(1, 0), half(3, 2)];
  return Uint8Array.of(top, top, top, top, bottom, bottom, bottom, bottom);
})];
const firstBlock = characterSet.length;

// The shape of a character of the view's text: the view writes the up
// arrow, pound and copyright signs as Unicode; a comment line, which is
// the text listing's, may hold what the set has not, drawn as a "?".
const setCode = { '\u2191': 0x5E, '\u00A3': 0x60, '\u00A9': 0x7F };
export function shapeOf(character) {
  const code = setCode[character] ?? (character === '`' || character === '\x7F' ? 0x3F : character.charCodeAt(0));
  return code >= 0x20 && code <= 0x7F ? code - 0x20 : 0x3F - 0x20;
}

export const columns = 32;
const notPrinted = 0xFF;

// A cell's attributes as one number: ink and paper 0 to 7, then BRIGHT,
// FLASH, hidden (ink and paper of one colour) and comment.
const bright = 1 << 6;
const flash = 1 << 7;
const hidden = 1 << 8;
const comment = 1 << 9;
const attributeCache = new Map();
function attributesOf(className) {
  let attributes = attributeCache.get(className);
  if (attributes === undefined) {
    const has = (name) => new RegExp(`(^| )${name}( |$)`).test(className);
    const colour = (name) => Number(new RegExp(`${name}-(\\d)`).exec(className)?.[1] ?? 0);
    attributes = has('comment') ? comment | 7 << 3
      : colour('ink') | colour('paper') << 3 | (has('bright') && bright) | (has('flash') && flash) |
        (has('hidden') && hidden);
    attributeCache.set(className, attributes);
  }
  return attributes;
}

// The cells of a program's rows, growing as they fill.
function emptyScreen() {
  return { rows: 0, shapes: new Uint8Array(columns * 64).fill(notPrinted), attributes: new Uint16Array(columns * 64),
           marks: [], titles: new Map() };
}

function reach(screen, row) {
  if (row < screen.rows) return;
  screen.rows = row + 1;
  if (screen.rows * columns <= screen.shapes.length) return;
  const size = Math.max(screen.shapes.length * 2, screen.rows * columns);
  const grownShapes = new Uint8Array(size).fill(notPrinted);
  grownShapes.set(screen.shapes);
  const grownAttributes = new Uint16Array(size);
  grownAttributes.set(screen.attributes);
  Object.assign(screen, { shapes: grownShapes, attributes: grownAttributes });
}

// The printing's place: a row, and a column from 0 to 32, 32 standing for
// the wrap still to come, as the ROM keeps it.
function print(screen, at, shape, attributes) {
  if (at.column === columns) Object.assign(at, { row: at.row + 1, column: 0 });
  reach(screen, at.row);
  const cell = at.row * columns + at.column;
  if (shape !== null) screen.shapes[cell] = shape;
  else if (screen.shapes[cell] === notPrinted) screen.shapes[cell] = 0; // the space over which cursor right goes
  screen.attributes[cell] = attributes;
  ++at.column;
}

function spaces(screen, at, count, attributes) {
  for (let i = 0; i < count; ++i) print(screen, at, 0, attributes);
}

// What a mark does to the printing, as the ROM's comma, TAB and cursor
// codes do (its column counter runs from 33 down to 1: 33 - column).
function carryOut(screen, at, className, title) {
  const left = 33 - at.column;
  const tab = /(^| )tab-(\d+)/.exec(className);
  if (/(^| )comma( |$)/.test(className)) {
    spaces(screen, at, (((left - 2) & 16) + left - 1) & 31, attributesOf(className));
  } else if (tab) {
    spaces(screen, at, (Number(tab[2]) + left - 1) & 31, attributesOf(className));
  } else if (/(^| )right( |$)/.test(className)) {
    print(screen, at, null, attributesOf(className));
  } else if (/(^| )left( |$)/.test(className)) {
    if (at.column > 0) --at.column;
    else if (at.row > 0) Object.assign(at, { row: at.row - 1, column: columns - 1 });
  } else {
    screen.marks.push({ row: at.row, column: at.column });
    screen.titles.set(at.row * columns + at.column, title);
  }
}

// Lays out one program's view lines, each an array of items [class names,
// text, title], on rows of 32 cells.
export function layOut(lines) {
  const screen = emptyScreen();
  const at = { row: -1, column: 0 };
  for (const items of lines) {
    Object.assign(at, { row: at.row + 1, column: 0 });
    reach(screen, at.row);
    for (const [className, text, title] of items) {
      if (text === '') {
        carryOut(screen, at, className, title);
        continue;
      }
      const attributes = attributesOf(className);
      if (title) screen.titles.set(at.column === columns ? (at.row + 1) * columns : at.row * columns + at.column, title);
      if (/(^| )block( |$)/.test(className)) {
        print(screen, at, firstBlock + blockCharacters.indexOf(text), attributes);
      } else {
        for (const character of text) print(screen, at, shapeOf(character), attributes);
      }
    }
  }
  return screen;
}

// The colours as 32-bit pixels of an ImageData (red in the low byte):
// the Spectrum's eight, normal and BRIGHT; a comment's grey; the marks'
// orange.
const pixel = (red, green, blue) => (0xFF << 24 | blue << 16 | green << 8 | red) >>> 0;
const colourPixels = [0xD7, 0xFF].map((level) => Array.from({ length: 8 }, (_, colour) =>
  pixel(colour & 2 ? level : 0, colour & 4 ? level : 0, colour & 1 ? level : 0)));
const commentInk = pixel(0x5A, 0x5A, 0x66);
const markColour = '#d9480f';
const rowsPerCanvas = 64;

// A cell's ink and paper, as drawn: text of one colour on itself is drawn
// readable, in white or black, whichever stands out from the paper, and
// FLASH's other phase swaps them.
function cellColours(attributes, swapped) {
  const set = colourPixels[attributes & bright ? 1 : 0];
  const paper = set[attributes >> 3 & 7];
  let ink = set[attributes & 7];
  if (attributes & comment) ink = commentInk;
  else if (attributes & hidden) ink = (attributes >> 3 & 7) >= 4 ? colourPixels[0][0] : colourPixels[1][7];
  return swapped ? [paper, ink] : [ink, paper];
}

// Rows `first` on of `screen`, `count` of them, drawn into `canvas` at
// `scale` device pixels a Spectrum pixel: every cell, or (`flashing`) the
// cells with FLASH alone, in the phase with ink and paper swapped.
function drawRows(canvas, screen, first, count, scale, flashing) {
  const width = columns * 8 * scale;
  const image = new ImageData(width, count * 8 * scale);
  const pixels = new Uint32Array(image.data.buffer);
  const blank = colourPixels[0][7];
  for (let row = 0; row < count; ++row) {
    for (let column = 0; column < columns; ++column) {
      const cell = (first + row) * columns + column;
      const attributes = screen.attributes[cell];
      const shape = screen.shapes[cell];
      if (flashing && (shape === notPrinted || !(attributes & flash))) continue;
      const [ink, paper] = shape === notPrinted ? [blank, blank] : cellColours(attributes, flashing);
      const bitmap = shapes[shape === notPrinted ? 0 : shape];
      for (let y = 0; y < 8; ++y) {
        // The hidden text's mark: a dotted line along the bottom of its cell.
        const bits = y === 7 && attributes & hidden && shape !== notPrinted ? bitmap[y] | 0x54 : bitmap[y];
        const start = ((row * 8 + y) * scale) * width + column * 8 * scale;
        for (let x = 0; x < 8; ++x)
          pixels.fill(bits & 0x80 >> x ? ink : paper, start + x * scale, start + (x + 1) * scale);
        for (let copy = 1; copy < scale; ++copy)
          pixels.copyWithin(start + copy * width, start, start + 8 * scale);
      }
    }
  }
  canvas.width = width;
  canvas.height = count * 8 * scale;
  const context = canvas.getContext('2d');
  context.putImageData(image, 0, 0);
  context.fillStyle = markColour;
  const markWidth = Math.max(1, scale >> 1);
  for (const { row, column } of screen.marks) {
    if (row < first || row >= first + count) continue;
    const x = Math.min(column * 8 * scale, width - markWidth);
    context.fillRect(x, (row - first) * 8 * scale, markWidth, 8 * scale);
  }
}

// Device pixels a Spectrum pixel: two CSS pixels' worth where the view
// has room for them, fewer where it has not (a phone's narrow screen).
function deviceScale(view) {
  const ratio = devicePixelRatio || 1;
  const room = Math.floor((view.clientWidth || Infinity) * ratio / (columns * 8));
  return Math.max(1, Math.min(Math.round(2 * ratio), room));
}

// Draws `screen` into `holder`, a canvas for each 64 rows, each drawn
// while it is near the part of `view` (the scrolling element) in sight,
// and let go when it is not, so that a long program costs only what is
// seen. A canvas with FLASH in it has a second one over it, of the
// swapped phase, that the style sheet shows and hides.
export function drawScreen(view, holder, screen) {
  const scale = deviceScale(view);
  const size = scale / (devicePixelRatio || 1);
  holder.style.setProperty('--pixel', `${size}px`);
  const parts = [];
  for (let first = 0; first < screen.rows; first += rowsPerCanvas) {
    const count = Math.min(rowsPerCanvas, screen.rows - first);
    const part = document.createElement('div');
    part.className = 'screen-rows';
    part.style.height = `${count * 8 * size}px`;
    const end = (first + count) * columns;
    const flashes = screen.attributes.subarray(first * columns, end).some((attributes) => attributes & flash);
    const canvases = (flashes ? ['rows', 'rows flash'] : ['rows']).map((className) => {
      const canvas = document.createElement('canvas');
      canvas.className = className;
      canvas.width = 0;
      canvas.height = 0;
      part.append(canvas);
      return canvas;
    });
    part.draw = (shown) => canvases.forEach((canvas, phase) => {
      if (shown) drawRows(canvas, screen, first, count, scale, phase === 1);
      else canvas.width = canvas.height = 0;
      canvas.toggleAttribute('data-drawn', shown);
    });
    parts.push(part);
  }
  holder.replaceChildren(...parts);
  // What a cell's item says of itself (a user-defined graphic, a control
  // code's ?, a mark) is the screen's title while the pointer is on it.
  holder.addEventListener('mousemove', (event) => {
    const box = holder.getBoundingClientRect();
    const [column, row] = [event.clientX - box.left, event.clientY - box.top].map((at) => Math.floor(at / (8 * size)));
    holder.title = screen.titles.get(row * columns + column) ?? '';
  });
  const observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting !== entry.target.hasAttribute('data-shown')) {
        entry.target.toggleAttribute('data-shown', entry.isIntersecting);
        entry.target.draw(entry.isIntersecting);
      }
    }
  }, { root: view, rootMargin: '100% 0px' });
  for (const part of parts) observer.observe(part);
}
