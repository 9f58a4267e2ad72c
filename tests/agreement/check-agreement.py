#!/usr/bin/env python3
"""Holds rtfqdoc's character formatting against LibreOffice's reading of the
same RTF files.

Each corpus file that must convert is converted by rtfqdoc and read by
LibreOffice (soffice --convert-to fodt). Both sides become text with the
flags of each character: bold, italic, underline, strike, superscript and
subscript. The two texts are cut into words, the words aligned, and for the
characters of every word that both have, each flag is counted as marked by
both, by LibreOffice only or by the rich document only.

  tests/agreement/check-agreement.py BUILD_DIR [options]

BUILD_DIR holds the built rtfqdoc and tests/richdoc_runs. With --check the
exit status is 1 when a flag's precision or recall is below the bar, or when
a TextEdit file has another number of paragraphs than LibreOffice finds.
Without the corpus or LibreOffice the check is skipped with a message.

Files that LibreOffice verifiably misreads are listed, with the reason, in
libreoffice-misreads.tsv beside this script and are left out of the count
for the flags named there; files it cannot open are reported, not counted.
"""

import argparse
import concurrent.futures
import difflib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

FLAGS = ("bold", "italic", "underline", "strike", "superscript", "subscript")
BOLD, ITALIC, UNDERLINE, STRIKE, SUPERSCRIPT, SUBSCRIPT = (1 << i for i in range(6))
HIDDEN = 1 << 6
LETTERS = {"b": BOLD, "i": ITALIC, "u": UNDERLINE, "s": STRIKE, "^": SUPERSCRIPT, "_": SUBSCRIPT}
BAR = 0.97

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CORPUS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "corpus"))
MISREADS = os.path.join(HERE, "libreoffice-misreads.tsv")

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


# ---------------------------------------------------------------------------
# LibreOffice's side: the flat ODF document.

# What the converter leaves out by design, or what is not the document's text:
# notes (their bodies and LibreOffice's generated citation), comments,
# tracked deletions, declarations, index templates, alternative texts and
# embedded objects (whose base64 data is element text).
SKIPPED = {q(n) for n in (
    "text:note", "office:annotation", "office:annotation-end", "text:tracked-changes",
    "text:sequence-decls", "text:variable-decls", "text:user-field-decls", "office:forms",
    "text:table-of-content-source", "text:alphabetical-index-source", "text:illustration-index-source",
    "text:table-index-source", "text:object-index-source", "text:user-index-source",
    "text:bibliography-source", "svg:title", "svg:desc", "office:binary-data", "draw:object")}
PARAGRAPHS = {q("text:p"), q("text:h")}
SPACE, TAB, LINE_BREAK = q("text:s"), q("text:tab"), q("text:line-break")
STYLE_NAME = q("text:style-name")
TABLE_ROW, TABLE_CELL = q("table:table-row"), q("table:table-cell")


def _weight(value):
    return value == "bold" or (value.isdigit() and int(value) >= 600)


def _position(value):
    first = value.split()[0] if value.split() else ""
    if first == "super":
        return SUPERSCRIPT
    if first == "sub":
        return SUBSCRIPT
    number = first.rstrip("%")
    try:
        shift = float(number)
    except ValueError:
        return 0
    return SUPERSCRIPT if shift > 0 else SUBSCRIPT if shift < 0 else 0


# The text properties read from a style: the flag bits each decides, and the
# attributes that decide them, each with the bits its value gives; of these the
# first that a style sets wins.
PROPERTIES = (
    (BOLD, (("fo:font-weight", lambda v: BOLD if _weight(v) else 0),)),
    (ITALIC, (("fo:font-style", lambda v: ITALIC if v in ("italic", "oblique") else 0),)),
    (UNDERLINE, (("style:text-underline-style", lambda v: UNDERLINE if v != "none" else 0),
                 ("style:text-underline-type", lambda v: UNDERLINE if v != "none" else 0))),
    (STRIKE, (("style:text-line-through-style", lambda v: STRIKE if v != "none" else 0),
              ("style:text-line-through-type", lambda v: STRIKE if v != "none" else 0))),
    (SUPERSCRIPT | SUBSCRIPT, (("style:text-position", _position),)),
    (HIDDEN, (("text:display", lambda v: HIDDEN if v == "none" else 0),)),
)
PROPERTIES = tuple((mask, tuple((q(a), f) for a, f in attrs)) for mask, attrs in PROPERTIES)


class Styles:
    """The text and paragraph styles of a document with their parents, and
    the flags a chain of them gives."""

    def __init__(self, root):
        self.styles = {}    # (family, name) -> (parent, {flag mask: bits})
        self.defaults = {}  # family -> {flag mask: bits}
        for section in ("office:styles", "office:automatic-styles"):
            for holder in root.iter(q(section)):
                for element in holder:
                    if element.tag == q("style:style"):
                        key = (element.get(q("style:family")), element.get(q("style:name")))
                        self.styles[key] = (element.get(q("style:parent-style-name")), self._own(element))
                    elif element.tag == q("style:default-style"):
                        self.defaults[element.get(q("style:family"))] = self._own(element)
        self.cache = {}

    @staticmethod
    def _own(element):
        own = {}
        properties = element.find(q("style:text-properties"))
        if properties is None:
            return own
        for mask, attributes in PROPERTIES:
            for attribute, meaning in attributes:
                value = properties.get(attribute)
                if value is not None:
                    own[mask] = meaning(value.strip())
                    break
        return own

    def chain(self, family, name):
        """The properties a style sets, itself or through its parents."""
        key = (family, name)
        if key in self.cache:
            return self.cache[key]
        merged = {}
        seen = set()
        while name and (family, name) not in seen:
            seen.add((family, name))
            parent, own = self.styles.get((family, name), (None, {}))
            for mask, bits in own.items():
                merged.setdefault(mask, bits)
            name = parent
        self.cache[key] = merged
        return merged

    def flags(self, spans, paragraph):
        """The flags of text inside the given text styles (outermost first)
        of a paragraph of the given style."""
        layers = [self.chain("text", name) for name in reversed(spans)]
        layers.append(self.chain("paragraph", paragraph))
        layers.append(self.defaults.get("paragraph", {}))
        bits = 0
        for mask, _ in PROPERTIES:
            for layer in layers:
                if mask in layer:
                    bits |= layer[mask]
                    break
        return bits


class FlatOdfText:
    """The body text of a flat ODF document as characters with flags, a line
    feed between paragraphs, and the number of paragraphs."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.styles = Styles(root)
        self.chars = []
        self.flags = []
        self.paragraphs = 0
        for body in root.iter(q("office:text")):
            self._block(body)

    def _add(self, text, bits):
        if text and not bits & HIDDEN:
            self.chars.append(text)
            self.flags.extend([bits] * len(text))

    def _block(self, element):
        for child in element:
            if child.tag in SKIPPED:
                continue
            if child.tag in PARAGRAPHS:
                self._paragraph(child)
            elif child.tag == TABLE_ROW:
                # The converter writes the cells of a row as one paragraph
                # (a paragraph end inside a cell still ends one), so a row
                # counts as that many.
                before = self.paragraphs
                self._block(child)
                cells = sum(1 for cell in child if cell.tag == TABLE_CELL)
                self.paragraphs = before + 1 + max(0, self.paragraphs - before - cells)
            else:
                self._block(child)

    def _paragraph(self, element):
        self.paragraphs += 1
        self._add("\n", 0)
        self._inline(element, [], element.get(STYLE_NAME))
        self._add("\n", 0)

    def _inline(self, element, spans, paragraph):
        bits = self.styles.flags(spans, paragraph)
        self._add(element.text, bits)
        for child in element:
            if child.tag in SKIPPED:
                pass
            elif child.tag in PARAGRAPHS:
                # A paragraph of a text frame anchored in this one.
                self._paragraph(child)
            elif child.tag == SPACE:
                self._add(" " * int(child.get(q("text:c"), "1")), bits)
            elif child.tag in (TAB, LINE_BREAK):
                self._add("\t" if child.tag == TAB else "\n", bits)
            else:
                # Spans, links and fields: a style name on them is a text
                # style that holds inside them.
                style = child.get(STYLE_NAME)
                self._inline(child, spans + [style] if style else spans, paragraph)
            self._add(child.tail, bits)


# ---------------------------------------------------------------------------
# Our side: the runs printed by tests/richdoc_runs.

_ESCAPE = re.compile(rb"\\(\\|x[0-9A-F]{2})")


def _unescape(match):
    token = match.group(1)
    return b"\\" if token == b"\\" else bytes([int(token[1:], 16)])


class RichDocText:
    """The text of a rich document as characters with flags, a line feed
    before each paragraph, the number of paragraphs, and whether the last
    one is empty."""

    def __init__(self, dump):
        self.chars = []
        self.flags = []
        self.paragraphs = 0
        self.last_empty = False
        for line in dump.split(b"\n"):
            if line == b"P":
                self.paragraphs += 1
                self.last_empty = True
                self.chars.append("\n")
                self.flags.append(0)
            elif line.startswith(b"R "):
                letters, _, text = line[2:].partition(b" ")
                bits = 0
                for letter in letters.decode("ascii"):
                    bits |= LETTERS.get(letter, 0)
                text = _ESCAPE.sub(_unescape, text).decode("cp1252", errors="replace")
                self.last_empty = self.last_empty and not text
                self.chars.append(text)
                self.flags.extend([bits] * len(text))

    def same_paragraphs(self, count):
        """Whether the document has count paragraphs. The builder always holds
        an open paragraph after the last paragraph end; an empty one there is
        no paragraph of the text."""
        return count in (self.paragraphs, self.paragraphs - 1 if self.last_empty else -1)


# ---------------------------------------------------------------------------
# Words and their alignment.

# Text is 8-bit code page 1252 in the rich document; a character LibreOffice
# has beyond it arrives as a fallback there, so both sides meet on "?".
_CP1252 = set(bytes(range(256)).decode("cp1252", errors="ignore"))
_WORD = re.compile(r"[^\s\x00-\x1f\x7f]+")


def words(chars):
    text = "".join(chars)
    text = "".join(c if c in _CP1252 else "?" for c in text)
    text = text.replace("\ufffd", "?")
    return [(m.group(), m.start()) for m in _WORD.finditer(text)]


def aligned_pairs(ours, theirs):
    """Pairs of positions (ours, theirs) of equal words in a common
    subsequence of the two word lists. Long documents are cut at words that
    occur once in each (as patience diff does) so that the matcher works on
    short stretches and time stays near linear."""
    a = [w for w, _ in ours]
    b = [w for w, _ in theirs]
    pairs = []

    def match(a0, a1, b0, b1):
        if a1 - a0 <= 0 or b1 - b0 <= 0:
            return
        if (a1 - a0) * (b1 - b0) > 4_000_000:
            anchors = unique_anchors(a0, a1, b0, b1)
            if anchors:
                pa, pb = a0, b0
                for ia, ib in anchors:
                    match(pa, ia, pb, ib)
                    pairs.append((ia, ib))
                    pa, pb = ia + 1, ib + 1
                match(pa, a1, pb, b1)
                return
        matcher = difflib.SequenceMatcher(None, a[a0:a1], b[b0:b1], autojunk=False)
        for block in matcher.get_matching_blocks():
            for k in range(block.size):
                pairs.append((a0 + block.a + k, b0 + block.b + k))

    def unique_anchors(a0, a1, b0, b1):
        count_a, count_b = {}, {}
        for i in range(a0, a1):
            count_a[a[i]] = count_a.get(a[i], 0) + 1
        for j in range(b0, b1):
            count_b[b[j]] = count_b.get(b[j], 0) + 1
        where_b = {b[j]: j for j in range(b0, b1) if count_b[b[j]] == 1}
        candidates = [(i, where_b[a[i]]) for i in range(a0, a1)
                      if count_a[a[i]] == 1 and a[i] in where_b]
        return longest_increasing(candidates)

    match(0, len(a), 0, len(b))
    return pairs


def longest_increasing(candidates):
    """The longest chain of candidates increasing in their second member
    (they come ordered by the first), by patience sorting."""
    import bisect
    tails, tail_index, previous = [], [], [None] * len(candidates)
    for k, (_, j) in enumerate(candidates):
        at = bisect.bisect_left(tails, j)
        if at > 0:
            previous[k] = tail_index[at - 1]
        if at == len(tails):
            tails.append(j)
            tail_index.append(k)
        else:
            tails[at] = j
            tail_index[at] = k
    chain = []
    k = tail_index[-1] if tail_index else None
    while k is not None:
        chain.append(candidates[k])
        k = previous[k]
    return chain[::-1]


def compare(ours, theirs):
    """Per flag: characters marked by both, by LibreOffice only, by the rich
    document only; and the number of characters compared."""
    counts = [[0, 0, 0] for _ in FLAGS]
    our_words, their_words = words(ours.chars), words(theirs.chars)
    compared = 0
    for i, j in aligned_pairs(our_words, their_words):
        word, a = our_words[i]
        _, b = their_words[j]
        for k in range(len(word)):
            mine, its = ours.flags[a + k], theirs.flags[b + k]
            compared += 1
            for f in range(len(FLAGS)):
                bit = 1 << f
                if mine & bit and its & bit:
                    counts[f][0] += 1
                elif its & bit:
                    counts[f][1] += 1
                elif mine & bit:
                    counts[f][2] += 1
    return counts, compared, len(our_words), len(their_words)


# ---------------------------------------------------------------------------
# Running it.

def corpus_files(corpus):
    files = []
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        next(manifest)
        for line in manifest:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 3 and fields[2] == "ok":
                files.append(fields[0])
    return files


class Misread:
    """A corpus file that LibreOffice misreads, the flags it gets wrong there,
    a minimal RTF snippet that shows the misreading and the reason."""

    def __init__(self, name, flags, snippet, reason):
        self.name, self.snippet, self.reason = name, snippet, reason
        self.flags = set(range(len(FLAGS))) if flags == "all" else {FLAGS.index(f) for f in flags.split(",")}
        self.verified = set()  # the flags on which the snippet shows LibreOffice disagreeing


def read_misreads(path):
    """Lines of path, tab, flags (comma-separated, or all), tab, snippet,
    tab, reason; # starts a comment line."""
    misreads = []
    if not os.path.exists(path):
        return misreads
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                misreads.append(Misread(*line.rstrip("\n").split("\t", 3)))
    return misreads


def is_textedit(path):
    with open(path, "rb") as f:
        return b"\\cocoartf" in f.read(256)


def convert_ours(build, source, work, index):
    """The runs of the file's rich document, or None when rtfqdoc refuses
    the file (the corpus tests hold which files those may be)."""
    pdb = os.path.join(work, "ours", "%d.pdb" % index)
    converted = subprocess.run([os.path.join(build, "rtfqdoc"), source, pdb, "Agreement"],
                               stdout=subprocess.DEVNULL)
    if converted.returncode != 0 or not os.path.exists(pdb):
        return None
    return subprocess.run([os.path.join(build, "tests", "richdoc_runs"), pdb], check=True,
                          stdout=subprocess.PIPE).stdout


def soffice_convert(inputs, outdir, profile, timeout):
    command = ["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
               "--convert-to", "fodt", "--outdir", outdir] + inputs
    # soffice is a launcher that starts the office process; a session of its
    # own lets a stuck conversion be ended whole without touching any other
    # LibreOffice on the machine.
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def convert_libreoffice(sources, work):
    """Lets LibreOffice read every file; the ones it gives up on in the batch
    (it can stop on one file and leave the rest) are tried again one by one."""
    indir, outdir = os.path.join(work, "in"), os.path.join(work, "lo")
    profile = os.path.join(work, "profile")
    inputs = []
    for index, source in enumerate(sources):
        link = os.path.join(indir, "%d.rtf" % index)
        os.symlink(source, link)
        inputs.append(link)

    def missing():
        return [p for p in inputs
                if not os.path.exists(os.path.join(outdir, os.path.basename(p)[:-4] + ".fodt"))]

    soffice_convert(inputs, outdir, profile, timeout=1800)
    for attempt in range(3):
        left = missing()
        if not left:
            break
        soffice_convert(left, outdir, profile, timeout=600)
    for link in missing():
        soffice_convert([link], outdir, profile, timeout=120)
    return {int(os.path.basename(p)[:-4]) for p in missing()}


def compare_file(job):
    index, fodt, dump = job
    theirs = FlatOdfText(fodt)
    ours = RichDocText(dump)
    counts, compared, our_words, their_words = compare(ours, theirs)
    same = ours.same_paragraphs(theirs.paragraphs)
    return index, counts, compared, our_words, their_words, (same, ours.paragraphs, theirs.paragraphs)


def ratio(part, whole):
    return part / whole if whole else 1.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="build directory with rtfqdoc and tests/richdoc_runs")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 below %d%% precision or recall, or on a TextEdit paragraph count"
                             % round(BAR * 100))
    parser.add_argument("--worst", type=int, default=5, help="files listed per flag (default 5)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", help="keep the converted files in this folder")
    args = parser.parse_args()

    if not os.path.exists(os.path.join(args.corpus, "MANIFEST.tsv")):
        print("agreement check skipped: needs the corpus in %s" % args.corpus)
        return 0
    if shutil.which("soffice") is None:
        print("agreement check skipped: needs LibreOffice (soffice)")
        return 0
    build = os.path.abspath(args.build)

    names = corpus_files(args.corpus)
    misreads = read_misreads(MISREADS)
    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="agreement.")
    try:
        for sub in ("in", "lo", "ours", "snippets"):
            os.makedirs(os.path.join(work, sub), exist_ok=True)
        # The snippets go through both readers along with the corpus.
        sources = [os.path.join(args.corpus, name) for name in names]
        for k, misread in enumerate(misreads):
            snippet = os.path.join(work, "snippets", "%d.rtf" % k)
            with open(snippet, "w", encoding="latin-1") as f:
                f.write(misread.snippet)
            sources.append(snippet)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            dumps = list(pool.map(lambda item: convert_ours(build, item[1], work, item[0]), enumerate(sources)))
        unread = convert_libreoffice(sources, work)
        jobs = [(i, os.path.join(work, "lo", "%d.fodt" % i), dumps[i])
                for i in range(len(sources)) if i not in unread and dumps[i] is not None]
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            results = list(pool.map(compare_file, jobs, chunksize=4))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    for index, counts, *_ in results:
        if index >= len(names):
            misread = misreads[index - len(names)]
            misread.verified = {f for f in misread.flags if counts[f][1] + counts[f][2] > 0}
    excluded = {m.name: m.verified for m in misreads}

    totals = [[0, 0, 0] for _ in FLAGS]
    per_file = {f: [] for f in range(len(FLAGS))}
    compared_total = words_ours = words_theirs = read = 0
    paragraph_faults = []
    textedit_files = 0
    for index, counts, compared, our_words, their_words, paragraphs in results:
        if index >= len(names):
            continue
        name = names[index]
        read += 1
        for f in range(len(FLAGS)):
            if f in excluded.get(name, ()):
                continue
            for k in range(3):
                totals[f][k] += counts[f][k]
            if counts[f][1] + counts[f][2]:
                per_file[f].append((counts[f][1] + counts[f][2], counts[f], name))
        compared_total += compared
        words_ours += our_words
        words_theirs += their_words
        if is_textedit(sources[index]):
            textedit_files += 1
            if not paragraphs[0]:
                paragraph_faults.append((name,) + paragraphs[1:])

    print("Agreement with LibreOffice: %d files, %d read by both, %d characters compared "
          "in aligned words (our words %d, LibreOffice's %d)"
          % (len(names), read, compared_total, words_ours, words_theirs))
    print()
    print("%-12s %10s %10s %10s %10s %10s" % ("flag", "both", "LO only", "ours only", "precision", "recall"))
    failed = []
    for f, flag in enumerate(FLAGS):
        both, theirs_only, ours_only = totals[f]
        precision, recall = ratio(both, both + ours_only), ratio(both, both + theirs_only)
        print("%-12s %10d %10d %10d %9.2f%% %9.2f%%" % (flag, both, theirs_only, ours_only,
                                                      100 * precision, 100 * recall))
        if precision < BAR or recall < BAR:
            failed.append(flag)
    for f, flag in enumerate(FLAGS):
        worst = sorted(per_file[f], reverse=True)[:args.worst]
        if worst:
            print("\nmost disagreement on %s (LO only, ours only):" % flag)
            for _, counts, name in worst:
                print("  %6d %6d  %s" % (counts[1], counts[2], name))
    if misreads:
        print("\nleft out where LibreOffice misreads the file (libreoffice-misreads.tsv):")
        for misread in misreads:
            print("  %s (%s): %s" % (misread.name, ",".join(FLAGS[f] for f in sorted(misread.verified)),
                                     misread.reason))
            unshown = misread.flags - misread.verified
            if unshown:
                print("    counted after all: its snippet no longer shows LibreOffice disagreeing on %s"
                      % ",".join(FLAGS[f] for f in sorted(unshown)))
    refused = [names[i] for i, dump in enumerate(dumps[:len(names)]) if dump is None]
    if refused:
        print("\nrtfqdoc refused (not counted):")
        for name in refused:
            print("  " + name)
    if unread:
        print("\nLibreOffice could not read (not counted):")
        for index in sorted(unread):
            print("  " + (names[index] if index < len(names) else "snippet of " + misreads[index - len(names)].name))
    print("\nTextEdit files: %d, paragraph counts differing from LibreOffice's: %d"
          % (textedit_files, len(paragraph_faults)))
    for name, our_paragraphs, their_paragraphs in paragraph_faults:
        print("  %s: %d paragraphs, LibreOffice %d" % (name, our_paragraphs, their_paragraphs))

    if args.check and (failed or paragraph_faults):
        if failed:
            print("\nbelow %d%% precision or recall: %s" % (round(BAR * 100), ", ".join(failed)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
