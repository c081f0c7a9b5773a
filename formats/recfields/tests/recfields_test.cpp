// Values of each kind stored into record fields through the table, the per-type conversions and the log.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <pvvalue4.h>

#include "pvrecfields.h"

namespace {

// The value record as the converter reads it: an 8-byte header, then the datum at byte 8 in
// whichever union member the kind selects.
struct Valor {
    uint8_t cabecalho[8];
    union {
        const void *ponteiro;
        int32_t inteiro;
        double real;
        int64_t moeda;
    };
};

// A kind-0 value: the text pointer at byte 8.
Valor texto(const char *t) {
    Valor v{};
    v.ponteiro = t;
    return v;
}

// Offsets come from offsetof, so kTabela follows this layout; descricao's five bytes hold four
// characters and the NUL.
struct Venda {
    uint16_t quantidade;
    char descricao[5];
    uint8_t flags[1];
    uint32_t ddmmaaaa;
};

// Keys ascending, as the search by halves with options 1 requires.
const DELPHTAB kTabela[] = {
    {10, {0, offsetof(Venda, quantidade), 2, 2}},
    {20, {1, offsetof(Venda, descricao), 4, 0}},
    {30, {7, offsetof(Venda, flags), 1, 4}},
    {40, {22, offsetof(Venda, ddmmaaaa), 4, 0}},
};

TEST(Delph, ValuesOfEachKindStoredThroughTheTable) {
    Venda v{};
    // With 2 decimals, "12.345" becomes 1234; the third decimal is cut, not rounded.
    Valor q = texto("12.345");
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &q, 0, &v, sizeof v));
    EXPECT_EQ(1234, v.quantidade);
    Valor i{};
    i.inteiro = 5;
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &i, 1, &v, sizeof v));
    // Integer 5 is scaled by the 2 decimals to 500.
    EXPECT_EQ(500, v.quantidade);
    i.inteiro = 70000;
    // 70000 scaled to 7000000 does not fit in 2 bytes, so the value is refused.
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &i, 1, &v, sizeof v));
    Valor d{};
    d.real = -3.5;
    // Options 0 takes the plain scan; a negative double is stored as zero.
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 0, 10, &d, 2, &v, sizeof v));
    EXPECT_EQ(0, v.quantidade);
    Valor t = texto("ABCDEF");
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 20, &t, 0, &v, sizeof v));
    // Four characters are stored and the NUL lands at position 4, the last byte of descricao.
    EXPECT_STREQ("ABCD", v.descricao);
    Valor f = texto("X-X-");
    // Code 7 with 4 flags: each 'X' sets its bit and each '-' leaves it off, so bits 0 and 2 give
    // 0x05.
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 30, &f, 0, &v, sizeof v));
    EXPECT_EQ(0x05, v.flags[0]);
    // Kind 90 passes the text itself. Code 22 turns "20240307" into "07032024", which becomes the
    // number 7032024.
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 40, "20240307", 90, &v, sizeof v));
    EXPECT_EQ(7032024u, v.ddmmaaaa);
    // Key 25 lies between entries and key 5 below the first, so both miss.
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 25, &t, 0, &v, sizeof v));
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 5, &t, 0, &v, sizeof v));
    // A record size equal to the field's offset is refused by the offset check.
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 20, &t, 0, &v, offsetof(Venda, descricao)));
}

// Packed decimals: byte 4 the digits, byte 5 those after the point, two digits a byte from byte 6.
const uint8_t k12v34[] = {0, 0, 0, 0, 4, 2, 0x12, 0x34};
// Five digits, none after the point; the last half-byte is padding.
const uint8_t k12345[] = {0, 0, 0, 0, 5, 0, 0x12, 0x34, 0x50};
// Its second half-byte is not a decimal digit, so reading it fails.
const uint8_t kNaoDigito[] = {0, 0, 0, 0, 2, 0, 0x1A};

// One value as the converter receives it: the kind and what sits at byte 8 (or the text itself for kind 90).
struct Entrada {
    // The kind, followed by the single member that matters for it.
    int kind;
    const char *texto;
    int64_t numero;
    double real;
    const uint8_t *decimal;
};

Entrada tx(const char *t) { return {0, t, 0, 0, nullptr}; }
Entrada direto(const char *t) { return {90, t, 0, 0, nullptr}; }
Entrada so_texto(const char *t) { return {4, t, 0, 0, nullptr}; }
Entrada inteiro(int32_t i) { return {1, nullptr, i, 0, nullptr}; }
Entrada real(double d) { return {2, nullptr, 0, d, nullptr}; }
Entrada moeda(int64_t c) { return {3, nullptr, c, 0, nullptr}; }
Entrada decimal(const uint8_t *p) { return {5, nullptr, 0, 0, p}; }

// Builds the value record (or the direct text) and keeps it alive for the call.
struct ValorMontado {
    Valor v{};
    // For kind 90 the converter receives the text pointer itself; for every other kind it receives
    // the record's address.
    const void *ponteiro() const { return kind == 90 ? static_cast<const void *>(texto) : &v; }
    int kind;
    const char *texto;
    // Kind 1 keeps only the low 32 bits of numero. Kinds 0, 4 and any unknown kind store the text
    // pointer.
    explicit ValorMontado(const Entrada &e) : kind(e.kind), texto(e.texto) {
        switch (e.kind) {
        case 1: v.inteiro = static_cast<int32_t>(e.numero); break;
        case 2: v.real = e.real; break;
        case 3: v.moeda = e.numero; break;
        case 5: v.ponteiro = e.decimal; break;
        default: v.ponteiro = e.texto; break;
        }
    }
};

// Bytes as two-digit lowercase hex separated by single spaces, the form used by the expectations.
std::string hex(const uint8_t *p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
        s += b;
    }
    return s;
}

// The test name of a row: its description with every other character as '_'.
template <typename T>
std::string nome_do_caso(const ::testing::TestParamInfo<T> &info) {
    std::string nome = info.param.nome;
    for (char &ch : nome)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return nome;
}

// A row for one call of CNVDELPH_converte_um. Example: code 21 with integer 20240307 builds
// "070324", that is 70324 = 0x112B4, so the bytes read b4 12 01.
struct Caso {
    const char *nome;
    // Bytes left at 0xAA show which bytes the conversion did not write.
    DELPHCAMPO campo;  // at offset 0 of a record filled with 0xAA
    Entrada entrada;
    int resultado;
    const char *bytes;  // the record's first bytes afterwards
};

// clang-format off
const Caso kCasos[] = {
    {"binary text scaled and cut",        {0, 0, 2, 2}, tx("12.345"), 1, "d2 04 aa"},
    {"binary NULL text is zero",          {0, 0, 2, 0}, tx(nullptr), 1, "00 00 aa"},
    {"binary integer scaled",             {0, 0, 2, 2}, inteiro(5), 1, "f4 01 aa"},
    {"binary integer too wide refused",   {0, 0, 2, 2}, inteiro(70000), 0, "aa aa aa"},
    {"binary integer bytes as they are",  {0, 0, 4, 0}, inteiro(-1), 1, "ff ff ff ff aa"},
    {"binary negative integer scaled",    {0, 0, 8, 2}, inteiro(-1), 0, "aa aa"},
    {"binary negative double is zero",    {0, 0, 2, 2}, real(-3.5), 1, "00 00 aa"},
    {"binary double printed and rounded", {0, 0, 2, 2}, real(1.239), 1, "7c 00 aa"},
    {"binary currency fewer decimals",    {0, 0, 2, 2}, moeda(123456), 1, "d2 04 aa"},
    {"binary currency more decimals",     {0, 0, 4, 5}, moeda(123456), 1, "80 d6 12 00 aa"},
    {"binary packed decimal whole part",  {0, 0, 2, 1}, decimal(k12v34), 1, "78 00 aa"},
    {"binary packed non-digit refused",   {0, 0, 2, 0}, decimal(kNaoDigito), 0, "aa aa aa"},
    {"binary wide decimal field",         {0, 0, 10, 0}, direto("12345678901234567890"), 1,
                                          "d2 0a 37 61 88 86 8d 20 01 00 aa"},
    {"binary text-only kind clears",      {0, 0, 2, 0}, so_texto("5"), 0, "00 00 aa"},
    {"text cut with NUL at size",         {1, 0, 4, 0}, tx("ABCDEF"), 1, "41 42 43 44 00 aa"},
    {"text of integer padded",            {1, 0, 4, 0}, inteiro(42), 1, "34 32 00 00 00 aa"},
    {"text of negative currency",         {1, 0, 7, 0}, moeda(-15000), 1, "2d 31 2e 35 30 30 30 00 aa"},
    {"text of double",                    {1, 0, 8, 0}, real(1.5), 1, "31 2e 35 30 30 30 30 30 00 aa"},
    {"text of packed decimal",            {1, 0, 4, 0}, decimal(k12v34), 1, "31 32 00 aa aa"},
    {"text of packed decimal cut",        {1, 0, 4, 0}, decimal(k12345), 1, "31 32 33 34 00 aa"},
    {"text of text-only kind",            {1, 0, 2, 0}, so_texto("xy"), 1, "78 79 00 aa"},
    {"fixed text without NUL",            {2, 0, 4, 0}, tx("AB"), 1, "41 42 00 00 aa"},
    {"packed text",                       {3, 0, 3, 0}, tx("abc"), 1, "86 28 c0 aa"},
    {"flag set",                          {4, 0, 1, 3}, inteiro(7), 1, "ab aa"},
    {"flag cleared",                      {4, 0, 1, 3}, tx("0"), 1, "a8 aa"},
    {"flag wider than 4 bytes refused",   {4, 0, 5, 3}, inteiro(1), 0, "aa aa"},
    {"masked value",                      {5, 0, 2, 0x0FF0}, inteiro(0x1234), 1, "3a a2 aa"},
    {"amount from currency",              {6, 0, 6, 0}, moeda(123456), 1, "d2 04 00 00 00 00 aa"},
    {"amount from integer units",         {6, 0, 6, 0}, inteiro(-1), 1, "ff ff ff ff ff ff aa"},
    {"amount from double",                {6, 0, 6, 0}, real(7.5), 1, "ee 02 00 00 00 00 aa"},
    {"amount from text",                  {6, 0, 6, 0}, tx("-12.345"), 1, "2e fb ff ff ff ff aa"},
    {"amount NULL text is zero",          {6, 0, 6, 0}, tx(nullptr), 1, "00 00 00 00 00 00 aa"},
    {"amount from packed digits",         {6, 0, 6, 0}, decimal(k12v34), 1, "d2 04 00 00 00 00 aa"},
    {"amount currency too large",         {6, 0, 6, 0}, moeda(INT64_MAX), 0, "00 00 00 00 00 00 aa"},
    {"amount double too large",           {6, 0, 6, 0}, real(1e20), 0, "00 00 00 00 00 00 aa"},
    {"amount text-only kind refused",     {6, 0, 6, 0}, so_texto("1"), 0, "00 00 00 00 00 00 aa"},
    {"flag string",                       {7, 0, 1, 4}, tx("X-X-"), 1, "05 aa"},
    {"flag string other off character",   {7, 0, 2, 0x300000 | 10}, tx("1010000001"), 1, "05 02 aa"},
    {"flag string NULL text clear",       {7, 0, 1, 8}, tx(nullptr), 1, "00 aa"},
    {"flag string integer refused",       {7, 0, 1, 8}, inteiro(1), 0, "00 aa"},
    {"bit field",                         {8, 0, 1, 0x0203}, inteiro(5), 1, "b6 aa"},
    {"letter A-Z from 0",                 {9, 0, 1, 0x0005}, tx("c"), 1, "a2 aa"},
    {"letter A-Z from 1",                 {10, 0, 1, 0x0005}, tx("b"), 1, "a2 aa"},
    {"letter or digit from 0",            {11, 0, 1, 0x0006}, tx("0"), 1, "9a aa"},
    {"letter or digit from 1",            {12, 0, 1, 0x0106}, tx("7"), 1, "c4 aa"},
    {"four-decimal amount from text",     {13, 0, 6, 0}, tx("1.5"), 1, "98 3a 00 00 00 00 aa"},
    {"four-decimal amount from currency", {13, 0, 6, 0}, moeda(123456), 1, "40 e2 01 00 00 00 aa"},
    {"four-decimal amount from double",   {13, 0, 6, 0}, real(1.23456), 1, "3a 30 00 00 00 00 aa"},
    {"base64 bytes",                      {14, 0, 4, 0}, tx("YWJj"), 1, "61 62 63 00 aa"},
    {"base64 too long clears",            {14, 0, 2, 0}, tx("YWJj"), 0, "00 00 aa"},
    {"base64 cut short clears",           {14, 0, 2, 0}, direto("YW"), 0, "00 00 aa"},
    {"base64 NULL text refused",          {14, 0, 2, 0}, tx(nullptr), 0, "00 00 aa"},
    {"date DDMM",                         {20, 0, 2, 0}, direto("20240307"), 1, "bf 02 aa"},
    {"date DDMMYY",                       {21, 0, 3, 0}, inteiro(20240307), 1, "b4 12 01 aa"},
    {"date DDMMYYYY",                     {22, 0, 4, 0}, tx("20240307"), 1, "d8 4c 6b 00 aa"},
    {"date DDMMYYYY does not fit",        {22, 0, 2, 0}, tx("20240307"), 0, "00 00 aa"},
    {"date MMYY",                         {23, 0, 2, 0}, moeda(20240307), 1, "44 01 aa"},
    {"date MMYYYY",                       {24, 0, 3, 0}, real(20240307), 1, "18 7d 00 aa"},
    {"date direct text too short",        {20, 0, 2, 0}, direto("2024"), 0, "00 00 aa"},
    {"time HHMM",                         {25, 0, 2, 0}, tx("143007"), 1, "96 05 aa"},
    {"time HHMMSS",                       {26, 0, 3, 0}, inteiro(143007), 1, "9f 2e 02 aa"},
    {"date record from digits",           {27, 0, 3, 0}, tx("20240307"), 1, "67 d0 8f aa"},
    {"date record from dashed form",      {27, 0, 3, 1}, direto("07/03/2024"), 1, "67 d0 8f aa"},
    {"date record dashed from integer",   {27, 0, 3, 1}, inteiro(7032024), 0, "aa aa aa aa"},
    {"text twice the size",               {28, 0, 2, 0}, tx("ABCDEFGH"), 1, "41 42 43 44 00 aa"},
    {"text sixteen times the size",       {31, 0, 1, 0}, tx("x"), 1,
                                          "78 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 aa"},
    {"code zero-filled",                  {40, 0, 4, 5}, tx("12"), 1, "08 20 83 10 aa"},
    {"code from integer",                 {40, 0, 4, 5}, inteiro(12), 1, "08 20 83 10 aa"},
    {"code field too small",              {40, 0, 3, 5}, tx("12"), 0, "00 00 00 aa"},
    {"code integer too many digits",      {40, 0, 31, 41}, inteiro(1), 0, "00 00"},
    {"code double refused",               {40, 0, 4, 5}, real(1), 0, "00 00 00 00 aa"},
    {"code 15 converts nothing",          {15, 0, 2, 0}, tx("1"), 0, "aa aa"},
    {"code 32 converts nothing",          {32, 0, 2, 0}, tx("1"), 0, "aa aa"},
    {"code 41 converts nothing",          {41, 0, 2, 0}, tx("1"), 0, "aa aa"},
};
// clang-format on

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class Converte : public ::testing::TestWithParam<Caso> {};

TEST_P(Converte, StoresTheFieldAndAnswers) {
    const Caso &c = GetParam();
    uint8_t registro[64];
    // Filling with 0xAA makes written zeros stand apart from untouched bytes.
    std::memset(registro, 0xAA, sizeof registro);
    const ValorMontado v(c.entrada);
    EXPECT_EQ(c.resultado, CNVDELPH_converte_um(&c.campo, v.ponteiro(), v.kind, registro, sizeof registro));
    // Each byte takes three characters, counting the space before it, so (length + 1) / 3 is the
    // number of bytes compared.
    const size_t n = (std::strlen(c.bytes) + 1) / 3;
    EXPECT_EQ(c.bytes, hex(registro, n));
}

INSTANTIATE_TEST_SUITE_P(Codes, Converte, ::testing::ValuesIn(kCasos), nome_do_caso<Caso>);

TEST(Delph, OnlyTheOffsetIsCheckedAgainstTheRecordSize) {
    uint8_t registro[9] = {};
    const DELPHCAMPO dentro = {1, 3, 4, 0}, fora = {1, 4, 4, 0}, negativo = {1, -1, 1, 0};
    Valor t = texto("ABCD");
    // Offset 4 is not below a record size of 4, so the call is refused.
    EXPECT_EQ(0, CNVDELPH_converte_um(&fora, &t, 0, registro, 4));
    EXPECT_EQ(0, CNVDELPH_converte_um(&negativo, &t, 0, registro, 4));
    // Offset 3 plus four characters and a NUL run past record_size 4, yet the call is accepted;
    // the array has 9 bytes to hold them.
    EXPECT_EQ(1, CNVDELPH_converte_um(&dentro, &t, 0, registro, 4));
    EXPECT_EQ("00 00 00 41 42 43 44 00", hex(registro, 8));
    // A record_size of 0 turns the check off, so offset 4 is written.
    EXPECT_EQ(1, CNVDELPH_converte_um(&fora, &t, 0, registro, 0));
    EXPECT_EQ("00 00 00 41 41 42 43 44 00", hex(registro, 9));
}

TEST(Delph, SortedTableIsSearchedByHalvesAndPlainTableInOrder) {
    uint8_t registro[4] = {};
    const DELPHTAB ordenada[] = {{10, {0, 0, 1, 0}}, {20, {0, 1, 1, 0}}, {30, {0, 2, 1, 0}}};
    Valor i{};
    i.inteiro = 9;
    // Keys below, between and above the entries all miss in the search by halves.
    for (int32_t chave : {5, 15, 25, 35}) EXPECT_EQ(0, CNVDELPH_trata_tabela(ordenada, 3, 1, chave, &i, 1, registro, 4));
    for (int32_t chave : {10, 20, 30}) EXPECT_EQ(1, CNVDELPH_trata_tabela(ordenada, 3, 1, chave, &i, 1, registro, 4));
    // Each hit stores 9 in its own one-byte field at offsets 0, 1 and 2.
    EXPECT_EQ("09 09 09 00", hex(registro, 4));

    const DELPHTAB repetida[] = {{7, {0, 3, 1, 0}}, {7, {0, 0, 1, 0}}};
    std::memset(registro, 0, sizeof registro);
    // The plain scan takes the first entry for key 7, which writes at offset 3.
    EXPECT_EQ(1, CNVDELPH_trata_tabela(repetida, 2, 0, 7, &i, 1, registro, 4));
    EXPECT_EQ("00 00 00 09", hex(registro, 4));
    EXPECT_EQ(0, CNVDELPH_trata_tabela(nullptr, 2, 0, 7, &i, 1, registro, 4));
    EXPECT_EQ(0, CNVDELPH_trata_tabela(repetida, 0, 0, 7, &i, 1, registro, 4));
}

TEST(Delph, BinaryTransferRefusesLostHighBytes) {
    const uint8_t src[4] = {1, 2, 0, 0}, alto[4] = {1, 2, 0, 3};
    uint8_t dst[6];
    std::memset(dst, 0xAA, sizeof dst);
    // A wider destination gets the source followed by zero bytes.
    EXPECT_EQ(1, ZDELPH_transferiu_binario(dst, 6, src, 4));
    EXPECT_EQ("01 02 00 00 00 00", hex(dst, 6));
    std::memset(dst, 0xAA, sizeof dst);
    // Narrowing is accepted when the dropped bytes are zero, and bytes past dst_size are
    // untouched.
    EXPECT_EQ(1, ZDELPH_transferiu_binario(dst, 2, src, 4));
    EXPECT_EQ("01 02 aa", hex(dst, 3));
    // A nonzero dropped byte refuses the transfer and leaves dst unchanged.
    EXPECT_EQ(0, ZDELPH_transferiu_binario(dst, 3, alto, 4));
    EXPECT_EQ("01 02 aa", hex(dst, 3));
}

struct CasoData {
    const char *nome;
    int (*conversao)(int *, int *, int *, const void *, int);
    Entrada entrada;
    int resultado;
    // The three outputs in the order the conversion fills them.
    int a, b, c;  // day, month, year or hour, minute, second
};

// clang-format off
const CasoData kDatas[] = {
    {"date from text",                ZDELPH_pegou_data, tx("20240307xyz"), 1, 7, 3, 2024},
    {"date NULL text",                ZDELPH_pegou_data, tx(nullptr), 1, 0, 0, 0},
    {"date short text",               ZDELPH_pegou_data, so_texto("202403"), 1, 0, 3, 2024},
    {"date short direct text",        ZDELPH_pegou_data, direto("202403"), 0, -1, -1, -1},
    {"date from double",              ZDELPH_pegou_data, real(20240307), 1, 7, 3, 2024},
    {"date from raw currency",        ZDELPH_pegou_data, moeda(20240307), 1, 7, 3, 2024},
    {"date from packed whole digits", ZDELPH_pegou_data, decimal(k12345), 1, 0, 5, 1234},
    {"dashed date",                   ZDELPH_pegou_sep_data, direto("07-03-2024"), 1, 7, 3, 2024},
    {"dashed date NULL text",         ZDELPH_pegou_sep_data, so_texto(nullptr), 1, 0, 0, 0},
    {"dashed date short direct text", ZDELPH_pegou_sep_data, direto("07-03-24"), 0, -1, -1, -1},
    {"dashed date from integer",      ZDELPH_pegou_sep_data, inteiro(7032024), 0, -1, -1, -1},
    {"time from text",                ZDELPH_pegou_horario, tx("235958"), 1, 23, 59, 58},
    {"time from integer",             ZDELPH_pegou_horario, inteiro(93000), 1, 93, 0, 0},
    {"time short direct text",        ZDELPH_pegou_horario, direto("2359"), 0, -1, -1, -1},
    {"time from packed digits",       ZDELPH_pegou_horario, decimal(k12345), 1, 12, 34, 5},
    {"time of unknown kind",          ZDELPH_pegou_horario, {6, nullptr, 0, 0, nullptr}, 0, -1, -1, -1},
};
// clang-format on

void PrintTo(const CasoData &c, std::ostream *os) { *os << c.nome; }

class DataHora : public ::testing::TestWithParam<CasoData> {};

TEST_P(DataHora, SplitsTheValueIntoItsParts) {
    const CasoData &c = GetParam();
    const ValorMontado v(c.entrada);
    // -1 marks an output the conversion did not write, as with every refused row.
    int a = -1, b = -1, d = -1;
    EXPECT_EQ(c.resultado, c.conversao(&a, &b, &d, v.ponteiro(), v.kind));
    EXPECT_EQ(c.a, a);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.c, d);
    // NULL outputs are skipped, and the result must match the call with real pointers.
    EXPECT_EQ(c.resultado, c.conversao(nullptr, nullptr, nullptr, v.ponteiro(), v.kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataHora, ::testing::ValuesIn(kDatas), nome_do_caso<CasoData>);

TEST(Delph, FourDecimalAmountFollowsTheStoredDecimals) {
    uint8_t campo[6];
    Valor c{};
    c.moeda = 123456;
    // VALOR4M_fixo is shared state read by ZDELPH_pegou_val4casas, so it is saved and restored for
    // later tests.
    const int antes = VALOR4M_fixo;
    VALOR4M_fixo = 2;
    // Currency 123456 (12.3456) stored with 2 decimals gives 1234, bytes d2 04.
    EXPECT_EQ(1, ZDELPH_pegou_val4casas(campo, &c, 3));
    EXPECT_EQ("d2 04 00 00 00 00", hex(campo, 6));
    VALOR4M_fixo = 5;
    // With 5 decimals it gives 1234560 = 0x12D680.
    EXPECT_EQ(1, ZDELPH_pegou_val4casas(campo, &c, 3));
    EXPECT_EQ("80 d6 12 00 00 00", hex(campo, 6));
    VALOR4M_fixo = antes;
}

// The whole file read as bytes; a missing file gives an empty string.
std::string le_arquivo(const char *nome) {
    std::ifstream f(nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The whole file is compared, so LOG_ZDEL.TXT must be empty or absent when the test starts.
TEST(DelphLog, LinesAndDumpsAreAppendedToTheNamedFile) {
    EXPECT_STREQ("LOG_ZDEL.TXT", ZDELPH_aponta_nome_do_log());
    ZDELPH_printlog("campo %d: %s\n", 7, "ok");
    uint8_t bytes[40];
    for (int i = 0; i < 40; ++i) bytes[i] = static_cast<uint8_t>(i);
    ZDELPH_dump(bytes, 40);
    // A NULL pointer writes the "Ponteiro = NULL!" line instead of bytes.
    ZDELPH_dump(nullptr, 3);
    char cabecalho[64];
    // The dump header gives the address in hex and the byte count.
    std::snprintf(cabecalho, sizeof cabecalho, "0x%lx, 40 bytes:",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bytes)));
    // Dump lines hold 32 bytes in four groups of 8, so 40 bytes give one full line and a line of
    // 8.
    EXPECT_EQ(std::string("campo 7: ok\n") + cabecalho +
                  "\n0001020304050607 08090a0b0c0d0e0f 1011121314151617 18191a1b1c1d1e1f"
                  "\n2021222324252627\nPonteiro = NULL!\n",
              le_arquivo("LOG_ZDEL.TXT"));

    const char *antes = ZDELPH_nome_do_log;
    ZDELPH_nome_do_log = "outro.log";
    // Changing ZDELPH_nome_do_log redirects the next write, since the file is named again at each
    // call.
    ZDELPH_printlog("x");
    EXPECT_STREQ("outro.log", ZDELPH_aponta_nome_do_log());
    // A name in a missing directory cannot be opened; the line and the dump are lost without
    // stopping the test.
    ZDELPH_nome_do_log = "sem/pasta/log.txt";
    ZDELPH_printlog("perdido");
    ZDELPH_dump(bytes, 2);
    // The original name is restored, and outro.log holds only "x".
    ZDELPH_nome_do_log = antes;
    EXPECT_EQ("x", le_arquivo("outro.log"));
}

}  // namespace
