// The installation in force (marker files in the working folder) and the descriptions of its servers.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "retaguarda.h"

namespace retaguarda {
namespace {

struct Instalacao {
    const char *prefixo;
    const char *marcador;
};

// Table order is precedence: when both markers exist, JQAA wins. The first entry has no marker and
// is the fallback.
constexpr Instalacao kInstalacoes[] = {{"JQWS", nullptr}, {"JQAA", "JQAASERV.TXT"}, {"JQBB", "JQBBSERV.TXT"}};

// A marker counts when it can be reached; a refusal for lack of permission is tried three times in all.
bool existe(const char *arquivo) {
    // Only EACCES is retried. Any other failure, such as a missing file, answers false at once,
    // and three refusals in a row also answer false.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (access(arquivo, F_OK) == 0) return true;
        if (errno != EACCES) return false;
    }
    return false;
}

}  // namespace

const char *prefixoAtual() {
    for (const Instalacao &i : kInstalacoes) {
        if (i.marcador != nullptr && existe(i.marcador)) return i.prefixo;
    }
    return kInstalacoes[0].prefixo;
}

void setaServidor(int indice) {
    // Index 0 has no marker, so the loop starts at 1. An index of 1 or 2 writes that marker and
    // removes the other; any other index removes both, leaving the first entry in force.
    for (int i = 1; i < 3; ++i) {
        const Instalacao &inst = kInstalacoes[i];
        if (i == indice) {
            // The marker holds its prefix; a failed write is not reported.
            if (FILE *f = std::fopen(inst.marcador, "w")) {
                std::fputs(inst.prefixo, f);
                std::fclose(f);
            }
        } else if (existe(inst.marcador)) {
            std::remove(inst.marcador);
        }
    }
}

int configuraPadrao(CServidorSoap &servidor, int32_t numero1, int32_t numero2, int32_t numero3) {
    // configura's result is returned unchanged.
    return servidor.configura(prefixoAtual(), ".CFG", numero1, numero2, numero3);
}

char *copiaCortando(char *buffer, int tamanho, const char *texto) {
    if (buffer == nullptr || tamanho < 1) return buffer;
    // At most tamanho - 1 bytes are copied and the text is always terminated: "ABCDEF" into 4
    // bytes gives "ABC". A null text copies as empty.
    const size_t n = std::min(std::strlen(texto != nullptr ? texto : ""), static_cast<size_t>(tamanho - 1));
    if (n > 0) std::memcpy(buffer, texto, n);
    buffer[n] = '\0';
    return buffer;
}

char *descreve(char *buffer, int tamanho, Parte parte, const char *prefixo, int32_t numero1, int32_t numero2,
               int32_t numero3) {
    if (buffer == nullptr) return buffer;
    // A size of 1 gets only the terminator; a zero or negative size leaves the buffer untouched.
    if (tamanho <= 1) return copiaCortando(buffer, tamanho, "");
    try {
        CServidorSoap servidor("PDVJQWS", 5, PDVJQWS_log_opcoes);
        // configura's return is not checked here. An exception from building or configuring the
        // server leaves an empty description.
        servidor.configura(prefixo, ".CFG", numero1, numero2, numero3);
        std::string texto;
        if (parte == Parte::endereco) {
            texto = servidor.endereco();
        } else if (parte == Parte::caminho) {
            texto = servidor.caminho();
        } else {
            texto = std::string(servidor.endereco()) + "/" + servidor.caminho();
        }
        return copiaCortando(buffer, tamanho, texto.c_str());
    } catch (...) {
        return copiaCortando(buffer, tamanho, "");
    }
}

char *descreveServidor(char *buffer, int tamanho, Parte parte, int32_t numero) {
    return descreve(buffer, tamanho, parte, prefixoAtual(), numero, 1, 99);
}

char *descreveRetaguarda(char *buffer, int tamanho, Parte parte) {
    return descreve(buffer, tamanho, parte, kPrefixoRetaguarda, -1, -1, -1);
}

}  // namespace retaguarda
