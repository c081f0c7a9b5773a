// Tests of the streaming parser and its tree builder: accepted texts, refusals with their offset and code,
// escapes, number texts, nesting limits and feeding in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "json_test_util.h"
#include "pvjson.h"

namespace {

// The -1 defaults stand for "not set by the parser", which lets
// TextEndingBeforeTheValueGivesNullWithoutPosition check that a premature end leaves both values
// untouched.
struct Recusa {
    int posicao = -1;
    int codigo = -1;
    bool arvore = false;
};

// Any tree that comes back is freed as soon as r.arvore has recorded its presence.
Recusa recusa_de(const std::string &texto) {
    Recusa r;
    Arvore a(ZJSON_parse_str_erro(texto.c_str(), &r.posicao, &r.codigo));
    r.arvore = a != nullptr;
    return r;
}

// Feeds text to a ZJPARSER, asking for the end after every accepted character as a socket reader does.
std::string alimenta(ZJPARSER *p, const std::string &texto, bool *terminou) {
    *terminou = false;
    // Gives "<refused>" at the first refused character, or the compact print of the tree once the
    // value closes, or "" when more text is needed. A returned tree is handed to Arvore so it is
    // freed. Asking for the end mid-value does not refuse anything; it only leaves
    // ZJPARSER_ERRO_INCOMPLETO as the last failure.
    for (const char c : texto) {
        // Cast through unsigned char so bytes above 0x7F reach the parser as 128..255 rather than
        // as negative values, which CharactersOutsideAByteAreRefused shows are refused.
        if (!ZJPARSER_tratou_caracter(p, static_cast<unsigned char>(c))) return "<refused>";
        ZJSON *arvore = nullptr;
        if (ZJPARSER_terminou(p, &arvore)) {
            *terminou = true;
            Arvore a(arvore);
            return imprime(a.get());
        }
    }
    return "";
}

struct CasoAceito {
    const char *texto;
    const char *impresso;
};

// Text after the closing brace is ignored, and block comments count as white space. Number texts
// print exactly as spelled, including "1. " and the blank in "[1.5 ]". Both members of a duplicate
// key are kept, in order.
TEST(Parser, AcceptedTextsAndTheTreesTheyGive) {
    const CasoAceito casos[] = {
        {"{\"a\":1}", "{\"a\":1}"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[[],{},[{}]]", "[[],{},[{}]]"},
        {"{\"a\":{},\"b\":[]}", "{\"a\":{},\"b\":[]}"},
        {"[true,false,null]", "[true,false,null]"},
        {"[ true , false\t,\nnull\r]", "[true,false,null]"},
        {"{\"a\":1}xyz", "{\"a\":1}"},
        {"{\"a\":/*note*/1}", "{\"a\":1}"},
        {"[1/* a ** b */,2]", "[1,2]"},
        {"/* before */[3]", "[3]"},
        {"[-0]", "[-0]"},
        {"[0,-12,340]", "[0,-12,340]"},
        {"[1.5]", "[1.5]"},
        {"[1.5 ]", "[1.5 ]"},
        {"[1. ,1.e5,2E-3,-0.25e+7]", "[1. ,1.e5,2E-3,-0.25e+7]"},
        {"[\"\"]", "[\"\"]"},
        {"{\"Chave\":\"valor\"}", "{\"Chave\":\"valor\"}"},
        {"{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
    };
    // ASSERT stops the whole test at the first text that gives no tree, since printing would be
    // meaningless after that.
    for (const CasoAceito &caso : casos) {
        Arvore a = le(caso.texto);
        ASSERT_TRUE(a) << caso.texto;
        EXPECT_EQ(imprime(a.get()), caso.impresso) << caso.texto;
    }
}

// Blanks, tabs, line feeds and a block comment before the opening bracket are all skipped.
TEST(Parser, LeadingWhiteSpaceParses) {
    for (const char *texto : {" {\"a\":1}", "\t[1]", "\n\r [2]", "  /* c */ {}"}) {
        Arvore a = le(texto);
        ASSERT_TRUE(a) << texto;
    }
    EXPECT_EQ(imprime(le("\n {\"a\":[1]}").get()), "{\"a\":[1]}");
}

struct CasoRecusado {
    const char *texto;
    int posicao;
    int codigo;
};

TEST(Parser, RefusalsGiveTheOffsetAndTheCode) {
    const CasoRecusado casos[] = {
        {"42", 0, ZJPARSER_ERRO_CARACTER},
        {"\"a\"", 0, ZJPARSER_ERRO_CARACTER},
        {"]", 0, ZJPARSER_ERRO_INCOMPLETO},
        {"{\"a\" 1}", 5, ZJPARSER_ERRO_DOIS_PONTOS},
        {"{1:2}", 1, ZJPARSER_ERRO_CHAVE},
        {"{\"a\":1,}", 7, ZJPARSER_ERRO_CHAVE},
        {"[1,]", 3, ZJPARSER_ERRO_CARACTER},
        {"[:", 1, ZJPARSER_ERRO_INCOMPLETO},
        {"[1}", 2, ZJPARSER_ERRO_INCOMPLETO},
        {"{\"a\":1]", 6, ZJPARSER_ERRO_INCOMPLETO},
        {"[tru]", 4, ZJPARSER_ERRO_PALAVRA},
        {"[nul1]", 4, ZJPARSER_ERRO_PALAVRA},
        {"[01]", 2, ZJPARSER_ERRO_NUMERO},
        {"[-]", 2, ZJPARSER_ERRO_NUMERO},
        {"[1e]", 3, ZJPARSER_ERRO_NUMERO},
        {"[1e+]", 4, ZJPARSER_ERRO_NUMERO},
        {"[0e1]", 2, ZJPARSER_ERRO_NUMERO},
        {"[\"a\\x\"]", 4, ZJPARSER_ERRO_ESCAPE},
        {"[\"\\u12G4\"]", 6, ZJPARSER_ERRO_UNICODE},
        {"[\"\\uDE00\"]", 7, ZJPARSER_ERRO_UNICODE},
        {"[\"\\uD83D\"]", 8, ZJPARSER_ERRO_UNICODE},
        {"[\"\\uD83D\\u00E9\"]", 13, ZJPARSER_ERRO_UNICODE},
        {"[\"a\tb\"]", 3, ZJPARSER_ERRO_CARACTER},
        {"[\"a\x01\"]", 3, ZJPARSER_ERRO_CARACTER},
        {"// x\n[]", 1, ZJPARSER_ERRO_CARACTER},
    };
    for (const CasoRecusado &caso : casos) {
        const Recusa r = recusa_de(caso.texto);
        EXPECT_FALSE(r.arvore) << caso.texto;
        EXPECT_EQ(r.posicao, caso.posicao) << caso.texto;
        EXPECT_EQ(r.codigo, caso.codigo) << caso.texto;
    }
}

// Text that runs out before any value is refused gives null and leaves posicao and codigo at -1,
// which is how a caller tells incomplete text from invalid text. A null text pointer also gives
// null.
TEST(Parser, TextEndingBeforeTheValueGivesNullWithoutPosition) {
    for (const char *texto : {"", "   ", "{\"a\":1", "[1,2", "[\"abc"}) {
        const Recusa r = recusa_de(texto);
        EXPECT_FALSE(r.arvore) << texto;
        EXPECT_EQ(r.posicao, -1) << texto;
        EXPECT_EQ(r.codigo, -1) << texto;
    }
    EXPECT_EQ(ZJSON_parse_string(nullptr), nullptr);
}

// Arrays and objects count together toward the limit: 20 + 1 + 19 is exactly 40 and passes. With
// 41, the '[' at offset 40 is refused with ERRO_PROFUNDIDADE.
TEST(Parser, FortyNestedContainersAndNoMore) {
    const std::string quarenta = std::string(40, '[') + std::string(40, ']');
    Arvore a = le(quarenta.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(imprime(a.get()), quarenta);

    const std::string misturado =
        std::string(20, '[') + "{\"a\":" + std::string(19, '[') + "1" + std::string(19, ']') + "}" + std::string(20, ']');
    EXPECT_TRUE(le(misturado.c_str()));

    const Recusa r = recusa_de(std::string(41, '[') + std::string(41, ']'));
    EXPECT_FALSE(r.arvore);
    EXPECT_EQ(r.posicao, 40);
    EXPECT_EQ(r.codigo, ZJPARSER_ERRO_PROFUNDIDADE);
}

TEST(Parser, EscapesBecomeLatin1BytesOrUtf8) {
    Arvore a = le("[\"\\u00e9\\u20AC\\uD83D\\uDE00\\u0041\\u00ff\\u0100\",\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]");
    ASSERT_TRUE(a);
    EXPECT_STREQ(ZJSON_conteudo_pstring(ZJSON_pega_item_de_array(a.get(), 0)),
                 "\xe9\xe2\x82\xac\xf0\x9f\x98\x80" "A\xff\xc4\x80");
    EXPECT_STREQ(ZJSON_conteudo_pstring(ZJSON_pega_item_de_array(a.get(), 1)), "\"\\/\b\f\n\r\t");
}

// Raw bytes above 0x7F in keys and values are stored unchanged. The lookup written with 'A' still
// finds the key "a\xe7".
TEST(Parser, RawLatin1BytesPassThrough) {
    Arvore a = le("{\"a\xe7\":\"S\xe3o Jo\xe3o\"}");
    ASSERT_TRUE(a);
    EXPECT_STREQ(ZJSON_conteudo_pstring(ZJSON_pega_item_de_objeto(a.get(), "A\xe7")), "S\xe3o Jo\xe3o");
}

// A non-negative integer is TIPO_INTEIRO. A negative one is TIPO_NEGATIVO and stores its
// magnitude, so binq[0] is 7 for -7. The exponent form becomes TIPO_FLOAT_STRING, and 1.5 keeps
// its trailing blank in its text.
TEST(Parser, NumberTypesAndTexts) {
    Arvore a = le("{\"i\":12,\"n\":-7,\"f\":1.5 ,\"e\":1e3}");
    ASSERT_TRUE(a);
    EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_objeto(a.get(), "i")), ZJSON_TIPO_INTEIRO);
    EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_objeto(a.get(), "n")), ZJSON_TIPO_NEGATIVO);
    EXPECT_EQ(ZJSON_pega_item_de_objeto(a.get(), "n")->valor.binq[0], 7);
    EXPECT_STREQ(ZJSON_conteudo_pstring(ZJSON_pega_item_de_objeto(a.get(), "f")), "1.5 ");
    EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_objeto(a.get(), "e")), ZJSON_TIPO_FLOAT_STRING);
    EXPECT_STREQ(ZJSON_conteudo_pstring(ZJSON_pega_item_de_objeto(a.get(), "e")), "1e3");
}

// Fifty nines still parse as an integer node, but the 60-digit negative falls back to a number
// text. Both print back byte for byte.
TEST(Parser, IntegersPastTheWidestQuantityKeepAllTheirDigits) {
    const std::string cinquenta(50, '9');
    const std::string sessenta = "-1" + std::string(59, '0');
    const std::string texto = "[" + cinquenta + "," + sessenta + " ]";
    Arvore a = le(texto.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_array(a.get(), 0)), ZJSON_TIPO_INTEIRO);
    EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_array(a.get(), 1)), ZJSON_TIPO_FLOAT_STRING);
    EXPECT_EQ(imprime(a.get()), texto);
}

// A 20000-byte key and value must both come through whole, so the parser's text buffer has to grow
// while reading.
TEST(Parser, LongStringsGrowTheBuffer) {
    const std::string longo(20000, 'x');
    Arvore a = le(("{\"" + longo + "\":\"" + longo + "y\"}").c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(std::string(ZJSON_conteudo_pstring(ZJSON_pega_item_de_objeto(a.get(), longo.c_str()))), longo + "y");
}

// Leading CR LF and blanks, then a partial object, give no tree. The tree comes out once the
// closing brace arrives. After that, a blank is still accepted but a second value is refused.
TEST(Stream, FinishesOnceTheTopLevelValueCloses) {
    ZJPARSER *p = ZJPARSER_cria();
    ASSERT_NE(p, nullptr);
    bool terminou = false;
    EXPECT_EQ(alimenta(p, "\r\n  {\"a\":", &terminou), "");
    EXPECT_FALSE(terminou);
    EXPECT_EQ(ZJPARSER_pega_ultima_falha(p), ZJPARSER_ERRO_INCOMPLETO);  // asked mid-value
    EXPECT_EQ(alimenta(p, "[1, 2]", &terminou), "");
    EXPECT_EQ(alimenta(p, "}", &terminou), "{\"a\":[1,2]}");
    EXPECT_TRUE(terminou);
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, ' '), 1);
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, '{'), 0);  // one top-level value per parser
    ZJPARSER_destroi(p);
}

// After one refusal the parser stays refused: later characters return 0, terminou returns 0 even
// with a null out pointer, and the last failure keeps the first code.
TEST(Stream, ARefusedParserRefusesEverythingAfter) {
    ZJPARSER *p = ZJPARSER_cria();
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, '['), 1);
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, '1'), 1);
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, 'x'), 0);
    EXPECT_EQ(ZJPARSER_pega_ultima_falha(p), ZJPARSER_ERRO_NUMERO);
    EXPECT_EQ(ZJPARSER_tratou_caracter(p, ']'), 0);
    EXPECT_EQ(ZJPARSER_terminou(p, nullptr), 0);
    EXPECT_EQ(ZJPARSER_pega_ultima_falha(p), ZJPARSER_ERRO_NUMERO);
    ZJPARSER_destroi(p);
}

// Negative values, 256 and a zero byte inside a string are each refused with ERRO_CARACTER.
TEST(Stream, CharactersOutsideAByteAreRefused) {
    for (const int ch : {-1, -23, 256, 0}) {
        ZJPARSER *p = ZJPARSER_cria();
        EXPECT_EQ(ZJPARSER_tratou_caracter(p, '['), 1);
        EXPECT_EQ(ZJPARSER_tratou_caracter(p, '"'), 1);
        EXPECT_EQ(ZJPARSER_tratou_caracter(p, ch), 0) << ch;
        EXPECT_EQ(ZJPARSER_pega_ultima_falha(p), ZJPARSER_ERRO_CARACTER) << ch;
        ZJPARSER_destroi(p);
    }
}

// terminou with a null out pointer leaves the finished tree inside the parser, so ZJPARSER_destroi
// must free it. The second parser is destroyed mid-value, with open containers and a pending key.
// Destroying null must not fault.
TEST(Stream, TreeNotTakenIsFreedWithTheParser) {
    ZJPARSER *p = ZJPARSER_cria();
    bool terminou = false;
    for (const char c : std::string("{\"a\":[1,{\"b\":\"c\"}]}")) ZJPARSER_tratou_caracter(p, c);
    EXPECT_EQ(ZJPARSER_terminou(p, nullptr), 1);
    ZJPARSER_destroi(p);  // the leak checker sees a tree left behind

    p = ZJPARSER_cria();
    EXPECT_EQ(alimenta(p, "[[[\"x\",{\"k\":", &terminou), "");
    ZJPARSER_destroi(p);
    ZJPARSER_destroi(nullptr);
}

// Pieces of 1 to 7 bytes split the text inside keys, escapes and numbers. Every split must give
// the same compact tree as parsing the whole text at once.
TEST(Stream, TheSameTreeWhateverThePieces) {
    const std::string texto = "{\"itens\":[{\"cod\":\"789\",\"qtd\":1.000,\"valor\":-12},{\"x\":\"\\u00e7\"}],\"ok\":true}";
    const std::string inteiro = imprime(le(texto.c_str()).get());
    for (size_t pedaco = 1; pedaco <= 7; ++pedaco) {
        ZJPARSER *p = ZJPARSER_cria();
        std::string resultado;
        bool terminou = false;
        for (size_t i = 0; i < texto.size() && !terminou; i += pedaco)
            resultado += alimenta(p, texto.substr(i, pedaco), &terminou);
        EXPECT_TRUE(terminou) << pedaco;
        EXPECT_EQ(resultado, inteiro) << pedaco;
        ZJPARSER_destroi(p);
    }
}

// The whole text fed one character at a time, asking for the end after each: the printed tree, or the
// refused offset and code, in the form of what ZJSON_parse_str_erro gives.
std::string um_a_um(const std::string &texto) {
    // "incomplete" remains when the text runs out with neither a refusal nor a tree. The reported
    // index is that of the refused character, so it lines up with posicao from the whole-text
    // parse.
    ZJPARSER *p = ZJPARSER_cria();
    std::string resultado = "incomplete";
    for (size_t i = 0; i < texto.size(); ++i) {
        if (!ZJPARSER_tratou_caracter(p, static_cast<unsigned char>(texto[i]))) {
            resultado = "refused at " + std::to_string(i) + " with " + std::to_string(ZJPARSER_pega_ultima_falha(p));
            break;
        }
        ZJSON *arvore = nullptr;
        if (ZJPARSER_terminou(p, &arvore)) {
            Arvore a(arvore);
            resultado = imprime(a.get(), 1);
            break;
        }
    }
    ZJPARSER_destroi(p);
    return resultado;
}

// A null tree with posicao still negative maps to "incomplete". Any other null maps to the same
// "refused at" form that um_a_um gives.
std::string inteiro(const std::string &texto) {
    int posicao = -1;
    int codigo = -1;
    Arvore a(ZJSON_parse_str_erro(texto.c_str(), &posicao, &codigo));
    if (a) return imprime(a.get(), 1);
    if (posicao < 0) return "incomplete";
    return "refused at " + std::to_string(posicao) + " with " + std::to_string(codigo);
}

// The 6000-byte strings and 5100-digit numbers force buffer growth while bytes arrive one at a
// time. "[1 2]", "[true x]" and the raw control bytes check that both paths refuse at the same
// offset with the same code.
TEST(Parser, WholeTextAgreesWithOneCharacterAtATime) {
    const std::string longo(6000, 'x');
    const std::string digitos(5100, '7');
    const std::string casos[] = {
        "{\"a\" :  [ 1 ,  2.5  , \"tres\"\t]\n}",
        "[1.5    ]",
        "[12  ,-0 ]",
        "[1 2]",
        "[\"" + longo + "\",\"" + longo + "\\u00e9" + longo + "\"]",
        "[" + digitos + "," + digitos + ".5 ]",
        "{\"" + longo + "\":1}",
        "[/* " + longo + " ** */ 1, /***/ 2 /**/]",
        "[\"abc" + longo + "\tdef\"]",
        "[\"abc\x01\"]",
        "[   \"x\"   ]   trailing",
        "   \n\t  ",
        "[\"a\\/\\\"b\", \"\\uD83D\\uDE00 ok\"]",
        "{\"a\":[true ,false , null],\"b\" : {} }",
        "[true x]",
        "[1.e5 , 1E+2\t]",
    };
    for (const std::string &texto : casos) EXPECT_EQ(inteiro(texto), um_a_um(texto)) << texto.substr(0, 60);
}

}  // namespace
