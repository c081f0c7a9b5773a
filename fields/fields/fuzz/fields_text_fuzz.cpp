// Fuzz target: arbitrary text through every text parser of the field types (wide quantities, codes, character
// fields, digit strings, dates, check digits, unique numbers, GUIDs, URL encoding), writing back within the
// sizes that callers allocate and checking that what is written back reads as the same field.
#include "pvfields.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fill value for the bytes past each buffer's declared size.
constexpr char kGuarda = '\x5A';

// A buffer of exactly `tamanho` bytes followed by guard bytes that must survive every call.
struct Saida {
    std::vector<char> buf;
    size_t tamanho;
    explicit Saida(size_t t) : buf(t + 16, kGuarda), tamanho(t) {}
    char *p() { return buf.data(); }
    // Aborts when the text has no terminating zero within tamanho bytes (if one is required), or
    // when any guard byte has changed.
    void confere(bool terminado = true) const {
        if (terminado && std::memchr(buf.data(), '\0', tamanho) == nullptr) std::abort();
        for (size_t i = tamanho; i < buf.size(); ++i)
            if (buf[i] != kGuarda) std::abort();
    }
};

// Aborting turns a failed property into a crash that the fuzzer reports.
void exige(bool condicao) {
    if (!condicao) std::abort();
}

// Parse, fixed-point parse and print entries for one BINQ width, taken from the API by the macro
// below.
struct Largura {
    int n;
    int (*atob)(void *, const char *);
    int (*atob_fixo)(void *, const char *, int);
    char *(*btoafixo)(char *, const void *, int);
};

// Token pasting builds the entry for BINQn from its width, 9 through 21.
#define LARGURA(n) {n, BINQ##n##_atob, BINQ##n##_atob_fixo, BINQ##n##_btoafixo}
const Largura kLarguras[] = {LARGURA(9),  LARGURA(10), LARGURA(11), LARGURA(12), LARGURA(13),
                             LARGURA(14), LARGURA(15), LARGURA(16), LARGURA(17), LARGURA(18),
                             LARGURA(19), LARGURA(20), LARGURA(21)};
#undef LARGURA

// For each width, the plain text round trip must give back the same bytes, with the buffer sized
// to the widest BINQ21 text. Then the same holds with fixed decimal places, including zero,
// negative and over-large counts.
void quantidades(const char *texto) {
    for (const Largura &l : kLarguras) {
        const size_t n = static_cast<size_t>(l.n);
        std::vector<uint8_t> a(n), b(n);
        l.atob(a.data(), texto);
        Saida plano(PVFIELDS_DIGITOS_BINQ21 + 1);
        l.btoafixo(plano.p(), a.data(), 0);
        plano.confere();
        l.atob(b.data(), plano.p());
        exige(a == b);

        for (const int casas : {0, 2, 5, 19, 25, -3}) {
            l.atob_fixo(a.data(), texto, casas);
            // The room grows by two characters plus the number of places when places are positive.
            Saida fixo(PVFIELDS_DIGITOS_BINQ21 + 2 + static_cast<size_t>(casas > 0 ? casas : 0));
            l.btoafixo(fixo.p(), a.data(), casas);
            fixo.confere();
            l.atob_fixo(b.data(), fixo.p(), casas);
            exige(a == b);
        }
    }
    // Field sizes 0..22. Whenever a conversion to binary succeeds, converting back to exactly 60
    // characters must also succeed.
    for (int s = 0; s <= 22; ++s) {
        uint8_t campo[40];
        Saida out(64);
        ZBINARIO_atobfixo(s, campo, texto, 3);
        if (ZBINARIO_converteu_para_binario(campo, s, texto)) {
            exige(ZBINARIO_converteu_n_de_binario(out.p(), campo, s, 60));
            out.confere();
            exige(std::strlen(out.p()) == 60);
        }
    }
}

struct CodAlf {
    int n;
    size_t bytes;
};

void codigos(const char *texto, int opcoes, int largura) {
    // Width 61 uses a literal 46-byte field.
    const CodAlf campos[] = {{5, sizeof(CODALF05)}, {17, sizeof(CODALF17)}, {40, sizeof(CODALF40)}, {61, 46}};
    for (const CodAlf &c : campos) {
        // Four spare bytes of 0xA5 past each field show whether the packer writes beyond its size.
        std::vector<uint8_t> a(c.bytes + 4, 0xA5), b(c.bytes + 4, 0xA5);
        CODALFA_opc_salvou(a.data(), texto, c.n, opcoes);
        exige(a[c.bytes] == 0xA5);
        // largura can be negative, so the output is sized for the larger of the field width and
        // largura.
        Saida out(static_cast<size_t>(c.n > largura ? c.n : largura) + 1);
        CODALFA_opc_extrai(out.p(), a.data(), c.n, opcoes, largura);
        out.confere();
        // The plain text of a field packs back into the same text, but for blanks left at its end by a cut.
        Saida plano(static_cast<size_t>(c.n) + 1);
        CODALFA_extrai(plano.p(), a.data(), c.n);
        plano.confere();
        exige(CODALFA_opc_salvou(b.data(), plano.p(), c.n, 0) == 1);
        Saida volta(static_cast<size_t>(c.n) + 1);
        CODALFA_extrai(volta.p(), b.data(), c.n);
        std::string esperado = plano.p();
        esperado.erase(esperado.find_last_not_of(' ') + 1);
        exige(esperado == volta.p());
        // Called for coverage only; the result is not checked.
        CODALFA_nao_zero(a.data(), c.n, opcoes);
    }

    CODSTR52 s;
    CODSTR52_opc_atob(s, texto, opcoes);
    Saida out(53);
    CODSTR52_opc_btoa(out.p(), s, largura, opcoes);
    out.confere();

    BSTR38 d, e;
    BSTR38_atob(d, texto);
    Saida digitos(39);
    BSTR38_btoa(digitos.p(), d);
    digitos.confere();
    BSTR38_atob(e, digitos.p());
    exige(std::memcmp(d, e, sizeof d) == 0);
}

void datas(const char *texto, int layout, int quatro, int passo) {
    // DATAC_formato is switched because the arithmetic and searches write through DATAC_monta, and
    // it is restored at the end.
    const int antigo = DATAC_formato;
    DATAC_formato = layout;
    DATAC d;
    DATAC_fmt_atod(d, layout, quatro, texto);
    // Sizes match the text lengths the date editors cut to.
    Saida data(11), seis(7), oito(9);
    DATAC_edita4(data.p(), d);
    data.confere();
    DATAC_edita_sep(data.p(), d, '-');
    data.confere();
    DATAC_dtoa(seis.p(), d);
    seis.confere();
    DATAC_dtoa_DDMMAAAA(oito.p(), d);
    oito.confere();

    DATAC e;
    std::memcpy(e, d, sizeof d);
    // These results are not checked; the calls run with arbitrary counts, and the smaller modulo
    // values give the month calls smaller counts.
    DATAC_avanca_dias(e, passo);
    DATAC_avanca_meses(e, passo % 100000);
    DATAC_avanca_meses_dentro(e, passo % 1000);
    DATAC_proximo_ddmm(e, d, passo % 10000);
    DATAC_ultimo_ddmm(e, d, passo % 10000);
    // Only valid dates from 1980, the base year of DATAC_de_zuliano, up to 3999 are required to
    // round-trip through day numbers.
    if (DATAC_valida(d) && DATAC_ano1(d) >= 1980 && DATAC_ano1(d) < 4000) {
        DATAC_de_zuliano(e, DATAC_zuliano(d));
        exige(DATAC_compara(d, e) == 0);
    }
    // Bytes up to 255 exercise the cut of times wider than their text.
    const HHMMSS t = {static_cast<uint8_t>(passo), static_cast<uint8_t>(passo >> 8), static_cast<uint8_t>(passo >> 16)};
    Saida hora(9);
    HHMMSS_edita(hora.p(), t);
    hora.confere();
    HORAC_edita(hora.p(), static_cast<HORAC>(passo));
    hora.confere();
    DATAC_formato = antigo;
}

void digitos_verificadores(const std::string &texto, const uint8_t *dados, size_t tamanho) {
    std::string copia = texto;
    // The validators take writable text, so each call gets a fresh copy.
    ZALGORITM_valida_CPF(&copia[0], 1);
    copia = texto;
    ZALGORITM_valida_CNPJ(&copia[0], 0);
    copia = texto;
    DIGVERIF_monta_dv_modulo11(&copia[0], 1);
    // The rule structure is filled from raw input bytes only when enough of them exist.
    if (tamanho >= sizeof(ZALGORITM_REGRA)) {
        ZALGORITM_REGRA regra;
        std::memcpy(&regra, dados, sizeof regra);
        copia = texto;
        ZALGORITM_trata(&copia[0], &regra, 1);
    }
    int a, b, c, d, e, f;
    ZALGORITM_extrai_numeroB_unico(texto.c_str(), &a, &b, &c, &d, &e, &f);
    Saida numero(12);
    // The unique number is rebuilt from the extracted parts into a 12-byte buffer and must report
    // 0.
    exige(ZALGORITM_gera_numeroB_unico(numero.p(), 12, &a, &b, &c, &d, &e) == 0);
    numero.confere();
}

void identificadores(const std::string &texto, int flags) {
    unsigned char guid[16], volta[16];
    ZGUID_parse(guid, texto.c_str());
    Saida out(39);
    ZGUID_string(out.p(), guid, flags);
    out.confere();
    ZGUID_parse(volta, out.p());
    // A printed GUID must parse back to the same 16 bytes.
    exige(std::memcmp(guid, volta, 16) == 0);

    Saida decodificado(texto.size() + 1);
    URLENCOD_decodifica(decodificado.p(), texto.c_str());
    decodificado.confere();
    // URL encoding turns each byte into at most three characters, such as %XX.
    Saida codificado(3 * texto.size() + 1);
    URLENCOD_codifica(codificado.p(), texto.c_str());
    codificado.confere();
    Saida de_novo(texto.size() + 1);
    URLENCOD_decodifica(de_novo.p(), codificado.p());
    // Decoding the encoded text must give back the original, up to its first zero byte.
    exige(std::strcmp(de_novo.p(), texto.c_str()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string texto(reinterpret_cast<const char *>(data), size);
    // The first byte selects options: the layout, the year width, the code options and the width.
    const uint8_t semente = size > 0 ? data[0] : 0;
    int passo = 0;
    // Bytes 1..4 give the step count, copied in host byte order.
    if (size >= 5) std::memcpy(&passo, data + 1, sizeof passo);
    quantidades(texto.c_str());
    // The high nibble minus 4 gives a width from -4 to 11.
    codigos(texto.c_str(), semente & 15, (semente >> 4) - 4);
    datas(texto.c_str(), semente & 1, (semente >> 1) & 1, passo);
    digitos_verificadores(texto, data, size);
    identificadores(texto, semente & 7);
    return 0;
}
