// The simulated parking-card library: what its functions answer comes from "spacecard.cfg" in the working
// folder, read at every call, and each call is appended to "spacecard.diario" there, so that a test sees the
// calls also of a library its caller loaded and unloaded again. Keys of spacecard.cfg (lines key=value, values
// ISO-8859-1): "inicializa" (the status of spn_initializeDll, 0), "status" (of spn_discountConfigured, 0),
// "cliente", "operador", "impressao" (the texts it writes, at most 99 characters; none by default). The build
// spacecard_sim_sem_desconto.so lacks spn_discountConfigured.
#include "spacecard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Plain C runtime only: a library that a caller unloads must not hold the C++ runtime's unique symbols, which
// keep it loaded.
namespace {

// The value of "chave=" in spacecard.cfg, at most 99 characters; false when absent.
bool valor(const char *chave, char *destino) {
    std::FILE *f = std::fopen("spacecard.cfg", "rb");
    if (f == nullptr) return false;
    const size_t n = std::strlen(chave);
    char linha[256];
    bool achou = false;
    while (!achou && std::fgets(linha, sizeof linha, f) != nullptr) {
        if (std::strncmp(linha, chave, n) != 0 || linha[n] != '=') continue;
        linha[std::strcspn(linha, "\r\n")] = '\0';
        const char *v = linha + n + 1;
        const size_t tamanho = std::strlen(v) < 99 ? std::strlen(v) : 99;
        std::memcpy(destino, v, tamanho);
        destino[tamanho] = '\0';
        achou = true;
    }
    std::fclose(f);
    return achou;
}

int numero(const char *chave) {
    char t[100];
    return valor(chave, t) ? std::atoi(t) : 0;
}

void anota(const char *linha) {
    if (std::FILE *f = std::fopen("spacecard.diario", "ab")) {
        std::fprintf(f, "%s\n", linha);
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

void spn_initializeDll(int *status) {
    anota("spn_initializeDll()");
    if (status != nullptr) *status = numero("inicializa");
}

void spn_finalizeDll(void) { anota("spn_finalizeDll()"); }

#ifndef SPACECARD_SEM_DESCONTO
void spn_discountConfigured(int valor_, int pdv, int *status, char *cliente, char *operador, char *impressao) {
    char linha[80];
    std::snprintf(linha, sizeof linha, "spn_discountConfigured(%d,%d)", valor_, pdv);
    anota(linha);
    if (status != nullptr) *status = numero("status");
    if (cliente != nullptr) valor("cliente", cliente);
    if (operador != nullptr) valor("operador", operador);
    if (impressao != nullptr) valor("impressao", impressao);
}
#endif

}  // extern "C"
