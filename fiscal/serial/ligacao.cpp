// The serial drivers' link routines: deadlines, the port flush, bytes under flow control, the drain wait.
#include "fpcomum.h"
#include "fpserial.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvserial.h"

namespace fpserial {

long tempo_sistema() { return static_cast<long>(BIOSRTC_tempo_sistema(nullptr)); }

bool linha_ativa(int porta, Linha linha) {
  return (linha == Linha::cts ? nSERIAL_CTSativo(porta) : nSERIAL_DSRativo(porta)) != 0;
}

void limpa_buffers(int porta) {
  nSERIALiniciaTX(porta);
  nSERIALiniciaRX(porta);
  // Discards whatever the receive side still yields until it answers -1.
  while (nSERIALleRX(porta) != -1) {
  }
}

void configura_porta(int porta, int velocidade, int paridade, int parada) {
  nSERIALconf(porta, velocidade, parada, paridade, 8, 0);
  n_ativaSERIAL(porta);
  nSERIALreset(porta);
  nSERIALativaDTR(porta);
  nSERIALmodoRTS(porta, 0);
  nSERIALativaRTS(porta);
  nSERIALiniciaTX(porta);
  nSERIALiniciaRX(porta);
}

int transmite_byte(int porta, const Fluxo &f, uint8_t byte) {
  // The deadline is fixed on entry, so waits on the flow-control line and retries share one
  // budget.
  const long prazo = tempo_sistema() + f.prazo_byte_s;
  for (;;) {
    if (linha_ativa(porta, f.linha)) {
      const int r = nSERIALtransm(porta, byte);
      // 0 means sent; 1 is tried again on the next pass; any other answer ends with 36.
      if (r == 0) return 0;
      if (r != 1) return 36;
    }
    SERIPC_escalador();
    ECFCOMUM_escalador();
    if (tempo_sistema() > prazo) {
      fpcomum::log(f.bit_log, "Timeout tx byte");
      return 37;
    }
  }
}

int espera_tx_vazio(int porta, const Fluxo &f, bool *reconfigura) {
  long prazo = tempo_sistema() + f.janela_tx_s;
  bool ocupado = false;
  while (nSERIALstatusTX(porta) > 0) {
    SERIPC_escalador();
    // Inside the window, a flow-control line seen down marks the printer as holding the data back.
    if (tempo_sistema() <= prazo) {
      ECFCOMUM_escalador();
      if (!linha_ativa(porta, f.linha)) ocupado = true;
    } else if (ocupado) {
      // A window in which the line went down is renewed instead of failed: with a window of 5 and
      // the line dropping at 3, the wait runs on to 10.
      prazo = tempo_sistema() + f.janela_tx_s;
      ocupado = false;
    } else {
      if (f.limpa_no_prazo) limpa_buffers(porta);
      *reconfigura = true;
      if (f.limpa_no_prazo) fpcomum::log(f.bit_log, "Timeout bufTX");
      return 37;
    }
  }
  return 0;
}

int transmite_bytes(int porta, const Fluxo &f, const char *bytes, int n, bool *reconfigura) {
  for (int i = 0; i < n; ++i) {
    const int r = transmite_byte(porta, f, static_cast<uint8_t>(bytes[i]));
    if (r != 0) return r;
  }
  // The drain wait follows only when every byte was accepted, and its answer becomes the result.
  return espera_tx_vazio(porta, f, reconfigura);
}

}  // namespace fpserial
