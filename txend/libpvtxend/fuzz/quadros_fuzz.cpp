// The answer readers of the TCP providers fed with any bytes: NEPOS (498-byte records), LINKC (60 characters)
// and SYSPARKING (60, 65, 132 or 137 characters). The first byte chooses the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "campos.h"
#include "nepos.h"
#include "provedores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n == 0) return 0;
    // The remainder of the first byte modulo 3 picks the reader, and the rest of the input becomes
    // the answer.
    const uint8_t leitor = dados[0] % 3;
    ++dados;
    --n;
    int32_t resultado = 0;
    int32_t timeout = 0;
    char impressao[fimtrn::kTamTexto] = "";
    char exibicao[fimtrn::kTamTexto] = "";
    const fimtrn::SaidaValidacao s{&resultado, &timeout, impressao, exibicao};
    const uint8_t valor[6] = {0xE2, 0x04, 0, 0, 0, 0};
    if (leitor == 0) {
        uint8_t pedido[fimtrn::kTamPedidoNepos];
        // The request is built from fixed arguments, so the reader's echo checks compare the
        // answer against one known record.
        fimtrn::monta_nepos(pedido, "1234567890123", 7, 4321, valor, 1709658420);
        uint8_t resposta[fimtrn::kTamRespostaNepos] = {};
        // A short input is zero-padded to the answer size, and a longer one is cut to it.
        std::memcpy(resposta, dados, n < sizeof resposta ? n : sizeof resposta);
        fimtrn::le_nepos(pedido, resposta, s);
    } else if (leitor == 1) {
        char pedido[fimtrn::kTamPedidoLinkc];
        fimtrn::monta_linkc(pedido, "12345", valor);
        char resposta[fimtrn::kTamRespostaLinkc] = {};
        std::memcpy(resposta, dados, n < sizeof resposta ? n : sizeof resposta);
        fimtrn::le_linkc(pedido, resposta, s);
    } else {
        static const int kTamanhos[] = {60, 65, 132, 137};
        if (n == 0) return 0;
        // The second byte picks both the received length (its low two bits) and the request type
        // (bit 2). Example: 0x05 gives 65 received characters and type 132.
        const int recebidos = kTamanhos[dados[0] % 4];
        const int tipo = dados[0] & 4 ? 132 : 60;
        ++dados;
        --n;
        char pedido[75];
        fimtrn::sysparking_monta(tipo, "12345", valor, valor, pedido);
        // The extra byte keeps a NUL after a full-size answer.
        char resposta[fimtrn::kTamRespostaSysparking + 1] = {};
        std::memcpy(resposta, dados, n < fimtrn::kTamRespostaSysparking ? n : fimtrn::kTamRespostaSysparking);
        uint8_t quantia[6] = {};
        fimtrn::sysparking_le(tipo, pedido, resposta, recebidos, {&resultado, &timeout, impressao, exibicao, quantia});
    }
    return 0;
}
