// A sale record through one fixed-width line and back, and the column rules that matter.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pvfields.h"
#include "pvrectext.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// The test record. The kLinha columns reach its fields through their offsets in kModelo.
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

// Only the addresses of kModelo's members are used, as the base that ZSDF_escreve and ZSDF_le move
// onto the real record.
const Venda kModelo{};
#define COL(tipo, w, membro) {tipo, w, const_cast<void *>(static_cast<const void *>(&kModelo.membro))}

// The expected line, column by column: "-0042" and "0012" are the numbers, "|" is the separator,
// and the description is padded to 10. Prices are "00001234", with "00" fill. codigo is three
// bytes 39 30 00 (hex), read as 12345, so it gives "00012345". Then come a blank, the three dates,
// "---", Base64 and the scaled total. The closing width 1 adds CR LF.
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
    // The reading starts from 'x' bytes to show that the description's NUL is written. The
    // description comes back padded with blanks, so the original is copied back before the two
    // records are compared byte for byte.
    ASSERT_EQ(0, ZSDF_escreve(&v, linha, sizeof linha, kLinha, &kModelo));
    EXPECT_STREQ("-00420012|ABC       000012340000012345 0703202420240307032024---AQID/f7/00123400\r\n", linha);
    Venda lida{};
    std::memset(lida.descricao, 'x', sizeof lida.descricao);
    ZSDF_le(&lida, linha, kLinha, &kModelo);
    EXPECT_STREQ("ABC       ", lida.descricao);
    std::memcpy(lida.descricao, v.descricao, sizeof lida.descricao);
    EXPECT_EQ(0, std::memcmp(&v, &lida, sizeof v));
}

// 123456 in width 4 keeps "3456". Four characters plus CR, LF and NUL need 7 bytes, so 6 fails.
// The closing width 0 means no CR LF is written.
TEST(Sdf, CapacityKeepsRoomForTheLineEnd) {
    int32_t n = 123456;
    const SDFCAMPO tabela[] = {{6, 4, &n}, {0, 0, nullptr}};
    char linha[8];
    ASSERT_EQ(0, sdffar_escreve(linha, tabela, 7));
    EXPECT_STREQ("3456", linha);
    EXPECT_EQ(1, sdffar_escreve(linha, tabela, 6));
}

// The second column's eight characters hit the NUL after "AB", so b keeps "keep".
TEST(Sdf, ShortLineLeavesTheRemainingFields) {
    char a[9] = {}, b[9] = "keep";
    const SDFCAMPO tabela[] = {{10, 8, a}, {10, 8, b}, {0, 0, nullptr}};
    sdffar_le("12345678AB", tabela);
    EXPECT_STREQ("12345678", a);
    EXPECT_STREQ("keep", b);
}

// "1 2" reads as 102 because the blank counts as 0. "300" does not fit one byte and stores 0. With
// " 12" the second column starts at the NUL, so grande is left as it was.
TEST(Sdf, IntegerColumnsReadBlanksAsZeroAndRefuseWideValues) {
    uint8_t u = 0, grande = 7;
    const SDFCAMPO tabela[] = {{3, 3, &u}, {16, 3, &grande}, {0, 0, nullptr}};
    sdffar_le("1 2300", tabela);
    EXPECT_EQ(102, u);
    EXPECT_EQ(0, grande);
    sdffar_le(" 12", tabela);
    EXPECT_EQ(12, u);
}

// A record holding a field of every column type the converter knows.
struct Ficha {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    char texto[9];
    uint8_t compacto[6];
    VALOR valor;
    uint8_t binario[8][8];
    DATAC dia_primeiro, ano_primeiro, mes_ano, ano_mes;
    BSTR38 b38;
    BSTR35 b35;
    BSTR33 b33;
    BSTR31 b31;
    BSTR28 b28;
    BSTR26 b26;
    BSTR23 b23;
    BSTR21 b21;
    CODALF17 c17;
    CODALF14 c14;
    CODALF32 c32;
    CODALF12 c12;
    CODALF05 c05;
    CODALF36 c36;
    CODALF40 c40;
    CODALF20 c20;
    uint8_t quantidade[10][18];
    uint8_t bytes[6];
    VALOR milesimos;
    VALOR4M v4;
    VALOR4M v4_centesimos;
    CODSTR50 s50;
    CODSTR52 s52;
};

const Ficha kFicha{};
#define FCOL(tipo, w, membro) {tipo, w, const_cast<void *>(static_cast<const void *>(&kFicha.membro))}
#define DIGITOS "12345678901234567890123456789012345678901234567890"

// Every known column type appears. The {1, 0, nullptr} entry has an unknown type and width 0, so
// it writes and reads nothing. c20 in width 22 gets two leading zeros.
const SDFCAMPO kTodas[] = {
    FCOL(2, 4, i8), FCOL(3, 3, u8), FCOL(4, 6, i16), FCOL(5, 5, u16), FCOL(6, 8, i32), FCOL(7, 10, u32),
    {1, 0, nullptr}, FCOL(10, 8, texto), {11, 0, const_cast<char *>(kSeparador)}, FCOL(14, 8, compacto),
    FCOL(15, 10, valor), FCOL(16, 3, binario[0]), FCOL(17, 5, binario[1]), FCOL(18, 8, binario[2]),
    FCOL(19, 10, binario[3]), FCOL(20, 13, binario[4]), FCOL(21, 15, binario[5]), FCOL(22, 17, binario[6]),
    FCOL(23, 20, binario[7]), {24, 2, nullptr}, {25, 1, nullptr}, {26, 3, const_cast<char *>(kTraco)},
    FCOL(27, 8, dia_primeiro), FCOL(28, 8, ano_primeiro), FCOL(29, 6, mes_ano), FCOL(30, 6, ano_mes),
    FCOL(31, 38, b38), FCOL(32, 35, b35), FCOL(33, 33, b33), FCOL(34, 31, b31), FCOL(35, 28, b28),
    FCOL(36, 26, b26), FCOL(37, 23, b23), FCOL(38, 21, b21), FCOL(39, 19, c17), FCOL(40, 14, c14),
    FCOL(41, 32, c32), FCOL(42, 12, c12), FCOL(43, 5, c05), FCOL(44, 36, c36), FCOL(45, 40, c40),
    FCOL(57, 22, c20), FCOL(46, 21, quantidade[0]), FCOL(47, 23, quantidade[1]), FCOL(48, 26, quantidade[2]),
    FCOL(49, 28, quantidade[3]), FCOL(50, 31, quantidade[4]), FCOL(51, 33, quantidade[5]),
    FCOL(52, 35, quantidade[6]), FCOL(53, 38, quantidade[7]), FCOL(54, 40, quantidade[8]),
    FCOL(55, 42, quantidade[9]), FCOL(56, 2, bytes), FCOL(58, 8, milesimos), FCOL(59, 10, v4),
    FCOL(60, 10, v4_centesimos), FCOL(61, 50, s50), FCOL(62, 10, s52), {0, 1, nullptr},
};

Ficha ficha_completa() {
    Ficha f;
    // The whole record, padding included, is zeroed because the test compares records with memcmp.
    std::memset(&f, 0, sizeof f);
    f.i8 = -12;
    f.u8 = 250;
    f.i16 = -3000;
    f.u16 = 65000;
    f.i32 = -123456;
    f.u32 = 4000000000u;
    std::strcpy(f.texto, "FULANO12");
    Zalfapack(f.compacto, "ABC12345", 8);
    _VALOR_atov(f.valor, "1234.56");
    const uint64_t binarios[8] = {200, 60000, 16000000, 4000000000u, 1000000000000, 200000000000000,
                                  70000000000000000, 18000000000000000000u};
    // Field i gets the i + 1 low bytes of binarios[i], and each value fits in that many bytes.
    for (int i = 0; i < 8; ++i) std::memcpy(f.binario[i], &binarios[i], i + 1);
    DATAC_fmt_monta(f.dia_primeiro, 1, 7, 3, 2024);
    DATAC_fmt_monta(f.ano_primeiro, 1, 31, 12, 1999);
    DATAC_monta(f.mes_ano, 1, 3, 2024);
    DATAC_monta(f.ano_mes, 1, 11, 2025);
    BSTR38_atob(f.b38, "00" DIGITOS);
    BSTR35_atob(f.b35, DIGITOS);
    BSTR33_atob(f.b33, "0" DIGITOS);
    BSTR31_atob(f.b31, DIGITOS);
    BSTR28_atob(f.b28, "000" DIGITOS);
    BSTR26_atob(f.b26, DIGITOS);
    BSTR23_atob(f.b23, "7");
    BSTR21_atob(f.b21, "000000000000000000001");
    CODALF17_opc_atob(f.c17, "12", 6);
    CODALF14_opc_atob(f.c14, "CAIXA-01", 6);
    CODALF32_opc_atob(f.c32, "RUA DAS FLORES, 100", 6);
    CODALF12_opc_atob(f.c12, "0A1", 6);
    CODALF05_opc_atob(f.c05, "AB/CD", 6);
    CODALF36_opc_atob(f.c36, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 6);
    CODALF40_opc_atob(f.c40, "FULANO@EXEMPLO.COM", 6);
    CODALF20_opc_atob(f.c20, "X 9", 6);
    // quantidade[i] has 9 + i bytes, matching types 46 to 55. It gets as many leading digits as
    // ZBINARIO_max_digitos_decimais allows for that size.
    for (int i = 0; i < 10; ++i) {
        const int s = 9 + i;
        const std::string digitos = std::string(DIGITOS).substr(0, ZBINARIO_max_digitos_decimais(s));
        ZBINARIO_converteu_para_binario(f.quantidade[i], s, digitos.c_str());
    }
    std::memcpy(f.bytes, "\xfb\xff\x00\x10\x80\x7f", 6);
    _VALOR_atov(f.milesimos, "12.34");
    VALOR4M_atov(f.v4, "1.2345");
    VALOR4M_atov(f.v4_centesimos, "12.34");
    std::memcpy(f.s50, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx", 50);
    std::strcpy(f.s52, "CONSUMIDOR");
    return f;
}

TEST(Sdf, RecordOfEveryColumnTypeRoundTrips) {
    const Ficha f = ficha_completa();
    char linha[1024];
    ASSERT_EQ(0, ZSDF_escreve(&f, linha, sizeof linha, kTodas, &kFicha));
    const std::string t(linha);
    // The integer columns give "-012", "250", "-03000", "65000", "-0123456" and "4000000000". Type
    // 1 adds nothing before the text, the separator and the unpacked code.
    EXPECT_EQ(0u, t.find("-012250-0300065000-01234564000000000FULANO12|ABC12345"));
    // b21 in width 21, then c17 in width 19: two zeros, "12" and blanks. Then c14 padded to 14.
    EXPECT_NE(std::string::npos, t.find("0000000000000000000010012               CAIXA-01      ")) << "codes 38 to 40";
    EXPECT_EQ("CONSUMIDOR\r\n", t.substr(t.size() - 12));
    Ficha lida;
    std::memset(&lida, 0, sizeof lida);
    ZSDF_le(&lida, linha, kTodas, &kFicha);
    EXPECT_EQ(0, std::memcmp(&f, &lida, sizeof f));
    char de_novo[1024];
    // Writing the record that was read back gives the same line again.
    ASSERT_EQ(0, ZSDF_escreve(&lida, de_novo, sizeof de_novo, kTodas, &kFicha));
    EXPECT_STREQ(linha, de_novo);
}

// Field setters and getters of the code and wide-number types, by their libpvfields operations.
template <auto F>
void atob(void *f, const char *t) { F(f, t); }
template <auto F>
void atob_codigo(void *f, const char *t) { F(f, t, 6); }
template <auto F>
std::string btoa(const void *f) {
    char buf[80] = {};
    F(buf, f);
    return buf;
}

struct Coluna {
    int tipo;
    int largura;
    void (*preenche)(void *, const char *);
    std::string (*texto)(const void *);
    const char *valor;   // stored into the field through its own text-to-field operation
    const char *escrita; // the column written from that field
    const char *lida;    // the field's text after reading that column into a cleared field
};

#define K42 "123456789012345678901234567890123456789012"
#define K52 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"

// Examples of the rules: too-long texts keep their right-hand characters ("12345" in width 2 gives
// "45", "ABCDEF" gives "DEF"). Reading pads codes back with zeros ("OPQ" becomes fourteen zeros
// and "OPQ"). A wide BINQ column gets leading zeros ("7" in width 6 gives "000007") that vanish on
// reading.
const Coluna kColunas[] = {
    {31, 40, atob<BSTR38_atob>, btoa<BSTR38_btoa>, "00123456789012345678901234567890123456",
     "00123456789012345678901234567890123456  ", "00123456789012345678901234567890123456"},
    {38, 5, atob<BSTR21_atob>, btoa<BSTR21_btoa>, "007", "007  ", "007"},
    {38, 2, atob<BSTR21_atob>, btoa<BSTR21_btoa>, "12345", "45", "45"},
    {34, 3, atob<BSTR31_atob>, btoa<BSTR31_btoa>, "", "   ", ""},
    {43, 8, atob_codigo<CODALF05_opc_atob>, btoa<CODALF05_btoa>, "12", "00012   ", "00012"},
    {43, 5, atob_codigo<CODALF05_opc_atob>, btoa<CODALF05_btoa>, "AB-1", "AB-1 ", "0AB-1"},
    {39, 3, atob_codigo<CODALF17_opc_atob>, btoa<CODALF17_btoa>, "ABCDEFGHIJKLMNOPQ", "OPQ", "00000000000000OPQ"},
    {57, 20, atob_codigo<CODALF20_opc_atob>, btoa<CODALF20_btoa>, "CAIXA 01", "CAIXA 01            ",
     "000000000000CAIXA 01"},
    {46, 21, atob<BINQ9_atob>, btoa<BINQ9_btoa>, "123456789012345678901", "123456789012345678901",
     "123456789012345678901"},
    {46, 4, atob<BINQ9_atob>, btoa<BINQ9_btoa>, "123456789012345678901", "8901", "8901"},
    {50, 6, atob<BINQ13_atob>, btoa<BINQ13_btoa>, "7", "000007", "7"},
    {55, 45, atob<BINQ18_atob>, btoa<BINQ18_btoa>, K42, "000" K42, K42},
    {61, 6, atob<CODSTR50_atob>, btoa<CODSTR50_btoa>, "ABC", "ABC   ", "ABC   "},
    {61, 3, atob<CODSTR50_atob>, btoa<CODSTR50_btoa>, "ABCDEF", "DEF", "DEF"},
    {62, 52, atob<CODSTR52_atob>, btoa<CODSTR52_btoa>, K52, K52, K52},
};

TEST(Sdf, CodeAndWideNumberColumnsAreWrittenAndReadBack) {
    // Each case sets a zeroed 64-byte field, writes it alone, clears the field, reads the line
    // back and compares the field's text.
    for (const Coluna &c : kColunas) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << ", width " << c.largura << ", " << c.valor);
        uint8_t campo[64] = {};
        c.preenche(campo, c.valor);
        const SDFCAMPO tabela[] = {{static_cast<int8_t>(c.tipo), static_cast<uint8_t>(c.largura), campo},
                                   {0, 0, nullptr}};
        char linha[128];
        ASSERT_EQ(0, sdffar_escreve(linha, tabela, sizeof linha));
        EXPECT_EQ(std::string(c.escrita), linha);
        std::memset(campo, 0, sizeof campo);
        sdffar_le(linha, tabela);
        EXPECT_EQ(c.lida, c.texto(campo));
    }
}

}  // namespace
