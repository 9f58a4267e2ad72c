// The plain text export, from a PalmDOC text database built out of the
// input: text records of a chosen size and bookmark records with arbitrary
// name bytes and positions. The database is read back from its file bytes
// first, as the decode mode does.
//
// Input: one byte, the bookmark count (low three bits); per bookmark 16 name
// bytes and a 2-byte position; one byte, the text record size in units of
// 16 bytes (plus one); the rest is the text.
//
// Properties: the export into memory never fails; RTF text without
// bookmarks comes out byte for byte; any other text is wrapped in the
// prolog and the closing brace.
#include <cstdint>
#include <string>

#include "PropertyViolation.h"
#include "io/MemoryStreams.h"
#include "pdb/DocDatabase.h"
#include "rtf/writer/TextDatabaseRtf.h"
#include "support/PdbBytes.h"

namespace {

using rtfqdoc::fuzz::violated;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rtfqdoc;
    if (size > RTFQDOC_FUZZ_MAX_INPUT || size < 2) return 0;
    const std::uint8_t* end = data + size;
    const unsigned bookmarks = *data++ & 7;
    if (static_cast<std::size_t>(end - data) < bookmarks * 18u + 1) return 0;

    test::PdbLayout layout;
    std::vector<test::PdbRecordLayout> marks;
    for (unsigned i = 0; i < bookmarks; ++i, data += 18) {
        test::Bytes record(data, data + 16);
        test::putLong(record, static_cast<std::uint32_t>(data[16] << 8 | data[17]));
        marks.push_back({0, 0, record});
    }
    const std::size_t recordSize = (*data++ + 1u) * 16u;
    const std::string text(data, end);

    std::vector<std::uint16_t> sizes;
    for (std::size_t start = 0; start < text.size(); start += recordSize) {
        const std::string piece = text.substr(start, recordSize);
        sizes.push_back(static_cast<std::uint16_t>(piece.size()));
        layout.records.push_back({0, 0, test::bytesOf(piece)});
    }
    test::Bytes header = test::docHeaderBytes(1, static_cast<std::uint32_t>(text.size()),
                                              static_cast<std::uint16_t>(sizes.size()));
    for (std::uint16_t piece : sizes) test::putWord(header, piece);
    layout.records.insert(layout.records.begin(), {0, 0, header});
    layout.records.insert(layout.records.end(), marks.begin(), marks.end());
    const test::Bytes file = test::pdbBytes(layout);

    DocDatabase database("", 4096);
    MemoryInputStream input(file.data(), file.size());
    if (!database.read(input)) violated("a well-formed text database does not read");
    if (!database.decompressText()) violated("an uncompressed text database does not decompress");
    const bool passThrough = database.textIsRtf();
    VectorOutputStream out;
    if (!exportTextRtf(database, out)) violated("the export into memory failed");

    const std::string rtf = out.str();
    if (passThrough && database.trailingCount() == 0 && rtf != text) {
        violated("RTF text did not come out byte for byte");
    }
    if (!passThrough) {
        const std::string prolog = "{\\rtf1\\ansi \\ansicpg1252 \n";
        if (rtf.compare(0, prolog.size(), prolog) != 0) violated("plain text without the prolog");
        if (rtf.size() < prolog.size() + 3 || rtf.compare(rtf.size() - 3, 3, " }\n") != 0) {
            violated("plain text without the closing brace");
        }
    }
    return 0;
}
