// The package's TypeScript declarations, as a TypeScript user meets them:
// a small consumer (types/consumer.ts) imports 'rtfqdoc' from a folder where
// the package is installed and is compiled with tsc --noEmit --strict. Its
// @ts-expect-error lines hold the declarations to being no looser than the
// package. Needs the web package's devDependencies (npm ci in web/).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const web = path.join(__dirname, '..');
let tsc = null;
try {
  tsc = require.resolve('typescript/bin/tsc', { paths: [web] });
} catch {
  // Reported as the skip reason below.
}

test('a strict TypeScript consumer compiles against the declarations', {
  skip: tsc ? false : 'typescript is not installed (npm ci in web/)',
}, () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rtfqdoc-types-'));
  try {
    // The package as npm installs it: its package.json (whose "types"
    // names the declarations) beside the declarations.
    const installed = path.join(work, 'node_modules', 'rtfqdoc');
    fs.mkdirSync(installed, { recursive: true });
    for (const file of ['package.json', 'rtfqdoc.d.ts']) fs.copyFileSync(path.join(web, file), path.join(installed, file));
    for (const file of ['consumer.ts', 'tsconfig.json']) {
      fs.copyFileSync(path.join(__dirname, 'types', file), path.join(work, file));
    }
    const run = spawnSync(process.execPath, [tsc, '--noEmit', '--strict', '-p', work], { encoding: 'utf8' });
    assert.strictEqual(run.status, 0, `tsc found faults:\n${run.stdout}${run.stderr}`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
