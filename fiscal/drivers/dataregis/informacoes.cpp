// The Dataregis information reads: the fixed-length records of the read commands, the version and configuration
// (whose version byte gates the firmware generations), the manufacture record, clock, state and sensors, summer
// time.
#include <cstring>

#include "dataregis_internal.h"
#include "fpminimas.h"
#include "pvfpbase.h"

using namespace dataregis;

namespace dataregis {

namespace {

// One record of a read command's answer: 0, 2 without a destination, 19 beyond the answer, the read's failure.
int le_registro(void *destino, int letra, const char *argumento, int tamanho, int indice) {
  // The destination is checked before the command is sent, so a null one costs no exchange with
  // the printer.
  if (destino == nullptr) return FALHA_ARGUMENTO;
  const int r = ECFDREG_exec_argum(letra, argumento);
  if (r != 0) return r;
  // The answer is cut into records of tamanho bytes, and a trailing partial record is not counted.
  // A 580-byte answer with 29-byte records allows indices 0 to 19, and an answer shorter than one
  // record makes even index 0 fail.
  if (indice < 0 || indice >= ECFIF_tam_resposta_ecf / tamanho) return FALHA_FORA;
  std::memcpy(destino, ECFIF_buffer_protocolo + static_cast<size_t>(indice) * static_cast<size_t>(tamanho),
              static_cast<size_t>(tamanho));
  return 0;
}

// Only the low nibbles of the two characters are used, with no digit check: "45" gives 0x45.
uint8_t bcd(const char *t) { return static_cast<uint8_t>(((t[0] & 0x0F) << 4) | (t[1] & 0x0F)); }

bool hexa(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Any character that is not a hex digit counts as 0.
int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// The serial number of the store data at its offset, packed right-aligned into four bytes.
void serie(uint8_t *saida, const char *t) {
  // Seven characters are taken when the seventh is a hex digit, else six. They are padded on the
  // left with '0' to eight and packed two per byte, so "1234567" gives 01 23 45 67 and six
  // characters give a zero first byte.
  const int n = hexa(t[6]) ? 7 : 6;
  char d[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  std::memcpy(d + 8 - n, t, static_cast<size_t>(n));
  for (int i = 0; i < 4; ++i) saida[i] = static_cast<uint8_t>((nibble(d[2 * i]) << 4) | nibble(d[2 * i + 1]));
  if (n == 6) saida[0] = 0;
}

// One row per model byte: byte is the firmware version's high byte, modelo the value put in
// ECFDREG_modelo_ecf, and capacidade goes to byte 8 of the version record.
struct Modelo {
  int byte;
  int modelo;
  uint8_t capacidade;
};
// A model byte of 4, or any other byte not listed, makes ECFIF_versao fail with FALHA_MODELO.
constexpr Modelo kModelos[] = {{1, 1, 2}, {2, 2, 11}, {3, 3, 11}, {5, 4, 11}};

}  // namespace

// A non-zero byte 2 or 3 marks a configuration that was read, and byte 0 is the low byte of the
// firmware version. A failed read leaves the block zeroed, so it answers neither generation.
bool versao_03() { return (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) && ECFIF_cfg[0] == 3; }
bool versao_05() { return (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) && (ECFIF_cfg[0] == 5 || ECFIF_cfg[0] == 6); }

}  // namespace dataregis

extern "C" {

FPMINIMAS_DEFINE_LE_DATALIDA()

int ECFDREG_info_atuais(char *d) { return le_registro(d, 'd', nullptr, 36, 0); }
int ECFDREG_info_v03_atuais(char *d) { return le_registro(d, 'd', nullptr, 80, 0); }
int ECFDREG_info_loja(char *d) { return le_registro(d, 'l', nullptr, 254, 0); }
int ECFDREG_info_v03_loja(char *d) { return le_registro(d, 'P', "S", 210, 0); }
int ECFDREG_info_finalizadoras(char *d, int i) { return le_registro(d, 'L', nullptr, 29, i); }
int ECFDREG_info_v03_finalizadoras(char *d, int i) { return le_registro(d, 'f', nullptr, 30, i); }
int ECFDREG_info_comprovantes(char *d, int i) { return le_registro(d, 'W', nullptr, 30, i); }
int ECFDREG_info_totalizadores(char *d) { return le_registro(d, 'V', nullptr, 160, 0); }
int ECFDREG_info_contadores(char *d) { return le_registro(d, 'o', nullptr, 53, 0); }
int ECFDREG_info_v03_contadores(char *d) { return le_registro(d, 'g', "SN", 228, 0); }
int ECFDREG_info_vinculados(char *d, int i) { return le_registro(d, 'q', nullptr, 24, i); }
int ECFDREG_info_relgerencial(char *d, int i) { return le_registro(d, 'X', nullptr, 44, i); }

int ECFDREG_eh_versao_03(void) { return versao_03() ? 1 : 0; }
int ECFDREG_eh_versao_05(void) { return versao_05() ? 1 : 0; }
// 0 only for a read configuration with version byte 6, else -1.
int ECFIF_modo_multiplicacao(void) { return (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) && ECFIF_cfg[0] == 6 ? 0 : -1; }

int ECFIF_apenas_versao(void) {
  // The version is read once and cached; ECFIF_le_configuracao clears it to force a new read.
  if (ECFIF_versao_firmware != 0) return 0;
  int r;
  if (modo_v03()) {
    r = ECFDREG_exec_argum('P', "S");
    // The answer must have exactly the record's length. The version is the BCD of characters 0-1
    // as high byte and 3-4 as low byte, so an answer beginning "02x05" gives 0x0205.
    if (r == 0 && ECFIF_tam_resposta_ecf == 210) {
      ECFIF_versao_firmware = bcd(ECFIF_buffer_protocolo) * 256 + bcd(ECFIF_buffer_protocolo + 3);
      return 0;
    }
  } else {
    r = ECFDREG_exec('l');
    if (r == 0 && ECFIF_tam_resposta_ecf == 254) {
      ECFIF_versao_firmware = bcd(ECFIF_buffer_protocolo + 38) * 256 + bcd(ECFIF_buffer_protocolo + 41);
      return 0;
    }
  }
  // Cleared on any failure so the next call asks the printer again.
  ECFIF_versao_firmware = 0;
  return FALHA_MODELO;
}

int ECFIF_versao(void) {
  const int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  const int byte_modelo = (ECFIF_versao_firmware >> 8) & 0xFF;
  const Modelo *m = nullptr;
  // Model bytes are unique in the table, so at most one row matches.
  for (const Modelo &k : kModelos) {
    if (k.byte == byte_modelo) m = &k;
  }
  if (m == nullptr) return FALHA_MODELO;
  ECFDREG_modelo_ecf = m->modelo;
  ECFDREG_colunas_ecf = 40;
  const bool v03 = modo_v03();
  // A fixed 24-byte record: model byte and firmware low byte first, the model's capacidade at byte
  // 8, bytes 16, 20 and 21 depending on the command set, and byte 22 set for models 3 and 4.
  const uint8_t v[24] = {static_cast<uint8_t>(byte_modelo), static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF), 'e',
                         40, 8, 1, '-', 0, m->capacidade, 0, 0, 0, 0, 3, 0, 10, static_cast<uint8_t>(v03 ? 32 : 20),
                         1, 0, 0, static_cast<uint8_t>(v03 ? 15 : 8), static_cast<uint8_t>(v03 ? 10 : 4),
                         static_cast<uint8_t>(m->modelo >= 3 ? 1 : 0), 0};
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 24;
  return 0;
}

int ECFIF_le_fabricacao(void) {
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
  const bool v03 = modo_v03();
  // Each buffer is one byte longer than the largest record read into it (228 and 254).
  char cont[229] = {};
  char loja[255] = {};
  int r = v03 ? ECFDREG_info_v03_contadores(cont) : ECFDREG_info_contadores(cont);
  if (r != 0) return r;
  r = v03 ? ECFDREG_info_v03_loja(loja) : ECFDREG_info_loja(loja);
  if (r != 0) return r;
  serie(f, loja + (v03 ? 13 : 31));
  if (v03) {
    f[5] = 1;
    f[6] = bcd(cont + 87);
    f[7] = bcd(cont + 89);
    // 2555 less the number the two bytes make as four BCD digits (high byte first), itself as four BCD digits.
    const int lido = ((f[6] >> 4) & 0x0F) * 1000 + (f[6] & 0x0F) * 100 + ((f[7] >> 4) & 0x0F) * 10 + (f[7] & 0x0F);
    // Worked: counter characters "0100" give f[6] 0x01 and f[7] 0x00, so lido is 100, valor 2455,
    // f[12] 0x24 and f[13] 0x55.
    int valor = 2555 - lido;
    // lido can reach 9999, so the difference is clamped to zero; a value of at most 2555 keeps
    // each nibble a single decimal digit.
    if (valor < 0) valor = 0;
    f[12] = static_cast<uint8_t>(((valor / 1000) << 4) | ((valor / 100) % 10));
    f[13] = static_cast<uint8_t>((((valor / 10) % 10) << 4) | (valor % 10));
  } else {
    // The other command set takes a nibble and three BCD pairs from the start of the counters, and
    // the pairs at 49-52.
    f[4] = static_cast<uint8_t>(cont[0] & 0x0F);
    f[5] = bcd(cont + 1);
    f[6] = bcd(cont + 3);
    f[7] = bcd(cont + 5);
    f[12] = bcd(cont + 49);
    f[13] = bcd(cont + 51);
  }
  f[9] = 0x09;
  f[11] = 16;
  f[14] = '%';
  f[15] = 'U';
  f[16] = '%';
  f[17] = 'U';
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  return 0;
}

int ECFDREG_le_estado_do_ecf(uint8_t *estado) {
  const int r = ECFDREG_exec('R');
  if (r != 0) return r;
  // An empty answer falls to the default case, which is decided by the open document alone.
  const char s0 = ECFIF_tam_resposta_ecf > 0 ? ECFIF_buffer_protocolo[0] : '\0';
  const uint8_t doc = bloco().estado;
  uint8_t e;
  switch (s0) {
    case 'A': e = 1; break;
    case 'F': e = 6; break;
    case 'I': e = 4; break;
    // An open report (document state 6) turns 'L' and unknown letters into 9; a linked document
    // (3) is the only case where 'R' gives 5.
    case 'L': e = doc == 6 ? 9 : 2; break;
    case 'O': e = 2; break;
    case 'R': e = doc == 3 ? 5 : 9; break;
    case 'V': e = 3; break;
    default: e = doc == 6 ? 9 : (doc == 3 ? 5 : 2);
  }
  // A null estado still sends the status command and returns its result.
  if (estado != nullptr) *estado = e;
  return 0;
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  // Clearing the cached version makes ECFIF_versao ask the printer instead of reusing an earlier
  // value.
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  // The version record is copied before ECFIF_le_fabricacao runs, because that call overwrites
  // ECFIF_retornado.
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  cfg[0] = static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF);
  cfg[1] = static_cast<uint8_t>((ECFIF_versao_firmware >> 8) & 0xFF);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, 18);
  char atuais[81] = {};
  if (modo_v03()) {
    char cont[229] = {};
    r = ECFDREG_info_v03_contadores(cont);
    if (r != 0) return r;
    // Bytes 44 to 52 come from different records and offsets per command set; byte 46 is left for
    // the state read below.
    cfg[44] = static_cast<uint8_t>(cont[4] & 0x0F);
    cfg[45] = bcd(cont + 5);
    cfg[47] = bcd(cont + 13);
    cfg[48] = bcd(cont + 16);
    cfg[49] = bcd(cont + 19);
    r = ECFDREG_info_v03_atuais(atuais);
    if (r != 0) return r;
    cfg[50] = bcd(atuais + 15);
    cfg[51] = bcd(atuais + 17);
    cfg[52] = bcd(atuais + 19);
  } else {
    char loja[255] = {};
    r = ECFDREG_info_loja(loja);
    if (r != 0) return r;
    cfg[44] = static_cast<uint8_t>(loja[14] & 0x0F);
    cfg[45] = bcd(loja + 15);
    cfg[47] = bcd(loja + 0);
    cfg[48] = bcd(loja + 3);
    cfg[49] = bcd(loja + 6);
    r = ECFDREG_info_atuais(atuais);
    if (r != 0) return r;
    cfg[50] = bcd(atuais + 14);
    cfg[51] = bcd(atuais + 16);
    cfg[52] = bcd(atuais + 18);
  }
  // The state read sends one more status command; if it fails, the call returns with the bytes up
  // to 52 already filled.
  r = ECFDREG_le_estado_do_ecf(cfg + 46);
  if (r != 0) return r;
  std::memset(cfg + 53, ' ', 20);
  std::memcpy(cfg + 53, "Dataregis", 9);
  cfg[73] = 0;
  static const char *const kNomes[] = {"ECF-IF 300-EP", "ECF-IF 375-EP", "ECF-IF 950-EP", "ECF-IF DT-4000"};
  // Any model outside 1..4 gets the fallback name; each name is at most 19 characters and fits the
  // 20 blank-filled bytes before the zero.
  const char *nome = ECFDREG_modelo_ecf >= 1 && ECFDREG_modelo_ecf <= 4 ? kNomes[ECFDREG_modelo_ecf - 1]
                                                                        : "Modelo desconhecido";
  std::memset(cfg + 74, ' ', 20);
  std::memcpy(cfg + 74, nome, std::strlen(nome));
  cfg[94] = 0;
  return 0;
}

int ECFIF_pega_configuracao(void) {
  // A configuration already read is kept and no command is sent.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    // On failure bytes 2 and 3 stay zero, so the next call reads again. Bytes 5 to 8 get the same
    // values the version record would place there (40, 8, 1, '-').
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = 40;
    ECFIF_cfg[6] = 8;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  return r;
}

int ECFIF_le_relogio(void) {
  char d[81] = {};
  const bool v03 = modo_v03();
  const int r = v03 ? ECFDREG_info_v03_atuais(d) : ECFDREG_info_atuais(d);
  if (r != 0) return r;
  // Five BCD pairs at offsets 0, 3, 6, 9 and 12 each skip one separator character. Byte 7 is 1
  // when the summer-time character, at 14 or 8 by command set, is 'V'.
  const uint8_t rel[8] = {bcd(d), bcd(d + 3), 0x20, bcd(d + 6), bcd(d + 9), bcd(d + 12), 0,
                          static_cast<uint8_t>(d[v03 ? 14 : 8] == 'V' ? 1 : 0)};
  std::memcpy(ECFIF_retornado, rel, sizeof rel);
  ECFIF_tam_retorno = 8;
  return 0;
}

int ECFIF_le_sensores(void) {
  const int r = ECFDREG_exec('R');
  if (r != 0) return r;
  char s[6] = {};
  // At most six status characters are copied; a shorter answer leaves the rest zero, which matches
  // none of the tested letters.
  std::memcpy(s, ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf < 6 ? ECFIF_tam_resposta_ecf : 6));
  const uint8_t v[5] = {static_cast<uint8_t>(s[3] == 'S'), static_cast<uint8_t>(s[1] == 'N'), 1,
                        static_cast<uint8_t>(s[2] == 'S'), 0};
  std::memcpy(ECFIF_retornado, v, sizeof v);
  ECFIF_tam_retorno = 5;
  return 0;
}

static int verao(bool entra) {
  char d[81] = {};
  const bool v03 = modo_v03();
  const int r = v03 ? ECFDREG_info_v03_atuais(d) : ECFDREG_info_atuais(d);
  if (r != 0) return r;
  const bool em_verao = d[v03 ? 14 : 8] == 'V';
  // Nothing is sent when the printer is already in the wanted state; 'T' with "A" enters and with
  // "D" leaves.
  if (em_verao == entra) return 0;
  return ECFDREG_exec_argum('T', entra ? "A" : "D");
}

int ECFIF_entra_verao(void) { return verao(true); }
int ECFIF_sai_verao(void) { return verao(false); }

}  // extern "C"
