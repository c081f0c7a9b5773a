// What the tests of the three builds of the promotions engine share: which build is under test, item lists and
// campaign files written in the case's folder, a sale through the exports, and pin codes read back with
// libpvpromocode.
#ifndef PVTEST_PROMO_TESTE_H
#define PVTEST_PROMO_TESTE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pvdict.h"
#include "pvpromo.h"
#include "pvpromocode.h"
#include "pvtest_valor.h"

namespace promoteste {

// The build under test: libpvpromo, libpvpromo1 (TESTE_PROMO1) or libpvpromopin (TESTE_PROMOPIN).
#if defined(TESTE_PROMO1)
constexpr bool kAntigo = true;
constexpr bool kSoPin = false;
#elif defined(TESTE_PROMOPIN)
constexpr bool kAntigo = false;
constexpr bool kSoPin = true;
#else
constexpr bool kAntigo = false;
constexpr bool kSoPin = false;
#endif
constexpr size_t kTamTexto = kSoPin ? PROMOPUB_TAM_TEXTO_PIN : PROMOPUB_TAM_TEXTO;

// The key whose little-endian bytes are 01 23 45 67 89 AB CD EF (odd parity), and another good one.
constexpr char kChave[] = "17279655951921914625";
constexpr char kOutraChave[] = "17428856458888819731";
constexpr uint64_t kTodos = UINT64_C(9999999999999999);

inline void grava(const std::string &nome, const std::string &bytes) {
    std::ofstream(nome, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string le(const std::string &nome) {
    std::ifstream f(nome, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// An item list: 8-byte little-endian codes, as given.
inline void grava_lista(const std::string &nome, const std::vector<uint64_t> &codigos) {
    std::string bytes;
    for (uint64_t c : codigos)
        for (int i = 0; i < 8; ++i) bytes += static_cast<char>((c >> (8 * i)) & 0xFF);
    grava(nome, bytes);
}

inline PROMO_VALOR valor(int64_t centavos) {
    PROMO_VALOR v;
    pvtest::grava(v.valor, centavos);
    return v;
}

// A campaign file "PINCZnn.CFG": key=value lines and the code settings, the key stored scrambled as the
// dictionary keeps "_cript" values (chave nullptr: no key).
inline void grava_campanha(int numero, const std::vector<std::pair<std::string, std::string>> &linhas,
                           const char *chave = kChave, const char *prefixo = "PZ", int opcoes = 1) {
    ZDIC *d = ZDIC_constroi();
    ASSERT_NE(d, nullptr);
    for (const auto &l : linhas) ZDIC_guarda(d, l.first.c_str(), l.second.c_str());
    if (chave != nullptr) {
        ASSERT_NE(ZDIC_cript_guarda(d, "CODIGO_CHAVE", chave), 0);
    }
    if (prefixo != nullptr) ZDIC_guarda(d, "CODIGO_PREFIXO", prefixo);
    ZDIC_guarda(d, "CODIGO_OPCOES", std::to_string(opcoes).c_str());
    char nome[16];
    std::snprintf(nome, sizeof nome, "PINCZ%02d.CFG", numero);
    EXPECT_GT(ZDIC_salva_em_arquivo(d, nome), 0);
    ZDIC_destroi(d);
}

// One sale on a handle of its own.
class Venda {
public:
    Venda() { PROMOPUB_cria(&h_); }
    ~Venda() { PROMOPUB_destroi(&h_); }
    Venda(const Venda &) = delete;
    Venda &operator=(const Venda &) = delete;

    PROMOPUB *h() { return &h_; }
    bool inicia(int tipo) { return PROMOPUB_inicializou(&h_, tipo) == 1; }
    void cliente(const char *c) { PROMOPUB_guarda_cliente(&h_, c); }
    void tipo_venda(int t) { PROMOPUB_tipo_venda(&h_, t); }
    int entra(uint64_t codigo) { return PROMOPUB_item_entra(&h_, 0, 0, std::to_string(codigo).c_str()); }
    int entra(const char *codigo) { return PROMOPUB_item_entra(&h_, 0, 0, codigo); }
    int aplicou(int64_t centavos, const char *qtde, int primeiro = 1234, int segundo = 56, int terceiro = 789012) {
        return PROMOPUB_aplicou(&h_, primeiro, segundo, terceiro, qtde, valor(centavos));
    }
    int sugestao(int64_t centavos, const char *qtde, int largura = 40) {
        return PROMOPUB_col_tem_sugestao(&h_, largura, qtde, valor(centavos));
    }
    int resultado() { return PROMOPUB_pega_resultado(&h_); }
    std::string texto() { return PROMOPUB_aponta_texto(&h_); }
    std::string regmov() { return PROMOPUB_aponta_regmov(&h_); }
    std::string linha_de_log() {
        char b[kTamTexto + 1];
        PROMOPUB_pega_linha_a_logar(&h_, b, static_cast<int>(kTamTexto));
        return b;
    }

private:
    PROMOPUB h_;
};

// A pin code as the campaign's reader gets it: the 19 digits that libpvpromocode reads back from it (behind its
// two-character prefix, with the length letter when the code has one), or "" with the failing code in *rc.
inline std::string le_pin(const std::string &pin, bool letra_o, const char *chave = kChave, int *rc = nullptr) {
    char numero[PINCZ_TAM_NUMERO] = "";
    const int r = PINCZ_EXTR_extrai(numero, pin.c_str(), 0, chave, letra_o ? PINCZ_FLAG_LETRA_TAMANHO : 0);
    if (rc != nullptr) *rc = r;
    return r == PINCZ_OK ? numero : "";
}

// The coupon total and identifier that a movement record carries.
inline int total_do_regmov(const std::string &regmov) {
    return regmov.size() == 28 ? std::stoi(regmov.substr(20, 6)) : -1;
}

}  // namespace promoteste

#endif  // PVTEST_PROMO_TESTE_H
