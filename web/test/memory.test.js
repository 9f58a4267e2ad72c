// Running out of memory inside a job ends it with the library's status 7, not
// an abort, and the module goes on working. The test fills the module's
// memory up to its limit, leaves a few megabytes free, and converts a
// document that needs more than that.
//   RTFQDOC_SITE  the built site folder (build-web/web/site)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const site = path.resolve(process.env.RTFQDOC_SITE || '');
const missing = !fs.existsSync(path.join(site, 'rtfqdoc-core.js')) ? `no built site at ${site} (./run web)` : false;
const MB = 1024 * 1024;

test('a job that runs out of memory fails with status 7 and the module still works', { skip: missing }, () => {
  // A module of its own, so that its memory is this test's to fill.
  const core = {};
  require(path.join(site, 'rtfqdoc-core.js'))(core);

  const convert = (rtf) => {
    const input = core._malloc(rtf.length);
    assert.ok(input, 'room for the input');
    core.HEAPU8.set(rtf, input);
    const title = core._malloc(8);
    core.stringToUTF8('memory', title, 8);
    const status = core._rq_convert(input, rtf.length, title, 1 | 4, 0, 0);
    const message = core.UTF8ToString(core._rq_message());
    core._rq_release();
    core._free(title);
    core._free(input);
    return { status, message };
  };
  // A picture of 2 MB kept whole: its capture, its copy and the records
  // need several times that.
  const picture = Buffer.from('{\\rtf1 {\\pict\\pngblip ' + 'ab'.repeat(2 * MB) + '} text\\par}');
  const sample = fs.readFileSync(path.join(__dirname, '..', '..', 'examples', 'sample.rtf'));

  const held = [];
  for (const size of [64 * MB, MB]) {
    for (let block; (block = core._malloc(size)); ) held.push(block);
  }
  assert.ok(held.length > 16, 'the memory filled up');
  // Room for the input and a little more.
  for (let i = 0; i < 8; ++i) core._free(held.pop());

  const starved = convert(picture);
  assert.strictEqual(starved.status, 7, starved.message);
  assert.match(starved.message, /memory/);

  held.forEach((block) => core._free(block));
  assert.strictEqual(convert(picture).status, 0, 'the same document converts once memory is free');
  assert.strictEqual(convert(sample).status, 0);
});
