#!/usr/bin/env python3
"""Holds rtfqdoc's formatting against LibreOffice's reading of the same RTF
files.

Each corpus file that must convert is converted by rtfqdoc and read by
LibreOffice (soffice --convert-to fodt). Both sides become text in which
every character has its character format (the six flags bold, italic,
underline, strike, superscript and subscript, the font size, the font name,
the text colour and the highlight) and belongs to a paragraph with its
paragraph format (alignment, left, right and first-line indent, space before
and after, line spacing). The two texts are cut into words and the words
aligned. On the characters of every word that both have, each flag is
counted as marked by both, by LibreOffice only or by the rich document only,
and each other character property as agreeing or not; each LibreOffice
paragraph with an aligned word is paired with the rich-document paragraph
that holds most of its aligned characters, and each paragraph property is
counted as agreeing or not, apart for paragraphs inside table cells (the
rich document makes a table row one paragraph).

Everything is compared at the rich document's own resolution: LibreOffice's
values are stored as the converter stores the RTF's (font size in
half-points up to 255; indents in units of 36 twips, -128 to 127; spacing in
points up to 255; line spacing as its kind with half-lines or points up to
63), what the format cannot hold does not count against it.

  tests/agreement/check-agreement.py BUILD_DIR [options]

BUILD_DIR holds the built rtfqdoc and tests/richdoc_runs. With --check the
exit status is 1 when a flag's precision or recall, or the agreement on
another property (paragraph properties outside tables), is below the bar, or
when a TextEdit file has another number of paragraphs than LibreOffice
finds. The corpus is read from --corpus, else RTFQDOC_CORPUS, else
../shared/corpus beside the checkout. Without the corpus or LibreOffice the
check is skipped with a message.

Files that LibreOffice verifiably misreads are listed, with the reason, in
libreoffice-misreads.tsv beside this script and are left out of the count
for the properties named there; files it cannot open are reported, not
counted.
"""

import argparse
import bisect
import concurrent.futures
import difflib
import functools
import math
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
# The character properties besides the flags, in the order of a character
# format tuple after its flags.
VALUES = ("size", "font", "colour", "highlight")
SIZE, FONT, COLOUR, HIGHLIGHT = range(1, 5)
PARAGRAPH = ("alignment", "left indent", "right indent", "first-line indent", "space before",
             "space after", "line spacing")
ALIGNMENT, LEFT, RIGHT, FIRST, BEFORE, AFTER, LINE = range(7)
PROPERTIES_NAMED = FLAGS + VALUES + PARAGRAPH
BAR = 0.99

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CORPUS = os.environ.get("RTFQDOC_CORPUS") or os.path.normpath(
    os.path.join(HERE, "..", "..", "..", "shared", "corpus"))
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
# The rich document's resolution: how the converter stores a value, so that
# LibreOffice's reading of the same RTF is stored the same way before the two
# are compared.

def stored(twips, unit, low, high):
    """Twips as the converter stores them: divided by the unit with
    truncation toward zero, limited to the range."""
    return max(low, min(high, int(twips / unit)))


def stored_twips(length, unit, low, high):
    """A length LibreOffice gives, in twips, stored as the converter stores
    the RTF's. LibreOffice keeps lengths in 1/100 mm, finer than a twip, and
    writes them to a ten-thousandth of an inch, so the nearest whole twip is
    the RTF's value."""
    return stored(round(length), unit, low, high)


# The rich document's fixed highlight colours in the order of its colour
# table, white first (no highlight), as the converter picks the nearest for
# character shading; the first of equally near colours wins.
FIXED_HIGHLIGHTS = (
    (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00), (0x00, 0x04, 0xFF), (0x00, 0xFF, 0xFF), (0x00, 0xFF, 0x00),
    (0xFF, 0x04, 0xFF), (0xFF, 0x04, 0x00), (0xFF, 0xFF, 0x00), (0x00, 0x04, 0x7F), (0x00, 0x81, 0x7F),
    (0x00, 0x81, 0x00), (0x7F, 0x04, 0x7F), (0x7F, 0x04, 0x00), (0x7D, 0x7F, 0x00), (0x7F, 0x81, 0x7F),
    (0xC1, 0xC3, 0xC1))


@functools.lru_cache(maxsize=None)
def nearest_highlight(rgb):
    """The fixed highlight colour nearest to a colour given as RRGGBB, or
    None for no highlight (white, or no colour)."""
    if rgb is None:
        return None
    red, green, blue = (int(rgb[k:k + 2], 16) for k in (0, 2, 4))
    best = min(range(len(FIXED_HIGHLIGHTS)),
               key=lambda k: sum((a - b) ** 2 for a, b in zip((red, green, blue), FIXED_HIGHLIGHTS[k])))
    return None if best == 0 else "%02x%02x%02x" % FIXED_HIGHLIGHTS[best]


LENGTH_UNITS = {"in": 1440.0, "cm": 1440 / 2.54, "mm": 144 / 2.54, "pt": 20.0, "pc": 240.0, "px": 15.0}


def twips(length):
    """A length of ODF (0.5in, 1.27cm, 12pt) in twips, or None."""
    match = re.fullmatch(r"\s*(-?[0-9.]+)\s*([a-z]+)\s*", length)
    if not match or match.group(2) not in LENGTH_UNITS:
        return None
    try:
        return float(match.group(1)) * LENGTH_UNITS[match.group(2)]
    except ValueError:
        return None


# Line spacing kinds, as the rich document's byte 7 holds them: automatic
# spacing is single spacing, a multiple of two half-lines.
MULTIPLE, AT_LEAST, EXACTLY = "multiple", "at least", "exactly"
MAX_LINE_SPACING = 63
MAX_TEXT_COLOURS = 15


def our_line_spacing(byte):
    mode, value = byte & 0xC0, byte & 0x3F
    if mode == 0:
        return (MULTIPLE, 2)
    return ({0x40: MULTIPLE, 0x80: AT_LEAST, 0xC0: EXACTLY}[mode], value)


def line_spacing_agrees(ours, theirs):
    """Ours is (kind, value); theirs (kind, low, high), the values the
    converter would store for the RTF that gives LibreOffice's figure."""
    return ours[0] == theirs[0] and theirs[1] <= ours[1] <= theirs[2]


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
LIST = q("text:list")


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


def _font_size(value):
    """Points, or ("%", factor) for a size relative to the inherited one."""
    if value.endswith("%"):
        try:
            return ("%", float(value[:-1]) / 100)
        except ValueError:
            return None
    length = twips(value)
    return None if length is None else length / 20


def _colour(value):
    return value[1:].lower() if re.fullmatch(r"#[0-9a-fA-F]{6}", value) else None


def _family(value):
    """The first family of a font-family list, without its quotes."""
    first = value.split(",")[0].strip()
    return first[1:-1] if len(first) >= 2 and first[0] == first[-1] and first[0] in "'\"" else first


NO_BACKGROUND = "transparent"

# The text properties read from a style: the key each decides (a flag mask,
# or the name of a valued property), and the attributes that decide it, each
# with the meaning of its value; of these the first that a style sets wins.
TEXT_PROPERTIES = (
    (BOLD, (("fo:font-weight", lambda v: BOLD if _weight(v) else 0),)),
    (ITALIC, (("fo:font-style", lambda v: ITALIC if v in ("italic", "oblique") else 0),)),
    (UNDERLINE, (("style:text-underline-style", lambda v: UNDERLINE if v != "none" else 0),
                 ("style:text-underline-type", lambda v: UNDERLINE if v != "none" else 0))),
    (STRIKE, (("style:text-line-through-style", lambda v: STRIKE if v != "none" else 0),
              ("style:text-line-through-type", lambda v: STRIKE if v != "none" else 0))),
    (SUPERSCRIPT | SUBSCRIPT, (("style:text-position", _position),)),
    (HIDDEN, (("text:display", lambda v: HIDDEN if v == "none" else 0),)),
    ("size", (("fo:font-size", _font_size),)),
    # A font-face name is looked up in the document's declarations later.
    ("font", (("style:font-name", lambda v: ("face", v)), ("fo:font-family", _family))),
    # The window's font colour is the automatic one, black on a white page,
    # as the rich document's default colour is.
    ("colour", (("style:use-window-font-color", lambda v: "000000" if v == "true" else None),
                ("fo:color", _colour))),
    # No background is a value of its own: it hides an outer style's.
    ("highlight", (("fo:background-color", lambda v: NO_BACKGROUND if v == "transparent" else _colour(v)),)),
)
FLAG_MASKS = tuple(mask for mask, _ in TEXT_PROPERTIES if isinstance(mask, int))

_ALIGNMENTS = {"start": 0, "left": 0, "center": 1, "end": 2, "right": 2, "justify": 3}


def _line_height(value):
    if value.endswith("%"):
        try:
            return (MULTIPLE, float(value[:-1]))
        except ValueError:
            return None
    if value == "normal":
        return (MULTIPLE, 100.0)
    length = twips(value)
    return None if length is None else (EXACTLY, length)


PARAGRAPH_PROPERTIES = (
    (ALIGNMENT, (("fo:text-align", _ALIGNMENTS.get),)),
    (LEFT, (("fo:margin-left", twips),)),
    (RIGHT, (("fo:margin-right", twips),)),
    (FIRST, (("fo:text-indent", twips),)),
    (BEFORE, (("fo:margin-top", twips),)),
    (AFTER, (("fo:margin-bottom", twips),)),
    (LINE, (("fo:line-height", _line_height),
            ("style:line-height-at-least", lambda v: None if twips(v) is None else (AT_LEAST, twips(v))),
            # Leading between lines: RTF has no such spacing, so it never agrees.
            ("style:line-spacing", lambda v: ("leading", 0.0)))),
)
PARAGRAPH_DEFAULTS = (0, 0.0, 0.0, 0.0, 0.0, 0.0, (MULTIPLE, 100.0))


def _own(element, container, properties):
    own = {}
    found = element.find(q(container))
    if found is None:
        return own
    for key, attributes in properties:
        for attribute, meaning in attributes:
            value = found.get(attribute)
            if value is not None:
                value = meaning(value.strip())
                if value is not None:
                    own[key] = value
                    break
    return own


TEXT = tuple((key, tuple((q(a), f) for a, f in attrs)) for key, attrs in TEXT_PROPERTIES)
PARA = tuple((key, tuple((q(a), f) for a, f in attrs)) for key, attrs in PARAGRAPH_PROPERTIES)


class Styles:
    """The text and paragraph styles of a document with their parents, the
    character format a chain of them gives and the paragraph format of a
    paragraph style."""

    def __init__(self, root):
        self.styles = {}    # (family, name) -> (parent, text properties, paragraph properties)
        self.defaults = {}  # family -> (text properties, paragraph properties)
        self.faces = {}     # font-face name -> family
        for decls in root.iter(q("office:font-face-decls")):
            for face in decls:
                family = face.get(q("svg:font-family"))
                if face.get(q("style:name")) and family:
                    self.faces[face.get(q("style:name"))] = _family(family)
        self.automatic = set()  # the automatic paragraph styles: direct formatting
        self.list_style_of = {}  # paragraph style -> its list style
        self.lists = {}  # list style -> {level: {LEFT: twips, FIRST: twips}}
        for section in ("office:styles", "office:automatic-styles"):
            for holder in root.iter(q(section)):
                for element in holder:
                    text = _own(element, "style:text-properties", TEXT)
                    paragraph = _own(element, "style:paragraph-properties", PARA)
                    if element.tag == q("style:style"):
                        key = (element.get(q("style:family")), element.get(q("style:name")))
                        self.styles[key] = (element.get(q("style:parent-style-name")), text, paragraph)
                        if element.get(q("style:list-style-name")) is not None:
                            self.list_style_of[key] = element.get(q("style:list-style-name"))
                        if section == "office:automatic-styles":
                            self.automatic.add(key)
                    elif element.tag == q("style:default-style"):
                        self.defaults[element.get(q("style:family"))] = (text, paragraph)
                    elif element.tag == q("text:list-style"):
                        self.lists[element.get(q("style:name"))] = self._list_levels(element)
        self.cache = {}

    @staticmethod
    def _list_levels(element):
        """The indents each level of a list style gives its paragraphs, where
        the level places its label by the paragraph's own indents (the mode
        LibreOffice uses for the lists it reads)."""
        levels = {}
        for level in element:
            properties = level.find(q("style:list-level-properties"))
            if properties is None or properties.get(q("text:list-level-position-and-space-mode")) != "label-alignment":
                continue
            alignment = properties.find(q("style:list-level-label-alignment"))
            if alignment is None:
                continue
            indents = {}
            for key, attribute in ((LEFT, "fo:margin-left"), (FIRST, "fo:text-indent")):
                value = alignment.get(q(attribute))
                if value is not None and twips(value) is not None:
                    indents[key] = twips(value)
            levels[int(level.get(q("text:level"), "1"))] = indents
        return levels

    def chain(self, family, name, which):
        """The properties (0 text, 1 paragraph) a style sets, itself or
        through its parents."""
        key = (family, name, which)
        if key in self.cache:
            return self.cache[key]
        merged = {}
        seen = set()
        while name and (family, name) not in seen:
            seen.add((family, name))
            parent, *own = self.styles.get((family, name), (None, {}, {}))
            for k, value in own[which].items():
                if k == "size" and k in merged and isinstance(merged[k], tuple):
                    # A relative size inside: it scales what the parents give.
                    merged[k] = _scaled(merged[k], value)
                else:
                    merged.setdefault(k, value)
            name = parent
        self.cache[key] = merged
        return merged

    def format(self, spans, paragraph):
        """The character format of text inside the given text styles
        (outermost first) of a paragraph of the given style: (flags, size in
        points, font name, colour, highlight colour)."""
        key = (tuple(spans), paragraph)
        if key in self.cache:
            return self.cache[key]
        layers = [self.chain("text", name, 0) for name in reversed(spans)]
        layers.append(self.chain("paragraph", paragraph, 0))
        layers.append(self.defaults.get("paragraph", ({}, {}))[0])
        bits = 0
        for mask in FLAG_MASKS:
            for layer in layers:
                if mask in layer:
                    bits |= layer[mask]
                    break
        values = []
        for name in VALUES:
            value = None
            for layer in layers:
                if name in layer:
                    value = layer[name] if value is None else _scaled(value, layer[name])
                    if not isinstance(value, tuple) or value[0] != "%":
                        break
            if isinstance(value, tuple) and value[0] == "%":
                value = None
            if value == NO_BACKGROUND:
                value = None
            if name == "font" and isinstance(value, tuple):
                value = self.faces.get(value[1], value[1])
            values.append(value)
        result = (bits,) + tuple(values)
        self.cache[key] = result
        return result

    def paragraph_format(self, paragraph, list_style=None, level=0):
        """The paragraph format of a paragraph of the given style, at the
        given level (0 for none) of a list of the given style."""
        key = ("paragraph", paragraph, list_style, level)
        if key not in self.cache:
            layers = [self.chain("paragraph", paragraph, 1), self.defaults.get("paragraph", ({}, {}))[1]]
            if level:
                # In a list, the level's indents stand unless the paragraph
                # sets its own (in its automatic style).
                name, seen = paragraph, set()
                while name and name not in seen and ("paragraph", name) not in self.list_style_of:
                    seen.add(name)
                    name = self.styles.get(("paragraph", name), (None,))[0]
                list_style = self.list_style_of.get(("paragraph", name), list_style)
                layers.insert(0, self.lists.get(list_style, {}).get(level, {}))
                if ("paragraph", paragraph) in self.automatic:
                    layers.insert(0, self.styles[("paragraph", paragraph)][2])
            self.cache[key] = tuple(next((layer[k] for layer in layers if k in layer), PARAGRAPH_DEFAULTS[k])
                                    for k in range(len(PARAGRAPH)))
        return self.cache[key]


def _scaled(value, base):
    """A value from an inner layer over the base an outer layer gives: a
    relative size scales the base (another factor, or points); any other
    value stands."""
    if not isinstance(value, tuple) or value[0] != "%":
        return value
    if isinstance(base, tuple):
        return ("%", value[1] * base[1]) if base[0] == "%" else value
    return base * value[1]


class FlatOdfText:
    """The body text of a flat ODF document as characters, each with its
    character format and its paragraph, a line feed between paragraphs, the
    paragraphs' formats and whether each lies in a table cell, and the
    number of paragraphs as the converter would make them."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.styles = Styles(root)
        self.chars = []
        self.formats = []
        self.para = []
        self.paragraph_formats = []  # (format tuple, in a table cell)
        self.paragraphs = 0
        self.current = -1
        self.cells = 0
        self.lists = []  # the style of each list the text is in, outermost first
        for body in root.iter(q("office:text")):
            self._block(body)

    def _add(self, text, format):
        if text and not format[0] & HIDDEN:
            self.chars.append(text)
            self.formats.extend([format] * len(text))
            self.para.extend([self.current] * len(text))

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
            elif child.tag == TABLE_CELL:
                self.cells += 1
                self._block(child)
                self.cells -= 1
            elif child.tag == LIST:
                # A list without a style of its own has its outer list's.
                self.lists.append(child.get(STYLE_NAME) or (self.lists[-1] if self.lists else None))
                self._block(child)
                self.lists.pop()
            else:
                self._block(child)

    def _paragraph(self, element):
        self.paragraphs += 1
        outer = self.current
        style = element.get(STYLE_NAME)
        self.current = len(self.paragraph_formats)
        listed = (self.lists[-1], len(self.lists)) if self.lists else ()
        self.paragraph_formats.append((self.styles.paragraph_format(style, *listed), self.cells > 0))
        newline = (0, None, None, None, None)
        self._add("\n", newline)
        self._inline(element, [], style)
        self._add("\n", newline)
        self.current = outer

    def _inline(self, element, spans, paragraph):
        format = self.styles.format(spans, paragraph)
        self._add(element.text, format)
        for child in element:
            if child.tag in SKIPPED:
                pass
            elif child.tag in PARAGRAPHS:
                # A paragraph of a text frame anchored in this one.
                self._paragraph(child)
            elif child.tag == SPACE:
                self._add(" " * int(child.get(q("text:c"), "1")), format)
            elif child.tag in (TAB, LINE_BREAK):
                self._add("\t" if child.tag == TAB else "\n", format)
            else:
                # Spans, links and fields: a style name on them is a text
                # style that holds inside them.
                style = child.get(STYLE_NAME)
                self._inline(child, spans + [style] if style else spans, paragraph)
            self._add(child.tail, format)


# ---------------------------------------------------------------------------
# Our side: the fonts, paragraphs and runs printed by tests/richdoc_runs.

_ESCAPE = re.compile(rb"\\(\\|x[0-9A-F]{2})")


def _unescape(match):
    token = match.group(1)
    return b"\\" if token == b"\\" else bytes([int(token[1:], 16)])


def _text(escaped):
    return _ESCAPE.sub(_unescape, escaped).decode("cp1252", errors="replace")


class RichDocText:
    """The text of a rich document as characters, each with its character
    format (flags, size in half-points, font name or None, colour, highlight
    colour or None) and its paragraph, a line feed before each paragraph,
    the paragraphs' formats (alignment, the three indents in units of 36
    twips, space before and after in points, line spacing as kind and
    value), and whether the last paragraph is empty."""

    def __init__(self, dump):
        self.chars = []
        self.formats = []
        self.para = []
        self.paragraph_formats = []
        self.last_empty = False
        fonts = []
        interned = {}
        out_of_colours = False
        for line in dump.split(b"\n"):
            if line.startswith(b"P"):
                fields = [int(v) for v in line.split()[1:]]
                before, after, left, first, right, alignment, spacing = fields
                self.paragraph_formats.append(
                    (alignment, left, right, first, before, after, our_line_spacing(spacing)))
                self.last_empty = True
                self.chars.append("\n")
                self.formats.append((0, None, None, None, None))
                self.para.append(len(self.paragraph_formats) - 1)
            elif line.startswith(b"F "):
                fonts.append(_text(line[2:]))
            elif line.startswith(b"C "):
                # Once a document's fifteen text colours are taken, a later
                # colour falls back to the default colour: the default colour
                # there may be one the format could not hold.
                out_of_colours = int(line[2:]) >= MAX_TEXT_COLOURS
            elif line.startswith(b"R "):
                _, letters, font, size, colour, highlight, text = line.split(b" ", 6)
                key = (letters, font, size, colour, highlight)
                if key not in interned:
                    bits = 0
                    for letter in letters.decode("ascii"):
                        bits |= LETTERS.get(letter, 0)
                    font = int(font) if font != b"-" else None
                    interned[key] = (bits, int(size), fonts[font] if font is not None else None,
                                     colour.decode("ascii").lower() if colour != b"-"
                                     else None if out_of_colours else "000000",
                                     None if highlight == b"-" else highlight.decode("ascii").lower())
                text = _text(text)
                self.last_empty = self.last_empty and not text
                self.chars.append(text)
                self.formats.extend([interned[key]] * len(text))
                self.para.extend([len(self.paragraph_formats) - 1] * len(text))

    @property
    def paragraphs(self):
        return len(self.paragraph_formats)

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


def in_cp1252(text):
    return "".join(c if c in _CP1252 else "?" for c in text).replace("\ufffd", "?")


def words(chars):
    text = in_cp1252("".join(chars))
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


# ---------------------------------------------------------------------------
# Comparing.

# Word names the variants of a font for other character sets by adding the
# script to the family name; LibreOffice reads such a name as the family.
SCRIPT_SUFFIXES = (" CE", " Cyr", " Greek", " Tur", " Baltic", " (Hebrew)", " (Arabic)", " (Vietnamese)")


def same_font(ours, theirs):
    return ours == theirs or any(ours == theirs + suffix for suffix in SCRIPT_SUFFIXES)


def value_agreement(ours, theirs, in_code_page=True):
    """For a character's two formats, per valued property: None when it is
    not compared, else whether the two agree. A character outside code page
    1252 is not in the rich document (a fallback stands for it), nor is the
    font LibreOffice takes for its script."""
    size = theirs[SIZE]
    font = theirs[FONT]
    return (
        None if size is None else ours[SIZE] == max(0, min(255, round(size * 2))),
        # A document without font names leaves the font to its reader;
        # LibreOffice names a font the file's table lacks by its number.
        None if ours[FONT] is None or font is None or font.isdigit() or not in_code_page
        else same_font(ours[FONT], in_cp1252(font)),
        None if ours[COLOUR] is None else ours[COLOUR] == (theirs[COLOUR] or "000000"),
        nearest_highlight(ours[HIGHLIGHT]) == nearest_highlight(theirs[HIGHLIGHT]),
    )


def paragraph_agreement(ours, theirs):
    """For two paragraph formats, per paragraph property, whether they
    agree, LibreOffice's lengths stored as the converter stores the RTF's."""
    result = [ours[ALIGNMENT] == theirs[ALIGNMENT]]
    for k, unit, low, high in ((LEFT, 36, -128, 127), (RIGHT, 36, -128, 127), (FIRST, 36, -128, 127),
                               (BEFORE, 20, 0, 255), (AFTER, 20, 0, 255)):
        result.append(ours[k] == stored_twips(theirs[k], unit, low, high))
    kind, value = theirs[LINE]
    if kind == MULTIPLE:
        # A percentage of single spacing (240 twips) in whole percent, so it
        # stands for the RTF values within a percent of it; the converter
        # keeps half-lines (120 twips), truncated.
        span = (max(0, min(MAX_LINE_SPACING, math.floor((value - 1) / 50))),
                max(0, min(MAX_LINE_SPACING, math.floor((value + 1) / 50))))
    elif kind in (AT_LEAST, EXACTLY):
        span = (stored_twips(value, 20, 0, MAX_LINE_SPACING),) * 2
    else:
        span = (1, 0)
    result.append(line_spacing_agrees(ours[LINE], (kind,) + span))
    return result


def describe(format, paragraph):
    """A format's values as text, for the examples of disagreement."""
    if paragraph:
        return " ".join(str(v) for v in format)
    return "%s %r %s %s" % format[1:]


class Comparison:
    """The counts of one file: per flag (both, LibreOffice only, ours only);
    per valued character property and per paragraph property, outside and
    inside tables, (compared, agreeing); a few examples of disagreement."""

    EXAMPLES = 3

    def __init__(self):
        self.flags = [[0, 0, 0] for _ in FLAGS]
        self.values = [[0, 0] for _ in VALUES]
        self.paragraphs = [[[0, 0] for _ in PARAGRAPH] for _ in range(2)]
        self.compared = self.our_words = self.their_words = 0
        self.examples = {}

    def example(self, name, text):
        found = self.examples.setdefault(name, [])
        if len(found) < self.EXAMPLES and text not in found:
            found.append(text)

    def disagreeing(self, name):
        """Characters, or paragraphs outside tables, on which this file
        disagrees on the property."""
        if name in FLAGS:
            f = FLAGS.index(name)
            return self.flags[f][1] + self.flags[f][2]
        if name in VALUES:
            counts = self.values[VALUES.index(name)]
            return counts[0] - counts[1]
        k = PARAGRAPH.index(name)
        return self.paragraphs[0][k][0] - self.paragraphs[0][k][1]


def compare(ours, theirs):
    """The Comparison of two readings."""
    result = Comparison()
    our_words, their_words = words(ours.chars), words(theirs.chars)
    result.our_words, result.their_words = len(our_words), len(their_words)
    votes = {}  # their paragraph -> {our paragraph: aligned characters}
    agreement = {}
    their_text = "".join(theirs.chars)
    for i, j in aligned_pairs(our_words, their_words):
        word, a = our_words[i]
        _, b = their_words[j]
        tally = votes.setdefault(theirs.para[b], {})
        tally[ours.para[a]] = tally.get(ours.para[a], 0) + len(word)
        for k in range(len(word)):
            mine, its = ours.formats[a + k], theirs.formats[b + k]
            result.compared += 1
            for f in range(len(FLAGS)):
                bit = 1 << f
                if mine[0] & bit and its[0] & bit:
                    result.flags[f][0] += 1
                elif its[0] & bit:
                    result.flags[f][1] += 1
                elif mine[0] & bit:
                    result.flags[f][2] += 1
            pair = (mine, its, their_text[b + k] in _CP1252)
            if pair not in agreement:
                agreement[pair] = value_agreement(*pair)
            for v, agrees in enumerate(agreement[pair]):
                if agrees is not None:
                    result.values[v][0] += 1
                    result.values[v][1] += agrees
                    if not agrees:
                        result.example(VALUES[v], "%r ours %s, LibreOffice %s"
                                       % (word, describe(mine, False), describe(its, False)))
    starts, whole = {}, ""
    for paragraph, tally in votes.items():
        if paragraph < 0:
            continue
        mine = ours.paragraph_formats[max(tally, key=lambda p: (tally[p], -p))]
        its, in_table = theirs.paragraph_formats[paragraph]
        for k, agrees in enumerate(paragraph_agreement(mine, its)):
            counts = result.paragraphs[in_table][k]
            counts[0] += 1
            counts[1] += agrees
            if not agrees and not in_table:
                if not starts:
                    whole = "".join(theirs.chars)
                    for n, p in enumerate(theirs.para):
                        starts.setdefault(p, n)
                text = whole[starts[paragraph]:starts[paragraph] + 40].strip().split("\n")[0]
                result.example(PARAGRAPH[k], "%r ours %s, LibreOffice %s"
                               % (text, describe(mine, True), describe(its, True)))
    return result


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
    """A corpus file that LibreOffice misreads, the properties it gets wrong
    there, a minimal RTF snippet that shows the misreading and the reason."""

    def __init__(self, name, properties, snippet, reason):
        self.name, self.snippet, self.reason = name, snippet, reason
        self.properties = set(PROPERTIES_NAMED) if properties == "all" else set(properties.split(","))
        unknown = self.properties - set(PROPERTIES_NAMED)
        if unknown:
            raise ValueError("%s: no such property: %s" % (name, ", ".join(sorted(unknown))))
        self.verified = set()  # the properties on which the snippet shows LibreOffice disagreeing


def read_misreads(path):
    """Lines of path, tab, properties (comma-separated, or all), tab,
    snippet, tab, reason; # starts a comment line."""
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
    """The dump of the file's rich document, or None when rtfqdoc refuses
    the file (the corpus tests hold which files those may be), and what
    rtfqdoc said."""
    pdb = os.path.join(work, "ours", "%d.pdb" % index)
    converted = subprocess.run([os.path.join(build, "rtfqdoc"), source, pdb, "Agreement"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    said = converted.stderr.decode("utf-8", errors="replace").strip()
    if converted.returncode != 0 or not os.path.exists(pdb):
        return None, said
    return subprocess.run([os.path.join(build, "tests", "richdoc_runs"), pdb], check=True,
                          stdout=subprocess.PIPE).stdout, said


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


def convert_libreoffice(sources, work, reuse):
    """Lets LibreOffice read every file; the ones it gives up on in the batch
    (it can stop on one file and leave the rest) are tried again one by one.
    With reuse, readings already in the folder stand."""
    indir, outdir = os.path.join(work, "in"), os.path.join(work, "lo")
    profile = os.path.join(work, "profile")
    inputs = []
    for index, source in enumerate(sources):
        link = os.path.join(indir, "%d.rtf" % index)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(source, link)
        inputs.append(link)

    def missing():
        return [p for p in inputs
                if not os.path.exists(os.path.join(outdir, os.path.basename(p)[:-4] + ".fodt"))]

    if not reuse:
        for name in os.listdir(outdir):
            os.unlink(os.path.join(outdir, name))
    left = missing()
    if left:
        soffice_convert(left, outdir, profile, timeout=1800)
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
    result = compare(ours, theirs)
    result.same_paragraphs = (ours.same_paragraphs(theirs.paragraphs), ours.paragraphs, theirs.paragraphs)
    return index, result


def ratio(part, whole):
    return part / whole if whole else 1.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="build directory with rtfqdoc and tests/richdoc_runs")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 below %d%%%% on a property, or on a TextEdit paragraph count"
                             % round(BAR * 100))
    parser.add_argument("--worst", type=int, default=5, help="files listed per property (default 5)")
    parser.add_argument("--examples", action="store_true",
                        help="show a few disagreements of each file listed")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", help="keep the converted files in this folder")
    parser.add_argument("--reuse", action="store_true",
                        help="with --keep: LibreOffice's readings already in the folder stand "
                             "(to measure rtfqdoc again after a change)")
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
            dumps, said = zip(*pool.map(lambda item: convert_ours(build, item[1], work, item[0]),
                                        enumerate(sources)))
        unread = convert_libreoffice(sources, work, args.keep and args.reuse)
        jobs = [(i, os.path.join(work, "lo", "%d.fodt" % i), dumps[i])
                for i in range(len(sources)) if i not in unread and dumps[i] is not None]
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            results = list(pool.map(compare_file, jobs, chunksize=4))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    for index, result in results:
        if index >= len(names):
            misread = misreads[index - len(names)]
            misread.verified = {p for p in misread.properties if result.disagreeing(p) > 0}
    excluded = {m.name: m.verified for m in misreads}

    total = Comparison()
    per_file = {p: [] for p in PROPERTIES_NAMED}
    read = 0
    paragraph_faults = []
    textedit_files = 0
    for index, result in results:
        if index >= len(names):
            continue
        name = names[index]
        read += 1
        left_out = excluded.get(name, ())
        for f, flag in enumerate(FLAGS):
            if flag not in left_out:
                total.flags[f] = [t + c for t, c in zip(total.flags[f], result.flags[f])]
        for v, value in enumerate(VALUES):
            if value not in left_out:
                total.values[v] = [t + c for t, c in zip(total.values[v], result.values[v])]
        for t in range(2):
            for k, property in enumerate(PARAGRAPH):
                if property not in left_out:
                    total.paragraphs[t][k] = [a + b for a, b in zip(total.paragraphs[t][k], result.paragraphs[t][k])]
        for property in PROPERTIES_NAMED:
            if property not in left_out and result.disagreeing(property):
                per_file[property].append((result.disagreeing(property), name, result))
        total.compared += result.compared
        total.our_words += result.our_words
        total.their_words += result.their_words
        if is_textedit(sources[index]):
            textedit_files += 1
            if not result.same_paragraphs[0]:
                paragraph_faults.append((name,) + result.same_paragraphs[1:])

    print("Agreement with LibreOffice: %d files, %d read by both, %d characters compared "
          "in aligned words (our words %d, LibreOffice's %d)"
          % (len(names), read, total.compared, total.our_words, total.their_words))
    print()
    failed = []
    print("%-20s %10s %10s %10s %10s %10s" % ("flag", "both", "LO only", "ours only", "precision", "recall"))
    for f, flag in enumerate(FLAGS):
        both, theirs_only, ours_only = total.flags[f]
        precision, recall = ratio(both, both + ours_only), ratio(both, both + theirs_only)
        print("%-20s %10d %10d %10d %9.2f%% %9.2f%%" % (flag, both, theirs_only, ours_only,
                                                      100 * precision, 100 * recall))
        if precision < BAR or recall < BAR:
            failed.append(flag)
    print()
    print("%-20s %10s %10s %10s" % ("character property", "compared", "agreeing", "agreement"))
    for v, value in enumerate(VALUES):
        compared, agreeing = total.values[v]
        print("%-20s %10d %10d %9.2f%%" % (value, compared, agreeing, 100 * ratio(agreeing, compared)))
        if ratio(agreeing, compared) < BAR:
            failed.append(value)
    print()
    print("%-20s %10s %10s %10s   %10s %10s %10s" % ("paragraph property", "paragraphs", "agreeing", "agreement",
                                                    "in tables", "agreeing", "agreement"))
    for k, property in enumerate(PARAGRAPH):
        (outside, agree_outside), (inside, agree_inside) = total.paragraphs[0][k], total.paragraphs[1][k]
        print("%-20s %10d %10d %9.2f%%   %10d %10d %9.2f%%"
              % (property, outside, agree_outside, 100 * ratio(agree_outside, outside),
                 inside, agree_inside, 100 * ratio(agree_inside, inside)))
        if ratio(agree_outside, outside) < BAR:
            failed.append(property)
    for property in PROPERTIES_NAMED:
        worst = sorted(per_file[property], key=lambda entry: (-entry[0], entry[1]))[:args.worst]
        if worst:
            unit = "paragraphs outside tables" if property in PARAGRAPH else "characters"
            print("\nmost disagreement on %s (%s):" % (property, unit))
            for count, name, result in worst:
                print("  %6d  %s" % (count, name))
                if args.examples:
                    for example in result.examples.get(property, ()):
                        print("          " + example)
    if misreads:
        print("\nleft out where LibreOffice misreads the file (libreoffice-misreads.tsv):")
        for misread in misreads:
            print("  %s (%s): %s" % (misread.name, ",".join(sorted(misread.verified)), misread.reason))
            unshown = misread.properties - misread.verified
            if unshown:
                print("    counted after all: its snippet no longer shows LibreOffice disagreeing on %s"
                      % ",".join(sorted(unshown)))
    refused = [i for i, dump in enumerate(dumps[:len(names)]) if dump is None]
    if refused:
        print("\nrtfqdoc refused (not counted):")
        for i in refused:
            print("  " + names[i])
            if said[i]:
                print("    " + said[i])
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
            print("\nbelow %d%%: %s" % (round(BAR * 100), ", ".join(failed)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
