// What the tests of both builds share: a handle made and freed with the case (over the context of the build
// header included first), amounts, files, and configuration files that point the providers at the loopback
// servers.
#ifndef TESTE_COMUM_H
#define TESTE_COMUM_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "pvfimtrn.h"
#include "pvtest_valor.h"

namespace teste {

// The build's initialisation of a test's handle (each build's test header defines it).
inline int inicializa(ZFIMTRN_HANDLE *h, uint32_t tratamento);

// A handle made by ZFIMTRN_cria and freed at the end of the case.
struct Handle {
    ZFIMTRN_HANDLE h{};
    Handle() { ZFIMTRN_cria(&h); }
    explicit Handle(uint32_t tratamento) : Handle() { EXPECT_EQ(inicializa(&h, tratamento), 1); }
    ~Handle() { ZFIMTRN_destroi(&h); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    template <class Ctx = ZFIMTRN_CTX>
    Ctx &c() {
        return *h.ctx;
    }
    ZFIMTRN_HANDLE *operator&() { return &h; }
};

// An amount of that many cents.
struct Valor {
    VALOR v{};
    explicit Valor(int64_t centavos = 0) { pvtest::grava(v, centavos); }
    const uint8_t *operator&() const { return v; }
};

inline int64_t centavos(const uint8_t *v) { return pvtest::unidades(v); }

inline void grava(const std::string &arquivo, const std::string &texto) {
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
}

inline std::string le(const std::string &arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The configuration of a TCP provider at that port: one attempt, a short time-out.
inline void cfg_tcp(const std::string &arquivo, int porta, const std::string &mais = "") {
    grava(arquivo, "IP=127.0.0.1\nPORT=" + std::to_string(porta) + "\nTIMEOUT=2\nTENTATIVAS=1\n" + mais);
}

// The common layer of an HTTP provider's configuration files (prefix + "0000.CFG") at that port.
inline void cfg_http(const std::string &prefixo, int porta, const std::string &mais = "") {
    grava(prefixo + "0000.CFG", "endereco=127.0.0.1:" + std::to_string(porta) + "\ntimeout=10\n" + mais);
}

}  // namespace teste

#endif  // TESTE_COMUM_H
