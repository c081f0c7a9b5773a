// The Sweda driver's frame as every source of the driver uses it: the queue's builders, the port, the mapping of the
// library's results, the printer state, the closings ECFIF_repete runs again, logging and the shared module's record.
#ifndef SWEDA_INTERNAL_H
#define SWEDA_INTERNAL_H

#include <cstdint>
#include <initializer_list>

#include "convecf.h"
#include "fpcomum.h"
#include "pvfpsweda.h"
#include "pvfplog.h"

namespace sweda {

// ---- Logging ------------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_COMANDO = 0x01,    // each queued command with its argument text
  LOG_RETORNO = 0x02,    // the mapping of results, the commands of reports and non-fiscal entries
  LOG_CONSULTA = 0x04,   // waits, information answers, fields read
  LOG_RESULTADO = 0x10,  // entry results, library calls with their results, files, configuration reads
  LOG_ENTRADA = 0x20     // entry of entry points
};
using fpcomum::log;
using fpcomum::ou_null;

extern fpcomum::Driver driver;
// The bar-code types in the table routine's rows.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras];

// ---- Results ------------------------------------------------------------------------------------------------

enum : int {
  FALHA_ESTADO = 1,          // the state does not allow it ("estado nao permite")
  FALHA_ARGUMENTO = 2,
  FALHA_NAO_SUPORTADO = 15,
  FALHA_REDUCAO_FEITA = 18,
  FALHA_INDICE = 19,
  FALHA_RELOGIO = 30,
  FALHA_SEM_RESPOSTA = 36,
  FALHA_PORTA = 39,
  FALHA_FILA = 41,
  FALHA_CACHE = 42,
  FALHA_SEM_MEMORIA = 44,
  FALHA_GRAVA = 82,
  FALHA_LE = 83,
  FALHA_PADRAO = 177,
  FALHA_SEM_CONVERSAO = 1177
};

// The closings ECFIF_repete runs again (ECFSWAUX_o_que_repetir).
enum : int32_t {
  REPETE_NADA = 0, REPETE_FIM_CNF = 1, REPETE_FIM_VENDA = 2, REPETE_FIM_RELAT = 3, REPETE_FIM_CNF_VINC = 4,
  REPETE_REDUCAO_Z = 5, REPETE_REDUCAO_Z_COM_RELAT = 6
};

// ---- Queue ----------------------------------------------------------------------------------------------------

// Queue command numbers.
enum : int {
  CMD_ABERTURA_DIA = 1, CMD_ABRE_VINCULADO = 4, CMD_ABRE_CUPOM = 7, CMD_ABRE_RECEBIMENTO = 9, CMD_ABRE_RELATORIO = 10,
  CMD_GAVETA = 11, CMD_AJUSTE_ITEM = 13, CMD_AJUSTE_SUBTOTAL = 14, CMD_DESCRICAO = 18, CMD_CANCELA_CUPOM = 25,
  CMD_CANCELA_ITEM = 29, CMD_PAGAMENTO = 58, CMD_RECEBIMENTO = 60, CMD_FECHA_RECEBIMENTO = 69, CMD_LEITURA_X = 102,
  CMD_REIMPRIME_VINCULADO = 139, CMD_FECHA_CUPOM = 159, CMD_VENDE_ITEM = 174
};

// Adds a command with its fields to the step begun by SWDCONLOCAL_inicia_passo and closes it; with executa the step
// runs and its result is answered.
int comando(int numero, std::initializer_list<const char *> campos, bool executa);
// A step of one command, run (the port set up first).
int passo_unico(int numero, std::initializer_list<const char *> campos);

// ---- Port and printer ---------------------------------------------------------------------------------------

bool porta_aberta();
void fecha_porta();   // ECF_FechaPortaSerial, and the next operation sets the port up again
// A library call's result as a driver result: 1 gives 0, any other through SWDCONLOCAL_trata_retorno.
inline int mapeia(int retorno) { return retorno == 1 ? 0 : SWDCONLOCAL_trata_retorno(retorno); }
void marca_alterado();

// The printer state of ECFIF_le_estado_do_ecf (which waits until the printer answers).
int estado_do_ecf();
// One reading of the state: 0 with the state, or the failure of the status reads.
int le_estado_uma_vez(uint8_t *estado);

// The value of the hexadecimal digit at position n of the status word.
int digito_status(const char *palavra, int n);

// A step closed with the run flag: a closing that failed before runs first (its failure is the answer), then the
// step.
int executa_passo();

// Hooks of the shared module's record.
int multiplicacao(int *forcado);       // ECFIF_modo_multiplicacao's value and the forced option
int pode_reduzir_uma_vez();
int imprime_pendentes(const char *linhas);
int ajusta_verao(int entra);
int32_t maximo_de_itens();

// Opens a sale receipt (command 7) or a non-fiscal receipt (9) for the customer's texts (each may be null).
int abre_documento(int numero, const char *cpf_cnpj, const char *nome, const char *endereco);
// The printer's payment-form table (20 records), read once.
int le_formas(char *tabela, int tamanho);

// ---- Closings ---------------------------------------------------------------------------------------------------

// Runs the closing that failed last again (ECFSWAUX_o_que_repetir 1 to 6).
int repete_fechamento(int32_t codigo);
// The pending lines printed in the open report or voucher (fpcomum's flush with this driver's printing).
int dispara_impressao_linhas();
void limpa_mensagem();           // the eight closing-message lines
void limpa_consumidor();         // the customer's fields, a failure only logged
// The closing message of a receipt or non-fiscal receipt from the eight lines (0x10, 'N' or 'E', text, CR LF).
void monta_mensagem(char *saida, int tamanho);

// ---- Numbers and texts -----------------------------------------------------------------------------------------

// An unsigned decimal text (leading blanks skipped, up to the first non-digit).
uint64_t numero(const char *texto);
// The decimal number of n characters of a text from position p (0 past its end).
uint64_t numero_em(const char *texto, int p, int n);
// The text as a right-aligned field of largura characters ("%*s"), blanks made zeros when zeros.
void alinha(char *saida, int tamanho, const char *texto, int largura, bool zeros);

// The information cache, freed when an information entry asks for fresh answers.
void libera_cache();

}  // namespace sweda

#endif
