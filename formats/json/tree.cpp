// ZJSON nodes: creation, building, reading, detaching and replacing, deep copy and destruction.
#include "pvjson.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "json_internal.h"
#include "pvfields.h"
#include "pvvalue.h"

namespace {

// Number of binq bytes that hold an integer's magnitude; it caps binary copies and sizes the
// formatter table.
constexpr int kBytesMagnitude = 21;

using pvjson::novo_no;

// Digits of the widest magnitude's low group, which a 64-bit integer holds whole.
constexpr size_t kDigitosGrupo = 19;

// Walks the whole list each time, so appending is linear in the sibling count; gives nullptr for
// no children.
ZJSON *ultimo_filho(const ZJSON *pai) {
    ZJSON *f = pai->filho;
    while (f != nullptr && f->proximo != nullptr) f = f->proximo;
    return f;
}

void anexa(ZJSON *pai, ZJSON *item) { pvjson::liga_apos(pai, ultimo_filho(pai), item); }

// ASCII letters folded to lower case; every other byte compares exactly.
bool chave_igual(const char *a, const char *b) {
    // Two null keys are equal and a null against a real key is not, which lets a null key find
    // keyless array elements.
    if (a == nullptr || b == nullptr) return a == b;
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
        // The bytes matched at this point, so a zero means both strings ended together.
        if (x == 0) return true;
    }
}

// Zero steps are taken for any i at or below zero, so negative positions give the first child.
ZJSON *filho_na_posicao(const ZJSON *array, int i) {
    if (array == nullptr || array->tipo != ZJSON_TIPO_ARRAY) return nullptr;
    ZJSON *f = array->filho;
    for (int k = 0; k < i && f != nullptr; ++k) f = f->proximo;
    return f;
}

// The node type is not checked, so arrays are searched too; the first match in list order wins.
ZJSON *filho_com_chave(const ZJSON *objeto, const char *chave) {
    if (objeto == nullptr) return nullptr;
    for (ZJSON *f = objeto->filho; f != nullptr; f = f->proximo)
        if (chave_igual(f->chave, chave)) return f;
    return nullptr;
}

// Unlinks a child from its parent's list and hands it back alone.
ZJSON *desliga(ZJSON *pai, ZJSON *filho) {
    // A null passes straight through, so detaching a missing child gives nullptr.
    if (filho == nullptr) return nullptr;
    if (filho->anterior != nullptr) filho->anterior->proximo = filho->proximo;
    if (filho->proximo != nullptr) filho->proximo->anterior = filho->anterior;
    // When the child is the head, the parent must move to the next one or it would keep pointing
    // at the detached node.
    if (pai->filho == filho) pai->filho = filho->proximo;
    filho->proximo = nullptr;
    filho->anterior = nullptr;
    return filho;
}

// item takes old's place in the list; old comes back unlinked.
void substitui(ZJSON *pai, ZJSON *antigo, ZJSON *item) {
    // Whatever links the item had are overwritten; the old node is only unlinked, and the caller
    // destroys it.
    item->proximo = antigo->proximo;
    item->anterior = antigo->anterior;
    if (item->proximo != nullptr) item->proximo->anterior = item;
    if (item->anterior != nullptr) item->anterior->proximo = item;
    if (pai->filho == antigo) pai->filho = item;
    // Clearing antigo's links is needed: ZJSON_destroi follows proximo and would otherwise free
    // the later siblings too.
    antigo->proximo = nullptr;
    antigo->anterior = nullptr;
}

// Gives item a copy of chave in place of any key it had; false (item unchanged) when memory runs out.
bool da_chave(ZJSON *item, const char *chave) {
    bool falhou = false;
    // Failure is read from the flag, not from the returned pointer.
    char *copia = pvjson::duplica(chave, &falhou);
    if (falhou) return false;
    // A key stored inside the node's own allocation is freed with the node, so only a separately
    // allocated key is freed here.
    if (item->chave != pvjson::chave_interna(item)) std::free(item->chave);
    item->chave = copia;
    return true;
}

size_t tamanho(const char *texto) { return texto != nullptr ? std::strlen(texto) : 0; }

// One node under the given key (nullptr: none), without siblings, children copied in order with their keys.
ZJSON *copia_no(const ZJSON *no, const char *chave, pvjson::Reserva &reserva) {
    // Text is copied into the new node's tail by novo_no; every other type copies the whole value
    // union.
    const char *texto = pvjson::tem_texto(no->tipo) ? no->valor.texto : nullptr;
    ZJSON *copia = novo_no(no->tipo, chave, tamanho(chave), texto, tamanho(texto), &reserva);
    if (copia == nullptr) return nullptr;
    if (!pvjson::tem_texto(no->tipo)) copia->valor = no->valor;
    ZJSON *ultimo = nullptr;
    for (const ZJSON *f = no->filho; f != nullptr; f = f->proximo) {
        ZJSON *c = copia_no(f, f->chave, reserva);
        // ZJSON_destroi frees the partial copy with the children already linked and returns
        // nullptr, and the failure spreads up the recursion.
        if (c == nullptr) return ZJSON_destroi(copia);
        // Linking after the tracked last child keeps each append constant time, unlike anexa.
        pvjson::liga_apos(copia, ultimo, c);
        ultimo = c;
    }
    return copia;
}

}  // namespace

namespace pvjson {

// A large block: the count of node blocks in it that are still in use, then the node blocks. The reserve
// carving it adds a bias to the count, so that frees meanwhile never bring it to zero, and takes the bias
// off, less the blocks it handed out, when it moves on.
struct Bloco {
    std::atomic<uint32_t> vivos;
};

namespace {

// Every node block is rounded to this alignment, so the next block carved from a large block is
// aligned too.
constexpr size_t kAlinhamento = alignof(ZJSON) > alignof(Cauda) ? alignof(ZJSON) : alignof(Cauda);
// The counter's size rounded up to the alignment, so the first node block starts aligned.
constexpr size_t kInicioBloco = (sizeof(Bloco) + kAlinhamento - 1) / kAlinhamento * kAlinhamento;
// Large blocks start at 4096 bytes and double on each new block up to 64 KiB.
constexpr size_t kPrimeiroBloco = 4096;
constexpr size_t kMaiorBloco = 64 * 1024;
// Node blocks larger than this come from the heap on their own.
constexpr size_t kMaiorDado = 1024;
constexpr uint32_t kVies = UINT32_C(1) << 30;
static_assert(kMaiorBloco / sizeof(ZJSON) < kVies, "the bias outnumbers the node blocks of a large block");

// One reference to a large block less; the last one frees it.
void solta(Bloco *bloco, uint32_t n) {
    // fetch_sub returns the previous count, so a result equal to n means it is now zero; acq_rel
    // orders frees made on other threads before the release.
    if (bloco->vivos.fetch_sub(n, std::memory_order_acq_rel) == n) {
        bloco->~Bloco();
        std::free(bloco);
    }
}

void *de_reserva(Reserva &r, size_t n, Bloco **bloco) {
    // For example, with an alignment of 8 a request for 45 bytes becomes 48.
    n = (n + kAlinhamento - 1) / kAlinhamento * kAlinhamento;
    *bloco = nullptr;
    // Big node blocks get bloco left null, so libera_no hands them straight to free.
    if (n > kMaiorDado) return std::malloc(n);
    // The new block is allocated before the old is released, so a failed malloc leaves the reserve
    // as it was.
    if (r.resta < n) {
        void *novo = std::malloc(r.tamanho);
        if (novo == nullptr) return nullptr;
        // For an old block that handed out 10 nodes of which 3 are freed, the count is kVies - 3;
        // subtracting kVies - 10 leaves 7, the live nodes.
        pvjson::libera_reserva(r);
        r.bloco = new (novo) Bloco{{kVies}};
        r.livre = static_cast<char *>(novo) + kInicioBloco;
        r.resta = r.tamanho - kInicioBloco;
        r.dados = 0;
        // The size is doubled after the current block is set up, so it affects only the next one.
        if (r.tamanho < kMaiorBloco) r.tamanho *= 2;
    }
    void *dado = r.livre;
    r.livre += n;
    r.resta -= n;
    // Counts the node blocks taken from the current block, the figure libera_reserva takes off the
    // bias.
    ++r.dados;
    *bloco = r.bloco;
    return dado;
}

}  // namespace

// Must run before the first allocation from the reserve; a null bloco means there is nothing to
// release.
void inicia_reserva(Reserva &r) {
    r.bloco = nullptr;
    r.livre = nullptr;
    r.resta = 0;
    r.dados = 0;
    r.tamanho = kPrimeiroBloco;
}

// After this the carved nodes alone keep the block alive; resta at 0 forces a new block if the
// reserve is used again.
void libera_reserva(Reserva &r) {
    if (r.bloco != nullptr) solta(r.bloco, kVies - r.dados);
    r.bloco = nullptr;
    r.resta = 0;
}

// Layout of one allocation: the node, its Cauda, the key and a NUL, then the text and a NUL;
// ate_texto is the text's offset.
ZJSON *novo_no(int tipo, const char *chave, size_t n_chave, const char *texto, size_t n_texto,
               Reserva *reserva) {
    constexpr size_t kMaximo = UINT32_MAX / 4;
    // Keeps the text offset within the 32 bits Cauda stores.
    if (n_chave > kMaximo || n_texto > kMaximo) return nullptr;
    const size_t ate_texto = sizeof(ZJSON) + sizeof(Cauda) + n_chave + 1;
    const size_t tamanho = ate_texto + n_texto + 1;
    Cauda c{nullptr, static_cast<uint32_t>(ate_texto)};
    void *bloco = reserva != nullptr ? de_reserva(*reserva, tamanho, &c.bloco) : std::malloc(tamanho);
    if (bloco == nullptr) return nullptr;
    auto *no = static_cast<ZJSON *>(bloco);
    // Zeroing sets links, children, key, text pointer and every value byte to null or zero.
    std::memset(no, 0, sizeof(ZJSON));
    no->tipo = tipo;
    std::memcpy(no + 1, &c, sizeof c);
    char *k = chave_interna(no);
    if (chave != nullptr) {
        std::memcpy(k, chave, n_chave);
        no->chave = k;
    }
    // Both terminators are written even without key or text; chave and texto stay null unless
    // given.
    k[n_chave] = '\0';
    char *t = texto_interno(no);
    if (texto != nullptr) {
        std::memcpy(t, texto, n_texto);
        no->valor.texto = t;
    }
    t[n_texto] = '\0';
    return no;
}

// A heap-only node is freed at once; a node from a reserve drops one from its block's count.
void libera_no(ZJSON *no) {
    Bloco *bloco = cauda(no).bloco;
    if (bloco == nullptr) {
        std::free(no);
    } else {
        solta(bloco, 1);
    }
}

// A null text counts as empty; only the digits after an optional leading '-' are read, up to the
// first non-digit.
ZJSON *novo_inteiro(const char *chave, size_t n_chave, const char *texto, Reserva *reserva) {
    const char *p = texto != nullptr ? texto : "";
    const bool negativo = *p == '-';
    if (negativo) ++p;
    size_t n = 0;
    while (p[n] >= '0' && p[n] <= '9') ++n;
    ZJSON *no = novo_no(negativo ? ZJSON_TIPO_NEGATIVO : ZJSON_TIPO_INTEIRO, chave, n_chave, nullptr, 0, reserva);
    if (no == nullptr) return nullptr;
    // At most 19 digits fit one uint64_t; its 8 bytes go in low first, and the higher bytes keep
    // the memset's zeros.
    if (n <= kDigitosGrupo) {
        // The low group of the magnitude alone, as BINQ21_atob writes it for so few digits.
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v * 10 + static_cast<uint64_t>(p[i] - '0');
        for (size_t i = 0; i < 8; ++i) no->valor.binq[i] = static_cast<uint8_t>(v >> (8 * i));
        return no;
    }
    // The widest quantity keeps only its lowest digits, so the ones above them never matter.
    char digitos[kTextoInteiro];
    // Only the lowest digits that fit the buffer are copied, taken from the end of the run.
    const size_t usados = n < sizeof digitos - 1 ? n : sizeof digitos - 1;
    std::memcpy(digitos, p + n - usados, usados);
    digitos[usados] = '\0';
    BINQ21_atob(no->valor.binq, digitos);
    return no;
}

// When bytes 8 to 20 are all zero the low group is written here; otherwise BINQ21_btoa writes the
// digits.
char *texto_inteiro(const ZJSON *no, char *out) {
    char *digitos = out;
    if (no->tipo == ZJSON_TIPO_NEGATIVO) *digitos++ = '-';
    uint64_t baixa = 0;
    bool so_baixa = true;
    for (size_t i = 0; i < static_cast<size_t>(kBytesMagnitude); ++i) {
        if (i < 8) {
            baixa |= static_cast<uint64_t>(no->valor.binq[i]) << (8 * i);
        } else if (no->valor.binq[i] != 0) {
            so_baixa = false;
        }
    }
    if (!so_baixa) {
        BINQ21_btoa(digitos, no->valor.binq);
        return out;
    }
    // The low group alone: BINQ21_btoa writes it modulo 10^19, without leading zeros.
    baixa %= UINT64_C(10000000000000000000);
    char invertido[kDigitosGrupo + 1];
    size_t n = 0;
    // A do loop, so a zero magnitude still writes the digit 0.
    do {
        invertido[n++] = static_cast<char>('0' + baixa % 10);
        baixa /= 10;
    } while (baixa != 0);
    while (n > 0) *digitos++ = invertido[--n];
    *digitos = '\0';
    return out;
}

}  // namespace pvjson

ZJSON *ZJSON_cria_um(int tipo) { return novo_no(tipo); }

ZJSON *ZJSON_cria_String(const char *texto) { return novo_no(ZJSON_TIPO_STRING, nullptr, texto); }

ZJSON *ZJSON_cria_FloatComoString(const char *texto) { return novo_no(ZJSON_TIPO_FLOAT_STRING, nullptr, texto); }

ZJSON *ZJSON_cria_NumeroDoub(double d) {
    ZJSON *no = novo_no(ZJSON_TIPO_DOUBLE);
    if (no != nullptr) no->valor.d = d;
    return no;
}

// Only the 4 low bytes are set; the rest stay zero from novo_no.
ZJSON *ZJSON_cria_inteiro(int32_t n) {
    ZJSON *no = novo_no(n < 0 ? ZJSON_TIPO_NEGATIVO : ZJSON_TIPO_INTEIRO);
    if (no == nullptr) return nullptr;
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) no->valor.binq[i] = static_cast<uint8_t>(magnitude >> (8 * i));
    return no;
}

// Null bytes or a length of 0 or less give a zero INTEIRO node, not nullptr.
ZJSON *ZJSON_cria_binario(const void *bytes, int len) {
    ZJSON *no = novo_no(ZJSON_TIPO_INTEIRO);
    if (no == nullptr || bytes == nullptr || len <= 0) return no;
    std::memcpy(no->valor.binq, bytes, static_cast<size_t>(len < kBytesMagnitude ? len : kBytesMagnitude));
    return no;
}

ZJSON *ZJSON_cria_binfixo(const void *bytes, int len, int decimais) {
    if (decimais <= 0) return ZJSON_cria_binario(bytes, len);
    if (bytes == nullptr || len < 1 || len > kBytesMagnitude) return nullptr;
    using Fixo = char *(*)(char *, const void *, int);
    // Indexed by byte length 1 to 21; entry 0 is never reached because len is checked first.
    static constexpr Fixo kFixos[kBytesMagnitude + 1] = {
        nullptr,        _1toafixo,      _2toafixo,      _3toafixo,      _4toafixo,      _5toafixo,
        _6toafixo,      _7toafixo,      _8toafixo,      BINQ9_btoafixo, BINQ10_btoafixo, BINQ11_btoafixo,
        BINQ12_btoafixo, BINQ13_btoafixo, BINQ14_btoafixo, BINQ15_btoafixo, BINQ16_btoafixo, BINQ17_btoafixo,
        BINQ18_btoafixo, BINQ19_btoafixo, BINQ20_btoafixo, BINQ21_btoafixo};
    // The digits, the point and every decimal written beyond the value's own digits.
    const size_t tamanho = pvjson::kTextoInteiro + PVVALUE_TEXTO_CARAC + static_cast<size_t>(decimais);
    auto *texto = static_cast<char *>(std::malloc(tamanho));
    if (texto == nullptr) return nullptr;
    // The formatter writes into the temporary buffer; novo_no copies the text into the node, so
    // the buffer is freed right after.
    kFixos[len](texto, bytes, decimais);
    ZJSON *no = novo_no(ZJSON_TIPO_FIXO, nullptr, texto);
    std::free(texto);
    return no;
}

ZJSON *ZJSON_cria_int_lendo_string(const char *texto) { return pvjson::novo_inteiro(nullptr, 0, texto); }

// The reserve is local; releasing it after the copy leaves the copied nodes as the only holders of
// its blocks.
ZJSON *ZJSON_cria_copia(const ZJSON *no) {
    if (no == nullptr) return nullptr;
    pvjson::Reserva reserva;
    pvjson::inicia_reserva(reserva);
    ZJSON *copia = copia_no(no, nullptr, reserva);
    pvjson::libera_reserva(reserva);
    return copia;
}

// On 0 the item is not linked and stays with the caller.
int ZJSON_adiciona_a_array(ZJSON *array, ZJSON *item) {
    if (array == nullptr || item == nullptr || array->tipo != ZJSON_TIPO_ARRAY) return 0;
    anexa(array, item);
    return 1;
}

// Any node type takes a keyed child here; on 0 the item is neither linked nor changed.
int ZJSON_adiciona_item(ZJSON *objeto, const char *chave, ZJSON *item) {
    if (objeto == nullptr || item == nullptr || !da_chave(item, chave)) return 0;
    anexa(objeto, item);
    return 1;
}

int ZJSON_tipo(const ZJSON *no) { return no == nullptr ? -1 : no->tipo; }

char *ZJSON_conteudo_pstring(ZJSON *no) {
    return no != nullptr && pvjson::tem_texto(no->tipo) ? no->valor.texto : nullptr;
}

// No type check: any non-null node gives the address of the value union.
double *ZJSON_conteudo_pdouble(ZJSON *no) { return no == nullptr ? nullptr : &no->valor.d; }
void *ZJSON_conteudo_pbinq16(ZJSON *no) { return no == nullptr ? nullptr : no->valor.binq; }
void *ZJSON_conteudo_pbinq18(ZJSON *no) { return no == nullptr ? nullptr : no->valor.binq; }
void *ZJSON_conteudo_pbinq21(ZJSON *no) { return no == nullptr ? nullptr : no->valor.binq; }

int ZJSON_quantos_filhos(const ZJSON *no) {
    int n = 0;
    if (no != nullptr)
        for (const ZJSON *f = no->filho; f != nullptr; f = f->proximo) ++n;
    return n;
}

ZJSON *ZJSON_pega_item_de_array(const ZJSON *array, int i) { return filho_na_posicao(array, i); }

ZJSON *ZJSON_pega_item_de_objeto(const ZJSON *objeto, const char *chave) { return filho_com_chave(objeto, chave); }

ZJSON *ZJSON_destaca_item_de_array(ZJSON *array, int i) { return desliga(array, filho_na_posicao(array, i)); }

// A missing index makes this do nothing.
void ZJSON_remove_item_de_array(ZJSON *array, int i) { ZJSON_destroi(ZJSON_destaca_item_de_array(array, i)); }

ZJSON *ZJSON_destaca_item_de_objeto(ZJSON *objeto, const char *chave) {
    return desliga(objeto, filho_com_chave(objeto, chave));
}

void ZJSON_remove_item_de_objeto(ZJSON *objeto, const char *chave) {
    ZJSON_destroi(ZJSON_destaca_item_de_objeto(objeto, chave));
}

int ZJSON_atualiza_item_em_array(ZJSON *array, int i, ZJSON *item) {
    ZJSON *antigo = filho_na_posicao(array, i);
    // On 0 the item stays with the caller and the array is unchanged.
    if (antigo == nullptr || item == nullptr) return 0;
    substitui(array, antigo, item);
    ZJSON_destroi(antigo);
    return 1;
}

int ZJSON_atualiza_item_em_objeto(ZJSON *objeto, const char *chave, ZJSON *item) {
    ZJSON *antigo = filho_com_chave(objeto, chave);
    // The key is copied only after a match is found, so a miss leaves the item's key untouched.
    if (antigo == nullptr || item == nullptr || !da_chave(item, chave)) return 0;
    substitui(objeto, antigo, item);
    ZJSON_destroi(antigo);
    return 1;
}

// Frees the node, its children and every later sibling; text and key are freed apart only when
// they lie outside the node's own tail. Returns nullptr so a caller can assign it.
ZJSON *ZJSON_destroi(ZJSON *no) {
    while (no != nullptr) {
        ZJSON *proximo = no->proximo;
        ZJSON_destroi(no->filho);
        if (pvjson::tem_texto(no->tipo) && no->valor.texto != pvjson::texto_interno(no)) std::free(no->valor.texto);
        if (no->chave != pvjson::chave_interna(no)) std::free(no->chave);
        pvjson::libera_no(no);
        no = proximo;
    }
    return nullptr;
}
