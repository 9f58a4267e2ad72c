#include "api/Jobs.h"

namespace rtfqdoc {

Result failure(Status status, const char* message, std::uint64_t offset) {
    Result result;
    result.status = status;
    result.message = message;
    result.offset = offset;
    return result;
}

}  // namespace rtfqdoc
