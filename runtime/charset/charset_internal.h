// The folding shared by the character filter and the entity decoder (not exported).
#ifndef PVCHARSET_CHARSET_INTERNAL_H
#define PVCHARSET_CHARSET_INTERNAL_H

namespace pvcharset {

// The plain look-alike of an ISO-8859-1 code (the code itself below 128).
char dobra(unsigned char c);

}  // namespace pvcharset

#endif  // PVCHARSET_CHARSET_INTERNAL_H
