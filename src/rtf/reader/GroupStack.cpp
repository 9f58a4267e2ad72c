#include "rtf/reader/GroupStack.h"

#include <new>

namespace rtfqdoc {

int GroupStack::push(const SavedState& state) {
    if (!entries_.empty() && entries_.back().state == state) {
        ++entries_.back().count;
    } else {
        // Allocation failure is a reader error code, not an exception.
        try {
            entries_.push_back({state, 1});
        } catch (const std::bad_alloc&) {
            return 2;
        }
    }
    ++depth_;
    return 0;
}

void GroupStack::pop() {
    if (--entries_.back().count == 0) entries_.pop_back();
    --depth_;
}

}  // namespace rtfqdoc
