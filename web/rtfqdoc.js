// rtfqdoc in JavaScript: RTF to and from the Quillon rich document (a Palm OS
// database), over bytes in memory, with the same bytes as the command line.
// Works in Node (require('rtfqdoc')), in a web page and in a worker (after
// loading rtfqdoc-core.js, as the global `rtfqdoc`). Nothing is fetched and
// nothing leaves the process: the WebAssembly module is inside
// rtfqdoc-core.js and is compiled as it loads.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) {
    const { convert, decode, compress, info, preview, RtfqdocError, PALM_EPOCH_OFFSET } = factory(require('./rtfqdoc-core.js'));
    // Named one by one, so that Node finds the names for an ES module's
    // import { convert } from 'rtfqdoc', as the declarations promise.
    module.exports = { convert, decode, compress, info, preview, RtfqdocError, PALM_EPOCH_OFFSET };
  } else {
    root.rtfqdoc = factory(root.createRtfqdocCore);
  }
})(typeof self !== 'undefined' ? self : this, function (createCore) {
  'use strict';

  // The module is compiled synchronously, so its functions are there as
  // soon as the factory returns.
  const core = {};
  createCore(core);

  // Seconds from 1 January 1904 (Palm dates) to 1 January 1970.
  const PALM_EPOCH_OFFSET = 2082844800;

  const STATUS_NAMES = {
    3: 'BadDatabase',
    4: 'WriteFailed',
    5: 'RtfFailed',
    6: 'CompressFailed',
    7: 'OutOfMemory',
    8: 'NotRtf',
  };

  class RtfqdocError extends Error {
    constructor(status, message, offset) {
      // The library's words name the offset already; others get it added.
      super(offset === undefined || message.includes(String(offset)) ? message : `${message} (at byte ${offset})`);
      this.name = 'RtfqdocError';
      this.status = status;
      this.code = STATUS_NAMES[status] || 'Failed';
      // The library's words alone, without the offset.
      this.reason = message;
      if (offset !== undefined) this.offset = offset;
    }
  }

  function toBytes(input, what) {
    if (input instanceof Uint8Array) return input;
    if (input instanceof ArrayBuffer) return new Uint8Array(input);
    if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
    throw new TypeError(`${what} must be a Uint8Array, an ArrayBuffer or a typed array`);
  }

  // A date as Palm seconds (unsigned 32 bits, as a Palm database stores it):
  // a Date, or milliseconds since 1970 as Date.now() gives them.
  function palmSeconds(date, what) {
    const ms = date instanceof Date ? date.getTime() : date;
    if (typeof ms !== 'number' || !Number.isFinite(ms)) throw new TypeError(`${what} must be a Date or a number of milliseconds`);
    return (Math.floor(ms / 1000) + PALM_EPOCH_OFFSET) >>> 0;
  }

  // Copies the input into the module's memory, runs the job, and copies the
  // output out; the module's copies are released on every path.
  function run(input, what, job) {
    const bytes = toBytes(input, what);
    const size = bytes.length;
    const pointer = core._malloc(size || 1);
    if (!pointer) throw new RtfqdocError(7, 'out of memory');
    try {
      core.HEAPU8.set(bytes, pointer >>> 0);
      const status = job(pointer >>> 0, size);
      const message = core.UTF8ToString(core._rq_message());
      const offset = core._rq_offset();
      // The heap may have grown during the job: take the view afresh.
      const start = core._rq_output() >>> 0;
      const output = core.HEAPU8.slice(start, start + (core._rq_output_size() >>> 0));
      return { status, message, offset, output };
    } finally {
      core._rq_release();
      core._free(pointer);
    }
  }

  function check(result) {
    if (result.status !== 0) {
      throw new RtfqdocError(result.status, result.message, result.status === 5 ? result.offset : undefined);
    }
    return result.output;
  }

  function withString(text, job) {
    const length = core.lengthBytesUTF8(text) + 1;
    const pointer = core._malloc(length);
    if (!pointer) throw new RtfqdocError(7, 'out of memory');
    try {
      core.stringToUTF8(text, pointer, length);
      return job(pointer);
    } finally {
      core._free(pointer);
    }
  }

  function convert(rtfBytes, options) {
    const o = options || {};
    if (typeof o.title !== 'string' || o.title === '') throw new TypeError('options.title must be a non-empty string');
    let flags = 0;
    if (o.compress !== false) flags |= 1;
    if (o.keepStyleSheet) flags |= 2;
    if (o.keepPictures) flags |= 4;
    let created = 0;
    let modified = 0;
    if (o.created !== undefined || o.modified !== undefined) {
      flags |= 8;
      modified = palmSeconds(o.modified !== undefined ? o.modified : o.created, 'options.modified');
      created = palmSeconds(o.created !== undefined ? o.created : o.modified, 'options.created');
    }
    return withString(o.title, (title) =>
      check(run(rtfBytes, 'rtfBytes', (pointer, size) => core._rq_convert(pointer, size, title, flags, created, modified))));
  }

  function decode(pdbBytes) {
    return check(run(pdbBytes, 'pdbBytes', (pointer, size) => core._rq_decode(pointer, size)));
  }

  function compress(pdbBytes, options) {
    const o = options || {};
    const hasDates = o.created !== undefined || o.modified !== undefined;
    const created = hasDates ? palmSeconds(o.created !== undefined ? o.created : o.modified, 'options.created') : 0;
    const modified = hasDates ? palmSeconds(o.modified !== undefined ? o.modified : o.created, 'options.modified') : 0;
    return check(run(pdbBytes, 'pdbBytes', (pointer, size) => core._rq_compress(pointer, size, hasDates ? 1 : 0, created, modified)));
  }

  const utf8 = new TextDecoder('utf-8');

  function info(pdbBytes) {
    const facts = JSON.parse(utf8.decode(check(run(pdbBytes, 'pdbBytes', (pointer, size) => core._rq_info(pointer, size)))));
    // Bytes have no file name.
    delete facts.file;
    return facts;
  }

  function preview(pdbBytes) {
    return utf8.decode(check(run(pdbBytes, 'pdbBytes', (pointer, size) => core._rq_preview(pointer, size))));
  }

  return { convert, decode, compress, info, preview, RtfqdocError, PALM_EPOCH_OFFSET };
});
