// The gift-card authoriser and the Paf service: stock files and tender reports made on the server, each in the
// variant that "PIFPAF00.CFG" chooses, and the tender report's date texts.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "basesoap.h"
#include "operacoes.h"
#include "pvbackoffice.h"
#include "pvdict.h"
#include "retaguarda.h"

namespace {

namespace op = soap::op;
using retaguarda::chama;
using retaguarda::Contador;
using retaguarda::Exportacao;
using retaguarda::kSemRastro;
using retaguarda::Mapa;
using retaguarda::Resposta;

Contador contadorDeGiftcards;

// clang-format off
constexpr Exportacao kGiftcard{&op::Autorizador,                     9, 1, 5, Resposta::documento, nullptr,
                    Mapa::nenhum, retaguarda::rastroNumerado("gift%04u.XML", contadorDeGiftcards, 1000), 0};
constexpr Exportacao kEstoque{&op::geraArquivoDeEstoque,            60, 1, 5, Resposta::nenhuma, nullptr,
                    Mapa::nenhum, kSemRastro, 0};
constexpr Exportacao kEstoqueComLoja{&op::gera2ArquivoDeEstoque,    60, 3, 5, Resposta::nenhuma, nullptr,
                    Mapa::nenhum, kSemRastro, 0};
constexpr Exportacao kEstoque2ComLoja{&op::gera2Arquivo2DeEstoque,  60, 3, 5, Resposta::nenhuma, nullptr,
                    Mapa::nenhum, kSemRastro, 0};
constexpr Exportacao kFinalizadoras{&op::geraRelatorioDeFinalizadoras, 60, 2, 5, Resposta::texto, nullptr,
                    Mapa::nenhum, kSemRastro, 0};
constexpr Exportacao kFinalizadorasComLoja{&op::gera2RelatorioDeFinalizadoras, 60, 4, 5, Resposta::texto, nullptr,
                    Mapa::nenhum, kSemRastro, 0};
// clang-format on

// The switches of "PIFPAF00.CFG", read at every call (a missing file or key is 0).
struct Chaves {
    bool estoqueComLoja = false;
    bool finalizadorasComLoja = false;
};

bool leChaves(Chaves &chaves) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return false;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    ZDIC_le_de_arquivo(d, "PIFPAF00.CFG");
    chaves.estoqueComLoja = soap::inteiro32(ZDIC_recupera(d, "ESTOQUE_COM_LOJA")) != 0;
    chaves.finalizadorasComLoja = soap::inteiro32(ZDIC_recupera(d, "FINALIZ_COM_LOJA")) != 0;
    ZDIC_destroi(d);
    return true;
}

// The last second of a day.
constexpr int64_t kFimDoDia = 86399;

bool cabe32(int64_t t) {
    return t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max();
}

// The local midnight (daylight saving time not in force) of a date DD/MM/YYYY, DD/MM/YY, DDMMYYYY or DDMMYY;
// out-of-range days and months carry over. A two-digit year is 2000-2068 for 00-68, 1969-1999 for 69-99. False
// for any other text, and for a time that the request's 32-bit fields cannot hold.
bool meiaNoite(const char *texto, int64_t &instante) {
    if (texto == nullptr) return false;
    const size_t n = std::strlen(texto);
    bool barras = false;
    std::string digitos;
    for (size_t i = 0; i < n; ++i) {
        const char c = texto[i];
        if (c == '/' && (i == 2 || i == 5)) {
            barras = true;
        } else if (c >= '0' && c <= '9') {
            digitos += c;
        } else {
            return false;
        }
    }
    if (n != 8 && n != 10 && (n != 6 || barras)) return false;
    const auto numero = [&digitos](size_t inicio, size_t quantos) {
        int v = 0;
        for (size_t i = inicio; i < inicio + quantos && i < digitos.size(); ++i) v = v * 10 + (digitos[i] - '0');
        return v;
    };
    int ano = numero(4, 4);
    if (digitos.size() == 6) ano = ano <= 68 ? 2000 + ano : 1900 + ano;
    std::tm t{};
    t.tm_mday = numero(0, 2);
    t.tm_mon = numero(2, 2) - 1;
    t.tm_year = ano - 1900;
    t.tm_isdst = 0;
    const time_t convertido = std::mktime(&t);
    // No local midnight is one second before the epoch: -1 is mktime's failure.
    if (convertido == static_cast<time_t>(-1)) return false;
    instante = static_cast<int64_t>(convertido);
    return cabe32(instante);
}

// Without the switch both exports send the first variant, the path alone.
int estoque(bool segundo, const char *sessao, int loja, int pdv, const char *path) {
    Chaves chaves;
    if (!leChaves(chaves)) return PDVJQWS_SEM_DICIONARIO;
    if (!chaves.estoqueComLoja) return chama<kEstoque>(sessao, {}, path);
    if (segundo) return chama<kEstoque2ComLoja>(sessao, {}, path, loja, pdv);
    return chama<kEstoqueComLoja>(sessao, {}, path, loja, pdv);
}

}  // namespace

int PDVSAAS_giftcard(const char *sessao, int, int, ZXML *documento, ZXML *resposta) {
    return chama<kGiftcard>(sessao, retaguarda::comHandle(resposta), retaguarda::Documento{documento});
}
int PDVJQWS_giftcard(int ignorado1, int ignorado2, ZXML *documento, ZXML *resposta) {
    return PDVSAAS_giftcard(nullptr, ignorado1, ignorado2, documento, resposta);
}

int PDVSAAS_gera_arquivo_estoque(const char *sessao, int loja, int pdv, const char *path) {
    return estoque(false, sessao, loja, pdv, path);
}
int PDVJQWS_gera_arquivo_estoque(int loja, int pdv, const char *path) {
    return PDVSAAS_gera_arquivo_estoque(nullptr, loja, pdv, path);
}
int PDVSAAS_gera_arquivo2_estoque(const char *sessao, int loja, int pdv, const char *path) {
    return estoque(true, sessao, loja, pdv, path);
}
int PDVJQWS_gera_arquivo2_estoque(int loja, int pdv, const char *path) {
    return PDVSAAS_gera_arquivo2_estoque(nullptr, loja, pdv, path);
}

int PDVSAAS_gera_relatorio_finalizadoras(const char *sessao, int loja, int, const char *cnpj, int pdv,
                                         const char *inicio, const char *fim, char *path, int tamanho) {
    Chaves chaves;
    if (!leChaves(chaves)) return PDVJQWS_SEM_DICIONARIO;
    int64_t de = 0;
    int64_t ate = 0;
    if (!meiaNoite(inicio, de) || !meiaNoite(fim, ate) || !cabe32(ate + kFimDoDia) || path == nullptr ||
        tamanho <= 0) {
        return PDVJQWS_ARGUMENTO_INVALIDO;
    }
    const int32_t inicio32 = static_cast<int32_t>(de);
    const int32_t fim32 = static_cast<int32_t>(ate + kFimDoDia);
    const retaguarda::Saidas saidas = retaguarda::comTexto(path, tamanho);
    if (chaves.finalizadorasComLoja) {
        return chama<kFinalizadorasComLoja>(sessao, saidas, cnpj, pdv, inicio32, fim32, loja);
    }
    return chama<kFinalizadoras>(sessao, saidas, cnpj, pdv, inicio32, fim32);
}
int PDVJQWS_gera_relatorio_finalizadoras(int loja, int ignorado, const char *cnpj, int pdv, const char *inicio,
                                         const char *fim, char *path, int tamanho) {
    return PDVSAAS_gera_relatorio_finalizadoras(nullptr, loja, ignorado, cnpj, pdv, inicio, fim, path, tamanho);
}
