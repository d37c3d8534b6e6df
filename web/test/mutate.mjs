// Mutation testing of the page's scripts: makes one small change at a time
// to web/page.js, web/zip.js, web/screen.js or web/service-worker.js (and
// web/make_icons.mjs when named) and runs the page's own test,
// page_test.js, on a copy of the built page that has that one change. A
// change that the test notices (it exits with a status other than 0, or
// runs out of time) is killed; one it does not notice survived, and shows
// where the test looks away.
//
//   node web/test/mutate.mjs [--jobs N] [--timeout S] [--files NAME,...] [--only LIST] [--limit N]
//                            [--list] [--keep]
//
// --jobs N       tests run at the same time, each with a Chromium of its own (default 4)
// --timeout S    seconds one test may take (default: three times the unchanged page's, at least 60);
//                a test that takes longer is stopped, and its change counted as killed, "timed out"
// --files NAMES  the scripts to change, by name (page.js, zip.js, service-worker.js, make_icons.mjs, screen.js),
//                comma-separated or the option given again (default: all but make_icons.mjs)
// --only LIST    only the changes of these numbers, as --list shows them (e.g. 3,7-9), of any script
// --limit N      only N of the changes chosen, spread evenly over them
// --list         list the changes, how many there are of each script and kind, and stop
// --keep         keep the scratch folder, with what each test printed in outputs/NUMBER.txt
//
// The changes, each at one place outside comments (the scripts are parsed
// with acorn, and every change is made at a node or token it found):
//   operator   an arithmetic, comparison, bitwise or logical operator swapped
//              (+ -, * /, < <= > >=, === !==, && || ??, += -=, ++ --), ! or - left out
//   constant   a number made one more, one less and 0; true and false swapped
//   remove     an expression statement, return, throw, break or continue removed;
//              the body of an if (or its else) emptied
//   string     a non-empty string or template literal made '' (module names and
//              directives excepted)
//   condition  the condition of an if, while, do, for or ?: made true, and false
// Each change must parse; two that give the same text are tried once.
//
// It needs the page and the native tools as `bash .ci/web` leaves them
// (build-web/web, build-web-native) and runs the test with the arguments
// .ci/web gives it. The page is not built again: each job copies
// build-web/web once per change into a scratch folder of its own, puts the
// changed script there (page.js, zip.js and screen.js are copied as they
// are, in place of the built page's page.BUILD.js, zip.BUILD.js and
// screen.BUILD.js; a changed
// make_icons.mjs draws the icons again, and one that fails, as it would
// fail the build, is not viable), and has cmake/web_service_worker.cmake
// name the files by the changed page's build and fill in the service
// worker, changed or not, as the build does, so that the names, the
// worker's list of files and its build fit the changed page. It runs the
// test in a work folder of its own, stopping at its first failed check
// (PAGE_TEST_STOP_AT_FAILURE=1).

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const checkout = fileURLToPath(new URL('../..', import.meta.url));
const fromCheckout = (...parts) => path.join(checkout, ...parts);

function fail(message) {
  console.error(`mutate.mjs: ${message}`);
  process.exit(2);
}

// acorn and acorn-walk are Debian's (node-acorn, which emscripten brings).
// Debian's Node.js finds them by name; another (NodeSource's, say) needs
// their folder.
const require = createRequire(import.meta.url);
function debianModule(name) {
  for (const folder of ['', '/usr/share/nodejs', '/usr/lib/nodejs']) {
    try {
      return require(folder ? path.join(folder, name) : name);
    } catch (error) {
      if (error.code !== 'MODULE_NOT_FOUND') throw error;
    }
  }
  return fail(`no ${name}: install Debian's node-acorn`);
}
const acorn = debianModule('acorn');
const walk = debianModule('acorn-walk');

// The scripts, in the order their changes are numbered, and how a changed
// one gets into the built page: copied as it is, filled in by the service
// worker's script, or run to draw the icons.
const scripts = [
  { name: 'page.js', way: 'copied', sourceType: 'module' },
  { name: 'zip.js', way: 'copied', sourceType: 'module' },
  { name: 'service-worker.js', way: 'worker', sourceType: 'script' },
  { name: 'make_icons.mjs', way: 'icons', sourceType: 'module', onlyWhenNamed: true },
  { name: 'screen.js', way: 'copied', sourceType: 'module' },
];

// ---- the changes -----------------------------------------------------

const operatorSwaps = {
  '+': ['-'], '-': ['+'], '*': ['/'], '/': ['*'], '%': ['*'],
  '<': ['<=', '>='], '<=': ['<', '>'], '>': ['>=', '<='], '>=': ['>', '<'],
  '===': ['!=='], '!==': ['==='], '==': ['!='], '!=': ['=='],
  '&': ['|'], '|': ['&'], '^': ['&'], '<<': ['>>'], '>>': ['<<', '>>>'], '>>>': ['>>'],
  '&&': ['||'], '||': ['&&'], '??': ['&&'],
  '+=': ['-='], '-=': ['+='], '*=': ['/='], '/=': ['*='], '&=': ['|='], '|=': ['&='],
  '<<=': ['>>='], '>>=': ['<<='], '>>>=': ['>>='], '&&=': ['||='], '||=': ['&&='],
  '++': ['--'], '--': ['++'],
};
const removableStatements = new Set(['ExpressionStatement', 'ReturnStatement', 'ThrowStatement',
                                     'BreakStatement', 'ContinueStatement']);
const conditional = new Set(['IfStatement', 'WhileStatement', 'DoWhileStatement', 'ForStatement',
                             'ConditionalExpression']);

// The text acorn parses: the service worker's @NAME@ placeholders, which
// the build fills in, blanked (same length, so every position stays).
function parseable(script, text) {
  return script.way === 'worker' ? text.replace(/@\w+@/g, (name) => ' '.repeat(name.length)) : text;
}

function parse(script, text, options = {}) {
  return acorn.parse(parseable(script, text), { ecmaVersion: 'latest', sourceType: script.sourceType, ...options });
}

// A number's value one more, one less and 0, spelt as it was (hexadecimal
// stays so, of at least as many digits); a negative one in brackets.
function numberVariants(raw, value) {
  const hex = /^0[xX]([0-9a-fA-F]+)$/.exec(raw);
  const spell = (number) => {
    if (number < 0) return `(-${spell(-number)})`;
    if (!hex) return String(number);
    const digits = number.toString(16).padStart(hex[1].length, '0');
    return raw.slice(0, 2) + (/[a-f]/.test(hex[1]) ? digits : digits.toUpperCase());
  };
  return [...new Set([value + 1, value - 1, 0].filter((number) => number !== value).map(spell))];
}

function mutantsOf(script, text) {
  const tokens = [];
  const tree = parse(script, text, { onToken: tokens });
  const found = [];
  const add = (kind, start, end, replacement) => found.push({ script, kind, start, end, replacement });
  // The operator token between two positions (acorn's nodes give the
  // operands, the token list the operator itself).
  const operatorBetween = (from, to, operator) =>
    tokens.find((token) => token.start >= from && token.end <= to && text.slice(token.start, token.end) === operator);
  const swap = (token) => {
    for (const replacement of operatorSwaps[text.slice(token.start, token.end)] ?? [])
      add('operator', token.start, token.end, replacement);
  };

  walk.fullAncestor(tree, (node, state, ancestors) => {
    const parent = ancestors[ancestors.length - 2];
    switch (node.type) {
      case 'BinaryExpression':
      case 'LogicalExpression':
      case 'AssignmentExpression':
        swap(operatorBetween(node.left.end, node.right.start, node.operator));
        break;
      case 'UpdateExpression':
        swap(node.prefix ? operatorBetween(node.start, node.argument.start, node.operator)
                         : operatorBetween(node.argument.end, node.end, node.operator));
        break;
      case 'UnaryExpression':
        if (node.operator === '!' || node.operator === '-') add('operator', node.start, node.start + 1, '');
        break;
      case 'Literal':
        if (typeof node.value === 'number') {
          for (const variant of numberVariants(node.raw, node.value)) add('constant', node.start, node.end, variant);
        } else if (typeof node.value === 'boolean') {
          add('constant', node.start, node.end, String(!node.value));
        } else if (typeof node.value === 'string' && node.value !== '' && parent.source !== node && !parent.directive) {
          add('string', node.start, node.end, "''");
        }
        break;
      case 'TemplateLiteral':
        if (parent.type !== 'TaggedTemplateExpression' && node.end - node.start > 2)
          add('string', node.start, node.end, "''");
        break;
      default:
        break;
    }
    if (removableStatements.has(node.type) && !node.directive) add('remove', node.start, node.end, ';');
    if (node.type === 'IfStatement') {
      for (const body of [node.consequent, node.alternate]) {
        // A body of one statement that is removed by itself is not
        // emptied again; nor is an else if, whose own bodies are.
        if (!body || body.type === 'IfStatement') continue;
        const statements = body.type === 'BlockStatement' ? body.body : [body];
        if (statements.length > 1 || (statements.length === 1 && !removableStatements.has(statements[0].type)))
          add('remove', body.start, body.end, body.type === 'BlockStatement' ? '{}' : ';');
      }
    }
    if (conditional.has(node.type) && node.test) {
      for (const forced of ['true', 'false']) add('condition', node.test.start, node.test.end, forced);
    }
  });

  // In the order of the text; a change that gives a text seen already, or
  // one that does not parse, is left out.
  found.sort((a, b) => a.start - b.start || a.end - b.end || a.kind.localeCompare(b.kind) ||
                       a.replacement.localeCompare(b.replacement));
  const seen = new Set([text]);
  return found.filter((mutant) => {
    const changed = applied(mutant, text);
    if (seen.has(changed)) return false;
    seen.add(changed);
    try {
      parse(script, changed);
    } catch {
      return false;
    }
    return true;
  });
}

function applied(mutant, text) {
  return text.slice(0, mutant.start) + mutant.replacement + text.slice(mutant.end);
}

function lineAndColumn(text, offset) {
  const before = text.slice(0, offset).split('\n');
  return `${before.length}:${before[before.length - 1].length + 1}`;
}

function short(text) {
  const oneLine = text.replace(/\s+/g, ' ');
  return oneLine.length <= 48 ? oneLine : `${oneLine.slice(0, 45)}...`;
}

function where(mutant) {
  return `web/${mutant.script.name}:${lineAndColumn(sources.get(mutant.script), mutant.start)}`;
}

function change(mutant) {
  return `\`${short(sources.get(mutant.script).slice(mutant.start, mutant.end))}\` -> \`${mutant.replacement}\``;
}

// A change as --list and the runs show it: its number, place, kind and
// what it changes.
function shown(mutant) {
  return `${String(mutant.number).padStart(5)}  ${where(mutant).padEnd(30)} ${mutant.kind.padEnd(9)} ${change(mutant)}`;
}

// "3,7-9" as the set of numbers it names.
function numbers(list) {
  const named = new Set();
  for (const part of list.split(',').filter(Boolean)) {
    const [from, to = from] = part.split('-').map((number) => Number.parseInt(number, 10));
    if (!Number.isInteger(from) || !Number.isInteger(to)) fail(`--only: not a number or range: ${part}`);
    for (let number = from; number <= to; ++number) named.add(number);
  }
  return named;
}

// ---- the options -------------------------------------------------------

const { values: options } = parseArgs({
  options: {
    jobs: { type: 'string', default: '4' },
    timeout: { type: 'string' },
    files: { type: 'string', multiple: true, default: [] },
    only: { type: 'string' },
    limit: { type: 'string' },
    list: { type: 'boolean', default: false },
    keep: { type: 'boolean', default: false },
  },
});
const positive = (name) => {
  const value = Number(options[name]);
  if (!Number.isInteger(value) || value < 1) fail(`--${name} takes a whole number above 0, not ${options[name]}`);
  return value;
};
const jobsAsked = positive('jobs');
const timeoutAsked = options.timeout && positive('timeout');

const named = options.files.flatMap((list) => list.split(',')).filter(Boolean).map((name) => path.basename(name));
for (const name of named) {
  if (!scripts.some((script) => script.name === name))
    fail(`--files: no script ${name} (${scripts.map((script) => script.name).join(', ')})`);
}
const sources = new Map(scripts.map((script) => [script, fs.readFileSync(fromCheckout('web', script.name), 'utf8')]));
const allMutants = scripts.flatMap((script) => mutantsOf(script, sources.get(script)));
allMutants.forEach((mutant, index) => { mutant.number = index + 1; });

// The numbers of --only choose among the changes of every script.
let mutants = allMutants.filter((mutant) => (named.length ? named.includes(mutant.script.name)
                                                           : options.only || !mutant.script.onlyWhenNamed));
if (options.only) {
  const only = numbers(options.only);
  mutants = mutants.filter((mutant) => only.has(mutant.number));
}
if (options.limit) {
  const limit = positive('limit');
  if (limit < mutants.length) {
    const chosen = mutants;
    mutants = Array.from({ length: limit }, (_, index) => chosen[Math.floor(index * chosen.length / limit)]);
  }
}

const perScript = (list, script) => list.filter((mutant) => mutant.script === script);
const shownScripts = scripts.filter((script) => perScript(mutants, script).length);

if (options.list) {
  for (const mutant of mutants) console.log(shown(mutant));
  for (const script of shownScripts) {
    const kinds = new Map();
    for (const mutant of perScript(mutants, script)) kinds.set(mutant.kind, (kinds.get(mutant.kind) ?? 0) + 1);
    console.log(`web/${script.name}: ${perScript(mutants, script).length} changes ` +
                `(${[...kinds].map(([kind, count]) => `${kind} ${count}`).join(', ')})`);
  }
  console.log(`${mutants.length} changes`);
  process.exit(0);
}
if (mutants.length === 0) fail('no change chosen');

// ---- the built page and the test's arguments ----------------------------

// The name of `file` (page.js, say) in the built page `folder`, which
// carries the build (page.91cc86a1f737947b.js).
function builtName(folder, file) {
  const [stem, extension] = [file.slice(0, file.lastIndexOf('.')), file.slice(file.lastIndexOf('.'))];
  return fs.readdirSync(folder).find((name) => name.startsWith(`${stem}.`) && name.endsWith(extension) &&
                                               /^\.[0-9a-f]{16}$/.test(name.slice(stem.length, -extension.length)));
}

const builtPage = fromCheckout('build-web', 'web');
const nativeBuild = fromCheckout('build-web-native');
for (const needed of [path.join(builtPage, 'index.html'), path.join(nativeBuild, 'lystrel'),
                      path.join(nativeBuild, 'tzx2tap'), path.join(nativeBuild, 'tapelist'),
                      path.join(nativeBuild, 'largest.tap'),
                      fromCheckout('web', 'test', 'node_modules', 'playwright-core')]) {
  if (!fs.existsSync(needed)) fail(`no ${path.relative(checkout, needed)}: run bash .ci/web first`);
}
// The changes are made to the scripts in web/: the build must hold them as
// they are.
for (const script of scripts.filter((candidate) => candidate.way === 'copied')) {
  if (fs.readFileSync(path.join(builtPage, builtName(builtPage, script.name)), 'utf8') !== sources.get(script))
    fail(`build-web/web/${script.name} is not web/${script.name}: build the page again (bash .ci/web)`);
}

// The tapes .ci/web gives the test.
const filesIn = (folder, test = () => true) =>
  fs.readdirSync(fromCheckout(folder)).filter((name) => !name.startsWith('.') && test(name)).sort()
    .map((name) => fromCheckout(folder, name));
const isTap = (name) => name.endsWith('.tap');
const tapes = [...filesIn('tests/tapes', isTap), ...filesIn('examples', isTap), ...filesIn('fuzz/corpus'),
               ...filesIn('fuzz/tzx-corpus'),
               path.join(nativeBuild, 'one-line.tap'), path.join(nativeBuild, 'largest.tap')];

// ---- the jobs ----------------------------------------------------------

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lystrel-mutate-'));
const jobs = Math.min(jobsAsked, mutants.length);
// Ctrl-C: the tests, in the same process group, have the signal too; no
// new one is started, and the scratch folder goes once they have ended.
let interrupted = false;
process.on('SIGINT', () => { interrupted = true; });
function endIfInterrupted() {
  if (!interrupted) return;
  if (!options.keep) fs.rmSync(scratch, { recursive: true, force: true });
  console.log('interrupted');
  process.exit(130);
}

// A job's folder is laid out as the checkout is, for what it changes: the
// service worker's script in cmake/, the scripts it fills in or runs in
// web/, the page in page/, the test's work folder in test/.
const workerScript = (folder) => path.join(folder, 'cmake', 'web_service_worker.cmake');
function jobFolder(index) {
  const folder = path.join(scratch, `job${index}`);
  fs.mkdirSync(path.join(folder, 'cmake'), { recursive: true });
  fs.mkdirSync(path.join(folder, 'web'));
  fs.copyFileSync(workerScript(checkout), workerScript(folder));
  fs.copyFileSync(fromCheckout('web', 'zip.js'), path.join(folder, 'web', 'zip.js')); // for make_icons.mjs
  return folder;
}

// Runs `command` to its end or until `seconds` have passed; gives its
// status (null when stopped for time), its output and its time.
function run(command, args, { env, seconds }) {
  return new Promise((resolve) => {
    const started = Date.now();
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (data) => { output += data; });
    child.stderr.on('data', (data) => { output += data; });
    let timedOut = false;
    let killer;
    const timer = setTimeout(() => {
      timedOut = true;
      // SIGTERM first: Playwright then closes the test's browser.
      child.kill('SIGTERM');
      killer = setTimeout(() => child.kill('SIGKILL'), 15000);
    }, seconds * 1000);
    child.on('close', (status) => {
      clearTimeout(timer);
      clearTimeout(killer);
      resolve({ status: timedOut ? null : status, output, seconds: (Date.now() - started) / 1000 });
    });
  });
}

// The files make_icons.mjs writes, unchanged: found by running it into an
// empty folder.
let icons;
function iconFiles() {
  if (!icons) {
    const folder = fs.mkdtempSync(path.join(scratch, 'icons-'));
    const drawn = spawnSync(process.execPath, [fromCheckout('web', 'make_icons.mjs'), folder], { encoding: 'utf8' });
    if (drawn.status !== 0) fail(`web/make_icons.mjs fails: ${drawn.stderr}`);
    icons = fs.readdirSync(folder);
  }
  return icons;
}

// Puts the page with `mutant` (none: the page as built) into the job's
// folder; false if the change cannot be built (make_icons.mjs fails).
function preparePage(folder, mutant) {
  const page = path.join(folder, 'page');
  fs.rmSync(page, { recursive: true, force: true });
  fs.cpSync(builtPage, page, { recursive: true });
  const worker = scripts.find((script) => script.way === 'worker');
  const text = (script) => (mutant?.script === script ? applied(mutant, sources.get(script)) : sources.get(script));
  if (mutant?.script.way === 'copied') fs.writeFileSync(path.join(page, builtName(page, mutant.script.name)), text(mutant.script));
  if (mutant?.script.way === 'icons') {
    // Drawn afresh, as by a build: an icon it no longer writes is missing.
    for (const icon of iconFiles()) fs.rmSync(path.join(page, builtName(page, icon)));
    const icons = path.join(folder, 'web', mutant.script.name);
    fs.writeFileSync(icons, text(mutant.script));
    if (spawnSync(process.execPath, [icons, page], { stdio: 'ignore' }).status !== 0) return false;
  }
  fs.writeFileSync(path.join(folder, 'web', worker.name), text(worker));
  const written = spawnSync('cmake', [`-DWEB_DIR=${page}`, '-P', workerScript(folder)], { encoding: 'utf8' });
  if (written.status !== 0) fail(`the service worker's script fails: ${written.stderr}`);
  return true;
}

function testPage(folder, seconds) {
  return run(process.execPath, [fromCheckout('web', 'test', 'page_test.js'), path.join(folder, 'page'),
                                path.join(nativeBuild, 'lystrel'), path.join(nativeBuild, 'tzx2tap'),
                                path.join(nativeBuild, 'tapelist'), fromCheckout('README.md'), path.join(folder, 'test'), ...tapes], {
    env: { LC_ALL: 'C.UTF-8', PAGE_TEST_STOP_AT_FAILURE: '1',
           PAGE_TEST_WORKER_SCRIPT: workerScript(folder) },
    seconds,
  });
}

// What stopped the test: its first failed check, or else the error it
// threw (a wait that ran out of time, say: Node.js shows its message below
// the line of source marked with ^), or else its last line.
function reason(output) {
  const lines = output.split('\n').map((line) => line.trim()).filter(Boolean);
  const marked = lines.findIndex((line) => /^\^+$/.test(line));
  const said = lines.find((line) => line.startsWith('FAIL: ')) ?? (marked >= 0 ? lines[marked + 1] : undefined) ??
               lines[lines.length - 1] ?? '';
  return said.length <= 100 ? said : `${said.slice(0, 97)}...`;
}

const started = Date.now();
console.log(`${mutants.length} changes of ${shownScripts.map((script) => `web/${script.name}`).join(', ')}, ` +
            `${jobs} at a time; scratch folder ${scratch}`);
const folders = Array.from({ length: jobs }, (_, index) => jobFolder(index + 1));
// What each test printed, by the change's number (for --keep).
const outputs = path.join(scratch, 'outputs');
fs.mkdirSync(outputs);

preparePage(folders[0], null);
const baseline = await testPage(folders[0], 600); // as long as .ci/web gives it
endIfInterrupted();
if (baseline.status !== 0) {
  if (!options.keep) fs.rmSync(scratch, { recursive: true, force: true });
  fail(`the unchanged page fails its test:\n${baseline.output.slice(-3000)}`);
}
const timeout = timeoutAsked || Math.max(60, Math.ceil(3 * baseline.seconds));
console.log(`the unchanged page passes its test in ${baseline.seconds.toFixed(0)} s; a test may take ${timeout} s`);

let next = 0;
async function work(folder) {
  while (next < mutants.length && !interrupted) {
    const mutant = mutants[next++];
    if (!preparePage(folder, mutant)) {
      mutant.result = 'not viable';
    } else {
      const tested = await testPage(folder, timeout);
      fs.writeFileSync(path.join(outputs, `${mutant.number}.txt`), tested.output);
      mutant.seconds = tested.seconds;
      mutant.result = tested.status === null ? 'timed out' : tested.status === 0 ? 'survived' : 'killed';
      if (mutant.result === 'killed') mutant.reason = reason(tested.output);
    }
    if (interrupted) return;
    console.log(`${shown(mutant).padEnd(110)} ${mutant.result}` +
                `${mutant.seconds === undefined ? '' : ` (${mutant.seconds.toFixed(0)} s)`}` +
                `${mutant.reason ? `: ${mutant.reason}` : ''}`);
  }
}
await Promise.all(folders.map(work));
endIfInterrupted();

// ---- the report --------------------------------------------------------

const survivors = mutants.filter((mutant) => mutant.result === 'survived');
if (survivors.length) {
  console.log('\nsurvivors, as changed lines:');
  for (const mutant of survivors) {
    const text = sources.get(mutant.script);
    const lineStart = text.lastIndexOf('\n', mutant.start - 1) + 1;
    const lineEnd = text.indexOf('\n', mutant.end) === -1 ? text.length : text.indexOf('\n', mutant.end);
    const changed = applied(mutant, text);
    const changedEnd = lineEnd + mutant.replacement.length - (mutant.end - mutant.start);
    console.log(`  #${mutant.number} ${where(mutant)} (${mutant.kind}) ${change(mutant)}`);
    console.log(`    - ${text.slice(lineStart, lineEnd).trim().replaceAll('\n', '\n      ')}`);
    console.log(`    + ${changed.slice(lineStart, changedEnd).trim().replaceAll('\n', '\n      ')}`);
  }
}

console.log('\n                         tried  killed  timed out  survived  not viable   score');
function figures(label, list) {
  const count = (result) => list.filter((mutant) => mutant.result === result).length;
  const killed = count('killed') + count('timed out');
  const viable = list.length - count('not viable');
  const score = viable ? `${(100 * killed / viable).toFixed(1)}%` : '-';
  console.log(`${label.padEnd(24)} ${String(list.length).padStart(6)} ${String(killed).padStart(7)} ` +
              `${String(count('timed out')).padStart(10)} ${String(count('survived')).padStart(9)} ` +
              `${String(count('not viable')).padStart(11)} ${score.padStart(7)}`);
}
for (const script of shownScripts) figures(`web/${script.name}`, perScript(mutants, script));
figures('all', mutants);
console.log('(killed counts the timed out; score: killed of those that could be built)');
console.log(`elapsed ${((Date.now() - started) / 1000).toFixed(0)} s`);
if (options.keep) console.log(`kept ${scratch}`);
else fs.rmSync(scratch, { recursive: true, force: true });
