// The Sweda driver's state: the persistent block behind ECFIF_nvmem, the exported variables and start-up options,
// the line tables, the driver record of the shared routines, the files it keeps ("SWECOOIN.TXT", and the
// payment forms programmed from "SWEDFPAG.CFG"), and ECFIF_repete.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fpserial.h"
#include "pvfpbase.h"
#include "swedaser_internal.h"
#include "textos.h"

extern "C" {
// The persistent block starts zeroed. ECFIF_nvmem describes it with its size and file, and
// marca_alterado sets its altered flag.
ECFSW_BLOCO SWLOCAL_d = {};
ECFIF_NVMEM ECFIF_nvmem = {&SWLOCAL_d, ECFSW_TAM_BLOCO, ECFIF_NVMEM_ARQUIVO, 0};
char ECFIF_texto_id_versao[8] = "ECFSW ?";
int32_t ECFSW_flags = 0;
int32_t ECFSW_v114_flags = 0;
int32_t ECFSW_v115_flags = 0;
uint8_t ECFSW_coment_antes = 0;
// Defaults that ECFIF_tratou_argumento can replace with the MINDESCR= and MAXPERDA= options.
int32_t ECFSW_tammin_descr = 16;
int32_t ECFSW_maxperda_descr = 0;
uint8_t ECFSW_nao_vincula_qualquer = 0;
uint8_t ECFSW_chq_ano_com_4 = 0;
char ECFSW_txt_moeda_sing[22] = "REAL";
char ECFSW_txt_moeda_plur[22] = "REAIS";
int32_t ECFSWAUX_incrementa_crz = 0;
int32_t SWLOCAL_acerta_relogio = 0;
uint8_t SWLOCAL_modo_vb = 0;
uint8_t SWLOCAL_forca_multiplicacao = 0;
}

namespace swedaser {

namespace {

constexpr const char *kArquivoCoo = "SWECOOIN.TXT";
constexpr const char *kArquivoFormas = "SWEDFPAG.CFG";

// Lets the driver record call ECFSWAUX_grava_coo_inicial.
int grava_coo(int n) { return ECFSWAUX_grava_coo_inicial(n); }

// The payment forms of the file: as formas_do_texto, and 2 for an empty name or a file that does not open.
int le_formas_do_arquivo(const char *caminho, int n, char *nomes) {
  // Reads the whole file in 512-byte chunks. The forms are then parsed by formas_do_texto, with
  // ECFIF_ajusta_carac used for characters.
  if (caminho[0] == '\0') return 2;
  std::FILE *f = std::fopen(caminho, "r");
  if (f == nullptr) return 2;
  std::string conteudo;
  char bloco[512];
  size_t lidos;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) conteudo.append(bloco, lidos);
  std::fclose(f);
  return formas_do_texto(conteudo.data(), conteudo.size(), n, nomes, &ECFIF_ajusta_carac);
}



}  // namespace

// Positional driver record passed to the fpcomum and fpserial file routines. The only callbacks
// supplied here are marca_alterado and grava_coo.
fpcomum::Driver driver = {
    "SWEDASER", 0, "", kArquivoCoo, nullptr, 42,
    LOG_RESULTADO, LOG_RESULTADO, LOG_INFO, LOG_DETALHE, LOG_RESULTADO, LOG_DETALHE,
    nullptr,
    nullptr, nullptr, nullptr, &marca_alterado, nullptr, nullptr, nullptr, &grava_coo, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
    0, false, 75, nullptr, "%s inexiste."};

// Callers change SWLOCAL_d first and then call this so the block is flagged as altered.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

namespace {

// An option's number: the decimal after the key.
long numero_de(const char *resto, size_t n) { return std::strtol(resto + n, nullptr, 10); }

// Case-insensitive prefix match. "FLAGS=" does not match "FLAGS2=...", because their sixth
// characters differ.
bool chave(const char *resto, const char *nome) { return strncasecmp(resto, nome, std::strlen(nome)) == 0; }

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }
const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

void ECFSWAUX_limpa_linhas(ECFSW_LINHA *linhas, int n) {
  // A negative count clears nothing but still marks the block altered.
  std::memset(linhas, 0, sizeof(ECFSW_LINHA) * static_cast<size_t>(n < 0 ? 0 : n));
  marca_alterado();
}

void ECFSWAUX_guarda_linha(ECFSW_LINHA *linhas, int n, int indice, const char *texto) {
  // An index outside 0 to n-1 is ignored. An empty or null text at index 0 clears all n lines; at
  // any other index it stores an empty line marked as used.
  if (indice < 0 || indice >= n) return;
  if (indice == 0 && (texto == nullptr || texto[0] == '\0')) {
    ECFSWAUX_limpa_linhas(linhas, n);
    return;
  }
  linhas[indice].usada = 1;
  ECFSWAUX_copia_string(linhas[indice].texto, texto != nullptr ? texto : "", sizeof linhas[indice].texto);
  marca_alterado();
}

void ECFSWAUX_copia_string(char *destino, const char *origem, int tamanho) {
  if (tamanho <= 0) return;
  int i = 0;
  // Copies at most tamanho-1 characters and always terminates the result; a null source gives an
  // empty string.
  for (; origem != nullptr && i < tamanho - 1 && origem[i] != '\0'; ++i) destino[i] = origem[i];
  destino[i] = '\0';
  destino[tamanho - 1] = '\0';
}

int ECFIF_tratou_argumento(const char *argumento) {
  // Arguments without the case-insensitive "ECFSW_" prefix go to the shared handler. Every
  // "ECFSW_" argument returns 1, even one that no branch knows.
  if (argumento == nullptr || strncasecmp(argumento, "ECFSW_", 6) != 0) return ECFCOMUM_tratou_argumento(argumento);
  const char *r = argumento + 6;
  if (strcasecmp(r, "ACERTA_RELOGIO") == 0) {
    SWLOCAL_acerta_relogio = 1;
  } else if (chave(r, "ESPERA=")) {
    ECFSW_deve_esperar = static_cast<uint8_t>(numero_de(r, 7));
  } else if (chave(r, "FLAGS=")) {
    // "FLAGS=" sets ECFSW_v114_flags, while "FLAGS2=" replaces ECFSW_flags and "FLAGS2|=" adds
    // bits to it.
    ECFSW_v114_flags = static_cast<int32_t>(numero_de(r, 6));
  } else if (chave(r, "FLAGS2=")) {
    ECFSW_flags = static_cast<int32_t>(numero_de(r, 7));
  } else if (chave(r, "FLAGS2|=")) {
    ECFSW_flags |= static_cast<int32_t>(numero_de(r, 8));
  } else if (chave(r, "MAXPERDA=")) {
    ECFSW_maxperda_descr = static_cast<int32_t>(numero_de(r, 9));
  } else if (chave(r, "MINDESCR=")) {
    ECFSW_tammin_descr = static_cast<int32_t>(numero_de(r, 9));
  } else if (chave(r, "MODO_VB=")) {
    SWLOCAL_modo_vb = static_cast<uint8_t>(numero_de(r, 8));
  } else if (chave(r, "MULTIPLIC=")) {
    SWLOCAL_forca_multiplicacao = static_cast<uint8_t>(numero_de(r, 10));
  }
  return 1;
}

// ---- Files --------------------------------------------------------------------------------------------------

int ECFSWAUX_grava_em_arquivo(const char *caminho, const char *dados, int tamanho) {
  return fpcomum::grava_arquivo(driver, caminho, dados, tamanho);
}

int ECFSWAUX_le_de_arquivo(const char *caminho, char *buffer, int tamanho) {
  const int r = fpcomum::le_arquivo(driver, caminho, buffer, tamanho);
  // The contents are logged only after a successful read.
  if (r == 0) LOGA(LOG_RESULTADO, "le(%s)=\"%s\".", caminho, buffer);
  return r;
}

int ECFSWAUX_grava_coo_inicial(int n) {
  long coo = 0, modulo = 10000;
  int r;
  // 1.15 models read six digits at 71 of the command 27 "H" reply and count modulo 1,000,000.
  // Others read four digits at 12 of the "1" reply and count modulo 10,000.
  if (eh_1_15()) {
    r = ECFSW_exec_argum(27, "H");
    if (r != 0) return r;
    coo = std::strtol(std::string(ECFIF_retornado + 71, 6).c_str(), nullptr, 10);
    modulo = 1000000;
  } else {
    r = ECFSW_exec_argum(27, "1");
    if (r != 0) return r;
    coo = std::strtol(std::string(ECFIF_retornado + 12, 4).c_str(), nullptr, 10);
  }
  for (int i = 0; i < n; ++i) {
    // Advances n times and skips 0 on wrap. Example: 9999 with n 1 becomes 1 on a four-digit
    // model.
    coo = (coo + 1) % modulo;
    if (coo == 0) coo = 1;
  }
  return fpserial::grava_coo_do_dia(driver, coo, 0);
}

void ECFSWAUX_garante_coo_inicial(void) { fpcomum::garante_coo_inicial(driver); }

int ECFSW_le_coo_inicial(char *texto) {
  // The flag makes the starting counter "0" without reading the file.
  if ((ECFSW_flags & ECFSW_FLAG_COO_ZERO) != 0) {
    std::strcpy(texto, "0");
    return 0;
  }
  // Reads 6 characters on 1.15 models and 4 on the others, the same widths
  // ECFSWAUX_grava_coo_inicial counts in.
  const int r = fpcomum::le_arquivo(driver, kArquivoCoo, texto, eh_1_15() ? 6 : 4);
  if (r == 0) {
    LOGA(LOG_RESULTADO, "le(%s):\"%s\".", kArquivoCoo, texto);
  } else {
    LOGA(LOG_RESULTADO, "le(%s)=%d.", kArquivoCoo, r);
  }
  return r;
}

// ---- Payment forms from the file ----------------------------------------------------------------------------

int ECFSW_programa_forma_pagamento(const char *argumentos) {
  // An empty argument returns 2 without a command.
  if (argumentos == nullptr || argumentos[0] == '\0') return 2;
  return ECFSW_exec_argum(39, argumentos);
}

int ECFSW_le_arquivo_CFG(const char *arquivo) {
  // 20 forms on 1.15 models and 10 on the others, each in a 17-byte slot.
  const int n = eh_1_15() ? 20 : 10;
  std::unique_ptr<char[]> nomes(new char[static_cast<size_t>(n) * 17]());
  int r = le_formas_do_arquivo(arquivo != nullptr ? arquivo : kArquivoFormas, n, nomes.get());
  if (r != 0) return r;
  std::unique_ptr<char[]> impressora(new char[static_cast<size_t>(n) * 17]());
  int lidas = 0;
  // The printer's forms are read until the first failure. lidas is how many were read.
  for (; lidas < n; ++lidas) {
    if (ECFIF_le_forma_de_pagamento(lidas, impressora.get() + lidas * 17) != 0) break;
  }
  const bool novas = a_partir_de(ECFSW_FAMILIA_1_A);
  std::string argumento;
  for (int i = 0; i < n; ++i) {
    const char *nome = nomes.get() + i * 17;
    if (nome[0] == '\0') continue;
    bool ja_existe = false;
    // From family 1.A on, a name whose first 16 bytes match a printer form that is neither empty
    // nor starting with a space is skipped.
    for (int k = 0; novas && k < lidas; ++k) {
      const char *f = impressora.get() + k * 17;
      if (f[0] != '\0' && f[0] != ' ' && std::memcmp(f, nome, 16) == 0) ja_existe = true;
    }
    if (ja_existe) continue;
    if (novas) argumento += 'S';
    // Each kept name sends its first 15 bytes, with a leading space turned into '.', prefixed by
    // 'S' from family 1.A on. When every name is skipped, the empty argument returns 2.
    std::string quinze(nome, 15);
    if (quinze[0] == ' ') quinze[0] = '.';
    argumento += quinze;
  }
  return ECFSW_programa_forma_pagamento(argumento.c_str());
}

}  // extern "C"
