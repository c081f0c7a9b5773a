// What the tests of the older build share: the helpers of both builds over its context, the SOAP log where it
// writes, and the loopback SOAP server that the cases of the program share.
#ifndef TESTE_ANTIGO_H
#define TESTE_ANTIGO_H

#include <string>

#include "pvtest_logs.h"
#include "pvtest_retaguarda.h"
#include "pvtxend1.h"
#include "teste_comum.h"

namespace teste {

inline int inicializa(ZFIMTRN_HANDLE *h, uint32_t tratamento) {
    return ZFIMTRN_inicializou(h, tratamento, nullptr, 0);
}

inline std::string log_soap() { return pvtest::logs_da_pasta("LGSOAP"); }

inline pvtest::RetaguardaSoap &servidor() {
    static pvtest::RetaguardaSoap s;
    static const bool iniciou = s.inicia_compartilhada();
    EXPECT_TRUE(iniciou);
    return s;
}

// The server of this case: its journal emptied and the faults given (none by default).
inline pvtest::RetaguardaSoap &limpo(const std::string &injecoes = "[]") {
    servidor().limpa();
    servidor().injeta(injecoes);
    return servidor();
}

inline std::string endereco() { return "endereco=" + servidor().endereco() + "\ntimeout=30\n"; }

}  // namespace teste

#endif  // TESTE_ANTIGO_H
