// The simulated printer's whole state, shared by the simulator's sources (and readable by tests through
// BEMASIM_estado): model, port, fiscal day, open document, counters, tables, clock and last status words.
#ifndef SIM_STATE_H
#define SIM_STATE_H

#include <stdint.h>

#include "sim_leituras.h"
#include "sim_documentos.h"
#include "sim_comprovantes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BEMASIM_MAX_ITENS 999
#define BEMASIM_MAX_PAGAMENTOS 50
#define BEMASIM_MAX_ALIQUOTAS 16
#define BEMASIM_MAX_FORMAS 20
#define BEMASIM_MAX_NAO_FISCAIS 30
#define BEMASIM_MAX_TEXTO_IMPRESSO 16384

/* Kind of the open document. */
enum {
  BEMASIM_DOC_NENHUM = 0,
  BEMASIM_DOC_CUPOM = 1,        /* sale receipt */
  BEMASIM_DOC_CNF = 2,          /* non-fiscal receipt */
  BEMASIM_DOC_VINCULADO = 3,    /* linked non-fiscal receipt */
  BEMASIM_DOC_RELATORIO = 4     /* management report */
};

/* Phase of the open sale receipt. */
enum {
  BEMASIM_FASE_ITENS = 0,
  BEMASIM_FASE_TOTALIZADO = 1,  /* subtotal discount/surcharge given */
  BEMASIM_FASE_PAGAMENTO = 2,   /* payments begun */
  BEMASIM_FASE_FECHAMENTO = 3   /* paid; closing message */
};

typedef struct BEMASIM_ITEM {
  char codigo[15];
  char descricao[201];
  char aliquota[4];
  int64_t quantidade;      /* thousandths */
  int64_t preco;           /* tenths of a cent as sent (three decimals) */
  int64_t total;           /* cents */
  int64_t desconto;        /* cents */
  int64_t acrescimo;       /* cents */
  int32_t cancelado;
} BEMASIM_ITEM;

typedef struct BEMASIM_PAGAMENTO {
  char forma[17];
  int64_t valor;           /* cents */
} BEMASIM_PAGAMENTO;

typedef struct BEMASIM_ALIQUOTA {
  char codigo[3];          /* "T" or "S" and two digits of the index, e.g. "T01" as sold */
  int32_t percentual;      /* hundredths of a percent: 1800 = 18,00% */
  int32_t issqn;           /* 1: service tax */
  int64_t total;           /* cents sold under it */
} BEMASIM_ALIQUOTA;

typedef struct BEMASIM_FORMA {
  char nome[17];
  int64_t total;           /* cents received in the day */
  int32_t vincula;         /* accepts a linked non-fiscal receipt */
} BEMASIM_FORMA;

typedef struct BEMASIM_NAO_FISCAL {
  char nome[20];
  int64_t total;           /* cents */
} BEMASIM_NAO_FISCAL;

/* What the sale functions keep beyond the open document. */
typedef struct BEMASIM_VENDA {
  int32_t coo_ultimo_cupom;   /* COO of the last sale receipt closed; it may be cancelled while no document followed */
  int32_t cupons_cancelados;
  char mensagem[1024];        /* closing message of the last receipt */
  int32_t tabela_recusa_apos; /* when not 0: the MP-4200 payment-form table answers this many more times, then
                                 refuses once */
} BEMASIM_VENDA;

typedef struct BEMASIM_ESTADO {
  /* Printer identity. */
  char modelo[32];            /* answer of Bematech_FI_ModeloImpressora */
  char firmware[8];           /* "0310" on first-generation models, "010200" style on the others */
  char numero_serie[21];
  char numero_caixa[5];

  /* Port and library. */
  int32_t porta_aberta;
  int32_t retorno_estendido;  /* switched on with "1" */

  /* Status words of the last command. */
  int16_t ack, st1, st2, st3;

  /* Fiscal day. */
  char data_movimento[7];     /* "000000" until the first document of the day */
  int32_t z_feita;            /* the day's Z reduction is done */
  int32_t z_pendente;         /* a reduction of an earlier day is due */
  int32_t horario_verao;
  int32_t dia_aberto;         /* opened with AberturaDoDia */

  /* Clock: "ddmmyy" and "hhmmss". */
  char data[7];
  char hora[7];

  /* Open document. */
  int32_t documento;          /* BEMASIM_DOC_* */
  int32_t fase;               /* BEMASIM_FASE_* */
  int32_t n_itens;            /* last item number */
  BEMASIM_ITEM itens[BEMASIM_MAX_ITENS];
  int64_t subtotal;           /* cents */
  int64_t desconto_subtotal;
  int64_t acrescimo_subtotal;
  int32_t n_pagamentos;
  BEMASIM_PAGAMENTO pagamentos[BEMASIM_MAX_PAGAMENTOS];
  int64_t pago;
  char consumidor[3][80];     /* CPF/CNPJ, name, address */
  int32_t tipo_relatorio;

  /* Counters. */
  int32_t coo, crz, cro, ccf, gnf, grg, cdc, cfd;
  int64_t grande_total;       /* cents */
  int64_t venda_bruta;
  int64_t cancelamentos;
  int64_t descontos;
  int64_t acrescimos;

  /* Tables. */
  int32_t n_aliquotas;
  BEMASIM_ALIQUOTA aliquotas[BEMASIM_MAX_ALIQUOTAS];
  int32_t n_formas;
  BEMASIM_FORMA formas[BEMASIM_MAX_FORMAS];
  int32_t n_nao_fiscais;
  BEMASIM_NAO_FISCAL nao_fiscais[BEMASIM_MAX_NAO_FISCAIS];

  /* Sensors. */
  int16_t st1_permanente;     /* ST1 bits every command reports (0x80 paper out, 0x40 paper low, 0x10 cover) */
  int16_t gaveta;             /* drawer state word */
  char modo_operacao;         /* '0' normal, '1' intervention */

  /* Application identification. */
  char id_aplicativo[85];

  /* Everything printed, in order (lines end with a line feed). */
  int32_t tam_impresso;
  char impresso[BEMASIM_MAX_TEXTO_IMPRESSO];

  BEMASIM_LEITURAS leituras;  /* readings, reductions and owner data */
  BEMASIM_VENDA venda;
  /* Document slot, cutter, bar codes, identity (sim_documentos.h). */
  BEMASIM_DOCUMENTOS documentos;
  BEMASIM_COMPROVANTES comprovantes;  /* withdrawals, supplies, linked receipts, report types */
} BEMASIM_ESTADO;

#ifdef __cplusplus
}

namespace bemasim {

BEMASIM_ESTADO &estado();

// Every vendor function opens and closes with these. entrada journals the call's text (name and arguments)
// and applies a pending fault: it returns true when the function must not act (its result is then *r).
// saida completes the journal line with the result and returns it; on a fault "done but reported as error"
// it returns the fault's result instead, after the function acted.
class Chamada {
 public:
  explicit Chamada(const char *funcao);
  Chamada &texto(const char *valor);     // "..." (or null)
  Chamada &numero(long valor);
  Chamada &saida_marcada();              // an output argument: "&"
  bool bloqueada(int *resultado);        // true: a fault answers without acting
  int fim(int resultado);
 private:
  char linha_[1024];
  int tam_;
  const char *funcao_;
};

// Sets the status words after a normal command: ACK 6, ST1/ST2 0, ST3 0.
void status_ok();
// Refuses a command: ACK 6, the ST1 bits and the ST3 code as the status words; returns -27.
int recusa(int st1, int st3);
// True once after a fault "no answer": the status read that follows answers 0.
bool consome_sem_resposta();
// Appends text to the printed record.
void imprime(const char *texto);
// Copies text into a caller buffer (at most n bytes including the NUL when n > 0).
void copia(char *destino, const char *texto);
bool primeira_geracao();
bool mp4200();
// COO advance for a new document; returns the new number.
int32_t novo_documento();

}  // namespace bemasim
#endif

#endif
