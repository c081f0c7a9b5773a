// The Daruma serial driver's cheques on the printers with a cheque station: the cheque, its back, the cancel and
// the CMC-7 line.
#include <cstdio>
#include <cstring>
#include <string>

#include "darumaser_internal.h"

namespace darumaser {

namespace {

// Terminator appended to every text field sent to the printer.
constexpr uint8_t kFim = 0xFF;
// Returned when the configuration shows no cheque station or no back printing.
constexpr int kFalhaSemCheque = 61;
constexpr int kFalhaSemCmc7 = 69;

// A failed configuration read counts as the feature being absent.
bool tem(uint8_t bit) { return ECFIF_pega_configuracao() == 0 && (ECFIF_cfg[10] & bit) != 0; }

// One or two 40-character lines, then 0xFF.
std::string linhas_de_texto(const char *l1, const char *l2) {
  // Null lines are skipped, so two nulls send only the 0xFF; each present line is filtered, cut at
  // 40 and blank-padded to 40.
  std::string a;
  for (const char *l : {l1, l2}) {
    if (l == nullptr) continue;
    std::string s;
    for (const char *p = l; *p != '\0' && s.size() < 40; ++p) {
      s += static_cast<char>(ECFIF_ajusta_carac(static_cast<uint8_t>(*p)));
    }
    s.resize(40, ' ');
    a += s;
  }
  a += static_cast<char>(kFim);
  return a;
}

// Only digits and uppercase A..F are decoded; any other character reads as 0, which is even.
int hex(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0; }

// Cancelled after a failure the operator is told of.
void falhou_e_cancela() {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
  espera_segundos(5);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  ECFCHQ_cancela_cheque();
}

}  // namespace

}  // namespace darumaser

using namespace darumaser;

extern "C" {

// A failing step among b, c, d and f returns FALHA_ARGUMENTO without cancelling. A failing value
// or text step cancels the cheque and still returns 0.
int ECFCHQ_imprime_cheque(const char *t1, const char *t2, const char *data, const char *banco, const char *valor,
                          const char *linha1, const char *linha2, const char *t8) {
  log(LOG_DETALHE, "ECFCHQ_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(t1), ou_null(t2), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(linha1), ou_null(linha2), ou_null(t8));
  if (!tem(0x01)) return kFalhaSemCheque;
  // Bank: three characters, right-aligned, blanks turned to '0'.
  std::string b = banco != nullptr ? std::string(banco).substr(0, 3) : "";
  const std::string d = data != nullptr ? data : "";
  std::string dt = d.substr(0, 4);
  // An 8-character date keeps its last four as the year; otherwise "20" plus the next two:
  // "251224" gives "25122024".
  dt += d.size() == 8 ? d.substr(4, 4) : "20" + (d.size() > 4 ? d.substr(4, 2) : std::string());
  const std::string passos[4][2] = {
      {"b", numerico(b.c_str(), 3)},
      {"c", texto(t2, 25) + static_cast<char>(kFim)},
      {"d", dt},
      {"f", texto(t1, 65) + static_cast<char>(kFim)},
  };
  for (const auto &p : passos) {
    if (executa(p[0][0], 0, p[1].c_str()) != 0) return FALHA_ARGUMENTO;
  }
  std::string v = sem_zeros(valor);
  // Leading zeros dropped, first 12 digits kept, then right-aligned and zero-filled to 12.
  if (v.size() > 12) v.resize(12);
  int r = executa('V', 0, numerico(v.c_str(), 12).c_str());
  if (r == 0 && (linha1 != nullptr || linha2 != nullptr)) r = executa('t', 0, linhas_de_texto(linha1, linha2).c_str());
  if (r != 0) {
    falhou_e_cancela();
    log(LOG_FALHA, "imprime_cheque()=%d, tratado como OK.", r);
    return 0;
  }
  // After 7 seconds, the status is polled; while character 8 is odd the operator is asked to
  // remove the document every 3 seconds; a failed poll ends the wait.
  espera_segundos(7);
  for (;;) {
    if (executa(6, 0) != 0) break;
    if ((hex(resposta()[8]) & 1) == 0) break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    espera_segundos(3);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  // Returned flags say which of the two text lines were given.
  ECFIF_retornado[0] = linha1 != nullptr ? 1 : 0;
  ECFIF_retornado[1] = linha2 != nullptr ? 1 : 0;
  ECFIF_retornado[2] = 0;
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFCHQ_imprime_verso_cheque(const char *t1, const char *linha1, const char *linha2) {
  log(LOG_DETALHE, "ECFCHQ_imprime_verso_cheque(%s,%s,%s)", ou_null(t1), ou_null(linha1), ou_null(linha2));
  if (!tem(0x08)) return kFalhaSemCheque;
  const int r = executa('t', 0, linhas_de_texto(linha1, linha2).c_str());
  if (r != 0) {
    falhou_e_cancela();
    log(LOG_FALHA, "imprime_verso_cheque()=%d, tratado como OK.", r);
  }
  // Once the back printing is available the result is always 0, failure included.
  return 0;
}

int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) {
  log(LOG_DETALHE, "ECFCHQ_usa_verso_cheque(%s,%s)", ou_null(t1), ou_null(t2));
  // Always the no-cheque failure, with no printer exchange.
  return kFalhaSemCheque;
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_DETALHE, "ECFCHQ_cancela_cheque()");
  return executa(0, 24);
}

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  log(LOG_DETALHE, "le_cmc7()");
  if (buffer == nullptr || tamanho < 1) return FALHA_ARGUMENTO;
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // The reader counts as present only when configuration byte 24 is exactly 1.
  if (ECFIF_cfg[24] != 1) return kFalhaSemCmc7;
  if ((r = executa('r', 0)) != 0) return r;
  // The printer is still reading while status character 8 is odd.
  do {
    if ((r = executa(6, 0)) != 0) return r;
  } while ((hex(resposta()[8]) & 1) != 0);
  if ((r = executa('N', 200)) != 0) return r;
  // An answer longer than the caller's buffer is rejected before any copy.
  if (ECFIF_tam_resposta_ecf > tamanho) return FALHA_ARGUMENTO;
  // The text from the ':' up to its carriage return.
  const char *a = resposta();
  int n = 0;
  // The copy stops at NUL, carriage return or tamanho-1 characters; the buffer is always
  // terminated.
  while (n < tamanho - 1 && a[n] != '\0' && a[n] != '\r') {
    buffer[n] = a[n];
    ++n;
  }
  buffer[n] = '\0';
  return 0;
}

}  // extern "C"
