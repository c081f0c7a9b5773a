// ZJPARSER: the tree builder over the push parser, and the whole-text parse of ZJSON_parse_string.
#include "pvjson.h"

#include <cstdlib>
#include <cstring>

#include "json_internal.h"
#include "jparser.h"
#include "pvfields.h"

namespace {

constexpr int kNiveis = 40;
// Keys up to this length are kept in the builder itself; longer ones on the heap.
constexpr size_t kChaveCurta = 256;

}  // namespace

struct ZJPARSER {
    pvjson::Parser parser;
    int nivel;              // innermost open container, -1 before the root and after it closes
    char *chave;            // pending member key (in chave_curta or on the heap), NULL when none
    size_t n_chave;         // its length
    size_t capacidade_chave;  // of the heap buffer chave_longa
    char *chave_longa;
    ZJSON *raiz;
    pvjson::Reserva reserva;  // where the tree's nodes come from
    ZJSON *abertos[kNiveis];
    ZJSON *ultimos[kNiveis];  // last child of each open container, so that appending never walks the list
    char chave_curta[kChaveCurta];
};

namespace {

ZJSON *container_atual(const ZJPARSER &b) {
    return b.nivel >= 0 && b.nivel < kNiveis ? b.abertos[b.nivel] : nullptr;
}

// Keeps a copy of the key's n bytes until the value that follows it is placed; on lack of memory no key is
// pending.
void guarda_chave(ZJPARSER &b, const char *texto, size_t n) {
    b.chave = nullptr;
    char *destino = b.chave_curta;
    if (n >= kChaveCurta) {
        if (n >= b.capacidade_chave) {
            auto *maior = static_cast<char *>(std::realloc(b.chave_longa, n + 1));
            if (maior == nullptr) return;
            b.chave_longa = maior;
            b.capacidade_chave = n + 1;
        }
        destino = b.chave_longa;
    }
    std::memcpy(destino, texto, n + 1);
    b.chave = destino;
    b.n_chave = n;
}

// Whether a new value has a place in the current container: an array, or an object with a key pending.
bool tem_lugar(const ZJPARSER &b) {
    const ZJSON *container = container_atual(b);
    if (container == nullptr) return false;
    if (container->tipo == ZJSON_TIPO_OBJETO) return b.chave != nullptr;
    return container->tipo == ZJSON_TIPO_ARRAY;
}

// A node for the value (with a copy of n_texto bytes of texto when given), made under the pending key when
// the current container is an object.
ZJSON *cria_no(ZJPARSER &b, int tipo, const char *texto = nullptr, size_t n_texto = 0) {
    const bool objeto = container_atual(b)->tipo == ZJSON_TIPO_OBJETO;
    return pvjson::novo_no(tipo, objeto ? b.chave : nullptr, objeto ? b.n_chave : 0, texto, n_texto, &b.reserva);
}

// Links a node made by cria_no last in the current container; a key it took is then used up.
void coloca(ZJPARSER &b, ZJSON *no) {
    if (no->chave != nullptr) b.chave = nullptr;
    pvjson::liga_apos(b.abertos[b.nivel], b.ultimos[b.nivel], no);
    b.ultimos[b.nivel] = no;
}

// Integers of more digits than the widest quantity keeps stay as their text, so that none is lost.
ZJSON *cria_inteiro(ZJPARSER &b, const char *texto, size_t n_texto) {
    const char *digitos = texto[0] == '-' ? texto + 1 : texto;
    size_t n = 0;
    while (digitos[n] >= '0' && digitos[n] <= '9') ++n;
    if (n > PVFIELDS_DIGITOS_BINQ21) return cria_no(b, ZJSON_TIPO_FLOAT_STRING, texto, n_texto);
    const bool objeto = container_atual(b)->tipo == ZJSON_TIPO_OBJETO;
    return pvjson::novo_inteiro(objeto ? b.chave : nullptr, objeto ? b.n_chave : 0, texto, &b.reserva);
}

ZJSON *cria_escalar(ZJPARSER &b, int tipo, const char *texto, size_t n_texto) {
    switch (tipo) {
        case ZJSONPAR_T_INTEIRO: return cria_inteiro(b, texto, n_texto);
        case ZJSONPAR_T_FLOAT: return cria_no(b, ZJSON_TIPO_FLOAT_STRING, texto, n_texto);
        case ZJSONPAR_T_NULL: return cria_no(b, ZJSON_TIPO_NULL);
        case ZJSONPAR_T_TRUE: return cria_no(b, ZJSON_TIPO_TRUE);
        case ZJSONPAR_T_FALSE: return cria_no(b, ZJSON_TIPO_FALSE);
        case ZJSONPAR_T_STRING: return cria_no(b, ZJSON_TIPO_STRING, texto, n_texto);
        default: return nullptr;
    }
}

int constroi(void *contexto, int tipo, const char *const *texto, int) {
    ZJPARSER &b = *static_cast<ZJPARSER *>(contexto);
    const char *t = texto != nullptr && *texto != nullptr ? *texto : "";
    // A text is the parse buffer, whose length the parser keeps (a \u0000 puts a NUL inside, and the copy's
    // text ends there all the same); reports without one give the empty text.
    const size_t n = t == b.parser.buffer ? static_cast<size_t>(b.parser.parse_buffer_count) : 0;
    switch (tipo) {
        case ZJSONPAR_T_ARRAY_INICIO:
        case ZJSONPAR_T_OBJETO_INICIO: {
            const int tipo_no = tipo == ZJSONPAR_T_ARRAY_INICIO ? ZJSON_TIPO_ARRAY : ZJSON_TIPO_OBJETO;
            ZJSON *no = nullptr;
            if (b.nivel < 0 && b.raiz == nullptr) {
                no = b.raiz = pvjson::novo_no(tipo_no, nullptr, 0, nullptr, 0, &b.reserva);
            } else if (b.nivel + 1 < kNiveis && tem_lugar(b)) {
                no = cria_no(b, tipo_no);
                if (no != nullptr) coloca(b, no);
            }
            // Levels past the last slot, and containers left out, are still counted so that their ends balance.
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
        case ZJSONPAR_T_CHAVE: guarda_chave(b, t, n); break;
        default:
            if (tem_lugar(b)) {
                ZJSON *no = cria_escalar(b, tipo, t, n);
                if (no != nullptr) coloca(b, no);
            }
            break;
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

namespace {

void inicia(ZJPARSER &b) {
    b.nivel = -1;
    b.chave = nullptr;
    b.n_chave = 0;
    b.capacidade_chave = 0;
    b.chave_longa = nullptr;
    b.raiz = nullptr;
    pvjson::inicia_reserva(b.reserva);
    for (int i = 0; i < kNiveis; ++i) b.abertos[i] = b.ultimos[i] = nullptr;
    pvjson::inicia_parser(b.parser, kNiveis, true, true, constroi, &b);
}

// Frees what the builder holds besides itself.
void libera(ZJPARSER &b) {
    pvjson::libera_parser(b.parser);
    std::free(b.chave_longa);
    ZJSON_destroi(b.raiz);
    pvjson::libera_reserva(b.reserva);
}

}  // namespace

ZJPARSER *ZJPARSER_cria(void) {
    auto *b = static_cast<ZJPARSER *>(std::malloc(sizeof(ZJPARSER)));
    if (b != nullptr) inicia(*b);
    return b;
}

int ZJPARSER_tratou_caracter(ZJPARSER *p, int ch) {
    return p != nullptr && pvjson::trata_caracter(p->parser, ch) ? 1 : 0;
}

int ZJPARSER_terminou(ZJPARSER *p, ZJSON **arvore) { return p != nullptr && terminou(*p, arvore) ? 1 : 0; }

int ZJPARSER_pega_ultima_falha(ZJPARSER *p) { return p == nullptr ? ZJPARSER_OK : p->parser.erro; }

void ZJPARSER_destroi(ZJPARSER *p) {
    if (p == nullptr) return;
    libera(*p);
    std::free(p);
}

ZJSON *ZJSON_parse_str_erro(const char *texto, int *posicao, int *codigo) {
    if (texto == nullptr) return nullptr;
    // On the stack: a block of its size from the heap would make the allocator sweep up the small blocks that
    // the last destroyed tree left, on every call.
    ZJPARSER p;
    inicia(p);
    ZJSON *arvore = nullptr;
    size_t lidos = 0;
    switch (pvjson::trata_texto(p.parser, texto, &lidos)) {
        case pvjson::Leitura::completa:
            arvore = p.raiz;
            p.raiz = nullptr;
            break;
        case pvjson::Leitura::recusada:
            if (posicao != nullptr) *posicao = static_cast<int>(lidos);
            if (codigo != nullptr) *codigo = p.parser.erro;
            break;
        case pvjson::Leitura::incompleta: break;
    }
    libera(p);
    return arvore;
}

ZJSON *ZJSON_parse_string(const char *texto) { return ZJSON_parse_str_erro(texto, nullptr, nullptr); }
