// Sale records through XML files: every field type written, checked by xmllint and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pvfields.h"
#include "pvformat.h"
#include "pvrecxml.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// Record under test. The round-trip test reads a file back into a second Venda and compares the
// two with memcmp. The observacao pointer is the only member set to agree before that comparison.
struct Venda {
    uint32_t codigo;
    uint32_t quantidade;
    char descricao[21];
    char unidade[2];
    uint8_t compacto[6];
    uint8_t flags;
    uint16_t mascarado;
    VALOR preco;
    VALOR total;
    uint8_t sequencia[2];
    uint16_t bits;
    int32_t desconto;
    uint32_t numero;
    uint8_t letra;
    VALOR4M preco4;
    uint16_t ddmm;
    uint32_t ddmmaa;
    uint32_t ddmmaaaa;
    uint16_t mmaa;
    uint32_t mmaaaa;
    uint16_t hhmm;
    uint8_t hora[3];
    uint32_t data_traco;
    uint32_t data_traco4;
    uint8_t hora_curta[3];
    // Holds a counted text from CNVXML_aloca_string. Reading allocates a new one into lida, and
    // TearDown frees both.
    char *observacao;
    BSTR21 chave;
    DATAC emissao;
    DATAC vencimento;
    CODALF12 operador;
};

// Builds one table entry holding the member's byte offset in Venda. The offset is cast to int16_t
// because that is CNVCAMPO's offset type.
#define CAMPO(nome, tipo, membro, tam, par) \
    { nome, { tipo, static_cast<int16_t>(offsetof(Venda, membro)), tam, par } }

// The entries follow member order, not name order. Every test that uses the whole table therefore
// reads it with options 0, the first-match lookup, and not with CNVXML_OPC_ORDENADA.
const CNVXMLTAB kTabela[] = {
    CAMPO("codigo", 0, codigo, 4, 0),
    CAMPO("quantidade", 0, quantidade, 4, 3),
    CAMPO("descricao", 1, descricao, 20, 0),
    CAMPO("unidade", 2, unidade, 2, 0),
    CAMPO("compacto", 3, compacto, 8, 0),
    CAMPO("cancelado", 4, flags, 1, 0x04),
    CAMPO("mascarado", 5, mascarado, 2, 0x0FF0),
    CAMPO("preco", 6, preco, 6, 1),
    CAMPO("total", 6, total, 6, 0),
    CAMPO("sequencia", 7, sequencia, 2, 10),
    CAMPO("bits", 8, bits, 2, 0x0304),
    CAMPO("desconto", 9, desconto, 4, 2),
    CAMPO("numero", 10, numero, 4, 8),
    CAMPO("letra", 11, letra, 1, 0x0005),
    CAMPO("preco4", 15, preco4, 6, 1),
    CAMPO("ddmm", 20, ddmm, 2, 0),
    CAMPO("ddmmaa", 21, ddmmaa, 4, 0),
    CAMPO("ddmmaaaa", 22, ddmmaaaa, 4, 0),
    CAMPO("mmaa", 23, mmaa, 2, 0),
    CAMPO("mmaaaa", 24, mmaaaa, 4, 0),
    CAMPO("hhmm", 25, hhmm, 2, 0),
    CAMPO("hora", 26, hora, 3, 0),
    CAMPO("data_traco", 27, data_traco, 4, 0),
    CAMPO("data_traco4", 28, data_traco4, 4, 0),
    CAMPO("hora_curta", 29, hora_curta, 3, 0),
    CAMPO("observacao", 31, observacao, sizeof(char *), 0),
    CAMPO("chave", 39, chave, 10, 0),
    CAMPO("emissao", 40, emissao, 3, 0),
    CAMPO("vencimento", 41, vencimento, 3, 0),
    CAMPO("operador", 45, operador, 9, 0),
};
constexpr int kCampos = sizeof kTabela / sizeof kTabela[0];

// Returns the file's bytes unchanged. A file that cannot be opened yields an empty string, so a
// later find() simply fails.
std::string le_arquivo(const char *path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class VendaXml : public ::testing::Test {
protected:
    // CNVXML_inicia comes before any converter call and is paired with CNVXML_termina in TearDown.
    // The memset makes every byte a field does not set zero, such as the tail of descricao after
    // its NUL.
    void SetUp() override {
        CNVXML_inicia();
        std::memset(&venda, 0, sizeof venda);
        venda.codigo = 7891234;
        venda.quantidade = 1500;
        // The literal is split because a hex escape absorbs every following hex digit. Written as
        // one piece, "\xfacar" would take "ca" into the escape. The test expects these ISO-8859-1
        // bytes to appear raw, with & < > escaped.
        std::strcpy(venda.descricao, "A\xe7\xfa" "car & <mel>");
        std::memcpy(venda.unidade, "KG", 2);
        Zalfapack(venda.compacto, "ABC 123", 8);
        // 0x04 is the same bit value as the "cancelado" entry's parameter.
        venda.flags = 0x04;
        venda.mascarado = 0x0120;
        _VALOR_atov(venda.preco, "12.34");
        // The test expects a negative value here. With parameter 0 it is written as "-1851", while
        // preco, with parameter 1, is written as "12.34".
        _VALOR_atov(venda.total, "-18.51");
        venda.sequencia[0] = 0x05;
        venda.sequencia[1] = 0x02;
        venda.bits = 0x0048;
        venda.desconto = -250;
        venda.numero = 4321;
        venda.letra = 3;
        VALOR4M_atov(venda.preco4, "1.2345");
        venda.ddmm = 703;
        venda.ddmmaa = 70324;
        venda.ddmmaaaa = 7032024;
        venda.mmaa = 324;
        venda.mmaaaa = 32024;
        venda.hhmm = 1020;
        venda.hora[0] = 10;
        venda.hora[1] = 20;
        venda.hora[2] = 30;
        venda.data_traco = 70324;
        venda.data_traco4 = 7032024;
        venda.hora_curta[0] = 9;
        venda.hora_curta[1] = 5;
        // Five bytes of text fill the allocation exactly. The block also holds a zeroed byte after
        // them, so strcpy's NUL lands inside it.
        venda.observacao = CNVXML_aloca_string(5);
        std::strcpy(venda.observacao, "troco");
        BSTR21_atob(venda.chave, "123456789012345678901");
        DATAC_fmt_monta(venda.emissao, 1, 7, 3, 2024);
        DATAC_fmt_monta(venda.vencimento, 1, 31, 12, 2025);
        CODALF12_opc_atob(venda.operador, "CAIXA01", 6);
    }
    // libera_ptrstring sets each pointer to null and does nothing for a null one. This holds when
    // a read failed and lida.observacao was never allocated.
    void TearDown() override {
        CNVXML_libera_ptrstring(&venda.observacao);
        CNVXML_libera_ptrstring(&lida.observacao);
        CNVXML_termina();
    }
    Venda venda;
    // Zero-initialised target for reads. Any field a read refuses or skips stays zero.
    Venda lida{};
};

TEST_F(VendaXml, EveryFieldTypeRoundTripsThroughAValidFile) {
    // The names after the root form the element path and end with nullptr. Here the fields go
    // under VENDA/ITENS/ITEM, and nullptr for ns_href writes no namespace.
    ASSERT_EQ(0, CNVXML_grava_arquivo("venda.xml", kTabela, kCampos, 0, &venda, sizeof venda, nullptr, "VENDA",
                                      "ITENS", "ITEM", nullptr));
    // xmllint exits 0 only for a well-formed file, so the test needs xmllint on the PATH.
    EXPECT_EQ(0, std::system("xmllint --noout venda.xml"));
    const std::string xml = le_arquivo("venda.xml");
    EXPECT_NE(std::string::npos, xml.find("encoding=\"ISO-8859-1\""));
    EXPECT_NE(std::string::npos, xml.find("<descricao>A\xe7\xfa" "car &amp; &lt;mel&gt;</descricao>"));
    EXPECT_NE(std::string::npos, xml.find("<preco>12.34</preco>"));
    // These expectations fix each type's text form. Examples: quantidade 1500 with parameter 3
    // becomes "1.500", desconto -250 with parameter 2 becomes "-2.50", numero 4321 with parameter
    // 8 becomes "00004321", and ddmmaa 70324 becomes "20240307".
    EXPECT_NE(std::string::npos, xml.find("<total>-1851</total>"));
    EXPECT_NE(std::string::npos, xml.find("<quantidade>1.500</quantidade>"));
    EXPECT_NE(std::string::npos, xml.find("<desconto>-2.50</desconto>"));
    EXPECT_NE(std::string::npos, xml.find("<numero>00004321</numero>"));
    EXPECT_NE(std::string::npos, xml.find("<sequencia>1-1------1</sequencia>"));
    EXPECT_NE(std::string::npos, xml.find("<ddmmaa>20240307</ddmmaa>"));
    EXPECT_NE(std::string::npos, xml.find("<data_traco>07-03-2024</data_traco>"));
    EXPECT_NE(std::string::npos, xml.find("<emissao>20240307</emissao>"));
    EXPECT_NE(std::string::npos, xml.find("<vencimento>31-12-2025</vencimento>"));

    ASSERT_EQ(0, CNVXML_le_arquivo("venda.xml", kTabela, kCampos, 0, &lida, sizeof lida, nullptr, "VENDA", "ITENS",
                                   "ITEM", nullptr));
    ASSERT_NE(nullptr, lida.observacao);
    EXPECT_STREQ("troco", lida.observacao);
    // The read allocates a new counted text whose stored length is the text's 5 bytes.
    EXPECT_EQ(5, CNVXML_tamanho_da_string(lida.observacao));
    Venda esperada = venda;
    // The pointers differ even when the texts match, so lida's pointer is copied in before the
    // whole records are compared.
    esperada.observacao = lida.observacao;
    EXPECT_EQ(0, std::memcmp(&esperada, &lida, sizeof lida));
}

TEST_F(VendaXml, MissingPathOrRootAreReported) {
    ASSERT_EQ(0, CNVXML_grava_arquivo("venda.xml", kTabela, kCampos, 0, &venda, sizeof venda, nullptr, "VENDA",
                                      nullptr));
    // Return codes: 4 when the root element name differs, 5 when a path element under the root is
    // missing, 3 when the asked-for namespace is absent, and 1 when the file is missing or not
    // well-formed.
    EXPECT_EQ(4, CNVXML_le_arquivo("venda.xml", kTabela, kCampos, 0, &lida, sizeof lida, nullptr, "CUPOM", nullptr));
    EXPECT_EQ(5, CNVXML_le_arquivo("venda.xml", kTabela, kCampos, 0, &lida, sizeof lida, nullptr, "VENDA", "X",
                                   nullptr));
    EXPECT_EQ(3, CNVXML_le_arquivo("venda.xml", kTabela, kCampos, 0, &lida, sizeof lida, "urn:x", "VENDA", nullptr));
    EXPECT_EQ(1, CNVXML_le_arquivo("nada.xml", kTabela, kCampos, 0, &lida, sizeof lida, nullptr, "VENDA", nullptr));
    // The unclosed <a> makes this file not well-formed. It is reported like a missing file.
    std::ofstream("ruim.xml") << "<VENDA><a></VENDA>";
    EXPECT_EQ(1, CNVXML_le_arquivo("ruim.xml", kTabela, kCampos, 0, &lida, sizeof lida, nullptr, "VENDA", nullptr));
}

TEST_F(VendaXml, ZeroFieldsLeftOutAndKindAttributeWritten) {
    const CNVXMLTAB tabela[] = {CAMPO("preco", 6, preco, 6, 1), CAMPO("total", 6, total, 6, 0),
                                CAMPO("codigo", 0, codigo, 4, 0)};
    std::memset(venda.total, 0, sizeof venda.total);
    // SEM_ZEROS drops the zeroed total entirely. ATRIBUTO_T adds the T attribute, expected as "3"
    // for this type 6 field and "0" for the type 0 field.
    ASSERT_EQ(0, CNVXML_grava_arquivo("v.xml", tabela, 3, CNVXML_OPC_SEM_ZEROS | CNVXML_OPC_ATRIBUTO_T, &venda,
                                      sizeof venda, nullptr, "V", nullptr));
    const std::string xml = le_arquivo("v.xml");
    EXPECT_NE(std::string::npos, xml.find("<preco T=\"3\">12.34</preco>"));
    EXPECT_NE(std::string::npos, xml.find("<codigo T=\"0\">7891234</codigo>"));
    EXPECT_EQ(std::string::npos, xml.find("<total"));
}

TEST_F(VendaXml, FieldAtRecordSizeIsNeitherWrittenNorRead) {
    const CNVXMLTAB tabela[] = {CAMPO("codigo", 0, codigo, 4, 0), CAMPO("quantidade", 0, quantidade, 4, 0)};
    // A record_size equal to quantidade's offset leaves codigo inside the record. quantidade
    // begins exactly at the end, so it is skipped.
    ASSERT_EQ(0, CNVXML_grava_arquivo("v.xml", tabela, 2, 0, &venda, offsetof(Venda, quantidade), nullptr, "V",
                                      nullptr));
    EXPECT_EQ(std::string::npos, le_arquivo("v.xml").find("quantidade"));
}

TEST_F(VendaXml, SortedTableFindsNamesByHalvesAndDuplicatesFillTheFirst) {
    // The elements are out of table order, and x has no entry, so it is ignored.
    std::ofstream("v.xml") << "<V><b>2</b><d>4</d><a>1</a><c>3</c><e>5</e><x>9</x></V>";
    uint8_t r[5] = {};
    const CNVXMLTAB ordenada[] = {{"a", {0, 0, 1, 0}}, {"b", {0, 1, 1, 0}}, {"c", {0, 2, 1, 0}},
                                  {"d", {0, 3, 1, 0}}, {"e", {0, 4, 1, 0}}};
    // With ORDENADA the table must be sorted by name for the lookup by halves to find every
    // element.
    ASSERT_EQ(0, CNVXML_le_arquivo("v.xml", ordenada, 5, CNVXML_OPC_ORDENADA, r, sizeof r, nullptr, "V", nullptr));
    EXPECT_EQ(0, std::memcmp(r, "\1\2\3\4\5", 5));
    uint8_t d[2] = {};
    const CNVXMLTAB duplicada[] = {{"a", {0, 0, 1, 0}}, {"a", {0, 1, 1, 0}}};
    // Both entries are named "a". The first match receives the value, and the second is never
    // filled.
    ASSERT_EQ(0, CNVXML_le_arquivo("v.xml", duplicada, 2, 0, d, sizeof d, nullptr, "V", nullptr));
    EXPECT_EQ(1, d[0]);
    EXPECT_EQ(0, d[1]);
}

TEST_F(VendaXml, TextOutsideLatin1LeavesTheFieldAndTooWideNumbersAreRefused) {
    // The euro sign in UTF-8 has no ISO-8859-1 form, and 70000 exceeds a uint16_t's 65535. Both
    // fields keep their previous values.
    std::ofstream("v.xml") << "<V><t>\xe2\x82\xac</t><n>70000</n><m>12.34</m></V>";
    struct {
        char t[5];
        uint16_t n;
        VALOR m;
    } r = {"old", 9, {}};
    // The hard-coded offsets 0, 6 and 8 must match the layout of the struct r above.
    const CNVXMLTAB tabela[] = {{"t", {1, 0, 4, 0}}, {"n", {0, 6, 2, 0}}, {"m", {6, 8, 6, 0}}};
    ASSERT_EQ(0, CNVXML_le_arquivo("v.xml", tabela, 3, 0, &r, sizeof r, nullptr, "V", nullptr));
    EXPECT_STREQ("old", r.t);
    EXPECT_EQ(9, r.n);
    VALOR esperado;
    _VALOR_atov(esperado, "0.12");
    EXPECT_EQ(0, std::memcmp(esperado, r.m, 6)) << "reading 12.34 as cents keeps the integer part";
}

TEST_F(VendaXml, ModifyAppendsFieldsUnderACreatedPath) {
    // The file first gets only codigo. modifica then appends unidade under a newly created EXTRA
    // element below VENDA, and a wrong root returns 4.
    ASSERT_EQ(0, CNVXML_grava_arquivo("v.xml", kTabela, 1, 0, &venda, sizeof venda, nullptr, "VENDA", nullptr));
    const CNVXMLTAB tabela[] = {CAMPO("unidade", 2, unidade, 2, 0)};
    ASSERT_EQ(0, CNVXML_modifica_arquivo("v.xml", tabela, 1, 0, &venda, sizeof venda, nullptr, "VENDA", "EXTRA",
                                         nullptr));
    const std::string xml = le_arquivo("v.xml");
    EXPECT_NE(std::string::npos, xml.find("<codigo>7891234</codigo>"));
    EXPECT_NE(std::string::npos, xml.find("<EXTRA><unidade>KG</unidade></EXTRA>"));
    EXPECT_EQ(4, CNVXML_modifica_arquivo("v.xml", tabela, 1, 0, &venda, sizeof venda, nullptr, "X", nullptr));
}

// The log file is named by CNVXML_nome_do_log, and this test expects appended text in it. In the
// expected dump line, eight bytes run together and a space precedes the ninth. A null pointer logs
// "Ponteiro = NULL!".
TEST(CnvxmlLog, DumpWritesAddressBytesAndLineBreaks) {
    const uint8_t bytes[9] = {0, 1, 2, 3, 4, 5, 6, 7, 0xff};
    CNVXML_dump(bytes, 9);
    CNVXML_dump(nullptr, 1);
    const std::string log = le_arquivo("LOG_CNVX.TXT");
    EXPECT_NE(std::string::npos, log.find(", 9 bytes:\n0001020304050607 ff\nPonteiro = NULL!\n"));
    EXPECT_STREQ("CNVXML 1.5.12", CNVXML_versao_da_biblioteca());
}

// Unsigned (and code 9 non-negative) numbers wider than 8 bytes, held as BINQ groups of 10^19.
class NumeroLargo : public ::testing::Test {
protected:
    void SetUp() override { CNVXML_inicia(); }
    void TearDown() override { CNVXML_termina(); }

    // Builds a one-entry table whose field starts at offset 0 of campo.
    static CNVXMLTAB entrada(int tipo, int tamanho, uint32_t parametro) {
        return {"n", {static_cast<int8_t>(tipo), 0, static_cast<uint8_t>(tamanho), parametro}};
    }
    // Uses EXPECT rather than ASSERT, so a failed write still returns whatever file text exists
    // and the caller's find() then fails.
    std::string grava(const CNVXMLTAB &e, int options = 0) {
        EXPECT_EQ(0, CNVXML_grava_arquivo("n.xml", &e, 1, options, campo, sizeof campo, nullptr, "R", nullptr));
        return le_arquivo("n.xml");
    }
    void le(const CNVXMLTAB &e, const char *texto) {
        std::ofstream("n.xml") << "<R><n>" << texto << "</n></R>";
        ASSERT_EQ(0, CNVXML_le_arquivo("n.xml", &e, 1, 0, campo, sizeof campo, nullptr, "R", nullptr));
    }
    // Renders the field's first tamanho bytes as decimal text through the zeroed 64-byte buffer.
    std::string valor(int tamanho) const {
        char t[64] = {};
        ZBINARIO_converteu_de_binario(t, campo, tamanho);
        return t;
    }
    // 24 bytes fit the widest case, 21 bytes, plus the byte just past each field. That byte serves
    // as a guard.
    uint8_t campo[24] = {};
};

// A 42-digit number, wider than any plain 8-byte binary.
#define K42 "123456789012345678901234567890123456789012"

struct Largo {
    int tipo;
    int tamanho;
    uint32_t parametro;
    const char *valor; // the field's value
    const char *texto; // the element written from it
    const char *lido;  // the value read back from that element (nullptr: valor)
};

// Each row fixes the text written from a value. For example, 12345678901234567890123 in 12 bytes
// with 3 decimals gives "12345678901234567890.123". The last row expects only the trailing "78901"
// written and read back.
const Largo kLargos[] = {
    {0, 9, 0, "123456789012345678901", "123456789012345678901", nullptr},
    {0, 12, 3, "12345678901234567890123", "12345678901234567890.123", nullptr},
    {0, 16, 0, "5", "5", nullptr},
    {0, 16, 2, "5", "0.05", nullptr},
    {0, 17, 20, "10000000000000000005", "0.10000000000000000005", nullptr},
    {0, 18, 2, K42, "1234567890123456789012345678901234567890.12", nullptr},
    {0, 21, 0, K42, K42, nullptr},
    {9, 10, 2, "100000000000000000000", "1000000000000000000.00", nullptr},
    {10, 11, 25, "12345678901234567890", "0000012345678901234567890", nullptr},
    {10, 9, 5, "123456789012345678901", "78901", "78901"},
};

TEST_F(NumeroLargo, WideNumbersAreWrittenAsDecimalTextAndReadBack) {
    for (const Largo &c : kLargos) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << ", " << c.tamanho << " bytes, " << c.valor);
        const CNVXMLTAB e = entrada(c.tipo, c.tamanho, c.parametro);
        std::memset(campo, 0, sizeof campo);
        ZBINARIO_converteu_para_binario(campo, c.tamanho, c.valor);
        EXPECT_NE(std::string::npos, grava(e).find(std::string("<n>") + c.texto + "</n>"));
        // Filling with 0xAB before reading shows both any byte the read left unset and any byte
        // written past the field.
        std::memset(campo, 0xAB, sizeof campo);
        le(e, c.texto);
        EXPECT_EQ(c.lido != nullptr ? c.lido : c.valor, valor(c.tamanho));
        EXPECT_EQ(0xAB, campo[c.tamanho]) << "nothing written past the field";
    }
}

struct Leitura {
    int tipo;
    int tamanho;
    uint32_t parametro;
    const char *texto;
    const char *lido; // the field's value after reading; "7" is the value it held before
};

// Each field is preloaded with 7, so "7" marks a refused text. The 9-byte pair brackets the limit:
// 255 followed by 19 digits is kept, while 256 followed by 19 zeros is refused. "  12.345" with 2
// decimals becomes 1234, which drops the third decimal.
const Leitura kLeituras[] = {
    {0, 9, 0, "2550000000000000000001", "2550000000000000000001"},
    {0, 9, 0, "2560000000000000000000", "7"},
    {0, 17, 0, "255" "00000000000000000000000000000000000000", "255" "00000000000000000000000000000000000000"},
    {0, 17, 0, "256" "00000000000000000000000000000000000000", "7"},
    {0, 18, 0, "000" K42, K42},
    {0, 18, 0, "9" K42, "7"},
    {0, 12, 2, "  12.345", "1234"},
    {0, 12, 2, "12.3", "1230"},
    {9, 12, 0, "-5", "7"},
    {9, 12, 0, "5", "5"},
    {10, 10, 4, "abc", "7"},
};

TEST_F(NumeroLargo, ReadingRefusesWhatTheFieldCannotHold) {
    for (const Leitura &c : kLeituras) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << ", " << c.tamanho << " bytes, " << c.texto);
        std::memset(campo, 0, sizeof campo);
        ZBINARIO_converteu_para_binario(campo, c.tamanho, "7");
        le(entrada(c.tipo, c.tamanho, c.parametro), c.texto);
        EXPECT_EQ(c.lido, valor(c.tamanho));
    }
}

// Reading 21 bytes clears bytes 18 to 20, even after a 0xFF fill. A nonzero byte 18 makes writing
// leave the element out.
TEST_F(NumeroLargo, ReadingClearsTheBytesPast18AndWritingNeedsThemClear) {
    const CNVXMLTAB e = entrada(0, 21, 0);
    std::memset(campo, 0xFF, sizeof campo);
    le(e, "5");
    EXPECT_EQ("5", valor(21));
    EXPECT_NE(std::string::npos, grava(e).find("<n>5</n>"));
    campo[18] = 1;
    EXPECT_EQ(std::string::npos, grava(e).find("<n>"));
}

TEST_F(NumeroLargo, ZeroIsLeftOutOnlyWithTheOption) {
    std::memset(campo, 0, sizeof campo);
    const CNVXMLTAB e = entrada(0, 12, 2);
    // Zero with 2 decimals is written "0.00". Only SEM_ZEROS drops it, and ATRIBUTO_T alone still
    // writes it, with T="3".
    EXPECT_NE(std::string::npos, grava(e).find("<n>0.00</n>"));
    EXPECT_EQ(std::string::npos, grava(e, CNVXML_OPC_SEM_ZEROS).find("<n>"));
    EXPECT_NE(std::string::npos, grava(e, CNVXML_OPC_ATRIBUTO_T).find("<n T=\"3\">0.00</n>"));
}

}  // namespace
