// A TypeScript user of the package: every function, option and fact the
// declarations promise, used as the README shows them. Compiled with
// --strict and never run; the lines marked @ts-expect-error must be refused,
// so that the declarations are not looser than the package.
import { compress, convert, decode, info, preview, PALM_EPOCH_OFFSET, RtfqdocError } from 'rtfqdoc';
import type { Bytes, CompressOptions, ConvertOptions, DatabaseFacts, DateLike } from 'rtfqdoc';

declare const rtfBytes: Uint8Array;
declare const someBuffer: ArrayBuffer;

const when: DateLike = new Date(2026, 11, 17);
const options: ConvertOptions = {
  title: 'Letter',
  compress: false,
  keepStyleSheet: true,
  keepPictures: true,
  created: when,
  modified: Date.now(),
};
const pdb: Uint8Array = convert(rtfBytes, options);
const input: Bytes = someBuffer;
const rtf: Uint8Array = decode(input);
const again: Uint8Array = compress(new DataView(pdb.buffer), { created: 0 } satisfies CompressOptions);
const html: string = preview(compress(pdb));

const facts: DatabaseFacts = info(pdb);
const name: string = facts.name;
const fonts: string[] = facts.fonts ?? [];
const textLength: number | undefined = facts.textLength;
const stopped: string = facts.ok ? '' : (facts.error ?? 'unknown');
const seconds: number = PALM_EPOCH_OFFSET + Math.floor(Date.parse(facts.created) / 1000);

try {
  convert(rtfBytes, { title: 'x' });
} catch (error) {
  if (error instanceof RtfqdocError) {
    const status: number = error.status;
    const reason: string = error.reason;
    const where: number | undefined = error.offset;
    const message: string = error.message;
    if (error.code === 'RtfFailed') console.log(status, reason, where, message);
  }
}

// @ts-expect-error: the title is required
convert(rtfBytes, {});
// @ts-expect-error: a string is not bytes
decode('not bytes');
// @ts-expect-error: no such option
convert(rtfBytes, { title: 'x', keepFonts: true });
// @ts-expect-error: info gives facts, not bytes
const wrong: Uint8Array = info(pdb);
declare const refused: RtfqdocError;
// @ts-expect-error: not one of the codes
const impossible: boolean = refused.code === 'Unheard';
// @ts-expect-error: read only
refused.status = 0;

export { again, fonts, html, impossible, name, rtf, seconds, stopped, textLength, wrong };
