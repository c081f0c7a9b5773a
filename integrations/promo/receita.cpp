// The prescription promotion: local conditions from "RECEIT0.CFG", then the sale's item codes to the back office's
// receita service and its answer document.
#include "contexto.h"

#include "pvdict.h"
#include "pvjqws.h"
#include "pvvalue.h"
#include "pvxml.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace pvpromo {
namespace {

// A NIVEL_LOG of 11 or more makes a refusal produce a log line.
constexpr int32_t kNivelComLog = 11;
// Bit 0 of OPCOES requires an identified client.
constexpr int32_t kExigeCliente = 1;

struct Regras {
    int32_t proibicao[5] = {};
    int64_t valor_minimo = 0;
    int32_t qtde = 0;
    int32_t opcoes = 0;
    int32_t nivel_log = 0;
};

// An absent key comes back as NULL, which inteiro turns into 0.
int32_t inteiro(ZDIC *d, const char *chave) { return pvpromo::inteiro(ZDIC_recupera(d, chave)); }

// Keys compared exactly; absent keys are 0.
Regras le_regras() {
    Regras r;
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return r;
    ZDIC_muda_opcoes(d, ZDIC_OPC_CHAVE_EXATA);
    ZDIC_le_de_arquivo(d, "RECEIT0.CFG");
    char chave[24];
    // V01_PROIBICAO..V05_PROIBICAO land at indexes 0..4, matching sale types 1..5 in
    // aplica_receita.
    for (int t = 0; t < 5; ++t) {
        std::snprintf(chave, sizeof chave, "V%02d_PROIBICAO", t + 1);
        r.proibicao[t] = inteiro(d, chave);
    }
    // Without VALOR_MINIMO the minimum stays 0, which disables the value check.
    if (const char *v = ZDIC_recupera(d, "VALOR_MINIMO")) {
        uint8_t b[6];
        _VALOR_atov(b, v);
        r.valor_minimo = unidades(b);
    }
    r.qtde = inteiro(d, "QTDE");
    r.opcoes = inteiro(d, "OPCOES");
    r.nivel_log = inteiro(d, "NIVEL_LOG");
    ZDIC_destroi(d);
    return r;
}

// The codes joined by "-"; false without memory.
bool pedido(const Contexto &ctx, std::string *texto) {
    try {
        char codigo[PVVALUE_TEXTO_BIN8];
        for (int32_t i = 0; i < ctx.receita_qtde; ++i) {
            uint8_t b[8];
            // Unpacks the code little-endian, the inverse of the packing in PROMOPUB_item_entra.
            for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(ctx.receita[i] >> (8 * k));
            // The separator goes before every code but the first.
            if (i > 0) texto->push_back('-');
            texto->append(_8toa(codigo, b));
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// The back office's answer: 0 with its "dados" in the text buffer, or the code that refuses it.
int32_t consulta(Contexto &ctx) {
    std::string texto;
    // An empty item list and a failed allocation are both reported as PROMOPUB_SEM_ITENS, without
    // calling the back office.
    if (ctx.receita_qtde == 0 || !pedido(ctx, &texto)) return PROMOPUB_SEM_ITENS;
    ZXML documento = nullptr;
    int32_t rc = 0;
    // The checks run in order and the first failure sets the code; the document is discarded on
    // every path.
    if (PDVJQWS_receita_v0(texto.c_str(), &documento) != 0) {
        rc = PROMOPUB_FALHA_CHAMADA;
    } else if (!ZXML_root_igual(&documento, "receita")) {
        rc = PROMOPUB_OUTRA_RAIZ;
    } else if (ZXML_posiciona_em_tag(&documento, 0, -1, "temReceita") != 0) {
        rc = PROMOPUB_SEM_TEM_RECEITA;
    } else if (ZXML_compara_conteudo(&documento, 0, "Sim") != 0) {
        rc = PROMOPUB_SEM_RECEITA;
    } else if (ZXML_extrai_UTF8_texto_de_tag(&documento, -1, "dados", ctx.texto, sizeof ctx.texto, 1) != 0) {
        rc = PROMOPUB_DADOS;
    }
    ZXML_descarta(&documento);
    return rc;
}

}  // namespace

int aplica_receita(Contexto &ctx, const char *quantidade, const uint8_t valor[6]) {
    const Regras r = le_regras();
    const int32_t qtde = inteiro(quantidade);
    int32_t rc = 0;
    // Sale types outside 1..5, including the 0 kept for negative ones, skip the prohibition check.
    if (ctx.tipo_venda >= 1 && ctx.tipo_venda <= 5 && r.proibicao[ctx.tipo_venda - 1] != 0) {
        rc = PROMOPUB_TIPO_VENDA;
    } else if (r.qtde > qtde) {
        rc = PROMOPUB_QTDE;
    } else if (r.valor_minimo > 0 && unidades(valor) < r.valor_minimo) {
        rc = PROMOPUB_VALOR_MINIMO;
    } else if ((r.opcoes & kExigeCliente) && ctx.cliente[0] == '\0') {
        rc = PROMOPUB_SEM_CLIENTE;
    } else {
        // The back office is called only when every local condition passes.
        rc = consulta(ctx);
    }
    if (rc == 0) return 1;
    // For example, with NIVEL_LOG 11 and rc 30, the text becomes "RECEIT0=30.".
    if (r.nivel_log >= kNivelComLog) return com_linha_de_log(ctx, rc, "RECEIT0=%d.", rc);
    return sem_linha_de_log(ctx, rc);
}

}  // namespace pvpromo
