// Saving, node copies, the streaming writer and the record-table entry points of the XML helper.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "pvvalue.h"
#include "xml_internal.h"

namespace pvxml {

// Serializes doc into a fresh buffer and copies it into out. Option bit 1 omits the XML
// declaration. Returns 17 when the buffer cannot be created, 19 when the save context cannot be
// created, and 20 when saving fails. The buffer is freed on every path.
int salva_texto(xmlDocPtr doc, int options, std::string &out) {
    xmlBufferPtr buf = xmlBufferCreate();
    if (buf == nullptr) return 17;
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, nullptr, (options & 1) ? XML_SAVE_NO_DECL : 0);
    if (ctx == nullptr) {
        xmlBufferFree(buf);
        return 19;
    }
    const long rc = xmlSaveDoc(ctx, doc);
    xmlSaveClose(ctx);
    if (rc < 0) {
        xmlBufferFree(buf);
        return 20;
    }
    out.assign(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return 0;
}

}  // namespace pvxml

namespace {

using pvxml::X;

// Binary mode writes the bytes unchanged. Returns false for a null path, a failed open, a short
// write or a failed close.
bool grava_arquivo_texto(const char *path, const std::string &t) {
    FILE *f = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (f == nullptr) return false;
    const bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    return std::fclose(f) == 0 && ok;
}

// Writer calls: 0 with the writer in *w, or 1, 18, 33.
int escritor(ZXML *h, xmlTextWriterPtr &w) {
    // Returns 18 when there is no record yet and 33 when no writer is open.
    if (h == nullptr) return 1;
    if (*h == nullptr) return 18;
    w = (*h)->escritor;
    return w != nullptr ? 0 : 33;
}

// Every writer error discards the document and the writer together. After a failure the handle is
// empty, and later writer calls return 33 until cria starts again.
int falha(ZXML *h, int code) {
    pvxml::descarta_documento(*h);
    return code;
}

// Keeps null as null so libxml omits the prefix or namespace.
const xmlChar *XN(const char *s) { return s != nullptr ? X(s) : nullptr; }

// A null text becomes "". Filter 1 replaces each byte that std::isprint rejects in the current
// locale with a space. Filter 2 converts Latin-1 to UTF-8. Any other value passes the text
// unchanged.
std::string filtra(const char *text, int filter) {
    std::string t = text != nullptr ? text : "";
    if (filter == 1) {
        for (char &c : t)
            if (!std::isprint(static_cast<unsigned char>(c))) c = ' ';
    } else if (filter == 2) {
        // Each Latin-1 byte becomes at most two UTF-8 bytes, so twice the size plus slack is
        // enough; for example, 10 input bytes get a 53-byte buffer. A failed conversion yields "".
        std::string out(t.size() * 2 + 33, '\0');
        int out_len = static_cast<int>(out.size()), in_len = static_cast<int>(t.size());
        if (isolat1ToUTF8(reinterpret_cast<unsigned char *>(&out[0]), &out_len,
                          reinterpret_cast<const unsigned char *>(t.data()), &in_len) < 0)
            out_len = 0;
        out.resize(out_len);
        return out;
    }
    return t;
}

int grava_tag(ZXML *h, const char *prefix, const char *name, const char *ns_uri, const char *text, int filter) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0) return rc;
    // A null name succeeds without writing anything.
    if (name == nullptr) return 0;
    const std::string t = filtra(text, filter);
    // Returns 35 on failure, after the document has been discarded.
    if (xmlTextWriterWriteElementNS(w, XN(prefix), X(name), XN(ns_uri), X(t.c_str())) < 0) return falha(h, 35);
    return 0;
}

int grava_binario(ZXML *h, const char *prefix, const char *name, const char *ns_uri, const void *bytes, int len) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0) return rc;
    // The writer is checked first, so a missing writer is reported before an oversized len gives
    // 12.
    if (len > 8) return 12;
    unsigned char v[8] = {};
    // Shorter values are zero-padded into the 8-byte buffer before _8toa formats them, and the
    // result is written with filter 1.
    if (bytes != nullptr && len > 0) std::memcpy(v, bytes, len);
    char texto[32];
    _8toa(texto, v);
    return grava_tag(h, prefix, name, ns_uri, texto, 1);
}

// Opens a writer that builds a new in-memory document and starts its root element. Returns 0
// without doing anything when a writer is already open, so the new root is ignored. Returns 22
// when a loaded or finished document exists. Codes 23 to 25, including a null root, discard
// everything.
int cria(ZXML *h, const char *prefix, const char *root, const char *ns_uri) {
    if (h == nullptr) return 1;
    if (!pvxml::garante_registro(h)) return 2;
    ZXMLREG *r = *h;
    if (r->escritor != nullptr) return 0;
    if (r->doc != nullptr) return 22;
    r->escritor = xmlNewTextWriterDoc(&r->doc, 0);
    if (r->escritor == nullptr) return falha(h, 23);
    // The written document declares version 1.0 and the ISO-8859-1 encoding.
    if (xmlTextWriterStartDocument(r->escritor, "1.0", "ISO-8859-1", nullptr) < 0) return falha(h, 24);
    if (root == nullptr || xmlTextWriterStartElementNS(r->escritor, XN(prefix), X(root), XN(ns_uri)) < 0)
        return falha(h, 25);
    return 0;
}

// Saves the document into the record's saida buffer and returns in *text a pointer into it. The
// handle keeps ownership of that buffer. The pointer stays valid until ZXML_libera_string_gravado,
// ZXML_descarta or a failed save frees the buffer. The buffer is reused by later calls while it
// exists.
int salva_string(ZXML *h, char **text, int options) {
    if (h == nullptr) return 1;
    ZXMLREG *r = *h;
    if (r == nullptr) return 18;
    if (r->doc == nullptr) return 21;
    if (r->saida == nullptr && (r->saida = xmlBufferCreate()) == nullptr) return 17;
    auto libera = [&](int code) {
        xmlBufferFree(r->saida);
        r->saida = nullptr;
        return code;
    };
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(r->saida, nullptr, (options & 1) ? XML_SAVE_NO_DECL : 0);
    if (ctx == nullptr) return libera(19);
    const long rc = xmlSaveDoc(ctx, r->doc);
    xmlSaveClose(ctx);
    if (rc < 0) return libera(20);
    if (text != nullptr) *text = reinterpret_cast<char *>(const_cast<xmlChar *>(xmlBufferContent(r->saida)));
    return 0;
}

// Same slot lookup as in the reading code; -1 is not accepted.
xmlNodePtr no_do_slot(ZXML *h, int slot) {
    return *h != nullptr && slot >= 0 && slot < 6 ? (*h)->slot[slot] : nullptr;
}

// Copies the node recursively into a temporary document as its root, so it can be serialized on
// its own. The temporary document is always freed. Returns 5, 38 or 37, or the code from
// salva_texto.
int no_em_texto(ZXML *h, int slot, int options, std::string &out) {
    xmlNodePtr n = no_do_slot(h, slot);
    if (n == nullptr) return 5;
    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    if (doc == nullptr) return 38;
    xmlNodePtr copia = xmlDocCopyNode(n, doc, 1);
    if (copia == nullptr) {
        xmlFreeDoc(doc);
        return 37;
    }
    xmlDocSetRootElement(doc, copia);
    const int rc = pvxml::salva_texto(doc, options, out);
    xmlFreeDoc(doc);
    return rc;
}

// Collects a null-terminated variadic list of names. The caller owns va_start and va_end.
std::vector<const char *> caminho(va_list ap) {
    std::vector<const char *> tags;
    for (const char *t = va_arg(ap, const char *); t != nullptr; t = va_arg(ap, const char *)) tags.push_back(t);
    return tags;
}

}  // namespace

extern "C" {

// Returns 4 for every failure, including no record, no document or a null path. libxml writes the
// file itself, declaration included.
int ZXML_grava_xml_em_arquivo(ZXML *h, const char *path) {
    if (h == nullptr) return 1;
    if (*h == nullptr || (*h)->doc == nullptr || path == nullptr) return 4;
    return xmlSaveFile(path, (*h)->doc) < 0 ? 4 : 0;
}

int ZXML_grava_opc_xml_em_arquivo(ZXML *h, const char *path, int options) {
    // Any non-zero options value, even one without bit 1, takes the text path below.
    if (options == 0) return ZXML_grava_xml_em_arquivo(h, path);
    if (h == nullptr) return 1;
    if (*h == nullptr || (*h)->doc == nullptr) return 4;
    std::string t;
    if (pvxml::salva_texto((*h)->doc, options, t) != 0 || !grava_arquivo_texto(path, t)) return 4;
    return 0;
}

int ZXML_grava_opc_xml_em_string(ZXML *h, char **text, int options) { return salva_string(h, text, options); }
int ZXML_grava_xml_em_string(ZXML *h, char **text) { return salva_string(h, text, 0); }

// Frees the buffer behind the last saved string, invalidating the pointer returned for it. It does
// nothing when no buffer exists.
void ZXML_libera_string_gravado(ZXML *h) {
    if (h == nullptr || *h == nullptr || (*h)->saida == nullptr) return;
    xmlBufferFree((*h)->saida);
    (*h)->saida = nullptr;
}

int ZXML_grava_opc_xml_em_STRDINAM(ZXML *h, STRDINAM **s, int options) {
    char *text = nullptr;
    const int rc = salva_string(h, &text, options);
    if (rc != 0) return rc;
    // The saved text is copied into the STRDINAM and the buffer is released at once, so the caller
    // has no separate release to make.
    const bool ok = s != nullptr && STRDINAM_cria_inic(s, text) == 0 && *s != nullptr;
    ZXML_libera_string_gravado(h);
    return ok ? 0 : 42;
}
int ZXML_grava_xml_em_STRDINAM(ZXML *h, STRDINAM **s) { return ZXML_grava_opc_xml_em_STRDINAM(h, s, 0); }

// Appends a child element with the given text under the root (-1) or under the slot's node.
// xmlNewTextChild escapes special characters in text. A null name succeeds without effect. Returns
// 31 when there is no root, 5 for a bad slot and 39 when creation fails.
int ZXML_adiciona_tag(ZXML *h, int slot, const char *name, const char *text) {
    if (h == nullptr) return 1;
    if (name == nullptr) return 0;
    xmlNodePtr pai;
    if (slot == -1) {
        pai = *h != nullptr ? (*h)->raiz : nullptr;
        if (pai == nullptr) return 31;
    } else if ((pai = no_do_slot(h, slot)) == nullptr) {
        return 5;
    }
    return xmlNewTextChild(pai, nullptr, X(name), X(text != nullptr ? text : "")) != nullptr ? 0 : 39;
}

// Copies the source's root (-1) or its slot node into h, creating the record and an empty document
// when needed. With slot -1, the copy goes under the existing root, or becomes the root when there
// is none. Only in that second case are the root and cursors reset.
int ZXML_copia_no(ZXML *h, int slot, ZXML *source, int from, int mode) {
    if (h == nullptr) return 1;
    if (source == nullptr || *source == nullptr) return 36;
    xmlNodePtr origem = from == -1 ? (*source)->raiz : no_do_slot(source, from);
    if (origem == nullptr) return 5;
    if (!pvxml::garante_registro(h)) return 2;
    ZXMLREG *r = *h;
    if (r->doc == nullptr && (r->doc = xmlNewDoc(X("1.0"))) == nullptr) return 38;
    xmlNodePtr pai = nullptr;
    if (slot == -1) pai = xmlDocGetRootElement(r->doc);
    else if ((pai = no_do_slot(h, slot)) == nullptr) return 5;
    // Mode 1 copies the whole subtree, mode 2 copies the node with its properties and namespaces,
    // and any other mode makes a shallow copy.
    xmlNodePtr copia = xmlDocCopyNode(origem, r->doc, mode == 1 ? 1 : mode == 2 ? 2 : 0);
    if (copia == nullptr) return 37;
    if (pai == nullptr) {
        xmlDocSetRootElement(r->doc, copia);
        pvxml::aponta_raiz(r);
        return 0;
    }
    // When attaching fails, the unattached copy is freed here.
    if (xmlAddChild(pai, copia) == nullptr) {
        xmlFreeNode(copia);
        return 39;
    }
    return 0;
}

int ZXML_grava_opc_no_em_STRDINAM(ZXML *h, int slot, STRDINAM **s, int options) {
    if (h == nullptr) return 1;
    std::string t;
    const int rc = no_em_texto(h, slot, options, t);
    if (rc != 0) return rc;
    return s != nullptr && STRDINAM_cria_inic(s, t.c_str()) == 0 && *s != nullptr ? 0 : 42;
}

// The node is serialized through a temporary document, and any failure to write the file returns
// 4.
int ZXML_grava_opc_no_em_arquivo(ZXML *h, int slot, const char *path, int options) {
    if (h == nullptr) return 1;
    std::string t;
    const int rc = no_em_texto(h, slot, options, t);
    if (rc != 0) return rc;
    return grava_arquivo_texto(path, t) ? 0 : 4;
}
int ZXML_grava_no_em_arquivo(ZXML *h, int slot, const char *path) {
    return ZXML_grava_opc_no_em_arquivo(h, slot, path, 0);
}

// Loads the file into a temporary handle and copies its root recursively into h at slot (-1 for
// the root). The temporary handle is always discarded. Load or copy codes pass through unchanged.
int ZXML_carrega_no_de_arquivo(ZXML *h, int slot, const char *path) {
    if (h == nullptr) return 1;
    ZXML tmp = nullptr;
    int rc = ZXML_carrega_arquivo(&tmp, path);
    if (rc == 0) rc = ZXML_copia_no(h, slot, &tmp, -1, 1);
    ZXML_descarta(&tmp);
    return rc;
}

// These writer entry points create elements without a prefix or namespace.
int ZXML_cria_escritor(ZXML *h, const char *root) { return cria(h, nullptr, root, nullptr); }
int ZXML_escritorNS_cria(ZXML *h, const char *prefix, const char *root, const char *ns_uri) {
    return cria(h, prefix, root, ns_uri);
}

int ZXML_escritorNS_abre_elemento(ZXML *h, const char *prefix, const char *name, const char *ns_uri) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0 || name == nullptr) return rc;
    // A null name succeeds without writing. A failure returns 28 and discards the document.
    return xmlTextWriterStartElementNS(w, XN(prefix), X(name), XN(ns_uri)) < 0 ? falha(h, 28) : 0;
}
int ZXML_escritor_abre_elemento(ZXML *h, const char *name) {
    return ZXML_escritorNS_abre_elemento(h, nullptr, name, nullptr);
}

// Closes the most recently opened element; a failure returns 29.
int ZXML_escritor_fecha_elemento(ZXML *h) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0) return rc;
    return xmlTextWriterEndElement(w) < 0 ? falha(h, 29) : 0;
}

// The default filter 1 turns non-printable bytes into spaces, while the _sem_filtrar variants use
// filter 0.
int ZXML_escritor_grava_tag(ZXML *h, const char *name, const char *text) {
    return grava_tag(h, nullptr, name, nullptr, text, 1);
}
int ZXML_escritorNS_grava_tag(ZXML *h, const char *prefix, const char *name, const char *ns_uri, const char *text) {
    return grava_tag(h, prefix, name, ns_uri, text, 1);
}
int ZXML_escritor_grava_tag_sem_filtrar(ZXML *h, const char *name, const char *text) {
    return grava_tag(h, nullptr, name, nullptr, text, 0);
}
int ZXML_escritorNS_grava_tag_sem_filtrar(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                          const char *text) {
    return grava_tag(h, prefix, name, ns_uri, text, 0);
}
int ZXML_escritor_grava_filtr_tag(ZXML *h, const char *name, const char *text, int filter) {
    return grava_tag(h, nullptr, name, nullptr, text, filter);
}
int ZXML_escritorNS_grava_filtr_tag(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                    const char *text, int filter) {
    return grava_tag(h, prefix, name, ns_uri, text, filter);
}

int ZXML_escritor_grava_STRDINAM_tag(ZXML *h, const char *name, STRDINAM *s, int filter) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0) return rc;
    // The null check comes after the writer check, so writer errors take precedence over 43.
    if (s == nullptr) return 43;
    return grava_tag(h, nullptr, name, nullptr, STRDINAM_str(s), filter);
}

int ZXML_escritor_grava_binario(ZXML *h, const char *name, const void *bytes, int len) {
    return grava_binario(h, nullptr, name, nullptr, bytes, len);
}
int ZXML_escritorNS_grava_binario(ZXML *h, const char *prefix, const char *name, const char *ns_uri,
                                  const void *bytes, int len) {
    return grava_binario(h, prefix, name, ns_uri, bytes, len);
}

int ZXML_escritor_grava_inteiro(ZXML *h, const char *name, int n) {
    // Sixteen bytes hold any 32-bit int, since "-2147483648" needs 11 characters plus the
    // terminator.
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d", n);
    return grava_tag(h, nullptr, name, nullptr, texto, 1);
}

int ZXML_escritorNS_escreve_atributo(ZXML *h, const char *prefix, const char *name, const char *value,
                                     const char *ns_uri) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    // A null name or value succeeds without writing anything.
    if (rc != 0 || name == nullptr || value == nullptr) return rc;
    return xmlTextWriterWriteAttributeNS(w, XN(prefix), X(name), XN(ns_uri), X(value)) < 0 ? falha(h, 34) : 0;
}
int ZXML_escritor_escreve_atributo(ZXML *h, const char *name, const char *value) {
    return ZXML_escritorNS_escreve_atributo(h, nullptr, name, value, nullptr);
}

// Ends the document, which closes every still-open element including the root. It then frees the
// writer but keeps the document, and resets the cursors to the new root so the result can be read
// or saved. Returns 0 when no writer is open and 26 when ending fails.
int ZXML_fecha_escritor(ZXML *h) {
    if (h == nullptr) return 1;
    ZXMLREG *r = *h;
    if (r == nullptr) return 18;
    if (r->escritor == nullptr) return 0;
    if (xmlTextWriterEndDocument(r->escritor) < 0) return falha(h, 26);
    xmlFreeTextWriter(r->escritor);
    r->escritor = nullptr;
    pvxml::aponta_raiz(r);
    return 0;
}

// Wraps the record output in nested elements named by the null-terminated variadic list. Each one
// is opened, the record is written through CNVXML_varre_gravando, and the same number of elements
// is closed. Codes 28, 27 and 29 each discard the document.
int ZXML_grava_tabela(ZXML *h, const CNVXMLTAB *table, int count, int options, const void *record, int record_size,
                      ...) {
    xmlTextWriterPtr w = nullptr;
    const int rc = escritor(h, w);
    if (rc != 0) return rc;
    va_list ap;
    va_start(ap, record_size);
    const std::vector<const char *> tags = caminho(ap);
    va_end(ap);
    for (const char *t : tags)
        if (xmlTextWriterStartElement(w, X(t)) < 0) return falha(h, 28);
    if (CNVXML_varre_gravando((*h)->doc, w, table, count, options, record, record_size) != 0) return falha(h, 27);
    for (size_t i = 0; i < tags.size(); ++i)
        if (xmlTextWriterEndElement(w) < 0) return falha(h, 29);
    return 0;
}

// The root element must be named root: a null root returns 30, a missing root 31 and a different
// name 32. The code then descends through the variadic names, taking the first matching direct
// child element at each level, and returns 44 when one is missing. The node it reaches is handed
// to CNVXML_varre_lendo.
int ZXML_le_tabela(ZXML *h, const CNVXMLTAB *table, int count, int options, void *record, int record_size,
                   const char *root, ...) {
    if (h == nullptr) return 1;
    if (*h == nullptr) return 18;
    if (root == nullptr) return 30;
    xmlNodePtr n = (*h)->doc != nullptr ? xmlDocGetRootElement((*h)->doc) : nullptr;
    if (n == nullptr) return 31;
    if (!xmlStrEqual(n->name, X(root))) return 32;
    va_list ap;
    va_start(ap, root);
    const std::vector<const char *> tags = caminho(ap);
    va_end(ap);
    for (const char *t : tags) {
        xmlNodePtr achado = nullptr;
        // The scan stops at the first match for each name.
        for (xmlNodePtr c = n->children; c != nullptr && achado == nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE && !xmlIsBlankNode(c) && xmlStrEqual(c->name, X(t))) achado = c;
        if (achado == nullptr) return 44;
        n = achado;
    }
    CNVXML_varre_lendo((*h)->doc, nullptr, n, table, count, options, record, record_size);
    return 0;
}

}  // extern "C"
