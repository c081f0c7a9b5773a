// Test fixtures of the FTP client: a pyftpdlib server, vsftpd and an sshd, each one process per test program, each
// serving a folder of its own under /tmp. A test program starts them at load time, in the process its cases
// are forked from, with a line at namespace scope:
//     const bool ftp_pronto = pvtest::ServidorFtp::global().ativo();
#ifndef PVTEST_FTP_H
#define PVTEST_FTP_H

#include <string>

#include "pvtest_tcp.h"

namespace pvtest {

// What every server of these fixtures has: its process, its port (0 while it does not run), the folder made for it
// (removed with everything in it by the process that started it, never by a forked case) and why it did not start.
class ServidorDoPrograma {
public:
    bool ativo() const { return porta_ > 0; }
    int porta() const { return porta_; }
    const std::string &motivo() const { return motivo_; }
    // The served folder (absolute, no trailing '/').
    const std::string &raiz() const { return raiz_; }

protected:
    ServidorDoPrograma() = default;
    ~ServidorDoPrograma();
    ServidorDoPrograma(const ServidorDoPrograma &) = delete;
    ServidorDoPrograma &operator=(const ServidorDoPrograma &) = delete;
    // Makes the server's folder under /tmp and notes the process that owns it; false (and the reason) when it
    // cannot.
    bool cria_pasta(const char *modelo);
    // Starts a server that does not read its standard input behind a shell that does (the server stops when that
    // input closes): true once it listens on the port, else false with the reason and the server's log.
    bool inicia_servidor(const std::string &comando, const std::string &log, int porta, const char *nome);

    Processo processo_;
    int porta_ = 0;
    std::string pasta_;
    std::string raiz_;
    std::string motivo_;
    pid_t dono_ = -1;
};

// pyftpdlib with the user "pdv", password "segredo", every right over raiz().
class ServidorFtp : public ServidorDoPrograma {
public:
    static ServidorFtp &global();
    // "ftp://127.0.0.1:<port>".
    std::string url() const;
    // Empties the served folder (each case starts with it empty).
    void limpa() const;

private:
    ServidorFtp() = default;
    bool inicia();
};

// vsftpd, a second real server with its own listing format and name handling: anonymous login ("anonymous",
// any password) with every right over raiz(), running as the user that starts it. When it cannot run, motivo()
// says why (its cases skip with it).
class ServidorVsftpd : public ServidorDoPrograma {
public:
    static ServidorVsftpd &global();
    // "ftp://127.0.0.1:<port>/" and raiz() (the server's paths are the machine's own: no chroot).
    std::string url() const;
    void limpa() const;

private:
    ServidorVsftpd() = default;
    bool inicia();
};

// sshd with a key login of the running user; the key and the server's known host line live in home(), which a
// case makes its HOME. When it cannot run, motivo() says why (the SFTP cases skip with it).
class ServidorSftp : public ServidorDoPrograma {
public:
    static ServidorSftp &global();
    // "sftp://127.0.0.1:<port>".
    std::string url() const;
    const std::string &home() const { return home_; }
    const std::string &usuario() const { return usuario_; }
    void limpa() const;

private:
    ServidorSftp() = default;
    bool inicia();
    std::string home_;
    std::string usuario_;
};

// Removes a folder and everything in it.
void apaga_arvore(const std::string &pasta);

}  // namespace pvtest

#endif  // PVTEST_FTP_H
