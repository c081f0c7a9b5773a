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
#include <fstream>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> roteiro() {
    std::map<std::string, std::string> r;
    std::ifstream f("spacecard.cfg", std::ios::binary);
    for (std::string l; std::getline(f, l);) {
        const size_t igual = l.find('=');
        if (igual != std::string::npos) r[l.substr(0, igual)] = l.substr(igual + 1);
    }
    return r;
}

int numero(const std::map<std::string, std::string> &r, const char *chave) {
    const auto it = r.find(chave);
    return it != r.end() ? std::atoi(it->second.c_str()) : 0;
}

void anota(const std::string &linha) { std::ofstream("spacecard.diario", std::ios::app) << linha << "\n"; }

[[maybe_unused]] void texto(const std::map<std::string, std::string> &r, const char *chave, char *destino) {
    const auto it = r.find(chave);
    if (destino == nullptr || it == r.end()) return;
    std::snprintf(destino, 100, "%s", it->second.c_str());
}

}  // namespace

extern "C" {

void spn_initializeDll(int *status) {
    anota("spn_initializeDll()");
    if (status != nullptr) *status = numero(roteiro(), "inicializa");
}

void spn_finalizeDll(void) { anota("spn_finalizeDll()"); }

#ifndef SPACECARD_SEM_DESCONTO
void spn_discountConfigured(int valor, int pdv, int *status, char *cliente, char *operador, char *impressao) {
    anota("spn_discountConfigured(" + std::to_string(valor) + "," + std::to_string(pdv) + ")");
    const auto r = roteiro();
    if (status != nullptr) *status = numero(r, "status");
    texto(r, "cliente", cliente);
    texto(r, "operador", operador);
    texto(r, "impressao", impressao);
}
#endif

}  // extern "C"
