// What the tests of the newer build share: the helpers of both builds over its context, and the HTTP
// client's log, where it writes.
#ifndef TESTE_FIMTRN_H
#define TESTE_FIMTRN_H

#include <cstring>
#include <string>

#include "pvtest_estacionamento.h"
#include "pvtest_logs.h"
#include "pvtxend.h"
#include "teste_comum.h"

namespace teste {

// Without the descriptor: its request would reach the own service's server.
inline int inicializa(ZFIMTRN_HANDLE *h, uint32_t tratamento) { return ZFIMTRN_inicializou_com_valor(h, tratamento); }

// What the providers logged (the HTTP client's log channel).
inline std::string log_zurl() { return pvtest::logs_da_pasta("LGZURL"); }

// The loopback parking servers of this test program.
inline pvtest::ParEstacionamento &par() {
    pvtest::ParEstacionamento &p = pvtest::ParEstacionamento::global();
    EXPECT_TRUE(p.ativo());
    return p;
}

// Marks in the texts and the amount found, so that a case sees what a provider changed and what it left.
inline void marca(ZFIMTRN_CTX &c) {
    for (char *t : {c.impressao, c.exibicao, c.rodape}) std::strcpy(t, "antes");
    pvtest::grava(c.valor_calculado, 99);
}

// What a provider left in the context: outcome, display time, failure code, texts, amount found, title and
// footer.
inline void confere(const ZFIMTRN_CTX &c, int32_t resultado, int32_t timeout, int32_t cod_falha, const char *exibicao,
                    const char *impressao, int64_t valor_calculado, const char *titulo = "Estacionamento",
                    const char *rodape = "") {
    EXPECT_EQ(c.resultado, resultado);
    EXPECT_EQ(c.timeout, timeout);
    EXPECT_EQ(c.cod_falha, cod_falha);
    EXPECT_STREQ(c.exibicao, exibicao);
    EXPECT_STREQ(c.impressao, impressao);
    EXPECT_EQ(pvtest::unidades(c.valor_calculado), valor_calculado);
    EXPECT_STREQ(c.titulo, titulo);
    EXPECT_STREQ(c.rodape, rodape);
}

}  // namespace teste

#endif  // TESTE_FIMTRN_H
