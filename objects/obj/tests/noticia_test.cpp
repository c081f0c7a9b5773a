// News records, their text form, and reporters exchanging them over loopback (two processes).
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"
#include "rede.h"

using pvobjteste::captura;
using pvobjteste::kSeguranca_ms;
using pvobjteste::Objeto;
using pvobjteste::texto;

namespace {

// In the text form, fields are separated by ';' and an empty field ends the header, followed by
// the text and "\n\r\n". An unset channel prints as (null), and an empty cientes list prints
// nothing.
TEST(Noticia, TextoExato) {
    Objeto<ZNoticia> n(ZNoticia_rtti);
    ZNoticia_setQuando(n.get(), 100);
    ZNoticia_setOnde(n.get(), "A:5000");
    ZNoticia_setTexto(n.get(), "oi");
    Objeto<ZStream> s(ZStream_rtti);
    ZNoticia_gravaEmStream(n.get(), s.get());
    EXPECT_EQ(texto(s.get()), "quando=100;onde=A:5000;canal=(null);cientes=;;oi\n\r\n");

    Objeto<ZNoticia> lida(ZNoticia_rtti);
    EXPECT_FALSE(captura([&] { ZNoticia_leDeStream(lida.get(), s.get()); }).pegou);
    EXPECT_EQ(ZNoticia_getQuando(lida.get()), 100);
    EXPECT_STREQ(ZNoticia_getOnde(lida.get()), "A:5000");
    EXPECT_STREQ(ZNoticia_getTexto(lida.get()), "oi");

    // Recipients are written sorted, each followed by a comma (B:2 before Z:1). The origin counts
    // as already informed.
    ZNoticia_marcaComoDivulgada(n.get(), "Z:1");
    ZNoticia_marcaComoDivulgada(n.get(), "B:2");
    ZNoticia_setCanal(n.get(), "precos");
    ZNoticia_printf(n.get(), "item %d", 7);
    ZStream_clear(s.get());
    ZNoticia_gravaEmStream(n.get(), s.get());
    EXPECT_EQ(texto(s.get()), "quando=100;onde=A:5000;canal=precos;cientes=B:2,Z:1,;;item 7\n\r\n");
    EXPECT_EQ(ZNoticia_foiDivulgadaPara(n.get(), "A:5000"), 1);
    EXPECT_EQ(ZNoticia_foiDivulgadaPara(n.get(), "Z:1"), 1);
    EXPECT_EQ(ZNoticia_foiDivulgadaPara(n.get(), "C:3"), 0);

    // An origin without a port gets the writing thread's id.
    ZNoticia_setOnde(n.get(), "local");
    ZStream_clear(s.get());
    ZNoticia_gravaEmStream(n.get(), s.get());
    // Writing changes the stored origin itself, so getOnde afterwards includes the thread id.
    EXPECT_EQ(std::string(ZNoticia_getOnde(n.get())), "local:" + std::to_string(ZObThread_getCurrentThreadId()));
}

// Each malformed text throws. A field that is too long is rejected, but the later case shows 1,023
// bytes are accepted: 6 for "canal=" plus 1017.
TEST(Noticia, TextosMalFormados) {
    const struct {
        const char *caso;
        std::string texto;
        const char *mensagem;
    } casos[] = {
        {"campo sem =", "quando=1;lixo;;oi\n\r\n", "Noticia mal formada."},
        {"campo longo demais", "onde=" + std::string(1100, 'x') + ";;oi\n\r\n", "Noticia mal formada."},
        {"mais curto que o final", "quando=1;;\n\r", "Noticia mal formada."},
        {"acaba no cabecalho", "quando=1", "Tentativa de ler ap\xF3s o fim de ZStream."},
    };
    for (const auto &c : casos) {
        Objeto<ZNoticia> n(ZNoticia_rtti);
        Objeto<ZStream> s(ZStream_rtti);
        ZStream_putBloco(s.get(), c.texto.data(), static_cast<unsigned int>(c.texto.size()));
        EXPECT_EQ(captura([&] { ZNoticia_leDeStream(n.get(), s.get()); }).mensagem, c.mensagem) << c.caso;
    }
    // A field of exactly 1,023 bytes is still read.
    Objeto<ZNoticia> n(ZNoticia_rtti);
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_puts(s.get(), ("canal=" + std::string(1017, 'c') + ";cientes=a,b,c;;t\n\r\n").c_str());
    EXPECT_FALSE(captura([&] { ZNoticia_leDeStream(n.get(), s.get()); }).pegou);
    EXPECT_EQ(std::string(ZNoticia_getCanal(n.get())), std::string(1017, 'c'));
    EXPECT_EQ(ZMapa_tam(n->cientes), 2u);  // "c" has no "," after it
}

// What the local subscribers of this process received.
std::mutex trava;
// assinante fills this from reporter threads, hence the mutex. copia returns a snapshot taken
// under it.
std::vector<std::string> recebidas;

void assinante(ZNoticia *n) {
    std::lock_guard<std::mutex> g(trava);
    recebidas.push_back(ZNoticia_getTexto(n));
}

std::vector<std::string> copia() {
    std::lock_guard<std::mutex> g(trava);
    return recebidas;
}

// Waits on the real (monotonic) clock, also while the test runs the other clocks faster.
template <typename P>
bool ate(P pronto, int ms) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pronto()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        // Zyield lets the reporter threads progress between checks.
        Zyield();
    }
    return true;
}

bool espera_receber(size_t n, int ms) {
    return ate([n] { return copia().size() >= n; }, ms);
}

// Every reporter delivers to this process's collector. B uses port 0, and its records show it as
// B:0.
ZReporter *novo_reporter(const char *nome, int porta) {
    ZReporter *r = nullptr;
    ZalocaObjeto(&r, ZReporter_rtti);
    ZReporter_setNome(r, nome);
    ZReporter_setPorta(r, porta);
    ZReporter_registraAssinante(r, assinante);
    return r;
}

// Connected once the entry for the address in saida holds a non-null value. The load is atomic
// because the reporter thread sets it.
bool conectado(ZReporter *r, const std::string &endereco) {
    return ate(
        [&] {
            ZMapaIt e = ZMapa_busca(r->saida, endereco.c_str());
            return e != nullptr && __atomic_load_n(&e->valor, __ATOMIC_ACQUIRE) != nullptr;
        },
        kSeguranca_ms);
}

// B in a process of its own: subscribes to A, publishes once, and ends with 0 when it got exactly A's record.
[[noreturn]] void processo_b(int porta) {
    const std::string endereco = "127.0.0.1:" + std::to_string(porta);
    ZReporter *b = novo_reporter("B", 0);
    ZReporter_assina(b, endereco.c_str());
    ZObThread_start(&b->thread);
    int rc = conectado(b, endereco) ? 0 : 10;
    ZReporter_divulga(b, "de %s", "B");
    if (rc == 0 && !espera_receber(1, kSeguranca_ms)) rc = 11;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // an echo would arrive meanwhile
    ZliberaObjeto(b);
    if (rc == 0 && copia() != std::vector<std::string>{"de A"}) rc = 12;
    _exit(rc);
}

// The fork comes before any thread is started. A waits for B's record, then publishes its own, and
// the parent then polls for B's exit status.
TEST(Reporter, DoisProcessosTrocamNoticiasSemEco) {
    const int porta = pvobjteste::porta_livre();
    const pid_t filho = fork();  // before any thread of this process: B retries until A listens
    if (filho == 0) processo_b(porta);
    ASSERT_GT(filho, 0);
    ZReporter *a = novo_reporter("A", porta);
    // estaSozinho is 1 before any peer has connected and 0 once B is known.
    EXPECT_EQ(ZReporter_estaSozinho(a), 1);
    ZObThread_start(&a->thread);
    ASSERT_TRUE(espera_receber(1, kSeguranca_ms));
    EXPECT_EQ(ZReporter_estaSozinho(a), 0);
    ZReporter_divulga(a, "de A");
    int status = -1;
    // Polls every 10 ms for up to kSeguranca_ms; a child still running after that is killed.
    for (int i = 0; i < kSeguranca_ms / 10 && waitpid(filho, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!WIFEXITED(status)) kill(filho, SIGKILL);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(copia(), std::vector<std::string>{"de B"});
    // A's incoming map holds one entry, keyed by B's name.
    ASSERT_EQ(ZMapa_tam(a->entrada), 1u);
    EXPECT_EQ(std::string(ZMapaIt_getChave(ZMapa_inicio(a->entrada))).rfind("B:", 0), 0u);
    ZliberaObjeto(a);
}

// Connects raw to A and checks its greeting, which carries its name and port.
int conecta_e_sauda(int porta, const std::string &saudacao) {
    const int fd = pvobjteste::conecta(porta);
    const std::string dele = pvobjteste::linha(fd);
    EXPECT_EQ(dele, "Reporter v1 A:" + std::to_string(porta) + "\r\n");
    if (!saudacao.empty()) pvobjteste::envia(fd, saudacao);
    return fd;
}

// A raw client that never greets still receives what B publishes through A: a decimal length line,
// then the record.
TEST(Reporter, OuvinteSilenciosoRecebeOsEncaminhamentos) {
    pvobjteste::Acelerado acelerado;  // the greeting that never comes is waited for 1 s
    const int porta = pvobjteste::porta_livre();
    ZReporter *a = novo_reporter("A", porta);
    ZObThread_start(&a->thread);
    const int silencioso = conecta_e_sauda(porta, "");
    ZReporter *b = novo_reporter("B", 0);
    ZReporter_assina(b, ("127.0.0.1:" + std::to_string(porta)).c_str());
    ZObThread_start(&b->thread);
    ASSERT_TRUE(conectado(b, "127.0.0.1:" + std::to_string(porta)));
    ZNoticia *n = nullptr;
    ZalocaObjeto(&n, ZNoticia_rtti);
    ZNoticia_setTexto(n, "oi");
    ZNoticia_setCanal(n, "c1");
    ZReporter_divulgaNoticia(b, n);
    const std::string tamanho = pvobjteste::linha(silencioso);
    ASSERT_FALSE(tamanho.empty());
    const int n_bytes = std::stoi(tamanho);
    std::string registro;
    // Lines are joined until the declared length is reached; an empty read ends the loop early.
    while (static_cast<int>(registro.size()) < n_bytes) {
        const std::string parte = pvobjteste::linha(silencioso);
        if (parte.empty()) break;
        registro += parte;
    }
    EXPECT_EQ(static_cast<int>(registro.size()), n_bytes);
    EXPECT_EQ(registro.rfind("quando=", 0), 0u) << registro;
    EXPECT_NE(registro.find(";onde=B:0;canal=c1;cientes="), std::string::npos) << registro;
    EXPECT_NE(registro.find(";;oi\n\r\n"), std::string::npos) << registro;
    EXPECT_TRUE(espera_receber(1, kSeguranca_ms));
    EXPECT_EQ(copia(), std::vector<std::string>{"oi"});  // A's subscriber; B's own never comes back
    close(silencioso);
    ZliberaObjeto(b);
    ZliberaObjeto(a);
}

// A must close the connection of each hostile peer, from a wrong greeting to a length line or
// record that breaks the limits.
TEST(Reporter, ParesHostisSaoDerrubados) {
    const int porta = pvobjteste::porta_livre();
    ZReporter *a = novo_reporter("A", porta);
    ZObThread_start(&a->thread);
    const std::string saudacao = "Reporter v1 H:1\r\n";
    const struct {
        const char *caso;
        std::string saudacao;
        std::string depois;
    } casos[] = {
        {"saudacao errada", "GET / HTTP/1.0\r\n", ""},
        {"saudacao sem nome", "Reporter v1\r\n", ""},
        {"tamanho nao decimal", saudacao, "abc\r\n"},
        {"tamanho acima de 1 MiB", saudacao, "1048577\r\n"},
        {"linha de tamanho sem fim", saudacao, std::string(40, '9')},
        {"campo sem =", saudacao, "9\r\nabc;;x\n\r\n"},
        {"campo longo demais", saudacao, "1100\r\nonde=" + std::string(1095, 'x')},
        {"mais curto que o final", saudacao, "11\r\nquando=1;;x"},
    };
    for (const auto &c : casos) {
        const int fd = conecta_e_sauda(porta, c.saudacao);
        pvobjteste::envia(fd, c.depois);
        EXPECT_TRUE(pvobjteste::fechou(fd, kSeguranca_ms)) << c.caso;
        close(fd);
    }
    // A second connection under the same name replaces and closes the first.
    // A greets one connection at a time: the second hears A only once A has kept the first.
    const int primeiro = conecta_e_sauda(porta, "Reporter v1 X:1\r\n");
    const int segundo = conecta_e_sauda(porta, "Reporter v1 X:1\r\n");
    EXPECT_TRUE(pvobjteste::fechou(primeiro, kSeguranca_ms));
    close(primeiro);
    close(segundo);
    // No record from these peers reached a subscriber.
    EXPECT_TRUE(copia().empty());
    ZliberaObjeto(a);
}

}  // namespace
