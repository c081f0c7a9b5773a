// The XML helper: loading, cursors, typed reads, writers, saves and the record-table round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pvxml.h"
#include "pvvalue.h"

namespace {

// A file that cannot be opened yields an empty string, so a check fails on its content rather than
// by an exception.
std::string le_arquivo(const char *path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Xml : public ::testing::Test {
protected:
    void SetUp() override {
        // Started before the handle is prepared and ended after it is discarded.
        CNVXML_inicia();
        ZXML_inicializa(&h);
    }
    void TearDown() override {
        ZXML_descarta(&h);
        CNVXML_termina();
    }
    ZXML h;
};

TEST_F(Xml, Utf8ReadsBecomeLatin1OrBlankOrEmpty) {
    // c holds ç and e holds € in UTF-8.
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r><c>a\xc3\xa7</c><e>\xe2\x82\xac</e><x>x</x></r>"));
    char buf[16] = "zz";
    EXPECT_EQ(0, ZXML_extrai_UTF8_texto_de_tag(&h, -1, "c", buf, sizeof buf, 0));
    EXPECT_STREQ("a\xe7", buf);
    EXPECT_EQ(0, ZXML_extrai_UTF8_texto_de_tag(&h, -1, "e", buf, sizeof buf, 0));
    // € has no Latin-1 code, so it comes back as a space.
    EXPECT_STREQ(" ", buf);
    EXPECT_EQ(7, ZXML_extrai_UTF8_texto_de_tag(&h, -1, "none", buf, sizeof buf, 0));
    // 9 is none of the six slots, so the search does not run and gives 6.
    EXPECT_EQ(6, ZXML_extrai_texto_de_tag(&h, 9, "c", buf, sizeof buf, 0));
}

TEST_F(Xml, BadDocumentEmptiesTheHandle) {
    // <a> is never closed.
    EXPECT_EQ(3, ZXML_carrega_string(&h, "<r><a></r>"));
    EXPECT_EQ(0, ZXML_root_igual(&h, "r"));
    EXPECT_EQ(1, ZXML_carrega_string(nullptr, "<r/>"));
}

TEST_F(Xml, CutTextsAndTheSizeCheck) {
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r><t>1234567</t></r>"));
    char buf[5] = "keep";
    // With option 1 the 7 chars do not fit in 5 bytes, so the result is 10 and buf keeps its text.
    EXPECT_EQ(10, ZXML_extrai_texto_de_tag(&h, -1, "t", buf, 5, 1));
    EXPECT_STREQ("keep", buf);
    EXPECT_EQ(0, ZXML_extrai_texto_de_tag(&h, -1, "t", buf, 5, 0));
    // Option 0 cuts the text to size - 1, here 4 chars.
    EXPECT_STREQ("1234", buf);
}

TEST_F(Xml, DatesNumbersAndMoney) {
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r><d>2024-03-07T10:20:30</d><s>2024-03-07</s><b>70000</b>"
                                         "<v>12.34</v><e>07/03/2024 10:20:30</e></r>"));
    int d = 0, m = 0, a = 0, hh = 0, mi = 0, s = 0;
    EXPECT_EQ(0, ZXML_extrai_data_AAAA_MM_DD(&h, -1, "d", &d, &m, &a, &hh, &mi, &s));
    EXPECT_EQ(7, d);
    EXPECT_EQ(3, m);
    EXPECT_EQ(2024, a);
    EXPECT_EQ(10, hh);
    EXPECT_EQ(20, mi);
    EXPECT_EQ(30, s);
    // The text has no time part.
    EXPECT_EQ(13, ZXML_extrai_data_AAAA_MM_DD(&h, -1, "s", &d, &m, &a, &hh, &mi, &s));
    // The parts not wanted are passed as null.
    EXPECT_EQ(0, ZXML_extrai_data(&h, -1, "e", &d, nullptr, nullptr, nullptr, nullptr, nullptr));
    uint32_t n = 0;
    EXPECT_EQ(0, ZXML_extrai_binario(&h, -1, "b", &n, 4));
    EXPECT_EQ(70000u, n);
    // 9 bytes are more than the read takes, so it gives 12.
    EXPECT_EQ(12, ZXML_extrai_binario(&h, -1, "b", &n, 9));
    VALOR v, esperado;
    _VALOR_atov(esperado, "12.34");
    EXPECT_EQ(0, ZXML_extrai_valor(&h, -1, "v", v));
    // Compared byte by byte with the VALOR parsed from the same text.
    EXPECT_EQ(0, std::memcmp(esperado, v, sizeof v));
}

TEST_F(Xml, CursorsWalkBlankNodesOnlyOnTheFirstStep) {
    // The newlines and indents between elements become blank text nodes.
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r>\n  <a><b>x</b></a>\n  <c>y</c>\n</r>"));
    // With no tags, slot 2 lands on the root.
    EXPECT_EQ(0, ZXML_procura_subnivel(&h, 2, -1, nullptr));
    EXPECT_EQ(0, ZXML_compara_tag(&h, 2, "r"));
    ASSERT_EQ(0, ZXML_inicia_varredura(&h, 0, -1));
    // The first step sits on the blank text before <a>, which is not an element, so it gives 16.
    EXPECT_EQ(16, ZXML_compara_tag(&h, 0, "a"));
    ASSERT_EQ(0, ZXML_proximo_filho(&h, 0));
    EXPECT_EQ(0, ZXML_compara_tag(&h, 0, "a"));
    ASSERT_EQ(0, ZXML_proximo_filho(&h, 0));
    EXPECT_EQ(0, ZXML_compara_conteudo(&h, 0, "y"));
    // The blank text after <c> is passed over, and 14 ends the walk.
    EXPECT_EQ(14, ZXML_proximo_filho(&h, 0));
    EXPECT_EQ(0, ZXML_procura_subnivel(&h, 1, -1, "a", "b", nullptr));
    EXPECT_EQ(0, ZXML_compara_conteudo(&h, 1, "x"));
    // <a> has no <z>, so the search gives 11.
    EXPECT_EQ(11, ZXML_procura_subnivel(&h, 1, -1, "a", "z", nullptr));
    // Slot 6 is past the six slots, so the compare gives 5.
    EXPECT_EQ(5, ZXML_compara_tag(&h, 6, "r"));
}

TEST_F(Xml, WriterFiltersAndSavesLatin1) {
    ASSERT_EQ(0, ZXML_cria_escritor(&h, "doc"));
    // The default filter turns the tab and the Latin-1 ç into spaces.
    EXPECT_EQ(0, ZXML_escritor_grava_tag(&h, "f", "a\t\xe7"));
    EXPECT_EQ(0, ZXML_escritor_grava_filtr_tag(&h, "u", "\xe7", 2));
    const uint8_t bin[2] = {0x10, 0x27};
    // Taken low byte first, 0x2710 is written as 10000, as checked below.
    EXPECT_EQ(0, ZXML_escritor_grava_binario(&h, "b", bin, 2));
    EXPECT_EQ(12, ZXML_escritor_grava_binario(&h, "b", bin, 9));
    EXPECT_EQ(0, ZXML_escritor_abre_elemento(&h, "g"));
    EXPECT_EQ(0, ZXML_escritor_escreve_atributo(&h, "k", "v"));
    EXPECT_EQ(0, ZXML_escritor_grava_inteiro(&h, "i", -5));
    ASSERT_EQ(0, ZXML_fecha_escritor(&h));
    // The writer is already closed, so the write gives 33.
    EXPECT_EQ(33, ZXML_escritor_grava_tag(&h, "x", "y"));
    ASSERT_EQ(0, ZXML_grava_xml_em_arquivo(&h, "d.xml"));
    const std::string xml = le_arquivo("d.xml");
    EXPECT_NE(std::string::npos, xml.find("encoding=\"ISO-8859-1\""));
    EXPECT_NE(std::string::npos, xml.find("<f>a  </f>"));
    EXPECT_NE(std::string::npos, xml.find("<u>\xe7</u>"));
    EXPECT_NE(std::string::npos, xml.find("<b>10000</b>"));
    EXPECT_NE(std::string::npos, xml.find("<g k=\"v\"><i>-5</i></g>"));
    // Needs xmllint on the PATH; it checks that the saved file is well-formed.
    EXPECT_EQ(0, std::system("xmllint --noout d.xml"));
    // The handle already holds the written document, so this gives 22.
    EXPECT_EQ(22, ZXML_cria_escritor(&h, "outro"));
}

TEST_F(Xml, TwoSavesToAStringFollowEachOther) {
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r/>"));
    char *t = nullptr;
    ASSERT_EQ(0, ZXML_grava_opc_xml_em_string(&h, &t, 1));
    ASSERT_EQ(0, ZXML_grava_opc_xml_em_string(&h, &t, 1));
    // The second save was added after the first in the same text.
    EXPECT_STREQ("<r/>\n<r/>\n", t);
    ZXML_libera_string_gravado(&h);
    STRDINAM *s = nullptr;
    ASSERT_EQ(0, ZXML_grava_xml_em_STRDINAM(&h, &s));
    // The default options keep the declaration.
    EXPECT_NE(nullptr, std::strstr(STRDINAM_str(s), "<?xml"));
    STRDINAM_destroi(s);
}

TEST_F(Xml, NodesAddedCopiedAndSavedAlone) {
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r><a x=\"1\"><b>t</b></a></r>"));
    EXPECT_EQ(0, ZXML_adiciona_tag(&h, -1, "n", "1 < 2"));
    ZXML outro;
    ZXML_inicializa(&outro);
    ASSERT_EQ(0, ZXML_posiciona_em_tag(&h, 1, -1, "a"));
    // Mode 1 into an empty handle makes the copied <a> its root.
    EXPECT_EQ(0, ZXML_copia_no(&outro, -1, &h, 1, 1));
    EXPECT_EQ(1, ZXML_root_igual(&outro, "a"));
    STRDINAM *s = nullptr;
    ASSERT_EQ(0, ZXML_grava_opc_no_em_STRDINAM(&h, 1, &s, 1));
    EXPECT_STREQ("<a x=\"1\"><b>t</b></a>\n", STRDINAM_str(s));
    STRDINAM_destroi(s);
    char *t = nullptr;
    ASSERT_EQ(0, ZXML_grava_opc_xml_em_string(&h, &t, 1));
    // The text added above is escaped on save.
    EXPECT_NE(nullptr, std::strstr(t, "<n>1 &lt; 2</n>"));
    ZXML_descarta(&outro);
}

TEST_F(Xml, Base64ToFile) {
    // The line break inside the base64 is passed over, and the bytes decode to Hello.
    ASSERT_EQ(0, ZXML_carrega_string(&h, "<r><f>SGVs\nbG8=</f><v/></r>"));
    EXPECT_EQ(0, ZXML_extrai_base64_para_arquivo(&h, -1, "f", "f.bin"));
    EXPECT_EQ("Hello", le_arquivo("f.bin"));
    // An empty element writes an empty file.
    EXPECT_EQ(0, ZXML_extrai_base64_para_arquivo(&h, -1, "v", "v.bin"));
    EXPECT_EQ("", le_arquivo("v.bin"));
    // The folder does not exist, so this gives 40.
    EXPECT_EQ(40, ZXML_extrai_base64_para_arquivo(&h, -1, "f", "no/such/dir/f.bin"));
}

struct Item {
    uint32_t codigo;
    // 11 bytes hold the table's 10 chars and the NUL.
    char descricao[11];
    VALOR preco;
};

const CNVXMLTAB kItem[] = {
    {"codigo", {0, offsetof(Item, codigo), 4, 0}},
    {"descricao", {1, offsetof(Item, descricao), 10, 0}},
    {"preco", {6, offsetof(Item, preco), 6, 1}},
};

TEST_F(Xml, RecordTableRoundTripThroughAHandle) {
    Item item{};
    item.codigo = 42;
    // A Latin-1 ã must come through the write and the read unchanged.
    std::strcpy(item.descricao, "P\xe3o");
    _VALOR_atov(item.preco, "3.50");
    ASSERT_EQ(0, ZXML_cria_escritor(&h, "VENDA"));
    // The record goes under ITENS/ITEM inside the VENDA root.
    ASSERT_EQ(0, ZXML_grava_tabela(&h, kItem, 3, 0, &item, sizeof item, "ITENS", "ITEM", nullptr));
    ASSERT_EQ(0, ZXML_fecha_escritor(&h));
    ASSERT_EQ(0, ZXML_grava_xml_em_arquivo(&h, "v.xml"));
    EXPECT_EQ(0, std::system("xmllint --noout v.xml"));
    // The handle is loaded again after ZXML_descarta without a new ZXML_inicializa.
    ZXML_descarta(&h);
    ASSERT_EQ(0, ZXML_carrega_arquivo(&h, "v.xml"));
    Item lido{};
    // The root is VENDA, not CUPOM, so this gives 32.
    EXPECT_EQ(32, ZXML_le_tabela(&h, kItem, 3, 0, &lido, sizeof lido, "CUPOM", nullptr));
    // VENDA has no X child, so this gives 44.
    EXPECT_EQ(44, ZXML_le_tabela(&h, kItem, 3, 0, &lido, sizeof lido, "VENDA", "X", nullptr));
    ASSERT_EQ(0, ZXML_le_tabela(&h, kItem, 3, 0, &lido, sizeof lido, "VENDA", "ITENS", "ITEM", nullptr));
    // Every field must come back as it was written.
    EXPECT_EQ(0, std::memcmp(&item, &lido, sizeof item));
}

}  // namespace
