// Table walkers over libxml2 documents and the file entry points of the XML converter.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "pvrecxml.h"
#include "recxml_internal.h"

namespace {

// Casts a C string to libxml2's xmlChar pointer type so it can be passed to the writer and tree
// calls.
const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// ISO-8859-1 to UTF-8; false when the converter does not take the whole text.
bool para_utf8(const std::string &in, std::string &out) {
    // Each ISO-8859-1 byte becomes at most two UTF-8 bytes, so in*2+1 is enough for any input. For
    // example, two input bytes get a five-byte buffer, of which at most four are used.
    out.assign(in.size() * 2 + 1, '\0');
    int out_len = static_cast<int>(out.size());
    int in_len = static_cast<int>(in.size());
    // The converter sets out_len to the bytes written and in_len to the bytes consumed. A negative
    // result, or input that was only partly consumed, makes the caller skip the field.
    if (isolat1ToUTF8(reinterpret_cast<unsigned char *>(&out[0]), &out_len,
                      reinterpret_cast<const unsigned char *>(in.data()), &in_len) < 0 ||
        in_len != static_cast<int>(in.size()))
        return false;
    // Trims the buffer to the bytes actually written.
    out.resize(out_len);
    return true;
}

// Converts UTF-8 back to ISO-8859-1. Each Latin-1 character takes one or two UTF-8 bytes, so the
// output is never longer than the input and total+1 bytes is enough.
bool para_latin1(const char *in, std::string &out) {
    const int total = static_cast<int>(std::strlen(in));
    out.assign(total + 1, '\0');
    int out_len = total;
    int in_len = total;
    // Empty input never reaches the converter and gives an empty string. A character outside
    // Latin-1 makes the converter fail or stop short, and then the function returns false.
    if (total > 0 && (UTF8Toisolat1(reinterpret_cast<unsigned char *>(&out[0]), &out_len,
                                    reinterpret_cast<const unsigned char *>(in), &in_len) < 0 ||
                      in_len != total))
        return false;
    out.resize(total > 0 ? out_len : 0);
    return true;
}

// Collects the variadic tag names up to the first null pointer, so every caller's list must end
// with nullptr.
std::vector<const char *> caminho(va_list ap) {
    std::vector<const char *> tags;
    for (const char *t = va_arg(ap, const char *); t != nullptr; t = va_arg(ap, const char *)) tags.push_back(t);
    return tags;
}

xmlDocPtr le_documento(const char *path) {
    // Parser errors and warnings are not printed, and no network access is made while reading.
    return xmlReadFile(path, nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET);
}

// Parses the file and checks its root element: 0 with the document held, or 1, 2, 4 with nothing held.
int abre_raiz(const char *path, const char *root, xmlDocPtr &doc, xmlNodePtr &no) {
    // A null path returns 1 without parsing.
    doc = path != nullptr ? le_documento(path) : nullptr;
    if (doc == nullptr) return 1;
    no = xmlDocGetRootElement(doc);
    // Root check: 2 when the document has no root element, 4 when root is null or names another
    // element, 0 on a match. For example, expecting "R" in a document whose root is <S/> gives 4.
    const int rc = no == nullptr ? 2
                   : root == nullptr || std::strcmp(reinterpret_cast<const char *>(no->name), root) != 0 ? 4
                                                                                                         : 0;
    // On any nonzero code the document is freed here, so the caller owns doc only when 0 is
    // returned.
    if (rc != 0) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    return rc;
}

// Returns the first element child with this exact name. When ns is given, the child must also be
// in a namespace with the same href; the prefix does not matter. Returns null when no child
// matches.
xmlNodePtr primeiro_filho(xmlNodePtr pai, const char *nome, xmlNsPtr ns) {
    for (xmlNodePtr n = pai->children; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char *>(n->name), nome) != 0) continue;
        if (ns != nullptr && (n->ns == nullptr || !xmlStrEqual(n->ns->href, ns->href))) continue;
        return n;
    }
    return nullptr;
}

// Builds the whole document in memory: root, nested path tags, then one element per field, and
// saves only at the end. Codes: 9 writer not created, 10 declaration, 11 root or tag, 14 closing a
// tag, 15 end or save. Field errors pass through from CNVXML_varre_gravando.
int grava_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, const void *record,
                  int record_size, const char *root, const std::vector<const char *> &tags) {
    xmlDocPtr doc = nullptr;
    xmlTextWriterPtr w = xmlNewTextWriterDoc(&doc, 0);
    if (w == nullptr) return 9;
    int rc = 0;
    // Every error path after the writer exists frees both the writer and the partial document.
    auto falha = [&](int code) {
        xmlFreeTextWriter(w);
        xmlFreeDoc(doc);
        return code;
    };
    // The file declares ISO-8859-1, but the writer takes UTF-8 text, which is why fields go
    // through para_utf8.
    if (xmlTextWriterStartDocument(w, "1.0", "ISO-8859-1", nullptr) < 0) return falha(10);
    if (root == nullptr || xmlTextWriterStartElement(w, X(root)) < 0) return falha(11);
    for (const char *t : tags)
        if (xmlTextWriterStartElement(w, X(t)) < 0) return falha(11);
    rc = CNVXML_varre_gravando(doc, w, table, count, options, record, record_size);
    if (rc != 0) return falha(rc);
    // Closes only the path tags. The root is still open and is closed by xmlTextWriterEndDocument,
    // which ends every open element.
    for (size_t i = 0; i < tags.size(); ++i)
        if (xmlTextWriterEndElement(w) < 0) return falha(14);
    if (xmlTextWriterEndDocument(w) < 0) return falha(15);
    // Freeing the writer leaves the document it built, which is saved and then freed.
    xmlFreeTextWriter(w);
    // xmlSaveFileEnc writes the UTF-8 tree out in ISO-8859-1. A negative result means the file was
    // not written.
    const int saved = xmlSaveFileEnc(path, doc, "ISO-8859-1");
    xmlFreeDoc(doc);
    return saved < 0 ? 15 : 0;
}

}  // namespace

extern "C" {

// Sets up libxml2's global parser state before any conversion.
void CNVXML_inicia(void) { xmlInitParser(); }

// Releases libxml2's global state. Call it once, after the last conversion.
void CNVXML_termina(void) { xmlCleanupParser(); }

// Writes <nome>text</nome> under the writer's current element for each table entry, in table
// order. Entries with no name, an offset outside the record, text that texto_do_campo leaves out,
// or text that cannot become UTF-8 are skipped. Null arguments and writer errors return 13.
int CNVXML_varre_gravando(void *document, void *writer, const CNVXMLTAB *table, int count, int options,
                          const void *record, int record_size) {
    (void)document;
    auto *w = static_cast<xmlTextWriterPtr>(writer);
    if (w == nullptr || table == nullptr || record == nullptr) return 13;
    std::string texto, utf8;
    for (int i = 0; i < count; ++i) {
        const CNVXMLTAB &e = table[i];
        if (e.nome == nullptr || !pvrecxml::campo_no_registro(e.campo, record_size)) continue;
        int kind = 0;
        if (!pvrecxml::texto_do_campo(e.campo, options, static_cast<const unsigned char *>(record), texto, kind))
            continue;
        if (!para_utf8(texto, utf8)) continue;
        if (xmlTextWriterStartElement(w, X(e.nome)) < 0) return 13;
        // Adds T="kind" when CNVXML_OPC_ATRIBUTO_T is set, except kind 0 under
        // CNVXML_OPC_T_SEM_TIPO0. For example, a type 1 text field has kind 2 and is written as <b
        // T="2">…</b>.
        if ((options & CNVXML_OPC_ATRIBUTO_T) && !(kind == 0 && (options & CNVXML_OPC_T_SEM_TIPO0)) &&
            xmlTextWriterWriteFormatAttribute(w, X("T"), "%d", kind) < 0)
            return 13;
        // WriteString escapes markup characters in the text.
        if (xmlTextWriterWriteString(w, X(utf8.c_str())) < 0 || xmlTextWriterEndElement(w) < 0) return 13;
    }
    return 0;
}

// Walks the direct element children of parent and matches each name against the table through
// procura_nome. Each match has its text converted to Latin-1 and stored in the field. If several
// children share a name, the last one written wins.
void CNVXML_varre_lendo(void *document, void *ns, void *parent, const CNVXMLTAB *table, int count, int options,
                        void *record, int record_size) {
    (void)document;
    auto *pai = static_cast<xmlNodePtr>(parent);
    auto *espaco = static_cast<xmlNsPtr>(ns);
    if (pai == nullptr || table == nullptr || record == nullptr) return;
    std::string latin1;
    for (xmlNodePtr n = pai->children; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        // With a namespace given, children without one or with a different href are ignored.
        if (espaco != nullptr && (n->ns == nullptr || !xmlStrEqual(n->ns->href, espaco->href))) continue;
        const int i = pvrecxml::procura_nome(table, count, options, reinterpret_cast<const char *>(n->name));
        if (i < 0 || !pvrecxml::campo_no_registro(table[i].campo, record_size)) continue;
        // xmlNodeGetContent joins all text below the element and must be released with xmlFree.
        xmlChar *conteudo = xmlNodeGetContent(n);
        if (conteudo == nullptr) continue;
        // An empty element leaves the field unchanged, as does text that is not Latin-1.
        const bool ok = *conteudo != '\0' && para_latin1(reinterpret_cast<const char *>(conteudo), latin1);
        xmlFree(conteudo);
        if (ok) pvrecxml::grava_no_campo(table[i].campo, latin1.c_str(), static_cast<unsigned char *>(record));
    }
}

// Codes: 1, 2 and 4 come from abre_raiz, 3 when ns_href is not declared in scope at the root, and
// 5 when a path tag is missing. The record is filled only when all checks pass.
int CNVXML_le_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, void *record,
                      int record_size, const char *ns_href, const char *root, ...) {
    va_list ap;
    va_start(ap, root);
    const std::vector<const char *> tags = caminho(ap);
    va_end(ap);
    xmlDocPtr doc = nullptr;
    xmlNodePtr no = nullptr;
    int rc = abre_raiz(path, root, doc, no);
    if (rc != 0) return rc;
    xmlNsPtr ns = nullptr;
    // The namespace is looked up from the root element, so it must be declared on the root.
    if (ns_href != nullptr && (ns = xmlSearchNsByHref(doc, no, X(ns_href))) == nullptr) {
        rc = 3;
    } else {
        // Descends one level per tag, each time taking the first matching child in the namespace.
        for (const char *t : tags)
            if ((no = primeiro_filho(no, t, ns)) == nullptr) {
                rc = 5;
                break;
            }
        if (rc == 0) CNVXML_varre_lendo(doc, ns, no, table, count, options, record, record_size);
    }
    // Every path after abre_raiz succeeds frees the document here.
    xmlFreeDoc(doc);
    return rc;
}

// ns_href is ignored. The file is written from scratch through grava_arquivo.
int CNVXML_grava_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, const void *record,
                         int record_size, const char *ns_href, const char *root, ...) {
    (void)ns_href;
    va_list ap;
    va_start(ap, root);
    const std::vector<const char *> tags = caminho(ap);
    va_end(ap);
    return grava_arquivo(path, table, count, options, record, record_size, root, tags);
}

// Loads the existing file, finds or creates each path tag, then appends one new child per field
// and saves in ISO-8859-1. Existing children with the same name are kept, and the new ones follow
// them.
int CNVXML_modifica_arquivo(const char *path, const CNVXMLTAB *table, int count, int options, const void *record,
                            int record_size, const char *ignored, const char *root, ...) {
    (void)ignored;
    va_list ap;
    va_start(ap, root);
    const std::vector<const char *> tags = caminho(ap);
    va_end(ap);
    xmlDocPtr doc = nullptr;
    xmlNodePtr no = nullptr;
    const int rc = abre_raiz(path, root, doc, no);
    if (rc != 0) return rc;
    auto fim = [&](int code) {
        xmlFreeDoc(doc);
        return code;
    };
    for (const char *t : tags) {
        // The path is matched without any namespace check; a missing tag is created as a plain
        // child.
        xmlNodePtr filho = primeiro_filho(no, t, nullptr);
        if (filho == nullptr) filho = xmlNewChild(no, nullptr, X(t), nullptr);
        if (filho == nullptr) return fim(5);
        no = filho;
    }
    std::string texto, utf8;
    // With a null table or record no fields are added, but the path is still created and the file
    // saved.
    for (int i = 0; table != nullptr && record != nullptr && i < count; ++i) {
        const CNVXMLTAB &e = table[i];
        if (e.nome == nullptr || !pvrecxml::campo_no_registro(e.campo, record_size)) continue;
        int kind = 0;
        if (!pvrecxml::texto_do_campo(e.campo, options, static_cast<const unsigned char *>(record), texto, kind) ||
            !para_utf8(texto, utf8))
            continue;
        // xmlNewTextChild escapes the text, which must already be UTF-8; a failure returns 13.
        if (xmlNewTextChild(no, nullptr, X(e.nome), X(utf8.c_str())) == nullptr) return fim(13);
    }
    // Saving returns 15 on failure, 0 otherwise, and the document is freed in both cases.
    return fim(xmlSaveFileEnc(path, doc, "ISO-8859-1") < 0 ? 15 : 0);
}

}  // extern "C"
