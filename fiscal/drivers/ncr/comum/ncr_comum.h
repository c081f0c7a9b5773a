// The NCR command layer both NCR drivers are built with: the front of every command (arguments, buffers, the
// escaped log, the replayed operation, the tape-memory recovery), the status table, the head of the persistent
// block, the argument fields and the entries where the drivers agree. What differs stands in each driver's
// Perfil (where the answer data begin, block fields, small rules) or in the driver's own files. Built into each
// NCR driver, hidden; the exported names are the drivers' own one-line wrappers.
#ifndef NCR_COMUM_H
#define NCR_COMUM_H

#include <cstdint>
#include <string>

#include "fpcomum.h"
#include "ncr_recortes.h"
#include "pvfpncr_comum.h"

namespace ncr {

// ---- What each driver gives ----------------------------------------------------------------------------------

struct Perfil {
  int desloc;                   // answer position of the first data character (0, or 5 after the status)
  int tam_protocolo;            // bytes of the answer buffer
  uint8_t bit_argumentos;       // ECFLOG_modo bit of the escaped argument text and "x%s"
  uint8_t marca_movimento;      // the block's movement mark after the day's opening or a document
  bool x_marca_movimento;       // the X reading sets the movement mark too
  bool recuperacao_responde_10; // a failed tape-memory recovery answers the printer's 10, not the download's
  int tentativas_rz;            // tries of each command of ECFIF_le_rz
  int numero_log_rz;            // the number in "redu_z,%d:[%s]"
  bool codigos_mil;             // information codes 900, 930 and 960
  bool fabricacao_com_crz;      // bytes 12-13 of the manufacturing record: 2200 less the CRZ (else 0)
  char separador_aliquota;      // of the percentage text of a tax-rate record ('.' or ',')
  uint8_t cfg_byte5;            // byte 5 of ECFIF_cfg when the configuration cannot be read (0: the columns)
  int espera_estado;            // seconds between the state reads that fail

  // The block beyond its head.
  char *linhas;                 // report lines waiting for command 204
  uint8_t *arg_cnf;             // 4 bytes: the argument of the last ECFIF_inicia_cnf
  uint8_t *contador_cnf;        // registrations in the open non-fiscal document
  uint8_t *movimento;           // movement mark
  uint8_t *documento;           // open-document byte, null without one
};

const Perfil &perfil();
fpcomum::Driver &driver();
// Sends the frame built in the frame buffer (the command in progress and its adjusted arguments) and checks the
// answer: 0 with the answer in ECFIF_buffer_protocolo, or the exchange's failure.
int troca();

// ---- Logging --------------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FORNECEDOR = 0x01,  // vendor calls, status words and protocol errors
  LOG_LIGACAO = 0x02,     // binding failures and information answers
  LOG_INFO = 0x04,        // information requests, the linked library's dumps
  LOG_ESPERA = 0x08,      // waits
  LOG_RESULTADO = 0x10,   // results of operations
  LOG_ENTRADA = 0x20,     // operation entries and recovery steps
  LOG_QUADRO = 0x40       // the protocol library's "Tx"/"Rx" dumps and escaped arguments
};
using fpcomum::log;
using fpcomum::ou_null;

// ---- Transport ------------------------------------------------------------------------------------------------

constexpr int kMaxArgumentos = 4093;
constexpr int kTamQuadro = 4097;
constexpr int kMuitosArgumentos = 32;
constexpr int kSemMemoria = 44;
constexpr int kLinkCaiu = 37;
constexpr int kRecuperaMfd = 10;
constexpr int kSemCache = 42;
constexpr int kRespostaCurta = 30;
constexpr int kModeloVazio = 29;
constexpr int kSemVersao = 39;
constexpr int kForaDaTabela = 19;
constexpr int kNaoCadastrado = 177;

// ECFNCR_exec_argum_ inside the envelope.
int exec_argum(int comando, const char *argumentos);
// ECFIF_repete inside the envelope: the marked operation, or the last command again.
int repete();
// A command through the exported entry (so an application's own definition is the one run).
int comando(int numero, const char *argumentos = nullptr);
// Up to tentativas runs while the command fails; the last result.
int comando_tentando(int numero, const char *argumentos, int tentativas);
void libera_buffers();
// The frame buffer: the command number as "%3u" and the adjusted arguments.
const char *quadro();
int comando_em_curso();
// The adjusted argument text of the command in progress.
const char *argumentos_em_curso();
// The answer's data (from perfil().desloc; an empty text when the answer is shorter) and its length.
const char *dados();
int tam_dados();
// The status word looked up in the table: ECFNCR_ultima_falha set (177 first), the row's result or 1177; *achou
// tells whether a row matched.
int mapeia(uint16_t palavra, bool *achou);
// The last status word that matched a row.
uint16_t ultimo_status();
// ECFIF_tam_retorno, ECFIF_tam_resposta_ecf and the answer emptied before an exchange.
void zera_resposta();
// ECFAUX_copia_resposta: the answer to ECFIF_retornado when it fits.
void copia_resposta();

// ---- Persistent block -------------------------------------------------------------------------------------

NCRLOCAL_COMUM &bloco();
void marca_alterado();
void guarda_linha(char *linhas, int n, int indice, const char *texto);
void limpa_linhas(char *linhas, int n);
void muda_documento(uint8_t documento);   // nothing in a driver without the byte
void marca_movimento();
uint32_t arg_cnf();
void guarda_arg_cnf(uint32_t valor);
void zera_pagamentos();
void descarta_ultimo_pagamento();
// The payment remembered for linked documents with the COO that command 220 "02\" answers; a failing command
// remembers nothing. The oldest is dropped when NCRLOCAL_MAX_PAGAMENTOS are kept.
// Answers command 220's result (0 when the payment was remembered).
int lembra_pagamento(uint32_t forma, const char *valor);
void esvazia_linhas();

// Repetition codes.
enum Repeticao : int32_t { REP_FIM_CNF = 1, REP_FIM_CNF_VINC = 2, REP_FIM_RELAT = 3, REP_FIM_VENDA = 4,
                           REP_INICIA_CNF = 5, REP_INICIO_VENDA = 6 };
void zera_repeticao();
void marca_repeticao(int32_t codigo);

// ---- Argument fields (each followed by a backslash) -------------------------------------------------------------

class Argumento {
 public:
  Argumento() { texto_[0] = '\0'; }
  Argumento &texto(const char *t, int largura);      // left-aligned, blank-filled, cut
  Argumento &direita(const char *t, int largura);    // right-aligned, blank-filled
  Argumento &codigo(const char *t, int largura);     // right-aligned, zero-filled, last characters kept
  Argumento &valor(const char *digitos, int largura, int decimais);  // leading zeros dropped first
  Argumento &numero(long n, int digitos);
  Argumento &livre(const char *t);                   // as it stands
  Argumento &vazio() { return livre(""); }
  // Characters without a backslash after them.
  Argumento &acrescenta(const char *t);
  Argumento &fim();                                  // a backslash alone
  const char *c_str() const { return texto_; }
  int tamanho() const { return n_; }

 private:
  char texto_[kMaxArgumentos + 64];
  int n_ = 0;
};

// ---- Waits and notices ------------------------------------------------------------------------------------------

void retardo_ms(long milissegundos);
void retardo(int segundos);
// Notice kind 3 with the text for segundos, then cleared.
void aviso_por(const char *texto, int segundos);
// "ImpressoraFalhou", command 20 without result, 20 seconds, the notice cleared.
void cancela_apos_falha();

// ---- State ----------------------------------------------------------------------------------------------------

// Runs uma_vez every espera seconds under the notice "Lendo estado ECF" until it answers 0 or a failure no wait
// can mend (the library or a function missing, no memory), which is answered.
int estado_em_laco(int (*uma_vez)(uint8_t *estado), uint8_t *estado, int espera);
// One state read through the exported entry: 0 with the state, or its failure.
int le_estado(uint8_t *estado);

// ---- What the driver gives beyond its Perfil ---------------------------------------------------------------

// Opens the link when it is not open: 0 or the opening's failure.
int abre_porta();
// The vendor function of a slot: 0 or 20900 plus the binding code.
int pega_funcao_arquivo(int slot, const char *nome, void *funcao);
// The bar-code options: forbidden, the default type, the height.
bool proibe_codbar();
int tipo_codbar();
int altura_codbar();

// ---- Documents (sale, payments, cancellations, non-fiscal and linked documents) --------------------------------

// One state read from command 64 (and 65): 0 with the state, 30 for a short answer, 1 for a state of no meaning,
// or the command's failure.
int le_estado_uma_vez(uint8_t *estado);
int le_estado_do_ecf(uint8_t *estado);

int abre();
int abre_com_relat();
int abre_gaveta();
int verifica();
int inicio_venda();
int inicia_cnf(uint32_t numero);
int registra_item(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5, const char *t6,
                  const char *t7);
// tipo 0 discount, 1 surcharge: of an item (31, 33; the argument led by an empty field) when marca is given, else
// of the subtotal (38, 40). 2 for another tipo or no amount.
int acrescimo_desconto(int tipo, const char *marca, const char *valor);
// Of the item at posicao (4 digits; an empty field when it is not positive): 31 or 33.
int acresc_desc_pos(int tipo, int posicao, const char *valor);
int desconto_item(const char *valor);
int ajuste_item(int tipo, int posicao, const char *valor);   // acresc_desc_pos, logged
int ajuste_subtotal(int tipo, const char *valor);             // acrescimo_desconto without marca, logged
int imprime_total(const char *texto);
int forma_de_pagamento(unsigned indice, const char *valor, const char *texto1, const char *texto2);
int fim_venda(bool cnf);                                      // the receipt, or the non-fiscal document
int canc_it_posic(unsigned posicao);
int canc_anterior();
int canc_cupom();
// Command 201 with the register (0 to 20) and the amount; 2 without them.
int registra_uma_vez_em_cnf(unsigned indice, const char *valor);
int registra_em_cnf(unsigned indice, const char *valor);
int cnf_vinculado();
// Command 210 for remembered payment n (0 to 20, else 2), m copies.
int abre_cnfcd(int n, int m);
int cnfcd_abertura(int n, int m);                             // abre_cnfcd; 2 for no copies
int fim_cnf_vinc();
int copia_de_cnf_vinculado();
int cnfcd_reimpressao();
int cnfcd_segunda_via();
int id_aplicacao(const char *texto);
void envia_id_aplicacao(const char *texto);
int identifica_consumidor(int campo, const char *texto);
int fixa(const char *nome, int resposta);   // logs "<nome>()" and answers

// ---- Version, reports and report lines ------------------------------------------------------------------------

constexpr int kTamLinhas = 242;       // characters the pending report lines hold
constexpr int kTamAreaLinhas = 344;   // the copy handed to command 204
constexpr int kTamLinhasTexto = 223;  // the free text lines the linked library's driver gathers

int versao();
int apenas_versao();
int abre_relatorio();
int c85_abrir_relatorio(int tipo);
int fim_relat();
// A report line of kind 0 (plain) or 1 (expanded) added to the pending text.
int monta_uma_linha(int tipo, const char *texto);
// Command 204 with the pending text (the driver's hook of fpcomum::dispara_impressao_linhas).
int imprime_linhas_pendentes(const char *linhas);
int dispara_impressao_linhas();

// ---- Readings, records and the document station ----------------------------------------------------------------

int leitura_x();
int leitura_x_com_relat();
int reducao_z();
int reducao_z_com_relat();
int pode_reduzir();
int mf_dia_livre();
int le_rz(BIN8 *registro, int reducao);
// The printer's clock says the last day of its month (a failed reading counts as not).
bool ultimo_dia_do_mes();
int le_relogio();
int verao(int entra);
int le_fabricacao();
int le_configuracao(uint8_t *cfg);
int pega_configuracao();
// One sensor reading of the selection: 0 with the 5 bytes in ECFIF_retornado, or the first failing command.
int le_sensores_uma_vez(int selecao);
// ECFIF_le_sensores (todos) and ECFIF_le_selec_sensores: up to three readings.
int le_selec_sensores(int selecao, bool todos);
int espaceja(int linhas);
int imprime_codbarras(int tipo, const char *codigo, const char *texto, bool proibido, int tipo_padrao, int altura);
// The models with the document station.
bool tem_estacao();
// Waits for a document put in and for it to be taken out, with the notices.
void espera_documento();
void espera_retirada();
int autenticacao(const char *texto);
int le_cmc7(char *buffer, int tamanho);
// The bank's line of "NCRBANCO.CFG" (first 48 characters), or the built-in layout of bank 001.
std::string layout_do_banco(const char *banco);
// ---- Information ------------------------------------------------------------------------------------------------

// The printer's blocks the information codes and the records read: version (command 189, 19 characters),
// identification (command 1, 100) and user (command 3, 98).
enum BlocoInfo : uint8_t { B_VERSAO = 1, B_IDENTIFICACAO = 2, B_USUARIO = 4 };
// The block into destino unless its bit in *bandeiras is set (then set): 0, 30 for a short answer, or the failure.
int le_bloco(uint8_t *bandeiras, int bloco, char *destino);
// The dispatcher of ECFNCRAUX_le_info: the code's text into the buffer.
int le_info_uma_vez(char *texto, int codigo, int modo);
int le_info_modo(char *texto, int codigo, int modo);
// Command 161 for tax rate indice (0 to 19, sent counted from 1); 2 for another index.
int le_aliquota(int indice);
int le_tributacao(int indice, void *registro);
int le_cnf(int indice, void *registro);
int le_forma_de_pagamento(int indice, char *nome);
void libera_cache_info();

// ---- Ato COTEPE records ------------------------------------------------------------------------------------------

int atocotepe_inicia(ECFIF_ATOCOTEPE *contexto, int numero);
int atocotepe_gera(ECFIF_ATOCOTEPE *contexto, const char *tipo, const char *arquivo, int opcao);

int imprime_cheque(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5, const char *t6,
                   const char *t7, const char *t8);

}  // namespace ncr

// The entries of the command path both NCR drivers export alike, written once and expanded in each driver's own
// source (the layer itself is linked hidden): the command and the repetition inside the envelope, the envelope
// supported, the buffers freed.
#define NCR_DEFINE_ENVELOPE()                                              \
  int ECFNCR_exec_argum_(int comando, const char *argumentos) {            \
    ECFIF_envelope_inicia();                                               \
    const int r = ncr::exec_argum(comando, argumentos);                    \
    ECFIF_envelope_termina();                                              \
    return r;                                                              \
  }                                                                        \
  int ECFIF_repete(void) {                                                 \
    ECFIF_envelope_inicia();                                               \
    const int r = ncr::repete();                                           \
    ECFIF_envelope_termina();                                              \
    return r;                                                              \
  }                                                                        \
  int ECFIF_envelope_suportado(void) { return 1; }                         \
  void ECFIF_libera_memoria(void) { ncr::libera_buffers(); }

#endif
