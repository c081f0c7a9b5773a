// ParamAdic: what texts parse into (numbers, entries in key order, quoted values), what they serialise to, and
// the three malformed-text exceptions with their source and line.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "pvobj.h"
#include "textos.h"

namespace {

using tefsitef::ParamAdic;

struct Lido {
    bool excecao = false;
    std::map<std::string, std::string> entradas;  // as the object held them before it was serialised
    std::string texto;  // serialised, or the exception's message
    std::string fonte;
    int linha = 0;
};

// Parses the text (and sets the extra entry when given) the way the library does, inside a try block.
Lido le(const char *texto, const char *chave = nullptr, const char *valor = nullptr) {
    Lido r;
    ParamAdic *volatile p = nullptr;
    ZContextoTry ctx;
    ZTRY(ctx) {
        ParamAdic *o = nullptr;
        ZalocaObjeto(&o, tefsitef::ParamAdic_rtti);
        p = o;
        tefsitef::ParamAdic_le(o, texto);
        if (chave != nullptr) tefsitef::ParamAdic_poe(o, chave, valor);
        if (o->entradas != nullptr) {
            for (ZDIC_ITEM *it = ZDIC_inicio(o->entradas); it != ZDIC_fim(o->entradas); ZDIC_IT_anda(&it))
                r.entradas[ZDIC_IT_getChave(it)] = ZDIC_IT_getValor(it);
        }
        r.texto = tefsitef::ParamAdic_texto(o);
    }
    ZCATCH(ctx, ZExc_rtti) {
        r.excecao = true;
        r.texto = controleGeral.mensagem;
        r.fonte = controleGeral.arquivo != nullptr ? controleGeral.arquivo : "";
        r.linha = controleGeral.linha;
    }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(p);
    ZContextoTry_finaliza(&ctx);
    return r;
}

TEST(ParamAdic, TextosLidosESerializados) {
    const struct {
        const char *texto;
        const char *serializado;
    } casos[] = {
        {"[1;2]{a=1;b=x}", "[1;2;];{a=1;b=x}"},
        {"{b=2;A=1}", "{A=1;b=2}"},                       // entries in key order, case aside
        {"{k=\"x;y\"}", "{k=\"x;y\"}"},                   // a quoted value keeps its quotes and its ";"
        {"{k=1;2;3}", "{k=1;2;3}"},                       // the last value runs to the "}"
        {"{k=1}[5]", "[5;];{k=1}"},                       // either order
        {"{=1}", "{=1}"},                                 // an empty key
        {"{k=1;m}", "{k=1;m}"},
        {"", ""},
        {"sem nada", ""},
        {"[-5 , 7x]", "[5;7;];"},                         // a minus sign is skipped
        {"[]{a=1}", "{a=1}"},                             // "]" ends a list wherever it stands
        {"[1;2;];{a=1}", "[1;2;];{a=1}"},                 // its own text reads back the same
        {"[99999999999]", "[2147483647;];"},              // numbers stop at the largest int
        {"{ a =  1 ; b=2 }", "{a=1 ;b=2 }"},             // blanks before a key and after "=" skipped
        {"{A=1;a=2}", "{A=2}"},                           // one key, whatever its case
        {"{x=1}{y=2}[3][4]", "[3;4;];{x=1;y=2}"},         // every list and block taken
        {"{a=b=c;d=1}", "{a=b=c;d=1}"},
        {"{a=}", "{a=}"},
        {"[12", "[12;];"},                                // a list ends at the end of the text
    };
    for (const auto &c : casos) {
        const Lido r = le(c.texto);
        EXPECT_FALSE(r.excecao) << c.texto << ": " << r.texto;
        EXPECT_EQ(r.texto, c.serializado) << c.texto;
    }
}

TEST(ParamAdic, TextosMalFormadosLancamComFonteELinha) {
    const struct {
        const char *texto;
        const char *mensagem;
        int linha;
    } casos[] = {
        {"{abc}", "chave da funcionalidade mal formada em ParamAdic.", 119},
        {"{a=1}{abc}", "chave da funcionalidade mal formada em ParamAdic.", 119},
        {"{k=\"aberto}", "valor da funcionalidade n\xE3o fechou aspas em ParamAdic.", 133},
        {"{a=1=", "valor da funcionalidade mal formado em ParamAdic.", 144},
        {"{a=x b=2", "valor da funcionalidade mal formado em ParamAdic.", 144},
    };
    for (const auto &c : casos) {
        const Lido r = le(c.texto);
        EXPECT_TRUE(r.excecao) << c.texto;
        EXPECT_EQ(r.texto, c.mensagem) << c.texto;
        EXPECT_EQ(r.fonte, "ParamAdic.c") << c.texto;
        EXPECT_EQ(r.linha, c.linha) << c.texto;
    }
}

TEST(ParamAdic, EntradaPostaSubstituiESeOrdena) {
    EXPECT_EQ(le("{a=1}", "PortaPinPadCB", "3").texto, "{a=1;PortaPinPadCB=3}");
    EXPECT_EQ(le("{portapinpadcb=9;z=1}", "PortaPinPadCB", "3").texto, "{portapinpadcb=3;z=1}");
    EXPECT_EQ(le("", "k", "v").texto, "{k=v}");
    EXPECT_EQ(le("[7]", "k", "v").texto, "[7;];{k=v}");
}

// A set value reads back as itself from the text written, or the text is refused (the caller then keeps the
// application's own text): a value holding ";" goes last, the only place where the reader keeps it whole.
TEST(ParamAdic, ValoresPostosVoltamIguaisOuOTextoERecusado) {
    const struct {
        const char *texto;
        const char *chave;
        const char *valor;
        const char *serializado;  // NULL: refused
    } casos[] = {
        {"{z=1}", "k", "x;y", "{z=1;k=x;y}"},
        {"{a=1;2}", "PortaPinPadCB", "3", "{PortaPinPadCB=3;a=1;2}"},
        {"[4]", "k", "a=b", "[4;];{k=a=b}"},
        {"", "k", "\"x;y\"", "{k=\"x;y\"}"},
        {"", "k", "a\"b", "{k=a\"b}"},
        {"", "k", "", "{k=}"},
        {"{a=1}", "PortaPinPadCB", "COM1;a=9", nullptr},  // would read back as two entries
        {"{k=1;2}", "m", "3;4", nullptr},                // two values holding ";"
        {"", "k", "a}b", nullptr},
        {"", "k", " x", nullptr},
        {"", "k", "\"x\"y", nullptr},
        {"", "k", "\"x", nullptr},
        {"", "a=b", "1", nullptr},
        {"", "}k", "1", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.chave) + "=" + c.valor);
        const Lido escrito = le(c.texto, c.chave, c.valor);
        if (c.serializado == nullptr) {
            EXPECT_TRUE(escrito.excecao) << escrito.texto;
            continue;
        }
        ASSERT_FALSE(escrito.excecao) << escrito.texto;
        EXPECT_EQ(escrito.texto, c.serializado);
        const Lido relido = le(escrito.texto.c_str());
        EXPECT_FALSE(relido.excecao) << relido.texto;
        EXPECT_EQ(relido.entradas, escrito.entradas);
        EXPECT_EQ(relido.texto, escrito.texto);
    }
}

TEST(ParamAdic, DescritorDaClasse) {
    const ZDefinicaoRtti *d = tefsitef::ParamAdic_rtti();
    EXPECT_STREQ(d->nome, "ParamAdic");
    EXPECT_EQ(d->base, ZOb_rtti);
    EXPECT_EQ(d->tamanho, sizeof(void *) * 4);
    EXPECT_EQ(d->construtor, nullptr);
    EXPECT_NE(d->destrutor, nullptr);
}

}  // namespace
