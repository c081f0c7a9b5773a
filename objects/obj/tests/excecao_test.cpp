// Exceptions and try blocks: nesting, re-throws, messages, automatic objects and one chain per thread.
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;
using pvobjteste::Pego;

namespace {

// The destructor only counts, so a test can tell which automatic objects were freed.
int destruidos = 0;
void conta_destruicao(void *) { ++destruidos; }
const ZDefinicaoRtti kContado = {ZOb_rtti, "Contado", sizeof(ZOb), nullptr, conta_destruicao};
const ZDefinicaoRtti *Contado_rtti() { return &kContado; }

// A block that catches only ZExcRede around a body that throws ZExc: the exception passes outward intact.
void so_rede_em_volta_de_zexc() {
    ZContextoTry ctx;
    ZTRY(ctx) { ZContextoTry_throw(ZExc_rtti, "de dentro", "dentro.c", 11); }
    ZCATCH(ctx, ZExcRede_rtti) { ADD_FAILURE() << "ZExcRede took a ZExc"; }
    ZTRY_FIM(ctx);
}

// A rethrow from the handler sends the same class, message and position outward.
void relanca_no_tratador() {
    ZContextoTry ctx;
    ZTRY(ctx) { ZContextoTry_throw(ZExcIOError_rtti, "original", "io.c", 5); }
    ZCATCH(ctx, ZExcIOError_rtti) { ZContextoTry_rethrow(); }
    ZTRY_FIM(ctx);
}

// A handler that throws anew: the old text is still there, the new one follows it.
void lanca_no_tratador() {
    ZContextoTry ctx;
    ZTRY(ctx) { ZContextoTry_throw(ZExc_rtti, "primeira;", "a.c", 1); }
    ZCATCH(ctx, ZExc_rtti) { ZContextoTry_throw(ZExcRede_rtti, "segunda", "b.c", 2); }
    ZTRY_FIM(ctx);
}

// Text from ZContextoTry_printf is kept, and the throw's message is appended after it.
void printf_e_lanca() {
    ZContextoTry_printf("valor=%d;", 42);
    ZContextoTry_throw(ZExcCodigo_rtti, "fim", "p.c", 3);
}

void codigo() { ZContextoTry_throwCodigo(1234, "com codigo", "c.c", 4); }

// Each body runs under captura. After its block ends, no block may be current and the message
// buffer must be empty.
TEST(Excecao, BlocosAninhados) {
    const struct {
        const char *nome;
        void (*corpo)();
        const char *classe;
        const char *mensagem;
        const char *arquivo;
        int linha;
    } casos[] = {
        {"classe que nao bate passa intacta", so_rede_em_volta_de_zexc, "ZExc", "de dentro", "dentro.c", 11},
        {"rethrow", relanca_no_tratador, "ZExcIOError", "original", "io.c", 5},
        {"throw no tratador", lanca_no_tratador, "ZExcRede", "primeira;segunda", "b.c", 2},
        {"printf e throw", printf_e_lanca, "ZExcCodigo", "valor=42;fim", "p.c", 3},
    };
    for (const auto &c : casos) {
        const Pego p = captura(c.corpo);
        ASSERT_TRUE(p.pegou) << c.nome;
        EXPECT_EQ(p.nome(), c.classe) << c.nome;
        EXPECT_EQ(p.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(p.arquivo, c.arquivo) << c.nome;
        EXPECT_EQ(p.linha, c.linha) << c.nome;
        EXPECT_EQ(controleGeral.atual, nullptr) << c.nome;
        EXPECT_EQ(controleGeral.mensagem[0], '\0') << c.nome;  // emptied by the block's end
    }
    const Pego p = captura(codigo);
    EXPECT_EQ(p.nome(), "ZExcCodigo");
    EXPECT_EQ(p.codigo, 1234);
    // The code is still readable through ZContextoTry_getCodigo after the block, unlike the
    // message.
    EXPECT_EQ(ZContextoTry_getCodigo(), 1234);
}

// Messages are capped at 2046 bytes however they are built, whether from one long throw text or
// from printf text that already fills the buffer, after which further parts are dropped.
TEST(Excecao, MensagemCortadaEm2046) {
    const std::string longo(3000, 'x');
    const char *t = longo.c_str();
    Pego p = captura([&] { ZContextoTry_throw(ZExc_rtti, t, "x.c", 1); });
    EXPECT_EQ(p.mensagem.size(), 2046u);
    p = captura([&] {
        ZContextoTry_printf("%s", t);
        ZContextoTry_printf("mais");
        ZContextoTry_throw(ZExc_rtti, "e mais", "x.c", 2);
    });
    EXPECT_EQ(p.mensagem, std::string(2046, 'x'));
    p = captura([&] {
        EXPECT_EQ(ZContextoTry_printf("%s", std::string(2040, 'y').c_str()), 2040);
        // printf returns the bytes it kept: all 2040, then only 6 of the next 9 (2046 - 2040).
        EXPECT_EQ(ZContextoTry_printf("123456789"), 6);
        // A null text adds nothing to what printf already wrote.
        ZContextoTry_throw(ZExc_rtti, nullptr, "x.c", 3);
    });
    EXPECT_EQ(p.mensagem, std::string(2040, 'y') + "123456");
}

TEST(Excecao, MensagemLegivelNoTratadorEVaziaDepois) {
    std::string no_tratador;
    ZContextoTry ctx;
    ZTRY(ctx) { ZContextoTry_throw(ZExc_rtti, "lida", "m.c", 1); }
    ZCATCH(ctx, ZExc_rtti) { no_tratador = controleGeral.mensagem; }
    ZTRY_FIM(ctx);
    EXPECT_EQ(no_tratador, "lida");
    EXPECT_STREQ(controleGeral.mensagem, "");
}

// A block's automatic objects are freed on both paths: by the catch before the handler body runs,
// or by ZTRY_FIM when nothing is thrown. The ZStream counts nothing, so two of the three objects
// are counted.
TEST(Excecao, ObjetosAutomaticosNosDoisCaminhos) {
    // lanca and passou are volatile because they are read after the long jump of a throw.
    for (volatile int lanca = 0; lanca < 2; lanca = lanca + 1) {
        destruidos = 0;
        volatile int passou = 0;
        ZContextoTry ctx;
        ZTRY(ctx) {
            ZContextoTry_alocaObjetoAutomatico(&ctx, Contado_rtti);
            ZStream *s = static_cast<ZStream *>(ZContextoTry_alocaObjetoAutomatico(&ctx, ZStream_rtti));
            ZStream_puts(s, "temporario");
            ZContextoTry_alocaObjetoAutomatico(&ctx, Contado_rtti);
            if (lanca != 0) ZContextoTry_throw(ZExc_rtti, "sai", "a.c", 1);
            passou = 1;
        }
        ZCATCH(ctx, ZExc_rtti) { EXPECT_EQ(destruidos, 2) << "freed when the catch unlinks"; }
        ZTRY_FIM(ctx);
        EXPECT_EQ(destruidos, 2) << lanca;
        EXPECT_EQ(passou, lanca == 0 ? 1 : 0);
    }
}

// voltaContexto unlinks the inner block once. A second call and finaliza both leave the outer
// block current.
TEST(Excecao, VoltaContextoDuasVezesEBlocoExterno) {
    ZContextoTry externo;
    ZTRY(externo) {
        ZContextoTry interno;
        ZTRY(interno) {}
        ZContextoTry_voltaContexto(&interno);
        EXPECT_EQ(controleGeral.atual, &externo);
        ZContextoTry_voltaContexto(&interno);  // changes nothing
        EXPECT_EQ(controleGeral.atual, &externo);
        ZContextoTry_finaliza(&interno);
        EXPECT_EQ(controleGeral.atual, &externo);
    }
    ZTRY_FIM(externo);
    EXPECT_EQ(controleGeral.atual, nullptr);
}

// Both threads run at once, and each must see only its own printf prefix and class. The main
// thread's chain stays empty.
TEST(Excecao, UmaCadeiaPorThread) {
    // Each thread throws and catches in its own chain while the other holds a block open.
    std::string de_cada[2];
    auto trabalho = [&](int i) {
        for (int k = 0; k < 50; ++k) {
            const Pego p = captura([&] {
                ZContextoTry_printf("t%d-", i);
                ZContextoTry_throw(i == 0 ? ZExcRede_rtti : ZExcIOError_rtti, "fim", "t.c", i);
            });
            if (k == 49) de_cada[i] = p.nome() + ":" + p.mensagem;
        }
    };
    std::thread a(trabalho, 0), b(trabalho, 1);
    a.join();
    b.join();
    EXPECT_EQ(de_cada[0], "ZExcRede:t0-fim");
    EXPECT_EQ(de_cada[1], "ZExcIOError:t1-fim");
    EXPECT_EQ(controleGeral.atual, nullptr);
}

// The description begins with the class and position, then errno in parentheses, then the message
// and a newline.
TEST(Excecao, DescricaoEmStream) {
    pvobjteste::Objeto<ZStream> s(ZStream_rtti);
    ZContextoTry ctx;
    ZTRY(ctx) { ZContextoTry_throw(ZExcRede_rtti, "caiu", "rede.c", 9); }
    ZCATCH(ctx, ZExc_rtti) { ZExc_descreveEmStream(s.get()); }
    ZTRY_FIM(ctx);
    const std::string t = ZStream_str(s.get());
    EXPECT_EQ(t.rfind("Exce\xE7\xE3o ZExcRede em rede.c:9 (errno = ", 0), 0u) << t;
    EXPECT_NE(t.find("):caiu\n"), std::string::npos) << t;
}

TEST(ExcecaoDeathTest, SemBlocoAbertoAborta) {
    // Forked, not started again: a 32-bit test program cannot be exec'd where the emulator is not registered
    // with the kernel, and the case runs in a process of its own with no other thread.
    GTEST_FLAG_SET(death_test_style, "fast");
    // With no open block, a throw aborts and prints the class, file, line and message.
    EXPECT_DEATH(ZContextoTry_throw(ZExcRede_rtti, "sem alvo", "s.c", 1), "ZExcRede em s.c\\(1\\):sem alvo");
}

}  // namespace
