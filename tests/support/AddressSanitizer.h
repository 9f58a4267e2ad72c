#pragma once

// Defined where the address sanitizer is built in: its shadow memory takes
// terabytes of address space, so a test that caps the address space skips.
#if defined(__SANITIZE_ADDRESS__)
#define RTFQDOC_RESERVES_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RTFQDOC_RESERVES_SHADOW_MEMORY 1
#endif
#endif
