// ZSocket over loopback: lines, blocks, whole-stream sends, connections and the listener.
#include <ctime>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "captura.h"
#include "rede.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::texto;

namespace {

// A ZSocket connected to a raw peer accepted from a test listener.
struct Par {
    pvobjteste::Ouvinte ouvinte;
    Objeto<ZSocket> s{ZSocket_rtti};
    int peer = -1;
    Par() {
        const std::string endereco = "127.0.0.1:" + std::to_string(ouvinte.porta());
        EXPECT_EQ(ZSocket_conectaEm(s.get(), endereco.c_str()), 1);
        peer = ouvinte.aceita();
    }
    ~Par() { close(peer); }
};

long agora() { return static_cast<long>(std::time(nullptr)); }

TEST(Socket, RecebeLinhas) {
    Par par;
    pvobjteste::envia(par.peer, "abc\r\n\nde");
    Objeto<ZStream> l(ZStream_rtti);
    EXPECT_EQ(ZSocket_recebeLinha(par.s.get(), l.get(), agora() + 2), 1);
    EXPECT_EQ(texto(l.get()), "abc");
    EXPECT_EQ(ZSocket_recebeLinha(par.s.get(), l.get(), agora() + 2), 1);
    EXPECT_EQ(texto(l.get()), "");
    // Two letters and then nothing: the deadline passes with them in the stream.
    EXPECT_EQ(ZSocket_recebeLinha(par.s.get(), l.get(), agora() - 1), 0);
    EXPECT_EQ(texto(l.get()), "de");
}

TEST(Socket, RecebeBlocoEEnviaDoInicio) {
    Par par;
    const std::string grande(3000, 'g');
    pvobjteste::envia(par.peer, grande);
    Objeto<ZStream> b(ZStream_rtti);
    EXPECT_FALSE(captura([&] { ZSocket_recebeBloco(par.s.get(), b.get(), 3000, agora() + 3); }).pegou);
    EXPECT_EQ(texto(b.get()), grande);

    Objeto<ZStream> st(ZStream_rtti);
    ZStream_puts(st.get(), "inteiro");
    ZStream_get(st.get());
    ZStream_get(st.get());
    EXPECT_FALSE(captura([&] { ZSocket_envia(par.s.get(), st.get()); }).pegou);
    ZSocket_printf(par.s.get(), "+%d\n", 5);
    ZSocket_putchar(par.s.get(), '!');
    EXPECT_EQ(pvobjteste::linha(par.peer), "inteiro+5\n");
    EXPECT_EQ(pvobjteste::bytes(par.peer, 1), "!");
    EXPECT_EQ(pvobjteste::linha(par.peer, 500), "");  // and nothing after it

    // The peer goes away: a block read fails and the service's closing is not repeated by the destructor.
    close(par.peer);
    par.peer = -1;
    const pvobjteste::Pego p = captura([&] { ZSocket_recebeBloco(par.s.get(), b.get(), 10, agora() + 3); });
    EXPECT_EQ(p.nome(), "ZExcRede");
    EXPECT_EQ(p.mensagem, "falha na leitura do socket. Caiu a conex\xE3o?");
    EXPECT_EQ(par.s->handle, -1);
}

TEST(Socket, ConexoesRecusadas) {
    Objeto<ZSocket> s(ZSocket_rtti);
    EXPECT_EQ(captura([&] { ZSocket_conectaEm(s.get(), "127.0.0.1"); }).mensagem, "Faltou a porta.");
    const std::string livre = "127.0.0.1:" + std::to_string(pvobjteste::porta_livre());
    EXPECT_EQ(ZSocket_conectaEm(s.get(), livre.c_str()), 0);
    EXPECT_EQ(s->handle, -1);
    const std::string longo = std::string(250, 'h') + ":12345";
    EXPECT_EQ(ZSocket_conectaEm(s.get(), longo.c_str()), 0);
    EXPECT_EQ(ZSocket_conectaEm(s.get(), "host.que.nao.existe.invalid:80"), 0);
    EXPECT_EQ(ZSocket_servidorAceitaConexoes("127.0.0.1", pvobjteste::porta_livre()), 0);
    pvobjteste::Ouvinte o;
    EXPECT_EQ(ZSocket_servidorAceitaConexoes("127.0.0.1", o.porta()), 1);
}

TEST(Socket, OuvinteAceitaSemEsperar) {
    Objeto<ZSocket> ouvinte(ZSocket_rtti);
    EXPECT_EQ(ZSocket_aceitaConexao(ouvinte.get(), 0), nullptr);  // makes the listener; nothing waiting
    const int porta = ZSocket_getPorta(ouvinte.get());
    EXPECT_GT(porta, 0);
    EXPECT_EQ(ZSocket_temLeituraPendente(ouvinte.get()), 0);
    const int cliente = pvobjteste::conecta(porta);
    ASSERT_GE(cliente, 0);
    for (int i = 0; i < pvobjteste::kSeguranca_ms && ZSocket_temLeituraPendente(ouvinte.get()) == 0; ++i) Zyield();
    EXPECT_EQ(ZSocket_temLeituraPendente(ouvinte.get()), 1);
    ZSocket *novo = ZSocket_aceitaConexao(ouvinte.get(), 9);  // the port of later calls is ignored
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(ZSocket_conectou(novo), 1);
    EXPECT_EQ(ZSocket_getPorta(novo), porta);
    ZliberaObjeto(novo);
    EXPECT_TRUE(pvobjteste::fechou(cliente, pvobjteste::kSeguranca_ms));
    close(cliente);
}

TEST(Socket, PutcharNaoEsperaParaSempre) {
    Par par;  // the peer never reads
    const int fd = par.s->handle;
    const int pouco = 4096;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &pouco, sizeof pouco);
    setsockopt(par.peer, SOL_SOCKET, SO_RCVBUF, &pouco, sizeof pouco);
    const std::string bloco(1 << 16, 'm');
    while (send(fd, bloco.data(), bloco.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    pvobjteste::Acelerado acelerado;  // the 2 s pass in a fraction of that
    const pvobjteste::Pego p = captura([&] {
        for (int i = 0; i < 1000000; ++i) ZSocket_putchar(par.s.get(), 'x');  // the last room fills first
    });
    EXPECT_EQ(p.nome(), "ZExcRede");
    EXPECT_EQ(p.mensagem, "timeout no envio pelo socket");
}

}  // namespace
