// The core of libpvalert: its settings, start and end, the alert state and its bits, and the small allocation
// and bit utilities it exports.
#include "alert_internal.h"

#include "pvargs.h"
#include "pvtabfile.h"

#include <cstdlib>
#include <cstring>

namespace pvalert {

namespace {

// The single library-wide state, reached through estado() and alerta().
Estado g_estado{};
EstadoAlerta g_alerta{};

constexpr int kTamMaxBase = 5;  // "ZPALERT_PORT_BASE=" takes at most 5 characters

}  // namespace

Estado &estado() { return g_estado; }
EstadoAlerta &alerta() { return g_alerta; }

}  // namespace pvalert

using namespace pvalert;

// Gives the application the alert state's address and size so that it can save the block; the
// flags start clear.
ZPALERT_NVMEM ZPALERT_nvmem = {&g_alerta, sizeof(EstadoAlerta), 3, 0};
uint32_t Lidadearq = 0;

namespace pvalert {

// Every change to the alert bits passes through here so that the application knows to save the
// block. Nothing in this code clears the flag.
void marca_alterado() { ZPALERT_nvmem.flags |= ZPALERT_NVMEM_ALTERADO; }
bool bit(unsigned n) { return testa_bit(alerta().bits, n) != 0; }
void liga(unsigned n) {
    seta_bit(alerta().bits, n);
    marca_alterado();
}
void desliga(unsigned n) {
    reseta_bit(alerta().bits, n);
    marca_alterado();
}
// An alert switched on by the server is kept; only a locally raised one is cleared.
void desliga_alerta_local() {
    if (!bit(ZPALERT_BIT_ALERTA_DO_SERVIDOR)) desliga(ZPALERT_BIT_EM_ALERTA);
}

// With aloca false and no buffer yet, returns 0 without reading. The buffer is allocated once and
// then reused. A failed read (6) or an invalid record (5) frees it, so later calls with aloca
// false do nothing until a start allocates it again.
int recarrega_controle(bool aloca) {
    Estado &e = estado();
    if (e.controle == nullptr) {
        if (!aloca) return 0;
        if (ALOCMEMO_alocar_memoria(reinterpret_cast<void **>(&e.controle), sizeof(RegistroControle)) != 0) return 3;
    }
    if (TABARQ_le(kTabelaAtiva, 0, e.controle, sizeof(RegistroControle)) != 0) {
        ALOCMEMO_liberar_memoria(reinterpret_cast<void **>(&e.controle));
        return 6;
    }
    if (e.controle->valido != 1) {
        ALOCMEMO_liberar_memoria(reinterpret_cast<void **>(&e.controle));
        return 5;
    }
    return 0;
}

}  // namespace pvalert

int ZPALERT_TratouConfiguracao(const char *argumento) {
    if (argumento == nullptr || argumento[0] == '\0') return 0;
    Configuracao &cfg = estado().cfg;
    if (const char *ip = TRATARG_compara(argumento, "ZPALERT_IP_REMOTO=", TRATARG_MAIUSCULAS)) {
        const size_t n = std::strcspn(ip, " \t");
        // cfg.ip must hold kTamIp characters plus the NUL. A longer address is refused rather than
        // cut.
        if (n > static_cast<size_t>(kTamIp)) return 0;
        std::memcpy(cfg.ip, ip, n);
        cfg.ip[n] = '\0';
        return 1;
    }
    if (TRATARG_compara(argumento, "ZPALERT_SEM_POLLAR", TRATARG_MAIUSCULAS | TRATARG_EXATO) != nullptr) {
        cfg.sem_poll = true;
        return 1;
    }
    if (const char *base = TRATARG_compara(argumento, "ZPALERT_PORT_BASE=", TRATARG_MAIUSCULAS)) {
        if (std::strlen(base) > static_cast<size_t>(kTamMaxBase)) return 0;
        // strtol stops at the first non-digit: "12ab" gives 12, and "ab" gives 0. A 0 is accepted
        // here but makes ZPALERT_InicializarVigilon return 2.
        const long v = std::strtol(base, nullptr, 10);
        // A port base past 16 bits would silently stand for another port.
        if (v < 0 || v > 0xFFFF) return 0;
        cfg.base = static_cast<uint16_t>(v);
        return 1;
    }
    return 0;
}

int ZPALERT_InicializarVigilon(int pdv) {
    Estado &e = estado();
    if (e.cfg.ip[0] == '\0' || e.cfg.base == 0) return 2;
    // The PDV is cut to 16 bits, so 65536 becomes 0 and is refused.
    const auto numero = static_cast<uint16_t>(pdv);
    if (numero == 0) return 1;
    // The message buffer is allocated before connecting. A buffer already in the slot is kept.
    if (ALOCMEMO_alocar_memoria(reinterpret_cast<void **>(&e.mensagem), kTamMensagem) != 0) return 3;
    // The local port is PDV plus base in 16 bits: PDV 100 with base 65500 gives 65600, which wraps
    // to 64.
    if (ZPACOM_Conecta(static_cast<uint16_t>(numero + e.cfg.base), ZPALERT_PORTA_SERVIDOR, e.cfg.ip) != 0) return 4;
    const int r = recarrega_controle(true);
    // Only no memory and an invalid record undo the start. A failed read (6) leaves the checkout
    // connected with no control record, and the start returns 0.
    if (r == 3 || r == 5) {
        ALOCMEMO_liberar_memoria(reinterpret_cast<void **>(&e.mensagem));
        return r;
    }
    std::memset(&e.valores, 0, sizeof e.valores);
    e.leitor.limpa();
    return 0;
}

int ZPALERT_HabilitarVigilon(unsigned int pdv) {
    if (ZPALERT_InicializarVigilon(static_cast<int>(pdv & 0xFFFF)) != 0) return 1;
    // The alert state is zeroed only after a successful start, and marked changed so that the
    // application saves it.
    std::memset(&alerta(), 0, sizeof(EstadoAlerta));
    marca_alterado();
    return 0;
}

int ZPALERT_EncerrarVigilon(void) {
    Estado &e = estado();
    marca_alterado();
    ZPACOM_Desconecta();
    // The freed slots are emptied, so a second call frees nothing.
    ALOCMEMO_liberar_memoria(reinterpret_cast<void **>(&e.controle));
    ALOCMEMO_liberar_memoria(reinterpret_cast<void **>(&e.mensagem));
    return 0;
}

int ZPALERT_SincronizarDadosDoSistema(int flag) { return flag == 0 ? 1 : 0; }

int ALOCMEMO_alocar_memoria(void **slot, int tamanho) {
    if (slot == nullptr || tamanho <= 0) return 1;
    // A block already in the slot is kept at its own size, even when tamanho differs.
    if (*slot != nullptr) return 0;
    *slot = std::calloc(1, static_cast<size_t>(tamanho));
    return *slot != nullptr ? 0 : 1;
}

void ALOCMEMO_liberar_memoria(void **slot) {
    if (slot == nullptr) return;
    std::free(*slot);
    *slot = nullptr;
}

// Example: n = 9 sets mask 0x02 in bits[1]. bits must hold at least n / 8 + 1 bytes.
int seta_bit(uint8_t *bits, unsigned int n) { return bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | (1u << (n & 7))); }

int reseta_bit(uint8_t *bits, unsigned int n) {
    return bits[n / 8] = static_cast<uint8_t>(bits[n / 8] & ~(1u << (n & 7)));
}

int testa_bit(const uint8_t *bits, unsigned int n) { return (bits[n / 8] >> (n & 7)) & 1; }
