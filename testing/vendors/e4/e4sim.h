/* Control interface of the simulated E4 library (the tests link the library the driver links): reset, model,
   state, the document and reduction states it answers, the document station, injected faults and the journal of
   E4 calls. One layer over the simulator core for every generation of the library; E4SIM_GERACAO picks the
   generation's answers. */
#ifndef E4SIM_H
#define E4SIM_H

#include <stdint.h>

#include "simnucleo.h"

#define E4SIM_TRIBUTOS 19

/* The printer as the core keeps it, with what only this library reports. */
struct E4SIM_ESTADO : SIMECF_ESTADO {
  int32_t deslocamento;        /* seconds the printer clock runs ahead of the computer's (behind when negative) */
  int32_t corte_automatico;    /* E4CorteImp */
  int32_t item_uma_linha;      /* E4ImpItem */
  int32_t trunca;              /* the last E4IteCFEsp2 asked to truncate (1) or round (0); -1 none */
  char multiplicacao;          /* register 105: 'A' rounds, 'T' truncates (second generation: '0' rounds, '1'
                                  truncates, '2' the third way) */
  char registro_134;           /* register 134 (second generation) */
  char fiscalizacao[5];        /* E4InfEspECF 5 */
  char cabecalho[256];         /* E4InfEspECF 2: the header with its control bytes 4 and 5 (second generation: its
                                  ESC '!' n sequences) */
  /* Tax index k (E4 register 20 + k, or 21 + k from k = 15; second generation: 20 + k to k = 11, 24 + k from
     k = 12): the core's rate 1..n, 0 when not programmed. */
  int32_t tributos[E4SIM_TRIBUTOS];
  /* How E4VerRP writes a rate: a format of its integer part and its two decimals ("%d,%02d" gives "7,00"; the
     first generation's "%02d,%02d"; any other form, " 7,00" or "07.00", as the printer's firmware has it). */
  char formato_taxa[16];
  /* How the library writes its amounts: 0 as 15 digits (the first generation's 13), a comma, two decimals and
     one blank ("000000000001234,56 "); 1 grouped by thousands with points and no blank ("1.234,56"). */
  int32_t valores_agrupados;
  int32_t documento_e4;        /* E4 state of the open non-fiscal document or voucher (19..23) */
  int32_t estacao_chega;       /* E4Status polls that find the station empty before a document is in; -1 none comes */
  int32_t estacao_sai;         /* polls that still find the document after it was used */
  int32_t na_estacao;          /* a document is in the station */
  int32_t usado;               /* the document in the station was printed on or read */
  int32_t forca_documento, forca_reducao, forca_vezes;   /* E4StaECF's answer while forca_vezes is not 0 */
  int32_t tem_consumidor;      /* E4Cons gave the consumer of the next document */
  char consumidor_pendente[3][81];
  int32_t vinculos[SIMECF_MAX_PAGAMENTOS];   /* payment forms (from 1) of the last receipt waiting for a voucher */
  int32_t n_vinculos;
  int32_t leituras_mf;         /* printed fiscal-memory readings */
  int32_t leitura_aberta;      /* older generations: an X reading or reduction waits for its E4FimCup */
  /* First generation: E4Fila answers busy (1) for fila_ocupada passes, then stuck (2) for fila_travada passes;
     the E4Reset calls by level; E4IniDoc/E4FimDoc; the payment closing begun by E4Troco. */
  int32_t fila_ocupada, fila_travada;
  int32_t resets[4];
  int32_t documento_inserido, documentos_fechados;
  int32_t troco;
};

#ifdef __cplusplus
extern "C" {
#endif

/* A freshly switched-on printer: model "INFOWAY 1E T2", version "V01.01.03" (second generation: "KQV-300",
   "01.02.03"), day not open, port closed, three tax rates (two ICMS, one ISS at register 36), cash and card,
   withdrawal and supply, an empty station, empty journal, no faults. */
void E4SIM_reinicia(void);
/* The model name of E4InfEspECF 7 ("INFOWAY 1E T2", "KUBUS 1EF", "QW PRINTER 6000 MT2"; second generation:
   E4InfEspECF 6, "KQV-300", "KQV/1FIT LOGGER", "INFOWAY 1E T1" ...); any text is taken. */
void E4SIM_modelo(const char *modelo);
E4SIM_ESTADO *E4SIM_estado(void);
/* The next vezes calls of funcao return resultado (any 16-bit value); with executa the function acts first. */
void E4SIM_falha(const char *funcao, int vezes, int resultado, int executa);
/* The next passam calls of funcao act as usual; the one after them returns resultado without acting. */
void E4SIM_falha_apos(const char *funcao, int passam, int resultado);
/* The next calls of funcao answer the list's results in turn, one a call ("2869,2605,0"): a result answers without
   acting, 0 acts as usual, and a result marked '*' acts first and then answers it ("2898*": done, but reported
   as 2898). The calls after the list act as usual; a null or empty list forgets the script. */
void E4SIM_resultados(const char *funcao, const char *lista);
void E4SIM_sem_falhas(void);
/* E4StaECF answers the pair for its next vezes reads (vezes < 0: until changed; 0 ends it). */
void E4SIM_forca_estados(int documento, int reducao, int vezes);
/* A document is put in the station after chega polls of E4Status that find it empty, and taken out after sai
   more polls once it was used. */
void E4SIM_estacao(int chega, int sai);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds. */
const char *E4SIM_diario(void);
int E4SIM_chamadas(const char *funcao);
void E4SIM_limpa_diario(void);

#ifdef __cplusplus
}

namespace e4sim {

using simnucleo::Chamada;
using simnucleo::Recusa;

// Results of this library: the core's refusals and its own.
constexpr int kOk = 0, kEstado = 2561, kArgumento = 2562, kDocumentoAberto = 2563, kSemDocumento = 2564,
              kDiaAberto = 2565, kPago = 2566, kDiaEncerrado = 2642, kReducaoFeita = 2707, kPorta = 2560,
              kSemRegistro = 2582, kSemVinculo = 2613;

E4SIM_ESTADO &estado();
int responde(Recusa r);
// Arms what the tests left for the function's call about to run: the next step of its script (E4SIM_resultados),
// or the fault of E4SIM_falha_apos once its calls have passed.
void arma_falhas(const char *funcao);
// The printer's clock taken from the computer's (moved by deslocamento) into the core's date and time.
void acerta_relogio();

}  // namespace e4sim
#endif

#endif
