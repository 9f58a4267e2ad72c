// Debian's txt2pdbdoc, run with -b so that it keeps every byte, compresses
// each 4096-byte slice of a text into a PalmDOC record with the same forward
// scan: its records must be byte for byte those of palmdocCompress.
#include "pdb/PalmDocCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/GeneratedText.h"
#include "support/PeerTool.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace rtfqdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian(const Bytes& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < size; ++k) value = value << 8 | bytes.at(at + k);
    return value;
}

// The records of a Palm database file, read from its record list alone: a
// 78-byte header with the record count at offset 76, then one 8-byte entry
// per record whose first four bytes are the record's offset.
std::vector<Bytes> pdbRecords(const Bytes& file) {
    const std::size_t count = bigEndian(file, 76, 2);
    std::vector<Bytes> records;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t start = bigEndian(file, 78 + 8 * r, 4);
        const std::size_t end = r + 1 < count ? bigEndian(file, 78 + 8 * (r + 1), 4) : file.size();
        records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(start),
                             file.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return records;
}

struct Sample {
    const char* name;
    std::string (*generate)(std::size_t, std::uint64_t);
};

const Sample kSamples[] = {
    {"prose", test::englishProse},
    {"source", test::sourceCode},
    {"random printable", test::randomPrintable},
    {"repetitive", test::repetitive},
    {"random binary", test::randomBinary},
};

TEST(PalmDocCompressInterop, RecordsEqualThoseOfTxt2pdbdocKeepingEveryByte) {
    RTFQDOC_NEED_PEER(txt2pdbdoc, "txt2pdbdoc", "txt2pdbdoc");
    test::TempFolder folder;
    std::size_t compared = 0;
    for (const Sample& sample : kSamples) {
        // Lengths that end on a record boundary, one byte past it, and
        // anywhere, with different seeds.
        for (const std::size_t length : {std::size_t{4096 * 20}, std::size_t{4096 * 7 + 1}, std::size_t{100003}}) {
            const std::string text = sample.generate(length, length);
            const std::string input = folder.file("input.txt");
            const std::string output = folder.file("output.pdb");
            test::writeFile(input, Bytes(text.begin(), text.end()));
            ASSERT_EQ(test::runProgram(txt2pdbdoc, {"-b", "Sample", input, output}).status, 0) << sample.name;

            const std::vector<Bytes> records = pdbRecords(test::readFile(output));
            ASSERT_EQ(records.size(), 1 + (length + 4095) / 4096) << sample.name << ", " << length << " bytes";
            for (std::size_t r = 1; r < records.size(); ++r) {
                const auto* slice = reinterpret_cast<const std::uint8_t*>(text.data()) + 4096 * (r - 1);
                const std::size_t sliceLength = std::min<std::size_t>(4096, length - 4096 * (r - 1));
                Bytes ours(palmdocCompressBound(sliceLength));
                ours.resize(palmdocCompress(slice, sliceLength, ours.data()));
                ASSERT_EQ(ours, records[r]) << sample.name << ", " << length << " bytes, record " << r;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, std::size(kSamples) * (20 + 8 + 25));
}

}  // namespace
}  // namespace rtfqdoc
