#pragma once
#include <cstdint>
#include <vector>

#include "io/InputStream.h"
#include "io/OutputStream.h"

namespace rtfqdoc {

// One record of a Palm database: an attribute byte (category in the low four
// bits, flags in the high four), a unique ID of which the file keeps the low
// 24 bits, and the record's bytes.
class PalmRecord {
public:
    PalmRecord(std::uint8_t attribute, std::uint32_t uniqueId) : attribute_(attribute), uniqueId_(uniqueId) {}
    virtual ~PalmRecord() = default;
    PalmRecord(const PalmRecord&) = delete;
    PalmRecord& operator=(const PalmRecord&) = delete;

    // Appends the low eight bits of byte and returns byte.
    virtual int append(int byte);
    // Writes every byte; false at the first byte the stream refuses.
    virtual bool write(OutputStream& stream);
    // Appends up to count bytes from the stream. A count of 0 succeeds at
    // once. When the input ends first the result is true only for the count
    // 0xFFFFFFFF, which asks for everything up to the end; the bytes read
    // stay appended either way. Memory grows with the bytes actually read,
    // never with the count asked for.
    virtual bool read(InputStream& stream, unsigned count);
    virtual unsigned size() const;
    // The byte at index, or 0 for an index at or beyond the held bytes.
    virtual std::uint8_t byteAt(unsigned index) const;
    virtual std::vector<std::uint8_t>& bytes();
    virtual const std::uint8_t* data() const;

    std::uint8_t attribute() const { return attribute_; }
    void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }
    std::uint8_t category() const { return attribute_ & 0x0F; }
    std::uint32_t uniqueId() const { return uniqueId_; }

    static constexpr unsigned kReadToEnd = 0xFFFFFFFFu;

protected:
    std::uint8_t attribute_;
    std::uint32_t uniqueId_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace rtfqdoc
