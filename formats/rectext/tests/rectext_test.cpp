// A sale record through one fixed-width line and back, and the column rules that matter.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pvfields.h"
#include "pvrectext.h"
#include "pvvalue.h"

namespace {

struct Venda {
    int32_t desconto;
    uint16_t quantidade;
    char descricao[11];
    VALOR preco;
    uint8_t codigo[3];
    DATAC emissao;
    DATAC vencimento;
    uint8_t mes[3];
    uint8_t assinatura[6];
    VALOR total;
};

const char kSeparador[] = "|";
const char kTraco[] = "-";

const Venda kModelo{};
#define COL(tipo, w, membro) {tipo, w, const_cast<void *>(static_cast<const void *>(&kModelo.membro))}

const SDFCAMPO kLinha[] = {
    COL(6, 5, desconto),   COL(5, 4, quantidade), {11, 0, const_cast<char *>(kSeparador)},
    COL(10, 10, descricao), COL(15, 8, preco),     {24, 2, nullptr},
    COL(18, 8, codigo),    {25, 1, nullptr},      COL(27, 8, emissao),
    COL(28, 8, vencimento), COL(29, 6, mes),       {26, 3, const_cast<char *>(kTraco)},
    COL(56, 2, assinatura), COL(58, 8, total),     {0, 1, nullptr},
};

Venda exemplo() {
    Venda v{};
    v.desconto = -42;
    v.quantidade = 12;
    std::strcpy(v.descricao, "ABC");
    _VALOR_atov(v.preco, "12.34");
    v.codigo[0] = 0x39;
    v.codigo[1] = 0x30;
    DATAC_fmt_monta(v.emissao, 1, 7, 3, 2024);
    DATAC_fmt_monta(v.vencimento, 1, 7, 3, 2024);
    DATAC_monta(v.mes, 1, 3, 2024);
    std::memcpy(v.assinatura, "\x01\x02\x03\xfd\xfe\xff", 6);
    _VALOR_atov(v.total, "12.34");
    return v;
}

TEST(Sdf, SaleRecordRoundTripsThroughOneLine) {
    const Venda v = exemplo();
    char linha[128];
    ASSERT_EQ(0, ZSDF_escreve(&v, linha, sizeof linha, kLinha, &kModelo));
    EXPECT_STREQ("-00420012|ABC       000012340000012345 0703202420240307032024---AQID/f7/00123400\r\n", linha);
    Venda lida{};
    std::memset(lida.descricao, 'x', sizeof lida.descricao);
    ZSDF_le(&lida, linha, kLinha, &kModelo);
    EXPECT_STREQ("ABC       ", lida.descricao);
    std::memcpy(lida.descricao, v.descricao, sizeof lida.descricao);
    EXPECT_EQ(0, std::memcmp(&v, &lida, sizeof v));
}

TEST(Sdf, CapacityKeepsRoomForTheLineEnd) {
    int32_t n = 123456;
    const SDFCAMPO tabela[] = {{6, 4, &n}, {0, 0, nullptr}};
    char linha[8];
    ASSERT_EQ(0, sdffar_escreve(linha, tabela, 7));
    EXPECT_STREQ("3456", linha);
    EXPECT_EQ(1, sdffar_escreve(linha, tabela, 6));
}

TEST(Sdf, ShortLineLeavesTheRemainingFields) {
    char a[9] = {}, b[9] = "keep";
    const SDFCAMPO tabela[] = {{10, 8, a}, {10, 8, b}, {0, 0, nullptr}};
    sdffar_le("12345678AB", tabela);
    EXPECT_STREQ("12345678", a);
    EXPECT_STREQ("keep", b);
}

TEST(Sdf, IntegerColumnsReadBlanksAsZeroAndRefuseWideValues) {
    uint8_t u = 0, grande = 7;
    const SDFCAMPO tabela[] = {{3, 3, &u}, {16, 3, &grande}, {0, 0, nullptr}};
    sdffar_le("1 2300", tabela);
    EXPECT_EQ(102, u);
    EXPECT_EQ(0, grande);
    sdffar_le(" 12", tabela);
    EXPECT_EQ(12, u);
}

}  // namespace
