// The SOAP reader and writer in tables of cases: escapes by level, typed values both ways, entities, Base64,
// tags and their local names, the fixed buffers, arrays, the reply opened up to its Body, and leRetorno.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "basesoap.h"
#include "excecao.h"
#include "operacao.h"
#include "porta.h"
#include "teste_retaguarda.h"
#include "xml.h"

namespace {

using soap::troca;

// The code of the CZExcecao the work throws, or 0.
int codigo(const std::function<void()> &trabalho) {
    // Only CZExcecao is caught, so any other exception propagates to the test. A CZExcecao
    // carrying code 0 would read the same as no throw.
    try {
        trabalho();
    } catch (const CZExcecao &x) {
        return x.codigo;
    }
    return 0;
}

// A fresh CXml per call means each case's written text starts empty.
std::string escrito(const std::function<void(CXml &)> &escreve) {
    CXml xml;
    escreve(xml);
    return xml.textoGravado();
}

// Level 0 escapes only <, & and >, while level 100 also turns the double quote, space and
// apostrophe into entities. At either level any byte from 0x80 becomes an uppercase hexadecimal
// reference, so the byte 0xE9 becomes &#xE9;.
TEST(Escrita, TextsAreEscapedByLevelAndBytesFromEightyAlwaysAsHexadecimalReferences) {
    struct Caso {
        const char *texto;
        int nivel;
        const char *escrito;
    };
    const Caso casos[] = {
        {"a<b&c\"d e'f>", 0, "a&lt;b&amp;c\"d e'f&gt;"},
        {"a<b&c\"d e'f>", 100, "a&lt;b&amp;c&quot;d&nbsp;e&apos;f&gt;"},
        {"caf\xE9", 0, "caf&#xE9;"},
        {"\xAE\xA9\xFF", 100, "&#xAE;&#xA9;&#xFF;"},
        {"", 0, ""},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(escrito([&](CXml &x) { x.gravaTexto(c.texto, c.nivel); }), c.escrito) << c.texto << " " << c.nivel;
    }
}

// A double is written with six decimals (12.5 gives 12.500000) and a bool as lowercase true or
// false. The element name, prefix included, both opens and closes the element. Strings get the
// level-0 escapes, so the space stays a space. An array's arrayType joins the item type and the
// count, as in xsd:string[3].
TEST(Escrita, EachValueTypeIsWrittenAsItsElement) {
    struct Caso {
        std::function<void(CXml &)> escreve;
        const char *escrito;
    };
    const Caso casos[] = {
        {[](CXml &x) { double v = 12.5; troca(x, "v", v); }, "<v>12.500000</v>"},
        {[](CXml &x) { int32_t v = -42; troca(x, "ns:v", v); }, "<ns:v>-42</ns:v>"},
        {[](CXml &x) { int16_t v = -7; troca(x, "v", v); }, "<v>-7</v>"},
        {[](CXml &x) { uint8_t v = 200; troca(x, "v", v); }, "<v>200</v>"},
        {[](CXml &x) { uint16_t v = 65535; troca(x, "v", v); }, "<v>65535</v>"},
        {[](CXml &x) { bool v = true; troca(x, "v", v); }, "<v>true</v>"},
        {[](CXml &x) { bool v = false; troca(x, "v", v); }, "<v>false</v>"},
        {[](CXml &x) { std::string v = "P&B <\xE9>"; troca(x, "v", v); }, "<v>P&amp;B &lt;&#xE9;&gt;</v>"},
        {[](CXml &x) { int64_t v = INT64_MIN; troca(x, "v", v); }, "<v>-9223372036854775808</v>"},
        {[](CXml &x) { soap::trocaVazio(x, "ns:op"); }, "<ns:op></ns:op>"},
        {[](CXml &x) { soap::ignora(x, "v"); }, "<v></v>"},
        {[](CXml &x) {
             unsigned n = 3;
             x.abreArray("xsd:string", n);
             x.fechaArray();
         },
         "<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:string[3]\"></SOAP-ENC:Array>"},
    };
    for (const Caso &c : casos) EXPECT_EQ(escrito(c.escreve), c.escrito);
}

// Each reader starts from a sentinel, so a case that never writes the value shows it, as "inicial"
// does for another element or a self-closing one.
TEST(Leitura, ValuesAreReadBackWithTheirConversions) {
    struct Caso {
        const char *texto;
        std::function<std::string(CXml &)> le;
        const char *lido;
    };
    // Integers skip leading blanks and stop at the first non-digit, and text with no digits gives
    // 0. A value that doesn't fit keeps its low bits: 70000 in 16 bits gives 70000 - 65536 = 4464,
    // and 300 in 8 bits gives 44.
    auto inteiro = [](CXml &x) {
        int32_t v = 99;
        troca(x, "v", v);
        return std::to_string(v);
    };
    auto curto = [](CXml &x) {
        int16_t v = 0;
        troca(x, "v", v);
        return std::to_string(v);
    };
    auto octeto = [](CXml &x) {
        uint8_t v = 0;
        troca(x, "v", v);
        return std::to_string(v);
    };
    auto texto = [](CXml &x) {
        std::string v = "inicial";
        troca(x, "v", v);
        return v;
    };
    auto real = [](CXml &x) {
        double v = 0;
        troca(x, "v", v);
        return std::to_string(v);
    };
    auto longo = [](CXml &x) {
        int64_t v = 0;
        troca(x, "v", v);
        return std::to_string(v);
    };
    auto booleano = [](CXml &x) {
        bool v = false;
        troca(x, "v", v);
        return std::string(v ? "true" : "false");
    };
    // The named entities include &nbsp;, &ensp; and &emsp;, each read as a plain space, and
    // references may be decimal or hexadecimal with x or X. A base64Binary type, with or without
    // the xsi prefix, decodes the content and skips blanks inside it, while xsd:string leaves it
    // as written.
    const Caso casos[] = {
        {"<v>  42abc</v>", inteiro, "42"},
        {"<v>abc</v>", inteiro, "0"},
        {"<v>-17</v>", inteiro, "-17"},
        // The low 32 bits of the number, on every target.
        {"<v>4294967297</v>", inteiro, "1"},
        {"<v>-4294967297</v>", inteiro, "-1"},
        {"<v>70000</v>", curto, "4464"},
        {"<v>300</v>", octeto, "44"},
        {"<v>12.5</v>", real, "12.500000"},
        {"<v>-9223372036854775807</v>", longo, "-9223372036854775807"},
        {"<v>true</v>", booleano, "true"},
        {"<ns:v>false</ns:v>", booleano, "false"},
        {"<v>P&amp;B &lt;x&gt; &quot;&apos;&#233;&#xE9;&#XE9;&nbsp;&ensp;&emsp;</v>", texto,
         "P&B <x> \"'\xE9\xE9\xE9   "},
        // The controls a text may hold, and the ends of the range.
        {"<v>&#9;&#10;&#13;&#xD;&#32;&#65;&#255;&#xff;</v>", texto, "\t\n\r\r A\xFF\xFF"},
        // Another element, or a self-closing one, leaves the value as it was.
        {"<w>x</w>", texto, "inicial"},
        {"<v/>", texto, "inicial"},
        {"<v xsi:nil=\"true\"/>", texto, "inicial"},
        {"<v xsi:type=\"xsd:base64Binary\">QUJD</v>", texto, "ABC"},
        {"<v xsi:type=\"xsd:base64Binary\">QUI=</v>", texto, "AB"},
        {"<v type=\"xsd:base64Binary\">QQ==</v>", texto, "A"},
        {"<v xsi:type=\"xsd:base64Binary\">Q U\nJ\tD</v>", texto, "ABC"},
        {"<v xsi:type=\"xsd:string\">QUJD</v>", texto, "QUJD"},
    };
    for (const Caso &c : casos) {
        CXml xml;
        xml.carregaTexto(c.texto);
        EXPECT_EQ(c.le(xml), c.lido) << c.texto;
    }
}

// The codes seen here are 21 for an unknown or unusable reference, 22 for a bool other than
// lowercase true or false, 15 for CDATA, 20 for an attribute whose quote never closes, 19 for a
// symbol missing from its table, and 31 whenever the text ends before the read does.
TEST(Leitura, MalformedRepliesThrowTheirCodes) {
    struct Caso {
        const char *texto;
        std::function<void(CXml &)> le;
        int codigo;
    };
    auto texto = [](CXml &x) {
        std::string v;
        troca(x, "v", v);
    };
    auto booleano = [](CXml &x) {
        bool v = false;
        troca(x, "v", v);
    };
    // The symbol table ends at nullptr. The word dois is found and reads without error, while tres
    // is not found and throws 19.
    auto simbolo = [](CXml &x) {
        static const char *const tabela[] = {"um", "dois", nullptr};
        x.abreElemento("v");
        x.leSimbolo(tabela);
    };
    const Caso casos[] = {
        {"<v>&desconhecida;</v>", texto, 21},
        // An entity name holds at most seven characters.
        {"<v>&abcdefgh;</v>", texto, 21},
        {"<v>&#000233;</v>", texto, 0},
        // A reference that is not a whole number is a name, and none of the table.
        {"<v>&#;</v>", texto, 21},
        {"<v>&#x;</v>", texto, 21},
        {"<v>&#12a;</v>", texto, 21},
        {"<v>&#xE9g;</v>", texto, 21},
        {"<v>&# 65;</v>", texto, 21},
        {"<v>&#-65;</v>", texto, 21},
        // A whole number naming no character of the text: a zero would cut the value, the others change it.
        {"<v>&#0;</v>", texto, 21},
        {"<v>&#x0;</v>", texto, 21},
        {"<v>&#00;</v>", texto, 21},
        {"<v>&#1;</v>", texto, 21},
        {"<v>&#x1F;</v>", texto, 21},
        {"<v>&#11;</v>", texto, 21},
        {"<v>&#256;</v>", texto, 21},
        {"<v>&#x100;</v>", texto, 21},
        {"<v>&#8364;</v>", texto, 21},
        {"<v>&#123456;</v>", texto, 21},
        {"<v>&lt", texto, 31},
        // A raw NUL ends the reply's text where it stands (it reaches the reader as a C string), in a value or in
        // an attribute: the read ends in 31, never in a value cut short.
        {"<v>a\0b</v>", texto, 31},
        {"<v a=\"x\0y\">b</v>", texto, 31},
        {"<v>1</v>", booleano, 22},
        {"<v>TRUE</v>", booleano, 22},
        {"<v>sem fim", texto, 31},
        {"<v><![CDATA[x]]></v>", texto, 15},
        {"<v type=\"xsd:string>x</v>", texto, 20},
        {"", texto, 31},
        {"<v", texto, 31},
        {"<v a=\"1\"", texto, 31},
        {"<v>dois</v>", simbolo, 0},
        {"<v>tres</v>", simbolo, 19},
    };
    for (const Caso &c : casos) {
        CXml xml;
        xml.carregaTexto(c.texto);
        EXPECT_EQ(codigo([&] { c.le(xml); }), c.codigo) << c.texto;
    }
}

// abreElemento compares the tag's local name with that of ns:x, so any prefix matches. The prefix
// is removed only up to the first colon, which leaves b:x from a:b:x.
TEST(Leitura, ElementsMatchByLocalNameAndSelfClosingOnesNever) {
    struct Caso {
        const char *texto;
        bool abre;
        const char *local;
    };
    const Caso casos[] = {
        {"<x>", true, "x"},
        {"<ns:x>", true, "x"},
        {"<soap:x attr=\"1\">", true, "x"},
        {"<x/>", false, "x"},
        {"<x a=\"1\"/>", false, ""},
        {"<x />", false, ""},
        {"<y>", false, "y"},
        {"<a:b:x>", false, "b:x"},
        // A closing tag keeps its '/': with a prefix the local name is the name, without one it is "/x".
        {"</ns:x>", true, "x"},
        {"</x>", false, "/x"},
    };
    for (const Caso &c : casos) {
        CXml xml;
        xml.carregaTexto(c.texto);
        EXPECT_EQ(xml.abreElemento("ns:x"), c.abre) << c.texto;
        EXPECT_STREQ(xml.nomeLocal(), c.local) << c.texto;
    }
}

// Names, types and attributes are kept in fixed buffers. The 300-character name and the
// 100-character type come back cut to CXml::kTamTag and CXml::kTamTipo, and 3000 characters of
// attributes hide the type that follows them.
TEST(Leitura, TheFixedBuffersHoldOnLongTagsAttributesAndTypes) {
    const std::string nome(300, 'n');
    const std::string tipo(100, 't');
    const std::string atributos(3000, 'a');
    CXml xml;
    const std::string texto =
        "<" + nome + ">1</x><y type=\"" + tipo + "\">2</y><z " + atributos + " type=\"x\">3</z><w>";
    xml.carregaTexto(texto.c_str());
    // Preset to true so the test proves that leTag writes false for a tag that is not
    // self-closing.
    bool fechada = true;
    // The first 255 characters form the tag, the rest is read as attributes.
    EXPECT_TRUE(xml.leTag(&fechada));
    EXPECT_FALSE(fechada);
    EXPECT_EQ(std::string(xml.nomeLocal()), nome.substr(0, CXml::kTamTag));
    std::string conteudo;
    xml.leConteudo(conteudo);
    EXPECT_EQ(conteudo, "1");
    // leTag returns false for a closing tag and true for an opening one, so each false here
    // consumes </x> and then </y>.
    EXPECT_FALSE(xml.leTag());
    EXPECT_TRUE(xml.leTag());
    EXPECT_EQ(std::string(xml.tipo()), tipo.substr(0, CXml::kTamTipo));
    xml.leConteudo(conteudo);
    EXPECT_FALSE(xml.leTag());
    // A type past the attribute buffer's room is not seen; the tag is read to its end all the same.
    EXPECT_TRUE(xml.leTag());
    EXPECT_STREQ(xml.nomeLocal(), "z");
    EXPECT_STREQ(xml.tipo(), "");
    xml.leConteudo(conteudo);
    EXPECT_EQ(conteudo, "3");
}

// The type is compared by local name, so string matches xs:string, while xsd:int or xsd:stringx
// throws 18. A tag other than SOAP-ENC:Array throws 16, a missing arrayType throws 17, and a
// self-closing array reports no items with a count of 0. The count starts at 99 to show that it is
// written.
TEST(Leitura, ArraysCheckTheirTypeUpToTheCount) {
    struct Caso {
        const char *texto;
        const char *tipo;
        int codigo;
        bool itens;
        unsigned quantos;
    };
    const Caso casos[] = {
        {"<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:string[3]\">", "xsd:string", 0, true, 3},
        {"<SOAP-ENC:Array SOAP-ENC:arrayType=\"xs:string[0]\"/>", "string", 0, false, 0},
        {"<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:int[2]\">", "xsd:string", 18, false, 0},
        {"<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:stringx[2]\">", "xsd:string", 18, false, 0},
        {"<lista SOAP-ENC:arrayType=\"xsd:string[3]\">", "xsd:string", 16, false, 0},
        {"<SOAP-ENC:Array>", "xsd:string", 17, false, 0},
        {"<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:string[3]\"", "xsd:string", 31, false, 0},
    };
    for (const Caso &c : casos) {
        CXml xml;
        xml.carregaTexto(c.texto);
        bool itens = false;
        unsigned quantos = 99;
        EXPECT_EQ(codigo([&] { itens = xml.abreArray(c.tipo, quantos); }), c.codigo) << c.texto;
        if (c.codigo == 0) {
            EXPECT_EQ(itens, c.itens) << c.texto;
            EXPECT_EQ(quantos, c.quantos) << c.texto;
        }
    }
    // The same tag padded with 300 spaces before its '>' makes abreArray throw 31 instead of
    // reading the count.
    const std::string longo = "<SOAP-ENC:Array SOAP-ENC:arrayType=\"xsd:string[3]\"" + std::string(300, ' ') + ">";
    CXml xml;
    xml.carregaTexto(longo.c_str());
    unsigned quantos = 0;
    EXPECT_EQ(codigo([&] { xml.abreArray("xsd:string", quantos); }), 31);
}

// With standard padding, one byte gives two characters and ==, two bytes give three and =, and
// three give four with none. The NUL and 0xFF bytes round-trip like any other.
TEST(Codec, Base64RoundTripsAndSkipsWhatIsOutsideTheAlphabet) {
    CCodecBase64 codec;
    struct Caso {
        std::string bytes;
        const char *texto;
    };
    const Caso casos[] = {{"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {std::string("\0\xFF\x10", 3), "AP8Q"}};
    for (const Caso &c : casos) {
        std::string texto;
        codec.codifica(texto, c.bytes);
        EXPECT_EQ(texto, c.texto);
        std::string bytes;
        codec.decodifica(bytes, texto);
        EXPECT_EQ(bytes, c.bytes);
    }
    std::string bytes;
    // A single valid character left at the end gives nothing; characters after '=' still count.
    codec.decodifica(bytes, "QUJDR");
    EXPECT_EQ(bytes, "ABC");
    // decodifica replaces its output rather than appending to it, so the ABC left by the previous
    // call is gone.
    codec.decodifica(bytes, "QQ==QUJD");
    EXPECT_EQ(bytes, std::string("A\x04\x14\x24", 4));
}

// ---- The reply road ------------------------------------------------------------------------------------------

constexpr const char *kEnvelope = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">";

// Leading blanks and the XML declaration are skipped before the envelope. A Fault with content
// throws 1 and a self-closing one does not. Text with no Body, or text that ends early, throws 31.
TEST(Resposta, TheReplyIsOpenedInsideItsBodyOrThrows) {
    struct Caso {
        std::string texto;
        int codigo;
    };
    const std::string corpo = std::string(kEnvelope) + "<SOAP-ENV:Body><ns:opResponse><return>r</return>"
                                                        "</ns:opResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const Caso casos[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + corpo, 0},
        {corpo, 0},
        {"  \r\n<?xml version=\"1.0\"?>" + corpo, 0},
        {"<e><s:Body><s:Fault><faultstring>x</faultstring></s:Fault></s:Body></e>", 1},
        {"<e><Body><Fault/></Body></e>", 0},
        {"<e><Body><Fault></Fault></Body></e>", 1},
        {"<e><Header/></e>", 31},
        {"<?xml ", 31},
        {"", 31},
    };
    for (const Caso &c : casos) {
        CXml xml;
        EXPECT_EQ(codigo([&] { soap::abreResposta(xml, c.texto.c_str()); }), c.codigo) << c.texto;
    }
}

// leRetorno matches the response and the result by local name and keeps the last result when it
// repeats. It stops without a value when another child comes first or when the response has a
// different name. A base64Binary result is decoded, and a nil one leaves the value empty.
TEST(Resposta, LeRetornoTakesTheLastResultAndStopsAtAnyOtherChild) {
    struct Caso {
        const char *corpo;
        const char *valor;
    };
    const Caso casos[] = {
        {"<ns:opResponse><return>r</return></ns:opResponse>", "r"},
        {"<x:opResponse xmlns:x=\"urn:y\"><x:return xsi:type=\"xsd:string\">r&amp;s</x:return></x:opResponse>",
         "r&s"},
        {"<ns:opResponse><return>a</return><return>b</return></ns:opResponse>", "b"},
        {"<ns:opResponse><outro>o</outro><return>r</return></ns:opResponse>", ""},
        {"<ns:outraResponse><return>r</return></ns:outraResponse>", ""},
        {"<ns:opResponse/>", ""},
        {"<ns:opResponse><return xsi:type=\"xsd:base64Binary\">QUJD</return></ns:opResponse>", "ABC"},
        {"<ns:opResponse><return xsi:nil=\"true\"/></ns:opResponse>", ""},
    };
    for (const Caso &c : casos) {
        // Every body is wrapped in the same envelope and Body, so only the response element
        // varies.
        const std::string texto = std::string(kEnvelope) + "<SOAP-ENV:Body>" + c.corpo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        CXml xml;
        std::string valor;
        EXPECT_EQ(codigo([&] {
                      soap::abreResposta(xml, texto.c_str());
                      soap::leRetorno(xml, "ns:opResponse", "return", valor);
                  }),
                  0)
            << c.corpo;
        EXPECT_EQ(valor, c.valor) << c.corpo;
    }
}

// A thrown CZExcecao also writes a line to the HTTP client's log naming the source file and the
// code, here 21, with its message in brackets.
TEST(Resposta, AnExceptionWritesItsLineToTheHttpClientLog) {
    CXml xml;
    xml.carregaTexto("<v>&x;</v>");
    std::string v;
    EXPECT_EQ(codigo([&] { troca(xml, "v", v); }), 21);
    EXPECT_TRUE(teste_retaguarda::log_tem("Excecao,xml.cpp(")) << teste_retaguarda::log_inteiro();
    EXPECT_TRUE(teste_retaguarda::log_tem("):21[seq\xFC\xEAncia de escape desconhecida.].")) << teste_retaguarda::log_inteiro();
}

}  // namespace
