// The Mecaf driver's persistent block and its line areas, the options, the character folding, the argument fields
// and the small files.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpminimas.h"
#include "mecaf_internal.h"
#include "pvfpbase.h"

// The offsets are fixed at compile time so the block saved to file keeps its layout: 400 bytes for
// the promotional lines, then 250 for the descriptive ones.
static_assert(offsetof(MCF_BLOCO, publicidade) == 1, "block");
static_assert(offsetof(MCF_BLOCO, descritivas) == 401, "block");
static_assert(offsetof(MCF_BLOCO, mensagens) == 651, "block");
static_assert(sizeof(MCF_BLOCO) == ECFMECAF_TAM_BLOCO, "block size");

extern "C" {
MCF_BLOCO MCFLOCAL_d;
// The persistent memory points at the block with its size; marca_alterado sets the changed flag so
// the block is written back.
ECFIF_NVMEM ECFIF_nvmem = {&MCFLOCAL_d, static_cast<uint16_t>(sizeof MCFLOCAL_d), ECFIF_NVMEM_ARQUIVO, 0};
ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }
char ECFIF_texto_id_versao[] = "ECFMECAF ?";
const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

int32_t ECFMECAF_tammin_descr = 0;
uint8_t ECFMECAFLOCAL_modelo_rfd = 0;
int32_t ECFMECAFLOCAL_regitem_1linha = 0;
uint8_t ECFMECAF_coment_antes = 0;
int32_t ECFMECAF_numero_colunas = 0;
}

namespace mecaf {
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }
}  // namespace mecaf

using namespace mecaf;

extern "C" {

FPMINIMAS_DEFINE_INIC_VENDA_TXT()
FPMINIMAS_DEFINE_LEITURA_X_TROCA()
FPMINIMAS_DEFINE_LE_DATALIDA()

int ECFIF_tratou_argumento(const char *argumento) {
  static const char kPrefixo[] = "ECFMECAF_";
  constexpr size_t kTam = sizeof kPrefixo - 1;
  // Null or unprefixed arguments go to the common handler; any prefixed argument returns 1, even
  // an unknown key.
  if (argumento == nullptr || strncasecmp(argumento, kPrefixo, kTam) != 0) return ECFCOMUM_tratou_argumento(argumento);
  const char *chave = argumento + kTam;
  if (strncasecmp(chave, "MINDESCR=", 9) == 0) {
    // strtol gives 0 for a non-numeric value, which turns the option off.
    ECFMECAF_tammin_descr = static_cast<int32_t>(std::strtol(chave + 9, nullptr, 10));
  } else if (strncasecmp(chave, "MODELORFD=", 10) == 0) {
    ECFMECAFLOCAL_modelo_rfd = static_cast<uint8_t>(std::strtol(chave + 10, nullptr, 10));
  } else if (strcasecmp(chave, "REGITEM_1LINHA") == 0) {
    ECFMECAFLOCAL_regitem_1linha = 1;
  }
  return 1;
}

int ECFIF_ajusta_carac(int caracter) {
  // Characters pass unchanged only when bit 0 is set in both flags.
  if (((ECFIF_usando_8_bits & ECFIF_sem_converter_brascii) & 1) != 0) return caracter;
  return fpminimas::ajusta_por_tabela(caracter);
}

void ECFMCFAUX_ajusta_numero(char *saida, const char *valor, int largura) {
  if (saida == nullptr || largura < 0) return;
  const char *v = valor != nullptr ? valor : "";
  const int n = static_cast<int>(std::strlen(v));
  // A longer value keeps its leftmost largura characters; a shorter one is padded with zeros on
  // the left. Blanks then become zeros: "12" at width 5 gives "00012", and " 7" at width 3 gives
  // "007".
  if (n >= largura) {
    std::memcpy(saida, v, static_cast<size_t>(largura));
  } else {
    std::memset(saida, '0', static_cast<size_t>(largura - n));
    std::memcpy(saida + largura - n, v, static_cast<size_t>(n));
  }
  saida[largura] = '\0';
  for (int i = 0; i < largura; ++i) {
    if (saida[i] == ' ') saida[i] = '0';
  }
}

// Short texts are padded with blanks; saida needs largura + 1 bytes.
static void texto_campo(char *saida, const char *texto, int largura, bool dobra) {
  int i = 0;
  for (; texto != nullptr && texto[i] != '\0' && i < largura; ++i) {
    saida[i] = static_cast<char>(dobra ? ECFIF_ajusta_carac(static_cast<uint8_t>(texto[i])) : texto[i]);
  }
  for (; i < largura; ++i) saida[i] = ' ';
  saida[largura] = '\0';
}

void ECFMCFAUX_ajusta_texto(char *saida, const char *texto, int largura) {
  if (saida != nullptr && largura >= 0) texto_campo(saida, texto, largura, true);
}

void ECFMCFAUX_adiciona_arg(char *buffer, const char *texto, int largura, int numero) {
  if (buffer == nullptr || largura < 0) return;
  // The field is appended after the text already in buffer, so the buffer must hold both.
  char *fim = buffer + std::strlen(buffer);
  if (numero != 0) ECFMCFAUX_ajusta_numero(fim, texto, largura);
  else texto_campo(fim, texto, largura, false);
}

int ECFMCFAUX_numero_digitos(const char *texto) {
  if (texto == nullptr) return 0;
  while (*texto == '0' || *texto == ' ') ++texto;
  return static_cast<int>(std::strlen(texto));
}

int ECFMCFAUX_grava_em_arquivo(const char *arquivo, const char *bytes, int tamanho) {
  // An existing file is truncated; a size of zero or less leaves it empty, which counts as
  // success.
  const int fd = ::open(arquivo, O_WRONLY | O_CREAT | O_TRUNC, 0777);
  if (fd < 0) return -1;
  const ssize_t n = tamanho > 0 ? ::write(fd, bytes, static_cast<size_t>(tamanho)) : 0;
  ::close(fd);
  // Success only when every byte was written.
  return n == (tamanho > 0 ? tamanho : 0) ? 0 : -1;
}

void ECFMCFAUX_le_de_arquivo(const char *arquivo, char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho < 0) return;
  buffer[0] = '\0';
  std::FILE *f = std::fopen(arquivo, "rb");
  if (f == nullptr) return;
  // At most tamanho bytes are read and the terminator goes after them, so buffer needs tamanho + 1
  // bytes (7 for the six-character COO).
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(tamanho), f);
  std::fclose(f);
  if (n == 0) {
    buffer[0] = '\0';
    return;
  }
  buffer[n < static_cast<size_t>(tamanho) ? n : static_cast<size_t>(tamanho)] = '\0';
}

void ECFMCFAUX_le_coo_inicial(char *buffer) { ECFMCFAUX_le_de_arquivo("MCFCOOIN.TXT", buffer, 6); }

void ECFMCFAX_limpa_linhas(uint8_t *linhas, int n) {
  if (linhas == nullptr || n < 1) return;
  // Whole slots are zeroed, so cleared lines count as unused.
  std::memset(linhas, 0, static_cast<size_t>(n) * ECFMECAF_TAM_SLOT);
  marca_alterado();
}

void ECFMCFAX_guarda_linha(uint8_t *linhas, int capacidade, int linha, const char *texto) {
  if (ECFMECAF_numero_colunas <= 0) return;
  // The line width is the number of columns, capped at two less than a slot; with no columns set
  // nothing is stored.
  const int largura = ECFMECAF_numero_colunas < ECFMECAF_TAM_SLOT - 2 ? ECFMECAF_numero_colunas : ECFMECAF_TAM_SLOT - 2;
  fpminimas::guarda_linha(linhas, capacidade, ECFMECAF_TAM_SLOT, largura, linha, texto);
}

int ECFIF_publicit(int linha, const char *texto) {
  // The block holds 8 promotional slots and 5 descriptive ones.
  ECFMCFAX_guarda_linha(&bloco().publicidade[0][0], 8, linha, texto);
  return 0;
}

int ECFIF_descritivo(int linha, const char *texto) {
  ECFMCFAX_guarda_linha(&bloco().descritivas[0][0], 5, linha, texto);
  return 0;
}

}  // extern "C"
