#pragma once
#include <gtest/gtest.h>

#include "io/MemoryStreams.h"
#include "pdb/PalmDatabase.h"
#include "support/PdbBytes.h"

// Reading a database from file bytes and writing it back to bytes, in memory.
namespace rtfqdoc::test {

inline bool readDatabase(PalmDatabase& database, const Bytes& file) {
    MemoryInputStream stream(file.data(), file.size());
    return database.read(stream);
}

inline Bytes writtenDatabase(PalmDatabase& database) {
    VectorOutputStream out;
    EXPECT_TRUE(database.write(out));
    return out.bytes;
}

}  // namespace rtfqdoc::test
