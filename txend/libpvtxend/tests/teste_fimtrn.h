// What the tests of the newer build share: a handle made and freed with the case, amounts, files, the HTTP
// client's log, and configuration files that point the providers at the loopback servers.
#ifndef TESTE_FIMTRN_H
#define TESTE_FIMTRN_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "pvtest_logs.h"
#include "pvtest_valor.h"
#include "pvtxend.h"

namespace teste {

// A handle made by ZFIMTRN_cria and freed at the end of the case.
struct Handle {
    ZFIMTRN_HANDLE h{};
    Handle() { ZFIMTRN_cria(&h); }
    explicit Handle(uint32_t tratamento) : Handle() { EXPECT_EQ(ZFIMTRN_inicializou_com_valor(&h, tratamento), 1); }
    ~Handle() { ZFIMTRN_destroi(&h); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ZFIMTRN_CTX &c() { return *h.ctx; }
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

// What the providers logged (the HTTP client's log channel).
inline std::string log_zurl() { return pvtest::logs_da_pasta("LGZURL"); }

// The configuration of a TCP provider at that port: one attempt, a short time-out.
inline void cfg_tcp(const std::string &arquivo, int porta, const std::string &mais = "") {
    grava(arquivo, "IP=127.0.0.1\nPORT=" + std::to_string(porta) + "\nTIMEOUT=2\nTENTATIVAS=1\n" + mais);
}

// The common layer of an HTTP provider's configuration files (prefix + "0000.CFG") at that port.
inline void cfg_http(const std::string &prefixo, int porta, const std::string &mais = "") {
    grava(prefixo + "0000.CFG", "endereco=127.0.0.1:" + std::to_string(porta) + "\ntimeout=10\n" + mais);
}

}  // namespace teste

#endif  // TESTE_FIMTRN_H
