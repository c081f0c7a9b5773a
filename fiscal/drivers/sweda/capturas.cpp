// The readings of the fiscal memory and the tape memory that the library captures into a file of its folder: the
// capture by type and limits, the delivery of the captured file to the application line by line, and the readings
// handed over or written into the application's file and signed.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "convecf.h"
#include "pvfpbase.h"
#include "recortes.h"
#include "sweda_internal.h"

namespace sweda {

namespace {

constexpr const char kLeitura[] = "GER_LEIT.TXT";
constexpr int kCaminho = 512;
constexpr int kCapturaRecusada = -8;

enum : int {
  CAPTURA_MF_REDUCOES = 1, CAPTURA_MF_DATAS = 3, CAPTURA_MFD_COO = 5, CAPTURA_MFD_DATAS = 6
};

bool so_digitos(const char *t, size_t n) {
  if (t == nullptr || std::strlen(t) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

// The period split into its two halves of n characters: false when it is shorter than 2 n.
bool metades(const char *periodo, int n, char *inicio, char *fim) {
  if (periodo == nullptr || static_cast<int>(strnlen(periodo, static_cast<size_t>(2 * n))) < 2 * n) return false;
  std::snprintf(inicio, static_cast<size_t>(n + 1), "%.*s", n, periodo);
  std::snprintf(fim, static_cast<size_t>(n + 1), "%.*s", n, periodo + n);
  return true;
}

// Where the library wrote a captured file: the name in the library's folder. 0, or 41 when the library does not
// tell its folder.
int caminho_da_captura(const char *arquivo, char (&caminho)[kCaminho + 2]) {
  std::memset(caminho, 0, sizeof caminho);
  if (ECF_RetornaPath(caminho) != 1) return FALHA_FILA;
  caminho[kCaminho - 1] = '\0';
  const int n = SWDCONLOCAL_ajusta_path(caminho, static_cast<int>(std::strlen(caminho)));
  std::snprintf(caminho + n, sizeof caminho - static_cast<size_t>(n), "%s", arquivo != nullptr ? arquivo : "");
  return 0;
}

// A capture of the period (halves of n characters) into "GER_LEIT.TXT", then delivered to the application.
int captura_e_entrega(int tipo, const char *periodo, int n, ECFIF_PFUNC_CARACTER caracter,
                      ECFIF_PFUNC_PROGRESSO progresso) {
  char inicio[8], fim[8];
  if (!metades(periodo, n, inicio, fim)) return FALHA_ARGUMENTO;
  const int r = SWDCONLOCAL_executa_leituras(tipo, inicio, fim, kLeitura);
  return r != 0 ? r : SWDCONLOCAL_trata_arquivo_leitura(kLeitura, caracter, progresso);
}

// A reading captured into "GER_LEIT.TXT" of the library's folder (result r) and signed into the application's
// file.
int em_arquivo(const char *arquivo, int *saida, int r) {
  char captura[kCaminho + 2];
  if (r == 0) r = caminho_da_captura(kLeitura, captura);
  if (r == 0) r = ECFIF_assina_paf(captura, arquivo);
  fpcomum::zera_saida(saida);
  return r;
}

// The fiscal memory of a period of tamanho characters (12 dates, 8 reductions) into the application's file.
int mf_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *periodo, int modo, int tamanho) {
  if (arquivo != nullptr) ::unlink(arquivo);
  const int r = periodo != nullptr && static_cast<int>(std::strlen(periodo)) >= tamanho
                    ? SWDCONLOCAL_mf_em_disco_por_periodo(periodo, modo, tamanho)
                    : FALHA_ARGUMENTO;
  log(LOG_RESULTADO, "%s(%s,%s,%d)=%d.", nome, ou_null(arquivo), ou_null(periodo), modo, r);
  return em_arquivo(arquivo, saida, r);
}

// The tape memory by COO (0) or dates (1) into the application's file.
int mfd_em_arquivo(const char *nome, const char *arquivo, int *saida, const char *faixa, int por_datas) {
  if (arquivo != nullptr) ::unlink(arquivo);
  const int r = SWDCONLOCAL_mfd_em_arq_por_periodo(kLeitura, faixa, por_datas);
  log(LOG_RESULTADO, "%s(%s,%s)=%d.", nome, ou_null(arquivo), ou_null(faixa), r);
  return em_arquivo(arquivo, saida, r);
}

}  // namespace

}  // namespace sweda

using namespace sweda;

extern "C" {

int SWDCONLOCAL_executa_leituras(int tipo, const char *inicio, const char *fim, const char *arquivo) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  if (tipo < 0 || tipo > 6) return FALHA_ARGUMENTO;
  char digito[2] = {static_cast<char>('0' + tipo), '\0'};
  if (tipo == 0) {
    inicio = "";
    fim = "";
  } else {
    const size_t n = tipo <= 2 ? 4 : 6;
    if (!so_digitos(inicio, n) || !so_digitos(fim, n)) return FALHA_ARGUMENTO;
  }
  const int retorno = ECF_CapturaDocumentos(digito, inicio, fim, arquivo != nullptr ? arquivo : "", "0");
  log(LOG_RESULTADO, "ECF_CapturaDocumentos(%s,%s,%s,%s,0)=%d(*).", digito, inicio, fim, ou_null(arquivo), retorno);
  if (retorno == kCapturaRecusada) return FALHA_FILA;
  return mapeia(retorno);
}

int SWDCONLOCAL_trata_arquivo_leitura(const char *arquivo, ECFIF_PFUNC_CARACTER caracter,
                                      ECFIF_PFUNC_PROGRESSO progresso) {
  if (caracter == nullptr || progresso == nullptr) return FALHA_ARGUMENTO;
  char caminho[kCaminho + 2];
  if (caminho_da_captura(arquivo, caminho) != 0) return FALHA_FILA;
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> f(std::fopen(caminho, "rb"), &std::fclose);
  if (!f) return FALHA_FILA;
  return entrega_captura(f.get(), caracter, progresso);
}

int SWDCONLOCAL_mf_em_disco_por_periodo(const char *periodo, int modo, int tamanho) {
  if (modo != 0 && modo != 1) return FALHA_ARGUMENTO;
  const int n = tamanho == 8 ? 4 : 6;
  char inicio[8], fim[8];
  if (!metades(periodo, n, inicio, fim)) return FALHA_ARGUMENTO;
  const int tipo = (tamanho == 8 ? CAPTURA_MF_REDUCOES : CAPTURA_MF_DATAS) + modo;
  return SWDCONLOCAL_executa_leituras(tipo, inicio, fim, kLeitura);
}

int SWDCONLOCAL_mfd_em_arq_por_periodo(const char *arquivo, const char *periodo, int por_datas) {
  log(LOG_ENTRADA, "mfd_em_arq_por_periodo()");
  if (periodo == nullptr || std::strlen(periodo) != 12) return FALHA_ARGUMENTO;
  if (ECFSW_eh_versao_1_15() == 0) return FALHA_NAO_SUPORTADO;
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char inicio[8], fim[8];
  metades(periodo, 6, inicio, fim);
  if (por_datas != 0 && por_datas != 1) return FALHA_ARGUMENTO;
  return SWDCONLOCAL_executa_leituras(por_datas != 0 ? CAPTURA_MFD_DATAS : CAPTURA_MFD_COO, inicio, fim, arquivo);
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  log(LOG_ENTRADA, "ECFIF_mf_em_disco()");
  return captura_e_entrega(CAPTURA_MF_REDUCOES + 1, "00019999", 4, caracter, progresso);
}

int ECFSW_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *periodo) {
  if (periodo == nullptr || std::strlen(periodo) != 8) return FALHA_ARGUMENTO;
  return captura_e_entrega(CAPTURA_MF_REDUCOES + 1, periodo, 4, caracter, progresso);
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *periodo,
                               int modo) {
  if (periodo == nullptr || std::strlen(periodo) != 12 || (modo != 0 && modo != 1)) return FALHA_ARGUMENTO;
  return captura_e_entrega(CAPTURA_MF_DATAS + modo, periodo, 6, caracter, progresso);
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                  const char *periodo, int modo) {
  if (periodo == nullptr || std::strlen(periodo) != 8 || (modo != 0 && modo != 1)) return FALHA_ARGUMENTO;
  return captura_e_entrega(CAPTURA_MF_REDUCOES + modo, periodo, 4, caracter, progresso);
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  return captura_e_entrega(CAPTURA_MFD_COO, faixa, 6, caracter, progresso);
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  return captura_e_entrega(CAPTURA_MFD_DATAS, faixa, 6, caracter, progresso);
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *periodo, int modo) {
  return mf_em_arquivo("mf_em_arq_por_data", arquivo, saida, periodo, modo, 12);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *periodo, int modo) {
  return mf_em_arquivo("mf_em_arq_por_reducao", arquivo, saida, periodo, modo, 8);
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arquivo("mfd_em_arq_por_coo", arquivo, saida, faixa, 0);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arquivo("mfd_em_arq_por_data", arquivo, saida, faixa, 1);
}

}  // extern "C"
