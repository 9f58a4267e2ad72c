#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "io/ChunkedBytes.h"
#include "rtf/reader/RtfProperties.h"

namespace rtfqdoc {

// What a "{" saves and the matching "}" restores.
struct SavedState {
    RtfProperties properties;
    bool skipping = false;

    bool operator==(const SavedState&) const = default;
};

// The open groups, most recent on top. There is no depth limit, and memory
// grows with what the groups change, not with their number times the size of
// a state. The outermost kWhole groups, as deep as real documents go, keep
// their saved states whole, which costs a copy. Deeper, only the innermost
// saved state is held whole; below it each group keeps the bytes in which
// its state differs from the state saved by the group around it (a group
// opened with nothing changed costs one byte, one that changed bold three).
// Push and pop take time in proportion to the state's size, whatever the
// depth.
class GroupStack {
public:
    std::size_t depth() const { return depth_; }
    bool empty() const { return depth_ == 0; }

    // Saves state for a new group. Running out of memory throws
    // std::bad_alloc with the stack unchanged.
    void push(const SavedState& state);
    // The state saved by the innermost open group. Only when not empty.
    const SavedState& top() const { return depth_ <= kWhole ? whole_[depth_ - 1] : top_; }
    // Forgets the innermost open group. Only when not empty.
    void pop();

private:
    static_assert(std::is_trivially_copyable_v<SavedState>);
    // A difference names its byte in one byte, and a group's record counts
    // its differences in one byte.
    static_assert(sizeof(SavedState) < 256);
    static constexpr std::size_t kRecordLimit = 2 * sizeof(SavedState) + 1;
    static constexpr std::size_t kWhole = 64;

    SavedState whole_[kWhole];
    SavedState top_;  // the innermost saved state, below kWhole groups
    // The differences live in fixed chunks that stay put once made: the
    // stack never copies itself to grow.
    ChunkedBytes<> records_;
    std::size_t depth_ = 0;
};

}  // namespace rtfqdoc
