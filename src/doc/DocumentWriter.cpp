/*
 * Each default stream operation forwards to the bound stream and turns its -1 result into false.
 * PutChar keeps only the low byte, so PutWord(0x1234) writes 0x12 then 0x34.
 */
#include "doc/DocumentWriter.h"

namespace rtfqdoc {

bool DocumentWriter::PutChar(int c) { return stream_->putByte(c & 0xFF) != -1; }

bool DocumentWriter::Write(const char* data, std::uint32_t length) {
    return stream_->writeBytes(data, length) != -1;
}

bool DocumentWriter::WriteString(const char* text) { return stream_->writeString(text) != -1; }

bool DocumentWriter::PutWord(std::uint16_t value) { return PutChar(value >> 8) && PutChar(value & 0xFF); }

bool DocumentWriter::Flush() { return stream_->flush() != -1; }

}  // namespace rtfqdoc
