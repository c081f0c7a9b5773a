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

// Resolves a file of this folder from PV_SOURCE_DIR, or from the current folder when that is
// unset; with PV_SOURCE_DIR=/src, "servidor_ftp.py" gives "/src/testing/ftp/servidor_ftp.py".
std::string fonte(const std::string &arquivo) {
    const char *raiz = std::getenv("PV_SOURCE_DIR");
    return std::string(raiz != nullptr ? raiz : ".") + "/testing/ftp/" + arquivo;
}

// The child's first line ("PORTA <n>"), waited for at most the given milliseconds.
int porta_anunciada(int fd, int milissegundos) {
    // Reads in 100 ms poll slices until a newline arrives, the child closes its end (read gives
    // 0), or the deadline passes. Anything after the first line is read but ignored, and a line
    // that does not parse gives 0, which callers take as a server that did not start.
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
    // 200 tries 5 ms apart make one second, so the wait lasts about kSeguranca_s seconds. The
    // server counts as listening as soon as pode_usar stops reporting the port as usable.
    for (int i = 0; i < kSeguranca_s * 200; ++i) {  // 5 ms apart
        if (!pode_usar("127.0.0.1", porta)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Output is discarded. The result is true only when the shell exits with status 0.
bool roda(const std::string &comando) { return std::system((comando + " >/dev/null 2>&1").c_str()) == 0; }

// A missing or unreadable file gives "".
std::string le(const std::string &arquivo) {
    std::ifstream in(arquivo);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void esvazia(const std::string &pasta) {
    DIR *d = opendir(pasta.c_str());
    if (d == nullptr) return;
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string caminho = pasta + "/" + e->d_name;
        struct stat st;
        // lstat, not stat, so a link to a folder is unlinked rather than followed into its target.
        if (lstat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            apaga_arvore(caminho);
        } else {
            unlink(caminho.c_str());
        }
    }
    closedir(d);
}

}  // namespace

// An empty name does nothing. The chmod comes first so that a folder a test left without write or
// search permission can still be listed and emptied. esvazia calls back here for subfolders, so
// every level gets the same treatment.
void apaga_arvore(const std::string &pasta) {
    if (pasta.empty()) return;
    chmod(pasta.c_str(), 0700);
    esvazia(pasta);
    rmdir(pasta.c_str());
}

ServidorDoPrograma::~ServidorDoPrograma() {
    processo_.para();
    // Forked case processes inherit this static and run its destructor when they exit. The pid
    // check keeps them from deleting the folder that later cases still use, so only the process
    // that made it removes it.
    if (getpid() == dono_) apaga_arvore(pasta_);
}

// Records the owning pid for the destructor. mkdtemp replaces the X's in place, for example
// "/tmp/pvftp.XXXXXX" becomes "/tmp/pvftp.k3Zq9a", which is why the name is built in a writable
// string.
bool ServidorDoPrograma::cria_pasta(const char *modelo) {
    dono_ = getpid();
    std::string nome = std::string("/tmp/") + modelo + ".XXXXXX";
    if (mkdtemp(nome.data()) == nullptr) {
        motivo_ = "its folder could not be made";
        return false;
    }
    pasta_ = nome;
    return true;
}

bool ServidorDoPrograma::inicia_servidor(const std::string &comando, const std::string &log, int porta,
                                         const char *nome) {
    // The server runs in the background of a shell that waits on its standard input with cat and
    // kills the server once that input closes, so the server cannot outlive the test program.
    if (!processo_.inicia({"/bin/sh", "-c", comando + " & p=$!; cat >/dev/null; kill $p"}, log, nullptr)) {
        motivo_ = std::string(nome) + " could not be started";
        return false;
    }
    if (!escuta(porta)) {
        // The server's own output is appended to the reason, so a skipped case shows why the
        // server never bound the port.
        motivo_ = std::string(nome) + " did not listen: " + le(log);
        return false;
    }
    // porta_ is set only here, after the port answers, so ativo() stays false for any failure
    // above.
    porta_ = porta;
    return true;
}

ServidorFtp &ServidorFtp::global() {
    // Function-local statics: the first call starts the server once and later calls reuse it. A
    // failed start leaves porta_ at 0, and the result is not checked because callers read ativo()
    // and motivo().
    static ServidorFtp servidor;
    static const bool iniciou = servidor.inicia();
    (void)iniciou;
    return servidor;
}

bool ServidorFtp::inicia() {
    if (!cria_pasta("pvftp")) return false;
    raiz_ = pasta_;
    int saida = -1;
    if (!processo_.inicia({"/usr/bin/python3", fonte("servidor_ftp.py"), raiz_, "pdv", "segredo"}, "/dev/null",
                          &saida)) {
        motivo_ = "pyftpdlib could not be started";
        return false;
    }
    // The port is whatever the script announces on its standard output. No announcement within
    // kSeguranca_s seconds leaves porta_ at 0.
    porta_ = porta_anunciada(saida, kSeguranca_s * 1000);
    close(saida);
    return porta_ > 0;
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
    if (access("/usr/sbin/vsftpd", X_OK) != 0) {
        motivo_ = "no /usr/sbin/vsftpd (vsftpd)";
        return false;
    }
    if (!cria_pasta("pvvsftpd")) return false;
    // The served root is a subfolder, so the configuration and logs in pasta_ stay outside it and
    // limpa() never deletes them.
    raiz_ = pasta_ + "/raiz";
    if (mkdir(raiz_.c_str(), 0755) != 0) {
        motivo_ = "its folders could not be made";
        return false;
    }
    // The port must be picked before the configuration is written, because the configuration
    // carries it.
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
    // The ofstream above has been closed at the end of its block, so vsftpd reads a complete
    // configuration.
    return inicia_servidor("/usr/sbin/vsftpd " + pasta_ + "/vsftpd.conf", pasta_ + "/saida.log", porta, "vsftpd");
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
    if (access("/usr/sbin/sshd", X_OK) != 0) {
        motivo_ = "no /usr/sbin/sshd (openssh-server)";
        return false;
    }
    const passwd *pw = getpwuid(getuid());
    if (pw == nullptr) {
        motivo_ = "the running user has no name";
        return false;
    }
    // The name is kept for usuario(), the login the SFTP cases use.
    usuario_ = pw->pw_name;
    if (!cria_pasta("pvsftp")) return false;
    raiz_ = pasta_ + "/raiz";
    home_ = pasta_ + "/home";
    const std::string ssh = home_ + "/.ssh";
    // The home and .ssh folders get mode 0700, matching what ssh clients expect of a private key
    // folder.
    if (mkdir(raiz_.c_str(), 0755) != 0 || mkdir(home_.c_str(), 0700) != 0 ||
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
    // porta_ is reset so ativo() stays false until inicia_servidor confirms that sshd listens.
    porta_ = 0;
    const int porta = porta_livre();
    {
        // Each temporary ofstream is flushed and closed at the end of its statement. The
        // known_hosts line uses the "[host]:port" form that OpenSSH uses for a non-default port,
        // which is why it can only be written once the port is known.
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
    // -D keeps sshd in the foreground under the shell wrapper, and -e sends its log to standard
    // error, which ends up in sshd.log.
    return inicia_servidor("/usr/sbin/sshd -D -e -f " + pasta_ + "/sshd_config", pasta_ + "/sshd.log", porta, "sshd");
}

std::string ServidorSftp::url() const { return "sftp://127.0.0.1:" + std::to_string(porta_); }

// Empties only the served root. The keys and the configuration in pasta_ survive between cases.
void ServidorSftp::limpa() const { esvazia(raiz_); }

}  // namespace pvtest
