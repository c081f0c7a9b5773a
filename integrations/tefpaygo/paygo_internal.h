// What the PayGo session's sources share inside the library.
#ifndef PVTEFPAYGO_PAYGO_INTERNAL_H
#define PVTEFPAYGO_PAYGO_INTERNAL_H

#include "pvtefpaygo.h"

namespace pvtefpaygo {

// The persistent confirmation behind ZPAYGO_nvmem, and the mark of its change.
ZPAYGO_CONFIRMACAO &confirmacao_pendente();
void marca_confirmacao_alterada();

}  // namespace pvtefpaygo

#endif  // PVTEFPAYGO_PAYGO_INTERNAL_H
