// The validation providers of both builds that answer through a frame or a card library: NEPOS (a 130-byte
// record over mode-0 frames), LINKC (38 characters over mode-1 frames) and the outcome of the NEPOS2 card
// library's discount call.
#ifndef FIMTRN_NEPOS_H
#define FIMTRN_NEPOS_H

#include <cstddef>
#include <cstdint>

namespace fimtrn {

// What these providers write: the outcome, the display time and the two texts (kTamTexto bytes each).
struct SaidaValidacao {
    int32_t *resultado;
    int32_t *timeout;
    char *impressao;
    char *exibicao;
};

constexpr size_t kTamPedidoNepos = 130;
constexpr size_t kTamRespostaNepos = 498;
constexpr size_t kTamPedidoLinkc = 38;
constexpr size_t kTamRespostaLinkc = 60;

// The NEPOS request record at that moment (seconds since 1970).
void monta_nepos(uint8_t (&pedido)[kTamPedidoNepos], const char *ticket, uint32_t pdv, uint32_t cupom,
                 const uint8_t *valor, uint32_t agora);
// The outcome of a NEPOS answer to that request.
void le_nepos(const uint8_t (&pedido)[kTamPedidoNepos], const uint8_t (&resposta)[kTamRespostaNepos],
              const SaidaValidacao &saida);
int nepos_notifica(const char *ticket, uint32_t pdv, uint32_t cupom, const uint8_t *valor,
                   const SaidaValidacao &saida);

// The "V11" text: version, the ticket right-aligned in 13 characters, the amount's units in 22 (also the start
// of every SYSPARKING request).
constexpr size_t kTamVersao = 3;
constexpr size_t kTamTicket = 13;
constexpr size_t kTamQuantia = 22;
void monta_linkc(char (&pedido)[kTamPedidoLinkc], const char *ticket, const uint8_t *valor);
// The outcome of a LINKC answer to that request (resultado 2 and timeout 0 already set).
void le_linkc(const char (&pedido)[kTamPedidoLinkc], const char (&resposta)[kTamRespostaLinkc],
              const SaidaValidacao &saida);
int linkc_notifica(const char *ticket, const uint8_t *valor, const SaidaValidacao &saida);

// NEPOS2: the discount call's status and texts (customer, operator, print; 100 bytes each, folded here) into
// the outcome. A status of -1 stands for a library that was not called.
void nepos2_resultado(int status, char *cliente, char *operador, char *impressao_cartao,
                      const SaidaValidacao &saida);

}  // namespace fimtrn

#endif  // FIMTRN_NEPOS_H
