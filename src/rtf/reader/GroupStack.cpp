#include "rtf/reader/GroupStack.h"

#include <cstring>

namespace rtfqdoc {

void GroupStack::enterChunk(std::size_t chunk, std::size_t offset) {
    chunk_ = chunk;
    write_ = chunks_[chunk].get() + offset;
    end_ = chunks_[chunk].get() + kChunk;
}

void GroupStack::reserve() {
    if (write_ && static_cast<std::size_t>(end_ - write_) >= kRecordLimit) return;
    const std::size_t next = write_ ? chunk_ + 1 : 0;
    if (next >= chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kChunk));
    if (!write_) enterChunk(0, 0);
}

void GroupStack::push(const SavedState& state) {
    if (depth_ < kWhole) {
        whole_[depth_] = state;
    } else if (depth_ > kWhole) {
        reserve();
        // The record of the group below: each byte of its state that the new
        // state changes, as offset and old value, then their count.
        auto* saved = reinterpret_cast<std::uint8_t*>(&top_);
        const auto* next = reinterpret_cast<const std::uint8_t*>(&state);
        std::size_t count = 0;
        const auto record = [&](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j) {
                if (saved[j] == next[j]) continue;
                put(static_cast<std::uint8_t>(j));
                put(saved[j]);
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
        put(static_cast<std::uint8_t>(count));
    } else {
        std::memcpy(static_cast<void*>(&top_), &state, sizeof top_);
    }
    ++depth_;
}

void GroupStack::pop() {
    if (--depth_ <= kWhole) return;
    auto* saved = reinterpret_cast<std::uint8_t*>(&top_);
    for (std::size_t count = take(); count > 0; --count) {
        const std::uint8_t old = take();
        saved[take()] = old;
    }
}

}  // namespace rtfqdoc
