// The engine without the wire: configuration keys and files, the small building blocks, handles and codes,
// and installation.
#include "tcp_teste.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using tcpteste::grava;

const bool par_pronto = pvtest::ParTcp::global().ativo();

TEST(Configuracao, WithoutFilesTheEngineHasItsDefaults) {
    // With neither file present installation keeps the built-in defaults checked below;
    // ZTCP_desinstala returns 0 and clears LZTCP_instalado.
    ASSERT_EQ(ZTCP_instala(), 0);
    EXPECT_EQ(LZTCP_instalado, 1);
    EXPECT_EQ(LZTCPd.n_sessoes, 10);
    EXPECT_EQ(ZTCP_config.cadavez, 10);
    EXPECT_EQ(LZTCPd.n_ctrllisten, 3);
    EXPECT_EQ(ZTCP_config.filarx[0], 64);
    EXPECT_EQ(ZTCP_config.filatx, 4);
    EXPECT_EQ(ZTCP_config.t1, 5);
    EXPECT_EQ(ZTCP_config.t4, 30);
    EXPECT_EQ(ZTCP_config.t7, 15);
    EXPECT_EQ(std::string(ZNETB_subrede), "ZNETB");
    EXPECT_EQ(std::string(ZTCP_nome_cfg), "ZTCP.CFG");
    EXPECT_EQ(std::string(ZTCP_nome2_cfg), "ZTCPA.CFG");
    EXPECT_EQ(ZTCP_DEPUR_flagsA, 6);
    EXPECT_EQ(ZTCP_DEPUR_flagsB, 6333);
    EXPECT_EQ(ZTCP_desinstala(), 0);
    EXPECT_EQ(LZTCP_instalado, 0);
}

TEST(Configuracao, QueueAndTableAreMadeAtFirstUseWithTheirSizes) {
    // FILARX1=1 asks for a one-message queue 1, which is made, at capacity 2, only when its first
    // message arrives.
    grava("ZTCP.CFG", "FILARX1=1\n");
    ASSERT_EQ(ZTCP_instala(), 0);
    const int porta = pvtest::porta_livre();
    // The listener's sessions deliver into queue 1, where the wait below looks.
    const ZTCP_DEFINSESSAO def = tcpteste::definicao(ZTCP_TIPO_QUADRO, 0xCF, 0xCF, 0, 0, 1);
    ZTCP_configura_listen(0, 1, nullptr, porta, &def);
    ASSERT_TRUE(tcpteste::escuta_pronta(0));
    const ZTCP_HSESSAO h = tcpteste::conecta(tcpteste::definicao(ZTCP_TIPO_QUADRO), porta);
    uint16_t id = 0;
    // Length -1 still delivers exactly "abc"; this first send is what makes the transmission
    // table, with FILATX entries.
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, "abc", -1, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(LZTCPd.tam_tabtx, 4);
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return ZTCP_rx_com_mensagem(1) == 1; }));
    EXPECT_EQ(LZTCPd.filarx[1].capacidade, 2);  // below 2 becomes 2
    EXPECT_EQ(tcpteste::tira_mensagem(1), "abc");
    ZTCP_desinstala();
}

// The expected return of ZTCP_tratou_argumento and the three queue sizes after it.
struct CasoToken {
    const char *token;
    int tomado;
    uint16_t fila0, fila1, fila2;
};

TEST(Configuracao, QueueKeysSetOneOrAllQueues) {
    const CasoToken casos[] = {
        {"FILARX=8", 1, 8, 8, 8},
        {"FILARX1=8", 1, 64, 8, 0},
        {"filarx2=9", 1, 64, 0, 9},
        {"FILARX7=8", 1, 64, 0, 0},
        {"FILARX", 0, 64, 0, 0},
        {"FILAR=3", 0, 64, 0, 0},
    };
    // FILARX sets all three queues and FILARXn only queue n, in any case; FILARX7 is taken yet
    // changes none, and a key without '=' or misspelled is refused.
    for (const CasoToken &c : casos) {
        SCOPED_TRACE(c.token);
        // Taken tokens change the global configuration, so the sizes are put back before each
        // case.
        ZTCP_config.filarx[0] = 64;
        ZTCP_config.filarx[1] = ZTCP_config.filarx[2] = 0;
        EXPECT_EQ(ZTCP_tratou_argumento(c.token), c.tomado);
        EXPECT_EQ(ZTCP_config.filarx[0], c.fila0);
        EXPECT_EQ(ZTCP_config.filarx[1], c.fila1);
        EXPECT_EQ(ZTCP_config.filarx[2], c.fila2);
    }
}

TEST(Configuracao, EveryKeyIsTakenInAnyCase) {
    const char *tomados[] = {"SESSOES=4", "cadavez=2", "CtrListen=2", "FILATX=9", "T1=1", "t2=2", "T3=3",
                             "T4=4", "T5=6", "T6=7", "T7=8", "MEUIP=127.0.0.9", "CNXFLAGS=2", "SOMENTE_CLIENTE",
                             "PZ.PORT=26000", "pz.listen=2"};
    for (const char *t : tomados) EXPECT_EQ(ZTCP_tratou_argumento(t), 1) << t;
    EXPECT_EQ(ZTCP_config.sessoes, 4);
    EXPECT_EQ(ZTCP_config.cadavez, 2);
    EXPECT_EQ(ZTCP_config.ctrlisten, 2);
    EXPECT_EQ(ZTCP_config.filatx, 9);
    EXPECT_EQ(ZTCP_config.t4, 4);
    EXPECT_EQ(ZTCP_config.t3, 3);
    EXPECT_EQ(ZTCP_config.t7, 8);
    EXPECT_EQ(LZTCPd.cnxflags, 2);
    EXPECT_EQ(LZTCPd.somente_cliente, 1);
    EXPECT_EQ(ZTCPZ_cfg.porta, 26000);
    EXPECT_EQ(ZTCPZ_cfg.listen, 2);
    char ip[32];
    EXPECT_STREQ(ZTCPZ_pega_meu_ip(ip), "127.0.0.9");
    // Keys match whole: a missing value, a longer name, an unknown key or an empty token is
    // refused.
    for (const char *t : {"SESSOES", "SOMENTE_CLIENTES", "XPTO=1", "PZ.XPTO=1", ""}) {
        EXPECT_EQ(ZTCP_tratou_argumento(t), 0) << t;
    }
}

TEST(Configuracao, FilesAreReadSecondOverFirstAndClientOnlyHasNoListeners) {
    // ZTCPA.CFG is read first and ZTCP.CFG second, so T1 ends as 2; CADAVEZ=0 comes out as the
    // session count 3, and SOMENTE_CLIENTE leaves no listener table.
    grava("ZTCPA.CFG", "SESSOES=3 T1=9\nCADAVEZ=0\n");
    grava("ZTCP.CFG", "  T1=2\tSOMENTE_CLIENTE\r\n");
    ASSERT_EQ(ZTCP_instala(), 0);
    EXPECT_EQ(LZTCPd.n_sessoes, 3);
    EXPECT_EQ(ZTCP_config.cadavez, 3);
    EXPECT_EQ(ZTCP_config.t1, 2);
    EXPECT_EQ(LZTCPd.n_ctrllisten, 0);
    EXPECT_EQ(LZTCPd.ctrllisten, nullptr);
    ZTCP_desinstala();
}

std::vector<std::string> tokens;
// Records each token handed over and reports it as taken.
int guarda_token(const char *t) {
    tokens.push_back(t);
    return 1;
}

TEST(ArquivoDeParametros, TokensOfEveryLineTheLastOneWithoutLineFeedToo) {
    struct Caso {
        std::string conteudo;
        std::vector<std::string> esperado;
    } casos[] = {
        {"SESSOES=10 CADAVEZ=2\n\tT1=3\r\n", {"SESSOES=10", "CADAVEZ=2", "T1=3"}},
        {"A=1\nB=2", {"A=1", "B=2"}},
        {"A=1\nB=2\x1a" "C=3\n", {"A=1", "B=2"}},
        {"\n \v\f\nX\n", {"X"}},
        {std::string(300, 'A') + "\nB=1\n", {}},
        {"A=1\n" + std::string(299, 'B') + "\nC=1", {"A=1", std::string(299, 'B'), "C=1"}},
    };
    // Tokens split on spaces, tabs and line ends, and the last line needs no line feed; 0x1a ends
    // the file, and a 300-character line yields nothing from the whole file while one of 299
    // passes whole. The "\x1a" "C=3" split keeps C from being read as a hex digit of the escape.
    for (const Caso &c : casos) {
        grava("P.CFG", c.conteudo);
        tokens.clear();
        EXPECT_EQ(le_arquivo_de_parametros("P.CFG", guarda_token), 0);
        EXPECT_EQ(tokens, c.esperado) << c.conteudo.substr(0, 40);
    }
    tokens.clear();
    // A missing file is not an error and hands over no tokens.
    EXPECT_EQ(le_arquivo_de_parametros("AUSENTE.CFG", guarda_token), 0);
    EXPECT_TRUE(tokens.empty());
}

TEST(ArquivoDeParametros, KeysMatchInAnyCaseOfTheText) {
    const char *texto = "sEssoes=3";
    // The text may be in any case; the result points just past the key in the text, "" when
    // nothing follows, and NULL for a shorter text, an extra leading character or a NULL text.
    EXPECT_EQ(compara_token(texto, "SESSOES="), texto + 8);
    EXPECT_STREQ(compara_token("SESSOES=", "SESSOES="), "");
    EXPECT_EQ(compara_token("SESSOE", "SESSOES="), nullptr);
    EXPECT_EQ(compara_token("XSESSOES=", "SESSOES="), nullptr);
    EXPECT_EQ(compara_token(nullptr, "A"), nullptr);
}

TEST(Descricao, TextOfASessionDefinition) {
    const ZTCP_DEFINSESSAO def{1, 2, 30, 15, 3, 0xCF, 0x0A};
    // The fifth member prints as m3 after p1 and rx:2, then the third and fourth as 30s[15], then
    // the last two in hexadecimal.
    EXPECT_STREQ(ZTCP_descreve_sessao(&def), "p1 rx:2 m3 30s[15] 0xcf 0x0a");
}

TEST(BlocoDeMemoria, KeepsGrowsStoresAndFillsToCapacity) {
    BLOCOMEM b;
    BLOCOMEM_inicializa(&b);
    // Nothing is allocated yet, so storing a byte fails.
    EXPECT_EQ(BLOCOMEM_guardou_byte(&b, 1), 0);
    // Asking for 0 still gives capacity 1, which one byte fills, refusing the next.
    ASSERT_EQ(BLOCOMEM_alocou(&b, 0), 1);
    EXPECT_EQ(b.capacidade, 1);
    EXPECT_EQ(BLOCOMEM_guardou_byte(&b, 7), 1);
    EXPECT_EQ(BLOCOMEM_guardou_byte(&b, 8), 0);
    uint8_t *antes = b.buffer;
    // Storing 4 bytes with 10 as the last argument grows the capacity to 10.
    ASSERT_EQ(BLOCOMEM_armazenou(&b, "abcd", 4, 10), 1);
    EXPECT_EQ(b.capacidade, 10);
    EXPECT_EQ(b.tamanho, 4);
    EXPECT_EQ(std::memcmp(b.buffer, "abcd", 4), 0);
    (void)antes;
    b.posicao = 2;
    ASSERT_EQ(BLOCOMEM_alocou(&b, 5), 1);  // big enough: kept, emptied
    EXPECT_EQ(b.capacidade, 10);
    EXPECT_EQ(b.tamanho, 0);
    EXPECT_EQ(b.posicao, 0);
    BLOCOMEM_libera(&b);
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(b.capacidade, 0);
}

TEST(Handles, CodesBeforeAndAfterInstallation) {
    const ZTCP_DEFINSESSAO def = tcpteste::definicao(ZTCP_TIPO_QUADRO);
    ZTCP_HSESSAO h{1, 0};
    uint16_t id = 0;
    // Before installation each handle call fails with a code of its own and verification answers
    // 0.
    EXPECT_EQ(ZTCP_sessao_valida(&h), 195);
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &def, ZTCP_END_TEXTO, "127.0.0.1", 1), 226);
    EXPECT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, "a", 1, nullptr, 0, nullptr, 0), 148);
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(1, 0, nullptr, nullptr), 0);

    grava("ZTCP.CFG", "SESSOES=2\n");
    ASSERT_EQ(ZTCP_instala(), 0);
    // With two sessions, the empty slot 0 gives 192 and slot 2, past the table, gives 191; name
    // addresses, a bad text address, an unknown address kind and a bad session type each have
    // their code.
    EXPECT_EQ(ZTCP_sessao_valida(&h), 192);
    h.slot = 2;
    EXPECT_EQ(ZTCP_sessao_valida(&h), 191);
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &def, ZTCP_END_NOME, "servidor", 1), 223);
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &def, ZTCP_END_TEXTO, "127.0.0.x", 1), 225);
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &def, 7, "127.0.0.1", 1), 224);
    const ZTCP_DEFINSESSAO ruim = tcpteste::definicao(5);
    EXPECT_EQ(ZTCP_sessao_inicia(&h, &ruim, ZTCP_END_TEXTO, "127.0.0.1", 1), 171);
    EXPECT_EQ(LZTCPd.sessoes[0], nullptr);  // failed starts leave nothing behind

    const int porta = pvtest::porta_livre();
    const std::string escuta = tcpteste::pede("escuta l 127.0.0.1 " + std::to_string(porta));
    ASSERT_EQ(escuta.substr(0, 2), "OK");
    const ZTCP_HSESSAO a = tcpteste::conecta(def, porta);
    EXPECT_EQ(ZTCP_sessao_valida(&a), 0);
    // The same slot under a different id is refused by both valida and encerra.
    ZTCP_HSESSAO outra = a;
    outra.id ^= 1;
    EXPECT_EQ(ZTCP_sessao_valida(&outra), 193);
    EXPECT_EQ(ZTCP_sessao_encerra(&outra), 193);
    const ZTCP_HSESSAO b = tcpteste::conecta(def, porta);
    ZTCP_HSESSAO c{};
    // Slots 0 and 1 are held by a and b, so a third start gets 222 until encerra has freed b's
    // slot.
    EXPECT_EQ(ZTCP_sessao_inicia(&c, &def, ZTCP_END_TEXTO, "127.0.0.1", porta), 222);
    EXPECT_EQ(ZTCP_sessao_encerra(&b), 0);
    ASSERT_TRUE(tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&b) == 192; }));
    EXPECT_EQ(ZTCP_sessao_inicia(&c, &def, ZTCP_END_TEXTO, "127.0.0.1", porta), 0);
    ZTCP_desinstala();
}

TEST(Handles, UnknownAndReleasedTransmissionsAnswerZero) {
    ASSERT_EQ(ZTCP_instala(), 0);
    // Identifier 0 and one never given out both answer 0.
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(77, 0, nullptr, nullptr), 0);
    const int porta = pvtest::porta_livre();
    const ZTCP_DEFINSESSAO def = tcpteste::definicao(ZTCP_TIPO_QUADRO);
    ZTCP_configura_listen(0, 1, nullptr, porta, &def);
    ASSERT_TRUE(tcpteste::escuta_pronta(0));
    const ZTCP_HSESSAO h = tcpteste::conecta(def, porta);
    uint16_t id = 0;
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, "x", 1, nullptr, 0, nullptr, 0), 0);
    ASSERT_NE(id, 0);
    int codigo = -1;
    ASSERT_TRUE(tcpteste::bombeia_ate([&] { return ZTCP_sessao_verifica_transmissao(id, 0, &codigo, nullptr) == 3; }));
    EXPECT_EQ(codigo, 0);
    // With 0 the finished entry stays and answers 3 again; with 1 it answers 3 once more and is
    // released, after which it is unknown.
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(id, 0, nullptr, nullptr), 3);
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(id, 1, nullptr, nullptr), 3);
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(id, 0, nullptr, nullptr), 0);
    uint16_t id2 = 0;
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id2, "y", 1, nullptr, 0, nullptr, 0), 0);
    // Identifiers follow one another; the cast keeps the sum in 16 bits.
    EXPECT_EQ(id2, static_cast<uint16_t>(id + 1));
    ZTCP_desinstala();
}

TEST(Escuta, AnIdleSessionPastItsNecessGivesItsSlotToANewConnection) {
    grava("ZTCP.CFG", "SESSOES=2\n");
    ASSERT_EQ(ZTCP_instala(), 0);
    const int porta = pvtest::porta_livre();
    const ZTCP_DEFINSESSAO aceitas = tcpteste::definicao(ZTCP_TIPO_QUADRO, 0xCF, 0xCF, 0, 2);
    ZTCP_configura_listen(0, 1, nullptr, porta, &aceitas);
    ASSERT_TRUE(tcpteste::escuta_pronta(0));
    const ZTCP_HSESSAO cliente = tcpteste::conecta(tcpteste::definicao(ZTCP_TIPO_QUADRO), porta);
    // With SESSOES=2 the client's session and the one the listener accepted fill both slots.
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return LZTCPd.sessoes[1] != nullptr; }));
    // Both slots are taken: the peer's connection and its frame wait.
    ASSERT_EQ(tcpteste::pede("conecta p 127.0.0.1 " + std::to_string(porta)), "OK");
    // Here the length 0x0002 counts only the two body bytes, with no station header.
    ASSERT_EQ(tcpteste::pede("envia p cf0200" + pvtest::para_hex("ok")), "OK");
    tcpteste::bombeia_por(30);
    EXPECT_EQ(ZTCP_rx_com_mensagem(0), 0);
    EXPECT_EQ(ZTCP_sessao_valida(&cliente), 0);
    // Five seconds on, an idle session gives its slot up to the listener, and the waiting frame
    // arrives on queue 0.
    tcpteste::avanca_relogio(5);
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return ZTCP_rx_com_mensagem(0) == 1; }));
    EXPECT_EQ(tcpteste::tira_mensagem(), "ok");
    ZTCP_desinstala();
}

}  // namespace
