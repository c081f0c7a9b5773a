// The reply envelope of the back office (root, RESULTADO, CODIGO_ERRO, MSG), the entity simplification that
// makes named accented letters parsable, prefixed keys and plain file writes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "retaguarda.h"
#include "xml.h"

namespace retaguarda {
namespace {

struct Simplificacao {
    const char *nome;
    char caractere;
};

// The XML names keep their characters; an accented letter becomes its base letter, the name's first.
constexpr Simplificacao kSimplificacoes[] = {
    {"lt", '<'},      {"gt", '>'},      {"amp", '&'},     {"quot", '"'},    {"apos", '\''},
    {"aacute", 'a'},  {"eacute", 'e'},  {"iacute", 'i'},  {"oacute", 'o'},  {"uacute", 'u'},
    {"Aacute", 'A'},  {"Eacute", 'E'},  {"Iacute", 'I'},  {"Oacute", 'O'},  {"Uacute", 'U'},
    {"agrave", 'a'},  {"egrave", 'e'},  {"igrave", 'i'},  {"ograve", 'o'},  {"ugrave", 'u'},
    {"Agrave", 'A'},  {"Egrave", 'E'},  {"Igrave", 'I'},  {"Ograve", 'O'},  {"Ugrave", 'U'},
    {"acirc", 'a'},   {"ecirc", 'e'},   {"icirc", 'i'},   {"ocirc", 'o'},   {"ucirc", 'u'},
    {"Acirc", 'A'},   {"Ecirc", 'E'},   {"Icirc", 'I'},   {"Ocirc", 'O'},   {"Ucirc", 'U'},
    {"atilde", 'a'},  {"otilde", 'o'},  {"Atilde", 'A'},  {"Otilde", 'O'},  {"ccedil", 'c'},
    {"Ccedil", 'C'},  {"auml", 'a'},    {"euml", 'e'},    {"iuml", 'i'},    {"ouml", 'o'},
    {"uuml", 'u'},    {"Auml", 'A'},    {"Euml", 'E'},    {"Iuml", 'I'},    {"Ouml", 'O'},
    {"Uuml", 'U'},    {"ntilde", 'n'},  {"Ntilde", 'N'},
};
static_assert(sizeof kSimplificacoes / sizeof kSimplificacoes[0] == 53, "53 names");

constexpr size_t kMaiorReferencia = 14;

// The character that replaces a reference, or -1 when the reference stays as it is: a reference beginning
// with '#' that is no whole number naming a byte of an ISO 8859-1 text (a zero, a control, a character past
// 0xFF, "#12a") is left to the XML parser, which reads it, or refuses it, as in a reply not simplified.
int caractereDaReferencia(std::string_view nome) {
    if (!nome.empty() && nome[0] == '#') return caractereNumerico(nome);
    for (const Simplificacao &s : kSimplificacoes) {
        if (nome == s.nome) return static_cast<unsigned char>(s.caractere);
    }
    return ' ';
}

int julga(uint32_t opcoesLog, ZXML *h, const char *texto, const char *raiz, int32_t *erro, char *mensagem,
          int tamanho) {
    if (ZXML_carrega_string(h, texto != nullptr ? texto : "") != 0) {
        // A handle that got no document is left empty.
        ZXML_descarta(h);
        return kRespostaInvalida;
    }
    if (ZXML_root_igual(h, raiz) == 0) return kOutraRaiz;
    if (ZXML_posiciona_em_tag(h, 0, -1, "RESULTADO") != 0) return kRespostaInvalida;
    if (ZXML_compara_conteudo(h, 0, "OK") == 0) return 0;
    if (ZXML_compara_conteudo(h, 0, "NOK") != 0) return kResultadoInvalido;
    unsigned char bytes[4] = {};
    int32_t codigo = 0;
    if (ZXML_extrai_binario(h, -1, "CODIGO_ERRO", bytes, 4) == 0) {
        codigo = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                      static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
        if ((opcoesLog & 1) != 0) PDVJQWS_log_print("Servidor:\"%s\",erro %d.", raiz, static_cast<int>(codigo));
    }
    if (erro != nullptr) *erro = codigo;
    if (mensagem != nullptr && tamanho > 0) ZXML_extrai_texto_de_tag(h, -1, "MSG", mensagem, tamanho, 0);
    return kRecusado;
}

}  // namespace

int confereResposta(uint32_t opcoesLog, ZXML *handle, const char *texto, const char *raiz, int32_t *erro,
                    char *mensagem, int tamanho) {
    if (mensagem != nullptr && tamanho > 0) mensagem[0] = '\0';
    ZXML temporario = nullptr;
    ZXML *h = handle != nullptr ? handle : &temporario;
    const int rc = julga(opcoesLog, h, texto, raiz, erro, mensagem, tamanho);
    if (handle == nullptr) ZXML_descarta(&temporario);
    return rc;
}

int confereRespostaSimplificada(uint32_t opcoesLog, ZXML *handle, const char *texto, const char *raiz,
                                int32_t *erro, char *mensagem, int tamanho) {
    char *copia = strdup(texto != nullptr ? texto : "");
    if (copia == nullptr) return kSemMemoria;
    const int rc = confereResposta(opcoesLog, handle, simplificaEntidades(copia), raiz, erro, mensagem, tamanho);
    std::free(copia);
    return rc;
}

char *simplificaEntidades(char *texto) {
    if (texto == nullptr) return texto;
    const char *l = texto;
    char *e = texto;
    while (*l != '\0') {
        if (*l != '&') {
            *e++ = *l++;
            continue;
        }
        const char *nome = l + 1;
        size_t n = 0;
        while (nome[n] != '\0' && nome[n] != ';' && n <= kMaiorReferencia) ++n;
        const int c = nome[n] == ';' && n <= kMaiorReferencia ? caractereDaReferencia({nome, n}) : -1;
        // References that must stay escaped, and those left to the parser, are kept as they are.
        if (c < 0 || c == '&' || c == '"' || c == '<' || c == '>') {
            *e++ = *l++;
            continue;
        }
        *e++ = static_cast<char>(c);
        l = nome + n + 1;
    }
    *e = '\0';
    return texto;
}

int juntaPrefixo(const char *chave, const char *prefixo, char *buffer, int tamanho) {
    if (buffer == nullptr || tamanho < 1) return kArgumentoInvalido;
    buffer[0] = '\0';
    const size_t p = prefixo != nullptr ? std::strlen(prefixo) : 0;
    const size_t c = chave != nullptr ? std::strlen(chave) : 0;
    if (p + c > static_cast<size_t>(tamanho - 1)) return kArgumentoInvalido;
    if (p > 0) std::memcpy(buffer, prefixo, p);
    if (c > 0) std::memcpy(buffer + p, chave, c);
    buffer[p + c] = '\0';
    return 0;
}

bool gravaArquivo(const void *dados, size_t tamanho, const char *caminho) {
    FILE *f = caminho != nullptr ? std::fopen(caminho, "w") : nullptr;
    if (f == nullptr) return false;
    const bool escreveu = tamanho == 0 || std::fwrite(dados, 1, tamanho, f) == tamanho;
    return std::fclose(f) == 0 && escreveu;
}

}  // namespace retaguarda
