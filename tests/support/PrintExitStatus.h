#pragma once
#include <ostream>

#include "app/ExitStatus.h"

namespace rtfqdoc {

// Lets GoogleTest show a status as its number in a failed expectation.
inline void PrintTo(ExitStatus status, std::ostream* out) { *out << toInt(status); }

}  // namespace rtfqdoc
