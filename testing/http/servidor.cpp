// The HTTP test fixtures: starting and stopping the stub and tinyproxy, reading the stub's journal, the PKI.
#include "pvtest_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace pvtest {
namespace {

// "stub_http.py" becomes pvtest::fonte("testing/http/stub_http.py").
std::string da_bancada(const std::string &arquivo) { return pvtest::fonte("testing/http/" + arquivo); }

// mkdir errors are ignored, so an existing folder is reused. The absolute path lets a child
// process find the folder whatever its own working folder. If getcwd fails, the path is relative
// to ".".
std::string pasta_absoluta(const std::string &nome) {
    char cwd[4096];
    const std::string base = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    mkdir((base + "/" + nome).c_str(), 0755);
    return base + "/" + nome;
}

bool igual_sem_caixa(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain
        // char could pass as negative values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string le_tudo(const std::string &caminho) {
    // Binary mode keeps the journal's bytes exact, because its field lengths count bytes.
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// Only the first header of that name counts. Spaces after the colon are skipped, so "Host:   x"
// gives "x" and "X-A:" gives "". Trailing spaces are kept.
std::string Pedido::cabecalho(const std::string &nome) const {
    for (const std::string &c : cabecalhos) {
        const size_t dois_pontos = c.find(':');
        if (dois_pontos != std::string::npos && igual_sem_caixa(c.substr(0, dois_pontos), nome)) {
            const size_t v = c.find_first_not_of(' ', dois_pontos + 1);
            return v == std::string::npos ? "" : c.substr(v);
        }
    }
    return "";
}

bool Pedido::tem_cabecalho(const std::string &nome) const {
    for (const std::string &c : cabecalhos) {
        const size_t dois_pontos = c.find(':');
        if (dois_pontos != std::string::npos && igual_sem_caixa(c.substr(0, dois_pontos), nome)) return true;
    }
    return false;
}

bool gera_pki(const std::string &pasta, Pki *pki) {
    const std::string p = pasta_absoluta(pasta);
    // The password is set before the script runs, because the script needs it. The paths are
    // filled in only on success.
    pki->senha_cliente = "senha-do-cliente";
    const std::string comando = "sh '" + da_bancada("gera_pki.sh") + "' '" + p + "' '" + pki->senha_cliente + "'";
    if (std::system(comando.c_str()) != 0) return false;
    pki->ca = p + "/ca.pem";
    pki->servidor_cert = p + "/servidor.pem";
    pki->servidor_chave = p + "/servidor.key";
    pki->cliente_pem = p + "/cliente.pem";
    return true;
}

bool ServidorHttp::inicia(const Tls *tls) { return inicia_script(da_bancada("stub_http.py"), tls); }

// para() first, so calling this again replaces a running stub. The per-process counter gives each
// start a fresh folder (stub_http_1, stub_http_2, …); forked cases continue from the value the
// counter had at the fork.
bool ServidorHttp::inicia_script(const std::string &script, const Tls *tls) {
    para();
    static int contador = 0;
    pasta_ = pasta_absoluta("stub_http_" + std::to_string(++contador));
    std::vector<std::string> args = {"python3", script, "--pasta", pasta_};
    if (tls != nullptr) {
        args.insert(args.end(), {"--certificado", tls->certificado, "--chave", tls->chave});
        if (!tls->ca.empty()) args.insert(args.end(), {"--ca", tls->ca});
        if (tls->cliente != Cliente::nenhum) {
            args.insert(args.end(), {"--cliente", tls->cliente == Cliente::exigido ? "exigido" : "opcional"});
        }
    }
    int saida = -1;
    pid_ = dispara(args, pasta_ + "/stub.err", &vida_, &saida);
    if (pid_ <= 0) return false;
    const std::string linha = primeira_linha(saida, kSeguranca_ms);
    close(saida);
    // A stub that never prints "PORTA <n>" within kSeguranca_ms is stopped, so no half-started
    // process stays around.
    if (std::sscanf(linha.c_str(), "PORTA %d", &porta_) != 1) {
        termina(&pid_, &vida_);
        return false;
    }
    return true;
}

bool ServidorHttp::inicia_compartilhado(const std::string &nome, const std::string &script) {
    para();
    pasta_ = pasta_do_par(nome) + "/stub";
    // A shared stub does not watch its standard input: the shared peer's watcher stops it after the program.
    const std::string linha =
        par_compartilhado(nome, {"python3", script, "--pasta", pasta_, "--compartilhado"}, kSeguranca_ms);
    return std::sscanf(linha.c_str(), "PORTA %d", &porta_) == 1;
}

void ServidorHttp::para() { termina(&pid_, &vida_); }

std::string ServidorHttp::endereco() const { return "127.0.0.1:" + std::to_string(porta_); }

// The script is written to a temporary file and then renamed over roteiro.json. POSIX rename
// replaces the file in one step, so the stub never reads a half-written script.
void ServidorHttp::roteiro(const std::string &json) const {
    const std::string temporario = pasta_ + "/roteiro.tmp";
    std::ofstream(temporario, std::ios::binary | std::ios::trunc) << json;
    std::rename(temporario.c_str(), (pasta_ + "/roteiro.json").c_str());
}

// The journal is a series of records. Each starts with a "PEDIDO" line, then has "name length"
// lines, each followed by that many bytes and one separator, and ends with "FIM". For example,
// "metodo 3\nGET\n" gives metodo "GET" and moves p forward by 4. Length prefixes let bodies
// contain newlines. A missing journal gives an empty list, and reading stops at the first line
// that is not "PEDIDO".
std::vector<Pedido> ServidorHttp::pedidos() const {
    const std::string d = le_tudo(pasta_ + "/pedidos");
    std::vector<Pedido> saida;
    size_t p = 0;
    auto linha = [&]() {
        const size_t fim = d.find('\n', p);
        const std::string l = d.substr(p, fim == std::string::npos ? std::string::npos : fim - p);
        p = fim == std::string::npos ? d.size() : fim + 1;
        return l;
    };
    while (p < d.size()) {
        if (linha() != "PEDIDO") break;
        Pedido pedido;
        for (;;) {
            const std::string cab = linha();
            if (cab == "FIM" || cab.empty()) break;
            const size_t espaco = cab.find(' ');
            const std::string nome = cab.substr(0, espaco);
            const size_t n = std::strtoul(cab.c_str() + espaco + 1, nullptr, 10);
            const std::string valor = d.substr(p, n);
            p += n + 1;
            if (nome == "metodo") pedido.metodo = valor;
            if (nome == "alvo") pedido.alvo = valor;
            if (nome == "caminho") pedido.caminho = valor;
            if (nome == "consulta") pedido.consulta = valor;
            if (nome == "versao") pedido.versao = valor;
            if (nome == "cabecalho") pedido.cabecalhos.push_back(valor);
            if (nome == "corpo") pedido.corpo = valor;
            if (nome == "cliente") pedido.cliente = valor;
        }
        saida.push_back(pedido);
    }
    return saida;
}

// Truncates the journal. The requests already read by pedidos() are unaffected.
void ServidorHttp::limpa() const { std::ofstream(pasta_ + "/pedidos", std::ios::trunc); }

bool ProxyHttp::inicia(const std::string &usuario, const std::string &senha) {
    para();
    // The port is chosen first because both the configuration and the folder name carry it.
    porta_ = porta_livre();
    const std::string pasta = pasta_absoluta("tinyproxy_" + std::to_string(porta_));
    const std::string cfg = pasta + "/tinyproxy.conf";
    std::ofstream arquivo(cfg);
    arquivo << "Port " << porta_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\nLogLevel Info\n";
    // Without a user the proxy asks for no authentication.
    if (!usuario.empty()) arquivo << "BasicAuth " << usuario << " " << senha << "\n";
    // Closing the file here, rather than when the function ends, ensures tinyproxy reads the whole
    // configuration.
    arquivo.close();
    // Under a shell that ends it when its standard input closes, so that it never outlives the test.
    pid_ = dispara({"sh", "-c", "tinyproxy -d -c \"$1\" & p=$!; cat >/dev/null; kill $p; wait $p", "sh", cfg},
                   pasta + "/tinyproxy.log", &vida_, nullptr);
    if (pid_ <= 0) return false;
    // The loop makes kSeguranca_ms/10 tries 10 ms apart, so it waits about kSeguranca_ms. The
    // configuration path is passed as $1, so it needs no quoting inside the script.
    for (int i = 0; i < kSeguranca_ms / 10; ++i) {
        if (aceita_conexao(porta_)) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child, so pid_ is cleared before termina and termina
            // is not handed a pid that is gone.
            pid_ = -1;
            termina(&pid_, &vida_);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    termina(&pid_, &vida_);
    return false;
}

void ProxyHttp::para() { termina(&pid_, &vida_); }

std::string ProxyHttp::endereco() const { return "127.0.0.1:" + std::to_string(porta_); }

}  // namespace pvtest
