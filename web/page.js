// The page: each tape chosen or dropped is listed by a fresh run of the
// tool's own main (lystrel.js and lystrel.wasm), `lystrel input.tap
// output.bas` on an in-memory file system, and shown under its file name:
// the listing with a download and a copy button, or the tool's message.
// Nothing is sent anywhere: the WebAssembly is fetched and compiled once,
// when the page loads, and every run after that happens here.

import createLystrel from './lystrel.js';
import { explanations } from './explanations.js';

const input = document.getElementById('tape-input');
const dropZone = document.getElementById('drop-zone');
const programState = document.getElementById('program-state');
const results = document.getElementById('results');

const exitFormatError = 13;

// The tool reads no further than a tape's first two blocks, under 65,600
// bytes, so no more than this much of a file is handed to it: listing a
// large file dropped by mistake costs no more than listing a tape.
const tapeReadLimit = 1 << 20;

// Compiled once; each run instantiates it afresh. (Read whole rather than
// streamed, so that any server's type for .wasm will do.)
const program = fetch(new URL('lystrel.wasm', import.meta.url))
  .then((response) => {
    if (!response.ok) throw new Error(`lystrel.wasm: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  })
  .then((bytes) => WebAssembly.compile(bytes));

program.then(
  () => { programState.textContent = 'Ready: from here on the page needs no network.'; },
  (error) => { programState.textContent = `The program could not be loaded: ${error.message}`; });

// Runs the tool once on `tape` (a Uint8Array), in an instance of its own:
// returns its exit status, the bytes of its output file and of its
// messages.
async function runLystrel(tape) {
  const compiled = await program;
  const messages = [];
  let notInstantiated;
  const instantiationFailed = new Promise((resolve, reject) => { notInstantiated = reject; });
  const instance = await Promise.race([
    instantiationFailed,
    createLystrel({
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
  instance.FS.writeFile('input.tap', tape);
  const status = instance.callMain(['input.tap', 'output.bas']);
  let listing = new Uint8Array(0);
  try {
    listing = instance.FS.readFile('output.bas');
  } catch {
    // Not created: the run ended before it opened its output.
  }
  return { status, listing, message: Uint8Array.from(messages) };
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

// NAME.tap becomes NAME.bas; a name without the extension gains it.
function listingName(tapeName) {
  return tapeName.replace(/\.tap$/i, '') + '.bas';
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
  const bas = listingName(name);
  const downloadButton = element('button', 'download', `Download ${bas}`);
  const copyButton = element('button', 'copy', 'Copy');
  const state = element('span', 'copy-state');
  state.setAttribute('role', 'status');
  const listingElement = element('pre', 'listing', text);
  listingElement.tabIndex = 0; // it scrolls, so the keyboard can reach it
  listingElement.setAttribute('aria-label', `Listing of ${name}`);
  downloadButton.addEventListener('click', () => download(listing, bas));
  copyButton.addEventListener('click', () => copy(text, listingElement, state));
  tools.append(element('span', 'summary', `${lines} lines, ${listing.length} bytes`),
               downloadButton, copyButton, state);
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

async function showTape(file, article) {
  try {
    const tape = new Uint8Array(await file.slice(0, tapeReadLimit).arrayBuffer());
    const run = await runLystrel(tape);
    article.classList.add(run.status === 0 ? 'listed' : 'failed');
    article.append(run.status === 0 ? listedTape(file.name, run.listing)
                                    : failedTape(run.status, run.message));
  } catch (error) {
    article.classList.add('failed');
    article.append(element('p', 'message', `Could not list this tape: ${error.message}`));
  }
}

// Lists the tapes in the order given, each under its own heading; a new
// choice replaces the tapes shown before.
async function showTapes(files) {
  if (files.length === 0) return;
  results.replaceChildren();
  results.setAttribute('aria-busy', 'true');
  const articles = files.map((file) => {
    const article = element('article', 'tape');
    article.append(element('h2', 'tape-name', file.name));
    results.append(article);
    return article;
  });
  for (let i = 0; i < files.length; ++i)
    await showTape(files[i], articles[i]);
  results.setAttribute('aria-busy', 'false');
}

input.addEventListener('change', () => {
  const files = Array.from(input.files);
  input.value = '';
  showTapes(files);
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

// Tapes dropped anywhere on the page are listed (and not opened by the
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
  showTapes(Array.from(event.dataTransfer.files));
});
