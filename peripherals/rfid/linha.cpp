// The reader's bytes into lines.
#include "rfid_internal.h"

namespace rfid {

// A CR ends the line, and the line stays readable until the next byte starts a new one. An LF
// throws away the partial line. Bytes past kTamEpc are dropped, so a line never exceeds kTamEpc
// characters.
bool Montador::poe(int byte) {
    if (completa_) {
        completa_ = false;
        tam_ = 0;
    }
    if (byte == '\r') {
        completa_ = true;
        linha_[tam_] = '\0';
        return true;
    }
    if (byte == '\n') {
        tam_ = 0;
    } else if (tam_ < kTamEpc) {
        linha_[tam_++] = static_cast<char>(byte);
    }
    return false;
}

}  // namespace rfid
