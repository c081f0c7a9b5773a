// The Bematech driver's frame as every source of the driver uses it: the persistent block, the vendor-call
// layer (binding, port-open step, result mapping), waits, options, replay codes, logging and line printing.
#ifndef BEMATECH_INTERNAL_H
#define BEMATECH_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "fpcomum.h"
#include "pvfpbematech.h"
#include "pvfplog.h"

namespace bema {

// ---- Persistent block -------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct Linha {
  uint8_t usada;
  char texto[49];
};

struct Pagamento {
  uint32_t forma;
  char nome[17];
  char valor[15];
  char coo[10];   // 6 digits, or 9 on MP-4200 models
};

struct Item {
  char codigo[18];
  char descricao[201];
  char quantidade[8];
  char unidade[4];
  char preco[15];
  char tributo[4];
};

struct Bloco {
  Linha publicidade[8];
  Linha descritivo[4];
  char ultima_forma[17];
  uint64_t pago;               // cents paid in the open receipt
  uint8_t n_pagamentos;
  Pagamento pagamentos[50];
  Item item;
  uint32_t pag_forma;
  char pag_valor[15];
  char pag_texto1[49];
  char pag_texto2[49];
  char cons_documento[21];
  char cons_nome[31];
  char cons_endereco[80];
  char pendentes[512];         // lines waiting for the open report or linked receipt
  uint8_t livre;
  int32_t item_posicao;
  int32_t tipo_relatorio;
  uint32_t totalizador;
  char valor[15];
  uint8_t documento;           // DOC_*
  uint8_t dia;                 // DIA_*
};
#pragma pack(pop)

static_assert(sizeof(Linha) == 50, "line slot");
static_assert(sizeof(Pagamento) == 46, "payment entry");
static_assert(offsetof(Pagamento, nome) == 4 && offsetof(Pagamento, valor) == 21 && offsetof(Pagamento, coo) == 36,
              "payment entry offsets");
static_assert(sizeof(Item) == 250, "item record");
static_assert(offsetof(Item, descricao) == 18 && offsetof(Item, quantidade) == 219 && offsetof(Item, unidade) == 227 &&
                  offsetof(Item, preco) == 231 && offsetof(Item, tributo) == 246,
              "item record offsets");
static_assert(offsetof(Bloco, publicidade) == 0, "block");
static_assert(offsetof(Bloco, descritivo) == 400, "block");
static_assert(offsetof(Bloco, ultima_forma) == 600, "block");
static_assert(offsetof(Bloco, pago) == 617, "block");
static_assert(offsetof(Bloco, n_pagamentos) == 625, "block");
static_assert(offsetof(Bloco, pagamentos) == 626, "block");
static_assert(offsetof(Bloco, item) == 2926, "block");
static_assert(offsetof(Bloco, pag_forma) == 3176, "block");
static_assert(offsetof(Bloco, pag_valor) == 3180, "block");
static_assert(offsetof(Bloco, pag_texto1) == 3195, "block");
static_assert(offsetof(Bloco, pag_texto2) == 3244, "block");
static_assert(offsetof(Bloco, cons_documento) == 3293, "block");
static_assert(offsetof(Bloco, cons_nome) == 3314, "block");
static_assert(offsetof(Bloco, cons_endereco) == 3345, "block");
static_assert(offsetof(Bloco, pendentes) == 3425, "block");
static_assert(offsetof(Bloco, livre) == 3937, "block");
static_assert(offsetof(Bloco, item_posicao) == 3938, "block");
static_assert(offsetof(Bloco, tipo_relatorio) == 3942, "block");
static_assert(offsetof(Bloco, totalizador) == 3946, "block");
static_assert(offsetof(Bloco, valor) == 3950, "block");
static_assert(offsetof(Bloco, documento) == 3965, "block");
static_assert(offsetof(Bloco, dia) == 3966, "block");
static_assert(sizeof(Bloco) == 3967, "block size");

// Open-document byte.
enum : uint8_t { DOC_NENHUM = 0, DOC_RELATORIO = 1, DOC_CNF = 2, DOC_VINCULADO = 4, DOC_CUPOM = 8 };
// Day byte.
enum : uint8_t { DIA_ABERTO = 16, DIA_REDUZIDO = 32 };

constexpr int kMaxPagamentos = 50;

Bloco &bloco();
void marca_alterado();   // sets the changed bit of ECFIF_nvmem

// Store operations of the block.
void guarda_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                 const char *preco, const char *tributo);
void guarda_pagamento(uint32_t forma, const char *valor, const char *texto1, const char *texto2);
void registra_pagamento(uint32_t forma, const char *nome, const char *valor);
void limpa_descritivos();

// COO-of-day file ("BMTCOOIN.TXT").
extern const char kArquivoCoo[];
int le_coo(char *coo);                     // the printer's current COO (6 or 9 digits); 0 or a failure code
int grava_coo_inicial(int incremento);     // 0, 82 or a failure code
void garante_coo_inicial();
int le_de_arquivo_coo_inicial(char *texto); // at least 7 bytes; 0 or 83

// ---- Replay -----------------------------------------------------------------------------------------------

// Replay codes (process memory only).
using namespace fpcomum::repeticao;
void zera_repeticao();
void marca_repeticao(int32_t codigo);
int32_t codigo_repeticao();

// ---- Logging ----------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_FORNECEDOR = 0x01,  // vendor results "(*)" and the "err=" lines of the mapping
  LOG_LIGACAO = 0x02,     // binding failures
  LOG_STATUS = 0x04,      // status words and information answers
  LOG_ESPERA = 0x08,      // waits
  LOG_RESULTADO = 0x10,   // entry results, "tratado como OK", file reads and writes
  LOG_ENTRADA = 0x20      // entry of entry points, vendor calls about to be made, retries, parsed fields
};
using fpcomum::log;

// ---- Vendor-call layer ------------------------------------------------------------------------------------

// Slots of the vendor functions (the binding handle has kSlots of them).
constexpr int kSlots = 175;
enum Slot : int {
  S_ABRE_PORTA_SERIAL = 0, S_FECHA_PORTA_SERIAL = 1, S_ABERTURA_DO_DIA = 2, S_ABRE_CUPOM = 6,
  S_ABRE_CUPOM_MFD = 7, S_ABRE_CUPOM_CV0909 = 8, S_ACIONA_GAVETA = 13, S_DATA_HORA_IMPRESSORA = 50,
  S_DATA_MOVIMENTO = 51, S_FECHAMENTO_DO_DIA = 67, S_FLAGS_FISCAIS = 68, S_HABILITA_RETORNO_ESTENDIDO = 71,
  S_MODELO_IMPRESSORA = 99, S_NUMERO_CUPOM = 103, S_NUMERO_CUPOM_CV0909 = 104, S_PROGRAMA_HORARIO_VERAO = 118,
  S_PROGRAMA_HORARIO_VERAO_CV0909 = 119, S_PROGRAMA_ID_APLICATIVO_MFD = 120,
  S_PROGRAMA_ID_APLICATIVO_CV0909 = 121, S_RELATORIO_GERENCIAL = 127, S_RETORNO_IMPRESSORA = 128,
  S_RETORNO_IMPRESSORA_MFD = 129, S_ULTIMO_ITEM_VENDIDO = 147, S_USA_COMPROVANTE_NAO_FISCAL_VINCULADO = 148,
  S_USA_RELATORIO_GERENCIAL_MFD = 149, S_USA_RELATORIO_GERENCIAL_CV0909 = 150, S_VERIFICA_ESTADO_GAVETA = 156,
  S_VERIFICA_ESTADO_IMPRESSORA = 157, S_VERIFICA_MODO_OPERACAO = 161, S_VERIFICA_Z_PENDENTE = 171,
  S_VERSAO_FIRMWARE = 172, S_VERSAO_FIRMWARE_MFD = 173, S_VERSAO_FIRMWARE_CV0909 = 174
};

// Vendor function shapes (every result a 32-bit int).
using FnVazia = int (*)();
using FnTexto = int (*)(char *);
using FnTexto2 = int (*)(char *, char *);
using FnConstTexto = int (*)(const char *);
using FnConstTexto2 = int (*)(const char *, const char *);
using FnConstTexto3 = int (*)(const char *, const char *, const char *);
using FnInteiro = int (*)(int);
using FnPalavra = int (*)(int16_t *);
using FnPalavra3 = int (*)(int16_t *, int16_t *, int16_t *);
using FnPalavra4 = int (*)(int16_t *, int16_t *, int16_t *, int16_t *);

extern fpcomum::Driver driver;

// The slot's function at *funcao: 0, or 20900 plus the binding code.
template <typename F>
int pega_funcao(F *funcao, int slot, const char *nome) {
  *funcao = nullptr;
  return fpcomum::pega_funcao(driver, funcao, slot, nome);
}

// Model family and its group.
int32_t familia();
bool primeira_geracao();   // families 1, 3, 5
bool mp4200();             // families 10, 11
bool mfd();                // every other detected family
bool retorno_estendido();  // families 2, 4, 6 to 15 (the extended status is switched on)

// A vendor function by slot and name; por_grupo picks the variant of the detected model group.
struct Funcao {
  int slot;
  const char *nome;
};
Funcao por_grupo(const Funcao &primeira, const Funcao &cv0909, const Funcao &mfd);

// Failure codes the frame produces.
enum : int {
  FALHA_ARGUMENTO = 2, FALHA_PAPEL = 11, FALHA_TAMPA = 12, FALHA_SEM_MEMORIA = 44, FALHA_STATUS = 34,
  FALHA_RECUSADO = 36, FALHA_MODELO = 39, FALHA_PORTA = 40, FALHA_SEM_RESPOSTA = 41, FALHA_MENOS_8 = 42,
  FALHA_ACK = 43, FALHA_PADRAO = 177, FALHA_DESCONHECIDA = 1000 + FALHA_PADRAO
};

int abre_porta();                                 // the port-open step
void fecha_porta();                               // after a communication failure: closes, waits 5 s
bool porta_aberta();
int detecta_modelo(uint8_t *configuracao, bool estrito);  // configuracao: 5 bytes or null
int mapeia_resultado(int r, const char *nome);    // 0 or a failure code; sets ECFBEMAT2_ultima_falha
int32_t ultimo_status_estendido();
int verifica_sensor_papel(int estrito);
int abertura_do_dia(int forma, const char *valor);
// Bematech_FI_FlagsFiscais (logged with the word) and Bematech_FI_DataMovimento (logged, cut to 6
// characters): 0 or a failure code.
int le_flags_fiscais(int16_t *flags);
int le_data_movimento(char *movimento);   // at least 32 bytes

void retardo(long milissegundos);
void espera_segundos(int segundos);

// The reading entry points' retry: up to 3 runs while the body fails.
template <typename F>
int executa_retentando(F corpo) {
  return fpcomum::executa_retentando(driver, 3, corpo);
}

// The 5 columns/configuration bytes of the detected model (columns, b1..b4).
const uint8_t *configuracao_do_modelo();

// ---- Options ----------------------------------------------------------------------------------------------

struct Opcoes {
  int32_t acerta_relogio;
  int32_t ativa_transmissao_sefaz;
  int32_t desativa_corte;
  int32_t relat_tipo_60_mestre;
  int32_t gaveta_fechada;
  int32_t maximo_de_itens;
  int32_t multiplic;
  int32_t papel;
  int32_t tipo_codbar;
  int32_t altura_codbar;
  int32_t largura_codbar;
};
Opcoes &opcoes();
int programa_id_aplicativo(const char *texto);

// ---- Fields and line printing -----------------------------------------------------------------------------

int32_t colunas();
// Mode 1: expanded (0x0E first); mode 2 (immediate only): a blank after every character.
int acrescenta_linha_pendente(int modo, const char *texto);
int imprime_linha_imediata(int modo, const char *texto);
int dispara_impressao_linhas();
// The pending lines sent before what must follow them (a closing, an expanded line, the cut, a bar code): 0
// when none are left; a failure is returned with the lines kept.
int descarrega_pendentes();
int envia_linha(const char *texto);               // the line-sending rule by the open-document byte
bool totalizador_comando_unico(uint32_t totalizador);
int formata_consumidor(char *doc, char *nome, char *endereco, const char *t_doc, const char *t_nome,
                       const char *t_endereco);
int linha_da_mensagem(char *saida, const char *texto);
int elemento_de_lista(char *saida, const char *lista, int maximo, int n, int k, int m);

// ---- Printer state ----------------------------------------------------------------------------------------

int le_estado_uma_vez(uint8_t *estado);
int le_sensores_uma_vez(int selecao);

// ---- Readings and reduction -------------------------------------------------------------------------------

extern int32_t rz_pendente;   // deferred-reduction flag: set by ECFIF_rz_sem_esperar, cleared by the wait
int pode_reduzir_uma_vez();   // 0 when the fiscal flags say the day's reduction is done, else 1

// ---- Sale -------------------------------------------------------------------------------------------------

int le_ultimo_item(int *numero);  // the printer's last item number: 0 or a failure code

// ---- Configuration, identity and fiscal-memory files ----------------------------------------------------

// Slots of the tax-rate and fiscal-memory functions (the identity queries are in leituras.h).
enum SlotArquivos : int {
  S_ARQUIVO_MFD_PATH = 21, S_ESPELHO_MFD = 59, S_LEITURA_MF_DATA = 80, S_LEITURA_MF_DATA_MFD = 81,
  S_LEITURA_MF_DATA_CV0909 = 82, S_LEITURA_MF_REDUCAO = 83, S_LEITURA_MF_REDUCAO_MFD = 84,
  S_LEITURA_MF_REDUCAO_CV0909 = 85, S_LEITURA_MF_SERIAL_DATA = 86, S_LEITURA_MF_SERIAL_DATA_MFD = 87,
  S_LEITURA_MF_SERIAL_DATA_CV0909 = 88, S_LEITURA_MF_SERIAL_REDUCAO = 89, S_LEITURA_MF_SERIAL_REDUCAO_MFD = 90,
  S_LEITURA_MF_SERIAL_REDUCAO_CV0909 = 91, S_MFD_DOWNLOAD = 95, S_MFD_DOWNLOAD_CV0909 = 96, S_MF_DOWNLOAD = 97,
  S_MF_DOWNLOAD_CV0909 = 98, S_REDUCOES_RESTANTES_MFD = 124, S_RETORNO_ALIQUOTAS = 132,
  S_VERIFICA_ALIQUOTAS_ISS = 155
};

// The RSA key pair of the signed tape-memory files is missing or cannot be read.
constexpr int FALHA_CHAVE_RSA = 84;

// n digit characters (n even) as n / 2 BCD bytes, each digit's low four bits, the first in the high half.
void digitos_bcd(uint8_t *destino, const char *digitos, int n);
// The firmware version text as pairs of characters with points between them, at most pares pairs ("0310":
// "03.10"; "010302": "01.03.02"); a shorter text gives what it holds ("0103" on a tape-memory model: "01.03").
// saida holds 3 * pares bytes.
void versao_em_pares(char *saida, const char *versao, int pares);
// The owner-substitution count as the user number "1" to "9" (outside that range "1"): 0 or a failure code.
int le_usuario(char usuario[2]);
// The reading to file of the fiscal memory ("Retorno.txt"), by date or by reduction; completa 1 for the
// complete form.
int mf_serial_por_data(const char *faixa, int completa);
int mf_serial_por_reducao(const char *faixa, int completa);

// The start-up option naming the RSA key file (the rest of the argument after "ECFBEMATECH_"): true when
// taken.
bool trata_opcao_chave(const char *resto);
// The configured key pair as two texts of 256 uppercase hexadecimal digits (modulus, private exponent),
// read from the key file at each call and wiped by the destructor.
struct ChaveRsa {
  char modulo[257];
  char expoente[257];
  ChaveRsa();
  ~ChaveRsa();
  ChaveRsa(const ChaveRsa &) = delete;
  ChaveRsa &operator=(const ChaveRsa &) = delete;
  int carrega();  // 0, or FALHA_CHAVE_RSA (logged without the key's content)
  // The same from the PEM text itself; origem names it in the log.
  int de_pem(const char *pem, const char *origem);
};

}  // namespace bema

#endif
