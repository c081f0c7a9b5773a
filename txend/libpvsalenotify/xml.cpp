// The XML helpers: an answer document started and closed, elements written from a table, elements read into
// a table's buffers.
#include <cstring>
#include <string>

#include "notifica.h"
#include "pvsalenotify.h"

namespace {

// The writer's filter that takes an ISO-8859-1 text: the texts keep their letters.
constexpr int kIsoParaUtf8 = 2;

// Keeps a null campo out of the log's %s.
const char *ou_nada(const char *t) { return t != nullptr ? t : "(null)"; }

}  // namespace

int ZNOTFTRN_inicia_montagem_XML(ZXML *documento, const char *raiz) {
    if (documento == nullptr || raiz == nullptr) return ZNOTFTRN_ARGUMENTO_NULO;
    // An empty root name answers success without creating a writer.
    if (*raiz == '\0') return 0;
    const int rc = ZXML_cria_escritor(documento, raiz) != 0 ? ZNOTFTRN_FALHA_INICIO : 0;
    if (rc != 0) notf::registra("ZNOTFTRN_inicia_montagem_XML() ptagroot:%s ret:%d", raiz, rc);
    return rc;
}

int ZNOTFTRN_fecha_montagem_XML(ZXML *documento) {
    if (documento == nullptr) return ZNOTFTRN_ARGUMENTO_NULO;
    if (ZXML_fecha_escritor(documento) != 0) {
        notf::registra("ZNOTFTRN_fecha_montagem_XML() ret:%d", ZNOTFTRN_FALHA_FECHAMENTO);
        return ZNOTFTRN_FALHA_FECHAMENTO;
    }
    // The closed document is serialised only to log it; a failed serialisation still returns 0.
    char *texto = nullptr;
    if (ZXML_grava_xml_em_string(documento, &texto) == 0 && texto != nullptr) {
        notf::registra("XML(out): %s", texto);
        ZXML_libera_string_gravado(documento);
    }
    return 0;
}

// Runs the table in order: tipo 0 opens an element, 1 writes a text element, 2 closes the current
// one. For instance {0,"venda"}, {1,"cpf","123"}, {2} writes cpf inside venda. The first failure
// stops the loop, leaving earlier items written.
int ZNOTFTRN_monta_XML(ZXML *documento, const ZNOTFTRN_TAB_MONTA *tabela) {
    if (documento == nullptr || tabela == nullptr || (tabela->quantidade > 0 && tabela->itens == nullptr)) {
        return ZNOTFTRN_ARGUMENTO_NULO;
    }
    for (int32_t i = 0; i < tabela->quantidade; ++i) {
        const ZNOTFTRN_ITEM_MONTA &item = tabela->itens[i];
        // Only a text element needs a non-empty tag; opening accepts an empty one and closing does
        // not use it.
        if (item.tag == nullptr || (item.tipo == 1 && *item.tag == '\0')) return ZNOTFTRN_ARGUMENTO_NULO;
        int rc = 0;
        switch (item.tipo) {
        case 0: rc = ZXML_escritor_abre_elemento(documento, item.tag) != 0 ? ZNOTFTRN_FALHA_NIVEL : 0; break;
        case 1:
            // A null campo writes an empty element.
            rc = ZXML_escritor_grava_filtr_tag(documento, item.tag, item.campo != nullptr ? item.campo : "",
                                               kIsoParaUtf8) != 0
                     ? ZNOTFTRN_FALHA_ELEMENTO
                     : 0;
            break;
        case 2: rc = ZXML_escritor_fecha_elemento(documento) != 0 ? ZNOTFTRN_FALHA_NIVEL : 0; break;
        default: return ZNOTFTRN_ARGUMENTO_NULO;
        }
        if (rc != 0) {
            notf::registra("ZNOTFTRN_monta_XML() tipo:%d tag:%s campo:%s ret:%d", static_cast<int>(item.tipo),
                           item.tag, ou_nada(item.campo), rc);
            return rc;
        }
    }
    return 0;
}

// Each item names a tag and a buffer of tcampo bytes. Items are read in order, and the first
// failure stops the loop, leaving earlier buffers filled.
int ZNOTFTRN_le_XML(ZXML *documento, const ZNOTFTRN_TAB_LE *tabela) {
    if (documento == nullptr || tabela == nullptr || (tabela->quantidade > 0 && tabela->itens == nullptr)) {
        return ZNOTFTRN_ARGUMENTO_NULO;
    }
    for (int32_t i = 0; i < tabela->quantidade; ++i) {
        const ZNOTFTRN_ITEM_LE &item = tabela->itens[i];
        if (item.tipo != 1) return ZNOTFTRN_TIPO_INVALIDO;
        if (item.tag == nullptr || item.campo == nullptr || item.tcampo < 1) return ZNOTFTRN_ARGUMENTO_NULO;
        // The buffer is emptied before extraction, which is why tcampo must be at least 1.
        item.campo[0] = '\0';
        const int rc = ZXML_extrai_UTF8_texto_de_tag(documento, -1, item.tag, item.campo, item.tcampo, 0);
        if (rc != 0) {
            // Whatever the extraction left is discarded, so the log always shows campo empty.
            item.campo[0] = '\0';
            notf::registra("ZXML_extrai_UTF8_texto_de_tag() tag:%s campo:%s tcampo:%d ret:%d", item.tag, item.campo,
                           static_cast<int>(item.tcampo), rc);
            // Any extractor error is reported as a missing element.
            return ZNOTFTRN_SEM_ELEMENTO;
        }
    }
    return 0;
}
