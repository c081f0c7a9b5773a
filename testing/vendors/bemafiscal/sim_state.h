// The simulated Bematech printer's state: the simulator core's record with the library's status words, and
// the core's types under the names the control interface has always given them (readable by tests through
// BEMASIM_estado).
#ifndef SIM_STATE_H
#define SIM_STATE_H

#include <stdint.h>

#include "simnucleo.h"

#define BEMASIM_MAX_ITENS SIMECF_MAX_ITENS
#define BEMASIM_MAX_PAGAMENTOS SIMECF_MAX_PAGAMENTOS
#define BEMASIM_MAX_ALIQUOTAS SIMECF_MAX_ALIQUOTAS
#define BEMASIM_MAX_FORMAS SIMECF_MAX_FORMAS
#define BEMASIM_MAX_NAO_FISCAIS SIMECF_MAX_NAO_FISCAIS
#define BEMASIM_MAX_TEXTO_IMPRESSO SIMECF_MAX_TEXTO_IMPRESSO

enum {
  BEMASIM_DOC_NENHUM = SIMECF_DOC_NENHUM,
  BEMASIM_DOC_CUPOM = SIMECF_DOC_CUPOM,
  BEMASIM_DOC_CNF = SIMECF_DOC_CNF,
  BEMASIM_DOC_VINCULADO = SIMECF_DOC_VINCULADO,
  BEMASIM_DOC_RELATORIO = SIMECF_DOC_RELATORIO
};
enum {
  BEMASIM_FASE_ITENS = SIMECF_FASE_ITENS,
  BEMASIM_FASE_TOTALIZADO = SIMECF_FASE_TOTALIZADO,
  BEMASIM_FASE_PAGAMENTO = SIMECF_FASE_PAGAMENTO,
  BEMASIM_FASE_FECHAMENTO = SIMECF_FASE_FECHAMENTO
};
enum {
  BEMASIM_F = SIMECF_F, BEMASIM_I = SIMECF_I, BEMASIM_N = SIMECF_N, BEMASIM_FS = SIMECF_FS,
  BEMASIM_IS = SIMECF_IS, BEMASIM_NS = SIMECF_NS, BEMASIM_FIXOS = SIMECF_FIXOS
};
enum { BEMASIM_ICMS = SIMECF_ICMS, BEMASIM_ISS = SIMECF_ISS };

typedef SIMECF_ITEM BEMASIM_ITEM;
typedef SIMECF_PAGAMENTO BEMASIM_PAGAMENTO;
typedef SIMECF_ALIQUOTA BEMASIM_ALIQUOTA;
typedef SIMECF_FORMA BEMASIM_FORMA;
typedef SIMECF_NAO_FISCAL BEMASIM_NAO_FISCAL;
typedef SIMECF_VENDA BEMASIM_VENDA;
typedef SIMECF_TOTAL_ALIQUOTA BEMASIM_TOTAL_ALIQUOTA;
typedef SIMECF_REDUCAO BEMASIM_REDUCAO;
typedef SIMECF_LEITURAS BEMASIM_LEITURAS;
typedef SIMECF_DOCUMENTOS BEMASIM_DOCUMENTOS;
typedef SIMECF_COMPROVANTES BEMASIM_COMPROVANTES;

// The printer as the core keeps it, with the status words of the last command.
struct BEMASIM_ESTADO : SIMECF_ESTADO {
  int16_t ack, st1, st2, st3;
  int32_t retorno_estendido;  // switched on with "1"
  int16_t st1_permanente;     // ST1 bits every command reports (0x80 paper out, 0x40 paper low, 0x10 cover)
};

namespace bemasim {

using simnucleo::Chamada;
using simnucleo::Recusa;
using simnucleo::copia;
using simnucleo::decimal;
using simnucleo::devido;
using simnucleo::imprime;
using simnucleo::novo_documento;
using simnucleo::consome_sem_resposta;

BEMASIM_ESTADO &estado();

// Sets the status words after a normal command: ACK 6, ST1 the permanent and sensor bits, ST2/ST3 0.
void status_ok();
// Refuses a command: ACK 6, the ST1 bits and the ST3 code as the status words; returns -27.
int recusa(int st1, int st3);
// The core's refusal as this library answers it (the status words of a refused command, -27); 1 when none.
int responde(Recusa r);
bool primeira_geracao();
bool mp4200();

}  // namespace bemasim

#endif
