/*
 * Tests ParagraphList, the store for a document body. startRun opens a run with its format, append
 * adds text to it, currentFormat edits the open paragraph's format, and endParagraph closes the
 * paragraph. describeBytes, runLengths and runFormats read the body back. The tests cover runs
 * split at kMaxRunLength, raw bytes, item counts, a long random series checked against a plain
 * model, a paragraph of many runs, and chunked text that can be read in pieces and released.
 */
#include "richdoc/ParagraphList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BodyDescription.h"

namespace rtfqdoc {
namespace {

using test::describeBytes;
using test::runFormats;
using test::runLengths;

TEST(ParagraphList, TextLongerThanARunItemContinuesInRunsOfTheSameFormat) {
    ParagraphList body;
    body.startRun()[3] = richdoc::BoldFlag;
    std::string text(70000, 'a');
    // Delivered in pieces that straddle the limit, as a reader's chunks do.
    body.append(text.data(), 65000);
    body.append(text.data(), 5000);
    // 65000 + 5000 = 70000 bytes: the first run fills to 65535 and the other 4465 go into a second
    // run. Both runs keep the bold flag.
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535, 4465}));
    for (const auto& format : runFormats(body)) EXPECT_EQ(format[3], richdoc::BoldFlag);
    EXPECT_EQ(body.text().size(), 70000u);
}

TEST(ParagraphList, RunOfExactlyTheLimitStaysOneRun) {
    ParagraphList body;
    std::string text(ParagraphList::kMaxRunLength, 'a');
    body.append(text.data(), text.size());
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535}));
    body.append("\tb", 2);
    // The full run cannot grow, so the next text opens a run of its own.
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{65535, 2}));
}

TEST(ParagraphList, KeepsEveryByteIncludingZero) {
    ParagraphList body;
    body.append("a\0b\xff", 4);
    EXPECT_EQ(body.text(), std::string("a\0b\xff", 4));
    EXPECT_EQ(runLengths(body), (std::vector<std::size_t>{4}));
}

TEST(ParagraphList, ParagraphsHoldTheirRunsAndCount) {
    ParagraphList body;
    body.append("a\tb", 3);
    body.endParagraph(false);
    body.endParagraph(true);
    body.append("c", 1);
    // 'a\tb' reads back as two runs, 'a' and '\tb', with one format. The page break shows in byte
    // 5 of the third paragraph's format.
    EXPECT_EQ(describeBytes(body),
              "000000000000000000000000: 00180000'a' 00180000'\tb'\n"
              "000000000000000000000000: 00180000''\n"
              "000000000020000000000000: 00180000'c'\n");
    EXPECT_EQ(body.paragraphCount(), 3u);
    EXPECT_EQ(body.runCount(), 4u);
    // Two paragraph items, three run items with their text; the empty run is
    // not written.
    EXPECT_EQ(body.itemBytes(), 3 * ParagraphList::kParagraphItemSize + 3 * ParagraphList::kRunItemSize + 4);
}

// The frozen paragraphs and runs are kept as differences from the ones
// before them. A long pseudo-random series of every kind of change, long
// enough to cross many log chunks, reads back as a plain model of the same
// series says it must.
TEST(ParagraphList, ReadsBackEverySeriesOfChangesAsAPlainModelHoldsIt) {
    struct ModelRun {
        richdoc::RunFormat format;
        std::string text;
    };
    struct ModelParagraph {
        richdoc::ParagraphFormat format;
        std::vector<ModelRun> runs;
    };
    std::vector<ModelParagraph> model{{richdoc::ParagraphFormat{}, {{richdoc::kDefaultRunFormat, ""}}}};
    // carryOver is the last format of a run that is not a marker. A run after a marker starts from
    // it, and each new paragraph resets it to the default.
    richdoc::RunFormat carryOver = richdoc::kDefaultRunFormat;
    // After a marker, the new run takes carryOver. Otherwise an empty run is reused rather than
    // followed by another, so several format changes in a row edit one run.
    const auto modelStartRun = [&]() -> richdoc::RunFormat& {
        ModelRun& last = model.back().runs.back();
        richdoc::RunFormat candidate = last.format;
        if (ParagraphList::isMarker(last.format)) {
            candidate = carryOver;
        } else {
            carryOver = last.format;
            if (last.text.empty()) return last.format;
        }
        model.back().runs.push_back({candidate, ""});
        return model.back().runs.back().format;
    };

    ParagraphList body;
    std::uint32_t random = 12345;
    // A fixed seed makes the series the same on every run.
    const auto next = [&random](std::uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % range;
    };
    for (int step = 0; step < 300000; ++step) {
        switch (next(8)) {
            case 0:
            case 1: {
                const std::string text(1 + next(300), static_cast<char>('a' + next(26)));
                body.append(text.data(), text.size());
                model.back().runs.back().text += text;
                break;
            }
            case 2: {  // one format byte changes
                const auto byte = next(3);
                // Only bytes 0 to 2 change, so byte 3, where markers are flagged, is left alone.
                const auto value = static_cast<std::uint8_t>(next(4) * (byte == 0 ? 1 : 7));
                body.startRun()[byte] = value;
                modelStartRun()[byte] = value;
                break;
            }
            case 3: {  // a marker, as the builder makes one
                const bool picture = next(2) == 0;
                const auto number = static_cast<std::uint8_t>(next(256));
                // A picture marker keeps its number in byte 0 and has no text, while a bookmark
                // gets the text 'mark'. The startRun after it closes the marker.
                for (richdoc::RunFormat* format : {&body.startRun(), &modelStartRun()}) {
                    (*format)[3] = picture ? richdoc::kPictureMarker : richdoc::kBookmarkMarker;
                    if (picture) (*format)[0] = number;
                }
                if (!picture) {
                    body.append("mark", 4);
                    model.back().runs.back().text += "mark";
                }
                body.startRun();
                modelStartRun();
                break;
            }
            case 4:
            case 5: {
                const bool pageBreak = next(4) == 0;
                body.endParagraph(pageBreak);
                richdoc::ParagraphFormat format = model.back().format;
                richdoc::RunFormat runFormat = model.back().runs.back().format;
                // The new paragraph's first run continues the last run's format, or the default
                // after a marker. The page-break bit is set or cleared on a copy of the previous
                // paragraph's format.
                if (ParagraphList::isMarker(runFormat)) runFormat = richdoc::kDefaultRunFormat;
                format[5] = static_cast<std::uint8_t>(pageBreak ? format[5] | richdoc::kPageBreakBeforeBit
                                                                : format[5] & ~richdoc::kPageBreakBeforeBit);
                model.push_back({format, {{runFormat, ""}}});
                carryOver = richdoc::kDefaultRunFormat;
                break;
            }
            case 6: {
                const auto byte = next(12);
                const auto value = static_cast<std::uint8_t>(next(3));
                body.currentFormat()[byte] = value;
                model.back().format[byte] = value;
                break;
            }
            default: {  // fonts renumbered, now and then
                if (next(500) != 0) break;
                std::array<std::uint8_t, 256> map;
                // Font i becomes (7i + 3) mod 5, so font 1 becomes 0 and font 0 becomes 3. Marker
                // runs are skipped, because their byte 0 is not a font.
                for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>((i * 7 + 3) % 5);
                body.renumberFonts(map);
                for (auto& paragraph : model)
                    for (auto& run : paragraph.runs)
                        if (!ParagraphList::isMarker(run.format)) run.format[0] = map[run.format[0]];
                carryOver[0] = map[carryOver[0]];
                break;
            }
        }
    }

    std::string expected;
    std::size_t runs = 0;
    for (const auto& paragraph : model) {
        expected += test::hex(paragraph.format) + ":";
        for (const auto& run : paragraph.runs) expected += " " + test::hex(run.format) + "'" + run.text + "'";
        expected += "\n";
        runs += paragraph.runs.size();
    }
    const std::string described = describeBytes(body);
    // Checking the size first stops a mismatch from printing megabytes of text.
    ASSERT_EQ(described.size(), expected.size());
    EXPECT_TRUE(described == expected);
    EXPECT_EQ(body.paragraphCount(), model.size());
    EXPECT_EQ(body.runCount(), runs);
}

// A paragraph's runs are read back before its format is known: the first
// ones from a buffer, the rest a second time. Both come back in order.
TEST(ParagraphList, ParagraphOfThousandsOfRunsReadsBackWhole) {
    ParagraphList body;
    std::string expected = "000000000000000000000000:";
    for (int i = 0; i < 2000; ++i) {
        richdoc::RunFormat& format = body.startRun();
        format[3] = static_cast<std::uint8_t>(i % 2);
        format[1] = static_cast<std::uint8_t>(i % 7 + 20);
        const std::string text(1 + i % 3, static_cast<char>('a' + i % 26));
        body.append(text.data(), text.size());
        expected += " " + test::hex(format) + "'" + text + "'";
    }
    body.currentFormat()[5] = 1;  // set after the runs: the paragraph is centred whole
    body.endParagraph(false);
    body.append("z", 1);
    // Characters 10 and 11 of the described format are byte 5. The centring set after the runs
    // lands there.
    expected.replace(10, 2, "01");
    // The 'z' run continues the last run's format. For i = 1999, byte 1 is 1999 % 7 + 20 = 24 (hex
    // 18) and byte 3 is 1, which gives 00180001.
    expected += "\n000000000001000000000000: 00180001'z'\n";
    EXPECT_EQ(describeBytes(body), expected);
}

// Text is stored in fixed chunks: pieces of every size across the chunk
// ends come back whole and in order, and released text cannot be read.
TEST(ParagraphList, TextAcrossChunkEndsReadsBackInPiecesAndReleasedTextIsGone) {
    constexpr std::size_t kChunk = ParagraphList::kTextChunk;
    ParagraphList body;
    std::string expected;
    // The sizes end a chunk short, cross its end, fill a chunk exactly and span several chunks.
    // The letters follow each byte's absolute position, so a shifted piece does not match.
    for (const std::size_t size : {std::size_t{1}, kChunk - 2, std::size_t{3}, kChunk, 2 * kChunk + 5, std::size_t{7}}) {
        std::string piece(size, '\0');
        for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
        body.append(piece.data(), piece.size());
        expected += piece;
    }
    ASSERT_EQ(body.textLength(), expected.size());
    EXPECT_EQ(body.text(), expected);

    const auto read = [&body](std::size_t offset, std::size_t length, std::string& out) {
        out.clear();
        return body.forEachTextPiece(offset, length, [&out](const char* data, std::size_t size) {
            EXPECT_LE(size, ParagraphList::kTextChunk);
            out.append(data, size);
            return true;
        });
    };
    std::string out;
    for (const std::size_t offset : {std::size_t{0}, kChunk - 1, kChunk, 2 * kChunk + 1}) {
        ASSERT_TRUE(read(offset, 2 * kChunk, out)) << offset;
        EXPECT_EQ(out, expected.substr(offset, 2 * kChunk)) << offset;
    }
    // Asking for 4 bytes with 3 left fails the whole read, while a zero-length read at the end
    // succeeds.
    EXPECT_FALSE(read(expected.size() - 3, 4, out));  // past the end
    EXPECT_TRUE(read(expected.size(), 0, out));

    body.releaseTextBefore(kChunk + 10);  // frees the first chunk only
    // Only whole chunks below kChunk + 10 are freed, so a read from kChunk - 1 touches freed text
    // and fails, while one from kChunk succeeds.
    EXPECT_FALSE(read(kChunk - 1, 2, out));
    ASSERT_TRUE(read(kChunk, 20, out));
    EXPECT_EQ(out, expected.substr(kChunk, 20));
}

}  // namespace
}  // namespace rtfqdoc
