// Routines and carried entry points shared by the vendor-library fiscal-printer drivers, parameterised by
// each driver's constants and hooks; built into every such driver, hidden.
#ifndef FPCOMUM_H
#define FPCOMUM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "pvdynlib.h"
#include "pvfpbase.h"

namespace fpcomum {

// One row of a driver's bar-code table (10 bytes as drivers keep it).
#pragma pack(push, 1)
struct CodBarras {
  int32_t tipo;
  int32_t maximo;            // longest code
  uint8_t permite_menor;     // shorter codes allowed
  uint8_t so_digitos;        // digits only
};
#pragma pack(pop)
static_assert(sizeof(CodBarras) == 10, "bar-code row");

constexpr int kLinhasCodBarras = 6;
constexpr int kTamSlotLinha = 50;  // flag byte and up to 49 characters (a driver may keep wider slots)

// The replay codes of ECFIF_repete, the same in every driver of the template (kept in the process only).
namespace repeticao {
enum Repeticao : int32_t {
  REP_NADA = 0, REP_ABRE = 1, REP_ABRE_COM_RELAT = 2, REP_C85_ABRIR_RELATORIO = 3, REP_ABRE_GAVETA = 4,
  REP_CANC_CUPOM = 5, REP_CANC_ANTERIOR = 6, REP_CANC_IT_POSIC = 7, REP_DESC_ITEM_POS = 8,
  REP_ACRESC_ITEM_POS = 9, REP_DESCONTO_SUBTOT = 10, REP_ACRESC_SUBTOT = 11, REP_CNF_VINCULADO = 12,
  REP_COPIA_DE_CNF_VINCULADO = 13, REP_CNFCD_SEGUNDA_VIA = 14, REP_FIM_CNF = 15, REP_FIM_CNF_VINC = 16,
  REP_FIM_RELAT = 17, REP_FIM_VENDA = 18, REP_FORMA_DE_PAGAMENTO = 19, REP_GUARDA_SUBTOTAL = 20,
  REP_IMPRIME_TOTAL = 21, REP_INICIA_CNF = 22, REP_INICIO_VENDA = 23, REP_LE_FABRICACAO = 24,
  REP_LE_RELOGIO = 25, REP_LEITURA_X = 26, REP_LEITURA_X_COM_RELAT = 27, REP_LEITURA_X_PELA_SERIAL = 28,
  REP_REGISTRA_EM_CNF = 29, REP_REGISTRA_ITEM = 30, REP_REDUCAO_Z = 31, REP_REDUCAO_Z_COM_RELAT = 32,
  REP_VERSAO = 33
};
}  // namespace repeticao

// One start-up option of a driver: a flag (set to 1 when named) or a number (the decimal after the key).
struct Opcao {
  const char *nome;   // "ACERTA_RELOGIO", "PAPEL="
  int32_t *valor;
};

// A driver's constants, its binding handle and the routines of its own that the shared code calls. Each
// driver keeps one, constant-initialised.
struct Driver {
  const char *alias;        // binding alias, e.g. "BFI1"
  int32_t slots;            // function slots of the binding handle
  const char *biblioteca;   // vendor library file
  const char *arquivo_coo;  // COO-of-day file
  const CodBarras *codbarras;  // kLinhasCodBarras rows
  int32_t tam_slot_linha;   // bytes per publicity/descriptive line slot

  // ECFLOG_modo bits.
  uint8_t bit_fornecedor;   // vendor results and mapping
  uint8_t bit_ligacao;      // binding failures
  uint8_t bit_status;       // status words and information answers
  uint8_t bit_espera;       // waits
  uint8_t bit_resultado;    // entry results, "tratado como OK", files
  uint8_t bit_entrada;      // entry of entry points, retries, parsed fields

  VARIASLB *ligacao;        // created on first use, lives until the process ends

  // Hooks into the driver.
  int32_t (*colunas)();                        // printer columns (0 until detected)
  void (*zera_repeticao)();                    // clears the replay code
  void (*marca_repeticao)(int32_t codigo);     // stores a replay code
  void (*marca_alterado)();                    // marks the persistent block changed
  void (*bytes_de_estado)(unsigned *documento, unsigned *dia);  // for the state log lines; null: "Estado()=%u." only
  int (*le_estado_uma_vez)(uint8_t *estado);   // one state read; 0 when it answered
  int (*le_sensores_uma_vez)(int selecao);     // one sensor read; 0 when it answered
  int (*grava_coo_inicial)(int incremento);    // COO-of-day writer
  char *(*campo_consumidor)(int campo);        // 1 document, 2 name, 3 address: the block's field
  int32_t (*relatorio_padrao)();               // default management-report index
  int (*le_numero_de_itens)(int *itens);       // number of the last item sold
  int32_t (*maximo_de_itens)();                // item-limit option (unchecked)
  int (*modo_multiplicacao)(int *forcado);     // rounding answer, and the forced option
  int (*pode_reduzir)();                       // Z reading due: 1 or 0
  int32_t *rz_pendente;                        // deferred-reduction flag

  // The configuration record counts as read when any of its bytes 2 to ultimo_byte_cfg is not 0.
  int32_t ultimo_byte_cfg;
  // Field separators of the vendor's list answers (elemento_de_lista); null for "|" and ",".
  const char *separadores;

  // The report-line buffer of the drivers that collect report and linked-receipt lines in their block
  // (acumula_linha, dispara_impressao_linhas); null when the driver keeps its own.
  char *(*linhas_relatorio)();                 // capacity tam_linhas characters, NUL-ended
  int32_t tam_linhas;
  int32_t tam_area_envio;                      // the copy handed to imprime_linhas
  int32_t falha_ao_descarregar;                // a failed flush before adding: this code, or 0 for its own
  uint8_t vazia_com_branco;                    // an empty line is one blank
  int (*imprime_linhas)(const char *linhas);   // prints the copy in the open document: 0 or a failure code
  bool disparando;                             // a flush is under way

  int (*ajusta_verao)(int entra);              // summer time on (1) or off (0); null without the entries

  // Bytes of the report-line field in the block (the last one is zeroed with the buffer); 0 for tam_linhas + 2.
  int32_t campo_linhas = 0;
  // ECFIF_leitura_x_com_relat takes a failure of the report that follows the reading as success.
  bool relatorio_apos_x_tolerado = false;
  // Characters the consumer's address keeps in the block.
  int32_t tam_endereco = 79;
  // Bytes 5 to 8 of ECFIF_cfg when the configuration cannot be read; null for the columns, 0, 1 and '-'.
  const uint8_t *cfg_padrao = nullptr;
  // The line logged when the COO-of-day file is missing (with its name).
  const char *coo_inexistente = "%s nao existe.";
  // Whether a configuration read that succeeds makes sure of the COO-of-day file.
  bool cfg_garante_coo = false;
};

// ---- Log ------------------------------------------------------------------------------------------------
// One line on the fiscal-printer log when bit is set in ECFLOG_modo.
void log(uint8_t bit, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void dump(uint8_t bit, const char *rotulo, const void *dados, int tamanho);
const char *ou_null(const char *texto);  // "(null)" for a null text

// ---- Binding ----------------------------------------------------------------------------------------------
// Stores the slot's function at funcao; 0, 20900 when the handle cannot be made, else 20900 + the binding code.
int pega_funcao(Driver &d, void *funcao, int slot, const char *nome);
void destroi_ligacao(Driver &d);
// A result of pega_funcao's failures (20900 to 20999): no retry mends it, as the library stays as it is.
inline bool falha_de_ligacao(int r) { return r >= ECFIF_ERRO_LIGACAO && r < ECFIF_ERRO_LIGACAO + 100; }

// A vendor function by its slot and name.
struct Funcao {
  int slot;
  const char *nome;
};

// The slot's function at *funcao (null on failure): 0, or 20900 plus the binding code.
template <typename F>
int pega(Driver &d, F *funcao, const Funcao &f) {
  *funcao = nullptr;
  return pega_funcao(d, funcao, f.slot, f.nome);
}

// A vendor call: bound, called with the arguments, its result turned into a driver result by the driver's mapping;
// a binding failure is returned as it is.
template <typename... A>
int chama(Driver &d, int (*mapeia)(int resultado, const char *nome), const Funcao &f, A... argumentos) {
  int (*funcao)(A...) = nullptr;
  const int r = pega(d, &funcao, f);
  if (r != 0) return r;
  return mapeia(funcao(argumentos...), f.nome);
}

// ---- Waits ------------------------------------------------------------------------------------------------
void retardo(const Driver &d, long milissegundos);
void espera_segundos(const Driver &d, int segundos);
// A notice shown for a while: the notice (ECFIF_avisa_txt_motivo), the wait, the notice cleared.
void aviso_por(const Driver &d, int codigo, const char *texto, int segundos);

// Runs corpo up to tentativas times while it fails, logging "executa_retentando[%d/%d]=%d." after each
// failure; the last result.
template <typename F>
int executa_retentando(const Driver &d, int tentativas, F corpo) {
  int r = 0;
  for (int i = 1; i <= tentativas; ++i) {
    r = corpo();
    if (r == 0) break;
    log(d.bit_entrada, "executa_retentando[%d/%d]=%d.", i, tentativas, r);
  }
  return r;
}

// Up to three runs of a step while it fails, each logged "<nome>(<texto>)..." and "<nome>(<texto>)=%d.", with
// "executa_retentando[%d/%d]=%d." between them; the last result.
template <typename F>
int tres_tentativas(const Driver &d, const char *nome, const char *texto, F passo) {
  return executa_retentando(d, 3, [&] {
    log(d.bit_entrada, "%s(%s)...", nome, ou_null(texto));
    const int r = passo();
    log(d.bit_resultado, "%s(%s)=%d.", nome, ou_null(texto), r);
    return r;
  });
}

// An entry point of the template's shape: "<nome>()..." logged, the replay code cleared, the body run,
// "<nome>()=%d." logged and, on failure, the entry's replay code kept.
template <typename F>
int entrada(const Driver &d, const char *nome, int32_t repeticao, F corpo) {
  log(d.bit_entrada, "%s()...", nome);
  d.zera_repeticao();
  const int r = corpo();
  log(d.bit_resultado, "%s()=%d.", nome, r);
  if (r != 0) d.marca_repeticao(repeticao);
  return r;
}

// ---- Fields and texts -------------------------------------------------------------------------------------
enum : int { CAMPO_ZEROS = 1, CAMPO_DIREITA = 2, CAMPO_COMPLETO = 4 };
void formata_campo(char **cursor, const char *texto, int flags, int largura, int grupo);
void formata_valor(char **cursor, const char *digitos, int largura, int p);
int formata_consumidor(char *doc, char *nome, char *endereco, const char *t_doc, const char *t_nome,
                       const char *t_endereco);
void copia_ajustando(char *saida, const char *texto, int n);   // through ECFIF_ajusta_carac
void copia_limitado(char *saida, const char *texto, int n);    // at most n characters and a NUL; null: ""
char *copia_campo(char *saida, const char *origem, int n);     // n bytes and a NUL; the address after them
void tira_brancos_finais(char *texto);
void completa_com_brancos(char *texto, int largura);
int so_letras(const char *texto);
// The authentication text: at most n characters through ECFIF_ajusta_carac, a '!', '[' or ']' skipped with the
// character after it copied as it is, or (cada_marca) every '!', '[' and ']' left out.
int filtra_texto_autenticacao(char *saida, const char *texto, int n, bool cada_marca = false);
// The clean-up of every text a driver sends: leading blanks skipped, at most largura characters through
// ECFIF_ajusta_carac, a line feed copied as one blank and ending the copy, trailing blanks cut.
void copia_texto_ajustado(char *saida, const char *texto, int largura);
int extrai_linha_cliche(char *saida, const char *origem, int maximo, int lf_em_branco);
// An item's description (at most kMaxDescricao characters, through ECFIF_ajusta_carac) with the descriptive lines
// set among the n slots of the block: the description without its leading digits and the blanks after them, then
// each line, each padded with blanks so that the next one starts a printed line (the first printed line holds
// primeira characters, the others the printer's columns); trailing blanks cut when asked.
constexpr int kMaxDescricao = 233;
void monta_descricao(const Driver &d, char *saida, const char *descricao, const uint8_t *linhas, int n, int primeira,
                     bool corta_finais);
// Field n + k of a list answer (fields counted from 0, split at any of the separators), at most maximo
// characters: when m separators go by before field n is reached, "0". The characters written.
int fatia_lista(char *saida, const char *lista, int maximo, int n, int k, int m, const char *separadores);
// fatia_lista with the driver's separators, logged "DadoColetado=%02d:[%s]." with n.
int elemento_de_lista(const Driver &d, char *saida, const char *lista, int maximo, int n, int k, int m);

// ---- Document station -------------------------------------------------------------------------------------
// What follows a station operation, which never reports a failure to the application: on success the notice aviso_ok
// for segundos_ok, the ejection (ECFCHQ_cancela_cheque) and the line sucesso (null: "<nome>()=0."); on a failure not among silenciosos the
// notice "ImpressoraFalhou" and the ejection; then the driver's wait until the station is free (when given), and a
// failure logged as treated. 0.
int conclui_estacao(const Driver &d, const char *nome, int r, const char *aviso_ok, int segundos_ok,
                    std::initializer_list<int> silenciosos, void (*espera_livre)(), const char *sucesso = nullptr);
// The cheque's date: DDMMYYYY as it stands, DDMMYY with the century "20" inserted (9 bytes).
void data_do_cheque(char *saida, const char *data);

// ---- Numbered informations ---------------------------------------------------------------------------------
// Code page 850's upper half folded to plain characters (a blank where there is none); below 128 unchanged.
int converte_carac(int caracter);
char *converte_texto(char *texto);   // in place; the text
// n bytes of an answer field and a terminator, folded when the option *filtra (0..1, else 0) is 1, trailing
// blanks cut; logs "filtra_carac=%d." under the driver's entry bit.
void copia_resposta_filtrada(const Driver &d, char *saida, const char *campo, int n, const int32_t *filtra);
// The Ato COTEPE context's work buffer of tamanho zeroed bytes: 0, 2 without a context, 42 without memory; logs
// "atocotepe_inicia(%d)." under the result bit. atocotepe_termina frees it.
int atocotepe_inicia(const Driver &d, void *registro, int numero, int tamanho);

// The number of the last item sold: up to 15 tries of the connection and the driver's read, with the notice "Lendo
// num. itens" and a wait of espera seconds between them, each failure logged; the last result, logged with it (or,
// loga_numero, with the number).
int le_numero_de_itens(const Driver &d, int *numero, int espera, int (*conecta)(), int (*le)(int *numero),
                       bool loga_numero);
// One call of ECFIF_le_info_modo's dispatcher over the driver's answers by code: the connection, the cache freed
// when renova, code 0 answered empty, no text an argument failure; else the driver's answer (at most 255
// characters, kept even when its read failed) and its result.
int le_info_respondida(char *texto, int codigo, int renova, int (*conecta)(), void (*libera_cache)(),
                       int (*responde)(int codigo, std::string *s));

// ---- Numbers, BCD, dates ----------------------------------------------------------------------------------
int bcd4_para_int(uint16_t valor);
void incrementa_bcd(uint8_t *bcd);
void decrementa_bcd(uint8_t *bcd);
int dias_do_mes(int mes, int ano);
void valor_na_faixa(int32_t *resultado, int32_t padrao, int32_t minimo, int32_t maximo, const int32_t *valor);
void atrasa_relogio(uint8_t *registro, int segundos);   // six BCD bytes: day, month, year, hour, min, sec
void adianta_relogio(uint8_t *registro, int segundos);
int busca_tipo_codbarras(const Driver &d, CodBarras *registro, int tipo);
// The code's length and characters against its row of the bar-code table: 0, or 2 with the reason logged
// ("imprime_codbarras(), tamanho do codigo maior que o suportado.", "... menor que o suportado.", "codigo nao
// suportado.").
int confere_codbarras(const Driver &d, const CodBarras &linha, const char *codigo, int comprimento);
// The length a code counts with: a code of a fixed-length type (no shorter codes) given with its check digit, one
// character more than the row's length, counts without it.
int comprimento_codbarras(const CodBarras &linha, const char *codigo);
// ECFIF_imprime_codbarras of the drivers that print a code in the open management report or linked receipt
// through one vendor call: the entry logged, ECFIF_permite_imprimir_codbarras, the pending lines flushed, the code
// checked against its type's row (the "TIPO_CODBAR" option standing for type 0), the bar size from the options in
// the driver's ranges, 24 outside those documents, the connection, 69 for a type the vendor lacks, then the call.
struct FormaCodBarras {
  bool opcao_prevalece;       // a "TIPO_CODBAR" option set stands for any type asked
  bool sem_estado_recusa;     // a failed state read refuses the code too
  int32_t altura[3];          // default, least, most
  int32_t largura[3];
  int (*dispara)();           // the driver's flush of the pending lines
  int (*conecta)();
  bool (*simbologia)(int32_t tipo);
  // The vendor call with the code (its counted length) and the bar size; its mapped result.
  int (*envia)(int32_t tipo, const char *codigo, int comprimento, int32_t altura, int32_t largura);
};
struct OpcoesCodBarras {
  const int32_t *tipo, *altura, *largura;
};
int imprime_codbarras(const Driver &d, const FormaCodBarras &f, const OpcoesCodBarras &o, int tipo, const char *codigo,
                      const char *texto);
// ECFIF_permite_imprimir_codbarras of the drivers whose only gate is the "PROIBE_CODBAR" option: 15 when it is set,
// else 0, logged with the driver's entry line and "permite_imprimir_codbarras()=%d.".
int permite_codbarras(const Driver &d, bool proibido, const char *linha_de_entrada);
// A CMC-7 line as the application reads it: the characters of texto that are not among ignorados, '/' written ':',
// '=' written '<' and '^' written '>', at most maximo of them, NUL-terminated. The count written.
int converte_cmc7(char *saida, const char *texto, int maximo, const char *ignorados);
// The printer's clock (ECFIF_le_relogio) as six BCD bytes (day, month, year, hour, minute, second) moved towards
// the terminal's: forward by the difference when the printer is more than a minute behind, back when it is more
// than a minute ahead after waiting the difference out (re-read after the wait when asked); at most 293
// seconds either way. 0, the clock read's failure, or 30 when the answer is too short.
int relogio_corrigido(const Driver &d, uint8_t *ecf, bool rele_apos_espera);
// The printer's clock (ECFIF_le_relogio) as those six BCD bytes: 0, its failure, or 30 when the answer is too short.
int relogio_do_ecf(uint8_t *ecf);
// The printer's clock read as relogio_do_ecf does and the computer's clock minus it, in seconds, logged
// "ECF: ... CPU: ... Diferenca:%7ld segundos" under bit: 0 or the clock read's failure.
int diferenca_do_relogio(uint8_t bit, uint8_t *ecf, long *diferenca);

// ---- Files ------------------------------------------------------------------------------------------------
int grava_arquivo(const Driver &d, const char *caminho, const void *dados, int tamanho);  // 0 or 82
int le_arquivo(const Driver &d, const char *caminho, char *buffer, int tamanho);          // 0 or 83
// True when the text was appended whole.
bool acrescenta_em_arquivo(const char *caminho, const char *texto);
// Logs the record line "atocotepe(%s)[%s]", ends it at fim with a line feed and appends it to the file: 0, or 82
// (logged) when the file cannot be opened or the line is not written whole.
int grava_registro_atocotepe(const Driver &d, const char *tipo, const char *arquivo, char *registro, char *fim);
int le_linha_de_arquivo(FILE *arquivo, char *buffer, int n);
int le_numero_de_arquivo(const char *caminho, int digitos, int32_t *numero);
// The management-report type of "ZRELATG.TMP": 1 when its first line ends with a line feed within maior_linha
// characters (no Ctrl-Z before it; at most 48) and begins with one or two digits, stored in *tipo; else 0.
int tipo_do_relatorio(int32_t *tipo, int maior_linha = 46);
void garante_coo_inicial(const Driver &d);
// Writes the COO-of-day file with coo plus incremento (one at a time, a sum that wraps to 0 taken as 1): 0 or 82,
// logged "gr(%s,%s)." or "gr(%s)=%d.".
int grava_coo_inicial(const Driver &d, uint64_t coo, int incremento);
int le_coo_inicial(const Driver &d, char *texto);  // at least 7 bytes

// ---- Line slots and pending lines -------------------------------------------------------------------------
// Slots of d.tam_slot_linha bytes, or of tam_slot when given (a driver with two sizes of slot).
void limpa_linhas(const Driver &d, uint8_t *linhas, int n, int tam_slot = 0);
void guarda_linha(const Driver &d, uint8_t *linhas, int n, int linha, const char *texto, int tam_slot = 0);
// Sends the lines pending for the open report or linked receipt through the driver's own flush, which answers
// 0 when none are pending: 0 when none are left. A failure is logged and returned with the lines kept in the
// block, so that nothing printed after them (a cut, a bar code, a closing) goes out first and a later flush,
// closing or replay prints them.
int descarrega_pendentes(const Driver &d, int (*dispara)());
// The driver's report-line buffer. acumula_linha adds one line of at most the column count of characters and a
// line feed, flushing first when the text would not fit (its failure, or d.falha_ao_descarregar, is the
// result); 2 while the columns are unknown. dispara_impressao_linhas hands a copy of the lines to
// d.imprime_linhas: on success the buffer is emptied; a result of 1 or 24 (the open document takes no lines)
// counts as done with the lines kept; 44 when the copy cannot be had.
int acumula_linha(Driver &d, const char *texto);
int dispara_impressao_linhas(Driver &d);
void esvazia_linhas(const Driver &d);

// ---- Version answer and protocol end -------------------------------------------------------------------------
// The bytes of the version answer that differ by driver.
struct FormaDaVersao {
  uint8_t marca;       // byte 2
  uint8_t byte15;
  uint8_t marca_bit;   // byte 19 when bit 1 of the fourth version byte is set
  uint8_t byte20;
};
// The 24-byte version answer into ECFIF_retornado: the firmware version, the columns and the model's four version
// bytes (registro: columns, then the four bytes).
void resposta_de_versao(uint16_t versao, const uint8_t *registro, const FormaDaVersao &forma);
// ECFIF_fim_protocolo of the drivers over a vendor library that holds the port: the driver's memory released, the
// library's closing function (no arguments) called while *aberta, the flag cleared.
void fim_protocolo(Driver &d, int32_t *aberta, int slot, const char *nome);

// ---- Start-up options -------------------------------------------------------------------------------------
// ECFIF_tratou_argumento: an argument that begins with the driver's prefix (without regard to case) is taken (1),
// its flag or number set when the rest names one (extra is asked first, when given); any other argument goes to
// ECFCOMUM_tratou_argumento.
int trata_argumento(const char *argumento, const char *prefixo, const Opcao *bandeiras, int n_bandeiras,
                    const Opcao *numeros, int n_numeros, bool (*extra)(const char *resto) = nullptr);

// ---- Replay -----------------------------------------------------------------------------------------------
// What ECFIF_repete passes again, as the driver keeps it in its block, and the driver's own prefixed entries.
struct DadosDeRepeticao {
  int32_t tipo_relatorio;
  int32_t posicao_item;
  uint32_t tipo_cnf;             // the non-fiscal kind or totalizer
  const char *valor_operacao;    // of the last adjustment or non-fiscal entry
  uint32_t forma;                // the last payment's arguments
  const char *valor_pagamento, *texto1, *texto2;
  int (*segunda_via)();          // <DRIVER>_cnfcd_segunda_via
  int (*registra_item)();        // <DRIVER>_registra_item with the kept item's arguments
  int (*outra)(int32_t codigo);  // a code of the driver's own; null when it has none
};
// Runs the entry point of the replay code again through its exported name; 0 for no code or an unknown one.
int repete(int32_t codigo, const DadosDeRepeticao &r);

// ---- Kept arguments and the document in the block ---------------------------------------------------------
// Where a driver that keeps its entries' arguments in its persistent block (for ECFIF_repete) has them, with the
// document and day it believes open. Texts point into the block; its 32-bit fields, unaligned in a packed block,
// go through the driver's setters.
struct CamposDoBloco {
  void *publicidade;                      // the 8 promotional line slots
  uint8_t *documento_aberto;
  uint8_t *situacao_jornada;
  char *valor_operacao;                   // the amount of the last adjustment or non-fiscal entry
  int32_t tam_valor;                      // characters an amount field keeps
  void (*poe_posicao_item)(int32_t item);
  void (*poe_tipo_cnf)(int32_t tipo);     // the non-fiscal kind or totalizer
  char *item[6];                          // the item's code, description, quantity, unit, price and tax
  void (*poe_forma)(uint32_t forma);      // the payment's method
  char *valor_pagamento, *texto1, *texto2;
  int32_t tam_texto;                      // characters a payment text keeps
};

// The hooks of Driver over a block of the template's fields (consumidor, linhas_relatorio, documento_aberto,
// situacao_jornada), reached through the driver's accessor: fpcomum::campo_consumidor<Bloco, &bloco>.
template <typename B, B &(*bloco)()>
char *campo_consumidor(int campo) {
  switch (campo) {
    case 1: return bloco().consumidor.documento;
    case 2: return bloco().consumidor.nome;
    default: return bloco().consumidor.endereco;
  }
}
template <typename B, B &(*bloco)()>
char *linhas_relatorio() {
  return bloco().linhas_relatorio;
}
template <typename B, B &(*bloco)()>
void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = bloco().documento_aberto;
  *dia = bloco().situacao_jornada;
}

// The block's document or day set, the block marked changed only when it changes.
void muda_documento(const Driver &d, const CamposDoBloco &b, uint8_t documento);
void muda_jornada(const Driver &d, const CamposDoBloco &b, uint8_t situacao);
// ECFIF_identifica_consumidor (0): a failure logged as treated and ignored.
void limpa_consumidor(const Driver &d);
// After a receipt's closing: the promotional lines spent, no amount kept, no document.
void limpa_fechamento(const Driver &d, const CamposDoBloco &b);
// The item's arguments kept (code 14, description kMaxDescricao, quantity 7, unit 3, tax 3 characters).
void guarda_item(const Driver &d, const CamposDoBloco &b, const char *codigo, const char *descricao,
                 const char *quantidade, const char *unidade, const char *preco, const char *tributo);
// The entries whose arguments are kept before the driver's body runs, in the template's shape (entry logged, the
// replay code cleared, the arguments kept, the body, the result logged, the entry's replay code on failure).
int ajuste_de_item(const Driver &d, const CamposDoBloco &b, const char *nome, int32_t repeticao, int item,
                   const char *valor, bool desconto, int (*ajusta)(int item, const char *valor, bool desconto));
int ajuste_de_subtotal(const Driver &d, const CamposDoBloco &b, const char *nome, int32_t repeticao, const char *valor,
                       bool desconto, int (*ajusta)(const char *valor, bool desconto));
int forma_de_pagamento(const Driver &d, const CamposDoBloco &b, unsigned forma, const char *valor, const char *texto1,
                       const char *texto2, int (*paga)(unsigned, const char *, const char *, const char *));
// ECFIF_inicia_cnf: the kind kept; a receipt the printer opens (not a cash movement the block collects) opened by
// abre; on success the consumer cleared and the driver's fields of the receipt started again.
int inicia_cnf(const Driver &d, const CamposDoBloco &b, unsigned tipo, bool (*de_caixa)(int32_t tipo), int (*abre)(),
               void (*reinicia)());
int registra_em_cnf(const Driver &d, const CamposDoBloco &b, unsigned tipo, const char *valor,
                    int (*registra)(unsigned tipo, const char *valor));

// ---- Carried entry points (the driver exports each as a one-line wrapper) ----------------------------------
// They call the driver's own entry points through their exported ECFIF_* names and its routines through the
// hooks of Driver.
int abre_com_relat(const Driver &d);        // ECFIF_abre, then ECFIF_abre_relatorio; replay code 2
int abre_relatorio(const Driver &d);        // "ZRELATG.TMP" index to ECFIF_c85_abrir_relatorio
int apenas_versao(const Driver &d);         // ECFIF_versao; replay code 33
int publicit(const Driver &d, uint8_t *linhas, int linha, const char *texto);    // 8 lines
int descritivo(const Driver &d, uint8_t *linhas, int linha, const char *texto);  // 4 lines
int identifica_consumidor(const Driver &d, int campo, const char *texto);
int suporta_id_consumidor(const Driver &d);
int le_estado_do_ecf(const Driver &d, uint8_t *estado);            // repeats le_estado_uma_vez every 5 s; ends
                                                                  // on a binding failure, which it answers
int le_selec_sensores(const Driver &d, int selecao, const char *); // repeats le_sensores_uma_vez every 5 s; ends
                                                                  // on a binding failure, which it answers
int maximo_de_itens(const Driver &d);
int modo_multiplicacao(const Driver &d);
int mf_aborta_leitura(const Driver &d);
int assina_paf(const Driver &d, const char *origem, const char *destino);
int usa_verso_cheque(const Driver &d, const char *t1, const char *t2);
int imprime_verso_cheque(const Driver &d, const char *t1, const char *t2, const char *t3);
// The fixed answers that only log their call ("cabecalho()", "sensores_ok()", ...) and return 0.
int so_registra(const Driver &d, const char *formato, ...) __attribute__((format(printf, 2, 3)));
// The fixed answers of the drivers without these operations: canc_desconto, cancela, inicio_nao_icms and
// final_nao_icms log their call and answer 15; pode_desc_item and pode_acres_item answer 0, tem_relger 1.
int canc_desconto(const Driver &d, const char *texto);
int cancela(const Driver &d, const char *texto);
int inicio_nao_icms(const Driver &d);
int final_nao_icms(const Driver &d);
int pode_desc_item(const Driver &d);
int pode_acres_item(const Driver &d);
int tem_relger(const Driver &d);
// ECFIF_entra_verao (entra 1) and ECFIF_sai_verao (0) over d.ajusta_verao, logged on entry and with the result.
int verao(const Driver &d, int entra);

// Carried entry points that call the driver's sale, reading and information entries (ECFIF_leitura_x,
// ECFIF_reducao_z, ECFIF_inicio_venda, ECFIF_desc_item_pos, ECFIF_le_relogio, ECFIF_le_configuracao, the
// CMC-7 reader, ECFIF_le_info_modo, ECFIF_mfd_em_arq_por_coo): defined in their own sources of this module
// together with those entries, in this shape.
// The Z reduction of the drivers that send one command with the printer's date and time: the paper checked (a
// problem costs a wait), the COO-of-day file moved on by two, the Z counter read before, the command with the clock
// check and, after a result of 2, without it; a failure counts as done when the counter moved, when it is 18, or
// when the printer shows the day closed. The driver's steps:
struct Reducao {
  int (*verifica_papel)(int estrito);
  int (*conecta)();
  int (*le_contador)(uint64_t *crz);
  int (*comando)(bool corrige);
  bool (*dia_fechado)(int falha);   // after a failure: whether the printer shows the day closed
  void (*fecha_o_dia)();            // the block after the reduction
};
int reducao_z(const Driver &d, const Reducao &z);
int leitura_x_com_relat(const Driver &d);          // replay code 27
int reducao_z_com_relat(const Driver &d);          // replay code 32
int leit_x_troca(const Driver &d, int n);          // "leit_x_troca%d()..."
int inic_venda_txt(const Driver &d, const char *texto);
// ECFIF_inicio_venda: the driver's receipt opening with the block's consumer fields (null when empty); replay 23.
int inicio_venda(const Driver &d, int (*inicia_cf)(const char *doc, const char *nome, const char *endereco));
// ECFIF_le_fabricacao: the driver's reader fills the 18 bytes, which go to ECFIF_retornado; replay code 24. The
// driver logs the record when it answers 0.
int le_fabricacao(const Driver &d, int (*le)(uint8_t *registro));
int desconto_item(const Driver &d, const char *valor);   // d.le_numero_de_itens, then ECFIF_desc_item_pos
int le_info(char *texto, int codigo);                    // ECFIF_le_info_modo(texto, codigo, 1)
// ECFIF_le_info_modo over the driver's code dispatcher: repeated every 5 s with the notice "Lendo informacao" while
// it fails, until it answers 0, 15 (unknown code) or 19 (outside the table), or a failure no retry can mend (no
// answer text, no memory, the vendor library or one of its functions missing), which ends it too.
int le_info_modo(const Driver &d, char *texto, int codigo, int modo, int (*uma_vez)(char *, int, int));
// ECFIF_le_info_modo of the drivers that ask once: "le_info_modo(%d,%d)..." (bit value 4), the dispatcher, then
// "le_info_modo(%d,%d)=%d." on failure or without a text, else "le_info_modo(%d,%d):[%s]." (bit value 2).
int le_info_uma_vez(char *texto, int codigo, int modo, int (*despacha)(char *, int, int));
int le_datalida(const Driver &d, uint8_t *data);
int le_cmc7(const Driver &d, char *texto, int tamanho, int (*leitor)(char *, int));
int pega_configuracao(const Driver &d);
int pode_reduzir(const Driver &d);                       // d.pode_reduzir
int rz_sem_esperar(const Driver &d);                     // d.rz_pendente
int espera_terminar_reducao(const Driver &d);
int mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa);
int atocotepe_termina(const Driver &d, void *registro);

// ---- Regulatory files -------------------------------------------------------------------------------------
// A file the vendor library produced moved to the application's path: 0, or 82 with the line falha logged when it
// cannot be moved (a file entry never answers success without its file at the target).
int renomeia(const Driver &d, const char *origem, const char *destino, const char *falha);
// The vendor's file moved to the target once the vendor call succeeded: r when it failed, else renomeia.
int move_gerado(const Driver &d, int r, const char *origem, const char *destino, const char *falha);
void remove_arquivo(const char *arquivo);   // a stale file removed; nothing for a null name
void zera_saida(int *saida);                // the output count of a file entry, when given
// The Ato COTEPE work area of ECFIF_atocotepe_inicia (an ECFIF_ATOCOTEPE record): tamanho zeroed bytes and the
// size stored in the record; 0, or 42 when the memory cannot be had (the record then left without an area).
int atocotepe_aloca(void *registro, int tamanho);
// The start of ECFIF_atocotepe_gera: the record's work area made again when it has another size (another driver's
// or family's) or none, the target removed and "atocotepe_gera(%s,%s,opc=%d)." logged; 0, or 42 without memory.
int atocotepe_prepara(const Driver &d, void *registro, int tamanho, const char *tipo, const char *arquivo, int opcao);
// The taxpayer's CNPJ as the records carry it: leading blanks skipped, '.', '/' and '-' left out, at most 14
// characters (saida of 15 bytes).
void cnpj_do_registro(char *saida, const char *texto);
// The reduction that comes next: crz + 1 modulo 1 000 000, 0 taken as 1.
uint32_t proxima_reducao(uint64_t crz);

// One line of an Ato COTEPE record being built: the record type, then fixed-width fields; grava logs it, ends it
// with a line feed and appends it to the file (grava_registro_atocotepe).
class RegistroAtoCotepe {
 public:
  RegistroAtoCotepe(const Driver &d, const char *tipo);
  RegistroAtoCotepe &texto(const char *valor, int largura);    // left-aligned, cut, blank-padded (null: blanks)
  RegistroAtoCotepe &numero(const char *valor, int largura);   // leading zeros dropped, right-aligned, zero-padded,
                                                               // the last characters kept when longer
  RegistroAtoCotepe &numero(uint64_t valor, int largura);
  const char *linha() const { return linha_; }
  int grava(const char *arquivo);                              // 0 or 82

 private:
  const Driver &d_;
  const char *tipo_;
  char linha_[512];
  char *cursor_;
};

// A record type and the member of a driver's generator that writes its lines.
template <typename G>
struct GeradorAtoCotepe {
  const char *tipo;
  int (G::*gera)();
};

// The generator of the type, made by faz(type) and run: 0, or 15 for a type without one or a generator that failed.
template <typename G, size_t N, typename F>
int gera_atocotepe(const GeradorAtoCotepe<G> (&tabela)[N], const char *tipo, F faz) {
  for (const GeradorAtoCotepe<G> &g : tabela) {
    if (tipo == nullptr || std::strcmp(tipo, g.tipo) != 0) continue;
    G gerador = faz(g.tipo);
    return (gerador.*g.gera)() == 0 ? 0 : 15;
  }
  return 15;
}

}  // namespace fpcomum

#endif
