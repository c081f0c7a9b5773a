// The Dataregis link: the command frame with its additive check byte, sent byte by byte while DSR is high, the
// answer taken through the receiver within its deadline, the status read and mapped after an exception answer,
// long answers written line by line to "ARQ_MF.TXT" or handed to the dump's handler, the last command repeated.
#include <cstdio>
#include <cstring>

#include "dataregis_internal.h"
#include "fpcomum_exporta.h"
#include "pvalloc.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvserial.h"
#include "receptor.h"

FPCOMUM_DEFINE_RESPOSTA(ECFDREG_TAM_RETORNADO, "ECFDRG ?")
FPCOMUM_DEFINE_PROTOCOLO(nullptr, 300)

extern "C" {
// Set by mapeia_status and by a status request answered without data.
int32_t ECFDREG_ultima_falha = 0;
uint8_t DREGLOCAL_chamou_em_disco = 0;
}

namespace dataregis {

namespace {

// Start byte of every frame; it is not part of the check sum.
constexpr uint8_t kInicio = 0xFE;
constexpr uint8_t kEot = 0x04;
// Lower bounds for the frame, argument-copy and answer buffers; commands with short arguments or
// answers get these sizes.
constexpr int kMinQuadro = 55, kMinArgumento = 51, kMinResposta = 57;
constexpr int kExtraArquivo = 70;
// Deadlines in seconds of the system clock: per byte, per transmit window, per answer (renewed per
// line in line mode), for the EOT to leave, and for DSR after a good exchange.
constexpr int kPrazoByte = 20, kJanelaTx = 5, kPrazoResposta = 15, kPrazoEot = 5, kPrazoDsr = 30;
constexpr char kArquivoMf[] = "ARQ_MF.TXT";

struct Extra {
  char letra;
  int bytes;
};
// Expected answer length per command letter. The answer buffer gets 7 more bytes and at least 57,
// so 'G' gives 1404 and an unlisted 'R' gives 57.
constexpr Extra kExtras[] = {{'l', 254}, {'P', 210}, {'d', 80},  {'L', 580}, {'f', 960}, {'W', 300},
                             {'V', 160}, {'o', 53},  {'g', 228}, {'G', 1397}, {'p', 608}, {'Q', 77},
                             {'q', 480}, {'F', 80},  {'X', 704}};

struct Status {
  int posicao;
  char caracter;
  int codigo;
};
// Rows are tried in order, and the first whose position lies within the answer and holds the
// character wins. So 'O' or 'A' at position 0 decides before any code at position 5.
constexpr Status kStatus[] = {
    {0, 'O', 16}, {0, 'A', 1},  {1, 'N', 11}, {2, 'S', 1},  {5, 'A', 1},  {5, 'a', 9},  {5, 'B', 11}, {5, 'b', 2},
    {5, 'C', 15}, {5, 'c', 3},  {5, 'D', 3},  {5, 'd', 18}, {5, 'E', 14}, {5, 'e', 29}, {5, 'F', 20}, {5, 'f', 4},
    {5, 'G', 4},  {5, 'g', 2},  {5, 'H', 4},  {5, 'h', 19}, {5, 'I', 15}, {5, 'i', 2},  {5, 'J', 4},  {5, 'K', 0},
    {5, 'M', 9},  {5, 'm', 10}, {5, 'N', 1},  {5, 'n', 19}, {5, 'P', 11}, {5, 'p', 12}, {5, 'R', 16}, {5, 'S', 4},
    {5, 's', 1},  {5, 'T', 0},  {5, 't', 2},  {5, 'U', 2},  {5, 'V', 3},  {5, 'v', 1},  {5, 'w', 2},  {5, 'X', 1},
    {5, 'Y', 18}, {5, 'y', 18}, {5, 'Z', 1},  {5, 'z', 5}};

char *g_quadro = nullptr;
char *g_argumento = nullptr;
int g_cap_quadro = 0, g_cap_argumento = 0, g_cap_resposta = 0;
int g_letra = 0;
int g_tam_argumento = 0;
int g_tam_quadro = 0;
bool g_modo_arquivo = false;
// Cleared on timeouts so the next exchange sets the port up again.
bool g_porta_pronta = false;
TrataLinha g_linha_dump = nullptr;
TrataLinha g_fim_dump = nullptr;

long agora() { return static_cast<long>(BIOSRTC_tempo_sistema(nullptr)); }
int porta() { return ECFIF_porta_serial; }
bool dsr() { return nSERIAL_DSRativo(porta()) != 0; }

int extra_de(int letra) {
  for (const Extra &e : kExtras) {
    if (e.letra == letra) return e.bytes;
  }
  return 0;
}

// The holder's block grown to at least tamanho bytes (it only grows).
bool cresce(char **holder, int *capacidade, int tamanho) {
  // A block that is large enough is reused. Otherwise the old one is freed first and its contents
  // are not kept; a failed allocation leaves capacity 0.
  if (*holder != nullptr && *capacidade >= tamanho) return true;
  ZALLOC_libera(holder);
  *capacidade = 0;
  if (ZALLOC_alocou(holder, static_cast<size_t>(tamanho)) == 0) return false;
  *capacidade = tamanho;
  return true;
}

void configura_porta() {
  if (g_porta_pronta) return;
  nSERIALconf(porta(), ECFIF_veloc_serial, 1, 0, 8, 0);
  n_ativaSERIAL(porta());
  nSERIALreset(porta());
  nSERIALativaDTR(porta());
  nSERIALmodoRTS(porta(), 0);
  nSERIALativaRTS(porta());
  nSERIALiniciaTX(porta());
  nSERIALiniciaRX(porta());
  g_porta_pronta = true;
}

// One byte queued while DSR is high: 0, 36 refused, 37 not taken within 20 s.
int transmite(uint8_t byte) {
  const long prazo = agora() + kPrazoByte;
  while (agora() <= prazo) {
    SERIPC_escalador();
    if (dsr()) {
      const int r = nSERIALtransm(porta(), byte);
      // 0 means queued; 1 is tried again until the deadline, and any other result is a port
      // failure.
      if (r == 0) return 0;
      if (r != 1) return FALHA_PORTA;
    } else {
      ECFCOMUM_escalador();  // the printer holds the line off: a real wait, the application's hook runs
    }
  }
  return FALHA_TEMPO;
}

// The transmit ring emptied in windows of 5 s; a window with DSR seen low gives another.
int espera_transmissao() {
  for (;;) {
    const long prazo = agora() + kJanelaTx;
    bool dsr_baixo = false;
    while (nSERIALstatusTX(porta()) >= 1) {
      if (agora() > prazo) break;
      SERIPC_escalador();
      ECFCOMUM_escalador();
      if (!dsr()) dsr_baixo = true;
    }
    // Ends only when the ring is empty or a full window passed with DSR high throughout; while the
    // printer keeps dropping DSR, it waits on.
    if (nSERIALstatusTX(porta()) < 1) return 0;
    if (!dsr_baixo) {
      g_porta_pronta = false;
      return FALHA_TEMPO;
    }
  }
}

void monta_quadro(int letra, const char *argumento, int n) {
  // The check byte is the low byte of the sum of letter, length and argument bytes; the start and
  // zero bytes are not added. For 'R' without argument the frame is FE 00 52 00 52, five bytes.
  unsigned soma = static_cast<uint8_t>(letra) + static_cast<unsigned>(n);
  g_quadro[0] = static_cast<char>(kInicio);
  g_quadro[1] = 0;
  g_quadro[2] = static_cast<char>(letra);
  g_quadro[3] = static_cast<char>(n);
  for (int i = 0; i < n; ++i) {
    g_quadro[4 + i] = argumento[i];
    soma += static_cast<uint8_t>(argumento[i]);
  }
  g_quadro[4 + n] = static_cast<char>(soma & 0xFF);
  g_tam_quadro = 5 + n;
}

int envia_quadro() {
  configura_porta();
  // Lengths and the receive ring are cleared before sending, so bytes left from an earlier
  // exchange are not read as this answer.
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  nSERIALiniciaRX(porta());
  for (int i = 0; i < g_tam_quadro; ++i) {
    const int r = transmite(static_cast<uint8_t>(g_quadro[i]));
    if (r != 0) return r;
  }
  return espera_transmissao();
}

// A line of the answer appended to the output file with a line feed: 0, 44 or 45.
int grava_linha(const char *linha, int n) {
  // The file is opened per line in append mode, so lines pile up across calls until
  // prepara_e_executa removes it.
  std::FILE *f = std::fopen(kArquivoMf, "a");
  if (f == nullptr) return FALHA_MEMORIA;
  // An empty line fails after the open, leaving the file created.
  if (n < 1) {
    std::fclose(f);
    return FALHA_ARQUIVO;
  }
  const size_t escritos = std::fwrite(linha, 1, static_cast<size_t>(n), f);
  const bool lf = std::fputc('\n', f) != EOF;
  const bool ok = std::fclose(f) == 0 && lf && escritos == static_cast<size_t>(n);
  return ok ? 0 : FALHA_ARQUIVO;
}

void esvazia_resposta() {
  ECFIF_tam_resposta_ecf = 0;
  ECFIF_buffer_protocolo[0] = '\0';
  ECFIF_tam_retorno = 0;
  ECFIF_retornado[0] = '\0';
}

int recebe_resposta() {
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  ECFIF_retornado[0] = '\0';
  ECFIF_buffer_protocolo[0] = '\0';
  configura_porta();
  Receptor rx(ECFIF_buffer_protocolo, g_cap_resposta);
  // In line mode each frame is consumed as it arrives, and the buffer only needs to hold one line.
  const bool em_linhas = g_modo_arquivo || DREGLOCAL_chamou_em_disco != 0;
  long prazo = agora() + kPrazoResposta;
  bool erro_de_linha = false;
  // Kept across frame restarts: a status answer taken as the command's own data would report success.
  bool status_pedido = false;
  int linhas = 0;
  for (;;) {
    SERIPC_escalador();
    if (agora() > prazo) {
      esvazia_resposta();
      // A line error seen during the wait outranks both a quiet end and a plain timeout.
      if (erro_de_linha) return FALHA_LINHA;
      // A printer may end a long transfer by falling silent after its last line: what arrived is the answer.
      if (em_linhas && linhas > 0) return 0;
      g_porta_pronta = false;
      return FALHA_TEMPO;
    }
    // Any of the three low error bits drops the frame being received.
    if ((nSERIALerro(porta(), 1) & 0x07) != 0) {
      erro_de_linha = true;
      rx.reinicia_quadro();
    }
    const int c = nSERIALleRX(porta());
    if (c < 0) {
      ECFCOMUM_escalador();
      continue;
    }
    const Receptor::Evento ev = rx.recebe(static_cast<uint8_t>(c));
    // Updated after every byte, so the status mapping and callers see the receiver's current
    // length.
    ECFIF_tam_resposta_ecf = rx.tamanho();
    switch (ev) {
      case Receptor::CONTINUA:
        break;
      case Receptor::FALHA:
        esvazia_resposta();
        return rx.falha();
      case Receptor::FEITO:
        esvazia_resposta();
        // A status request answered without data maps to no row.
        if (!status_pedido) return 0;
        ECFDREG_ultima_falha = FALHA_PADRAO;
        return FALHA_DESCONHECIDA;
      case Receptor::EXCECAO: {
        status_pedido = true;
        // The status request overwrites g_quadro. executa rebuilds the frame from the stored
        // letter and argument, so a repeat still sends the original command.
        monta_quadro('R', "", 0);
        const int r = envia_quadro();
        if (r != 0) {
          esvazia_resposta();
          return FALHA_PORTA;
        }
        // The exception bytes are dropped so the status answer starts at the buffer's start.
        rx.esvazia();
        break;
      }
      case Receptor::QUADRO:
      case Receptor::ULTIMO: {
        const char *linha = ECFIF_buffer_protocolo + rx.inicio_do_quadro();
        const int n = rx.tamanho() - rx.inicio_do_quadro();
        int r = 0;
        // A dump callback that returns non-zero stops the exchange with FALHA_ARQUIVO before the
        // line reaches the file.
        if (DREGLOCAL_chamou_em_disco != 0 && g_linha_dump != nullptr && g_linha_dump(linha) != 0) r = FALHA_ARQUIVO;
        if (r == 0 && g_modo_arquivo) r = grava_linha(linha, n);
        if (r != 0) {
          esvazia_resposta();
          return r;
        }
        if (em_linhas) {
          ++linhas;
          rx.esvazia();
          // Each line renews the deadline, so that a long dump is not cut at 15 s.
          prazo = agora() + kPrazoResposta;
        }
        if (ev == Receptor::QUADRO) break;
        r = transmite(kEot);
        if (r != 0) return r;
        const long limite = agora() + kPrazoEot;
        // The EOT is given up to 5 s to leave; if it has not, the exchange still goes on.
        while (nSERIALstatusTX(porta()) >= 1 && agora() <= limite) {
          SERIPC_escalador();
          ECFCOMUM_escalador();
        }
        if (DREGLOCAL_chamou_em_disco != 0 && g_fim_dump != nullptr && g_fim_dump("") != 0) {
          esvazia_resposta();
          return FALHA_ARQUIVO;
        }
        ECFIF_tam_resposta_ecf = rx.tamanho();
        if (status_pedido) return mapeia_status(ECFIF_buffer_protocolo, ECFIF_tam_resposta_ecf);
        // The answer and the byte after it are copied only when it fits both the caller's limit
        // and the 301 bytes of ECFIF_retornado; otherwise only ECFIF_buffer_protocolo holds it.
        if (ECFIF_tam_resposta_ecf <= ECFIF_maxtam_resposta && ECFIF_tam_resposta_ecf < ECFDREG_TAM_RETORNADO) {
          std::memcpy(ECFIF_retornado, ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf) + 1);
          ECFIF_tam_retorno = ECFIF_tam_resposta_ecf;
        }
        return 0;
      }
    }
  }
}

// After a good exchange: DSR high within 30 s, else the port is set up again next time.
void espera_dsr() {
  const long prazo = agora() + kPrazoDsr;
  // Only reached after a successful exchange; a timeout forces the port to be set up again and
  // does not change the result.
  while (!dsr()) {
    if (agora() > prazo) {
      g_porta_pronta = false;
      return;
    }
    SERIPC_escalador();
    ECFCOMUM_escalador();
  }
}

int executa() {
  // ECFIF_repete called before any command, or after libera, has no buffers and fails here.
  if (g_quadro == nullptr || ECFIF_buffer_protocolo == nullptr) return FALHA_MEMORIA;
  monta_quadro(g_letra, g_argumento, g_tam_argumento);
  int r = envia_quadro();
  if (r == 0) r = recebe_resposta();
  if (r == 0) espera_dsr();
  return r;
}

void libera() {
  // Capacities are zeroed with the blocks so cresce allocates again on the next command.
  ZALLOC_libera(&g_quadro);
  ZALLOC_libera(&g_argumento);
  ZALLOC_libera(&ECFIF_buffer_protocolo);
  g_cap_quadro = g_cap_argumento = g_cap_resposta = 0;
}

int prepara_e_executa(int letra, const char *argumento) {
  // Any non-letter, including zero, is refused before any buffer is touched.
  if (!((letra >= 'A' && letra <= 'Z') || (letra >= 'a' && letra <= 'z'))) return FALHA_NAO_SUPORTADO;
  const size_t n = argumento != nullptr ? std::strlen(argumento) : 0;
  // The frame's length byte tells at most 255.
  if (n > ECFDREG_MAX_ARGUMENTO) return FALHA_TAMANHO;
  const int tam = static_cast<int>(n);
  g_modo_arquivo = false;
  int resposta = 7 + extra_de(letra);
  // File mode applies only outside the dump. The old file is removed so the lines start afresh,
  // and 70 bytes are added to the answer buffer.
  if (tam > 0 && letra == 'i' && argumento[0] == 'S' && DREGLOCAL_chamou_em_disco == 0) {
    resposta += kExtraArquivo;
    g_modo_arquivo = true;
    std::remove(kArquivoMf);
  }
  // A 100-byte argument gives a frame of 105 and a copy of 101; shorter arguments get the
  // minimums.
  const int quadro = 5 + tam > kMinQuadro ? 5 + tam : kMinQuadro;
  const int copia = tam + 1 > kMinArgumento ? tam + 1 : kMinArgumento;
  if (resposta < kMinResposta) resposta = kMinResposta;
  if (!cresce(&g_quadro, &g_cap_quadro, quadro) || !cresce(&g_argumento, &g_cap_argumento, copia) ||
      !cresce(&ECFIF_buffer_protocolo, &g_cap_resposta, resposta)) {
    // A failure in any of the three allocations frees all of them.
    libera();
    return FALHA_MEMORIA;
  }
  ECFIF_ultimo_comando = letra;
  g_letra = letra;
  for (int i = 0; i < tam; ++i) {
    // Each character goes through ECFIF_ajusta_carac; the length stays that of the caller's
    // string.
    g_argumento[i] = static_cast<char>(ECFIF_ajusta_carac(static_cast<uint8_t>(argumento[i])));
  }
  g_argumento[tam] = '\0';
  g_tam_argumento = tam;
  return executa();
}

}  // namespace

void define_dump(TrataLinha linha, TrataLinha fim) {
  g_linha_dump = linha;
  g_fim_dump = fim;
}

int mapeia_status(const char *status, int n) {
  for (const Status &s : kStatus) {
    // The first matching row decides; when nothing matches, FALHA_PADRAO is stored and
    // FALHA_DESCONHECIDA returned.
    if (s.posicao < n && status[s.posicao] == s.caracter) {
      ECFDREG_ultima_falha = s.codigo;
      return s.codigo;
    }
  }
  ECFDREG_ultima_falha = FALHA_PADRAO;
  return FALHA_DESCONHECIDA;
}

}  // namespace dataregis

using namespace dataregis;

extern "C" {

int ECFDREG_exec(int comando) { return ECFDREG_exec_argum(comando, nullptr); }
int ECFDREG_exec_argum(int comando, const char *argumento) { return ECFDREG_exec_argum_(comando, argumento); }

int ECFDREG_exec_argum_(int comando, const char *argumento) {
  ECFIF_envelope_inicia();
  const int r = prepara_e_executa(comando, argumento);
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_repete(void) {
  ECFIF_envelope_inicia();
  // The stored letter and adjusted argument are sent again. g_modo_arquivo keeps its value and the
  // file is not removed, so file-mode lines append after the earlier ones.
  const int r = executa();
  ECFIF_envelope_termina();
  return r;
}

void ECFIF_libera_memoria(void) { libera(); }
void ECFIF_fim_protocolo(void) { ECFIF_libera_memoria(); }
int ECFIF_envelope_suportado(void) { return 1; }

int ECFDREG_le_bcd2(int posicao) {
  // Bounds are checked against the buffer's capacity, not the answer's length, and out of range
  // gives 0; "45" at posicao gives 0x45.
  if (ECFIF_buffer_protocolo == nullptr || posicao < 0 || posicao + 1 >= g_cap_resposta) return 0;
  const int alto = ECFIF_buffer_protocolo[posicao] & 0x0F;
  const int baixo = ECFIF_buffer_protocolo[posicao + 1] & 0x0F;
  return (alto << 4) | baixo;
}

}  // extern "C"
