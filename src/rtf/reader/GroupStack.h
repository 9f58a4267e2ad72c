#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rtf/reader/RtfProperties.h"

namespace rtfqdoc {

// What a "{" saves and the matching "}" restores.
struct SavedState {
    RtfProperties properties;
    bool skipping = false;

    bool operator==(const SavedState&) const = default;
};

// The open groups, most recent on top. There is no depth limit: an open
// group costs at most one saved state, and a run of groups opened with
// nothing changed between them shares one.
class GroupStack {
public:
    std::size_t depth() const { return depth_; }
    bool empty() const { return depth_ == 0; }

    // Saves state for a new group; 0, or 2 when no memory is left (the stack
    // is then unchanged).
    int push(const SavedState& state);
    // The state saved by the innermost open group. Only when not empty.
    const SavedState& top() const { return entries_.back().state; }
    // Forgets the innermost open group. Only when not empty.
    void pop();

private:
    struct Entry {
        SavedState state;
        std::size_t count;
    };
    std::vector<Entry> entries_;
    std::size_t depth_ = 0;
};

}  // namespace rtfqdoc
