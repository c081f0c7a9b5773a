/* Control interface of the simulated Daruma printer framework (tests reach it by dlsym in the copy the driver
   loads): reset, model, state, the settings the framework was given, information answers, injected link returns
   and error numbers, and the journal of framework calls. */
#ifndef DARUMASIM_H
#define DARUMASIM_H

#include <stdint.h>

#include "simnucleo.h"

/* The printer as the core keeps it, with what only this framework reports. */
struct DARUMASIM_ESTADO : SIMECF_ESTADO {
  int32_t erro;               /* error number of the last command (third argument of the status of the last
                                 command; 0: none) */
  int32_t aviso;              /* warning number (fourth argument) */
  char status_binario[20];    /* when not empty: the 18-character status answered as it stands */
  char marca[24];             /* brand text (information 80) */
  char produto[16];           /* the product the framework was set to drive (eDefinirProduto_Daruma) */
  char regitem_1linha;        /* information 110: '1' when an item fits one printed line */
  char guilhotina;            /* information 113: '1' or '2' with a paper cutter, '0' without */
  char modo_multiplicacao;    /* information 165: '1' truncates, '2' rounds */
  int32_t ultima_forma_sem_ccd; /* information 133: forms above it take linked receipts */
  int32_t fora_de_linha;      /* status position 10 */
  int32_t erro_mecanico;      /* status position 16 */
  int32_t ccd_pendentes;      /* payments of the last receipt still waiting for their linked receipt */
  int32_t ccd_formas[SIMECF_MAX_PAGAMENTOS];   /* their payment forms (indexes from 0), oldest first */
};

#ifdef __cplusplus
extern "C" {
#endif

/* A fault for the next calls of one framework function. */
typedef struct DARUMASIM_FALHA {
  int32_t retorno;        /* what the function returns (1 accepted; -6, -5, -1, 0 ... the link returns) */
  int32_t executa;        /* 1: the function acts, then answers retorno ("done but reported as error") */
  int32_t sem_resposta;   /* 1: the status of the last command that follows does not answer */
  int32_t com_erro;       /* 1: that status then reports erro */
  int32_t erro;           /* the framework error number */
} DARUMASIM_FALHA;

/* A freshly switched-on printer: model "MACH 2", day not open, port not found, no settings, empty journal,
   no faults. */
void DARUMASIM_reinicia(void);
/* The model name of information 81 ("FS2100T", "MACH 2", "FS800i"); any text is taken. */
void DARUMASIM_modelo(const char *modelo);
DARUMASIM_ESTADO *DARUMASIM_estado(void);
void DARUMASIM_falha(const char *funcao, int vezes, const DARUMASIM_FALHA *falha);
/* The next vezes calls of funcao return retorno without acting; with erro >= 0 the status of the last command
   then reports that error number. */
void DARUMASIM_falha_simples(const char *funcao, int vezes, int retorno, int erro);
/* The same for the next vezes reads of one information index. */
void DARUMASIM_falha_informacao(int indice, int vezes, int retorno, int erro);
/* The next vezes reads of the index answer texto as it stands (vezes < 0: every read; 0 removes it). */
void DARUMASIM_informacao(int indice, const char *texto, int vezes);
/* A counter that moves while it is read: each read of the index answers its first six characters as the number
   of reads so far (ligada 0 stops it). */
void DARUMASIM_informacao_movel(int indice, int ligada);
/* The framework refuses (with error number 21) every write of the setting key (recusa 0 takes it again). */
void DARUMASIM_recusa_configuracao(const char *chave, int recusa);
/* The value the framework was given for a setting key ("ECF\AguardarImpressao"), or null. */
const char *DARUMASIM_configuracao(const char *chave);
void DARUMASIM_sem_falhas(void);
/* The journal: one line per call, "Nome(args)=result", joined by line feeds. */
const char *DARUMASIM_diario(void);
int DARUMASIM_linhas_do_diario(void);
int DARUMASIM_chamadas(const char *funcao);
void DARUMASIM_limpa_diario(void);

#ifdef __cplusplus
}

#include <string>

namespace darumasim {

using simnucleo::Chamada;
using simnucleo::Recusa;

constexpr int kAceito = 1;     // the framework took the command
constexpr int kRecusado = -12; // the printer refused it: the status of the last command tells why
constexpr int kSemPorta = -1;  // no printer found yet

DARUMASIM_ESTADO &estado();
// The framework's answer for the core's verdict: 1, or kRecusado with the error number of the refusal.
int responde(Recusa r);
// A refusal with the given error number: returns kRecusado.
int recusa(int erro);
// The answer of an information index at its width; false for an index the framework does not know.
bool informacao(int indice, std::string *resposta);
// Stores the setting; false for a key the tests made it refuse.
bool guarda_configuracao(const char *chave, const char *valor);
// The payment form (index from 0) of a name, case and trailing blanks aside; -1 when none has it.
int forma_pelo_nome(const char *nome);

}  // namespace darumasim
#endif

#endif
