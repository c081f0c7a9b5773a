// The back-office access: a fixed-layout request text of the application goes to the Retaguarda service, which
// chooses its configuration from the text itself, and the answer is stored in a file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "operacoes.h"
#include "retaguarda.h"

namespace retaguarda {
namespace {

Contador contadorDeAcessos;

// A digit position counts as the low four bits of its character; a position past the end reads as a blank.
int32_t digitos(const char *texto, size_t tamanho, size_t inicio, size_t quantos) {
    int32_t valor = 0;
    for (size_t i = inicio; i < inicio + quantos; ++i) valor = valor * 10 + (i < tamanho ? (texto[i] & 0x0F) : 0);
    return valor;
}

struct Escolha {
    const char *prefixo = "ZRTG";
    int32_t numero1 = 0;
    int32_t numero2 = 0;
    char extra[16] = {};
};

Escolha escolhe(const char *entrada) {
    Escolha e;
    const size_t n = std::strlen(entrada);
    if (n > 0 && entrada[0] == 'Z' && digitos(entrada, n, 7, 2) == 1) {
        e.prefixo = "RT01";
        e.numero1 = digitos(entrada, n, 9, 2);
        if (e.numero1 == 1 || e.numero1 == 2) {
            e.numero2 = digitos(entrada, n, 44, 3);
            const int32_t extra = digitos(entrada, n, 183, 5);
            if (extra > 0) std::snprintf(e.extra, sizeof e.extra, "%05d", static_cast<int>(extra));
        }
    }
    return e;
}

int acessa(int32_t lojaTransmissora, int32_t pdvTransmissor, const char *saida, int32_t loja, const char *entrada) {
    const Escolha escolha = escolhe(entrada);
    CServidorSoap servidor("PDVJQWS", 5, PDVJQWS_log_opcoes);
    const int configurado = servidor.configura(escolha.prefixo, ".CFG", escolha.numero1, escolha.numero2, 99,
                                               escolha.extra[0] != '\0' ? escolha.extra : nullptr);
    if (configurado != 0) return configurado;

    char nome[32];
    bool rastreou = false;
    unsigned numero = 0;
    if ((servidor.opcoesLog & kOpcaoRastro) != 0) {
        numero = contadorDeAcessos.proximo(10);
        rastreou = true;
        std::snprintf(nome, sizeof nome, "ZRTG_%uTX.TXT", numero);
        gravaArquivo(entrada, std::strlen(entrada), nome);
    }
    static_assert(soap::argumentosConferem<int32_t, int32_t, int32_t, const char *>(soap::op::acessaRetaguarda));
    Requisicao r = requisicao(soap::op::acessaRetaguarda, lojaTransmissora, pdvTransmissor, loja, entrada);
    const soap::Retorno ret = soap::invoca(servidor, r.pedido);
    // The options now are the server configuration's.
    if ((servidor.opcoesLog & kOpcaoRastro) != 0) {
        std::snprintf(nome, sizeof nome, "ZRTG_%uRX.TXT", rastreou ? numero : contadorDeAcessos.atual());
        gravaArquivo(ret.texto.data(), ret.texto.size(), nome);
    }
    return gravaArquivo(ret.texto.data(), ret.texto.size(), saida) ? 0 : kFalhaArquivo;
}

}  // namespace

int acessaRetaguarda(int32_t lojaTransmissora, int32_t pdvTransmissor, const char *saida, int32_t loja,
                     const char *entrada) {
    if (saida == nullptr || entrada == nullptr) return kArgumentoInvalido;
    return protege([&] { return acessa(lojaTransmissora, pdvTransmissor, saida, loja, entrada); });
}

char **descartaArquivo(char **caminho) {
    if (caminho == nullptr || *caminho == nullptr) return nullptr;
    std::remove(*caminho);
    std::free(*caminho);
    *caminho = nullptr;
    return caminho;
}

}  // namespace retaguarda
