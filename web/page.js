// The page: each file chosen or dropped is listed by fresh runs of the
// tools' own main, compiled to WebAssembly, on an in-memory file system:
//
// - a tape:        tapelist input output.bas (a TAP or a TZX; a TRD, SCL or
//                  DSK disk image, a Hobeta file, an MDR cartridge image or an
//                  SNA, Z80 or SLT snapshot too, which tapelist tells by
//                  its content)
// - a TZX tape:    also tzx2tap input.tzx output.tap, for its TAP
// - no program:    lystrel input.tap output.bas, for what the tape starts with
//                   (not for a TZX whose TAP is empty: nothing to read, nor
//                   for a file that tapelist has named, a gzip file say:
//                   its words are then the only ones)
// - the Spectrum's view of the listings: tapeview input output.view
// - a ZIP archive: each TAP, TZX, TRD, SCL, DSK, Hobeta, MDR, SNA, Z80 or
//                  SLT file in it, as if dropped alone.
//
// The bytes decide which (the TZX and ZIP signatures), never the name.
// Each tape is shown under its name: each program's listing under a
// heading that names it, with a copy button, the whole of tapelist's
// output to download and what it said, or what tapelist said and then
// lystrel's message; for a TZX
// also what tzx2tap said and the TAP it wrote. Nothing is sent anywhere:
// the WebAssembly is fetched and compiled once, when the page loads, and
// every run after that happens here. The service worker keeps the page's
// files for opening it offline.

// Every file the page loads is of this script's build. Each has the
// build in its name (page.91cc86a1f737947b.js), as index.html names them,
// and this script asks for the others by the build in its own name.
const build = /\.([0-9a-f]{16})\.js$/.exec(new URL(import.meta.url).pathname)[1];
const inBuild = (file) => new URL(file.replace(/\.[^.]+$/, `.${build}$&`), import.meta.url).href;
const [{ default: createPrograms }, { explanations }, { entryLimit, isZip, readArchive, readEntry, ZipError },
       { drawScreen, layOut }] =
  await Promise.all([import(inBuild('programs.js')), import(inBuild('explanations.js')), import(inBuild('zip.js')),
                     import(inBuild('screen.js'))]);

const input = document.getElementById('tape-input');
const dropZone = document.getElementById('drop-zone');
const programState = document.getElementById('program-state');
const results = document.getElementById('results');

const exitFormatError = 13;
const exitBlocksLeftOut = 6;

// A tape is read whole; a larger one than this is not read (the same
// limit as for a tape in an archive).
const tapeReadLimit = entryLimit;

// "ZXTape!" and the end-of-text byte.
const tzxSignature = [0x5A, 0x58, 0x54, 0x61, 0x70, 0x65, 0x21, 0x1A];

function isTzx(bytes) {
  return tzxSignature.every((byte, at) => bytes[at] === byte);
}

// Compiled once; each run instantiates it afresh. (Read whole rather than
// streamed, so that any server's type for .wasm will do.)
function compile(file) {
  return fetch(inBuild(file))
    .then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
}

// The one module holds every program; a run names the one it is.
const programs = compile('programs.wasm');

// The browser keeps the page's files (service-worker.js) where it allows
// service workers: a page from https or from this machine. At each load
// the page reads the build of the worker on the server, past the browser's
// HTTP cache (an ordinary server's Last-Modified cannot tell two builds of
// one second apart), and registers the worker under that build's address
// (service-worker.js?build=...): a new build is an address the browser
// has never fetched, so it fetches and installs it. The page is kept once
// that build is stored whole and has taken over, and opens as it from the
// next load on. Offline, the build the browser has is kept.
async function keepForOffline() {
  const onServer = await buildOnServer;
  const registration = onServer
    ? await navigator.serviceWorker.register(`service-worker.js?build=${onServer}`, { updateViaCache: 'none' })
    : await navigator.serviceWorker.getRegistration();
  if (!registration) throw new Error('no service worker kept');
  const arriving = registration.installing || registration.waiting;
  if (arriving) await settled(arriving);
  await navigator.serviceWorker.ready;
}

// The build that the server's worker names (written there as `const
// build = '...';`), or null where the server cannot be reached.
async function serverBuild() {
  try {
    const response = await fetch('service-worker.js', { cache: 'no-store' });
    return response.ok ? /^const build = '([0-9a-f]+)';$/m.exec(await response.text())?.[1] : null;
  } catch {
    return null;
  }
}

// Resolves when `worker` has taken over, or has been given up (a file of
// its build could not be fetched).
function settled(worker) {
  return new Promise((resolve) => {
    const done = () => ['activated', 'redundant'].includes(worker.state);
    if (done()) resolve();
    worker.addEventListener('statechange', () => { if (done()) resolve(); });
  });
}

// The server's build, looked for once per load.
const buildOnServer = 'serviceWorker' in navigator ? serverBuild() : Promise.resolve(null);

function windowLoaded() {
  return new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else addEventListener('load', resolve, { once: true });
  });
}

// A newer build that has taken over while this tab shows an older one:
// the tab says so, and reloads only when asked.
const newerBuild = document.getElementById('newer-build');
newerBuild.querySelector('button').addEventListener('click', () => location.reload());
function askWorkerBuild() {
  navigator.serviceWorker.controller?.postMessage('build?');
}
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data?.build && event.data.build !== build) newerBuild.hidden = false;
  });
  navigator.serviceWorker.addEventListener('controllerchange', askWorkerBuild);
  navigator.serviceWorker.startMessages();
  askWorkerBuild();
  // The worker that answered this load keeps running until the page has
  // all its files (service-worker.js says why): the programs, the
  // window's own and the worker's build on the server. Tell it then.
  Promise.allSettled([programs, windowLoaded(), buildOnServer])
    .then(() => navigator.serviceWorker.controller?.postMessage('loaded'));
}

const keptForOffline = ('serviceWorker' in navigator
  ? keepForOffline()
  : Promise.reject(new Error('no service workers here'))).then(() => true, () => false);

programs.then(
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
  const compiled = await programs;
  const messages = [];
  let notInstantiated;
  const instantiationFailed = new Promise((resolve, reject) => { notInstantiated = reject; });
  const instance = await Promise.race([
    instantiationFailed,
    createPrograms({
      thisProgram: program,
      instantiateWasm(imports, receiveInstance) {
        // A failure to instantiate, or one of the start that
        // receiveInstance runs, ends the run instead of leaving it waiting.
        WebAssembly.instantiate(compiled, imports)
          .then((made) => receiveInstance(made, compiled))
          .catch(notInstantiated);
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

// Numbers as the page's language writes them, thousands separated.
const numbers = new Intl.NumberFormat(document.documentElement.lang);

// `count` of a thing, as "1 line" or "36,406 bytes".
function counted(count, thing) {
  return `${numbers.format(count)} ${count === 1 ? thing : `${thing}s`}`;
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

// The endings of the files the page lists, in any case: tapes, disk
// images (TR-DOS and +3), Hobeta files (named .hobeta or for their type, as .$B or .$C),
// cartridge images and snapshots.
const listedEnding = /\.(tap|tzx|trd|scl|dsk|hobeta|\$.|mdr|sna|z80|slt)$/i;

// A file's or an archive entry's name without its folders.
function fileName(name) {
  return name.replace(/^.*[/\\]/, '');
}

// The downloads of a tape: its listings, NAME.bas, NAME the tape's name
// without its .tap, .tzx, .trd or .scl; and a TZX file's TAP, its name
// with .tap in place of a .tzx (a TZX named .tap keeps its name and gets a
// second .tap, so that the TAP never has the name of the file it came
// from).
const downloadKinds = {
  listings: { extension: '.bas', short: (file) => file.replace(listedEnding, '') },
  tap: { extension: '.tap', short: (file) => file.replace(/\.tzx$/i, '') },
};

// A download's name: the short one (level 0), the tape's whole name with
// the extension added (1), and that numbered (2 and up: each level by
// numbers of its own, `place` among `count` tapes).
function offeredName(file, { extension, short }, level, place, count) {
  if (level === 0) return `${short(file)}${extension}`;
  if (level === 1) return `${file}${extension}`;
  return `${file} (${place + 1 + (level - 2) * count})${extension}`;
}

// The download names of the tapes of one drop or choice (the tapes in its
// archives among them), given their names and the names of every file of
// it (every entry of its archives too). Each download is offered under its
// short name, unless two tapes would offer one name, or the name is that
// of a file: then each of them offers its whole name (game.tap.bas,
// game.tzx.bas, game.tzx.tap), and where whole names still meet (two
// files of one name in two folders), its whole name numbered by its place
// among the tapes (game.tap (2).bas). Names that differ only in case meet,
// as they do on the file systems that ignore case.
function downloadNames(tapeNames, fileNames) {
  const taken = new Set(fileNames.map((name) => fileName(name).toLowerCase()));
  const files = tapeNames.map(fileName);
  const names = files.map(() => ({}));
  for (const [download, kind] of Object.entries(downloadKinds)) {
    const levels = files.map(() => 0);
    const nameOf = (i) => offeredName(files[i], kind, levels[i], i, files.length);
    for (;;) {
      const offered = files.map((_, i) => nameOf(i).toLowerCase());
      const clashing = offered.flatMap((name, i) =>
        (taken.has(name) || offered.indexOf(name) !== offered.lastIndexOf(name) ? [i] : []));
      if (clashing.length === 0) break;
      for (const i of clashing) ++levels[i];
    }
    files.forEach((_, i) => { names[i][download] = nameOf(i); });
  }
  return names;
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

// The first line of every listing's preamble: tapelist's output is split
// where a line starts with it. (A listing's own lines start with a line
// number; only a preamble's start with a semicolon.)
const preambleStart = '; lystrel - Sinclair ZX Spectrum Basic source code generator\n';
const nameStart = /; generated from a (tape|disk|cartridge) file named: "/;
// A snapshot's program has no name: its line says where it came from.
const unnamedLine = '; generated from a memory snapshot\n';
const autostartStart = '; autostart: line ';

// tapelist's output as each program's listing, in order, each with its
// lines (every one of which ends in a line end).
function programListings(text) {
  const starts = [];
  for (let at = text.indexOf(preambleStart); at >= 0; at = text.indexOf(`\n${preambleStart}`, at) + 1) {
    starts.push(at);
    if (text.indexOf(`\n${preambleStart}`, at) < 0) break;
  }
  return starts.map((start, index) => {
    const listing = text.slice(start, starts[index + 1]); // the last one runs to the end
    // The name, at most twelve characters (a +3 disk file's NAME.EXT; a
    // tape's has ten), ends at the last quote that ends the fourth line,
    // before the next comment line: a name may hold quotes and line ends
    // itself. The autostart line, where the program has one, is the line
    // after it. A program with no name (a snapshot's) has null.
    const nameLine = nameStart.exec(listing);
    const nameAt = nameLine ? nameLine.index + nameLine[0].length : listing.indexOf(unnamedLine) + unnamedLine.length;
    const nameEnd = nameLine ? listing.slice(nameAt, nameAt + 15).lastIndexOf('"\n;') : -2;
    const afterNameAt = nameAt + nameEnd + 2;
    const afterName = listing.slice(afterNameAt, afterNameAt + autostartStart.length + 6);
    const autostart = afterName.startsWith(autostartStart) ? afterName.slice(autostartStart.length).split('\n')[0] : '';
    // The program's lines follow the preamble's last line, ";", each
    // starting with its number; the comment lines among and after them
    // start with a semicolon.
    const bodyAt = afterNameAt + (autostart ? autostartStart.length + autostart.length + 1 : 0) + 2;
    const basicLines = listing.slice(bodyAt).split('\n').filter((line) => line !== '' && !line.startsWith(';')).length;
    const lines = listing.replace(/\n$/, '').split('\n');
    return { text: listing, name: nameLine ? listing.slice(nameAt, nameAt + nameEnd) : null, autostart, lines,
             basicLines, onTape: nameLine !== null && nameLine[1] === 'tape' };
  });
}

// The switch between the text listings and the Spectrum's view of them,
// kept across visits.
const spectrumSwitch = document.getElementById('spectrum-view');
const viewSetting = 'lystrel.spectrum-view';
function savedViewSetting() {
  try {
    return localStorage.getItem(viewSetting) === 'on';
  } catch {
    return false; // storage refused: the text listing, as by default
  }
}
spectrumSwitch.checked = savedViewSetting();

// Each tape listed: how to make its view, and where to put it.
const shownTapes = [];

// A view line's items as elements: each item's text is set as text, so
// nothing of a tape is taken as markup.
function viewLine(items) {
  const line = document.createDocumentFragment();
  for (const [className, text, title] of items) {
    const item = element('span', className);
    if (text === '') {
      // A mark: its label is drawn from the attribute and is no character
      // of the line.
      item.dataset.mark = title;
      item.setAttribute('role', 'img');
      item.setAttribute('aria-label', title);
    } else {
      item.textContent = text;
    }
    if (title) item.title = title;
    line.append(item);
  }
  return line;
}

// Fills each program's view element from tapeview's lines, the lines of
// each listing in turn: the screen that LIST draws (screen.js), and out of
// sight the lines' text, which is what a screen reader reads and what is
// copied.
async function drawTape(tape) {
  if (tape.drawn) return;
  tape.drawn = true;
  const drawn = await run('tapeview', tape.bytes, tape.inputName, 'output.view');
  const viewLines = new TextDecoder().decode(drawn.output).split('\n');
  let at = 0;
  for (const { listing, view } of tape.programs) {
    const lines = listing.lines.map(() => JSON.parse(viewLines[at++] || '[]'));
    const text = element('div', 'screen-text');
    lines.forEach((items, i) => text.append(...(i > 0 ? ['\n'] : []), viewLine(items)));
    const screen = element('div', 'screen');
    screen.setAttribute('aria-hidden', 'true');
    view.append(text, screen);
    drawScreen(view, screen, layOut(lines));
  }
}

function showView(tape) {
  const spectrum = spectrumSwitch.checked;
  if (spectrum) drawTape(tape);
  for (const { text, view } of tape.programs) {
    text.hidden = spectrum;
    view.hidden = !spectrum;
  }
}

spectrumSwitch.addEventListener('change', () => {
  try {
    localStorage.setItem(viewSetting, spectrumSwitch.checked ? 'on' : 'off');
  } catch {
    // Not kept: the switch still acts on this visit.
  }
  for (const tape of shownTapes) showView(tape);
});

// One program's listing under its heading, with its copy button; the text
// and the Spectrum's view of it, one of them shown.
function programPart(heading, listing) {
  const part = element('section', 'listing-part');
  const tools = element('div', 'tools');
  const copyButton = element('button', 'copy', 'Copy');
  const state = element('span', 'copy-state');
  state.setAttribute('role', 'status');
  const text = element('pre', 'listing', listing.text);
  const view = element('pre', 'listing spectrum');
  for (const shown of [text, view]) {
    shown.tabIndex = 0; // it scrolls, so the keyboard can reach it
    shown.setAttribute('aria-label', `Listing of ${heading}`);
  }
  copyButton.addEventListener('click', () => {
    const shown = text.hidden ? view : text;
    copy(shown.textContent, shown, state);
  });
  tools.append(element('span', 'summary', counted(listing.basicLines, 'line')), copyButton, state);
  part.append(element('h3', 'program-name', heading), tools, text, view);
  return { part, text, view };
}

// What tapelist said of the tape, and its status in words where it is not 0.
const listingOutcomes = new Map([
  [exitBlocksLeftOut, 'what the lines above name was left out; every other program is listed'],
  [exitFormatError, 'the tape is cut short; every program before the cut is listed, and a program ' +
                    'cut inside its data as far as it goes'],
]);
// The same of the images that tapelist's lines name: what the image is
// called, the outcome, and whether a line is one of its kind's.
const imageKinds = [
  { called: 'disk image',
    outcome: 'the disk image is cut short or holds no BASIC file, as the lines above say; every BASIC ' +
             'file it holds is listed, as far as it goes',
    names: (line) => line.startsWith('Disk image ') || line === 'No BASIC program on this disk image' },
  { called: 'Hobeta file',
    outcome: 'the Hobeta file is cut short or holds no BASIC file, as the lines above say; its BASIC ' +
             'file is listed, as far as it goes',
    names: (line) => line.startsWith('Hobeta file ') || line === 'No BASIC program in this Hobeta file' },
  { called: 'cartridge',
    outcome: 'a program file of the cartridge is missing a record, or it holds none, as the lines above ' +
             'say; every program file it holds is listed, as far as its records go',
    names: (line) => (line.startsWith('Cartridge file ') && line.endsWith(' is missing a record')) ||
                     line === 'No BASIC program on this cartridge' },
  { called: 'snapshot',
    outcome: 'the snapshot holds no BASIC program, not all of it, or the memory of another machine, as the ' +
             'lines above say; what it holds of its program is listed',
    names: (line) => line.startsWith('Snapshot ') || line === 'No BASIC program in this snapshot' ||
                     line.startsWith('Not a Spectrum snapshot: ') },
];
// The kind of image that tapelist's lines name, if any.
const imageNamed = (messageLines) => imageKinds.find((kind) => messageLines.some(kind.names));
// tapelist's line for a file that it names for what it is, not a tape (a
// ZIP archive, a gzip file).
const namesInput = (line) => line.startsWith('The input is ');

// The lines a program wrote, without empty ones.
function lines(bytes) {
  return latin1(bytes).split('\n').filter((line) => line !== '');
}

// A program's lines on standard error, each as code in an item of a list.
function messageList(part, messageLines, listClass, itemClass) {
  if (messageLines.length === 0) return;
  const list = element('ul', listClass);
  for (const line of messageLines) {
    const item = element('li', itemClass);
    item.append(element('code', null, line));
    list.append(item);
  }
  part.append(list);
}

function listingMessages(messageLines, status) {
  const part = element('div', 'tapelist-messages');
  messageList(part, messageLines, 'tape-messages', 'tape-message');
  if (status !== 0) {
    const image = status === exitFormatError ? imageNamed(messageLines) : undefined;
    const outcome = image ? image.outcome : listingOutcomes.get(status);
    part.append(element('p', 'tapelist-status', outcome
      ? `tapelist listed this ${image ? image.called : 'tape'} with exit status ${status}: ${outcome}.`
      : `tapelist stopped with exit status ${status}.`));
  }
  return part;
}

// The listings of a tape of `size` bytes: how many programs it holds and
// how large it is, each program under its heading, the download of them
// all, and what tapelist said.
function listedTape(size, heading, listed, ownLines, downloads) {
  const text = latin1(listed.output);
  const listings = programListings(text);
  const part = element('div', 'listings');
  const tape = { programs: [] };
  const tools = element('div', 'tools');
  // A tape is called one; an image of another kind, the file it is.
  const onTape = listings.length ? listings.some((listing) => listing.onTape) : !imageNamed(ownLines);
  tools.append(element('span', 'summary', `${counted(listings.length, 'program')}; ` +
                                          `the ${onTape ? 'tape' : 'file'} is ${counted(size, 'byte')}`),
               downloadButton('download', listed.output, downloads.listings));
  part.append(tools);
  if (ownLines.length || listed.status !== 0) part.append(listingMessages(ownLines, listed.status));
  listings.forEach((listing, index) => {
    const programHeading = `${heading}: program ${index + 1} of ${listings.length}` +
                           (listing.name === null ? '' : `, "${listing.name}"`) +
                           (listing.autostart ? `, autostart line ${listing.autostart}` : '');
    const shown = programPart(programHeading, listing);
    part.append(shown.part);
    tape.programs.push({ listing, text: shown.text, view: shown.view });
  });
  return { part, tape };
}

// A tape on which tapelist listed no program: what tapelist said and its
// status, then, where there is a TAP to read, what lystrel, which reads
// only a program saved as the tape's first blocks, says the tape starts
// with. A file that tapelist has named for what it is (`named`) is no
// tape, and lystrel is not asked.
function failedTape(listed, ownLines, failed, named) {
  const part = element('div', 'failure');
  messageList(part, ownLines, 'tape-messages', 'tape-message');
  part.append(element('p', 'tapelist-status', named
    ? `tapelist read no tape, disk or snapshot in this file, as its line above says, and stopped with exit status ${listed.status}.`
    : `tapelist listed no program of this tape, and stopped with exit status ${listed.status}.`));
  if (!failed) return part;
  part.append(element('p', 'lystrel-run',
                      'lystrel, which lists only a program saved as the first blocks of a tape, says what ' +
                      'this tape starts with:'));
  const { status, message } = failed;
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
function conversionPart(conversion, tapDownload) {
  const part = element('div', 'conversion');
  messageList(part, lines(conversion.message), 'tzx-messages', 'tzx-message');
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
    summary.append(`The TAP file it wrote: ${counted(tap.length, 'byte')}. `,
                   downloadButton('download-tap', tap, tapDownload));
  }
  part.append(summary);
  return part;
}

// Lists the tape `bytes` into `article`, under `heading`, its downloads
// named as `downloads` says: tapelist lists every program of it, and a
// TZX goes through tzx2tap too, for its TAP. A tape on which tapelist
// finds no program shows what tapelist said, and lystrel's message on what
// the tape (a TZX's TAP) starts with, unless that TAP is empty or tapelist
// has named the file for what it is; an image with nothing to list,
// tapelist's own lines alone.
async function listTape(bytes, article, heading, downloads) {
  const tzx = isTzx(bytes);
  const inputName = tzx ? 'input.tzx' : 'input.tap';
  let tap = bytes;
  let tzxLines = [];
  if (tzx) {
    const conversion = await run('tzx2tap', bytes, 'input.tzx', 'output.tap');
    article.append(conversionPart(conversion, downloads.tap));
    tap = conversion.output;
    tzxLines = lines(conversion.message);
  }
  const listed = await run('tapelist', bytes, inputName, 'output.bas');
  // For a TZX, the lines that tzx2tap wrote are shown with its TAP.
  const ownLines = lines(listed.message).filter((line) => !tzxLines.includes(line));
  if (listed.output.length === 0 && !imageNamed(ownLines)) {
    const named = ownLines.some(namesInput);
    const failed = named || (tzx && tap.length === 0) ? null : await run('lystrel', tap, 'input.tap', 'output.bas');
    if (!failed || failed.status !== 0) {
      article.append(failedTape(listed, ownLines, failed, named));
      return;
    }
  }
  const { part, tape } = listedTape(bytes.length, heading, listed, ownLines, downloads);
  Object.assign(tape, { bytes, inputName });
  shownTapes.push(tape);
  article.append(part);
  showView(tape);
}

// A file or an archive's entry that could not be listed, and why.
function failedPart(article, message) {
  const part = element('div', 'failure');
  part.append(element('p', 'message', message));
  article.append(part);
}

function tapeArticle(heading) {
  const article = element('article', 'tape');
  article.append(element('h2', 'tape-name', heading));
  return article;
}

// A TAP or TZX tape, a TRD, SCL or DSK disk image, a Hobeta file, an MDR
// cartridge image or an SNA, Z80 or SLT snapshot in an archive, by its
// name (any case, in any folder),
// other than the copies of macOS's file information that its archiver
// adds (under __MACOSX/, or named ._NAME).
function isTapeEntry(name) {
  const folders = name.split(/[/\\]/);
  const file = folders.pop();
  return listedEnding.test(file) && !file.startsWith('._') && !folders.includes('__MACOSX');
}

function isFileEntry(name) {
  return !/[/\\]$/.test(name) && !name.split(/[/\\]/).some((part) => part === '__MACOSX' || part.startsWith('._'));
}

// The few entries named for an archive with no tape in it.
const entriesNamed = 5;

function noTapeMessage(entries) {
  const files = entries.map((entry) => entry.name).filter(isFileEntry);
  if (files.length === 0) return 'This ZIP archive holds no tape, disk or snapshot, and no file at all.';
  const named = files.slice(0, entriesNamed).join(', ');
  const rest = files.length - entriesNamed;
  return `This ZIP archive holds no file that the page lists (TAP, TZX, TRD, SCL, DSK, Hobeta, MDR, SNA, Z80 or SLT). It holds ${named}` +
         (rest > 0 ? ` and ${rest} other ${rest === 1 ? 'file' : 'files'}.` : '.');
}

function unreadableArchive(reason) {
  return `This file starts as a ZIP archive, but cannot be read: ${reason}.`;
}

// What a file given is, told by its first bytes: a ZIP archive, whose
// table of contents is read here (or why it cannot be), or a tape.
async function openGiven(file) {
  try {
    const start = new Uint8Array(await file.slice(0, 4).arrayBuffer()); // a ZIP's signature
    if (!isZip(start)) return { file };
    return { file, archive: await readArchive(file) };
  } catch (error) {
    return { file, error };
  }
}

// The tapes that the files given show, in order, each with its name: a
// file that is no archive, and the tapes of each archive that can be read.
function tapesGiven(given) {
  return given.flatMap(({ file, archive }) => {
    if (!archive) return [{ key: file, name: file.name }];
    return archive.entries.filter((entry) => isTapeEntry(entry.name)).map((entry) => ({ key: entry, name: entry.name }));
  });
}

// Every file that the files given hold: themselves, and every entry of
// their archives.
function filesGiven(given) {
  return given.flatMap(({ file, archive }) => [file.name, ...(archive?.entries ?? []).map((entry) => entry.name)]);
}

// Lists each tape of the archive `file` (its table of contents read:
// `archive`) under its own heading, in archive order, in place of
// `article`, its downloads named as `downloads` says; where its table of
// contents is damaged, the tapes it names before the damage, and then what
// the damage is.
async function showArchive(file, archive, article, downloads) {
  const { entries, damage } = archive;
  const tapes = entries.filter((entry) => isTapeEntry(entry.name));
  if (tapes.length === 0) {
    failedPart(article, damage ? unreadableArchive(damage) : noTapeMessage(entries));
    return;
  }
  const articles = tapes.map((entry) => tapeArticle(`${file.name}: ${entry.name}`));
  // The archive's own article stays, after its tapes, only to say what
  // the damage is.
  article.before(...articles);
  if (damage) {
    failedPart(article, `This ZIP archive is damaged: ${damage}. The tapes, disks and snapshots above are the ones it names ` +
                        'before the damage.');
  } else {
    article.remove();
  }
  for (let i = 0; i < tapes.length; ++i) {
    try {
      await listTape(await readEntry(file, tapes[i]), articles[i], `${file.name}: ${tapes[i].name}`,
                     downloads.get(tapes[i]));
    } catch (error) {
      failedPart(articles[i], error instanceof ZipError ? `Cannot open this entry: ${error.message}.`
                                                        : `Could not list this file: ${error.message}`);
    }
  }
}

// Lists the file given (a tape, or an archive of tapes) in `article`.
async function showFile({ file, archive, error }, article, downloads) {
  try {
    if (error instanceof ZipError) {
      failedPart(article, unreadableArchive(error.message));
    } else if (error) {
      throw error;
    } else if (archive) {
      await showArchive(file, archive, article, downloads);
    } else if (file.size > tapeReadLimit) {
      failedPart(article, `This file is larger than ${tapeReadLimit >> 20} MiB, more than any tape, disk or snapshot, ` +
                          'so the page does not read it.');
    } else {
      await listTape(new Uint8Array(await file.arrayBuffer()), article, file.name, downloads.get(file));
    }
  } catch (failure) {
    failedPart(article, `Could not list this file: ${failure.message}`);
  }
}

// Lists the files in the order given, each under its own heading (an
// archive's tapes each under theirs); a new choice replaces the tapes
// shown before. The archives' tables of contents are read first, so that
// no two downloads of the files are named alike, nor as one of the files.
async function showFiles(files) {
  if (files.length === 0) return;
  results.replaceChildren();
  shownTapes.length = 0;
  results.setAttribute('aria-busy', 'true');
  const articles = files.map((file) => results.appendChild(tapeArticle(file.name)));
  const given = [];
  for (const file of files) given.push(await openGiven(file));
  const tapes = tapesGiven(given);
  const names = downloadNames(tapes.map((tape) => tape.name), filesGiven(given));
  const downloads = new Map(tapes.map((tape, i) => [tape.key, names[i]]));
  for (let i = 0; i < files.length; ++i) {
    await showFile(given[i], articles[i], downloads);
    if (i === 0) bringIntoView(articles[0]);
  }
  results.setAttribute('aria-busy', 'false');
}

// Results that start low in the window or below it (on a phone, under the
// drop zone) are brought to its top once the first tape is shown.
function bringIntoView(article) {
  if (article.getBoundingClientRect().top > innerHeight / 2) article.scrollIntoView({ block: 'start' });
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
