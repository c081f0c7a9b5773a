// The KQV driver's serial link: the port set up once, the "{seq;name;arguments;LLLL}" frame built and sent under
// CTS, the answer received byte by byte and its length field checked, frames on the log.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kqv_internal.h"
#include "pvalloc.h"
#include "pvserial.h"
#include "receptor.h"

extern "C" {
// Answer buffer of Receptor::kCapacidade bytes, allocated by aloca_buffers; while it is null,
// resposta() gives "" and byte_bruto_da_resposta gives '\0'.
char *ECFIF_buffer_protocolo = nullptr;
// Bytes of the answer received so far; zeroed before each send and each reception, after a line
// error, and when reception ends with a result other than a complete answer.
int32_t ECFIF_tam_resposta_ecf = 0;
}

namespace kqv {

namespace {

// Fits the longest frame: '{' 1 + sequence 3 + ';' 1 + command 256 + ';' 1 + arguments 768 + ';' 1
// + length 4 + '}' 1 + NUL 1 = 1037.
constexpr int kTamQuadro = 1037;
constexpr int kTamComando = 257;
constexpr int kTamArgumentos = 769;
constexpr int kTamResposta = Receptor::kCapacidade;
// Both deadlines are in the units of fpserial::tempo_sistema; g_espera_longa picks the longer one
// for answers.
constexpr int kPrazoResposta = 60;
constexpr int kPrazoLongo = 7200;
constexpr int kLimiteLog = 495;

char *g_quadro = nullptr;
char *g_comando = nullptr;
char *g_argumentos = nullptr;
// Bytes of the built frame, with the trailing NUL not counted.
int g_tam_quadro = 0;
// monta_quadro keeps every sequence number it sends between 100 and 254.
int32_t g_sequencia = 0;
// Cleared by a reception time-out, by espera_tx_vazio asking for it, by espera_cts timing out and
// by porta_desconfigurada, so the next send or receive sets the port up again.
bool g_porta_configurada = false;
bool g_espera_longa = false;
// Given to every Receptor; null unless modo_arquivo set a writer.
GravaLinha g_grava = nullptr;

const fpserial::Fluxo kFluxo = {fpserial::Linha::cts, 20, 5, LOG_FALHA, true};

int porta() { return ECFIF_porta_serial; }

// Runs the whole setup once and skips it until the flag is cleared.
void configura_porta() {
  if (g_porta_configurada) return;
  const int p = porta();
  nSERIALconf(p, ECFIF_veloc_serial, 1, ECFIF_paridade, 8, 0);
  n_ativaSERIAL(p);
  nSERIALreset(p);
  nSERIALativaDTR(p);
  nSERIALmodoRTS(p, 0);
  nSERIALativaRTS(p);
  nSERIALiniciaTX(p);
  nSERIALiniciaRX(p);
  g_porta_configurada = true;
}

// LOG_QUADRO wins and gives a raw dump; with only LOG_ENTRADA the bytes go through TextoLog,
// capped at kLimiteLog characters.
void loga_quadro(const char *rotulo, const char *bytes, int n) {
  if ((ECFLOG_modo & LOG_QUADRO) != 0) {
    ECFLOG_txt_dump(rotulo, bytes, n);
  } else if ((ECFLOG_modo & LOG_ENTRADA) != 0) {
    char texto[504];
    fpserial::TextoLog t(texto, kLimiteLog);
    for (int i = 0; i < n; ++i) t.acrescenta(static_cast<uint8_t>(bytes[i]));
    ECFLOG_print("%s%s", rotulo, t.fecha());
  }
}

void monta_quadro(const char *comando, const char *argumentos) {
  // The first frame (0) and the one after 254 (255) restart at 100, so the field always has three
  // digits.
  if (g_sequencia == 0 || g_sequencia >= 255) g_sequencia = 100;
  char *p = g_quadro;
  *p++ = '{';
  *p++ = static_cast<char>('0' + g_sequencia / 100);
  *p++ = static_cast<char>('0' + g_sequencia / 10 % 10);
  *p++ = static_cast<char>('0' + g_sequencia % 10);
  *p++ = ';';
  ++g_sequencia;
  for (const char *c = comando; *c != '\0'; ++c) *p++ = *c;
  *p++ = ';';
  for (const char *c = argumentos; *c != '\0'; ++c) *p++ = *c;
  // Counts from '{' through the last argument byte; e.g. command "Ab" and no arguments give
  // "{100;Ab;" = 8, so the frame ends ";0008}" and is 14 bytes.
  const int tamanho = static_cast<int>(p - g_quadro);
  *p++ = ';';
  // Only the last four digits fit the length field.
  const int digitos = tamanho % 10000;
  *p++ = static_cast<char>('0' + digitos / 1000);
  *p++ = static_cast<char>('0' + digitos / 100 % 10);
  *p++ = static_cast<char>('0' + digitos / 10 % 10);
  *p++ = static_cast<char>('0' + digitos % 10);
  *p++ = '}';
  *p = '\0';
  // The 6 is the third ';', the four digits and '}'.
  g_tam_quadro = tamanho + 6;
}

// Returns the code of the first byte transmite_byte refuses; after all bytes it waits for the
// transmitter to empty.
int transmite_bytes(const char *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    const int r = fpserial::transmite_byte(porta(), kFluxo, static_cast<uint8_t>(bytes[i]));
    if (r != 0) return r;
  }
  bool reconfigura = false;
  const int r = fpserial::espera_tx_vazio(porta(), kFluxo, &reconfigura);
  if (reconfigura) g_porta_configurada = false;
  return r;
}

// Counters and serial buffers are cleared before sending so that bytes of an earlier answer are
// not taken for this one's; a failed send clears the buffers again.
int envia_quadro() {
  configura_porta();
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  fpserial::limpa_buffers(porta());
  loga_quadro(">", g_quadro, g_tam_quadro);
  const int r = transmite_bytes(g_quadro, g_tam_quadro);
  if (r != 0) fpserial::limpa_buffers(porta());
  return r;
}

// 40 when the length field differs from the position of the third separator, else the answer code's result.
int confere_resposta(int terceiro) {
  char campo[8];
  fpserial::le_campo(campo, ECFIF_buffer_protocolo, 4, 3, 0);
  log(LOG_ENTRADA, "LeResposta(%d)=%s.", 3, campo);
  // The answer must obey the same rule monta_quadro builds with: its length field equals the
  // offset of its third separator, as Receptor found it.
  if (std::atoi(campo) != terceiro) return FALHA_RESPOSTA;
  return trata_erro();
}

int recebe_resposta() {
  ECFIF_tam_retorno = 0;
  ECFIF_retornado[0] = '\0';
  ECFIF_tam_resposta_ecf = 0;
  // Emptied whole: the readings look at a fixed position of what the last answer left.
  std::memset(ECFIF_buffer_protocolo, 0, kTamResposta);
  configura_porta();
  Receptor receptor(ECFIF_buffer_protocolo, g_grava);
  const int limite = g_espera_longa ? kPrazoLongo : kPrazoResposta;
  long prazo = fpserial::tempo_sistema() + limite;
  bool erro_de_linha = false;
  for (;;) {
    SERIPC_escalador();
    if (fpserial::tempo_sistema() > prazo) {
      // A deadline reached after any line error is a bad answer rather than a time-out, and the
      // port keeps its configuration.
      if (erro_de_linha) return FALHA_RESPOSTA;
      g_porta_configurada = false;
      log(LOG_FALHA, "Timeout resp(%db)", receptor.tamanho());
      return FALHA_TEMPO;
    }
    // Bit 1 is reported as parity, bit 2 as overrun, anything else as framing; the partial answer
    // is dropped and the receiver restarted, the deadline left as it was.
    const int erros = nSERIALerro(porta(), 1) & 7;
    if (erros != 0) {
      log(LOG_FALHA, (erros & 1) != 0 ? "Parid(%db)" : (erros & 2) != 0 ? "Over(%db)" : "Framing(%db)",
          receptor.tamanho());
      erro_de_linha = true;
      receptor.inicia();
      ECFIF_tam_resposta_ecf = 0;
      continue;
    }
    const int byte = nSERIALleRX(porta());
    // A negative value means no byte is waiting; the other scheduler gets its turn.
    if (byte < 0) {
      ECFCOMUM_escalador();
      continue;
    }
    const int r = receptor.recebe(static_cast<uint8_t>(byte));
    // Published after every byte, so the globals follow the answer as it arrives.
    ECFIF_tam_resposta_ecf = receptor.tamanho();
    ECFIF_tam_retorno = receptor.terceiro_separador();
    if (r == Receptor::CONTINUA) continue;
    // RENOVA pushes the deadline a full limit past now.
    if (r == Receptor::RENOVA) {
      prazo = fpserial::tempo_sistema() + limite;
      continue;
    }
    if (r == Receptor::COMPLETA) {
      loga_quadro("<", ECFIF_buffer_protocolo, receptor.tamanho());
      return confere_resposta(receptor.terceiro_separador());
    }
    // Any other result of Receptor::recebe ends reception with that code.
    ECFIF_tam_resposta_ecf = 0;
    return r;
  }
}

}  // namespace

// Stops at the first failed allocation; the buffers allocated before it stay allocated.
bool aloca_buffers() {
  return ZALLOC_alocou(&g_quadro, kTamQuadro) != 0 && ZALLOC_alocou(&g_comando, kTamComando) != 0 &&
         ZALLOC_alocou(&g_argumentos, kTamArgumentos) != 0 &&
         ZALLOC_alocou(&ECFIF_buffer_protocolo, kTamResposta) != 0;
}

void libera_buffers() {
  ZALLOC_libera(&g_quadro);
  ZALLOC_libera(&g_comando);
  ZALLOC_libera(&g_argumentos);
  ZALLOC_libera(&ECFIF_buffer_protocolo);
}

bool buffers_prontos() {
  return g_quadro != nullptr && g_comando != nullptr && g_argumentos != nullptr && ECFIF_buffer_protocolo != nullptr;
}
char *buffer_comando() { return g_comando; }
char *buffer_argumentos() { return g_argumentos; }

const char *resposta() { return ECFIF_buffer_protocolo != nullptr ? ECFIF_buffer_protocolo : ""; }
void espera_longa(bool sim) { g_espera_longa = sim; }
void porta_desconfigurada() { g_porta_configurada = false; }
void limpa_buffers_da_serial() { fpserial::limpa_buffers(porta()); }
void modo_arquivo(GravaLinha grava) { g_grava = grava; }

char byte_bruto_da_resposta(int posicao) {
  if (ECFIF_buffer_protocolo == nullptr || posicao < 0 || posicao >= kTamResposta) return '\0';
  return ECFIF_buffer_protocolo[posicao];
}

// Polls CTS with both schedulers running and returns 0 whether CTS came up or the deadline passed;
// a time-out only marks the port for setup again.
int espera_cts() {
  const long prazo = fpserial::tempo_sistema() + kPrazoResposta;
  for (;;) {
    SERIPC_escalador();
    ECFCOMUM_escalador();
    if (fpserial::linha_ativa(porta(), fpserial::Linha::cts)) return 0;
    if (fpserial::tempo_sistema() > prazo) {
      g_porta_configurada = false;
      return 0;
    }
  }
}

// A failed send is returned without waiting for an answer; the "Tx" dump is written only after a
// successful send.
int envia_e_recebe(const char *comando, const char *argumentos) {
  monta_quadro(comando, argumentos);
  int r = envia_quadro();
  if (r != 0) return r;
  if ((ECFLOG_modo & LOG_QUADRO) != 0) ECFLOG_dump("Tx", g_quadro, g_tam_quadro);
  r = recebe_resposta();
  return r;
}

void retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }
void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }

}  // namespace kqv
