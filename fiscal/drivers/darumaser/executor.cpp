// The Daruma serial driver's command executor: the command checked and its arguments prepared, the envelope, the
// pending operation run in place of the next command, the printer's error number mapped, error 140 retried, the
// answer copied, and the reads of numbered informations.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "darumaser_internal.h"
#include "fpcomum_exporta.h"

// Sends every printer command along one path and turns the answer into a result.
// ECFDARUMA_exec_argum and its block variant wrap prepara_comando in ECFIF_envelope_inicia and
// ECFIF_envelope_termina. prepara_comando finds the start byte in kTipos, converts the arguments
// into the argument buffer and calls envia_comando, which runs an operation marked by
// marca_pendente in place of the command. trata_erro reads the error digits of resposta(), copies
// a good answer into ECFIF_retornado, maps other errors to failure codes and retries error 140.
// Readings are sent as 'R' 200 and retried when the answer does not echo their code.
FPCOMUM_DEFINE_RESPOSTA(ECFDARUMA_TAM_RETORNADO, "ECFIF 1.0.0")

extern "C" {
// Answers longer than this are not copied into ECFIF_retornado.
int32_t ECFIF_maxtam_resposta = 300;
// Set to FALHA_PADRAO at each trata_erro, then to the mapped failure when the error number is in
// kErros.
int32_t ECFDARUMA_ultima_falha = 0;
}

namespace darumaser {

namespace {

constexpr int kTentativasLeitura = 5;
constexpr int kTentativas140 = 10;
constexpr char kArquivoCaptura[] = "ARQ_LX.TXT";

// Holds a PEND_ code or PEND_NADA; envia_comando checks it before each frame.
int32_t g_pendente = PEND_NADA;
// The answer's error number modulo 256, kept for ultimo_erro.
int g_ultimo_erro = 0;
bool g_reenviou = false;  // the answer just mapped was replaced by that of a resent command
bool g_retentando = false;   // error 140 is being retried
bool g_140_de_novo = false;  // the retry's resend met error 140 again

// Command types and their start bytes, searched in this order.
struct TipoDeComando {
  int tipo;
  uint8_t inicio;
};
constexpr TipoDeComando kTipos[] = {
    {6, 0x1D},   {5, 0x1D},   {'F', 0x1C}, {'C', 0x1C}, {'N', 0x1C}, {'b', 0x1B}, {'c', 0x1B}, {'d', 0x1B},
    {'f', 0x1B}, {'p', 0x1B}, {'r', 0x1B}, {'R', 0x1C}, {'t', 0x1B}, {'V', 0x1B}, {'Y', 0x1B}, {0, 0x1B},
};
static_assert(sizeof kTipos / sizeof kTipos[0] == 16, "the command-type table");

// The printer's error numbers and the failure codes they become.
struct Erros {
  uint8_t falha;
  // Unused slots are zero, and falha_do_erro returns before comparing when the error is 0, so
  // those slots never match.
  uint8_t numeros[13];
};
constexpr Erros kErros[] = {
    {1, {17, 18, 80, 119, 120, 122, 124, 130, 131, 132, 133}},
    {2, {21, 22, 23, 26, 27, 40, 41, 161}},
    {3, {103, 104, 105, 106, 109, 110, 111, 117, 158, 159, 160, 162, 163}},
    {5, {4, 70}},
    {6, {9, 11}},
    {7, {12, 13}},
    {9, {7, 8, 164}},
    {10, {47, 48, 49, 50}},
    {11, {72}},
    {12, {1, 15}},
    {14, {2, 3, 5, 6, 157}},
    {15, {14}},
    {16, {60, 85, 88}},
    {18, {19, 20, 67, 89, 143, 149}},
    {22, {148}},
    {23, {68, 69}},
    {24, {147}},
    {25, {97}},
    {26, {91, 92, 112}},
    {28, {118}},
    {29, {71}},
    {39, {144}},
};

// Error 72 gives 11. Error 140 is absent because trata_erro handles it first, and an unlisted
// number gives -1.
int falha_do_erro(int erro) {
  if (erro == 0) return -1;
  for (const Erros &e : kErros) {
    for (uint8_t n : e.numeros) {
      if (n == erro) return e.falha;
    }
  }
  return -1;
}

// Reads up to n digits and stops at the first non-digit with the value so far, so "7x" gives 7 and
// two blanks give 0.
int numero_em(const char *texto, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return v;
    v = v * 10 + (texto[i] - '0');
  }
  return v;
}

void copia_resposta() {
  // Copies up to the answer length or its first zero byte, then terminates. ECFIF_tam_retorno
  // takes the answer length even when a zero byte cut the copy short.
  if (ECFIF_tam_resposta_ecf > ECFIF_maxtam_resposta) return;
  const char *r = resposta();
  int n = 0;
  while (n < ECFIF_tam_resposta_ecf && r[n] != '\0') {
    ECFIF_retornado[n] = r[n];
    ++n;
  }
  ECFIF_retornado[n] = '\0';
  ECFIF_tam_retorno = ECFIF_tam_resposta_ecf;
}

// The entry of a pending operation; -1 for none.
int executa_pendente(int32_t codigo) {
  // ECFIF_le_relogio and ECFIF_le_fabricacao clear the mark before sending their own readings, so
  // those readings pass through envia_comando without coming back here.
  switch (codigo) {
    case PEND_FIM_RELAT: return ECFIF_fim_relat();
    case PEND_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case PEND_ABRE_COM_RELAT: return ECFIF_abre_com_relat();
    case PEND_FIM_CNF: return ECFIF_fim_cnf();
    case PEND_FIM_VENDA: return ECFIF_fim_venda();
    case PEND_LE_FABRICACAO: return ECFIF_le_fabricacao();
    case PEND_LE_RELOGIO: return ECFIF_le_relogio();
    case PEND_REDUCAO_Z: return ECFIF_reducao_z();
    default: return -1;
  }
}

int envia_comando() {
  const int32_t p = g_pendente;
  if (p >= PEND_FIM_RELAT && p <= PEND_REDUCAO_Z) {
    // Any result of 0 or more, failures included, replaces the command, whose frame is then not
    // sent; -1 falls through to the frame.
    const int r = executa_pendente(p);
    if (r >= 0) return r;
  }
  if (!tem_quadro()) return FALHA_SEM_MEMORIA;
  monta_quadro();
  const int r = envia_e_recebe();
  log(r != 0 ? LOG_FALHA : LOG_DETALHE, "r%d", r);
  if (r != 0) return r;
  espera_dsr();
  return 0;
}

// With logging on, the label names the command, e.g. 'R',200 as "R200>" and 6,0 as "06,0>". An
// unknown type, or an argument text over ECFDARUMA_MAX_ARGUMENTOS, fails before any buffer is
// touched.
int prepara_comando(int tipo, int numero, const char *argumentos) {
  char rotulo[32] = "";
  if (ECFLOG_modo != 0) {
    if (tipo >= 65 && tipo <= 122) {
      std::snprintf(rotulo, sizeof rotulo, "%c%d>", tipo, numero);
    } else {
      std::snprintf(rotulo, sizeof rotulo, "%02d,%d>", tipo, numero);
    }
  }
  const TipoDeComando *linha = nullptr;
  for (const TipoDeComando &t : kTipos) {
    if (t.tipo == tipo) {
      linha = &t;
      break;
    }
  }
  if (linha == nullptr) {
    log(LOG_FALHA, "%s:tipo inval", rotulo);
    return FALHA_ARGUMENTO;
  }
  if (argumentos != nullptr && std::strlen(argumentos) > ECFDARUMA_MAX_ARGUMENTOS) {
    log(LOG_FALHA, "%s:muitos args", rotulo);
    return FALHA_TAMANHO;
  }
  if (!aloca_buffers()) {
    log(LOG_FALHA, "%s:falha aloc", rotulo);
    return FALHA_SEM_MEMORIA;
  }
  // Set before sending, so it names the command even when sending fails.
  ECFIF_ultimo_comando = numero;
  char *a = buffer_argumentos();
  a[0] = '\0';
  bool captura = false;
  if (argumentos != nullptr && argumentos[0] != '\0') {
    inicia_texto_log();
    char *p = a;
    for (const char *c = argumentos; *c != '\0'; ++c) {
      const uint8_t b = static_cast<uint8_t>(*c);
      *p = static_cast<char>(b == 0xFF ? b : ECFIF_ajusta_carac(b));
      acrescenta_texto_log(static_cast<uint8_t>(*p));
      ++p;
    }
    *p = '\0';
    log(LOG_FALHA, "%s%s", rotulo, texto_log());
    // The X reading to the serial port: its lines are captured into a file of their own.
    if (tipo == 'F' && numero == 235 && argumentos[0] == '1') {
      captura = true;
      // A previous capture file is removed so the lines start a new one.
      std::remove(kArquivoCaptura);
    }
  } else {
    log(LOG_FALHA, "x%s", rotulo);
  }
  prepara(linha->inicio, tipo, numero, captura, captura ? kArquivoCaptura : nullptr);
  return envia_comando();
}

// Error 140: the printer's present time read, then the command's frame sent again, up to n times. A resend
// answered 140 again is a failed try, not a retry of its own: a printer that answers 140 for ever ends the
// retry after its n tries instead of nesting one inside the other without end.
int executa_retentando(int tentativas) {
  int r = 0;
  for (int i = 1; i <= tentativas; ++i) {
    // A one-second pause comes before every try, the first included.
    sleep(1);
    log(LOG_FALHA, "r!");
    r = consulta_atuais();
    // A failed clock read uses up a try without resending.
    if (r != 0) {
      log(LOG_FALHA, "%d/%d:r%d", i, tentativas, r);
      continue;
    }
    // Cleared before the resend, so only a 140 met by this resend raises it.
    g_140_de_novo = false;
    r = envia_e_recebe();
    log(LOG_FALHA, "r%d", r);
    if (g_140_de_novo) continue;
    if (r != 0) return r;
    espera_dsr();
    return 0;
  }
  return r;
}

}  // namespace

void zera_pendente() { g_pendente = PEND_NADA; }
void marca_pendente(int32_t codigo) { g_pendente = codigo; }
int32_t pendente() { return g_pendente; }

int executa(int tipo, int numero, const char *argumentos) { return ECFDARUMA_exec_argum(tipo, numero, argumentos); }

// Returns an empty text when no protocol buffer is allocated.
const char *resposta() { return ECFIF_buffer_protocolo != nullptr ? ECFIF_buffer_protocolo : ""; }
int ultimo_erro() { return g_ultimo_erro; }
// Read-and-clear: true once after a 140 retry, then false.
bool reenviado() {
  const bool r = g_reenviou;
  g_reenviou = false;
  return r;
}

// The error is three digits at offset 3 and the notice two digits at offset 6. E.g. error digits
// "072" give 72, which kErros maps to 11; that is stored in ECFDARUMA_ultima_falha and returned.
// An unlisted number returns FALHA_DESCONHECIDA, with ECFDARUMA_ultima_falha left at FALHA_PADRAO.
int trata_erro() {
  ECFDARUMA_ultima_falha = FALHA_PADRAO;
  const char *r = resposta();
  const int aviso = numero_em(r + 6, 2);
  if (aviso != 0) log(LOG_FALHA, "av=%d", aviso);
  // Taken modulo 256, so "300" becomes 44.
  const int erro = numero_em(r + 3, 3) % 256;
  g_ultimo_erro = erro;
  if (erro == 0) {
    copia_resposta();
    return 0;
  }
  if (erro == 140) {
    // Met inside the retry, 140 only flags the try as failed, and executa_retentando moves on to
    // the next.
    if (g_retentando) {
      g_140_de_novo = true;
      return FALHA_GERAL;
    }
    log(LOG_FALHA, "executa_retentando:err=%d.", erro);
    g_retentando = true;
    const int x = executa_retentando(kTentativas140);
    g_retentando = false;
    // Set whatever the outcome, so reenviado reports that a retry took place.
    g_reenviou = true;
    return x != 0 ? FALHA_GERAL : 0;
  }
  const int falha = falha_do_erro(erro);
  if (falha > 0) {
    ECFDARUMA_ultima_falha = falha;
    log(LOG_FALHA, "err=%d:%d", erro, falha);
    return falha;
  }
  log(LOG_FALHA, "err=%d:%d", erro, FALHA_DESCONHECIDA);
  return FALHA_DESCONHECIDA;
}

void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }
void retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }

}  // namespace darumaser

using namespace darumaser;

namespace {

// The answer must hold at least 5 characters with the reading code at offsets 2 to 4, so reading
// "083" expects "083" there.
bool eco_confere(const char *codigo) {
  const char *r = resposta();
  return std::strlen(r) >= 5 && std::strncmp(r + 2, codigo, 3) == 0;
}

}  // namespace

extern "C" {

int ECFDARUMA_exec_argum(int tipo, int numero, const char *argumentos) {
  return ECFDARUMA_exec_argum_(tipo, numero, argumentos);
}

int ECFDARUMA_exec_argum_(int tipo, int numero, const char *argumentos) {
  ECFIF_envelope_inicia();
  const int r = prepara_comando(tipo, numero, argumentos);
  ECFIF_envelope_termina();
  return r;
}

// modo_bloco is set for this one command and reset to 0 after it. The target file is removed
// first, and progress is called once with the label, "MFD" by default, before sending.
int ECFDARUMA_exec_argum_bloco(int tipo, int numero, const char *argumentos, int tipo_bloco, const char *arquivo,
                               ECFIF_PFUNC_PROGRESSO progresso, const char *rotulo) {
  const char *r_ = rotulo != nullptr ? rotulo : "MFD";
  modo_bloco(tipo_bloco, arquivo, progresso, r_);
  if (arquivo != nullptr) std::remove(arquivo);
  if (progresso != nullptr) progresso(r_);
  ECFIF_envelope_inicia();
  const int r = prepara_comando(tipo, numero, argumentos);
  ECFIF_envelope_termina();
  modo_bloco(0, nullptr, nullptr, nullptr);
  return r;
}

// Sends the frame already prepared without preparing a new one; a pending operation still runs
// first.
int ECFIF_repete(void) {
  ECFIF_envelope_inicia();
  const int r = envia_comando();
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_libera_memoria(void) { libera_buffers(); }

void ECFIF_fim_protocolo(void) {
  log(LOG_DETALHE, "fim_protocolo()");
  ECFIF_libera_memoria();
}

// Up to five tries. A failed command and a wrong echo are both retried, the latter after flushing
// the serial buffers, and the last try's result is returned.
int ECFDARUMA_executa_leitura(const char *codigo) {
  int r = 0;
  for (int i = 1; i <= kTentativasLeitura; ++i) {
    r = ECFDARUMA_exec_argum('R', 200, codigo);
    if (r == 0) {
      if (eco_confere(codigo)) return 0;
      fpserial::limpa_buffers(ECFIF_porta_serial);
      r = FALHA_ECO;
    }
    log(LOG_FALHA, "executa_leitura[%d/%d]=%d.", i, kTentativasLeitura, r);
  }
  return r;
}

// Unlike ECFDARUMA_executa_leitura, a failed command returns at once and only wrong echoes are
// retried. The answer after its five header bytes is cut into records of tamanho bytes. An answer
// of 19 bytes with tamanho 14 holds one record, so only indice 0 is valid.
int ECFDARUMA_le_registro(void *destino, int tamanho, const char *codigo, int indice) {
  if (destino == nullptr || tamanho < 1 || codigo == nullptr || indice < 0) return FALHA_ARGUMENTO;
  for (int i = 1; i <= kTentativasLeitura; ++i) {
    const int r = ECFDARUMA_exec_argum('R', 200, codigo);
    if (r != 0) return r;
    if (!eco_confere(codigo)) {
      fpserial::limpa_buffers(ECFIF_porta_serial);
      continue;
    }
    const int registros = (ECFIF_tam_resposta_ecf - 5) / tamanho;
    if (indice >= registros) return FALHA_FORA;
    std::memcpy(destino, resposta() + 5 + indice * tamanho, static_cast<size_t>(tamanho));
    return 0;
  }
  return FALHA_ECO;
}

// Each copies exactly the given number of bytes of record 0 with no terminator; the callers shown
// pass zero-filled buffers one byte longer.
#define DARUMASER_INFO(nome, codigo, tamanho) \
  int ECFDARUMA_info_##nome(char *destino) { return ECFDARUMA_le_registro(destino, tamanho, codigo, 0); }
DARUMASER_INFO(atuais, "066", 14)
DARUMASER_INFO(cliche, "132", 219)
DARUMASER_INFO(contadores_1, "020", 11)
DARUMASER_INFO(contadores_2, "021", 66)
DARUMASER_INFO(contadores_3, "022", 24)
DARUMASER_INFO(contador_debcred, "045", 4)
DARUMASER_INFO(fiscalizacao, "107", 3)
DARUMASER_INFO(nfabr, "078", 20)
DARUMASER_INFO(tab_aliquotas, "125", 80)
DARUMASER_INFO(totalizadores_icms, "004", 39)
DARUMASER_INFO(vac_aliquota, "003", 364)
DARUMASER_INFO(verao, "108", 1)
DARUMASER_INFO(totalizadores_iss, "005", 39)
#undef DARUMASER_INFO

char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }

}  // extern "C"
