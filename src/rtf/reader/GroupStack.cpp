#include "rtf/reader/GroupStack.h"

#include <new>

namespace rtfqdoc {

int GroupStack::push(const SavedState& state) {
    if (entries_ != 0 && back().state == state) {
        ++back().count;
    } else {
        if (entries_ == chunks_.size() * kChunk) {
            // Allocation failure is a reader error code, not an exception.
            try {
                chunks_.reserve(chunks_.size() + 1);
                chunks_.push_back(std::make_unique<Entry[]>(kChunk));
            } catch (const std::bad_alloc&) {
                return 2;
            }
        }
        ++entries_;
        back() = {state, 1};
    }
    ++depth_;
    return 0;
}

void GroupStack::pop() {
    if (--back().count == 0) --entries_;
    --depth_;
}

}  // namespace rtfqdoc
