// Binary dumps of the fiscal memory and the tape memory, printed readings of the fiscal memory and the Ato COTEPE
// file the library reproduces from the fiscal memory's dump.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convecf.h"
#include "pvfpbase.h"
#include "sweda_internal.h"

namespace sweda {

namespace {

constexpr const char kBinarioMF[] = "ARQBIN.MF";
constexpr const char kBinarioMFD[] = "ARQBIN.MFD";
constexpr const char kLeitura[] = "GER_LEIT.TXT";

// True only for exactly n decimal digits; null is false.
bool digitos(const char *t, size_t n) {
  if (t == nullptr || std::strlen(t) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

// Null counts as length 0, so the length checks below reject it.
size_t tamanho(const char *t) { return t != nullptr ? std::strlen(t) : 0; }

// The tape memory's dump by dates (DDMMYYYY, sent as DDMMYY) or by COO (at most 6 digits each).
int download_mfd(bool por_datas, const char *arquivo, const char *inicio, const char *fim) {
  // The caller's file is removed before any check, so a failed run leaves no old file behind.
  fpcomum::remove_arquivo(arquivo);
  // Dates need exactly 8 characters; COO bounds take 0 to 6.
  const bool ok = por_datas ? tamanho(inicio) == 8 && tamanho(fim) == 8 : tamanho(inicio) < 7 && tamanho(fim) < 7;
  if (!ok || inicio == nullptr || fim == nullptr) return FALHA_ARGUMENTO;
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char substituicoes[8] = "";
  // The user number is the substitution count when the library answers 1 and the count is 1–9;
  // anything else sends "1".
  const int n = ECF_NumeroSubstituicoesProprietario(substituicoes) == 1 ? std::atoi(substituicoes) : 0;
  char usuario[4];
  std::snprintf(usuario, sizeof usuario, "%d", n >= 1 && n <= 9 ? n : 1);
  char de[8], ate[8];
  if (por_datas) {
    // DDMMYYYY is sent as its first four characters plus the last two year digits.
    std::snprintf(de, sizeof de, "%.4s%.2s", inicio, inicio + 6);
    std::snprintf(ate, sizeof ate, "%.4s%.2s", fim, fim + 6);
  } else {
    std::snprintf(de, sizeof de, "%.6s", inicio);
    std::snprintf(ate, sizeof ate, "%.6s", fim);
  }
  // The library type is "1" for dates and "2" for COO.
  const char *tipo = por_datas ? "1" : "2";
  r = mapeia(ECF_DownloadMFD(kBinarioMFD, tipo, de, ate, usuario));
  log(LOG_RESULTADO, "ECF_DownloadMFD(%s,%s,%s,%s,%s)=%d.", kBinarioMFD, tipo, de, ate, usuario, r);
  // The library writes to a fixed name; move_gerado carries r and moves that file to the caller's
  // name.
  return fpcomum::move_gerado(driver, r, kBinarioMFD, arquivo, "binMFD(): falhou ao renomear arquivo.");
}

// periodo holds the start and end back to back, each 6 characters for dates or 4 for reductions,
// for example "00100020" gives "0010" and "0020". Extra characters are ignored, and the digits are
// checked later in SWDCONLOCAL_leitura_memoria_fiscal.
int le_mf(const char *nome, const char *periodo, int por_datas, int completa) {
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(periodo));
  const int n = por_datas != 0 ? 6 : 4;
  int r = FALHA_ARGUMENTO;
  if (periodo != nullptr && static_cast<int>(std::strlen(periodo)) >= 2 * n) {
    char inicio[8], fim[8];
    std::snprintf(inicio, sizeof inicio, "%.*s", n, periodo);
    std::snprintf(fim, sizeof fim, "%.*s", n, periodo + n);
    r = SWDCONLOCAL_leitura_memoria_fiscal(por_datas, inicio, fim, completa);
  }
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(periodo), r);
  return r;
}

}  // namespace

}  // namespace sweda

using namespace sweda;

extern "C" {

int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero) {
  log(LOG_ENTRADA, "binMF_em_arq(%s,%d)...", ou_null(arquivo), numero);
  fpcomum::remove_arquivo(arquivo);
  int r = SWDCONLOCAL_configura_porta();
  // The dump always goes to the fixed name ARQBIN.MF first.
  if (r == 0) r = mapeia(ECF_DownloadMF(kBinarioMF));
  r = fpcomum::move_gerado(driver, r, kBinarioMF, arquivo, "binMF_em_arq(): falhou ao renomear arquivo.");
  fpcomum::zera_saida(saida);
  log(LOG_RESULTADO, "binMF_em_arq(%s,%d)=%d.", ou_null(arquivo), numero, r);
  return r;
}

int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                          const char *fim) {
  log(LOG_ENTRADA, "binMFD_por_data(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  const int r = download_mfd(true, arquivo, inicio, fim);
  fpcomum::zera_saida(saida);
  log(LOG_RESULTADO, "binMFD_por_data()=%d.", r);
  return r;
}

int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  log(LOG_ENTRADA, "binMFD_por_coo(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  const int r = download_mfd(false, arquivo, inicio, fim);
  fpcomum::zera_saida(saida);
  log(LOG_RESULTADO, "binMFD_por_coo()=%d.", r);
  return r;
}

int ECFIF_gera_arquivo_NFP(void) { return FALHA_NAO_SUPORTADO; }

int SWDCONLOCAL_leitura_memoria_fiscal(int por_datas, const char *inicio, const char *fim, int completa) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  const size_t n = por_datas != 0 ? 6 : 4;
  // Each bound must be exactly 6 digits for dates or 4 for reductions.
  if (!digitos(inicio, n) || !digitos(fim, n)) return FALHA_ARGUMENTO;
  // "C" asks for the complete reading and "S" for the simplified one.
  const char *tipo = completa != 0 ? "C" : "S";
  const int retorno = por_datas != 0 ? ECF_LeituraMemoriaFiscalDataMFD(inicio, fim, tipo)
                                     : ECF_LeituraMemoriaFiscalReducaoMFD(inicio, fim, tipo);
  return mapeia(retorno);
}

int ECFIF_mf_le_por_data(const char *periodo) { return le_mf("mf_le_por_data", periodo, 1, 1); }

int ECFIF_mf_le_simpl_por_data(const char *periodo) { return le_mf("mf_le_simpl_por_data", periodo, 1, 0); }

int ECFIF_mf_le_por_reducoes(const char *periodo) { return le_mf("mf_le_por_reducoes", periodo, 0, 1); }

int ECFIF_mf_le_simpl_por_reducoes(const char *periodo) { return le_mf("mf_le_simpl_por_reducoes", periodo, 0, 0); }

// The library reproduces the Ato COTEPE file of the dates from a fresh dump of the fiscal memory.
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                          const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_data(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  fpcomum::remove_arquivo(arquivo);
  // Both the caller's file and the library's output name are cleared so an old reading is never
  // moved.
  fpcomum::remove_arquivo(kLeitura);
  int r = tamanho(inicio) == 8 && tamanho(fim) == 8 ? SWDCONLOCAL_configura_porta() : FALHA_ARGUMENTO;
  if (r == 0) {
    // A fresh dump of the fiscal memory is taken first and passed to the reproduction below.
    fpcomum::remove_arquivo(kBinarioMF);
    r = mapeia(ECF_DownloadMF(kBinarioMF));
  }
  if (r == 0) {
    char de[12], ate[12];
    // DDMMYYYY becomes DD/MM/YYYY for the library.
    std::snprintf(de, sizeof de, "%.2s/%.2s/%.4s", inicio, inicio + 2, inicio + 4);
    std::snprintf(ate, sizeof ate, "%.2s/%.2s/%.4s", fim, fim + 2, fim + 4);
    r = mapeia(ECF_ReproduzirMemoriaFiscalMFD("3", de, ate, kLeitura, kBinarioMF));
  }
  r = fpcomum::move_gerado(driver, r, kLeitura, arquivo, "ac1704_por_data(): falhou ao renomear arquivo.");
  fpcomum::zera_saida(saida);
  log(LOG_RESULTADO, "ac1704_por_data(%s,%d,%s,%s)=%d.", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim), r);
  return r;
}

int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_coo(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  // The output counter is cleared even though the call is refused.
  fpcomum::zera_saida(saida);
  return FALHA_NAO_SUPORTADO;
}

}  // extern "C"
