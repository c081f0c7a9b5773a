// The back-office client's shared part, behind the exports of both of its builds: the installation in force
// and the descriptors of its servers, the reply envelope, the request filled by position, and the one routine
// that every operation export runs, driven by a row per export.
#ifndef PVSOAP_RETAGUARDA_H
#define PVSOAP_RETAGUARDA_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "excecao.h"
#include "operacao.h"
#include "pvxml.h"

// What every build of the library exports and this part uses.
extern "C" {
#pragma GCC visibility push(default)
extern int PDVJQWS_log_opcoes;
int PDVJQWS_log_print(const char *formato, ...);
#pragma GCC visibility pop
}

namespace retaguarda {

// Result codes of the exports (the rest are the exception codes of the framework).
enum Codigo : int {
    kSemDicionario = 33,
    kNaoEncontrado = 50,
    kRecusado = 51,
    kRespostaInvalida = 53,
    kOutraRaiz = 54,
    kResultadoInvalido = 55,
    kDocumentoInvalido = 56,
    kGravacaoRecusada = 57,
    kSemMemoria = 58,
    kArgumentoInvalido = 59,
    kNaoCabe = 60,
    kFalhaArquivo = 61,
    kChaveBloqueada = 69,
};

// The log option bit that asks for trace files.
constexpr uint32_t kOpcaoRastro = 8;

// ---- Installation and server descriptors --------------------------------------------------------------------

// "JQAA" or "JQBB" when their marker file is there (in that order), else "JQWS".
const char *prefixoAtual();
// Makes installation 1 or 2 current by its marker file; any other index makes "JQWS" current.
void setaServidor(int indice);
// The descriptor's configuration: the installation's prefix, ".CFG" and the three numbers.
int configuraPadrao(CServidorSoap &servidor, int32_t numero1, int32_t numero2, int32_t numero3);

enum class Parte { endereco, caminho, url };
// The address, path or "address/path" of a server (a descriptor of time-out 5 configured with these names)
// into the buffer, cut to size - 1 characters; "" for a size of 1 or less. Returns the buffer.
char *descreve(char *buffer, int tamanho, Parte parte, const char *prefixo, int32_t numero1, int32_t numero2,
               int32_t numero3);
// The same of the server of the installation in force configured for (numero, 1, 99), and of the Retaguarda
// server ("RT01", numbers -1).
char *descreveServidor(char *buffer, int tamanho, Parte parte, int32_t numero);
char *descreveRetaguarda(char *buffer, int tamanho, Parte parte);
constexpr const char *kPrefixoRetaguarda = "RT01";
// Copies the text into the buffer, cut to size - 1 characters; nothing for a null buffer or a size below 1.
char *copiaCortando(char *buffer, int tamanho, const char *texto);

// ---- Reply envelope --------------------------------------------------------------------------------------------

// Judges a reply envelope (root, RESULTADO, CODIGO_ERRO, MSG): 0, 51, 53, 54 or 55. With a handle the
// document stays in it; without one a temporary handle is used.
int confereResposta(uint32_t opcoesLog, ZXML *handle, const char *texto, const char *raiz, int32_t *erro,
                    char *mensagem, int tamanho);
// The same on a copy of the text passed through simplificaEntidades; 58 when no copy can be made.
int confereRespostaSimplificada(uint32_t opcoesLog, ZXML *handle, const char *texto, const char *raiz,
                                int32_t *erro, char *mensagem, int tamanho);
// Named accented letters become their base letters and numeric references their bytes, in place; the
// references to '"', '&', '<' and '>' stay, and so do numeric ones naming no byte of an ISO 8859-1 text (see
// caractereNumerico). Returns the text.
char *simplificaEntidades(char *texto);
// The prefix (when not empty) followed by the key, into a buffer of that size: 0, or 59 (buffer left empty)
// when it does not fit in size - 1 characters.
int juntaPrefixo(const char *chave, const char *prefixo, char *buffer, int tamanho);
// Creates (or empties) the file and writes the bytes; true when all were written.
bool gravaArquivo(const void *dados, size_t tamanho, const char *caminho);

// ---- The request filled by position ------------------------------------------------------------------------

// Arguments that fill an element otherwise than as they stand: the caller's input document (written as text
// when the request is prepared), and decimal texts read as an int or a double (a null text is invalid).
struct Documento {
    ZXML *handle;
};
struct TextoInteiro {
    const char *texto;
};
struct TextoReal {
    const char *texto;
};

}  // namespace retaguarda

template <>
struct soap::TipoDe<retaguarda::Documento> {
    static constexpr Tipo valor = Tipo::texto;
};
template <>
struct soap::TipoDe<retaguarda::TextoInteiro> {
    static constexpr Tipo valor = Tipo::inteiro;
};
template <>
struct soap::TipoDe<retaguarda::TextoReal> {
    static constexpr Tipo valor = Tipo::real;
};

namespace retaguarda {

class Requisicao {
public:
    explicit Requisicao(const soap::Operacao &operacao) : pedido(operacao) {}
    void poe(size_t i, int32_t valor) { pedido[i].inteiro = valor; }
    void poe(size_t i, double valor) { pedido[i].real = valor; }
    void poe(size_t i, const char *texto);
    void poe(size_t i, Documento documento) { documentos_.emplace_back(i, documento.handle); }
    void poe(size_t i, TextoInteiro texto);
    void poe(size_t i, TextoReal texto);
    // The documents written into their elements: 0, 56 when one cannot be written, 59 when a text was null.
    int prepara();

    soap::Pedido pedido;

private:
    bool nulo_ = false;
    std::vector<std::pair<size_t, ZXML *>> documentos_;
};

// The request of the operation with the arguments in the order of its elements.
template <class... A>
Requisicao requisicao(const soap::Operacao &operacao, A... argumentos) {
    Requisicao r(operacao);
    size_t i = 0;
    (r.poe(i++, argumentos), ...);
    return r;
}

// ---- Trace files ----------------------------------------------------------------------------------------------

// A trace counter: each new name takes (counter + 1) modulo the name's cycle.
class Contador {
public:
    constexpr Contador() = default;
    unsigned proximo(unsigned modulo);
    unsigned atual() const { return valor_.load(); }

private:
    std::atomic<unsigned> valor_{0};
};

enum class FormaRastro : uint8_t {
    nenhum,
    fixo,           // the name as it stands
    contador,       // formatted with the counter's next value
    campo,          // formatted with an int element of the request
    grupo_contador, // formatted with the first configuration number and the counter's next value
};

struct Rastro {
    FormaRastro forma;
    const char *formato;
    Contador *contador;
    unsigned ciclo;
    size_t campo;
    bool privado = false; // a file that holds a secret: readable by its owner only
};

constexpr Rastro kSemRastro{FormaRastro::nenhum, nullptr, nullptr, 0, 0};
constexpr Rastro rastroFixo(const char *nome) { return {FormaRastro::fixo, nome, nullptr, 0, 0}; }
constexpr Rastro rastroNumerado(const char *formato, Contador &contador, unsigned ciclo) {
    return {FormaRastro::contador, formato, &contador, ciclo, 0};
}
constexpr Rastro rastroDoCampo(const char *formato, size_t campo) {
    return {FormaRastro::campo, formato, nullptr, 0, campo};
}
constexpr Rastro rastroPrivado(const char *nome) { return {FormaRastro::fixo, nome, nullptr, 0, 0, true}; }
constexpr Rastro rastroDoGrupo(const char *formato, Contador &contador, unsigned ciclo) {
    return {FormaRastro::grupo_contador, formato, &contador, ciclo, 0};
}

// Writes the document to the trace file of that description, when the log options ask for traces.
void rastreia(const Rastro &rastro, uint32_t opcoesLog, ZXML *documento, const soap::Pedido &pedido,
              int32_t grupo);

// ---- Operation exports ------------------------------------------------------------------------------------------

enum class Resposta : uint8_t {
    booleano,             // true 0, false 51
    documento,            // the result text parsed into the reply handle
    envelope,             // the result text judged as a reply envelope
    documento_e_envelope, // parsed into the reply handle, then judged
    texto,                // the result text copied into the caller's result buffer
    nenhuma,              // nothing to evaluate
    texto_preenchido,     // at most tamanhoTexto characters of the text, zeros up to there, then a terminator
};

// What a refusal (51) becomes by its error code.
enum class Mapa : uint8_t {
    nenhum,
    nao_encontrado, // 3 gives 50
    chave,          // 3 gives 50, 4 gives 69 (traced as a success is)
    pedido,         // 3 gives 50, 20 to 39 give the code plus 50
    carga,          // 0 (or none) gives 50
};

// Departures of single exports from the shape.
enum Marca : unsigned {
    kComHandle = 1,             // the envelope is judged into the caller's reply handle
    kSimplifica = 2,            // the envelope is judged on the simplified text
    kFalsoRecusaGravacao = 4,   // a false boolean gives 57
    kMensagemNaAvaliacao = 8,   // the message buffer is emptied by the evaluation, not first
    kEsvaziaAoAnalisar = 16,    // the reply handle is set to empty only just before the parse
    kPremio = 32,               // the prize flag from "PREMIO"
};

// One export: its operation, configuration numbers (group, item; the third is 99), time-out, reply kind, root
// of the envelope, mapping of refusals, trace file and departures.
struct Exportacao {
    const soap::Operacao *operacao;
    int32_t grupo;
    int32_t item;
    int32_t tempo;
    Resposta resposta;
    const char *raiz;
    Mapa mapa;
    Rastro rastro;
    unsigned marcas;
};

// The caller's outputs, where the export has them.
struct Saidas {
    ZXML *resposta = nullptr;
    char *mensagem = nullptr;
    int tamanho = 0;
    int *premio = nullptr;
    char *texto = nullptr;
    int tamanhoTexto = 0;
};

inline Saidas comHandle(ZXML *resposta) { return {resposta}; }
inline Saidas comMensagem(ZXML *resposta, char *mensagem, int tamanho) { return {resposta, mensagem, tamanho}; }
inline Saidas comTexto(char *texto, int tamanho) {
    Saidas s;
    s.texto = texto;
    s.tamanhoTexto = tamanho;
    return s;
}

// A configuration other than the installation's with the row's numbers.
struct Configuracao {
    const char *prefixo;
    int32_t grupo;
    int32_t item;
    const char *extra;
    uint32_t opcoes;
};

// One call of an operation export: the result code.
int executa(const Exportacao &exportacao, const char *sessao, Requisicao &requisicao, const Saidas &saidas = {},
            const Configuracao *configuracao = nullptr);

// Runs the work of an export: a CZExcecao gives its code and a lack of memory 5, so that nothing leaves it.
template <class F>
int protege(F trabalho) noexcept {
    try {
        return trabalho();
    } catch (const CZExcecao &x) {
        return x.codigo;
    } catch (...) {
        return 5;
    }
}

// An operation export of the row E with the arguments in the order of its operation's elements (checked when
// compiled).
template <const Exportacao &E, class... A>
int chama(const char *sessao, const Saidas &saidas, A... argumentos) noexcept {
    static_assert(soap::argumentosConferem<A...>(*E.operacao), "the arguments are not the operation's elements");
    return protege([&] {
        Requisicao r = requisicao(*E.operacao, argumentos...);
        return executa(E, sessao, r, saidas);
    });
}
// The same with a configuration of the caller's (a group given at the call, the configuration options).
template <const Exportacao &E, class... A>
int chamaCom(const Configuracao &configuracao, const char *sessao, const Saidas &saidas, A... argumentos) noexcept {
    static_assert(soap::argumentosConferem<A...>(*E.operacao), "the arguments are not the operation's elements");
    return protege([&] {
        Requisicao r = requisicao(*E.operacao, argumentos...);
        return executa(E, sessao, r, saidas, &configuracao);
    });
}

// ---- Back-office access -----------------------------------------------------------------------------------------

int acessaRetaguarda(int32_t lojaTransmissora, int32_t pdvTransmissor, const char *saida, int32_t loja,
                     const char *entrada);
// Removes the file of a path the library allocated, frees the text and clears it; null when it held none.
char **descartaArquivo(char **caminho);

// ---- Services both builds export alike --------------------------------------------------------------------------

// Messages for the terminal: 59 for a null handle address.
int buscaMensagem(const char *sessao, int32_t loja, int32_t pdv, ZXML *documento, ZXML *resposta);
// The promotion engine's request text to the receita service.
int receita(const char *mercadorias, ZXML *resposta);

enum class ArquivoFiscal : uint8_t {
    grava_registro,
    solicita_geracao,
    verifica_geracao,
    baixa_arquivo,
    dados_para_recuperacao,
};
// A fiscal-file operation carrying a document both ways; the session is also the request's "sessao".
int arquivoFiscal(ArquivoFiscal arquivo, const char *sessao, int32_t loja, int32_t pdv, ZXML *documento,
                  ZXML *resposta);
// The process lock: 1 when the back office took the order, else 0.
int travaProcesso(const char *sessao, int32_t loja, int32_t pdv, int32_t bloquear, int32_t forcarUltimo,
                  const char *data);

}  // namespace retaguarda

#endif  // PVSOAP_RETAGUARDA_H
