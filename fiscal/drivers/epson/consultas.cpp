// The records of the information entries: configuration, manufacture and counters, clock, the names of the
// non-fiscal operations and payment methods, the fiscal-memory room and the totals of the last reduction.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "epson_internal.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace epson {

namespace {

using recortes::trecho;

// The reduction limits of the two families: le_fabricacao writes the limit itself and the limit
// minus the reduction counter it read.
constexpr int kLimiteScu = 3650;
constexpr int kLimitePrimeira = 3500;
// The answer of mf_dia_livre when the first 9-digit figure of the memory state is not above the
// second.
constexpr int kMemoriaCheia = 5;

// Only the low nibble of each character is kept, so two ASCII digits pack into one byte: '1','2'
// gives 0x12.
uint8_t bcd(char a, char b) { return static_cast<uint8_t>(((a & 0x0F) << 4) | (b & 0x0F)); }

// n digit characters (n even) as n / 2 packed BCD bytes.
void digitos_bcd(uint8_t *destino, const char *digitos, int n) {
  // n must be even: an odd n reads one character past the last digit.
  for (int i = 0; i < n; i += 2) destino[i / 2] = bcd(digitos[i], digitos[i + 1]);
}

// Negative values become 0 and values above 9999 keep their last four digits: 12345 is written as
// "2345", giving 0x23 0x45.
void numero_bcd4(uint8_t *destino, int valor) {
  char t[8];
  std::snprintf(t, sizeof t, "%04d", valor < 0 ? 0 : valor % 10000);
  digitos_bcd(destino, t, 4);
}

// The 20 characters at pos of the printer data without their leading blanks, padded to 20, NUL-ended.
void texto_de_dados(char *destino, int pos) {
  char t[24];
  trecho(t, dados_impressora(), pos, 20);
  const char *p = t;
  while (*p == ' ') ++p;
  // The %-20.20s both cuts and pads to exactly 20 characters, so destino needs 21 bytes.
  std::snprintf(destino, 21, "%-20.20s", p);
}

// Record layout: bytes 0-3 the 8-digit manufacture field, 4-5 CRO, 6-7 CRZ, 8-9 ten minus the user
// number, 10-11 fixed 0x0010, 12-13 the limit minus CRZ, 16-17 the limit; bytes 14-15 are not
// written here.
int le_fabricacao(uint8_t *registro) {
  int r = abre_porta();
  if (r != 0) return r;
  char usuario[64];
  std::memset(usuario, 0, sizeof usuario);
  r = chama(fn::NumeroUsuario, usuario);
  if (r != 0) return r;
  r = detecta_modelo(nullptr);
  if (r != 0) return r;
  char fabricacao[16];
  trecho(fabricacao, dados_impressora(), 12, 8);
  digitos_bcd(registro, fabricacao, 8);
  int crz = 0;
  if (!scu()) {
    char contadores[2048];
    std::memset(contadores, 0, sizeof contadores);
    r = le_contadores(contadores);
    if (r != 0) return r;
    char t[8];
    // On the first family the 4-digit counters sit at offsets 14 (CRO) and 8 (CRZ) of the counters
    // text.
    trecho(t, contadores, 14, 4);
    digitos_bcd(registro + 4, t, 4);
    trecho(t, contadores, 8, 4);
    digitos_bcd(registro + 6, t, 4);
    crz = std::atoi(t);
  } else {
    std::unique_ptr<char[]> trabalho;
    r = le_contadores_scu(&trabalho);
    if (r != 0) return r;
    char campo[16];
    pega_dado_coletado(campo, trabalho.get(), 5, 0, 30, 3);
    char cro[4] = {'0', '0', '0', '\0'};
    // The collected field is right-aligned into "000": "7" gives "007", so registro[4] = 0x00 and
    // registro[5] = 0x07.
    std::memcpy(cro + 3 - strnlen(campo, 3), campo, strnlen(campo, 3));
    registro[4] = static_cast<uint8_t>(cro[0] & 0x0F);
    registro[5] = bcd(cro[1], cro[2]);
    pega_dado_coletado(campo, trabalho.get(), 7, 0, 30, 4);
    char crz_t[5] = {'0', '0', '0', '0', '\0'};
    std::memcpy(crz_t + 4 - strnlen(campo, 4), campo, strnlen(campo, 4));
    digitos_bcd(registro + 6, crz_t, 4);
    crz = std::atoi(crz_t);
  }
  char n_usuario[3] = {usuario[0], usuario[1], '\0'};
  // Built from the first two characters of the user number: "03" gives 10 - 3 = 7, written as 0x00
  // 0x07.
  numero_bcd4(registro + 8, 10 - std::atoi(n_usuario));
  registro[10] = 0x00;
  registro[11] = 0x10;
  const int limite = scu() ? kLimiteScu : kLimitePrimeira;
  // For example a CRZ of 120 on the first family gives 3500 - 120 = 3380, written as 0x33 0x80; a
  // CRZ above the limit is written as 0000.
  numero_bcd4(registro + 12, limite - crz);
  numero_bcd4(registro + 16, limite);
  return 0;
}

// "ddmmyyyyhhmmss" and the summer-time flag of the printer's clock.
int le_relogio(char *texto, int *verao) {
  int r = abre_porta();
  if (r != 0) return r;
  char resposta[2048];
  std::memset(resposta, 0, sizeof resposta);
  if (scu()) {
    r = obter_dados(9, 0, resposta);
    if (r != 0) return r;
    *verao = resposta[14] == 'V' ? 1 : 0;
  } else {
    r = chama(fn::HoraRelogio, resposta);
    if (r != 0) return r;
    int estado = 0;
    r = chama(fn::EstadoHorarioVerao, &estado);
    if (r != 0) return r;
    *verao = estado != 0 ? 1 : 0;
  }
  trecho(texto, resposta, 0, 14);
  const size_t n = std::strlen(texto);
  // Missing digits are filled with '0' so that the caller can always pack 14 digits into seven BCD
  // bytes.
  for (size_t i = n; i < 14; ++i) texto[i] = '0';
  texto[14] = '\0';
  return 0;
}

int le_configuracao(uint8_t *cfg) {
  // The version must be copied before le_fabricacao runs, because both answer through
  // ECFIF_retornado and the second call overwrites it.
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_TAM_FABRICACAO);
  r = abre_porta();
  if (r != 0) return r;
  r = detecta_modelo(nullptr);
  if (r != 0) return r;
  // Two 21-byte NUL-ended texts taken from offsets 40 and 60 of the printer data: 53 + 21 = 74,
  // and 74 + 21 ends at 95.
  texto_de_dados(reinterpret_cast<char *>(cfg + 53), 40);
  texto_de_dados(reinterpret_cast<char *>(cfg + 74), 60);
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  r = chama(fn::NumeroEcfLoja, texto);
  if (r != 0) return r;
  char loja[4];
  trecho(loja, texto, 0, 3);
  while (std::strlen(loja) < 3) std::memmove(loja + 1, loja, std::strlen(loja) + 1), loja[0] = '0';
  cfg[44] = static_cast<uint8_t>(loja[0] & 0x0F);
  cfg[45] = bcd(loja[1], loja[2]);
  std::memset(texto, 0, sizeof texto);
  r = chama(fn::DataHoraJornada, texto);
  if (r != 0) return r;
  char data[16] = "00000000";
  trecho(data, texto, 0, 8);
  // Day, month and the last two year digits of a ddmmyyyy date; the century digits data[4] and
  // data[5] are left out.
  cfg[47] = bcd(data[0], data[1]);
  cfg[48] = bcd(data[2], data[3]);
  cfg[49] = bcd(data[6], data[7]);
  char coo[16] = "000000";
  std::memset(texto, 0, sizeof texto);
  if (!scu()) {
    r = le_contadores(texto);
    if (r != 0) return r;
    trecho(coo, texto, 0, 6);
  } else {
    r = obter_dados(1, 1, texto);
    if (r != 0) return r;
    char campo[16];
    pega_dado_coletado(campo, texto, 1, 0, 30, 9);
    trecho(coo, campo, 3, 6);
  }
  while (std::strlen(coo) < 6) std::strcat(coo, "0");
  digitos_bcd(cfg + 50, coo, 6);
  uint8_t estado = 0;
  // The answer of the state read is not checked; cfg[46] takes whatever is left in estado, which
  // starts at 0.
  ECFIF_le_estado_do_ecf(&estado);
  cfg[46] = estado;
  // Bytes 0-1 hold cfg[2] and cfg[3] as one 16-bit value in host byte order: 0x01 and 0x23 give
  // 0x0123.
  const uint16_t valor = static_cast<uint16_t>((cfg[2] << 8) | cfg[3]);
  std::memcpy(cfg, &valor, 2);
  return 0;
}

// The name of entry indice of the first family's table (entries of tamanho characters), or "".
void nome_da_tabela(char *nome, const char *tabela, int indice, int tamanho) {
  char entrada[64];
  // Entries are tamanho bytes apart: payment index 3 with 44-byte entries starts at offset 132.
  // The name is the 15 characters from entry offset 2, and an entry blank at offsets 2 and 3
  // yields "".
  trecho(entrada, tabela, indice * tamanho, tamanho);
  nome[0] = '\0';
  if (std::strlen(entrada) < 4 || (entrada[2] == ' ' && entrada[3] == ' ')) return;
  char bruto[16];
  trecho(bruto, entrada, 2, 15);
  fpcomum::copia_ajustando(nome, bruto, 15);
}

int le_nome(bool pagamento, int indice, char *nome) {
  // Indices run 0 to 19, except the SCU non-fiscal table, which runs 0 to 29; an index outside the
  // range answers 19 before the port is opened.
  const int maximo = pagamento || !scu() ? 19 : 29;
  if (indice < 0 || indice > maximo) return 19;
  int r = abre_porta();
  if (r != 0) return r;
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (scu()) {
    // The SCU tables are read one entry at a time with a 1-based index.
    r = obter_dados(pagamento ? 14 : 12, indice + 1, texto);
    if (r == 0) pega_dado_coletado(nome, texto, 1, 0, 30, 16);
    return r;
  }
  r = chama(pagamento ? fn::TabelaPagamentos : fn::TabelaNaoFiscais, texto);
  if (r == 0) nome_da_tabela(nome, texto, indice, pagamento ? 44 : 34);
  return r;
}

int le_rz(BIN8 *registro, int reducao) {
  uint64_t slots[recortes::kSlotsRz];
  std::memset(slots, 0, sizeof slots);
  int r = abre_porta();
  if (r != 0) return r;
  char coo[16];
  // A failing read of the initial COO still fills slot 19, with 0.
  if (le_coo_inicial(coo) != 0) std::strcpy(coo, "0");
  slots[19] = numero(coo);
  log(LOG_ENTRADA, "le_rz(%d)z:[%s].", 19, coo);
  const int tamanho = scu() ? 2048 : 1280;
  std::unique_ptr<char[]> trabalho(new (std::nothrow) char[tamanho]);
  if (!trabalho) return FALHA_SEM_MEMORIA;
  std::memset(trabalho.get(), 0, static_cast<size_t>(tamanho));
  if (!scu()) {
    r = chama(fn::DadosUltimaRz, trabalho.get());
    // The last byte is forced to NUL, because the library answer may fill the whole buffer.
    trabalho[tamanho - 1] = '\0';
    if (r == 0) recortes::rz_posicional(trabalho.get(), tamanho, slots);
  } else {
    r = obter_dados(4, 1, trabalho.get());
    if (r == 0) {
      char campo[32];
      pega_campo_rz(campo, trabalho.get(), 18, 1, 0);
      // On SCU the value of field 18 of the first read goes into both slots 5 and 6; the data of
      // the requested reduction fills the other slots.
      slots[6] = slots[5] = numero(campo);
      std::memset(trabalho.get(), 0, static_cast<size_t>(tamanho));
      r = obter_dados(17, reducao, trabalho.get());
      trabalho[tamanho - 1] = '\0';
      if (r == 0) recortes::rz_campos(trabalho.get(), slots);
    }
  }
  // This runs whether or not the reads worked, while the day is marked closed only on success;
  // registro receives the slots in either case.
  grava_coo_inicial(2);
  if (r == 0) {
    marca_dia_fechado();
  }
  std::memcpy(registro, slots, sizeof slots);
  return r;
}

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  if (cfg == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // Zeroing first leaves every byte that le_configuracao does not write at 0, such as bytes 24 and
  // 25.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  const int r = le_configuracao(cfg);
  if (r != 0) {
    log(LOG_RESULTADO, "le_configuracao()=%d.", r);
    return r;
  }
  log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
      reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45], cfg[47],
      cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], static_cast<unsigned>(cfg[46]));
  return 0;
}

int ECFIF_le_fabricacao(void) {
  // The shared routine runs le_fabricacao and leaves the record in ECFIF_retornado, which the log
  // reads back.
  const int r = fpcomum::le_fabricacao(driver, &le_fabricacao);
  if (r != 0) return r;
  const uint8_t *registro = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  log(LOG_FORNECEDOR,
      "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x RZR=%02x%02x CRO=%02x%02x CRZ=%02x%02x "
      "FAB=%02x%02x%02x%02x.",
      registro[8], registro[9], registro[10], registro[11], registro[16], registro[17], registro[12], registro[13],
      registro[4], registro[5], registro[6], registro[7], registro[0], registro[1], registro[2], registro[3]);
  return 0;
}

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  zera_repeticao();
  char texto[16];
  int verao = 0;
  const int r = le_relogio(texto, &verao);
  if (r != 0) {
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    // A failure records a replay code, which zera_repeticao cleared at the start.
    marca_repeticao(REP_LE_RELOGIO);
    return r;
  }
  uint8_t registro[8];
  // The 14 clock digits become seven BCD bytes; byte 7 is the summer-time flag, so the answer is 8
  // bytes long.
  digitos_bcd(registro, texto, 14);
  registro[7] = static_cast<uint8_t>(verao);
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
      registro[3], registro[4], registro[5], registro[6], static_cast<unsigned>(verao));
  return 0;
}

int ECFIF_le_cnf(int indice, void *registro) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char *r_texto = static_cast<char *>(registro);
  char nome[32] = "";
  const int r = le_nome(false, indice, nome);
  if (r != 0) {
    log(LOG_RESULTADO, "le_cnf(%d): r=%d.", indice, r);
    return r;
  }
  // The answer starts with the byte 2, followed by the NUL-ended name, which is empty for an
  // unused entry.
  r_texto[0] = 2;
  std::strcpy(r_texto + 1, nome);
  log(LOG_RESULTADO, "le_cnf(%d): [%s]", indice, nome[0] != '\0' ? nome : "(null)");
  return 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  if (nome == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char lido[32] = "";
  const int r = le_nome(true, indice, lido);
  if (r != 0) {
    log(LOG_RESULTADO, "le_fpg(%d): r=%d.", indice, r);
    return r;
  }
  std::strcpy(nome, lido);
  log(LOG_RESULTADO, "le_fpg(%d): [%s]", indice, lido[0] != '\0' ? lido : "(null)");
  return 0;
}

int ECFIF_mf_dia_livre(void) {
  log(LOG_ENTRADA, "mf_dia_livre()...");
  int r = abre_porta();
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (r == 0) r = chama(fn::EstadoMemoriaFiscal, texto);
  if (r != 0) {
    // A failing memory-state read is answered as room left, so a sale is never blocked by it.
    log(LOG_RESULTADO, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  char a[16], b[16];
  trecho(a, texto, 0, 9);
  trecho(b, texto, 9, 9);
  // For example "000001200" against "000001150" gives 0; equal figures give kMemoriaCheia.
  r = numero(a) > numero(b) ? 0 : kMemoriaCheia;
  log(LOG_RESULTADO, "mf_dia_livre()=%d.", r);
  return r;
}

int ECFIF_le_rz(BIN8 *registro, int reducao) {
  log(LOG_ENTRADA, "le_rz(%d)...", reducao);
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  const int r = le_rz(registro, reducao);
  log(LOG_RESULTADO, "le_rz()=%d.", r);
  return r;
}

}  // extern "C"
