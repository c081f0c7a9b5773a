// The services that both builds of the client export alike: messages for the terminal, receita, and the
// fiscal-file service (five operations that carry a document both ways, on one trace counter, and the process
// lock). The session goes in the header and in the fiscal request's "sessao" alike.
#include "operacoes.h"
#include "retaguarda.h"

namespace retaguarda {
namespace {

namespace op = soap::op;

Contador contadorDeMensagens;
// Shared by the five fiscal-file operations; each name carries the operation's item number.
Contador contadorFiscal;

constexpr Resposta D = Resposta::documento;
constexpr Mapa N = Mapa::nenhum;

// A failed call leaves the caller's reply handle as it was: it is emptied just before the reply is read.
// clang-format off
constexpr Exportacao kMensagem{&op::buscarMensagemPDV, 14, 1, 5, D, nullptr, N,
                    rastroNumerado("mpdv%04u.XML", contadorDeMensagens, 1000), kEsvaziaAoAnalisar};
constexpr Exportacao kReceita{&op::receita,             1, 1, 25, D, nullptr, N, rastroFixo("receit0.xml"), 0};

constexpr Exportacao kGravaRegistro{&op::gravarRegistroFiscal,      60, 10, 25, D, nullptr, N,
                    rastroNumerado("gPAF10%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kSolicitaGeracao{&op::gerarArquivoFiscal,      60, 20, 25, D, nullptr, N,
                    rastroNumerado("gPAF20%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kVerificaGeracao{&op::verificarGeracaoArquivo, 60, 21, 25, D, nullptr, N,
                    rastroNumerado("gPAF21%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kBaixaArquivo{&op::retornarArquivoFiscal,      60, 22, 25, D, nullptr, N,
                    rastroNumerado("gPAF22%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kDadosParaRecuperacao{&op::buscarUltimaReducao, 60, 30, 25, D, nullptr, N,
                    rastroNumerado("gPAF30%02u.xml", contadorFiscal, 10), kEsvaziaAoAnalisar};
constexpr Exportacao kTrava{&op::bloquearProcesso,                  60, 40, 10, Resposta::booleano,
                    nullptr, N, kSemRastro, 0};
// clang-format on

// The receita service has a configuration of its own, apart from the installation's.
constexpr Configuracao kConfiguracaoReceita{"RECEIT0_", 1, 1, nullptr, 0};

template <const Exportacao &E>
int comDocumento(const char *sessao, int32_t loja, int32_t pdv, ZXML *entrada, ZXML *resposta) {
    return chama<E>(sessao, comHandle(resposta), Documento{entrada}, loja, pdv, sessao);
}

}  // namespace

int buscaMensagem(const char *sessao, int32_t loja, int32_t pdv, ZXML *documento, ZXML *resposta) {
    if (documento == nullptr || resposta == nullptr) return kArgumentoInvalido;
    return chama<kMensagem>(sessao, comHandle(resposta), Documento{documento}, loja, pdv);
}

int receita(const char *mercadorias, ZXML *resposta) {
    return chamaCom<kReceita>(kConfiguracaoReceita, nullptr, comHandle(resposta), mercadorias);
}

int arquivoFiscal(ArquivoFiscal arquivo, const char *sessao, int32_t loja, int32_t pdv, ZXML *documento,
                  ZXML *resposta) {
    switch (arquivo) {
    case ArquivoFiscal::grava_registro: return comDocumento<kGravaRegistro>(sessao, loja, pdv, documento, resposta);
    case ArquivoFiscal::solicita_geracao: return comDocumento<kSolicitaGeracao>(sessao, loja, pdv, documento, resposta);
    case ArquivoFiscal::verifica_geracao: return comDocumento<kVerificaGeracao>(sessao, loja, pdv, documento, resposta);
    case ArquivoFiscal::baixa_arquivo: return comDocumento<kBaixaArquivo>(sessao, loja, pdv, documento, resposta);
    case ArquivoFiscal::dados_para_recuperacao:
        return comDocumento<kDadosParaRecuperacao>(sessao, loja, pdv, documento, resposta);
    }
    return kArgumentoInvalido;
}

// A refusal, a failed call and a null text all answer 0.
int travaProcesso(const char *sessao, int32_t loja, int32_t pdv, int32_t bloquear, int32_t forcarUltimo,
                  const char *data) {
    const int rc = chama<kTrava>(sessao, {}, forcarUltimo != 0 ? 1 : 0, bloquear, data, loja, pdv, sessao);
    return rc == 0 ? 1 : 0;
}

}  // namespace retaguarda
