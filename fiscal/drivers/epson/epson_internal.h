// The Epson driver's frame as every source of the driver uses it: the persistent block, the vendor-call layer
// (binding, port, result mapping by the vendor's error code), the model, options, replay codes and logging.
#ifndef EPSON_INTERNAL_H
#define EPSON_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fpcomum.h"
#include "pvfpepson.h"
#include "pvfplog.h"

namespace epson {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[52];
};

struct PagamentoCcd {
  uint32_t forma;
  char valor[14];
};

struct ArgsItem {
  char codigo[15];
  char descricao[234];
  char quantidade[8];
  char unidade[4];
  char preco[14];
  char tributo[4];
};

struct ArgsPagamento {
  uint32_t forma;
  char valor[14];
  char texto1[52];
  char texto2[52];
};

struct Consumidor {
  char documento[21];
  char nome[31];
  char endereco[80];
};

constexpr int kTamLinhasRelatorio = 765;

struct Bloco {
  Linha publicidade[8];
  Linha descritivas[4];
  uint8_t livre[17];
  uint8_t qtd_pagamentos_ccd;
  uint8_t qtd_pagamentos;
  PagamentoCcd pagamentos_ccd[20];
  ArgsItem args_item;
  ArgsPagamento args_pagamento;
  Consumidor consumidor;
  char linhas_relatorio[kTamLinhasRelatorio + 2];
  int32_t posicao_item;
  int32_t estado_verao;
  int32_t tipo_relatorio;
  int32_t tipo_cnf;
  char valor_operacao[14];
  uint64_t total_cnf;
  uint8_t documento_aberto;   // DOC_*
  uint8_t situacao_jornada;   // DIA_*
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 53, "line slot");
static_assert(sizeof(PagamentoCcd) == 18, "card payment");
static_assert(sizeof(ArgsItem) == 279 && offsetof(ArgsItem, descricao) == 15 && offsetof(ArgsItem, quantidade) == 249 &&
                  offsetof(ArgsItem, unidade) == 257 && offsetof(ArgsItem, preco) == 261 &&
                  offsetof(ArgsItem, tributo) == 275,
              "item arguments");
static_assert(sizeof(ArgsPagamento) == 122 && offsetof(ArgsPagamento, valor) == 4 &&
                  offsetof(ArgsPagamento, texto1) == 18 && offsetof(ArgsPagamento, texto2) == 70,
              "payment arguments");
static_assert(sizeof(Consumidor) == 132 && offsetof(Consumidor, nome) == 21 && offsetof(Consumidor, endereco) == 52,
              "consumer");
static_assert(offsetof(Bloco, publicidade) == 0, "block");
static_assert(offsetof(Bloco, descritivas) == 424, "block");
static_assert(offsetof(Bloco, livre) == 636, "block");
static_assert(offsetof(Bloco, qtd_pagamentos_ccd) == 653, "block");
static_assert(offsetof(Bloco, qtd_pagamentos) == 654, "block");
static_assert(offsetof(Bloco, pagamentos_ccd) == 655, "block");
static_assert(offsetof(Bloco, args_item) == 1015, "block");
static_assert(offsetof(Bloco, args_pagamento) == 1294, "block");
static_assert(offsetof(Bloco, consumidor) == 1416, "block");
static_assert(offsetof(Bloco, linhas_relatorio) == 1548, "block");
static_assert(offsetof(Bloco, posicao_item) == 2315, "block");
static_assert(offsetof(Bloco, estado_verao) == 2319, "block");
static_assert(offsetof(Bloco, tipo_relatorio) == 2323, "block");
static_assert(offsetof(Bloco, tipo_cnf) == 2327, "block");
static_assert(offsetof(Bloco, valor_operacao) == 2331, "block");
static_assert(offsetof(Bloco, total_cnf) == 2345, "block");
static_assert(offsetof(Bloco, documento_aberto) == 2353, "block");
static_assert(offsetof(Bloco, situacao_jornada) == 2354, "block");
static_assert(sizeof(Bloco) == 2355, "block size");

// Document the driver opened.
enum : uint8_t { DOC_NENHUM = 0, DOC_RELATORIO = 1, DOC_CNF = 2, DOC_VINCULADO = 4, DOC_CUPOM = 8 };
// Fiscal day.
enum : uint8_t { DIA_ABERTO = 16, DIA_FECHADO = 32 };
// Non-fiscal types collected in the block and sent in one command.
enum : int32_t { CNF_SANGRIA = 1, CNF_FUNDO_TROCO = 2 };

constexpr int kMaxPagamentosCcd = 20;

Bloco &bloco();
extern const fpcomum::CamposDoBloco kCampos;   // the kept arguments and the document, for the shared entries
void marca_alterado();   // sets the changed bit of ECFIF_nvmem
void muda_documento(uint8_t documento);
void muda_jornada(uint8_t situacao);
void marca_dia_fechado();  // after a Z reading: no card payments, no document, the day closed
void limpa_consumidor();   // ECFIF_identifica_consumidor (0), a failure logged and ignored
using fpcomum::copia_limitado;
using fpcomum::falha_de_ligacao;

// COO-of-day file ("EPSCOOIN.TXT").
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
  LOG_FORNECEDOR = 0x01,  // vendor results "(*)", the "err=" lines of the mapping, model notes
  LOG_LIGACAO = 0x02,     // binding failures, the default report type taken again
  LOG_CHAMADA = 0x04,     // arguments and answers of vendor calls
  LOG_ESPERA = 0x08,      // waits
  LOG_RESULTADO = 0x10,   // entry results, files
  LOG_ENTRADA = 0x20,     // entry of entry points, vendor calls about to be made, retries, parsed fields
  LOG_DADOS = 0x40        // the printer-data answer of the model detection
};
using fpcomum::log;
using fpcomum::ou_null;

// ---- Vendor-call layer ------------------------------------------------------------------------------------

constexpr int kSlots = 119;

using fpcomum::Funcao;

// The vendor functions by slot.
namespace fn {
constexpr Funcao AbrirPorta{0, "EPSON_Serial_Abrir_PortaEX"};
constexpr Funcao FecharPorta{1, "EPSON_Serial_Fechar_Porta"};
constexpr Funcao SysLog{2, "EPSON_Sys_Log"};
constexpr Funcao AbrirGaveta{3, "EPSON_Impressora_Abrir_Gaveta"};
constexpr Funcao ScuAbrirGaveta{4, "EPSON_SCU_Impressora_Abrir_Gaveta"};
constexpr Funcao AutenticarImprimir{5, "EPSON_Autenticar_Imprimir"};
constexpr Funcao AutenticarReimprimir{6, "EPSON_Autenticar_Reimprimir"};
constexpr Funcao ScuCancelaCupomFiscalNaoFiscal{7, "EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal"};
constexpr Funcao ChequeCancelarImpressao{8, "EPSON_Cheque_Cancelar_Impressao"};
constexpr Funcao ChequeConfigurarMoeda{9, "EPSON_Cheque_Configurar_Moeda"};
constexpr Funcao ChequeEjetarEndosso{10, "EPSON_Cheque_Ejetar_Endosso"};
constexpr Funcao ChequeEndossoEstacao{11, "EPSON_Cheque_Endosso_EstacaoCFG"};
constexpr Funcao ChequeImprimir{12, "EPSON_Cheque_ImprimirEX"};
constexpr Funcao ChequeLerMicr{13, "EPSON_Cheque_Ler_MICR"};
constexpr Funcao CancelarCupom{14, "EPSON_Fiscal_Cancelar_Cupom"};
constexpr Funcao ScuCancelarCupom{15, "EPSON_SCU_Fiscal_Cancelar_Cupom"};
constexpr Funcao CancelarItem{16, "EPSON_Fiscal_Cancelar_Item"};
constexpr Funcao ScuCancelarItem{17, "EPSON_SCU_Fiscal_Cancelar_ItemEX"};
constexpr Funcao CortarPapel{18, "EPSON_Impressora_Cortar_Papel"};
constexpr Funcao ScuCortarPapel{19, "EPSON_SCU_Impressora_Cortar_Papel"};
constexpr Funcao HabilitaEad{20, "EPSON_Config_Habilita_EAD"};
constexpr Funcao ConfigHorarioVerao{21, "EPSON_Config_Horario_Verao"};
constexpr Funcao ScuConfigHorarioVerao{24, "EPSON_SCU_Config_Horario_Verao"};
constexpr Funcao DadosImpressora{27, "EPSON_Obter_Dados_Impressora"};
constexpr Funcao DadosUsuario{28, "EPSON_Obter_Dados_Usuario"};
constexpr Funcao DescontoAcrescimoItem{29, "EPSON_Fiscal_Desconto_Acrescimo_Item"};
constexpr Funcao DescontoAcrescimoItemEx{30, "EPSON_Fiscal_Desconto_Acrescimo_ItemEX"};
constexpr Funcao ScuDescontoAcrescimoItem{31, "EPSON_SCU_Desconto_Acrescimo_ItemEX"};
constexpr Funcao DescontoAcrescimoSubtotal{32, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal"};
constexpr Funcao ScuDescontoAcrescimoSubtotal{33, "EPSON_SCU_Desconto_Acrescimo_SubtotalEX"};
constexpr Funcao AbrirCupom{34, "EPSON_Fiscal_Abrir_Cupom"};
constexpr Funcao ScuAbrirCupom{35, "EPSON_SCU_Fiscal_Abrir_CupomEX"};
constexpr Funcao FecharCupom{36, "EPSON_Fiscal_Fechar_Cupom"};
constexpr Funcao ImprimirMensagem{38, "EPSON_Fiscal_Imprimir_MensagemEX"};
constexpr Funcao Pagamento{39, "EPSON_Fiscal_Pagamento"};
constexpr Funcao ScuPagamento{40, "EPSON_SCU_Fiscal_PagamentoEX"};
constexpr Funcao VenderItem{41, "EPSON_Fiscal_Vender_Item"};
constexpr Funcao VenderItemAd{42, "EPSON_Fiscal_Vender_Item_AD"};
constexpr Funcao ScuVenderItem{43, "EPSON_SCU_Fiscal_Vender_ItemEX"};
constexpr Funcao AbrirCcd{44, "EPSON_NaoFiscal_Abrir_CCD"};
constexpr Funcao ScuAbrirCcd{45, "EPSON_SCU_NaoFiscal_Abrir_CCDEX"};
constexpr Funcao AbrirComprovante{46, "EPSON_NaoFiscal_Abrir_Comprovante"};
constexpr Funcao ScuAbrirComprovante{47, "EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX"};
constexpr Funcao AbrirRelatorio{48, "EPSON_NaoFiscal_Abrir_Relatorio_Gerencial"};
constexpr Funcao ScuAbrirRelatorio{49, "EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX"};
constexpr Funcao CancelarComprovante{50, "EPSON_NaoFiscal_Cancelar_Comprovante"};
constexpr Funcao FecharCcd{54, "EPSON_NaoFiscal_Fechar_CCD"};
constexpr Funcao FecharComprovante{55, "EPSON_NaoFiscal_Fechar_Comprovante"};
constexpr Funcao ScuFecharComprovante{56, "EPSON_SCU_NaoFiscal_Fechar_ComprovanteEX"};
constexpr Funcao FecharRelatorio{57, "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial"};
constexpr Funcao ScuFecharCcdRg{58, "EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX"};
constexpr Funcao FundoTroco{59, "EPSON_NaoFiscal_Fundo_Troco"};
constexpr Funcao NovaViaCcd{60, "EPSON_NaoFiscal_Nova_Via_CCD"};
constexpr Funcao ScuNovaViaCcd{61, "EPSON_SCU_NaoFiscal_Nova_Via_CCD"};
constexpr Funcao ImprimirLinha{63, "EPSON_NaoFiscal_Imprimir_Linha"};
constexpr Funcao ImprimirLinhaEx{64, "EPSON_NaoFiscal_Imprimir_LinhaEX"};
constexpr Funcao ImprimirCodigoBarras{66, "EPSON_NaoFiscal_Imprimir_Codigo_Barras"};
constexpr Funcao ReimprimirCcd{67, "EPSON_NaoFiscal_Reimprimir_CCD"};
constexpr Funcao PagamentoNaoFiscal{68, "EPSON_NaoFiscal_Pagamento"};
constexpr Funcao ScuReimprimirCcd{69, "EPSON_SCU_NaoFiscal_Reimprimir_CCD"};
// One slot, two names: a process drives one model family, so only one of them is ever registered.
constexpr Funcao Sangria{70, "EPSON_NaoFiscal_Sangria"};
constexpr Funcao ScuSangriaFundoTroco{70, "EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX"};
constexpr Funcao VenderItemNaoFiscal{71, "EPSON_NaoFiscal_Vender_Item"};
constexpr Funcao ScuVenderItemNaoFiscal{72, "EPSON_SCU_NaoFiscal_Vender_ItemEX"};
constexpr Funcao ArredondaTruncaFabricacao{73, "EPSON_Obter_Arredonda_Trunca_Fabricacao"};
constexpr Funcao ArquivosBinarios{74, "EPSON_Obter_Arquivos_Binarios"};
constexpr Funcao ArquivoBinarioMF{75, "EPSON_Obter_Arquivo_Binario_MF"};
constexpr Funcao ScuBinarioMF{76, "EPSON_SCU_Obter_Binario_MF"};
constexpr Funcao ScuBinarioMFD{77, "EPSON_SCU_Obter_Binario_MFD"};
constexpr Funcao CaracteresLinha{78, "EPSON_Obter_Caracteres_Linha"};
constexpr Funcao CasasDecimais{79, "EPSON_Obter_Casas_Decimais"};
constexpr Funcao ChaveBuscaCfe{80, "EPSON_ESC_ECF_Obter_Chave_Busca_CFE"};
constexpr Funcao ClicheUsuario{81, "EPSON_Obter_Cliche_UsuarioEX"};
constexpr Funcao Contadores{82, "EPSON_Obter_Contadores"};
constexpr Funcao ScuObterDados{83, "EPSON_SCU_Obter_Dados"};
constexpr Funcao DadosJornada{84, "EPSON_Obter_Dados_Jornada"};
constexpr Funcao DadosMfMfd{85, "EPSON_Obter_Dados_MF_MFD"};
constexpr Funcao DadosUltimaRz{86, "EPSON_Obter_Dados_Ultima_RZ"};
constexpr Funcao DataHoraJornada{87, "EPSON_Obter_Data_Hora_Jornada"};
constexpr Funcao DescontoIss{88, "EPSON_Obter_Desconto_Iss"};
constexpr Funcao EstadoCupom{89, "EPSON_Obter_Estado_Cupom"};
constexpr Funcao EstadoHorarioVerao{90, "EPSON_Obter_Estado_Horario_Verao"};
constexpr Funcao EstadoImpressora{91, "EPSON_Obter_Estado_ImpressoraEX"};
constexpr Funcao EstadoMemoriaFiscal{92, "EPSON_Obter_Estado_Memoria_Fiscal"};
constexpr Funcao EstadoMfd{93, "EPSON_Obter_Estado_MFD"};
constexpr Funcao Gt{94, "EPSON_Obter_GT"};
constexpr Funcao HoraRelogio{95, "EPSON_Obter_Hora_Relogio"};
constexpr Funcao InformacaoUltimoDocumento{96, "EPSON_Obter_Informacao_Ultimo_Documento"};
constexpr Funcao NumeroEcfLoja{97, "EPSON_Obter_Numero_ECF_Loja"};
constexpr Funcao NumeroUltimoItem{98, "EPSON_Obter_Numero_Ultimo_Item"};
constexpr Funcao NumeroUsuario{99, "EPSON_Obter_Numero_Usuario"};
constexpr Funcao SimboloMoeda{100, "EPSON_Obter_Simbolo_Moeda"};
constexpr Funcao TabelaAliquotas{101, "EPSON_Obter_Tabela_Aliquotas"};
constexpr Funcao TabelaNaoFiscais{102, "EPSON_Obter_Tabela_NaoFiscais"};
constexpr Funcao TabelaPagamentos{103, "EPSON_Obter_Tabela_Pagamentos"};
constexpr Funcao TotalAcrescimos{104, "EPSON_Obter_Total_Acrescimos"};
constexpr Funcao TotalBruto{105, "EPSON_Obter_Total_Bruto"};
constexpr Funcao TotalCancelado{106, "EPSON_Obter_Total_Cancelado"};
constexpr Funcao TotalDescontos{107, "EPSON_Obter_Total_Descontos"};
constexpr Funcao TotalTroco{108, "EPSON_Obter_Total_Troco"};
constexpr Funcao VendaBruta{109, "EPSON_Obter_Venda_Bruta"};
constexpr Funcao VersaoSwBasico{110, "EPSON_Obter_Versao_SWBasicoEX"};
constexpr Funcao AbrirJornada{111, "EPSON_RelatorioFiscal_Abrir_Jornada"};
constexpr Funcao LeituraMF{112, "EPSON_RelatorioFiscal_Leitura_MF"};
constexpr Funcao ScuLeituraMF{113, "EPSON_SCU_RelatorioFiscal_Leitura_MF"};
constexpr Funcao LeituraX{115, "EPSON_RelatorioFiscal_LeituraX"};
constexpr Funcao ScuLeituraX{116, "EPSON_SCU_RelatorioFiscal_LeituraX"};
constexpr Funcao ReducaoZ{117, "EPSON_RelatorioFiscal_RZ"};
constexpr Funcao ScuReducaoZ{118, "EPSON_SCU_RelatorioFiscal_RZEX"};
}  // namespace fn

extern fpcomum::Driver driver;
// The bar-code types in the table routine's rows.
extern const fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras];

// The slot's function at *funcao: 0, or 20900 plus the binding code.
template <typename F>
int pega_funcao(F *funcao, const Funcao &f) {
  return fpcomum::pega(driver, funcao, f);
}

// A vendor result as a driver result: 0, the code of the printer's error code, 34 when the error cannot be read,
// 1177 for an error code the driver does not know; a binding failure of the status read is returned as it is.
int mapeia_falha(int resultado, const char *nome);

// A vendor call: bound, called with the arguments, its result mapped; a binding failure is returned as it is.
template <typename... A>
int chama(const Funcao &f, A... argumentos) {
  return fpcomum::chama(driver, &mapeia_falha, f, argumentos...);
}

// The status read, not mapped: its own result (or the binding failure). Texts of at least 64 bytes.
struct Status {
  char impressora[64];
  char fiscal[64];
  char codigo[64];
  char texto[128];
};
int le_status(Status *s);

// The detected model.
uint32_t modelo();
bool scu();              // models 9 and 10: the EPSON_SCU_ functions
bool fbiii();            // models 3, 5 and 8: the extended item functions
int32_t colunas();

// The state code of an SCU receipt paid and closing (beside the ECFIF_ESTADO_* codes).
constexpr int kEstadoCupomFechando = 7;

// Failure codes the frame produces.
enum : int {
  FALHA_ARGUMENTO = 2, FALHA_DECIMAIS = 1, FALHA_SEM_DOCUMENTO = 1, FALHA_PAPEL = 11, FALHA_RELOGIO = 30, FALHA_STATUS = 34,
  FALHA_MODELO = 39, FALHA_PORTA = 40, FALHA_CACHE = 42, FALHA_SEM_MEMORIA = 44, FALHA_PADRAO = 177,
  FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

int abre_porta();
// The model, the feature bytes and the line width: record of 5 bytes (columns, four feature bytes) or null.
int detecta_modelo(uint8_t *registro);
const uint8_t *caracteristicas();         // the four feature bytes of the detected model
const char *dados_impressora();           // the printer-data answer of the last detection
int le_casas_decimais();
int32_t casas_quantidade();
int32_t casas_preco();
int le_contadores(char *texto);           // at least 256 bytes
// Query (1, 0) of the SCU models into a work buffer of 209 bytes made here (44 when it cannot be had).
int le_contadores_scu(std::unique_ptr<char[]> *trabalho);
int le_numero_de_itens(int *numero);
int verifica_papel(int estrito);
int ultimo_doc_fiscal();
// EPSON_SCU_Obter_Dados (grupo, indice) into resposta (logged).
int obter_dados(int grupo, int indice, char *resposta);
// Field first + extra of a '|' answer (see fpcomum::fatia_lista), at most largura characters.
int pega_dado_coletado(char *saida, const char *texto, int primeiro, int extra, int limite, int largura);
int pega_campo_rz(char *saida, const char *texto, int largura, int primeiro, int extra);
int le_tabela_pagamentos(int indice, char *entrada);   // entry of 44 bytes and a NUL

void retardo(long milissegundos);
void espera_segundos(int segundos);

// An amount in cents as the printer takes it: scaled by the price decimals into digits (false: decimals
// other than 2 or 3, the result then 1); the decimals are read first while unknown.
int escala_valor(const char *valor, char *digitos, int tamanho);
// An unsigned decimal text (leading blanks skipped, up to the first non-digit).
uint64_t numero(const char *texto);
// n characters right-aligned with leading zeros (a longer text keeps its last ones).
void zeros_a_esquerda(char *saida, const char *texto, int largura);

// ---- Options ----------------------------------------------------------------------------------------------

struct Opcoes {
  int32_t acerta_relogio;
  int32_t autent_por_cima;
  int32_t ativa_log;
  int32_t ativa_transmissao_sefaz;
  int32_t desativa_corte;
  int32_t gaveta_fechada;
  int32_t maximo_de_itens;
  int32_t multiplic;
  int32_t papel;
  int32_t regitem_1linha;
  int32_t tipo_codbar;
  int32_t altura_codbar;
  int32_t largura_codbar;
  int32_t proibe_codbar;
};
Opcoes &opcoes();

// ---- Sale, documents and readings -------------------------------------------------------------------------

int le_estado_uma_vez(uint8_t *estado);
int le_sensores_uma_vez(int selecao);
int le_estado();                      // ECFIF_le_estado_do_ecf's code
int arredondamento(int *forcado);     // the rounding query of ECFIF_modo_multiplicacao
int32_t forc();
int32_t fabricacao();
int pode_reduzir_uma_vez();
int ajusta_verao(int entra);
int imprime_linhas(const char *linhas);
int linha_da_mensagem(char *saida, const char *texto, int indice);
void mensagem_de_fechamento(char *saida);   // the set promotional lines as the closing message
int formata_consumidor(Consumidor *saida);   // the block's consumer fields laid out (20, 30, 79)
extern int32_t rz_pendente;

// The information cache, freed by a renewed information query.
void libera_cache();

}  // namespace epson

#endif
