// The Epson serial driver's link: the port set up once, the message built field by field, framed and queued with
// a deadline, the answer waited for byte by byte (its ACK, intermediate answers that extend the wait, the final
// answer acknowledged), the fields of the held answer and their log.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "epsonser_internal.h"
#include "fpserial.h"
#include "pvserial.h"
#include "quadro.h"

extern "C" {
// Zero makes the next ECFEPSON_configura_porta set the port up again; porta_desconfigurada clears
// it.
uint8_t ECFEPSON_porta_configurada = 0;
}

namespace epsonser {

namespace {

// Receive status.
enum : int { RX_COMPLETA = 0, RX_TEMPO = 1, RX_ESPERANDO = 2, RX_FALHA = 3 };

constexpr int kPrazoEnvio = 10;     // seconds to queue a whole frame
constexpr int kPrazoResposta = 3;   // seconds of one receive period
constexpr int kTamRascunho = 2000;  // the field log's scratch buffer

// Message under construction; send_serial_message copies it into g_copia before framing, so a
// resend repeats the last command sent.
Mensagem g_mensagem;
Mensagem g_copia;
uint8_t g_quadro[kTamQuadro];
// The receiver's buffer, one byte larger than a frame.
uint8_t g_rx[kTamQuadro + 1];
uint8_t g_sequencia = 0;
// Absolute deadline in system-time seconds; 0 means disarmed.
long g_prazo = 0;
int g_status = RX_COMPLETA;
bool g_iniciado = false;

// Built on first use over g_rx, so every caller shares one receive state.
Receptor &receptor() {
  static Receptor r(g_rx);
  return r;
}

// Runs its body only once; every entry point calls it first, so the order of calls does not
// matter.
void inicializa_protocolo() {
  if (g_iniciado) return;
  g_iniciado = true;
  g_mensagem.limpa();
  g_copia.limpa();
  std::memset(g_rx, 0, sizeof g_rx);
  receptor().inicia();
  g_status = RX_COMPLETA;
}

uint8_t proxima_sequencia() {
  // Sequence numbers run from 0x81 up to 0xFF and then start again at 0x81; a value at or below
  // kSeqIntermediaria also restarts at 0x81.
  g_sequencia = (g_sequencia <= kSeqIntermediaria || g_sequencia == 0xFF) ? 0x81 : static_cast<uint8_t>(g_sequencia + 1);
  return g_sequencia;
}

void arma_prazo(int segundos) { g_prazo = fpserial::tempo_sistema() + segundos; }
void desarma_prazo() { g_prazo = 0; }
// An unarmed deadline never expires; an armed one expires only after its second has passed.
bool prazo_vencido() { return g_prazo >= 1 && fpserial::tempo_sistema() > g_prazo; }

// One byte queued: 0; 6 when the ring stayed full past the deadline; 7 when the port refused it.
int envia_byte(uint8_t byte) {
  // A result of 1 means the ring is full: the schedulers run so the port can drain, and the byte
  // is offered again until the deadline passes.
  for (;;) {
    const int r = nSERIALtransm(porta(), byte);
    if (r == 0) return 0;
    if (r != 1) return 7;
    SERIPC_escalador();
    ECFCOMUM_escalador();
    if (prazo_vencido()) return 6;
  }
}

int send_serial_message() {
  inicializa_protocolo();
  std::memcpy(&g_copia, &g_mensagem, sizeof g_copia);
  // The status becomes "waiting" before anything is sent, so recebe_quadro waits for the answer to
  // this frame.
  g_status = RX_ESPERANDO;
  receptor().esquece();
  int n = 0;
  int r = enquadra(g_mensagem, proxima_sequencia(), g_quadro, &n);
  // The message is cleared even when framing fails; only g_copia keeps it for a resend.
  g_mensagem.limpa();
  if (r != 0) return r;
  receptor().inicia();
  fpcomum::dump(LOG_QUADRO, "Tx", g_quadro, n);
  // kPrazoEnvio bounds the whole frame, not each byte.
  arma_prazo(kPrazoEnvio);
  for (int i = 0; i < n; ++i) {
    r = envia_byte(g_quadro[i]);
    if (r != 0) {
      log(LOG_FALHA, r == 6 ? "Tx[%d/%d]timeout." : "Tx[%d/%d]erro.", i, n);
      desarma_prazo();
      return r;
    }
  }
  desarma_prazo();
  return 0;
}

int resend_serial_message() {
  inicializa_protocolo();
  // The saved copy is restored and then sent as a fresh frame, so a resend takes a new sequence
  // number.
  std::memcpy(&g_mensagem, &g_copia, sizeof g_mensagem);
  return send_serial_message();
}

// Feeds one byte to the receiver. A final answer completes the reception and is acknowledged; an
// intermediate answer restarts the 3 s period; every error sets RX_FALHA, which recebe_quadro
// returns as FALHA_LIGACAO.
void trata_byte_recebido(uint8_t byte) {
  Receptor &rx = receptor();
  switch (rx.recebe(byte)) {
    case Receptor::NADA:
    case Receptor::ACK_RECEBIDO:
      break;
    case Receptor::FINAL:
      fpcomum::dump(LOG_QUADRO, "Rx(fim)", rx.quadro(), rx.tamanho());
      g_status = RX_COMPLETA;
      // The ACK's send result is not checked.
      envia_byte(ACK);
      log(LOG_QUADRO, "ACK.");
      break;
    case Receptor::INTERMEDIARIA:
      if ((ECFLOG_modo & LOG_QUADRO) != 0) {
        fpcomum::dump(LOG_QUADRO, "Intermediate answer", g_rx, rx.indice());
      } else {
        log(LOG_FALHA, "(*)");
      }
      // Each intermediate answer grants another full period, so a printer that keeps sending them
      // within each period keeps the wait going.
      arma_prazo(kPrazoResposta);
      break;
    case Receptor::SOMA_ERRADA:
      log(LOG_FALHA, "Csum=x%X(esperava x%X).", rx.soma_recebida(), rx.soma_calculada());
      g_status = RX_FALHA;
      break;
    case Receptor::ESTADO_INVALIDO:
      log(LOG_FALHA, "Estado invalido(%d).", rx.estado());
      g_status = RX_FALHA;
      break;
    case Receptor::LONGO:
      log(LOG_FALHA, "Rx:quadro longo(%db).", kTamQuadro);
      g_status = RX_FALHA;
      break;
    case Receptor::INESPERADO:
      g_status = RX_FALHA;
      break;
  }
}

// Fields 1, 2 and 4 have names; any other field is labelled "<n". A two-byte field from 1 to 5 is
// logged in hex only when nonzero; fields above 5 are dumped even when empty.
void loga_campo(int campo, char *rascunho) {
  const char *rotulo = campo == 1 ? "StP" : campo == 2 ? "StF" : campo == 4 ? "R" : nullptr;
  char proprio[16];
  if (rotulo == nullptr) {
    std::snprintf(proprio, sizeof proprio, "<%d", campo);
    rotulo = proprio;
  }
  int n = 0;
  const int r = pega_campo(rascunho, kTamRascunho, &n, campo);
  if (r != 0) {
    log(LOG_CAMPOS, "%s:GetF%d=%d.", rotulo, campo, r);
    return;
  }
  const auto *b = reinterpret_cast<const uint8_t *>(rascunho);
  if (campo <= 5 && n == 2) {
    if (b[0] != 0 || b[1] != 0) log(LOG_CAMPOS, "%s:%02X%02X.", rotulo, b[0], b[1]);
  } else if (campo > 5 || n > 0) {
    fpcomum::dump(LOG_CAMPOS, rotulo, rascunho, n);
  }
}

}  // namespace

int porta() { return ECFIF_porta_serial; }
void porta_desconfigurada() { ECFEPSON_porta_configurada = 0; }

int envia_comando() {
  const int r = send_serial_message();
  if (r != 0) log(LOG_FALHA, "SendSerialMessage()=%d.", r);
  // A send deadline (6) maps to 2, and every other failure maps to 1.
  return r == 0 ? 0 : r == 6 ? 2 : 1;
}

int reenvia_comando() {
  const int r = resend_serial_message();
  if (r != 0) log(LOG_FALHA, "ResendSerialMessage()=%d.", r);
  return r == 0 ? 0 : 1;
}

// Receives one answer. When the 3 s deadline first passes with nothing settled, it is extended
// once; the second expiry sets RX_TEMPO, and the next pass returns FALHA_TEMPO. With no bytes at
// all this returns after about 6 s.
int recebe_quadro() {
  inicializa_protocolo();
  ECFEPSON_configura_porta();
  arma_prazo(kPrazoResposta);
  int prorrogacoes = 0;
  int bytes = 0;
  for (;;) {
    SERIPC_escalador();
    const int erro = nSERIALerro(porta(), 1);
    if ((erro & 1) != 0) log(LOG_FALHA, "[paridade x%02X]", erro);
    if ((erro & 2) != 0) log(LOG_FALHA, "[overrun x%02X]", erro);
    if ((erro & 4) != 0) log(LOG_FALHA, "[framing x%02X]", erro);
    // A negative value means no byte was waiting.
    const int byte = nSERIALleRX(porta());
    if (byte >= 0) {
      trata_byte_recebido(static_cast<uint8_t>(byte));
      ++bytes;
    }
    switch (g_status) {
      case RX_TEMPO:
        log(LOG_FALHA, "Rx:timeout(%d,%db).", prorrogacoes, bytes);
        return FALHA_TEMPO;
      case RX_COMPLETA:
        desarma_prazo();
        // The ACK goes out now rather than with the next command.
        SERIPC_escalador();
        return 0;
      case RX_FALHA:
        log(LOG_FALHA, "Rx:falha(%d,%db).", prorrogacoes, bytes);
        return FALHA_LIGACAO;
      default:
        break;
    }
    if (prazo_vencido()) {
      // The single extension is counted only here; intermediate answers rearm the deadline but do
      // not reset this count.
      if (prorrogacoes == 0) {
        prorrogacoes = 1;
        arma_prazo(kPrazoResposta);
        continue;
      }
      desarma_prazo();
      g_status = RX_TEMPO;  // the reception is abandoned
      log(LOG_FALHA, "Rx:timeout2(%d,%db).", prorrogacoes, bytes);
      continue;
    }
    ECFCOMUM_escalador();
  }
}

// Counts the fields of the last answer held by the receiver; a new reception replaces it.
int conta_campos() {
  const Receptor &rx = receptor();
  return epsonser::conta_campos(rx.quadro(), rx.tamanho(), rx.inicio());
}

int pega_campo(char *saida, int capacidade, int *tamanho, int campo) {
  const Receptor &rx = receptor();
  return epsonser::pega_campo(rx.quadro(), rx.tamanho(), rx.inicio(), campo, reinterpret_cast<uint8_t *>(saida),
                              capacidade, tamanho);
}

void loga_campos(int n) {
  if ((ECFLOG_modo & LOG_CAMPOS) == 0) return;
  log(LOG_CAMPOS, "%dcpos:", n);
  // One scratch buffer serves every field; if allocation fails, each field logs a shortage line
  // instead.
  char *rascunho = static_cast<char *>(std::malloc(kTamRascunho));
  for (int i = 1; i <= n; ++i) {
    if (rascunho == nullptr) {
      log(LOG_CAMPOS, "<%d:mem.insuf.", i);
      continue;
    }
    loga_campo(i, rascunho);
  }
  std::free(rascunho);
}

}  // namespace epsonser

using namespace epsonser;

extern "C" {

void ECFEPSON_configura_porta(void) {
  if (ECFEPSON_porta_configurada != 0) return;
  // A speed of 38400 in the option's low 16 bits forces speed code 9; any other setting keeps
  // ECFIF_veloc_serial as it is.
  if ((opcoes().veloc & 0xFFFF) == 38400) ECFIF_veloc_serial = 9;
  // The link always runs 8N1, whatever parity the application set.
  fpserial::configura_porta(porta(), ECFIF_veloc_serial, 0);
  ECFEPSON_porta_configurada = 1;
}

int ECFEPSON_inicia_comando(int comando, int extensao) {
  inicializa_protocolo();
  g_mensagem.limpa();
  log(LOG_COMANDO, "#%04X-%04X", comando & 0xFFFF, extensao & 0xFFFF);
  // The command and the extension are each stored as two bytes, high byte first: 0x090D becomes
  // 0x09 then 0x0D.
  const uint8_t c[2] = {static_cast<uint8_t>(comando >> 8), static_cast<uint8_t>(comando)};
  const uint8_t e[2] = {static_cast<uint8_t>(extensao >> 8), static_cast<uint8_t>(extensao)};
  if (g_mensagem.acrescenta(c, 2) != 0 || g_mensagem.acrescenta(e, 2) != 0) return FALHA_ARGUMENTO;
  return 0;
}

int ECFEPSON_acrescenta_campo(const void *bytes, int tamanho) {
  inicializa_protocolo();
  // A null pointer or a negative size appends an empty field.
  if (bytes == nullptr || tamanho < 0) tamanho = 0;
  const auto *b = static_cast<const uint8_t *>(bytes);
  const int r = g_mensagem.acrescenta(b, tamanho);
  if (r != 0) {
    if ((ECFLOG_modo & LOG_FALHA) != 0) {
      char rotulo[24];
      std::snprintf(rotulo, sizeof rotulo, "AddF()=%d", r);
      ECFLOG_dump(rotulo, b, tamanho);
    }
    return FALHA_ARGUMENTO;
  }
  if (tamanho == 0) {
    log(LOG_ENTRADA, ">.");
  } else {
    fpcomum::dump(LOG_ENTRADA, ">", b, tamanho);
  }
  return 0;
}

int ECFEPSON_acrescenta_campo_vazio(void) { return ECFEPSON_acrescenta_campo(nullptr, 0); }

int ECFEPSON_acrescenta_2digitos(int numero) {
  // Only the last two digits are kept: 123 is sent as "23", and a negative number as "00".
  const int n = numero < 0 ? 0 : numero % 100;
  const char t[2] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  return ECFEPSON_acrescenta_campo(t, 2);
}

int ECFEPSON_acrescenta_3digitos(int numero) {
  // Only the last three digits are kept: 1234 is sent as "234".
  const int n = numero < 0 ? 0 : numero % 1000;
  const char t[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                     static_cast<char>('0' + n % 10)};
  return ECFEPSON_acrescenta_campo(t, 3);
}

// Leading zeros are dropped, the rightmost digits that fit are kept, and the field is left-padded
// with '0' to a width clamped to 0..40: "123456" at width 4 gives "3456", and "12" at width 4
// gives "0012". A null string gives all zeros.
int ECFEPSON_acrescenta_campo_numerico(const char *digitos, int largura) {
  constexpr int kMaximo = 40;
  const int w = largura < 0 ? 0 : largura > kMaximo ? kMaximo : largura;
  char campo[kMaximo];
  std::memset(campo, '0', sizeof campo);
  if (digitos != nullptr) {
    while (*digitos == '0') ++digitos;
    const int n = static_cast<int>(std::strlen(digitos));
    const int k = n < w ? n : w;
    std::memcpy(campo + (w - k), digitos + (n - k), static_cast<size_t>(k));
  }
  for (int i = 0; i < w; ++i) {
    if (campo[i] == ' ') campo[i] = '0';
  }
  return ECFEPSON_acrescenta_campo(campo, w);
}

int ECFEPSON_pega_campo(char *saida, int *tamanho, int campo) {
  // The caller's buffer must hold kTamQuadro+1 bytes; every field error is reported as 1.
  const int r = pega_campo(saida, kTamQuadro + 1, tamanho, campo);
  if (r != 0) log(LOG_FALHA, "GetF%d=%d.", campo, r);
  return r == 0 ? 0 : 1;
}

}  // extern "C"
