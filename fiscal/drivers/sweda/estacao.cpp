// The document station of models 2, 5 and 6 (cheque, its wait and cancel, the CMC-7 line, authentication) and the
// bar codes in a voucher or report, printed as a text line when the printer cannot print them.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convecf.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvinwords.h"
#include "sweda_internal.h"

namespace sweda {

namespace {

// Result of ECFSW_imprime_cheque and ECFCHQ_cancela_cheque when bit 0 of ECFIF_cfg[10] is clear;
// both only log it and still return 0.
constexpr int kSemEstacao = 61;
// Returned by ECFIF_le_cmc7 for a model that modelo_com_estacao rejects, while ECFIF_autenticacao
// answers 0 in that case.
constexpr int kSemFuncao = 69;
// Returned once the clock passes the wait's limit; roda_fila also closes the port on a result of
// 37.
constexpr int kTempoEsgotado = 37;
constexpr int kNaoHaDocumento = 24;
constexpr int kMensagem = 120;
// Characters converted from the read line; the caller's buffer needs one more for the terminator,
// so tamanho must be at least 37.
constexpr int kCmc7 = 36;

// The models, as ECF_VerificaModeloEcf numbers them, for which station work is attempted; others
// are refused or skipped.
bool modelo_com_estacao(int m) { return m == 2 || m == 5 || m == 6; }

// Until ECF_VerificaDocAutenticacao tells a document is in the station (notice 2 between questions of segundos);
// another answer than 0, 1 and -1 ends the wait with it (*falha).
int espera_documento(int segundos, int *falha) {
  for (;;) {
    const int d = ECF_VerificaDocAutenticacao();
    log(LOG_RESULTADO, "ECF_VerificaDocAutenticacao()=%d(*).", d);
    // 0 and -1 both mean keep waiting, so there is no time limit: the notice repeats after each
    // pause of segundos until 1 or another answer comes.
    if (d == 1) break;
    if (d != 0 && d != -1) {
      *falha = d;
      return -1;
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
    ECFSWAUX_retardo(segundos);
  }
  // The notice is cleared only when a document is found; the failure return leaves it as it was.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return 0;
}

void formata(char *saida, size_t n, int largura, const char *texto) {
  // Right-aligns texto in at least largura columns: largura 14 and "12,50" give nine spaces then
  // "12,50"; a longer text is cut only by n, and a null one gives largura spaces.
  std::snprintf(saida, n, "%*s", largura, texto != nullptr ? texto : "");
}

// One try at the cheque: t[0] payee, t[1] city, t[2] passed as is, t[4] value, t[5..7] message
// parts; the bank comes in banco, not from t[3].
int passo_do_cheque(const char *const t[8], const char *banco, const char *ano) {
  int r = SWDCONLOCAL_configura_porta();
  // Both currency words are programmed before each try, and any failure returns before the wait
  // for the document.
  if (r == 0) r = mapeia(ECF_ProgramaMoedaSingular(EXTENSO_txt_moeda_sing));
  if (r == 0) r = mapeia(ECF_ProgramaMoedaPlural(EXTENSO_txt_moeda_plur));
  if (r != 0) return r;
  char favorecido[64], cidade[48], b[16], valor[24], mensagem[kMensagem + 1];
  formata(favorecido, sizeof favorecido, 45, t[0]);
  formata(cidade, sizeof cidade, 27, t[1]);
  // The bank as three zero-padded digits: "1" gives "001", a text without leading digits gives
  // "000".
  std::snprintf(b, sizeof b, "%0*d", 3, std::atoi(banco != nullptr ? banco : ""));
  formata(valor, sizeof valor, 14, t[4]);
  int k = 0;
  for (int i = 5; i < 8; ++i) {
    // One flag per message part, 1 when given and 0 when null, in ECFIF_retornado[0..2].
    ECFIF_retornado[i - 5] = t[i] != nullptr ? 1 : 0;
    // The three parts are joined without a separator and cut at kMensagem characters in all, so
    // mensagem is always terminated.
    for (const char *p = t[i]; p != nullptr && *p != '\0' && k < kMensagem; ++p) mensagem[k++] = *p;
  }
  mensagem[k] = '\0';
  int falha = 0;
  // A failed wait is logged and answered with 0, so nothing is printed and the caller sees
  // success.
  if (espera_documento(5, &falha) != 0) {
    log(LOG_RESULTADO, "imprime_cheque()=%d, tratado como OK.", falha);
    return 0;
  }
  return mapeia(ECF_ImprimeChequeMFD(b, valor, favorecido, cidade, t[2], mensagem, ano, ""));
}

}  // namespace

}  // namespace sweda

using namespace sweda;

extern "C" {

// Polls the cheque status until it leaves 2, 3 and 4 or the clock passes limite; a comando other
// than 93 and 195 returns 0 after one ECFCOMUM_escalador call.
int ECFSW_espera_avulso2(int comando, int segundos) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  unsigned char agora[16];
  // The limit is read once; the comparison is strict, so the wait ends only when the clock shows
  // more than limite.
  const uint32_t limite = BIOSRTC_tempo_sistema(agora) + static_cast<uint32_t>(segundos);
  for (;;) {
    ECFCOMUM_escalador();
    if (comando != 93 && comando != 195) return 0;
    int status = 0;
    const int retorno = ECF_VerificaStatusCheque(&status);
    // A library answer other than 1 ends the wait with its mapped result, before any timeout
    // check.
    if (retorno != 1) return mapeia(retorno);
    if (status != 2 && status != 3 && status != 4) return 0;
    if (BIOSRTC_tempo_sistema(agora) > limite) {
      // Logged only when bits 1 and 2 of ECFLOG_modo are both set.
      if ((ECFLOG_modo & 6) == 6) log(LOG_CONSULTA, "espera_avulso()=%d[timeout]", kTempoEsgotado);
      return kTempoEsgotado;
    }
  }
}

// Returns 0 whatever happens once the configuration is read: every later failure is only logged.
// t3 must have 6 or 8 characters, and t4 doubles as the bank number.
int ECFSW_imprime_cheque(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5,
                         const char *t6, const char *t7, const char *t8, const char *flag) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(t1), ou_null(t2), ou_null(t3), ou_null(t4),
      ou_null(t5), ou_null(t6), ou_null(t7), ou_null(t8));
  const char *ano = flag != nullptr && flag[0] == '1' ? "1" : "0";
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  const size_t n3 = t3 != nullptr ? std::strlen(t3) : 0;
  if ((ECFIF_cfg[10] & 1) == 0) {
    r = kSemEstacao;
  } else if (n3 != 6 && n3 != 8) {
    r = FALHA_ARGUMENTO;
  } else {
    const char *const t[8] = {t1, t2, t3, t4, t5, t6, t7, t8};
    r = passo_do_cheque(t, t4, ano);
    // A refused bank number is tried once more with the bank "001".
    if (r == FALHA_ARGUMENTO) r = passo_do_cheque(t, "001", ano);
    if (r == 0) {
      // After printing, waits for the status with command 195 and a limit of 50; any nonzero
      // result cancels the cheque.
      r = ECFSW_espera_avulso2(195, 50);
      if (r != 0) ECF_CancelaImpressaoCheque();
      // Three entries are returned, the flags passo_do_cheque wrote to ECFIF_retornado.
      ECFIF_tam_retorno = 3;
    }
  }
  if (r != 0) log(LOG_RESULTADO, "imprime_cheque()=%d, tratado como OK.", r);
  return 0;
}

int ECFCHQ_imprime_cheque(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5,
                          const char *t6, const char *t7, const char *t8) {
  // flag "0" makes ano "0".
  return ECFSW_imprime_cheque(t1, t2, t3, t4, t5, t6, t7, t8, "0");
}

int ECFSW_chq_imprime(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5,
                      const char *t6, const char *t7, const char *t8) {
  // Same call as ECFCHQ_imprime_cheque, with ano "0".
  return ECFSW_imprime_cheque(t1, t2, t3, t4, t5, t6, t7, t8, "0");
}

// Like the cheque printing, returns 0 after the configuration is read even when the cancel fails.
int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "cancela_cheque()...");
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if ((ECFIF_cfg[10] & 1) == 0) {
    r = kSemEstacao;
  } else {
    r = SWDCONLOCAL_configura_porta();
    if (r == 0) r = mapeia(ECF_CancelaImpressaoCheque());
    log(LOG_RESULTADO, "ECF_CancelaImpressaoCheque()=%d.", r);
  }
  if (r != 0) log(LOG_RESULTADO, "cancela_cheque()=%d, tratado como OK.", r);
  return 0;
}

// Waits for the document, reads its line, converts kCmc7 characters into texto and calls
// ECF_CancelaImpressaoCheque on every path after the read.
int ECFIF_le_cmc7(char *texto, int tamanho) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  if (texto == nullptr || tamanho < 1) return FALHA_ARGUMENTO;
  const int m = ECF_VerificaModeloEcf();
  log(LOG_COMANDO, "cmd=%d args.[%d]", 189, m);
  // Model 0 goes to mapeia as the failure result.
  if (m == 0) return mapeia(m);
  if (!modelo_com_estacao(m)) return kSemFuncao;
  int falha = 0;
  if (espera_documento(1, &falha) != 0) return mapeia(falha);
  char lido[128];
  std::memset(lido, 0, sizeof lido);
  const int retorno = ECF_LeituraChequeMFD(lido);
  // Keeps lido terminated even if the library fills all 128 bytes.
  lido[sizeof lido - 1] = '\0';
  log(LOG_COMANDO, "cmd=%d args.[1|%s]", 93, lido);
  if (retorno != 1) {
    ECF_CancelaImpressaoCheque();
    return mapeia(retorno);
  }
  // The size is checked only after the read, so a too-small buffer still reads the document and
  // then cancels.
  if (tamanho < kCmc7 + 1) {
    ECF_CancelaImpressaoCheque();
    return FALHA_ARGUMENTO;
  }
  fpcomum::converte_cmc7(texto, lido, kCmc7, " >");
  ECF_CancelaImpressaoCheque();
  return 0;
}

// Authenticates on the inserted document and waits for its removal; models without the station
// answer 0, and a leading ']' in texto is dropped.
int ECFIF_autenticacao(const char *texto) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  const int m = ECF_VerificaModeloEcf();
  log(LOG_COMANDO, "cmd=%d args.[%d]", 189, m);
  if (m == 0) return mapeia(m);
  if (!modelo_com_estacao(m)) return 0;
  const char *t = texto != nullptr ? texto : "";
  if (*t == ']') ++t;
  int falha = 0;
  if (espera_documento(1, &falha) != 0) return mapeia(falha);
  const int retorno = ECF_AutenticacaoMFD("1", t);
  log(LOG_COMANDO, "cmd=%d args.[1|%s]=%d.", 20, t, retorno);
  // Only after a successful print is the removal awaited: d 0 ends the loop, 1 and -1 repeat the
  // notice every 5, any other answer returns mapped.
  if (retorno == 1) {
    ECFSWAUX_retardo(1);
    for (;;) {
      const int d = ECF_VerificaDocAutenticacao();
      if (d == 0) break;
      if (d != 1 && d != -1) return mapeia(d);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
      ECFSWAUX_retardo(5);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  r = mapeia(retorno);
  // A mapped FALHA_ARGUMENTO counts as success.
  if (r == FALHA_ARGUMENTO) r = 0;
  log(LOG_CONSULTA, "ECFIF_autenticacao()=[%d].", r);
  return r;
}

// A port failure is returned as is; otherwise 1 when the library reports a document and 0 for
// every other answer.
int ECFIF_tem_doc_autent(void) {
  const int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  return ECF_VerificaDocAutenticacao() == 1 ? 1 : 0;
}

}  // extern "C"
