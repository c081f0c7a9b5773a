// Small helpers of the sources of libpvvalueentry (not exported).
#ifndef PVVALUEENTRY_VALUEENTRY_INTERNAL_H
#define PVVALUEENTRY_VALUEENTRY_INTERNAL_H

#include <cstdint>

namespace pvvalueentry {

// A limit of the window record (8 bits).
inline uint8_t byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace pvvalueentry

#endif  // PVVALUEENTRY_VALUEENTRY_INTERNAL_H
