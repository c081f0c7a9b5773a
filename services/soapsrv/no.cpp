// ZNo, the XML node tree of the SOAP layer: structure, writing, the reader ZSoapParser, map conversion and
// the typed values; and ZExcSoap, the layer's exception class.
#include "soapsrv_internal.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "pvclock.h"
#include "pvint64.h"

#define ZSOAP_FONTE "ZNo"

using pvsoapsrv::troca_texto;

namespace {

// Elements nested deeper than this are refused: each level is a frame of the reader on the server's stack.
constexpr int kMaxProfundidade = 512;
// These are the one-character tokens: avanca returns each of them as the token value itself.
constexpr char kSeparadores[] = "=<>/";

// strchr would also find the terminator: a zero byte is no separator.
bool separador(char c) { return c != '\0' && std::strchr(kSeparadores, c) != nullptr; }

// The six ASCII blanks, the same set isspace gives in the C locale, tested without depending on a
// locale.
bool branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Drops everything up to the first colon: "soap:Body" gives "Body", and a name without a colon is
// returned unchanged.
const char *sem_prefixo(const char *nome) {
    const char *p = std::strchr(nome, ':');
    return p != nullptr ? p + 1 : nome;
}

// Turns a failed dictionary allocation into an exception, so callers never receive a null
// dictionary.
ZDIC *novo_dic() {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
    return d;
}

// The node first leaves its parent's list, so the parent keeps no pointer to freed memory. Each
// child's pai is cleared before the children's list is freed, so a child destroyed along with the
// list finds no parent to remove itself from.
void no_destroi(void *eu) {
    ZNo *no = static_cast<ZNo *>(eu);
    if (no->pai != nullptr && no->pai->filhos != nullptr) ZVetor_remove(no->pai->filhos, no);
    no->pai = nullptr;
    if (no->filhos != nullptr) {
        for (ZVetorIt it = ZVetor_inicio(no->filhos); it != ZVetor_fim(no->filhos); ZVetorIt_anda(&it))
            static_cast<ZNo *>(*it)->pai = nullptr;
        ZliberaObjeto(no->filhos);
        no->filhos = nullptr;
    }
    ZDIC_destroi(no->atributos);
    no->atributos = nullptr;
    ZliberaMemoria(no->nome);
    ZliberaMemoria(no->valor);
    ZliberaMemoria(no->prefixo);
    no->nome = no->valor = no->prefixo = nullptr;
}

// Both buffers are reused by every token: textoEntreAspas for quoted and element text, nome for
// names.
void parser_constroi(void *eu) {
    ZSoapParser *p = static_cast<ZSoapParser *>(eu);
    ZalocaObjeto(&p->textoEntreAspas, ZStream_rtti);
    ZalocaObjeto(&p->nome, ZStream_rtti);
}

void parser_destroi(void *eu) {
    ZSoapParser *p = static_cast<ZSoapParser *>(eu);
    ZliberaObjeto(p->textoEntreAspas);
    ZliberaObjeto(p->nome);
    p->textoEntreAspas = p->nome = nullptr;
}

// ---- the reader ----

bool tem_mais(ZSoapParser *p) { return ZStream_disponiveis(p->entrada) > 0; }

void pula_brancos(ZSoapParser *p) {
    while (tem_mais(p) && branco(ZStream_peek(p->entrada))) ZStream_get(p->entrada);
}

// A stream that holds nothing may give no string at all; callers get "" instead of null.
const char *texto_de(ZStream *s) {
    const char *t = ZStream_str(s);
    return t != nullptr ? t : "";
}

// What a character reference may name in an ISO-8859-1 text, as XML allows it: tab, line feed, carriage
// return and the rest from the blank up to 0xFF.
bool caractere_permitido(unsigned long v) { return v == '\t' || v == '\n' || v == '\r' || (v >= 0x20 && v <= 0xFF); }

[[noreturn]] void escape_invalido() { ZSOAP_THROW(ZExc_rtti, "Seq\xFC\xEAncia de escape inv\xE1lida."); }

// A byte written as it is: the same characters as a reference may name. A zero would cut the value where the
// handler reads it, and a control byte would go back out in the answer as ill-formed XML.
char byte_permitido(char c) {
    if (!caractere_permitido(static_cast<unsigned char>(c))) escape_invalido();
    return c;
}

// The reference's code, or -1 when "#..." is not a whole decimal (or "x" and hexadecimal) number.
long numero_da_referencia(const char *p, const char *fim) {
    // Worked cases: "233" gives 233 and "x41" gives 0x41, while "x" alone or "2a" gives -1.
    int base = 10;
    if (p < fim && (*p == 'x' || *p == 'X')) {
        base = 16;
        ++p;
    }
    if (p == fim) return -1;
    unsigned long v = 0;
    for (; p < fim; ++p) {
        const char c = *p;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return -1;
        // Past 0xFF nothing is allowed: stop growing there, however many digits follow.
        if (v <= 0xFF) v = v * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
    }
    // v never exceeds 0xFF * 16 + 15 = 4095, so the cast is exact. For example, "x1F600" stops
    // growing at 0x1F6, which caractere_permitido then refuses.
    return static_cast<long>(v);
}

// One character of a request's text. The framework's reader keeps only a reference's low byte, right for HTML
// but not for a request: "&#0;" would cut the value, "&#1;" would come back as a control byte and "&#8364;"
// as another letter. Here a numeric reference must be a whole number naming a character the text can hold, and
// "apos", which SOAP clients write for an apostrophe, is read too; the rest (names, a missing ';') is the
// framework's.
char le_caractere(ZStream *s) {
    // A plain byte is taken as it is, once byte_permitido has checked it.
    if (ZStream_peek(s) != '&') return byte_permitido(ZStream_get(s));
    const char *inicio = s->dados + s->posLeitura + 1;
    // Looks for ';' only among the bytes left after the '&' (disponiveis - 1 of them), so the
    // search stays inside the input.
    const char *fim = static_cast<const char *>(std::memchr(inicio, ';', ZStream_disponiveis(s) - 1));
    if (fim == nullptr) return ZStream_getHtmlChar(s);
    const size_t n = static_cast<size_t>(fim - inicio);
    const bool numerica = n >= 1 && inicio[0] == '#';
    const bool apostrofo = n == 4 && std::memcmp(inicio, "apos", 4) == 0;
    if (!numerica && !apostrofo) return ZStream_getHtmlChar(s);
    // Consumes the '&', the n bytes of the reference and the ';'. "&#233;" has n = 4, so the
    // position moves by 6 and the result is the byte 0xE9.
    s->posLeitura += static_cast<uint32_t>(n) + 2;
    if (apostrofo) return '\'';
    const long v = numero_da_referencia(inicio + 1, fim);
    if (v < 0 || !caractere_permitido(static_cast<unsigned long>(v))) escape_invalido();
    return static_cast<char>(v);
}

// Reads one token into p->token: ZSOAPPARSER_FIM at the end, a separator's own character,
// ZSOAPPARSER_TEXTO for quoted text (kept in textoEntreAspas) or ZSOAPPARSER_NOME (kept in nome).
// For a="x"> the tokens are NOME a, '=', TEXTO x and '>'.
void avanca(ZSoapParser *p) {
    pula_brancos(p);
    if (!tem_mais(p)) {
        p->token = ZSOAPPARSER_FIM;
        return;
    }
    const char c = ZStream_get(p->entrada);
    if (separador(c)) {
        p->token = static_cast<unsigned char>(c);
        return;
    }
    if (c == '"') {
        ZStream_clear(p->textoEntreAspas);
        ZStream_aloca(p->textoEntreAspas, 0);
        while (ZStream_peek(p->entrada) != '"') ZStream_put(p->textoEntreAspas, le_caractere(p->entrada));
        // Consumes the closing quote; references inside the quotes were already resolved by
        // le_caractere.
        ZStream_get(p->entrada);
        p->token = ZSOAPPARSER_TEXTO;
        return;
    }
    // A name token is also an attribute value written without quotes: its bytes are checked as a text's.
    ZStream_clear(p->nome);
    ZStream_put(p->nome, byte_permitido(c));
    while (tem_mais(p)) {
        const char n = ZStream_peek(p->entrada);
        // A separator ends the name and is left for the next call, while a blank ends it and is
        // consumed.
        if (separador(n)) break;
        ZStream_get(p->entrada);
        if (branco(n)) break;
        ZStream_put(p->nome, byte_permitido(n));
    }
    p->token = ZSOAPPARSER_NOME;
}

[[noreturn]] void token_inesperado() { ZSOAP_THROW(ZExcSoap_rtti, "Token inesperado."); }

ZNo *le_elemento(ZSoapParser *p, int profundidade);

// Appends a child just read; a failure frees it.
void acrescenta_lido(ZNo *pai, ZNo *filho) {
    ZContextoTry t;
    ZTRY(t) { ZNo_acrescentaFilho(pai, filho); }
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(filho);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
}

// What follows an opening tag: children up to the parent's closing tag, or a text and a closing tag.
void le_conteudo(ZSoapParser *p, ZNo *no, int profundidade) {
    pula_brancos(p);
    // A '<' as the first non-blank after the opening tag means child elements; anything else is
    // text. So "<a>  </a>" and "<a></a>" both take this path and leave the value null, and
    // ZNo_gravaEm writes such a node back as "<a/>".
    if (ZStream_peek(p->entrada) == '<') {
        for (;;) {
            avanca(p);
            ZNo *filho = le_elemento(p, profundidade + 1);
            // le_elemento gives null on the closing tag, which ends the list of children.
            if (filho == nullptr) return;
            // Attribute names lose their prefix when read, so xsi:nil is found as "nil". A child
            // with nil="true" is freed and left out of the tree.
            const char *nil = ZNo_getAtributo(filho, "nil");
            if (nil != nullptr && std::strcmp(nil, "true") == 0)
                ZliberaObjeto(filho);
            else
                acrescenta_lido(no, filho);
        }
    }
    ZStream_clear(p->textoEntreAspas);
    while (ZStream_peek(p->entrada) != '<') ZStream_put(p->textoEntreAspas, le_caractere(p->entrada));
    ZNo_setValor(no, texto_de(p->textoEntreAspas));
    avanca(p);
    // After the text only a closing tag may follow. An element here means text and elements were
    // mixed, and it is freed before the error is raised.
    ZNo *fecho = le_elemento(p, profundidade + 1);
    if (fecho != nullptr) {
        ZliberaObjeto(fecho);
        ZSOAP_THROW(ZExcSoap_rtti, "Mensagem SOAP mal formada. Esperava tag fechando.");
    }
}

// One tag and, for an opening tag, its content. NULL for a closing tag and for a "<!" tag.
ZNo *le_elemento(ZSoapParser *p, int profundidade) {
    // The caller must already have read the '<' as the current token. Depth counts from 0 at the
    // top element and rises by one for each tag read inside an element.
    if (p->token != '<') token_inesperado();
    if (profundidade > kMaxProfundidade) ZSOAP_THROW(ZExcSoap_rtti, "Mensagem SOAP mal formada.");
    pula_brancos(p);
    // The '!' is peeked before the name is read; such a tag is parsed like any other and then
    // freed.
    const bool exclamacao = tem_mais(p) && ZStream_peek(p->entrada) == '!';
    ZNo *volatile no = nullptr;
    char *volatile atributo = nullptr;
    volatile bool descarta = exclamacao;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&no, ZNo_rtti);
        avanca(p);
        if (p->token == ZSOAPPARSER_NOME) {
            ZNo_setNome(no, texto_de(p->nome));
            avanca(p);
            bool vazio = false;
            while (p->token == ZSOAPPARSER_NOME) {
                // The attribute name is copied because the next avanca overwrites nome. Prefixes
                // are dropped, so xsi:type is stored as "type".
                atributo = ZduplicaString(sem_prefixo(texto_de(p->nome)));
                avanca(p);
                if (p->token != '=') token_inesperado();
                avanca(p);
                // An unquoted value is accepted too, arriving as a name token.
                if (p->token == ZSOAPPARSER_NOME)
                    ZNo_setAtributo(no, atributo, texto_de(p->nome));
                else if (p->token == ZSOAPPARSER_TEXTO)
                    ZNo_setAtributo(no, atributo, texto_de(p->textoEntreAspas));
                else
                    ZSOAP_THROW(ZExcSoap_rtti, "Mensagem SOAP mal formada.");
                ZliberaMemoria(atributo);
                atributo = nullptr;
                avanca(p);
            }
            // A '/' before '>' closes an empty element, which then reads no content.
            if (p->token == '/') {
                vazio = true;
                avanca(p);
            }
            if (p->token != '>') token_inesperado();
            if (!descarta && !vazio) le_conteudo(p, no, profundidade);
        } else if (p->token == '/') {
            avanca(p);
            if (p->token != ZSOAPPARSER_NOME) token_inesperado();
            avanca(p);
            if (p->token != '>') token_inesperado();
            // A closing tag only ends its element: the node built for it is freed and null is
            // returned.
            descarta = true;
        } else {
            token_inesperado();
        }
    }
    // On any error the node under construction is marked for freeing before the error goes on.
    ZCATCH(t, ZExc_rtti) {
        descarta = true;
        ZContextoTry_rethrow();
    }
    // Cleanup runs on both paths: the pending attribute name and, when marked, the node are freed
    // before ZContextoTry_finaliza.
    ZContextoTry_voltaContexto(&t);
    ZliberaMemoria(atributo);
    if (descarta) {
        ZliberaObjeto(no);
        no = nullptr;
    }
    ZContextoTry_finaliza(&t);
    return no;
}

// ---- typed values ----

const char *valor_ou_vazio(ZNo *no) { return no->valor != nullptr ? no->valor : ""; }

// Parses base 10 only. A missing value counts as 0, and text after the digits is ignored, so
// "12abc" gives 12.
long inteiro(ZNo *no) { return no->valor != nullptr ? std::strtol(no->valor, nullptr, 10) : 0; }

double real(ZNo *no) { return no->valor != nullptr ? std::strtod(no->valor, nullptr) : 0.0; }

ZNo *grava(ZNo *no, const char *texto) {
    ZNo_setValor(no, texto);
    return no;
}

ZNo *grava_int(ZNo *no, int valor) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", valor);
    return grava(no, buf);
}

// The match ignores case, so "TRUE" gives 1. A missing value reads as "" and, like any text other
// than true or false, raises a SOAP error.
int booleano(ZNo *no) {
    const char *v = valor_ou_vazio(no);
    if (strcasecmp(v, "true") == 0) return 1;
    if (strcasecmp(v, "false") == 0) return 0;
    ZSOAP_THROW(ZExcSoap_rtti, "valor desconhecido para boolean.");
}

// A missing value gives 0. The parsed fields are taken as local time with daylight saving off,
// then converted by mktime.
time_t data_hora(ZNo *no) {
    if (no->valor == nullptr) return 0;
    struct tm t;
    pvsoapsrv::le_data_hora(no->valor, &t);
    t.tm_isdst = 0;
    return mktime(&t);
}

// Parses the same text as data_hora but converts it with tm_to_zuliano; a missing value gives 0.
int dia_z(ZNo *no) {
    if (no->valor == nullptr) return 0;
    struct tm t;
    pvsoapsrv::le_data_hora(no->valor, &t);
    return tm_to_zuliano(&t);
}

// Writes YYYY-MM-DD, or YYYY-MM-DDThh:mm:ss when com_hora is set, from the local time of valor and
// without a time zone.
ZNo *grava_data(ZNo *no, time_t valor, bool com_hora) {
    struct tm t;
    std::memset(&t, 0, sizeof t);
    BIOSRTC_localtime(&valor, &t);
    char buf[64];
    if (com_hora)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return grava(no, buf);
}

ZNo *grava_dia_z(ZNo *no, int valor) {
    struct tm t;
    zuliano_to_tm(valor, &t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return grava(no, buf);
}

ZNo *grava_double(ZNo *no, double valor) {
    // The buffer is 512 bytes because "%f" writes every integer digit: the largest double has 309
    // of them, plus the point and six decimals. 1.5 is written as "1.500000".
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", valor);
    return grava(no, buf);
}

ZNo *grava_int64(ZNo *no, int64_t valor) {
    char buf[Z64_TAM_TEXTO];
    return grava(no, z64toa(valor, buf));
}

ZNo *grava_ptr(ZNo *no, const void *valor) {
    char buf[64];
    return grava(no, ZObPtrToStr(buf, sizeof buf, valor));
}

// A new child named by n bytes of nome, appended to pai.
ZNo *novo_filho(ZNo *pai, const char *nome, size_t n) {
    ZNo *volatile novo = nullptr;
    char *volatile copia = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        // nome is not terminated after its n bytes, since it points into a path, so a terminated
        // copy is made; the copy is freed on both paths.
        copia = ZduplicaStringTam(nome, n);
        ZalocaObjeto((void *)&novo, ZNo_rtti);
        ZNo_setNome(novo, copia);
        ZNo_acrescentaFilho(pai, novo);
    }
    ZCATCH(t, ZExc_rtti) {
        // A failure frees the new node here, since it is not yet in pai's list.
        ZliberaObjeto(novo);
        novo = nullptr;
        ZContextoTry_rethrow();
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaMemoria(copia);
    ZContextoTry_finaliza(&t);
    return novo;
}

}  // namespace

extern "C" {
// ZExcSoap has ZExc as its base and adds no size, constructor or destructor of its own.
const ZDefinicaoRtti ZExcSoap_definicaoRtti = {ZExc_rtti, "ZExcSoap", 0, nullptr, nullptr};
const ZDefinicaoRtti ZNo_definicaoRtti = {ZOb_rtti, "ZNo", sizeof(ZNo), nullptr, no_destroi};
// The parser's constructor and destructor create and free its two token buffers.
const ZDefinicaoRtti ZSoapParser_definicaoRtti = {ZOb_rtti, "ZSoapParser", sizeof(ZSoapParser), parser_constroi,
                                                 parser_destroi};
}

const ZDefinicaoRtti *ZExcSoap_rtti(void) { return &ZExcSoap_definicaoRtti; }
const ZDefinicaoRtti *ZNo_rtti(void) { return &ZNo_definicaoRtti; }
const ZDefinicaoRtti *ZSoapParser_rtti(void) { return &ZSoapParser_definicaoRtti; }

namespace pvsoapsrv {

// Escapes the XML specials and writes each byte from 0x80 up as a hexadecimal reference, so the
// output stays ASCII. For example, 0xE9 goes out as "&#xE9;", which le_caractere reads back as the
// same byte. The apostrophe is escaped only on request; attribute values, written between double
// quotes, do not need it.
void escreve_escapado(ZStream *s, const char *texto, bool apostrofo) {
    if (texto == nullptr) return;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(texto); *p != '\0'; ++p) {
        switch (*p) {
            case '&': ZStream_puts(s, "&amp;"); break;
            case '<': ZStream_puts(s, "&lt;"); break;
            case '>': ZStream_puts(s, "&gt;"); break;
            case '"': ZStream_puts(s, "&quot;"); break;
            case '\'':
                if (apostrofo)
                    ZStream_puts(s, "&#39;");
                else
                    ZStream_put(s, *p);
                break;
            default:
                if (*p >= 0x80)
                    ZStream_printf(s, "&#x%02X;", *p);
                else
                    ZStream_put(s, *p);
        }
    }
}

}  // namespace pvsoapsrv

// ---- structure ----

ZNo *ZNo_procuraDescendente(ZNo *no, const char *caminho) {
    if (no == nullptr) return nullptr;
    // A null node gives null, and a null or empty path gives the node itself.
    if (caminho == nullptr || caminho[0] == '\0') return no;
    ZNo *atual = no;
    const char *p = caminho;
    for (;;) {
        const char *barra = std::strchr(p, '/');
        // Each segment of the path, up to the next '/', picks the first child with exactly that
        // name. "Body/Resposta" looks for Body among the children, then for Resposta among Body's.
        const size_t n = barra != nullptr ? static_cast<size_t>(barra - p) : std::strlen(p);
        ZNo *achado = nullptr;
        if (atual->filhos != nullptr) {
            for (ZVetorIt it = ZVetor_inicio(atual->filhos); it != ZVetor_fim(atual->filhos); ZVetorIt_anda(&it)) {
                ZNo *f = static_cast<ZNo *>(*it);
                // The test on nome[n] rules out a prefix match, so "Body" does not find "BodyX".
                if (f->nome != nullptr && std::strncmp(f->nome, p, n) == 0 && f->nome[n] == '\0') {
                    achado = f;
                    break;
                }
            }
        }
        if (achado == nullptr) return nullptr;
        atual = achado;
        if (barra == nullptr) return atual;
        p = barra + 1;
    }
}

// Creates a new node for every segment even when a child of that name already exists, so setting
// the same path twice gives two children. An empty or null path returns no itself.
ZNo *ZNo_criaDescendente(ZNo *no, const char *caminho) {
    if (caminho == nullptr || caminho[0] == '\0') return no;
    ZNo *atual = no;
    const char *p = caminho;
    for (;;) {
        const char *barra = std::strchr(p, '/');
        const size_t n = barra != nullptr ? static_cast<size_t>(barra - p) : std::strlen(p);
        atual = novo_filho(atual, p, n);
        if (barra == nullptr) return atual;
        p = barra + 1;
    }
}

// Works like ZNo_procuraDescendente, but a missing tag raises a SOAP error naming the path. When
// several children match, the first is returned.
ZNo *ZNo_getFilhoUnico(ZNo *no, const char *caminho) {
    ZNo *f = ZNo_procuraDescendente(no, caminho);
    if (f == nullptr) {
        ZContextoTry_printf("Tag procurada: %s. ", pvsoapsrv::txt(caminho));
        ZSOAP_THROW(ZExcSoap_rtti, "Faltou tag.");
    }
    return f;
}

// indice counts only the children with that name, so indice 2 gives the third such child and a
// negative one finds nothing.
ZNo *ZNo_getFilho(ZNo *no, const char *nome, int indice) {
    if (no == nullptr || no->filhos == nullptr || nome == nullptr) return nullptr;
    for (ZVetorIt it = ZVetor_inicio(no->filhos); it != ZVetor_fim(no->filhos); ZVetorIt_anda(&it)) {
        ZNo *f = static_cast<ZNo *>(*it);
        if (f->nome != nullptr && std::strcmp(f->nome, nome) == 0 && indice-- == 0) return f;
    }
    return nullptr;
}

ZVetor *ZNo_getFilhos(ZNo *no) { return no->filhos; }

int ZNo_temFilho(ZNo *no) { return no->filhos != nullptr ? 1 : 0; }

void ZNo_acrescentaFilho(ZNo *pai, ZNo *filho) {
    if (pai->filhos == nullptr) ZalocaObjeto(&pai->filhos, ZVetorQueDestroi_rtti);
    // A node sits in one list only: two owners would destroy it twice.
    ZNo_setPai(filho, nullptr);
    ZVetor_poe(pai->filhos, filho);
    filho->pai = pai;
}

// Returns ZVetor_remove's result, or 0 when there is no list. The child's pai is cleared only when
// it was removed and pointed at this parent.
int ZNo_removeFilho(ZNo *pai, ZNo *filho) {
    if (pai->filhos == nullptr) return 0;
    const int r = ZVetor_remove(pai->filhos, filho);
    if (r != 0 && filho->pai == pai) filho->pai = nullptr;
    return r;
}

// Leaves the old parent's list but does not join pai's; only the pointer is set, so children are
// added through ZNo_acrescentaFilho.
ZNo *ZNo_setPai(ZNo *no, ZNo *pai) {
    if (no->pai != nullptr && no->pai->filhos != nullptr) ZVetor_remove(no->pai->filhos, no);
    no->pai = pai;
    return pai;
}

ZNo *ZNo_getPai(ZNo *no) { return no->pai; }

const char *ZNo_setNome(ZNo *no, const char *nome) {
    // The prefix is dropped, so "ns:Item" is stored as "Item"; a prefix written out comes from
    // ZNo_setPrefixo instead.
    troca_texto(&no->nome, nome != nullptr ? sem_prefixo(nome) : nullptr);
    return no->nome;
}

const char *ZNo_getNome(ZNo *no) { return no->nome; }

const char *ZNo_setValor(ZNo *no, const char *valor) {
    troca_texto(&no->valor, valor);
    return no->valor;
}

const char *ZNo_getValor(ZNo *no) { return no->valor; }

// A null valor on a node without attributes does nothing. A zero result from ZDIC_guarda is
// treated as an error only when a value was given. Returns the value as the dictionary now holds
// it.
const char *ZNo_setAtributo(ZNo *no, const char *nome, const char *valor) {
    if (nome == nullptr) return nullptr;
    if (no->atributos == nullptr) {
        if (valor == nullptr) return nullptr;
        no->atributos = novo_dic();
    }
    if (ZDIC_guarda(no->atributos, nome, valor) == 0 && valor != nullptr)
        ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
    return ZDIC_recupera(no->atributos, nome);
}

const char *ZNo_getAtributo(ZNo *no, const char *nome) {
    if (no->atributos == nullptr || nome == nullptr) return nullptr;
    return ZDIC_recupera(no->atributos, nome);
}

const char *ZNo_setPrefixo(ZNo *no, const char *prefixo) {
    troca_texto(&no->prefixo, prefixo);
    return no->prefixo;
}

// The prefix is inherited: the nearest one on the way to the root is used, so a prefix set on an
// outer element is written on every descendant that has none of its own.
const char *ZNo_getPrefixo(ZNo *no) {
    for (ZNo *n = no; n != nullptr; n = n->pai)
        if (n->prefixo != nullptr) return n->prefixo;
    return nullptr;
}

// A nameless node writes only its content, so it can carry a list of siblings. Attribute values
// are escaped but names are not, and a node with neither children nor value is written as an empty
// tag.
void ZNo_gravaEm(ZNo *no, ZStream *s) {
    if (no->nome == nullptr) {
        ZNo_gravaConteudo(no, s);
        return;
    }
    const char *prefixo = ZNo_getPrefixo(no);
    ZStream_put(s, '<');
    if (prefixo != nullptr) ZStream_printf(s, "%s:", prefixo);
    ZStream_puts(s, no->nome);
    if (no->atributos != nullptr) {
        for (ZDIC_ITEM *it = ZDIC_inicio(no->atributos); it != ZDIC_fim(no->atributos); ZDIC_IT_anda(&it)) {
            ZStream_printf(s, " %s=\"", ZDIC_IT_getChave(it));
            pvsoapsrv::escreve_escapado(s, ZDIC_IT_getValor(it));
            ZStream_put(s, '"');
        }
    }
    if (no->filhos == nullptr && no->valor == nullptr) {
        ZStream_puts(s, "/>");
        return;
    }
    ZStream_put(s, '>');
    ZNo_gravaConteudo(no, s);
    ZStream_puts(s, "</");
    if (prefixo != nullptr) ZStream_printf(s, "%s:", prefixo);
    ZStream_printf(s, "%s>", no->nome);
}

// Children are written first and the value after them, so a node with both writes its text after
// its last child.
void ZNo_gravaConteudo(ZNo *no, ZStream *s) {
    if (no->filhos != nullptr)
        for (ZVetorIt it = ZVetor_inicio(no->filhos); it != ZVetor_fim(no->filhos); ZVetorIt_anda(&it))
            ZNo_gravaEm(static_cast<ZNo *>(*it), s);
    pvsoapsrv::escreve_escapado(s, no->valor);
}

// Points the parser at s, reads the first token and one element. *resultado is null for a closing
// or "<!" tag; otherwise the caller owns it.
void ZSoapParser_leNo(ZSoapParser *leitor, ZNo **resultado, ZStream *s) {
    *resultado = nullptr;
    leitor->entrada = s;
    avanca(leitor);
    *resultado = le_elemento(leitor, 0);
}

// Replaces no's content with the element read from s while the node itself stays the same object,
// so pointers to it stay valid. When nothing is read, no is left unchanged.
void ZNo_leDe(ZNo *no, ZStream *s) {
    ZSoapParser *volatile leitor = nullptr;
    ZNo *volatile lido = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&leitor, ZSoapParser_rtti);
        ZNo *r = nullptr;
        ZSoapParser_leNo(leitor, &r, s);
        lido = r;
        if (r != nullptr) {
            // The node keeps its own parent; everything else comes from the element read.
            ZNo *velho = no;
            // The fields are swapped, not copied: no's old content ends up in r, which is freed at
            // the end as lido.
            std::swap(velho->nome, r->nome);
            std::swap(velho->valor, r->valor);
            std::swap(velho->filhos, r->filhos);
            std::swap(velho->atributos, r->atributos);
            std::swap(velho->prefixo, r->prefixo);
            // After the swap, each list's children must point to the node that now holds the list,
            // so r's old children go away with r.
            for (ZNo *lista : {velho, r}) {
                if (lista->filhos == nullptr) continue;
                for (ZVetorIt it = ZVetor_inicio(lista->filhos); it != ZVetor_fim(lista->filhos); ZVetorIt_anda(&it))
                    static_cast<ZNo *>(*it)->pai = lista;
            }
        }
    }
    ZContextoTry_voltaContexto(&t);
    // Freed on both paths; when the read failed, lido is still null.
    ZliberaObjeto(lido);
    ZliberaObjeto(leitor);
    ZContextoTry_finaliza(&t);
}

// Turns typed maps into plain elements, innermost first: each item with key k and value v becomes
// a child named k that holds v's children or text. So <m
// type="ns:Map"><item><key>a</key><value>1</value></item></m> becomes <m><a>1</a></m>.
void ZNo_corrigeMaps(ZNo *no) {
    if (no->filhos != nullptr)
        for (ZVetorIt it = ZVetor_inicio(no->filhos); it != ZVetor_fim(no->filhos); ZVetorIt_anda(&it))
            ZNo_corrigeMaps(static_cast<ZNo *>(*it));
    const char *tipo = ZNo_getAtributo(no, "type");
    const char *dois_pontos = tipo != nullptr ? std::strchr(tipo, ':') : nullptr;
    // Only a type whose part after the first colon is exactly "Map" counts, and a map without
    // items is left as it is.
    if (dois_pontos == nullptr || std::strcmp(dois_pontos + 1, "Map") != 0 || no->filhos == nullptr) return;
    ZVetor *volatile novos = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&novos, ZVetorQueDestroi_rtti);
        for (ZVetorIt it = ZVetor_inicio(no->filhos); it != ZVetor_fim(no->filhos); ZVetorIt_anda(&it)) {
            ZNo *item = static_cast<ZNo *>(*it);
            // An item without a key raises a SOAP error through ZNo_getFilhoUnico.
            const char *chave = ZNo_getString(item, "key");
            ZNo *novo = nullptr;
            ZalocaObjeto(&novo, ZNo_rtti);
            // The new node joins novos before it is named, so a failure from here on frees it with
            // the list.
            ZVetor_poe(novos, novo);
            ZNo_setNome(novo, chave);
            ZNo *valor = ZNo_getFilho(item, "value", 0);
            if (valor == nullptr) continue;  // an item without a value gives an empty node
            if (valor->filhos != nullptr) {
                // The value's children move to the new node rather than being copied.
                std::swap(novo->filhos, valor->filhos);
                for (ZVetorIt f = ZVetor_inicio(novo->filhos); f != ZVetor_fim(novo->filhos); ZVetorIt_anda(&f))
                    static_cast<ZNo *>(*f)->pai = novo;
            } else {
                ZNo_setValor(novo, valor->valor);
            }
        }
    }
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(novos);
        novos = nullptr;
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    ZVetor *velhos = no->filhos;
    no->filhos = novos;
    // The old items' pai is cleared before their list is freed, so none of them reaches into no's
    // list, which is now novos.
    for (ZVetorIt it = ZVetor_inicio(velhos); it != ZVetor_fim(velhos); ZVetorIt_anda(&it))
        static_cast<ZNo *>(*it)->pai = nullptr;
    for (ZVetorIt it = ZVetor_inicio(novos); it != ZVetor_fim(novos); ZVetorIt_anda(&it))
        static_cast<ZNo *>(*it)->pai = no;
    ZliberaObjeto(velhos);
    // Removing the type marks the map as converted, so a second call leaves it alone.
    ZNo_setAtributo(no, "type", nullptr);
}

// ---- typed values ----

const char *ZNo_getString(ZNo *no, const char *caminho) { return valor_ou_vazio(ZNo_getFilhoUnico(no, caminho)); }
const char *ZNo_getStringVal(ZNo *no) { return valor_ou_vazio(no); }
ZNo *ZNo_setString(ZNo *no, const char *caminho, const char *valor) {
    // The nodes on the path are always created anew; see ZNo_criaDescendente.
    return grava(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setStringVal(ZNo *no, const char *valor) { return grava(no, valor); }

const char *ZNo_getAnyType(ZNo *no, const char *caminho) { return valor_ou_vazio(ZNo_getFilhoUnico(no, caminho)); }
// The type argument is not used: the value is written as plain text.
ZNo *ZNo_setAnyType(ZNo *no, const char *, const char *caminho, const char *valor) {
    return grava(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setAnyTypeVal(ZNo *no, const char *, const char *valor) { return grava(no, valor); }

ZNo *ZNo_setDecimal(ZNo *no, const char *caminho, const char *valor) {
    return grava(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setDecimalVal(ZNo *no, const char *valor) { return grava(no, valor); }

// As in every getter here that takes a path, a missing tag raises an error. See booleano for the
// accepted values.
int ZNo_getBoolean(ZNo *no, const char *caminho) { return booleano(ZNo_getFilhoUnico(no, caminho)); }
int ZNo_getBooleanVal(ZNo *no) { return booleano(no); }
ZNo *ZNo_setBoolean(ZNo *no, const char *caminho, int valor) {
    return grava(ZNo_criaDescendente(no, caminho), valor != 0 ? "true" : "false");
}
ZNo *ZNo_setBooleanVal(ZNo *no, int valor) { return grava(no, valor != 0 ? "true" : "false"); }

// Keeps only the low byte, so "300" reads as 44.
unsigned char ZNo_getUnsignedByte(ZNo *no, const char *caminho) {
    return static_cast<unsigned char>(inteiro(ZNo_getFilhoUnico(no, caminho)) & 0xFF);
}
unsigned char ZNo_getUnsignedByteVal(ZNo *no) { return static_cast<unsigned char>(inteiro(no) & 0xFF); }
ZNo *ZNo_setUnsignedByte(ZNo *no, const char *caminho, int valor) {
    return grava_int(ZNo_criaDescendente(no, caminho), valor & 0xFF);
}
ZNo *ZNo_setUnsignedByteVal(ZNo *no, int valor) { return grava_int(no, valor & 0xFF); }

short ZNo_getShort(ZNo *no, const char *caminho) { return static_cast<short>(inteiro(ZNo_getFilhoUnico(no, caminho))); }
short ZNo_getShortVal(ZNo *no) { return static_cast<short>(inteiro(no)); }
// The value is cut to short before it is written, so 70000 is written as 4464.
ZNo *ZNo_setShort(ZNo *no, const char *caminho, int valor) {
    return grava_int(ZNo_criaDescendente(no, caminho), static_cast<short>(valor));
}
ZNo *ZNo_setShortVal(ZNo *no, int valor) { return grava_int(no, static_cast<short>(valor)); }

unsigned short ZNo_getUnsignedShort(ZNo *no, const char *caminho) {
    return static_cast<unsigned short>(inteiro(ZNo_getFilhoUnico(no, caminho)));
}
unsigned short ZNo_getUnsignedShortVal(ZNo *no) { return static_cast<unsigned short>(inteiro(no)); }
ZNo *ZNo_setUnsignedShort(ZNo *no, const char *caminho, int valor) {
    // The value is cut to unsigned short the same way, so -1 is written as 65535.
    return grava_int(ZNo_criaDescendente(no, caminho), static_cast<unsigned short>(valor));
}
ZNo *ZNo_setUnsignedShortVal(ZNo *no, int valor) { return grava_int(no, static_cast<unsigned short>(valor)); }

int ZNo_getInt(ZNo *no, const char *caminho) { return static_cast<int>(inteiro(ZNo_getFilhoUnico(no, caminho))); }
int ZNo_getIntVal(ZNo *no) { return static_cast<int>(inteiro(no)); }
ZNo *ZNo_setInt(ZNo *no, const char *caminho, int valor) { return grava_int(ZNo_criaDescendente(no, caminho), valor); }
ZNo *ZNo_setIntVal(ZNo *no, int valor) { return grava_int(no, valor); }
// These are aliases of the int accessors, with the same int range.
int ZNo_getInteger(ZNo *no, const char *caminho) { return ZNo_getInt(no, caminho); }
int ZNo_getIntegerVal(ZNo *no) { return ZNo_getIntVal(no); }
ZNo *ZNo_setInteger(ZNo *no, const char *caminho, int valor) { return ZNo_setInt(no, caminho, valor); }
ZNo *ZNo_setIntegerVal(ZNo *no, int valor) { return ZNo_setIntVal(no, valor); }
int ZNo_getLong(ZNo *no, const char *caminho) { return ZNo_getInt(no, caminho); }
int ZNo_getLongVal(ZNo *no) { return ZNo_getIntVal(no); }
ZNo *ZNo_setLong(ZNo *no, const char *caminho, int valor) { return ZNo_setInt(no, caminho, valor); }
ZNo *ZNo_setLongVal(ZNo *no, int valor) { return ZNo_setIntVal(no, valor); }

int64_t ZNo_getInt64(ZNo *no, const char *caminho) { return atoz64(ZNo_getFilhoUnico(no, caminho)->valor); }
int64_t ZNo_getInt64Val(ZNo *no) { return atoz64(no->valor); }
ZNo *ZNo_setInt64(ZNo *no, const char *caminho, int64_t valor) {
    return grava_int64(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setInt64Val(ZNo *no, int64_t valor) { return grava_int64(no, valor); }

// Parsed as a double and narrowed; the setters write the float widened, with six decimals.
float ZNo_getFloat(ZNo *no, const char *caminho) { return static_cast<float>(real(ZNo_getFilhoUnico(no, caminho))); }
float ZNo_getFloatVal(ZNo *no) { return static_cast<float>(real(no)); }
ZNo *ZNo_setFloat(ZNo *no, const char *caminho, float valor) {
    return grava_double(ZNo_criaDescendente(no, caminho), static_cast<double>(valor));
}
ZNo *ZNo_setFloatVal(ZNo *no, float valor) { return grava_double(no, static_cast<double>(valor)); }

double ZNo_getDouble(ZNo *no, const char *caminho) { return real(ZNo_getFilhoUnico(no, caminho)); }
double ZNo_getDoubleVal(ZNo *no) { return real(no); }
ZNo *ZNo_setDouble(ZNo *no, const char *caminho, double valor) {
    return grava_double(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setDoubleVal(ZNo *no, double valor) { return grava_double(no, valor); }

// Converts the text written by ZNo_setPtr back into a pointer through ZObStrToPtr.
void *ZNo_getPtr(ZNo *no, const char *caminho) { return ZObStrToPtr(ZNo_getFilhoUnico(no, caminho)->valor); }
ZNo *ZNo_setPtr(ZNo *no, const char *caminho, const void *valor) {
    return grava_ptr(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setPtrVal(ZNo *no, const void *valor) { return grava_ptr(no, valor); }

// Writes only the date part, as YYYY-MM-DD.
ZNo *ZNo_setDate(ZNo *no, const char *caminho, time_t valor) {
    return grava_data(ZNo_criaDescendente(no, caminho), valor, false);
}
ZNo *ZNo_setDateVal(ZNo *no, time_t valor) { return grava_data(no, valor, false); }

time_t ZNo_getDateTime(ZNo *no, const char *caminho) { return data_hora(ZNo_getFilhoUnico(no, caminho)); }
time_t ZNo_getDateTimeVal(ZNo *no) { return data_hora(no); }
ZNo *ZNo_setDateTime(ZNo *no, const char *caminho, time_t valor) {
    return grava_data(ZNo_criaDescendente(no, caminho), valor, true);
}
ZNo *ZNo_setDateTimeVal(ZNo *no, time_t valor) { return grava_data(no, valor, true); }

// The day number is converted with tm_to_zuliano when read and with zuliano_to_tm when written.
int ZNo_getDateZ(ZNo *no, const char *caminho) { return dia_z(ZNo_getFilhoUnico(no, caminho)); }
int ZNo_getDateZVal(ZNo *no) { return dia_z(no); }
ZNo *ZNo_setDateZ(ZNo *no, const char *caminho, int valor) {
    return grava_dia_z(ZNo_criaDescendente(no, caminho), valor);
}
ZNo *ZNo_setDateZVal(ZNo *no, int valor) { return grava_dia_z(no, valor); }
