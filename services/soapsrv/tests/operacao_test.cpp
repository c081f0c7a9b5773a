// The remote operation model: the field types over stored bytes, the storage area, the form written and read
// back, peripherals, and the condition wait.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"
#include "pvfields.h"
#include "pvsoapsrv.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::Pego;
using pvobjteste::texto;

namespace {

// Writes the node's subtree into a fresh stream and returns its text, for an exact comparison of
// the form.
std::string escrito(ZNo *no) {
    Objeto<ZStream> s(ZStream_rtti);
    ZNo_gravaEm(no, s.get());
    return texto(s.get());
}

// Two uppercase hex digits per byte, in memory order; "2C01" is therefore 0x2C + 0x01*256 = 300.
std::string hex(const unsigned char *p, int n) {
    std::string r;
    char b[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        r += b;
    }
    return r;
}

TEST(Operacao, TiposLeemEGravamOsBytes) {
    struct Caso {
        Zorba_Tipo *(*tipo)();
        int tamanho;
        const char *lido;
        const char *bytes;    // stored after reading, in hex
        const char *escrito;  // the "valor" written back
        const char *nomeTipo;
    } casos[] = {
        {Zorba_Tipo_getTipoBIN, 4, "12.50", "0C000000", "12", "bin"},
        {Zorba_Tipo_getTipoBIN, 2, "300", "2C01", "300", "bin"},
        {Zorba_Tipo_getTipoBIN, 1, "x", "00", "0", "bin"},
        {Zorba_Tipo_getTipoBIN, 10, "12345678901234567890", nullptr, "12345678901234567890", "bin"},
        {Zorba_Tipo_getTipoQTDE3, 4, "1.250", "E2040000", "1.250", "qtde3"},
        {Zorba_Tipo_getTipoQTDE3, 4, "5", "05000000", "5", "qtde3"},
        {Zorba_Tipo_getTipoQTDE3, 8, "1.234.567", "87D6120000000000", "1234.567", "qtde3"},
        {Zorba_Tipo_getTipoHORAC, 2, "9:5", "8903", "09:05", "hora"},
        {Zorba_Tipo_getTipoHORAC, 2, "23:59", "3709", "23:59", "hora"},
        {Zorba_Tipo_getTipoDATAC, 3, "2024-03-15", nullptr, "2024-03-15", "data"},
        {Zorba_Tipo_getTipoDATAC, 3, "1980-01-01", nullptr, "1980-01-01", "data"},
        {Zorba_Tipo_getTipoId, 8, "123", "7B00000000000000", "123", "id"},
        {Zorba_Tipo_getTipoSenha, 4, "4321", "E1100000", "", "senha"},
        {Zorba_Tipo_getTipoAutorizacao, 5, "ABCDEFG", "4142434445", "ABCDE", "autorizacao"},
        {Zorba_Tipo_getTipoAutorizacao, 5, "AB", "4142000000", "AB", "autorizacao"},
        {Zorba_Tipo_getTipoEscolhaMultipla, 3, "s", "730000", "s", "escolhaMultipla"},
    };
    // A fresh operation for each case puts the variable at the start of o->area, which is why the
    // stored bytes are read from there.
    for (const Caso &c : casos) {
        Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
        Zorba_Variavel *v = Zorba_Operacao_criaVariavel(o.get(), "v", c.tipo(), nullptr, c.tamanho);
        // Filling with 0xEE first shows any byte the read leaves unset; "AB" into five bytes must
        // zero the last three.
        std::memset(Zorba_Variavel_getEndereco(v), 0xEE, static_cast<size_t>(c.tamanho));
        Objeto<ZNo> campo(ZNo_rtti);
        ZNo_setValor(campo.get(), c.lido);
        // The read must not throw. Where bytes are given they are compared: BIN "12.50" keeps the
        // whole part 12 (0C), QTDE3 "1.250" is stored as 1250 (E204) while "5" is stored as 5 and
        // "1.234.567" as 1234567, HORAC "9:5" as 905 (8903) and "23:59" as 2359, Senha "4321" as
        // 4321 (E110).
        const Pego p = captura([&] { Zorba_Variavel_leDeZNo(v, campo.get()); });
        EXPECT_FALSE(p.pegou) << c.lido << ": " << p.mensagem;
        if (c.bytes != nullptr) {
            EXPECT_EQ(hex(o->area, c.tamanho), c.bytes) << c.lido;
        }
        Objeto<ZNo> saida(ZNo_rtti);
        // Writing adds a "valor" child with the text and a "tipo" attribute with the type's name;
        // QTDE3 1234567 comes back as "1234.567", and Senha writes an empty value.
        Zorba_Tipo_gravaEmZNo(c.tipo(), v, saida.get());
        EXPECT_STREQ(ZNo_getString(saida.get(), "valor"), c.escrito) << c.lido;
        EXPECT_STREQ(ZNo_getAtributo(saida.get(), "tipo"), c.nomeTipo) << c.lido;
    }
    // The BIN type counts the characters around the point of what it read.
    Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
    Zorba_Variavel *v = Zorba_Operacao_criaVariavel(o.get(), "v", Zorba_Tipo_getTipoBIN(), nullptr, 4);
    Objeto<ZNo> campo(ZNo_rtti);
    // The counts come from the last text read: "12.50" gives 2 before and 2 after the point,
    // "1234" gives 4 and 0, ".5" gives 0 and 1.
    for (auto &c : std::vector<std::pair<const char *, std::pair<int, int>>>{{"12.50", {2, 2}}, {"1234", {4, 0}}, {".5", {0, 1}}}) {
        ZNo_setValor(campo.get(), c.first);
        Zorba_Variavel_leDeZNo(v, campo.get());
        EXPECT_EQ(Zorba_Variavel_getCaracteresAntesDaVirgula(v), c.second.first) << c.first;
        EXPECT_EQ(Zorba_Variavel_getCaracteresDepoisDaVirgula(v), c.second.second) << c.first;
    }
}

TEST(Operacao, ErrosDosTipos) {
    struct Caso {
        Zorba_Tipo *(*tipo)();
        int tamanho;
        const char *lido;
        const char *classe, *mensagem;
        bool tambemNaEscrita;
    } casos[] = {
        {Zorba_Tipo_getTipoBIN, 19, "1", "ZExc", "Tamanho n\xE3o suportado.", true},
        {Zorba_Tipo_getTipoId, 0, "1", "ZExc", "Tamanho n\xE3o suportado.", true},
        {Zorba_Tipo_getTipoQTDE3, 40, "1", "ZExc", "Tamanho n\xE3o suportado.", true},
        {Zorba_Tipo_getTipoHORAC, 1, "1:2", "ZExc", "Tamanho n\xE3o suportado.", true},
        {Zorba_Tipo_getTipoDATAC, 2, "2024-01-01", "ZExc", "Tamanho n\xE3o suportado.", true},
        {Zorba_Tipo_getTipoHORAC, 2, "905", "ZExcSoap", "Conte\xFA" "do de hora mal formado.", false},
        {Zorba_Tipo_getTipoDATAC, 3, "2024/01/01", "ZExcSoap", "DateTime inv\xE1lido.", false},
    };
    // Sizes a type does not support (BIN 19, Id 0, QTDE3 40, HORAC 1, DATAC 2) throw ZExc on
    // reading and on writing; a badly formed hour or date throws ZExcSoap, checked on reading
    // only.
    for (const Caso &c : casos) {
        Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
        Zorba_Variavel *v = Zorba_Operacao_criaVariavel(o.get(), "v", c.tipo(), nullptr, c.tamanho);
        Objeto<ZNo> campo(ZNo_rtti);
        ZNo_setValor(campo.get(), c.lido);
        const Pego p = captura([&] { Zorba_Variavel_leDeZNo(v, campo.get()); });
        EXPECT_EQ(p.nome(), c.classe) << c.tamanho << " " << c.lido;
        EXPECT_EQ(p.mensagem, c.mensagem) << c.tamanho << " " << c.lido;
        if (c.tambemNaEscrita) {
            EXPECT_EQ(captura([&] { Zorba_Variavel_gravaEmZNo(v, campo.get()); }).mensagem, c.mensagem);
        }
    }
}

TEST(Operacao, AreaDeArmazenamento) {
    Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
    // A 1000-byte variable takes the start of the area.
    Zorba_Variavel *grande = Zorba_Operacao_criaVariavel(o.get(), "grande", Zorba_Tipo_getTipoAutorizacao(), nullptr, 1000);
    EXPECT_EQ(Zorba_Variavel_getEndereco(grande), o->area);
    // 25 more bytes after the first 1000 do not fit, while 24 do below, so the area holds 1024
    // bytes and no more.
    const Pego p = captura([&] { Zorba_Operacao_criaVariavel(o.get(), "mais", Zorba_Tipo_getTipoId(), nullptr, 25); });
    EXPECT_EQ(p.nome(), "ZExcSoap");
    EXPECT_EQ(p.mensagem, "Nova vari\xE1vel da opera\xE7\xE3o n\xE3o coube na \xE1rea pr\xE9-alocada.");
    // The same name answers the variable there is, whatever else is asked.
    EXPECT_EQ(Zorba_Operacao_criaVariavel(o.get(), "grande", Zorba_Tipo_getTipoId(), nullptr, 2000), grande);
    Zorba_Variavel *cabe = Zorba_Operacao_criaVariavel(o.get(), "cabe", Zorba_Tipo_getTipoId(), nullptr, 24);
    // The next variable begins where the previous one ends, at byte 1000.
    EXPECT_EQ(Zorba_Variavel_getEndereco(cabe), o->area + 1000);
    unsigned char proprio[2] = {0, 0};
    // With a caller's buffer the variable points there and takes no room in the area.
    Zorba_Variavel *fora = Zorba_Operacao_criaVariavel(o.get(), "fora", Zorba_Tipo_getTipoId(), proprio, 2);
    EXPECT_EQ(Zorba_Variavel_getEndereco(fora), proprio);

    Zorba_Operacao_guardaMensagem(o.get(), "aviso");
    Zorba_Operacao_focaEm(o.get(), cabe);
    Zorba_Operacao_criaBotao(o.get(), "ok", "OK");
    Zorba_Operacao_setTitulo(o.get(), "Titulo");
    // clear drops variables, messages, buttons and focus but keeps the title, and frees the whole
    // area: "mais", refused before, now fits at offset 0.
    Zorba_Operacao_clear(o.get());
    EXPECT_EQ(Zorba_Operacao_recuperaVariavel(o.get(), "grande"), nullptr);
    EXPECT_EQ(Zorba_Operacao_temMensagem(o.get(), "aviso"), 0);
    EXPECT_EQ(ZVetor_tam(o->botoes), 0u);
    EXPECT_EQ(o->foco, nullptr);
    EXPECT_STREQ(Zorba_Operacao_getTitulo(o.get()), "Titulo");
    Zorba_Variavel *depois = Zorba_Operacao_criaVariavel(o.get(), "mais", Zorba_Tipo_getTipoId(), nullptr, 25);
    EXPECT_EQ(Zorba_Variavel_getEndereco(depois), o->area);
    // getVariavel throws for an unknown name, where recuperaVariavel returns null.
    EXPECT_EQ(captura([&] { Zorba_Operacao_getVariavel(o.get(), "nada"); }).mensagem, "Vari\xE1vel desconhecida.");
    EXPECT_EQ(Zorba_Operacao_getVariavel(o.get(), "mais"), depois);
}

TEST(Operacao, FormularioEscritoELidoDeVolta) {
    Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
    // Peripherals enabled before a variable is created apply to it: qtd is written with both, and
    // after habilitaPeriferico(nullptr) senha is written with none.
    Zorba_Operacao_habilitaPeriferico(o.get(), Zorba_Periferico_getTECLADO());
    Zorba_Operacao_habilitaPeriferico(o.get(), Zorba_Periferico_getMAGNETICO());
    // valor holds 1234 in four little-endian bytes; as QTDE3 it is written "1.234".
    unsigned char valor[4] = {0xD2, 0x04, 0, 0};  // 1234
    Zorba_Variavel *qtd = Zorba_Operacao_criaVariavel(o.get(), "qtd", Zorba_Tipo_getTipoQTDE3(), valor, 4);
    Zorba_Operacao_habilitaPeriferico(o.get(), nullptr);
    Zorba_Variavel *senha = Zorba_Operacao_criaVariavel(o.get(), "senha", Zorba_Tipo_getTipoSenha(), nullptr, 4);
    Zorba_Variavel *oculta = Zorba_Operacao_criaVariavel(o.get(), "oculta", Zorba_Tipo_getTipoId(), nullptr, 2);
    // senha holds 12345 (0x3039) yet its form shows an empty value.
    std::memcpy(Zorba_Variavel_getEndereco(senha), "\x39\x30\x00\x00", 4);  // 12345
    Zorba_Variavel_setDescricao(qtd, "Quantidade <kg>");
    Zorba_Variavel_setTitulo(qtd, "Qtd");
    Zorba_Variavel_setSomenteLeitura(qtd, 1);
    Zorba_Variavel_acrescentaOpcao(qtd, "a", "Um & dois");
    Zorba_Variavel_acrescentaOpcao(qtd, "b", "Tr\xEAs");
    // Only variables marked used are written; oculta, never marked, is absent from the form.
    Zorba_Variavel_marcaUsada(qtd);
    Zorba_Variavel_marcaUsada(senha);
    Zorba_Operacao_focaEm(o.get(), senha);
    Zorba_Operacao_criaBotao(o.get(), "confirma", "Confirmar");
    EXPECT_EQ(Zorba_Variavel_foiUsada(oculta), 0);

    Objeto<ZNo> resposta(ZNo_rtti);
    Zorba_Operacao_descarregaNaResposta(o.get(), resposta.get());
    // The expected text lists the two peripherals in the order of their addresses, so it is built
    // to match whichever is lower.
    const std::string teclado_e_magnetico =
        Zorba_Periferico_getTECLADO() < Zorba_Periferico_getMAGNETICO()
            ? "<periferico>TECLADO</periferico><periferico>MAGNETICO</periferico>"
            : "<periferico>MAGNETICO</periferico><periferico>TECLADO</periferico>";
    // Description and option texts are escaped; the focus, the button and the dialog style follow
    // the fields.
    EXPECT_EQ(escrito(resposta.get()),
              "<campo estilo=\"CampoSenha\" nome=\"qtd\" requerValidacao=\"false\" somenteLeitura=\"true\" tipo=\"qtde3\""
              " titulo=\"Qtd\"><descricao>Quantidade &lt;kg&gt;</descricao><valor>1.234</valor>" +
                  teclado_e_magnetico +
                  "<opcao><chave>a</chave><texto>Um &amp; dois</texto></opcao><opcao><chave>b</chave><texto>Tr&#xEA;s"
                  "</texto></opcao></campo>"
                  "<campo estilo=\"CampoSenha\" nome=\"senha\" requerValidacao=\"false\" somenteLeitura=\"false\""
                  " tipo=\"senha\"><valor></valor></campo><focado>senha</focado>"
                  "<botao estilo=\"BotaoAbertura\" nomeDaOperacao=\"confirma\" titulo=\"Confirmar\"/>"
                  "<estilo>DialogoPadrao</estilo>");

    // The client sends back what was edited.
    Objeto<ZStream> pedido(ZStream_rtti);
    ZStream_puts(pedido.get(),
                 "<req><campo nome=\"qtd\" periferico=\"MAGNETICO\" opcao=\"b\">2.500</campo><outro/>"
                 "<campo nome=\"senha\">777</campo></req>");
    Objeto<ZNo> req(ZNo_rtti);
    ZNo_leDe(req.get(), pedido.get());
    // Each "campo" is matched to a variable by nome and its text read in; other tags such as
    // <outro/> are skipped, the periferico and opcao attributes are recorded, and the used marks
    // are cleared.
    Zorba_Operacao_carregaDaRequisicao(o.get(), req.get());
    // "2.500" as QTDE3 is 2500 (C409), written into the caller's buffer valor.
    EXPECT_EQ(hex(valor, 4), "C4090000");  // 2500
    EXPECT_EQ(Zorba_Variavel_getPerifericoUtilizado(qtd), Zorba_Periferico_getMAGNETICO());
    EXPECT_STREQ(Zorba_Variavel_getOpcaoEscolhida(qtd), "b");
    EXPECT_EQ(Zorba_Variavel_foiUsada(qtd), 0);
    EXPECT_EQ(Zorba_Variavel_foiUsada(senha), 0);
    // "777" is stored as 0x0309.
    EXPECT_EQ(hex(static_cast<unsigned char *>(Zorba_Variavel_getEndereco(senha)), 4), "09030000");

    // A request naming no variable fails there; what came before it stays read.
    struct Caso {
        const char *xml, *mensagem;
    } casos[] = {
        {"<r><campo nome=\"qtd\">7</campo><campo nome=\"x\">1</campo></r>", "N\xE3o existe o campo \"x\"."},
        {"<r><campo>1</campo></r>", "Faltou atributo nome na tag campo."},
    };
    for (const Caso &c : casos) {
        Objeto<ZStream> s(ZStream_rtti);
        ZStream_puts(s.get(), c.xml);
        Objeto<ZNo> r(ZNo_rtti);
        ZNo_leDe(r.get(), s.get());
        // The qtd campo is read before the bad one throws, so valor holds 7 afterwards; since that
        // campo had no periferico or opcao, both are reset to null.
        const Pego p = captura([&] { Zorba_Operacao_carregaDaRequisicao(o.get(), r.get()); });
        EXPECT_EQ(p.nome(), "ZExcSoap");
        EXPECT_EQ(p.mensagem, c.mensagem);
    }
    EXPECT_EQ(hex(valor, 4), "07000000");
    EXPECT_EQ(Zorba_Variavel_getPerifericoUtilizado(qtd), nullptr);
    EXPECT_EQ(Zorba_Variavel_getOpcaoEscolhida(qtd), nullptr);
}

TEST(Operacao, PerifericosEntidadesEPopup) {
    struct Caso {
        Zorba_Periferico *(*acessor)();
        const char *nome;
        int codigo;
    } casos[] = {
        {Zorba_Periferico_getTECLADO, "TECLADO", 1}, {Zorba_Periferico_getCMC7, "CMC7", 2},
        {Zorba_Periferico_getMAGNETICO, "MAGNETICO", 4}, {Zorba_Periferico_getOPTICO, "OPTICO", 8},
        {Zorba_Periferico_getPIN, "PIN", 16}, {Zorba_Periferico_getTOUCH, "TOUCH", 32},
    };
    // Each accessor returns the same object on every call, with its name, its code (a distinct
    // power of two) and a lookup by exact name.
    for (const Caso &c : casos) {
        Zorba_Periferico *p = c.acessor();
        EXPECT_EQ(p, c.acessor());
        EXPECT_STREQ(Zorba_Entidade_getNome(&p->entidade), c.nome);
        EXPECT_EQ(Zorba_Periferico_getCodigo(p), c.codigo);
        EXPECT_EQ(Zorba_Periferico_getPeriferico(c.nome), p);
    }
    // Lookup is case-sensitive and returns null for an unknown name or a null one.
    EXPECT_EQ(Zorba_Periferico_getPeriferico("teclado"), nullptr);
    EXPECT_EQ(Zorba_Periferico_getPeriferico(nullptr), nullptr);
    Zorba_Periferico_setFinalizadora(Zorba_Periferico_getPIN(), 7);
    EXPECT_EQ(Zorba_Periferico_getFinalizadora(Zorba_Periferico_getPIN()), 7);
    // Types are shared single objects as well, and their class derives directly from ZOb_rtti.
    EXPECT_EQ(Zorba_Tipo_getTipoBIN(), Zorba_Tipo_getTipoBIN());
    EXPECT_EQ(Zorba_Tipo_getTipoBIN()->ob.rtti->base, ZOb_rtti);

    Objeto<Zorba_Botao> b(Zorba_Botao_rtti);
    Zorba_Entidade_setModulo(&b->entidade, "mod.c");
    Zorba_Entidade_setNumeroDaLinha(&b->entidade, 12);
    EXPECT_STREQ(Zorba_Entidade_getModulo(&b->entidade), "mod.c");
    EXPECT_EQ(Zorba_Entidade_getNumeroDaLinha(&b->entidade), 12);

    Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
    // A popup's answer is null until one is set under its name.
    EXPECT_EQ(Zorba_Operacao_getRespostaDoPopup(o.get(), "p1"), nullptr);
    Zorba_Operacao_setRespostaDoPopup(o.get(), "p1", "sim");
    EXPECT_STREQ(Zorba_Operacao_getRespostaDoPopup(o.get(), "p1"), "sim");
    Zorba_Operacao_guardaMensagem(o.get(), "m");
    EXPECT_EQ(Zorba_Operacao_temMensagem(o.get(), "m"), 1);
    EXPECT_EQ(Zorba_Operacao_temMensagem(o.get(), "n"), 0);
    // The base class has no trataCampos of its own.
    EXPECT_EQ(captura([&] { Zorba_Operacao_trataCampos(o.get()); }).nome(), "ZExcChamouVirtualPura");
}

// Counts the calls that reach the application's trataCampos.
std::atomic<int> g_campos_tratados{0};
void trata_campos(Zorba_Operacao *) { ++g_campos_tratados; }
// An application class: its definition names Zorba_Operacao_rtti as base, keeps the base's object
// size and puts trata_campos where Zorba_Operacao_trataCampos looks for it.
const ZDefinicaoRttiOperacao kMinhaOperacao = {{Zorba_Operacao_rtti, "MinhaOperacao", sizeof(Zorba_Operacao), nullptr,
                                                nullptr},
                                               trata_campos};
// Accessor in the form Objeto takes for a class definition.
const ZDefinicaoRtti *MinhaOperacao_rtti() { return &kMinhaOperacao.rtti; }

TEST(Operacao, ClasseDaAplicacaoTrataOsCampos) {
    Objeto<Zorba_Operacao> o(MinhaOperacao_rtti);
    // Through the derived class the call reaches trata_campos instead of throwing as it does on
    // the base.
    Zorba_Operacao_trataCampos(o.get());
    EXPECT_EQ(g_campos_tratados.load(), 1);
    EXPECT_NE(o->variaveis, nullptr);  // the base's constructor ran
}

TEST(Operacao, CondicaoNaoPerdeSinal) {
    Objeto<Zorba_Operacao> o(Zorba_Operacao_rtti);
    // A signal before any wait is kept for the next wait.
    Zorba_Operacao_sinalizaCondicao(o.get());
    Zorba_Operacao_esperaCondicao(o.get());
    // Waiters on other threads are all released by one signal.
    std::atomic<int> acordados{0};
    std::vector<std::thread> esperam;
    for (int i = 0; i < 2; ++i)
        esperam.emplace_back([&] {
            Zorba_Operacao_esperaCondicao(o.get());
            ++acordados;
        });
    // Polls up to kSeguranca_ms/2 rounds of 2 ms until both threads are counted in esperando, read
    // under the condition's own mutex.
    for (int i = 0; i < pvobjteste::kSeguranca_ms / 2; ++i) {
        pthread_mutex_lock(&o->condicao->mutex);
        const unsigned int n = o->condicao->esperando;
        pthread_mutex_unlock(&o->condicao->mutex);
        if (n == 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Neither thread may wake before the signal.
    EXPECT_EQ(acordados.load(), 0);
    // One signal releases every thread waiting at that moment.
    Zorba_Operacao_sinalizaCondicao(o.get());
    for (std::thread &t : esperam) t.join();
    EXPECT_EQ(acordados.load(), 2);
    // guardados is back to 0: no signal is left stored once both waiters have been released.
    EXPECT_EQ(o->condicao->guardados, 0u);
}

}  // namespace
