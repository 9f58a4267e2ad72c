#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds Palm database files byte by byte for tests, independently of the
// code under test, so that malformed variants are easy to make.
namespace rtfqdoc::test {

using Bytes = std::vector<std::uint8_t>;

inline void putWord(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void putLong(Bytes& out, std::uint32_t value) {
    putWord(out, value >> 16);
    putWord(out, value & 0xFFFF);
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct PdbRecordLayout {
    std::uint8_t attribute = 0;
    std::uint32_t uniqueId = 0;
    Bytes bytes;
};

struct PdbLayout {
    std::string name = "Test";
    std::uint32_t type = 0x54455874;     // TEXt
    std::uint32_t creator = 0x52454164;  // REAd
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t creationDate = 0xB0000001;
    std::uint32_t modificationDate = 0xB0000002;
    std::uint32_t sortInfoOffset = 0;
    Bytes appInfo;
    unsigned gap = 2;  // zero bytes between the record list and the data
    std::vector<PdbRecordLayout> records;
};

// The file: header, record list with offsets matching the layout, gap,
// app-info block, records.
inline Bytes pdbBytes(const PdbLayout& layout) {
    Bytes out(layout.name.begin(), layout.name.end());
    out.resize(32, 0);
    putWord(out, layout.attributes);
    putWord(out, layout.version);
    putLong(out, layout.creationDate);
    putLong(out, layout.modificationDate);
    putLong(out, 0);
    putLong(out, 0);
    std::uint32_t dataStart = 78 + 8 * static_cast<std::uint32_t>(layout.records.size()) + layout.gap;
    putLong(out, layout.appInfo.empty() ? 0 : dataStart);
    putLong(out, layout.sortInfoOffset);
    putLong(out, layout.type);
    putLong(out, layout.creator);
    putLong(out, 0);
    putLong(out, 0);
    putWord(out, static_cast<std::uint32_t>(layout.records.size()));
    std::uint32_t offset = dataStart + static_cast<std::uint32_t>(layout.appInfo.size());
    for (const PdbRecordLayout& record : layout.records) {
        putLong(out, offset);
        out.push_back(record.attribute);
        out.push_back(static_cast<std::uint8_t>(record.uniqueId >> 16));
        putWord(out, record.uniqueId & 0xFFFF);
        offset += static_cast<std::uint32_t>(record.bytes.size());
    }
    out.resize(out.size() + layout.gap, 0);
    out.insert(out.end(), layout.appInfo.begin(), layout.appInfo.end());
    for (const PdbRecordLayout& record : layout.records) out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    return out;
}

// Record 0 of a PalmDOC database.
inline Bytes docHeaderBytes(std::uint16_t version, std::uint32_t textLength, std::uint16_t recordCount,
                            std::initializer_list<std::uint16_t> table = {}, std::uint16_t recordSize = 4096) {
    Bytes out;
    putWord(out, version);
    putWord(out, 0);
    putLong(out, textLength);
    putWord(out, recordCount);
    putWord(out, recordSize);
    putLong(out, 0);
    for (std::uint16_t entry : table) putWord(out, entry);
    return out;
}

// An uncompressed PalmDOC text database holding text in records of 4096
// bytes, as txt2pdbdoc -c writes one.
inline Bytes textDatabaseBytes(const std::string& text, const std::string& name = "Test") {
    PdbLayout layout;
    layout.name = name;
    std::vector<std::uint16_t> sizes;
    for (std::size_t start = 0; start < text.size(); start += 4096) {
        const std::string piece = text.substr(start, 4096);
        sizes.push_back(static_cast<std::uint16_t>(piece.size()));
        layout.records.push_back({0, 0, bytesOf(piece)});
    }
    Bytes header = docHeaderBytes(1, static_cast<std::uint32_t>(text.size()), static_cast<std::uint16_t>(sizes.size()));
    for (std::uint16_t size : sizes) putWord(header, size);
    layout.records.insert(layout.records.begin(), {0, 0, header});
    return pdbBytes(layout);
}

// A bookmark record: the name padded to 16 bytes, then the position.
inline Bytes bookmarkBytes(const std::string& name, std::uint32_t position) {
    Bytes out(name.begin(), name.end());
    out.resize(16, 0);
    putLong(out, position);
    return out;
}

}  // namespace rtfqdoc::test
