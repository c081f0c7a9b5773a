// The Daruma serial driver as its sources share it: the persistent block, the link and the executor, the
// information reads, the options, the pending operations and the log bits.
#ifndef DARUMASER_INTERNAL_H
#define DARUMASER_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "fpcomum.h"
#include "fpserial.h"
#include "pvfpdarumaser.h"
#include "pvfplog.h"

namespace darumaser {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[49];
};

// A payment kept for a linked receipt.
struct Guardado {
  int32_t forma;     // payment-form index
  char coo[7];       // the COO read after the payment
  char valor[13];    // 12 zero-padded digits
};

struct Bloco {
  Linha publicidade[8];
  Linha descritivas[4];
  uint8_t qtd_guardados;
  uint8_t verao_pendente;  // VERAO_*
  Guardado guardados[30];
  char cons_documento[21];
  char cons_nome[31];
  char cons_endereco[76];
  char linhas[481];
  int32_t numero_cnf;
  uint8_t livre[295];
  uint8_t cnf_aberto;
  uint8_t dia_aberto;      // DIA_ABERTO after the day's opening
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 50, "line slot");
static_assert(sizeof(Guardado) == 24 && offsetof(Guardado, coo) == 4 && offsetof(Guardado, valor) == 11, "payment");
static_assert(offsetof(Bloco, descritivas) == 400, "block");
static_assert(offsetof(Bloco, qtd_guardados) == 600, "block");
static_assert(offsetof(Bloco, verao_pendente) == 601, "block");
static_assert(offsetof(Bloco, guardados) == 602, "block");
static_assert(offsetof(Bloco, cons_documento) == 1322, "block");
static_assert(offsetof(Bloco, cons_nome) == 1343, "block");
static_assert(offsetof(Bloco, cons_endereco) == 1374, "block");
static_assert(offsetof(Bloco, linhas) == 1450, "block");
static_assert(offsetof(Bloco, numero_cnf) == 1931, "block");
static_assert(offsetof(Bloco, cnf_aberto) == 2230, "block");
static_assert(offsetof(Bloco, dia_aberto) == 2231, "block");
static_assert(sizeof(Bloco) == ECFDARUMA_TAM_BLOCO, "block size");

enum : uint8_t { VERAO_NADA = 0, VERAO_ENTRA = 1, VERAO_SAI = 2 };
enum : uint8_t { DIA_ABERTO = 2 };

Bloco &bloco();
void marca_alterado();

// ---- Log bits ---------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FALHA = 0x01,      // link failures, errors, warnings, "tratado como OK", the protocol text
  LOG_DETALHE = 0x02,    // entries, good results, the configuration
  LOG_QUADRO = 0x04,     // the frames as dumps, information requests
  LOG_ATO = 0x10,        // results of some entries, regulatory records
  LOG_ENTRADA = 0x20,    // "..." of some entries
};
using fpcomum::log;
using fpcomum::ou_null;

extern fpcomum::Driver driver;

// ---- Failure codes ----------------------------------------------------------------------------------------

enum : int {
  FALHA_GERAL = 1, FALHA_ARGUMENTO = 2, FALHA_NAO_SUPORTADO = 15, FALHA_FORA = 19, FALHA_MODELO_VAZIO = 29,
  FALHA_ECO = 30, FALHA_TAMANHO = 32, FALHA_PORTA = 36, FALHA_TEMPO = 37, FALHA_MODELO = 39, FALHA_LINHA = 40,
  FALHA_BCC = 41, FALHA_SEM_MEMORIA = 44, FALHA_ARQUIVO = 45, FALHA_EXCESSO = 46, FALHA_PADRAO = 177,
  FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

// ---- Pending operations -----------------------------------------------------------------------------------

enum Pendente : int32_t {
  PEND_NADA = 0, PEND_FIM_RELAT = 1, PEND_FIM_CNF_VINC = 2, PEND_ABRE_COM_RELAT = 3, PEND_FIM_CNF = 4,
  PEND_FIM_VENDA = 5, PEND_LE_FABRICACAO = 6, PEND_LE_RELOGIO = 7, PEND_REDUCAO_Z = 8
};
void zera_pendente();
void marca_pendente(int32_t codigo);
int32_t pendente();

// ---- Link (ligacao.cpp) -----------------------------------------------------------------------------------

// The three protocol buffers, allocated together; false (none kept) when one cannot be had.
bool aloca_buffers();
void libera_buffers();
bool tem_quadro();
char *buffer_argumentos();   // 651 bytes
// The command the next frame carries.
void prepara(uint8_t inicio, int tipo, int numero, bool captura, const char *arquivo_captura);
void monta_quadro();
int envia_e_recebe();
int consulta_atuais();
// The port is set up again by the next exchange.
void porta_desconfigurada();
// The DSR wait after a good exchange (30 s; the port is set up again when it stays off).
void espera_dsr();
// The protocol log text: reset, one byte, the text.
void inicia_texto_log();
void acrescenta_texto_log(uint8_t byte);
const char *texto_log();

// Fiscal-memory line mode: each report line goes to the handler (false stops the reading: 45).
using TrataLinha = bool (*)(const char *linha, int tamanho);
void modo_linhas(TrataLinha trata);
// Block transfer of the next command: the header's type, the file, the progress callback and its label.
void modo_bloco(int tipo, const char *arquivo, ECFIF_PFUNC_PROGRESSO progresso, const char *rotulo);

// ---- Executor (executor.cpp) ------------------------------------------------------------------------------

int executa(int tipo, int numero, const char *argumentos = nullptr);
// The answer as received, "" before any.
const char *resposta();
// The error number of the last mapped answer.
int ultimo_erro();
// Error mapping of a 'C' or 'F' answer (called by the receiver).
int trata_erro();
// The answer just mapped was met with error 140 and replaced by that of the command sent again (read once).
bool reenviado();
// Seconds of waiting that keep the application's hook running.
void espera_segundos(int segundos);
void retardo(long milissegundos);

// ---- State (estado.cpp) -----------------------------------------------------------------------------------

struct Opcoes {
  int32_t filtra;
  int32_t gaveta_invertida;
  uint8_t modo_vb;
  int32_t papel;
  uint8_t multiplic;
  uint8_t fonte_vb;
  int32_t acerta_relogio;
};
Opcoes &opcoes();
// The paper test on a status answer (character 4, and the "PAPEL=" option).
bool papel_acabou(const char *status);
// What ECFIF_versao learned: the initial-GT byte and the guillotine.
uint8_t gt_inicial();
int guilhotina();
// The firmware gate (read once) and the multiplication mode it allows.
bool versao_superior();
int multiplicacao();

// ---- Sale and documents (venda.cpp, documentos.cpp) -------------------------------------------------------

// A value without its leading '0'.
std::string sem_zeros(const char *valor);
// Right-aligned in largura, zero-filled, blanks turned to '0'; a longer text keeps its last characters.
std::string numerico(const char *texto, int largura);
// Blank-padded or cut to largura.
std::string texto(const char *texto, int largura);
// The consumer fields as the openings send them: each (when present) padded to 20, 30 and 75, each ended by 0xFF.
std::string campos_consumidor(const char *documento, const char *nome, const char *endereco);
// A stored consumer field (1 document, 2 name, 3 address), null when empty; all three cleared.
const char *consumidor(int campo);
void limpa_consumidor();
char *campo_do_consumidor(int campo);
// The closing lines of eight promotional texts (null: none), ended by 0xFF; the used promotional slots' texts.
std::string linhas_de_fechamento(const char *const linhas[8]);
void textos_promocionais(const char *linhas[8]);
void limpa_publicidade();

// ---- Informations (informacoes.cpp) -----------------------------------------------------------------------

void libera_cache();

}  // namespace darumaser

#endif
