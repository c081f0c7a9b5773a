// Echo round trips of 200-byte and 64 KiB text messages on loopback: our server against node-ws's echo server,
// with the same client (this engine's) for both. Messages per second are the items per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pvtest_pares.h"
#include "pvwsock.h"

namespace {

// The server's echo: pieces of a message are gathered until the frame is whole, then sent back as one.
int eco(ZWSOCK_CNX *c, int motivo, void *, void *in, int tam) {
    // Static, so the pieces of a message accumulate across calls until the frame is whole. It is
    // cleared after each echo.
    static std::vector<unsigned char> mensagem;
    if (motivo != ZWSOCK_CALLBACK_RECEIVE) return 0;
    // The first ZWSOCK_TX_ANTES bytes are headroom in front of the payload for ZWSOCK_x_envia, as
    // with the client's buffer in eco_de.
    if (mensagem.empty()) mensagem.resize(ZWSOCK_TX_ANTES);
    mensagem.insert(mensagem.end(), static_cast<unsigned char *>(in), static_cast<unsigned char *>(in) + tam);
    // A nonzero count means more pieces of the same frame are still to come.
    if (ZWSOCK_bytes_restantes_no_pacote(c) != 0) return 0;
    const int n = static_cast<int>(mensagem.size()) - ZWSOCK_TX_ANTES;
    // The trailing 0 sits after the payload and is not among the n bytes sent.
    mensagem.push_back(0);
    ZWSOCK_x_envia(c, mensagem.data() + ZWSOCK_TX_ANTES, n, ZWSOCK_TX_TEXT);
    mensagem.clear();
    return 0;
}

// Runs our server on a free port, with its own thread scheduling the context in 5 ms steps until
// fim is set.
struct NossoServidor {
    NossoServidor() {
        porta = pvtest::porta_livre();
        static ZWSOCK_PROTOC p = {"eco", eco, 0};
        ctx = ZWSOCK_cria_contexto(porta, &p, 1, 0, nullptr);
        laco = std::thread([this] {
            while (!fim) ZWSOCK_escala(ctx, 5);
        });
    }
    // Stops the loop and joins it before destroying the context, so the thread never schedules a
    // destroyed context.
    ~NossoServidor() {
        fim = true;
        laco.join();
        ZWSOCK_destroi(ctx);
    }
    int porta = 0;
    ZWSOCK_CTX *ctx = nullptr;
    std::atomic<bool> fim{false};
    std::thread laco;
};

// Starts the node echo server once for all runs and reads its port from the "PORTA %d" line it
// prints. It stays 0 if that line never matches.
int porta_node() {
    static int porta = [] {
        const std::string linha = pvtest::par_compartilhado(
            "bench_node", {"node", pvtest::fonte("testing/websocket/par_ws.js"), "servidor"}, 20000,
            {"NODE_PATH=/usr/share/nodejs"});
        int p = 0;
        std::sscanf(linha.c_str(), "PORTA %d", &p);
        return p;
    }();
    return porta;
}

// Bytes received by the client in the current iteration. It is reset before each send.
size_t recebidos = 0;
int ouve(ZWSOCK_CNX *, int motivo, void *, void *, int tam) {
    if (motivo == ZWSOCK_CALLBACK_CLIENT_RECEIVE) recebidos += static_cast<size_t>(tam);
    return 0;
}

// Port 0 makes a context with no listener. The connection then gets up to 200 scheduling rounds of
// 10 ms to open, otherwise the run is skipped.
void eco_de(benchmark::State &estado, int porta) {
    const size_t tam = static_cast<size_t>(estado.range(0));
    static ZWSOCK_PROTOC p = {"eco", ouve, 0};
    ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(0, &p, 1, 0, nullptr);
    ZWSOCK_CNX *c = ZWSOCK_cli_conecta(ctx, "127.0.0.1", porta, "/", "127.0.0.1", nullptr, "eco", 13);
    for (int i = 0; i < 200 && c != nullptr && ZWSOCK_protoc_tem_conexao(ctx, &p) == 0; ++i) ZWSOCK_escala(ctx, 10);
    if (c == nullptr || ZWSOCK_protoc_tem_conexao(ctx, &p) == 0) {
        estado.SkipWithError("no connection");
        ZWSOCK_destroi(ctx);
        return;
    }
    std::vector<unsigned char> buffer(ZWSOCK_TX_ANTES + tam + ZWSOCK_TX_DEPOIS);
    for (auto _ : estado) {
        std::memset(buffer.data() + ZWSOCK_TX_ANTES, 'e', tam);
        recebidos = 0;
        // The echo may come back in several pieces, so the loop schedules until at least tam bytes
        // have arrived.
        ZWSOCK_x_envia(c, buffer.data() + ZWSOCK_TX_ANTES, static_cast<int>(tam), ZWSOCK_TX_TEXT);
        while (recebidos < tam) ZWSOCK_escala(ctx, 100);
    }
    // One item per iteration, each a full send-and-echo round trip.
    estado.SetItemsProcessed(estado.iterations());
    estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(tam));
    ZWSOCK_destroi(ctx);
}

void BM_EcoNossoServidor(benchmark::State &estado) {
    NossoServidor servidor;
    eco_de(estado, servidor.porta);
}

void BM_EcoServidorNode(benchmark::State &estado) { eco_de(estado, porta_node()); }

}  // namespace

// Real time is measured because the work happens in the scheduling calls and in the server, not
// only in this thread's CPU time.
BENCHMARK(BM_EcoNossoServidor)->Arg(200)->Arg(65536)->UseRealTime();
BENCHMARK(BM_EcoServidorNode)->Arg(200)->Arg(65536)->UseRealTime();
