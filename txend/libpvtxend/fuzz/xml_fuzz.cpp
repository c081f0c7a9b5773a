// The XML answer readers of the providers fed with any text: Torvela NEPOS, NEPOSPAG (value and confirmation),
// WPS, the SOAP answer of WPST and AVCESTACI, and the own service's answer document. The first byte chooses
// the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documento.h"
#include "provedores.h"
#include "servico.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n == 0) return 0;
    const uint8_t leitor = dados[0] % 7;
    const std::string texto(reinterpret_cast<const char *>(dados + 1), n - 1);
    switch (leitor) {
    case 0: {
        fimtrn::RespostaTorvela r;
        fimtrn::torvela_nepos_le_resposta(texto, dados[0] & 8 ? "Pagar" : "Consultar", r);
        break;
    }
    case 1: {
        fimtrn::RespostaNeposPag r;
        fimtrn::nepos_pag_le_calculo(texto, r);
        break;
    }
    case 2: {
        fimtrn::RespostaNeposPag r;
        fimtrn::nepos_pag_le_confirmacao(texto, r);
        break;
    }
    case 3: {
        fimtrn::RespostaTicket r;
        fimtrn::wps_le_resposta(texto, 1 + (dados[0] >> 3) % 5, r);
        break;
    }
    case 4:
    case 5: {
        fimtrn::RespostaTicket r;
        fimtrn::wpst_le_resposta(texto, leitor == 4 ? "abonarTicketPorValorCompra" : "isentarTicket", leitor == 4, r);
        break;
    }
    default: {
        fimtrn::Documento d;
        if (!d.carrega(texto)) break;
        int32_t resultado = 0, timeout = 0, cod_falha = 0, sem_confirmar = 0, duracao = 0;
        char impressao[fimtrn::kTamTexto], exibicao[fimtrn::kTamTexto], titulo[fimtrn::kTamTexto],
            rodape[fimtrn::kTamTexto];
        uint8_t valor[6] = {};
        fimtrn::Saida s{&resultado, &timeout, impressao, exibicao, titulo, rodape};
        s.cod_falha = &cod_falha;
        s.valor_calculado = valor;
        s.sem_confirmar = &sem_confirmar;
        s.duracao = &duracao;
        fimtrn::le_resposta_servico(&d.h, fimtrn::Solicitacao::valor, (dados[0] & 8) != 0, s);
        break;
    }
    }
    return 0;
}
