#pragma once
#include <cstdint>
#include <vector>

#include "pdb/PalmRecord.h"

namespace rtfqdoc {

// Record 0 of a PalmDOC text database, held as fields rather than bytes (the
// inherited byte vector stays empty):
//   version 2, reserved 2, text length 4, record count 2, record size 2,
//   position 4, then one 16-bit uncompressed size per text-area record.
class DocHeaderRecord : public PalmRecord {
public:
    static constexpr unsigned kFixedSize = 16;
    // Version bits.
    static constexpr std::uint16_t kUncompressedBit = 1;
    static constexpr std::uint16_t kCompressedBit = 2;
    // Set in a rich document's version (5, 6).
    static constexpr std::uint16_t kRichDocumentBit = 4;

    DocHeaderRecord(std::uint8_t attribute, std::uint32_t uniqueId) : PalmRecord(attribute, uniqueId) {}

    // Refuses every byte: -1.
    int append(int byte) override;
    // False, writing nothing, unless the record count equals the table
    // length; false at the first byte the stream refuses.
    bool write(OutputStream& stream) override;
    // Parses size bytes: false when size is below 16 or a table entry is cut
    // short (an odd size cuts the last one). Keeps the version's low four
    // bits only.
    bool read(InputStream& stream, unsigned size) override;
    // 16 + 2 bytes per table entry.
    unsigned size() const override;
    // Appends one entry to the record size table.
    virtual void addRecordSize(std::uint16_t size);

    // The size the drivers cut text records at, and the one record 0 states.
    static constexpr std::uint16_t kRecordSize = 4096;

    bool compressed() const { return (version & kCompressedBit) != 0; }

    std::uint16_t version = kUncompressedBit;
    std::uint16_t reserved = 0;
    std::uint32_t textLength = 0;
    std::uint16_t recordCount = 0;
    std::uint16_t recordSize = kRecordSize;
    std::uint32_t position = 0;
    std::vector<std::uint16_t> recordSizes;
    // In memory only: the tagged records hold their bytes compressed.
    bool tagsCompressed = false;
};

}  // namespace rtfqdoc
