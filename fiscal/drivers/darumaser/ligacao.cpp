// The Daruma serial driver's link: the port set up once, the frame built and sent under DSR, the answer received
// through the receiver's states with its check byte, report lines captured or handed on, block transfers written
// to their file and acknowledged, the protocol text on the log.
#include <time.h>

#include <cstdio>
#include <cstring>

#include "darumaser_internal.h"
#include "pvalloc.h"
#include "pvserial.h"
#include "receptor.h"

extern "C" {
// Holds the link's buffers and state and runs each exchange. prepara and the argument buffer
// describe the frame, monta_quadro builds it with its check byte, and envia_e_recebe sends it and
// feeds received bytes one by one to a Receptor until it reports completion, an error or a
// timeout. Modes set before the exchange decide what happens to what follows the answer.
// modo_linhas hands each report line to a callback, the capture flag appends lines to a file, and
// modo_bloco writes and acknowledges block transfers. aloca_buffers must succeed first, since
// these buffers start null.
char *ECFIF_buffer_protocolo = nullptr;
int32_t ECFIF_tam_resposta_ecf = 0;
}

namespace darumaser {

namespace {

// The frame buffer must hold the start byte, type, number, argument string and check byte
// together.
constexpr int kTamQuadro = 655;
constexpr int kTamArgumentos = ECFDARUMA_MAX_ARGUMENTOS + 1;
constexpr int kTamResposta = Receptor::kCapacidade;
// Deadlines are in units of fpserial::tempo_sistema: 30 between bytes and lines, 360 for the first
// report line, 45 for the first block and 15 between blocks.
constexpr int kPrazoResposta = 30;
constexpr int kPrazoPrimeiraLinha = 360;
constexpr int kPrazoPrimeiroBloco = 45;
constexpr int kPrazoBloco = 15;
constexpr int kLimiteLog = 295;
constexpr uint8_t kAck = 0x06;

char *g_quadro = nullptr;
char *g_argumentos = nullptr;
int g_tam_quadro = 0;
// consulta_atuais bypasses this default and uses 0x1C.
uint8_t g_inicio = 0x1B;
int g_tipo = 0;
int g_numero = 0;
uint8_t g_flags = 0;               // bit 0: capture the report lines
const char *g_arquivo_captura = nullptr;
TrataLinha g_trata_linha = nullptr;
// The port is configured lazily. Timeouts, a reconfiguration request from the transmitter and an
// expired DSR wait clear this flag, so the next send configures the port again.
bool g_porta_pronta = false;

int g_tipo_bloco = 0;
const char *g_arquivo_bloco = nullptr;
ECFIF_PFUNC_PROGRESSO g_progresso = nullptr;
const char *g_rotulo = "MFD";
long g_bytes_bloco = 0;
int g_blocos = 0;

char g_texto_log[kLimiteLog + 9];
// Built on first use over g_texto_log, which has 9 bytes beyond the log limit.
fpserial::TextoLog &texto() {
  static fpserial::TextoLog t(g_texto_log, kLimiteLog);
  return t;
}
bool g_log_ativo = false;

const fpserial::Fluxo kFluxo = {fpserial::Linha::dsr, 5, 5, LOG_FALHA, true};

int porta() { return ECFIF_porta_serial; }

void configura_porta() {
  if (g_porta_pronta) return;
  fpserial::configura_porta(porta(), ECFIF_veloc_serial, 0);
  g_porta_pronta = true;
}

int transmite_bytes(const char *bytes, int n) {
  bool reconfigura = false;
  const int r = fpserial::transmite_bytes(porta(), kFluxo, bytes, n, &reconfigura);
  if (reconfigura) g_porta_pronta = false;
  return r;
}

// Old lengths and stale port bytes are cleared so they cannot be taken for the new answer.
void prepara_envio() {
  configura_porta();
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  fpserial::limpa_buffers(porta());
}

int envia_quadro() {
  prepara_envio();
  return transmite_bytes(g_quadro, g_tam_quadro);
}

void pausa_4ms() {
  timespec t = {0, 4000000};
  nanosleep(&t, nullptr);
}

// One block of a transfer into its file and to the progress callback: false to abort.
bool grava_bloco(const char *bloco, int n, bool primeiro) {
  log(LOG_FALHA, "MFD,bloco(%db)", n);
  // The first block carries a 7-byte header that is not written. The file is opened in append mode
  // for each block, so earlier blocks are kept.
  const char *dados = primeiro ? bloco + 7 : bloco;
  const int tamanho = primeiro ? n - 7 : n;
  if (g_arquivo_bloco != nullptr && tamanho > 0) {
    std::FILE *f = std::fopen(g_arquivo_bloco, "ab");
    if (f == nullptr) return false;
    const size_t escritos = std::fwrite(dados, 1, static_cast<size_t>(tamanho), f);
    const bool ok = std::fclose(f) == 0 && escritos == static_cast<size_t>(tamanho);
    if (!ok) return false;
  }
  // A first block shorter than 7 bytes adds no bytes but still counts as a block.
  g_bytes_bloco += tamanho > 0 ? tamanho : 0;
  ++g_blocos;
  if (g_progresso != nullptr) {
    char t[96];
    std::snprintf(t, sizeof t, "%s%10ldb[%d]", g_rotulo, g_bytes_bloco, g_blocos);
    // The envelope is closed around the progress callback and reopened after it, and a nonzero
    // return from the callback aborts the transfer.
    ECFIF_envelope_termina();
    const int r = g_progresso(t);
    ECFIF_envelope_inicia();
    if (r != 0) return false;
  }
  return true;
}

// A report line appended to the capture file: 0, 44 or 45.
int grava_linha_capturada(const char *linha, int n) {
  // With capture off, every line is accepted. A bad line or a missing file name gives
  // FALHA_ARQUIVO, and a file that won't open gives FALHA_SEM_MEMORIA.
  if ((g_flags & 1) == 0) return 0;
  if (linha == nullptr || n < 1 || g_arquivo_captura == nullptr) return FALHA_ARQUIVO;
  std::FILE *f = std::fopen(g_arquivo_captura, "a");
  if (f == nullptr) return FALHA_SEM_MEMORIA;
  const size_t escritos = std::fwrite(linha, 1, static_cast<size_t>(n), f);
  const bool ok = std::fclose(f) == 0 && escritos == static_cast<size_t>(n);
  return ok ? 0 : FALHA_ARQUIVO;
}

void esvazia() {
  ECFIF_buffer_protocolo[0] = '\0';
  ECFIF_tam_resposta_ecf = 0;
}

// Reads bytes until the Receptor reports an ending event. Each event either renews the deadline,
// switches the receiver to lines or blocks, or ends the exchange. It returns 0 on completion, the
// error from trata_erro, a file or timeout code, or the receiver's own error event.
int recebe_resposta(int tipo, bool modo_linhas, const uint8_t *flags, uint8_t inicio) {
  ECFIF_tam_retorno = 0;
  ECFIF_retornado[0] = '\0';
  ECFIF_tam_resposta_ecf = 0;
  ECFIF_buffer_protocolo[0] = '\0';
  inicia_texto_log();
  configura_porta();
  Receptor rx(ECFIF_buffer_protocolo, inicio, g_tipo_bloco);
  long prazo = fpserial::tempo_sistema() + kPrazoResposta;
  bool erro_de_linha = false;
  int guardado = -1;
  for (;;) {
    SERIPC_escalador();
    if (fpserial::tempo_sistema() > prazo) {
      // After a line error, a timeout is reported as FALHA_LINHA and the port stays marked as
      // configured.
      if (erro_de_linha) return FALHA_LINHA;
      g_porta_pronta = false;
      log(LOG_FALHA, "Timeout resp(%db)", rx.tamanho());
      return FALHA_TEMPO;
    }
    const int erros = nSERIALerro(porta(), 1) & 7;
    // Any of the three low error bits discards everything received so far. The receiver, the
    // buffer and the log text all start over.
    if (erros != 0) {
      log(LOG_FALHA, (erros & 1) != 0 ? "Parid(%db)" : (erros & 2) != 0 ? "Over(%db)" : "Framing(%db)", rx.tamanho());
      erro_de_linha = true;
      rx = Receptor(ECFIF_buffer_protocolo, inicio, g_tipo_bloco);
      esvazia();
      inicia_texto_log();
      continue;
    }
    // A byte read ahead during the FIM_POSSIVEL check is handled here before the port is read
    // again.
    int byte = guardado;
    guardado = -1;
    if (byte < 0) byte = nSERIALleRX(porta());
    if (byte < 0) {
      ECFCOMUM_escalador();
      continue;
    }
    const int antes = rx.tamanho_texto();
    // Counts the current byte too, for the check-byte failure log.
    const int recebidos = rx.tamanho() + 1;
    const int ev = rx.recebe(static_cast<uint8_t>(byte));
    ECFIF_tam_resposta_ecf = rx.tamanho();
    // Only bytes that grew the receiver's text are logged, plus the final byte when the start byte
    // is 0x1B.
    if (rx.tamanho_texto() > antes || (ev == Receptor::COMPLETA && inicio == 0x1B)) {
      acrescenta_texto_log(static_cast<uint8_t>(byte));
    }
    switch (ev) {
      case Receptor::CONTINUA:
      case Receptor::RUIDO: continue;
      case Receptor::RENOVA: prazo = fpserial::tempo_sistema() + kPrazoResposta; continue;
      case Receptor::INICIO_BLOCOS:
        g_bytes_bloco = 0;
        g_blocos = 0;
        prazo = fpserial::tempo_sistema() + kPrazoPrimeiroBloco;
        continue;
      case Receptor::CONFERIDA: {
        fpcomum::dump(LOG_QUADRO, "Rx", ECFIF_buffer_protocolo, rx.tamanho());
        if (tipo == 'C' || tipo == 'F') {
          const int r = trata_erro();
          if (r != 0) return r;
          // The command sent again after error 140 was received whole in its own exchange.
          if (reenviado()) return 0;
        }
        // With neither line mode nor capture, the checked answer ends the exchange. Otherwise the
        // receiver waits for lines, and the first gets the long deadline.
        if (!modo_linhas && (*flags & 1) == 0) break;
        rx.espera_linhas();
        prazo = fpserial::tempo_sistema() + kPrazoPrimeiraLinha;
        continue;
      }
      case Receptor::LINHA: {
        prazo = fpserial::tempo_sistema() + kPrazoResposta;
        // In line mode, a missing callback or one returning false ends the exchange. An accepted
        // line is then also offered to capture.
        if (modo_linhas && (g_trata_linha == nullptr || !g_trata_linha(rx.linha(), rx.tamanho_linha()))) {
          esvazia();
          return FALHA_ARQUIVO;
        }
        const int r = grava_linha_capturada(rx.linha(), rx.tamanho_linha());
        if (r != 0) {
          esvazia();
          return r;
        }
        rx.volta_linha();
        continue;
      }
      case Receptor::FIM_POSSIVEL: {
        // A carriage return and a byte equal to the running check may be data: more bytes soon mean so.
        pausa_4ms();
        const int mais = nSERIALleRX(porta());
        if (mais >= 0) {
          guardado = mais;
          continue;
        }
        const int n = rx.tamanho();
        const bool primeiro = rx.primeiro_bloco();
        if (!grava_bloco(ECFIF_buffer_protocolo, n, primeiro)) return FALHA_ARQUIVO;
        if (fpserial::transmite_byte(porta(), kFluxo, kAck) != 0) {
          log(LOG_FALHA, "MFD,ACK falhou.");
          return FALHA_BCC;
        }
        // The ACK is sent even for a block shorter than 7 bytes, and such a block ends the
        // transfer with 0.
        if (n < 7) return 0;
        rx.novo_bloco();
        prazo = fpserial::tempo_sistema() + kPrazoBloco;
        continue;
      }
      case Receptor::COMPLETA: break;
      default:
        // Any other event is returned as the result. A check-byte failure is logged with the
        // expected and received values when the receiver has an expected value; otherwise the
        // answer is emptied.
        if (ev == FALHA_BCC && rx.esperado() != 0) {
          log(LOG_FALHA, "MFD:esperava %d, veio %d.", rx.esperado(), rx.recebido());
        } else if (ev == FALHA_BCC) {
          log(LOG_FALHA, "BCC inv(%db)", recebidos);
          esvazia();
        }
        return ev;
    }
    // Reached only through the breaks above. It logs the collected text and returns 0.
    log(LOG_FALHA, "%s%s", "<", texto().fecha());
    return 0;
  }
}

}  // namespace

bool aloca_buffers() {
  // Allocation stops at the first failure, and every buffer is then freed, including those already
  // allocated.
  if (ZALLOC_alocou(&g_quadro, kTamQuadro) != 0 && ZALLOC_alocou(&g_argumentos, kTamArgumentos) != 0 &&
      ZALLOC_alocou(&ECFIF_buffer_protocolo, kTamResposta) != 0) {
    return true;
  }
  libera_buffers();
  return false;
}

void libera_buffers() {
  ZALLOC_libera(&g_quadro);
  ZALLOC_libera(&g_argumentos);
  ZALLOC_libera(&ECFIF_buffer_protocolo);
}

bool tem_quadro() { return g_quadro != nullptr && ECFIF_buffer_protocolo != nullptr; }
char *buffer_argumentos() { return g_argumentos; }

void prepara(uint8_t inicio, int tipo, int numero, bool captura, const char *arquivo_captura) {
  g_inicio = inicio;
  g_tipo = tipo;
  g_numero = numero;
  g_flags = captura ? 1 : 0;
  g_arquivo_captura = arquivo_captura;
}

// The frame is the start byte, then the type and number only when nonzero, then the arguments up
// to their terminator, then the check byte computed over everything before it. For example, 0x1B,
// 'F', 235 and "0" give 4 bytes plus the check byte, 5 in all.
void monta_quadro() {
  char *p = g_quadro;
  *p++ = static_cast<char>(g_inicio);
  if (g_tipo != 0) *p++ = static_cast<char>(g_tipo);
  if (g_numero != 0) *p++ = static_cast<char>(g_numero);
  const size_t n = std::strlen(g_argumentos);
  std::memcpy(p, g_argumentos, n);
  p += n;
  *p = static_cast<char>(calcula_bcc(g_quadro, static_cast<int>(p - g_quadro)));
  ++p;
  g_tam_quadro = static_cast<int>(p - g_quadro);
}

int envia_e_recebe() {
  const int r = envia_quadro();
  // A send failure returns before anything is received. Line mode is on whenever a line callback
  // is installed.
  if (r != 0) return r;
  fpcomum::dump(LOG_QUADRO, "Tx", g_quadro, g_tam_quadro);
  return recebe_resposta(g_tipo, g_trata_linha != nullptr, &g_flags, g_inicio);
}

int consulta_atuais() {
  static const char kQuadro[] = {'\x1C', 'R', '\xC8', '0', '6', '6', '\xB6'};
  // A fixed frame is sent as it is, without monta_quadro, and received with no flags, so no lines
  // are captured.
  prepara_envio();
  fpcomum::dump(LOG_QUADRO, "Tx_", kQuadro, sizeof kQuadro);
  const int r = transmite_bytes(kQuadro, sizeof kQuadro);
  if (r != 0) return r;
  const uint8_t sem_flags = 0;
  return recebe_resposta('R', false, &sem_flags, 0x1C);
}

void porta_desconfigurada() { g_porta_pronta = false; }

// Returns with no result, either when DSR is active or when the deadline passes, and in the latter
// case the port is marked unconfigured.
void espera_dsr() {
  const long prazo = fpserial::tempo_sistema() + kPrazoResposta;
  for (;;) {
    if (fpserial::linha_ativa(porta(), fpserial::Linha::dsr)) return;
    SERIPC_escalador();
    if (fpserial::tempo_sistema() > prazo) {
      g_porta_pronta = false;
      return;
    }
    ECFCOMUM_escalador();
  }
}

void inicia_texto_log() {
  texto().inicia();
  // The log text is collected only if LOG_FALHA was on when the exchange began.
  g_log_ativo = (ECFLOG_modo & LOG_FALHA) != 0;
}
void acrescenta_texto_log(uint8_t byte) {
  if (g_log_ativo) texto().acrescenta(byte);
}
const char *texto_log() { return texto().fecha(); }

void modo_linhas(TrataLinha trata) { g_trata_linha = trata; }

void modo_bloco(int tipo, const char *arquivo, ECFIF_PFUNC_PROGRESSO progresso, const char *rotulo) {
  g_tipo_bloco = tipo;
  g_arquivo_bloco = arquivo;
  g_progresso = progresso;
  // A null label falls back to "MFD".
  g_rotulo = rotulo != nullptr ? rotulo : "MFD";
}

}  // namespace darumaser
