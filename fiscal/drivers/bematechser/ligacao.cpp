// The Bematech serial driver's link: the port set up once, the command recorded and framed, its bytes sent under
// CTS, up to three tries while the printer answers NAK, the answer received and normalised (ACK, ST1, ST2, data),
// the dumps written to their capture file or handed line by line to the download consumer.
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "pvalloc.h"
#include "pvclock.h"
#include "pvserial.h"
#include "receptor.h"

extern "C" {
// Frames the printer's commands and runs each exchange over the serial port.
// BMTCLOCAL_prepara_comando records the command in g_comando, sizes the shared buffers and filters
// the arguments. BMTCLOCAL_envia_comando frames them, and BMTCLOCAL_envia_e_recebe sends the frame
// and waits, retrying on NAK. BMTCLOCAL_recebe_resposta feeds bytes to a Receptor under a moving
// deadline. BMTCLOCAL_copia_resposta leaves ST1 and ST2 at bytes 1 and 2 of ECFIF_buffer_protocolo
// and the data from byte 3, where dados, tam_dados and st1 read them.
char *ECFIF_buffer_protocolo = nullptr;
int32_t ECFIF_tam_resposta_ecf = 0;
int32_t ECFIF_maxtam_resposta = 300;
char ECFIF_retornado[ECFBMTC_TAM_RETORNADO];
int32_t ECFIF_tam_retorno = 0;
int32_t ECFBMTCAUX_status_execucao = 0;
// Bit 0 selects the extended protocol: FS instead of ESC opens the frame, and two more answer
// bytes are expected.
int32_t ECFBMTCAUX_modo_protocolo = 0;
// When nonzero the receiver is also given the line handler; otherwise it gets only the file
// writer.
uint8_t BMTCLOCAL_chamou_em_disco = 0;
}

namespace bmtc {

int confere_status();   // executor.cpp
void libera_formas();   // formas.cpp

namespace {

constexpr uint8_t STX = 0x02, ESC = 0x1B, FS = 0x1C;
constexpr int kTentativas = 3;
constexpr int kPrazoResposta = 30;
constexpr int kPrazoDadosNoFim = 7;
const fpserial::Fluxo kFluxo = {fpserial::Linha::cts, 60, 5, 0, false};

bool g_porta_configurada = false;

// The recorded command and its buffers.
struct Comando {
  int codigo = 0;
  int n_argumentos = 0;
  int perfil = 0;
  int esperado = 0;    // data length + 3 (+ 2 in the extended protocol)
};
Comando g_comando;
uint8_t *g_argumentos = nullptr;
uint8_t *g_quadro = nullptr;
int g_tam_argumentos = 0, g_tam_quadro = 0, g_tam_resposta = 0;
char g_captura[31] = "";

int porta() { return ECFIF_porta_serial; }
bool estendido() { return (ECFBMTCAUX_modo_protocolo & 1) != 0; }
long agora() { return fpserial::tempo_sistema(); }

// One buffer at least tamanho bytes, allocated again when it is smaller (never shrunk). The variable itself is
// recorded by the allocator, so it must be the lasting one, never a copy.
template <typename T>
bool garante(T **buffer, int *atual, int tamanho) {
  // On failed allocation the size stays 0, so the next call allocates again.
  if (*buffer != nullptr && *atual >= tamanho) return true;
  ZALLOC_libera(buffer);
  *atual = 0;
  if (ZALLOC_alocou(buffer, static_cast<size_t>(tamanho)) == 0) return false;
  *atual = tamanho;
  return true;
}

// Stops at the first byte the port refuses and returns its code; the bytes before it have already
// gone out.
int transmite_bytes(const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    const int r = BMTCLOCAL_transmite_byte(bytes[i]);
    if (r != 0) return r;
  }
  return 0;
}

// ---- Capture ----------------------------------------------------------------------------------------------

int grava(const uint8_t *bytes, int n) { return BMTCLOCAL_grava_captura(bytes, n); }
int linha(char *texto) { return BMTCLOCAL_exec_funcoes(texto); }

}  // namespace

void porta_desconfigurada() { g_porta_configurada = false; }

const uint8_t *dados() {
  static const uint8_t vazio[1] = {0};
  // Without a buffer, callers get one zero byte rather than a null pointer; with one, the data
  // starts after the three leading bytes.
  return ECFIF_buffer_protocolo != nullptr ? reinterpret_cast<const uint8_t *>(ECFIF_buffer_protocolo) + 3 : vazio;
}
int tam_dados() { return ECFIF_tam_resposta_ecf > 3 ? ECFIF_tam_resposta_ecf - 3 : 0; }
uint8_t st1() {
  return ECFIF_buffer_protocolo != nullptr && ECFIF_tam_resposta_ecf > 1 ? static_cast<uint8_t>(ECFIF_buffer_protocolo[1]) : 0;
}

}  // namespace bmtc

using namespace bmtc;

extern "C" {

void BMTCLOCAL_configura_porta(void) {
  if (g_porta_configurada) return;
  fpserial::configura_porta(porta(), ECFIF_veloc_serial, 0);
  g_porta_configurada = true;
}

// Layout: STX, a two-byte low-first count of what follows, ESC or FS, the command (high byte first
// when above 255), the arguments, then the low-first 16-bit sum of every byte from the prefix on.
// For command 5 with no arguments in the normal protocol, 27 + 5 = 32, giving the seven bytes 02
// 04 00 1B 05 20 00.
int BMTCLOCAL_monta_quadro(uint8_t *quadro, int comando, const uint8_t *argumentos, int n) {
  uint8_t *p = quadro + 3;
  *p++ = estendido() ? FS : ESC;
  if (comando > 255) *p++ = static_cast<uint8_t>(comando >> 8 & 0xFF);
  *p++ = static_cast<uint8_t>(comando & 0xFF);
  for (int i = 0; i < n; ++i) *p++ = argumentos[i];
  unsigned soma = 0;
  for (const uint8_t *b = quadro + 3; b < p; ++b) soma += *b;
  *p++ = static_cast<uint8_t>(soma & 0xFF);
  *p++ = static_cast<uint8_t>(soma >> 8 & 0xFF);
  const int seguem = static_cast<int>(p - quadro) - 3;
  quadro[0] = STX;
  quadro[1] = static_cast<uint8_t>(seguem & 0xFF);
  quadro[2] = static_cast<uint8_t>(seguem >> 8 & 0xFF);
  return static_cast<int>(p - quadro);
}

int BMTCLOCAL_aloca_buffers(int n_argumentos, int tam_quadro, int tam_resposta) {
  // The buffers are at least 35, 44 and 50 bytes. If any allocation fails, all three and the forms
  // are released and 0 is returned.
  const int a = n_argumentos > 35 ? n_argumentos : 35;
  const int q = tam_quadro > 44 ? tam_quadro : 44;
  const int r = tam_resposta > 50 ? tam_resposta : 50;
  const bool ok = garante(&g_argumentos, &g_tam_argumentos, a) && garante(&g_quadro, &g_tam_quadro, q) &&
                  garante(&ECFIF_buffer_protocolo, &g_tam_resposta, r);
  if (!ok) {
    BMTCLOCAL_libera_buffers();
    return 0;
  }
  return 1;
}

void BMTCLOCAL_libera_buffers(void) {
  ZALLOC_libera(&g_argumentos);
  ZALLOC_libera(&g_quadro);
  ZALLOC_libera(&ECFIF_buffer_protocolo);
  g_tam_argumentos = g_tam_quadro = g_tam_resposta = 0;
  libera_formas();
}

int BMTCLOCAL_prepara_comando(int comando, const uint8_t *argumentos, int n, int tam_dados, int perfil) {
  if (comando < 0) return FALHA_NAO_SUPORTADO;
  if (n < 0) n = 0;
  // Ten data bytes give 13 expected bytes, or 15 in the extended protocol. The frame needs at most
  // n + 8 bytes, so n + 9 covers it.
  const int esperado = tam_dados + 3 + (estendido() ? 2 : 0);
  if (BMTCLOCAL_aloca_buffers(n, n + 9, esperado) == 0) return FALHA_BUFFER;
  // The command is recorded before the argument check, so ECFIF_ultimo_comando names it even when
  // FALHA_ARGUMENTO is returned.
  ECFIF_ultimo_comando = comando;
  g_comando.codigo = comando;
  g_comando.n_argumentos = n;
  g_comando.perfil = perfil;
  g_comando.esperado = esperado;
  if (n > 0 && argumentos == nullptr) return FALHA_ARGUMENTO;
  for (int i = 0; i < n; ++i) {
    const bool filtra = (perfil & ECFBMTC_PERFIL_CRU) == 0;
    g_argumentos[i] = filtra ? static_cast<uint8_t>(ECFIF_ajusta_carac(argumentos[i])) : argumentos[i];
  }
  g_captura[0] = '\0';
  if ((perfil & ECFBMTC_PERFIL_ARQ_MF) != 0) std::strcpy(g_captura, "ARQ_MF.TXT");
  // With both file profiles set, ARQ_LX.TXT wins. Any old file is removed because
  // BMTCLOCAL_grava_captura only appends.
  if ((perfil & ECFBMTC_PERFIL_ARQ_LX) != 0) std::strcpy(g_captura, "ARQ_LX.TXT");
  if (g_captura[0] != '\0') std::remove(g_captura);
  return BMTCLOCAL_envia_comando();
}

int BMTCLOCAL_envia_comando(void) {
  if (g_quadro == nullptr || ECFIF_buffer_protocolo == nullptr) return FALHA_BUFFER;
  // Closing a receipt that the printer no longer has open would be refused: the printer's flag byte (variable 17,
  // read with the closing's answer shape) decides whether the closing goes out.
  if (g_comando.codigo == 34 && BMTCLOCAL_d.documento != BMTCLOCAL_DOC_CNF) {
    uint8_t sonda[16];
    const uint8_t variavel = 17;
    const int n = BMTCLOCAL_monta_quadro(sonda, 35, &variavel, 1);
    const int r = BMTCLOCAL_envia_e_recebe(sonda, n);
    // Only a good probe with bit 0 of byte 1 clear skips the closing and reports success; a failed
    // probe lets the closing go out.
    if (r == 0 && (static_cast<uint8_t>(ECFIF_buffer_protocolo[1]) & 0x01) == 0) return 0;
  }
  const int n = BMTCLOCAL_monta_quadro(g_quadro, g_comando.codigo, g_argumentos, g_comando.n_argumentos);
  return BMTCLOCAL_envia_e_recebe(g_quadro, n);
}

int BMTCLOCAL_envia_e_recebe(const uint8_t *quadro, int n) {
  int r = 0;
  int tentativa = 1;
  // Only FALHA_NAK starts another try. A transmit failure returns at once without the status
  // check, and a failure while waiting for the transmitter to empty ends the loop.
  for (; tentativa <= kTentativas; ++tentativa) {
    if (tentativa > 1) log(LOG_ENTRADA, "iniciando tent.%d", tentativa);
    BMTCLOCAL_configura_porta();
    ECFIF_tam_retorno = 0;
    ECFIF_tam_resposta_ecf = 0;
    nSERIALiniciaRX(porta());
    r = transmite_bytes(quadro, n);
    if (r != 0) return r;
    bool reconfigura = false;
    r = fpserial::espera_tx_vazio(porta(), kFluxo, &reconfigura);
    if (reconfigura) g_porta_configurada = false;
    if (r != 0) break;
    r = BMTCLOCAL_recebe_resposta();
    if (r != FALHA_NAK) break;
  }
  if (r == 0) r = confere_status();
  if (r != 0) log(LOG_ENTRADA, "tent.%d#%d[%d]", tentativa, r, static_cast<int>(ECFBMTC_ultima_falha));
  return r;
}

int BMTCLOCAL_transmite_byte(uint8_t byte) { return fpserial::transmite_byte(porta(), kFluxo, byte); }

int BMTCLOCAL_recebe_resposta(void) {
  ECFBMTCAUX_status_execucao = 0;
  BMTCLOCAL_configura_porta();
  uint8_t *buffer = reinterpret_cast<uint8_t *>(ECFIF_buffer_protocolo);
  if (buffer == nullptr) return FALHA_BUFFER;
  const Captura captura = {BMTCLOCAL_chamou_em_disco != 0 ? &linha : nullptr, &grava};
  Receptor receptor(buffer, g_tam_resposta, g_comando.esperado, g_comando.perfil, estendido(), captura);
  const bool dados_no_fim = (g_comando.perfil & ECFBMTC_PERFIL_STATUS_NO_FIM) != 0;
  long prazo = agora() + kPrazoResposta;
  bool ocupado = false;
  bool erro_de_linha = false;
  for (;;) {
    SERIPC_escalador();
    if (agora() > prazo) {
      // A printer seen busy, meaning CTS was down while no byte waited, gets another 30-unit
      // deadline unless its status comes at the end. The busy flag is cleared either way.
      if (ocupado) {
        ocupado = false;
        if (!dados_no_fim) prazo = agora() + kPrazoResposta;
        continue;
      }
      const int t = receptor.recebidos();
      if ((ECFLOG_modo & LOG_ENTRADA) != 0) {
        ECFLOG_dump("timeout", buffer, t < g_tam_resposta ? t : g_tam_resposta);
      } else {
        log(LOG_RESULTADO, "timeout,%d rec.", t);
      }
      // A parity, overrun or framing error seen earlier turns the timeout into FALHA_LINHA and
      // leaves the port configured. Otherwise the port is set up again on the next exchange.
      if (erro_de_linha) return FALHA_LINHA;
      g_porta_configurada = false;
      return FALHA_TEMPO;
    }
    const int erros = nSERIALerro(porta(), 1);
    // The partial answer is discarded and the receiver starts over; the busy flag is cleared only
    // when bytes had already arrived.
    if ((erros & 7) != 0) {
      const int t = receptor.recebidos();
      if ((erros & 1) != 0) log(LOG_RESULTADO, "parid,%d rec.", t);
      if ((erros & 2) != 0) log(LOG_RESULTADO, "ovrun,%d rec.", t);
      if ((erros & 4) != 0) log(LOG_RESULTADO, "framing,%d rec.", t);
      erro_de_linha = true;
      if (t > 0) ocupado = false;
      receptor.reinicia();
      continue;
    }
    const int byte = nSERIALleRX(porta());
    if (byte < 0) {
      if (!fpserial::linha_ativa(porta(), fpserial::Linha::cts)) ocupado = true;
      ECFCOMUM_escalador();
      continue;
    }
    const int r = receptor.recebe(static_cast<uint8_t>(byte));
    switch (r) {
      case Receptor::CONTINUA: continue;
      case Receptor::PRAZO_30: prazo = agora() + kPrazoResposta; continue;
      case Receptor::PRAZO_7: prazo = agora() + kPrazoDadosNoFim; continue;
      case Receptor::COMPLETA:
        ECFBMTCAUX_status_execucao = receptor.status_execucao();
        return BMTCLOCAL_copia_resposta(receptor.armazenados());
      // Any other code, including the FALHA_NAK that envia_e_recebe retries, ends the receive.
      default: return r;
    }
  }
}

int BMTCLOCAL_copia_resposta(int n) {
  ECFIF_tam_resposta_ecf = n;
  uint8_t *b = reinterpret_cast<uint8_t *>(ECFIF_buffer_protocolo);
  // With the status at the end, the last two bytes move to positions 1 and 2 and the data shifts
  // up. For n = 6, a d1 d2 d3 s1 s2 becomes a s1 s2 d1 d2 d3.
  if ((g_comando.perfil & ECFBMTC_PERFIL_STATUS_NO_FIM) != 0 && n >= 3) {
    const uint8_t s1 = b[n - 2], s2 = b[n - 1];
    std::memmove(b + 3, b + 1, static_cast<size_t>(n - 3));
    b[1] = s1;
    b[2] = s2;
  }
  // The extended status is out of the count already: the whole answer is copied in either protocol.
  if ((g_comando.perfil & ECFBMTC_PERFIL_COPIA) != 0 && n <= ECFIF_maxtam_resposta && n < ECFBMTC_TAM_RETORNADO) {
    // The copy needs room for n bytes plus the terminator. Otherwise ECFIF_tam_retorno keeps the 0
    // set at the start of each try.
    std::memcpy(ECFIF_retornado, b, static_cast<size_t>(n));
    ECFIF_retornado[n] = '\0';
    ECFIF_tam_retorno = n;
  }
  return 0;
}

int BMTCLOCAL_grava_captura(const uint8_t *bytes, int n) {
  // Each call reopens the file for append. An empty write gives FALHA_CAPTURA, a file that will
  // not open gives FALHA_BUFFER, and a short write or failed close gives FALHA_CAPTURA.
  if (n <= 0) return FALHA_CAPTURA;
  std::FILE *f = std::fopen(g_captura, "ab");
  if (f == nullptr) return FALHA_BUFFER;
  const size_t gravados = std::fwrite(bytes, 1, static_cast<size_t>(n), f);
  const bool ok = std::fclose(f) == 0 && gravados == static_cast<size_t>(n);
  return ok ? 0 : FALHA_CAPTURA;
}

}  // extern "C"
