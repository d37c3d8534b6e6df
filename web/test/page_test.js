// Drives the built web page in the system's Chromium and checks that it
// lists every tape exactly as the native tools do.
//
//   node page_test.js <web folder> <native lystrel> <native tzx2tap> <README.md> <work folder> <tape>...
//
// The page is served from 127.0.0.1 by a small server of this script,
// which behaves as an ordinary static one (Last-Modified to the second,
// 304 Not Modified, queries ignored, no Cache-Control). Each
// tape given, and the hand-made tapes below (every format error the README
// explains, odd tape names, odd file names, TZX tapes made by the writer
// below), is chosen through the page's own file input, one at a time and
// then all at once, and some are dropped on it or chosen from the
// keyboard. A listing is read from the page and from its download and both
// must equal the native tools' output byte for byte (`tzx2tap | lystrel`
// for a file that starts as a TZX, whatever its name); a failed run must
// show the native tool's message, its exit status and the explanation of
// the README's first matching row; a TZX also shows what tzx2tap said and
// offers the TAP it wrote. ZIP archives made here (and with Debian's `zip`
// where it is installed) must list each tape inside as if it were chosen
// alone, and name each entry that cannot be opened with the reason (a
// damaged table of contents lists the tapes before the damage, then says
// what it is). The page's own words, what it reads of a file, the copy,
// the drop zone and what the keyboard and screen readers get are checked,
// and, in a browser of its own, the page without its programs, without
// service workers or storage, and with programs that fail to start. Every
// request is watched: none may leave 127.0.0.1, and none may be made after
// the page has loaded (the conversions run offline). Then the page is
// opened offline, from its service worker, and lists a tape again; and
// rebuilt pages, served in its place, must each take over by the second
// load, with no load of files from two builds, also when one comes within
// the second of the one before and when the page is reloaded at every
// load event; a tab of an older build says that a newer one has arrived.
// The
// work folder gets the hand-made tapes and archives, the native outputs,
// the browser's profile and the screenshot page.png.
//
// Two variables of the environment serve the mutation runner (mutate.mjs
// beside this file), which tests copies of the page with one change each:
// PAGE_TEST_STOP_AT_FAILURE=1 ends the test with status 1 at the first
// check that fails, since one is enough to tell; PAGE_TEST_WORKER_SCRIPT
// names the script that writes the rebuilt page's service worker, in place
// of cmake/web_service_worker.cmake, so that the rebuilt page has the
// worker the page under test has.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { characterSet, shapes } from '../screen.js';

const [webFolder, nativeLystrel, nativeTzx2tap, nativeTapelist, readmePath, workFolder, ...givenTapes] =
  process.argv.slice(2);
if (!workFolder) {
  console.error('Use: node page_test.js <web folder> <native lystrel> <native tzx2tap> <native tapelist> <README.md> ' +
                '<work folder> ' +
                '<tape>...');
  process.exit(2);
}

// What writes a built page's service worker (as the build does), for the
// rebuilt page.
const serviceWorkerScript = process.env.PAGE_TEST_WORKER_SCRIPT ||
                            fileURLToPath(new URL('../../cmake/web_service_worker.cmake', import.meta.url));

// Everything the page loads, both programs included, must stay below this,
// uncompressed.
const sizeBudget = 200 * 1000;

const failures = [];
const stopAtFailure = process.env.PAGE_TEST_STOP_AT_FAILURE === '1';
function check(condition, what) {
  if (!condition) {
    failures.push(what);
    console.log(`FAIL: ${what}`);
    if (stopAtFailure) process.exit(1); // Playwright ends the browser as the process exits
  }
  return condition;
}

// ---- the tapes --------------------------------------------------------

function xorChecksum(bytes) {
  return bytes.reduce((sum, byte) => sum ^ byte, 0);
}

// A TAP block: its length (low byte first), then the flag, the bytes and
// the checksum.
function block(flag, bytes) {
  const content = [flag, ...bytes];
  const length = content.length + 1;
  return [length & 0xFF, length >> 8, ...content, xorChecksum(content)];
}

// The header of a saved BASIC program with the given ten name bytes.
function programHeader(nameBytes, bodyLength, type = 0) {
  return block(0x00, [type, ...nameBytes, bodyLength & 0xFF, bodyLength >> 8, 0x00, 0x80,
                      bodyLength & 0xFF, bodyLength >> 8]);
}

function line(number, textBytes) {
  const length = textBytes.length + 1;
  return [number >> 8, number & 0xFF, length & 0xFF, length >> 8, ...textBytes, 0x0D];
}

// The name the downloads start with: the tape's without its .tap, .tzx,
// .trd, .scl, .dsk, .mdr, .hobeta or Hobeta type ending (.$B, .$C, ...), .sna,
// .z80 or .slt.
function baseName(tape) {
  return path.basename(tape).replace(/\.(tap|tzx|trd|scl|dsk|hobeta|\$.|mdr|sna|z80|slt)$/i, '');
}

// The name of a TZX's TAP: the tape's with .tap for its .tzx, and never the
// tape's own (a TZX named .tap gets a second .tap).
function tapName(tape) {
  return `${path.basename(tape).replace(/\.tzx$/i, '')}.tap`;
}

// `count` of a thing as the page's language, English, writes it: "1 line",
// "36,406 bytes".
function counted(count, thing) {
  return `${String(count).replace(/\B(?=(\d{3})+$)/g, ',')} ${count === 1 ? thing : `${thing}s`}`;
}

function ascii(text) {
  return Array.from(text, (c) => c.charCodeAt(0));
}

function nameOf(text) {
  return ascii(text.padEnd(10, ' ').slice(0, 10));
}

function program(nameBytes, body) {
  return [...programHeader(nameBytes, body.length), ...block(0xFF, body)];
}

const printLine = line(10, [0xF5, ...ascii('"HI"')]); // PRINT "HI"

const codeBlocks = [...programHeader(nameOf('screen'), 4, 3), ...block(0xFF, [1, 2, 3, 4])];
const severalPrograms = [...program(nameOf('loader'), printLine), ...codeBlocks,
                         ...program(nameOf('game'), [...printLine, ...line(20, [0xFB])]),
                         ...programHeader(nameOf('lost'), 8)];

// Every byte of line text that the listing writes plainly or as an escape.
const everyTextByte = Array.from({ length: 256 }, (_, b) => b).filter((b) => b !== 0x0D && b !== 0x0E);

// ---- TZX tapes, from a small writer -----------------------------------

function littleEndian(value, size) {
  return Array.from({ length: size }, (_, at) => Math.floor(value / 2 ** (8 * at)) & 0xFF);
}

// A TZX image of the given blocks (each an ID byte and its body), version
// 1.20.
function tzx(...blocks) {
  return [...ascii('ZXTape!'), 0x1A, 1, 20, ...blocks.flat()];
}

// The data blocks, each made from a TAP block (its two length bytes first).
function standardSpeed(tapBlock) {
  return [0x10, ...littleEndian(1000, 2), ...tapBlock];
}

function turboSpeed(tapBlock) {
  const data = tapBlock.slice(2);
  return [0x11, ...[2168, 667, 735, 855, 1710, 3223].flatMap((timing) => littleEndian(timing, 2)), 8,
          ...littleEndian(1000, 2), ...littleEndian(data.length, 3), ...data];
}

function pureData(tapBlock) {
  const data = tapBlock.slice(2);
  return [0x14, ...littleEndian(855, 2), ...littleEndian(1710, 2), 8, ...littleEndian(1000, 2),
          ...littleEndian(data.length, 3), ...data];
}

// Blocks that carry no tape data, and blocks that TAP has no form for.
const pureTone = [0x12, ...littleEndian(2168, 2), ...littleEndian(3223, 2)];
function text(words) {
  return [0x30, words.length, ...ascii(words)];
}
function groupStart(name) {
  return [0x21, name.length, ...ascii(name)];
}
const groupEnd = [0x22];
function directRecording(samples) {
  return [0x15, ...littleEndian(79, 2), ...littleEndian(0, 2), 8, ...littleEndian(samples.length, 3), ...samples];
}
function cswRecording(length) {
  return [0x18, ...littleEndian(length, 4), ...Array(length).fill(0x55)];
}
function unknownBlock(id, body) {
  return [id, ...littleEndian(body.length, 4), ...body];
}

const saved = program(nameOf('saved'), printLine);
const [savedHeader, savedData] = [saved.slice(0, 21), saved.slice(21)];
const codeHeader = programHeader(nameOf('screen'), 6912, 3);

const tzxTapes = [
  ['standard.tzx', tzx(text('made by the test'), standardSpeed(savedHeader), pureTone, standardSpeed(savedData))],
  ['turbo.tzx', tzx(groupStart('loader'), standardSpeed(savedHeader), turboSpeed(savedData), groupEnd)],
  ['pure-data.tzx', tzx(pureData(savedHeader), pureData(savedData))],
  ['left-out.tzx', tzx(standardSpeed(savedHeader), directRecording([0xAA, 0x55, 0x00]), cswRecording(40),
                       unknownBlock(0x4B, [1, 2, 3]), standardSpeed(savedData))],
  ['cut.tzx', tzx(text('cut'), standardSpeed(savedHeader), standardSpeed(savedData)).slice(0, -5)],
  ['cut-header.tzx', [...ascii('ZXTape!'), 0x1A, 1]],
  ['no-data.tzx', tzx(text('nothing to load'), pureTone)],
  ['all-left-out.tzx', tzx(directRecording([0xAA, 0x55, 0x00]), cswRecording(40))],
  ['wiz.tap', tzx(text('a TZX named as a TAP'), standardSpeed(savedHeader), standardSpeed(savedData))],
  ['code-first.tzx', tzx(standardSpeed(codeHeader), standardSpeed(block(0xFF, [1, 2, 3])))],
  // Longer than the part of a TAP file the page reads.
  ['long.tzx', tzx(cswRecording(3 << 20), standardSpeed(savedHeader), standardSpeed(savedData))],
  // The bytes decide, not the name.
  ['TZX NAMED.TAP', tzx(standardSpeed(savedHeader), standardSpeed(savedData))],
  ['really-a-tap.tzx', saved],
  ['almost-tzx.tzx', [...ascii('ZXTape!'), 0x00, 1, 20, ...standardSpeed(savedHeader)]],
];

// ---- TR-DOS disks, TRD and SCL ------------------------------------------

// A file of a disk: the first 14 bytes of its catalogue entry (name, type,
// A, B, sector count) and its sectors.
function diskFile(name, type, a, b, bytes) {
  const sectors = Math.ceil(bytes.length / 256);
  return { entry: [...nameOf(name).slice(0, 8), type.charCodeAt(0), a & 0xFF, a >> 8, b & 0xFF, b >> 8, sectors],
           sectors: [...bytes, ...Array(sectors * 256 - bytes.length).fill(0)] };
}
// A BASIC file as TR-DOS saves it, with the line it runs from after 80 AA.
function basicFile(name, body, autostart) {
  return diskFile(name, 'B', body.length, body.length, [...body, 0x80, 0xAA, autostart & 0xFF, autostart >> 8]);
}
// A TRD image up to its last file: the catalogue, the disk's TR-DOS id
// 0x10 at byte 0x8E7, and the files from track 1 on.
function trdImage(...files) {
  const image = Array(4096).fill(0);
  let sector = 16;
  files.forEach((file, index) => {
    image.splice(index * 16, 16, ...file.entry, sector % 16, sector >> 4);
    sector += file.sectors.length / 256;
    image.push(...file.sectors);
  });
  image.splice(0x8E1, 7, sector % 16, sector >> 4, 0x16, files.length, 0, 0, 0x10);
  return image;
}
function sclImage(...files) {
  return [...ascii('SINCLAIR'), files.length, ...files.flatMap((file) => file.entry),
          ...files.flatMap((file) => file.sectors)];
}
const deletedFile = basicFile('old', printLine, 10);
deletedFile.entry[0] = 0x01;
const diskCode = diskFile('screen', 'C', 16384, 6912, Array(6912).fill(0x55));
// A Hobeta file of a disk's file: its entry's name, type, A and B, then 0,
// its sector count and the checksum of those 15 bytes, then its sectors.
function hobetaFile(file) {
  const header = [...file.entry.slice(0, 13), 0, file.entry[13]];
  const sum = header.reduce((total, byte, i) => total + 257 * byte + i, 0) % 65536;
  return [...header, sum & 0xFF, sum >> 8, ...file.sectors];
}
const hobetaGame = hobetaFile(basicFile('game', [...printLine, ...line(20, [0xFB])], 20));

// ---- Microdrive cartridges, MDR -----------------------------------------

// A cartridge's sector numbered `number`: its header, its record's
// descriptor (flag, record number, length, file name) and its 512 data
// bytes, the checksums left 0, as tapelist does not check them.
function cartridgeSector(number, name, flag, record, data) {
  return [0x01, number, ...Array(13).fill(0), flag, record, data.length & 0xFF, data.length >> 8, ...nameOf(name), 0,
          ...data, ...Array(513 - data.length).fill(0)];
}
// The sectors of a program file as SAVE * writes it, numbered down from
// `first`: its header of 9 bytes (type 0, length, start, program length,
// autostart line), then the program, in records of 512 bytes, the last
// one marked.
function cartridgeProgram(name, body, autostart, first) {
  const length = [body.length & 0xFF, body.length >> 8];
  const bytes = [0, ...length, 0xCB, 0x5C, ...length, autostart & 0xFF, autostart >> 8, ...body];
  const sectors = [];
  for (let at = 0, record = 0; at === 0 || at < bytes.length; at += 512, record += 1) {
    sectors.push(cartridgeSector(first - record, name, at + 512 >= bytes.length ? 6 : 4, record,
                                 bytes.slice(at, at + 512)));
  }
  return sectors;
}
// An MDR image of the sectors, then its write-protect byte.
function mdrImage(...sectors) {
  return [...sectors.flat(), 0];
}
const freeSector = cartridgeSector(1, '', 0, 0, []);
// A code file of SAVE * CODE, and a PRINT file (no header, first byte 0).
const cartridgeCode = cartridgeSector(150, 'screen', 6, 0, [3, 0x00, 0x1B, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF]);
const printFile = cartridgeSector(140, 'notes', 2, 0, [0, ...ascii('notes')]);
// A program of two records: a REM line of 600 bytes.
const longProgram = cartridgeProgram('long', line(10, [0xEA, ...Array(600).fill(0x41)]), 10, 60);

// ---- Memory snapshots, SNA and Z80 -------------------------------------

// 48K of memory from 0x4000 that holds `body` where LOAD puts a program,
// at 23755, its variables' end mark after it, and the system variables
// PROG, VARS and E_LINE that say so.
function snapshotMemory(body) {
  const memory = Array(49152).fill(0);
  const prog = 23755;
  const setWord = (address, value) => memory.splice(address - 16384, 2, value & 0xFF, value >> 8);
  setWord(23635, prog);
  setWord(23627, prog + body.length);
  setWord(23641, prog + body.length + 1);
  memory.splice(prog - 16384, body.length + 1, ...body, 0x80);
  return memory;
}
// A 48K SNA: 27 bytes of registers, then the memory.
function snaImage(memory) {
  return [...Array(27).fill(0x3F), ...memory];
}
// The Z80 compression: ED ED n b for a run of n bytes b, of five or more
// (two or more of ED); the byte after a single ED stands for itself.
function compressed(bytes) {
  const packed = [];
  let afterSingleEd = false;
  for (let at = 0; at < bytes.length;) {
    let run = 1;
    while (at + run < bytes.length && bytes[at + run] === bytes[at] && run < 255) ++run;
    if (!afterSingleEd && (run >= 5 || (bytes[at] === 0xED && run >= 2))) {
      packed.push(0xED, 0xED, run, bytes[at]);
      at += run;
    } else {
      afterSingleEd = bytes[at] === 0xED && !afterSingleEd;
      packed.push(bytes[at++]);
    }
  }
  return packed;
}
// A Z80 of version 1, its memory compressed, with the end mark.
function z80Version1(memory) {
  const header = Array(30).fill(0);
  header.splice(6, 2, 0xA9, 0x12); // PC
  header[12] = 0x20; // compressed
  return [...header, ...compressed(memory), 0x00, 0xED, 0xED, 0x00];
}
// A Z80 of version 3 of the hardware mode `mode` (0 a 48K machine), its
// pages 8, 4 and 5 compressed, or stored as they are (length 0xFFFF).
function z80Version3(memory, mode = 0, stored = false) {
  const header = Array(86).fill(0);
  header.splice(30, 5, 54, 0, 0xA9, 0x12, mode);
  const page = (number, slot) => {
    const bytes = memory.slice(slot * 16384, (slot + 1) * 16384);
    if (stored) return [0xFF, 0xFF, number, ...bytes];
    const packed = compressed(bytes);
    return [packed.length & 0xFF, packed.length >> 8, number, ...packed];
  };
  return [...header, ...page(8, 0), ...page(4, 1), ...page(5, 2)];
}
const snapshotProgram = snapshotMemory([...printLine, ...line(20, [0xEC, ...ascii('10')])]);

// ---- +3 disks, DSK --------------------------------------------------------

// A file as +3DOS saves it, of user `user`: its name and extension, then
// its bytes: a PLUS3DOS header of type `type` (0 a program, 3 code) whose
// length is that of `data`, with the parameters `first` (a program's
// autostart line) and `second` (its program length), and its checksum;
// then `data`.
function plus3File(name, extension, type, data, first, second, user = 0) {
  const header = [...ascii('PLUS3DOS'), 0x1A, 1, 0, ...littleEndian(128 + data.length, 4), type,
                  ...littleEndian(data.length, 2), ...littleEndian(first, 2), ...littleEndian(second, 2)];
  header.push(...Array(127 - header.length).fill(0));
  header.push(header.reduce((sum, byte) => sum + byte, 0) & 0xFF);
  return { user, name: ascii(name.padEnd(8) + extension.padEnd(3)), bytes: [...header, ...data] };
}
const plus3Program = (name, extension, body, autostart, user = 0) =>
  plus3File(name, extension, 0, body, autostart, body.length, user);
// A DSK image, standard or extended, of a +3 disk of the standard format
// up to the track its last file ends on: track 0 reserved (its first
// sector all 0xE5), the directory in blocks 0 and 1, then each file in
// blocks of 1 KiB of its own, with an entry for each 16 KiB; each track's
// 9 sectors of 512 bytes listed in order of R.
function dskImage(extended, ...files) {
  const directory = [];
  const blocks = [];
  let block = 2;
  for (const file of files) {
    const records = Math.ceil(file.bytes.length / 128);
    for (let extent = 0; extent * 128 < records; extent++) {
      const held = Math.min(records - extent * 128, 128);
      directory.push(file.user, ...file.name, extent, 0, 0, held,
                     ...Array.from({ length: 16 }, (_, n) => (n * 8 < held ? block + n : 0)));
      block += Math.ceil(held / 8);
    }
    blocks.push(...file.bytes, ...Array(Math.ceil(file.bytes.length / 1024) * 1024 - file.bytes.length).fill(0x1A));
  }
  const disk = [...Array(4608).fill(0xE5), ...directory, ...Array(2048 - directory.length).fill(0xE5), ...blocks];
  const tracks = Math.ceil(disk.length / 4608);
  disk.push(...Array(tracks * 4608 - disk.length).fill(0xE5));
  const info = extended
    ? [...ascii('EXTENDED CPC DSK File\r\nDisk-Info\r\npage test     '), 40, 1, 0, 0, ...Array(tracks).fill(0x13)]
    : [...ascii('MV - CPCEMU Disk-File\r\nDisk-Info\r\npage test     '), 40, 1, 0x00, 0x13];
  const image = [...info, ...Array(256 - info.length).fill(0)];
  for (let track = 0; track < tracks; track++) {
    const trackInfo = [...ascii('Track-Info\r\n'), 0, 0, 0, 0, track, 0, 0, 0, 2, 9, 0x4E, 0xE5];
    for (let id = 1; id <= 9; id++) trackInfo.push(track, 0, id, 2, 0, 0, 0, 2);
    image.push(...trackInfo, ...Array(256 - trackInfo.length).fill(0), ...disk.slice(track * 4608, (track + 1) * 4608));
  }
  return image;
}
const plus3Code = plus3File('SCREEN', 'BIN', 3, Array(6912).fill(0x55), 16384, 0x8000);
// A REM line that fills two sectors.
const plus3Long = plus3Program('LONG', 'BAS', line(10, [0xEA, ...Array(900).fill(0x41)]), 0x8000);

const handMadeTapes = [
  // Cartridges: program files listed by their first sectors' numbers,
  // highest first, among code and a PRINT file; one missing a record; and
  // one with no program file.
  ['programs.mdr', mdrImage(...cartridgeProgram('lesson 1', printLine, 0, 100), cartridgeCode, printFile,
                            ...longProgram, ...cartridgeProgram('menu', printLine, 10, 200), freeSector)],
  ['missing.mdr', mdrImage(...cartridgeProgram('menu', printLine, 10, 200), longProgram[0], freeSector)],
  ['no-program.mdr', mdrImage(cartridgeCode, printFile, freeSector)],
  // Snapshots: each kind, an SLT, cut inside the program, with no program,
  // and of another machine.
  ['loader.sna', snaImage(snapshotProgram)],
  ['loader.z80', z80Version1(snapshotProgram)],
  ['paged.z80', z80Version3(snapshotProgram)],
  ['level.slt', [...z80Version3(snapshotProgram), 0, 0, 0, 1, 0, 0, 0, 0x10, 0x00]],
  ['cut.z80', z80Version3(snapshotProgram, 0, true).slice(0, 86 + 3 + 23755 - 16384 + 6)],
  ['no-program.sna', snaImage(Array(49152).fill(0))],
  ['other-machine.z80', z80Version3(snapshotProgram, 128)],
  // Disks: BASIC files among code and a deleted file, cut short, and with
  // no BASIC file.
  ['games.trd', trdImage(basicFile('boot', printLine, 10), diskCode, deletedFile,
                         basicFile('game', [...printLine, ...line(20, [0xFB])], 20))],
  ['lessons.scl', sclImage(basicFile('menu', printLine, 10), diskCode, basicFile('lesson 1', printLine, 0))],
  ['cut.scl', sclImage(basicFile('menu', printLine, 10), diskCode).slice(0, 300)],
  ['cut-catalogue.scl', sclImage(basicFile('menu', printLine, 10), diskCode).slice(0, 20)],
  ['no-basic.trd', trdImage(diskCode)],
  // Hobeta files, named for their type or .hobeta: a BASIC file, one cut
  // inside its program and one past it, and a code file.
  ['game.$B', hobetaGame],
  ['cut.$b', hobetaGame.slice(0, 25)],
  ['Past-Program.HOBETA', hobetaGame.slice(0, 17 + printLine.length + 8)],
  ['screen.$C', hobetaFile(diskCode)],
  // A whole disk of 80 tracks on two sides, as TR-DOS images are kept.
  ['whole-disk.trd', [...trdImage(basicFile('boot', printLine, 10)), ...Array(655360 - 4352).fill(0)]],
  // +3 disks: BASIC files among code and a deleted entry, an extended
  // image, one cut inside a file's second sector, and one with no BASIC
  // file.
  ['games.dsk', dskImage(false, plus3Program('DISK', '', printLine, 10), plus3Code,
                         plus3Program('OLD', 'BAS', printLine, 10, 0xE5), plus3Program('GAME', 'BAS',
                                      [...printLine, ...line(20, [0xFB])], 20))],
  ['lessons.dsk', dskImage(true, plus3Program('MENU', 'BAS', printLine, 10), plus3Code,
                           plus3Program('LESSON 1', 'BAS', printLine, 0x8000))],
  ['cut.dsk', dskImage(false, plus3Long).slice(0, 256 + 4864 + 256 + 2048 + 600)],
  ['no-basic.dsk', dskImage(false, plus3Code)],
  // Each format error that the README explains.
  ['code-block.tap', codeHeader],
  ['number-array.tap', programHeader(nameOf('numbers'), 20, 1)],
  ['character-array.tap', programHeader(nameOf('letters'), 20, 2)],
  ['game.tzx', [...ascii('ZXTape!'), 0x1A, 0x01, 0x14]],
  ['empty.tap', []],
  ['headerless.tap', block(0xFF, [1, 2, 3, 4, 5])],
  ['headerless-19.tap', block(0xFF, Array(17).fill(0x55))],
  ['long-block.tap', block(0x00, Array(300).fill(0))],
  ['one-byte.tap', [0x13]],
  ['three-bytes.tap', [0x13, 0x00, 0x00]],
  ['two-headers.tap', [...programHeader(nameOf('first'), 10), ...programHeader(nameOf('second'), 10)]],
  ['data-block-flag.tap', [...programHeader(nameOf('flag'), 8), 0x0A, 0x00, 0x42, ...printLine]],
  // Tapes that list.
  ['every-text-byte.tap', program(nameOf('all bytes'), line(1, everyTextByte))],
  ['name-bytes.tap', program([0x80, 0xA9, 0xFF, 0x0A, 0x01, 0x7F, 0x09, 0x41, 0x20, 0x20], printLine)],
  ['name-with-nul.tap', program([0x41, 0x42, 0x00, 0x43, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20], printLine)],
  ['blank-name.tap', program(nameOf(''), printLine)],
  ['cut-short.tap', program(nameOf('cut'), [...printLine, ...line(20, [0xEA, ...ascii('rest')])]).slice(0, -9)],
  ['empty-program.tap', program(nameOf('nothing'), [])],
  ['UPPER CASE.TAP', program(nameOf('upper'), printLine)],
  ['no extension', program(nameOf('plain'), printLine)],
  ['two.dots.tap', program(nameOf('dots'), printLine)],
  ['long-tail.tap', [...program(nameOf('tail'), printLine), ...Array(3 << 20).fill(0x41)]],
  ['<img src="probe.png" alt="">&amp;.tap', program(nameOf('<b>bold</b>'), printLine)],
  ['nä me ☃.tap', program(nameOf('unicode'), printLine)],
  // Tapes of several programs: a loader, code, the game, and a header
  // whose data block is missing; a listing cut inside a line before
  // another.
  ['several.tap', severalPrograms],
  ['unended.tap', [...programHeader(nameOf('first'), 5), ...block(0xFF, printLine.slice(0, 6)),
                   ...program(nameOf('second'), printLine)]],
  // A header, a block of no bytes and a byte after it: tapelist lists no
  // program, and lystrel succeeds, so the page shows tapelist's nothing.
  ['zero-length-data.tap', [...programHeader(nameOf('zero'), 0), 0x00, 0x00, 0xFF]],
  // A tape gzip-compressed, which tapelist names for what it is: lystrel
  // is not asked.
  ['packed.tap.gz', zlib.gzipSync(Buffer.from(program(nameOf('packed'), printLine)))],
  // A program of many lines, on a tape of more than a thousand bytes.
  ['many-lines.tap', program(nameOf('many'), Array.from({ length: 200 }, (_, i) => line(i + 1, [0xEA])).flat())],
  ...tzxTapes,
];

fs.mkdirSync(workFolder, { recursive: true });
const madeFolder = path.join(workFolder, 'tapes');
fs.rmSync(madeFolder, { recursive: true, force: true });
fs.mkdirSync(madeFolder);
function writeTape(folder, name, bytes) {
  const file = path.join(folder, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Uint8Array.from(bytes));
  return file;
}
const madeTapes = handMadeTapes.map(([name, bytes]) => writeTape(madeFolder, name, bytes));

// Each given tape as a TZX too: its headers as standard speed blocks, the
// rest as turbo blocks (a tape cut inside a block stays cut).
function tzxOfTap(bytes) {
  const blocks = [];
  for (let at = 0; at < bytes.length;) {
    const length = bytes[at] | ((bytes[at + 1] ?? 0) << 8);
    const tapBlock = Array.from(bytes.subarray(at, at + 2 + length));
    blocks.push(tapBlock[2] === 0x00 || tapBlock.length < 2 + length ? standardSpeed(tapBlock) : turboSpeed(tapBlock));
    at += 2 + length;
  }
  return tzx(...blocks);
}
const tzxTwins = givenTapes.map((tape, index) =>
  writeTape(path.join(madeFolder, 'twins', `${index}`), `${baseName(tape)}.tzx`, tzxOfTap(fs.readFileSync(tape))));
const tapes = [...givenTapes, ...madeTapes, ...tzxTwins];
const madeTape = (name) => madeTapes[handMadeTapes.findIndex(([made]) => made === name)];
const madeBytes = (name) => handMadeTapes.find(([made]) => made === name)[1];

// ---- what the native tools do with each tape ---------------------------

const tzxSignature = Buffer.from('ZXTape!\x1A', 'latin1');
const nativeFolder = path.join(workFolder, 'native');
fs.rmSync(nativeFolder, { recursive: true, force: true });
fs.mkdirSync(nativeFolder);

function runNative(program, input, output) {
  const run = spawnSync(program, [input, output]);
  if (run.error) throw run.error;
  return { status: run.status, output: fs.readFileSync(output), message: run.stderr };
}

// What `tapelist tape` writes, and `lystrel tape`, or for a TZX `tzx2tap
// tape | lystrel`: the listing, message and status of lystrel, what
// tzx2tap wrote and what tapelist wrote.
let nativeRuns = 0;
function nativeResult(tape) {
  const run = ++nativeRuns;
  let tap = tape;
  let tzx = null;
  if (fs.readFileSync(tape).subarray(0, tzxSignature.length).equals(tzxSignature)) {
    tap = path.join(nativeFolder, `${run}.tap`);
    const converted = runNative(nativeTzx2tap, tape, tap);
    tzx = { status: converted.status, tap: converted.output, message: converted.message };
  }
  const listed = runNative(nativeLystrel, tap, path.join(nativeFolder, `${run}.bas`));
  const tapelist = runNative(nativeTapelist, tape, path.join(nativeFolder, `${run}-all.bas`));
  return { status: listed.status, listing: listed.output, message: listed.message, tzx, tapelist };
}
const expected = new Map(tapes.map((tape) => [tape, nativeResult(tape)]));
{
  const zero = expected.get(madeTape('zero-length-data.tap'));
  check(zero.tapelist.output.length === 0 && zero.status === 0,
        'the native tapelist lists nothing of zero-length-data.tap, and lystrel succeeds on it');
}
for (const [name, status] of [['standard.tzx', 0], ['left-out.tzx', 6], ['cut.tzx', 13], ['cut-header.tzx', 13]]) {
  check(expected.get(madeTape(name)).tzx?.status === status,
        `the native tzx2tap gives ${name} its status ${status}: the writer makes the tape meant`);
}

// ---- the README's explanations, read independently of the page's ------

function readmeExplanations(readme) {
  const section = readme.split(/^## /m).find((part) => part.startsWith('When a tape does not list\n'));
  if (!section) throw new Error(`${readmePath}: no section "When a tape does not list"`);
  return [...section.matchAll(/^\| `([^`]+)` \| (.+) \|$/gm)]
    .map(([, pattern, text]) => ({ pattern, text: text.replaceAll('\\|', '|') }));
}
const explanations = readmeExplanations(fs.readFileSync(readmePath, 'utf8'));
check(explanations.length > 0, 'the README has explanation rows');

function explanationOf(message) {
  const row = explanations.find(({ pattern }) => {
    const parts = pattern.split('YY');
    if (parts.length === 1) return message === pattern;
    return message.length === pattern.length && message.startsWith(parts[0]) &&
           message.endsWith(parts[1]) && /^[0-9A-F]{2}$/.test(message.slice(parts[0].length, -parts[1].length || undefined));
  });
  return row && row.text;
}

// The name that `file` (page.js, say) has in the built page `folder`: the
// build's in it (page.91cc86a1f737947b.js), or its own for the files that
// keep theirs.
function builtName(folder, file) {
  const [stem, extension] = [file.slice(0, file.lastIndexOf('.')), file.slice(file.lastIndexOf('.'))];
  return fs.readdirSync(folder).find((name) => name === file ||
    (name.startsWith(`${stem}.`) && name.endsWith(extension) && /^\.[0-9a-f]{16}$/.test(name.slice(stem.length, -extension.length))));
}

// ---- the server -------------------------------------------------------

// The folders served: the build at /, replaced by rebuilt pages at the
// end, and a second copy of the page at /copy/. While serverRefuses, every
// request is refused as a network with no server would. It serves as an
// ordinary static server does: a file's Last-Modified is its time to the
// second, If-Modified-Since is answered with 304 Not Modified, a query is
// ignored, and nothing is said of how long to keep a file (so the browser
// keeps it in its HTTP cache as long as it judges right).
let webRoot = path.resolve(webFolder);
let copyRoot = webRoot;
let serverRefuses = false;
const served = [];
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
                '.webmanifest': 'application/manifest+json' };
const server = http.createServer((request, response) => {
  const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  served.push(pathname);
  if (serverRefuses) {
    request.socket.destroy();
    return;
  }
  const [root, inRoot] = pathname.startsWith('/copy/')
    ? [path.resolve(copyRoot), pathname.slice('/copy'.length)] : [webRoot, pathname];
  const file = path.join(root, inRoot.endsWith('/') ? `${inRoot}index.html` : inRoot);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  const modified = Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000;
  const lastModified = new Date(modified).toUTCString();
  if (Date.parse(request.headers['if-modified-since'] ?? '') >= modified) {
    response.writeHead(304, { 'Last-Modified': lastModified }).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Last-Modified': lastModified });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser ------------------------------------------------------

function findChromium() {
  for (const variable of ['CHROMIUM', 'CHROME_PATH', 'CHROME_BIN']) {
    if (process.env[variable]) return process.env[variable];
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('No Chromium found: put it on PATH or name it in CHROMIUM');
}

// A profile of its own, not an incognito one, so that Chromium judges
// whether it would install the page.
const profile = path.join(workFolder, 'profile');
fs.rmSync(profile, { recursive: true, force: true });
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0, // a root user's Chromium runs without its sandbox
  // No name but 127.0.0.1's resolves, so a request that would leave it
  // fails. (Not by routing the requests in the test: Playwright turns the
  // browser's HTTP cache off for that, and the page must work with it.)
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  acceptDownloads: true,
  viewport: { width: 1000, height: 800 },
});
await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });

// Every request of the page, whatever its kind; one that would leave
// 127.0.0.1 is counted (and fails).
const requests = [];
context.on('request', (request) => requests.push(request.url()));

const page = context.pages()[0] ?? await context.newPage();
// Take file choosers over from the start: switched on only when a test
// waits for one, the take-over can come after the key that opens it.
page.on('filechooser', () => {});
page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
// (With no network, the page's look for a newer build fails as it should.)
let networkOn = true;
const isUpdateCheck = (pathname) => pathname.endsWith('/service-worker.js');
page.on('console', (message) => {
  const { url } = message.location();
  if (!networkOn && message.text().startsWith('Failed to load resource') && url && isUpdateCheck(new URL(url).pathname))
    return;
  if (message.type() === 'error' || message.type() === 'warning')
    check(false, `no console ${message.type()}: ${message.text()} (${url})`);
});

// Loaded once the programs are compiled and the service worker has stored
// the page's files.
const keptState = 'Ready: from here on the page needs no network, and this browser keeps it for opening with none.';
await page.goto(`${origin}/`);
await page.locator('#program-state', { hasText: keptState }).waitFor();
await page.waitForLoadState('networkidle');
const storedAtLoad = await page.evaluate(() => caches.keys());
const zoneWords = await page.locator('#drop-zone h2, #drop-hint').allInnerTexts();
check(JSON.stringify(zoneWords) === JSON.stringify(['Drop tapes, disks and snapshots here', 'or press Enter here to choose them, one or several at once']),
      `with a mouse, the zone asks for a drop or Enter: ${JSON.stringify(zoneWords)}`);
check(storedAtLoad.length === 1, `the page's files are stored in one cache (${storedAtLoad.join(', ')})`);

// ---- installing: the manifest and its icons ----------------------------

{
  const manifestLinks = await page.locator('link[rel="manifest"]').evaluateAll((links) => links.map((l) => l.href));
  check(manifestLinks.length === 1, 'the page links one manifest');
  const manifestFile = path.join(webFolder, new URL(manifestLinks[0] ?? '/', origin).pathname);
  let manifest = {};
  try {
    manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
  } catch (error) {
    check(false, `the manifest is JSON: ${error.message}`);
  }
  check(typeof manifest.name === 'string' && manifest.name.includes('lystrel'), 'the manifest names the page');
  check(manifest.display === 'standalone', 'the page installs as an app of its own (display: standalone)');
  check(manifest.start_url === './' && manifest.scope === './', 'the app starts at the page and covers its folder');
  const icons = manifest.icons ?? [];
  for (const icon of icons) {
    const file = path.join(webFolder, icon.src);
    if (!check(fs.existsSync(file), `the icon ${icon.src} exists`)) continue;
    const bytes = fs.readFileSync(file);
    if (icon.type === 'image/png') {
      const [width, height] = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
      check(bytes.subarray(1, 4).toString() === 'PNG' && icon.sizes === `${width}x${height}`,
            `the icon ${icon.src} is a PNG image of ${icon.sizes} (${width}x${height})`);
    } else {
      check(icon.type === 'image/svg+xml' && bytes.toString().startsWith('<svg'), `the icon ${icon.src} is an SVG image`);
    }
  }
  check(icons.some((icon) => icon.sizes === '512x512'), 'the manifest has an icon of 512 pixels');
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
        `Chromium would install the page (${installabilityErrors.map((error) => error.errorId).join(', ')})`);
  await cdp.detach();
  await page.waitForLoadState('networkidle');
}

// ---- the sizes --------------------------------------------------------

const loaded = [...requests.map((url) => new URL(url).pathname), ...served];
const sizes = fs.readdirSync(webFolder).sort().map((name) => [name, fs.statSync(path.join(webFolder, name)).size]);
const total = sizes.reduce((sum, [, size]) => sum + size, 0);
console.log('| File | Bytes |\n|---|---:|');
for (const [name, size] of sizes) console.log(`| ${name} | ${size.toLocaleString('en')} |`);
console.log(`| **all of it** | **${total.toLocaleString('en')}** |`);
check(total < sizeBudget, `the page's files total ${total} bytes, under ${sizeBudget}`);
for (const pathname of loaded) {
  check(sizes.some(([name]) => pathname === `/${name}` || (pathname === '/' && name === 'index.html')),
        `the page loads only its own files (${pathname})`);
}
for (const [name] of sizes)
  check(served.includes(`/${name}`) || (name === 'index.html' && served.includes('/')), `the page loads ${name}`);

// With no network: the browser offline and the server refusing whatever
// still reaches it (the browser's own update checks do).
async function setNetwork(on) {
  networkOn = on;
  serverRefuses = !on;
  await context.setOffline(!on);
}

// From here on the page is offline: a conversion that needed the network
// would fail, and any request at all is a fault.
const requestsAtLoad = requests.length;
const servedAtLoad = served.length;
await setNetwork(false);

// ---- reading the page -------------------------------------------------

function latin1(bytes) {
  return Buffer.from(bytes).toString('latin1');
}

// The page's text of a listing as bytes: one character per byte.
function textBytes(text) {
  const codes = Array.from(text, (c) => c.codePointAt(0));
  return codes.every((code) => code < 0x100) ? Buffer.from(codes) : null;
}

// Chromium silently drops a download that comes within a second of ten
// others (as no person clicks), so the test's downloads keep a pace.
const downloadPace = 150;
let lastDownload = 0;
async function keepDownloadPace() {
  await page.waitForTimeout(Math.max(0, lastDownload + downloadPace - Date.now()));
  lastDownload = Date.now();
}

// Clicks `button` and checks that it downloads `bytes` under `name`.
async function checkDownload(button, bytes, name, what) {
  check(await button.textContent() === `Download ${name}`, `${what}: the download of ${name} is named`);
  await keepDownloadPace();
  const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
  check(fs.readFileSync(await download.path()).equals(bytes), `${what}: ${name} is the tool's output, byte for byte`);
  check(await page.locator('a[download]').count() === 0, `${what}: the download leaves no link in the page`);
  if (!/[<>"]/.test(name)) {
    check(download.suggestedFilename() === name,
          `${what}: the download is called ${name}, not ${download.suggestedFilename()}`);
  }
}

// tzx2tap's statuses in the page's words.
const conversionWords = new Map([
  [0, 'every data block was kept'],
  [6, 'the blocks named above were left out'],
  [13, 'the TZX file is cut short'],
]);

// Checks what the article shows of tzx2tap's run on a TZX, and that a TAP
// shows none.
async function checkConversion(article, tape, want, full, what, tapDownload) {
  const conversion = article.locator('.conversion');
  if (!want.tzx) {
    check(await conversion.count() === 0, `${what}: not taken for a TZX`);
    return;
  }
  if (!check(await conversion.count() === 1, `${what}: what tzx2tap did is shown`)) return;
  const lines = await conversion.locator('ul.tzx-messages > li.tzx-message').allTextContents();
  const wantLines = latin1(want.tzx.message).split('\n').filter((line) => line !== '');
  check(JSON.stringify(lines) === JSON.stringify(wantLines),
        `${what}: tzx2tap's messages are shown, a list laid out as its own: ${lines}`);
  const status = await conversion.locator('.tzx-status').textContent();
  check(status.includes(`exit status ${want.tzx.status}: ${conversionWords.get(want.tzx.status)}`),
        `${what}: tzx2tap's status is shown in words: ${status}`);
  const tapButton = conversion.locator('button.download-tap');
  if (want.tzx.tap.length === 0) {
    check(await tapButton.count() === 0 && (await conversion.locator('.tap-summary').textContent()).includes('empty'),
          `${what}: the empty TAP is said so, not offered`);
  } else if (full) {
    await checkDownload(tapButton, want.tzx.tap, tapDownload, what);
  } else {
    check(await tapButton.count() === 1, `${what}: the TAP is offered`);
  }
}

function textLines(bytes) {
  return latin1(bytes).split('\n').filter((line) => line !== '');
}

// The first line of each listing's preamble, by which the page splits
// tapelist's output into the listings of its programs.
const preambleStart = '; lystrel - Sinclair ZX Spectrum Basic source code generator\n';

// The number of BASIC lines of each program of tapelist's `output`: its
// lines that start with a line number, right-aligned in five columns.
function basicLineCounts(output) {
  return latin1(output).split(preambleStart).slice(1)
    .map((listing) => listing.split('\n').filter((line) => /^[ \d]{4}\d/.test(line)).length);
}

// The kinds of image whose own lines tapelist writes: what the page calls
// each, and whether a line is one of its own.
const imageKinds = [
  ['disk image', (line) => line.startsWith('Disk image ') || line === 'No BASIC program on this disk image'],
  ['Hobeta file', (line) => line.startsWith('Hobeta file ') || line === 'No BASIC program in this Hobeta file'],
  ['cartridge', (line) => /^Cartridge file ".*" is missing a record$/.test(line) ||
                          line === 'No BASIC program on this cartridge'],
  ['snapshot', (line) => line.startsWith('Snapshot ') || line === 'No BASIC program in this snapshot' ||
                         line.startsWith('Not a Spectrum snapshot: ')],
];

// What the page calls the image that tapelist's `lines` name, if any.
function imageCalled(lines) {
  const kind = imageKinds.find(([, names]) => lines.some(names));
  return kind && kind[0];
}

// Checks the article shown for `tape` (a file holding the tape's bytes),
// under `heading`; `full` adds the downloads, under the names `downloads`
// gives (by default those of a tape shown alone), and the copy. A tape on
// which tapelist lists no program shows what tapelist said and its status,
// then lystrel's message, status and the README's explanation, unless it
// is a TZX whose TAP is empty, which gives lystrel nothing to read, or a
// file that tapelist names for what it is, whose words are then the only
// ones; any other shows tapelist's listings, each program under its own
// heading, how many programs the tape holds and its size, each program's
// number of lines, and what tapelist said.
async function checkArticle(article, tape, full, heading = path.basename(tape), downloads = {}) {
  const want = expected.get(tape);
  const { listings: listingsDownload = `${baseName(tape)}.bas`, tap: tapDownload = tapName(tape) } = downloads;
  // An image's lines are tapelist's: lystrel is not asked.
  const image = imageCalled(textLines(want.tapelist.message));
  const listed = want.tapelist.output.length > 0 || want.status === 0 || image !== undefined;
  const what = `${heading} (${listed ? `listed, tapelist status ${want.tapelist.status}` : `status ${want.status}`})`;
  await article.locator('.listings, .failure').first().waitFor();
  check(await article.locator('.tape-name').textContent() === heading, `${what}: shown under its name`);
  check(await article.locator('img, script').count() === 0, `${what}: its name stays text`);
  await checkConversion(article, tape, want, full, what, tapDownload);

  const tzxLines = want.tzx ? textLines(want.tzx.message) : [];
  const wantLines = textLines(want.tapelist.message).filter((line) => !tzxLines.includes(line));
  const lines = await article.locator('.tape-message').allTextContents();
  check(JSON.stringify(lines) === JSON.stringify(wantLines), `${what}: tapelist's own lines are shown: ${lines}`);
  if (!listed) {
    check(await article.locator('.listing, .summary, button.download').count() === 0, `${what}: no listing shown`);
    const named = wantLines.some((line) => line.startsWith('The input is '));
    const tapelistStatus = await article.locator('.failure .tapelist-status').textContent();
    check(tapelistStatus === (named
      ? `tapelist read no tape, disk or snapshot in this file, as its line above says, and stopped with exit status ${want.tapelist.status}.`
      : `tapelist listed no program of this tape, and stopped with exit status ${want.tapelist.status}.`),
          `${what}: tapelist's status is shown: ${tapelistStatus}`);
    if (named || (want.tzx && want.tzx.tap.length === 0)) {
      check(await article.locator('.message, .explanation, .status, .lystrel-run').count() === 0,
            `${what}: lystrel is not run on ${named ? 'a file that tapelist has named' : 'the empty TAP'}, nor explained`);
      return;
    }
    check((await article.locator('.lystrel-run').textContent()).startsWith('lystrel, which lists only a program'),
          `${what}: lystrel's message is said to be lystrel's`);
    const message = await article.locator('.message').textContent();
    check(`${message}\n` === latin1(want.message), `${what}: the message is the tool's: ${message}`);
    check(await article.locator('.status').textContent() === `lystrel stopped with exit status ${want.status}.`,
          `${what}: the exit status is shown`);
    const explanation = want.status === 13 ? explanationOf(message) : undefined;
    check(want.status !== 13 || explanation, `${what}: the README explains ${message}`);
    const shown = await article.locator('.explanation').allTextContents();
    check(shown.length === (explanation ? 1 : 0) && (!explanation || shown[0] === explanation.replaceAll('`', '')),
          `${what}: the README's explanation is shown`);
    if (explanation) {
      const code = await article.locator('.explanation code').allTextContents();
      const wantCode = explanation.split('`').filter((_, i) => i % 2);
      check(JSON.stringify(code) === JSON.stringify(wantCode), `${what}: the explanation's code is shown as code`);
    }
    return;
  }

  const texts = await article.locator('pre.listing:not(.spectrum)').allTextContents();
  const shown = textBytes(texts.join(''));
  check(shown && shown.equals(want.tapelist.output), `${what}: the listings on the page are tapelist's, byte for byte`);
  const listings = latin1(want.tapelist.output).split(preambleStart).slice(1);
  const programs = listings.length;
  // A program's autostart line is a line of its preamble (no name of ten
  // characters holds one), and its heading ends with it. A snapshot's
  // program has no name: its heading is the file's and its number alone.
  const autostarts = listings.map((listing) => listing.match(/\n; autostart: line (\d+)\n/)?.[1]);
  const unnamed = listings.map((listing) => listing.includes('\n; generated from a memory snapshot\n'));
  const headings = await article.locator('.program-name').allTextContents();
  check(headings.length === programs &&
        headings.every((shownHeading, i) => (unnamed[i]
          ? shownHeading === `${heading}: program ${i + 1} of ${programs}`
          : shownHeading.startsWith(`${heading}: program ${i + 1} of ${programs}, "`) &&
            shownHeading.endsWith(autostarts[i] ? `", autostart line ${autostarts[i]}` : '"'))),
        `${what}: each of its ${programs} programs is under a heading that names it and its autostart line: ` +
        headings.join(' / '));
  // The tape's summary and download, and each listing's summary and copy,
  // each in a row laid out as one.
  const rows = await article.locator('.listings > .tools > .summary + button.download, ' +
                                     '.listing-part > .tools > .summary + button.copy').count();
  check(rows === 1 + programs, `${what}: the tape's and each listing's tools are laid out in rows (${rows})`);
  const onTape = programs ? listings.some((listing) => listing.includes('\n; generated from a tape file named: '))
                         : image === undefined;
  const summaries = await article.locator('.summary').allTextContents();
  const wantSummaries = [`${counted(programs, 'program')}; the ${onTape ? 'tape' : 'file'} is ` +
                         counted(fs.statSync(tape).size, 'byte'),
                         ...basicLineCounts(want.tapelist.output).map((count) => counted(count, 'line'))];
  check(JSON.stringify(summaries) === JSON.stringify(wantSummaries),
        `${what}: the summaries count the programs, the tape's bytes and each program's lines: ${summaries.join(' / ')}`);
  check(await article.locator('.failure').count() === 0, `${what}: no failure shown`);
  if (image) {
    const called = image;
    const status = await article.locator('.tapelist-status').textContent();
    check(status.startsWith(`tapelist listed this ${called} with exit status ${want.tapelist.status}: `),
          `${what}: tapelist's status is told of a ${called}: ${status}`);
  }
  if (!full) return;

  await checkDownload(article.locator('button.download'), want.tapelist.output, listingsDownload, what);
  if (programs === 0) return;
  await article.locator('button.copy').first().click();
  await article.locator('.copy-state', { hasText: 'Copied' }).first().waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  // The clipboard carries text lines, and ends them as the system does.
  check(copied.replaceAll('\r\n', '\n') === texts[0].replaceAll('\r\n', '\n'),
        `${what}: the copy is the first listing's text`);
}

// ---- one tape at a time, through the file input -----------------------

{
  // The headings name each program of a tape, and tapelist's line says
  // which was left out.
  await page.setInputFiles('#tape-input', madeTape('several.tap'));
  const article = page.locator('#results article').first();
  await article.locator('.listing').first().waitFor();
  const headings = await article.locator('.program-name').allTextContents();
  check(JSON.stringify(headings) === JSON.stringify(['several.tap: program 1 of 2, "loader"',
                                                     'several.tap: program 2 of 2, "game"']),
        `each program of a tape has its own heading: ${headings.join(' / ')}`);
  const lines = await article.locator('.tape-message').allTextContents();
  check(lines.join() === 'Program "lost" left out: no data block follows its header', `tapelist's line is shown: ${lines}`);
  const status = await article.locator('.tapelist-status').textContent();
  check(status.startsWith('tapelist listed this tape with exit status 6: '), `tapelist's status is told: ${status}`);
}

for (const tape of tapes) {
  await page.setInputFiles('#tape-input', tape);
  const articles = page.locator('#results article');
  check(await articles.count() === 1, `${path.basename(tape)}: one tape, one listing`);
  await checkArticle(articles.first(), tape, true);
}

// ---- all of them at once ---------------------------------------------

await page.setInputFiles('#tape-input', tapes);
{
  const articles = page.locator('#results article');
  await articles.nth(tapes.length - 1).locator('.listing, .failure').first().waitFor();
  check(await articles.count() === tapes.length, `all ${tapes.length} tapes at once, each listed`);
  for (let i = 0; i < tapes.length; ++i) await checkArticle(articles.nth(i), tapes[i], false);
}

// ---- dropped on the page ---------------------------------------------

const dropped = [tapes[0], madeTape('left-out.tzx')];
{
  const dataTransfer = await page.evaluateHandle((files) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of files) transfer.items.add(new File([Uint8Array.from(bytes)], name));
    return transfer;
  }, dropped.map((tape) => [path.basename(tape), Array.from(fs.readFileSync(tape))]));
  await page.dispatchEvent('#drop-zone', 'dragover', { dataTransfer });
  check(await page.locator('#drop-zone.dragging').count() === 1, 'a drag over the zone shows on it');
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer });
  const articles = page.locator('#results article');
  await articles.nth(dropped.length - 1).locator('.listing, .failure').first().waitFor();
  check(await articles.count() === dropped.length, 'dropped tapes are listed');
  for (let i = 0; i < dropped.length; ++i) await checkArticle(articles.nth(i), dropped[i], false);
}

// ---- from the keyboard ------------------------------------------------

for (const key of ['Enter', ' ']) {
  await page.focus('#drop-zone');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press(key)]);
  check(chooser.isMultiple(), 'the keyboard opens the picker for several tapes');
  await chooser.setFiles(tapes[1]);
  await checkArticle(page.locator('#results article').first(), tapes[1], false);
}
{
  // From the top of the page, Tab reaches the switch of the view, the drop
  // zone, then the file input.
  await page.click('h1');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'spectrum-view', 'Tab reaches the view switch first');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'drop-zone', 'Tab then reaches the drop zone');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'tape-input', 'Tab then reaches the file input');
}

// ---- ZIP archives ------------------------------------------------------

// The CRC-32 of `bytes`: the one zlib writes at the end of a gzip member
// (Node.js has no zlib.crc32 before version 20.15).
function crc32(bytes) {
  const member = zlib.gzipSync(bytes);
  return member.readUInt32LE(member.length - 8);
}

function uint16(value) {
  const bytes = Buffer.alloc(2);
  bytes.writeUInt16LE(value);
  return bytes;
}

function uint32(value) {
  const bytes = Buffer.alloc(4);
  bytes.writeUInt32LE(value);
  return bytes;
}

// A ZIP archive of `entries` in order, each {name, bytes}, deflated when
// `deflate` is set, with whatever fault an entry asks for written into its
// headers: flags, method, crc, size, compressedSize, data (stored in place
// of its bytes), sameAs (the index of an earlier entry whose data it claims
// as its own), offset (the table's offset of it) or offsetBy (that offset
// moved by so much),
// nameBytes (a name not in UTF-8), tableSignature and commentLength (its
// table entry's); and with its fields: extra (its local header's extra
// field), tableExtra and comment (its table entry's). The archive's own
// fields, from `archive`: order (the entries' indices in table order),
// comment, end (a function from the right fields of the end record to
// those written), after (bytes after the end record and its comment).
function zipArchive(entries, archive = {}) {
  const locals = [];
  const table = [];
  const offsets = [];
  let offset = 0;
  entries.forEach((entry, index) => {
    const name = entry.nameBytes ? Buffer.from(entry.nameBytes) : Buffer.from(entry.name, 'utf8');
    const bytes = Buffer.from(entry.bytes);
    const data = entry.data ? Buffer.from(entry.data) : entry.deflate ? zlib.deflateRawSync(bytes) : bytes;
    const flags = entry.flags ?? (entry.nameBytes ? 0 : 0x0800); // 0x0800: the name is UTF-8
    const method = entry.method ?? (entry.deflate ? 8 : 0);
    const [extra, tableExtra, comment] = [entry.extra, entry.tableExtra, entry.comment].map((field) => Buffer.from(field ?? []));
    // From the version needed to the uncompressed size: the same in both
    // headers.
    const fields = Buffer.concat([uint16(20), uint16(flags), uint16(method), uint16(0), uint16(0x5A21),
                                  uint32(entry.crc ?? crc32(bytes)), uint32(entry.compressedSize ?? data.length),
                                  uint32(entry.size ?? bytes.length)]);
    if (entry.sameAs === undefined) {
      offsets.push(offset);
      const local = Buffer.concat([uint32(0x04034B50), fields, uint16(name.length), uint16(extra.length), name, extra,
                                   data]);
      locals.push(local);
      offset += local.length;
    } else {
      offsets.push(offsets[entry.sameAs]);
    }
    table.push(Buffer.concat([uint32(entry.tableSignature ?? 0x02014B50), uint16(0x031E), fields, uint16(name.length),
                              uint16(tableExtra.length), uint16(entry.commentLength ?? comment.length), uint16(0),
                              uint16(0), uint32(0), uint32(entry.offset ?? offsets[index] + (entry.offsetBy ?? 0)), name, tableExtra,
                              comment]));
  });
  const tableBytes = Buffer.concat(archive.order ? archive.order.map((index) => table[index]) : table);
  const comment = Buffer.from(archive.comment ?? []);
  const right = { disk: 0, tableDisk: 0, count: entries.length, tableSize: tableBytes.length, tableStart: offset };
  const end = archive.end ? archive.end(right) : right;
  return Buffer.concat([...locals, tableBytes, uint32(0x06054B50), uint16(end.disk), uint16(end.tableDisk),
                        uint16(end.count), uint16(end.count), uint32(end.tableSize), uint32(end.tableStart),
                        uint16(comment.length), comment, Buffer.from(archive.after ?? [])]);
}

const entryShared = 'its data is shared with another entry, so the archive is damaged';
const entryEncrypted = 'it is encrypted, and the page does not decrypt';
const macFileInformation = [0, 5, 22, 7, 0, 2, 0, 0];
const secondTzx = tzx(standardSpeed(savedHeader), turboSpeed(savedData));

// Each archive: its name, its entries (`shown`: 'tape' for a tape listed
// under `archive: entry`, or the reason the page gives for not opening it;
// entries without it are not shown), or the one message of an archive
// that shows no tape.
const zipCases = [
  { name: 'mixed.zip', entries: [
    { name: 'readme.txt', bytes: ascii('Two games and a picture.'), deflate: true },
    { name: 'games/', bytes: [] },
    { name: 'games/first.tap', bytes: saved, shown: 'tape' },
    { name: 'games/Second.TZX', bytes: secondTzx, deflate: true, shown: 'tape' },
    { name: '__MACOSX/games/._first.tap', bytes: macFileInformation, deflate: true },
    { name: '__MACOSX/games/first.tap', bytes: macFileInformation },
    { name: 'games/._Second.TZX', bytes: macFileInformation },
    { name: 'pictures/screen.scr', bytes: Array(6912).fill(0), deflate: true },
    { name: 'deep/er/third.tzx', bytes: madeBytes('left-out.tzx'), deflate: true, shown: 'tape' },
    { name: 'code.TAP', bytes: codeHeader, deflate: true, shown: 'tape' },
    { name: 'jürgen.tap', nameBytes: [0x6A, 0x81, ...ascii('rgen.tap')], bytes: saved, shown: 'tape' }, // code page 437
    { name: 'disks/Lessons.SCL', bytes: madeBytes('lessons.scl'), deflate: true, shown: 'tape' },
    { name: 'disks/games.trd', bytes: madeBytes('games.trd'), deflate: true, shown: 'tape',
      downloads: { listings: 'games.trd.bas' } },
    { name: 'cartridges/Programs.MDR', bytes: madeBytes('programs.mdr'), deflate: true, shown: 'tape' },
    // Two whose short names meet but for their case: each offers its whole
    // name.
    { name: 'files/GAME.$B', bytes: madeBytes('game.$B'), deflate: true, shown: 'tape',
      downloads: { listings: 'GAME.$B.bas' } },
    { name: 'files/game.hobeta', bytes: madeBytes('cut.$b'), shown: 'tape', downloads: { listings: 'game.hobeta.bas' } },
    { name: 'snapshots/Loader.SNA', bytes: madeBytes('loader.sna'), deflate: true, shown: 'tape' },
    { name: 'snapshots/paged.z80', bytes: madeBytes('paged.z80'), deflate: true, shown: 'tape' },
    { name: 'snapshots/level.slt', bytes: madeBytes('level.slt'), shown: 'tape' },
    // The same disk's files as a +3 disk: their short names meet.
    { name: 'disks/Games.DSK', bytes: madeBytes('games.dsk'), deflate: true, shown: 'tape',
      downloads: { listings: 'Games.DSK.bas' } },
  ] },
  { name: 'trouble.zip', entries: [
    { name: 'good.tap', bytes: saved, deflate: true, shown: 'tape' },
    { name: 'secret.tap', bytes: saved, data: Array(40).fill(0x5C), flags: 1, shown: entryEncrypted },
    { name: 'bzip2.tap', bytes: saved, data: ascii('BZh91AY&SY'), method: 12,
      shown: 'it is compressed with bzip2 (method 12); the page reads only stored and deflated entries' },
    { name: 'zip64.tzx', bytes: saved, size: 0xFFFFFFFF,
      shown: 'its size or place is given only in ZIP64 form, which the page does not read' },
    { name: 'huge.tap', bytes: new Uint8Array(17 << 20), deflate: true,
      shown: 'it is larger than 16 MiB uncompressed, more than any tape, disk or snapshot' },
    { name: 'bad-crc.tzx', bytes: secondTzx, deflate: true, crc: 0x12345678,
      shown: 'its CRC-32 check fails, so its data is damaged' },
    // Inflates to far more than its header says: read no further.
    { name: 'more-than-said.tap', bytes: Array(100000).fill(0x41), deflate: true, size: 100,
      shown: 'its compressed data is damaged' },
    { name: 'not-deflate.tap', bytes: saved, data: [0xFF, 0xFF, 0xFF, 0xFF], method: 8,
      shown: 'its compressed data is damaged' },
    { name: 'last.tzx', bytes: madeBytes('pure-data.tzx'), deflate: true, shown: 'tape' },
  ] },
  // Two entries that claim the same data, as in a zip bomb.
  { name: 'bomb.zip', entries: [
    { name: 'one.tap', bytes: saved, deflate: true, shown: entryShared },
    { name: 'two.tap', bytes: saved, deflate: true, sameAs: 0, shown: entryShared },
  ] },
  { name: 'no-tape.zip', entries: [
    { name: 'notes.txt', bytes: ascii('no tape'), deflate: true },
    { name: 'discs/', bytes: [] },
    ...['a', 'b', 'c', 'd', 'e', 'f'].map((letter) => ({ name: `discs/${letter}.mgt`, bytes: [1, 2, 3] })),
    { name: '__MACOSX/._notes.txt', bytes: macFileInformation },
  ], message: 'This ZIP archive holds no file that the page lists (TAP, TZX, TRD, SCL, DSK, Hobeta, MDR, SNA, Z80 or SLT). It holds notes.txt, discs/a.mgt, ' +
              'discs/b.mgt, discs/c.mgt, discs/d.mgt and 2 other files.' },
  { name: 'empty.zip', entries: [], message: 'This ZIP archive holds no tape, disk or snapshot, and no file at all.' },
  // A game archive in ZIP form, with a .zip name or none.
  { name: 'game', entries: [{ name: 'GAME.TZX', bytes: secondTzx, deflate: true, shown: 'tape' }] },
  // A game kept both ways, and a gzip file named as a tape: the downloads
  // of the two that would share a name offer their whole names, and the
  // TZX's TAP is not named as the archive's TAP.
  { name: 'both ways.zip', entries: [
    { name: 'game.tap', bytes: saved, deflate: true, shown: 'tape', downloads: { listings: 'game.tap.bas' } },
    { name: 'tzx/game.tzx', bytes: secondTzx, deflate: true, shown: 'tape',
      downloads: { listings: 'game.tzx.bas', tap: 'game.tzx.tap' } },
    { name: 'packed.tap', bytes: zlib.gzipSync(Buffer.from(saved)), shown: 'tape' },
  ] },
  // A listing's short name is another entry's, and whole names that meet
  // but for their case: numbered by their places among the tapes.
  { name: 'clashes.zip', entries: [
    { name: 'source/maze.bas', bytes: ascii('10 REM the source') },
    { name: 'maze.tap', bytes: saved, shown: 'tape', downloads: { listings: 'maze.tap.bas' } },
    { name: 'a/Game.tap', bytes: saved, shown: 'tape', downloads: { listings: 'Game.tap (2).bas' } },
    { name: 'b/GAME.TAP', bytes: saved, shown: 'tape', downloads: { listings: 'GAME.TAP (3).bas' } },
  ] },
];
for (const zipCase of zipCases) zipCase.bytes = zipArchive(zipCase.entries, zipCase);
zipCases.push({
  name: 'cut.zip', bytes: zipCases[0].bytes.subarray(0, zipCases[0].bytes.length - 100), entries: [],
  message: 'This file starts as a ZIP archive, but cannot be read: its table of contents is damaged, or the file ' +
           'is cut short.',
});

// And archives of Debian's zip, where it is installed: deflated (or
// stored where that is smaller), stored, and encrypted.
const zipTree = path.join(workFolder, 'zip-tree');
if (spawnSync('zip', ['-v']).status === 0) {
  fs.rmSync(zipTree, { recursive: true, force: true });
  const real = givenTapes.find((tape) => path.basename(tape) === 'pattern.tap') ?? madeTape('every-text-byte.tap');
  const files = [
    { name: 'Games/notes.txt', bytes: ascii('Made with Debian\'s zip.\n') },
    { name: 'Games/Standard.tzx', bytes: madeBytes('standard.tzx'), shown: 'tape' },
    { name: 'Games/Old/pattern.TAP', bytes: fs.readFileSync(real), shown: 'tape' },
    { name: '__MACOSX/Games/._Standard.tzx', bytes: macFileInformation },
    { name: 'Games/long.tzx', bytes: madeBytes('long.tzx'), shown: 'tape' },
  ];
  for (const file of files) writeTape(zipTree, file.name, file.bytes);
  for (const [name, options, secret] of [['debian.zip', [], false], ['debian-stored.zip', ['-0'], false],
                                         ['debian-secret.zip', ['-P', 'secret'], true]]) {
    const archive = path.resolve(workFolder, name);
    fs.rmSync(archive, { force: true });
    const zipped = spawnSync('zip', ['-q', '-X', '-D', ...options, archive, ...files.map((file) => file.name)],
                             { cwd: zipTree });
    check(zipped.status === 0, `zip makes ${name}: ${zipped.stderr}`);
    const entries = files.map((file) => (secret && file.shown ? { ...file, shown: entryEncrypted } : file));
    zipCases.push({ name, bytes: fs.readFileSync(archive), entries });
  }
} else {
  console.log('zip is not installed: no archives of Debian\'s zip tested');
}

// Writes each archive, and each tape in it to a file of its own for the
// native tools.
const zipFolder = path.join(workFolder, 'zips');
fs.rmSync(zipFolder, { recursive: true, force: true });
function writeArchive(zipCase) {
  zipCase.file = writeTape(zipFolder, zipCase.name, zipCase.bytes);
  zipCase.entries.forEach((entry, index) => {
    if (entry.shown !== 'tape') return;
    entry.file = writeTape(path.join(zipFolder, `${zipCase.name} entries`, `${index}`),
                           entry.name.replace(/^.*\//, ''), entry.bytes);
    expected.set(entry.file, nativeResult(entry.file));
  });
}
for (const zipCase of zipCases) writeArchive(zipCase);

// The articles an archive shows, from the first of them on: its entries
// in table order, and then what damage stops its table (`damage`).
async function checkArchive(articles, first, zipCase, full) {
  const shown = (zipCase.order?.map((index) => zipCase.entries[index]) ?? zipCase.entries).filter((entry) => entry.shown);
  if (zipCase.message) {
    const article = articles.nth(first);
    await article.locator('.listing, .failure').first().waitFor();
    check(await article.locator('.tape-name').textContent() === zipCase.name, `${zipCase.name}: shown under its name`);
    const message = (await article.locator('.message').allTextContents()).join(' / ');
    check(message === zipCase.message, `${zipCase.name}: says ${message}`);
    return 1;
  }
  for (let i = 0; i < shown.length; ++i) {
    const article = articles.nth(first + i);
    const heading = `${zipCase.name}: ${shown[i].name}`;
    if (shown[i].shown === 'tape') {
      await checkArticle(article, shown[i].file, full, heading, shown[i].downloads);
      continue;
    }
    await article.locator('.listing, .failure').first().waitFor();
    check(await article.locator('.tape-name').textContent() === heading, `${heading}: shown under its name`);
    const message = (await article.locator('.message').allTextContents()).join(' / ');
    check(message === `Cannot open this entry: ${shown[i].shown}.`, `${heading}: not opened, and says why: ${message}`);
  }
  if (!zipCase.damage) return shown.length;
  const article = articles.nth(first + shown.length);
  check(await article.locator('.tape-name').textContent() === zipCase.name, `${zipCase.name}: the damage is told under its name`);
  const message = (await article.locator('.message').allTextContents()).join(' / ');
  check(message === `This ZIP archive is damaged: ${zipCase.damage}. The tapes, disks and snapshots above are the ones it names before the ` +
                    'damage.', `${zipCase.name}: says what damage stops its table of contents: ${message}`);
  return shown.length + 1;
}

for (const zipCase of zipCases) {
  await page.setInputFiles('#tape-input', zipCase.file);
  const articles = page.locator('#results article');
  const count = await checkArchive(articles, 0, zipCase, true);
  check(await articles.count() === count, `${zipCase.name}: ${count} tapes or messages shown`);
}
{
  // An archive among tapes: its tapes in its place.
  const [before, after] = [tapes[0], madeTape('standard.tzx')];
  await page.setInputFiles('#tape-input', [before, zipCases[0].file, after]);
  const articles = page.locator('#results article');
  await checkArticle(articles.first(), before, false);
  const count = await checkArchive(articles, 1, zipCases[0], false);
  await checkArticle(articles.nth(1 + count), after, false);
  check(await articles.count() === count + 2, 'an archive chosen among tapes lists its tapes in its place');
}
{
  // Files chosen together are named apart as an archive's entries are,
  // the entries of an archive among them too: where whole names meet, each
  // is numbered by its place among the tapes.
  const both = path.join(madeFolder, 'both ways');
  const chosen = [writeTape(both, 'game.tap', saved), writeTape(both, 'game.tzx', secondTzx)];
  for (const tape of chosen) expected.set(tape, nativeResult(tape));
  const archive = zipCases.find((zipCase) => zipCase.name === 'both ways.zip');
  await page.setInputFiles('#tape-input', [...chosen, archive.file]);
  const articles = page.locator('#results article');
  await checkArticle(articles.nth(0), chosen[0], true, 'game.tap', { listings: 'game.tap (1).bas' });
  await checkArticle(articles.nth(1), chosen[1], true, 'game.tzx', { listings: 'game.tzx (2).bas', tap: 'game.tzx (2).tap' });
  const [entryTap, entryTzx, entryPacked] = archive.entries;
  await checkArticle(articles.nth(2), entryTap.file, true, 'both ways.zip: game.tap', { listings: 'game.tap (3).bas' });
  await checkArticle(articles.nth(3), entryTzx.file, true, 'both ways.zip: tzx/game.tzx',
                     { listings: 'game.tzx (4).bas', tap: 'game.tzx (4).tap' });
  await checkArticle(articles.nth(4), entryPacked.file, true, 'both ways.zip: packed.tap');
  check(await articles.count() === 5, 'two tapes and an archive of three chosen together show five');
}

// ---- archives: their fields, and damage to their table of contents --------

// Tapes that differ from each other, so that an entry read for another
// shows.
const numberedTape = (number) => program(nameOf(`tape ${number}`), line(number, [0xF5, ...ascii(`"${number}"`)]));
const [tape1, tape2, tape3] = [1, 2, 3].map(numberedTape);

// The extra fields Debian's zip writes where it is not given -X: the
// file's times ("UT": 13 bytes in the local header, 9 in the table) and
// its owner ("ux": 15 bytes).
function unixExtra(local) {
  const times = [3, ...littleEndian(0x5A000000, 4), ...(local ? littleEndian(0x5A000000, 4) : [])];
  return [...littleEndian(0x5455, 2), ...littleEndian(times.length, 2), ...times,
          ...littleEndian(0x7875, 2), ...littleEndian(11, 2), 1, 4, ...littleEndian(1000, 4), 4, ...littleEndian(1000, 4)];
}

// The end record of an empty archive, as a comment may hold it.
const emptyEndRecord = [0x50, 0x4B, 0x05, 0x06, ...Array(18).fill(0)];
const damaged = 'so the archive is damaged';
const notDeflated = (method) => `it is compressed with ${method}; the page reads only stored and deflated entries`;
const unreadable = (reason) => `This file starts as a ZIP archive, but cannot be read: ${reason}.`;

// Tables of contents of the size given, from `entries` and empty files
// whose comments make up the rest.
function tableFilledTo(size, entries) {
  const headers = entries.reduce((sum, entry) => sum + 46 + Buffer.byteLength(entry.name), 0);
  const fillerHeader = 46 + 'filler 000.txt'.length;
  const count = Math.ceil((size - headers) / (fillerHeader + 0xFFFF));
  const comments = size - headers - count * fillerHeader;
  return [...entries, ...Array.from({ length: count }, (_, index) => ({
    name: `filler ${String(index).padStart(3, '0')}.txt`, bytes: [],
    comment: Array(Math.floor(comments / count) + (index < comments % count ? 1 : 0)).fill(0x20),
  }))];
}
const tableLimit = 16 << 20;

const fieldCases = [
  // Extra fields and comments: the table's own fields and lengths, the
  // local header's, and the archive's comment.
  { name: 'fields.zip', comment: ascii('Games for the Spectrum'), entries: [
    { name: 'Games/extra.tap', bytes: tape1, deflate: true, extra: unixExtra(true), tableExtra: unixExtra(false),
      shown: 'tape' },
    { name: 'Games/commented.tzx', bytes: secondTzx, deflate: true, comment: ascii('the turbo one'), shown: 'tape' },
    { name: 'Games/all three.tap', bytes: tape2, extra: unixExtra(true), tableExtra: unixExtra(false),
      comment: ascii('stored, with both'), shown: 'tape' },
    { name: 'notes.txt', bytes: ascii('notes'), comment: ascii('not a tape') },
    { name: 'last.tap', bytes: tape3, deflate: true, shown: 'tape' },
    { name: '', bytes: ascii('an entry of no name, last in the table') },
  ] },
  // The longest comment there can be.
  { name: 'longest-comment.zip', comment: Array(0xFFFF).fill(0x2E), entries: [
    { name: 'game.tap', bytes: tape3, deflate: true, shown: 'tape' },
  ] },
  // An end record's bytes in the comment are not the archive's.
  { name: 'end-in-comment.zip', comment: [...ascii('copied: '), ...emptyEndRecord, ...ascii(' and more')], entries: [
    { name: 'game.tap', bytes: tape1, deflate: true, shown: 'tape' },
  ] },
  // Padded after its end, as a transfer in blocks of 128 bytes leaves it.
  { name: 'padded.zip', comment: ascii('padded'), after: Array(90).fill(0x1A), entries: [
    { name: 'game.tap', bytes: tape2, deflate: true, shown: 'tape' },
  ] },
  // Archives without tapes, of one file (macOS's copy of its information
  // aside), of five and of six: the files named, and the rest counted.
  ...[1, 5, 6].map((count) => ({
    name: `${count}-files.zip`, entries: [
      ...Array.from({ length: count }, (_, index) => ({ name: `disc ${index + 1}.mgt`, bytes: [index] })),
      { name: '__MACOSX/disc 1.mgt', bytes: macFileInformation },
    ],
    message: `This ZIP archive holds no file that the page lists (TAP, TZX, TRD, SCL, DSK, Hobeta, MDR, SNA, Z80 or SLT). It holds ${
      Array.from({ length: Math.min(count, 5) }, (_, index) => `disc ${index + 1}.mgt`).join(', ')}${
      count > 5 ? ` and ${count - 5} other file` : ''}.`,
  })),
  // A part of a split archive: the last one (whose table may have started
  // in the part before), which may start with an entry of its own; and an
  // end record that puts the table in a part after its own (also one
  // whose number needs both bytes of the field).
  ...[[1, 1], [1, 0], [0, 1], [0, 256]].map(([disk, tableDisk]) => ({
    name: `split-${disk}-${tableDisk}.zip`, end: (fields) => ({ ...fields, disk, tableDisk }),
    entries: [{ name: 'game.tap', bytes: tape1 }], message: unreadable('it is one part of an archive split into several files'),
  })),
  // ZIP64: more entries than the end record counts (its place and size
  // are in ZIP64 form too where they do not fit, as Debian's zip -fz
  // shows below).
  { name: 'zip64.zip', end: (fields) => ({ ...fields, count: 0xFFFF }), entries: [{ name: 'game.tap', bytes: tape1 }],
    message: unreadable('its table of contents is in ZIP64 form, which the page does not read') },
  // A table that runs into the end record: the entries that fit before it
  // are listed, however large the table says it is; one whose start is off
  // lists none.
  { name: 'into-end.zip', end: (fields) => ({ ...fields, tableSize: 0x7FFFFFFF }), entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, shown: 'tape' },
    { name: 'two.tap', bytes: tape2, shown: 'tape' },
  ], damage: 'its table of contents runs into its end record' },
  { name: 'start-into-end.zip', end: (fields) => ({ ...fields, tableStart: fields.tableStart + 30 }), entries: [
    { name: 'one.tap', bytes: tape1, deflate: true },
  ], message: unreadable('its table of contents runs into its end record') },
  // A table that holds fewer entries than it says, one whose entry is not
  // where the one before it ends, and one whose last entry runs past its
  // end: the entries before are listed.
  { name: 'short-table.zip', end: (fields) => ({ ...fields, count: fields.count + 1 }), entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, shown: 'tape' },
    { name: 'two.tap', bytes: tape2, shown: 'tape' },
  ], damage: 'its table of contents ends before entry 3 of the 3 it says it holds' },
  { name: 'bad-signature.zip', entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, shown: 'tape' },
    { name: 'notes.txt', bytes: ascii('notes'), tableSignature: 0x02014B51 },
    { name: 'three.tap', bytes: tape3 },
  ], damage: 'its table of contents is damaged at entry 2' },
  { name: 'past-table.zip', entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, shown: 'tape' },
    { name: 'two.tap', bytes: tape2, commentLength: 300 },
  ], damage: 'entry 2 of its table of contents runs past the table\'s end' },
  { name: 'first-damaged.zip', entries: [{ name: 'one.tap', bytes: tape1, tableSignature: 0 }],
    message: unreadable('its table of contents is damaged at entry 1') },
  // A table of the most the page reads, and one byte more.
  { name: 'large-table.zip', entries: tableFilledTo(tableLimit, [{ name: 'game.tap', bytes: tape1, shown: 'tape' }]) },
  { name: 'too-large-table.zip', entries: tableFilledTo(tableLimit + 1, [{ name: 'game.tap', bytes: tape1 }]),
    message: unreadable('its table of contents is larger than the page reads (16 MiB)') },
  // Entries in another order in the table than in the file; entries whose
  // data would run into the next one's in the file or into the table; and
  // entries that are not where the table says.
  { name: 'reordered.zip', order: [2, 0, 1], entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, shown: 'tape' },
    { name: 'two.tap', bytes: tape2, shown: 'tape' },
    { name: 'three.tzx', bytes: secondTzx, deflate: true, shown: 'tape' },
  ] },
  { name: 'overlapping.zip', order: [1, 2, 0], entries: [
    { name: 'one.tap', bytes: tape1, deflate: true, compressedSize: zlib.deflateRawSync(Buffer.from(tape1)).length + 12,
      shown: `its data runs into the next entry, ${damaged}` },
    { name: 'two.tap', bytes: tape2, shown: 'tape' },
    { name: 'three.tap', bytes: tape3, compressedSize: tape3.length + 4, shown: `its data runs into the next entry, ${damaged}` },
  ] },
  { name: 'misplaced.zip', entries: [
    { name: 'one.tap', bytes: tape1, offsetBy: 1, shown: `it is not where the table of contents says, ${damaged}` },
    { name: 'two.tap', bytes: tape2, offset: 1 << 30, shown: `it is not where the table of contents says, ${damaged}` },
    { name: 'three.tap', bytes: tape3, deflate: true, shown: 'tape' },
  ] },
  // Data that inflates, or is stored, as fewer bytes than the header says
  // (or more): damaged data, not a failed CRC-32. So is deflate data that
  // gives all the bytes and then goes on with some that are none.
  { name: 'short-data.zip', entries: [
    { name: 'inflates-short.tap', bytes: tape1, deflate: true, size: tape1.length + 1, shown: 'its compressed data is damaged' },
    { name: 'junk-after.tap', bytes: tape2, method: 8, data: [...zlib.deflateRawSync(Buffer.from(tape2)), 0x00, 0x01],
      shown: 'its compressed data is damaged' },
    { name: 'stored-short.tap', bytes: tape2, size: tape2.length + 1, shown: 'its compressed data is damaged' },
    { name: 'stored-long.tap', bytes: tape3, size: tape3.length - 1, shown: 'its compressed data is damaged' },
  ] },
  // The methods an archiver may have used, by their names; the fields of
  // ZIP64 form an entry may have.
  { name: 'methods.zip', entries: [
    ...[[1, 'Shrink'], [6, 'Implode'], [9, 'Deflate64'], [14, 'LZMA'], [93, 'Zstandard'], [95, 'XZ'], [98, 'PPMd']]
      .map(([method, name]) => ({ name: `${name}.tap`, bytes: tape1, data: [1, 2, 3], method,
                                   shown: notDeflated(`${name} (method ${method})`) })),
    { name: 'AES.tap', bytes: tape1, data: [1, 2, 3], method: 99, shown: notDeflated('method 99') },
    { name: 'zip64-size.tap', bytes: tape1, compressedSize: 0xFFFFFFFF,
      shown: 'its size or place is given only in ZIP64 form, which the page does not read' },
    { name: 'zip64-place.tap', bytes: tape2, offset: 0xFFFFFFFF,
      shown: 'its size or place is given only in ZIP64 form, which the page does not read' },
  ] },
  // Names in code page 437 from its first letter to its last, with the
  // last byte that is ASCII in it; a name marked UTF-8 that is not, as
  // UTF-8 all the same; an encrypted entry's.
  { name: 'names.zip', entries: [
    { name: 'Ça va\u007F.tap', nameBytes: [0x80, ...ascii('a va'), 0x7F, ...ascii('.tap')], bytes: tape1, shown: 'tape' },
    { name: 'caf\u00E9\u00A0.tap', nameBytes: [...ascii('caf'), 0x82, 0xFF, ...ascii('.tap')], bytes: tape2,
      shown: 'tape' },
    { name: 'bad\uFFFD.tap', nameBytes: [...ascii('bad'), 0xE9, ...ascii('.tap')], flags: 0x0800, bytes: tape3,
      shown: 'tape' },
    { name: 'geheim\u00E4.tap', nameBytes: [...ascii('geheim'), 0x84, ...ascii('.tap')], flags: 1, bytes: tape1,
      data: Array(40).fill(0x5C), shown: entryEncrypted },
  ] },
];
for (const zipCase of fieldCases) zipCase.bytes = zipArchive(zipCase.entries, zipCase);
{
  // Cut inside its comment: its end record's comment runs past the end.
  const commented = fieldCases[0].bytes;
  fieldCases.push({ name: 'cut-comment.zip', bytes: commented.subarray(0, commented.length - 5), entries: [],
                    message: unreadable('its table of contents is damaged, or the file is cut short') });
}
// And Debian's zip without -X, with a comment for each entry and the
// archive (its extra fields: 28 bytes in a local header, 24 in the table),
// and in ZIP64 form (-fz).
if (spawnSync('zip', ['-v']).status === 0) {
  const tree = path.join(workFolder, 'zip-fields');
  fs.rmSync(tree, { recursive: true, force: true });
  const files = [
    { name: 'Games/Standard.tzx', bytes: madeBytes('standard.tzx'), shown: 'tape' },
    { name: 'Games/notes.txt', bytes: ascii('Made with Debian\'s zip, with comments.\n') },
    { name: 'Games/several.tap', bytes: severalPrograms, shown: 'tape' },
  ];
  for (const file of files) writeTape(tree, file.name, file.bytes);
  for (const [name, options, message] of [
    ['debian-fields.zip', ['-c', '-z'], undefined],
    ['debian-zip64.zip', ['-fz'], unreadable('its table of contents is in ZIP64 form, which the page does not read')],
  ]) {
    const archive = path.resolve(workFolder, name);
    fs.rmSync(archive, { force: true });
    const zipped = spawnSync('zip', ['-q', '-D', ...options, archive, ...files.map((file) => file.name)],
                             { cwd: tree, input: 'the turbo one\nnot a tape\nthe several\nGames for the Spectrum\n' });
    check(zipped.status === 0, `zip makes ${name}: ${zipped.stderr}`);
    fieldCases.push({ name, bytes: fs.readFileSync(archive), entries: message ? [] : files, message });
  }
}

for (const zipCase of fieldCases) {
  writeArchive(zipCase);
  await page.setInputFiles('#tape-input', zipCase.file);
  const articles = page.locator('#results article');
  const count = await checkArchive(articles, 0, zipCase, false);
  check(await articles.count() === count, `${zipCase.name}: ${count} tapes or messages shown`);
}
zipCases.push(...fieldCases);

// ---- a tape larger than the page reads ------------------------------------

for (const [name, start] of [['huge.tzx', tzx(cswRecording(1))], ['huge.tap', program(nameOf('huge'), printLine)]]) {
  const huge = writeTape(madeFolder, name, start);
  fs.appendFileSync(huge, Buffer.alloc(16 << 20));
  await page.setInputFiles('#tape-input', huge);
  const message = await page.locator('#results article .message').textContent();
  check(message === 'This file is larger than 16 MiB, more than any tape, disk or snapshot, so the page does not read it.',
        `${name} of over 16 MiB is not read, and the page says so: ${message}`);
}

// ---- what the page reads of a file -----------------------------------------

// The parts of files that the page reads from here on, each as [start,
// end] in its file: every Blob's bytes read whole, as a stream or as
// text, with where a slice of another starts.
async function recordReads() {
  await page.evaluate(() => {
    const { slice, arrayBuffer, stream, text } = Blob.prototype;
    const starts = new WeakMap();
    window.partsRead = [];
    window.stopRecordingReads = () => Object.assign(Blob.prototype, { slice, arrayBuffer, stream, text });
    Blob.prototype.slice = function sliced(start = 0, end = this.size) {
      const part = slice.call(this, start, end);
      starts.set(part, (starts.get(this) ?? 0) + Math.min(start, this.size));
      return part;
    };
    for (const [name, read] of Object.entries({ arrayBuffer, stream, text })) {
      Blob.prototype[name] = function recorded(...args) {
        const start = starts.get(this) ?? 0;
        window.partsRead.push([start, start + this.size]);
        return read.apply(this, args);
      };
    }
  });
}
async function recordedReads() {
  return page.evaluate(() => {
    window.stopRecordingReads();
    return window.partsRead;
  });
}

{
  // A tape of the most the page reads is read whole, once its first four
  // bytes have told that it is no archive; one byte more and only those
  // four are read. An archive's entry of the most is read too.
  const start = Buffer.from(program(nameOf('limit'), printLine));
  const largestRead = Buffer.concat([start, Buffer.alloc((16 << 20) - start.length, 0x41)]);
  const atLimit = writeTape(madeFolder, 'at-limit.tap', largestRead);
  const overLimit = writeTape(madeFolder, 'over-limit.tap', Buffer.concat([largestRead, Buffer.from([0x41])]));
  expected.set(atLimit, nativeResult(atLimit));
  await recordReads();
  await page.setInputFiles('#tape-input', atLimit);
  await checkArticle(page.locator('#results article').first(), atLimit, false);
  let reads = await recordedReads();
  check(JSON.stringify(reads) === JSON.stringify([[0, 4], [0, 16 << 20]]),
        `a tape of 16 MiB is read whole, after its first four bytes: ${JSON.stringify(reads)}`);
  await recordReads();
  await page.setInputFiles('#tape-input', overLimit);
  const message = await page.locator('#results article .message').textContent();
  reads = await recordedReads();
  check(message === 'This file is larger than 16 MiB, more than any tape, disk or snapshot, so the page does not read it.' &&
        JSON.stringify(reads) === JSON.stringify([[0, 4]]),
        `a file of 16 MiB and one byte is not read beyond its first four bytes: ${JSON.stringify(reads)}, ${message}`);
  const archive = { name: 'limit.zip', entries: [{ name: 'at-limit.tap', bytes: largestRead, deflate: true, shown: 'tape' }] };
  archive.bytes = zipArchive(archive.entries);
  writeArchive(archive);
  await page.setInputFiles('#tape-input', archive.file);
  await checkArchive(page.locator('#results article'), 0, archive, false);
  zipCases.push(archive);
}

// ---- the page's own words ---------------------------------------------------

{
  // The summaries of a tape's listings and of each listing: how many
  // programs the tape holds and how large the tape (or other file) is, the
  // thousands separated, and how many BASIC lines each program has (not
  // the lines of its listing); tapelist's status in words.
  const cutShort = 'tapelist listed this tape with exit status 13: the tape is cut short; every program before the ' +
                   'cut is listed, and a program cut inside its data as far as it goes.';
  for (const [name, summaries, status] of [
    ['several.tap', [`2 programs; the tape is ${madeBytes('several.tap').length} bytes`, '1 line', '2 lines'],
     'tapelist listed this tape with exit status 6: what the lines above name was left out; every other program is listed.'],
    ['cut-short.tap', [`1 program; the tape is ${madeBytes('cut-short.tap').length} bytes`, '1 line'], cutShort],
    ['unended.tap', [`2 programs; the tape is ${madeBytes('unended.tap').length} bytes`, '1 line', '1 line'], null],
    ['zero-length-data.tap', ['0 programs; the tape is 24 bytes'], cutShort],
    ['empty-program.tap', [`1 program; the tape is ${madeBytes('empty-program.tap').length} bytes`, '0 lines'], null],
    ['many-lines.tap', ['1 program; the tape is 1,225 bytes', '200 lines'], null],
    ['games.trd', [`2 programs; the file is ${counted(madeBytes('games.trd').length, 'byte')}`, '1 line', '2 lines'],
     null],
  ]) {
    await page.setInputFiles('#tape-input', madeTape(name));
    const article = page.locator('#results article').first();
    await article.locator('.summary').first().waitFor();
    const shown = await article.locator('.summary').allTextContents();
    check(JSON.stringify(shown) === JSON.stringify(summaries),
          `${name}: the summaries are ${summaries.join(' / ')}: ${shown.join(' / ')}`);
    const told = await article.locator('.tapelist-status').allTextContents();
    check(JSON.stringify(told) === JSON.stringify(status ? [status] : []), `${name}: tapelist's status is told in full: ${told}`);
  }

  // A tape that starts with code, at which lystrel stops, lists the
  // program after it.
  {
    const tape = writeTape(madeFolder, 'code-then-program.tap', [...codeBlocks, ...program(nameOf('after'), printLine)]);
    expected.set(tape, nativeResult(tape));
    check(expected.get(tape).status === 13, 'lystrel stops at the code that starts code-then-program.tap');
    await page.setInputFiles('#tape-input', tape);
    await checkArticle(page.locator('#results article').first(), tape, false);
  }

  // A heading names the program in full, ten bytes of quotes and line
  // ends included (but for the spaces that pad it, as the listing does).
  for (const [name, nameBytes] of [['name-bytes.tap', madeBytes('name-bytes.tap').slice(4, 14)],
                                   ['quoted-name.tap', ascii('ab"\n;\n"xy"')]]) {
    const tape = name === 'name-bytes.tap' ? madeTape(name) : writeTape(madeFolder, name, program(nameBytes, printLine));
    await page.setInputFiles('#tape-input', tape);
    const shown = await page.locator('#results .program-name').first().textContent();
    const want = `${name}: program 1 of 1, "${latin1(nameBytes).trimEnd()}"`;
    check(shown === want, `${name}: the heading names the program in full: ${JSON.stringify(shown)}`);
  }

  // tzx2tap's status in full, and the size of the TAP it wrote.
  const kept = 'tzx2tap turned this TZX file into a TAP file with exit status';
  for (const [name, status, tap] of [
    ['standard.tzx', `${kept} 0: every data block was kept.`, 'standard'],
    ['left-out.tzx', `${kept} 6: the blocks named above were left out, since they hold sound or data that a TAP file ` +
                     'has no form for; every other data block was kept.', 'left-out'],
    ['cut.tzx', `${kept} 13: the TZX file is cut short; every data block before the cut was kept.`, 'cut'],
    ['no-data.tzx', `${kept} 0: every data block was kept.`, null],
  ]) {
    await page.setInputFiles('#tape-input', madeTape(name));
    const conversion = page.locator('#results article .conversion');
    await page.locator('#results article').first().locator('.listing, .failure').first().waitFor();
    const told = await conversion.locator('.tzx-status').textContent();
    check(told === status, `${name}: tzx2tap's status is told in full: ${told}`);
    const lists = await conversion.locator('ul').count();
    check(lists === (textLines(expected.get(madeTape(name)).tzx.message).length ? 1 : 0),
          `${name}: tzx2tap's messages are a list where it wrote some, and only there (${lists})`);
    const summary = await conversion.locator('.tap-summary').textContent();
    const wantSummary = tap ? `The TAP file it wrote: ${expected.get(madeTape(name)).tzx.tap.length} bytes. Download ${tap}.tap`
                            : 'The TAP file it wrote is empty: no block of this TZX file holds data that a TAP file can carry.';
    check(summary === wantSummary, `${name}: the TAP is told of as ${wantSummary}: ${summary}`);
  }
}

// ---- the copy, without access to the clipboard --------------------------------

{
  // Where the page may not write to the clipboard, the copy selects the
  // listing and copies it the old way, and leaves nothing selected; where
  // that fails too, it says how to copy by hand.
  const tape = madeTape('several.tap');
  await page.setInputFiles('#tape-input', tape);
  const article = page.locator('#results article').first();
  await article.locator('.listing').first().waitFor();
  await page.evaluate(async () => {
    await navigator.clipboard.writeText('nothing copied yet');
    Object.defineProperty(navigator.clipboard, 'writeText', {
      configurable: true, value: () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')),
    });
  });
  const second = article.locator('.listing-part').nth(1);
  await second.locator('button.copy').click();
  await second.locator('.copy-state', { hasText: /./ }).waitFor();
  const state = await second.locator('.copy-state').textContent();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const listing = await second.locator('pre.listing:not(.spectrum)').textContent();
  // (A selection's text, as the browser copies it, has no line end after
  // its last line.)
  check(state === 'Copied.' && copied.replaceAll('\r\n', '\n') === listing.replace(/\n$/, ''),
        `without clipboard access, the copy still copies the listing: ${state} ${JSON.stringify(copied.slice(-40))}`);
  check(await page.evaluate(() => getSelection().toString()) === '', 'the copy leaves nothing selected');
  await page.evaluate(() => Object.defineProperty(document, 'execCommand', { configurable: true, value: () => false }));
  const first = article.locator('.listing-part').first();
  await first.locator('button.copy').click();
  await first.locator('.copy-state', { hasText: /./ }).waitFor();
  const failed = await first.locator('.copy-state').textContent();
  check(failed === 'Could not copy: select the listing and copy it by hand.', `a copy that fails says so: ${failed}`);
  await page.evaluate(() => {
    delete navigator.clipboard.writeText;
    delete document.execCommand;
  });
}

// ---- the drop zone --------------------------------------------------------

{
  const results = page.locator('#results');
  const dropZone = page.locator('#drop-zone');
  // A drag goes to a point of the window: the zone's, in sight.
  await dropZone.scrollIntoViewIfNeeded();
  const box = await dropZone.boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + 10];
  // Drags as the browser gets them from the system, through Chromium's
  // own input: a drop the page does not take would open the file in its
  // place.
  const cdp = await context.newCDPSession(page);
  await page.evaluate(() => {
    window.sameDocument = true;
    window.dropEffects = [];
    document.addEventListener('drop', (event) => window.dropEffects.push(event.dataTransfer.dropEffect), true);
  });
  async function drag(data) {
    for (const type of ['dragEnter', 'dragOver']) await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
    const shown = await page.locator('#drop-zone.dragging').count() === 1;
    await cdp.send('Input.dispatchDragEvent', { type: 'drop', x, y, data });
    return shown;
  }
  // Files that the system would let it copy or move (as a file manager
  // does), copied.
  const tape = madeTape('standard.tzx');
  const copyOrMove = 1 | 16;
  check(await drag({ items: [], files: [path.resolve(tape)], dragOperationsMask: copyOrMove }), 'a drag of files shows on the zone');
  await checkArticle(page.locator('#results article').first(), tape, false);
  check(await page.locator('#drop-zone.dragging').count() === 0, 'the zone no longer shows a drag after the drop');
  const effects = await page.evaluate(() => window.dropEffects);
  check(JSON.stringify(effects) === '["copy"]', `the files dropped are copied, not moved: ${effects}`);
  const before = await results.innerHTML();
  check(await drag({ items: [{ mimeType: 'text/plain', data: 'a line of text' }, { mimeType: 'text/uri-list', data: `${origin}/` }],
                     dragOperationsMask: copyOrMove }), 'a drag of text shows on the zone too');
  await page.waitForTimeout(300);
  check(await results.innerHTML() === before, 'text or a link dropped leaves the listings as they are');
  check(await page.locator('#drop-zone.dragging').count() === 0, 'the zone no longer shows a drag after text is dropped');
  await cdp.detach();

  // A drag that moves from one element of the page to another still
  // shows; one that leaves the window does not.
  const leave = (into) => page.evaluate((selector) => {
    document.body.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: new DataTransfer() }));
    document.body.dispatchEvent(new DragEvent('dragleave', {
      bubbles: true, relatedTarget: selector ? document.querySelector(selector) : null,
    }));
    return document.getElementById('drop-zone').classList.contains('dragging');
  }, into);
  check(await leave('#drop-title'), 'a drag moving inside the page still shows on the zone');
  check(!(await leave(null)), 'a drag that leaves the window no longer shows on the zone');

  // A click on the zone opens the file chooser, once also where it is
  // the input's own label; another key than Enter or space does not.
  let choosers = 0;
  const counted = () => { ++choosers; };
  page.on('filechooser', counted);
  const chooser = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), page.click('#drop-title')])
    .then(([opened]) => opened, () => null);
  check(chooser?.isMultiple(), 'a click on the zone opens the file chooser');
  for (const [press, what] of [[() => page.click('label[for="tape-input"]'), 'a click on the label'],
                               [() => page.click('#drop-hint'), 'a click on the zone']]) {
    choosers = 0;
    await press();
    await page.waitForTimeout(300);
    check(choosers === 1, `${what} opens the chooser once: ${choosers}`);
  }
  choosers = 0;
  await page.focus('#drop-zone');
  await page.keyboard.press('a');
  await page.waitForTimeout(300);
  check(choosers === 0, `a letter typed on the zone opens no chooser: ${choosers}`);
  page.off('filechooser', counted);

  // Space on the zone opens the chooser, and does not scroll the page.
  await page.evaluate(() => {
    document.body.style.minHeight = '300vh';
    window.scrollTo(0, 0);
  });
  await page.focus('#drop-zone');
  const opened = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), page.keyboard.press(' ')])
    .then(() => true, () => false);
  await page.waitForTimeout(500); // a scroll by the keyboard is animated
  const scrolled = await page.evaluate(() => window.scrollY);
  check(opened && scrolled === 0, `space on the zone opens the chooser (${opened}) and does not scroll the page (${scrolled})`);
  await page.evaluate(() => { document.body.style.minHeight = ''; });
  check(await page.evaluate(() => window.sameDocument), 'the page stays where it is after every drop');
}

// ---- for the keyboard and for screen readers ----------------------------------

{
  // The results are busy while the tapes are listed, and then not; from
  // the file input, Tab goes through a tape's buttons and listings in
  // order; each listing, as text and as the Spectrum's view, is named.
  await page.evaluate(() => {
    window.busyStates = [];
    window.busyObserver = new MutationObserver((changes) => {
      for (const change of changes) window.busyStates.push(change.target.getAttribute('aria-busy'));
    });
    window.busyObserver.observe(document.getElementById('results'), { attributes: true, attributeFilter: ['aria-busy'] });
  });
  await page.setInputFiles('#tape-input', [madeTape('several.tap'), madeTape('code-block.tap')]);
  await page.locator('#results article').nth(1).locator('.failure').waitFor();
  await page.waitForFunction(() => window.busyStates.length === 2, null, { timeout: 5000 }).catch(() => {});
  const busy = await page.evaluate(() => {
    window.busyObserver.disconnect();
    return window.busyStates;
  });
  check(JSON.stringify(busy) === '["true","false"]', `the results are busy while listed, and then not: ${busy}`);
  const names = ['Listing of several.tap: program 1 of 2, "loader"', 'Listing of several.tap: program 2 of 2, "game"'];
  const order = [];
  await page.focus('#tape-input');
  for (let step = 0; step < 5; ++step) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => {
      const focused = document.activeElement;
      return focused.getAttribute('aria-label') ?? focused.textContent;
    }));
  }
  const wantOrder = ['Download several.bas', 'Copy', names[0], 'Copy', names[1]];
  check(JSON.stringify(order) === JSON.stringify(wantOrder), `Tab goes through the listings in order: ${order.join(' / ')}`);
  const labels = await page.locator('#results article').first().locator('pre').evaluateAll((pres) =>
    pres.map((pre) => pre.getAttribute('aria-label')));
  check(JSON.stringify(labels) === JSON.stringify([names[0], names[0], names[1], names[1]]),
        `each listing and its view is named for its program: ${labels.join(' / ')}`);
  const states = await page.locator('#results .copy-state').evaluateAll((found) => found.map((state) => state.getAttribute('role')));
  check(states.length === 2 && states.every((role) => role === 'status'), 'what a copy did is told as a status');
}
{
  // The Spectrum's view is drawn once it is asked for, once: each mark in
  // it is an image labelled with what it stands for, and only what has a
  // title says so.
  await page.setInputFiles('#tape-input', madeTape('every-text-byte.tap'));
  const view = page.locator('#results pre.spectrum');
  await page.locator('#results pre.listing').first().waitFor();
  check(await view.isHidden() && await view.evaluate((pre) => pre.childNodes.length) === 0,
        'the view is neither shown nor drawn while the text is shown');
  const viewSwitch = page.locator('#spectrum-view');
  await viewSwitch.check();
  await view.locator('span').first().waitFor();
  const drawnOnce = () => view.evaluate((pre) => [pre.querySelector('.screen-text').innerHTML,
                                                  pre.querySelectorAll('.screen-rows canvas').length].join('\n'));
  const drawn = await drawnOnce();
  const marks = await view.locator('[data-mark]').evaluateAll((found) => found.map((mark) =>
    [mark.getAttribute('role'), mark.getAttribute('aria-label'), mark.title, mark.dataset.mark]));
  check(marks.length > 0 && marks.every(([role, label, title, mark]) => role === 'img' && label === mark && title === mark),
        `each mark of the view is an image labelled with what it stands for (${marks.length})`);
  const titles = await view.locator('span[title]').evaluateAll((found) => found.map((span) => span.title));
  check(titles.every((title) => title !== '' && title !== 'undefined'), 'only what has a title has one');
  await viewSwitch.uncheck();
  await viewSwitch.check();
  check(await drawnOnce() === drawn, 'the view is drawn once, however often it is shown');
  await viewSwitch.uncheck();
}

// ---- the page where it cannot load its programs, or run them ------------------

{
  // Loaded in a browser of its own, its files answered from the build by
  // the test (none reaches the server), with programs.wasm missing or
  // broken; in one without service workers; and with WebAssembly failing
  // to start a program. What the page says of each, and no tape left
  // waiting.
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                          chromiumSandbox: process.getuid?.() !== 0, args: ['--disable-gpu'] });
  async function openPage({ wasm, serviceWorkers = 'block', before, device = {} } = {}) {
    const opened = await browser.newContext({ serviceWorkers, ...device });
    await opened.route('**/*', (route) => {
      const url = new URL(route.request().url());
      if (url.origin !== origin) return route.abort('blockedbyclient');
      const file = path.join(webFolder, url.pathname === '/' ? 'index.html' : url.pathname);
      if (url.pathname === `/${builtName(webFolder, 'programs.wasm')}` && wasm) return route.fulfill(wasm);
      return fs.existsSync(file) ? route.fulfill({ path: file }) : route.fulfill({ status: 404 });
    });
    if (before) await opened.addInitScript(before);
    const opening = await opened.newPage();
    await opening.goto(`${origin}/`);
    return opening;
  }
  // Whether `locator` shows within a few seconds: a tape left waiting
  // fails at once, not at the end of the test's own wait.
  const shows = (locator) => locator.waitFor({ timeout: 10000 }).then(() => true, () => false);
  // What the first article says once the results are no longer busy.
  async function listedOrFailed(opened, file) {
    await opened.setInputFiles('#tape-input', file);
    const article = opened.locator('#results article').first();
    if (!await shows(article.locator('.listing, .failure').first()) ||
        !await shows(opened.locator('#results[aria-busy="false"]'))) return 'nothing: still waiting';
    return (await article.locator('.message').allTextContents()).join(' / ') || 'listed';
  }

  const tape = madeTape('several.tap');
  for (const [wasm, reason] of [
    [{ status: 404 }, 'programs.wasm: 404 Not Found'],
    [{ status: 200, contentType: 'application/wasm', body: Buffer.from('no WebAssembly') },
     'WebAssembly.compile(): expected magic word 00 61 73 6d, found 6e 6f 20 57 @+0'],
  ]) {
    const opened = await openPage({ wasm });
    const stateShown = await shows(opened.locator('#program-state', { hasText: 'could not' }));
    const state = await opened.locator('#program-state').textContent();
    check(stateShown && state === `The programs could not be loaded: ${reason}`, `${wasm.status}: the page says why: ${state}`);
    const shown = await listedOrFailed(opened, tape);
    check(shown === `Could not list this file: ${reason}`, `${wasm.status}: a tape chosen then says why: ${shown}`);
    await opened.context().close();
  }

  // No service workers: ready, and not said to be kept.
  const ready = 'Ready: from here on the page needs no network.';
  for (const [what, options] of [['blocked', {}], ['absent', { serviceWorkers: 'allow', before: () => {
    delete Navigator.prototype.serviceWorker;
  } }]]) {
    const opened = await openPage(options);
    await shows(opened.locator('#program-state', { hasText: 'Ready' }));
    const shown = await listedOrFailed(opened, tape);
    const state = await opened.locator('#program-state').textContent();
    check(shown === 'listed' && state === ready,
          `service workers ${what}: the page lists (${shown}) and says it needs no network, not that it is kept: ${state}`);
    await opened.context().close();
  }

  // Storage refused: the switch starts off and still acts.
  {
    const opened = await openPage({ before: () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('Access is denied', 'SecurityError'); } });
    } });
    await shows(opened.locator('#program-state', { hasText: 'Ready' }));
    const listed = await listedOrFailed(opened, tape);
    const startsOff = !(await opened.locator('#spectrum-view').isChecked());
    await opened.locator('#spectrum-view').check();
    const viewShown = await shows(opened.locator('#results pre.spectrum span').first());
    check(listed === 'listed' && startsOff && viewShown, `without storage, the switch starts off (${startsOff}) and shows the view (${viewShown})`);
    await opened.context().close();
  }

  // A file that can no longer be read once its first bytes have been
  // (taken away, or changed, after it was chosen): a tape and an archive.
  {
    const opened = await openPage({ before: () => {
      const { arrayBuffer } = Blob.prototype;
      Blob.prototype.arrayBuffer = function read() {
        if (this.size === 4) return arrayBuffer.call(this);
        return Promise.reject(new DOMException('The requested file could not be read', 'NotReadableError'));
      };
    } });
    await shows(opened.locator('#program-state', { hasText: 'Ready' }));
    for (const file of [tape, zipCases[0].file]) {
      const shown = await listedOrFailed(opened, file);
      check(shown === 'Could not list this file: The requested file could not be read',
            `${path.basename(file)} that cannot be read says so: ${shown}`);
    }
    await opened.context().close();
  }

  // WebAssembly that fails to instantiate a program, or to start it: the
  // tape, and a tape in an archive, says why.
  const opened = await openPage();
  await shows(opened.locator('#program-state', { hasText: 'Ready' }));
  for (const [failure, reason] of [
    [() => {
      WebAssembly.instantiate = () => Promise.reject(new RangeError('Out of memory: Cannot allocate Wasm memory'));
    }, 'Out of memory: Cannot allocate Wasm memory'],
    [() => {
      const { instantiate } = WebAssembly;
      WebAssembly.instantiate = async (...args) => {
        const { exports } = await instantiate(...args);
        const trapping = () => { throw new WebAssembly.RuntimeError('unreachable'); };
        return { exports: Object.fromEntries(Object.entries(exports).map(([name, value]) =>
          [name, typeof value === 'function' ? trapping : value])) };
      };
    }, 'unreachable'],
  ]) {
    await opened.evaluate(() => { window.workingInstantiate ??= WebAssembly.instantiate; });
    await opened.evaluate(failure);
    const shown = await listedOrFailed(opened, tape);
    check(shown === `Could not list this file: ${reason}`, `a program that fails to start: ${shown}`);
    const inArchive = await listedOrFailed(opened, zipCases[0].file);
    check(inArchive === `Could not list this file: ${reason}`, `a program that fails to start, for an archive's tape: ${inArchive}`);
    await opened.evaluate(() => { WebAssembly.instantiate = window.workingInstantiate; });
    check(await listedOrFailed(opened, tape) === 'listed', 'the next tape lists again');
  }

  {
    // On a phone: the zone asks for a tap, not for a drop or Enter; the
    // chosen tape's listing is scrolled to; and the file input's own
    // "No file chosen" is never shown, its label being the button.
    const phone = await openPage({ device: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true } });
    await phone.locator('#program-state', { hasText: 'Ready' }).waitFor();
    const zone = await phone.locator('#drop-zone h2, #drop-hint').allInnerTexts();
    check(JSON.stringify(zone) === JSON.stringify(['Tap here to choose tapes, disks and snapshots', 'one or several at once']),
          `on a phone the zone asks for a tap: ${JSON.stringify(zone)}`);
    check(await listedOrFailed(phone, tape) === 'listed', 'on a phone, a tape lists');
    const top = await phone.locator('#results article').first().evaluate((article) => article.getBoundingClientRect().top);
    check(Math.abs(top) < 1, `on a phone, the page scrolls to the chosen tape's listing (its top at ${top})`);
    const shown = await phone.evaluate(() => {
      const box = document.getElementById('tape-input').getBoundingClientRect();
      return `${box.width}x${box.height} ${document.querySelector('label[for="tape-input"]').innerText}`;
    });
    check(shown === '1x1 Choose tapes, disks and snapshots', `the file input is out of sight behind its label: ${shown}`);
  }
  await browser.close();
}

// ---- the Spectrum's view -------------------------------------------------

// What the view of a line shows, read from the page: each item's text, a
// user-defined graphic as [udg:LETTER:TITLE], a mark as [mark:TITLE], any
// other item with a title as [TEXT:TITLE].
function viewTexts(pre) {
  return pre.evaluate((element) => {
    const lines = [[]];
    for (const node of element.querySelector('.screen-text').childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        for (let i = 1; i < node.textContent.split('\n').length; ++i) lines.push([]);
      } else if (node.dataset.mark !== undefined) {
        lines.at(-1).push(`[mark:${node.dataset.mark}]`);
      } else if (node.classList.contains('udg')) {
        lines.at(-1).push(`[udg:${node.textContent}:${node.title}]`);
      } else if (node.title) {
        lines.at(-1).push(`[${node.textContent}:${node.title}]`);
      } else {
        lines.at(-1).push(node.textContent);
      }
    }
    return lines.map((line) => line.join(''));
  });
}

// The colour of each pixel of a PNG image, such as a screenshot (8 bits a
// channel, RGB or RGBA, not interlaced): pixel(x, y) is [red, green, blue].
function pngPixels(png) {
  const width = png.readUInt32BE(16);
  const channels = { 2: 3, 6: 4 }[png[25]];
  const data = [];
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at)) {
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') data.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  }
  const filtered = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  let above = new Uint8Array(stride);
  for (let start = 0; start < filtered.length; start += stride + 1) {
    const row = Uint8Array.from(filtered.subarray(start + 1, start + 1 + stride));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0;
      const upLeft = i >= channels ? above[i - channels] : 0;
      const guess = left + above[i] - upLeft;
      const [toLeft, toUp, toUpLeft] = [left, above[i], upLeft].map((near) => Math.abs(guess - near));
      const paeth = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? above[i] : upLeft;
      row[i] += [0, left, above[i], (left + above[i]) >> 1, paeth][filtered[start]];
    }
    rows.push(row);
    above = row;
  }
  return (x, y) => Array.from(rows[y].subarray(x * channels, x * channels + 3));
}

// The view each byte of line text should give, worked out here from the
// Spectrum's character set: `after` is what follows the byte in the line,
// and `keyword` the text listing's spelling of a keyword byte.
const quadrants = ' \u259D\u2598\u2580\u2597\u2590\u259A\u259C\u2596\u259E\u258C\u259B\u2584\u259F\u2599\u2588';
// The controls that move the printing; LIST prints the others as a "?".
const controlNames = new Map([[0x06, 'comma'], [0x08, 'cursor left'], [0x09, 'cursor right']]);
function drawnByte(byte, after, keyword) {
  const [first, second] = [after.charCodeAt(0), after.charCodeAt(1)];
  if (byte >= 0xA5) return keyword + after;
  if (byte >= 0x90) {
    const letter = String.fromCharCode(0x41 + byte - 0x90);
    return `[udg:${letter}:user-defined graphic ${letter}]${after}`;
  }
  if (byte >= 0x80) return quadrants[byte - 0x80] + after;
  if (byte >= 0x20) {
    return ({ 0x5E: '\u2191', 0x60: '\u00A3', 0x7F: '\u00A9' }[byte] ?? String.fromCharCode(byte)) + after;
  }
  if (byte === 0x16) return `[mark:AT ${first},${second}]${after.slice(2)}`;
  if (byte === 0x17) return `[mark:TAB ${first + 256 * second}]${after.slice(2)}`;
  if (byte >= 0x10 && byte <= 0x15) return after.slice(1); // a colour control takes the byte after it
  const name = controlNames.get(byte);
  if (name) return `[mark:${name}]${after}`;
  return `[?:control code ${byte.toString(16).toUpperCase().padStart(2, '0')}]${after}`;
}

// The screens of the programs' views, one after the other, read from
// their canvases: each cell's 64 pixels (the centre of each Spectrum
// pixel's square of device pixels), as "rgb(R, G, B)", and whether the
// canvas of FLASH's other phase covers it.
async function screenPixels(pres) {
  await page.waitForFunction(() => document.querySelector('#results .screen-rows') &&
                                   !document.querySelector('#results .screen-rows:not([data-shown])'));
  return pres.evaluateAll((elements) => {
    // Read from a copy, so that the page's canvases are never read back.
    const read = (drawn) => {
      const copy = document.createElement('canvas');
      [copy.width, copy.height] = [drawn.width, drawn.height];
      const context = copy.getContext('2d', { willReadFrequently: true });
      context.drawImage(drawn, 0, 0);
      return context.getImageData(0, 0, drawn.width, drawn.height).data;
    };
    const rows = [];
    for (const part of elements.flatMap((element) => [...element.querySelectorAll('.screen-rows')])) {
      const [canvas, flashed] = part.querySelectorAll('canvas');
      const scale = canvas.width / 256;
      const [pixels, flashPixels] = [read(canvas), flashed && read(flashed)];
      for (let row = 0; row < canvas.height / scale / 8; ++row) {
        rows.push(Array.from({ length: 32 }, (_, column) => {
          const at = (x, y) => 4 * ((((row * 8 + y) * scale + (scale >> 1)) * canvas.width) + (column * 8 + x) * scale + (scale >> 1));
          const cellOf = (from) => Array.from({ length: 64 }, (__, i) => at(i & 7, i >> 3))
            .map((i) => `rgb(${from[i]}, ${from[i + 1]}, ${from[i + 2]})`);
          return { pixels: cellOf(pixels), flash: flashPixels && flashPixels[at(0, 0) + 3] ? cellOf(flashPixels) : null };
        }));
      }
    }
    return rows;
  });
}

// The characters of the page's own set, with the up arrow, pound and
// copyright signs as the view writes them, then the block graphics.
const setCharacters = [...Array.from({ length: 96 }, (_, i) => ({ 0x5E: '\u2191', 0x60: '\u00A3', 0x7F: '\u00A9' }[0x20 + i] ??
                                                              String.fromCharCode(0x20 + i))),
                       ...quadrants];
// Each shape by its pixels, as 64 characters of 1 (ink) and 0: a cell of
// one colour reads as a space.
const shapeByPixels = new Map();
shapes.forEach((bitmap, index) => {
  const key = Array.from({ length: 64 }, (_, i) => bitmap[i >> 3] >> (7 - (i & 7)) & 1).join('');
  if (!shapeByPixels.has(key)) shapeByPixels.set(key, setCharacters[index]);
});
// The hidden text's mark, a dotted line along the bottom of the cell.
const hiddenMark = '0'.repeat(56) + '01010100';

// Each row of the screen as its text (a cell whose pixels are no shape
// of the set as "¿") with its cells' ink and paper, hidden and flashing:
// read by the shapes of the set, the paper taken to be the colour of the
// cell's top left pixel (always paper in a character; for a block graphic
// with that quarter, its ink: so such a block reads as the other one).
async function readScreen(pre) {
  const readCell = (pixels) => {
    const paper = pixels[0];
    const ink = pixels.find((colour) => colour !== paper) ?? paper;
    const key = pixels.map((colour) => (colour === paper ? 0 : 1)).join('');
    const unmarked = key.slice(0, 56) + key.slice(56).replace(/1/g, (bit, at) => (hiddenMark[56 + at] === '1' ? '0' : bit));
    const character = shapeByPixels.get(key) ?? shapeByPixels.get(unmarked) ?? '\u00BF';
    return { character, ink, paper, hidden: !shapeByPixels.has(key) && shapeByPixels.has(unmarked) };
  };
  return (await screenPixels(pre)).map((row) => {
    const cells = row.map(({ pixels, flash }) => ({ ...readCell(pixels), flash: flash && readCell(flash) }));
    return { text: cells.map((cell) => cell.character).join(''), cells };
  });
}

// The rows from the one that starts with `start` on.
function rowsFrom(screen, start) {
  const first = screen.findIndex((row) => row.text.startsWith(start));
  return first < 0 ? [] : screen.slice(first);
}

const viewSwitch = page.locator('#spectrum-view');
{
  // Every byte of line text, in a REM line and inside a string.
  const lines = everyTextByte.flatMap((byte) => [line(byte, [0xEA, 0x61, byte, 0x7A, 0x7A]),
                                                 line(byte, [0xF5, 0x22, 0x61, byte, 0x7A, 0x22])]);
  const tape = writeTape(madeFolder, 'every-byte.tap', program(nameOf('bytes'), lines.flat()));
  const text = latin1(runNative(nativeTapelist, tape, path.join(nativeFolder, 'every-byte.bas')).output).split('\n');
  await page.setInputFiles('#tape-input', tape);
  await page.locator('#results pre.listing').first().waitFor();
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum');
  await view.locator('span').first().waitFor();
  check(await page.locator('#results pre.listing:not(.spectrum)').isHidden() && await view.isVisible(),
        'the switch shows the view in place of the text');
  const shown = await viewTexts(view);
  check(shown.length === text.length - 1, `the view has the text's ${text.length - 1} lines: ${shown.length}`);
  check(JSON.stringify(shown.slice(0, 5)) === JSON.stringify(text.slice(0, 5)), 'the view shows the preamble as the text does');
  let wrong = 0;
  everyTextByte.forEach((byte, index) => {
    const number = String(byte).padStart(5, ' ');
    const keyword = (textLine, from, to) => textLine.slice(from, textLine.length - to);
    const rem = text[5 + 2 * index];
    const print = text[6 + 2 * index];
    const wantRem = `${number} REM a${drawnByte(byte, 'zz', keyword(rem, 11, 2))}`;
    const wantPrint = `${number} PRINT "a${drawnByte(byte, 'z"', keyword(print, 14, 2))}`;
    for (const [got, want, where] of [[shown[5 + 2 * index], wantRem, 'a REM line'],
                                      [shown[6 + 2 * index], wantPrint, 'a string']]) {
      if (got !== want && ++wrong <= 10) check(false, `byte ${byte.toString(16)} in ${where}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
    }
  });
  check(wrong === 0, `every byte in REM lines and strings is drawn as the Spectrum draws it (${wrong} wrong)`);
  const marks = await view.locator('[data-mark]').evaluateAll((found) => found.map((mark) => mark.textContent));
  check(marks.every((markText) => markText === ''), 'a mark is no character of the line');
  await viewSwitch.uncheck();
}
{
  // Colours, by computed style: INK, PAPER, BRIGHT, INVERSE, hidden text,
  // 8, 9 and FLASH, carried from line to line as LIST carries them, and
  // each program starting black on white.
  const colourLines = [
    line(10, [0xEA, 0x10, 0x02, 0x52]),                               // INK 2: R
    line(20, [0xEA, 0x53]),                                           // S, still red, its number too
    line(30, [0xEA, 0x10, 0x00, 0x11, 0x01, 0x13, 0x01, 0x42]),       // INK 0 ends it; PAPER 1, BRIGHT 1: B
    line(40, [0xEA, 0x11, 0x07, 0x13, 0x00, 0x10, 0x02, 0x14, 0x01, 0x49]), // INK 2, INVERSE 1: I
    line(50, [0xEA, 0x14, 0x00, 0x10, 0x07, 0x48]),                   // INK 7 on paper 7: H, hidden
    line(60, [0xEA, 0x47]),                                           // G, still hidden, its number too
    line(70, [0xEA, 0x10, 0x02, 0x11, 0x01, 0x13, 0x01, 0x12, 0x01,   // all set, then all 8: E
              0x10, 0x08, 0x11, 0x08, 0x13, 0x08, 0x12, 0x08, 0x45]),
    line(80, [0xEA, 0x10, 0x09, 0x11, 0x01, 0x57]),                   // INK 9, then PAPER 1: W
    line(90, [0xEA, 0x11, 0x09, 0x10, 0x06, 0x59]),                   // PAPER 9, then INK 6: Y
    line(100, [0xEA, 0x11, 0x06, 0x10, 0x09, 0x43]),                  // PAPER 6, then INK 9: C
    line(110, [0xEA, 0x10, 0x01, 0x11, 0x09, 0x44]),                  // INK 1, then PAPER 9: D
    line(120, [0xEA, 0x10, 0x02, 0x11, 0x07, 0x07]),                  // INK 2: a control code's ?
    line(130, [0xEA, 0x10, 0x00, 0x12, 0x01, 0x46]),                  // FLASH 1: F
  ];
  const tape = writeTape(madeFolder, 'colours.tap', [...program(nameOf('colours'), colourLines.flat()),
                                                     ...program(nameOf('next'), line(10, [0xEA, 0x4E]))]); // N
  await page.setInputFiles('#tape-input', tape);
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum');
  await view.locator('span').first().waitFor();
  await view.locator('canvas[data-drawn]').first().waitFor();
  const screen = await readScreen(view);
  // The last cell of a line's own text that shows `letter`, and its row.
  const lineRows = screen.filter((row) => /^ *\d+ REM /.test(row.text));
  const styleOf = (letter) => {
    const row = lineRows.findLast((found) => found.text.trimEnd().endsWith(letter));
    return { ...row.cells[row.text.trimEnd().length - 1], row };
  };
  const [black, white, red, blue, yellow, brightBlue] =
    ['rgb(0, 0, 0)', 'rgb(215, 215, 215)', 'rgb(215, 0, 0)', 'rgb(0, 0, 215)', 'rgb(215, 215, 0)', 'rgb(0, 0, 255)'];
  for (const [letter, color, background, what] of [
    ['R', red, white, 'INK 2 is red ink'], ['S', red, white, 'INK 2 carries into the next line'],
    ['B', black, brightBlue, 'INK 0 ends it, and PAPER 1 with BRIGHT 1 is bright blue paper'],
    ['I', white, red, 'INVERSE swaps ink and paper'],
    ['E', black, white, 'INK 8, PAPER 8, BRIGHT 8 and FLASH 8 are the permanent black on white'],
    ['W', white, blue, 'INK 9 is worked out against a PAPER set after it: white on blue'],
    ['Y', yellow, black, 'PAPER 9 is worked out against an INK set after it: yellow on black'],
    ['C', black, yellow, 'INK 9 after PAPER 6 is black on yellow paper'],
    ['D', blue, white, 'PAPER 9 after INK 1 is white under blue ink'],
    ['?', red, white, 'a control code that LIST prints as ? is drawn in the colours'],
    ['N', black, white, 'the next program starts black on white'],
  ]) {
    const style = styleOf(letter);
    check(style.ink === color && style.paper === background,
          `${what}: ${letter} is drawn ${style.ink} on ${style.paper}`);
  }
  const carried = styleOf('S');
  check(carried.row.text.startsWith('   20 REM S ') &&
          carried.row.cells.slice(0, 11).every((cell) => cell.character === ' ' || cell.ink === red),
        `a carried colour colours the line's number too: ${JSON.stringify(carried.row.text)}`);
  check(await view.locator('.screen-text span[title="control code 07"]').textContent() === '?',
        'the ? of a control code names it in its title');
  const question = styleOf('?');
  const drawnScreen = view.first().locator('.screen');
  await drawnScreen.scrollIntoViewIfNeeded();
  const screenBox = await drawnScreen.locator('.screen-rows').first().boundingBox();
  const cellSize = screenBox.width / 32;
  await page.mouse.move(screenBox.x + (question.row.text.trimEnd().length - 0.5) * cellSize,
                        screenBox.y + (screen.indexOf(question.row) + 0.5) * cellSize);
  const pointedTitle = await drawnScreen.getAttribute('title');
  await page.mouse.move(screenBox.x + 0.5 * cellSize, screenBox.y + 0.5 * cellSize);
  check(pointedTitle === 'control code 07' && await drawnScreen.getAttribute('title') === '',
        `the screen names the code of the ? under the pointer, and nothing where there is none: ${pointedTitle}`);
  check(!styleOf('E').flash, 'FLASH 8 is the permanent steady');
  const stillHidden = styleOf('G');
  check(stillHidden.hidden && stillHidden.row.text.startsWith('   60 REM G ') && stillHidden.row.cells[3].hidden,
        `a line after the one that hides stays hidden, its number too: ${JSON.stringify(stillHidden.row.text)}`);
  const hidden = styleOf('H');
  check(hidden.hidden && hidden.ink === black && hidden.paper === white,
        `ink and paper of one colour: marked as hidden and still readable (${hidden.ink} on ${hidden.paper})`);
  const flashing = styleOf('F');
  const flashCanvas = view.locator('canvas.flash');
  const animation = () => flashCanvas.evaluate((canvas) => getComputedStyle(canvas).animationName);
  check(await flashCanvas.count() === 1 && await animation() === 'flash', 'FLASH 1 flashes');
  const flashed = screen.flatMap((row) => row.cells.filter((cell) => cell.flash));
  check(flashed.length === 1 && flashed[0].flash.character === 'F' && flashed[0].flash.ink === flashing.paper &&
          flashed[0].flash.paper === flashing.ink,
        `FLASH's other phase is the flashing cell, ink and paper swapped: ${JSON.stringify(flashed.map((cell) => cell.flash))}`);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  check(await animation() === 'none', 'FLASH stays steady where the reader asks for less motion');
  await page.emulateMedia({ reducedMotion: 'no-preference' });

  // The copy of a view is its Unicode text.
  await page.locator('#results button.copy').first().click();
  await page.locator('#results .copy-state', { hasText: 'Copied' }).first().waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check(copied.includes('   10 REM R\n   20 REM S'), `the view copies as its text: ${JSON.stringify(copied.slice(-120))}`);

  // The switch acts on every listing on the page, and is kept for the
  // next visit.
  await page.setInputFiles('#tape-input', [tape, tapes[0]]);
  await page.locator('#results article').nth(1).locator('pre.spectrum span').first().waitFor();
  check(await page.locator('#results pre.listing:not(.spectrum):visible').count() === 0,
        'with the switch on, no listing shows as text');
  // A visit asks for the page's files again: the service worker answers
  // them (the server sees none, which the check of the requests still
  // tests), so they are not counted as requests of the page.
  const requestsBeforeVisits = requests.length;
  await page.reload();
  await page.waitForFunction(() => document.getElementById('program-state').textContent.startsWith('Ready'));
  check(await viewSwitch.isChecked(), 'the switch is kept across visits');
  await viewSwitch.uncheck();
  await page.reload();
  await page.waitForFunction(() => document.getElementById('program-state').textContent.startsWith('Ready'));
  check(!(await viewSwitch.isChecked()), 'the text listing is kept across visits too');
  requests.splice(requestsBeforeVisits);
}

{
  // The screen's shape: rows of 32 cells of 8 by 8 square pixels, each a
  // whole number of the screen's pixels, the rows touching: measured on
  // the page, and on its pixels. Block graphics fill their cells.
  const blockLines = [
    line(10, [0xEA, 0x10, 0x02, 0x11, 0x06, 0x8F, 0x8F, 0x8B]), // INK 2, PAPER 6: two full blocks, then all but the bottom right
    line(20, [0xEA, 0x8F, 0x8F, 0x8F]),                         // three more, under them
  ];
  const tape = writeTape(madeFolder, 'blocks.tap', program(nameOf('blocks'), blockLines.flat()));
  await page.setInputFiles('#tape-input', tape);
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum');
  await view.locator('canvas[data-drawn]').first().waitFor();
  const shot = pngPixels(await view.screenshot({ scale: 'css', animations: 'disabled' }));
  const { box, canvas, screen } = await view.evaluate((pre) => {
    const origin = pre.getBoundingClientRect();
    const drawn = pre.querySelector('canvas');
    const r = drawn.getBoundingClientRect();
    return { box: { left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height },
             canvas: { width: drawn.width, height: drawn.height }, screen: devicePixelRatio };
  });
  const rows = (await readScreen(view)).length;
  const pixel = box.width / 256;
  const cell = 8 * pixel;
  check(Number.isInteger(pixel * screen) && pixel > 0 && canvas.width === 256 * pixel * screen,
        `32 cells of 8 pixels to a row, each pixel ${pixel} px, whole device pixels: ${JSON.stringify({ box, canvas })}`);
  check(Math.abs(box.height - rows * cell) < 0.01 && canvas.height === rows * 8 * pixel * screen,
        `the pixels are square and the rows touch: ${rows} rows of ${cell} px in ${box.height} px`);
  const number = rowsFrom(await readScreen(view), '   10 REM ');
  check(number.length === 2 && number[1].text.startsWith('   20 REM '),
        `each BASIC line on a row of its own: ${JSON.stringify(number.map((row) => row.text))}`);
  const first = rows - 2; // the row of line 10
  const [red, yellow] = [[215, 0, 0], [215, 215, 0]];
  const sameColour = (got, want) => got.every((channel, i) => Math.abs(channel - want[i]) <= 8);
  const at = (column, row) => [box.left + column * cell, box.top + row * cell];
  let notRed = 0;
  const [left, top] = at(10, first);
  for (let y = Math.ceil(top) + 1; y < Math.floor(top + 2 * cell) - 1; ++y) {
    for (let x = Math.ceil(left) + 1; x < Math.floor(left + 2 * cell) - 1; ++x) {
      if (!sameColour(shot(x, y), red)) ++notRed;
    }
  }
  check(notRed === 0, `four full blocks in two rows are one red square, with no line between them (${notRed} pixels not red)`);
  const [cornerLeft, cornerTop] = at(12, first);
  const quarter = (right, bottom) => shot(Math.round(cornerLeft + cell * (right ? 0.75 : 0.25)),
                                          Math.round(cornerTop + cell * (bottom ? 0.75 : 0.25)));
  check(sameColour(quarter(false, false), red) && sameColour(quarter(true, false), red) &&
          sameColour(quarter(false, true), red) && sameColour(quarter(true, true), yellow),
        `a block graphic's quarters are ink or paper: ${JSON.stringify([quarter(false, false), quarter(true, false), quarter(false, true), quarter(true, true)])}`);
  const copied = await view.evaluate((pre) => pre.textContent);
  check(copied.endsWith('   10 REM \u2588\u2588\u259B\n   20 REM \u2588\u2588\u2588'),
        `the view of block graphics copies as their characters: ${JSON.stringify(copied.slice(-30))}`);
  await viewSwitch.uncheck();
}
{
  // A known line, on a screenshot: every pixel of its cells is the ink or
  // the paper that the character set's bitmap of its character gives.
  const known = 'Ag@ \u00A3\u00A9\u2191~_';
  const tape = writeTape(madeFolder, 'known.tap', program(nameOf('known'),
                                                          line(10, [0xEA, ...ascii('Ag@ '), 0x60, 0x7F, 0x5E, 0x7E, 0x5F])));
  await page.setInputFiles('#tape-input', tape);
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum');
  await view.locator('canvas[data-drawn]').first().waitFor();
  const shot = pngPixels(await view.screenshot({ scale: 'css', animations: 'disabled' }));
  const box = await view.evaluate((pre) => {
    const origin = pre.getBoundingClientRect();
    const r = pre.querySelector('canvas').getBoundingClientRect();
    return { left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height };
  });
  const pixel = box.width / 256;
  const row = box.height / (8 * pixel) - 1; // the last row, line 10's
  const text = `   10 REM ${known}`;
  let wrong = 0;
  [...text].forEach((character, column) => {
    const code = { '\u00A3': 0x60, '\u00A9': 0x7F, '\u2191': 0x5E }[character] ?? character.charCodeAt(0);
    const bitmap = characterSet[code - 0x20];
    for (let y = 0; y < 8 * pixel; ++y) {
      for (let x = 0; x < 8 * pixel; ++x) {
        const ink = bitmap[Math.floor(y / pixel)] >> (7 - Math.floor(x / pixel)) & 1;
        const got = shot(Math.round(box.left + (column * 8) * pixel + x), Math.round(box.top + row * 8 * pixel + y));
        const want = ink ? [0, 0, 0] : [215, 215, 215];
        if (got.some((channel, i) => channel !== want[i]) && ++wrong <= 3) {
          check(false, `${JSON.stringify(character)}'s pixel ${x},${y}: ${got}, not ${want}`);
        }
      }
    }
  });
  check(wrong === 0, `every pixel of ${JSON.stringify(text)} is its character's bitmap, black on white (${wrong} wrong)`);
  await viewSwitch.uncheck();
}
{
  // The rows as LIST prints them: lines wrapped at column 31 onto column 0
  // of the next row, in their colours across the wrap; the comma, TAB and
  // the cursor codes moving the printing, across rows, their spaces in the
  // colours of the moment; block graphics across a wrap; and the cells
  // that LIST does not print in a cleared screen's white.
  const a = (count, letter = 'A') => ascii(letter.repeat(count));
  const layoutLines = [
    line(10, [0xEA, ...a(20), 0x10, 0x02, ...a(40, 'B'), 0x11, 0x06, ...a(10, 'C')]), // wraps twice: INK 2, PAPER 6
    line(20, [0xEA, 0x10, 0x00, 0x11, 0x07, 0x06, ...ascii('X')]),                  // comma at column 10
    line(30, [0xEA, ...a(10), 0x11, 0x05, 0x06, ...ascii('Y')]),                    // comma at column 20, PAPER 5
    line(40, [0xEA, 0x11, 0x07, 0x17, 20, 0, ...ascii('T')]),                       // TAB 20 at column 10
    line(50, [0xEA, ...a(12), 0x17, 37, 0, ...ascii('U')]),                         // TAB 37 (5) at column 22
    line(60, [0xEA, ...ascii('AB'), 0x08, ...ascii('C')]),                          // 0x08 over the B
    line(70, [0xEA, ...a(22), 0x08, ...ascii('Z')]),                                // 0x08 at the wrap: column 31
    line(80, [0xEA, ...ascii('AB'), 0x08, 0x08, 0x10, 0x02, 0x09]),                 // 0x09 recolours the A
    line(90, [0xEA, ...a(21), 0x10, 0x02, 0x11, 0x06, 0x85, 0x84]),                 // blocks across the wrap
    line(100, [0xEA, ...ascii('E')]),
  ];
  const tape = writeTape(madeFolder, 'layout.tap', program(nameOf('layout'), layoutLines.flat()));
  await page.setInputFiles('#tape-input', tape);
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum');
  await view.locator('canvas[data-drawn]').first().waitFor();
  const rows = rowsFrom(await readScreen(view), '   10 REM ');
  const pad = (text) => text.padEnd(32, ' ');
  const want = [
    `   10 REM ${'A'.repeat(20)}BB`, 'B'.repeat(32), pad(`${'B'.repeat(6)}${'C'.repeat(10)}`),
    pad(`   20 REM ${' '.repeat(6)}X`),
    `   30 REM ${'A'.repeat(10)}${' '.repeat(12)}`, pad('Y'),
    pad(`   40 REM ${' '.repeat(10)}T`),
    pad(`   50 REM ${'A'.repeat(12)}`), pad(`${' '.repeat(5)}U`),
    pad('   60 REM AC'),
    `   70 REM ${'A'.repeat(21)}Z`,
    pad('   80 REM AB'),
    `   90 REM ${'A'.repeat(21)}\u2590`, pad('\u2597'),
    pad('  100 REM E'),
  ];
  const got = rows.map((row) => row.text);
  check(JSON.stringify(got) === JSON.stringify(want),
        `the rows are laid out as LIST prints them:\n${got.map((text) => `|${text}|`).join('\n')}\nnot\n` +
        `${want.map((text) => `|${text}|`).join('\n')}`);
  const [black, white, red, yellow, cyan] =
    ['rgb(0, 0, 0)', 'rgb(215, 215, 215)', 'rgb(215, 0, 0)', 'rgb(215, 215, 0)', 'rgb(0, 215, 215)'];
  // The colours of the cells that show a character (a space shows no ink).
  const colours = (row, from, to) => [...new Set(rows[row].cells.slice(from, to).filter((cell) => cell.character !== ' ')
    .map((cell) => `${cell.ink} on ${cell.paper}`))];
  const papers = (row, from, to) => [...new Set(rows[row].cells.slice(from, to).map((cell) => cell.paper))];
  for (const [got, wanted, what] of [
    [colours(0, 0, 30), [`${black} on ${white}`], 'the first row of line 10 is black on white up to INK 2'],
    [colours(0, 30, 32), [`${red} on ${white}`], 'INK 2 at the end of the first row'],
    [colours(1, 0, 32), [`${red} on ${white}`], 'INK 2 across the first wrap'],
    [colours(2, 0, 6), [`${red} on ${white}`], 'INK 2 across the second wrap'],
    [colours(2, 6, 16), [`${red} on ${yellow}`], 'PAPER 6 after it'],
    [papers(2, 16, 32), [white], 'the cells after the line\'s end are white'],
    [papers(4, 20, 32), [cyan], 'the comma\'s spaces have the paper of the moment'],
    [papers(5, 0, 1), [cyan], 'and so has what follows it on the next row'],
    [papers(5, 1, 32), [white], 'the rest of that row is white'],
    [colours(11, 10, 11), [`${red} on ${white}`], 'cursor right prints over the A in the colours of the moment'],
    [colours(11, 11, 12), [`${black} on ${white}`], 'the B after it keeps its colours'],
  ]) {
    check(JSON.stringify(got) === JSON.stringify(wanted), `${what}: ${JSON.stringify(got)}`);
  }
  const blockRow = rows[12].cells[31];
  const afterWrap = rows[13].cells[0];
  check([blockRow, afterWrap].every((cell) => cell.ink === red && cell.paper === yellow),
        `block graphics across a wrap keep their colours: ${JSON.stringify([blockRow, afterWrap].map((cell) => [cell.ink, cell.paper]))}`);
  const copied = await view.evaluate((pre) => pre.textContent);
  check(copied.includes(`   20 REM X\n   30 REM ${'A'.repeat(10)}Y\n   40 REM T\n`),
        `the view still copies as the lines' text, with no spaces of the moves: ${JSON.stringify(copied.slice(-200))}`);
  await viewSwitch.uncheck();
}

// ---- the TAP of a TZX, from the keyboard --------------------------------------

{
  const tape = madeTape('turbo.tzx');
  await page.setInputFiles('#tape-input', tape);
  const button = page.locator('#results button.download-tap');
  await button.focus();
  await keepDownloadPace();
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  check(fs.readFileSync(await download.path()).equals(expected.get(tape).tzx.tap), 'Enter downloads the TAP of a TZX');
}

// ---- the largest tape, timed --------------------------------------------

const largest = givenTapes.reduce((big, tape) => (fs.statSync(tape).size > fs.statSync(big).size ? tape : big),
                                  givenTapes[0]);
if (largest) {
  const times = [];
  for (let run = 0; run < 5; ++run) {
    await page.evaluate(() => {
      window.listingTimes = {};
      document.getElementById('tape-input').addEventListener('change', () => {
        window.listingTimes.chosen = performance.now();
      }, { capture: true, once: true });
      new MutationObserver((changes, observer) => {
        if (!document.querySelector('#results .listing, #results .failure')) return;
        observer.disconnect();
        window.listingTimes.shown = performance.now();
        requestAnimationFrame(() => setTimeout(() => { window.listingTimes.painted = performance.now(); }));
      }).observe(document.getElementById('results'), { childList: true, subtree: true });
    });
    await page.setInputFiles('#tape-input', largest);
    await page.waitForFunction(() => window.listingTimes.painted);
    const { chosen, shown, painted } = await page.evaluate(() => window.listingTimes);
    times.push([shown - chosen, painted - chosen]);
  }
  await checkArticle(page.locator('#results article').first(), largest, false);
  times.sort((a, b) => a[1] - b[1]);
  const [shown, painted] = times[Math.floor(times.length / 2)];
  console.log(`largest tape ${path.basename(largest)} (${fs.statSync(largest).size} bytes, ` +
              `listing ${expected.get(largest).listing.length} bytes): median of ${times.length} runs, ` +
              `chosen to listed ${shown.toFixed(1)} ms, to the next frame ${painted.toFixed(1)} ms`);
  // Its Spectrum view: the rows near sight are drawn, the others wait
  // until they are scrolled to.
  const started = await page.evaluate(() => performance.now());
  await viewSwitch.check();
  const view = page.locator('#results pre.spectrum').first();
  await view.locator('canvas[data-drawn]').first().waitFor();
  const { drawnAt, parts, drawnParts } = await view.evaluate((pre) => ({
    drawnAt: performance.now(), parts: pre.querySelectorAll('.screen-rows').length,
    drawnParts: pre.querySelectorAll('.screen-rows[data-shown]').length }));
  check(parts > drawnParts && drawnParts > 0, `only the rows near sight are drawn: ${drawnParts} of ${parts} canvases`);
  await view.evaluate((pre) => { pre.scrollTop = pre.scrollHeight; });
  await view.locator('.screen-rows:last-child canvas[data-drawn]').waitFor();
  check(await view.locator('.screen-rows:first-child canvas[data-drawn]').count() === 0,
        'rows scrolled far out of sight are let go');
  console.log(`largest tape's Spectrum view: ${parts} canvases of 64 rows, switched on to drawn ` +
              `${(drawnAt - started).toFixed(1)} ms`);
  await viewSwitch.uncheck();
}

// ---- the screenshot ---------------------------------------------------

{
  const real = givenTapes.find((tape) => path.basename(tape) === 'pattern.tap') || givenTapes[0];
  const shot = [real, madeTape('left-out.tzx')].filter(Boolean);
  await page.setInputFiles('#tape-input', shot);
  await page.locator('#results article').nth(shot.length - 1).locator('.listing, .failure').first().waitFor();
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(workFolder, 'page.png'), fullPage: true });
}

// ---- the requests -----------------------------------------------------

// The page itself asks for nothing once loaded. The browser may still ask
// the server whether the worker is new (it does so itself after a load):
// that request is the worker's update check, not the page's.
const servedByPageSince = (from) => served.slice(from).filter((pathname) => !isUpdateCheck(pathname));
const afterLoad = requests.slice(requestsAtLoad);
check(afterLoad.every((url) => url.startsWith('blob:')) && servedByPageSince(servedAtLoad).length === 0,
      `no request after the page has loaded (${[...afterLoad.filter((url) => !url.startsWith('blob:')),
                                                ...servedByPageSince(servedAtLoad)].join(' ')})`);

// ---- opened again with no network ---------------------------------------

// Loads `address` in `tab` and waits until the page says it is kept: by
// then its worker has asked for a newer build and any it found has taken
// over.
async function loadKept(tab, address) {
  await tab.goto(address);
  await tab.locator('#program-state', { hasText: keptState }).waitFor();
}

{
  await setNetwork(false);
  const servedBefore = served.length;
  for (const address of [`${origin}/`, `${origin}/?from=home`, `${origin}/#top`]) {
    await loadKept(page, address);
    const tape = madeTape('standard.tzx');
    await page.setInputFiles('#tape-input', tape);
    await checkArticle(page.locator('#results article').first(), tape, true);
    check(servedByPageSince(servedBefore).length === 0,
          `the page opens offline at ${address} and lists, from the files the browser keeps ` +
          `(${servedByPageSince(servedBefore).join(' ')})`);
  }
}

// ---- rebuilt pages replace the stored one -------------------------------

// The scripts of the page, and the variable that each tells its build in.
const buildVariables = [['page.js', 'pageBuild'], ['programs.js', 'loaderBuild'], ['zip.js', 'zipBuild'],
                        ['screen.js', 'screenBuild'], ['explanations.js', 'explanationsBuild']];

// A copy of `built` with the build's name in each kind of file the page
// loads: index.html, the style sheet, each script (first thing, so that a
// script stopped by a reload has told it) and the programs (a custom
// section of the WebAssembly module). Its file names, index.html, manifest
// and service worker are written again as the build writes them, and
// every file gets the time `time`, as a deploy's files do: a server's
// Last-Modified then tells it from the build before only if it came in
// another second.
function rebuiltPage(built, name, time) {
  const rebuilt = path.resolve(workFolder, `rebuilt-${name}`);
  fs.rmSync(rebuilt, { recursive: true, force: true });
  fs.cpSync(built, rebuilt, { recursive: true });
  const file = (plain) => path.join(rebuilt, builtName(rebuilt, plain));
  fs.writeFileSync(file('index.html'),
                   fs.readFileSync(file('index.html'), 'utf8').replace('<head>\n', `<head>\n<meta name="build" content="${name}">\n`));
  fs.appendFileSync(file('style.css'), `\n:root { --build: "${name}"; }\n`);
  for (const [script, variable] of buildVariables)
    fs.writeFileSync(file(script), `globalThis.${variable} = '${name}';\n${fs.readFileSync(file(script), 'utf8')}`);
  const section = Buffer.concat([Buffer.from([5]), Buffer.from('build'), Buffer.from(name)]);
  fs.appendFileSync(file('programs.wasm'), Buffer.concat([Buffer.from([0, section.length]), section]));
  const written = spawnSync('cmake', [`-DWEB_DIR=${rebuilt}`, '-P', serviceWorkerScript]);
  check(written.status === 0, `the rebuilt page's service worker is written: ${written.stderr}`);
  for (const made of fs.readdirSync(rebuilt)) fs.utimesSync(path.join(rebuilt, made), time / 1000, time / 1000);
  return rebuilt;
}

// The builds of what `tab` loaded, as the files themselves say: index.html,
// the style sheet, the scripts and the programs.
function buildsLoaded(tab) {
  return tab.evaluate((variables) => [
    document.querySelector('meta[name="build"]')?.content ?? '',
    getComputedStyle(document.documentElement).getPropertyValue('--build').replaceAll('"', '').trim(),
    ...variables.map((variable) => globalThis[variable] ?? ''),
  ].join(' '), [...buildVariables.map(([, variable]) => variable), 'programsBuild']);
}
const allOf = (name) => Array(2 + buildVariables.length + 1).fill(name).join(' ');

// The programs' build, read as the page compiles them.
await context.addInitScript(() => {
  const compile = WebAssembly.compile;
  WebAssembly.compile = async (bytes) => {
    const compiled = await compile(bytes);
    const [section] = WebAssembly.Module.customSections(compiled, 'build');
    globalThis.programsBuild = section && new TextDecoder().decode(section);
    return compiled;
  };
});

// Each load's builds as its files tell them, when they do: so a load that
// the next one cuts short still tells what it had.
const loadBuilds = new Map();
await context.exposeBinding('buildLoaded', (source, load, file, build) => {
  if (!loadBuilds.has(load)) loadBuilds.set(load, new Map());
  if (build) loadBuilds.get(load).set(file, build);
});
await context.addInitScript((variables) => {
  const load = `${performance.timeOrigin} ${Math.random()}`;
  const tell = (file, build) => globalThis.buildLoaded?.(load, file, build);
  for (const variable of variables) {
    let build;
    Object.defineProperty(globalThis, variable, {
      configurable: true,
      get: () => build,
      set: (told) => { build = told; tell(variable, told); },
    });
  }
  document.addEventListener('DOMContentLoaded', () => tell('index.html', document.querySelector('meta[name="build"]')?.content));
  addEventListener('load', () => tell('style.css', getComputedStyle(document.documentElement).getPropertyValue('--build')
    .replaceAll('"', '').trim()));
}, [...buildVariables.map(([, variable]) => variable), 'programsBuild']);
// The loads told since loadBuilds was cleared that had files of two builds.
const mixedLoads = () => [...loadBuilds.values()].filter((files) => new Set(files.values()).size > 1)
  .map((files) => [...files].map(([file, build]) => `${file} ${build}`).join(', '));

// Whether the newer build's notice shows in `tab` within a few seconds.
const noticeShows = (tab) => tab.locator('#newer-build').waitFor({ state: 'visible', timeout: 10000 }).then(() => true, () => false);

let rootCaches; // the caches of the page at / once it is rebuilt
{
  // Three rebuilds, each served after a visit with no network, and each
  // followed by quick loads, in the one tab and in new ones. Every load is
  // of one build, and the second load after a rebuild is of the new one;
  // the first, of the build before, says that a newer one has arrived.
  // The second rebuild comes within the second of the first, so that the
  // server's Last-Modified cannot tell them apart. The browser keeps each
  // new build's cache and the one before it. A tab left open on the build
  // before the last says that a newer one has arrived, changes nothing
  // until asked, and reloads into it.
  const names = ['B', 'C', 'D'];
  const deployed = Date.now();
  const times = [deployed, deployed, deployed + 2000];
  let tab = page;
  let oldTab;
  let kept = await page.evaluate(() => caches.keys());
  for (const [round, name] of names.entries()) {
    const rebuilt = rebuiltPage(webFolder, name, times[round]);
    if (round === 2) {
      oldTab = await context.newPage();
      await loadKept(oldTab, `${origin}/`);
    }
    await setNetwork(false);
    await loadKept(tab, `${origin}/`);
    webRoot = rebuilt;
    await setNetwork(true);
    const seen = [];
    let lastLoad;
    for (let load = 1; load <= 3; ++load) {
      if (round === 1) { // new tabs, the last one closed first
        await tab.close();
        tab = await context.newPage();
      }
      lastLoad = requests.length;
      await loadKept(tab, `${origin}/`);
      const builds = await buildsLoaded(tab);
      seen.push(builds);
      if (builds !== allOf(name)) {
        check(await noticeShows(tab), `a load of the build before ${name} says that a newer one has arrived`);
      } else {
        check(await tab.locator('#newer-build').isHidden(), `a load of ${name} says nothing of a newer one`);
      }
    }
    const lastLoadAsked = requests.slice(lastLoad);
    const whole = seen.every((builds) => new Set(builds.split(' ')).size === 1);
    check(whole, `each load after rebuild ${name} is of one build (${seen.join(', ')})`);
    check(seen.slice(1).every((builds) => builds === allOf(name)),
          `from the second load after rebuild ${name} on, the page is of it (${seen.join(', ')})`);
    const stored = await tab.evaluate(() => caches.keys());
    const worker = fs.readFileSync(path.join(rebuilt, 'service-worker.js'), 'utf8');
    check(stored.length === 2 && stored[0] === kept.at(-1) && worker.includes(`'${stored[1].split(' ').pop()}'`),
          `rebuild ${name}'s files are kept in a cache of its build, beside the one before (${kept} became ${stored})`);
    if (round > 0) {
      // A file named with a build is that build's, from its cache, though
      // the server has another by now; a build whose cache is gone gets a
      // plain failure from the server, which has no file of that name.
      // (Asked past the browser's HTTP cache, which may still hold a
      // dropped build's file for as long as it judges it fresh, from its
      // Last-Modified: that build's own bytes, but not the server's answer.)
      const answers = await tab.evaluate((marks) => Promise.all(marks.map((mark) =>
        fetch(`style.${mark}.css`, { cache: 'no-store' }).then((response) => (response.ok ? response.text() : 'failed'))
          .then((text) => (text === 'failed' ? text : /--build: "(\w+)"/.exec(text)?.[1] ?? 'unmarked'), () => 'failed'))),
      [stored[0], kept[0]].map((cache) => cache.split(' ').pop()));
      check(answers.join(' ') === `${names[round - 1]} failed`,
            `after rebuild ${name}, the build before is answered from its cache and the one before that not at all (${answers})`);
    }
    // The last load asked for each script, style sheet and module of the
    // page by the new build's name for it: so whoever answers, it is that
    // build's.
    const build = stored[1].split(' ').pop();
    const asked = lastLoadAsked.map((url) => new URL(url))
      .filter((url) => url.origin === origin && /\.(js|css|wasm)$/.test(url.pathname) && !isUpdateCheck(url.pathname));
    const askedFiles = [...new Set(asked.map((url) => url.pathname))].sort().join(' ');
    check(askedFiles === ['explanations.js', 'page.js', 'programs.js', 'programs.wasm', 'screen.js', 'style.css', 'zip.js']
      .map((file) => `/${file.replace(/\.[^.]+$/, `.${build}$&`)}`).join(' '),
          `after rebuild ${name}, each file a load asks for has the build in its name (${askedFiles})`);
    kept = stored;
  }
  check(await noticeShows(oldTab) && await buildsLoaded(oldTab) === allOf('C'),
        'a tab left on build C says that a newer one has arrived, and still shows C');
  await oldTab.locator('#newer-build button').click();
  await oldTab.waitForLoadState('load');
  await oldTab.locator('#program-state', { hasText: keptState }).waitFor();
  check(await buildsLoaded(oldTab) === allOf('D') && await oldTab.locator('#newer-build').isHidden(),
        'its button reloads it as build D, which says nothing of a newer one');
  await oldTab.close();
  await setNetwork(false);
  await loadKept(tab, `${origin}/`);
  check(await buildsLoaded(tab) === allOf('D'), 'offline, the page opens as rebuilt last');
  await setNetwork(true);
  rootCaches = kept;

  // Deploys while the page is reloaded as fast as it loads, each on a fresh
  // deploy's file times: three reloads, each at the load event of the one
  // before, then one let finish, so that the new worker takes over while
  // loads are fetching their files. No load has files of two builds, as
  // the files tell; the load let finish has the new build taken over (not
  // left waiting the half minute that Chromium may leave it waiting for
  // the worker before it to end), and the next load is of it.
  for (const name of ['F', 'G', 'H', 'I', 'J', 'K', 'L', 'M']) {
    webRoot = rebuiltPage(webFolder, name, Date.now());
    loadBuilds.clear();
    for (let load = 0; load < 3; ++load) await tab.reload({ waitUntil: 'load' });
    await tab.reload();
    const tookOver = await tab.locator('#program-state', { hasText: keptState }).waitFor({ timeout: 15000 })
      .then(() => true, () => false);
    if (!check(tookOver, `after fast reloads, rebuild ${name} takes over at the next load, not tens of seconds later`)) {
      // Loads stall until it has: wait for it, and go on to the next.
      await tab.waitForFunction(async () => !(await navigator.serviceWorker.getRegistration()).waiting, null,
                                { timeout: 60000, polling: 500 });
      continue;
    }
    await loadKept(tab, `${origin}/`);
    check(await buildsLoaded(tab) === allOf(name), `after fast reloads, the next load is of rebuild ${name}`);
    const mixed = mixedLoads();
    check(mixed.length === 0, `no load around rebuild ${name} has files of two builds (${mixed.join(' / ')})`);
  }
  // The caches as they stay, once the last worker has taken over.
  await tab.waitForFunction(async () => !(await navigator.serviceWorker.getRegistration()).waiting, null,
                            { timeout: 60000, polling: 500 });
  rootCaches = await tab.evaluate(() => caches.keys());
}

// ---- two copies of the page on one server --------------------------------

{
  // Each copy's worker keeps its own caches: a copy that installs, and
  // then replaces its build, leaves the other copy's caches alone.
  const tab = await context.newPage();
  const ofRoot = (name) => name.startsWith(`lystrel page ${origin}/ `);
  copyRoot = webFolder;
  await loadKept(tab, `${origin}/copy/`);
  copyRoot = rebuiltPage(webFolder, 'E', Date.now());
  await loadKept(tab, `${origin}/copy/`);
  await loadKept(tab, `${origin}/copy/`);
  check(await buildsLoaded(tab) === allOf('E'), 'the copy of the page moves to its own rebuild');
  const stored = await tab.evaluate(() => caches.keys());
  const ofCopy = stored.filter((name) => name.startsWith(`lystrel page ${origin}/copy/ `));
  check(rootCaches.length === 2 && ofCopy.length === 2 &&
        JSON.stringify(stored.filter(ofRoot)) === JSON.stringify(rootCaches),
        `the two copies keep caches of their own (${rootCaches.join(', ')} became ${stored.join(', ')})`);
  await tab.close();
}

const away = requests.filter((url) => !url.startsWith('blob:') && new URL(url).origin !== origin);
check(away.length === 0, `no request leaves 127.0.0.1 (${away.join(' ')})`);

await context.close();
server.close();

console.log(`${tapes.length} tapes, ${zipCases.length} archives, ${requests.length} requests ` +
            `(${requestsAtLoad} at load)`);
if (failures.length) {
  console.log(`${failures.length} checks failed`);
  process.exit(1);
}
console.log('the page lists every tape as the tools do');
