// Test fixtures of the FTP client: a pyftpdlib server, vsftpd and an sshd, each one process per test program, each
// serving a folder of its own under /tmp. A test program starts them at load time, in the process its cases
// are forked from, with a line at namespace scope:
//     const bool ftp_pronto = pvtest::ServidorFtp::global().ativo();
#ifndef PVTEST_FTP_H
#define PVTEST_FTP_H

#include <string>

#include "pvtest_tcp.h"

namespace pvtest {

// pyftpdlib with the user "pdv", password "segredo", every right over raiz().
class ServidorFtp {
public:
    static ServidorFtp &global();
    ~ServidorFtp();
    bool ativo() const { return porta_ > 0; }
    int porta() const { return porta_; }
    // "ftp://127.0.0.1:<port>".
    std::string url() const;
    // The served folder (absolute, no trailing '/').
    const std::string &raiz() const { return raiz_; }
    // Empties the served folder (each case starts with it empty).
    void limpa() const;

private:
    ServidorFtp() = default;
    Processo processo_;
    int porta_ = 0;
    std::string raiz_;
    pid_t dono_ = -1;
};

// vsftpd, a second real server with its own listing format and name handling: anonymous login ("anonymous",
// any password) with every right over raiz(), running as the user that starts it. When it cannot run, motivo()
// says why (its cases skip with it).
class ServidorVsftpd {
public:
    static ServidorVsftpd &global();
    ~ServidorVsftpd();
    bool ativo() const { return porta_ > 0; }
    const std::string &motivo() const { return motivo_; }
    // "ftp://127.0.0.1:<port>/" and raiz() (the server's paths are the machine's own: no chroot).
    std::string url() const;
    const std::string &raiz() const { return raiz_; }
    void limpa() const;

private:
    ServidorVsftpd() = default;
    bool inicia();
    Processo processo_;
    int porta_ = 0;
    std::string pasta_;
    std::string raiz_;
    std::string motivo_;
    pid_t dono_ = -1;
};

// sshd with a key login of the running user; the key and the server's known host line live in home(), which a
// case makes its HOME. When it cannot run, motivo() says why (the SFTP cases skip with it).
class ServidorSftp {
public:
    static ServidorSftp &global();
    ~ServidorSftp();
    bool ativo() const { return porta_ > 0; }
    const std::string &motivo() const { return motivo_; }
    // "sftp://127.0.0.1:<port>".
    std::string url() const;
    const std::string &raiz() const { return raiz_; }
    const std::string &home() const { return home_; }
    const std::string &usuario() const { return usuario_; }
    void limpa() const;

private:
    ServidorSftp() = default;
    bool inicia();
    Processo processo_;
    int porta_ = 0;
    std::string pasta_;
    std::string raiz_;
    std::string home_;
    std::string usuario_;
    std::string motivo_;
    pid_t dono_ = -1;
};

// Removes a folder and everything in it.
void apaga_arvore(const std::string &pasta);

}  // namespace pvtest

#endif  // PVTEST_FTP_H
