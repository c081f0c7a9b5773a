// The framework's log channel "LGZOB": installed once on first use, option bits that gate masked lines.
#include "obj_internal.h"

#include <atomic>
#include <cstdlib>

#include "pvlog.h"

namespace {

LOGGEN_DEF canal_def = {
    "LGZOB",  // nome
    "LGZOB",  // path
    nullptr,  // tag
    0x42,     // formato
    0,        // desabilita
    LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_FECHA | LOGGEN_ARQ_DATADO,
    0,        // mascara
    102400,   // tamanho
    26,       // enchimento
    12,       // dias_mantidos
    10,       // dias_apagados
    nullptr,
    0,
    0,
    0,
};

std::atomic<int> opcoes{0};

void desinstala_na_saida() { LOGGEN_desinstala(&canal_def); }

bool instala() {
    std::atexit(desinstala_na_saida);
    LOGGEN_instala(&canal_def, 0);
    return true;
}

// Two threads writing their first lines at once still install the descriptor once.
LOGGEN_DEF *canal() {
    static const bool instalado = instala();
    (void)instalado;
    return &canal_def;
}

}  // namespace

namespace pvobj {

bool log_ativo(int mascara) { return (mascara & opcoes.load(std::memory_order_relaxed)) != 0; }

}  // namespace pvobj

int ZObLOG_muda_opcoes(int bits) {
    opcoes.store(bits, std::memory_order_relaxed);
    return bits;
}

int ZObLOG_p_lista_print(const char *formato, va_list *args) { return LOGGEN_p_print(canal(), formato, args); }

int ZObLOG_print(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = ZObLOG_p_lista_print(formato, &args);
    va_end(args);
    return rc;
}

int ZObLOG_masc_print(int mascara, const char *formato, ...) {
    if (!pvobj::log_ativo(mascara)) return 0;
    va_list args;
    va_start(args, formato);
    const int rc = ZObLOG_p_lista_print(formato, &args);
    va_end(args);
    return rc;
}

int ZObLOG_dump(const char *prefixo, const void *dados, int tamanho) {
    return LOGGEN_dump(canal(), prefixo, "", dados, tamanho);
}

int ZObLOG_masc_dump(int mascara, const char *prefixo, const void *dados, int tamanho) {
    LOGGEN_DEF *d = canal();
    if (!pvobj::log_ativo(mascara)) return 0;
    return LOGGEN_dump(d, prefixo, "", dados, tamanho);
}

int ZObLOG_zipa(struct ZZIP_SESSAO **sessao) { return LOGGEN_zipa(canal(), sessao); }
