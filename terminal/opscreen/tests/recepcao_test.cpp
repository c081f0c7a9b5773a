// What comes back from a presentation: keys, blocks of keys, selections, commands, capabilities and garbage.
#include "bancada.h"

namespace {

using bancada::Bytes;

// Feeds bytes from the test's presentation into the connected terminal and checks what it makes of
// them: plain keys, and blocks made of 0, a two-byte low-first length and a type, which become key
// blocks, selections or commands, or are skipped. Keys are drained through KIGZ_ha_tecla, then the
// selection and command queues are emptied. Capability blocks on the same link decide what the
// terminal reports it can do. A separate test fills the queues directly: each holds four entries
// and refuses a fifth.
struct Selecao {
    int primeiro, segundo, terceiro;
    // Lets vectors of Selecao be compared with EXPECT_EQ.
    bool operator==(const Selecao &o) const {
        return primeiro == o.primeiro && segundo == o.segundo && terceiro == o.terceiro;
    }
};

struct Caso {
    const char *nome;
    Bytes enviado;
    std::vector<int> teclas;
    std::vector<Selecao> selecoes;
    std::vector<int> comandos;
};

class Recepcao : public bancada::Terminal {
protected:
    // Polls bytes + 4 times, more than the bytes sent, so each key the case yields is drained
    // before the queues are read.
    std::vector<int> le_teclas(size_t bytes) {
        std::vector<int> teclas;
        for (size_t i = 0; i < bytes + 4; ++i) {
            int t = 0;
            if (KIGZ_ha_tecla(&t) != 0) teclas.push_back(t);
        }
        return teclas;
    }
};

TEST_F(Recepcao, KeysBlocksSelectionsAndCommands) {
    // Length 100 counts type 2 and the 99 bytes of 0x55 that fill the vector to 103; the block is
    // skipped whole and 0x42 then comes as a key.
    Bytes bloco100{0, 100, 0, 2};
    bloco100.resize(3 + 100, 0x55);
    bloco100.push_back(0x42);
    // In {0, 5, 0, 0x47, 0x0A, 0, 0x14, 0} the length is 5 and type 71 carries 10 and 20 low byte
    // first; type 82 reads 1, 2 as 258 and 7 as 20007; a block too short for its type, or of an
    // unknown or ignored type, is skipped and the key after it still arrives.
    const Caso casos[] = {
        {"plain keys", {0x41, 0xBB}, {0x41, 0xBB}, {}, {}},
        {"key block", {0, 2, 0, 0, 0x3B}, {0x3B}, {}, {}},
        {"short key block", {0, 1, 0, 0, 0x61}, {0x61}, {}, {}},
        {"selection 71", {0, 5, 0, 0x47, 0x0A, 0, 0x14, 0}, {}, {{10, 20, 0}}, {}},
        {"selection 78", {0, 5, 0, 78, 1, 0, 0x39, 0x30}, {}, {{1, 12345, 0}}, {}},
        {"selection 82", {0, 4, 0, 0x52, 1, 2, 7}, {}, {{258, 20007, 0}}, {}},
        {"selection 82 too short", {0, 3, 0, 0x52, 1, 2, 0x62}, {0x62}, {}, {}},
        {"selection 83", {0, 5, 0, 83, 1, 2, 7, 9}, {}, {{258, 20007, 9}}, {}},
        {"command", {0, 3, 0, 3, 0x34, 0x12}, {}, {}, {0x1234}},
        {"block of 100 bytes, then a key", bloco100, {0x42}, {}, {}},
        {"empty block, then a key", {0, 0, 0, 0x43}, {0x43}, {}, {}},
        {"unknown block type", {0, 2, 0, 0x99, 1, 0x44}, {0x44}, {}, {}},
        {"ignored type 2", {0, 3, 0, 2, 1, 2, 0x45}, {0x45}, {}, {}},
    };
    prepara("127.0.32.3");
    ASSERT_EQ(KIGZ_conecta(), 0);
    ASSERT_TRUE(p_.aceita());
    for (const Caso &c : casos) {
        p_.envia(c.enviado);
        EXPECT_EQ(le_teclas(c.enviado.size()), c.teclas) << c.nome;
        std::vector<Selecao> selecoes;
        KIGZSELEC s;
        while (KIGZSELEC_veio(&s) != 0) {
            selecoes.push_back({s.primeiro, s.segundo, s.terceiro});
            // Every selection must come with its eleven zeros bytes cleared.
            EXPECT_EQ(Bytes(s.zeros, s.zeros + 11), Bytes(11, 0));
        }
        EXPECT_EQ(selecoes, c.selecoes) << c.nome;
        std::vector<int> comandos;
        unsigned short cmd;
        while (KIGZ_veio_comando(&cmd) != 0) comandos.push_back(cmd);
        EXPECT_EQ(comandos, c.comandos) << c.nome;
    }
}

TEST_F(Recepcao, CapabilitiesOfTheConnectedPresentations) {
    prepara("127.0.32.4");
    // With no presentation connected, no capability is reported.
    EXPECT_EQ(KIGZ_apresentacoes_suportam(6, 1), 0) << "none connected";
    ASSERT_EQ(KIGZ_conecta(), 0);
    ASSERT_TRUE(p_.aceita());
    // A type-1 block carries capabilities; le_teclas only gives the terminal polls to read it.
    p_.envia({0, 3, 0, 1, 0, 8});
    le_teclas(6);
    EXPECT_EQ(KIGZ_apresentacoes_suportam(6, 1), 1);
    EXPECT_EQ(KIGZ_apresentacoes_suportam(6, 0), 1);
    EXPECT_EQ(KIGZ_apresentacoes_suportam(2, 0), 0);
    EXPECT_EQ(KIGZ_apresentacoes_suportam(1, 1), 1) << "link 0 is a key source";
    EXPECT_EQ(KIGZ_apresentacoes_suportam(10, 0), 0);
    EXPECT_EQ(KIGZ_interacao_possivel(), 0);
    EXPECT_EQ(KIGZ_suporta_menu_funcao(), 0);
    // A second type-1 block replaces what is reported: interaction, function menu and error
    // handling become available, and 6 with 0 no longer is.
    p_.envia({0, 3, 0, 1, 1, 3});
    le_teclas(6);
    EXPECT_EQ(KIGZ_interacao_possivel(), 1);
    EXPECT_EQ(KIGZ_suporta_menu_funcao(), 1);
    EXPECT_EQ(KIGZ_suporta_tratamento_mensagem_erro(), 1);
    EXPECT_EQ(KIGZ_apresentacoes_suportam(6, 0), 0);
    // Now that a presentation supports the menu, the request sends {79, '1'} on link 1, where in
    // the message test it sent nothing.
    p_.esquece();
    EXPECT_EQ(KIGZ_controla_exibicao_menu(1), 0);
    const auto &m = p_.mensagens(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].corpo, (Bytes{79, '1'}));
}

TEST(Filas, FullQueuesDropTheNewest) {
    KIGZSELEC s{};
    for (int i = 0; i < 4; ++i) {
        s.primeiro = static_cast<uint16_t>(i);
        EXPECT_EQ(KIGZSELEC_poe_na_fila(&s), 0);
        EXPECT_EQ(KIGZ_poe_na_fila_comandos(i), 0);
    }
    s.primeiro = 99;
    // The fifth entry is refused with 1 and dropped, so the first four come out in order.
    EXPECT_EQ(KIGZSELEC_poe_na_fila(&s), 1);
    EXPECT_EQ(KIGZ_poe_na_fila_comandos(99), 1);
    for (int i = 0; i < 4; ++i) {
        unsigned short c = 0;
        ASSERT_EQ(KIGZSELEC_veio(&s), 1);
        ASSERT_EQ(KIGZ_veio_comando(&c), 1);
        EXPECT_EQ(s.primeiro, i);
        EXPECT_EQ(c, i);
    }
    EXPECT_EQ(KIGZSELEC_veio(&s), 0);
    KIGZ_poe_na_fila_comandos(1);
    KIGZ_limpa_fila_comandos();
    unsigned short c;
    EXPECT_EQ(KIGZ_veio_comando(&c), 0);
    unsigned char tecla = 0;
    const unsigned char bloco[] = {0, 0x3B};
    // With both bytes given the result is 0 and the key is 0x3B; with only one byte the result is
    // 1.
    EXPECT_EQ(KIGZ_tratou_bloco_especial(bloco, 2, 0, &tecla), 0);
    EXPECT_EQ(tecla, 0x3B);
    EXPECT_EQ(KIGZ_tratou_bloco_especial(bloco, 1, 0, &tecla), 1);
}

}  // namespace
