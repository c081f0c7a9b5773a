// Encoding of texts with HTML character entities and decoding of entities back to ISO-8859-1 or plain text.
#include "pvcharset.h"

#include "charset_internal.h"

#include <cstdio>
#include <cstring>

namespace {

struct Entidade {
    unsigned char codigo;
    const char *nome;
};

constexpr Entidade kEntidades[] = {
    {'<', "lt"},        {'>', "gt"},        {'&', "amp"},       {'"', "quot"},      {'\'', "apos"},
    {0xE1, "aacute"},   {0xE0, "agrave"},   {0xE2, "acirc"},    {0xE4, "auml"},     {0xC1, "Aacute"},
    {0xC0, "Agrave"},   {0xC2, "Acirc"},    {0xC4, "Auml"},     {0xE9, "eacute"},   {0xE8, "egrave"},
    {0xEA, "ecirc"},    {0xEB, "euml"},     {0xC9, "Eacute"},   {0xC8, "Egrave"},   {0xCA, "Ecirc"},
    {0xCB, "Euml"},     {0xED, "iacute"},   {0xEC, "igrave"},   {0xEE, "icirc"},    {0xEF, "iuml"},
    {0xCD, "Iacute"},   {0xCC, "Igrave"},   {0xCE, "Icirc"},    {0xCF, "Iuml"},     {0xF3, "oacute"},
    {0xF2, "ograve"},   {0xF4, "ocirc"},    {0xF6, "ouml"},     {0xD3, "Oacute"},   {0xD2, "Ograve"},
    {0xD4, "Ocirc"},    {0xD6, "Ouml"},     {0xFA, "uacute"},   {0xF9, "ugrave"},   {0xFB, "ucirc"},
    {0xFC, "uuml"},     {0xDA, "Uacute"},   {0xD9, "Ugrave"},   {0xDB, "Ucirc"},    {0xDC, "Uuml"},
    {0xE3, "atilde"},   {0xF5, "otilde"},   {0xC3, "Atilde"},   {0xD5, "Otilde"},   {0xF1, "ntilde"},
    {0xD1, "Ntilde"},   {0xE7, "ccedil"},   {0xC7, "Ccedil"},
};
static_assert(sizeof kEntidades / sizeof kEntidades[0] == 53, "entity table");

constexpr int kMaxNome = 15;

const char *nome_da_entidade(unsigned char c) {
    for (const Entidade &e : kEntidades)
        if (e.codigo == c) return e.nome;
    return nullptr;
}

bool eh_marcacao(unsigned char c) { return c == '"' || c == '&' || c == '\'' || c == '<' || c == '>'; }
bool eh_alfanumerico(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The entity written for c, or an empty text when c stands as it is.
void entidade(unsigned char c, char (&saida)[16]) {
    saida[0] = '\0';
    const char *nome = eh_marcacao(c) || c >= 128 ? nome_da_entidade(c) : nullptr;
    if (nome != nullptr) {
        std::snprintf(saida, sizeof saida, "&%s;", nome);
    } else if (eh_marcacao(c) || c >= 128 || c < 32) {
        std::snprintf(saida, sizeof saida, "&#x%X;", c);
    }
}

unsigned numero(const char *digitos, unsigned base) {
    unsigned valor = 0;
    for (const char *p = digitos; *p != '\0'; ++p) {
        unsigned d;
        if (*p >= '0' && *p <= '9') {
            d = static_cast<unsigned>(*p - '0');
        } else if (base == 16 && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f')) {
            d = static_cast<unsigned>((*p | 0x20) - 'a' + 10);
        } else {
            break;
        }
        valor = valor * base + d;
    }
    return valor;
}

// The byte an entity name stands for. Unknown names, and codes whose low byte is zero (which would end the
// text there), give a blank.
char resolve(const char *nome, int modo) {
    unsigned codigo = 0;
    if (nome[0] == '#') {
        codigo = (nome[1] == 'x' || nome[1] == 'X') ? numero(nome + 2, 16) : numero(nome + 1, 10);
    } else {
        for (const Entidade &e : kEntidades)
            if (std::strcmp(e.nome, nome) == 0) {
                return modo == Z8859_MODO_8859 ? static_cast<char>(e.codigo) : pvcharset::dobra(e.codigo);
            }
    }
    const char byte = static_cast<char>(codigo & 0xFF);
    return byte != '\0' ? byte : ' ';
}

// Collects the name of the entity whose "&" is at texto[0] and returns the length of the whole entity, or 0
// when none stands there: the text ends or a character outside a name comes before the ";", or the name
// grows past 15 characters.
int le_entidade(const char *texto, char (&nome)[kMaxNome + 1]) {
    int n = 0;
    for (const char *p = texto + 1;; ++p) {
        if (*p == ';') break;
        const bool valido = eh_alfanumerico(*p) || (*p == '#' && n == 0);
        if (!valido || n == kMaxNome) return 0;
        nome[n++] = *p;
    }
    nome[n] = '\0';
    return n + 2;
}

// Decodes texto into a sink: runs of plain text with bloco(p, n), resolved entities with carac(c).
template <typename Saida>
void decodifica(const char *texto, int modo, Saida &saida) {
    const char *plano = texto;
    const char *p = texto;
    while (*p != '\0') {
        char nome[kMaxNome + 1];
        const int tamanho = *p == '&' ? le_entidade(p, nome) : 0;
        if (tamanho == 0) {
            ++p;
            continue;
        }
        saida.bloco(plano, static_cast<int>(p - plano));
        saida.carac(resolve(nome, modo));
        p += tamanho;
        plano = p;
    }
    saida.bloco(plano, static_cast<int>(p - plano));
}

struct SaidaStrdinam {
    STRDINAM *s;
    int rc = 0;
    void bloco(const char *p, int n) {
        if (rc == 0 && n > 0) rc = STRDINAM_put_bloco(s, p, n);
    }
    void carac(char c) {
        if (rc == 0) rc = STRDINAM_putc(s, c);
    }
};

// Writes over the text being decoded, never ahead of where it reads.
struct SaidaNoLugar {
    char *escrita;
    void bloco(const char *p, int n) {
        std::memmove(escrita, p, static_cast<size_t>(n));
        escrita += n;
    }
    void carac(char c) { *escrita++ = c; }
};

// Copies n characters of texto (fewer when it ends) into saida and zero-fills up to saida[n].
char *copia_preenchendo(char *saida, int n, const char *texto, int tamanho) {
    if (n < 0) n = 0;
    const int copiados = tamanho < n ? tamanho : n;
    std::memcpy(saida, texto, static_cast<size_t>(copiados));
    std::memset(saida + copiados, 0, static_cast<size_t>(n - copiados) + 1);
    return saida;
}

int tamanho_de(const char *texto, int n) {
    int i = 0;
    while (i < n && texto[i] != '\0') ++i;
    return i;
}

}  // namespace

int Z8859_html_codifica_para_STRDINAM(STRDINAM *s, const char *texto) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (texto == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    const char *plano = texto;
    for (const char *p = texto; *p != '\0'; ++p) {
        char codigo[16];
        entidade(static_cast<unsigned char>(*p), codigo);
        if (codigo[0] == '\0') continue;
        int rc = STRDINAM_put_bloco(s, plano, static_cast<int>(p - plano));
        if (rc == 0) rc = STRDINAM_puts(s, codigo);
        if (rc != 0) return rc;
        plano = p + 1;
    }
    return STRDINAM_puts(s, plano);
}

char *Z8859_html_copia_codificando(char *saida, int n, const char *texto) {
    if (saida == nullptr) return nullptr;
    if (texto == nullptr) texto = "";
    STRDINAM *s = nullptr;
    if (STRDINAM_cria(&s) != 0) return copia_preenchendo(saida, n, texto, tamanho_de(texto, n));
    Z8859_html_codifica_para_STRDINAM(s, texto);
    const char *codificado = STRDINAM_str(s);
    int corte = STRDINAM_tam(s);
    if (corte > n) {
        // An entity cut in half would decode as other text: the cut goes before it.
        corte = n < 0 ? 0 : n;
        for (int i = corte - 1; i >= 0 && codificado[i] != ';'; --i) {
            if (codificado[i] == '&') {
                corte = i;
                break;
            }
        }
    }
    copia_preenchendo(saida, n, codificado, corte);
    STRDINAM_destroi(s);
    return saida;
}

int Z8859_html_decodifica_para_STRDINAM(STRDINAM *s, const char *texto, int modo) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (texto == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    SaidaStrdinam saida{s};
    decodifica(texto, modo, saida);
    return saida.rc;
}

char *Z8859_html_copia_decodificando(char *saida, int n, const char *texto, int modo) {
    if (saida == nullptr) return nullptr;
    if (texto == nullptr) texto = "";
    STRDINAM *s = nullptr;
    if (STRDINAM_cria(&s) != 0) {
        copia_preenchendo(saida, n, texto, tamanho_de(texto, n));
        return modo == Z8859_MODO_8859 ? saida : Z8859_filtra_string(saida);
    }
    Z8859_html_decodifica_para_STRDINAM(s, texto, modo);
    copia_preenchendo(saida, n, STRDINAM_str(s), STRDINAM_tam(s));
    STRDINAM_destroi(s);
    return saida;
}

char *Z8859_html_decodifica_string(char *texto, int modo) {
    if (texto == nullptr) return nullptr;
    SaidaNoLugar saida{texto};
    decodifica(texto, modo, saida);
    *saida.escrita = '\0';
    return texto;
}
