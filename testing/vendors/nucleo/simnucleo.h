/* The simulated fiscal printer every simulated vendor library stands on: its whole state (identity, port, day,
   open document, items, payments, counters, totals, tables, clock, sensors and the printed record), the journal
   of vendor calls, faults for the next calls of a named function and the document operations, which refuse
   with reasons of their own that each vendor layer turns into its library's answers. Each layer defines its
   state record (this one, or one derived from it) and its own control interface. */
#ifndef SIMNUCLEO_H
#define SIMNUCLEO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIMECF_MAX_ITENS 999
#define SIMECF_MAX_PAGAMENTOS 50
#define SIMECF_MAX_ALIQUOTAS 16
#define SIMECF_MAX_FORMAS 20
#define SIMECF_MAX_NAO_FISCAIS 30
#define SIMECF_MAX_TEXTO_IMPRESSO 16384

/* Kind of the open document. */
enum {
  SIMECF_DOC_NENHUM = 0,
  SIMECF_DOC_CUPOM = 1,        /* sale receipt */
  SIMECF_DOC_CNF = 2,          /* non-fiscal receipt */
  SIMECF_DOC_VINCULADO = 3,    /* linked non-fiscal receipt */
  SIMECF_DOC_RELATORIO = 4     /* management report */
};

/* Phase of the open sale receipt (or non-fiscal receipt). */
enum {
  SIMECF_FASE_ITENS = 0,
  SIMECF_FASE_TOTALIZADO = 1,  /* subtotal discount/surcharge given */
  SIMECF_FASE_PAGAMENTO = 2,   /* payments begun */
  SIMECF_FASE_FECHAMENTO = 3   /* paid; closing message */
};

/* Fixed totalizers: tax substitution, exemption and non-incidence, of ICMS and of ISS. */
enum { SIMECF_F = 0, SIMECF_I, SIMECF_N, SIMECF_FS, SIMECF_IS, SIMECF_NS, SIMECF_FIXOS };
/* The two taxes of the split day totals. */
enum { SIMECF_ICMS = 0, SIMECF_ISS = 1 };

/* Flag bits the libraries answer as they stand (leituras.flags_extras and leituras.flags3). */
#define SIMECF_FLAG_CANCELAMENTO_BLOQUEADO 0x20 /* the last document can no longer be cancelled */
#define SIMECF_FLAG_MEMORIA_CHEIA 0x80          /* the fiscal memory has no room for another day */
#define SIMECF_FLAG3_DESCONTO_ISS 0x08          /* discounts on ISS items are allowed */

/* Paper sensor. */
enum { SIMECF_PAPEL_OK = 0, SIMECF_PAPEL_POUCO = 1, SIMECF_PAPEL_FIM = 2 };

typedef struct SIMECF_ITEM {
  char codigo[15];
  char descricao[234];
  char aliquota[4];
  char unidade[4];
  int64_t quantidade;      /* thousandths */
  int64_t preco;           /* tenths of a cent as sent (three decimals) */
  int64_t total;           /* cents */
  int64_t desconto;        /* cents */
  int64_t acrescimo;       /* cents */
  int32_t cancelado;
} SIMECF_ITEM;

typedef struct SIMECF_PAGAMENTO {
  char forma[17];
  int64_t valor;           /* cents */
} SIMECF_PAGAMENTO;

typedef struct SIMECF_ALIQUOTA {
  char codigo[3];          /* two digits of the index, e.g. "01" */
  int32_t percentual;      /* hundredths of a percent: 1800 = 18,00% */
  int32_t issqn;           /* 1: service tax */
  int64_t total;           /* cents sold under it */
} SIMECF_ALIQUOTA;

typedef struct SIMECF_FORMA {
  char nome[17];
  int64_t total;           /* cents received in the day */
  int32_t vincula;         /* accepts a linked non-fiscal receipt */
} SIMECF_FORMA;

typedef struct SIMECF_NAO_FISCAL {
  char nome[20];
  int64_t total;           /* cents */
} SIMECF_NAO_FISCAL;

/* What the sale functions keep beyond the open document. */
typedef struct SIMECF_VENDA {
  int32_t coo_ultimo_cupom;   /* COO of the last sale receipt closed; it may be cancelled while no document followed */
  int32_t cupons_cancelados;
  char mensagem[1024];        /* closing message of the last receipt */
  int32_t tabela_recusa_apos; /* when not 0: the payment-form table answers this many more times, then refuses
                                 once */
} SIMECF_VENDA;

typedef struct SIMECF_TOTAL_ALIQUOTA {
  int32_t percentual;         /* hundredths of a percent */
  int32_t issqn;
  int64_t total;              /* cents */
} SIMECF_TOTAL_ALIQUOTA;

/* What the printer recorded at its last Z reduction (all zero before the first). */
typedef struct SIMECF_REDUCAO {
  char data[7];               /* "ddmmyy" of the reduced day */
  int32_t crz, cro, coo, coo_inicial, gnf, ccf, grg, cdc;
  int64_t grande_total;
  int64_t venda_bruta;
  int64_t cancelamentos[2], descontos[2], acrescimos[2];   /* SIMECF_ICMS, SIMECF_ISS */
  int64_t fixos[SIMECF_FIXOS];
  int32_t n_aliquotas;
  SIMECF_TOTAL_ALIQUOTA aliquotas[16];
} SIMECF_REDUCAO;

/* Readings state: the day's totals the sale state does not split, the owner's data and the last reduction. */
typedef struct SIMECF_LEITURAS {
  /* The day's movement besides the rate totals of the sale state: fixed totalizers and the ISS share of
     the day's cancellations, discounts and surcharges (the sale state's figures are the ICMS share). */
  int64_t fixos[SIMECF_FIXOS];
  int64_t cancelamentos_iss, descontos_iss, acrescimos_iss;
  int32_t coo_inicial;        /* first COO of the day */
  int32_t leituras_x;         /* X readings printed since switched on */
  int32_t substituicoes;      /* owner substitutions */
  int16_t flags3;             /* SIMECF_FLAG3_* */
  int16_t flags_extras;       /* SIMECF_FLAG_* */
  char cnpj[21], ie[21], im[21];
  char cliche[244];           /* owner's header, lines ended by line feeds */
  char percentual_livre[8];   /* free share of the tape memory, "87,50" */
  /* Date and time texts and SEFAZ flag of the last reduction command, as received. */
  char z_data[9], z_hora[8];
  int32_t z_sefaz;
  SIMECF_REDUCAO ultima;
} SIMECF_LEITURAS;

/* Document slot, paper cutter and bar codes, and the identity data the regulatory files ask for. Empty texts
   answer the defaults noted beside them. */
typedef struct SIMECF_DOCUMENTOS {
  /* Identity. */
  char cnpj[24];            /* "12.345.678/0001-95", answered with its punctuation */
  char ie[20];              /* "111.222.333.444" */
  char simbolo_moeda[8];    /* "R$" */
  char marca[16];           /* the brand of the brand/model/type queries */
  char modelo[24];          /* "MP-4000 TH FI" */
  char tipo[8];             /* "ECF-IF" */
  char serie_mfd[24];       /* "MD000000000000054321": the tape-memory device */
  int32_t substituicoes;    /* user substitutions */
  int64_t troco;            /* change given in the day, cents */

  int32_t cortes;           /* paper cuts */

  /* Document slot. */
  char cmc7[64];            /* the reader's answer: "=23712345= 0180001234^ 123456789012/" */
  int32_t cheques;          /* cheques printed */
  int32_t liberacoes;       /* documents released from the slot */
  int32_t autenticacoes;

  /* Bar codes: the last configuration and the count printed. */
  int32_t codbar_altura, codbar_largura, codbar_posicao, codbar_fonte, codbar_margem;
  int32_t codigos;

  /* Document station: the sensor (1 while a document is in it), which the station itself flips when
     inverte_apos polls of it have gone by (0: never); the polls of the cheque status that still answer busy
     after a cheque is printed (ocupado_por_cheque of them for each cheque, 2 when 0). */
  int32_t documento_presente;
  int32_t inverte_apos;
  int32_t ocupado_por_cheque;
  int32_t cheque_ocupado;
  int32_t endossos;
  char ultimo_cheque[512];        /* the last cheque's fields as the library received them, '|' between */
  char ultima_autenticacao[256];  /* the last text printed on a document (authentication or endorsement) */
  int32_t ead_desligada;          /* the library's own signature line is left out of its files */
} SIMECF_DOCUMENTOS;

/* Non-fiscal documents: withdrawals and supplies, linked receipts and their copies, report types. */
typedef struct SIMECF_COMPROVANTES {
  int64_t sangrias;           /* cents withdrawn in the day */
  int64_t suprimentos;        /* cents supplied in the day */
  int32_t coo_vinculado;      /* COO of the last linked receipt (0: none to copy) */
  char forma_vinculada[17];   /* its payment form */
  int32_t reimpressoes;
  int32_t segundas_vias;
  int32_t tipos_relatorio;    /* report types 1..n are programmed */
} SIMECF_COMPROVANTES;

typedef struct SIMECF_ESTADO {
  /* Printer identity. */
  char modelo[32];            /* the model as the library names it */
  char firmware[12];          /* the firmware version text in the library's own form */
  char numero_serie[21];
  char numero_caixa[5];
  int32_t casas_quantidade;   /* decimals of quantities (3) */
  int32_t casas_preco;        /* decimals of prices and amounts (2) */

  /* Port. */
  int32_t porta_aberta;

  /* Fiscal day. */
  char data_movimento[7];     /* "000000" until the first document of the day */
  int32_t z_feita;            /* the day's Z reduction is done */
  int32_t z_pendente;         /* a reduction of an earlier day is due */
  int32_t horario_verao;
  int32_t dia_aberto;         /* opened with the library's opening command */

  /* Clock: "ddmmyy" and "hhmmss". */
  char data[7];
  char hora[7];

  /* Open document. */
  int32_t documento;          /* SIMECF_DOC_* */
  int32_t fase;               /* SIMECF_FASE_* */
  int32_t n_itens;            /* last item number */
  SIMECF_ITEM itens[SIMECF_MAX_ITENS];
  int64_t subtotal;           /* cents */
  int64_t desconto_subtotal;
  int64_t acrescimo_subtotal;
  int32_t n_pagamentos;
  SIMECF_PAGAMENTO pagamentos[SIMECF_MAX_PAGAMENTOS];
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
  SIMECF_ALIQUOTA aliquotas[SIMECF_MAX_ALIQUOTAS];
  int32_t n_formas;
  SIMECF_FORMA formas[SIMECF_MAX_FORMAS];
  int32_t n_nao_fiscais;
  SIMECF_NAO_FISCAL nao_fiscais[SIMECF_MAX_NAO_FISCAIS];

  /* Sensors. */
  int32_t papel;              /* SIMECF_PAPEL_* */
  int32_t tampa_aberta;
  int16_t gaveta;             /* drawer: 1 open */
  char modo_operacao;         /* '0' normal, '1' intervention */

  /* Application identification. */
  char id_aplicativo[85];

  /* Everything printed, in order (lines end with a line feed). */
  int32_t tam_impresso;
  char impresso[SIMECF_MAX_TEXTO_IMPRESSO];

  SIMECF_LEITURAS leituras;   /* readings, reductions and owner data */
  SIMECF_VENDA venda;
  SIMECF_DOCUMENTOS documentos;
  SIMECF_COMPROVANTES comprovantes;
} SIMECF_ESTADO;

/* A fault for the next calls of one vendor function: what it returns, whether it acts first ("done but
   reported as error"), whether the layer's status payload becomes that of the call, and whether the status
   read that follows fails too (the printer did not answer). */
typedef struct SIMECF_FALHA {
  int32_t resultado;
  int32_t executa;
  int32_t com_status;
  int32_t sem_resposta;
  unsigned char status[32];   /* the layer's own status, as it lays it out */
} SIMECF_FALHA;

#ifdef __cplusplus
}

#include <string>

#pragma GCC visibility push(hidden)
namespace simnucleo {

// ---- What each vendor layer provides ---------------------------------------------------------------------

// The layer's state record (the core reads and changes its SIMECF_ESTADO part).
SIMECF_ESTADO &estado();
// The layer's conventions for the status of the last command.
struct Camada {
  void (*reinicia)();                           // the layer's switched-on printer (its control reset)
  void (*status_ok)();                          // after a command that did not set a status of its own
  void (*aplica_status)(const unsigned char *); // a fault's status payload
  bool (*consulta_de_status)(const char *funcao);  // the function reads the status and leaves it as it was
};
const Camada &camada();

// ---- Journal and faults -----------------------------------------------------------------------------------

// Every vendor function opens and closes with these. The journal line holds the call's name and arguments;
// bloqueada applies a pending fault: true when the function must not act (its result is then *resultado). fim
// completes the line with the result and returns it; on a fault "done but reported as error" it returns the
// fault's result instead, after the function acted.
class Chamada {
 public:
  explicit Chamada(const char *funcao);
  Chamada &texto(const char *valor);     // "..." (or null)
  Chamada &numero(long valor);
  Chamada &saida_marcada();              // an output argument: "&"
  bool bloqueada(int *resultado);
  int fim(int resultado);
  const char *funcao() const { return funcao_; }
 private:
  char linha_[1024];
  int tam_;
  const char *funcao_;
};

// The state of a switched-on printer that every layer starts from: clock 10/12/26 09:30:00, COO 1233, CRZ 10,
// CRO 1, three tax rates, cash and card, withdrawal and supply, owner data; no journal, no faults. The layer
// zeroes its record first and sets its model afterwards.
void reinicia();
void falha(const char *funcao, int vezes, const SIMECF_FALHA &f);
void sem_falhas();
const char *diario();
int linhas_do_diario();
int chamadas(const char *funcao);
void limpa_diario();
// The command set a status of its own (a refusal): fim leaves it.
void status_definido();
// True once after a fault "no answer": the status read that follows fails.
bool consome_sem_resposta();

// ---- Document operations ----------------------------------------------------------------------------------

// Why an operation was refused, for each layer to answer in its own terms.
enum class Recusa {
  nenhuma = 0,
  estado,            // not allowed with the document (or its phase) as it is
  argumento,         // a bad argument
  dia_encerrado,     // the day's reduction is done: nothing more until the next day
  reducao_feita,     // the reduction asked again
  documento_aberto,  // a reading while a document is open
  sem_documento,     // no document of that kind to close
  pago,              // the receipt is already paid in full
  dia_aberto         // the day was already opened
};

void imprime(const char *texto);
void copia(char *destino, const char *texto);   // a null destination is skipped
int32_t novo_documento();                       // the next COO (the day's movement starts with it)
bool livre();                                   // no document open and the day not reduced
bool cupom_aberto();
int64_t devido();                               // subtotal with its adjustments, less what was paid
// A decimal text with an optional comma ("10,990", ",05", "3") scaled to casas decimals; extra decimals are
// dropped. Other characters make *valido false.
int64_t decimal(const char *texto, int casas, bool *valido = nullptr);

Recusa abre_dia();
Recusa abre_cupom(const char *doc, const char *nome, const char *endereco);
// Quantity in thousandths, price in thousandths of the currency. The item's total is truncated to the cent, or
// rounded (half a cent up) on a printer programmed to round.
Recusa vende(const char *codigo, const char *descricao, const char *aliquota, int64_t quantidade, int64_t preco,
             const char *unidade = nullptr, bool arredonda = false);
// A discount or surcharge in cents on item n; valido false when the library found its arguments malformed.
Recusa ajusta_item(int n, bool desconto, int64_t quantia, bool valido);
// tipo 'D' discount, 'A' surcharge; the items end and the receipt goes to fase_seguinte.
Recusa ajusta_subtotal(char tipo, int64_t quantia, bool valido, int fase_seguinte);
Recusa cancela_item(int n);
// The open receipt (when aberto), or the last one closed while no document followed (when anterior; coo < 0
// takes any, else it must be the one).
Recusa cancela_cupom(bool aberto, bool anterior, int coo);
// Subtotal (no change of phase) or total (payments may begin) of the open document of the kind.
Recusa totaliza(int documento, bool total);
// Payment form n (from 1); the line printed shows texto_valor.
Recusa paga(int forma, int64_t quantia, bool valido, const char *texto_valor);
Recusa fecha_cupom(const char *mensagem);
// Entry on non-fiscal totalizer n (from 1) of a receipt opened by the entry itself or before.
Recusa recebe_nao_fiscal(int n, int64_t quantia, bool valido);
Recusa abre_recebimento(const char *doc, const char *nome, const char *endereco);
Recusa cancela_recebimento();   // the open non-fiscal receipt
Recusa fecha_recebimento(const char *mensagem);
// A whole non-fiscal document in one command: the amount goes to *total (when given), to totalizer n (when
// above 0; beyond the table is a bad argument) and to the payment form named forma (when given).
Recusa comando_unico(const char *rotulo, const char *texto_valor, int64_t quantia, bool valido, const char *forma,
                     int64_t *total, int totalizador);
// Payment form index (from 0) of a linked receipt; below 0 a form that takes none.
Recusa abre_vinculado(int forma, const char *doc, const char *nome, const char *endereco);
Recusa fecha_vinculado();
Recusa copia_vinculado(bool segunda_via);
Recusa abre_relatorio(int tipo);
Recusa fecha_relatorio();
// A line of the open management report; with abre, a report is opened when no document is.
Recusa linha_de_relatorio(const char *texto, bool abre);
Recusa linha_de_vinculado(const char *texto);
Recusa leitura_x();
// The reduction: the texts (when not empty) become the clock.
Recusa reducao(const char *data, const char *hora);
void reduz_o_dia();
// The reduced day ends once the clock's date is no longer its date: the reduction (and with it the refusals of a
// reduced day) is over and the next document begins the new day's movement. Every vendor call asks it first.
void vira_o_dia();
std::string texto_leitura_x();
void corta_papel();
Recusa codigo_de_barras(const char *simbologia, const char *codigo);

// ---- Document station ---------------------------------------------------------------------------------------

// One poll of the station's sensor: true while a document is in it (the poll counts towards inverte_apos).
bool documento_na_estacao();
// The document in the station gets a cheque with the fields given (joined by '|'); refused without one.
Recusa imprime_cheque(const char *campos);
// One poll of the cheque being printed: true while the station is still busy with it.
bool cheque_em_andamento();
// A text printed on the document in the station (endossa: an endorsement); refused without one.
Recusa autentica(const char *texto, bool endossa);
// The CMC-7 line of the cheque in the station into saida (64 bytes); refused without one.
Recusa le_cmc7(char *saida);
// The document leaves the station.
void libera_documento();

// ---- Files of the fiscal memory and the tape memory, made from the day --------------------------------------

// The reading of the fiscal memory between the two limits (dates or reductions), complete or simplified: the
// identity, counters, grand total, the day's rate totals and the reductions in range.
std::string leitura_da_memoria_fiscal(const char *inicio, const char *fim, bool por_reducoes, bool completa);
// The mirror of the tape memory between the limits (dates or COOs): a header and everything printed.
std::string espelho_da_fita(const char *inicio, const char *fim, bool por_coo);
// A binary dump: the 8-byte mark, the serial number, CRZ, CRO and COO (4 bytes each, little-endian), the grand
// total (8 bytes), then the extra bytes.
std::string despejo_binario(const char *marca, const std::string &extra);
// The Ato COTEPE file of the memories between the limits: identity and day records, then one line for each
// printed line.
std::string arquivo_ato_cotepe(const char *inicio, const char *fim);
// The file written whole (false when it cannot be).
bool grava_arquivo(const char *caminho, const std::string &conteudo);

}  // namespace simnucleo
#pragma GCC visibility pop
#endif

#endif
