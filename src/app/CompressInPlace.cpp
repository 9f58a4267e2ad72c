#include "app/Drivers.h"
#include "app/ErrorCode.h"

namespace rtfqdoc {

// Not built yet: fails rather than pretending to work.
bool compressInPlace(const char*) {
    errorCode = kWriteFailed;
    return false;
}

}  // namespace rtfqdoc
