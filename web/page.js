// The page: each file chosen or dropped is listed by fresh runs of the
// tools' own main, compiled to WebAssembly, on an in-memory file system:
//
// - a TAP tape:  lystrel input.tap output.bas
// - a TZX tape:  tzx2tap input.tzx output.tap, then lystrel on that TAP
// - a ZIP archive: each TAP or TZX tape in it, as if dropped alone.
//
// The bytes decide which (the TZX and ZIP signatures), never the name.
// Each tape is shown under its name: the listing with a download and a copy
// button, or the tool's message; for a TZX also what tzx2tap said and the
// TAP it wrote. Nothing is sent anywhere: the WebAssembly is fetched and
// compiled once, when the page loads, and every run after that happens
// here. The service worker keeps the page's files for opening it offline.

import createLystrel from './lystrel.js';
import createTzx2tap from './tzx2tap.js';
import { explanations } from './explanations.js';
import { entryLimit, isZip, readArchive, readEntry, ZipError } from './zip.js';

const input = document.getElementById('tape-input');
const dropZone = document.getElementById('drop-zone');
const programState = document.getElementById('program-state');
const results = document.getElementById('results');

const exitFormatError = 13;
const exitBlocksLeftOut = 6;

// lystrel reads no further than a tape's first two blocks, under 65,600
// bytes, so no more than this much of a TAP file is handed to it: listing
// a large file dropped by mistake costs no more than listing a tape.
const tapeReadLimit = 1 << 20;

// tzx2tap reads the whole TZX; a larger one than this is not read (the
// same limit as for a tape in an archive).
const tzxReadLimit = entryLimit;

// "ZXTape!" and the end-of-text byte.
const tzxSignature = [0x5A, 0x58, 0x54, 0x61, 0x70, 0x65, 0x21, 0x1A];

function isTzx(bytes) {
  return tzxSignature.every((byte, at) => bytes[at] === byte);
}

// Compiled once; each run instantiates it afresh. (Read whole rather than
// streamed, so that any server's type for .wasm will do.)
function compile(file) {
  return fetch(new URL(file, import.meta.url))
    .then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
}

const lystrel = { create: createLystrel, compiled: compile('lystrel.wasm') };
const tzx2tap = { create: createTzx2tap, compiled: compile('tzx2tap.wasm') };

// The browser keeps the page's files (service-worker.js) where it allows
// service workers: a page from https or from this machine.
const keptForOffline = ('serviceWorker' in navigator
  ? navigator.serviceWorker.register('service-worker.js').then(() => navigator.serviceWorker.ready)
  : Promise.reject(new Error('no service workers here'))).then(() => true, () => false);

Promise.all([lystrel.compiled, tzx2tap.compiled]).then(
  () => {
    programState.textContent = 'Ready: from here on the page needs no network.';
    keptForOffline.then((kept) => {
      if (kept) {
        programState.textContent = 'Ready: from here on the page needs no network, ' +
                                   'and this browser keeps it for opening with none.';
      }
    });
  },
  (error) => { programState.textContent = `The programs could not be loaded: ${error.message}`; });

// Runs `program` once, in an instance of its own, as `program inputName
// outputName` with `bytes` (a Uint8Array) in the input file: returns its
// exit status, the bytes of its output file and of its messages.
async function run(program, bytes, inputName, outputName) {
  const compiled = await program.compiled;
  const messages = [];
  let notInstantiated;
  const instantiationFailed = new Promise((resolve, reject) => { notInstantiated = reject; });
  const instance = await Promise.race([
    instantiationFailed,
    program.create({
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(compiled, imports)
          .then((made) => receiveInstance(made, compiled), notInstantiated);
        return {};
      },
      stdin: () => null,
      stdout: (byte) => messages.push(byte), // the usage text, which two arguments never get
      stderr: (byte) => messages.push(byte),
    }),
  ]);
  instance.FS.writeFile(inputName, bytes);
  const status = instance.callMain([inputName, outputName]);
  let output = new Uint8Array(0);
  try {
    output = instance.FS.readFile(outputName);
  } catch {
    // Not created: the run ended before it opened its output.
  }
  return { status, output, message: Uint8Array.from(messages) };
}

// Bytes to text, one character per byte of the same code (ISO-8859-1), so
// that the text shows every byte the tool wrote and nothing else.
function latin1(bytes) {
  let text = '';
  const chunk = 0x2000;
  for (let at = 0; at < bytes.length; at += chunk)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + chunk));
  return text;
}

// The README's explanation of a format error: the first row whose message
// matches, YY standing for any byte.
function explanationOf(message) {
  for (const [pattern, explanation] of explanations) {
    const source = pattern.split('YY')
      .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
      .join('[0-9A-F]{2}');
    if (new RegExp(`^${source}$`).test(message)) return explanation;
  }
  return null;
}

function element(name, className, text) {
  const made = document.createElement(name);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The explanation's `inline code` as code elements, the rest as text.
function explanationElement(explanation) {
  const paragraph = element('p', 'explanation');
  explanation.split('`').forEach((part, index) => {
    paragraph.append(index % 2 ? element('code', null, part) : part);
  });
  return paragraph;
}

// A tape's name without its folders and without its .tap or .tzx, to
// which the downloads add theirs.
function baseName(tapeName) {
  return tapeName.replace(/^.*[/\\]/, '').replace(/\.(tap|tzx)$/i, '');
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = element('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // Kept a while: some browsers read the bytes after the click has returned.
  setTimeout(() => URL.revokeObjectURL(url), 30000);
}

function downloadButton(className, bytes, name) {
  const button = element('button', className, `Download ${name}`);
  button.addEventListener('click', () => download(bytes, name));
  return button;
}

async function copy(text, listingElement, state) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // No clipboard access (a page served over plain HTTP from another
    // machine, say): copy the selected listing the old way.
    const selection = getSelection();
    selection.selectAllChildren(listingElement);
    const copied = document.execCommand('copy');
    selection.removeAllRanges();
    if (!copied) {
      state.textContent = 'Could not copy: select the listing and copy it by hand.';
      return;
    }
  }
  state.textContent = 'Copied.';
}

function listedTape(name, listing) {
  const text = latin1(listing);
  const lines = text.split('\n').length - 1;
  const part = element('div', 'listing-part');
  const tools = element('div', 'tools');
  const copyButton = element('button', 'copy', 'Copy');
  const state = element('span', 'copy-state');
  state.setAttribute('role', 'status');
  const listingElement = element('pre', 'listing', text);
  listingElement.tabIndex = 0; // it scrolls, so the keyboard can reach it
  listingElement.setAttribute('aria-label', `Listing of ${name}`);
  copyButton.addEventListener('click', () => copy(text, listingElement, state));
  tools.append(element('span', 'summary', `${lines} lines, ${listing.length} bytes`),
               downloadButton('download', listing, `${baseName(name)}.bas`), copyButton, state);
  part.append(tools, listingElement);
  return part;
}

function failedTape(status, message) {
  const part = element('div', 'failure');
  const text = latin1(message).replace(/\n$/, '');
  const messageLine = element('p', 'message');
  messageLine.append(element('code', null, text));
  part.append(messageLine);
  const explanation = status === exitFormatError ? explanationOf(text) : null;
  if (explanation) part.append(explanationElement(explanation));
  part.append(element('p', 'status', `lystrel stopped with exit status ${status}.`));
  return part;
}

// What each exit status of tzx2tap means for the TAP it wrote.
const conversionOutcomes = new Map([
  [0, 'every data block was kept'],
  [exitBlocksLeftOut, 'the blocks named above were left out, since they hold sound or data that ' +
                      'a TAP file has no form for; every other data block was kept'],
  [exitFormatError, 'the TZX file is cut short; every data block before the cut was kept'],
]);

// What tzx2tap said and wrote: its messages, its status in plain words and
// the TAP, to download.
function conversionPart(name, conversion) {
  const part = element('div', 'conversion');
  const lines = latin1(conversion.message).split('\n').filter((line) => line !== '');
  if (lines.length) {
    const list = element('ul', 'tzx-messages');
    for (const line of lines) {
      const item = element('li', 'tzx-message');
      item.append(element('code', null, line));
      list.append(item);
    }
    part.append(list);
  }
  const outcome = conversionOutcomes.get(conversion.status);
  part.append(element('p', 'tzx-status', outcome
    ? `tzx2tap turned this TZX file into a TAP file with exit status ${conversion.status}: ${outcome}.`
    : `tzx2tap stopped with exit status ${conversion.status}.`));
  const tap = conversion.output;
  const summary = element('p', 'tap-summary');
  if (tap.length === 0) {
    summary.textContent = 'The TAP file it wrote is empty: no block of this TZX file holds data ' +
                          'that a TAP file can carry.';
  } else {
    summary.append(`The TAP file it wrote: ${tap.length} bytes. `,
                   downloadButton('download-tap', tap, `${baseName(name)}.tap`));
  }
  part.append(summary);
  return part;
}

// Lists the tape `bytes` named `name` into `article`: a TZX goes through
// tzx2tap first, and lystrel lists the TAP it wrote.
async function listTape(bytes, name, article) {
  let tap = bytes;
  if (isTzx(bytes)) {
    const conversion = await run(tzx2tap, bytes, 'input.tzx', 'output.tap');
    article.append(conversionPart(name, conversion));
    tap = conversion.output;
  }
  const listed = await run(lystrel, tap, 'input.tap', 'output.bas');
  article.classList.add(listed.status === 0 ? 'listed' : 'failed');
  article.append(listed.status === 0 ? listedTape(name, listed.output) : failedTape(listed.status, listed.message));
}

// A file or an archive's entry that could not be listed, and why.
function failedPart(article, message) {
  const part = element('div', 'failure');
  part.append(element('p', 'message', message));
  article.classList.add('failed');
  article.append(part);
}

function tapeArticle(heading) {
  const article = element('article', 'tape');
  article.append(element('h2', 'tape-name', heading));
  return article;
}

// A TAP or TZX tape in an archive, by its name (any case, in any folder),
// other than the copies of macOS's file information that its archiver
// adds (under __MACOSX/, or named ._NAME).
function isTapeEntry(name) {
  const folders = name.split(/[/\\]/);
  const file = folders.pop();
  return /\.(tap|tzx)$/i.test(file) && !file.startsWith('._') && !folders.includes('__MACOSX');
}

function isFileEntry(name) {
  return !/[/\\]$/.test(name) && !name.split(/[/\\]/).some((part) => part === '__MACOSX' || part.startsWith('._'));
}

// The few entries named for an archive with no tape in it.
const entriesNamed = 5;

function noTapeMessage(entries) {
  const files = entries.map((entry) => entry.name).filter(isFileEntry);
  if (files.length === 0) return 'This ZIP archive holds no tape, and no file at all.';
  const named = files.slice(0, entriesNamed).join(', ');
  const rest = files.length - entriesNamed;
  return `This ZIP archive holds no TAP or TZX tape. It holds ${named}` +
         (rest > 0 ? ` and ${rest} other ${rest === 1 ? 'file' : 'files'}.` : '.');
}

// Lists each tape of the archive `file` under its own heading, in archive
// order, in place of `article`.
async function showArchive(file, article) {
  let entries;
  try {
    entries = await readArchive(file);
  } catch (error) {
    if (!(error instanceof ZipError)) throw error;
    failedPart(article, `This file starts as a ZIP archive, but cannot be read: ${error.message}.`);
    return;
  }
  const tapes = entries.filter((entry) => isTapeEntry(entry.name));
  if (tapes.length === 0) {
    failedPart(article, noTapeMessage(entries));
    return;
  }
  const articles = tapes.map((entry) => tapeArticle(`${file.name}: ${entry.name}`));
  article.replaceWith(...articles);
  for (let i = 0; i < tapes.length; ++i) {
    try {
      await listTape(await readEntry(file, tapes[i]), tapes[i].name, articles[i]);
    } catch (error) {
      failedPart(articles[i], error instanceof ZipError ? `Cannot open this entry: ${error.message}.`
                                                        : `Could not list this tape: ${error.message}`);
    }
  }
}

// Lists the file (a tape, or an archive of tapes) in `article`.
async function showFile(file, article) {
  try {
    const start = new Uint8Array(await file.slice(0, tapeReadLimit).arrayBuffer());
    if (isZip(start)) {
      await showArchive(file, article);
    } else if (isTzx(start) && file.size > tzxReadLimit) {
      failedPart(article, `This TZX file is larger than ${tzxReadLimit >> 20} MiB, more than any tape, ` +
                          'so the page does not read it.');
    } else {
      const whole = isTzx(start) && file.size > start.length;
      await listTape(whole ? new Uint8Array(await file.arrayBuffer()) : start, file.name, article);
    }
  } catch (error) {
    failedPart(article, `Could not list this file: ${error.message}`);
  }
}

// Lists the files in the order given, each under its own heading (an
// archive's tapes each under theirs); a new choice replaces the tapes
// shown before.
async function showFiles(files) {
  if (files.length === 0) return;
  results.replaceChildren();
  results.setAttribute('aria-busy', 'true');
  const articles = files.map((file) => results.appendChild(tapeArticle(file.name)));
  for (let i = 0; i < files.length; ++i)
    await showFile(files[i], articles[i]);
  results.setAttribute('aria-busy', 'false');
}

input.addEventListener('change', () => {
  const files = Array.from(input.files);
  input.value = '';
  showFiles(files);
});

dropZone.addEventListener('keydown', (event) => {
  if (event.target !== dropZone || (event.key !== 'Enter' && event.key !== ' ')) return;
  event.preventDefault();
  input.click();
});

dropZone.addEventListener('click', (event) => {
  if (event.target.closest('input, label')) return;
  input.click();
});

// Files dropped anywhere on the page are listed (and not opened by the
// browser in place of the page); the zone shows that it will take them.
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  dropZone.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) dropZone.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dropZone.classList.remove('dragging');
  showFiles(Array.from(event.dataTransfer.files));
});
