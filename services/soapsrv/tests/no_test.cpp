// The XML node tree: reading, writing, typed values, maps and day numbers.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "captura.h"
#include "pvsoapsrv.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::Pego;
using pvobjteste::texto;

extern "C" int soapsrv_c_cliente(char *escrito, int tamanho, char *mensagem, int tam_mensagem);

namespace {

// A tree read from a text (null when the text holds only a closing tag); the reader's exception in *erro.
ZNo *le(const std::string &xml, Pego *erro = nullptr) {
    // The text goes into the stream whole before parsing, so the parser sees exactly these bytes,
    // and running past their end is what raises the end-of-stream error in the "<a><b>" case.
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putBloco(s.get(), xml.data(), static_cast<unsigned int>(xml.size()));
    Objeto<ZSoapParser> leitor(ZSoapParser_rtti);
    // r stays null unless ZSoapParser_leNo returns normally, because the node is copied out of
    // lido only after the call; a thrown error therefore yields null together with the caught
    // exception.
    ZNo *volatile r = nullptr;
    const Pego p = captura([&] {
        ZNo *lido = nullptr;
        ZSoapParser_leNo(leitor.get(), &lido, s.get());
        r = lido;
    });
    // The caught result is handed back even when nothing was thrown, so a caller can test pegou to
    // tell a clean null (a lone closing tag) from a failure.
    if (erro != nullptr) *erro = p;
    return r;
}

// Writes the whole subtree into a fresh stream and returns its text, for a byte-for-byte
// comparison of the written form.
std::string escrito(ZNo *no) {
    Objeto<ZStream> s(ZStream_rtti);
    ZNo_gravaEm(no, s.get());
    return texto(s.get());
}

TEST(No, LeEscreveComPrefixosEEscapes) {
    // Whitespace between tags, an unquoted attribute value (a=x) and prefixed tags are all
    // accepted; prefixes are dropped from names, so the root reads as "Envelope" and its
    // xmlns:SOAP-ENV declaration as the attribute "SOAP-ENV".
    ZNo *raiz = le("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"u\"> <SOAP-ENV:Body>\n<ns1:soma a=x b=\"&lt;y&quot;\">"
              "<p>1 &amp; 2&#233;</p><q/><r xsi:nil=\"true\"/><s nil=\"TRUE\"/></ns1:soma></SOAP-ENV:Body>"
              "</SOAP-ENV:Envelope>");
    ASSERT_NE(raiz, nullptr);
    EXPECT_STREQ(ZNo_getNome(raiz), "Envelope");
    EXPECT_STREQ(ZNo_getAtributo(raiz, "SOAP-ENV"), "u");
    ZNo *soma = ZNo_procuraDescendente(raiz, "Body/soma");
    ASSERT_NE(soma, nullptr);
    EXPECT_STREQ(ZNo_getAtributo(soma, "a"), "x");
    EXPECT_STREQ(ZNo_getAtributo(soma, "b"), "<y\"");
    // Entities are decoded in element text as in attribute values, and the numeric reference
    // &#233; becomes the single byte 0xE9.
    EXPECT_STREQ(ZNo_getString(soma, "p"), "1 & 2\xE9");
    // "nil" true drops the element; any other value keeps it.
    EXPECT_NE(ZNo_getFilho(soma, "q", 0), nullptr);
    EXPECT_EQ(ZNo_getFilho(soma, "r", 0), nullptr);
    EXPECT_NE(ZNo_getFilho(soma, "s", 0), nullptr);
    // The parent link of the parsed element points at the node the path "Body" finds, so
    // back-references are set while reading.
    EXPECT_EQ(ZNo_getPai(soma), ZNo_procuraDescendente(raiz, "Body"));

    // A prefix set on the root is written on every descendant that has none of its own, while q
    // keeps "x"; r is missing from the output because it was never read, and the whitespace
    // between tags is not written back.
    ZNo_setPrefixo(raiz, "ns1");
    ZNo_setPrefixo(ZNo_getFilho(soma, "q", 0), "x");
    // The &#233; read earlier comes back as "&#xE9;": bytes above 0x7F are written as hexadecimal
    // references, and the unquoted a=x is written with quotes.
    EXPECT_EQ(escrito(raiz),
              "<ns1:Envelope SOAP-ENV=\"u\"><ns1:Body><ns1:soma a=\"x\" b=\"&lt;y&quot;\"><ns1:p>1 &amp; 2&#xE9;"
              "</ns1:p><x:q/><ns1:s nil=\"TRUE\"/></ns1:soma></ns1:Body></ns1:Envelope>");
    ZliberaObjeto(raiz);
}

TEST(No, EscritaDeAtributoEValorEscapados) {
    Objeto<ZNo> no(ZNo_rtti);
    // The prefix in the given name is not written, so the element comes out as plain "campo".
    ZNo_setNome(no.get(), "pfx:campo");
    ZNo_setAtributo(no.get(), "nome", "a<b");
    ZNo_setValor(no.get(), "x>y & \xE7");
    // '<', '>' and '&' become entities in the attribute and in the text alike, and the byte 0xE7
    // becomes "&#xE7;".
    EXPECT_EQ(escrito(no.get()), "<campo nome=\"a&lt;b\">x&gt;y &amp; &#xE7;</campo>");
    // What is written reads back to the same texts.
    ZNo *lido = le(escrito(no.get()));
    ASSERT_NE(lido, nullptr);
    EXPECT_STREQ(ZNo_getAtributo(lido, "nome"), "a<b");
    EXPECT_STREQ(ZNo_getValor(lido), "x>y & \xE7");
    ZliberaObjeto(lido);
    // A node without a name writes its content only.
    Objeto<ZNo> anonimo(ZNo_rtti);
    // setString with a path on a nameless node creates the child "return", and the nameless node
    // adds no tag of its own around it.
    ZNo_setString(anonimo.get(), "return", "1");
    EXPECT_EQ(escrito(anonimo.get()), "<return>1</return>");
}

TEST(No, ErrosDeLeitura) {
    // The same escape message serves an unknown entity and a control byte in a value or a name.
    const char kEscape[] = "Seq\xFC\xEAncia de escape inv\xE1lida.";
    struct Caso {
        std::string xml;
        const char *classe;
        const char *mensagem;
    } casos[] = {
        {"", "ZExcSoap", "Token inesperado."},
        {"abc", "ZExcSoap", "Token inesperado."},
        {"<a b></a>", "ZExcSoap", "Token inesperado."},
        {"<a b=></a>", "ZExcSoap", "Mensagem SOAP mal formada."},
        {"<a>texto<b/></a>", "ZExcSoap", "Mensagem SOAP mal formada. Esperava tag fechando."},
        {"<a =x>", "ZExcSoap", "Token inesperado."},
        {"</>", "ZExcSoap", "Token inesperado."},
        {"<a><b>", "ZExc", "Tentativa de ler ap\xF3s o fim de ZStream."},
        {"<a>x &zz; y</a>", "ZExc", kEscape},
        // A control byte in a value written without quotes, or in a name, is refused as in a text.
        {std::string("<a v=x\0y/>", 10), "ZExc", kEscape},
        {"<a v=x\x01y>1</a>", "ZExc", kEscape},
        {"<a\x1F>1</a>", "ZExc", kEscape},
    };
    // Every case must give no tree, and the exception's class and message must match exactly.
    for (const Caso &c : casos) {
        Pego erro;
        ZNo *r = le(c.xml, &erro);
        EXPECT_EQ(r, nullptr) << c.xml;
        EXPECT_EQ(erro.nome(), c.classe) << c.xml;
        EXPECT_EQ(erro.mensagem, c.mensagem) << c.xml;
    }
    // Nesting beyond what a connection's stack should carry is refused.
    std::string fundo;
    // 2000 open tags with no closing one: the reported error is the malformed-message one, not the
    // end-of-stream error that "<a><b>" gets, so the depth is refused before the text runs out.
    for (int i = 0; i < 2000; ++i) fundo += "<a>";
    Pego erro;
    EXPECT_EQ(le(fundo, &erro), nullptr);
    EXPECT_EQ(erro.mensagem, "Mensagem SOAP mal formada.");
    // A closing tag alone reads as no node, without error; its name is not compared.
    ZNo *r = le("<a><b>1</c></a>");
    EXPECT_NE(r, nullptr);
    ZliberaObjeto(r);
    // erro still holds the depth failure; this read overwrites it with a result where nothing was
    // caught.
    EXPECT_EQ(le("</x>", &erro), nullptr);
    EXPECT_FALSE(erro.pegou);
}

TEST(No, CaminhosEFilhos) {
    Objeto<ZNo> raiz(ZNo_rtti);
    // Each setString with a path builds a new chain: the second call adds a second "a" under the
    // root instead of reusing the first, so x1 and x2 have different parents.
    ZNo *x1 = ZNo_setString(raiz.get(), "a/b", "1");
    ZNo *x2 = ZNo_setString(raiz.get(), "a/b", "2");
    ASSERT_NE(x1, x2);
    EXPECT_EQ(ZVetor_tam(ZNo_getFilhos(raiz.get())), 2u);
    // getFilho counts siblings of the same name from 0, so with two children named "a" index 1 is
    // the second and index 2 is null.
    EXPECT_EQ(ZNo_getFilho(raiz.get(), "a", 1), ZNo_getPai(x2));
    EXPECT_EQ(ZNo_getFilho(raiz.get(), "a", 2), nullptr);
    // When a path matches twice, the read takes the first match, so "1" and not "2".
    EXPECT_STREQ(ZNo_getString(raiz.get(), "a/b"), "1");
    // An empty path names the node itself.
    EXPECT_EQ(ZNo_procuraDescendente(raiz.get(), ""), raiz.get());
    // Where getFilho gives null for a missing child, getFilhoUnico throws ZExcSoap naming the
    // whole path.
    const Pego p = captura([&] { ZNo_getFilhoUnico(raiz.get(), "a/c"); });
    EXPECT_EQ(p.nome(), "ZExcSoap");
    EXPECT_EQ(p.mensagem, "Tag procurada: a/c. Faltou tag.");

    // Moving a node between parents leaves it in one list only.
    ZNo *a2 = ZNo_getPai(x2);
    // Appending x2 under x1's parent detaches it from a2 first, so a2's list becomes empty and
    // x1's parent holds both b nodes.
    ZNo_acrescentaFilho(ZNo_getPai(x1), x2);
    EXPECT_EQ(ZNo_temFilho(a2), 1);
    EXPECT_EQ(ZVetor_tam(ZNo_getFilhos(a2)), 0u);
    EXPECT_EQ(ZVetor_tam(ZNo_getFilhos(ZNo_getPai(x1))), 2u);
    // removeFilho reports 1 and clears the parent link; the caller then owns x2 and has to free
    // it.
    EXPECT_EQ(ZNo_removeFilho(ZNo_getPai(x1), x2), 1);
    EXPECT_EQ(ZNo_getPai(x2), nullptr);
    ZliberaObjeto(x2);
    // Destroying a child takes it out of its parent's list.
    ZliberaObjeto(a2);
    EXPECT_EQ(ZVetor_tam(ZNo_getFilhos(raiz.get())), 1u);
}

TEST(No, ValoresTipados) {
    Objeto<ZNo> r(ZNo_rtti);
    ZNo *n = r.get();
    struct Caso {
        ZNo *escrito;
        const char *texto;
    } casos[] = {
        {ZNo_setString(n, "s", "abc"), "abc"},
        {ZNo_setAnyType(n, "xsd:token", "any", "t"), "t"},
        {ZNo_setDecimal(n, "dec", "12.50"), "12.50"},
        {ZNo_setBoolean(n, "b1", 7), "true"},
        {ZNo_setBoolean(n, "b0", 0), "false"},
        {ZNo_setUnsignedByte(n, "ub", 0x1FF), "255"},
        {ZNo_setShort(n, "sh", 40000), "-25536"},
        {ZNo_setUnsignedShort(n, "us", -1), "65535"},
        {ZNo_setInt(n, "i", -7), "-7"},
        {ZNo_setInteger(n, "ii", 12), "12"},
        {ZNo_setLong(n, "l", 2147483647), "2147483647"},
        {ZNo_setInt64(n, "i64", INT64_C(-9007199254740993)), "-9007199254740993"},
        {ZNo_setFloat(n, "f", 1.5f), "1.500000"},
        {ZNo_setDouble(n, "d", 2.25), "2.250000"},
        {ZNo_setDateZ(n, "z", 60), "1980-02-29"},
        {ZNo_setDateZ(n, "z0", 0), "0000-00-00"},
    };
    // Narrow setters keep only the low bits: 0x1FF as unsigned byte gives 255, 40000 as short
    // gives 40000 - 65536 = -25536, and -1 as unsigned short gives 65535; float and double print
    // six decimals, and any nonzero boolean, here 7, prints "true".
    for (const Caso &c : casos) EXPECT_STREQ(ZNo_getValor(c.escrito), c.texto);

    EXPECT_STREQ(ZNo_getString(n, "s"), "abc");
    EXPECT_STREQ(ZNo_getAnyType(n, "any"), "t");
    EXPECT_EQ(ZNo_getBoolean(n, "b1"), 1);
    EXPECT_EQ(ZNo_getBoolean(n, "b0"), 0);
    EXPECT_EQ(ZNo_getUnsignedByte(n, "ub"), 255);
    EXPECT_EQ(ZNo_getShort(n, "sh"), -25536);
    EXPECT_EQ(ZNo_getUnsignedShort(n, "us"), 65535);
    EXPECT_EQ(ZNo_getInt(n, "i"), -7);
    EXPECT_EQ(ZNo_getInteger(n, "ii"), 12);
    EXPECT_EQ(ZNo_getLong(n, "l"), 2147483647);
    EXPECT_EQ(ZNo_getInt64(n, "i64"), INT64_C(-9007199254740993));
    EXPECT_FLOAT_EQ(ZNo_getFloat(n, "f"), 1.5f);
    EXPECT_DOUBLE_EQ(ZNo_getDouble(n, "d"), 2.25);
    // Day numbers count 1980-01-01 as day 1, so day 60 is 29 February 1980 (31 + 29); day 0 is
    // written as "0000-00-00" and reads back as 0.
    EXPECT_EQ(ZNo_getDateZ(n, "z"), 60);
    EXPECT_EQ(ZNo_getDateZ(n, "z0"), 0);

    // Readings of the texts a peer may send.
    struct Leitura {
        const char *texto;
        int inteiro;
        unsigned char byte;
        short curto;
    } leituras[] = {
        {"42abc", 42, 42, 42}, {"abc", 0, 0, 0}, {"300", 300, 44, 300}, {"70000", 70000, 0x70, 4464}, {"-1", -1, 255, -1},
    };
    for (const Leitura &l : leituras) {
        Objeto<ZNo> v(ZNo_rtti);
        ZNo_setStringVal(v.get(), l.texto);
        // Digits are read until the first other character, so "42abc" gives 42 and "abc" gives 0;
        // narrow readers keep the low bits: "300" as a byte is 300 - 256 = 44, "70000" as a byte
        // is 70000 - 273*256 = 112 (0x70) and as a short 70000 - 65536 = 4464, and "-1" as a byte
        // is 255.
        EXPECT_EQ(ZNo_getIntVal(v.get()), l.inteiro) << l.texto;
        EXPECT_EQ(ZNo_getUnsignedByteVal(v.get()), l.byte) << l.texto;
        EXPECT_EQ(ZNo_getShortVal(v.get()), l.curto) << l.texto;
    }
    const char *booleanos[][2] = {{"TRUE", "1"}, {"False", "0"}};
    for (auto &b : booleanos) {
        Objeto<ZNo> v(ZNo_rtti);
        ZNo_setStringVal(v.get(), b[0]);
        // Boolean texts are matched without regard to case.
        EXPECT_EQ(ZNo_getBooleanVal(v.get()), b[1][0] - '0');
    }
    // A node without a value: the empty text, and 0 for numbers and dates; booleans must be told.
    Objeto<ZNo> vazio(ZNo_rtti);
    EXPECT_STREQ(ZNo_getStringVal(vazio.get()), "");
    EXPECT_EQ(ZNo_getIntVal(vazio.get()), 0);
    EXPECT_EQ(ZNo_getInt64Val(vazio.get()), 0);
    EXPECT_EQ(ZNo_getDoubleVal(vazio.get()), 0.0);
    EXPECT_EQ(ZNo_getDateTimeVal(vazio.get()), 0);
    EXPECT_EQ(ZNo_getDateZVal(vazio.get()), 0);
    // An empty value has no boolean reading and neither has "sim": both throw ZExcSoap, unlike the
    // numeric readers, which give 0.
    EXPECT_EQ(captura([&] { ZNo_getBooleanVal(vazio.get()); }).mensagem, "valor desconhecido para boolean.");
    ZNo_setStringVal(vazio.get(), "sim");
    EXPECT_EQ(captura([&] { ZNo_getBooleanVal(vazio.get()); }).nome(), "ZExcSoap");
}

TEST(No, PonteirosPorHandle) {
    Objeto<ZNo> r(ZNo_rtti);
    Objeto<ZStream> alvo(ZStream_rtti);
    // The pointer is kept as a text handle of at most 63 characters, and getPtr turns that text
    // back into the same address.
    ZNo *h = ZNo_setPtr(r.get(), "eu", alvo.get());
    ASSERT_NE(ZNo_getValor(h), nullptr);
    EXPECT_LE(std::strlen(ZNo_getValor(h)), 63u);
    EXPECT_EQ(ZNo_getPtr(r.get(), "eu"), alvo.get());
    // A value that is not a complete handle is refused with an exception instead of yielding some
    // address.
    ZNo_setStringVal(h, "a b");
    EXPECT_EQ(captura([&] { ZNo_getPtr(r.get(), "eu"); }).mensagem, "Faltam componentes no handle string.");
}

TEST(No, Datas) {
    // TZ is BRT3 (no summer time): local time is UTC less three hours.
    const time_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
    Objeto<ZNo> r(ZNo_rtti);
    // With local time three hours behind UTC, 22:13:20 UTC is 19:13:20 on the same local day,
    // which is what both setters write.
    EXPECT_STREQ(ZNo_getValor(ZNo_setDate(r.get(), "d", t)), "2023-11-14");
    EXPECT_STREQ(ZNo_getValor(ZNo_setDateTime(r.get(), "dt", t)), "2023-11-14T19:13:20");
    EXPECT_EQ(ZNo_getDateTime(r.get(), "dt"), t);
    // A date-only value reads back as local midnight of that day, that is t less the 19:13:20
    // already elapsed.
    EXPECT_EQ(ZNo_getDateTime(r.get(), "d"), t - (19 * 3600 + 13 * 60 + 20));

    struct Caso {
        const char *texto;
        int dia;  // -1: invalid
    } casos[] = {
        {"1980-01-01", 1},        {"1980-02-29", 60},        {"1981-01-01", 367},
        {"1979-12-31", 0},        {"2000-03-01", 7366},      {"1980-03-01T10:00:00", 61},
        {"1980-1-01", -1},        {"1980-01-01T00:00:00Z", -1}, {"1980/01/01", -1},
        {"2024-13-01", -1},       {"2024-00-05", -1},       {"1980-01-\x9b" "1", -1},
        {"198O-01-01", -1},       {"1980-01-99", 99},       {"1980-01-00", 0},
    };
    // Only the form YYYY-MM-DD, optionally followed by a time after "T", is taken; a one-digit
    // month, a trailing "Z", slashes, a letter O in the year, or a month outside 1-12 throws. The
    // day is not checked against its month: "1980-01-99" counts on to day 99 and "1980-01-00"
    // gives day 0.
    for (const Caso &c : casos) {
        Objeto<ZNo> v(ZNo_rtti);
        ZNo_setStringVal(v.get(), c.texto);
        // volatile keeps the value assigned inside the caught call; -2 matches no expected day.
        volatile int dia = -2;
        const Pego p = captura([&] { dia = ZNo_getDateZVal(v.get()); });
        if (c.dia < 0) {
            EXPECT_EQ(p.mensagem, "DateTime inv\xE1lido.") << c.texto;
        } else {
            EXPECT_FALSE(p.pegou) << c.texto;
            EXPECT_EQ(dia, c.dia) << c.texto;
        }
    }
}

TEST(No, NumerosDeDia) {
    struct Caso {
        int dia, ano, mes, dia_do_mes;
    } casos[] = {
        {1, 1980, 1, 1},   {60, 1980, 2, 29},   {61, 1980, 3, 1},     {366, 1980, 12, 31},
        {367, 1981, 1, 1}, {1462, 1984, 1, 1},  {7366, 2000, 3, 1},   {16437, 2024, 12, 31},
    };
    for (const Caso &c : casos) {
        struct tm t;
        // zuliano_to_tm returns the year as tm_year (years since 1900) and fills month, day and a
        // zero hour; tm_to_zuliano must give back the same number. For 7366: 1980-1999 hold 20*365
        // + 5 leap days = 7305, plus 31 + 29 + 1 for 1 March 2000.
        EXPECT_EQ(zuliano_to_tm(c.dia, &t), c.ano - 1900) << c.dia;
        EXPECT_EQ(t.tm_mon + 1, c.mes) << c.dia;
        EXPECT_EQ(t.tm_mday, c.dia_do_mes) << c.dia;
        EXPECT_EQ(t.tm_hour, 0);
        EXPECT_EQ(tm_to_zuliano(&t), c.dia);
    }
    struct tm antes = {};
    antes.tm_year = 79;
    antes.tm_mday = 31;
    antes.tm_mon = 11;
    // 1979-12-31, the day before day 1, maps to 0, and so does a tm_mon of 12, past the last month
    // index 11.
    EXPECT_EQ(tm_to_zuliano(&antes), 0);
    antes.tm_year = 100;
    antes.tm_mon = 12;  // no month
    EXPECT_EQ(tm_to_zuliano(&antes), 0);
}

TEST(No, MapasViramUmFilhoPorChave) {
    // m and outro carry a Map type and lista a different one; the xsi prefix is dropped on
    // reading, so each is the attribute "type".
    ZNo *raiz = le(
        "<params><m xsi:type=\"apachesoap:Map\">"
        "<item><key>nome</key><value>Ana</value></item>"
        "<item><key>endereco</key><value><rua>A</rua><num>5</num></value></item>"
        "<item><key>vazio</key></item>"
        "</m><outro xsi:type=\"xsd:Map\"/><lista xsi:type=\"ns:Mapa\"><item><key>k</key></item></lista></params>");
    ASSERT_NE(raiz, nullptr);
    // Each item of a Map becomes a child named by its key that holds the item's value, text or
    // subtree; the item wrappers and the type attribute go away.
    ZNo_corrigeMaps(raiz);
    EXPECT_STREQ(ZNo_getString(raiz, "m/nome"), "Ana");
    EXPECT_STREQ(ZNo_getString(raiz, "m/endereco/num"), "5");
    EXPECT_EQ(ZNo_getPai(ZNo_procuraDescendente(raiz, "m/endereco/rua")), ZNo_procuraDescendente(raiz, "m/endereco"));
    // An item with no value yields a child with no value at all rather than an empty text.
    EXPECT_EQ(ZNo_getValor(ZNo_procuraDescendente(raiz, "m/vazio")), nullptr);
    EXPECT_EQ(ZNo_getAtributo(ZNo_procuraDescendente(raiz, "m"), "type"), nullptr);
    // Other types, and a Map without children, are left as they are.
    EXPECT_STREQ(ZNo_getAtributo(ZNo_procuraDescendente(raiz, "outro"), "type"), "xsd:Map");
    // lista's items are kept as read, since "ns:Mapa" is not treated as a Map.
    EXPECT_NE(ZNo_procuraDescendente(raiz, "lista/item/key"), nullptr);
    ZliberaObjeto(raiz);

    // Here the type attribute has no prefix in the text and is still treated as a Map.
    raiz = le("<m type=\"a:Map\"><item><value>1</value></item></m>");
    ASSERT_NE(raiz, nullptr);
    // An item lacking key throws, and the existing item stays in place, as the next check shows.
    EXPECT_EQ(captura([&] { ZNo_corrigeMaps(raiz); }).mensagem, "Tag procurada: key. Faltou tag.");
    EXPECT_NE(ZNo_procuraDescendente(raiz, "item/value"), nullptr);  // untouched
    ZliberaObjeto(raiz);
}

TEST(No, LeDeSubstituiOConteudoMantendoOPai) {
    Objeto<ZNo> pai(ZNo_rtti);
    ZNo *no = ZNo_setString(pai.get(), "velho", "v");
    ZNo_setAtributo(no, "x", "1");
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_puts(s.get(), "<novo y=\"2\"><c>3</c></novo>resto");
    // leDe reads one element into the existing node: name, attributes, value and children are
    // replaced, the parent link is kept, and reading stops right after the closing tag.
    ZNo_leDe(no, s.get());
    EXPECT_STREQ(ZNo_getNome(no), "novo");
    EXPECT_EQ(ZNo_getValor(no), nullptr);
    EXPECT_EQ(ZNo_getAtributo(no, "x"), nullptr);
    EXPECT_STREQ(ZNo_getAtributo(no, "y"), "2");
    EXPECT_EQ(ZNo_getPai(ZNo_procuraDescendente(no, "c")), no);
    EXPECT_EQ(ZNo_getPai(no), pai.get());
    // posLeitura is left just past "</novo>", so the trailing text stays for the next reader.
    EXPECT_EQ(texto(s.get()).substr(s->posLeitura), "resto");
}

}  // namespace

namespace {

TEST(No, ClienteEmC) {
    char escrito[128], mensagem[128];
    // The C function must return 1 and fill both buffers: the written tree, and the message of the
    // failed lookup of tag "x".
    EXPECT_EQ(soapsrv_c_cliente(escrito, sizeof escrito, mensagem, sizeof mensagem), 1);
    EXPECT_STREQ(escrito, "<r><a><b>7</b></a><c>true</c></r>");
    EXPECT_STREQ(mensagem, "Tag procurada: x. Faltou tag.");
}

}  // namespace
