// The registered-tag file: table 1 of a context of its own ("TAG00100W.RFI" in the working folder), read from
// its start at every use; registrations older than the removal age are freed a few at a time.
#include <cstring>
#include <ctime>

#include "pvtabfile.h"
#include "rfid_internal.h"

namespace rfid {

namespace {

// Flags 'H': the record size in the name, in three base-36 digits.
TABARQ_CONTEXTO g_contexto = {'H', "", "TAG", ".RFI", nullptr, 0, 0, {}, 0, nullptr};

bool g_expurgo_pendente = true;  // the first use after start purges too
uint32_t g_idade = 3600;

struct Chave {
    char texto[kTamEpc + 1];
    explicit Chave(std::string_view epc) {
        const size_t n = epc.size() < kTamEpc ? epc.size() : kTamEpc;
        std::memcpy(texto, epc.data(), n);
        texto[n] = '\0';
    }
    bool em(const RegistroTag &r) const { return std::strncmp(r.epc, texto, kTamEpc) == 0; }
};

bool le(uint32_t i, RegistroTag *r) {
    return TABARQ_c_le(&g_contexto, kTabelaTags, i, r, sizeof *r) == 0;
}

bool grava(uint32_t i, const RegistroTag &r) {
    return TABARQ_c_grava(&g_contexto, kTabelaTags, i, &r, sizeof r) == 0;
}

void livre(RegistroTag *r) {
    std::memset(r, 0, sizeof *r);
    r->estado = kLivre;
}

// Frees at most kLiberadosPorUso old registrations a use, so that one call never rewrites a long file; the purge
// is done once a scan reaches the end.
void expurga_se_pedido() {
    if (!g_expurgo_pendente) return;
    const int64_t agora = std::time(nullptr);
    int liberados = 0;
    RegistroTag r;
    for (uint32_t i = 0; le(i, &r); ++i) {
        if (r.estado != kOcupado || agora - int64_t{r.instante} < int64_t{g_idade}) continue;
        livre(&r);
        grava(i, r);
        log(kLogConfig, "Registro Removido(Livre)");
        if (++liberados >= kLiberadosPorUso) return;
    }
    g_expurgo_pendente = false;
}

}  // namespace

bool registrado(std::string_view epc) {
    expurga_se_pedido();
    const Chave chave(epc);
    RegistroTag r;
    for (uint32_t i = 0; le(i, &r); ++i) {
        if (r.estado == kOcupado && chave.em(r)) return true;
    }
    return false;
}

bool registra(std::string_view epc, uint32_t agora) {
    expurga_se_pedido();
    const Chave chave(epc);
    RegistroTag r;
    uint32_t i = 0;
    bool tem_livre = false;
    uint32_t primeiro_livre = 0;
    for (; le(i, &r); ++i) {
        if (r.estado == kOcupado && chave.em(r)) break;
        if (r.estado != kOcupado && !tem_livre) {
            tem_livre = true;
            primeiro_livre = i;
        }
    }
    const bool proprio = r.estado == kOcupado && chave.em(r);
    const uint32_t destino = proprio || !tem_livre ? i : primeiro_livre;
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.epc, chave.texto, sizeof chave.texto);
    r.estado = kOcupado;
    r.instante = agora;
    return grava(destino, r);
}

bool libera(std::string_view epc) {
    expurga_se_pedido();
    const Chave chave(epc);
    bool achou = false;
    RegistroTag r;
    for (uint32_t i = 0; le(i, &r); ++i) {
        if (r.estado != kOcupado || !chave.em(r)) continue;
        livre(&r);
        grava(i, r);
        achou = true;
    }
    return achou;
}

void pede_expurgo() {
    g_expurgo_pendente = true;
}

void idade_de_remocao(uint32_t segundos) {
    g_idade = segundos;
}

void fecha_arquivo() {
    TABARQ_c_encerra(&g_contexto);
    g_expurgo_pendente = true;
}

}  // namespace rfid
