// Native commands handed to an outside redirector as message files in a shared directory: a request written under
// a work name and renamed, the answer renamed to a work name before it is read; waits on a stable clock.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fpnativa.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvfpnative.h"

extern "C" {
// With bit 0 set and ECFIF_redir_ativo2 nonzero, commands are sent through the redirector instead
// of the serial line.
int32_t ECFIF_redir_ativo1 = 0;
int32_t ECFIF_redir_ativo2 = 1;
// The shared directory for message files; only its first 255 characters are used in file names.
char ECFIF_redir_local[256] = "";
int32_t ECFARQ_retardo_inexist = 0;
}

namespace nativo {

namespace {

constexpr int kMaxDiretorio = 255;
constexpr long kPrazoPedido = 15;
constexpr int kPrazoResposta = 30;
// An answer carrying more data than this fails ECFARQ_recebeu_msg's capacity check, so it is never
// accepted.
constexpr int kCapacidadeResposta = 127;

enum : int {
  FALHA_CABECALHO = 31, FALHA_NUMERO = 33, FALHA_TEMPO = 37, FALHA_AUSENTE = 39, FALHA_CRIA = 81, FALHA_GRAVA = 82
};

// The message number of the last request. It is incremented before each request, wraps from 255 to
// 0, and the answer must carry the same number.
uint8_t g_mensagem = 0;

// The clock in whole seconds read until three readings agree (at most three tries, then one reading as it comes),
// so that a second that turns between two reads does not shorten a wait.
long relogio_estavel() {
  for (int i = 0; i < 3; ++i) {
    sched_yield();
    const long a = static_cast<long>(BIOSRTC_tempo_sistema(nullptr));
    const long b = static_cast<long>(BIOSRTC_tempo_sistema(nullptr));
    const long c = static_cast<long>(BIOSRTC_tempo_sistema(nullptr));
    if (a == b && b == c) return a;
  }
  return static_cast<long>(BIOSRTC_tempo_sistema(nullptr));
}

void espera_aplicacao() { ECFCOMUM_escalador(); }

}  // namespace

}  // namespace nativo

extern "C" {

int32_t *ECFARQ_aponta_retardo_inexist(void) { return &ECFARQ_retardo_inexist; }

char *ECFARQ_monta_nome(const char *diretorio, int numero, char *saida) {
  // A null or empty directory gives the bare file name. A '/' is added only when the directory
  // does not already end with one.
  const size_t n = diretorio != nullptr ? strnlen(diretorio, nativo::kMaxDiretorio) : 0;
  if (n > 0) std::memcpy(saida, diretorio, n);
  size_t k = n;
  if (n > 0 && saida[n - 1] != '/') saida[k++] = '/';
  // The number is brought into 0 to 9999, negatives included. For example, 20 gives
  // "QQQQ0020.XXX", and -1 gives ((-1 % 10000) + 10000) % 10000 = 9999, so "QQQQ9999.XXX".
  std::snprintf(saida + k, ECFARQ_TAM_NOME - k, "QQQQ%04d.XXX", ((numero % 10000) + 10000) % 10000);
  return saida;
}

int ECFARQ_arquivo_existe(const char *caminho) { return caminho != nullptr && access(caminho, F_OK) == 0 ? 1 : 0; }

int ECFARQ_existe(const char *diretorio, int numero) {
  char nome[ECFARQ_TAM_NOME];
  return ECFARQ_arquivo_existe(ECFARQ_monta_nome(diretorio, numero, nome));
}

int ECFARQ_apaga(const char *diretorio, int numero) {
  char nome[ECFARQ_TAM_NOME];
  return std::remove(ECFARQ_monta_nome(diretorio, numero, nome));
}

int ECFARQ_cria_sinalizador(const char *diretorio, int numero) {
  char nome[ECFARQ_TAM_NOME];
  ECFARQ_monta_nome(diretorio, numero, nome);
  if (ECFARQ_arquivo_existe(nome)) return 0;
  std::FILE *f = std::fopen(nome, "wb");
  if (f == nullptr) return 0;
  std::fputc('\n', f);
  return std::fclose(f);
}

void ECFARQ_executa_retardo(int vezes) {
  for (int i = 0; i < vezes; ++i) {
    sched_yield();
    usleep(1000);
  }
}

int ECFARQ_envia_msg(const char *diretorio, int trabalho, int final, char cabecalho[8], const char *dados,
                     int tamanho, int espera, ECFARQ_PFUNC_ESPERA gancho) {
  using namespace nativo;
  char nome_trabalho[ECFARQ_TAM_NOME], nome_final[ECFARQ_TAM_NOME];
  ECFARQ_monta_nome(diretorio, trabalho, nome_trabalho);
  ECFARQ_monta_nome(diretorio, final, nome_final);
  // A negative length is written as an empty message.
  if (tamanho < 0) tamanho = 0;
  std::FILE *f = std::fopen(nome_trabalho, "wb");
  if (f == nullptr) return FALHA_CRIA;
  cabecalho[0] = static_cast<char>(ECFARQ_INICIO);
  cabecalho[5] = static_cast<char>(tamanho & 0xFF);
  cabecalho[6] = static_cast<char>((tamanho >> 8) & 0xFF);
  // The header check is the message number XOR the low length byte. For example, number 5 with
  // length 3 gives 6. The high length byte is not covered.
  cabecalho[7] = static_cast<char>(cabecalho[1] ^ cabecalho[5]);
  const char fim = static_cast<char>(ECFARQ_FIM);
  const bool escrito = std::fwrite(cabecalho, 1, ECFARQ_TAM_CABECALHO, f) == ECFARQ_TAM_CABECALHO &&
                       (tamanho == 0 || std::fwrite(dados, 1, static_cast<size_t>(tamanho), f) == static_cast<size_t>(tamanho)) &&
                       std::fwrite(&fim, 1, 1, f) == 1;
  // The close's result is checked too, because a buffered write can fail only when the file is
  // closed.
  if (std::fclose(f) != 0 || !escrito) return FALHA_GRAVA;
  // The request appears under its final name only by rename, after it is fully written. Any file
  // already under that name is removed first.
  std::remove(nome_final);
  if (std::rename(nome_trabalho, nome_final) != 0) return FALHA_GRAVA;
  if (espera == 0) return 0;
  // The request counts as taken once the redirector removes the final file. The hook runs between
  // checks until the 15 s deadline.
  const long prazo = relogio_estavel() + kPrazoPedido;
  for (;;) {
    sched_yield();
    if (!ECFARQ_arquivo_existe(nome_final)) return 0;
    if (gancho != nullptr) gancho();
    if (relogio_estavel() > prazo) return FALHA_TEMPO;
  }
}

int ECFARQ_recebeu_msg(const char *trabalho, const char *chegada, unsigned char cabecalho[8], char *dados,
                       int capacidade) {
  sched_yield();
  if (!ECFARQ_arquivo_existe(chegada)) return 0;
  // The arrival is moved to the work name before reading, so the file read is no longer under the
  // arrival name. A failed rename returns 0 without reading.
  std::remove(trabalho);
  if (std::rename(chegada, trabalho) != 0) return 0;
  std::FILE *f = std::fopen(trabalho, "rb");
  if (f == nullptr) return 0;
  // Each later step runs only if the earlier ones passed. A length above the capacity therefore
  // never reads into dados; for example, length 200 with capacity 127 fails before any data is
  // read.
  bool valido = std::fread(cabecalho, 1, ECFARQ_TAM_CABECALHO, f) == ECFARQ_TAM_CABECALHO &&
                cabecalho[0] == ECFARQ_INICIO && (cabecalho[1] ^ cabecalho[5]) == cabecalho[7];
  const int tamanho = cabecalho[5] | cabecalho[6] << 8;
  valido = valido && tamanho <= capacidade;
  valido = valido && (tamanho == 0 || std::fread(dados, 1, static_cast<size_t>(tamanho), f) == static_cast<size_t>(tamanho));
  valido = valido && std::fgetc(f) == ECFARQ_FIM;
  std::fclose(f);
  // The work file is removed whether the message was valid or not, so a damaged message is dropped
  // and never read again.
  std::remove(trabalho);
  return valido ? 1 : 0;
}

int ECFARQ_espera_msg(const char *diretorio, int trabalho, int chegada, const char pedido[8],
                      unsigned char cabecalho[8], char *dados, int capacidade, ECFARQ_PFUNC_ESPERA gancho,
                      int segundos) {
  char nome_trabalho[ECFARQ_TAM_NOME], nome_chegada[ECFARQ_TAM_NOME];
  ECFARQ_monta_nome(diretorio, trabalho, nome_trabalho);
  ECFARQ_monta_nome(diretorio, chegada, nome_chegada);
  const long prazo = nativo::relogio_estavel() + segundos;
  for (;;) {
    sched_yield();
    // An answer carrying another message number is read and discarded, and the wait goes on until
    // the deadline.
    if (ECFARQ_recebeu_msg(nome_trabalho, nome_chegada, cabecalho, dados, capacidade) != 0 &&
        cabecalho[1] == static_cast<unsigned char>(pedido[1])) {
      return 0;
    }
    if (nativo::relogio_estavel() > prazo) return nativo::FALHA_TEMPO;
    if (gancho != nullptr) gancho();
  }
}

int ECFARQ_exec_arg(int comando, const char *texto) {
  using namespace nativo;
  const char *dir = ECFIF_redir_local;
  // Without the presence file nothing is written and the call returns 39.
  if (!ECFARQ_existe(dir, ECFARQ_SINALIZADOR)) return FALHA_AUSENTE;
  char pedido[ECFARQ_TAM_CABECALHO] = {};
  // Pre-increment, so the first request carries message number 1.
  pedido[1] = static_cast<char>(++g_mensagem);
  pedido[2] = static_cast<char>(ECFIF_porta_serial & 0xFF);
  pedido[3] = static_cast<char>(comando);
  const int n = texto != nullptr ? static_cast<int>(std::strlen(texto)) : 0;
  nativa::limpa_resposta();
  // The request is written as file 11 and renamed to 10. The answer is expected as file 20 and is
  // read after being renamed to 22.
  int r = ECFARQ_envia_msg(dir, ECFARQ_PEDIDO_ESCRITO, ECFARQ_PEDIDO, pedido, texto, n, 1, espera_aplicacao);
  unsigned char resposta[ECFARQ_TAM_CABECALHO] = {};
  char dados[kCapacidadeResposta];
  if (r == 0) {
    r = ECFARQ_espera_msg(dir, ECFARQ_RESPOSTA_LIDA, ECFARQ_RESPOSTA, pedido, resposta, dados, kCapacidadeResposta,
                          espera_aplicacao, kPrazoResposta);
  }
  if (r == 0 && (resposta[0] != ECFARQ_INICIO || (resposta[1] ^ resposta[5]) != resposta[7])) r = FALHA_CABECALHO;
  if (r == 0 && resposta[1] != static_cast<unsigned char>(pedido[1])) r = FALHA_NUMERO;
  if (r != 0) {
    // Gone until it announces itself again.
    ECFARQ_apaga(dir, ECFARQ_SINALIZADOR);
    return r;
  }
  // The data length comes from header bytes 5 and 6. The command's result is the answer code in
  // byte 4.
  nativa::guarda_resposta(reinterpret_cast<const uint8_t *>(dados), resposta[5] | resposta[6] << 8);
  return resposta[4];
}

}  // extern "C"
