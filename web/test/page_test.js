// Drives the built web page in the system's Chromium and checks that it
// lists every tape exactly as the native tool does.
//
//   node page_test.js <web folder> <native lystrel> <README.md> <work folder> <tape>...
//
// The page is served from 127.0.0.1 by a small server of this script. Each
// tape given, and the hand-made tapes below (every format error the README
// explains, odd tape names, odd file names), is chosen through the page's
// own file input, one at a time and then all at once, and some are dropped
// on it or chosen from the keyboard. A listing is read from the page and
// from its download and both must equal the native tool's output byte for
// byte; a failed run must show the native tool's message, its exit status
// and the explanation of the README's first matching row. Every request is
// watched: none may leave 127.0.0.1, and none may be made after the page
// has loaded (the conversions run offline). The work folder gets the
// hand-made tapes, the native outputs and the screenshot page.png.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [webFolder, nativeLystrel, readmePath, workFolder, ...givenTapes] = process.argv.slice(2);
if (!workFolder) {
  console.error('Use: node page_test.js <web folder> <native lystrel> <README.md> <work folder> <tape>...');
  process.exit(2);
}

// The page, its script and WebAssembly must stay below this, uncompressed.
const sizeBudget = 150 * 1000;

const failures = [];
function check(condition, what) {
  if (!condition) {
    failures.push(what);
    console.log(`FAIL: ${what}`);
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

// Every byte of line text that the listing writes plainly or as an escape.
const everyTextByte = Array.from({ length: 256 }, (_, b) => b).filter((b) => b !== 0x0D && b !== 0x0E);

const handMadeTapes = [
  // Each format error that the README explains.
  ['code-block.tap', programHeader(nameOf('screen'), 6912, 3)],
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
];

fs.mkdirSync(workFolder, { recursive: true });
const madeFolder = path.join(workFolder, 'tapes');
fs.rmSync(madeFolder, { recursive: true, force: true });
fs.mkdirSync(madeFolder);
const madeTapes = handMadeTapes.map(([name, bytes]) => {
  const file = path.join(madeFolder, name);
  fs.writeFileSync(file, Uint8Array.from(bytes));
  return file;
});
const tapes = [...givenTapes, ...madeTapes];

// ---- what the native tool does with each tape -------------------------

const nativeFolder = path.join(workFolder, 'native');
fs.rmSync(nativeFolder, { recursive: true, force: true });
fs.mkdirSync(nativeFolder);
const expected = new Map(tapes.map((tape, index) => {
  const output = path.join(nativeFolder, `${index}.bas`);
  const run = spawnSync(nativeLystrel, [tape, output]);
  if (run.error) throw run.error;
  return [tape, { status: run.status, listing: fs.readFileSync(output), message: run.stderr }];
}));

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

// ---- the server -------------------------------------------------------

const webRoot = path.resolve(webFolder);
const served = [];
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png' };
const server = http.createServer((request, response) => {
  const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  served.push(pathname);
  const file = path.join(webRoot, pathname.endsWith('/') ? `${pathname}index.html` : pathname);
  if (!file.startsWith(webRoot + path.sep) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Cache-Control': 'no-store' });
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

const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0, // a root user's Chromium runs without its sandbox
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1000, height: 800 } });
await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });

// Every request of the page, whatever its kind; one that would leave
// 127.0.0.1 is counted and stopped.
const requests = [];
context.on('request', (request) => requests.push(request.url()));
await context.route('**/*', (route) => {
  const url = new URL(route.request().url());
  if (url.origin === origin) route.continue();
  else route.abort('blockedbyclient');
});

const page = await context.newPage();
// Take file choosers over from the start: switched on only when a test
// waits for one, the take-over can come after the key that opens it.
page.on('filechooser', () => {});
page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
page.on('console', (message) => {
  if (message.type() === 'error' || message.type() === 'warning')
    check(false, `no console ${message.type()}: ${message.text()}`);
});

await page.goto(`${origin}/`);
await page.locator('#program-state', { hasText: 'Ready' }).waitFor();
await page.waitForLoadState('networkidle');

// ---- the sizes --------------------------------------------------------

const loaded = requests.map((url) => new URL(url).pathname);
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
  check(loaded.includes(name === 'index.html' ? '/' : `/${name}`), `the page loads ${name}`);

// From here on the page is offline: a conversion that needed the network
// would fail, and any request at all is a fault.
const requestsAtLoad = requests.length;
const servedAtLoad = served.length;
await context.setOffline(true);

// ---- reading the page -------------------------------------------------

function latin1(bytes) {
  return Buffer.from(bytes).toString('latin1');
}

// The page's text of a listing as bytes: one character per byte.
function textBytes(text) {
  const codes = Array.from(text, (c) => c.codePointAt(0));
  return codes.every((code) => code < 0x100) ? Buffer.from(codes) : null;
}

function listingName(tape) {
  return path.basename(tape).replace(/\.tap$/i, '') + '.bas';
}

// Checks the article shown for `tape`; `full` adds the download and copy.
async function checkArticle(article, tape, full) {
  const name = path.basename(tape);
  const want = expected.get(tape);
  const what = `${name} (${want.status === 0 ? 'listed' : `status ${want.status}`})`;
  await article.locator('.listing, .failure').waitFor();
  check(await article.locator('.tape-name').textContent() === name, `${what}: shown under its file name`);
  check(await article.locator('img, script').count() === 0, `${what}: its name stays text`);

  if (want.status !== 0) {
    check(await article.locator('.listing').count() === 0, `${what}: no listing shown`);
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

  const shown = textBytes(await article.locator('.listing').textContent());
  check(shown && shown.equals(want.listing), `${what}: the listing on the page is the tool's, byte for byte`);
  check(await article.locator('.failure').count() === 0, `${what}: no message shown`);
  if (!full) return;

  const downloadButton = article.locator('button.download');
  check(await downloadButton.textContent() === `Download ${listingName(tape)}`, `${what}: the download is named`);
  const [download] = await Promise.all([page.waitForEvent('download'), downloadButton.click()]);
  const downloaded = fs.readFileSync(await download.path());
  check(downloaded.equals(want.listing), `${what}: the download is the tool's listing, byte for byte`);
  if (!/[<>"]/.test(name)) {
    check(download.suggestedFilename() === listingName(tape),
          `${what}: the download is called ${listingName(tape)}, not ${download.suggestedFilename()}`);
  }

  await article.locator('button.copy').click();
  await article.locator('.copy-state', { hasText: 'Copied' }).waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  // The clipboard carries text lines, and ends them as the system does.
  check(copied.replaceAll('\r\n', '\n') === latin1(want.listing).replaceAll('\r\n', '\n'),
        `${what}: the copy is the listing's text`);
}

// ---- one tape at a time, through the file input -----------------------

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
  await articles.nth(tapes.length - 1).locator('.listing, .failure').waitFor();
  check(await articles.count() === tapes.length, `all ${tapes.length} tapes at once, each listed`);
  for (let i = 0; i < tapes.length; ++i) await checkArticle(articles.nth(i), tapes[i], false);
}

// ---- dropped on the page ---------------------------------------------

const dropped = [tapes[0], madeTapes[3]];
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
  await articles.nth(dropped.length - 1).locator('.listing, .failure').waitFor();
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
  // From the top of the page, Tab reaches the drop zone, then the file
  // input.
  await page.click('h1');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'drop-zone', 'Tab reaches the drop zone first');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'tape-input', 'Tab then reaches the file input');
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
}

// ---- the screenshot ---------------------------------------------------

{
  const real = givenTapes.find((tape) => path.basename(tape) === 'pattern.tap') || givenTapes[0];
  const shot = [real, madeTapes[3]].filter(Boolean);
  await page.setInputFiles('#tape-input', shot);
  await page.locator('#results article').nth(shot.length - 1).locator('.listing, .failure').waitFor();
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(workFolder, 'page.png'), fullPage: true });
}

// ---- the requests -----------------------------------------------------

const afterLoad = requests.slice(requestsAtLoad);
check(afterLoad.every((url) => url.startsWith('blob:')) && served.length === servedAtLoad,
      `no request after the page has loaded (${afterLoad.filter((url) => !url.startsWith('blob:')).join(' ')})`);
const away = requests.filter((url) => !url.startsWith('blob:') && new URL(url).origin !== origin);
check(away.length === 0, `no request leaves 127.0.0.1 (${away.join(' ')})`);

await browser.close();
server.close();

console.log(`${tapes.length} tapes, ${requests.length} requests (${requestsAtLoad} at load)`);
if (failures.length) {
  console.log(`${failures.length} checks failed`);
  process.exit(1);
}
console.log('the page lists every tape as the tool does');
