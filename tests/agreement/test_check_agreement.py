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
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0">
 <office:styles>
  <style:default-style style:family="paragraph"><style:text-properties fo:font-size="12pt"/></style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="Heading_20_1" style:family="paragraph" style:parent-style-name="Heading"/>
  <style:style style:name="Emphasis" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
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
 </office:text></office:body>
</office:document>
"""


def flagged(reading):
    """word -> flags of its first character, for the words of a reading."""
    return {word: reading.flags[start] for word, start in agreement.words(reading.chars)}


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
        self.assertEqual(self.reading.flags[at], I | S)  # the inner span turns underline off

    def test_text_position_reads_as_superscript_or_subscript_by_its_sign(self):
        text = "".join(self.reading.chars)
        flags = {c: self.reading.flags[text.index(c)] for c in "2QRn0"}
        self.assertEqual(flags, {"2": SUP, "Q": SUB, "R": SUP, "n": 0, "0": 0})

    def test_spaces_tabs_notes_hidden_text_and_embedded_data_are_not_words(self):
        words = [w for w, _ in agreement.words(self.reading.chars)]
        self.assertEqual(words, ["Title", "light", "a", "emphstruck", "x2yQzRn0", "heavy",
                                 "c1", "c2", "c2b", "d1", "d2", "end"])

    def test_a_table_row_counts_as_one_paragraph_plus_the_paragraph_ends_inside_its_cells(self):
        self.assertEqual(self.reading.paragraphs, 2 + 2 + 1 + 1)


class RichDocTextTest(unittest.TestCase):
    def test_runs_give_their_flags_to_each_character(self):
        reading = agreement.RichDocText(b"P\nR b Bold\nR - \\x09tab\\\\x\nR ^_ up\nP\n")
        self.assertEqual("".join(reading.chars), "\nBold\ttab\\xup\n")
        self.assertEqual(flagged(reading), {"Bold": B, "tab\\xup": 0})
        self.assertEqual(reading.flags[-2], SUP | SUB)

    def test_an_empty_paragraph_after_the_last_paragraph_end_is_not_counted(self):
        for dump, count, same in ((b"P\nR - a\nP\n", 1, True), (b"P\nR - a\nP\n", 2, True),
                                  (b"P\nR - a\nP\nR - b\n", 1, False), (b"P\nP\nR - b\n", 1, False)):
            with self.subTest(dump=dump, count=count):
                self.assertEqual(agreement.RichDocText(dump).same_paragraphs(count), same)


class Reading:
    def __init__(self, text, flags):
        self.chars, self.flags = [text], flags


class CompareTest(unittest.TestCase):
    def test_flags_are_counted_on_aligned_words_only(self):
        ours = Reading("1. one two three", [0] * 3 + [B] * 3 + [0] + [U] * 3 + [0] + [0] * 5)
        theirs = Reading("one extra two three", [B] * 3 + [0] * 7 + [U] * 3 + [0] + [I] * 5)
        counts, compared, our_words, their_words = agreement.compare(ours, theirs)
        self.assertEqual((compared, our_words, their_words), (11, 4, 4))
        self.assertEqual(counts[0], [3, 0, 0])  # bold "one"
        self.assertEqual(counts[1], [0, 5, 0])  # italic "three", LibreOffice only
        self.assertEqual(counts[2], [3, 0, 0])  # underline "two"; "1." and "extra" are not compared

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
