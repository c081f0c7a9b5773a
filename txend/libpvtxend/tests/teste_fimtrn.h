// What the tests of the newer build share: the helpers of both builds over its context, and the HTTP
// client's log, where it writes.
#ifndef TESTE_FIMTRN_H
#define TESTE_FIMTRN_H

#include <string>

#include "pvtest_logs.h"
#include "pvtxend.h"
#include "teste_comum.h"

namespace teste {

// Without the descriptor: its request would reach the own service's server.
inline int inicializa(ZFIMTRN_HANDLE *h, uint32_t tratamento) { return ZFIMTRN_inicializou_com_valor(h, tratamento); }

// What the providers logged (the HTTP client's log channel).
inline std::string log_zurl() { return pvtest::logs_da_pasta("LGZURL"); }

}  // namespace teste

#endif  // TESTE_FIMTRN_H
