// Binary dumps of the fiscal memory and of a range of the tape memory, written by the vendor library under
// a fixed name and moved to the caller's path.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bematech_internal.h"

namespace bema {

namespace {

// Relative names, so the vendor's file and the later rename both resolve against the process's
// working directory.
constexpr const char kArqMf[] = "ARQBIN.MF";
constexpr const char kArqMfd[] = "ARQBIN.MFD";

using FnDespejo1 = int (*)(const char *);
using FnDespejo4 = int (*)(const char *, const char *, const char *, const char *);
using FnDespejo5 = int (*)(const char *, const char *, const char *, const char *, const char *);

// The vendor's file moved to the caller's path. A failed move (another file system, a missing folder) leaves
// nothing at the path, so it is reported instead of answered as done.
int move_despejo(const char *vendedor, const char *destino, const char *nome) {
  // On POSIX, rename replaces an existing destination; the callers also unlink it beforehand.
  if (std::rename(vendedor, destino) == 0) return 0;
  log(LOG_FORNECEDOR, "%s(): falhou ao renomear arquivo.", nome);
  return ECFIF_ERRO_GRAVA_ARQUIVO;
}

// First-generation models get no dump. The MP-4200 family uses the four-argument CV0909 call, and
// the other models use the one-argument call.
int despejo_mf() {
  if (primeira_geracao()) return ECFIF_NAO_SUPORTADO;
  int r;
  if (mp4200()) {
    // A no-op when the callers have already opened the port, since abre_porta returns 0 at once
    // while it is open.
    r = abre_porta();
    if (r != 0) return r;
    FnDespejo4 funcao;
    r = pega_funcao(&funcao, S_MF_DOWNLOAD_CV0909, "Bematech_FI_MFDownloadCV0909");
    if (r != 0) return r;
    r = mapeia_resultado(funcao(kArqMf, "3", "", ""), "Bematech_FI_MFDownloadCV0909");
    log(LOG_STATUS, "Bematech_FI_MFDownloadCV0909(%s,%s,%s,%s)=%d.", kArqMf, "3", "", "", r);
    return r;
  }
  FnDespejo1 funcao;
  r = pega_funcao(&funcao, S_MF_DOWNLOAD, "Bematech_FI_MFDownload");
  if (r != 0) return r;
  r = mapeia_resultado(funcao(kArqMf), "Bematech_FI_MFDownload");
  log(LOG_STATUS, "Bematech_FI_MFDownload(%s)=%d.", kArqMf, r);
  return r;
}

// Builds the vendor's range text by model group. Ranges by COO pass the numbers as given, and
// ranges by date turn an 8-character DDMMYYYY into the form each group takes.
int despejo_mfd(const char *inicio, const char *fim, bool por_coo) {
  char ini[10], fin[10];
  if (mp4200()) {
    const char *tipo = por_coo ? "3" : "1";
    if (por_coo) {
      std::snprintf(ini, sizeof ini, "%.9s", inicio);
      std::snprintf(fin, sizeof fin, "%.9s", fim);
    } else {
      // DDMMYYYY becomes DD/MM/YY, taking the year's last two digits. The 8 characters and the
      // terminator fit in the 10-byte buffers.
      std::snprintf(ini, sizeof ini, "%.2s/%.2s/%.2s", inicio, inicio + 2, inicio + 6);
      std::snprintf(fin, sizeof fin, "%.2s/%.2s/%.2s", fim, fim + 2, fim + 6);
    }
    FnDespejo4 funcao;
    int r = pega_funcao(&funcao, S_MFD_DOWNLOAD_CV0909, "Bematech_FI_MFDDownloadCV0909");
    if (r != 0) return r;
    r = mapeia_resultado(funcao(kArqMfd, tipo, ini, fin), "Bematech_FI_MFDDownloadCV0909");
    log(LOG_STATUS, "Bematech_FI_MFDDownloadCV0909(%s,%s,%s,%s)=%d.", kArqMfd, tipo, ini, fin, r);
    return r;
  }
  char usuario[2];
  // The other models' call takes a fifth argument, read here before anything is formatted; a
  // failed read ends the dump.
  int r = le_usuario(usuario);
  if (r != 0) return r;
  const char *tipo = por_coo ? "2" : "1";
  if (por_coo) {
    // At most the first six characters are passed, so a 7-character COO such as "1234567" is sent
    // as "123456".
    std::snprintf(ini, sizeof ini, "%.6s", inicio);
    std::snprintf(fin, sizeof fin, "%.6s", fim);
  } else {
    // DDMMYYYY becomes DDMMYY: the first four characters followed by the last two.
    std::snprintf(ini, sizeof ini, "%.4s%.2s", inicio, inicio + 6);
    std::snprintf(fin, sizeof fin, "%.4s%.2s", fim, fim + 6);
  }
  FnDespejo5 funcao;
  r = pega_funcao(&funcao, S_MFD_DOWNLOAD, "Bematech_FI_MFDDownload");
  if (r != 0) return r;
  r = mapeia_resultado(funcao(kArqMfd, tipo, ini, fin, usuario), "Bematech_FI_MFDDownload");
  log(LOG_STATUS, "Bematech_FI_MFDDownload(%s,%s,%s,%s,%s)=%d.", kArqMfd, tipo, ini, fin, usuario, r);
  return r;
}

// Only lengths are checked: 1 to 9 characters for each COO and exactly 8 for each date. The
// characters themselves are not checked.
bool faixa_valida(const char *inicio, const char *fim, bool por_coo) {
  if (inicio == nullptr || fim == nullptr) return false;
  const size_t a = std::strlen(inicio), b = std::strlen(fim);
  return por_coo ? (a >= 1 && a <= 9 && b >= 1 && b <= 9) : (a == 8 && b == 8);
}

int binmfd(const char *nome, const char *arquivo, int *saida, int n, const char *inicio, const char *fim,
           bool por_coo) {
  using fpcomum::ou_null;
  log(LOG_ENTRADA, "%s(%s,%d,%s,%s)...", nome, ou_null(arquivo), n, ou_null(inicio), ou_null(fim));
  // The old destination is removed before anything else, so a failed dump leaves no earlier file
  // at the caller's path. This happens even when the range later proves invalid.
  if (arquivo != nullptr) ::unlink(arquivo);
  if (arquivo == nullptr || !faixa_valida(inicio, fim, por_coo)) {
    log(LOG_RESULTADO, "%s()=%d.", nome, ECFIF_ERRO_ARGUMENTO);
    return ECFIF_ERRO_ARGUMENTO;
  }
  // The port is opened first so that the group is the printer's present one.
  int r = abre_porta();
  // A dump error skips the move, and a failed move turns an otherwise finished dump into
  // ECFIF_ERRO_GRAVA_ARQUIVO.
  if (r == 0) r = primeira_geracao() ? ECFIF_NAO_SUPORTADO : despejo_mfd(inicio, fim, por_coo);
  if (r == 0) r = move_despejo(kArqMfd, arquivo, nome);
  // The output count is zeroed on every path that gets this far. The progress callback and n are
  // only logged.
  if (saida != nullptr) *saida = 0;
  log(LOG_RESULTADO, "%s(%s,%d,%s,%s)=%d.", nome, arquivo, n, inicio, fim, r);
  return r;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

// A null path gives ECFIF_ERRO_ARGUMENTO without touching the printer. Otherwise it follows the
// same order as binmfd: unlink, open the port, dump, then move ARQBIN.MF.
int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int n) {
  log(LOG_ENTRADA, "binMF_em_arq(%s,%d)...", fpcomum::ou_null(arquivo), n);
  int r = ECFIF_ERRO_ARGUMENTO;
  if (arquivo != nullptr) {
    ::unlink(arquivo);
    r = abre_porta();
    if (r == 0) r = despejo_mf();
    if (r == 0) r = move_despejo(kArqMf, arquivo, "binMF_em_arq");
  }
  if (saida != nullptr) *saida = 0;
  log(LOG_RESULTADO, "binMF_em_arq(%s,%d)=%d.", fpcomum::ou_null(arquivo), n, r);
  return r;
}

int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int n, const char *inicio,
                          const char *fim) {
  return binmfd("binMFD_por_data", arquivo, saida, n, inicio, fim, false);
}

int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int n, const char *inicio,
                         const char *fim) {
  return binmfd("binMFD_por_coo", arquivo, saida, n, inicio, fim, true);
}

}  // extern "C"
