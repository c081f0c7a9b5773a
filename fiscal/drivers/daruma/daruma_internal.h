// The Daruma driver's frame as every source of the driver uses it: the persistent block, the framework-call layer
// (binding, connection, result mapping by the framework's error number), information reads, the model, options,
// replay codes and logging.
#ifndef DARUMA_INTERNAL_H
#define DARUMA_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "fpcomum.h"
#include "pvfpdaruma.h"
#include "pvfplog.h"

namespace daruma {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[49];
};

// A payment remembered for the linked credit/debit receipts.
struct Pagamento {
  int32_t forma;
  char nome[17];
  char valor[13];
  char coo[7];
};

struct ArgsItem {
  char codigo[15];
  char descricao[234];
  char quantidade[8];
  char unidade[4];
  char preco[13];
  char tributo[4];
};

struct ArgsPagamento {
  int32_t forma;
  char valor[13];
  char texto1[49];
  char texto2[49];
};

struct Consumidor {
  char documento[21];
  char nome[31];
  char endereco[80];
};

constexpr int kTamLinhasRelatorio = 619;
constexpr int kMaxPagamentos = 20;

struct Bloco {
  Linha publicidade[8];
  Linha descritivas[4];
  uint8_t estado_verao;       // a summer-time change for the next opening: 0 none, 1 enter, 2 leave
  uint8_t qtd_pagamentos;
  Pagamento pagamentos[kMaxPagamentos];
  ArgsItem args_item;
  ArgsPagamento args_pagamento;
  Consumidor consumidor;
  char linhas_relatorio[kTamLinhasRelatorio + 1];
  int32_t posicao_item;
  int32_t tipo_relatorio;
  int32_t forma_cnf;
  char valor_operacao[13];
  uint64_t soma_cnf;
  uint8_t documento_aberto;   // DOC_*
  uint8_t situacao_jornada;   // DIA_*
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 50, "line slot");
static_assert(sizeof(Pagamento) == 41 && offsetof(Pagamento, nome) == 4 && offsetof(Pagamento, valor) == 21 &&
                  offsetof(Pagamento, coo) == 34,
              "payment");
static_assert(sizeof(ArgsItem) == 278 && offsetof(ArgsItem, descricao) == 15 && offsetof(ArgsItem, quantidade) == 249 &&
                  offsetof(ArgsItem, unidade) == 257 && offsetof(ArgsItem, preco) == 261 &&
                  offsetof(ArgsItem, tributo) == 274,
              "item arguments");
static_assert(sizeof(ArgsPagamento) == 115 && offsetof(ArgsPagamento, valor) == 4 &&
                  offsetof(ArgsPagamento, texto1) == 17 && offsetof(ArgsPagamento, texto2) == 66,
              "payment arguments");
static_assert(sizeof(Consumidor) == 132 && offsetof(Consumidor, nome) == 21 && offsetof(Consumidor, endereco) == 52,
              "consumer");
static_assert(offsetof(Bloco, publicidade) == 0, "block");
static_assert(offsetof(Bloco, descritivas) == 400, "block");
static_assert(offsetof(Bloco, estado_verao) == 600, "block");
static_assert(offsetof(Bloco, qtd_pagamentos) == 601, "block");
static_assert(offsetof(Bloco, pagamentos) == 602, "block");
static_assert(offsetof(Bloco, args_item) == 1422, "block");
static_assert(offsetof(Bloco, args_pagamento) == 1700, "block");
static_assert(offsetof(Bloco, consumidor) == 1815, "block");
static_assert(offsetof(Bloco, linhas_relatorio) == 1947, "block");
static_assert(offsetof(Bloco, posicao_item) == 2567, "block");
static_assert(offsetof(Bloco, tipo_relatorio) == 2571, "block");
static_assert(offsetof(Bloco, forma_cnf) == 2575, "block");
static_assert(offsetof(Bloco, valor_operacao) == 2579, "block");
static_assert(offsetof(Bloco, soma_cnf) == 2592, "block");
static_assert(offsetof(Bloco, documento_aberto) == 2600, "block");
static_assert(offsetof(Bloco, situacao_jornada) == 2601, "block");
static_assert(sizeof(Bloco) == 2602, "block size");

// Document the driver believes open.
enum : uint8_t { DOC_NENHUM = 0, DOC_RELATORIO = 1, DOC_CNF = 2, DOC_VINCULADO = 4, DOC_CUPOM = 8 };
// Fiscal day.
enum : uint8_t { DIA_ABERTO = 16, DIA_FECHADO = 32 };
// The state code of a sale receipt paid and closing (beside the ECFIF_ESTADO_* codes).
constexpr int kEstadoCupomFechando = 7;
// Non-fiscal kinds the driver keeps open without the printer and sends in one command at the closing.
enum : int32_t { CNF_SANGRIA = 1, CNF_SUPRIMENTO = 2 };

Bloco &bloco();
extern const fpcomum::CamposDoBloco kCampos;   // the kept arguments and the document, for the shared entries
void marca_alterado();   // sets the changed bit of ECFIF_nvmem
void muda_documento(uint8_t documento);
void muda_jornada(uint8_t situacao);
void marca_dia_fechado();    // after a Z reduction: no payments kept, no document, the day closed
bool movimento_de_caixa();   // a withdrawal or supply kept open by the driver
void limpa_consumidor();     // ECFIF_identifica_consumidor (0), a failure logged and ignored
using fpcomum::copia_limitado;

// COO-of-day file ("DRMCOOIN.TXT").
extern const char kArquivoCoo[];
int grava_coo_inicial(int incremento);     // 0, 82 or a failure code
void confere_coo_inicial();
int le_coo_inicial(char *texto);           // at least 7 bytes; 0 or 83

// ---- Replay -----------------------------------------------------------------------------------------------

using namespace fpcomum::repeticao;
void zera_repeticao();
void marca_repeticao(int32_t codigo);
int32_t codigo_repeticao();

// ---- Logging ----------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FRAMEWORK = 0x01,   // framework results "(*)", the "err=" lines of the mapping, model notes
  LOG_LIGACAO = 0x02,     // binding failures, termina
  LOG_CHAMADA = 0x04,     // arguments and answers of framework calls
  LOG_ESPERA = 0x08,      // waits
  LOG_RESULTADO = 0x10,   // entry results, files
  LOG_ENTRADA = 0x20      // entry of entry points, framework calls about to be made, retries
};
using fpcomum::log;
using fpcomum::ou_null;

// ---- Framework-call layer ---------------------------------------------------------------------------------

constexpr int kSlots = 59;

using fpcomum::Funcao;

// The framework functions by slot (8, 27 and 44 are never used).
namespace fn {
constexpr Funcao BuscarPortaVelocidade{0, "eBuscarPortaVelocidade_ECF_Daruma"};
constexpr Funcao FecharSerial{1, "eFecharSerial_Daruma"};
constexpr Funcao DefinirProduto{2, "eDefinirProduto_Daruma"};
constexpr Funcao AbrirGaveta{3, "eAbrirGaveta_ECF_Daruma"};
constexpr Funcao AcionarGuilhotina{4, "eAcionarGuilhotina_ECF_Daruma"};
constexpr Funcao AutenticarCheque{5, "iAutenticar_CHEQUE_Daruma"};
constexpr Funcao EjetarCheque{6, "eEjetarCheque_ECF_Daruma"};
constexpr Funcao ImprimirCheque{7, "iImprimir_CHEQUE_Daruma"};
constexpr Funcao HabilitarHorarioVerao{9, "confHabilitarHorarioVerao_ECF_Daruma"};
constexpr Funcao DesabilitarHorarioVerao{10, "confDesabilitarHorarioVerao_ECF_Daruma"};
constexpr Funcao CFAbrir{11, "iCFAbrir_ECF_Daruma"};
constexpr Funcao CFAbrirPadrao{12, "iCFAbrirPadrao_ECF_Daruma"};
constexpr Funcao CFLancarAcrescimoItem{13, "iCFLancarAcrescimoItem_ECF_Daruma"};
constexpr Funcao CFCancelar{14, "iCFCancelar_ECF_Daruma"};
constexpr Funcao CFCancelarItem{15, "iCFCancelarItem_ECF_Daruma"};
constexpr Funcao CFLancarDescontoItem{16, "iCFLancarDescontoItem_ECF_Daruma"};
constexpr Funcao CFEncerrar{17, "iCFEncerrar_ECF_Daruma"};
constexpr Funcao CFEncerrarPadrao{18, "iCFEncerrarPadrao_ECF_Daruma"};
constexpr Funcao CFEfetuarPagamento{19, "iCFEfetuarPagamento_ECF_Daruma"};
constexpr Funcao CFEfetuarPagamentoFormatado{20, "iCFEfetuarPagamentoFormatado_ECF_Daruma"};
constexpr Funcao CFTotalizarCupom{21, "iCFTotalizarCupom_ECF_Daruma"};
constexpr Funcao CFTotalizarCupomPadrao{22, "iCFTotalizarCupomPadrao_ECF_Daruma"};
constexpr Funcao CFVenderSemDesc{23, "iCFVenderSemDesc_ECF_Daruma"};
constexpr Funcao CCDImprimirTexto{24, "iCCDImprimirTexto_ECF_Daruma"};
constexpr Funcao RGImprimirTexto{25, "iRGImprimirTexto_ECF_Daruma"};
constexpr Funcao CCDAbrirPadrao{26, "iCCDAbrirPadrao_ECF_Daruma"};
constexpr Funcao CNFAbrir{28, "iCNFAbrir_ECF_Daruma"};
constexpr Funcao CNFAbrirPadrao{29, "iCNFAbrirPadrao_ECF_Daruma"};
constexpr Funcao RGAbrirIndice{30, "iRGAbrirIndice_ECF_Daruma"};
constexpr Funcao CNFCancelar{31, "iCNFCancelar_ECF_Daruma"};
constexpr Funcao CNFCancelarItem{32, "iCNFCancelarItem_ECF_Daruma"};
constexpr Funcao CCDFechar{33, "iCCDFechar_ECF_Daruma"};
constexpr Funcao CNFEncerrar{34, "iCNFEncerrar_ECF_Daruma"};
constexpr Funcao CNFEncerrarPadrao{35, "iCNFEncerrarPadrao_ECF_Daruma"};
constexpr Funcao RGFechar{36, "iRGFechar_ECF_Daruma"};
constexpr Funcao ImprimirCodigoBarras{37, "iImprimirCodigoBarras_ECF_Daruma"};
constexpr Funcao CCDSegundaVia{38, "iCCDSegundaVia_ECF_Daruma"};
constexpr Funcao CNFEfetuarPagamento{39, "iCNFEfetuarPagamento_ECF_Daruma"};
constexpr Funcao CNFEfetuarPagamentoFormatado{40, "iCNFEfetuarPagamentoFormatado_ECF_Daruma"};
constexpr Funcao CNFReceberSemDesc{41, "iCNFReceberSemDesc_ECF_Daruma"};
constexpr Funcao Sangria{42, "iSangria_ECF_Daruma"};
constexpr Funcao Suprimento{43, "iSuprimento_ECF_Daruma"};
constexpr Funcao CNFTotalizarComprovantePadrao{45, "iCNFTotalizarComprovantePadrao_ECF_Daruma"};
constexpr Funcao StatusImpressoraBinario{46, "rStatusImpressoraBinario_ECF_Daruma"};
constexpr Funcao StatusUltimoCmd{47, "rStatusUltimoCmd_ECF_Daruma"};
constexpr Funcao RetornarInformacao{48, "rRetornarInformacao_ECF_Daruma"};
constexpr Funcao AlterarValor{49, "regAlterarValor_Daruma"};
constexpr Funcao DownloadMF{50, "rEfetuarDownloadMF_ECF_Daruma"};
constexpr Funcao GerarMFD{51, "rGerarMFD_ECF_Daruma"};
constexpr Funcao GerarTDM{52, "rGerarTDM_ECF_Daruma"};
constexpr Funcao DownloadMFD{53, "rEfetuarDownloadMFD_ECF_Daruma"};
constexpr Funcao MFLer{54, "iMFLer_ECF_Daruma"};
constexpr Funcao MFLerSerial{55, "iMFLerSerial_ECF_Daruma"};
constexpr Funcao GerarEspelhoMFD{56, "rGerarEspelhoMFD_ECF_Daruma"};
constexpr Funcao LeituraX{57, "iLeituraX_ECF_Daruma"};
constexpr Funcao ReducaoZ{58, "iReducaoZ_ECF_Daruma"};
}  // namespace fn

extern fpcomum::Driver driver;
// The bar-code types in the table routine's rows.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras];

// The slot's function at *funcao: 0, or 20900 plus the binding code.
template <typename F>
int pega_funcao(F *funcao, const Funcao &f) {
  return fpcomum::pega(driver, funcao, f);
}

// A framework return as a driver result: the link returns by their own table, any other return by the error
// number of the status of the last command (34 when that does not answer, 1177 for a number not in the table).
// Sets ECFDARUMA2_ultima_falha and the framework error number.
int mapeia_falha(int retorno, const char *nome);
// The error number of the last mapped command (0 when the last mapping read none).
int32_t erro_framework();

// A framework call: bound, called with the arguments, its return mapped; a binding failure is returned as it is.
template <typename... A>
int chama(const Funcao &f, A... argumentos) {
  return fpcomum::chama(driver, &mapeia_falha, f, argumentos...);
}

// Failure codes the frame produces.
enum : int {
  FALHA_DECIMAIS = 1, FALHA_SEM_DOCUMENTO = 1, FALHA_ARGUMENTO = 2, FALHA_PAPEL = 11,
  FALHA_CONFIGURACAO = 33, FALHA_STATUS = 34, FALHA_MODELO = 39, FALHA_CONEXAO = 40, FALHA_CACHE = 42,
  FALHA_SEM_MEMORIA = 44, FALHA_PADRAO = 177, FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

using fpcomum::falha_de_ligacao;

// The framework has found the printer and holds the driver's settings: 0, 40 or 33 (or a binding failure).
int conecta();
// regAlterarValor_Daruma with the key and value, logged: 0 or its mapped failure.
int configura(const char *chave, const char *valor);

// One read of an information index into resposta (cut at tamanho - 1 characters; empty on failure). A log mode
// of 0 or more is ECFLOG_modo for the length of the read.
int le_informacao(char *resposta, int tamanho, int indice, int modo_log);
// Reads until vezes equal answers come in a row (at most 8 x vezes reads, then the last answer), pausing between.
int le_info_com_repeticao(char *resposta, int tamanho, int indice, int modo_log, int vezes, int pausa);
constexpr int kModoLogRepeticao = 127;
constexpr int kPausaRepeticao = 110;
// The first character of an index ('\0' when it answered none).
int le_caractere(int indice, char *c);

// The 18-character binary status (19 bytes).
int le_status(char *status);
// The paper rule on a status text: with modo 0 paper low only shows the notice; paper out (or low with modo not 0)
// gives 11.
int regra_do_papel(const char *status, int modo);
int verifica_papel(int modo);
int sem_cnf_aberto();   // 0 while the printer shows a non-fiscal receipt open, 1 otherwise

// The model and its columns; registro (5 bytes: columns and the row's four version bytes) may be null.
int detecta_modelo(uint8_t *registro);
int le_casas_decimais();
int32_t casas_quantidade();
int32_t casas_preco();
int32_t fpag_vinc();
bool guilhotina();
int le_numero_de_itens(int *numero);
// n bytes of a framework answer, NUL-ended, folded when "FILTRA_CARACTER=1", trailing blanks cut.
void filtra_texto(char *saida, const char *origem, int n);

int32_t colunas();
int32_t modelo();

void retardo(long milissegundos);
void espera_segundos(int segundos);

// ---- Options ----------------------------------------------------------------------------------------------

struct Opcoes {
  int32_t acerta_relogio;
  int32_t filtra_caracter;
  int32_t gaveta_fechada;
  int32_t maximo_de_itens;
  int32_t maxperda_descr_item;
  int32_t multiplic;
  int32_t papel;
  int32_t regitem_1linha;
  int32_t tammax_descr_item;
  int32_t tipo_codbar;
  int32_t altura_codbar;
  int32_t largura_codbar;
  int32_t proibe_codbar;
};
Opcoes &opcoes();

// ---- Amounts ----------------------------------------------------------------------------------------------

// An unsigned decimal text (leading blanks skipped, up to the first non-digit).
uint64_t numero(const char *texto);
// How an amount goes to the printer: the decimals it is sent with and its scaled digits.
enum class Uso { item, ajuste, pagamento };
int escala_valor(Uso uso, const char *valor, char *digitos, int tamanho, int *casas);
// The digits in a field of largura characters with a decimal comma and casas decimals: 0, or 2 when they do not
// fit.
int formata_quantia(char *saida, const char *digitos, int largura, int casas);

// ---- Sale, documents and readings -------------------------------------------------------------------------

int consulta_estado(uint8_t *estado);
int le_sensores_status(int bits);
int le_estado();                      // ECFIF_le_estado_do_ecf's code
int multiplicacao(int *forcado);      // the rounding answer of ECFIF_modo_multiplicacao
int pode_reduzir_uma_vez();
int ajusta_verao(int entra);
int imprime_linhas(const char *linhas);
// The closing message of the set promotional lines, CR LF after each (557 bytes).
void mensagem_de_fechamento(char *saida);
extern int32_t rz_pendente;

// The information cache, freed by a renewed information query.
void libera_cache();

}  // namespace daruma

#endif
