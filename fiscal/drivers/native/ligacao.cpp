// The native link: the serial port set up lazily, the command frame sent byte by byte under CTS and DSR, the answer
// received within its time-outs, and the status query that settles an exchange whose outcome is in doubt.
#include <cstring>

#include "fpnativa.h"
#include "pvfpnative.h"
#include "pvclock.h"
#include "pvecfif.h"
#include "pvfpbase.h"
#include "pvfplog.h"
#include "pvserial.h"
#include "receptor.h"

extern "C" {
// The protocol id written as byte 1 of every command frame; while it is zero, troca_quadro writes
// 'F' in its place.
char ECFIF_id_protocolo = 0;
}

namespace nativo {

namespace {

using nativa::log;

// Link failures are logged under both the result flag and the command flag.
constexpr uint8_t kLogFalha = nativa::LOG_RESULTADO | nativa::LOG_COMANDO;
constexpr long kPrazoByte = 60;    // seconds for a byte to be taken
constexpr long kPrazoEsvazia = 15; // seconds for the transmit ring to drain
constexpr long kPrazoResposta = 10;
constexpr long kPrazoRestante = 5; // once the length character came
// Command byte of the status query that consulta sends with an empty argument.
constexpr int kConsulta = '$';

// The link's own result codes, returned in place of the printer's status. EXECUTANDO comes from
// consulta when the query's answer has only three bytes, or when its fourth byte is above '0'.
enum : int {
  FALHA_CHECAGEM = 31, FALHA_SEQUENCIA = 33, FALHA_STATUS = 34, FALHA_PORTA = 36, FALHA_TEMPO = 37,
  FALHA_CTS = 39, FALHA_SERIAL = 40, FALHA_CONSULTA_CURTA = 41, FALHA_CONSULTA_STATUS = 42, EXECUTANDO = 43
};

// Cleared after a time-out or a CTS loss, so that the next exchange configures the port again.
bool g_porta_pronta = false;
int g_porta = -1;
uint8_t g_sequencia = 0;

long agora() { return static_cast<long>(BIOSRTC_tempo_sistema(nullptr)); }
int porta() { return ECFIF_porta_serial; }
bool cts() { return nSERIAL_CTSativo(porta()) != 0; }
bool dsr() { return nSERIAL_DSRativo(porta()) != 0; }

void configura_porta() {
  // A change of ECFIF_porta_serial also forces the setup, so the new port is configured before
  // use.
  if (g_porta != ECFIF_porta_serial) g_porta_pronta = false;
  if (g_porta_pronta) return;
  const int p = ECFIF_porta_serial;
  nSERIALconf(p, ECFIF_veloc_serial, 3, 0, 8, 0);
  n_ativaSERIAL(p);
  nSERIALreset(p);
  nSERIALativaDTR(p);
  nSERIALmodoRTS(p, 0);
  nSERIALativaRTS(p);
  nSERIALiniciaTX(p);
  nSERIALiniciaRX(p);
  g_porta = p;
  g_porta_pronta = true;
  log(nativa::LOG_RESULTADO, "P%d(v%d)cfg;m=0x%X.", p, ECFIF_veloc_serial, ECFLOG_modo);
}

// Yields '1' through 0x7F and then wraps to '0'. For example, 0x7F is followed by '0', then '1'. A
// value below '0', including the initial 0, is raised to '0' first, so the first frame gets '1'.
uint8_t proxima_sequencia() {
  if (g_sequencia < '0') g_sequencia = '0';
  ++g_sequencia;
  if (g_sequencia >= 0x80) g_sequencia = '0';
  return g_sequencia;
}

int envia(const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    // Each byte gets its own 60 s deadline. nSERIALtransm returning 0 means the byte was taken and
    // 1 means try again. Any other value is a port failure. While DSR is down, the byte waits
    // without being offered.
    const long prazo = agora() + kPrazoByte;
    for (;;) {
      SERIPC_escalador();
      if (!cts()) return FALHA_CTS;
      if (dsr()) {
        const int r = nSERIALtransm(porta(), bytes[i]);
        if (r == 0) break;
        if (r != 1) return FALHA_PORTA;
      }
      if (agora() > prazo) {
        log(kLogFalha, "Timeout tx byte(0x%x)", bytes[i]);
        return FALHA_TEMPO;
      }
    }
  }
  return 0;
}

int esvazia() {
  long prazo = agora() + kPrazoEsvazia;
  bool ocupado = false;
  while (nSERIALstatusTX(porta()) > 0) {
    SERIPC_escalador();
    // A time-out while the printer showed busy (CTS on, DSR off) since the last deadline renews
    // the deadline. Only a time-out with no busy sign fails and marks the port for setup.
    if (agora() > prazo) {
      log(kLogFalha, "Timeout esvaz bufTX(%db).", nSERIALstatusTX(porta()));
      if (!ocupado) {
        g_porta_pronta = false;
        return FALHA_TEMPO;
      }
      prazo = agora() + kPrazoEsvazia;
      ocupado = false;
    } else {
      ECFCOMUM_escalador();
      if (cts() && !dsr()) ocupado = true;
    }
  }
  return 0;
}

// One answer frame for the sequence bytes; 0 with the frame in r.
int recebe(Receptor &r) {
  // Like esvazia, a busy printer renews the 10 s deadline. After a line error, a time-out reports
  // FALHA_SERIAL instead of FALHA_TEMPO. Only a plain time-out forces the port to be set up again.
  configura_porta();
  long prazo = agora() + kPrazoResposta;
  bool ocupado = false, erro = false;
  for (;;) {
    SERIPC_escalador();
    if (agora() > prazo) {
      if (ocupado) {
        log(kLogFalha, "*");
        prazo = agora() + kPrazoResposta;
        ocupado = false;
      } else if (erro) {
        log(nativa::LOG_RESULTADO, "Erro serial(%d rec)", r.recebidos());
        return FALHA_SERIAL;
      } else {
        log(nativa::LOG_RESULTADO, "Timeout(%d rec)", r.recebidos());
        g_porta_pronta = false;
        return FALHA_TEMPO;
      }
    }
    // In the low three error bits, bit 0 means parity and bit 1 means overrun; any other set bit
    // is reported as framing. Any line error drops the partial frame.
    const int linha = nSERIALerro(porta(), 1) & 0x07;
    if (linha != 0) {
      const char *nome = (linha & 1) != 0 ? "paridade" : ((linha & 2) != 0 ? "overrun" : "framing");
      log(kLogFalha, "[%s,%db]", nome, r.recebidos());
      erro = true;
      if (r.recebidos() > 0) ocupado = false;
      r.descarta();
      continue;
    }
    const int byte = nSERIALleRX(porta());
    if (byte < 0) {
      if (cts() && !dsr()) ocupado = true;
      ECFCOMUM_escalador();
      continue;
    }
    switch (const Receptor::Evento e = r.recebe(static_cast<uint8_t>(byte))) {
      case Receptor::NADA: break;
      // Once the length character is accepted, the rest of the frame must arrive within 5 s.
      case Receptor::TAMANHO: prazo = agora() + kPrazoRestante; break;
      case Receptor::MUITOS: log(kLogFalha, "Muitos bytes rx"); break;
      case Receptor::QUADRO: return 0;
      // Failure events (CHECAGEM 31, ESCAPE_AMP 32, ESCAPE_PCT 38) are returned as they are, as
      // link result codes.
      default: return e;
    }
  }
}

// Sends the frame (its first four bytes and its check byte written here) and takes its answer.
int troca_quadro(uint8_t *quadro, int n_argumento) {
  quadro[0] = kEsc;
  quadro[1] = static_cast<uint8_t>(ECFIF_id_protocolo != 0 ? ECFIF_id_protocolo : 'F');
  quadro[2] = proxima_sequencia();
  quadro[3] = 0;
  uint8_t x = 0;
  // The XOR runs from the sequence byte at index 2 through the last argument byte. With
  // n_argumento 0 it covers indices 2 to 5, the check byte goes to index 6, and 7 bytes are sent.
  for (int i = 2; i <= 5 + n_argumento; ++i) x = static_cast<uint8_t>(x ^ quadro[i]);
  quadro[6 + n_argumento] = x;

  configura_porta();
  // The previous answer is cleared and reception restarted before sending, so no earlier byte can
  // be taken as this command's answer.
  nativa::limpa_resposta();
  nSERIALiniciaRX(porta());
  if (!cts()) {
    g_porta_pronta = false;
    return FALHA_CTS;
  }
  int r = envia(quadro, 7 + n_argumento);
  if (r == 0) r = esvazia();
  if (r != 0) return r;
  // The answer must echo bytes 2 and 3 exactly as they were sent.
  Receptor receptor(quadro + 2);
  r = recebe(receptor);
  if (r != 0) return r;
  uint8_t status = receptor.status();
  if (status < '0') return FALHA_STATUS;
  // The result is status minus '0'. For example, '0' gives 0, 'X' (mapped to ':') gives 10, and
  // 'Y' (mapped to '5') gives 5.
  if (status == 'X') status = ':';
  if (status == 'Y') status = '5';
  nativa::guarda_resposta(receptor.dados(), receptor.tamanho_dados());
  return status - '0';
}

// The printer's own word on the command whose outcome is in doubt.
int consulta(const uint8_t *sequencia) {
  uint8_t q[8] = {};
  q[nativa::kPosComando] = kConsulta;
  q[nativa::kPosTamanho] = '0';
  const int r = troca_quadro(q, 0);
  if (r != 0) return r;
  const int n = nativa::tamanho_resposta();
  const uint8_t *d = nativa::resposta();
  if (n < 2) return FALHA_CONSULTA_CURTA;
  // The first two answer bytes must be the doubtful command's sequence. The third byte is that
  // command's result, and '0' means it is done unless a fourth byte above '0' says it is still
  // running.
  if (d[0] != sequencia[0] || d[1] != sequencia[1]) return FALHA_SEQUENCIA;
  const uint8_t terceiro = n > 2 ? d[2] : 0, quarto = n > 3 ? d[3] : 0;
  // Cleared so that the query's bytes are not left behind as the command's answer.
  nativa::limpa_resposta();
  if (n == 2 || terceiro < '0') return FALHA_CONSULTA_STATUS;
  if (terceiro != '0') return terceiro - '0';
  if (n == 3 || quarto > '0') return EXECUTANDO;
  return 0;
}

// The prepared command through the redirector or over the line, with the status query after a doubtful answer.
int executa_preparado() {
  // Bit 0 of ECFIF_redir_ativo1, together with a nonzero ECFIF_redir_ativo2, routes the command to
  // the redirector instead of the serial line.
  if ((ECFIF_redir_ativo1 & 1) != 0 && ECFIF_redir_ativo2 != 0) {
    return ECFARQ_exec_arg(nativa::quadro()[nativa::kPosComando], nativa::argumento_preparado());
  }
  uint8_t *q = nativa::quadro();
  const int r = troca_quadro(q, nativa::tamanho_argumento());
  if (r != 0) log(kLogFalha, "tent.%d#%d.", 1, r);
  // These results are final: the printer's own status (0 to 30), ESC '&' (32), and failures on the
  // sending side or a plain time-out. Everything else, such as a check failure, a serial error,
  // ESC '%' or a bad status, is settled by the status query.
  if ((r >= 0 && r <= 30) || r == 32 || r == FALHA_PORTA || r == FALHA_TEMPO || r == FALHA_CTS) return r;
  // The sequence as sent is kept, so consulta can match the query's answer against it.
  const uint8_t sequencia[2] = {q[2], q[3]};
  return consulta(sequencia);
}

}  // namespace

}  // namespace nativo

namespace nativa {

bool transporte_antes(int comando, const char *, int *resultado) {
  // Command 27 is answered as not supported and is never sent. Returning false lets every other
  // command go on to the link.
  if (comando != 27) return false;
  *resultado = ECFIF_NAO_SUPORTADO;
  return true;
}

int transporte_troca() { return nativo::executa_preparado(); }
int transporte_repete() { return nativo::executa_preparado(); }

}  // namespace nativa

extern "C" void ECFIF_fim_protocolo(void) { nativa::log(nativa::LOG_RESULTADO, "fim_protocolo()."); }
