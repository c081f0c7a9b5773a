// The Bematech serial driver's command layer: each command's answer length and shape, the two-byte family, the
// envelope, the log of every exchange, the printer's status and extended status mapped to the driver's codes, the
// variable and status readers, the replay of the last operation and the end of the protocol.
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "pvserial.h"

extern "C" {
int32_t ECFIF_ultimo_comando = 0;
// Holds the failure code that mapeia_falha chose. For extended status 66 it holds 1 even though 0
// is returned. When no table entry and no status bit matches, it holds the raw second status byte.
int32_t ECFBMTC_ultima_falha = 0;
// Selects what ECFIF_repete replays. Any value that is not one of its REP_ cases resends the last
// prepared command as it stands.
int32_t ECFBMTCAUX_o_que_repetir = 0;
}

namespace bmtc {

namespace {

// A one-shot flag. ECFBMTC_exec_argum_ reads and clears it before any check, so it adds the raw
// profile only to the very next command. The flag is consumed even when that command is then
// rejected for a negative number or a missing argument.
bool g_proximo_cru = false;

// Commands that do not print the buffered lines first.
bool nao_imprime_buffer(int comando) {
  // Commands in this list skip BMTCLOCAL_imprime_buffer. Among them are 19 (status) and 35
  // (variable read), so status and variable queries never flush pending lines.
  static const int kSem[] = {0, 19, 23, 26, 27, 29, 30, 34, 35, 71, 76, 87, 88};
  for (int c : kSem) {
    if (c == comando) return true;
  }
  return false;
}

bool em(int comando, std::initializer_list<int> lista) {
  for (int c : lista) {
    if (c == comando) return true;
  }
  return false;
}

// The data lengths of the printer's variables (command 35).
struct Variavel {
  uint8_t numero;
  int16_t tamanho;
};
// Searched linearly by number. Numbers that are absent (35 to 39, 69, 76 to 252, 254 and 255) make
// tamanho_da_variavel return -1.
constexpr Variavel kVariaveis[] = {
    {0, 15},  {1, 2},   {2, 33},  {3, 9},   {4, 7},   {5, 7},    {6, 3},    {7, 3},   {8, 2},   {9, 2},   {10, 2},
    {11, 2},  {12, 2},  {13, 186}, {14, 2}, {15, 2},  {16, 2},   {17, 1},   {18, 2},  {19, 2},  {20, 1},  {21, 1},
    {22, 7},  {23, 6},  {24, 9},  {25, 171}, {26, 6}, {27, 3},   {28, 1},   {29, 2},  {30, 7},  {31, 3},  {32, 1925},
    {33, 1550}, {34, 600}, {40, 20}, {41, 3}, {42, 20}, {43, 20}, {44, 20},  {45, 2},  {46, 2},  {47, 60}, {48, 570},
    {49, 620}, {50, 780}, {51, 570}, {52, 2}, {53, 2}, {54, 3},   {55, 3},   {56, 3},  {57, 2},  {58, 20}, {59, 2},
    {60, 42}, {61, 6},  {62, 10}, {63, 10}, {64, 6},  {65, 1},   {66, 7},   {67, 3},  {68, 9},  {70, 2},  {71, 2},
    {72, 6},  {73, 18}, {74, 1},  {75, 1},  {253, 3},
};
// Pins the entry count at 71. Adding or removing a variable means changing this count as well.
static_assert(sizeof kVariaveis / sizeof kVariaveis[0] == 71, "the variable table");

// Returns the first match. The -1 for an unknown number becomes a 3-byte answer without the
// status-at-end flag in ECFBMTC_exec_argum_.
int tamanho_da_variavel(uint8_t v) {
  for (const Variavel &x : kVariaveis) {
    if (x.numero == v) return x.tamanho;
  }
  return -1;
}

// The answer's data length of a command; -1 for command 35, whose variable decides.
int tamanho_dos_dados(int comando) {
  // Commands not listed, 35 among them, give 0, so only the status bytes are expected. For 8 and
  // 35, ECFBMTC_exec_argum_ replaces the value afterwards.
  static const struct {
    int comando, tamanho;
  } kTamanhos[] = {{8, 1925}, {23, 1},   {26, 33},  {27, 219},  {29, 7},   {30, 3},    {69, 1925},
                   {71, 2},   {76, 39},  {87, 436}, {88, 621},  {6254, 2}, {6255, 308}};
  for (const auto &t : kTamanhos) {
    if (t.comando == comando) return t.tamanho;
  }
  return 0;
}

// Every command gets the copy profile. 8 and 69 add capture with their own file flag (MF for 8, LX
// for 69). Command 35 gets both the raw and the status-at-end flags.
int perfil_de(int comando) {
  int perfil = ECFBMTC_PERFIL_COPIA;
  if (comando == 8 || comando == 69) perfil |= ECFBMTC_PERFIL_CAPTURA;
  if (comando == 8) perfil |= ECFBMTC_PERFIL_ARQ_MF;
  if (comando == 69) perfil |= ECFBMTC_PERFIL_ARQ_LX;
  if (em(comando, {22, 32, 35, 39, 57, 60, 61, 167, 6260, 6264, 6273, 6287})) perfil |= ECFBMTC_PERFIL_CRU;
  // 6255 sends its data before the status too: the older printers' day totals are read at the places that
  // layout gives them.
  if (em(comando, {23, 26, 27, 29, 30, 35, 71, 76, 87, 88, 6255})) perfil |= ECFBMTC_PERFIL_STATUS_NO_FIM;
  return perfil;
}

// The 62-family goes out as 62 and its sub-command.
int remapeia(int comando) { return comando >= 6200 && comando <= 6299 ? 62 * 256 + (comando - 6200) : comando; }

// A refusal's extended status and the driver's code.
struct Estendido {
  uint16_t status;
  int codigo;
};
// Searched before the status bits. An extended status of 0 never matches, because mapeia_falha
// guards against it.
constexpr Estendido kEstendidos[] = {{8, 1}, {101, 1}, {12, 39}, {13, 39}, {63, 16}, {70, 2}, {11, 11}};

// The status bits in the order they are tested: the first one set gives the code.
struct Bit {
  bool st2;
  uint8_t mascara;
  int codigo;
};
// Order decides the code. For example, s1=0x20 with s2=0x02 gives 9, because the st2 0x02 entry is
// tested before the st1 0x20 entry.
constexpr Bit kBits[] = {{true, 0x02, 9},  {true, 0x40, 5},  {true, 0x20, 20}, {false, 0x20, 1},
                         {false, 0x10, 12}, {false, 0x80, 11}, {false, 0x04, 15}, {false, 0x01, 2},
                         {true, 0x80, 2},  {false, 0x08, 15}, {true, 0x04, 1},  {false, 0x40, 11}};

int mapeia_falha(uint8_t s1, uint8_t s2, uint16_t estendido) {
  // Extended status 66 is recorded as failure 1 but reported as success.
  if (estendido == 66) {
    ECFBMTC_ultima_falha = 1;
    return 0;
  }
  for (const Estendido &e : kEstendidos) {
    if (estendido != 0 && e.status == estendido) {
      ECFBMTC_ultima_falha = e.codigo;
      return e.codigo;
    }
  }
  for (const Bit &b : kBits) {
    if (((b.st2 ? s2 : s1) & b.mascara) != 0) {
      ECFBMTC_ultima_falha = b.codigo;
      return b.codigo;
    }
  }
  // Nothing matched: the raw second status byte is kept as the last failure and a generic refusal
  // is returned.
  ECFBMTC_ultima_falha = s2;
  return FALHA_RECUSA;
}

// Logs only in LOG_RESULTADO mode. The title gets "{status}" when an extended status is set, then
// one of four endings: "#r." on failure, "!" for exactly the answer 06 00 00, a "<" dump for any
// other answer, or "." when nothing came back.
void loga_resultado(const char *titulo, int r) {
  if ((ECFLOG_modo & LOG_RESULTADO) == 0) return;
  // snprintf cuts titles that do not fit in 31 characters.
  char t[32];
  std::snprintf(t, sizeof t, "%s", titulo);
  if (ECFBMTCAUX_status_execucao != 0) {
    const size_t n = std::strlen(t);
    std::snprintf(t + n, sizeof t - n, "{%u}", static_cast<unsigned>(ECFBMTCAUX_status_execucao));
  }
  const uint8_t *b = reinterpret_cast<const uint8_t *>(ECFIF_buffer_protocolo);
  if (r != 0) {
    ECFLOG_print("%s#%d.", t, r);
  } else if (ECFIF_tam_resposta_ecf == 3 && b != nullptr && b[0] == 0x06 && b[1] == 0 && b[2] == 0) {
    ECFLOG_print("%s!", t);
  } else if (ECFIF_tam_resposta_ecf > 0 && b != nullptr) {
    const size_t n = std::strlen(t);
    std::snprintf(t + n, sizeof t - n, "<");
    ECFLOG_dump(t, b, ECFIF_tam_resposta_ecf);
  } else {
    ECFLOG_print("%s.", t);
  }
}

}  // namespace

int confere_status() {
  const uint8_t *b = reinterpret_cast<const uint8_t *>(ECFIF_buffer_protocolo);
  // Needs at least 3 answer bytes with bit 0 of byte 2 set. Otherwise it returns 0 without
  // touching the last failure. Bytes 1 and 2 go in as the first and second status bytes.
  if (b == nullptr || ECFIF_tam_resposta_ecf < 3 || (b[2] & 0x01) == 0) return 0;
  const int r = mapeia_falha(b[1], b[2], static_cast<uint16_t>(ECFBMTCAUX_status_execucao));
  log(LOG_RESULTADO, "%02X,%02X{%u}=>%d.", b[1], b[2], static_cast<unsigned>(ECFBMTCAUX_status_execucao), r);
  return r;
}

int exec_texto(int comando, const char *texto) {
  // Length comes from strlen, so the text must be zero-terminated and ends at its first zero. Null
  // or empty text sends the command with no arguments.
  const int n = texto != nullptr ? static_cast<int>(std::strlen(texto)) : 0;
  return n > 0 ? ECFBMTC_exec_argum(comando, texto, n) : ECFBMTC_exec(comando);
}

int exec_texto(int comando, const std::string &texto) {
  // Unlike the char* overload, the string's whole size is sent, embedded zeros included.
  return texto.empty() ? ECFBMTC_exec(comando) : ECFBMTC_exec_argum(comando, texto.data(), static_cast<int>(texto.size()));
}

// Each byte adds two decimal digits, high nibble first. For example, 0x12 0x34 with n=2 gives
// 1234. Positions outside the data read as 0, and nine bytes (18 digits) still fit in uint64_t.
uint64_t bcd_dos_dados(int posicao, int n) {
  uint64_t v = 0;
  const uint8_t *d = dados();
  for (int i = 0; i < n; ++i) {
    const int p = posicao + i;
    const uint8_t b = p >= 0 && p < tam_dados() ? d[p] : 0;
    v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  return v;
}

// destino needs 2*n+1 characters. Out-of-range bytes become "00". Nibbles above 9 become the
// characters after '9', so 0x1A gives "1:".
void texto_bcd_dos_dados(char *destino, int posicao, int n) {
  const uint8_t *d = dados();
  for (int i = 0; i < n; ++i) {
    const int p = posicao + i;
    const uint8_t b = p >= 0 && p < tam_dados() ? d[p] : 0;
    destino[2 * i] = static_cast<char>('0' + (b >> 4));
    destino[2 * i + 1] = static_cast<char>('0' + (b & 0x0F));
  }
  destino[2 * n] = '\0';
}

// Goes through ECFBMTC_le_parametro, so it tries up to five times.
int le_variavel(int v) { return ECFBMTC_le_parametro(v); }

void proximo_cru() { g_proximo_cru = true; }

// Converted to milliseconds by ECFBMTCAUX_retardo. Zero or negative seconds mean no wait.
void espera_segundos(int segundos) { ECFBMTCAUX_retardo(segundos); }

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFBMTC_exec(int comando) { return ECFBMTC_exec_argum(comando, nullptr, 0); }

int ECFBMTC_exec_argum(int comando, const void *argumentos, int n) { return ECFBMTC_exec_argum_(comando, argumentos, n); }

// The order matters. First the raw flag is consumed, then the buffer is printed, then the call is
// logged, and only after that are the number and arguments checked. So a rejected command still
// flushes the buffer and appears in the log.
int ECFBMTC_exec_argum_(int comando, const void *argumentos, int n) {
  const uint8_t *a = static_cast<const uint8_t *>(argumentos);
  const bool cru = g_proximo_cru;
  g_proximo_cru = false;
  if (!nao_imprime_buffer(comando)) BMTCLOCAL_imprime_buffer();
  char titulo[24];
  // For example, command 35 in protocol mode 1 is logged as "B35" and in mode 0 as "b35".
  std::snprintf(titulo, sizeof titulo, "%c%d", (ECFBMTCAUX_modo_protocolo & 1) != 0 ? 'B' : 'b', comando);
  if ((ECFLOG_modo & LOG_RESULTADO) != 0) {
    if (n > 0 && a != nullptr) ECFLOG_dump(titulo, a, n);
    else ECFLOG_print("%s", titulo);
  }
  if (comando < 0) return FALHA_NAO_SUPORTADO;
  int perfil = perfil_de(comando) | (cru ? ECFBMTC_PERFIL_CRU : 0);
  int tamanho = tamanho_dos_dados(comando);
  if (comando == 8) {
    if (n <= 0 || a == nullptr) return FALHA_ARGUMENTO;
    // Only a reading sent to the line is captured.
    if (n < 13 || a[12] != 'R') {
      tamanho = 0;
      perfil &= ~(ECFBMTC_PERFIL_CAPTURA | ECFBMTC_PERFIL_ARQ_MF);
    }
  }
  if (comando == 35) {
    if (n <= 0 || a == nullptr) return FALHA_ARGUMENTO;
    // The first argument byte names the variable, and its length comes from the table.
    tamanho = tamanho_da_variavel(a[0]);
    if (tamanho < 0) {
      tamanho = 3;
      perfil &= ~ECFBMTC_PERFIL_STATUS_NO_FIM;
      log(LOG_RESULTADO, "35(%u),fim tab(tamresp=%d).", a[0], tamanho);
    }
  }
  // The command is remapped only here, after the profile and length were chosen from the driver's
  // own number.
  const int r = ECFBMTC_executa(remapeia(comando), a, n, tamanho, perfil);
  loga_resultado(titulo, r);
  return r;
}

int ECFBMTC_executa(int comando, const void *argumentos, int n, int tam_dados, int perfil) {
  return ECFBMTC_executa_(comando, argumentos, n, tam_dados, perfil);
}

int ECFBMTC_executa_(int comando, const void *argumentos, int n, int tam_dados, int perfil) {
  // The envelope always closes, whatever the preparation returns.
  ECFIF_envelope_inicia();
  const int r = BMTCLOCAL_prepara_comando(comando, static_cast<const uint8_t *>(argumentos), n, tam_dados, perfil);
  ECFIF_envelope_termina();
  return r;
}

int ECFBMTC_le_parametro(int variavel) {
  const uint8_t v = static_cast<uint8_t>(variavel);
  int r = 0;
  // Five tries at most. The result of the last try is returned.
  for (int i = 0; i < 5; ++i) {
    r = ECFBMTC_exec_argum(35, &v, 1);
    if (r == 0) break;
  }
  return r;
}

int ECFBMTC_le_status(void) {
  int r = 0;
  // Up to ten tries, showing a notice and waiting 3 seconds after each failure, the last one
  // included. The notice is cleared whether the read succeeded or not.
  for (int i = 0; i < 10; ++i) {
    r = ECFBMTC_exec(19);
    if (r == 0) break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo status ECF");
    espera_segundos(3);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return r;
}

int ECFIF_repete(void) {
  switch (ECFBMTCAUX_o_que_repetir) {
    case REP_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case REP_LE_RELOGIO: return ECFIF_le_relogio();
    case REP_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    // The CNF start is replayed with the operation kept in BMTCLOCAL_d.
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(static_cast<unsigned>(BMTCLOCAL_d.operacao));
    case REP_CNF_VINCULADO: return ECFIF_cnf_vinculado();
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_LEITURA_X_COM_RELAT: return ECFIF_leitura_x_com_relat();
    case REP_REDUCAO_Z: return ECFIF_reducao_z();
    case REP_IMPRIME_TOTAL: return ECFIF_imprime_total(nullptr);
    default: {
      // Resends what was last prepared inside a new envelope, without preparing it again.
      ECFIF_envelope_inicia();
      const int r = BMTCLOCAL_envia_comando();
      ECFIF_envelope_termina();
      return r;
    }
  }
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_libera_memoria(void) { BMTCLOCAL_libera_buffers(); }

void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  // The port is closed before it is marked unconfigured and before the buffers are freed.
  nSERIALencerra(ECFIF_porta_serial);
  porta_desconfigurada();
  ECFIF_libera_memoria();
}

void ECFBMTCAUX_retardo(int segundos) {
  if (segundos > 0) ECFBMTCAUX_ms_retardo(static_cast<long>(segundos) * 1000);
}

void ECFBMTCAUX_ms_retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }

// Writes no terminator. It returns the number of characters written, which is 0 for n of 0 or
// below.
int ECFBMTCAUX_bcd_para_texto(char *destino, const uint8_t *bcd, int n) {
  for (int i = 0; i < n; ++i) {
    destino[2 * i] = static_cast<char>('0' + (bcd[i] >> 4));
    destino[2 * i + 1] = static_cast<char>('0' + (bcd[i] & 0x0F));
  }
  return n > 0 ? 2 * n : 0;
}

void ECFBMTCAUX_bcd_para_asciiz(char *destino, const uint8_t *bcd, int n) {
  // destino needs 2*n+1 characters.
  destino[ECFBMTCAUX_bcd_para_texto(destino, bcd, n)] = '\0';
}

int ECFBMTC_le_bcd2(int posicao) {
  const uint8_t *b = reinterpret_cast<const uint8_t *>(ECFIF_buffer_protocolo);
  if (b == nullptr || posicao < 0 || posicao + 1 >= ECFIF_tam_resposta_ecf) return 0;
  // Takes only the low nibble of each of two bytes. For example, the characters '3' and '7' give
  // 0x37. Out-of-range positions return 0, which cannot be told apart from a real 0.
  return (b[posicao] & 0x0F) << 4 | (b[posicao + 1] & 0x0F);
}

// These hand out the driver's globals by address, so the caller reads and writes the driver's own
// state.
char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }
int32_t *ECFIF_aponta_tam_retorno(void) { return &ECFIF_tam_retorno; }
char *ECFIF_aponta_retornado(void) { return ECFIF_retornado; }
int32_t *ECFIF_aponta_ultimo_comando(void) { return &ECFIF_ultimo_comando; }

}  // extern "C"
