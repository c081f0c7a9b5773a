// The exception file loaded into the staging tables, and the staging tables copied to the active ones.
#include "alert_internal.h"

#include "pvtabfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace pvalert;

constexpr size_t kTamMaxDir = 256;

// One load: the counters and type bits of its control record, and the records it has stored, so that a record
// already there (the same parameters and key) is not stored again.
struct CargaDoArquivo {
    RegistroControle controle{};
    std::vector<std::unordered_set<std::string>> guardados = std::vector<std::unordered_set<std::string>>(kTipos);

    // Stores the line's new records; false when none was new or a table write failed.
    bool guarda(const Linha &l) {
        const int t = l.tipo;
        const int tamanho = tamanho_registro(t);
        bool algum = false;
        for (const Registro &r : l.registros) {
            std::string bytes(reinterpret_cast<const char *>(r.bytes), static_cast<size_t>(tamanho));
            if (guardados[static_cast<size_t>(t)].count(bytes) != 0) continue;
            if (TABARQ_grava(kTabelaCarga + t, controle.contadores[t], r.bytes, tamanho) != 0) return false;
            guardados[static_cast<size_t>(t)].insert(std::move(bytes));
            ++controle.contadores[t];
            algum = true;
        }
        if (algum) seta_bit(controle.tipos, static_cast<unsigned>(t));
        return algum;
    }
};

// Reads the file line by line (CR and LF end a line), skipping empty lines and whole lines longer than the
// longest a line may be, and hands each to the load.
void le_linhas(std::FILE *f, uint16_t pdv, CargaDoArquivo &carga) {
    std::string linha;
    bool longa = false;
    Linha l;
    for (;;) {
        const int c = std::fgetc(f);
        if (c != EOF && c != '\r' && c != '\n') {
            if (linha.size() < kTamLinha) linha += static_cast<char>(c);
            else longa = true;
            continue;
        }
        if (!linha.empty() && !longa && analisa_linha(linha, pdv, &l)) carga.guarda(l);
        linha.clear();
        longa = false;
        if (c == EOF) return;
    }
}

}  // namespace

int ZPALERT_LerConfiguracaoDasExcecoes(const char *dir, int pdv) {
    std::string caminho;
    if (dir != nullptr) {
        const size_t n = std::strlen(dir);
        if (n == 0 || n > kTamMaxDir) return 1;
        caminho = dir;
        if (caminho.back() != '/') caminho += '/';
    }
    caminho += ZPALERT_ARQUIVO;
    struct stat st;
    if (stat(caminho.c_str(), &st) != 0 || st.st_ctime == 0) return 3;
    const auto alterado = static_cast<uint32_t>(st.st_ctime);
    if (alterado == Lidadearq) return 0;
    std::FILE *f = std::fopen(caminho.c_str(), "rb");
    if (f == nullptr) return 2;
    CargaDoArquivo *carga = new (std::nothrow) CargaDoArquivo();
    if (carga == nullptr) {
        std::fclose(f);
        return 4;
    }
    try {
        le_linhas(f, static_cast<uint16_t>(pdv), *carga);
    } catch (...) {  // memory for the load
        std::fclose(f);
        delete carga;
        return 4;
    }
    std::fclose(f);
    RegistroControle &controle = carga->controle;
    bool algum = false;
    for (int t = 1; t < kTipos; ++t) algum = algum || controle.contadores[t] != 0;
    int r = 0;
    if (algum) {
        controle.valido = 1;
        controle.alterado = alterado;
        controle.contadores[0] = 1;
        if (TABARQ_grava(kTabelaCarga, 0, &controle, sizeof controle) != 0) r = 5;
    }
    delete carga;
    // Only a load that went through counts as read: a failed one is tried again at the next call.
    if (r == 0) Lidadearq = alterado;
    return r;
}

int ZPALERT_CopiarArquivosDeControle(void) {
    RegistroControle carga;
    if (TABARQ_le(kTabelaCarga, 0, &carga, sizeof carga) != 0) return 2;
    if (carga.alterado == 0) return 3;
    RegistroControle ativo;
    if (TABARQ_le(kTabelaAtiva, 0, &ativo, sizeof ativo) == 0 && ativo.alterado == carga.alterado) return 0;
    // Record by record, so that a failure shows; the control record goes last, so that a copy cut short is
    // tried again at the next call instead of being taken as current.
    uint8_t registro[kMaiorRegistro];
    for (int t = 1; t < kTipos; ++t) {
        const int tamanho = tamanho_registro(t);
        for (uint16_t i = 0; i < carga.contadores[t]; ++i) {
            if (TABARQ_le(kTabelaCarga + t, i, registro, tamanho) != 0 ||
                TABARQ_grava(kTabelaAtiva + t, i, registro, tamanho) != 0) {
                return 4;
            }
        }
    }
    return TABARQ_grava(kTabelaAtiva, 0, &carga, sizeof carga) != 0 ? 4 : 0;
}
