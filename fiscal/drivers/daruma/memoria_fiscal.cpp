// The fiscal-memory readings the template carries (printed, or into the framework's file and handed to the
// application's signing), the tape-memory mirror files, the binary downloads and the framework's Ato COTEPE files.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "daruma_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

// Written by the framework for readings into a file, then handed to signing under the target's
// name.
constexpr const char kRetorno[] = "retorno.txt";
// Written by the framework for the tape-memory mirror.
constexpr const char kEspelho[] = "Espelho_MFD.txt";
// Shared by download_mfd and ECFIF_binMF_em_arq, and removed before each download.
constexpr const char kBinario[] = "GER_LEIT.BIN";
// Each Ato COTEPE kind has its own framework name, and ato_cotepe moves that file to the target.
constexpr const char kAtoMfdData[] = "ATO_MFD_DATA.TXT";
constexpr const char kAtoTdmData[] = "ATO_TDM_DATA.TXT";
constexpr const char kAtoMfdCoo[] = "ATO_MFD_COO.TXT";

// A download into "GER_LEIT.BIN" (none left from before), moved to the target.
int download_mfd(const char *tipo, const char *arquivo, const char *inicio, const char *fim) {
  // Both files are removed first, so neither an earlier target nor an earlier GER_LEIT.BIN
  // remains; move_gerado then turns r and the generated file into the result.
  fpcomum::remove_arquivo(arquivo);
  fpcomum::remove_arquivo(kBinario);
  int r = conecta();
  if (r == 0) {
    log(LOG_ENTRADA, "rEfetuarDownloadMFD_ECF_Daruma(%s,%s,%s,%s)...", tipo, ou_null(inicio), ou_null(fim), kBinario);
    r = chama(fn::DownloadMFD, tipo, inicio, fim, kBinario);
  }
  return fpcomum::move_gerado(driver, r, kBinario, arquivo, "binMFD(): falhou ao renomear arquivo.");
}

// The Ato COTEPE file the framework writes under its own name, moved to the target unsigned.
int ato_cotepe(const Funcao &f, const char *gerado, const char *tipo, const char *arquivo, const char *inicio,
               const char *fim, const char *falha) {
  // The same removal and move pattern as download_mfd; f supplies the framework call and its name
  // in the log.
  fpcomum::remove_arquivo(arquivo);
  fpcomum::remove_arquivo(gerado);
  int r = conecta();
  if (r == 0) {
    log(LOG_ENTRADA, "%s(%s,%s,%s)...", f.nome, tipo, ou_null(inicio), ou_null(fim));
    r = chama(f, tipo, inicio, fim);
  }
  return fpcomum::move_gerado(driver, r, gerado, arquivo, falha);
}

// The range text as its start and end of n characters each; false when it is shorter.
bool divide(const char *faixa, int n, char *inicio, char *fim) {
  // strnlen limits the scan to 2n characters; characters after the first 2n are ignored. For
  // example, n=6 and "aaaaaabbbbbb" give "aaaaaa" and "bbbbbb". Callers pass 8-byte buffers, which
  // hold n+1 for n up to 6.
  if (faixa == nullptr || static_cast<int>(strnlen(faixa, static_cast<size_t>(2 * n))) < 2 * n) return false;
  std::memcpy(inicio, faixa, static_cast<size_t>(n));
  inicio[n] = '\0';
  std::memcpy(fim, faixa + n, static_cast<size_t>(n));
  fim[n] = '\0';
  return true;
}

// The reading by dates (6 and 6 characters) or by Z counters (4 and 4), complete or simplified, printed or into
// "retorno.txt".
int le_memoria_fiscal(const char *faixa, bool por_data, int completa, bool em_arquivo) {
  char inicio[8], fim[8];
  // A null or short range returns FALHA_ARGUMENTO before any connection is made.
  if (!divide(faixa, por_data ? 6 : 4, inicio, fim)) return FALHA_ARGUMENTO;
  int r = conecta();
  if (r != 0) return r;
  // The setting is written before the call and selects a complete ("1") or simplified ("0")
  // reading for the command that follows.
  configura("ECF\\LMFCompleta", completa != 0 ? "1" : "0");
  // A reading into a file uses MFLerSerial, and a printed reading uses MFLer.
  const Funcao &f = em_arquivo ? fn::MFLerSerial : fn::MFLer;
  log(LOG_CHAMADA, "%s(%s,%s)...", f.nome, inicio, fim);
  return chama(f, static_cast<const char *>(inicio), static_cast<const char *>(fim));
}

int le_mf(const char *nome, const char *faixa, bool por_data, int completa) {
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(faixa));
  const int r = le_memoria_fiscal(faixa, por_data, completa, false);
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

// A reading into the framework's file, handed to the application's signing under the target's name.
int em_arquivo(const char *arquivo, int *saida, int r, const char *gerado) {
  // saida is zeroed even on failure; a failed reading returns its code without signing.
  if (saida != nullptr) *saida = 0;
  return r != 0 ? r : ECFIF_assina_paf(gerado, arquivo);
}

int mf_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *faixa, bool por_data, int completa) {
  // The target is removed first, so after a failure no earlier file remains under its name.
  if (arquivo != nullptr) ::unlink(arquivo);
  log(LOG_ENTRADA, "%s(%s,%d)...", nome, ou_null(faixa), completa);
  int r = le_memoria_fiscal(faixa, por_data, completa, true);
  log(LOG_RESULTADO, "%s(%s,%d)=%d.", nome, ou_null(faixa), completa, r);
  return em_arquivo(arquivo, saida, r, kRetorno);
}

int espelho_mfd(const char *nome, const char *arquivo, int *saida, const char *faixa, bool por_coo) {
  if (arquivo != nullptr) ::unlink(arquivo);
  log(LOG_ENTRADA, "%s(%s,%s)...", nome, ou_null(arquivo), ou_null(faixa));
  char inicio[8], fim[8];
  // Both the COO range and the date range are split as 6 and 6 characters; a bad range gives
  // FALHA_ARGUMENTO without connecting.
  int r = divide(faixa, 6, inicio, fim) ? conecta() : FALHA_ARGUMENTO;
  if (r == 0) {
    // Type "2" selects the mirror by COO, and type "1" selects it by date.
    const char *tipo = por_coo ? "2" : "1";
    log(LOG_CHAMADA, "rGerarEspelhoMFD_ECF_Daruma(%s,%s,%s)...", tipo, inicio, fim);
    r = chama(fn::GerarEspelhoMFD, tipo, static_cast<const char *>(inicio), static_cast<const char *>(fim));
  }
  log(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, ou_null(arquivo), ou_null(faixa), r);
  return em_arquivo(arquivo, saida, r, kEspelho);
}

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_mf_le_por_data(const char *faixa) { return le_mf("mf_le_por_data", faixa, true, 1); }

int ECFIF_mf_le_simpl_por_data(const char *faixa) { return le_mf("mf_le_simpl_por_data", faixa, true, 0); }

int ECFIF_mf_le_por_reducoes(const char *faixa) { return le_mf("mf_le_por_reducoes", faixa, false, 1); }

int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) { return le_mf("mf_le_simpl_por_reducoes", faixa, false, 0); }

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_disco_por_data", arquivo, saida, faixa, true, completa);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arquivo("mf_em_disco_por_reducao", arquivo, saida, faixa, false, completa);
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return espelho_mfd("mfd_em_arq_por_coo", arquivo, saida, faixa, true);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return espelho_mfd("mfd_em_arq_por_data", arquivo, saida, faixa, false);
}

int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%d", numero);
  fpcomum::remove_arquivo(arquivo);
  fpcomum::remove_arquivo(kBinario);
  int r = conecta();
  if (r == 0) {
    log(LOG_ENTRADA, "rEfetuarDownloadMF_ECF_Daruma(%s)...", kBinario);
    r = chama(fn::DownloadMF, static_cast<const char *>(kBinario));
  }
  // move_gerado combines the download's result with the rename of GER_LEIT.BIN to the target.
  r = fpcomum::move_gerado(driver, r, kBinario, arquivo, "binMF_em_arq(): falhou ao renomear arquivo.");
  log(LOG_RESULTADO, "binMF_em_arq(%s,%s)=%d.", ou_null(arquivo), texto, r);
  fpcomum::zera_saida(saida);
  return r;
}

int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                          const char *fim) {
  // "DATAM" selects the download by dates, and "COO" selects it by receipt numbers in the entry
  // below.
  const int r = download_mfd("DATAM", arquivo, inicio, fim);
  log(LOG_RESULTADO, "binMFD_por_data(%s,%d,%s,%s)=%d.", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim), r);
  fpcomum::zera_saida(saida);
  return r;
}

int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  const int r = download_mfd("COO", arquivo, inicio, fim);
  log(LOG_RESULTADO, "binMFD_por_coo(%s,%d,%s,%s)=%d.", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim), r);
  fpcomum::zera_saida(saida);
  return r;
}

// Option 1 asks for the file of the tape memory's data (TDM), any other for the MFD file.
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int opcao, const char *inicio,
                          const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_data(%s,%d,%s,%s)...", ou_null(arquivo), opcao, ou_null(inicio), ou_null(fim));
  fpcomum::zera_saida(saida);
  // Both files are asked for by date with type "DATAM", and each is moved from its own framework
  // name.
  const int r = opcao == 1 ? ato_cotepe(fn::GerarTDM, kAtoTdmData, "DATAM", arquivo, inicio, fim,
                                        "ac1704_por_data(): falhou ao renomear arquivo.")
                           : ato_cotepe(fn::GerarMFD, kAtoMfdData, "DATAM", arquivo, inicio, fim,
                                        "ac1704_por_data(): falhou ao renomear arquivo.");
  log(LOG_RESULTADO, "AC1704_por_data(%s,%d,%s,%s)=%d.", ou_null(arquivo), opcao, ou_null(inicio), ou_null(fim), r);
  return r;
}

int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int opcao, const char *inicio,
                         const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_coo(%s,%d,%s,%s)...", ou_null(arquivo), opcao, ou_null(inicio), ou_null(fim));
  fpcomum::zera_saida(saida);
  // The MFD file is always asked for, by receipt numbers with type "COO".
  const int r = ato_cotepe(fn::GerarMFD, kAtoMfdCoo, "COO", arquivo, inicio, fim,
                           "ac1704_por_coo(): falhou ao renomear arquivo.");
  log(LOG_RESULTADO, "ac1704_por_coo(%s,%d,%s,%s)=%d.", ou_null(arquivo), opcao, ou_null(inicio), ou_null(fim), r);
  return r;
}

}  // extern "C"

// Readings handed to the application character by character are not offered by this framework.
FPCOMUM_DEFINE_SEM_DISCO
