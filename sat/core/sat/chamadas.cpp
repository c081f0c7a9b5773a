// The SAT-CF-e functions on a controller context (MRVSAT_p_*) and on the process's context (MRVSAT_x_*): each
// logs the command, calls the adapter's entry point with the session number and the configured activation
// code, and checks the answer as its row of the table says.
#include <cstdio>

#include "sat_interno.h"

namespace mrvsat {
namespace {

// How an answer is checked: nenhuma hands it to the caller as it came (sem_conferencia), simples
// runs checa without a session or expected code, and completa runs checa with the session sent and
// the row's expected and busy codes.
enum class Conferencia { nenhuma, simples, completa };

// One row per SAT function. executa and the hand-written callers reach it through funcao(slot) to
// get the name for the log, whether to log the data, and the check to apply to the answer.
struct Funcao {
  const char *nome;
  Slot slot;
  bool com_dados;  // the command line shows the data's size (and dumps it at high levels)
  Conferencia conferencia;
  int esperado;  // expected EEEEE of the full check (-1: any)
  int ocupado;   // the busy EEEEE (-1: none)
  // Indexes of the answer fields that grava_info copies into the info document as cod and
  // mensagemSEFAZ. The value is -1 on the row that is never checked, which never reaches
  // grava_info.
  int campo_cod;
  int campo_msg;
  bool venda;  // recovered by the status recovery where the adapter offers it
};


// Short aliases so each table row fits on one line.
constexpr auto N = Conferencia::nenhuma;
constexpr auto P = Conferencia::simples;
constexpr auto C = Conferencia::completa;

// funcao() finds a row at index slot - S_AtivarSAT, so rows may not be reordered, skipped or
// inserted anywhere but in slot order. For example, EnviarDadosVenda sits at index 2 and must
// carry S_AtivarSAT + 2. The sale rows expect 6000 and treat 6098 as busy; cancellation expects
// 7000 and treats 7098 as busy.
constexpr Funcao kFuncoes[] = {
    // name                             slot                              data   check  X     B     cod msg sale
    {"AtivarSAT", S_AtivarSAT, false, P, -1, -1, 3, 4, false},
    {"ComunicarCertificadoICPBRASIL", S_ComunicarCertificadoICPBRASIL, false, P, -1, -1, 3, 4, false},
    {"EnviarDadosVenda", S_EnviarDadosVenda, true, C, 6000, 6098, 4, 5, true},
    {"EnvDadosVendaEstendido", S_EnvDadosVendaEstendido, true, C, 6000, 6098, 4, 5, true},
    {"CancelarUltimaVenda", S_CancelarUltimaVenda, true, C, 7000, 7098, 4, 5, true},
    {"ConsultarSAT", S_ConsultarSAT, false, P, -1, -1, 3, 4, false},
    {"TesteFimAFim", S_TesteFimAFim, true, P, -1, -1, 3, 4, false},
    {"ConsultarStatusOperacional", S_ConsultarStatusOperacional, false, C, -1, -1, 3, 4, false},
    {"ConsultarStatusOperacionalMFE", S_ConsultarStatusOperacionalMFE, false, C, -1, -1, 3, 4, false},
    {"ConsultarNumeroSessao", S_ConsultarNumeroSessao, false, N, -1, -1, -1, -1, false},
    {"ConfigurarInterfaceDeRede", S_ConfigurarInterfaceDeRede, true, P, -1, -1, 3, 4, false},
    {"ConfigurarInterfaceDeRedeMFE", S_ConfigurarInterfaceDeRedeMFE, true, P, -1, -1, 3, 4, false},
    {"AssociarAssinatura", S_AssociarAssinatura, false, P, -1, -1, 3, 4, false},
    {"AtualizarSoftwareSAT", S_AtualizarSoftwareSAT, false, P, -1, -1, 3, 4, false},
    {"ExtrairLogs", S_ExtrairLogs, false, P, -1, -1, 3, 4, false},
    {"BloquearSAT", S_BloquearSAT, false, P, -1, -1, 3, 4, false},
    {"DesbloquearSAT", S_DesbloquearSAT, false, P, -1, -1, 3, 4, false},
    {"TrocarCodigoDeAtivacao", S_TrocarCodigoDeAtivacao, false, P, -1, -1, 3, 4, false},
    {"ConsultarUltimaSessaoFiscal", S_ConsultarUltimaSessaoFiscal, false, P, -1, -1, 3, 4, false},
};

// The table's rows follow the adapter's slots from AtivarSAT on.
constexpr bool em_ordem_de_slot() {
  // Runs at compile time, so a row out of place stops the build instead of making funcao() hand
  // back another function's row.
  for (int i = 0; i < static_cast<int>(sizeof kFuncoes / sizeof kFuncoes[0]); ++i)
    if (kFuncoes[i].slot != S_AtivarSAT + i) return false;
  return true;
}
static_assert(em_ordem_de_slot(), "one row per SAT function slot, in slot order");

// There is no bounds check: slot must be one of the table's slots, from S_AtivarSAT to the last
// row.
const Funcao &funcao(Slot slot) { return kFuncoes[slot - S_AtivarSAT]; }

// What the call of a function checks: the full check with the session sent, the simple one without.
Checagem checagem(const Funcao &f, int sessao) {
  // For example, EnviarDadosVenda with session 123 gives {name, 123, 6000, 6098, 4, 5, true}.
  // Session 0 switches off checa's session comparison and every recovery query, since those run
  // only when the session is above 0. The -1 values switch off the expected-code and busy tests.
  // ConsultarStatusOperacional is a full check with -1 codes, so only its session is compared.
  if (f.conferencia == Conferencia::completa)
    return {f.nome, sessao, f.esperado, f.ocupado, f.campo_cod, f.campo_msg, f.venda};
  return {f.nome, 0, -1, -1, f.campo_cod, f.campo_msg, f.venda};
}

// ConsultarNumeroSessao's answer goes unchecked; its info document is empty.
int sem_conferencia(MRVSAT_contexto *c, const Funcao &f, const char *recebida, STRDINAM **out, ZXML *info) {
  // A null answer is logged before it is refused. info is rebuilt only after the answer was
  // delivered, so on any failure it keeps its earlier content. entrega returns 0 without copying
  // when out is null.
  loga_recebido(c, f.nome, recebida);
  if (recebida == nullptr) return MRVSAT_ERRO_RESPOSTA_NULA;
  const int r = entrega(recebida, out);
  if (r == 0 && info != nullptr) {
    ZXML_descarta(info);
    // If the writer cannot be created, info is left discarded instead of holding an empty root.
    if (ZXML_cria_escritor(info, "ZSAT_INFO") == 0) ZXML_fecha_escritor(info);
  }
  return r;
}

// Logs the command, binds the entry point of type F and calls it through chamada(entry point, activation code);
// then checks the answer. The result line is the caller's.
template <typename F, typename Chamada>
int executa(MRVSAT_contexto *c, Slot id, STRDINAM **out, ZXML *info, int sessao, const char *dados, Chamada chamada) {
  // Cleared before anything else, so the caller sees null on every early return, even one caused
  // by a null context.
  if (out != nullptr) *out = nullptr;
  const Funcao &f = funcao(id);
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // Rows marked com_dados log the data, with an empty text standing in for a null one. Other rows
  // pass nullptr so that no data is logged.
  loga_enviado(c, f.nome, sessao, f.com_dados ? (dados != nullptr ? dados : "") : nullptr);
  F funcao;
  // liga fills the entry point for this slot. On a nonzero code the adapter is not called, and
  // that code is logged and returned unchanged.
  const int r = liga(c, f.slot, &funcao);
  if (r != 0) {
    loga("%s():VARIASLB=%d.", f.nome, r);
    return r;
  }
  // Every lambda receives the activation code, but ConsultarSAT's ignores it. The returned text
  // belongs to the adapter; checa copies it before any further call.
  const char *recebida = chamada(funcao, c->codigo_ativacao);
  if (f.conferencia == Conferencia::nenhuma) return sem_conferencia(c, f, recebida, out, info);
  return checa(c, checagem(f, sessao), recebida, out, info);
}

// Every public function returns through here, so each result line carries the row's name.
int fim(MRVSAT_contexto *c, Slot id, int resultado) { return loga_resultado(c, funcao(id).nome, resultado); }

// Parses the answer text again just to read its EEEEE. It returns -1 when the text cannot be
// parsed, and callers treat that like any other unexpected code.
int eeeee(STRDINAM *resposta) {
  MRVSATRESP *r = nullptr;
  if (MRVSATRESP_cria(&r, STRDINAM_str(resposta)) != 0) return -1;
  const int e = MRVSATRESP_pega_EEEEE(r);
  MRVSATRESP_destroi(r);
  return e;
}

}  // namespace
}  // namespace mrvsat

using namespace mrvsat;

extern "C" {

int MRVSAT_p_AtivarSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao, int subComando,
                       const char *CNPJ, int cUF) {
  // The lambda captures the arguments by reference, and auto takes the entry-point type F that
  // executa binds.
  const int r = executa<decltype(&ZSAT_AtivarSAT)>(
      c, S_AtivarSAT, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, subComando, codigo, CNPJ, cUF); });
  return fim(c, S_AtivarSAT, r);
}

int MRVSAT_p_ComunicarCertificadoICPBRASIL(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                           const char *certificado) {
  const int r = executa<decltype(&ZSAT_ComunicarCertificadoICPBRASIL)>(
      c, S_ComunicarCertificadoICPBRASIL, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, certificado); });
  return fim(c, S_ComunicarCertificadoICPBRASIL, r);
}

int MRVSAT_p_EnviarDadosVenda(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                              const char *dadosVenda) {
  const int r = executa<decltype(&ZSAT_EnviarDadosVenda)>(
      c, S_EnviarDadosVenda, resposta, info, numeroSessao, dadosVenda,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, dadosVenda); });
  return fim(c, S_EnviarDadosVenda, r);
}

int MRVSAT_p_EnvDadosVendaEstendido(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                    const char *dadosVenda, int extensao, ZXML *pagamentos) {
  // This function does not go through executa, because the adapter returns an int status and
  // writes its answer into the pagamentos document instead of returning a text.
  if (resposta != nullptr) *resposta = nullptr;
  if (c == nullptr) return fim(c, S_EnvDadosVendaEstendido, MRVSAT_ERRO_SEM_ADAPTADOR);
  const Funcao &f = funcao(S_EnvDadosVendaEstendido);
  // Always logs the data, since the row has com_dados set.
  loga_enviado(c, f.nome, numeroSessao, dadosVenda != nullptr ? dadosVenda : "");
  decltype(&ZSAT_EnvDadosVendaEstendido) estendido;
  int r = liga(c, f.slot, &estendido);
  if (r != 0) {
    loga("%s():VARIASLB=%d.", f.nome, r);
    return fim(c, S_EnvDadosVendaEstendido, r);
  }
  r = estendido(numeroSessao, c->codigo_ativacao, dadosVenda, extensao, pagamentos);
  // A nonzero adapter status is returned as the result; no answer is read or checked.
  if (r != 0) return fim(c, S_EnvDadosVendaEstendido, r);
  // The answer comes in the payments document, at pagamentos/EnviarDadosVenda/resposta under its root (the
  // document holds it in UTF-8; the answer is ISO-8859-1 as every answer).
  constexpr int kCursor = 5;
  if (ZXML_procura_subnivel(pagamentos, kCursor, -1, "pagamentos", "EnviarDadosVenda", nullptr) != 0)
    return fim(c, S_EnvDadosVendaEstendido, MRVSAT_ERRO_SEM_PAGAMENTOS);
  STRDINAM *texto = nullptr;
  // texto is destroyed on this path too, as the extraction may have allocated it before failing.
  if (ZXML_extrai_STRDINAM_UTF8_de_tag(pagamentos, kCursor, "resposta", &texto, 0) != 0) {
    STRDINAM_destroi(texto);
    return fim(c, S_EnvDadosVendaEstendido, MRVSAT_ERRO_SEM_RESPOSTA);
  }
  // checa copies the text, so texto can be freed as soon as it returns.
  r = checa(c, checagem(f, numeroSessao), STRDINAM_str(texto), resposta, info);
  STRDINAM_destroi(texto);
  return fim(c, S_EnvDadosVendaEstendido, r);
}

int MRVSAT_p_CancelarUltimaVenda(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                 const char *chave, const char *dadosCancelamento) {
  const int r = executa<decltype(&ZSAT_CancelarUltimaVenda)>(
      c, S_CancelarUltimaVenda, resposta, info, numeroSessao, dadosCancelamento,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, chave, dadosCancelamento); });
  return fim(c, S_CancelarUltimaVenda, r);
}

int MRVSAT_p_ConsultarSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  // The answer is needed to read EEEEE even when the caller wants none, so a local one is used
  // then. When the caller passes resposta, the answer stays there whatever the result.
  STRDINAM *proprio = nullptr;
  STRDINAM **out = resposta != nullptr ? resposta : &proprio;
  int r = executa<decltype(&ZSAT_ConsultarSAT)>(c, S_ConsultarSAT, out, info, numeroSessao, nullptr,
                                                [&](auto f, const char *) { return f(numeroSessao); });
  if (r == 0) {
    const int e = eeeee(*out);
    // 8000 gives 0 and 8098 gives busy. Any other code, including -1 from an unparsable text,
    // counts as a failure. This runs only after a successful delivery, so *out holds an answer.
    r = e == 8000 ? 0 : e == 8098 ? MRVSAT_ERRO_SAT_OCUPADO : MRVSAT_ERRO_SAT_FALHA;
  }
  // proprio is still null when the caller's pointer was used.
  STRDINAM_destroi(proprio);
  return fim(c, S_ConsultarSAT, r);
}

int MRVSAT_p_TesteFimAFim(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                          const char *dadosVenda) {
  const int r = executa<decltype(&ZSAT_TesteFimAFim)>(
      c, S_TesteFimAFim, resposta, info, numeroSessao, dadosVenda,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, dadosVenda); });
  return fim(c, S_TesteFimAFim, r);
}

int MRVSAT_p_ConsultarStatusOperacional(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_ConsultarStatusOperacional)>(
      c, S_ConsultarStatusOperacional, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_ConsultarStatusOperacional, r);
}

int MRVSAT_p_ConsultarStatusOperacionalMFE(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_ConsultarStatusOperacionalMFE)>(
      c, S_ConsultarStatusOperacionalMFE, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_ConsultarStatusOperacionalMFE, r);
}

// numeroSessao numbers the query itself, and cNumeroDeSessao is the session being asked about.
// consulta_sessao calls this to recover another call's answer.
int MRVSAT_p_ConsultarNumeroSessao(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                   int cNumeroDeSessao) {
  const int r = executa<decltype(&ZSAT_ConsultarNumeroSessao)>(
      c, S_ConsultarNumeroSessao, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, cNumeroDeSessao); });
  return fim(c, S_ConsultarNumeroSessao, r);
}

int MRVSAT_p_ConfigurarInterfaceDeRede(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                       const char *dadosConfiguracao) {
  const int r = executa<decltype(&ZSAT_ConfigurarInterfaceDeRede)>(
      c, S_ConfigurarInterfaceDeRede, resposta, info, numeroSessao, dadosConfiguracao,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, dadosConfiguracao); });
  return fim(c, S_ConfigurarInterfaceDeRede, r);
}

int MRVSAT_p_ConfigurarInterfaceDeRedeMFE(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                          const char *dadosConfiguracao) {
  const int r = executa<decltype(&ZSAT_ConfigurarInterfaceDeRedeMFE)>(
      c, S_ConfigurarInterfaceDeRedeMFE, resposta, info, numeroSessao, dadosConfiguracao,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, dadosConfiguracao); });
  return fim(c, S_ConfigurarInterfaceDeRedeMFE, r);
}

int MRVSAT_p_AssociarAssinatura(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                const char *CNPJvalue, const char *assinaturaCNPJs) {
  const int r = executa<decltype(&ZSAT_AssociarAssinatura)>(
      c, S_AssociarAssinatura, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, CNPJvalue, assinaturaCNPJs); });
  return fim(c, S_AssociarAssinatura, r);
}

int MRVSAT_p_AtualizarSoftwareSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_AtualizarSoftwareSAT)>(
      c, S_AtualizarSoftwareSAT, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_AtualizarSoftwareSAT, r);
}

int MRVSAT_p_ExtrairLogs(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_ExtrairLogs)>(
      c, S_ExtrairLogs, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_ExtrairLogs, r);
}

int MRVSAT_p_BloquearSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_BloquearSAT)>(
      c, S_BloquearSAT, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_BloquearSAT, r);
}

int MRVSAT_p_DesbloquearSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_DesbloquearSAT)>(
      c, S_DesbloquearSAT, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_DesbloquearSAT, r);
}

int MRVSAT_p_TrocarCodigoDeAtivacao(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao, int opcao,
                                    const char *novoCodigo, const char *confNovoCodigo) {
  STRDINAM *proprio = nullptr;
  STRDINAM **out = resposta != nullptr ? resposta : &proprio;
  int r = executa<decltype(&ZSAT_TrocarCodigoDeAtivacao)>(
      c, S_TrocarCodigoDeAtivacao, out, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo, opcao, novoCodigo, confNovoCodigo); });
  if (r == 0) {
    // Only 18000 counts as accepted. Any other code, including -1 from an unparsable answer,
    // leaves both the stored code and the context's code unchanged.
    if (eeeee(*out) != 18000) {
      r = MRVSAT_ERRO_TROCA_RECUSADA;
    } else if (novoCodigo == nullptr) {
      // The device accepted the change, but with no new code to store the context keeps the old
      // one.
      r = MRVSAT_ERRO_SEM_NOVO_CODIGO;
    } else {
      // The device has the new code now: this context uses it even when the file cannot take it.
      r = MRVSAT_altera_codigo_ativacao(novoCodigo);
      std::snprintf(c->codigo_ativacao, sizeof c->codigo_ativacao, "%s", novoCodigo);
    }
  }
  STRDINAM_destroi(proprio);
  return fim(c, S_TrocarCodigoDeAtivacao, r);
}

int MRVSAT_p_ConsultarUltimaSessaoFiscal(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao) {
  const int r = executa<decltype(&ZSAT_ConsultarUltimaSessaoFiscal)>(
      c, S_ConsultarUltimaSessaoFiscal, resposta, info, numeroSessao, nullptr,
      [&](auto f, const char *codigo) { return f(numeroSessao, codigo); });
  return fim(c, S_ConsultarUltimaSessaoFiscal, r);
}

// Recovers the last fiscal session's answer with no sale pending. Session 0 makes recupera_status
// skip its session comparison, so whichever session the device reports is delivered. The result is
// logged with loga, not through fim.
int MRVSAT_p_recupera_ultima_sessao_fiscal(MRVSAT_contexto *c, STRDINAM **resposta) {
  if (resposta != nullptr) *resposta = nullptr;
  if (c == nullptr) return MRVSAT_ERRO_SEM_ADAPTADOR;
  // Only contexts whose adapter offers the status recovery can use this; the others get
  // MRVSAT_ERRO_COMANDO.
  if (c->cons_ult_s_fiscal == 0) return MRVSAT_ERRO_COMANDO;
  Resposta ultima;
  const int r = recupera_status(c, 0, ultima);
  if (r != 0) {
    loga("recupera_ultima_sessao_fiscal()=%d.", r);
    return r;
  }
  ultima.entrega(resposta);
  loga("recupera_ultima_sessao_fiscal() recuperou.");
  return 0;
}

// The process's context.

int MRVSAT_x_AtivarSAT(STRDINAM **resposta, ZXML *info, int numeroSessao, int subComando, const char *CNPJ, int cUF) {
  // Each x_ function behaves exactly like its p_ counterpart on the context returned by
  // contexto_global().
  return MRVSAT_p_AtivarSAT(contexto_global(), resposta, info, numeroSessao, subComando, CNPJ, cUF);
}
int MRVSAT_x_ComunicarCertificadoICPBRASIL(STRDINAM **resposta, ZXML *info, int numeroSessao,
                                           const char *certificado) {
  return MRVSAT_p_ComunicarCertificadoICPBRASIL(contexto_global(), resposta, info, numeroSessao, certificado);
}
int MRVSAT_x_EnviarDadosVenda(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *dadosVenda) {
  return MRVSAT_p_EnviarDadosVenda(contexto_global(), resposta, info, numeroSessao, dadosVenda);
}
int MRVSAT_x_CancelarUltimaVenda(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *chave,
                                 const char *dadosCancelamento) {
  return MRVSAT_p_CancelarUltimaVenda(contexto_global(), resposta, info, numeroSessao, chave, dadosCancelamento);
}
int MRVSAT_x_ConsultarSAT(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_ConsultarSAT(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_TesteFimAFim(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *dadosVenda) {
  return MRVSAT_p_TesteFimAFim(contexto_global(), resposta, info, numeroSessao, dadosVenda);
}
int MRVSAT_x_ConsultarStatusOperacional(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_ConsultarStatusOperacional(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_ConsultarNumeroSessao(STRDINAM **resposta, ZXML *info, int numeroSessao, int cNumeroDeSessao) {
  return MRVSAT_p_ConsultarNumeroSessao(contexto_global(), resposta, info, numeroSessao, cNumeroDeSessao);
}
int MRVSAT_x_ConfigurarInterfaceDeRede(STRDINAM **resposta, ZXML *info, int numeroSessao,
                                       const char *dadosConfiguracao) {
  return MRVSAT_p_ConfigurarInterfaceDeRede(contexto_global(), resposta, info, numeroSessao, dadosConfiguracao);
}
int MRVSAT_x_AssociarAssinatura(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *CNPJvalue,
                                const char *assinaturaCNPJs) {
  return MRVSAT_p_AssociarAssinatura(contexto_global(), resposta, info, numeroSessao, CNPJvalue, assinaturaCNPJs);
}
int MRVSAT_x_AtualizarSoftwareSAT(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_AtualizarSoftwareSAT(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_ExtrairLogs(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_ExtrairLogs(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_BloquearSAT(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_BloquearSAT(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_DesbloquearSAT(STRDINAM **resposta, ZXML *info, int numeroSessao) {
  return MRVSAT_p_DesbloquearSAT(contexto_global(), resposta, info, numeroSessao);
}
int MRVSAT_x_TrocarCodigoDeAtivacao(STRDINAM **resposta, ZXML *info, int numeroSessao, int opcao,
                                    const char *novoCodigo, const char *confNovoCodigo) {
  return MRVSAT_p_TrocarCodigoDeAtivacao(contexto_global(), resposta, info, numeroSessao, opcao, novoCodigo,
                                         confNovoCodigo);
}

}  // extern "C"
