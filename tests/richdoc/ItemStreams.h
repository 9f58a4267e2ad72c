#pragma once
// Helpers for feeding item streams to the rich-document decoder: bytes
// spelled in hex, and an InputStream that hands out one record per chunk.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "io/InputStream.h"

namespace rtfqdoc::test {

using Bytes = std::string;

// "01 00 03" -> the three bytes; spaces are ignored.
inline Bytes hex(const char* text) {
    Bytes out;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        int digit = *p >= '0' && *p <= '9'   ? *p - '0'
                    : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
                    : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
                                             : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return out;
}

// Hands out the given records one per readChunk, as the text database's
// stream does; a record of length 0 reads as the end.
class RecordStream : public InputStream {
public:
    explicit RecordStream(std::vector<Bytes> records) : records_(std::move(records)) {}

    int getByte() override { return -1; }
    int ungetByte(int) override { return -1; }
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override {
        ++chunksRead;
        if (index_ >= records_.size()) {
            length = 0;
            return 0;
        }
        const Bytes& record = records_[index_++];
        data = reinterpret_cast<const std::uint8_t*>(record.data());
        length = static_cast<unsigned>(record.size());
        return length;
    }
    void rewind() override { index_ = 0; }
    bool atEnd() override { return index_ >= records_.size(); }

    int chunksRead = 0;

private:
    std::vector<Bytes> records_;
    std::size_t index_ = 0;
};

// The stream cut at the given offsets into consecutive records.
inline std::vector<Bytes> splitAt(const Bytes& stream, std::vector<std::size_t> cuts) {
    std::vector<Bytes> records;
    std::size_t start = 0;
    for (std::size_t cut : cuts) {
        records.push_back(stream.substr(start, cut - start));
        start = cut;
    }
    records.push_back(stream.substr(start));
    return records;
}

}  // namespace rtfqdoc::test
