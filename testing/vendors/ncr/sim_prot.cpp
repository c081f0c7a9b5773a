// The protocol library's face of the simulated NCR printer: the port, the sequence, one command sent and its answer
// received apart, and the file functions (a build may lack one function, named at compile time).
#include <cstdio>
#include <cstring>
#include <string>

#include "ncrprot.h"
#include "ncrsim.h"

namespace {

// Status these entry points return when the port is closed or, for NCREcfReceive, when no answer
// is waiting.
constexpr unsigned short kPortaFechada = 0x0011;
// Status NCRRecuperaCuponsStatus answers while a download is still counted as busy.
constexpr unsigned short kOcupado = 0x0001;

// The answer of the last command sent, waiting for NCREcfReceive.
struct Pendente {
  // True from a successful NCREcfSend until NCREcfReceive takes the answer or NCREcfClose drops
  // it, so each send yields at most one answer.
  bool ha = false;
  unsigned short status = 0;
  unsigned char sequencia = 0;
  std::string resposta;
};

// A function-local static, so one pending answer is shared by every call in the process and built
// on first use.
Pendente &pendente() {
  static Pendente p;
  return p;
}

// The library call journalled: a fault due answers its status instead of acting.
template <typename F>
unsigned short chama(simnucleo::Chamada &c, const char *nome, F corpo) {
  int status = 0;
  // An injected fault replaces the call: its status is journalled and returned, and the body never
  // runs.
  if (ncrsim::falha_da_funcao(nome, &status)) return static_cast<unsigned short>(c.fim(status));
  // The body's int goes through fim, which may still swap it for a fault's result, and is then
  // narrowed to the 16-bit status.
  return static_cast<unsigned short>(c.fim(corpo()));
}

}  // namespace

extern "C" {

// The port number and mode are only journalled; any value opens the simulated port.
unsigned short NCREcfOpen(unsigned char porta, int modo) {
  simnucleo::Chamada c("NCREcfOpen");
  c.numero(porta).numero(modo);
  return chama(c, "NCREcfOpen", [] {
    ncrsim::estado().porta_aberta = 1;
    ++ncrsim::estado().aberturas;
    return 0;
  });
}

unsigned short NCREcfClose(void) {
  simnucleo::Chamada c("NCREcfClose");
  return chama(c, "NCREcfClose", [] {
    ncrsim::estado().porta_aberta = 0;
    // Dropping the pending answer makes a NCREcfReceive after reopening report the closed status
    // rather than an old reply.
    pendente().ha = false;
    return 0;
  });
}

#ifndef NCRSIM_SEM_SYNC
unsigned short NCREcfSync(unsigned char *sequencia) {
  simnucleo::Chamada c("NCREcfSync");
  c.saida_marcada();
  return chama(c, "NCREcfSync", [sequencia] {
    if (ncrsim::estado().porta_aberta == 0) return static_cast<int>(kPortaFechada);
    // The caller's sequence byte is written only when a sequence to hand out is set
    // (non-negative); otherwise it is left as passed.
    if (ncrsim::estado().sequencia_sync >= 0) *sequencia = static_cast<unsigned char>(ncrsim::estado().sequencia_sync);
    return 0;
  });
}
#endif

unsigned short NCREcfSend(unsigned char sequencia, unsigned char comando, const char *argumentos) {
  simnucleo::Chamada c("NCREcfSend");
  c.numero(sequencia).numero(comando);
  const unsigned short s = chama(c, "NCREcfSend", [] {
    return ncrsim::estado().porta_aberta == 0 ? static_cast<int>(kPortaFechada) : 0;
  });
  // A fault or a closed port returns before the command runs, so nothing is left pending.
  if (s != 0) return s;
  ncrsim::estado().ultima_sequencia = sequencia;
  Pendente &p = pendente();
  p.ha = true;
  p.sequencia = sequencia;
  // The command runs at send time; its status and text wait in the pending slot, replacing any
  // answer not yet received.
  p.status = ncrsim::executa(comando, argumentos, &p.resposta);
  return 0;
}

unsigned short NCREcfReceive(unsigned char *sequencia, char *resposta, int tempo) {
  simnucleo::Chamada c("NCREcfReceive");
  c.saida_marcada().saida_marcada().numero(tempo);
  // Cleared before the fault check, so a faulted call still leaves an empty, terminated reply.
  resposta[0] = '\0';
  return chama(c, "NCREcfReceive", [sequencia, resposta] {
    Pendente &p = pendente();
    // With nothing pending, for example a second receive after one send, the closed-port status is
    // answered.
    if (!p.ha) return static_cast<int>(kPortaFechada);
    p.ha = false;
    *sequencia = p.sequencia;
    std::memcpy(resposta, p.resposta.c_str(), p.resposta.size() + 1);
    // The command's own status becomes this call's result, so a refused command shows up here and
    // not in NCREcfSend.
    return static_cast<int>(p.status);
  });
}

#ifndef NCRSIM_SEM_LMF
unsigned short LMFSerial(const char *tipo, const char *modo, const char *inicio, const char *fim) {
  simnucleo::Chamada c("LMFSerial");
  c.texto(tipo).texto(modo).texto(inicio).texto(fim);
  return chama(c, "LMFSerial", [=] {
    // The reading goes to a fixed file name; the arguments only appear in its single line.
    std::string texto = "LEITURA DA MEMORIA FISCAL ";
    texto += std::string(tipo) + " " + modo + " " + inicio + "-" + fim + "\n";
    ncrsim::grava_arquivo("LMFNC001.TXT", texto);
    return 0;
  });
}
#endif

namespace {

// A download: busy for the polls the printer is told, then the file written.
unsigned short comeca_arquivo(const char *arquivo, const std::string &texto) {
  NCRSIM_ESTADO &e = ncrsim::estado();
  // Path and text are only stored here; the file is written by a later NCRRecuperaCuponsStatus
  // poll, and a second request before that replaces the first.
  std::snprintf(e.arquivo_pendente, sizeof e.arquivo_pendente, "%s", arquivo != nullptr ? arquivo : "");
  // Text longer than the field is cut to its size.
  std::snprintf(e.texto_pendente, sizeof e.texto_pendente, "%s", texto.c_str());
  return 0;
}

}  // namespace

unsigned short NCRRecuperaCuponsPorCOO(const char *arquivo, const char *referencia, int inicio, int fim) {
  simnucleo::Chamada c("NCRRecuperaCuponsPorCOO");
  c.texto(arquivo).texto(referencia).numero(inicio).numero(fim);
  return chama(c, "NCRRecuperaCuponsPorCOO", [=] {
    char a[16], b[16];
    // COO numbers become six zero-padded digits, e.g. 42 gives "000042", before the record lookup.
    std::snprintf(a, sizeof a, "%06d", inicio);
    std::snprintf(b, sizeof b, "%06d", fim);
    return comeca_arquivo(arquivo, ncrsim::registros_mfd("COO", a, b));
  });
}

unsigned short NCRRecuperaCuponsPorData(const char *arquivo, const char *inicio, const char *fim) {
  simnucleo::Chamada c("NCRRecuperaCuponsPorData");
  c.texto(arquivo).texto(inicio).texto(fim);
  return chama(c, "NCRRecuperaCuponsPorData",
               [=] { return comeca_arquivo(arquivo, ncrsim::registros_mfd("DATA", inicio, fim)); });
}

unsigned short NCRRecuperaCuponsStatus(int reservado) {
  simnucleo::Chamada c("NCRRecuperaCuponsStatus");
  c.numero(reservado);
  return chama(c, "NCRRecuperaCuponsStatus", [] {
    NCRSIM_ESTADO &e = ncrsim::estado();
    // While arquivo_ocupado is positive each poll uses one up and answers busy; with 2 the caller
    // sees busy, busy, then the write.
    if (e.arquivo_ocupado > 0) {
      --e.arquivo_ocupado;
      return static_cast<int>(kOcupado);
    }
    // The pending file is written once and forgotten; later polls answer 0 with nothing to write.
    if (e.arquivo_pendente[0] != '\0') {
      ncrsim::grava_arquivo(e.arquivo_pendente, e.texto_pendente);
      e.arquivo_pendente[0] = '\0';
    }
    return 0;
  });
}

unsigned short GeraRegistrosParciaisTipoEEx(const char *arquivo, const char *a, const char *b, const char *inicio,
                                            const char *fim) {
  simnucleo::Chamada c("GeraRegistrosParciaisTipoEEx");
  c.texto(arquivo).texto(a).texto(b).texto(inicio).texto(fim);
  return chama(c, "GeraRegistrosParciaisTipoEEx", [=] {
    // Written at once, unlike the coupon downloads, with the E14 text ahead of the records.
    ncrsim::grava_arquivo(arquivo, "E14" + ncrsim::registros_mfd("E", inicio, fim));
    return 0;
  });
}

}  // extern "C"
