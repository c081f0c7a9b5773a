// The socket transport: the server's configuration, the HTTP request and the exchange over CSoquete, and the
// transport's log lines in the SOAP log.
#include "transporte_soquete.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "basesoap.h"
#include "excecao.h"
#include "porta.h"
#include "pvdict.h"
#include "pvsoaplog.h"
#include "resposta_http.h"
#include "servidor.h"
#include "soquete.h"

namespace soap::soquete {
namespace {

// Results of the configuration reading.
constexpr int kSemMemoria = 33;
// Also the code envia throws when the descriptor was never configured. The tests expect it for a
// configuration with no lines at all, and kSemCaminho (35) for one with an address but neither
// path key.
constexpr int kSemEndereco = 34;
constexpr int kSemCaminho = 35;

// Flag bit of the configuration: HTTP/1.0 instead of HTTP/1.1.
constexpr int32_t kFlagHttp10 = 1;

// Longest descriptor name used as a tag, and longest host name sent.
constexpr size_t kMaxNome = 20;
// The buffer in nomeDaMaquina is one byte longer than this, so a longer machine name is cut to 31
// characters.
constexpr size_t kMaxHost = 31;

// What the transport keeps in a descriptor: the configuration read when it was configured.
struct Servidor {
    // Overwritten by configura on every call; envia refuses to send unless this is 0 and throws it
    // as the code otherwise.
    int resultado = kSemEndereco;
    std::string endereco;
    std::string proxy;
    std::string credenciais;
    std::string caminho;
    bool forcado = false;
    int32_t flags = 0;
};

// Null before the first configura and after libera, which is why every caller checks the pointer.
Servidor *doServidor(const CServidorSoap &s) { return static_cast<Servidor *>(s.doTransporte); }

// For example, "UM_NOME_DE_MAIS_DE_VINTE_LETRAS" becomes "UM_NOME_DE_MAIS_DE_V", the tag the first
// test looks for; a null name gives an empty tag.
std::string etiqueta(const CServidorSoap &s) { return std::string(s.nome != nullptr ? s.nome : "").substr(0, kMaxNome); }

const char *ou_vazio(const char *texto) { return texto != nullptr ? texto : ""; }

// Any code not listed, among them the configuration's own results 33, 34 and 35, falls to the
// default text.
const char *textoDaFalha(int codigo) {
    switch (codigo) {
    case kFalhaServidor: return "servidor SOAP retornou falha";
    case kEnviandoBloco: return "enviando bloco";
    case kSemDoisPontos: return "N\xE3o encontrei \":\" no endere\xE7o do host";
    case kNomeNaoResolvido: return "Tentando transformar endere\xE7o simb\xF3lico";
    case kFalhaLeitura: return "falha na leitura de dados do socket";
    case kTempoRecepcao: return "time-out na recep\xE7\xE3o";
    case kProtocolo: return "servidor SOAP desobedeceu protocolo";
    case kTamanhoInvalido: return "resposta com especifica\xE7\xE3o de tamanho invalida";
    case kTamanhoEndereco: return "endere\xE7o de comunica\xE7\xE3o com tamanho inv\xE1lido";
    case kTamanhoControle: return "controle de comunica\xE7\xE3o com tamanho inv\xE1lido";
    case kMemoriaEndereco: return "falha ao alocar mem\xF3ria para endere\xE7o de comunica\xE7\xE3o";
    case kMemoriaControle: return "falha ao alocar mem\xF3ria para controle de comunica\xE7\xE3o";
    case kIniciaSoquete: return "falha ao inicializar ZSQT";
    case kEnderecoInvalido: return "n\xE3o conseguiu iniciar sess\xE3o porque o endere\xE7o passado \xE9 inv\xE1lido";
    case kIniciaConexao: return "falha ao iniciar conex\xE3o";
    case kConexao: return "falha na conex\xE3o";
    case kTempoConexao: return "time-out na conex\xE3o";
    case kInesperado: return "m\xF3" "dulo de comunica\xE7\xE3o retornou valor n\xE3o previsto (falha interna)";
    case kTempoTransmissao: return "time-out na transmiss\xE3o";
    case kTempoFimTransmissao: return "time-out na espera de fim de transmiss\xE3o";
    case kFalhaTransmissao: return "transmiss\xE3o n\xE3o foi poss\xEDvel porque houve falha ao enviar byte";
    case kMemoriaUrl: return "Falha ao alocar mem\xF3ria para URL tempor\xE1ria";
    default: return "servidor sem configura\xE7\xE3o";
    }
}

// A zero result passes through, so envia can chain its steps and stop at the first failing one;
// the CSoquete destructor then closes the socket.
void falha(int codigo) {
    if (codigo != 0) throw SOAP_EXCECAO(codigo, textoDaFalha(codigo));
}

// ---- Configuration ----------------------------------------------------------------------------------------------

struct LiberaDicionario {
    void operator()(ZDIC *d) const { ZDIC_destroi(d); }
};

// The plain key replaces the value, then key_or sets bits and key_and clears them, in that order.
// For example, 3 with opcoes_or=4 gives 7, and opcoes_and=1 then gives 6.
int32_t aplica(ZDIC *d, const char *chave, int32_t valor) {
    const std::string base(chave);
    if (const char *v = ZDIC_recupera(d, chave)) valor = inteiro32(v);
    if (const char *v = ZDIC_recupera(d, (base + "_or").c_str())) valor |= inteiro32(v);
    if (const char *v = ZDIC_recupera(d, (base + "_and").c_str())) valor &= ~inteiro32(v);
    return valor;
}

// It returns before storing anything when the address or path is missing. The strings in c then
// stay empty, and endereco() gives "" as the tests expect.
int le(CServidorSoap &s, Servidor &c) {
    const std::unique_ptr<ZDIC, LiberaDicionario> d(ZDIC_constroi());
    if (d == nullptr) return kSemMemoria;
    ZDIC_muda_opcoes(d.get(), ZDIC_OPC_SEM_CAIXA);
    ZDIC_le_arquivos_3cfg(d.get(), ou_vazio(s.prefixoCfg), ou_vazio(s.sufixoCfg), s.numeroCfg1, s.numeroCfg2,
                          s.numeroCfg3, s.nomeExtra, static_cast<int>(s.opcoesCfg & ZDIC_CFG_SEM_COMUM));
    const char *endereco = ZDIC_recupera(d.get(), "endereco");
    if (endereco == nullptr) return kSemEndereco;
    const char *forcado = ZDIC_recupera(d.get(), "path_forcado");
    // path_forcado wins over path; the test shows a configuration with only path_forcado is
    // accepted.
    const char *caminho = forcado != nullptr ? forcado : ZDIC_recupera(d.get(), "path");
    if (caminho == nullptr) return kSemCaminho;
    c.endereco = endereco;
    c.caminho = caminho;
    c.forcado = forcado != nullptr;
    if (const char *v = ZDIC_recupera(d.get(), "proxy")) c.proxy = v;
    // Read as the HTTP client reads it: the scrambled form first, then the plain key.
    if (const char *v = ZDIC_cript_recupera(d.get(), "autorizacao_proxy")) c.credenciais = v;
    // In seconds; envia uses it both for sending and for the whole answer.
    if (const char *v = ZDIC_recupera(d.get(), "timeout")) s.tempoLimite = inteiro32(v);
    // Replaces the descriptor's log options before configura checks kLogConfig, so the file's
    // opcoes decides whether the CFG lines are written.
    s.opcoesLog = static_cast<uint32_t>(aplica(d.get(), "opcoes", static_cast<int32_t>(s.opcoesLog)));
    // Flags start from 0, so only the file's keys can set the HTTP/1.0 bit.
    c.flags = aplica(d.get(), "flags", 0);
    return 0;
}

// ---- Request --------------------------------------------------------------------------------------------------

constexpr const char *kEnvelope =
    "<SOAP-ENV:Envelope"
    " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:ns=\"urn:";
constexpr const char *kInicioDoCorpo =
    "\"><SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr const char *kFimDoEnvelope = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
constexpr const char *kProxyAutorizacao = "Proxy-Authorization: Basic ";

// The namespace lands in xmlns:ns="urn:…"; the body is inserted as given, with no escaping.
std::string envelope(const CPortType &porta, const char *corpo) {
    return std::string(kEnvelope) + ou_vazio(porta.nomeNamespace()) + kInicioDoCorpo + ou_vazio(corpo) +
           kFimDoEnvelope;
}

// This machine's name, or the environment's HOSTNAME; "" when neither gives one.
std::string nomeDaMaquina() {
    char nome[kMaxHost + 1] = "";
    if (gethostname(nome, sizeof nome) == 0) {
        // gethostname need not terminate a name it truncates, so the last byte is forced to end
        // it.
        nome[kMaxHost] = '\0';
        return nome;
    }
    // HOSTNAME is consulted only when gethostname fails, not when it returns an empty name.
    return ou_vazio(std::getenv("HOSTNAME"));
}

// The service path comes from the forced path with a leading slash, else from the port's own path,
// else from "/" + path + port type name. In the tests, path is empty and the port's path is used
// as it stands.
std::string cabeca(const Servidor &c, const char *acao, const CPortType &porta, size_t tamanho, bool pelaProxy) {
    std::string servico;
    if (c.forcado) {
        servico = "/" + c.caminho;
    } else if (porta.caminhoServico() != nullptr) {
        servico = porta.caminhoServico();
    } else {
        servico = "/" + c.caminho + ou_vazio(porta.nomePortType());
    }
    std::string t = "POST http://" + c.endereco + servico + ((c.flags & kFlagHttp10) != 0 ? " HTTP/1.0" : " HTTP/1.1");
    t += "\r\n";
    // The credentials are the proxy's: the server never gets them.
    if (pelaProxy && !c.credenciais.empty()) {
        CCodecBase64 codec;
        std::string base64;
        codec.codifica(base64, c.credenciais);
        t += kProxyAutorizacao + base64 + "\r\n";
    }
    acao = ou_vazio(acao);
    // An action starting with '#' gets the namespace put before it, so "#buscarMensagemPDV" with
    // "halvern" becomes "urn:halvern#buscarMensagemPDV"; any other action is just "urn:" + action.
    t += std::string("SOAPAction: \"urn:") + (acao[0] == '#' ? ou_vazio(porta.nomeNamespace()) : "") + acao + "\"\r\n";
    t += "Content-Type: text/xml; charset=utf-8\r\nUser-Agent: Morvath Sudrin\r\n";
    const std::string host = nomeDaMaquina();
    if (!host.empty()) t += "Host: " + host + "\r\n";
    // tamanho is the envelope's size as envia passes it.
    t += "Connection: close\r\nContent-Length: " + std::to_string(tamanho) + "\r\n\r\n";
    return t;
}

// The request as the log shows it: the proxy credentials masked.
std::string mascarado(const std::string &pedido) {
    std::string t = pedido;
    const size_t inicio = t.find(kProxyAutorizacao);
    if (inicio != std::string::npos) {
        const size_t valor = inicio + std::strlen(kProxyAutorizacao);
        // Only the first such header is masked, from after "Basic " to its line end, which cabeca
        // always writes.
        t.replace(valor, t.find("\r\n", valor) - valor, "********");
    }
    return t;
}

}  // namespace
}  // namespace soap::soquete

namespace soap::transporte {

using soquete::Servidor;

int configura(CServidorSoap &s) {
    // Frees any earlier state, so configuring again starts from a fresh Servidor.
    libera(s);
    Servidor *c = new (std::nothrow) Servidor;
    if (c == nullptr) return soquete::kSemMemoria;
    // The state is kept even when reading fails, so a later envia throws the stored code rather
    // than sending.
    s.doTransporte = c;
    try {
        c->resultado = soquete::le(s, *c);
    } catch (const std::bad_alloc &) {
        // A string assignment in le that runs out of memory ends as kSemMemoria instead of
        // escaping configura.
        c->resultado = soquete::kSemMemoria;
    }
    if ((s.opcoesLog & soquete::kLogConfig) != 0) {
        const std::string tag = soquete::etiqueta(s);
        SOAPLOG_print(tag.c_str(), "CFG(\"%s\",\"%s\",%d,%d,%d)=%d.", soquete::ou_vazio(s.prefixoCfg),
                      soquete::ou_vazio(s.sufixoCfg), static_cast<int>(s.numeroCfg1), static_cast<int>(s.numeroCfg2),
                      static_cast<int>(s.numeroCfg3), c->resultado);
        // The address line is written only for a configuration that succeeded.
        if (c->resultado == 0) {
            SOAPLOG_print(tag.c_str(), "[%s][%s]%s[%s]%ds;Opc=%d;f=%d.", c->endereco.c_str(), c->proxy.c_str(),
                          c->forcado ? "+" : "", c->caminho.c_str(), static_cast<int>(s.tempoLimite),
                          static_cast<int>(s.opcoesLog), static_cast<int>(c->flags));
        }
    }
    return c->resultado;
}

const char *endereco(CServidorSoap &s) {
    const Servidor *c = soquete::doServidor(s);
    return c != nullptr ? c->endereco.c_str() : "";
}

const char *caminho(CServidorSoap &s) {
    const Servidor *c = soquete::doServidor(s);
    return c != nullptr ? c->caminho.c_str() : "";
}

void libera(CServidorSoap &s) {
    delete soquete::doServidor(s);
    s.doTransporte = nullptr;
}

char *envia(CServidorSoap &s, const char *acao, const CPortType &porta, const char *corpo) {
    const Servidor *c = soquete::doServidor(s);
    if (c == nullptr || c->resultado != 0) {
        // A descriptor that was never configured reports kSemEndereco.
        const int codigo = c != nullptr ? c->resultado : soquete::kSemEndereco;
        throw SOAP_EXCECAO(codigo, soquete::textoDaFalha(codigo));
    }
    const std::string tag = soquete::etiqueta(s);
    // With a proxy, the connection goes to it and the proxy credentials go into the head.
    const bool pelaProxy = !c->proxy.empty();
    const std::string conteudo = soquete::envelope(porta, corpo);
    // The line end after the envelope is not counted in its length.
    const std::string pedido = soquete::cabeca(*c, acao, porta, conteudo.size(), pelaProxy) + conteudo + "\r\n";
    if ((s.opcoesLog & soquete::kLogDumps) != 0) {
        // The dump shows the request with the credentials masked; the socket gets the unmasked
        // one.
        const std::string visto = soquete::mascarado(pedido);
        SOAPLOG_txt_dump(tag.c_str(), "Tx", visto.data(), static_cast<int>(visto.size()));
    }

    soquete::CSoquete soquete;
    // The address must be "host:port". One without ':' fails here with code 10, as the exception
    // test shows.
    soquete::falha(soquete.conecta((pelaProxy ? c->proxy : c->endereco).c_str()));
    soquete::falha(soquete.envia(pedido.data(), pedido.size(), s.tempoLimite));
    std::string resposta;
    // The reader gets the tag, log options and timeout so it can write its own lines and keep one
    // deadline for the whole answer.
    soquete::falha(soquete::leResposta(soquete, {tag.c_str(), s.opcoesLog, s.tempoLimite}, resposta));
    soquete.desconecta();
    // Copied with its terminator into malloc'd memory that the caller owns and must give back
    // through libera_resposta.
    char *texto = static_cast<char *>(std::malloc(resposta.size() + 1));
    if (texto == nullptr) throw std::bad_alloc();
    std::memcpy(texto, resposta.c_str(), resposta.size() + 1);
    return texto;
}

void libera_resposta(char *texto) { std::free(texto); }

void concluiu(CServidorSoap &s) {
    // Written only when the summary bit is set; the first test finds "submete():OK." under the cut
    // tag.
    if ((s.opcoesLog & soquete::kLogResumo) != 0) SOAPLOG_print(soquete::etiqueta(s).c_str(), "submete():OK.");
}

void registra_excecao(const char *arquivo, int linha, int32_t codigo, const char *texto) {
    // The tag is the one the linking program defines, "Excecao" in the tests, not the descriptor's
    // name.
    SOAPLOG_print(soquete::etiquetaDasExcecoes, "%s(%d):%d[%s].", arquivo, linha, static_cast<int>(codigo), texto);
}

}  // namespace soap::transporte
