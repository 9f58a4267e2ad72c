#include "pdb/DocOutputStream.h"

#include "pdb/DocDatabase.h"

namespace rtfqdoc {

int DocOutputStream::putByte(int byte) { return database_.putByte(byte); }

int DocOutputStream::writeBytes(const void* data, unsigned count) {
    if (count == 0) return 0;
    return database_.putBytes(static_cast<const std::uint8_t*>(data), count);
}

int DocOutputStream::flush() { return 0; }

RecordBudget DocOutputStream::budget() const {
    return RecordBudget{database_.recordSizeLimit(), PalmDatabase::kMaxRecords - 1};
}

bool DocOutputStream::setCategory(std::uint8_t category) {
    if (category > 15) return false;
    if (category == category_) return true;
    PalmRecord* current = database_.currentRecord();
    if (current && current->size() > 0) {
        current = database_.newRecord(0, 0);
        if (!current) return false;
    }
    // The category replaces the low four bits rather than being ORed into
    // them, so an empty record tagged earlier does not end up in a mix of
    // two categories.
    if (current) current->setAttribute(category);
    category_ = category;
    return true;
}

}  // namespace rtfqdoc
