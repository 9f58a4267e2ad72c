#pragma once
#include <cstdint>

namespace rtfqdoc {

// The records that text written through a DocOutputStream will take, known
// before it is written: the database cuts a record once it holds recordSize
// bytes, and the stream starts a record for the first byte after a change of
// category, so every segment that follows a change takes records of its
// own. DocOutputStream::budget() gives the budget of its database: a writer
// that counts with it cuts records where the database will.
struct RecordBudget {
    // Bytes a record holds; 0 only in a budget without a limit.
    std::uint32_t recordSize = 0;
    // Records the text may take; 0: no limit.
    std::uint32_t recordCount = 0;

    bool limited() const { return recordCount != 0 && recordSize != 0; }
    // Records a segment of this many bytes takes when it starts a record: 0
    // for an empty one. Only for a limited budget.
    std::uint64_t recordsFor(std::uint64_t bytes) const { return (bytes + recordSize - 1) / recordSize; }
};

}  // namespace rtfqdoc
