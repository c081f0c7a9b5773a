// The KQV driver as its sources share it: the persistent block, the link and the command executor, the readers
// of named registers, the model, the options, the replay numbers and the log bits.
#ifndef KQV_INTERNAL_H
#define KQV_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "fpcomum.h"
#include "fpserial.h"
#include "pvfpkqv.h"
#include "pvfplog.h"

namespace kqv {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[49];
};

// A card payment waiting for its linked receipt.
struct Vinculavel {
  int32_t forma;     // the printer's payment-form code
  char coo[7];       // 6 digits, zero-filled
  char valor[12];    // the amount without its leading zeros
};

struct Bloco {
  Linha publicidade[8];
  Linha descritivas[4];
  uint8_t qtd_vinculaveis;
  Vinculavel vinculaveis[30];
  char item_codigo[14];
  char item_descricao[201];
  char item_quantidade[8];
  char item_unidade[3];
  char item_preco[12];
  char item_tributo[4];
  int32_t pag_forma;
  char pag_valor[12];
  char pag_texto1[49];
  char pag_texto2[49];
  char cons_identificacao[30];
  char cons_nome[31];
  char cons_endereco[81];
  char linhas[593];
  int32_t item_numero;
  int32_t tipo_relatorio;
  int32_t codigo_cnf;
  char valor[12];
  uint8_t livre[261];
  uint8_t documento;   // DOC_*
  uint8_t dia;         // DIA_*
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 50, "line slot");
static_assert(sizeof(Vinculavel) == 23 && offsetof(Vinculavel, coo) == 4 && offsetof(Vinculavel, valor) == 11,
              "linkable payment");
static_assert(offsetof(Bloco, descritivas) == 400, "block");
static_assert(offsetof(Bloco, qtd_vinculaveis) == 600, "block");
static_assert(offsetof(Bloco, vinculaveis) == 601, "block");
static_assert(offsetof(Bloco, item_codigo) == 1291, "block");
static_assert(offsetof(Bloco, item_descricao) == 1305, "block");
static_assert(offsetof(Bloco, item_quantidade) == 1506, "block");
static_assert(offsetof(Bloco, item_unidade) == 1514, "block");
static_assert(offsetof(Bloco, item_preco) == 1517, "block");
static_assert(offsetof(Bloco, item_tributo) == 1529, "block");
static_assert(offsetof(Bloco, pag_forma) == 1533, "block");
static_assert(offsetof(Bloco, pag_valor) == 1537, "block");
static_assert(offsetof(Bloco, pag_texto1) == 1549, "block");
static_assert(offsetof(Bloco, pag_texto2) == 1598, "block");
static_assert(offsetof(Bloco, cons_identificacao) == 1647, "block");
static_assert(offsetof(Bloco, cons_nome) == 1677, "block");
static_assert(offsetof(Bloco, cons_endereco) == 1708, "block");
static_assert(offsetof(Bloco, linhas) == 1789, "block");
static_assert(offsetof(Bloco, item_numero) == 2382, "block");
static_assert(offsetof(Bloco, tipo_relatorio) == 2386, "block");
static_assert(offsetof(Bloco, codigo_cnf) == 2390, "block");
static_assert(offsetof(Bloco, valor) == 2394, "block");
static_assert(offsetof(Bloco, livre) == 2406, "block");
static_assert(offsetof(Bloco, documento) == 2667, "block");
static_assert(offsetof(Bloco, dia) == 2668, "block");
static_assert(sizeof(Bloco) == ECFKQV_TAM_BLOCO, "block size");

// Document the driver opened (byte 2667) and the day mark (byte 2668).
enum : uint8_t { DOC_NENHUM = 0, DOC_CNF = 2, DOC_VINCULADO = 4, DOC_CUPOM = 8 };
enum : uint8_t { DIA_VISTO_FECHADO = 0, DIA_VISTO_ABERTO = 16 };

constexpr int kMaxVinculaveis = 30;

Bloco &bloco();
void marca_alterado();   // sets the changed bit of ECFIF_nvmem
void muda_documento(uint8_t documento);
void muda_dia(uint8_t dia);
void limpa_consumidor();
void limpa_vinculaveis();  // the queue of payments waiting for a linked receipt, and its count
void limpa_valor();        // the kept amount of a discount, surcharge or non-fiscal item

// ---- Log bits ---------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FALHA = 0x01,      // link failures, refusals, "tratado como OK", model lines
  LOG_DETALHE = 0x02,    // waits, good results of commands, pode_* lines
  LOG_RESULTADO = 0x10,  // "()=%d." of the entries
  LOG_ENTRADA = 0x20,    // "..." of the entries, the fields read, the frames as escaped text
  LOG_QUADRO = 0x40      // the frames as text dumps
};
using fpcomum::log;
using fpcomum::ou_null;

extern fpcomum::Driver driver;

// ---- Replay -----------------------------------------------------------------------------------------------

enum Repeticao : int32_t {
  REP_NADA = 0, REP_ABRE = 1, REP_ABRE_COM_RELAT = 2, REP_C85_ABRIR_RELATORIO = 3, REP_ABRE_GAVETA = 4,
  REP_CANC_ANTERIOR = 5, REP_CANC_CUPOM = 6, REP_CANC_IT_POSIC = 7, REP_DESCONTO_ITEM = 8, REP_DESC_ITEM_POS = 9,
  REP_ACRESC_ITEM_POS = 10, REP_DESCONTO_SUBTOT = 11, REP_ACRESC_SUBTOT = 12, REP_CNF_VINCULADO = 13,
  REP_CNFCD_REIMPRESSAO = 14, REP_CNFCD_SEGUNDA_VIA = 15, REP_FIM_CNF = 16, REP_FIM_CNF_VINC = 17,
  REP_FIM_RELAT = 18, REP_FIM_VENDA = 19, REP_FORMA_DE_PAGAMENTO = 20, REP_INICIA_CNF = 21, REP_INICIO_VENDA = 22,
  REP_LE_FABRICACAO = 23, REP_LE_RELOGIO = 24, REP_LEITURA_X = 25, REP_LEITURA_X_COM_RELAT = 26,
  REP_REGISTRA_EM_CNF = 28, REP_REGISTRA_ITEM = 29, REP_REDUCAO_Z = 30, REP_REDUCAO_Z_COM_RELAT = 31,
  REP_VERSAO = 32
};
void zera_repeticao();
void marca_repeticao(int32_t numero);
// An entry's end: its number recorded when it failed, its result logged "<nome>()=%d." (LOG_RESULTADO).
int termina(const char *nome, int resultado, int32_t numero);

// ---- Link and executor ------------------------------------------------------------------------------------

// Failure codes of the link and the executor.
enum : int {
  FALHA_GERAL = 1, FALHA_ARGUMENTO = 2, FALHA_PAPEL = 11, FALHA_SEM_PAPEL = 12, FALHA_DIA = 16,
  FALHA_RELOGIO = 30, FALHA_TAMANHO = 32, FALHA_PORTA = 36, FALHA_TEMPO = 37, FALHA_MODELO = 39,
  FALHA_RESPOSTA = 40, FALHA_SEM_MEMORIA = 44, FALHA_ARQUIVO = 45, FALHA_EXCESSO = 46, FALHA_PADRAO = 177,
  FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

// The command through the executor (ECFKQV_exec_argum).
int executa(const char *comando, const char *argumentos = nullptr);
// The answer code of the answer just received, as a failure code (0: accepted; the answer then copied to
// ECFIF_retornado).
int trata_erro();
// The printer's answer as it was received (ECFIF_buffer_protocolo), "" before any.
const char *resposta();
// The long answer time-out of the Z reduction (7,200 seconds instead of 60) while set.
void espera_longa(bool sim);
// The work buffers (allocated on the first command).
bool aloca_buffers();
void libera_buffers();
bool buffers_prontos();
char *buffer_comando();     // 257 bytes
char *buffer_argumentos();  // 769 bytes
// The port is set up again by the next command.
void porta_desconfigurada();
// Both rings of the port emptied and whatever still arrives read away.
void limpa_buffers_da_serial();
// Sends the frame of the command and arguments and receives the answer.
int envia_e_recebe(const char *comando, const char *argumentos);
// The CTS wait after a good answer: 0 (60 seconds without it set the port up again at the next command).
int espera_cts();
// The byte the answer buffer holds at posicao, whatever ended the text there (line mode hands its texts over and
// ends the buffer's text early); 0 outside it or before any answer.
char byte_bruto_da_resposta(int posicao);
// Line mode of the readings to a file: while a writer is set, answers go to it line by line.
using GravaLinha = int (*)(const char *linha);
void modo_arquivo(GravaLinha grava);

// ---- Registers --------------------------------------------------------------------------------------------

// The reading command with the item and the quoted register name, its index in brackets when given.
int le_nomeado(const char *comando, const char *item, const char *nome, const char *indice = nullptr);
// Each sends its reading command with the quoted register name; the value stays in the answer.
int le_indicador(const char *nome);
int le_inteiro(const char *nome);
int le_texto(const char *nome);
int le_data_hora(const char *comando, const char *item, const char *nome);
// n characters of a named value into saida (see fpserial::copia_valor), read from posicao of the answer.
int le_valor_nomeado(char *saida, int n, const char *comando, const char *item, const char *nome, int posicao,
                     const char *indice = nullptr);
// A named register into a field of exactly n bytes: the characters from the answer's posicao up to ";" (at most n,
// "." and double quotes skipped, a "," noted and two decimals then dropped), zero bytes after them; 2 for a null
// field or n of 0, else the command's result.
int le_registro(char *campo, int n, const char *comando, const char *item, const char *nome, int posicao,
                const char *indice = nullptr);
// The register readers' three kinds.
int le_registro_inteiro(char *campo, int n, const char *nome, const char *indice = nullptr);
int le_registro_moeda(char *campo, int n, const char *nome, const char *indice = nullptr);
int le_registro_texto(char *campo, int n, const char *nome);
// The byte at posicao of the last answer, '\0' beyond its end.
char byte_da_resposta(int posicao);
// The last answer's characters from posicao up to the first of the stop characters (or its end), at most n.
std::string trecho_da_resposta(int posicao, int n, const char *fim);
// The flag of the last LeIndicador answer (position 53), '\0' when the answer is shorter.
char flag_do_indicador();
// The integer of the last LeInteiro answer (from position 20, at most digitos digits).
long inteiro_lido(int digitos);
// The eight or six digits of the last LeData or LeHora answer (from position 18 up to "#", separators skipped).
void digitos_de_data_hora(char *saida, int n);
// The paper, authentication, day and summer-time indicators.
int le_sensor_papel();
int le_sensor_autenticacao();
int le_dia_aberto();
int le_dia_fechado();
int le_indicador_verao();
bool nao_eh_alfanumerico(const char *texto);
// Replaces each blank among the first n characters by c (up to the terminator); the position where it stopped.
char *troca_brancos(char *texto, int n, char c);

// ---- Model, options and state -----------------------------------------------------------------------------

struct Opcoes {
  int32_t acerta_relogio;
  int32_t gaveta_aberta;
  int32_t indice_zero;
  int32_t multiplic;  // its low byte counts
  int32_t sensor_papel;
  int32_t regitem_1linha;
  int32_t sem_avancar_forcado;
};
Opcoes &opcoes();
uint8_t multiplic();

// The printer state code (the table of ECFKQV_le_estado); 0 or a reading's failure.
int le_estado(uint8_t *estado);
// The state read until it answers (ECFIF_le_estado_do_ecf).
uint8_t estado_do_ecf();
// The forced reduction mode (1: reductions deferred); this line's printers have none.
int32_t &modo_reducao_forcado();
// Whether a Z reduction can be made now (1) or not (0), from the day's indicators; the day mark follows them.
int pode_reduzir();

// ---- Documents --------------------------------------------------------------------------------------------

// A free text line into the block's buffered lines (at most the printer's columns; a line feed after a shorter
// one): 0, 2 while the columns are unknown, or the failure of the print that had to make room first.
int bufferiza_linha(const char *texto);
// The buffered lines in one "ImprimeTexto": 0 (also when none are buffered), or the failure with the lines kept.
int dispara_impressao_linhas();
// The waits of a document in the slot (the authentication sensor): put in, and taken out.
void espera_documento(bool limpa_aviso);
void espera_retirada();
// After printing on a document: model 11 ejects it, the others wait segundos for the operator.
void libera_documento(int segundos);
// Notice 3 "ImpressoraFalhou" for five seconds.
void avisa_falha_da_impressora();
// The paper wait after a command answered 12: then the command once more; its result.
int espera_papel_e_repete(const char *comando, const char *argumentos);
// A paper advance of n (the paper wait on 12).
int avanca_papel(int avanco);

void retardo(long milissegundos);
void espera_segundos(int segundos);

// A text kept in the block, at most tamanho - 1 characters (the block's own field given back is left as it is).
void guarda(char *destino, size_t tamanho, const char *texto);
// A text between double quotes, at most n characters.
std::string entre_aspas(const char *texto, size_t n);
// The consumer's items as AbreCupomFiscal, AbreCupomNaoFiscal and IdentificaConsumidor take them.
std::string argumentos_consumidor(const char *identificacao, const char *nome, const char *endereco);
// Models 1 and 2 take the consumer at the closing, not at the opening.
bool modelo_sem_consumidor_na_abertura();
// The opening of a sale or non-fiscal receipt with the consumer's items (models 1 and 2 without them): an opening
// the printer refuses while its state shows the document open counts as done; then the kept amount, the queue of
// card payments and the consumer are cleared and the marks set.
int abre_documento(const char *entrada, const char *comando, uint8_t estado_aberto, uint8_t documento, const char *identificacao,
                   const char *nome, const char *endereco);
// The closing of a sale or non-fiscal receipt with the kept closing lines; and what a done closing clears (the
// lines, the kept amount, the document mark).
int fecha_com_linhas_guardadas();
void fechamento_feito();

// An amount text in cents as an argument field: its leading zeros dropped, then nine digits, ",", two decimals.
void campo_valor(char *saida, const char *valor);
// A quantity in thousandths: four digits, ",", three decimals.
void campo_quantidade(char *saida, const char *quantidade);
// The amount reads as zero (or is missing).
bool valor_zero(const char *valor);

}  // namespace kqv

#endif
