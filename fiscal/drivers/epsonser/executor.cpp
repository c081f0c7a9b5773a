// The Epson serial driver's command executor: the work buffer sized per command, the envelope, one exchange, the
// answer record (status words, then the data at the command's fixed widths or through its own handler), the copy
// to ECFIF_retornado, the automatic LMFC handling, the printer's return code mapped to the driver's, and the replay.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "epsonser_internal.h"
#include "pvalloc.h"
#include "pvserial.h"

extern "C" {
// The work buffer that holds the answer record: the status bytes first, then the data.
// aloca_buffer grows it, it never shrinks, and ECFIF_libera_memoria frees it.
char *ECFIF_buffer_protocolo = nullptr;
// The length of the answer record in ECFIF_buffer_protocolo. It is set to zero before each
// exchange and when an answer cannot be built, so a failed answer reads as empty.
int32_t ECFIF_tam_resposta_ecf = 0;
// The largest record copia_para_retornado will copy. The caller can change it through
// ECFIF_aponta_maxtam_resposta.
int32_t ECFIF_maxtam_resposta = 300;
char ECFIF_retornado[ECFEPSON_TAM_RETORNADO];
// The length of the last copy into ECFIF_retornado. It stays 0 when executa_comando cleared it and
// the copy was skipped for being too long.
int32_t ECFIF_tam_retorno = 0;
// The command whose answer layout monta_resposta applies. A replay through ECFIF_repete reuses it,
// and trata_lmfc puts it back after its own commands.
int32_t ECFIF_ultimo_comando = 0;
// The last non-zero return code the printer sent. A zero code leaves it unchanged.
int32_t ECFEPSON_ultima_falha = 0;
}

namespace epsonser {

namespace {

constexpr int kTamCampo = 512;    // the buffer each data field is read through
constexpr int kMinimoBuffer = 50;
constexpr int kCabecalho = 11;    // beyond the command's answer size

// The size of the current allocation of ECFIF_buffer_protocolo, or 0 when there is none.
// aloca_buffer uses it to decide whether the buffer can be reused.
int g_capacidade = 0;
// The operation ECFIF_repete runs again. marca_repeticao sets it and zera_repeticao clears it.
int32_t g_repeticao = REP_NADA;
char g_fiscal[3] = {'0', '0', 0};  // the fiscal status field of the last answer
// Set while trata_lmfc runs its own commands. Their answers pass through finaliza_resposta too,
// and this flag stops them from starting the handling again.
bool g_lmfc = false;

// ---- Answer sizes and layouts -----------------------------------------------------------------------------

struct Tamanho {
  uint16_t comando;
  int16_t bytes;
};

// The answer size per command, used only to size the buffer. A command not listed gets 0 and so
// the minimum buffer. The 0x0542 size is 342 = 18 triples × 19 bytes, the most trata_aliquotas
// accepts.
constexpr Tamanho kTamanhos[] = {
    {0x0402, 129}, {0x0507, 277}, {0x0513, 1},    {0x0542, 342},  {0x0561, 10},   {0x0581, 4},
    {0x0724, 80},  {0x080A, 67},  {0x0A0A, 52},   {0x0906, 279},  {0x0907, 74},   {0x090A, 26},
    {0x090B, 165}, {0x090D, 2000}, {0x090E, 2007}, {0x0910, 2000}, {0x0940, 2005}, {0x0942, 2005},
};

int tamanho_da_resposta(int comando) {
  for (const Tamanho &t : kTamanhos) {
    if (t.comando == comando) return t.bytes;
  }
  return 0;
}

// Widths in order: the number, then Z (right-aligned, '0'-filled), L (left-aligned, blank-filled) or R
// (right-aligned, blank-filled).
struct Leiaute {
  uint16_t comando;
  uint8_t minimo;   // the least number of data fields
  const char *larguras;
  // The sum of the widths, checked against larguras at compile time.
  int total;
};

// Digits accumulate into a width, and any letter closes it. For example, "15L1Z" gives 15 + 1 =
// 16. A width with no letter after it is not counted.
constexpr int total_do_leiaute(const char *l) {
  int total = 0, n = 0;
  for (; *l != '\0'; ++l) {
    if (*l >= '0' && *l <= '9') {
      n = n * 10 + (*l - '0');
    } else {
      total += n;
      n = 0;
    }
  }
  return total;
}

#define PV_LEIAUTE(c, m, l, t) {c, m, l, t}
#define Z13 "13Z"
#define Z10 "10Z"
constexpr Leiaute kLeiautes[] = {
    PV_LEIAUTE(0x0402, 9, "20L20L20L20L20L15R3Z3Z8Z", 129),
    PV_LEIAUTE(0x0502, 2, "8Z6Z", 14),
    PV_LEIAUTE(0x0507, 12, "40L40L40L40L40L20L20L20L3Z4L8Z2Z", 277),
    PV_LEIAUTE(0x050D, 2, "15L1Z", 16),
    PV_LEIAUTE(0x0511, 1, "1L", 1),
    PV_LEIAUTE(0x0585, 2, "1Z1Z", 2),
    PV_LEIAUTE(0x0586, 2, "1Z1Z", 2),
    PV_LEIAUTE(0x080A, 13, "8Z6Z8Z6Z6Z6Z6Z6Z6Z6Z1L1L1L", 67),
    PV_LEIAUTE(0x0810, 1, "1Z", 1),
    PV_LEIAUTE(0x0901, 1, "2Z", 2),
    PV_LEIAUTE(0x0902, 3, "15L13Z13Z1Z", 42),
    PV_LEIAUTE(0x0906, 21, "18Z14Z" Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13 Z13, 279),
    PV_LEIAUTE(0x0907, 14, "6Z6Z6Z6Z4Z4Z6Z6Z4Z6Z4Z4Z6Z6Z", 74),
    PV_LEIAUTE(0x0908, 4, "2Z10Z10Z13Z", 35),
    PV_LEIAUTE(0x090A, 16, "3Z3Z1L1L1L1L1L1L1L3Z3Z1L1L1L1L3Z", 26),
    PV_LEIAUTE(0x090B, 18, Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 Z10 "1L4Z", 165),
    PV_LEIAUTE(0x0A03, 1, "14Z", 14),
    PV_LEIAUTE(0x0A05, 2, "13Z13Z", 26),
    PV_LEIAUTE(0x0A0A, 11, "6Z14Z13Z3Z3Z3Z2Z2Z2Z2Z2Z", 52),
    PV_LEIAUTE(0x0E1A, 2, "13Z13Z", 26),
};
#undef Z13
#undef Z10
#undef PV_LEIAUTE

constexpr bool leiautes_conferem() {
  for (const Leiaute &l : kLeiautes) {
    if (total_do_leiaute(l.larguras) != l.total) return false;
  }
  return true;
}
static_assert(leiautes_conferem(), "the widths of each layout add up to its total");

// Linear search. Returns null for a command with no layout, and monta_resposta then copies the
// fields raw.
const Leiaute *leiaute(int comando) {
  for (const Leiaute &l : kLeiautes) {
    if (l.comando == comando) return &l;
  }
  return nullptr;
}

// ---- The printer's return codes -----------------------------------------------------------------------------

struct Erro {
  uint16_t codigo;
  uint8_t resultado;
};

// clang-format off
constexpr Erro kErros[] = {
    {0x0000, 0}, {0x0A0A, 0},
    {0x0101, 1}, {0x0102, 1}, {0x0106, 1}, {0x0107, 1}, {0x0108, 1}, {0x051E, 1}, {0x0801, 1}, {0x0802, 1},
    {0x080A, 1}, {0x080B, 1}, {0x080C, 1}, {0x080F, 1}, {0x0A01, 1}, {0x0A02, 1}, {0x0A08, 1}, {0x0A09, 1},
    {0x0A0F, 1}, {0x0A11, 1}, {0x0A12, 1}, {0x0A17, 1}, {0x0A18, 1}, {0x0A19, 1}, {0x0A1C, 1}, {0x0A1D, 1},
    {0x0A1E, 1}, {0x0A1F, 1}, {0x0A25, 1}, {0x0A26, 1}, {0x0A27, 1}, {0x0A28, 1}, {0x0A29, 1}, {0x0A2A, 1},
    {0x0A2B, 1}, {0x0E03, 1}, {0x0E05, 1}, {0x0E06, 1}, {0x0E07, 1}, {0x0E08, 1}, {0x0E09, 1}, {0x0E0C, 1},
    {0x0E0D, 1}, {0x0E0E, 1}, {0x0E0F, 1}, {0x0E11, 1}, {0x0E13, 1}, {0x0E18, 1}, {0x0E19, 1}, {0x0E1A, 1},
    {0x0201, 2}, {0x0203, 2}, {0x0204, 2}, {0x0205, 2}, {0x0206, 2}, {0x0207, 2}, {0x0208, 2}, {0x0209, 2},
    {0x020A, 2}, {0x020B, 2}, {0x020C, 2}, {0x020D, 2}, {0x020E, 2}, {0x020F, 2}, {0x0210, 2}, {0x0211, 2},
    {0x0212, 2}, {0x0213, 2}, {0x0214, 2}, {0x0215, 2}, {0x0216, 2}, {0x0217, 2}, {0x0505, 2}, {0x0508, 2},
    {0x050D, 2}, {0x050E, 2}, {0x050F, 2}, {0x0510, 2}, {0x0513, 2}, {0x0514, 2}, {0x0517, 2}, {0x051A, 2},
    {0x051B, 2}, {0x051C, 2}, {0x051D, 2}, {0x051F, 2}, {0x0520, 2}, {0x0521, 2}, {0x0522, 2}, {0x0701, 2},
    {0x0702, 2}, {0x0703, 2}, {0x0704, 2}, {0x0902, 2}, {0x0903, 2}, {0x0904, 2}, {0x0905, 2}, {0x0906, 2},
    {0x0909, 2}, {0x090C, 2}, {0x090F, 2}, {0x0910, 2}, {0x0911, 2}, {0x0912, 2}, {0x0913, 2}, {0x0914, 2},
    {0x0915, 2}, {0x0916, 2}, {0x0917, 2}, {0x0A03, 2}, {0x0A04, 2}, {0x0A05, 2}, {0x0A07, 2}, {0x0A0B, 2},
    {0x0A0C, 2}, {0x0A0E, 2}, {0x0A13, 2}, {0x0A14, 2}, {0x0A16, 2}, {0x0A1A, 2}, {0x0A1B, 2}, {0x0A20, 2},
    {0x0A21, 2}, {0x0A22, 2}, {0x0A23, 2}, {0x0A24, 2}, {0x0E02, 2}, {0x0E04, 2}, {0x0E0A, 2}, {0x0E10, 2},
    {0x0E12, 2}, {0x0E14, 2}, {0x0E1B, 2}, {0x0E1E, 2},
    {0x0901, 3}, {0x0A06, 3},
    {0x0509, 4}, {0x050C, 4}, {0x0518, 4}, {0x0519, 4}, {0x0602, 4}, {0x0605, 4}, {0x0608, 4}, {0x0E16, 4},
    {0x0E1C, 4}, {0x0E1D, 4},
    {0x0601, 5}, {0x0803, 5},
    {0x0603, 9}, {0x0604, 9}, {0x0606, 9}, {0x0607, 9},
    {0x0304, 11}, {0x0305, 11},
    {0x0001, 12}, {0x0002, 12}, {0x0003, 12}, {0x0301, 12}, {0x0303, 12}, {0x0306, 12}, {0x0516, 12},
    {0x0609, 12}, {0xFFFF, 12},
    {0x0202, 15}, {0x0307, 15},
    {0x0804, 16}, {0x0808, 16}, {0x080D, 16},
    {0x0501, 18}, {0x0502, 18}, {0x0503, 18}, {0x080E, 18},
    {0x0907, 19}, {0x0908, 19}, {0x0E0B, 19}, {0x0E15, 19}, {0x0E17, 19},
    {0x3003, 22}, {0x3004, 22}, {0x3005, 22}, {0x3006, 22}, {0x3007, 22},
    {0x0E01, 24},
    {0x3001, 26}, {0x3002, 26},
    {0x0805, 28},
};
// clang-format on
static_assert(sizeof kErros / sizeof kErros[0] == 186, "the printer's return codes");

constexpr int kCodigoEstado = 0x0302;  // a printer that cannot print: the status bytes say why

// Reads the printer's return code from bytes 4-5 of the record, big-endian: the bytes 0x02,0x03
// give 0x0203, which the table maps to 2. A code the table does not list gives FALHA_DESCONHECIDA.
int mapeia_falha() {
  const auto *r = reinterpret_cast<const uint8_t *>(ECFIF_buffer_protocolo);
  const int codigo = r[4] * 256 + r[5];
  if (codigo == 0) return 0;
  ECFEPSON_ultima_falha = codigo;
  if (codigo == kCodigoEstado) {
    // The cover bit (0x20 of the first printer status byte) is checked first, then paper, then bit
    // 0x40. If none of them is set, the cover failure is returned.
    const int resultado = (r[0] & 0x20) != 0 ? FALHA_TAMPA
                          : sem_papel()       ? FALHA_PAPEL
                          : (r[0] & 0x40) != 0 ? FALHA_IMPRESSORA
                                               : FALHA_TAMPA;
    log(LOG_FALHA, "0x%04X=>%d!", codigo, resultado);
    return resultado;
  }
  int resultado = FALHA_DESCONHECIDA;
  for (const Erro &e : kErros) {
    if (e.codigo == codigo) {
      resultado = e.resultado;
      break;
    }
  }
  log(LOG_FALHA, "0x%04X=>%d.", codigo, resultado);
  return resultado;
}

// ---- The answer record ------------------------------------------------------------------------------------

uint8_t *buffer() { return reinterpret_cast<uint8_t *>(ECFIF_buffer_protocolo); }

// Raises the request to 50 bytes. A buffer already large enough is kept. Otherwise the old buffer
// is freed first, so a failed allocation leaves the capacity at 0.
bool aloca_buffer(int tamanho) {
  if (tamanho < kMinimoBuffer) tamanho = kMinimoBuffer;
  if (ECFIF_buffer_protocolo != nullptr && g_capacidade >= tamanho) return true;
  ZALLOC_libera(&ECFIF_buffer_protocolo);
  g_capacidade = 0;
  if (ZALLOC_alocou(&ECFIF_buffer_protocolo, static_cast<size_t>(tamanho)) == 0) return false;
  g_capacidade = tamanho;
  return true;
}

// Every malformed answer ends here. It drops the partly built record and reports a link failure.
int falha_da_resposta() {
  ECFIF_tam_resposta_ecf = 0;
  return FALHA_LIGACAO;
}

// One data field laid out at its width.
void escreve_largura(uint8_t *destino, const char *campo, int n, int largura, char forma) {
  // Only the 'Z' form pads with '0'. The 'L' and 'R' forms pad with blanks.
  const char preenche = forma == 'Z' ? '0' : ' ';
  // A field as long as the width or longer keeps only its first largura bytes, whatever its form.
  if (n >= largura) {
    std::memcpy(destino, campo, static_cast<size_t>(largura));
    return;
  }
  // 'L' aligns to the left. 'Z' and 'R' align to the right: "42" at width 4 with 'Z' becomes
  // "0042", and with 'R' it becomes "  42".
  if (forma == 'L') {
    std::memcpy(destino, campo, static_cast<size_t>(n));
    std::memset(destino + n, preenche, static_cast<size_t>(largura - n));
  } else {
    std::memset(destino, preenche, static_cast<size_t>(largura - n));
    std::memcpy(destino + (largura - n), campo, static_cast<size_t>(n));
  }
}

int aplica_leiaute(const Leiaute &l, int dados) {
  // Too few data fields fail the whole answer. Fields beyond the last width are ignored, because
  // the loop also stops at the end of larguras.
  if (dados < l.minimo) return falha_da_resposta();
  char campo[kTamCampo];
  int n = 0;
  const char *p = l.larguras;
  for (int i = 0; i < dados && *p != '\0'; ++i) {
    int largura = 0;
    while (*p >= '0' && *p <= '9') largura = largura * 10 + (*p++ - '0');
    const char forma = *p++;
    // Fields 1 to 5 are the status fields, so data field i is field 6 + i.
    if (pega_campo(campo, sizeof campo, &n, 6 + i) != 0) return falha_da_resposta();
    // Writes after the status bytes already in the record. The widths, not the field lengths,
    // advance the record.
    escreve_largura(buffer() + ECFIF_tam_resposta_ecf, campo, n, largura, forma);
    ECFIF_tam_resposta_ecf += largura;
  }
  return 0;
}

int copia_campos(int dados) {
  char campo[kTamCampo];
  int n = 0;
  for (int i = 0; i < dados; ++i) {
    if (pega_campo(campo, sizeof campo, &n, 6 + i) != 0) return falha_da_resposta();
    // Keeps one byte free for the terminator finaliza_resposta writes.
    if (ECFIF_tam_resposta_ecf + n + 1 > g_capacidade) return falha_da_resposta();
    std::memcpy(buffer() + ECFIF_tam_resposta_ecf, campo, static_cast<size_t>(n));
    ECFIF_tam_resposta_ecf += n;
  }
  return 0;
}

// The tax-rate table: triples of code, rate and total, each a 19-byte entry.
int trata_aliquotas(int dados) {
  // Only whole triples are accepted, and at most 18 of them (54 fields). This keeps the table
  // within the 342 bytes sized for 0x0542.
  if (dados % 3 != 0 || dados > 54) return falha_da_resposta();
  char campo[kTamCampo];
  int n = 0;
  static const struct {
    int largura;
    char forma;
  } kTripla[3] = {{2, 'L'}, {4, 'Z'}, {13, 'Z'}};
  for (int i = 0; i < dados; ++i) {
    if (pega_campo(campo, sizeof campo, &n, 6 + i) != 0) return falha_da_resposta();
    // Each field is placed by its position in its triple: a 2-byte code aligned left, a 4-digit
    // rate and a 13-digit total.
    const auto &t = kTripla[i % 3];
    escreve_largura(buffer() + ECFIF_tam_resposta_ecf, campo, n, t.largura, t.forma);
    ECFIF_tam_resposta_ecf += t.largura;
  }
  return 0;
}

// A tape-memory block: its last-block character, its byte count in four digits and the bytes.
int trata_bloco_mfd(int dados) {
  char campo[kTamCampo];
  int n = 0;
  // Exactly three data fields are required, and the first must be a single character.
  if (dados != 3 || pega_campo(campo, sizeof campo, &n, 6) != 0 || n != 1) return falha_da_resposta();
  buffer()[6] = static_cast<uint8_t>(campo[0]);
  if (pega_campo(campo, sizeof campo, &n, 7) != 0) return falha_da_resposta();
  escreve_largura(buffer() + 7, campo, n, 4, 'Z');
  // The block layout is fixed from byte 6. The record length is therefore set, not added to the
  // status fields.
  ECFIF_tam_resposta_ecf = 11;
  // The block bytes are read straight into the buffer after the 11-byte header, limited to the
  // room that is left.
  if (pega_campo(ECFIF_buffer_protocolo + 11, g_capacidade - 11, &n, 8) != 0) return falha_da_resposta();
  ECFIF_tam_resposta_ecf += n;
  return 0;
}

void finaliza_resposta();

// Reads the fiscal status into g_fiscal for trata_lmfc, then builds the record. The status fields
// come first, then the data through the command's handler. Finally it hands the record to
// finaliza_resposta.
int monta_resposta(int comando) {
  const int n = conta_campos();
  if ((ECFLOG_modo & LOG_CAMPOS) != 0) loga_campos(n);
  if (n < 5) return falha_da_resposta();
  char campo[kTamCampo];
  int t = 0;
  // A second field that cannot be read, or is longer than 2 bytes, becomes '0','0', whose high
  // bits are clear. A 1-byte field gets a zero second byte.
  if (pega_campo(campo, sizeof campo, &t, 2) == 0 && t <= 2) {
    std::memcpy(g_fiscal, campo, 2);
    if (t < 2) g_fiscal[1] = 0;
  } else {
    g_fiscal[0] = g_fiscal[1] = '0';
  }
  // An empty status field adds nothing: a printer that leaves field 3 empty sends its return code in field 4, and
  // either way the code lands at bytes 4-5. Zeros first, so that an answer short of a code reads as none.
  std::memset(buffer(), 0, 6);
  ECFIF_tam_resposta_ecf = 0;
  for (int i = 1; i <= 5; ++i) {
    // Each status field must be empty or 2 bytes. Any other length fails the answer.
    if (pega_campo(campo, sizeof campo, &t, i) != 0 || (t != 0 && t != 2)) return falha_da_resposta();
    std::memcpy(buffer() + ECFIF_tam_resposta_ecf, campo, static_cast<size_t>(t));
    ECFIF_tam_resposta_ecf += t;
  }
  // For these two commands only the status bytes are kept, whatever data follows.
  if (comando != 0x090E && comando != 0x0910 && n > 5) {
    const int dados = n - 5;
    int r = 0;
    if (comando == 0x0542) {
      r = trata_aliquotas(dados);
    } else if (comando == 0x0940 || comando == 0x0942) {
      r = trata_bloco_mfd(dados);
    } else if (const Leiaute *l = leiaute(comando)) {
      r = aplica_leiaute(*l, dados);
    } else {
      r = copia_campos(dados);
    }
    if (r != 0) return r;
  }
  // Runs only when the whole record was built. A failed answer is never copied to ECFIF_retornado.
  finaliza_resposta();
  return 0;
}

int executa_comando(bool reenvio);

void copia_para_retornado() {
  // A record longer than either limit is not copied, and ECFIF_tam_retorno keeps its earlier
  // value.
  if (ECFIF_tam_resposta_ecf > ECFIF_maxtam_resposta || ECFIF_tam_resposta_ecf > ECFEPSON_TAM_RETORNADO - 1) return;
  std::memcpy(ECFIF_retornado, ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf));
  ECFIF_retornado[ECFIF_tam_resposta_ecf] = 0;
  ECFIF_tam_retorno = ECFIF_tam_resposta_ecf;
}

int prepara_e_executa(int comando);

// After every answer, when asked: a day not yet opened has its pending fiscal-memory reading done.
void trata_lmfc() {
  // Runs only when the option is on, and never from inside its own commands.
  if (opcoes().lmfc_auto == 0 || g_lmfc) return;
  log(LOG_DETALHE, "Tratamento LMFC automatica: inicia...");
  // Acts only when the high bit of the second fiscal status byte is clear.
  if ((static_cast<uint8_t>(g_fiscal[1]) & 0x80) == 0) {
    g_lmfc = true;
    const int32_t ultimo = ECFIF_ultimo_comando;
    const int32_t tamanho = ECFIF_tam_resposta_ecf;
    // Saves the answer of the command that triggered the handling, with its terminator. The
    // commands below overwrite the buffer and may reallocate it.
    const std::vector<uint8_t> registro(buffer(), buffer() + tamanho + 1);
    // The reading is done only when the data byte of the 0x0511 answer is 'S'. It is sent twice,
    // with extension 2 and then 0, and each time its results are ignored.
    if (ECFEPSON_inicia_comando(0x0511, 0) == 0 && prepara_e_executa(0x0511) == 0 && buffer()[6] == 'S') {
      for (int extensao : {2, 0}) {
        if (ECFEPSON_inicia_comando(0x090E, extensao) == 0 && ECFEPSON_acrescenta_campo("000000", 6) == 0) {
          prepara_e_executa(0x090E);
        }
      }
    }
    // Putting the saved record back matters because executa_comando maps the return code from
    // bytes 4-5 after this returns. Without it, the code of the last inner command would be mapped
    // instead.
    ECFIF_ultimo_comando = ultimo;
    aloca_buffer(tamanho + 1);
    std::memcpy(buffer(), registro.data(), registro.size());
    ECFIF_tam_resposta_ecf = tamanho;
    ECFIF_tam_retorno = 0;
    copia_para_retornado();
    g_lmfc = false;
  }
  log(LOG_DETALHE, "Tratamento LMFC automatica: encerra.");
}

// Writes the terminator at the record length, which copia_campos and the buffer sizing leave room
// for. It then publishes the record and gives the handling a chance to run.
void finaliza_resposta() {
  buffer()[ECFIF_tam_resposta_ecf] = 0;
  copia_para_retornado();
  trata_lmfc();
}

// Sends the command, or replays the last frame, then receives, builds the record and maps the
// return code. A non-zero result from any step is returned as it is.
int executa_comando(bool reenvio) {
  if (ECFIF_buffer_protocolo == nullptr) {
    log(LOG_DETALHE, "Mem:r=%d.", FALHA_MEMORIA);
    return FALHA_MEMORIA;
  }
  // The port is configured and reception restarted before each exchange, and both lengths are
  // cleared. A failure at any step therefore leaves an empty answer.
  ECFEPSON_configura_porta();
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  nSERIALiniciaRX(porta());
  int r = 0;
  if (reenvio) {
    log(LOG_DETALHE, "executa_comando(%d)...", 1);
    r = reenvia_comando() == 0 ? 0 : FALHA_LIGACAO;
  } else {
    const int e = envia_comando();
    // A result of 2 from envia_comando is a timeout. Any other non-zero result is a link failure.
    r = e == 0 ? 0 : e == 2 ? FALHA_TEMPO : FALHA_LIGACAO;
  }
  log(LOG_DETALHE, "%s()=%d[x%04x].", reenvio ? "ReenviaComando" : "EnviaComando", r,
      static_cast<unsigned>(ECFEPSON_ultima_falha));
  if (r != 0) return r;
  r = recebe_quadro();
  // A replay uses the layout of the command stored from the previous call.
  if (r == 0) r = monta_resposta(ECFIF_ultimo_comando & 0xFFFF);
  if (r != 0) return r;
  // Reached only with a complete record. A printer error is therefore reported apart from link and
  // format failures.
  return mapeia_falha();
}

int prepara_e_executa(int comando) {
  // The buffer is sized to the command's listed answer plus the 11-byte header. For example,
  // 0x0402 needs 11 + 129 = 140 bytes.
  if (!aloca_buffer(kCabecalho + tamanho_da_resposta(comando))) {
    log(LOG_DETALHE, "Mem:r%d.", FALHA_MEMORIA);
    return FALHA_MEMORIA;
  }
  ECFIF_ultimo_comando = comando;
  return executa_comando(false);
}

}  // namespace

const uint8_t *resposta() {
  // Reads made before any buffer exists see zeros, so every status bit tests as clear.
  static const uint8_t kVazia[64] = {};
  return ECFIF_buffer_protocolo != nullptr ? buffer() : kVazia;
}
int tam_resposta() { return ECFIF_tam_resposta_ecf; }
uint8_t status_impressora(int byte) { return resposta()[byte]; }
// The fiscal status bytes follow the two printer status bytes.
uint8_t status_fiscal(int byte) { return resposta()[2 + byte]; }
int documento_aberto() { return status_fiscal(1) & 0x0F; }

bool sem_papel() {
  const uint8_t b = status_impressora(1);
  // The paper option widens the mask from bits 0x0A to all four low bits of the second printer
  // status byte.
  return opcoes().papel != 0 ? (b & 0x0F) != 0 : (b & 0x0A) != 0;
}

// Packs the low nibbles of two ASCII digits: "42" at posicao gives 0x42.
uint8_t le_bcd2(int posicao) {
  const uint8_t *r = resposta();
  return static_cast<uint8_t>(((r[posicao] & 0x0F) << 4) | (r[posicao + 1] & 0x0F));
}

int le_numero2(int posicao) { return fpcomum::bcd4_para_int(le_bcd2(posicao)); }

// Drops the record length only. The bytes stay in the buffer.
void esquece_resposta() { ECFIF_tam_resposta_ecf = 0; }

void zera_repeticao() { g_repeticao = REP_NADA; }
void marca_repeticao(int32_t numero) { g_repeticao = numero; }

}  // namespace epsonser

using namespace epsonser;

extern "C" {

// Wraps one exchange in the envelope calls. Only the low 16 bits of the command are used.
int ECFEPSON_exec_(int comando) {
  ECFIF_envelope_inicia();
  const int r = prepara_e_executa(comando & 0xFFFF);
  ECFIF_envelope_termina();
  return r;
}

int ECFEPSON_exec_aux_(int comando) { return ECFEPSON_exec_(comando); }

int ECFEPSON_exec(int comando) {
  const int r = ECFEPSON_exec_(comando);
  log(LOG_FALHA, "%04X#=%d.", comando & 0xFFFF, r);
  return r;
}

int ECFEPSON_exec_argum_(int comando, int extensao) {
  // This remains the result when the command cannot be started, and no exchange is made.
  int r = FALHA_ARGUMENTO;
  if (ECFEPSON_inicia_comando(comando, extensao) == 0) r = ECFEPSON_exec_(comando);
  // The extension is logged only when it is non-zero.
  if ((extensao & 0xFFFF) != 0) {
    log(LOG_FALHA, "%04X-%04X#=%d.", comando & 0xFFFF, extensao & 0xFFFF, r);
  } else {
    log(LOG_FALHA, "%04X#=%d.", comando & 0xFFFF, r);
  }
  return r;
}

int ECFEPSON_exec_argum(int comando, int extensao) { return ECFEPSON_exec_argum_(comando, extensao); }

int ECFEPSON_le_status(void) { return ECFEPSON_exec_argum(0x0001, 0); }

int ECFIF_repete(void) {
  const int32_t operacao = g_repeticao;
  // A recorded high-level operation is run again whole. Anything else, REP_NADA included, falls
  // through and resends the last frame.
  switch (operacao) {
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(static_cast<unsigned>(bloco().numero_cnf));
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    default: break;
  }
  ECFIF_envelope_inicia();
  const int r = executa_comando(true);
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_libera_memoria(void) {
  ZALLOC_libera(&ECFIF_buffer_protocolo);
  // Zeroing the capacity makes the next aloca_buffer allocate anew.
  g_capacidade = 0;
}

void ECFIF_fim_protocolo(void) { ECFIF_libera_memoria(); }

// These give the caller direct access to the shared state. Changes made through them affect the
// next exchange.
char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }
int32_t *ECFIF_aponta_tam_retorno(void) { return &ECFIF_tam_retorno; }
char *ECFIF_aponta_retornado(void) { return ECFIF_retornado; }
int32_t *ECFIF_aponta_ultimo_comando(void) { return &ECFIF_ultimo_comando; }

}  // extern "C"
