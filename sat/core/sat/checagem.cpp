// The checks of the device's answers and their recovery: empty answers, answers of another session, busy
// answers and, on request, a second look at every answer; the session query, the status recovery of MFE devices
// and the difference files.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "sat_interno.h"

namespace mrvsat {
namespace {

// A relative path, so the folder is created under the process's working directory.
constexpr const char *kPastaDif = "DIF";
// One counter for the whole process, shared by every context. It keeps two pairs written in the
// same second apart, and wraps at 10000 so the suffix keeps four digits.
long g_contador_dif = 0;

// One file of a difference pair: the answer and a line feed.
void grava_arquivo(const char *nome, const char *texto) {
  // If the file cannot be opened it is skipped silently; the check still reports the difference.
  if (FILE *f = std::fopen(nome, "wb")) {
    std::fputs(texto, f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// The first answer as A and the query's as B, under "DIF" (made when missing; it holds fiscal answers, so it is
// not open to every user).
void grava_diferencas(const char *a, const char *b, int sessao) {
  struct stat st;
  // mkdir is tried only when stat finds nothing. If creating the folder fails, neither file is
  // written.
  if (stat(kPastaDif, &st) != 0 && mkdir(kPastaDif, 0755) != 0) return;
  g_contador_dif = (g_contador_dif + 1) % 10000;
  const std::time_t agora = std::time(nullptr);
  std::tm t{};
  localtime_r(&agora, &t);
  char base[96];
  // The base is DIF/YYYYMMDDhhmmss_NNNN in local time. For session 123 the pair is base_A.123 and
  // base_B.123.
  std::snprintf(base, sizeof base, "%s/%04d%02d%02d%02d%02d%02d_%04ld", kPastaDif, t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, g_contador_dif);
  char nome[160];
  std::snprintf(nome, sizeof nome, "%s_%s.%d", base, "A", sessao);
  grava_arquivo(nome, a);
  std::snprintf(nome, sizeof nome, "%s_%s.%d", base, "B", sessao);
  grava_arquivo(nome, b);
}

// The session query: what the device answered to session S, asked with a session number of its own.
int consulta_sessao(MRVSAT_contexto *c, int sessao, Resposta &resposta) {
  // The query uses a fresh session number of its own, distinct from the session S it asks about.
  const int n = MRVSAT_pega_nSessao();
  // 11098 means busy and is retried. Three busy answers give MRVSAT_ERRO_SESSAO_OCUPADO after
  // three calls and two waits. 11003 means the session does not exist. Any other code returns 0
  // with the answer in resposta, whether or not it is a success.
  for (int ocupado = 0;;) {
    const int rc = MRVSAT_p_ConsultarNumeroSessao(c, resposta.saida(), nullptr, n, sessao);
    if (rc != 0) return rc;
    const Basico b = divide(resposta.texto());
    loga("ConsultarNumeroSessao(%d,%d):nS=%d;EEEEE=%d.", n, sessao, b.sessao, b.eeeee);
    if (b.eeeee == 11003) return MRVSAT_ERRO_SESSAO_INEXISTENTE;
    if (b.eeeee != 11098) return 0;
    if (++ocupado == 3) return MRVSAT_ERRO_SESSAO_OCUPADO;
    espera("consulta_sessao", ms_consulta(c));
  }
}

// The query that recovers an answer: the status recovery for the sales of adapters that offer it, the session
// query otherwise.
int consulta(MRVSAT_contexto *c, bool mfe, int sessao, Resposta &resposta) {
  // checa sets mfe only for sale rows on contexts with cons_ult_s_fiscal set.
  return mfe ? recupera_status(c, sessao, resposta) : consulta_sessao(c, sessao, resposta);
}

// The old content is discarded first, so info reflects only this answer. Fields that are missing
// or empty are not written, and an unparsable answer leaves an empty ZSAT_INFO.
void grava_info(ZXML *info, const Checagem &ch, const char *resposta) {
  if (info == nullptr) return;
  ZXML_descarta(info);
  if (ZXML_cria_escritor(info, "ZSAT_INFO") != 0) return;
  MRVSATRESP *campos = nullptr;
  if (MRVSATRESP_cria(&campos, resposta) == 0) {
    const struct {
      const char *nome;
      int campo;
    } tags[] = {{"cod", ch.campo_cod}, {"mensagemSEFAZ", ch.campo_msg}};
    for (const auto &t : tags) {
      const char *valor = MRVSATRESP_campo(campos, t.campo);
      if (valor != nullptr && valor[0] != '\0') grava_tag(info, t.nome, valor);
    }
    MRVSATRESP_destroi(campos);
  }
  ZXML_fecha_escritor(info);
}

}  // namespace

// When parsing fails, sessao and eeeee stay -1 and erro holds the parse code. The session tests in
// checa and the code tests elsewhere then treat the answer as mismatching.
Basico divide(const char *resposta) {
  MRVSATRESP *r = nullptr;
  Basico b{-1, -1, MRVSATRESP_cria(&r, resposta)};
  if (b.erro == 0) {
    MRVSATRESP_basico basico;
    MRVSATRESP_extrai_basico(r, &basico, 0);
    MRVSATRESP_destroi(r);
    b.sessao = basico.sessao;
    b.eeeee = basico.EEEEE;
  }
  return b;
}

int entrega(const char *texto, STRDINAM **out) {
  // With no place to deliver to, the call reports success and copies nothing.
  if (out == nullptr) return 0;
  return STRDINAM_cria_inic(out, texto) == 0 && *out != nullptr ? 0 : MRVSAT_ERRO_MEMORIA_RESPOSTA;
}

int grava_tag(ZXML *escritor, const char *nome, const char *texto) {
  // The device's texts are ISO-8859-1; the writer takes them converted, so accented letters stay as they are.
  return ZXML_escritor_grava_filtr_tag(escritor, nome, texto, 2);
}

int checa(MRVSAT_contexto *c, const Checagem &ch, const char *recebida, STRDINAM **out, ZXML *info) {
  loga_recebido(c, ch.nome, recebida);
  if (recebida == nullptr) return MRVSAT_ERRO_RESPOSTA_NULA;
  // The adapter's text is its maker's, and the next call (a recovery query) replaces it.
  Resposta resposta;
  if (!resposta.copia(recebida)) return MRVSAT_ERRO_MEMORIA_RESPOSTA;
  // Recovery queries go through ConsultarNumeroSessao and ConsultarStatusOperacional, which run
  // checa again. Their rows are not sales, so any recovery they need uses the session query and
  // never comes back to the status recovery.
  const bool mfe = ch.venda && c->cons_ult_s_fiscal != 0;
  const char *consulta_nome = mfe ? "consulta_ultima_sessao_fiscal" : "consulta_sessao";
  const int S = ch.sessao;
  Resposta nova;
  if (resposta.vazia()) {
    loga("*** Resposta vazia!");
    // An empty answer is never delivered: it is replaced by the recovery query's answer or the
    // call fails. On failure the context is reloaded whether or not mfe is set.
    espera("vazio", ms_vazio(c));
    const int r = consulta(c, mfe, S, nova);
    if (r != 0) {
      loga("Vazio:%s(%d)=%d.", consulta_nome, S, r);
      recarrega(c);
      return r;
    }
    resposta.troca(nova);
    loga("Vazio:%s(%d) recuperou.", consulta_nome, S);
  }
  Basico b = divide(resposta.texto());
  if (b.erro != 0) {
    loga("MRVSATRESP_cria()=%d.", b.erro);
  } else {
    loga("Resposta:s=%d;EEEEE=%d;CCCC=%d.", b.sessao, b.eeeee, -1);
  }
  // A code other than the expected one is only logged here; it decides below whether the second
  // look runs.
  if (ch.esperado >= 0 && b.eeeee != ch.esperado)
    loga("%s(),EEEEE:veio %d,esperava %d.", ch.nome, b.eeeee, ch.esperado);
  // S is above 0 only for full-check rows. The answer of another session is discarded and queried
  // again, and a recovered answer still from another session fails with MRVSAT_ERRO_OUTRA_SESSAO.
  // A failed query reloads the context only when mfe is set.
  if (S > 0 && b.sessao != S) {
    loga("*** SessDiverg(veio %d,esperava %d).", b.sessao, S);
    loga_texto(ch.nome, "(),SessDiverg,descarte", resposta.texto());
    espera("SessDiverg", ms_sessao_divergente(c));
    const int r = consulta(c, mfe, S, nova);
    if (r != 0) {
      loga("SessDiverg:%s(%d)=%d.", consulta_nome, S, r);
      if (mfe) recarrega(c);
      return r;
    }
    resposta.troca(nova);
    b = divide(resposta.texto());
    if (b.sessao != S) {
      if (mfe) {
        loga("SessDiverg:consulta_ultima_sessao_fiscal() nao recuperou(veio %d,esperava %d).", b.sessao, S);
      } else {
        loga("SessDiverg:consulta_sessao nao recuperou(veio %d,esperava %d).", b.sessao, S);
      }
      recarrega(c);
      return MRVSAT_ERRO_OUTRA_SESSAO;
    }
    loga("SessDiverg:%s(%d) recuperou.", consulta_nome, S);
  }
  // With trata_xx98 on, a busy answer such as 6098 from EnviarDadosVenda gets one recovery query.
  // If that query fails, the busy answer itself is delivered and the call returns 0.
  if (S > 0 && c->trata_xx98 != 0 && ch.ocupado > 0 && b.eeeee == ch.ocupado) {
    espera("xx98", ms_xx98(c));
    const int r = consulta(c, mfe, S, nova);
    if (r != 0) {
      loga("EmProc(EEEEE=%d,sessao=%d):r=%d.", b.eeeee, S, r);
    } else {
      loga("EmProc(EEEEE=%d,sessao=%d):usando consulta.", b.eeeee, S);
      resposta.troca(nova);
    }
  } else if (S > 0 && (c->opcoes & MRVSAT_OPC_SEM_CONFERENCIA) == 0 && (c->opcoes & MRVSAT_OPC_CONFERE) != 0 &&
             (ch.esperado < 0 || b.eeeee == ch.esperado) && consulta(c, mfe, S, nova) == 0 &&
             std::strcmp(nova.texto(), resposta.texto()) != 0) {
    if ((c->opcoes & MRVSAT_OPC_SEM_ARQUIVOS_DIF) == 0) grava_diferencas(resposta.texto(), nova.texto(), S);
    loga_texto(ch.nome, "()dif!orig", resposta.texto());
    loga_texto(ch.nome, "()dif!novo", nova.texto());
    return mfe ? MRVSAT_ERRO_CONFERENCIA_MFE : MRVSAT_ERRO_CONFERENCIA;
  }
  // Reached only when the answer is accepted: info is rebuilt and a copy goes to out.
  grava_info(info, ch, resposta.texto());
  resposta.entrega(out);
  return 0;
}

// Runs two steps in order. ConsultarStatusOperacional is retried while it reports 10098. With a
// limit of 3 that means three calls and two waits, and the third busy answer gives
// MRVSAT_ERRO_STATUS_OCUPADO. Then ConsultarUltimaSessaoFiscal is called once, and its 19098 busy
// code is not retried.
int recupera_status(MRVSAT_contexto *c, int sessao, Resposta &resposta) {
  const int n = MRVSAT_pega_nSessao();
  const int limite = tenta_ult_s_fiscal(c);
  int tentativas = 1;
  // indisponivel is cleared on entry, so a flag left by an earlier call does not carry over.
  if (c->indisponivel != 0) {
    c->indisponivel = 0;
    loga("ConsultarUltimaSessaoFiscal(%d)ini==>disponivel.", n);
  }
  for (;;) {
    int rc = MRVSAT_p_ConsultarStatusOperacional(c, resposta.saida(), nullptr, n);
    if (rc != 0) {
      loga("ConsultarStatusOperacional(%d)tent=%d/%d;r=%d.", n, tentativas, limite, rc);
      return rc;
    }
    Basico b = divide(resposta.texto());
    loga("ConsultarStatusOperacional(%d):nS=%d;EEEEE=%d;indisp=%d;tent=%d/%d.", n, b.sessao, b.eeeee,
         c->indisponivel, tentativas, limite);
    if (b.eeeee == 10001 || b.eeeee == 10097 || b.eeeee == 10099) return MRVSAT_ERRO_STATUS_FALHA;
    if (b.eeeee == 10098) {
      if (++tentativas > limite) {
        loga("ConsultarStatusOperacional(%d):muitas tentativas(%d/%d)r=%d.", n, tentativas, limite,
             MRVSAT_ERRO_STATUS_OCUPADO);
        return MRVSAT_ERRO_STATUS_OCUPADO;
      }
      if (c->indisponivel == 0) loga("ConsultarStatusOperacional(%d)==>indisponivel.", n);
      c->indisponivel = 1;
      espera("consulta_ultima_sessao_fiscal", ms_ult_s_fiscal(c));
      continue;
    }
    // This query takes a new session number of its own, while the log lines keep n.
    rc = MRVSAT_p_ConsultarUltimaSessaoFiscal(c, resposta.saida(), nullptr, MRVSAT_pega_nSessao());
    if (rc != 0) {
      loga("ConsultarUltimaSessaoFiscal(%d)=%d.", n, rc);
      return rc;
    }
    b = divide(resposta.texto());
    if (b.eeeee == 19098) {
      loga("ConsultarUltimaSessaoFiscal(%d)=%d.", n, MRVSAT_ERRO_STATUS_OCUPADO);
      return MRVSAT_ERRO_STATUS_OCUPADO;
    }
    if (b.eeeee == 19001 || b.eeeee == 19002 || b.eeeee == 19003 || b.eeeee == 19099)
      return MRVSAT_ERRO_STATUS_FALHA;
    if (c->indisponivel != 0) {
      c->indisponivel = 0;
      loga("ConsultarUltimaSessaoFiscal(%d)==>disponivel.", n);
    }
    // A session of 0, as recupera_ultima_sessao_fiscal passes, accepts whatever session the device
    // reports.
    if (sessao > 0 && b.sessao != sessao) return MRVSAT_ERRO_OUTRA_SESSAO;
    return 0;
  }
}

}  // namespace mrvsat
