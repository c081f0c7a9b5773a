// The one shape of the operation exports: the per-call descriptor, the session, the request, the call, the
// evaluation of the result by the export's reply kind, the mapping of refusals and the trace files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basesoap.h"
#include "excecao.h"
#include "retaguarda.h"

namespace retaguarda {
namespace {

// Only a kRecusado result is remapped, and only by the descriptor's map and the error number the
// check reported. Any other result, success included, passes through unchanged. For example, with
// Mapa::pedido an error of 25 gives 75, while an error of 40 falls through and stays kRecusado.
int mapeia(Mapa mapa, int resultado, int32_t erro) {
    if (resultado != kRecusado) return resultado;
    switch (mapa) {
    case Mapa::nenhum: break;
    case Mapa::nao_encontrado:
        if (erro == 3) return kNaoEncontrado;
        break;
    case Mapa::chave:
        if (erro == 3) return kNaoEncontrado;
        if (erro == 4) return kChaveBloqueada;
        break;
    case Mapa::pedido:
        if (erro == 3) return kNaoEncontrado;
        // Server errors 20 through 39 become codes 70 through 89.
        if (erro >= 20 && erro <= 39) return erro + 50;
        break;
    case Mapa::carga:
        // Under the carga map, a refusal that carries error 0 means not found.
        if (erro == 0) return kNaoEncontrado;
        break;
    }
    return kRecusado;
}

// The reply document into the caller's handle, which is left empty when the text is no document.
bool analisa(ZXML *handle, const std::string &texto) {
    if (ZXML_carrega_string(handle, texto.c_str()) == 0) return true;
    ZXML_descarta(handle);
    return false;
}

// "PREMIO" holding exactly "S" marks a prize.
bool temPremio(ZXML *h) {
    return ZXML_posiciona_em_tag(h, 0, -1, "PREMIO") == 0 && ZXML_compara_conteudo(h, 0, "S") == 0;
}

// The caller's handle receives the checked reply only for kComHandle exports. Otherwise a local
// handle is used and discarded before returning. kSimplifica selects the simplified check. The
// error number that either check writes is what mapeia remaps.
int avaliaEnvelope(const Exportacao &e, const Requisicao &r, const Saidas &s, uint32_t opcoes, const char *texto,
                   int32_t grupo) {
    ZXML temporario = nullptr;
    ZXML *h = (e.marcas & kComHandle) != 0 ? s.resposta : &temporario;
    int32_t erro = 0;
    const int conferido = (e.marcas & kSimplifica) != 0
                              ? confereRespostaSimplificada(opcoes, h, texto, e.raiz, &erro, s.mensagem, s.tamanho)
                              : confereResposta(opcoes, h, texto, e.raiz, &erro, s.mensagem, s.tamanho);
    const int rc = mapeia(e.mapa, conferido, erro);
    // The prize flag is raised only on success, only when the caller gave a slot, and only for
    // exports marked kPremio.
    if (rc == 0 && s.premio != nullptr && (e.marcas & kPremio) != 0 && temPremio(h)) *s.premio = 1;
    // A key found blocked is traced as a success is.
    if (rc == 0 || (rc == kChaveBloqueada && e.mapa == Mapa::chave)) rastreia(e.rastro, opcoes, h, r.pedido, grupo);
    // Only the local handle is discarded here. A caller's handle keeps the reply.
    ZXML_descarta(&temporario);
    return rc;
}

// The export's reply kind decides how the call's result becomes the return code and the caller's
// outputs.
int avalia(const Exportacao &e, const Requisicao &r, const Saidas &s, uint32_t opcoes, const soap::Retorno &ret,
           int32_t grupo) {
    switch (e.resposta) {
    case Resposta::booleano:
        if (ret.booleano) return 0;
        // A false result gives kGravacaoRecusada for exports marked kFalsoRecusaGravacao, and
        // kRecusado for all others.
        return (e.marcas & kFalsoRecusaGravacao) != 0 ? kGravacaoRecusada : kRecusado;
    case Resposta::nenhuma: return 0;
    case Resposta::texto_preenchido: {
        if (s.texto == nullptr || s.tamanhoTexto < 1) return kArgumentoInvalido;
        // The text is cut at tamanhoTexto bytes, and everything from there through index
        // tamanhoTexto is zeroed. The buffer must therefore hold tamanhoTexto + 1 bytes. For
        // example, "abc" into 10 copies 3 bytes and zeroes 8.
        const size_t n = std::min(ret.texto.size(), static_cast<size_t>(s.tamanhoTexto));
        std::memcpy(s.texto, ret.texto.data(), n);
        std::memset(s.texto + n, 0, static_cast<size_t>(s.tamanhoTexto) - n + 1);
        return 0;
    }
    case Resposta::texto:
        // The text and its terminator must fit: a 10-byte buffer takes at most 9 characters. A
        // non-positive size counts as 0, so nothing fits. When a usable buffer is too small it is
        // left empty.
        if (s.texto == nullptr || ret.texto.size() >= static_cast<size_t>(s.tamanhoTexto > 0 ? s.tamanhoTexto : 0)) {
            if (s.texto != nullptr && s.tamanhoTexto > 0) s.texto[0] = '\0';
            return kNaoCabe;
        }
        std::memcpy(s.texto, ret.texto.c_str(), ret.texto.size() + 1);
        return 0;
    case Resposta::documento:
        // With kEsvaziaAoAnalisar the handle is reset here, right before parsing, instead of in
        // executaSemCaptura.
        if ((e.marcas & kEsvaziaAoAnalisar) != 0) ZXML_inicializa(s.resposta);
        if (!analisa(s.resposta, ret.texto)) return kRespostaInvalida;
        rastreia(e.rastro, opcoes, s.resposta, r.pedido, grupo);
        return 0;
    case Resposta::documento_e_envelope:
        // The same text is first parsed into the caller's handle and then checked as an envelope.
        if (!analisa(s.resposta, ret.texto)) return kRespostaInvalida;
        return avaliaEnvelope(e, r, s, opcoes, ret.texto.c_str(), grupo);
    case Resposta::envelope: return avaliaEnvelope(e, r, s, opcoes, ret.texto.c_str(), grupo);
    }
    return 0;
}

// A nonzero code from configuration returns before any output is touched. A nonzero code from
// preparation returns after the outputs were reset. Both return before the call is made.
int executaSemCaptura(const Exportacao &e, const char *sessao, Requisicao &r, const Saidas &s,
                      const Configuracao *cfg) {
    // A transport that reads the configuration when the descriptor is configured may refuse it: the caller's
    // outputs are then left as they were.
    const int32_t grupo = cfg != nullptr ? cfg->grupo : e.grupo;
    // The transport is configured either from the caller's Configuracao, with its prefix
    // defaulting to prefixoAtual(), or from the descriptor's own item through configuraPadrao.
    CServidorSoap servidor("PDVJQWS", e.tempo, PDVJQWS_log_opcoes);
    const int configurado = cfg != nullptr ? servidor.configura(cfg->prefixo != nullptr ? cfg->prefixo : prefixoAtual(),
                                                               ".CFG", grupo, cfg->item, 99, cfg->extra, cfg->opcoes)
                                           : configuraPadrao(servidor, grupo, e.item, 99);
    if (configurado != 0) return configurado;
    servidor.mudaSessao(sessao);

    // Reply kinds that parse into the caller's handle need that handle even without kComHandle.
    const bool comHandle = (e.marcas & kComHandle) != 0 || e.resposta == Resposta::documento ||
                           e.resposta == Resposta::documento_e_envelope;
    // The message is cleared here unless kMensagemNaAvaliacao is set.
    if (s.mensagem != nullptr && s.tamanho > 0 && (e.marcas & kMensagemNaAvaliacao) == 0) s.mensagem[0] = '\0';
    if (comHandle && (e.marcas & kEsvaziaAoAnalisar) == 0) ZXML_inicializa(s.resposta);
    if (s.premio != nullptr) *s.premio = 0;

    // A null argument or an unserializable document is caught here, before the call is made.
    const int preparado = r.prepara();
    if (preparado != 0) return preparado;
    const soap::Retorno ret = soap::invoca(servidor, r.pedido);
    return avalia(e, r, s, servidor.opcoesLog, ret, grupo);
}

}  // namespace

// A null argument does not stop the filling. It marks the request, so that prepara refuses it
// later with kArgumentoInvalido.
void Requisicao::poe(size_t i, const char *texto) {
    if (texto == nullptr) {
        nulo_ = true;
    } else {
        pedido[i].texto = texto;
    }
}

void Requisicao::poe(size_t i, TextoInteiro texto) {
    if (texto.texto == nullptr) {
        nulo_ = true;
    } else {
        pedido[i].inteiro = soap::inteiro32(texto.texto);
    }
}

void Requisicao::poe(size_t i, TextoReal texto) {
    if (texto.texto == nullptr) {
        nulo_ = true;
    } else {
        // Without an end pointer, a text that is not a number gives 0.0.
        pedido[i].real = std::strtod(texto.texto, nullptr);
    }
}

// The null mark is checked before any document is serialized. Each attached document's string is
// copied into its slot and then released. A failure returns kDocumentoInvalido and leaves the
// remaining documents attached.
int Requisicao::prepara() {
    if (nulo_) return kArgumentoInvalido;
    for (const auto &[i, handle] : documentos_) {
        char *texto = nullptr;
        if (ZXML_grava_xml_em_string(handle, &texto) != 0 || texto == nullptr) return kDocumentoInvalido;
        pedido[i].texto = texto;
        ZXML_libera_string_gravado(handle);
    }
    // The list is cleared so that a second prepara serializes nothing again.
    documentos_.clear();
    return 0;
}

// The counter advances without a lock. On failure, compare_exchange_weak reloads the current value
// into antes, and the step is retried. The new value is returned: with modulo 3, a value of 2
// becomes 0.
unsigned Contador::proximo(unsigned modulo) {
    unsigned antes = valor_.load();
    unsigned depois = 0;
    do {
        depois = (antes + 1) % modulo;
    } while (!valor_.compare_exchange_weak(antes, depois));
    return depois;
}

void rastreia(const Rastro &rastro, uint32_t opcoesLog, ZXML *documento, const soap::Pedido &pedido,
              int32_t grupo) {
    // A trace is written only when the log options carry kOpcaoRastro and the form is not nenhum.
    if ((opcoesLog & kOpcaoRastro) == 0 || rastro.forma == FormaRastro::nenhum) return;
    // snprintf cuts any longer name to 127 characters.
    char nome[128];
    switch (rastro.forma) {
    case FormaRastro::nenhum: return;
    case FormaRastro::fixo: std::snprintf(nome, sizeof nome, "%s", rastro.formato); break;
    case FormaRastro::contador:
        std::snprintf(nome, sizeof nome, rastro.formato, rastro.contador->proximo(rastro.ciclo));
        break;
    case FormaRastro::campo: std::snprintf(nome, sizeof nome, rastro.formato, pedido[rastro.campo].inteiro); break;
    case FormaRastro::grupo_contador:
        std::snprintf(nome, sizeof nome, rastro.formato, grupo, rastro.contador->proximo(rastro.ciclo));
        break;
    }
    // A private trace file is created with mode 0600, or an existing one is narrowed with fchmod,
    // before the document is written.
    if (rastro.privado) {
        // Made (or narrowed) to its owner before the document goes in; a file that cannot be is not written.
        const int fd = open(nome, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const bool privado = fchmod(fd, 0600) == 0;
        close(fd);
        if (!privado) return;
    }
    // A trace that cannot be written is not reported.
    ZXML_grava_xml_em_arquivo(documento, nome);
}

// Every export enters here. The call runs inside protege, and its result is returned as is.
int executa(const Exportacao &exportacao, const char *sessao, Requisicao &requisicao, const Saidas &saidas,
            const Configuracao *configuracao) {
    return protege([&] { return executaSemCaptura(exportacao, sessao, requisicao, saidas, configuracao); });
}

}  // namespace retaguarda
