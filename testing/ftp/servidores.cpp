// The FTP and SFTP fixtures: pyftpdlib, vsftpd and sshd started once per test program, their folders and keys.
#include "pvtest_ftp.h"

#include <dirent.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace pvtest {
namespace {

std::string fonte(const std::string &arquivo) {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return std::string(raiz != nullptr ? raiz : ".") + "/testing/ftp/" + arquivo;
}

std::string pasta_temporaria(const char *modelo) {
    std::string nome = std::string("/tmp/") + modelo + ".XXXXXX";
    return mkdtemp(nome.data()) != nullptr ? nome : "";
}

// The child's first line ("PORTA <n>"), waited for at most the given milliseconds.
int porta_anunciada(int fd, int milissegundos) {
    std::string linha;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
    while (linha.find('\n') == std::string::npos && std::chrono::steady_clock::now() < fim) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        linha.append(buf, static_cast<size_t>(n));
    }
    int porta = 0;
    return std::sscanf(linha.c_str(), "PORTA %d", &porta) == 1 ? porta : 0;
}

// Waits until a server started on the port listens: true, or false when it never does.
bool escuta(int porta) {
    for (int i = 0; i < 1000; ++i) {
        if (!pode_usar("127.0.0.1", porta)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool roda(const std::string &comando) { return std::system((comando + " >/dev/null 2>&1").c_str()) == 0; }

std::string le(const std::string &arquivo) {
    std::ifstream in(arquivo);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a server that does not read its standard input behind a shell that does, and stops the server when
// that input closes: true once it listens on the port, else false with the reason and the server's log.
bool inicia_servidor(Processo &processo, const std::string &comando, const std::string &log, int porta,
                     const char *nome, std::string *motivo) {
    if (!processo.inicia({"/bin/sh", "-c", comando + " & p=$!; cat >/dev/null; kill $p"}, log, nullptr)) {
        *motivo = std::string(nome) + " could not be started";
        return false;
    }
    if (escuta(porta)) return true;
    *motivo = std::string(nome) + " did not listen: " + le(log);
    return false;
}

void esvazia(const std::string &pasta) {
    DIR *d = opendir(pasta.c_str());
    if (d == nullptr) return;
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string caminho = pasta + "/" + e->d_name;
        struct stat st;
        if (lstat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            apaga_arvore(caminho);
        } else {
            unlink(caminho.c_str());
        }
    }
    closedir(d);
}

}  // namespace

void apaga_arvore(const std::string &pasta) {
    if (pasta.empty()) return;
    chmod(pasta.c_str(), 0700);
    esvazia(pasta);
    rmdir(pasta.c_str());
}

ServidorFtp &ServidorFtp::global() {
    static ServidorFtp servidor;
    static const bool iniciou = [] {
        servidor.dono_ = getpid();
        servidor.raiz_ = pasta_temporaria("pvftp");
        if (servidor.raiz_.empty()) return false;
        int saida = -1;
        if (!servidor.processo_.inicia({"/usr/bin/python3", fonte("servidor_ftp.py"), servidor.raiz_, "pdv", "segredo"},
                                       "/dev/null", &saida)) {
            return false;
        }
        servidor.porta_ = porta_anunciada(saida, 20000);
        close(saida);
        return servidor.porta_ > 0;
    }();
    (void)iniciou;
    return servidor;
}

ServidorFtp::~ServidorFtp() {
    processo_.para();
    if (getpid() == dono_) apaga_arvore(raiz_);
}

std::string ServidorFtp::url() const { return "ftp://127.0.0.1:" + std::to_string(porta_); }

void ServidorFtp::limpa() const { esvazia(raiz_); }

ServidorVsftpd &ServidorVsftpd::global() {
    static ServidorVsftpd servidor;
    static const bool iniciou = servidor.inicia();
    (void)iniciou;
    return servidor;
}

bool ServidorVsftpd::inicia() {
    dono_ = getpid();
    if (access("/usr/sbin/vsftpd", X_OK) != 0) {
        motivo_ = "no /usr/sbin/vsftpd (vsftpd)";
        return false;
    }
    pasta_ = pasta_temporaria("pvvsftpd");
    raiz_ = pasta_ + "/raiz";
    if (pasta_.empty() || mkdir(raiz_.c_str(), 0755) != 0) {
        motivo_ = "its folders could not be made";
        return false;
    }
    const int porta = porta_livre();
    {
        // In the foreground, as the running user (no chroot, no privilege), anonymous with every write right.
        std::ofstream cfg(pasta_ + "/vsftpd.conf");
        cfg << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << porta << "\n"
            << "background=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
            << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" << raiz_ << "\n"
            << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
            << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
            << "pasv_enable=YES\npasv_address=127.0.0.1\nxferlog_enable=NO\ndirmessage_enable=NO\n"
            << "vsftpd_log_file=" << pasta_ << "/vsftpd.log\n";
    }
    if (!inicia_servidor(processo_, "/usr/sbin/vsftpd " + pasta_ + "/vsftpd.conf", pasta_ + "/saida.log", porta,
                         "vsftpd", &motivo_)) {
        return false;
    }
    porta_ = porta;
    return true;
}

ServidorVsftpd::~ServidorVsftpd() {
    processo_.para();
    if (getpid() == dono_) apaga_arvore(pasta_);
}

// Without a chroot the server's paths are the machine's own: the URL names the served folder from the root.
std::string ServidorVsftpd::url() const { return "ftp://127.0.0.1:" + std::to_string(porta_) + "/" + raiz_; }

void ServidorVsftpd::limpa() const { esvazia(raiz_); }

ServidorSftp &ServidorSftp::global() {
    static ServidorSftp servidor;
    static const bool iniciou = servidor.inicia();
    (void)iniciou;
    return servidor;
}

bool ServidorSftp::inicia() {
    dono_ = getpid();
    if (access("/usr/sbin/sshd", X_OK) != 0) {
        motivo_ = "no /usr/sbin/sshd (openssh-server)";
        return false;
    }
    const passwd *pw = getpwuid(getuid());
    if (pw == nullptr) {
        motivo_ = "the running user has no name";
        return false;
    }
    usuario_ = pw->pw_name;
    pasta_ = pasta_temporaria("pvsftp");
    raiz_ = pasta_ + "/raiz";
    home_ = pasta_ + "/home";
    const std::string ssh = home_ + "/.ssh";
    if (pasta_.empty() || mkdir(raiz_.c_str(), 0755) != 0 || mkdir(home_.c_str(), 0700) != 0 ||
        mkdir(ssh.c_str(), 0700) != 0) {
        motivo_ = "its folders could not be made";
        return false;
    }
    // A PEM key in the client's default place (libcurl's SSH back end reads $HOME/.ssh/id_rsa whatever its
    // kind): ECDSA, as libssh2 signs with RSA only by SHA-1, which sshd refuses.
    if (!roda("ssh-keygen -q -t ed25519 -N '' -f " + pasta_ + "/chave_servidor") ||
        !roda("ssh-keygen -q -t ecdsa -b 256 -m PEM -N '' -f " + ssh + "/id_rsa")) {
        motivo_ = "ssh-keygen failed";
        return false;
    }
    porta_ = 0;
    const int porta = porta_livre();
    {
        std::ofstream(pasta_ + "/authorized_keys") << le(ssh + "/id_rsa.pub");
        std::ofstream(ssh + "/known_hosts") << "[127.0.0.1]:" << porta << " " << le(pasta_ + "/chave_servidor.pub");
        std::ofstream cfg(pasta_ + "/sshd_config");
        cfg << "Port " << porta << "\nListenAddress 127.0.0.1\nHostKey " << pasta_ << "/chave_servidor\n"
            << "PidFile " << pasta_ << "/sshd.pid\nAuthorizedKeysFile " << pasta_ << "/authorized_keys\n"
            << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
            << "PermitRootLogin prohibit-password\nUsePAM no\nStrictModes no\nSubsystem sftp internal-sftp\n";
    }
    // sshd's privilege separation needs its folder, which only its service would otherwise make.
    if (getuid() == 0) mkdir("/run/sshd", 0755);
    if (!inicia_servidor(processo_, "/usr/sbin/sshd -D -e -f " + pasta_ + "/sshd_config", pasta_ + "/sshd.log", porta,
                         "sshd", &motivo_)) {
        return false;
    }
    porta_ = porta;
    return true;
}

ServidorSftp::~ServidorSftp() {
    processo_.para();
    if (getpid() == dono_) apaga_arvore(pasta_);
}

std::string ServidorSftp::url() const { return "sftp://127.0.0.1:" + std::to_string(porta_); }

void ServidorSftp::limpa() const { esvazia(raiz_); }

}  // namespace pvtest
