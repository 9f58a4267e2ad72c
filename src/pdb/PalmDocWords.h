#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Limits of the PalmDOC token format and the unaligned word access the codec
// is built on. Internal to the codec.
namespace rtfqdoc::palmdoc {

constexpr std::size_t kWindow = 2047;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 10;
constexpr std::uint8_t kMaxRun = 8;

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint16_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Number of leading zero bytes, in memory order, of a word loaded from
// memory: the number of equal leading bytes when it is the XOR of two loads.
template <typename Word>
std::size_t leadingZeroBytes(Word difference) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(difference)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(difference)) / 8;
}

}  // namespace rtfqdoc::palmdoc
