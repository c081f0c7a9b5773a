// The own transaction-end service (request and answer documents inside ZFimTrnAcesso, trace files) and the
// TECHNIK check (CheckoutMercado_1).
#include "servico.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "documento.h"
#include "excecao.h"
#include "pvdict.h"
#include "pvfimtrn.h"
#include "pvvalue.h"
#include "servidor.h"

namespace fimtrn {
namespace {

// Log option bit of the server's configuration that asks for the answers as trace files.
constexpr uint32_t kLogRastro = 8;
// The time limit handed to every server descriptor built here, for the own service and for TECHNIK
// alike.
constexpr int32_t kTempoLimite = 5;
// Every descriptor of this library is named alike: in the older build the name tags its transport's lines.
constexpr const char *kNomeServidor = "ZFIMTRN";
// The writer's filter that takes an ISO-8859-1 text.
constexpr int kIsoParaUtf8 = 2;

// True when stat succeeds on the path; used only to look for the marker file that keeps the newer
// validation fields out of the request.
bool existe(const char *arquivo) {
    struct stat st;
    return stat(arquivo, &st) == 0;
}

// The request document's writer: the first failure is kept and ends the writing.
class Escritor {
public:
    // A failure to create the writer stores 11 (kFalhaInicio), so every later element is skipped
    // and fecha returns 11 without closing.
    explicit Escritor(ZXML *h) : h_(h) {
        if (ZXML_cria_escritor(h_, "ZFimTrn") != 0) falha_ = kFalhaInicio;
    }
    // The text keeps its ISO-8859-1 letters (given to the writer as UTF-8); control characters become blanks.
    void texto(const char *nome, const char *texto) {
        // A null text is written as an empty element, so the element is still present in the
        // request.
        std::string t = texto != nullptr ? texto : "";
        for (char &c : t) {
            // Bytes below 0x20 and DEL become blanks, e.g. "A\tB" is sent as "A B"; bytes from
            // 0x80 are kept for the kIsoParaUtf8 filter to convert.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        }
        // Writes only while nothing has failed; the first failing element stores 12 and stops all
        // later writes.
        if (falha_ == 0 && ZXML_escritor_grava_filtr_tag(h_, nome, t.c_str(), kIsoParaUtf8) != 0) {
            falha_ = kFalhaElemento;
        }
    }
    void numero(const char *nome, uint32_t n) {
        char t[16];
        // Any uint32_t fits in ten digits, well inside the 16-byte buffer.
        std::snprintf(t, sizeof t, "%u", static_cast<unsigned>(n));
        texto(nome, t);
    }
    void quantia(const char *nome, const uint8_t *valor) {
        char t[40];
        // The amount is rendered by the value library with its cents option and sent as an
        // ordinary text element.
        _VALOR_vtoa(valor, t, _VALOR_centavos);
        texto(nome, t);
    }
    int fecha() {
        // Closes only when nothing has failed; returns the first failure (11, 12 or 13) or 0.
        if (falha_ == 0 && ZXML_fecha_escritor(h_) != 0) falha_ = kFalhaFecha;
        return falha_;
    }

private:
    ZXML *h_;
    int falha_ = 0;
};

// Every request document opens with the provider type and the request number, e.g. 2 for a
// descriptor request.
void comum(Escritor &e, const Entrada &entrada, Solicitacao solicitacao) {
    e.numero("tratamento", entrada.tratamento);
    e.numero("solicitacao", static_cast<uint32_t>(solicitacao));
}

// The exchange of one request document: 0, or a failure code of the service or of the SOAP call.
int troca(const Entrada &entrada, ZXML *pedido, ZXML *resposta) {
    // The descriptor is configured from the "ZFIMTRN" ".CFG" configuration for this type; a
    // configuration failure returns 19 before the document is serialised.
    CServidorSoap servidor(kNomeServidor, kTempoLimite, ZFIMTRN_log_opcoes);
    if (servidor.configura("ZFIMTRN", ".CFG", static_cast<int32_t>(entrada.tratamento), 1, 99) != 0) {
        return kFalhaConfiguracao;
    }
    char *texto = nullptr;
    // A failed serialisation, or one that yields no text, returns 15.
    if (ZXML_grava_xml_em_string(pedido, &texto) != 0 || texto == nullptr) return kFalhaTexto;
    soap::Pedido p(op::ZFimTrnAcesso);
    p[0].inteiro = static_cast<int32_t>(entrada.loja);
    p[1].inteiro = static_cast<int32_t>(entrada.pdv);
    p[2].texto = texto;
    ZXML_libera_string_gravado(pedido);
    std::string xml;
    // A SOAP exception's own code becomes the result, and through servico the context's cod_falha.
    try {
        xml = soap::invoca(servidor, p).texto;
    } catch (const CZExcecao &e) {
        return e.codigo;
    }
    // An answer that cannot be loaded as XML returns 16.
    if (ZXML_carrega_string(resposta, xml.c_str()) != 0) return kFalhaResposta;
    // Trace files are written only when bit 8 is set in the server's log options. The counter is
    // incremented first, so the first file is "FIMTRNR001.XML" and the 1000th is "FIMTRNR000.XML".
    if ((servidor.opcoesLog & kLogRastro) != 0) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "FIMTRNR%03u.XML", ++rastros() % 1000);
        ZXML_grava_xml_em_arquivo(resposta, nome);
    }
    // The root must be ZFimTrn; any other root discards the loaded answer and returns 14. On 0 the
    // caller reads the loaded answer.
    if (ZXML_root_igual(resposta, "ZFimTrn") == 0) {
        ZXML_descarta(resposta);
        return kFalhaRaiz;
    }
    return 0;
}

// A text child of the answer's root, converted from UTF-8 or as it came; non-zero when absent.
int extrai(ZXML *h, const char *nome, char *destino, size_t tamanho, bool utf8) {
    // The destination is emptied first, so an absent tag leaves an empty text.
    destino[0] = '\0';
    const int n = static_cast<int>(tamanho);
    return utf8 ? ZXML_extrai_UTF8_texto_de_tag(h, -1, nome, destino, n, 0)
                : ZXML_extrai_texto_de_tag(h, -1, nome, destino, n, 0);
}

int32_t inteiro(ZXML *h, const char *nome, bool utf8) {
    char t[64];
    // An absent tag gives 0, and so does a non-numeric text through atol.
    return extrai(h, nome, t, sizeof t, utf8) == 0 ? static_cast<int32_t>(std::atol(t)) : 0;
}

// A failed exchange is reported as done (4), not refused: the title carries the type, e.g. "FALHA
// (ZFimTrn12)", and the display text carries the code, e.g. "(r=16)".
void falhou(const Entrada &entrada, int codigo, const Saida &s) {
    *s.resultado = 4;
    *s.timeout = 0;
    formata(s.titulo, kTamTexto, "FALHA (ZFimTrn%02u)", static_cast<unsigned>(entrada.tratamento));
    s.impressao[0] = '\0';
    formata(s.exibicao, kTamTexto, "Falha no acesso ao webserver (r=%d)", codigo);
    s.rodape[0] = '\0';
}

constexpr const char *kDirijaSe = "Dirija-se ao caixa do estacionamento";

}  // namespace

// The first trace is number 1, the 1000th number 0.
unsigned &rastros() {
    static unsigned contador = 0;
    return contador;
}

// Only "resultado" is required: without it 18 is returned and nothing is written. Absent texts
// come out empty and absent numbers 0. Only a value request reads sem_confirmar, valor and
// duracao, and each only when the build's Saida points to it.
int le_resposta_servico(ZXML *resposta, Solicitacao solicitacao, bool utf8, const Saida &s) {
    char t[64];
    if (extrai(resposta, "resultado", t, sizeof t, utf8) != 0) return kFalhaResultado;
    *s.resultado = static_cast<int32_t>(std::atol(t));
    *s.timeout = inteiro(resposta, "timeout", utf8);
    extrai(resposta, "titulo", s.titulo, kTamTexto, utf8);
    extrai(resposta, "impressao", s.impressao, kTamTexto, utf8);
    extrai(resposta, "exibicao", s.exibicao, kTamTexto, utf8);
    extrai(resposta, "rodape", s.rodape, kTamTexto, utf8);
    if (solicitacao == Solicitacao::valor) {
        if (s.sem_confirmar != nullptr) *s.sem_confirmar = inteiro(resposta, "sem_confirmar", utf8);
        if (s.valor_calculado != nullptr) {
            // Zeroed first, so an answer without "valor" leaves an amount of zero.
            std::memset(s.valor_calculado, 0, sizeof(VALOR));
            if (utf8) {
                ZXML_extrai_UTF8_valor(resposta, -1, "valor", s.valor_calculado);
            } else {
                ZXML_extrai_valor(resposta, -1, "valor", s.valor_calculado);
            }
        }
        if (s.duracao != nullptr) *s.duracao = inteiro(resposta, "duracao", utf8);
    }
    return 0;
}

// The request holds the common header, then campo01 to the last field, then the numbers and
// amounts. The result is always 0; success or failure is reported only through s.
int servico(Solicitacao solicitacao, const Entrada &entrada, const Campos &campos, const Saida &s) {
    Documento pedido;
    Documento resposta;
    Escritor e(&pedido.h);
    comum(e, entrada, solicitacao);
    for (int n = 1; n <= Campos::kQuantos; ++n) {
        char nome[24];
        std::snprintf(nome, sizeof nome, "campo%02d", n);
        e.texto(nome, campos[n]);
    }
    e.numero("tipo", entrada.tipo);
    e.numero("loja", entrada.loja);
    e.numero("pdv", entrada.pdv);
    e.numero("cupom", entrada.cupom);
    e.quantia("valor", entrada.valor);
    // Only a confirmation carries the amount found by the value query, as "cobrado".
    if (solicitacao == Solicitacao::confirmacao) e.quantia("cobrado", entrada.cobrado);
    // The counter, the operator's name and the function are sent only with a validation in the
    // newer build, and only while the marker file is absent.
    if (solicitacao == Solicitacao::validacao && entrada.novo && !existe("ZFIMTRN_SEM_CAMPOS_NOVOS.TXT")) {
        e.numero("guiche", entrada.guiche);
        e.texto("nome_operador", entrada.nome_operador);
        e.numero("funcao", entrada.funcao);
    }
    // The document must be closed before the exchange; a writer failure skips the exchange and
    // keeps its own code.
    int rc = e.fecha();
    if (rc == 0) {
        rc = troca(entrada, &pedido.h, &resposta.h);
        if (rc == 0) {
            char t[64];
            // "resultado" is checked here so that a missing one yields 18 and the failure texts,
            // rather than a half-read answer.
            if (extrai(&resposta.h, "resultado", t, sizeof t, entrada.novo) != 0) rc = kFalhaResultado;
        }
    }
    ZXML_descarta(&pedido.h);
    // Set on every path, so a success clears the code a previous operation left.
    if (s.cod_falha != nullptr) *s.cod_falha = rc;
    if (rc != 0) {
        falhou(entrada, rc, s);
    } else {
        le_resposta_servico(&resposta.h, solicitacao, entrada.novo, s);
    }
    return 0;
}

// The configuration file comes first: type 12 reads "DESCRITOR" from "FIMTRN12.CFG". Its value is
// used only when lines were read and the value is non-empty; otherwise request 2 asks the server.
// Any failure there leaves the descriptor empty.
void servico_descritor(const Entrada &entrada, char *descritor) {
    descritor[0] = '\0';
    char nome[32];
    std::snprintf(nome, sizeof nome, "FIMTRN%02u.CFG", static_cast<unsigned>(entrada.tratamento));
    if (ZDIC *d = ZDIC_constroi()) {
        ZDIC_muda_opcoes(d, 1);
        const int lidas = ZDIC_le_de_arquivo(d, nome);
        const char *valor = ZDIC_recupera(d, "DESCRITOR");
        const bool configurado = lidas > 0 && valor != nullptr && *valor != '\0';
        if (configurado) copia(descritor, kTamDescritor, valor);
        ZDIC_destroi(d);
        if (configurado) return;
    }
    Documento pedido;
    Documento resposta;
    Escritor e(&pedido.h);
    comum(e, entrada, Solicitacao::descritor);
    if (e.fecha() != 0 || troca(entrada, &pedido.h, &resposta.h) != 0 ||
        extrai(&resposta.h, "descritor", descritor, kTamDescritor, entrada.novo) != 0) {
        descritor[0] = '\0';
    }
}

void le_technik(const char *retorno, const Saida &s) {
    copia(s.titulo, kTamTexto, "Estacionamento");
    // The date and time the messages quote: the text from its fourteenth character on.
    const char *data = std::strlen(retorno) >= 14 ? retorno + 13 : "";
    // The first character decides the outcome: S released, N expired, X unknown code, anything
    // else an invalid answer. An empty answer falls into the last case.
    switch (retorno[0]) {
    case 'S':
        formata(s.impressao, kTamTexto, "  ESTACIONAMENTO LIBERADO ATE' %s", data);
        formata(s.exibicao, kTamTexto, "Liberado ate' %s", data);
        s.rodape[0] = '\0';
        *s.timeout = 5;
        *s.resultado = 4;
        break;
    case 'N':
        copia(s.impressao, kTamTexto, "  DIRIJA-SE AO CAIXA DO ESTACIONAMENTO");
        formata(s.exibicao, kTamTexto, "Expirou em %s", data);
        copia(s.rodape, kTamTexto, kDirijaSe);
        *s.timeout = 5;
        *s.resultado = 4;
        break;
    case 'X':
        s.impressao[0] = '\0';
        copia(s.exibicao, kTamTexto, "CODIGO INVALIDO OU NAO ENCONTRADO");
        copia(s.rodape, kTamTexto, kDirijaSe);
        *s.timeout = 0;
        *s.resultado = 2;
        break;
    default:
        s.impressao[0] = '\0';
        copia(s.exibicao, kTamTexto, "RETORNO INVALIDO");
        copia(s.rodape, kTamTexto, kDirijaSe);
        *s.timeout = 0;
        *s.resultado = 2;
        break;
    }
}

// A missing configuration is reported as done (4) with an error text, whereas a communication
// failure is reported as not accepted (2).
int technik_notifica(const char *ticket, const uint8_t *valor, const Saida &s) {
    CServidorSoap servidor(kNomeServidor, kTempoLimite, ZFIMTRN_log_opcoes);
    const int rc = servidor.configura("TECHNIK", ".CFG", 1, 1, 99);
    if (rc != 0) {
        s.impressao[0] = '\0';
        formata(s.exibicao, kTamTexto, "Sem Arquivo de Configuracao - (Soap=%d)", rc);
        copia(s.titulo, kTamTexto, "ERRO");
        s.rodape[0] = '\0';
        *s.timeout = 0;
        *s.resultado = 4;
        return 0;
    }
    char quantia[40];
    // The purchase amount is rendered as text with option 2, then parsed into the double the
    // operation's pValor element takes.
    _VALOR_vtoa(valor, quantia, 2);
    soap::Pedido p(op::CheckoutMercado_1);
    // A null ticket is sent as an empty code.
    p[0].texto = ticket != nullptr ? ticket : "";
    p[1].real = std::strtod(quantia, nullptr);
    std::string retorno;
    try {
        retorno = soap::invoca(servidor, p).texto;
    } catch (const CZExcecao &e) {
        s.impressao[0] = '\0';
        formata(s.exibicao, kTamTexto, "Falha de comunicacao (soap=%d)", static_cast<int>(e.codigo));
        copia(s.titulo, kTamTexto, "Estacionamento");
        copia(s.rodape, kTamTexto, kDirijaSe);
        *s.timeout = 0;
        *s.resultado = 2;
        return 0;
    }
    le_technik(retorno.c_str(), s);
    return 0;
}

}  // namespace fimtrn
