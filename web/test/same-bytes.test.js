// The WebAssembly module gives the command line's bytes: every corpus file
// that must convert is converted by both, under one of five option sets in
// turn, with the same title and dates; the document is then decoded by both,
// and its uncompressed form compressed by both. Identical, byte for byte.
//   RTFQDOC_SITE    the built site folder (build-web/web/site)
//   RTFQDOC_BINARY  the native program
//   RTFQDOC_CORPUS  the corpus folder holding MANIFEST.tsv
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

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
