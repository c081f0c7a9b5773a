// The Mecaf link: the numbered command framed by STX ESC '$' and ETX, sent under DSR and CTS, the answer received
// within its deadline (extended while the printer says it is busy), tested against the printer's error table, the X
// reading the printer demands (error 48) run by the driver, the last command repeated.
#include <cstring>

#include "fpserial.h"
#include "mecaf_internal.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvfplog.h"
#include "pvserial.h"
#include "receptor.h"

extern "C" {
// After ECFIF_repete this holds the answer without its first five characters and final byte,
// zero-terminated.
char ECFIF_retornado[ECFMECAF_TAM_RETORNADO];
int32_t ECFIF_tam_retorno = 0;
int32_t ECFIF_ultimo_comando = 0;
// When this is 1, ECFIF_repete runs ECFIF_reducao_z instead of the saved command, and the caller
// gets the Z result.
int32_t ECFMCFAX_o_que_repetir = 0;
char *ECFIF_aponta_retornado(void) { return ECFIF_retornado; }
int32_t *ECFIF_aponta_tam_retorno(void) { return &ECFIF_tam_retorno; }
int32_t *ECFIF_aponta_ultimo_comando(void) { return &ECFIF_ultimo_comando; }
}

namespace mecaf {

namespace {

constexpr char kStx = 0x02, kEsc = 0x1B, kEtx = 0x03;
// kPrazoByte, kJanelaTx and kPrazoResposta count in fpserial::tempo_sistema units;
// kIntervaloStatus counts in BIOSRTC ticks.
constexpr int kPrazoByte = 5, kJanelaTx = 5, kPrazoResposta = 100, kIntervaloStatus = 7;
constexpr int kStatus = 32;

// The last command, kept for ECFIF_repete; comando -1 marks an argument longer than
// ECFMECAF_MAX_ARGUMENTO.
struct Registro {
  int comando = 0;
  char argumento[ECFMECAF_MAX_ARGUMENTO + 1] = {};
  int tamanho = 0;
};
Registro g_registro;
bool g_porta_pronta = false;
long g_proximo_status = 0;  // earliest tick of the next status command; -1 when the ticks cannot be read

struct Erro {
  int numero;
  int codigo;
};
// Maps printer error numbers to driver codes; an unlisted number n gives 1000 + n.
constexpr Erro kErros[] = {{33, 11}, {47, 11}, {28, 16}, {3, 2},  {4, 2},  {5, 2},  {6, 2},
                           {23, 1},  {25, 1},  {99, 37}, {96, 11}, {2, 15}, {62, 1}};

long agora() { return fpserial::tempo_sistema(); }
long ticks() { return static_cast<long>(static_cast<int32_t>(BIOSRTC_ticks())); }
int porta() { return ECFIF_porta_serial; }
bool dsr() { return nSERIAL_DSRativo(porta()) != 0; }
bool cts() { return nSERIAL_CTSativo(porta()) != 0; }

bool consulta(int comando) {
  // For these query commands a '-' answer is FALHA_CONSULTA, with no table lookup.
  return comando == 30 || comando == 31 || comando == 32 || comando == 33 || comando == 34 || comando == 36 ||
         comando == 37 || comando == 39;
}

void configura_porta() {
  // Failures that clear g_porta_pronta make the next exchange configure the port again.
  if (g_porta_pronta) return;
  fpserial::configura_porta(porta(), ECFIF_veloc_serial, 0, 3);  // two stop bits
  g_porta_pronta = true;
}

// Sends only while CTS is high and waits up to kPrazoByte for it. Lost DSR ends at once, a
// transmit result of 1 is retried, and any other nonzero result is FALHA_PORTA.
int transmite(uint8_t byte) {
  const long prazo = agora() + kPrazoByte;
  for (;;) {
    if (!dsr()) return FALHA_DESLIGADA;
    if (cts()) {
      const int r = nSERIALtransm(porta(), byte);
      if (r == 0) return 0;
      if (r != 1) return FALHA_PORTA;
    }
    if (agora() > prazo) return FALHA_TEMPO;
    SERIPC_escalador();
    ECFCOMUM_escalador();
  }
}

// Waits in windows of kJanelaTx for the transmit buffer to empty. A window in which DSR was seen
// high starts another; a window without DSR flushes, marks the port for reconfiguring and gives
// FALHA_TEMPO.
int espera_transmissao() {
  for (;;) {
    const long prazo = agora() + kJanelaTx;
    bool dsr_alto = false;
    while (nSERIALstatusTX(porta()) > 0 && agora() <= prazo) {
      SERIPC_escalador();
      ECFCOMUM_escalador();
      if (dsr()) dsr_alto = true;
    }
    if (nSERIALstatusTX(porta()) <= 0) return 0;
    if (!dsr_alto) {
      ECFMCFAUX_limpa_buffers_da_serial();
      g_porta_pronta = false;
      log(LOG_FALHA, "Timeout bufTX");
      return FALHA_TEMPO;
    }
  }
}

int envia(int comando, const char *argumento, int tamanho) {
  char quadro[ECFMECAF_MAX_ARGUMENTO + 8];
  // Only the last two decimal digits are sent, with negatives wrapped: 132 goes out as "32" and -5
  // as "95".
  const int numero = ((comando % 100) + 100) % 100;
  quadro[0] = kStx;
  quadro[1] = kEsc;
  quadro[2] = '$';
  quadro[3] = static_cast<char>('0' + numero / 10);
  quadro[4] = static_cast<char>('0' + numero % 10);
  std::memcpy(quadro + 5, argumento, static_cast<size_t>(tamanho));
  quadro[5 + tamanho] = kEtx;
  configura_porta();
  ECFIF_tam_retorno = 0;
  // Stale input is flushed before sending so it cannot be taken for this command's answer.
  ECFMCFAUX_limpa_buffers_da_serial();
  if (!dsr()) {
    g_porta_pronta = false;
    return FALHA_DESLIGADA;
  }
  // Status commands are kept at least kIntervaloStatus ticks apart; unreadable ticks skip the
  // wait.
  if (comando == kStatus) {
    while (g_proximo_status != -1) {
      const long t = ticks();
      if (t == -1 || t >= g_proximo_status) break;
      SERIPC_escalador();
      ECFCOMUM_escalador();
    }
  }
  // tamanho + 6 bytes: STX, ESC, '$', two digits, the argument and ETX.
  for (int i = 0; i < tamanho + 6; ++i) {
    const int r = transmite(static_cast<uint8_t>(quadro[i]));
    if (r != 0) return r;
  }
  int r = espera_transmissao();
  // After the buffer empties, one more kJanelaTx window is given before a still-busy transmitter
  // counts as a timeout.
  if (r == 0) {
    const long prazo = agora() + kJanelaTx;
    while (nSERIALstatusTX(porta()) > 0 && agora() <= prazo) {
      SERIPC_escalador();
      ECFCOMUM_escalador();
    }
    if (nSERIALstatusTX(porta()) > 0) {
      g_porta_pronta = false;
      r = FALHA_TEMPO;
    }
  }
  if (comando == kStatus) {
    const long t = ticks();
    g_proximo_status = t == -1 ? -1 : t + kIntervaloStatus;
  }
  return r;
}

int recebe(bool status) {
  configura_porta();
  Receptor rx(status);
  // The deadline restarts on RECOMECO. When it passes, a pending extension (printer busy, or DSR
  // high with CTS low) grants one more period. Otherwise a line error seen gives FALHA_LINHA, and
  // without one the result is FALHA_TEMPO.
  long prazo = agora() + kPrazoResposta;
  bool estende = false;
  bool erro_de_linha = false;
  for (;;) {
    if (agora() > prazo) {
      if (estende) {
        prazo = agora() + kPrazoResposta;
        estende = false;
      } else if (erro_de_linha) {
        return FALHA_LINHA;
      } else {
        g_porta_pronta = false;
        return FALHA_TEMPO;
      }
    }
    SERIPC_escalador();
    if ((nSERIALerro(porta(), 1) & 0x07) != 0) {
      erro_de_linha = true;
      if (rx.descarta()) estende = false;
    }
    const int c = nSERIALleRX(porta());
    if (c < 0) {
      if (dsr() && !cts()) estende = true;
      ECFCOMUM_escalador();
      continue;
    }
    switch (rx.recebe(static_cast<uint8_t>(c))) {
      case Receptor::RECOMECO:
        prazo = agora() + kPrazoResposta;
        break;
      case Receptor::OCUPADO:
        estende = true;
        break;
      case Receptor::COMPLETO: {
        const std::string &q = rx.quadro();
        // The answer must fit ECFIF_retornado with its zero.
        if (q.size() - 1 > ECFMECAF_TAM_RETORNADO - 1) {
          ECFIF_retornado[0] = '\0';
          ECFIF_tam_retorno = 0;
          return FALHA_EXCESSO;
        }
        std::memcpy(ECFIF_retornado, q.data() + 1, q.size() - 1);
        ECFIF_retornado[q.size() - 1] = '\0';
        ECFIF_tam_retorno = static_cast<int32_t>(q.size() - 1);
        return 0;
      }
      default:
        break;
    }
  }
}

int testa(int comando) {
  // '+' or 'S' first means success; anything else, or '-' in answer to a query command, is
  // FALHA_CONSULTA.
  const char primeiro = ECFIF_tam_retorno > 0 ? ECFIF_retornado[0] : '\0';
  if (primeiro == '+' || primeiro == 'S') return 0;
  if (primeiro != '-' || consulta(comando)) return FALHA_CONSULTA;
  // The error number is the low nibbles of characters 5 and 6, read only when the answer has more
  // than 7 characters. "33" maps to 11 and "24" to 1024.
  const int numero = ECFIF_tam_retorno > 7 ? (ECFIF_retornado[5] & 0x0F) * 10 + (ECFIF_retornado[6] & 0x0F) : 0;
  for (const Erro &e : kErros) {
    if (e.numero == numero) return e.codigo;
  }
  return 1000 + numero;
}

}  // namespace

}  // namespace mecaf

using namespace mecaf;

extern "C" {

int ECFMECAF_exec(int comando) { return ECFMECAF_exec_argum(comando, nullptr); }
int ECFMECAF_exec_argum(int comando, const char *argumento) { return ECFMECAF_exec_argum_(comando, argumento); }
int ECFMECAF_exec_argum_(int comando, const char *argumento) {
  const size_t n = argumento != nullptr ? std::strlen(argumento) : 0;
  // The length is capped to the int range; a null argument sends none.
  return ECFMECAF_exec_tam_argum_(comando, argumento, n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n));
}
int ECFMECAF_exec_tam_argum(int comando, const char *argumento, int tamanho) {
  return ECFMECAF_exec_tam_argum_(comando, argumento, tamanho);
}

int ECFMECAF_exec_tam_argum_(int comando, const char *argumento, int tamanho) {
  // The command is saved first, so ECFIF_repete sends it now and any later repeat sends it again.
  if (tamanho <= ECFMECAF_MAX_ARGUMENTO) {
    g_registro.comando = comando;
    g_registro.tamanho = tamanho > 0 ? tamanho : 0;
    g_registro.argumento[0] = '\0';
    if (argumento != nullptr && tamanho > 0) std::memcpy(g_registro.argumento, argumento, static_cast<size_t>(tamanho));
  } else {
    g_registro.comando = -1;
  }
  const int r = ECFIF_repete();
  // Only FALHA_LX goes on. The saved command is swapped for an X reading (command 15 with "0")
  // sent through ECFIF_repete, then restored without being resent. The caller still gets FALHA_LX,
  // and a later ECFIF_repete sends the original.
  if (r != FALHA_LX) return r;
  // The printer wants its X reading first: run it, keep the command for a repeat.
  const Registro guardado = g_registro;
  g_registro.comando = 15;
  g_registro.argumento[0] = '0';
  g_registro.tamanho = 1;
  const int lx = ECFIF_repete();
  log(LOG_DETALHE, lx == 0 ? "1048-LX ok." : "1048-LX falhou.");
  g_registro = guardado;
  ECFMCFAUX_retardo(16);
  ECFMCFAUX_limpa_buffers_da_serial();
  return FALHA_LX;
}

int ECFIF_repete(void) {
  if (ECFMCFAX_o_que_repetir == 1) return ECFIF_reducao_z();
  // An oversized argument fails here without touching the port.
  if (g_registro.comando < 0) return FALHA_TAMANHO;
  ECFIF_ultimo_comando = g_registro.comando;
  int r = envia(g_registro.comando, g_registro.argumento, g_registro.tamanho);
  // Only command 32's answer is received in status mode.
  if (r == 0) r = recebe(g_registro.comando == kStatus);
  if (r == 0) r = testa(g_registro.comando);
  if (r != 0) return r;
  // Drops the first five characters and the trailing ETX: 11 received bytes leave 5.
  const int n = ECFIF_tam_retorno >= 6 ? ECFIF_tam_retorno - 6 : 0;
  std::memmove(ECFIF_retornado, ECFIF_retornado + 5, static_cast<size_t>(n));
  ECFIF_retornado[n] = '\0';
  ECFIF_tam_retorno = n;
  return 0;
}

int ECFIF_envelope_suportado(void) { return 0; }

void ECFMCFAUX_limpa_buffers_da_serial(void) { fpserial::limpa_buffers(porta()); }

void ECFMCFAX_ms_retardo(int milissegundos) {
  if (milissegundos <= 0) return;
  BIOSRTC_FTIME inicio;
  BIOSRTC_ftime(&inicio);
  for (;;) {
    BIOSRTC_FTIME t;
    BIOSRTC_ftime(&t);
    // Elapsed milliseconds combine seconds and milliseconds, so the wait spans second boundaries;
    // it ends once strictly more than asked has passed.
    const long passados = (static_cast<long>(t.segundos) - static_cast<long>(inicio.segundos)) * 1000L +
                          (static_cast<long>(t.milisegundos) - static_cast<long>(inicio.milisegundos));
    if (passados > milissegundos) return;
    ECFCOMUM_escalador();
  }
}

void ECFMCFAUX_ms_retardo(int milissegundos) {
  if (milissegundos <= 0) return;
  log(LOG_DETALHE, "retardo(%ldms)...", static_cast<long>(milissegundos));
  ECFMCFAX_ms_retardo(milissegundos);
  log(LOG_DETALHE, "retardo().");
}

// Converts seconds to milliseconds (16 gives 16000) and logs around the wait; ECFMCFAX_retardo
// waits the same without logging.
void ECFMCFAUX_retardo(int segundos) { ECFMCFAUX_ms_retardo(segundos * 1000); }
void ECFMCFAX_retardo(int segundos) { ECFMCFAX_ms_retardo(segundos * 1000); }

}  // extern "C"
