// Times the WebAssembly module in this Node process: convert, then decode of
// the document it made, each the quickest of RUNS runs, in milliseconds.
//   node bench/web-module.js SITE INPUT.rtf RUNS
'use strict';
const fs = require('fs');
const path = require('path');
const [site, input, runs] = process.argv.slice(2);
const rtfqdoc = require(path.resolve(site, 'rtfqdoc.js'));
const rtf = fs.readFileSync(input);

function quickest(job) {
  let best = Infinity;
  let result;
  for (let run = 0; run < Number(runs); ++run) {
    const start = process.hrtime.bigint();
    result = job();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return { best, result };
}

const converted = quickest(() => rtfqdoc.convert(rtf, { title: 'bench', created: 0, modified: 0 }));
const decoded = quickest(() => rtfqdoc.decode(converted.result));
process.stdout.write(`${converted.best.toFixed(1)} ${decoded.best.toFixed(1)}\n`);
