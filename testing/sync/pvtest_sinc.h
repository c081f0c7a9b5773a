// Test fixture of libpvsync: nginx serving a folder of its own (byte ranges, as zsync needs; zsync 0.6.2 hangs
// on lighttpd's answers to requests of several ranges), one process per test program, started at load time
// with a line at namespace scope:
//     const bool web_pronto = pvtest::ServidorWeb::global().ativo();
#ifndef PVTEST_SINC_H
#define PVTEST_SINC_H

#include <string>

#include "pvtest_ftp.h"

namespace pvtest {

class ServidorWeb : public ServidorDoPrograma {
public:
    static ServidorWeb &global();
    // "http://127.0.0.1:<port>".
    std::string url() const;
    void limpa() const;

private:
    ServidorWeb() = default;
    bool inicia();
};

}  // namespace pvtest

#endif  // PVTEST_SINC_H
