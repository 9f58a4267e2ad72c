#!/usr/bin/env python3
"""The two readings the agreement check compares: flags from a flat ODF
document's styles, flags from the rich document's run dump, and the word
alignment between them. Runs without LibreOffice or the corpus."""

import os
import runpy
import tempfile
import types
import unittest

agreement = types.SimpleNamespace(**runpy.run_path(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-agreement.py")))

B, I, U, S, SUP, SUB = (agreement.BOLD, agreement.ITALIC, agreement.UNDERLINE, agreement.STRIKE,
                        agreement.SUPERSCRIPT, agreement.SUBSCRIPT)

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">
 <office:font-face-decls>
  <style:font-face style:name="Serif" svg:font-family="&apos;Liberation Serif&apos;"/>
  <style:font-face style:name="Arial1" svg:font-family="Arial"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0.0835in"/>
   <style:text-properties fo:font-size="12pt" style:font-name="Serif" style:use-window-font-color="true"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.1in"/>
   <style:text-properties fo:font-weight="bold" fo:font-size="16pt" style:font-name="Arial1"/></style:style>
  <style:style style:name="Heading_20_1" style:family="paragraph" style:parent-style-name="Heading"/>
  <style:style style:name="Emphasis" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <text:list-style style:name="L1">
   <text:list-level-style-bullet text:level="1"><style:list-level-properties
    text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment
    fo:margin-left="0.25in" fo:text-indent="-0.25in"/></style:list-level-properties></text:list-level-style-bullet>
   <text:list-level-style-bullet text:level="2"><style:list-level-properties
    text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment
    fo:margin-left="0.5in" fo:text-indent="-0.25in"/></style:list-level-properties></text:list-level-style-bullet>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Heading_20_1"/>
  <style:style style:name="T1" style:family="text" style:parent-style-name="Emphasis">
   <style:text-properties style:text-underline-style="solid"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-weight="normal"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-position="33% 58%"/></style:style>
  <style:style style:name="T4" style:family="text"><style:text-properties style:text-position="-33% 58%"/></style:style>
  <style:style style:name="T5" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
  <style:style style:name="T6" style:family="text"><style:text-properties style:text-position="0% 100%"/></style:style>
  <style:style style:name="T7" style:family="text">
   <style:text-properties style:text-line-through-style="solid" style:text-underline-style="none"/></style:style>
  <style:style style:name="T8" style:family="text"><style:text-properties text:display="none"/></style:style>
  <style:style style:name="T9" style:family="text"><style:text-properties fo:font-weight="700"/></style:style>
  <style:style style:name="T10" style:family="text">
   <style:text-properties fo:font-size="50%" fo:color="#FF0000" fo:background-color="#ffff00" fo:font-family="&apos;Comic Sans&apos;, cursive"/></style:style>
  <style:style style:name="T11" style:family="text">
   <style:text-properties style:use-window-font-color="true" fo:background-color="transparent"/></style:style>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="end" fo:margin-left="1.27cm" fo:margin-right="36pt" fo:text-indent="-0.25in"
    fo:line-height="150%"/></style:style>
  <style:style style:name="P3" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="justify" style:line-height-at-least="0.1665in"/></style:style>
  <style:style style:name="P4" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:line-height="0.25in"/></style:style>
  <style:style style:name="P5" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1in"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:sequence-decls><text:sequence-decl text:name="Table"/></text:sequence-decls>
  <text:h text:style-name="P1">Title <text:span text:style-name="T2">light</text:span></text:h>
  <text:p text:style-name="Standard">a<text:s text:c="2"/><text:span text:style-name="T1">emph<text:span
   text:style-name="T7">struck</text:span></text:span><text:tab/>x<text:span text:style-name="T3">2</text:span
   >y<text:span text:style-name="T4">Q</text:span>z<text:span text:style-name="T5">R</text:span
   >n<text:span text:style-name="T6">0</text:span> <text:span text:style-name="T8">hidden</text:span
   ><text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>note</text:p></text:note-body></text:note
   > <text:span text:style-name="T9">heavy</text:span></text:p>
  <table:table><table:table-row>
   <table:table-cell><text:p>c1</text:p></table:table-cell>
   <table:table-cell><text:p>c2</text:p><text:p>c2b</text:p></table:table-cell>
  </table:table-row><table:table-row>
   <table:table-cell><text:p>d1</text:p></table:table-cell>
   <table:table-cell><text:p>d2</text:p></table:table-cell>
  </table:table-row></table:table>
  <text:p><draw:frame><draw:object><office:binary-data>QUJD</office:binary-data></draw:object></draw:frame>end</text:p>
  <text:p text:style-name="P2">half <text:span text:style-name="T10">red<text:span text:style-name="T11">plain</text:span></text:span></text:p>
  <text:p text:style-name="P3">least</text:p>
  <text:p text:style-name="P4">exact</text:p>
  <text:list text:style-name="L1"><text:list-item><text:p>bullet</text:p>
   <text:list><text:list-item><text:p>inner</text:p><text:p text:style-name="P5">own</text:p></text:list-item></text:list>
  </text:list-item></text:list>
 </office:text></office:body>
</office:document>
"""


def flagged(reading):
    """word -> flags of its first character, for the words of a reading."""
    return {word: reading.formats[start][0] for word, start in agreement.words(reading.chars)}


def first(reading, word):
    """The character format and paragraph format (with whether it lies in a
    table) of the first character of a word."""
    at = "".join(reading.chars).index(word)
    return reading.formats[at], reading.paragraph_formats[reading.para[at]]


class FlatOdfTextTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.NamedTemporaryFile("w", suffix=".fodt", delete=False) as f:
            f.write(FODT)
        cls.reading = agreement.FlatOdfText(f.name)
        os.unlink(f.name)

    def test_flags_come_from_spans_their_parents_and_the_paragraph_style_chain(self):
        words = flagged(self.reading)
        self.assertEqual(words["Title"], B)  # P1 -> Heading_20_1 -> Heading
        self.assertEqual(words["light"], 0)  # a span overrides the paragraph style
        self.assertEqual(words["emphstruck"], I | U)  # T1 and its parent Emphasis
        self.assertEqual(words["heavy"], B)
        text = "".join(self.reading.chars)
        at = text.index("struck")
        self.assertEqual(self.reading.formats[at][0], I | S)  # the inner span turns underline off

    def test_text_position_reads_as_superscript_or_subscript_by_its_sign(self):
        text = "".join(self.reading.chars)
        flags = {c: self.reading.formats[text.index(c)][0] for c in "2QRn0"}
        self.assertEqual(flags, {"2": SUP, "Q": SUB, "R": SUP, "n": 0, "0": 0})

    def test_spaces_tabs_notes_hidden_text_and_embedded_data_are_not_words(self):
        words = [w for w, _ in agreement.words(self.reading.chars)]
        self.assertEqual(words, ["Title", "light", "a", "emphstruck", "x2yQzRn0", "heavy",
                                 "c1", "c2", "c2b", "d1", "d2", "end", "half", "redplain", "least", "exact",
                                 "bullet", "inner", "own"])

    def test_a_table_row_counts_as_one_paragraph_plus_the_paragraph_ends_inside_its_cells(self):
        self.assertEqual(self.reading.paragraphs, 2 + 2 + 1 + 1 + 3 + 3)

    def test_size_font_colour_and_highlight_come_from_the_same_chains_and_font_declarations(self):
        cases = {
            "Title": (B, 16.0, "Arial", "000000", None),  # the paragraph style's, the window colour by default
            "a": (0, 12.0, "Liberation Serif", "000000", None),  # the default style's, quotes dropped
            "red": (0, 6.0, "Comic Sans", "ff0000", "ffff00"),  # 50% of 12 points, the first family
            "plain": (0, 6.0, "Comic Sans", "000000", None),  # window colour and no background inside
        }
        for word, expected in cases.items():
            with self.subTest(word=word):
                self.assertEqual(first(self.reading, word)[0], expected)

    def test_paragraph_formats_come_from_the_style_chain_the_default_style_and_list_levels(self):
        L, R, F, SB, SA = 0.0, 0.0, 0.0, 0.0835 * 1440, 0.0
        single = ("multiple", 100.0)
        cases = {
            "Title": (1, L, R, F, SB, 0.1 * 1440, single),
            "a": (0, L, R, F, SB, SA, single),
            "half": (2, 720.0, 720.0, -360.0, SB, SA, ("multiple", 150.0)),
            "least": (3, L, R, F, SB, SA, ("at least", 0.1665 * 1440)),
            "exact": (0, L, R, F, SB, SA, ("exactly", 360.0)),
            "bullet": (0, 360.0, R, -360.0, SB, SA, single),  # the list level's indents
            "inner": (0, 720.0, R, -360.0, SB, SA, single),  # the nested list keeps the outer list's style
            "own": (0, 1440.0, R, -360.0, SB, SA, single),  # direct formatting wins over the level
        }
        for word, expected in cases.items():
            with self.subTest(word=word):
                format, in_table = first(self.reading, word)[1]
                self.assertFalse(in_table)
                self.assertEqual(len(format), len(expected))
                for got, want in zip(format, expected):
                    if isinstance(want, tuple):
                        self.assertEqual(got[0], want[0])
                        self.assertAlmostEqual(got[1], want[1], places=3)
                    else:
                        self.assertAlmostEqual(got, want, places=3)

    def test_paragraphs_in_table_cells_are_marked(self):
        self.assertTrue(all(first(self.reading, word)[1][1] for word in ("c1", "c2b", "d2")))
        self.assertFalse(first(self.reading, "end")[1][1])


class RichDocTextTest(unittest.TestCase):
    DUMP = (b"F Times\nF Ca\\x09f\xe9\n"
            b"P 6 12 20 -10 0 1 66\n"
            b"R b 0 24 - - Bold\n"
            b"R - 1 21 FF0000 FFFF00 \\x09tab\\\\x\n"
            b"R ^_ - 24 - -  up\n"
            b"P 0 0 0 0 0 3 0\n")

    def test_runs_give_their_format_to_each_character(self):
        reading = agreement.RichDocText(self.DUMP)
        self.assertEqual("".join(reading.chars), "\nBold\ttab\\x up\n")
        self.assertEqual(flagged(reading), {"Bold": B, "tab\\x": 0, "up": SUP | SUB})
        self.assertEqual(first(reading, "Bold")[0], (B, 24, "Times", "000000", None))
        self.assertEqual(first(reading, "tab")[0], (0, 21, "Ca\tf\xe9", "ff0000", "ffff00"))
        self.assertEqual(first(reading, "up")[0], (SUP | SUB, 24, None, "000000", None))

    def test_paragraph_lines_give_their_format_to_the_paragraphs_characters(self):
        reading = agreement.RichDocText(self.DUMP)
        self.assertEqual(first(reading, "up")[1], (1, 20, 0, -10, 6, 12, ("multiple", 2)))
        self.assertEqual(reading.paragraph_formats[1], (3, 0, 0, 0, 0, 0, ("multiple", 2)))
        for byte, spacing in ((0, ("multiple", 2)), (0x43, ("multiple", 3)), (0x8C, ("at least", 12)),
                              (0xCC, ("exactly", 12))):
            with self.subTest(byte=byte):
                self.assertEqual(agreement.our_line_spacing(byte), spacing)

    def test_an_empty_paragraph_after_the_last_paragraph_end_is_not_counted(self):
        P = b"P 0 0 0 0 0 0 0\n"
        for dump, count, same in ((P + b"R - - 24 - - a\n" + P, 1, True), (P + b"R - - 24 - - a\n" + P, 2, True),
                                  (P + b"R - - 24 - - a\n" + P + b"R - - 24 - - b\n", 1, False),
                                  (P + P + b"R - - 24 - - b\n", 1, False)):
            with self.subTest(dump=dump, count=count):
                self.assertEqual(agreement.RichDocText(dump).same_paragraphs(count), same)


PLAIN = (0, 24, "Times", "000000", None)
SINGLE_OURS = (0, 0, 0, 0, 0, 0, ("multiple", 2))
SINGLE_THEIRS = (0, 0.0, 0.0, 0.0, 0.0, 0.0, ("multiple", 100.0))


class Reading:
    """A reading of text, with each character's format and paragraph."""

    def __init__(self, text, formats, para=None, paragraph_formats=(SINGLE_OURS,)):
        self.chars, self.formats = [text], formats
        self.para = para if para is not None else [0] * len(text)
        self.paragraph_formats = list(paragraph_formats)


def flags_only(flags):
    return [(bits,) + PLAIN[1:] for bits in flags]


class CompareTest(unittest.TestCase):
    def test_flags_are_counted_on_aligned_words_only(self):
        ours = Reading("1. one two three", flags_only([0] * 3 + [B] * 3 + [0] + [U] * 3 + [0] + [0] * 5))
        theirs = Reading("one extra two three", flags_only([B] * 3 + [0] * 7 + [U] * 3 + [0] + [I] * 5),
                         paragraph_formats=[(SINGLE_THEIRS, False)])
        result = agreement.compare(ours, theirs)
        self.assertEqual((result.compared, result.our_words, result.their_words), (11, 4, 4))
        self.assertEqual(result.flags[0], [3, 0, 0])  # bold "one"
        self.assertEqual(result.flags[1], [0, 5, 0])  # italic "three", LibreOffice only
        self.assertEqual(result.flags[2], [3, 0, 0])  # underline "two"; "1." and "extra" are not compared

    def test_character_values_agree_at_the_documents_resolution(self):
        cases = (
            ((0, 21, "Arial", "000000", None), (0, 10.5, "Arial", "000000", None), (True, True, True, True)),
            ((0, 255, "Arial", "000000", None), (0, 200.0, "Arial", None, None), (True, True, True, True)),
            ((0, 24, "Arial", "000000", None), (0, 11.0, "Helvetica", "000001", None), (False, False, False, True)),
            ((0, 24, None, "000000", None), (0, None, "Arial", "000000", None), (None, None, True, True)),
            ((0, 24, "Caf?", "000000", None), (0, 12.0, "Caf\u4e00", "000000", None), (True, True, True, True)),
            # Highlights meet on the nearest fixed colour; white is none.
            ((0, 24, "A", "000000", "ffff00"), (0, 12.0, "A", "000000", "fffe10"), (True, True, True, True)),
            ((0, 24, "A", "000000", None), (0, 12.0, "A", "000000", "ffffff"), (True, True, True, True)),
            ((0, 24, "A", "000000", None), (0, 12.0, "A", "000000", "00ff00"), (True, True, True, False)),
        )
        for ours, theirs, expected in cases:
            with self.subTest(ours=ours, theirs=theirs):
                self.assertEqual(tuple(agreement.value_agreement(ours, theirs)), expected)

    def test_paragraph_values_agree_when_libreoffices_length_stores_as_ours(self):
        def agrees(k, ours_value, their_value):
            ours, theirs = list(SINGLE_OURS), list(SINGLE_THEIRS)
            ours[k], theirs[k] = ours_value, their_value
            return agreement.paragraph_agreement(ours, theirs)[k]

        A, L, R, F, SB, SA, LS = range(7)
        cases = (
            (A, 1, 1, True), (A, 2, 3, False),
            (L, 20, 720.0, True), (L, 19, 720.0, False), (L, 20, 719.9, True),  # rounded to whole twips
            (L, 0, 35.0, True), (F, -10, -360.0, True), (F, -9, -359.0, True),  # truncated toward zero
            (R, 127, 10000.0, True), (L, -128, -9000.0, True),  # limited to the format's range
            (SB, 1, 36.288, True), (SA, 0, -20.0, True), (SA, 255, 6000.0, True), (SB, 2, 40.32, True),
            (LS, ("multiple", 2), ("multiple", 100.0), True), (LS, ("multiple", 2), ("multiple", 115.0), True),
            (LS, ("multiple", 3), ("multiple", 150.0), True), (LS, ("multiple", 2), ("multiple", 149.5), True),
            (LS, ("multiple", 4), ("multiple", 200.0), True), (LS, ("at least", 24), ("multiple", 200.0), False),
            (LS, ("at least", 12), ("at least", 239.76), True), (LS, ("exactly", 12), ("at least", 240.0), False),
            (LS, ("exactly", 63), ("exactly", 2000.0), True), (LS, ("multiple", 2), ("leading", 0.0), False),
        )
        for k, ours_value, their_value, expected in cases:
            with self.subTest(property=agreement.PARAGRAPH[k], ours=ours_value, theirs=their_value):
                self.assertEqual(agrees(k, ours_value, their_value), bool(expected))

    def test_each_libreoffice_paragraph_meets_the_paragraph_holding_most_of_its_words(self):
        # Ours: one paragraph "a bb" (centred), one "ccc dd" (right); theirs: "a", "bb ccc" and
        # "dd", the last in a table cell.
        ours = Reading("a bb ccc dd", [PLAIN] * 11, para=[0] * 5 + [1] * 6,
                       paragraph_formats=[(1,) + SINGLE_OURS[1:], (2,) + SINGLE_OURS[1:]])
        theirs = Reading("a bb ccc dd", [PLAIN] * 11, para=[0, 0] + [1] * 7 + [2] * 2,
                         paragraph_formats=[((1,) + SINGLE_THEIRS[1:], False), ((2,) + SINGLE_THEIRS[1:], False),
                                            ((0,) + SINGLE_THEIRS[1:], True)])
        result = agreement.compare(ours, theirs)
        self.assertEqual(result.paragraphs[0][agreement.ALIGNMENT], [2, 2])  # "bb ccc" goes with "ccc dd"
        self.assertEqual(result.paragraphs[1][agreement.ALIGNMENT], [1, 0])
        self.assertEqual(result.disagreeing("alignment"), 0)  # files are ranked outside tables
        self.assertEqual(result.paragraphs[0][agreement.LEFT], [2, 2])

    def test_long_documents_align_around_words_that_occur_once(self):
        common = ["w%d" % (k % 50) for k in range(4000)]
        ours = [(w, 0) for w in ["only-ours"] + common[:2000] + ["anchor"] + common[2000:]]
        theirs = [(w, 0) for w in common[:2000] + ["anchor", "only-theirs"] + common[2000:]]
        pairs = agreement.aligned_pairs(ours, theirs)
        self.assertIn((2001, 2000), pairs)
        self.assertGreaterEqual(len(pairs), 4001)
        self.assertTrue(all(ours[a][0] == theirs[b][0] for a, b in pairs))


if __name__ == "__main__":
    unittest.main()
