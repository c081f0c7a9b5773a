// The persistent block published through ECFIF_nvmem, the exported options and state, the start-up options, the
// line sets, the initial-COO file, the waits, the small conversions and the shared module's record of this driver.
#include <cstdio>
#include <cstring>

#include "fpcomum_exporta.h"
#include "pvargs.h"
#include "pvfpbase.h"
#include "recortes.h"
#include "sweda_internal.h"

extern "C" {
SWLOCAL_BLOCO SWLOCAL_d;
int32_t ECFSW_versao_real = 0;
int32_t ECFSW_flags = 0;
int32_t ECFSW_maxperda_descr = 0;
// The default minimum description length; MINDESCR= replaces it.
int32_t ECFSW_tammin_descr = 29;
int32_t Ltam_descr_minimo = 0;
uint8_t ECFSW_coment_antes = 0;
uint8_t SWLOCAL_forca_multiplicacao = 0;
int32_t ECFSWAUX_tipo_codbar = 0, ECFSWAUX_alt_codbar = 0, ECFSWAUX_lar_codbar = 1;
int32_t ECFSWAUX_proibe_codbar = 0;
int32_t ECFSWAUX_acerta_relogio = 0;
int32_t ECFSWAUX_incrementa_crz = 0;
int32_t ECFSWAUX_o_que_repetir = 0;
// Returned as the default report type through relatorio_padrao in the driver record.
int32_t SWLOCAL_tipo_relger = 1;
uint8_t ECFSW_chq_ano_com_4 = 0;
}

namespace sweda {

namespace {

constexpr const char kArquivoCoo[] = "SWECOOIN.TXT";
// Keeps the initial COO within six digits.
constexpr int kModuloCoo = 1000000;
// Set through FLAGS= or FLAGS2=, this bit makes ECFSW_le_coo_inicial read the file and not the
// printer.
constexpr int kFlagCooDoArquivo = 0x2000;
// Bytes 5 to 8 of ECFIF_cfg while the printer cannot be read.
constexpr uint8_t kCfgPadrao[4] = {'0', 10, 1, '-'};

// The widest line slot (the description lines): the shared line routines cut each set at its own slot.
int32_t colunas() { return 56; }
// These hooks do nothing; the driver record needs a function in their places.
void sem_repeticao() {}
void sem_repeticao_codigo(int32_t) {}

// 1 gives the CPF/CNPJ and 2 the name; any other number, 0 included, gives the address.
char *campo_consumidor(int campo) {
  switch (campo) {
    case 1: return SWLOCAL_d.cpf_cnpj;
    case 2: return SWLOCAL_d.nome;
    default: return SWLOCAL_d.endereco;
  }
}

int32_t relatorio_padrao() { return SWLOCAL_tipo_relger; }
int le_numero_de_itens(int *itens) { return ECFSWAUX_le_numero_de_itens(itens); }
char *linhas_pendentes() { return SWLOCAL_d.pendentes; }

}  // namespace

// 500 when the port cannot be set up. It is 999 for models 3 to 6, and for model 1 when
// SWDCONLOCAL_eh_versao(260) returns 0.
int32_t maximo_de_itens() {
  const int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return 500;
  const int modelo = ECF_VerificaModeloEcf();
  if (modelo >= 3 && modelo <= 6) return 999;
  if (modelo == 1 && SWDCONLOCAL_eh_versao(260) == 0) return 999;
  return 500;
}

namespace {

int grava_coo(int incremento) { return ECFSWAUX_grava_coo_inicial(incremento); }

// Options of one byte or added to a bit set, asked before the plain ones.
bool opcao_especial(const char *resto) {
  int valor = 0;
  if (TRATARG_pegou_int(&valor, resto, "FLAGS2=", TRATARG_MAIUSCULAS) != 0) {
    // Ors its bits into the set, so FLAGS2= adds bits without clearing any.
    ECFSW_flags |= valor;
    return true;
  }
  if (TRATARG_pegou_int(&valor, resto, "MULTIPLIC=", TRATARG_MAIUSCULAS) != 0) {
    // Only the low byte of the number is kept.
    SWLOCAL_forca_multiplicacao = static_cast<uint8_t>(valor);
    return true;
  }
  return false;
}

}  // namespace

// The initializer is positional, so each entry must stay in the order of fpcomum::Driver's
// members.
fpcomum::Driver driver = {
    nullptr, 0, "libconvecf.so.0", kArquivoCoo, kCodBarras, static_cast<int32_t>(sizeof(SWLOCAL_LINHA)),
    LOG_RETORNO, LOG_RETORNO, LOG_CONSULTA, LOG_CONSULTA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &sem_repeticao, &sem_repeticao_codigo, &marca_alterado, nullptr,
    &le_estado_uma_vez, nullptr, &grava_coo, &campo_consumidor, &relatorio_padrao,
    &le_numero_de_itens, &maximo_de_itens, &multiplicacao, &pode_reduzir_uma_vez, &ECFSWAUX_incrementa_crz,
    3, nullptr,
    &linhas_pendentes, SWLOCAL_TAM_PENDENTES - 1, SWLOCAL_TAM_PENDENTES, 0, 0, &imprime_pendentes, false,
    &ajusta_verao,
    SWLOCAL_TAM_PENDENTES, false,
    80, kCfgPadrao, "%s inexiste.",
};

// Every stored line calls this, so the block is marked for saving.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void limpa_mensagem() { ECFSWAUX_limpa_linhas(SWLOCAL_d.mensagem, 8); }

void limpa_consumidor() {
  // A failure here is only logged and the caller goes on.
  const int r = ECFIF_identifica_consumidor(0, nullptr);
  if (r != 0) log(LOG_RESULTADO, "identifica_consumidor()=%d, tratado como OK.", r);
}

// Only lines marked 1 count. A leading '!' is dropped and gives attribute 'E'; others get 'N'.
// Each line becomes 0x10, the attribute, up to 40 characters and CR LF, so "!OFERTA" gives
// "\x10EOFERTA\r\n". Writing stops once at most one byte is left.
void monta_mensagem(char *saida, int tamanho) {
  int n = 0;
  saida[0] = '\0';
  for (const SWLOCAL_LINHA &l : SWLOCAL_d.mensagem) {
    if (l.usada != 1) continue;
    const char *texto = l.texto;
    const char atributo = texto[0] == '!' ? 'E' : 'N';
    if (texto[0] == '!') ++texto;
    n += std::snprintf(saida + n, static_cast<size_t>(tamanho - n), "\x10%c%.40s\r\n", atributo, texto);
    if (n >= tamanho - 1) break;
  }
}

// Skips leading blanks and reads digits up to the first non-digit: " 0123X" gives 123. A null
// pointer or a text with no digits gives 0.
uint64_t numero(const char *texto) {
  if (texto == nullptr) return 0;
  while (*texto == ' ') ++texto;
  uint64_t v = 0;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

// Right-aligns the text in largura columns. With zeros, every blank in the field becomes '0', so
// "12" in 5 gives "00012" and a null text gives "00000".
void alinha(char *saida, int tamanho, const char *texto, int largura, bool zeros) {
  std::snprintf(saida, static_cast<size_t>(tamanho), "%*s", largura, texto != nullptr ? texto : "");
  if (zeros) SWDCONLOCAL_troca_brancos_por_zeros(saida, largura);
}

}  // namespace sweda

using namespace sweda;

FPCOMUM_DEFINE_BLOCO(SWLOCAL_d)
FPCOMUM_DEFINE_RESPOSTA(301, "ECFSW ?")

extern "C" {

int ECFIF_tratou_argumento(const char *argumento) {
  static const fpcomum::Opcao bandeiras[] = {
      {"ACERTA_RELOGIO", &ECFSWAUX_acerta_relogio},
      {"PROIBE_CODBAR", &ECFSWAUX_proibe_codbar},
  };
  static const fpcomum::Opcao numeros[] = {
      {"FLAGS=", &ECFSW_flags},
      {"MAXPERDA=", &ECFSW_maxperda_descr},
      {"MINDESCR=", &ECFSW_tammin_descr},
      {"TIPO_CODBAR=", &ECFSWAUX_tipo_codbar},
      {"ALTURA_CODBAR=", &ECFSWAUX_alt_codbar},
      {"LARGURA_CODBAR=", &ECFSWAUX_lar_codbar},
  };
  // The counts 2 and 6 must match the lengths of the two tables; options are recognised only with
  // the ECFSW_ prefix.
  return fpcomum::trata_argumento(argumento, "ECFSW_", bandeiras, 2, numeros, 6, &opcao_especial);
}

int ECFIF_tem_relger(void) { return 1; }

// Stores through the shared routine with this set's slot size, then marks the block altered.
void ECFSWAUX_guarda_linha(SWLOCAL_LINHA *linhas, int n, int indice, const char *texto) {
  fpcomum::guarda_linha(driver, reinterpret_cast<uint8_t *>(linhas), n, indice, texto,
                        static_cast<int>(sizeof(SWLOCAL_LINHA)));
  marca_alterado();
}

void ECFSWAUX_limpa_linhas(SWLOCAL_LINHA *linhas, int n) {
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(linhas), n, static_cast<int>(sizeof(SWLOCAL_LINHA)));
}

void ECFSWAUX_guarda_linha_descritivo(SWLOCAL_LINHA_DESCRITIVA *linhas, int n, int indice, const char *texto) {
  fpcomum::guarda_linha(driver, reinterpret_cast<uint8_t *>(linhas), n, indice, texto,
                        static_cast<int>(sizeof(SWLOCAL_LINHA_DESCRITIVA)));
  marca_alterado();
}

void ECFSWAUX_limpa_linhas_descritivo(SWLOCAL_LINHA_DESCRITIVA *linhas, int n) {
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(linhas), n,
                        static_cast<int>(sizeof(SWLOCAL_LINHA_DESCRITIVA)));
}

void ECFSWAUX_copia_string(char *destino, const char *origem, int tamanho) {
  ECFSWAUX_copia_string_descritivo(destino, origem, tamanho);
}

// Copies at most tamanho - 1 characters and returns the end of the copy, so successive calls can
// chain. A null destination or tamanho below 1 leaves it untouched.
char *ECFSWAUX_copia_string_descritivo(char *destino, const char *origem, int tamanho) {
  if (destino == nullptr || tamanho < 1) return destino;
  fpcomum::copia_limitado(destino, origem, tamanho - 1);
  return destino + std::strlen(destino);
}

void ECFSWAUX_retardo(int segundos) { fpcomum::espera_segundos(driver, segundos); }

void ECFSWAUX_ms_retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }

int ECFSWAUX_grava_coo_inicial(int incremento) {
  char atual[8] = "";
  const int r = SWDCONLOCAL_le_COO(nullptr, atual);
  if (r != 0) return r;
  // Only the last six digits are kept. Each step wraps at 1000000 and skips 0, so 999999 plus 1
  // gives 1. An increment of 0 or less writes the current number.
  long coo = static_cast<long>(numero(atual) % kModuloCoo);
  for (int i = 0; i < incremento; ++i) {
    coo = (coo + 1) % kModuloCoo;
    if (coo == 0) coo = 1;
  }
  char texto[16];
  std::snprintf(texto, sizeof texto, "%ld", coo);
  // The number is written as plain decimal text, unpadded, and the result of the write is logged
  // either way.
  const int g = fpcomum::grava_arquivo(driver, kArquivoCoo, texto, static_cast<int>(std::strlen(texto)));
  if (g != 0) {
    log(LOG_RESULTADO, "gr(%s,%s)=%d.", kArquivoCoo, texto, g);
  } else {
    log(LOG_RESULTADO, "gr(%s,%s).", kArquivoCoo, texto);
  }
  return g;
}

void ECFSWAUX_garante_coo_inicial(void) { fpcomum::garante_coo_inicial(driver); }

int ECFSWAUX_le_de_arquivo_coo_inicial(char *coo) { return fpcomum::le_coo_inicial(driver, coo); }

int ECFSW_le_coo_inicial(char *coo) {
  if (coo == nullptr) return FALHA_ARGUMENTO;
  // The file is read only when bit 0x2000 is set in ECFSW_flags.
  if ((ECFSW_flags & kFlagCooDoArquivo) != 0) return ECFSWAUX_le_de_arquivo_coo_inicial(coo);
  return SWDCONLOCAL_le_COO(coo, nullptr);
}

// Letters run on past F: 'G' gives 16 and 'z' gives 35. Any other character gives 0.
int SWDCONLOCAL_conv_ASCII_Hexa(int caracter) {
  if (caracter >= '0' && caracter <= '9') return caracter - '0';
  if (caracter >= 'A' && caracter <= 'Z') return caracter - 'A' + 10;
  if (caracter >= 'a' && caracter <= 'z') return caracter - 'a' + 10;
  return 0;
}

int SWDLOCAL_conv2_bcd2(const char *texto, int posicao) {
  // The low four bits of each of two characters become one byte, so "12" gives 0x12.
  const int alto = (static_cast<unsigned char>(texto[posicao]) * 16) & 0xFF;
  const int baixo = static_cast<unsigned char>(texto[posicao + 1]) & 0x0F;
  return (alto | baixo) & 0xFF;
}

// Reads the first four characters as a decimal number through numero_em.
int SWDCONLOCAL_conv_Num4Dig_HEX(const char *texto) { return static_cast<int>(numero_em(texto, 0, 4)); }

void SWDCONLOCAL_troca_brancos_por_zeros(char *texto, int n) {
  // Stops at the terminator or after n characters, whichever comes first.
  for (int i = 0; i < n && texto[i] != '\0'; ++i) {
    if (texto[i] == ' ') texto[i] = '0';
  }
}

// tamanho is the text's length. A missing final '/' is written at texto[tamanho] and the
// terminator after it, so the buffer needs two bytes past the text. It returns the new length, or
// 0 for a null or empty text.
int SWDCONLOCAL_ajusta_path(char *texto, int tamanho) {
  if (texto == nullptr || tamanho <= 0 || texto[0] == '\0') return 0;
  if (texto[tamanho - 1] != '/') {
    texto[tamanho] = '/';
    texto[tamanho + 1] = '\0';
    ++tamanho;
  }
  return tamanho;
}

int SWDCONLOCAL_trata_modelo(char *letra, int modelo) {
  static const char kLetras[] = "HGIJKL";
  *letra = modelo >= 1 && modelo <= 6 ? kLetras[modelo - 1] : '_';
  return *letra;
}

void SWDCONLOCAL_trata_nome_pagto(char *saida, const char *nome, int n) { nome_de_pagamento(saida, nome, n); }

int ECFSW_linha_em_ordem(void) { return 1; }

int ECFSW_linha_ajustada(int n) { return n; }

int ECFIF_ajusta_carac(int caracter) {
  // Masking to eight bits makes a negative char read as its byte, so -25 and 0xE7 both reach table
  // slot 0x67.
  const int c = caracter & 0xFF;
  return c < 128 ? c : ECFIF_tab_brascii[c - 128];
}

}  // extern "C"
