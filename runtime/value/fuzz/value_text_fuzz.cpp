// Fuzz target: arbitrary text through the integer and amount parsers, then back to text within the sizes
// that callers allocate, checking that what is written back parses to the same value.
#include "pvvalue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kGuarda = '\x5A';

uint64_t le8(const uint8_t *p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

int64_t unidades(const uint8_t *v) {
    uint64_t u = 0;
    for (int i = 5; i >= 0; --i) u = (u << 8) | v[i];
    if (u & UINT64_C(0x800000000000)) u |= UINT64_C(0xFFFF000000000000);
    return static_cast<int64_t>(u);
}

// A text buffer of exactly `tamanho` bytes followed by guard bytes that must survive every call.
template <size_t tamanho>
struct Saida {
    char buf[tamanho + 16];
    Saida() { std::memset(buf, kGuarda, sizeof buf); }
    void confere() const {
        if (std::memchr(buf, '\0', tamanho) == nullptr) std::abort();
        for (size_t i = tamanho; i < sizeof buf; ++i)
            if (buf[i] != kGuarda) std::abort();
    }
};

void inteiros(const char *texto) {
    const int casas[] = {0, 1, 2, 5, 19, 20, 29, -1, 40};
    for (const int d : casas) {
        BIN8 v;
        const int aplicadas = _ato8fixo(v, texto, d);
        if (aplicadas != (d < 0 ? 0 : d)) std::abort();

        Saida<PVVALUE_TEXTO_CARAC> carac;
        _8toafixo_carac(carac.buf, v, d, '.');
        carac.confere();
        if (d >= 0 && d <= 19 && std::strlen(carac.buf) > PVVALUE_TEXTO_BIN8 - 1) std::abort();

        // The text written with d decimals (at most 29 are written) reads back as the same number.
        if (d >= 0 && d <= 29) {
            BIN8 w;
            _ato8fixo(w, carac.buf, d);
            if (le8(w) != le8(v)) std::abort();
        }

        Saida<21> digitos;
        _8btoa(v, digitos.buf, 20);
        digitos.confere();
        BIN8 w;
        _ato8(w, digitos.buf);
        if (std::strlen(digitos.buf) != 20 || le8(w) != le8(v)) std::abort();
    }

    BIN4 estreito;
    BIN8 largo;
    _ato4fixo(estreito, texto, 2);
    _4to8(largo, estreito);
    Saida<PVVALUE_TEXTO_BIN8> out;
    _4toafixV(out.buf, estreito, 2);
    out.confere();
}

void valores(const char *texto, uint8_t semente) {
    VALOR v;
    _VALOR_atov(v, texto);

    // Plain text with up to the stored decimals: sign, 15 digits, point and 2 decimals.
    Saida<18> plano;
    _VALOR_vtoa(v, plano.buf, 2);
    plano.confere();
    VALOR w;
    _VALOR_atov(w, plano.buf);
    if (unidades(w) != unidades(v)) std::abort();

    Saida<PVVALUE_TEXTO_EDITA> editado;
    _VALOR_edita(editado.buf, v);
    editado.confere();

    // The same amount under a record built from the input.
    ZFORMDEF registro = ZZdefform;
    registro.flags_edicao = semente * UINT32_C(0x01010101);
    registro.pos_sinal = semente & 1;
    registro.mostra_moeda = semente & 2;
    registro.pos_moeda = semente & 4;
    registro.sep_milhar = (semente & 8) ? '\0' : '.';
    registro.moeda = (semente & 16) ? "R$ muito mais longo que o campo" : "R$";
    ZFORMDEF *const anterior = _ptrformato;
    Zformdef(&registro);
    Saida<PVVALUE_TEXTO_EDITA> outro;
    _VALOR_edita(outro.buf, v);
    outro.confere();
    Saida<64> protegido;  // formata has no size of its own: the caller sizes for its record
    _VALOR_form_prot(protegido.buf, plano.buf);
    protegido.confere();
    Zformdef(anterior);

    _VALOR_atob(v, texto);
    for (int largura = -1; largura <= 30; largura += 7) {
        Saida<PVVALUE_TEXTO_EDITA> fixo;
        _VALOR_btoa(v, fixo.buf, largura);
        fixo.confere();
        const size_t esperado = largura < 0 ? 0 : static_cast<size_t>(largura > 27 ? 27 : largura);
        if (std::strlen(fixo.buf) != esperado) std::abort();
    }
    Saida<PVVALUE_TEXTO_EDITA> bruto;
    _VALOR_btoa(v, bruto.buf, 16);
    VALOR r;
    _VALOR_atob(r, bruto.buf);
    if (unidades(r) != unidades(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string texto(reinterpret_cast<const char *>(data), size);
    const uint8_t semente = size > 0 ? data[0] : 0;
    inteiros(texto.c_str());
    valores(texto.c_str(), semente);
    return 0;
}
