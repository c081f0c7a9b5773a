// Test fixture of libpvsync: nginx serving a folder of its own (byte ranges, as zsync needs; zsync 0.6.2 hangs
// on lighttpd's answers to requests of several ranges), one process per test program, started at load time
// with a line at namespace scope:
//     const bool web_pronto = pvtest::ServidorWeb::global().ativo();
#ifndef PVTEST_SINC_H
#define PVTEST_SINC_H

#include <string>

#include "pvtest_tcp.h"

namespace pvtest {

class ServidorWeb {
public:
    static ServidorWeb &global();
    ~ServidorWeb();
    bool ativo() const { return porta_ > 0; }
    const std::string &motivo() const { return motivo_; }
    // "http://127.0.0.1:<port>".
    std::string url() const;
    // The served folder (absolute).
    const std::string &raiz() const { return raiz_; }
    void limpa() const;

private:
    ServidorWeb() = default;
    bool inicia();
    Processo processo_;
    int porta_ = 0;
    std::string pasta_;
    std::string raiz_;
    std::string motivo_;
    pid_t dono_ = -1;
};

}  // namespace pvtest

#endif  // PVTEST_SINC_H
