// The WebSocket peers of the tests (par_ws.py on python3-websockets, par_ws.js on node-ws): how to start their
// clients, and their echo servers shared by the cases of a test program.
#ifndef PVTEST_PARES_WS_H
#define PVTEST_PARES_WS_H

#include <cstdio>
#include <string>
#include <vector>

#include "pvtest_pares.h"

namespace pvtest {

enum class ParWs { python, node };

inline std::vector<std::string> comando_par(ParWs par) {
    if (par == ParWs::python) return {"/usr/bin/python3", fonte("testing/websocket/par_ws.py")};
    return {"node", fonte("testing/websocket/par_ws.js")};
}

// Debian's node modules (ws, https-proxy-agent) for the node peer.
inline std::vector<std::string> ambiente_par() { return {"NODE_PATH=/usr/share/nodejs"}; }

// The port of the peer's echo server for this test program (0 when it did not come up).
inline int servidor_par(ParWs par) {
    std::vector<std::string> c = comando_par(par);
    c.push_back("servidor");
    const std::string linha =
        par_compartilhado(par == ParWs::python ? "ws_python" : "ws_node", c, kSeguranca_ms, ambiente_par());
    int porta = 0;
    return std::sscanf(linha.c_str(), "PORTA %d", &porta) == 1 ? porta : 0;
}

// The arguments of the peer's client: URL, options, then the steps.
inline std::vector<std::string> cliente_par(ParWs par, const std::vector<std::string> &resto) {
    std::vector<std::string> c = comando_par(par);
    c.push_back("cliente");
    c.insert(c.end(), resto.begin(), resto.end());
    return c;
}

}  // namespace pvtest

#endif  // PVTEST_PARES_WS_H
