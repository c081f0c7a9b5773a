// The controller context and what the controller's sources share: the log line forms, waits, the adapter's
// slots, the checks of answers and their recovery.
#ifndef SAT_INTERNO_H
#define SAT_INTERNO_H

#include "pvdynlib.h"
#include "pvsat.h"
#include "pvsatadapter.h"

// The fields in the order the controller has always kept them.
struct MRVSAT_contexto {
  VARIASLB *ligacao;  // the adapter under the alias "A", one slot per ZSAT_ entry point
  int modelo;         // row of the model table, -1 when none
  char nome_modelo[50];
  char codigo_ativacao[50];
  char layouts[30];
  char signAC[350];
  int nivel_log;
  int opcoes;
  int trata_xx98;        // adapter information 2
  int cmd_estendido;     // 4
  int recarga_proibida;  // 5
  int espera_recarga;    // 6, in ms
  int ms_recarga;
  int ms_vazio;
  int ms_sessao_divergente;
  int ms_consulta;
  int ms_xx98;
  char versao_biblio[50];   // 3
  int cons_ult_s_fiscal;    // 7
  int ms_ult_s_fiscal;
  int tenta_ult_s_fiscal;
  int indisponivel;
};

namespace mrvsat {

// ---- Adapter slots --------------------------------------------------------------------------------------------

enum Slot {
  S_inicializa,
  S_termina,
  S_AtivarSAT,
  S_ComunicarCertificadoICPBRASIL,
  S_EnviarDadosVenda,
  S_EnvDadosVendaEstendido,
  S_CancelarUltimaVenda,
  S_ConsultarSAT,
  S_TesteFimAFim,
  S_ConsultarStatusOperacional,
  S_ConsultarStatusOperacionalMFE,
  S_ConsultarNumeroSessao,
  S_ConfigurarInterfaceDeRede,
  S_ConfigurarInterfaceDeRedeMFE,
  S_AssociarAssinatura,
  S_AtualizarSoftwareSAT,
  S_ExtrairLogs,
  S_BloquearSAT,
  S_DesbloquearSAT,
  S_TrocarCodigoDeAtivacao,
  S_ConsultarUltimaSessaoFiscal,
  S_le_info,
  kSlots
};

// The entry point of a slot, bound on first use: 0, or 25202 (no binding), 25203, 25204.
int liga_slot(MRVSAT_contexto *c, Slot slot, void *funcao);
template <typename F>
int liga(MRVSAT_contexto *c, Slot slot, F *funcao) {
  *funcao = nullptr;
  return liga_slot(c, slot, funcao);
}

// Binds the configured model's adapter and reads its information (the binding step of initialisation).
int liga_adaptador(MRVSAT_contexto *c);
// Terminates the adapter and drops the binding; 25202 when there was none.
int desliga_adaptador(MRVSAT_contexto *c);
// Unloads and reloads the adapter after a recovery that failed, unless the adapter or the options forbid it.
void recarrega(MRVSAT_contexto *c);

// The process's context of the entry points without "_p_" (null before MRVSAT_inicializa).
MRVSAT_contexto *contexto_global();

// ---- Log ---------------------------------------------------------------------------------------------------------

void loga(const char *formato, ...) __attribute__((format(printf, 1, 2)));
// A text dump titled by nome followed by sufixo.
void loga_texto(const char *nome, const char *sufixo, const char *texto);
// "%s()=%d.", unless the level is 0 and the result 0.
int loga_resultado(const MRVSAT_contexto *c, const char *nome, int resultado);
// The sent-command line: dados null for the short form.
void loga_enviado(const MRVSAT_contexto *c, const char *nome, int sessao, const char *dados);
// The received-answer line.
void loga_recebido(const MRVSAT_contexto *c, const char *nome, const char *resposta);
// "%s:dormindo %ldms...", the sleep, "%s:acordando!".
void espera(const char *nome, long ms);

// Configured waits, with their defaults written into the context at first use.
int ms_xx98(MRVSAT_contexto *c);
int ms_vazio(MRVSAT_contexto *c);
int ms_sessao_divergente(MRVSAT_contexto *c);
int ms_consulta(MRVSAT_contexto *c);
int ms_recarga(MRVSAT_contexto *c);
int ms_ult_s_fiscal(MRVSAT_contexto *c);
int tenta_ult_s_fiscal(MRVSAT_contexto *c);

// ---- Answers -------------------------------------------------------------------------------------------------

// An answer held by the controller (a dynamic string), freed with it unless handed to the caller.
class Resposta {
 public:
  Resposta() = default;
  ~Resposta() { STRDINAM_destroi(s_); }
  Resposta(const Resposta &) = delete;
  Resposta &operator=(const Resposta &) = delete;

  // A copy of texto; false when memory runs out.
  bool copia(const char *texto) {
    STRDINAM_destroi(s_);
    s_ = nullptr;
    return STRDINAM_cria_inic(&s_, texto) == 0 && s_ != nullptr;
  }
  // As the out-pointer of a call, which leaves its answer here.
  STRDINAM **saida() {
    STRDINAM_destroi(s_);
    s_ = nullptr;
    return &s_;
  }
  void troca(Resposta &outra) {
    STRDINAM *s = s_;
    s_ = outra.s_;
    outra.s_ = s;
  }
  // Into the caller's out-pointer (kept here when there is none).
  void entrega(STRDINAM **out) {
    if (out == nullptr) return;
    *out = s_;
    s_ = nullptr;
  }
  const char *texto() const { return STRDINAM_str(s_); }
  bool vazia() const { return texto()[0] == '\0'; }

 private:
  STRDINAM *s_ = nullptr;
};

// Session and EEEEE of an answer (-1 both when it cannot be split: erro is then the splitter's code).
struct Basico {
  int sessao;
  int eeeee;
  int erro;
};
Basico divide(const char *resposta);
// A new dynamic string into *out (nothing without out): 0 or 25209.
int entrega(const char *texto, STRDINAM **out);
// Writes a text element through an XML writer, the text taken as ISO-8859-1.
int grava_tag(ZXML *escritor, const char *nome, const char *texto);

// How a function's answer is checked.
struct Checagem {
  const char *nome;
  int sessao;     // S: the session sent (0: no session checks)
  int esperado;   // X: the expected EEEEE (-1: any)
  int ocupado;    // B: the busy EEEEE (-1: none)
  int campo_cod;  // fields for the info document (-1: none)
  int campo_msg;
  bool venda;     // a sale or cancellation: recovered by the status recovery on adapters that offer it
};

// Checks an answer and recovers it where needed (the adapter's text is copied before any other call); on 0
// the checked answer is in *out and the info document written.
int checa(MRVSAT_contexto *c, const Checagem &ch, const char *recebida, STRDINAM **out, ZXML *info);
// The status recovery (MFE): the last fiscal session's answer, which must be of session S when S > 0.
int recupera_status(MRVSAT_contexto *c, int sessao, Resposta &resposta);

}  // namespace mrvsat

#endif
