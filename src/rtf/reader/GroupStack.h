#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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
    const SavedState& top() const { return back().state; }
    // Forgets the innermost open group. Only when not empty.
    void pop();

private:
    struct Entry {
        SavedState state;
        std::size_t count;
    };
    // Entries live in fixed chunks that stay put once made: a deep stack
    // never copies itself to grow, and never leaves the freed halves of
    // doubled arrays behind (a million nested groups would need twice their
    // memory for a moment).
    static constexpr std::size_t kChunk = 64;
    Entry& back() { return chunks_[(entries_ - 1) / kChunk][(entries_ - 1) % kChunk]; }
    const Entry& back() const { return chunks_[(entries_ - 1) / kChunk][(entries_ - 1) % kChunk]; }

    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::size_t entries_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace rtfqdoc
