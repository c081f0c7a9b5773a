// The number format record and the editing of amounts by it (_VALOR_formata, _VALOR_edita, _VALOR_ed*).
#include "pvvalue.h"

#include "value_internal.h"

#include <cstring>

ZFORMDEF ZZdefform = {
    2,     // casas_float
    ',',   // sep_decimal
    0,     // flags_edicao
    '.',   // sep_milhar
    0,     // pos_sinal
    '+',   // car_mais
    0,     // mostra_moeda
    0,     // pos_moeda
    "R$",  // moeda
    '/',   // sep_data
    ':',   // sep_hora
    0,     // mostra_segundos
    ", ",  // texto_segundo
    1,     // digitos_verif
    '-',   // sep_verif
    '*',   // car_protecao
    '*',   // car_eco
};

ZFORMDEF *_ptrformato = &ZZdefform;

namespace {

// Room of a work text for an edited amount: sign, digits, decimals, groups and a currency text.
constexpr size_t kTrabalho = 192;
// More shown decimals than this would not fit the edited text anyway.
constexpr int kMaxCasasEdita = 100;

char ed_buffers[10][PVVALUE_TEXTO_EDITA];

// A zero-terminated text edited in place in a buffer of cap bytes; what would not fit is dropped on the right.
class Texto {
public:
    Texto(char *buf, size_t cap) : buf_(buf), cap_(cap), len_(std::strlen(buf)) {}

    size_t tamanho() const { return len_; }
    char operator[](size_t i) const { return buf_[i]; }
    void troca(size_t i, char c) { buf_[i] = c; }

    void insere(size_t pos, const char *s, size_t n) {
        const size_t limite = cap_ - 1;
        if (pos > len_ || pos >= limite || n == 0) return;
        const size_t novo = pvvalue::menor(len_ + n, limite);
        if (pos + n < novo) std::memmove(buf_ + pos + n, buf_ + pos, novo - pos - n);
        std::memcpy(buf_ + pos, s, pvvalue::menor(n, novo - pos));
        len_ = novo;
        buf_[len_] = '\0';
    }
    // A zero character in the record stands for "nothing": inserting it would end the text.
    void insere(size_t pos, char c) {
        if (c != '\0') insere(pos, &c, 1);
    }
    void remove(size_t pos) {
        std::memmove(buf_ + pos, buf_ + pos + 1, len_ - pos);
        --len_;
    }

private:
    char *buf_;
    size_t cap_;
    size_t len_;
};

const ZFORMDEF &registro_ativo() { return _ptrformato != nullptr ? *_ptrformato : ZZdefform; }

bool sem_milhar(uint32_t flags, unsigned fronteira) { return fronteira < 32 && ((flags >> fronteira) & 1u) != 0; }

// Edits the plain number text in buf (of cap bytes) by the active record.
void formata_em(char *buf, size_t cap) {
    const ZFORMDEF &reg = registro_ativo();
    Texto t(buf, cap);

    // Decimal point: the integer part ends where it stood.
    size_t fim_inteiro = t.tamanho();
    if (const char *ponto = std::strrchr(buf, '.')) {
        size_t pos = static_cast<size_t>(ponto - buf);
        if (pos == 0 || t[pos - 1] == '-' || t[pos - 1] == '+') {
            t.insere(pos, '0');
            ++pos;
        }
        t.remove(pos);
        if ((reg.flags_edicao & 1u) == 0) t.insere(pos, reg.sep_decimal);
        fim_inteiro = pos;
    }

    // Thousands groups, from the decimal point leftwards.
    size_t pos = fim_inteiro;
    for (unsigned fronteira = 1;; ++fronteira) {
        int passos = 0;
        while (passos < 3 && pos > 0 && pvvalue::eh_digito(t[pos - 1])) {
            --pos;
            ++passos;
        }
        if (passos < 3 || pos == 0) break;
        const char antes = t[pos - 1];
        if (antes == ',') {  // a text already grouped with commas
            if (reg.sep_milhar != '\0') {
                t.troca(pos - 1, reg.sep_milhar);
            } else {
                t.remove(pos - 1);
            }
            --pos;
            continue;
        }
        if (!pvvalue::eh_digito(antes)) break;  // only a sign is left
        if (!sem_milhar(reg.flags_edicao, fronteira)) t.insere(pos, reg.sep_milhar);
    }

    const char primeiro = t[0];
    if (primeiro == '+' || primeiro == '-') {
        const char sinal = primeiro == '+' ? reg.car_mais : '-';
        t.remove(0);
        t.insere(reg.pos_sinal != 0 ? t.tamanho() : 0, sinal);
    }

    if (reg.mostra_moeda != 0 && reg.moeda != nullptr) {
        t.insere(reg.pos_moeda != 0 ? t.tamanho() : 0, reg.moeda, std::strlen(reg.moeda));
    }
}

char *edita(char *out, const void *v) {
    char trabalho[kTrabalho];
    pvvalue::vtoa_texto(trabalho, pvvalue::para_operando(v), pvvalue::menor(_VALOR_centavos, kMaxCasasEdita));
    formata_em(trabalho, sizeof trabalho);
    // The callers' buffers are sized for the documented maximum; a longer edit is cut there.
    const size_t n = strnlen(trabalho, PVVALUE_TEXTO_EDITA - 1);
    std::memcpy(out, trabalho, n);
    out[n] = '\0';
    return out;
}

}  // namespace

ZFORMDEF *Zformdef(ZFORMDEF *record) {
    _ptrformato = record != nullptr ? record : &ZZdefform;
    return _ptrformato;
}

char *_VALOR_formata(char *out, const char *text) {
    if (out != text) std::memmove(out, text, std::strlen(text) + 1);
    formata_em(out, SIZE_MAX);
    return out;
}

char *_VALOR_form_prot(char *out, const char *text) {
    std::memmove(out + 1, text, std::strlen(text) + 1);
    formata_em(out + 1, SIZE_MAX);
    const char protecao = registro_ativo().car_protecao;
    if (protecao != '\0') {
        out[0] = protecao;
    } else {
        std::memmove(out, out + 1, std::strlen(out + 1) + 1);
    }
    return out;
}

char *_VALOR_edita(char *out, const void *v) { return edita(out, v); }

char *_VALOR_ed(const void *v) { return edita(ed_buffers[0], v); }
char *_VALOR_ed1(const void *v) { return edita(ed_buffers[1], v); }
char *_VALOR_ed2(const void *v) { return edita(ed_buffers[2], v); }
char *_VALOR_ed3(const void *v) { return edita(ed_buffers[3], v); }
char *_VALOR_ed4(const void *v) { return edita(ed_buffers[4], v); }
char *_VALOR_ed5(const void *v) { return edita(ed_buffers[5], v); }
char *_VALOR_ed6(const void *v) { return edita(ed_buffers[6], v); }
char *_VALOR_ed7(const void *v) { return edita(ed_buffers[7], v); }
char *_VALOR_ed8(const void *v) { return edita(ed_buffers[8], v); }
char *_VALOR_ed9(const void *v) { return edita(ed_buffers[9], v); }
