// ZJPARSER: the tree builder over the push parser, and the whole-text parse of ZJSON_parse_string.
#include "pvjson.h"

#include <cstdlib>
#include <cstring>

#include "json_internal.h"
#include "jparser.h"
#include "pvfields.h"

namespace {

constexpr int kNiveis = 40;

}  // namespace

struct ZJPARSER {
    pvjson::Parser parser;
    int nivel;              // innermost open container, -1 before the root and after it closes
    char *chave;            // pending member key
    ZJSON *raiz;
    ZJSON *abertos[kNiveis];
    ZJSON *ultimos[kNiveis];  // last child of each open container, so that appending never walks the list
};

namespace {

ZJSON *container_atual(const ZJPARSER &b) {
    return b.nivel >= 0 && b.nivel < kNiveis ? b.abertos[b.nivel] : nullptr;
}

// Places a new node last in the current container, under the pending key in an object (the key's copy
// passes to the node); false when it has no place.
bool coloca(ZJPARSER &b, ZJSON *no) {
    ZJSON *container = container_atual(b);
    if (container == nullptr || no == nullptr) return false;
    if (container->tipo == ZJSON_TIPO_OBJETO) {
        if (b.chave == nullptr) return false;
        no->chave = b.chave;
        b.chave = nullptr;
    } else if (container->tipo != ZJSON_TIPO_ARRAY) {
        return false;
    }
    pvjson::liga_apos(container, b.ultimos[b.nivel], no);
    b.ultimos[b.nivel] = no;
    return true;
}

// Integers of more digits than the widest quantity keeps stay as their text, so that none is lost.
ZJSON *cria_inteiro(const char *texto) {
    const char *digitos = texto[0] == '-' ? texto + 1 : texto;
    if (std::strspn(digitos, "0123456789") > PVFIELDS_DIGITOS_BINQ21) return ZJSON_cria_FloatComoString(texto);
    return ZJSON_cria_int_lendo_string(texto);
}

ZJSON *cria_escalar(int tipo, const char *texto) {
    switch (tipo) {
        case ZJSONPAR_T_INTEIRO: return cria_inteiro(texto);
        case ZJSONPAR_T_FLOAT: return ZJSON_cria_FloatComoString(texto);
        case ZJSONPAR_T_NULL: return ZJSON_cria_um(ZJSON_TIPO_NULL);
        case ZJSONPAR_T_TRUE: return ZJSON_cria_um(ZJSON_TIPO_TRUE);
        case ZJSONPAR_T_FALSE: return ZJSON_cria_um(ZJSON_TIPO_FALSE);
        case ZJSONPAR_T_STRING: return ZJSON_cria_String(texto);
        default: return nullptr;
    }
}

int constroi(void *contexto, int tipo, const char *const *texto, int) {
    ZJPARSER &b = *static_cast<ZJPARSER *>(contexto);
    const char *t = texto != nullptr && *texto != nullptr ? *texto : "";
    switch (tipo) {
        case ZJSONPAR_T_ARRAY_INICIO:
        case ZJSONPAR_T_OBJETO_INICIO: {
            ZJSON *no = ZJSON_cria_um(tipo == ZJSONPAR_T_ARRAY_INICIO ? ZJSON_TIPO_ARRAY : ZJSON_TIPO_OBJETO);
            if (b.nivel < 0 && b.raiz == nullptr) {
                b.raiz = no;
            } else if (b.nivel + 1 >= kNiveis || !coloca(b, no)) {
                no = ZJSON_destroi(no);
            }
            // Levels past the last slot are still counted, so that their ends balance.
            ++b.nivel;
            if (b.nivel >= 0 && b.nivel < kNiveis) {
                b.abertos[b.nivel] = no;
                b.ultimos[b.nivel] = nullptr;
            }
            break;
        }
        case ZJSONPAR_T_ARRAY_FIM:
        case ZJSONPAR_T_OBJETO_FIM:
            if (b.nivel >= 0 && b.nivel < kNiveis) b.abertos[b.nivel] = nullptr;
            if (b.nivel >= 0) --b.nivel;
            break;
        case ZJSONPAR_T_CHAVE:
            std::free(b.chave);
            b.chave = pvjson::duplica(t);
            break;
        default: {
            ZJSON *no = cria_escalar(tipo, t);
            if (!coloca(b, no)) ZJSON_destroi(no);
            break;
        }
    }
    return 1;
}

bool terminou(ZJPARSER &b, ZJSON **arvore) {
    if (!pvjson::parser_terminou(b.parser)) return false;
    if (arvore != nullptr) {
        *arvore = b.raiz;
        b.raiz = nullptr;
    }
    return true;
}

}  // namespace

ZJPARSER *ZJPARSER_cria(void) {
    auto *b = static_cast<ZJPARSER *>(std::calloc(1, sizeof(ZJPARSER)));
    if (b == nullptr) return nullptr;
    b->nivel = -1;
    pvjson::inicia_parser(b->parser, kNiveis, true, true, constroi, b);
    return b;
}

int ZJPARSER_tratou_caracter(ZJPARSER *p, int ch) {
    return p != nullptr && pvjson::trata_caracter(p->parser, ch) ? 1 : 0;
}

int ZJPARSER_terminou(ZJPARSER *p, ZJSON **arvore) { return p != nullptr && terminou(*p, arvore) ? 1 : 0; }

int ZJPARSER_pega_ultima_falha(ZJPARSER *p) { return p == nullptr ? ZJPARSER_OK : p->parser.erro; }

void ZJPARSER_destroi(ZJPARSER *p) {
    if (p == nullptr) return;
    pvjson::libera_parser(p->parser);
    std::free(p->chave);
    ZJSON_destroi(p->raiz);
    std::free(p);
}

ZJSON *ZJSON_parse_str_erro(const char *texto, int *posicao, int *codigo) {
    if (texto == nullptr) return nullptr;
    ZJPARSER *p = ZJPARSER_cria();
    if (p == nullptr) return nullptr;
    ZJSON *arvore = nullptr;
    for (const char *c = texto; *c != '\0'; ++c) {
        if (!pvjson::trata_caracter(p->parser, static_cast<unsigned char>(*c))) {
            if (posicao != nullptr) *posicao = static_cast<int>(c - texto);
            if (codigo != nullptr) *codigo = p->parser.erro;
            break;
        }
        if (terminou(*p, &arvore)) break;
    }
    ZJPARSER_destroi(p);
    return arvore;
}

ZJSON *ZJSON_parse_string(const char *texto) { return ZJSON_parse_str_erro(texto, nullptr, nullptr); }
