#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Memory whose end is followed by an inaccessible page: bytes placed in it
// end right at the page, so a read or write one byte too far crashes the
// test at once instead of passing unnoticed.
namespace rtfqdoc::test {

class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t capacity) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        usable_ = (capacity + page - 1) / page * page;
        mapped_ = usable_ + page;
        void* map = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = map == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(map);
        if (base_) mprotect(base_ + usable_, page, PROT_NONE);
    }
    ~GuardedBuffer() {
        if (base_) munmap(base_, mapped_);
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    bool valid() const { return base_ != nullptr; }

    // The last count bytes (at most the capacity) before the guard page:
    // room for output that must not be written past.
    std::uint8_t* tail(std::size_t count) { return base_ + usable_ - count; }

    // Copies count bytes so that they end at the guard page, and returns
    // where they start.
    const std::uint8_t* place(const std::uint8_t* bytes, std::size_t count) {
        std::uint8_t* start = tail(count);
        if (count) std::memcpy(start, bytes, count);
        return start;
    }

private:
    std::uint8_t* base_ = nullptr;
    std::size_t usable_ = 0;
    std::size_t mapped_ = 0;
};

}  // namespace rtfqdoc::test
