#include "app/Drivers.h"
#include "app/ErrorCode.h"

namespace rtfqdoc {

// Not built yet: fails rather than pretending to work.
bool convert(const char*, const char*, const char*, bool, bool, bool) {
    errorCode = kWriteFailed;
    return false;
}

}  // namespace rtfqdoc
namespace rtfqdoc { bool isRtfFile(const char*) { return false; } }
