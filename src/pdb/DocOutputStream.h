#pragma once
#include <cstdint>

#include "io/OutputStream.h"
#include "pdb/RecordBudget.h"

namespace rtfqdoc {

class DocDatabase;

// Writes into the text records of a DocDatabase (borrowed): bytes go to the
// database's current record, which the database cuts at its size limit. A
// change of category starts a new record tagged with it.
class DocOutputStream : public OutputStream {
public:
    explicit DocOutputStream(DocDatabase& database) : database_(database) {}

    // The database's putByte: the byte, or -1 when no record is current or
    // byte is -1.
    int putByte(int byte) override;
    // Same results as the byte loop, a record's worth at a time.
    int writeBytes(const void* data, unsigned count) override;
    // Nothing is buffered: 0.
    int flush() override;
    // False for a category above 15; true with no effect for the current
    // category. Otherwise starts a new record when the current one holds
    // bytes (false when none can be made), and gives the current record the
    // category as its attribute byte (flags cleared).
    bool setCategory(std::uint8_t category) override;

    // What the text of a database being built may take: records of the
    // database's size, as many as a Palm database holds beside record 0.
    RecordBudget budget() const;

private:
    DocDatabase& database_;
};

}  // namespace rtfqdoc
