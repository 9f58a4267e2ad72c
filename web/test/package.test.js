// The npm package as a user gets it: `npm pack` in the built site folder,
// installed offline into an empty folder, required from a script there.
//   RTFQDOC_SITE    the built site folder (build-web/web/site)
//   RTFQDOC_BINARY  the native program
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const site = path.resolve(process.env.RTFQDOC_SITE || '');
const binary = process.env.RTFQDOC_BINARY;
const sample = path.join(__dirname, '..', '..', 'examples', 'sample.rtf');

const missing = !fs.existsSync(path.join(site, 'package.json')) ? `no built site at ${site} (./run web)`
  : !fs.existsSync(binary || '') ? `no native program at ${binary} (set RTFQDOC_BINARY)` : false;

// Run by the installed package, in the empty folder: converts the sample
// with the dates of the command line's document and prints what it got.
const USER_SCRIPT = `
const fs = require('fs');
const rtfqdoc = require('rtfqdoc');
const [rtfPath, nativePath] = process.argv.slice(2);
const native = fs.readFileSync(nativePath);
const palm = (offset) => (native.readUInt32BE(offset) - rtfqdoc.PALM_EPOCH_OFFSET) * 1000;
const pdb = rtfqdoc.convert(fs.readFileSync(rtfPath), { title: 'sample', created: palm(36), modified: palm(40) });
let refused = null;
try { rtfqdoc.convert(Buffer.from('{\\\\rtf1 {'), { title: 'x' }); } catch (error) { refused = { code: error.code, offset: error.offset }; }
process.stdout.write(JSON.stringify({
  same: Buffer.compare(Buffer.from(pdb), native) === 0,
  name: rtfqdoc.info(pdb).name,
  preview: rtfqdoc.preview(pdb).startsWith('<div class="rtfqdoc-document">'),
  refused,
}));
`;

// The same package imported by an ES module, by name.
const ESM_SCRIPT = `
import { convert, info, RtfqdocError, PALM_EPOCH_OFFSET } from 'rtfqdoc';
import rtfqdoc from 'rtfqdoc';
const pdb = convert(new TextEncoder().encode('{\\\\rtf1 Hello.\\\\par}'), { title: 'ESM' });
let refused = '';
try { convert(new TextEncoder().encode('{\\\\rtf1 {'), { title: 'x' }); } catch (error) { refused = error instanceof RtfqdocError ? error.code : 'other'; }
process.stdout.write(JSON.stringify({ name: info(pdb).name, refused, epoch: PALM_EPOCH_OFFSET, same: rtfqdoc.convert === convert }));
`;

test('npm pack gives a package that installs offline into an empty folder and works from Node', { skip: missing }, () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rtfqdoc-package-'));
  try {
    const npm = (args, cwd) => execFileSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'],
      { cwd, encoding: 'utf8', env: { ...process.env, npm_config_cache: path.join(work, 'cache') } });
    const tarball = npm(['pack', '--pack-destination', work], site).trim().split('\n').pop();
    const listing = execFileSync('tar', ['-tzf', path.join(work, tarball)], { encoding: 'utf8' }).split('\n').filter(Boolean);
    assert.deepStrictEqual(listing.sort(), ['package/LICENSE', 'package/README.md', 'package/package.json',
      'package/rtfqdoc-core.js', 'package/rtfqdoc.d.ts', 'package/rtfqdoc.js']);

    const user = path.join(work, 'user');
    fs.mkdirSync(user);
    fs.writeFileSync(path.join(user, 'package.json'), '{ "name": "user", "version": "1.0.0", "private": true }\n');
    npm(['install', '--offline', path.join(work, tarball)], user);

    const native = path.join(work, 'native.pdb');
    execFileSync(binary, [sample, native, 'sample']);
    fs.writeFileSync(path.join(user, 'use.js'), USER_SCRIPT);
    const result = JSON.parse(execFileSync('node', ['use.js', sample, native], { cwd: user, encoding: 'utf8' }));
    assert.deepStrictEqual(result, { same: true, name: 'sample', preview: true, refused: { code: 'RtfFailed', offset: result.refused.offset } });
    assert.strictEqual(typeof result.refused.offset, 'number');

    fs.writeFileSync(path.join(user, 'use.mjs'), ESM_SCRIPT);
    const imported = JSON.parse(execFileSync('node', ['use.mjs'], { cwd: user, encoding: 'utf8' }));
    assert.deepStrictEqual(imported, { name: 'ESM', refused: 'RtfFailed', epoch: 2082844800, same: true });
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
