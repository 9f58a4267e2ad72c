#include "pdb/PalmHeader.h"

namespace rtfqdoc {

void PalmHeader::setName(const char* text) {
    unsigned i = 0;
    for (; text && i < kNameSize && text[i] != '\0'; ++i) name[i] = static_cast<std::uint8_t>(text[i]);
    for (; i < kNameSize; ++i) name[i] = 0;
}

}  // namespace rtfqdoc
