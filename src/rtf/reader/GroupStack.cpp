#include "rtf/reader/GroupStack.h"

#include <cstring>

namespace rtfqdoc {

void GroupStack::push(const SavedState& state) {
    if (depth_ < kWhole) {
        whole_[depth_] = state;
    } else if (depth_ > kWhole) {
        records_.reserve(kRecordLimit);
        // The record of the group below: each byte of its state that the new
        // state changes, as offset and old value, then their count.
        auto* saved = reinterpret_cast<std::uint8_t*>(&top_);
        const auto* next = reinterpret_cast<const std::uint8_t*>(&state);
        std::size_t count = 0;
        const auto record = [&](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j) {
                if (saved[j] == next[j]) continue;
                records_.push(static_cast<std::uint8_t>(j));
                records_.push(saved[j]);
                saved[j] = next[j];
                ++count;
            }
        };
        // Whole words first: most groups change nothing or one field.
        constexpr std::size_t kWord = sizeof(std::uint64_t);
        constexpr std::size_t kWords = sizeof(SavedState) / kWord * kWord;
        for (std::size_t i = 0; i < kWords; i += kWord) {
            std::uint64_t a, b;
            std::memcpy(&a, saved + i, kWord);
            std::memcpy(&b, next + i, kWord);
            if (a != b) record(i, i + kWord);
        }
        record(kWords, sizeof(SavedState));
        records_.push(static_cast<std::uint8_t>(count));
    } else {
        std::memcpy(static_cast<void*>(&top_), &state, sizeof top_);
    }
    ++depth_;
}

void GroupStack::pop() {
    if (--depth_ <= kWhole) return;
    auto* saved = reinterpret_cast<std::uint8_t*>(&top_);
    for (std::size_t count = records_.pop(); count > 0; --count) {
        const std::uint8_t old = records_.pop();
        saved[records_.pop()] = old;
    }
}

}  // namespace rtfqdoc
