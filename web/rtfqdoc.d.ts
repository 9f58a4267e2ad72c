// rtfqdoc: RTF to and from the Quillon rich document (a Palm OS database),
// in WebAssembly, with the same bytes as the rtfqdoc command line. Every
// function works on bytes in memory, synchronously, and throws an
// RtfqdocError when the library refuses the input.

/** Bytes in: a Uint8Array (a Node Buffer is one), an ArrayBuffer or any typed array. */
export type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView;

/** A date: a Date, or milliseconds since 1970 as Date.now() gives them. Stored to the second. */
export type DateLike = Date | number;

export interface ConvertOptions {
  /** The database name, at most 31 bytes of code page 1252 once converted ('?' for what it cannot hold). Required. */
  title: string;
  /** Compress the text records (default true); false is the command line's -n. */
  compress?: boolean;
  /** Keep the RTF style sheet (the command line's -ps). */
  keepStyleSheet?: boolean;
  /** Keep the RTF pictures (the command line's -pp). */
  keepPictures?: boolean;
  /** The document's creation date; default the time of the conversion (or `modified` when only that is given). */
  created?: DateLike;
  /** The document's modification date; default the time of the conversion (or `created` when only that is given). */
  modified?: DateLike;
}

export interface CompressOptions {
  /** Dates of the compressed copy; default the time it is made, as the command line dates the file it rewrites. */
  created?: DateLike;
  modified?: DateLike;
}

/**
 * What `info` finds inside a Palm database, as the command line's `-i --json` tells it.
 * Text is UTF-8, dates are ISO 8601 (UTC). A look that stopped part way has `ok: false`,
 * the reason in `error`, and the facts it reached; later ones are left out.
 */
export interface DatabaseFacts {
  ok: boolean;
  error?: string;
  name: string;
  type: string;
  creator: string;
  created: string;
  modified: string;
  version: number;
  records: number;
  kind?: string;
  compression?: string;
  /** Record 0's value: 1 or 2 PalmDOC, 5 or 6 rich document; 2 and 6 compressed. */
  compressionValue?: number;
  textRecords?: number;
  textLength?: number;
  characters?: number;
  paragraphs?: number;
  runs?: number;
  fonts?: string[];
  colours?: number;
  pictures?: number;
  styleSheet?: boolean;
  documentInformation?: boolean;
  bookmarks?: string[];
  [fact: string]: unknown;
}

/** The library's refusal: its status and words, and for RTF the byte where the reader stopped. */
export class RtfqdocError extends Error {
  /** The command line's exit status for the same failure (3 to 7), or 8 for an input that is not RTF. */
  readonly status: number;
  readonly code: 'BadDatabase' | 'WriteFailed' | 'RtfFailed' | 'CompressFailed' | 'OutOfMemory' | 'NotRtf' | 'Failed';
  /** The library's message without the offset. */
  readonly reason: string;
  /** RtfFailed: the byte offset in the RTF input where the reader stopped. */
  readonly offset?: number;
}

/** Seconds from 1 January 1904 (Palm dates) to 1 January 1970. */
export const PALM_EPOCH_OFFSET: number;

/** RTF to a Quillon rich document: the bytes of the .pdb file. */
export function convert(rtfBytes: Bytes, options: ConvertOptions): Uint8Array;
/** A Palm text database (rich document or plain PalmDOC) to RTF. */
export function decode(pdbBytes: Bytes): Uint8Array;
/** A PalmDOC database with its text records compressed; one compressed already comes back as it was. */
export function compress(pdbBytes: Bytes, options?: CompressOptions): Uint8Array;
/** The look inside a Palm database: name, dates, records and what its text holds. Throws only when not even the header can be read. */
export function info(pdbBytes: Bytes): DatabaseFacts;
/** The document as an HTML fragment (one <div class="rtfqdoc-document">), every text and name escaped. */
export function preview(pdbBytes: Bytes): string;
