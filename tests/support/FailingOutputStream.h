#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/OutputStream.h"

namespace rtfqdoc::test {

// An OutputStream that accepts the first `capacity` bytes and then fails
// every write (and every flush once full), keeping what it accepted. The
// block writes are the base class's byte loops, so a write that crosses the
// limit keeps its leading bytes.
class FailingOutputStream : public OutputStream {
public:
    explicit FailingOutputStream(std::size_t capacity) : capacity_(capacity) {}

    int putByte(int byte) override {
        if (bytes.size() >= capacity_) return -1;
        bytes.push_back(static_cast<std::uint8_t>(byte));
        return byte & 0xFF;
    }
    int flush() override { return bytes.size() >= capacity_ ? -1 : 0; }
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<std::uint8_t> bytes;

private:
    std::size_t capacity_;
};

}  // namespace rtfqdoc::test
