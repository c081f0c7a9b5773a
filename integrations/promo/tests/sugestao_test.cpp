// The purchase suggestion: by quantity and by value, their limits, and the centred layout.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "promo_teste.h"

namespace {

// The campaign files opened so far.
int g_campanhas_abertas = 0;

// Counts every open of a path containing PINCZ09.CFG, the campaign file of type 19.
void conta(const char *caminho) {
    if (caminho != nullptr && std::strstr(caminho, "PINCZ09.CFG") != nullptr) ++g_campanhas_abertas;
}

}  // namespace

// Every file the libraries open for reading goes through here. Where stdio.h renames fopen to fopen64 (the 32-bit
// build with 64-bit file offsets) this definition is fopen64 and passes on to it.
#if defined(__USE_FILE_OFFSET64) && !defined(__LP64__)
#define PVTEST_FOPEN_REAL "fopen64"
#else
#define PVTEST_FOPEN_REAL "fopen"
#endif
// Calls from the libraries reach this definition instead of the C library's. dlsym with RTLD_NEXT
// finds the next fopen once, on the first call, and every path is counted before it is passed on.
extern "C" FILE *fopen(const char *caminho, const char *modo) {
    using Funcao = FILE *(*)(const char *, const char *);
    static const Funcao real = reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, PVTEST_FOPEN_REAL));
    conta(caminho);
    return real(caminho, modo);
}

namespace {

using namespace promoteste;
using Chaves = std::vector<std::pair<std::string, std::string>>;

// The centred layout of the lines on the width (or on the longest line).
std::string centrado(const std::vector<std::string> &linhas, int largura = 40) {
    // The column is the width or, when longer, the longest line. Each line is left-padded with
    // half the space left and wrapped in line breaks: at width 40, a 25-character line gets 7
    // spaces. A width of 0 or less uses the longest line.
    size_t w = largura > 0 ? static_cast<size_t>(largura) : 0;
    for (const std::string &l : linhas) w = std::max(w, l.size());
    std::string t;
    for (const std::string &l : linhas) t += "\n" + std::string(l.size() < w ? (w - l.size()) / 2 : 0, ' ') + l + "\n";
    return t;
}

// One case holds the keys for the campaign file, the quantity text and value in cents for the
// suggestion, the lines expected in the newer builds and in libpvpromo1, and the client and sale
// type set first.
struct Caso {
    const char *nome;
    Chaves chaves;
    const char *qtde;
    int64_t centavos;
    std::vector<std::string> linhas;  // libpvpromo and libpvpromopin; empty: no suggestion
    std::vector<std::string> linhas_antigo;
    const char *cliente = "";
    int tipo_venda = 0;
};

void confere(const Caso &c, int largura = 40) {
    SCOPED_TRACE(c.nome);
    grava_lista("PINCZ09P.CFG", {1});
    grava_campanha(9, c.chaves);
    Venda v;
    ASSERT_TRUE(v.inicia(19));
    v.cliente(c.cliente);
    v.tipo_venda(c.tipo_venda);
    const std::vector<std::string> &linhas = kAntigo ? c.linhas_antigo : c.linhas;
    // "antes" in the buffer shows that a call with no suggestion leaves the text as it was.
    std::strcpy(PROMOPUB_aponta_texto(v.h()), "antes");
    EXPECT_EQ(v.sugestao(c.centavos, c.qtde, largura), linhas.empty() ? 0 : 1);
    EXPECT_EQ(v.texto(), linhas.empty() ? "antes" : centrado(linhas, largura));
}

const std::string kGanhou = "Voc\xEA j\xE1 ganhou";

TEST(Sugestao, ByQuantity) {
    // With QTDE_DIVISOR 2, 3 items win one coupon and a fourth item wins another. QTDE 5 with 2
    // items needs 3 more for 5 coupons. Divisor 3 with 4 items needs 2 more, which is above a
    // SUGESTAO_QT_MAX of 1, so there is no suggestion. A client multiplier of -1, a reached cap, a
    // value below the minimum or an excluded sale type also give none, and a fixed number is
    // suggested only by libpvpromo1.
    const Caso casos[] = {
        {"one more item", {{"QTDE_DIVISOR", "2"}}, "3", 0,
         {kGanhou + " um cupom.", "Compre mais um item", "para ganhar mais um cupom"},
         {kGanhou + " um cupom.", "Compre mais um item", "para ganhar mais um cupom"}},
        {"up to the minimum quantity", {{"QTDE_DIVISOR", "1"}, {"QTDE", "5"}}, "2", 0,
         {"Compre mais 3 itens", "para ganhar 5 cupons"}, {"Compre mais 3 itens", "para ganhar 5 cupons"}},
        {"limit of the extra quantity", {{"QTDE_DIVISOR", "3"}, {"SUGESTAO_QT_MAX", "1"}}, "4", 0, {}, {}},
        {"within the limit", {{"QTDE_DIVISOR", "3"}, {"SUGESTAO_QT_MAX", "2"}}, "4", 0,
         {kGanhou + " um cupom.", "Compre mais 2 itens", "para ganhar mais um cupom"},
         {kGanhou + " um cupom.", "Compre mais 2 itens", "para ganhar mais um cupom"}},
        {"cap reached", {{"QTDE_DIVISOR", "1"}, {"MAXIMO_DE_CUPONS", "2"}}, "2", 0, {}, {}},
        {"value below the minimum", {{"QTDE_DIVISOR", "1"}, {"VALOR_MINIMO", "10.00"}}, "2", 999, {}, {}},
        {"sale type excluded", {{"QTDE_DIVISOR", "1"}, {"V03_PROIBICAO", "1"}}, "2", 0, {}, {}, "", 3},
        {"more items never win more", {{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE", "-1"}}, "2", 0, {}, {}, "x"},
        {"a far quantity is found at once", {{"QTDE_DIVISOR", "1000000000"}}, "0", 0,
         {"Compre mais 1000000000 itens", "para ganhar um cupom"}, {"Compre mais 1000000000 itens", "para ganhar um cupom"}},
        {"texts of the campaign",
         {{"QTDE_DIVISOR", "2"}, {"SUGESTAO_JA_GANHOU", "Tem"}, {"SUGESTAO_UM_CUPOM", "1 vale"},
          {"SUGESTAO_CUPONS", "vales"}, {"SUGESTAO_COMPRE_MAIS", "Leve"}, {"SUGESTAO_ITENS", "pacotes"},
          {"SUGESTAO_GANHAR_MAIS", "e ganhe"}},
         "2", 0, {"Tem 1 vale.", "Leve 2 pacotes", "e ganhe 1 vale"}, {"Tem 1 vale.", "Leve 2 pacotes", "e ganhe 1 vale"}},
        {"fixed number", {{"OPCOES", "1"}, {"NUMERO_FIXO", "2"}, {"QTDE", "3"}}, "1", 0, {},
         {"Compre mais 2 itens", "para ganhar 2 cupons"}},
        {"fixed number reached", {{"OPCOES", "1"}, {"NUMERO_FIXO", "2"}, {"QTDE", "3"}}, "3", 0, {}, {}},
        {"no rule", {{"QTDE", "3"}}, "1", 0, {}, {}},
    };
    for (const Caso &c : casos) confere(c);
}

// The older build has no value suggestion: where a quantity divisor is set, it suggests quantities instead.
TEST(Sugestao, ByValue) {
    // With VALOR_DIVISOR 10.00, 25.00 wins 2 coupons and 5,00 more reaches 30.00. From 25.10, the
    // 4,90 needed rounds up to a step of 0,50, giving 5,00 again, and a SUGESTAO_VLR_MAX of 4.99
    // rules it out. Reaching a 30.00 minimum from 12.00 needs 18,00, which passes a 50.00 limit
    // but not the default one. Amounts use a comma for decimals and points for thousands.
    const Caso casos[] = {
        {"to the next whole amount", {{"VALOR_DIVISOR", "10.00"}}, "1", 2500,
         {kGanhou + " 2 cupons.", "Compre mais 5,00", "para ganhar mais um cupom"}, {}},
        {"beyond the largest extra value", {{"VALOR_DIVISOR", "10.00"}, {"SUGESTAO_VLR_MAX", "4.99"}}, "1", 2500, {}, {}},
        {"up to the minimum value", {{"VALOR_DIVISOR", "10.00"}, {"VALOR_MINIMO", "30.00"}, {"SUGESTAO_VLR_MAX", "50.00"}},
         "1", 1200, {"Compre mais 18,00", "para ganhar 3 cupons"}, {}},
        {"the minimum beyond the default limit", {{"VALOR_DIVISOR", "10.00"}, {"VALOR_MINIMO", "30.00"}}, "1", 1200, {}, {}},
        {"in steps of the increment", {{"VALOR_DIVISOR", "10.00"}, {"SUGESTAO_VLR_INCREM", "0.50"}}, "1", 2510,
         {kGanhou + " 2 cupons.", "Compre mais 5,00", "para ganhar mais um cupom"}, {}},
        {"the trial quantity lifts the quantity limit", {{"VALOR_DIVISOR", "10.00"}, {"QTDE_DIVISOR", "2"}}, "3", 5000,
         {kGanhou + " um cupom.", "Compre mais 0,01", "para ganhar mais um cupom"},
         {kGanhou + " um cupom.", "Compre mais um item", "para ganhar mais um cupom"}},
        {"the quantity limit holds", {{"VALOR_DIVISOR", "10.00"}, {"QTDE_DIVISOR", "5"}}, "5", 2500, {},
         {kGanhou + " um cupom.", "Compre mais 5 itens", "para ganhar mais um cupom"}},
        {"a far value is found at once", {{"VALOR_DIVISOR", "100000.00"}, {"SUGESTAO_VLR_MAX", "1000000.00"}}, "1", 0,
         {"Compre mais 100.000,00", "para ganhar um cupom"}, {}},
        {"cap reached", {{"VALOR_DIVISOR", "10.00"}, {"MAXIMO_DE_CUPONS", "2"}}, "1", 2500, {}, {}},
        {"sale type excluded", {{"VALOR_DIVISOR", "10.00"}, {"V01_PROIBICAO", "1"}}, "1", 2500, {}, {}, "", 1},
        {"fixed number: none", {{"VALOR_DIVISOR", "10.00"}, {"OPCOES", "1"}}, "1", 2500, {}, {}},
    };
    for (const Caso &c : casos) confere(c);
}

TEST(Sugestao, LayoutWidth) {
    const Caso c = {"layout", {{"QTDE_DIVISOR", "2"}}, "3", 0,
                    {kGanhou + " um cupom.", "Compre mais um item", "para ganhar mais um cupom"},
                    {kGanhou + " um cupom.", "Compre mais um item", "para ganhar mais um cupom"}};
    // At widths up to the longest line, which has 25 characters, the column is that line.
    for (int largura : {60, 25, 10, 0, -5}) {
        SCOPED_TRACE(largura);
        confere(c, largura);
    }
    // The default width of PROMOPUB_tem_sugestao is 40, and a column wider than the text buffer is cut there.
    grava_lista("PINCZ09P.CFG", {1});
    grava_campanha(9, c.chaves);
    Venda v;
    ASSERT_TRUE(v.inicia(19));
    ASSERT_EQ(PROMOPUB_tem_sugestao(v.h(), "3", valor(0)), 1);
    EXPECT_EQ(v.texto(), centrado(c.linhas, 40));
    // A width of a million fills the buffer with one line break and kTamTexto - 2 spaces, leaving
    // the last byte for the terminating zero.
    ASSERT_EQ(v.sugestao(0, "3", 1000000), 1);
    EXPECT_EQ(v.texto().size(), kTamTexto - 1);
    EXPECT_EQ(v.texto(), "\n" + std::string(kTamTexto - 2, ' '));
}

// However many quantities or values a suggestion tries, the campaign file is read once; so it is at the end.
TEST(Sugestao, ReadsTheCampaignFileOnce) {
    grava_lista("PINCZ09P.CFG", {1});
    grava_campanha(9, {{"QTDE_DIVISOR", "7"}, {"MULTIPLIC_CLIENTE", "-1"}, {"SUGESTAO_QT_MAX", "100"}});
    Venda v;
    ASSERT_TRUE(v.inicia(19));
    v.cliente("x");
    // The counter is reset after the start, so only the suggestion's reads and the apply step's
    // reads count. With a client multiplier of -1 no extra quantity wins more, and applying 7
    // items opens the file a second time.
    g_campanhas_abertas = 0;
    EXPECT_EQ(v.sugestao(0, "1"), 0);  // tries up to 10 quantities, none winning more
    EXPECT_EQ(g_campanhas_abertas, 1);
    EXPECT_EQ(v.aplicou(0, "7"), 1);
    EXPECT_EQ(g_campanhas_abertas, 2);
}

TEST(Sugestao, OnlyForPinCodeTypes) {
    // Type 3 reads RECEIT0P.CFG and campaign 0, and even with a quantity rule it gets no
    // suggestion. The pin-code build does not serve type 3, hence the skip.
    if (kSoPin) GTEST_SKIP() << "the pin-code build serves no other type";
    grava_lista("RECEIT0P.CFG", {1});
    grava_campanha(0, {{"QTDE_DIVISOR", "1"}});
    Venda v;
    ASSERT_TRUE(v.inicia(3));
    EXPECT_EQ(v.sugestao(0, "3"), 0);
}

}  // namespace
