// Runs the converter off the page's thread, so that a large document does
// not freeze the page. One job at a time, in the order the page sends them.
'use strict';
importScripts('rtfqdoc-core.js', 'rtfqdoc.js');

const jobs = {
  convert: (bytes, options) => rtfqdoc.convert(bytes, options),
  decode: (bytes) => rtfqdoc.decode(bytes),
  compress: (bytes, options) => rtfqdoc.compress(bytes, options),
  info: (bytes) => rtfqdoc.info(bytes),
  preview: (bytes) => rtfqdoc.preview(bytes),
};

self.onmessage = (event) => {
  const { id, job, bytes, options } = event.data;
  try {
    const result = jobs[job](new Uint8Array(bytes), options);
    const transfer = result instanceof Uint8Array ? [result.buffer] : [];
    self.postMessage({ id, ok: true, result }, transfer);
  } catch (error) {
    self.postMessage({
      id,
      ok: false,
      error: { message: error.reason || error.message, status: error.status, code: error.code, offset: error.offset },
    });
  }
};

self.postMessage({ ready: true });
