// The WebAssembly module gives the command line's bytes: every corpus file
// that must convert is converted by both, under one of five option sets in
// turn, with the same title and dates; the document is then decoded by both,
// and its uncompressed form compressed by both. Identical, byte for byte;
// and info() finds in each document the facts `-i --json` finds.
//   RTFQDOC_SITE    the built site folder (build-web/web/site)
//   RTFQDOC_BINARY  the native program
//   RTFQDOC_CORPUS  the corpus folder holding MANIFEST.tsv
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');

const site = process.env.RTFQDOC_SITE;
const binary = process.env.RTFQDOC_BINARY;
const corpus = process.env.RTFQDOC_CORPUS;
const rtfqdoc = require(path.resolve(site, 'rtfqdoc.js'));

const OPTION_SETS = [
  { flags: [], options: {} },
  { flags: ['-n'], options: { compress: false } },
  { flags: ['-ps'], options: { keepStyleSheet: true } },
  { flags: ['-pp'], options: { keepPictures: true } },
  { flags: ['-psp'], options: { keepStyleSheet: true, keepPictures: true } },
];

function corpusFiles() {
  const lines = fs.readFileSync(path.join(corpus, 'MANIFEST.tsv'), 'utf8').split('\n').slice(1);
  return lines.map((line) => line.split('\t')).filter((fields) => fields[2] === 'ok').map((fields) => fields[0]);
}

// A Palm header's two dates, as the milliseconds the module takes.
function datesOf(pdb) {
  const view = new DataView(pdb.buffer, pdb.byteOffset, pdb.byteLength);
  const ms = (offset) => (view.getUint32(offset) - rtfqdoc.PALM_EPOCH_OFFSET) * 1000;
  return { created: ms(36), modified: ms(40) };
}

// On a mismatch the first differing byte says more than two dumps.
function assertSameBytes(actual, expected, what) {
  if (Buffer.compare(Buffer.from(actual), expected) === 0) return;
  let at = 0;
  while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
  assert.fail(`${what}: ${actual.length} bytes against ${expected.length}, first difference at byte ${at}`);
}

// What the program's look inside says of a database file, less the file
// name (bytes in memory have none), and its exit status.
function nativeFacts(pdbPath) {
  const run = spawnSync(binary, ['-i', '--json', pdbPath]);
  // Decoded strictly: the program's JSON must be UTF-8 whatever the names.
  const facts = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(run.stdout));
  delete facts.file;
  return { facts, status: run.status };
}

// The program's exit status.
function runNative(args) {
  try {
    execFileSync(binary, args, { stdio: 'ignore' });
    return 0;
  } catch (error) {
    if (typeof error.status !== 'number') throw error;
    return error.status;
  }
}

const missing = !fs.existsSync(path.join(corpus || '', 'MANIFEST.tsv'))
  ? `no corpus at ${corpus} (set RTFQDOC_CORPUS)`
  : !fs.existsSync(binary || '') ? `no native program at ${binary} (set RTFQDOC_BINARY)` : false;

test('the module converts, decodes and compresses every corpus file as the command line does', { skip: missing }, () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rtfqdoc-same-bytes-'));
  try {
    let compared = 0;
    let refused = 0;
    corpusFiles().forEach((file, index) => {
      const input = path.join(corpus, file);
      const set = OPTION_SETS[index % OPTION_SETS.length];
      const title = path.basename(file, path.extname(file));
      const nativePdb = path.join(work, 'native.pdb');
      const what = `${file} converted with ${set.flags.join(' ') || 'no flags'}`;
      const status = runNative([...set.flags, input, nativePdb, title]);
      if (status !== 0) {
        // A file the program refuses is refused alike.
        assert.throws(() => rtfqdoc.convert(fs.readFileSync(input), { title, ...set.options }),
          (error) => error.status === status, `${what}: the program exits with ${status}`);
        ++refused;
        return;
      }
      const expected = fs.readFileSync(nativePdb);
      const converted = rtfqdoc.convert(fs.readFileSync(input), { title, ...set.options, ...datesOf(expected) });
      assertSameBytes(converted, expected, what);
      assert.deepStrictEqual(rtfqdoc.info(converted), nativeFacts(nativePdb).facts, `${what}: the facts`);

      const nativeRtf = path.join(work, 'native.rtf');
      execFileSync(binary, ['-d', nativePdb, nativeRtf]);
      assertSameBytes(rtfqdoc.decode(expected), fs.readFileSync(nativeRtf), `${file} decoded`);

      if (set.options.compress === false) {
        execFileSync(binary, ['-c', nativePdb]);
        const compressed = fs.readFileSync(nativePdb);
        assertSameBytes(rtfqdoc.compress(expected, datesOf(compressed)), compressed, `${file} compressed in place`);
      }
      ++compared;
    });
    assert.ok(compared > 300, `only ${compared} corpus files compared (${refused} refused by both)`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

const noBinary = !fs.existsSync(binary || '') ? `no native program at ${binary} (set RTFQDOC_BINARY)` : false;

// Names are code page 1252 inside a database; both give them as the same
// Unicode text, the control characters and the undefined byte 0x81
// included, and a database damaged part way gives the same partial facts.
test('info() tells what the command line\'s -i --json tells, whatever the names hold', { skip: noBinary }, () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rtfqdoc-info-'));
  try {
    const rtf = path.join(work, 'in.rtf');
    fs.writeFileSync(rtf, '{\\rtf1\\ansi{\\fonttbl{\\f0 Caf\\\'e9 Sans;}}\\f0 Text\\par}');
    const cases = [
      ['plain.pdb', 'Plain "quoted" name'],
      ['cp1252.pdb', 'Caf\u00e9 \u20ac \u0001 tab\t'],
    ];
    for (const [file, title] of cases) {
      const pdbPath = path.join(work, file);
      execFileSync(binary, [rtf, pdbPath, title]);
      const pdb = fs.readFileSync(pdbPath);
      const native = nativeFacts(pdbPath);
      assert.strictEqual(native.status, 0);
      assert.strictEqual(native.facts.name, title);
      assert.deepStrictEqual(native.facts.fonts, ['Caf\u00e9 Sans']);
      assert.deepStrictEqual(rtfqdoc.info(pdb), native.facts, file);

      // Cut inside its last record, which then does not decompress: the
      // facts read before it, ok false, the reason.
      const cutPath = path.join(work, `cut-${file}`);
      fs.writeFileSync(cutPath, pdb.subarray(0, pdb.length - 4));
      const cut = nativeFacts(cutPath);
      assert.strictEqual(cut.status, 6);
      assert.strictEqual(cut.facts.ok, false);
      assert.deepStrictEqual(rtfqdoc.info(fs.readFileSync(cutPath)), cut.facts, `cut-${file}`);
    }
    // A byte the code page leaves undefined, straight into the header.
    const raw = fs.readFileSync(path.join(work, 'plain.pdb'));
    raw[0] = 0x81;
    const rawPath = path.join(work, 'undefined-byte.pdb');
    fs.writeFileSync(rawPath, raw);
    const native = nativeFacts(rawPath);
    assert.strictEqual(native.facts.name, '\u0081lain "quoted" name');
    assert.deepStrictEqual(rtfqdoc.info(raw), native.facts);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
