// A session's polling over outside frames: the first byte is the session number, the rest arrives through a
// socket pair whose far end is then closed; every callback accepts.
#include "pvtefpaygo.h"

#include "pvtest_soquete.h"

#include <cstddef>
#include <cstdint>

namespace {

int aceita_display(int32_t, int, int, int) { return 0; }
int aceita_dados(int32_t, const uint8_t *, int) { return 0; }
int aceita_fim(int32_t) { return 0; }
int aceita_linha(int32_t, int, int, int, const char *) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 1 || n > 20000) return 0;
    ZPAYGO_contexto *c = nullptr;
    if (ZPAYGO_Inicializar(&c, 1, 0) != ZPAYGO_OK) return 0;
    ZPAYGO_PFCriarDisplay(c, aceita_display);
    ZPAYGO_PFAtualizarDisplay(c, aceita_dados);
    ZPAYGO_PFEnviarDadosPIN(c, aceita_dados);
    ZPAYGO_PFDestruirDisplay(c, aceita_fim);
    ZPAYGO_PFGuardarLinha(c, aceita_linha);
    c->ligacao.socket = pvtest::soquete_com_bytes(dados + 1, n - 1);
    if (c->ligacao.socket != nullptr) {
        c->ligacao.conectado = 1;
        c->sessao = dados[0];
        c->estado = ZPAYGO_SESSAO_ATIVA;
        for (int i = 0; i < 10000 && ZPAYGO_Escalador(c) == ZPAYGO_OK; ++i) {
        }
        char campo[48];
        for (int k = 0; k <= 16; ++k) ZPAYGO_LerDadosDeRetorno(c, k, campo, sizeof campo);
    }
    ZPAYGO_Terminar(&c);
    return 0;
}
