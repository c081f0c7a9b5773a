// Fiscal memory, tape memory and Ato COTEPE records: the printed readings, the files the protocol library writes
// in the working folder and then renamed or signed into the application's file, the partial records, and the
// entries this printer does not offer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpcomum.h"
#include "ncr_comum.h"
#include "pvclock.h"
#include "pvecfif.h"
#include "pvfpncrprot.h"

using namespace ncr;

namespace {

// Produces fiscal-memory and tape-memory readings. They are either printed through a numbered
// printer command or written to a file by protocol-library functions resolved by slot. The file
// paths remove the target and the library's working file, open the port and call the library. The
// LMF path then gathers and signs the output into the caller's path. The tape-memory downloads
// poll the library's status before renaming its output, while partial records are renamed at once.
// A non-zero library status becomes 1, kFalhaFornecedor, and every saida pointer passed in is set
// to 0 when not null. The slot numbers 5 to 9 match those of ligacao.cpp.
enum Slot { S_PARCIAIS = 5, S_LMF = 6, S_POR_COO = 7, S_POR_DATA = 8, S_STATUS = 9 };

// Name the shell gathers the LMFNC* files into before signing.
constexpr const char kArquivoLmf[] = "ZNCRLMF.TXT";
// Working file written by the COO, date and partial-record calls. renomeia moves it to the
// caller's path.
constexpr const char kArquivoLeitura[] = "GER_LEIT.TXT";
// Driver code for any non-zero status word from these library calls.
constexpr int kFalhaFornecedor = 1;
// espera_download checks every 200 ms and gives up after 300 s, so a download that never finishes
// is polled at most about 1500 times.
constexpr long kPollMs = 200;
constexpr long kLimiteDownloadS = 300;   // a download that never finishes is given up after this

using FnLmf = uint16_t (*)(const char *, const char *, const char *, const char *);
using FnPorCoo = uint16_t (*)(const char *, const char *, int, int);
using FnPorData = uint16_t (*)(const char *, const char *, const char *);
using FnStatus = uint16_t (*)(int);
using FnParciais = uint16_t (*)(const char *, const char *, const char *, const char *, const char *);

// Lets every entry accept a null output pointer.
void zera(int *saida) {
  if (saida != nullptr) *saida = 0;
}

// The printed fiscal-memory readings: the range checked, the command, 5 seconds in every case.
int mf_le(int numero, const char *nome, const char *faixa, int metade) {
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(faixa));
  int r = ECFIF_ERRO_ARGUMENTO;
  // The range must hold two halves of metade characters each, and anything beyond 2*metade is
  // dropped. Example with metade 6: "AAAAAABBBBBBX" is sent as "AAAAAA\BBBBBB\".
  if (faixa != nullptr && static_cast<int>(std::strlen(faixa)) >= 2 * metade) {
    const std::string f = faixa;
    const std::string argumento = f.substr(0, static_cast<size_t>(metade)) + "\\" +
                                  f.substr(static_cast<size_t>(metade), static_cast<size_t>(metade)) + "\\";
    r = comando(numero, argumento.c_str());
  }
  // The 5-second wait also runs after an argument error.
  retardo(5);
  // kLinkCaiu counts as success here, so a reading that drops the link is reported as 0.
  if (r == kLinkCaiu) {
    log(LOG_RESULTADO, "%s(%s)=%d, tratado como OK.", nome, ou_null(faixa), r);
    r = 0;
  }
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(faixa), r);
  return r;
}

// LMFSerial by dates ("D") or reductions ("Z").
int mf_em_disco(bool por_data, const char *faixa, int completa) {
  const char *nome = por_data ? "mf_em_disco_por_data" : "mf_em_disco_por_reducao";
  log(LOG_ENTRADA, "%s(%s,%d)...", nome, ou_null(faixa), completa);
  int r = abre_porta();
  // Date ranges are two 6-character halves and reduction ranges two 4-character halves. LMFSerial
  // receives the halves separately, with "D" or "Z" as the kind.
  const int metade = por_data ? 6 : 4;
  // The port is opened before the range is checked, so a bad range still leaves the link open.
  if (r == 0 && (faixa == nullptr || static_cast<int>(std::strlen(faixa)) < 2 * metade)) r = ECFIF_ERRO_ARGUMENTO;
  FnLmf lmf = nullptr;
  if (r == 0 && (r = pega_funcao_arquivo(S_LMF, "LMFSerial", &lmf)) != 0) log(LOG_FORNECEDOR, "LMFSerial()=%d.", r);
  if (r == 0) {
    const std::string f = faixa;
    const std::string inicio = f.substr(0, static_cast<size_t>(metade));
    const std::string fim = f.substr(static_cast<size_t>(metade), static_cast<size_t>(metade));
    const char *tipo = por_data ? "D" : "Z";
    // completa 1 asks for "A"; any other value asks for "S".
    const char *modo = completa == 1 ? "A" : "S";
    const uint16_t s = lmf(tipo, modo, inicio.c_str(), fim.c_str());
    log(LOG_FORNECEDOR, "LMFSerial(%s,%s,%s,%s)=0x%04X.", tipo, modo, inicio.c_str(), fim.c_str(), s);
    if (s != 0) r = kFalhaFornecedor;
  }
  log(LOG_RESULTADO, "%s(%s,%d)=%d.", nome, ou_null(faixa), completa, r);
  return r;
}

int mf_em_arq(bool por_data, const char *arquivo, int *saida, const char *faixa, int completa) {
  zera(saida);
  const char *nome = por_data ? "mf_em_arq_por_data" : "mf_em_arq_por_reducao";
  if (arquivo == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // Both the caller's file and ZNCRLMF.TXT are removed first, so nothing from an earlier run
  // remains.
  std::remove(arquivo);
  std::remove(kArquivoLmf);
  int r = mf_em_disco(por_data, faixa, completa);
  log(LOG_FORNECEDOR, "%s(%s,%s,%d)=%d.", nome, kArquivoLmf, ou_null(faixa), completa, r);
  if (r != 0) return r;
  // The library names its files itself; the shell gathers them under the driver's name.
  if (std::system("mv LMFNC* ZNCRLMF.TXT") == -1) log(LOG_RESULTADO, "%s(): falhou ao renomear arquivo.", nome);
  // ECFIF_assina_paf's code is the entry's result.
  return ECFIF_assina_paf(kArquivoLmf, arquivo);
}

// Polls the library until its download is finished: 0, the status read's failure, or 37 when it never finishes.
int espera_download() {
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  for (;;) {
    // The wait comes before each status read, so even an immediate success costs 200 ms.
    retardo_ms(kPollMs);
    // The port is reopened if needed on every pass, and a failure there ends the wait with its
    // code.
    int r = abre_porta();
    if (r != 0) return r;
    FnStatus status = nullptr;
    if ((r = pega_funcao_arquivo(S_STATUS, "NCRRecuperaCuponsStatus", &status)) != 0) {
      log(LOG_FORNECEDOR, "NCRRecuperaCuponsStatus()=%d.", r);
      return r;
    }
    const uint16_t s = status(0);
    log(LOG_FORNECEDOR, "NCRRecuperaCuponsStatus(0)=0x%04X.", s);
    // Status 0 means finished. Any other value keeps the loop polling.
    if (s == 0) return 0;
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    // Also gives up when the seconds reading falls below the start value, not only after 300 s.
    if (agora.segundos - inicio.segundos > kLimiteDownloadS || agora.segundos < inicio.segundos) return kLinkCaiu;
  }
}

// The working file under the application's name: 0, or 82 when it cannot be moved.
int renomeia(const char *arquivo, const char *nome) {
  if (std::rename(kArquivoLeitura, arquivo) == 0) return 0;
  log(LOG_RESULTADO, "%s(): falhou ao renomear arquivo.", nome);
  return ECFIF_ERRO_GRAVA_ARQUIVO;
}

// Shared by the COO-with-reference and the date entries. The range is 12 characters in two
// 6-character halves: COO numbers converted by atoi, or date strings passed as text.
int mfd_em_arq(const char *arquivo, int *saida, const char *faixa, const char *referencia, bool por_coo) {
  zera(saida);
  const char *nome = por_coo ? "mfd_em_arq_por_coo_com_refer" : "mfd_em_arq_por_data";
  if (por_coo) {
    log(LOG_ENTRADA, "%s(%s,%s,%s)...", nome, ou_null(arquivo), ou_null(faixa), ou_null(referencia));
  } else {
    log(LOG_ENTRADA, "%s(%s,%s)...", nome, ou_null(arquivo), ou_null(faixa));
  }
  if (arquivo == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::remove(arquivo);
  std::remove(kArquivoLeitura);
  // A null or short range fails before the port is opened.
  int r = faixa == nullptr || std::strlen(faixa) < 12 ? ECFIF_ERRO_ARGUMENTO : abre_porta();
  if (r == 0) {
    const std::string f = faixa;
    uint16_t s = 0;
    if (por_coo) {
      FnPorCoo porcoo = nullptr;
      if (referencia == nullptr) {
        r = ECFIF_ERRO_ARGUMENTO;
      } else if ((r = pega_funcao_arquivo(S_POR_COO, "NCRRecuperaCuponsPorCOO", &porcoo)) != 0) {
        log(LOG_FORNECEDOR, "NCRRecuperaCuponsPorCOO()=%d.", r);
      } else {
        // Only the first 6 characters of the reference are passed.
        const std::string ref = std::string(referencia).substr(0, 6);
        // Example: "000120000135" gives inicio 120 and fim 135. A non-numeric half becomes 0
        // through atoi.
        const int inicio = std::atoi(f.substr(0, 6).c_str());
        const int fim = std::atoi(f.substr(6, 6).c_str());
        s = porcoo(kArquivoLeitura, ref.c_str(), inicio, fim);
        log(LOG_FORNECEDOR, "NCRRecuperaCuponsPorCOO(%s,%s,%d,%d)=0x%04X.", kArquivoLeitura, ref.c_str(), inicio, fim,
            s);
      }
    } else {
      FnPorData pordata = nullptr;
      if ((r = pega_funcao_arquivo(S_POR_DATA, "NCRRecuperaCuponsPorData", &pordata)) != 0) {
        log(LOG_FORNECEDOR, "NCRRecuperaCuponsPorData()=%d.", r);
      } else {
        const std::string inicio = f.substr(0, 6), fim = f.substr(6, 6);
        s = pordata(kArquivoLeitura, inicio.c_str(), fim.c_str());
        log(LOG_FORNECEDOR, "NCRRecuperaCuponsPorData(%s,%s,%s)=0x%04X.", kArquivoLeitura, inicio.c_str(), fim.c_str(),
            s);
      }
    }
    // Each step runs only while r is still 0: the status check, then the wait for the download,
    // then the rename.
    if (r == 0 && s != 0) r = kFalhaFornecedor;
    if (r == 0) r = espera_download();
    if (r == 0) r = renomeia(arquivo, nome);
  }
  if (por_coo) {
    log(LOG_RESULTADO, "%s(%s,%s,%s)=%d.", nome, arquivo, ou_null(faixa), ou_null(referencia), r);
  } else {
    log(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, arquivo, ou_null(faixa), r);
  }
  return r;
}

// A date DDMMYYYY as DDMMYY.
std::string data_curta(const char *data) {
  const std::string d = data != nullptr ? data : "";
  // Shorter strings are returned unchanged, and a null date is treated as empty. Example:
  // "12345678" becomes "123478".
  if (d.size() < 8) return d;
  return d.substr(0, 4) + d.substr(6, 2);
}

int nao_oferecida(int *saida) {
  zera(saida);
  return ECFIF_NAO_SUPORTADO;
}

}  // namespace

extern "C" {

// Commands 25 and 23 read by date with 6-character halves; 26 and 24 read by reductions with
// 4-character halves.
int ECFIF_mf_le_por_data(const char *faixa) { return mf_le(25, "mf_le_por_data", faixa, 6); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return mf_le(23, "mf_le_simpl_por_data", faixa, 6); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return mf_le(26, "mf_le_por_reducoes", faixa, 4); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) { return mf_le(24, "mf_le_simpl_por_reducoes", faixa, 4); }

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arq(true, arquivo, saida, faixa, completa);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  return mf_em_arq(false, arquivo, saida, faixa, completa);
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  return mfd_em_arq(arquivo, saida, faixa, referencia, true);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arq(arquivo, saida, faixa, nullptr, false);
}

// The plain COO download is not offered, but the output is still zeroed.
int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  log(LOG_ENTRADA, "mfd_em_arq_por_coo(%s,%s)...", ou_null(arquivo), ou_null(faixa));
  zera(saida);
  log(LOG_RESULTADO, "mfd_em_arq_por_coo(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), ECFIF_NAO_SUPORTADO);
  return ECFIF_NAO_SUPORTADO;
}

// Unlike mfd_em_arq, this download is not polled: the file is renamed as soon as the library
// returns 0. The progress callback is unused, and numero is only logged.
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                          const char *fim) {
  zera(saida);
  log(LOG_ENTRADA, "ac1704_por_data(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  if (arquivo == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::remove(arquivo);
  std::remove(kArquivoLeitura);
  int r = abre_porta();
  FnParciais parciais = nullptr;
  if (r == 0 && (r = pega_funcao_arquivo(S_PARCIAIS, "GeraRegistrosParciaisTipoEEx", &parciais)) != 0) {
    log(LOG_FORNECEDOR, "GeraRegistrosParciaisTipoEEx()=%d.", r);
  }
  if (r == 0) {
    // Both dates are cut from DDMMYYYY to DDMMYY before the call.
    const std::string a = data_curta(inicio), b = data_curta(fim);
    // The fixed "2" and "0" arguments are passed unchanged.
    const uint16_t s = parciais(kArquivoLeitura, "2", "0", a.c_str(), b.c_str());
    log(LOG_FORNECEDOR, "GeraRegistrosParciaisTipoEEx(%s,%s,%s,%s,%s)=0x%04X.", kArquivoLeitura, "2", "0", a.c_str(),
        b.c_str(), s);
    r = s != 0 ? kFalhaFornecedor : renomeia(arquivo, "ac1704_por_data");
  }
  log(LOG_RESULTADO, "ac1704_por_data(%s,%d,%s,%s)=%d.", arquivo, numero, ou_null(inicio), ou_null(fim), r);
  return r;
}

int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO, int numero, const char *inicio,
                         const char *fim) {
  log(LOG_ENTRADA, "ac1704_por_coo(%s,%d,%s,%s)...", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim));
  log(LOG_RESULTADO, "ac1704_por_coo(%s,%d,%s,%s)=%d.", ou_null(arquivo), numero, ou_null(inicio), ou_null(fim),
      ECFIF_NAO_SUPORTADO);
  return nao_oferecida(saida);
}

// These stream variants answer ECFIF_NAO_SUPORTADO without logging.
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}

// Binary dumps are not offered: the output is zeroed and ECFIF_NAO_SUPORTADO returned.
int ECFIF_binMF_em_arq(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int) { return nao_oferecida(saida); }
int ECFIF_binMFD_por_data(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return nao_oferecida(saida);
}
int ECFIF_binMFD_por_coo(const char *, int *saida, ECFIF_PFUNC_PROGRESSO, int, const char *, const char *) {
  return nao_oferecida(saida);
}

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) { return atocotepe_inicia(registro, opcao); }
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  return atocotepe_gera(registro, tipo, arquivo, opcao);
}
// Ending an Ato COTEPE run is done by shared fpcomum code, given this driver's descriptor.
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver(), registro); }

// Signing is done by the shared routine with this driver's descriptor. mf_em_arq uses it on
// ZNCRLMF.TXT.
int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver(), origem, destino); }

}  // extern "C"
