// Handle, loading, cursors and typed reads of the XML helper.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <libxml/parser.h>

#include "pvformat.h"
#include "pvvalue.h"
#include "xml_internal.h"

namespace pvxml {

// Creates the record behind the handle on first use and reuses an existing one. calloc leaves
// every pointer in the record null, so the freeing code treats a new record as empty. Returns
// false only when the allocation fails.
bool garante_registro(ZXML *h) {
    if (*h != nullptr) return true;
    *h = static_cast<ZXMLREG *>(std::calloc(1, sizeof(ZXMLREG)));
    return *h != nullptr;
}

// Releases the writer, then the document, and nulls both. It then calls aponta_raiz, which resets
// the root and every cursor slot to null, so no slot keeps pointing into freed nodes. It works on
// a record that holds neither a writer nor a document.
void descarta_documento(ZXMLREG *r) {
    if (r->escritor != nullptr) xmlFreeTextWriter(r->escritor);
    if (r->doc != nullptr) xmlFreeDoc(r->doc);
    r->escritor = nullptr;
    r->doc = nullptr;
    aponta_raiz(r);
}

// Each cursor slot restarts at the root element. With no document, the root and all slots become
// null, and slot-based calls then return 5.
void aponta_raiz(ZXMLREG *r) {
    r->raiz = r->doc != nullptr ? xmlDocGetRootElement(r->doc) : nullptr;
    for (xmlNodePtr &s : r->slot) s = r->raiz;
}

}  // namespace pvxml

namespace {

using pvxml::X;

// Indexed by the encoding argument of the loaders. Index 0 and any value outside 1..4 pass null,
// which leaves libxml to detect the encoding from the input itself.
constexpr const char *kCodificacao[] = {nullptr, "UTF-16", "ISO-Latin-1", "ASCII", "HTML"};

// Shared by the string, STRDINAM and file loaders. Returns 1 for a null handle, 2 when the record
// cannot be allocated, 3 when parsing fails or there is no input, and 0 on success. Option bit 1
// drops whitespace-only text nodes.
int carrega(ZXML *h, const char *text, int len, const char *path, int encoding, int options) {
    if (h == nullptr) return 1;
    if (!pvxml::garante_registro(h)) return 2;
    ZXMLREG *r = *h;
    // A document still loaded is freed, not leaked.
    pvxml::descarta_documento(r);
    // For example, encoding 2 selects "ISO-Latin-1", while encoding 7 falls back to null.
    const char *enc = encoding > 0 && encoding < 5 ? kCodificacao[encoding] : nullptr;
    // Parser errors and warnings are silenced and network fetches are refused, so every failure
    // shows up only as code 3.
    int opc = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET;
    if (options & 1) opc |= XML_PARSE_NOBLANKS;
    // A path takes precedence over text. When both are null, doc stays null.
    r->doc = path != nullptr ? xmlReadFile(path, enc, opc)
                             : text != nullptr ? xmlReadMemory(text, len, nullptr, enc, opc) : nullptr;
    // Runs even when parsing failed, so a failed load leaves every slot null rather than pointing
    // at the previous document.
    pvxml::aponta_raiz(r);
    return r->doc != nullptr ? 0 : 3;
}

// Cursor indexes 0 to 5 are valid; -1 is accepted only where a function first checks for it
// itself.
bool slot_ok(int slot) { return slot >= 0 && slot < 6; }

// The node at from (-1 the root); nullptr for a bad or empty from.
xmlNodePtr no_de(ZXML *h, int from) {
    if (*h == nullptr) return nullptr;
    if (from == -1) return (*h)->raiz;
    return slot_ok(from) ? (*h)->slot[from] : nullptr;
}

// Unlike no_de, -1 is not accepted here. Returns null for a missing record, an out-of-range slot,
// or a slot that ZXML_proximo_filho moved past the last child.
xmlNodePtr no_do_slot(ZXML *h, int slot) { return *h != nullptr && slot_ok(slot) ? (*h)->slot[slot] : nullptr; }

// Only element nodes can match. The comparison is byte-for-byte and case-sensitive, and a null tag
// never matches.
bool eh_nome(xmlNodePtr n, const char *tag) {
    return n->type == XML_ELEMENT_NODE && tag != nullptr && std::strcmp(reinterpret_cast<const char *>(n->name), tag) == 0;
}

// Searches only the direct children, not deeper levels, and returns the first match in document
// order.
xmlNodePtr filho_chamado(xmlNodePtr pai, const char *tag) {
    for (xmlNodePtr n = pai->children; n != nullptr; n = n->next)
        if (!xmlIsBlankNode(n) && eh_nome(n, tag)) return n;
    return nullptr;
}

// UTF-8 to ISO-8859-1; false when the text is not valid UTF-8.
bool utf8_para_latin1(const std::string &in, std::string &out) {
    // When false is returned, out holds a partial conversion; texto_do_no discards it.
    out.clear();
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int seguem;
        unsigned long v;
        // The lead byte gives the number of continuation bytes and its own payload bits. The 5-
        // and 6-byte lead forms are accepted too. A stray continuation byte, 0xFE or 0xFF as a
        // lead byte rejects the whole text.
        if ((c & 0xE0) == 0xC0) seguem = 1, v = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) seguem = 2, v = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) seguem = 3, v = c & 0x07;
        else if ((c & 0xFC) == 0xF8) seguem = 4, v = c & 0x03;
        else if ((c & 0xFE) == 0xFC) seguem = 5, v = c & 0x01;
        else return false;
        // The whole sequence must fit: a 2-byte sequence starting at i needs index i+1 to exist.
        if (i + seguem >= in.size()) return false;
        for (int k = 1; k <= seguem; ++k) {
            const unsigned char d = in[i + k];
            if ((d & 0xC0) != 0x80) return false;
            // For example, bytes C3 A9 give v = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which fits
            // in one Latin-1 byte.
            v = (v << 6) | (d & 0x3F);
        }
        // Code points above 255 have no Latin-1 form and become one space. For example, E2 82 AC
        // (U+20AC) yields ' '.
        out += v <= 255 ? static_cast<char>(v) : ' ';
        i += seguem + 1;
    }
    return true;
}

// The node's text (its text and entity children); false when it has none.
bool texto_do_no(xmlNodePtr n, bool utf8, std::string &out) {
    out.clear();
    // Concatenates the text of the child list, with entity references replaced by their content
    // (inLine 1). A node with no children gives null, so out stays empty and false is returned.
    xmlChar *t = xmlNodeListGetString(n->doc, n->children, 1);
    if (t == nullptr) return false;
    out = reinterpret_cast<const char *>(t);
    xmlFree(t);
    // libxml hands back UTF-8. In UTF-8 mode it is converted to Latin-1, and text that is not
    // valid UTF-8 becomes empty with a false result.
    if (utf8) {
        std::string latin1;
        if (!utf8_para_latin1(out, latin1)) {
            out.clear();
            return false;
        }
        out = latin1;
    }
    return true;
}

// Truncates silently and still returns 0, unless option bit 1 asks for strict mode, which returns
// 10 instead. For example, with size 5 and text "abcdef", the default copies "abcd" plus the
// terminator, while bit 1 returns 10 and leaves dst untouched. A null dst or a size of 0 or less
// copies nothing and returns 0.
int copia_para(const std::string &t, char *dst, int size, int options) {
    if (dst == nullptr || size <= 0) return 0;
    if ((options & 1) && static_cast<int>(t.size()) > size - 1) return 10;
    const size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
    std::memcpy(dst, t.data(), n);
    dst[n] = '\0';
    return 0;
}

// Returns 0 when equal, 9 when different, 1 for a null handle and 5 when the slot has no node. A
// node without text compares as "", so a null text matches an empty node.
int compara(ZXML *h, int slot, const char *text, bool utf8) {
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    std::string t;
    // The false result is ignored on purpose here, so missing text behaves like empty text.
    texto_do_no(n, utf8, t);
    return t == (text != nullptr ? text : "") ? 0 : 9;
}

int extrai(ZXML *h, int slot, char *dst, int size, int options, bool utf8) {
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    std::string t;
    // An empty node or undecodable UTF-8 therefore yields an empty string in dst with code 0.
    texto_do_no(n, utf8, t);
    return copia_para(t, dst, size, options);
}

// Returns 42 when s is null or STRDINAM creation fails.
int extrai_strdinam(ZXML *h, int slot, STRDINAM **s, bool utf8) {
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    std::string t;
    texto_do_no(n, utf8, t);
    return s != nullptr && STRDINAM_cria_inic(s, t.c_str()) == 0 && *s != nullptr ? 0 : 42;
}

// The text of the first non-blank child named tag of the node at from; 0, 1, 6, 7.
int texto_de_tag(ZXML *h, int from, const char *tag, bool utf8, std::string &out) {
    if (h == nullptr) return 1;
    xmlNodePtr pai = no_de(h, from);
    if (pai == nullptr) return 6;
    xmlNodePtr n = filho_chamado(pai, tag);
    if (n == nullptr) return 7;
    // A tag that is found but has no text still returns 0, with out empty.
    texto_do_no(n, utf8, out);
    return 0;
}

// Caps the text at limite bytes. The value, compact and binary readers use this with limits of 49
// and 199.
int texto_curto(ZXML *h, int from, const char *tag, bool utf8, size_t limite, std::string &out) {
    const int rc = texto_de_tag(h, from, tag, utf8, out);
    if (out.size() > limite) out.resize(limite);
    return rc;
}

// Expects exactly 19 characters laid out as DD?MM?AAAA?hh?mm?ss, or AAAA?MM?DD?hh?mm?ss when
// ano_primeiro is set. The separator characters are never checked. Returns 10 for more than 49
// characters and 13 for any other length that is not 19.
int extrai_data(ZXML *h, int from, const char *tag, bool utf8, bool ano_primeiro, int *day, int *month, int *year,
                int *hour, int *minute, int *second) {
    std::string t;
    const int rc = texto_de_tag(h, from, tag, utf8, t);
    if (rc != 0) return rc;
    if (t.size() > 49) return 10;
    if (t.size() != 19) return 13;
    // atoi accepts no error signal, so a non-digit field yields 0 or its leading digits.
    auto campo = [&](size_t pos, size_t n) { return std::atoi(t.substr(pos, n).c_str()); };
    // Null output pointers are skipped, so a caller can ask only for the fields it needs.
    int *saidas[6] = {day, month, year, hour, minute, second};
    const int valores[6] = {ano_primeiro ? campo(8, 2) : campo(0, 2), ano_primeiro ? campo(5, 2) : campo(3, 2),
                            ano_primeiro ? campo(0, 4) : campo(6, 4), campo(11, 2), campo(14, 2), campo(17, 2)};
    for (int i = 0; i < 6; ++i)
        if (saidas[i] != nullptr) *saidas[i] = valores[i];
    return 0;
}

// Uses the standard alphabet. Any other character, including line breaks, maps to -1.
int valor_base64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes standard base64, skipping characters outside the alphabet and stopping at the first '='.
std::string decodifica_base64(const std::string &t) {
    std::string out;
    int grupo[4];
    int n = 0;
    bool fim = false;
    // Flushes n collected sextets: 2 give one byte, 3 give two, 4 give three, and a single
    // leftover sextet is dropped. For example, "TWE" gives 19, 22 and 4; v = 19<<18 | 22<<12 |
    // 4<<6 = 0x4D6100, which yields 'M' and 'a'.
    auto fecha = [&]() {
        if (n < 2) return false;
        for (int k = n; k < 4; ++k) grupo[k] = 0;
        const unsigned long v = (grupo[0] << 18) | (grupo[1] << 12) | (grupo[2] << 6) | grupo[3];
        out += static_cast<char>((v >> 16) & 0xFF);
        if (n >= 3) out += static_cast<char>((v >> 8) & 0xFF);
        if (n >= 4) out += static_cast<char>(v & 0xFF);
        const bool completo = n == 4;
        n = 0;
        return completo;
    };
    for (char c : t) {
        if (c == '=') {
            fim = true;
            break;
        }
        const int v = valor_base64(c);
        if (v < 0) continue;
        grupo[n++] = v;
        if (n == 4) fecha();
    }
    (void)fim;
    // Flushes a trailing partial group left by '=' or by the end of the input.
    if (n > 0) fecha();
    return out;
}

}  // namespace

extern "C" {

// Must run before any other call so that *h is null. The record itself is created by the first
// loader, writer or copy.
void ZXML_inicializa(ZXML *h) {
    if (h != nullptr) *h = nullptr;
}

// Frees the saved-string buffer, the document and the writer, then the record. The handle is
// nulled, so a second call does nothing. Pointers handed out by ZXML_grava_xml_em_string are
// invalid afterwards.
void ZXML_descarta(ZXML *h) {
    if (h == nullptr || *h == nullptr) return;
    if ((*h)->saida != nullptr) xmlBufferFree((*h)->saida);
    pvxml::descarta_documento(*h);
    std::free(*h);
    *h = nullptr;
}

int ZXML_opc_carrega_string(ZXML *h, const char *text, int encoding, int options) {
    // The length comes from strlen, so text must be NUL-terminated. A null text ends as code 3.
    return carrega(h, text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0, nullptr, encoding, options);
}
int ZXML_opc_carrega_STRDINAM(ZXML *h, STRDINAM *s, int encoding, int options) {
    return ZXML_opc_carrega_string(h, s != nullptr ? STRDINAM_str(s) : nullptr, encoding, options);
}
int ZXML_opc_carrega_arquivo(ZXML *h, const char *path, int encoding, int options) {
    // A null path reaches carrega with no input at all, which yields code 3 once the record
    // exists.
    if (path == nullptr) return carrega(h, nullptr, 0, nullptr, encoding, options);
    return carrega(h, nullptr, 0, path, encoding, options);
}
// Uses the defaults: automatic encoding detection and whitespace-only text nodes kept.
int ZXML_carrega_string(ZXML *h, const char *text) { return ZXML_opc_carrega_string(h, text, 0, 0); }
int ZXML_carrega_STRDINAM(ZXML *h, STRDINAM *s) { return ZXML_opc_carrega_STRDINAM(h, s, 0, 0); }
int ZXML_carrega_arquivo(ZXML *h, const char *path) { return ZXML_opc_carrega_arquivo(h, path, 0, 0); }

// Reads the root from the document rather than from the cached root. Returns 1 only when the root
// element's name equals name exactly, and 0 otherwise, including when there is no document.
int ZXML_root_igual(ZXML *h, const char *name) {
    if (h == nullptr || *h == nullptr || (*h)->doc == nullptr) return 0;
    xmlNodePtr r = xmlDocGetRootElement((*h)->doc);
    return r != nullptr && eh_nome(r, name) ? 1 : 0;
}

// Moves the slot to the first child element named tag under from, where from is -1 for the root or
// any slot, including this one. On failure the slot keeps its old node. Returns 5 for a bad slot,
// 6 for an empty from and 7 when no child matches.
int ZXML_posiciona_em_tag(ZXML *h, int slot, int from, const char *tag) {
    if (h == nullptr) return 1;
    if (!slot_ok(slot) || *h == nullptr) return 5;
    xmlNodePtr pai = no_de(h, from);
    if (pai == nullptr) return 6;
    xmlNodePtr n = filho_chamado(pai, tag);
    if (n == nullptr) return 7;
    (*h)->slot[slot] = n;
    return 0;
}

// Descends one level per name in a null-terminated variadic list. For example, (h, 0, -1, "a",
// "b", nullptr) puts slot 0 on root/a/b. The slot changes only when every name is found; otherwise
// 11 is returned. With no names at all, the slot takes the from node itself.
int ZXML_procura_subnivel(ZXML *h, int slot, int from, ...) {
    if (h == nullptr) return 1;
    if (!slot_ok(slot) || *h == nullptr) return 5;
    xmlNodePtr n = no_de(h, from);
    if (n == nullptr) return 6;
    va_list ap;
    va_start(ap, from);
    int rc = 0;
    // The trailing null pointer is required, because the loop reads names until it meets one.
    for (const char *t = va_arg(ap, const char *); t != nullptr; t = va_arg(ap, const char *))
        if ((n = filho_chamado(n, t)) == nullptr) {
            rc = 11;
            break;
        }
    va_end(ap);
    if (rc == 0) (*h)->slot[slot] = n;
    return rc;
}

// Puts the slot on the very first child of from, which may be a blank text node or a non-element.
// Callers check it with ZXML_compara_tag and advance with ZXML_proximo_filho. Returns 14 when from
// has no children.
int ZXML_inicia_varredura(ZXML *h, int slot, int from) {
    if (h == nullptr) return 1;
    if (!slot_ok(slot) || *h == nullptr) return 5;
    xmlNodePtr pai = no_de(h, from);
    if (pai == nullptr) return 6;
    if (pai->children == nullptr) return 14;
    (*h)->slot[slot] = pai->children;
    return 0;
}

// Moves to the next sibling, skipping whitespace-only nodes. At the end the slot becomes null and
// 14 is returned. After that, calls on this slot return 5, or 7 for ZXML_atualiza_conteudo, until
// it is positioned again.
int ZXML_proximo_filho(ZXML *h, int slot) {
    if (h == nullptr) return 1;
    if (!slot_ok(slot) || *h == nullptr) return 5;
    xmlNodePtr n = (*h)->slot[slot];
    if (n != nullptr)
        for (n = n->next; n != nullptr && xmlIsBlankNode(n); n = n->next) {
        }
    (*h)->slot[slot] = n;
    return n != nullptr ? 0 : 14;
}

int ZXML_compara_tag(ZXML *h, int slot, const char *name) {
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    // A blank node never matches. Unlike eh_nome, the node type is not checked here. Returns 16 on
    // any mismatch.
    return !xmlIsBlankNode(n) && name != nullptr && xmlStrEqual(n->name, X(name)) ? 0 : 16;
}

int ZXML_compara_conteudo(ZXML *h, int slot, const char *text) { return compara(h, slot, text, false); }
// The UTF-8 variants convert the node text to Latin-1 before comparing, so text is compared as
// Latin-1 bytes.
int ZXML_compara_UTF8_conteudo(ZXML *h, int slot, const char *text) { return compara(h, slot, text, true); }
int ZXML_compara_STRDINAM_conteudo(ZXML *h, int slot, STRDINAM *s) {
    // A null STRDINAM compares against "".
    return compara(h, slot, s != nullptr ? STRDINAM_str(s) : "", false);
}
int ZXML_compara_STRDINAM_UTF8_conteudo(ZXML *h, int slot, STRDINAM *s) {
    return compara(h, slot, s != nullptr ? STRDINAM_str(s) : "", true);
}

// Option bit 1 turns truncation into error 10.
int ZXML_extrai_conteudo(ZXML *h, int slot, char *dst, int size, int options) {
    return extrai(h, slot, dst, size, options, false);
}
int ZXML_extrai_UTF8_conteudo(ZXML *h, int slot, char *dst, int size, int options) {
    return extrai(h, slot, dst, size, options, true);
}
int ZXML_extrai_STRDINAM_conteudo(ZXML *h, int slot, STRDINAM **s) { return extrai_strdinam(h, slot, s, false); }
int ZXML_extrai_STRDINAM_UTF8_conteudo(ZXML *h, int slot, STRDINAM **s) { return extrai_strdinam(h, slot, s, true); }

// The attribute value is copied as libxml returns it, without any Latin-1 conversion. Returns 15
// when name is null or the attribute is absent.
int ZXML_extrai_propriedade(ZXML *h, int slot, char *dst, int size, int options, const char *name) {
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    xmlChar *v = name != nullptr ? xmlGetProp(n, X(name)) : nullptr;
    if (v == nullptr) return 15;
    const std::string t = reinterpret_cast<const char *>(v);
    xmlFree(v);
    return copia_para(t, dst, size, options);
}

int ZXML_extrai_STRDINAM_propriedade(ZXML *h, int slot, STRDINAM **s, int ignored, const char *name) {
    (void)ignored;
    if (h == nullptr) return 1;
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    xmlChar *v = name != nullptr ? xmlGetProp(n, X(name)) : nullptr;
    if (v == nullptr) return 15;
    // The value is freed on both outcomes, and 42 covers a null s as well as a failed creation.
    const int ok = s != nullptr && STRDINAM_cria_inic(s, reinterpret_cast<const char *>(v)) == 0 && *s != nullptr;
    xmlFree(v);
    return ok ? 0 : 42;
}

// Replaces all children of the slot's node with the given text, and a null text empties the node.
// The text is escaped first so that '&' and '<' are stored literally rather than read by
// xmlNodeSetContent as markup or entity references.
int ZXML_atualiza_conteudo(ZXML *h, int slot, const char *text) {
    if (h == nullptr) return 1;
    if (!slot_ok(slot) || *h == nullptr) return 5;
    xmlNodePtr n = (*h)->slot[slot];
    if (n == nullptr) return 7;
    xmlChar *esc = xmlEncodeSpecialChars(n->doc, X(text != nullptr ? text : ""));
    xmlNodeSetContent(n, esc);
    xmlFree(esc);
    return 0;
}

// These from/tag readers look the child up directly and never move a slot.
int ZXML_extrai_texto_de_tag(ZXML *h, int from, const char *tag, char *dst, int size, int options) {
    std::string t;
    const int rc = texto_de_tag(h, from, tag, false, t);
    return rc != 0 ? rc : copia_para(t, dst, size, options);
}
int ZXML_extrai_UTF8_texto_de_tag(ZXML *h, int from, const char *tag, char *dst, int size, int options) {
    std::string t;
    const int rc = texto_de_tag(h, from, tag, true, t);
    return rc != 0 ? rc : copia_para(t, dst, size, options);
}

static int strdinam_de_tag(ZXML *h, int from, const char *tag, STRDINAM **s, bool utf8) {
    std::string t;
    const int rc = texto_de_tag(h, from, tag, utf8, t);
    if (rc != 0) return rc;
    // A null s or a failed creation gives 42, and only after the tag was found.
    return s != nullptr && STRDINAM_cria_inic(s, t.c_str()) == 0 && *s != nullptr ? 0 : 42;
}
int ZXML_extrai_STRDINAM_de_tag(ZXML *h, int from, const char *tag, STRDINAM **s, int ignored) {
    (void)ignored;
    return strdinam_de_tag(h, from, tag, s, false);
}
int ZXML_extrai_STRDINAM_UTF8_de_tag(ZXML *h, int from, const char *tag, STRDINAM **s, int ignored) {
    (void)ignored;
    return strdinam_de_tag(h, from, tag, s, true);
}

// The text is capped at 49 bytes and handed to _VALOR_atov. On any lookup error, v is left
// untouched.
static int valor(ZXML *h, int from, const char *tag, void *v, bool utf8) {
    std::string t;
    const int rc = texto_curto(h, from, tag, utf8, 49, t);
    if (rc == 0 && v != nullptr) _VALOR_atov(v, t.c_str());
    return rc;
}
int ZXML_extrai_valor(ZXML *h, int from, const char *tag, void *v) { return valor(h, from, tag, v, false); }
int ZXML_extrai_UTF8_valor(ZXML *h, int from, const char *tag, void *v) { return valor(h, from, tag, v, true); }

// The text is capped at 199 bytes before Zalfapack receives it together with n.
static int compacto(ZXML *h, int from, const char *tag, void *dst, int n, bool utf8) {
    std::string t;
    const int rc = texto_curto(h, from, tag, utf8, 199, t);
    if (rc == 0 && dst != nullptr) Zalfapack(dst, t.c_str(), n);
    return rc;
}
int ZXML_extrai_compacto(ZXML *h, int from, const char *tag, void *dst, int n) {
    return compacto(h, from, tag, dst, n, false);
}
int ZXML_extrai_UTF8_compacto(ZXML *h, int from, const char *tag, void *dst, int n) {
    return compacto(h, from, tag, dst, n, true);
}

// A len above 8 returns 12 before the tag is looked up. The text, capped at 49 bytes, is converted
// by _ato8 into a zeroed 8-byte buffer, and its first len bytes are copied out.
static int binario(ZXML *h, int from, const char *tag, void *dst, int len, bool utf8) {
    if (len > 8) return 12;
    std::string t;
    const int rc = texto_curto(h, from, tag, utf8, 49, t);
    if (rc != 0) return rc;
    unsigned char v[8] = {};
    _ato8(v, t.c_str());
    if (dst != nullptr && len > 0) std::memcpy(dst, v, len);
    return 0;
}
int ZXML_extrai_binario(ZXML *h, int from, const char *tag, void *dst, int len) {
    return binario(h, from, tag, dst, len, false);
}
int ZXML_extrai_UTF8_binario(ZXML *h, int from, const char *tag, void *dst, int len) {
    return binario(h, from, tag, dst, len, true);
}

// The plain variants use the same day-first layout as the DD_MM_AAAA variants.
int ZXML_extrai_data(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi, int *s) {
    return extrai_data(h, from, tag, false, false, d, m, a, hh, mi, s);
}
int ZXML_extrai_UTF8_data(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi, int *s) {
    return extrai_data(h, from, tag, true, false, d, m, a, hh, mi, s);
}
int ZXML_extrai_data_DD_MM_AAAA(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi,
                                int *s) {
    return extrai_data(h, from, tag, false, false, d, m, a, hh, mi, s);
}
int ZXML_extrai_UTF8_data_DD_MM_AAAA(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi,
                                     int *s) {
    return extrai_data(h, from, tag, true, false, d, m, a, hh, mi, s);
}
int ZXML_extrai_data_AAAA_MM_DD(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi,
                                int *s) {
    return extrai_data(h, from, tag, false, true, d, m, a, hh, mi, s);
}
int ZXML_extrai_UTF8_data_AAAA_MM_DD(ZXML *h, int from, const char *tag, int *d, int *m, int *a, int *hh, int *mi,
                                     int *s) {
    return extrai_data(h, from, tag, true, true, d, m, a, hh, mi, s);
}

// The tag text is decoded raw, without Latin-1 conversion. Returns 40 when the file cannot be
// opened. The file is opened before decoding, so a tag whose text decodes to nothing still creates
// an empty file.
int ZXML_extrai_base64_para_arquivo(ZXML *h, int from, const char *tag, const char *path) {
    std::string t;
    const int rc = texto_de_tag(h, from, tag, false, t);
    if (rc != 0) return rc;
    FILE *f = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (f == nullptr) return 40;
    const std::string bytes = decodifica_base64(t);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // A short write or a failed close returns 41 and removes the incomplete file.
    if (std::fclose(f) != 0 || !ok) {
        std::remove(path);
        return 41;
    }
    return 0;
}

}  // extern "C"
