// The Epson serial driver as its sources share it: the persistent block, the link and the command executor, the
// printer's records, the options, the replay numbers and the log bits.
#ifndef EPSONSER_INTERNAL_H
#define EPSONSER_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fpcomum.h"
#include "pvecfif.h"
#include "pvfpepsonser.h"
#include "pvfplog.h"

namespace epsonser {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[51];
};

// A payment that a linked non-fiscal receipt may refer to.
struct Vinculavel {
  int32_t forma;
  char valor[14];   // 13 digits
  char coo[7];      // 6 digits
};

struct Bloco {
  Linha publicidade[8];
  Linha descritivas[4];
  uint8_t qtd_vinculaveis;
  uint8_t verao_pendente;   // VERAO_*
  Vinculavel vinculaveis[30];
  char cons_documento[21];
  char cons_nome[31];
  char cons_endereco[80];   // its characters from 40 on are the address's second line
  char linhas[750];         // lines of 50 characters waiting to be printed
  uint8_t reservado1[2];
  int32_t numero_cnf;       // the argument of the last ECFIF_inicia_cnf
  uint8_t cnf_aberto;
  uint8_t dia_aberto;       // 2 once the day was opened, 0 after a reduction
  uint8_t reservado2[2];
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 52, "line slot");
static_assert(sizeof(Vinculavel) == ECFEPSON_TAM_VINCULAVEL && offsetof(Vinculavel, valor) == 4 &&
                  offsetof(Vinculavel, coo) == 18,
              "linkable payment");
static_assert(offsetof(Bloco, descritivas) == 416, "block");
static_assert(offsetof(Bloco, qtd_vinculaveis) == 624, "block");
static_assert(offsetof(Bloco, verao_pendente) == 625, "block");
static_assert(offsetof(Bloco, vinculaveis) == 626, "block");
static_assert(offsetof(Bloco, vinculaveis) + 29 * sizeof(Vinculavel) == 626 + 25 * 29, "block");
static_assert(offsetof(Bloco, cons_documento) == 1376, "block");
static_assert(offsetof(Bloco, cons_nome) == 1397, "block");
static_assert(offsetof(Bloco, cons_endereco) == 1428, "block");
static_assert(offsetof(Bloco, linhas) == 1508, "block");
static_assert(offsetof(Bloco, numero_cnf) == 2260, "block");
static_assert(offsetof(Bloco, cnf_aberto) == 2264, "block");
static_assert(offsetof(Bloco, dia_aberto) == 2265, "block");
static_assert(sizeof(Bloco) == ECFEPSON_TAM_BLOCO, "block size");

enum : uint8_t { VERAO_NENHUM = 0, VERAO_ENTRA = 1, VERAO_SAI = 2 };
constexpr uint8_t kDiaAberto = 2;
constexpr int kMaxVinculaveis = 30;
constexpr int kTamLinhas = 749;     // characters of the line buffer
constexpr int kLarguraLinha = 50;   // one buffered line

Bloco &bloco();
void marca_alterado();
void esvazia_vinculaveis();

// ---- Log bits ---------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FALHA = 0x01,     // failures, "tratado como OK", the notable lines
  LOG_ENTRADA = 0x02,   // entries and their results
  LOG_CAMPOS = 0x04,    // the answer's fields
  LOG_QUADRO = 0x08,    // frames as dumps, ACK
  LOG_COMANDO = 0x10,   // "#%04X-%04X", Ato COTEPE lines, bar codes
  LOG_DETALHE = 0x20    // executor details, item counts, the LMFC handling
};
using fpcomum::log;
using fpcomum::ou_null;

extern fpcomum::Driver driver;

// ---- Replay -----------------------------------------------------------------------------------------------

enum Repeticao : int32_t {
  REP_NADA = 0, REP_FIM_RELAT = 1, REP_FIM_CNF_VINC = 2, REP_ABRE_COM_RELAT = 3, REP_FIM_CNF = 4,
  REP_FIM_VENDA = 5, REP_INICIA_CNF = 6, REP_INICIO_VENDA = 7, REP_LE_FABRICACAO = 8, REP_LE_RELOGIO = 9
};
void zera_repeticao();
void marca_repeticao(int32_t numero);

// ---- Failure codes ----------------------------------------------------------------------------------------

enum : int {
  FALHA_GERAL = 1, FALHA_ARGUMENTO = 2, FALHA_ASSINATURA = 4, FALHA_SEM_DIA = 5, FALHA_PAPEL = 11,
  FALHA_IMPRESSORA = 12, FALHA_NAO_SUPORTADO = 15, FALHA_DIA = 16, FALHA_INDICE = 19, FALHA_DOCUMENTO = 24,
  FALHA_MODELO = 29, FALHA_RELOGIO = 30, FALHA_DESCONHECIDA = 34, FALHA_LIGACAO = 36, FALHA_TEMPO = 37,
  FALHA_VERSAO = 39, FALHA_POUCOS_CAMPOS = 42, FALHA_MEMORIA = 44, FALHA_CHEQUE = 61, FALHA_CMC7 = 69,
  FALHA_TAMPA = 71, FALHA_PROGRAMA = 81, FALHA_GRAVA = 82, FALHA_LE = 83
};

// ---- Link (ligacao.cpp) -----------------------------------------------------------------------------------

int porta();
// One exchange of the message under construction: sent (or the last one sent again), its answer waited for.
// 0 complete, 36 failed, 37 no answer in time.
int envia_comando();      // 0 sent, 2 time-out, 1 other failure
int reenvia_comando();    // 0 sent, 1 failed
int recebe_quadro();      // 0, 36, 37
// The held answer's fields.
int conta_campos();
int pega_campo(char *saida, int capacidade, int *tamanho, int campo);   // 0 or the reader's code
void loga_campos(int n);
// The port handed over: the next exchange sets it up again.
void porta_desconfigurada();

// ---- Executor (executor.cpp) -------------------------------------------------------------------------------

// The printer-status and fiscal-status bytes of the last answer (the work buffer's bytes 0 to 3) and its data.
const uint8_t *resposta();
int tam_resposta();
uint8_t status_impressora(int byte);   // byte 0 or 1
uint8_t status_fiscal(int byte);       // byte 0 or 1 (bytes 2 and 3 of the answer)
int documento_aberto();                // the low nibble of fiscal-status byte 1
bool sem_papel();
// A command with its fields: started (2 when it cannot be), the fields added by monta (0, or 2 when one does
// not fit), run with ECFEPSON_exec.
template <typename F>
int comando(int codigo, int extensao, F monta) {
  if (ECFEPSON_inicia_comando(codigo, extensao) != 0) return FALHA_ARGUMENTO;
  if (monta() != 0) return FALHA_ARGUMENTO;
  return ECFEPSON_exec(codigo);
}
// Two digits of the answer as a BCD byte, and as a number.
uint8_t le_bcd2(int posicao);
int le_numero2(int posicao);
// A field of at most 40 characters, each through ECFIF_ajusta_carac, blank-filled to largura (an empty or null
// text gives an empty field; one beginning with '!' is ESC 0x05 and largura - 2 characters of the rest).
int acrescenta_campo_texto(const char *texto, int largura);
// Texts through ECFIF_ajusta_carac, cut at largura and blank-filled (without the expanded form).
int acrescenta_campo_fixo(const char *texto, int largura);
// ECFIF_tam_resposta_ecf set to 0 (a download ended).
void esquece_resposta();

// ---- State and options (estado.cpp) ------------------------------------------------------------------------

struct Opcoes {
  int32_t acerta_relogio;
  int32_t autent_por_cima;
  int32_t autent_vertical;
  int32_t gaveta_fechada;
  int32_t lmfc_auto;
  int32_t regitem_1linha;
  int32_t multiplic;    // its low byte counts
  int32_t papel;
  int32_t veloc;        // its low 16 bits count
  int32_t tipo_codbar;
  int32_t altura_codbar;
  int32_t largura_codbar;
  int32_t proibe_codbar;
};
Opcoes &opcoes();
bool modelo_um_de(std::initializer_list<int32_t> modelos);
// The COO-of-day file "EPSCOOIN.TXT": the present COO advanced n times; 0 or a failure.
int grava_coo_do_dia(int n);
// The summer time wanted on (1) or off (0).
int muda_verao(int entra);
// The version record (129 bytes) into v and the firmware version it gives; -1 when it cannot be read.
int le_versao_firmware(uint8_t *v);

// ---- Information (informacoes.cpp) ------------------------------------------------------------------------

// A record into destino: the command with extension 0, s bytes from 6 + k * s of the answer (zeros after a short
// answer); 0, the command's result, or -1 when the answer has nothing at that place.
int le_registro(uint8_t *destino, int s, int codigo, int k);
int le_sensores(int selecao);
// The printer number of the user record packed by ECFIF_le_fabricacao (two BCD bytes).
const uint8_t *numero_do_ecf();
void limpa_numero_do_ecf();

// ---- Sale and documents (venda.cpp, documentos.cpp) --------------------------------------------------------

int le_contador_itens(int *itens);
int envia_id_aplicacao();
int espera_impressora_livre();
int dispara_impressao_linhas();
void esvazia_linhas();
int copia_texto(char *saida, const char *texto, int n);

// ---- Readings and memories (leituras.cpp, memoria.cpp) -----------------------------------------------------

int reducao_z(const char *data, const char *hora);
int le_coo_do_dia(char *texto);
int le_mf_em_disco(const char *faixa, ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                   int primeira, int seguinte);

void retardo_ms(long ms);
void espera_segundos(int segundos);

}  // namespace epsonser

#endif
