// The driver frame: exported variables, binding, the port, the result mapping by the vendor's error code, the
// model detection and the version answer, waits, and the small reads the other sources share.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "epson_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"
#include "recortes.h"

extern "C" {

// Set by detecta_modelo from the matched row. It stays 0 until a model is recognized, and scu()
// and fbiii() test it.
uint32_t ECFEPSON2_modelo_ecf = 0;
char ECFEPSON2_retornado[513];

}  // extern "C"

FPCOMUM_DEFINE_RESPOSTAS("ECFIF 1.3.2", ECFEPSON2_retornado)
FPCOMUM_DEFINE_VARIAVEIS(ECFEPSON2, 4)

namespace epson {

namespace {

// One recognized model. The name is compared with strcmp, so the leading spaces must match the
// library's answer exactly.
struct Modelo {
  const char *nome;   // as the library reports it, right-aligned in 20 characters
  uint32_t numero;
  // Copied unchanged into g_caracteristicas and into bytes 1 to 4 of the version record.
  uint8_t caracteristicas[4];
};

constexpr Modelo kModelos[] = {
    {"         TM-H6000 FB", 1, {2, 5, 1, 3}},  {"       TM-H6000 FBII", 2, {2, 5, 1, 3}},
    {"      TM-H6000 FBIII", 3, {2, 5, 1, 3}},  {"         TM-T81 FBII", 4, {2, 5, 0, 0}},
    {"        TM-T81 FBIII", 5, {2, 5, 0, 0}},  {"           TM-T88 FB", 6, {2, 5, 0, 0}},
    {"         TM-T88 FBII", 7, {2, 5, 0, 0}},  {"        TM-T88 FBIII", 8, {2, 5, 0, 0}},
    {"            TM-T800F", 9, {2, 5, 0, 0}},  {"            TM-T900F", 10, {2, 5, 0, 0}},
};

struct CodigoFornecedor {
  char codigo[5];
  int32_t falha;
};

// The vendor's error codes by driver code, searched from the first row: "0304" and "0305" are found as 11
// before the range of 12 that also covers them.
constexpr CodigoFornecedor kCodigos[] = {
    {"0000", 0}, {"0101", 1}, {"0102", 1}, {"0106", 1}, {"0107", 1}, {"0108", 1}, {"0212", 1}, {"0801", 1},
    {"0802", 1}, {"080B", 1}, {"080C", 1}, {"080F", 1}, {"0A01", 1}, {"0A02", 1}, {"0A08", 1}, {"0A0C", 1},
    {"0A0F", 1}, {"0A11", 1}, {"0A12", 1}, {"0A17", 1}, {"0A18", 1}, {"0A19", 1}, {"0A1F", 1}, {"0A25", 1},
    {"0A29", 1}, {"0A2A", 1}, {"0A2B", 1}, {"0E03", 1}, {"0E07", 1}, {"0E08", 1}, {"0E09", 1}, {"0E10", 1},
    {"0E11", 1}, {"0E13", 1}, {"0E18", 1}, {"0E19", 1}, {"0E1A", 1}, {"3003", 1}, {"3004", 1}, {"3005", 1},
    {"3006", 1}, {"3007", 1}, {"0201", 2}, {"0203", 2}, {"0204", 2}, {"0205", 2}, {"0206", 2}, {"0207", 2},
    {"0208", 2}, {"0209", 2}, {"020A", 2}, {"020B", 2}, {"020C", 2}, {"020D", 2}, {"020E", 2}, {"020F", 2},
    {"0210", 2}, {"0211", 2}, {"0213", 2}, {"0214", 2}, {"0215", 2}, {"0502", 2}, {"0503", 2}, {"0504", 2},
    {"050F", 2}, {"0510", 2}, {"0513", 2}, {"0514", 2}, {"0515", 2}, {"0516", 2}, {"0517", 2}, {"0701", 2},
    {"0702", 2}, {"0703", 2}, {"0704", 2}, {"0901", 2}, {"0902", 2}, {"0907", 2}, {"0909", 2}, {"0910", 2},
    {"0912", 2}, {"0913", 2}, {"0914", 2}, {"0915", 2}, {"0A03", 2}, {"0A05", 2}, {"0A06", 2}, {"0A07", 2},
    {"0A0B", 2}, {"0A0E", 2}, {"0A13", 2}, {"0A14", 2}, {"0A16", 2}, {"0A1A", 2}, {"0A1B", 2}, {"0A1C", 2},
    {"0A1D", 2}, {"0A1E", 2}, {"0A20", 2}, {"0A21", 2}, {"0A22", 2}, {"0A23", 2}, {"0A24", 2}, {"0E02", 2},
    {"0E04", 2}, {"0E05", 2}, {"0E06", 2}, {"0E12", 2}, {"0E1B", 2}, {"0E1E", 2}, {"0109", 4}, {"0509", 4},
    {"0E17", 4}, {"0601", 5}, {"0803", 5}, {"0607", 6}, {"0401", 9}, {"0402", 9}, {"0606", 9}, {"051F", 10},
    {"0520", 10}, {"0609", 10}, {"0E15", 10}, {"0E16", 10}, {"0E1C", 10}, {"0E1D", 10}, {"0304", 11}, {"0305", 11},
    {"0001", 12}, {"0002", 12}, {"0003", 12}, {"0301", 12}, {"0302", 12}, {"0303", 12}, {"0306", 12}, {"0307", 12},
    {"0308", 12}, {"0309", 12}, {"030A", 12}, {"030B", 12}, {"030C", 12}, {"030E", 12}, {"030F", 12}, {"0202", 15},
    {"0217", 15}, {"051E", 16}, {"0804", 16}, {"080D", 16}, {"050C", 19}, {"050D", 19}, {"0806", 19}, {"0903", 19},
    {"0904", 19}, {"0905", 19}, {"0906", 19}, {"090F", 19}, {"0911", 19}, {"0E14", 19}, {"0501", 20}, {"0505", 20},
    {"0508", 20}, {"0518", 20}, {"0519", 20}, {"051A", 20}, {"051B", 20}, {"051C", 20}, {"051D", 20}, {"0521", 20},
    {"0605", 20}, {"0608", 20}, {"3001", 21}, {"3002", 21}, {"0A27", 24}, {"0E01", 24}, {"0E0C", 24}, {"0E0D", 24},
    {"0E0E", 24}, {"0E0F", 24}, {"0A04", 26}, {"3008", 27}, {"3009", 27}, {"050E", 28}, {"0805", 28}, {"0908", 28},
    {"090C", 28}, {"0E0B", 28},
};
// Guards the row count, so a row added to or dropped from the table stops the build.
static_assert(sizeof kCodigos / sizeof kCodigos[0] == 186, "vendor-code table");

// A reported width above 51 is clamped to 51. The value 50 is preset before the width query.
constexpr int kMaxColunas = 51;
constexpr int kColunasPadrao = 50;
constexpr int kEsperaItens = 20;

int32_t g_porta_aberta = 0;
int32_t g_casas_quantidade = 0;
int32_t g_casas_preco = 0;
uint8_t g_caracteristicas[4] = {0, 0, 0, 0};
// Filled by detecta_modelo and read back through dados_impressora. ECFIF_versao takes the firmware
// digits from it.
char g_dados[1024];   // the printer-data answer of the last model detection

int32_t relatorio_padrao() { return ECFEPSON2_tipo_relger; }
int32_t maximo_opcao() { return opcoes().maximo_de_itens; }


// The first n decimal digits of a text (fewer when a non-digit comes first).
int32_t digitos_iniciais(const char *texto, int n) {
  // For example, "0203" with n 3 gives 20, "2x" gives 2 and an empty text gives 0.
  int32_t v = 0;
  for (int i = 0; i < n && texto[i] >= '0' && texto[i] <= '9'; ++i) v = v * 10 + (texto[i] - '0');
  return v;
}

}  // namespace

const char kArquivoCoo[] = "EPSCOOIN.TXT";
int32_t rz_pendente = 0;

// Aggregate-initialized by position, so each entry must stay in the order of the members of
// fpcomum::Driver.
fpcomum::Driver driver = {
    "EPS1", kSlots, "libInterfaceEpson.so.4", kArquivoCoo, kCodBarras, static_cast<int32_t>(sizeof(Linha)),
    LOG_FORNECEDOR, LOG_LIGACAO, LOG_CHAMADA, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado,
    &fpcomum::bytes_de_estado<Bloco, &bloco>,
    &le_estado_uma_vez, &le_sensores_uma_vez, &grava_coo_inicial,
    &fpcomum::campo_consumidor<Bloco, &bloco>, &relatorio_padrao,
    &le_numero_de_itens, &maximo_opcao, &arredondamento, &pode_reduzir_uma_vez, &rz_pendente,
    3, "|",
    &fpcomum::linhas_relatorio<Bloco, &bloco>, kTamLinhasRelatorio,
    kTamLinhasRelatorio + 100, 0, 1, &imprime_linhas, false,
    &ajusta_verao,
};

uint32_t modelo() { return ECFEPSON2_modelo_ecf; }
// Models 9 and 10 use the SCU data-group reads instead of the status string.
bool scu() { return ECFEPSON2_modelo_ecf == 9 || ECFEPSON2_modelo_ecf == 10; }
bool fbiii() { return ECFEPSON2_modelo_ecf == 3 || ECFEPSON2_modelo_ecf == 5 || ECFEPSON2_modelo_ecf == 8; }
int32_t colunas() { return ECFEPSON2_colunas_ecf; }
const uint8_t *caracteristicas() { return g_caracteristicas; }
const char *dados_impressora() { return g_dados; }
int32_t casas_quantidade() { return g_casas_quantidade; }
int32_t casas_preco() { return g_casas_preco; }

void retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }
void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }

// Zeroes the record first, so fields the library leaves untouched read as empty. The last byte of
// each field is then forced to a terminator, so every field is a terminated string even when the
// library fills it completely.
int le_status(Status *s) {
  std::memset(s, 0, sizeof *s);
  int (*estado)(char *, char *, char *, char *) = nullptr;
  const int b = pega_funcao(&estado, fn::EstadoImpressora);
  if (b != 0) return b;
  const int r = estado(s->impressora, s->fiscal, s->codigo, s->texto);
  s->impressora[sizeof s->impressora - 1] = s->fiscal[sizeof s->fiscal - 1] = '\0';
  s->codigo[sizeof s->codigo - 1] = s->texto[sizeof s->texto - 1] = '\0';
  log(LOG_CHAMADA, "EPSON_Obter_Estado_ImpressoraEX(%s,%s,%s,%s)=%d.", s->impressora, s->fiscal, s->codigo, s->texto,
      r);
  return r;
}

// Turns a nonzero library result into a driver failure code by looking up the status's vendor code
// in kCodigos. ECFEPSON2_ultima_falha is reset to FALHA_PADRAO first and changes only on a status
// failure or a table hit.
int mapeia_falha(int resultado, const char *nome) {
  log(LOG_FORNECEDOR, "%s()=%d(*).", nome, resultado);
  ECFEPSON2_ultima_falha = FALHA_PADRAO;
  if (resultado == 0) return 0;
  int (*estado)(char *, char *, char *, char *) = nullptr;
  const int b = pega_funcao(&estado, fn::EstadoImpressora);
  if (b != 0) {
    log(LOG_FORNECEDOR, "err=%d", b);
    return b;
  }
  Status s;
  if (le_status(&s) != 0) {
    ECFEPSON2_ultima_falha = FALHA_STATUS;
    log(LOG_FORNECEDOR, "err=%d:%d", resultado, FALHA_STATUS);
    return FALHA_STATUS;
  }
  // Upper-cases the vendor code so that a lower-case answer such as "0a01" matches the table's
  // "0A01".
  for (char *p = s.codigo; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  // Linear search where the first match wins. An unlisted code returns FALHA_DESCONHECIDA while
  // ultima_falha stays FALHA_PADRAO.
  for (const CodigoFornecedor &c : kCodigos) {
    if (std::strcmp(c.codigo, s.codigo) == 0) {
      ECFEPSON2_ultima_falha = c.falha;
      log(LOG_FORNECEDOR, "err=%d:%d", resultado, c.falha);
      return c.falha;
    }
  }
  log(LOG_FORNECEDOR, "err=%d:%d", resultado, FALHA_DESCONHECIDA);
  return FALHA_DESCONHECIDA;
}

// Opens at most once: while g_porta_aberta is nonzero, calls return 0 without touching the
// library.
int abre_porta() {
  if (g_porta_aberta != 0) return 0;
  int (*abre)() = nullptr;
  const int b = pega_funcao(&abre, fn::AbrirPorta);
  if (b != 0) return b;
  const int r = abre();
  log(LOG_FORNECEDOR, "EPSON_Serial_Abrir_PortaEX()=%d(*).", r);
  // On failure the protocol is shut down and the flag cleared, so the next call retries the whole
  // opening. The vendor result is replaced by FALHA_PORTA.
  if (r != 0) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return FALHA_PORTA;
  }
  g_porta_aberta = 1;
  // The library's own logging is switched on only when ativa_log is set. A binding failure here
  // does not fail the opening.
  if (opcoes().ativa_log != 0) {
    int (*sys_log)(const char *, unsigned) = nullptr;
    if (pega_funcao(&sys_log, fn::SysLog) == 0) {
      const int l = sys_log("InterfaceEpson", 1);
      log(LOG_FORNECEDOR, "EPSON_Sys_Log(%s,%u)=%d(*).", "InterfaceEpson", 1u, l);
    }
  }
  return 0;
}

// Matches the 20 characters from offset 60 of the printer-data answer against kModelos, then asks
// for the line width. When registro is given, it receives the width in byte 0 and the
// characteristics in bytes 1 to 4.
int detecta_modelo(uint8_t *registro) {
  int r = abre_porta();
  if (r != 0) return r;
  char *dados = g_dados;
  std::memset(g_dados, 0, sizeof g_dados);
  r = chama(fn::DadosImpressora, dados);
  g_dados[sizeof g_dados - 1] = '\0';
  log(LOG_DADOS, "EPSON_Obter_Dados_Impressora(%s)=%d.", dados, r);
  // A failed data call returns before any model field changes.
  if (r != 0) return FALHA_MODELO;
  char nome[21];
  recortes::trecho(nome, dados, 60, 20);
  log(LOG_FORNECEDOR, "modelo=[%s].", nome);
  const Modelo *achado = nullptr;
  // The loop has no break, so the last matching row would win. The names in the table are all
  // distinct, so at most one row matches.
  for (const Modelo &m : kModelos) {
    if (std::strcmp(m.nome, nome) == 0) achado = &m;
  }
  if (achado == nullptr) return FALHA_MODELO;
  ECFEPSON2_modelo_ecf = achado->numero;
  std::memcpy(g_caracteristicas, achado->caracteristicas, sizeof g_caracteristicas);
  if (registro != nullptr) std::memcpy(registro + 1, achado->caracteristicas, 4);

  ECFEPSON2_colunas_ecf = kColunasPadrao;
  char largura[64];
  std::memset(largura, 0, sizeof largura);
  r = chama(fn::CaracteresLinha, largura);
  largura[sizeof largura - 1] = '\0';
  log(LOG_CHAMADA, "EPSON_Obter_Caracteres_Linha(%s)=%d.", largura, r);
  // Worked width: "48" sets 48, "56" is clamped to 51 and a non-numeric answer gives 0. A failed
  // query keeps 50, but the function still returns FALHA_MODELO with the model already stored.
  if (r == 0) ECFEPSON2_colunas_ecf = std::atoi(largura);
  if (ECFEPSON2_colunas_ecf > kMaxColunas) ECFEPSON2_colunas_ecf = kMaxColunas;
  if (registro != nullptr) registro[0] = static_cast<uint8_t>(ECFEPSON2_colunas_ecf);
  return r != 0 ? FALHA_MODELO : 0;
}

// Non-SCU models answer one text: its first three digits give g_casas_quantidade and the next
// three give g_casas_preco, so "002003" gives 2 and 3. SCU models read group 15, index 12 for
// price and index 13 for quantity.
int le_casas_decimais() {
  int r = abre_porta();
  if (r != 0) return r;
  char texto[64];
  if (!scu()) {
    std::memset(texto, 0, sizeof texto);
    r = chama(fn::CasasDecimais, texto);
    texto[sizeof texto - 1] = '\0';
    log(LOG_ENTRADA, "EPSON_Obter_Casas_Decimais(%s)=%d.", texto, r);
    if (r == 0) {
      g_casas_quantidade = digitos_iniciais(texto, 3);
      // A text of three characters or fewer leaves price decimals at 0, which makes escala_valor
      // read them again.
      g_casas_preco = std::strlen(texto) > 3 ? digitos_iniciais(texto + 3, 3) : 0;
    }
    return r;
  }
  std::memset(texto, 0, sizeof texto);
  r = obter_dados(15, 12, texto);
  // A failed price read returns before quantity is read, so the previous quantity is kept.
  if (r != 0) return r;
  g_casas_preco = digitos_iniciais(texto, 3);
  std::memset(texto, 0, sizeof texto);
  r = obter_dados(15, 13, texto);
  if (r == 0) g_casas_quantidade = digitos_iniciais(texto, 3);
  return r;
}

// Group and index are sent as decimal text, for example 16 and 5 as "16" and "5". The caller
// supplies the answer buffer and is responsible for its size.
int obter_dados(int grupo, int indice, char *resposta) {
  char g[16], i[16];
  std::snprintf(g, sizeof g, "%d", grupo);
  std::snprintf(i, sizeof i, "%d", indice);
  const int r = chama(fn::ScuObterDados, static_cast<const char *>(g), static_cast<const char *>(i), resposta);
  log(LOG_CHAMADA, "EPSON_SCU_Obter_Dados(%s,%s,%s)=%d.", g, i, resposta, r);
  return r;
}

int le_contadores(char *texto) {
  const int r = abre_porta();
  if (r != 0) return r;
  return chama(fn::Contadores, texto);
}

// The caller's unique_ptr owns a zeroed 209-byte buffer, which is filled from group 1, index 0. If
// allocation fails, the function returns FALHA_SEM_MEMORIA and the pointer is left empty.
int le_contadores_scu(std::unique_ptr<char[]> *trabalho) {
  constexpr int kTamanho = 209;
  trabalho->reset(new (std::nothrow) char[kTamanho]);
  if (!*trabalho) return FALHA_SEM_MEMORIA;
  std::memset(trabalho->get(), 0, kTamanho);
  return obter_dados(1, 0, trabalho->get());
}

int le_numero_de_itens(int *numero) {
  // Hands the shared reader kEsperaItens, abre_porta and a lambda. The lambda takes the item
  // number from the first three digits of the library's answer.
  return fpcomum::le_numero_de_itens(driver, numero, kEsperaItens, &abre_porta, [](int *n) {
    char texto[64];
    std::memset(texto, 0, sizeof texto);
    const int r = chama(fn::NumeroUltimoItem, texto);
    texto[sizeof texto - 1] = '\0';
    log(LOG_CHAMADA, "EPSON_Obter_Numero_Ultimo_Item(%s)=%d.", texto, r);
    if (r == 0) *n = digitos_iniciais(texto, 3);
    return r;
  }, true);
}

// Character 15 of the printer status sets pouco and character 14 sets acabou. With estrito 0,
// pouco only posts or clears a warning and only acabou fails; otherwise either one returns
// FALHA_PAPEL.
int verifica_papel(int estrito) {
  int r = abre_porta();
  if (r != 0) return r;
  Status s;
  r = le_status(&s);
  if (r != 0) return r;
  const bool pouco = s.impressora[15] == '1';
  const bool acabou = s.impressora[14] == '1';
  if (estrito == 0) {
    if (pouco) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
    } else {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    return acabou ? FALHA_PAPEL : 0;
  }
  return pouco || acabou ? FALHA_PAPEL : 0;
}

// Returns 0 only when the coupon-state call succeeds and the answer's second character is '5'. A
// port or call failure returns 1, like any other answer.
int ultimo_doc_fiscal() {
  if (abre_porta() != 0) return 1;
  char texto[128];
  std::memset(texto, 0, sizeof texto);
  const int r = chama(fn::EstadoCupom, texto);
  texto[sizeof texto - 1] = '\0';
  log(LOG_CHAMADA, "EPSON_Obter_Estado_Cupom(%s)=%d.", texto, r);
  return r == 0 && texto[1] == '5' ? 0 : 1;
}

int pega_dado_coletado(char *saida, const char *texto, int primeiro, int extra, int limite, int largura) {
  return fpcomum::elemento_de_lista(driver, saida, texto, largura, primeiro, extra, limite);
}

// Cuts field primeiro of a '|'-separated text into saida, passing 20 as the limit to fatia_lista.
int pega_campo_rz(char *saida, const char *texto, int largura, int primeiro, int extra) {
  const int n = fpcomum::fatia_lista(saida, texto, largura, primeiro, extra, 20, "|");
  log(LOG_ENTRADA, "le_rz(%d)e:[%s].", primeiro, saida);
  return n;
}

// Reads the whole table of 20 entries of 44 characters and copies one terminated entry into
// entrada, which must hold 45 bytes. For example, indice 3 copies bytes 132 to 175, and an index
// outside 0 to 19 returns 19 before any call.
int le_tabela_pagamentos(int indice, char *entrada) {
  constexpr int kEntrada = 44;
  if (entrada == nullptr) return FALHA_ARGUMENTO;
  if (indice < 0 || indice > 19) return 19;
  const int r = abre_porta();
  if (r != 0) return r;
  std::unique_ptr<char[]> tabela(new (std::nothrow) char[20 * kEntrada + 256]);
  if (!tabela) return FALHA_SEM_MEMORIA;
  std::memset(tabela.get(), 0, 20 * kEntrada + 256);
  const int t = chama(fn::TabelaPagamentos, tabela.get());
  if (t != 0) return t;
  std::memcpy(entrada, tabela.get() + indice * kEntrada, kEntrada);
  entrada[kEntrada] = '\0';
  return 0;
}

// Skips leading spaces and reads digits up to the first non-digit. For example, "  12,50" gives
// 12, and a null text gives 0.
uint64_t numero(const char *texto) {
  uint64_t v = 0;
  if (texto == nullptr) return 0;
  while (*texto == ' ') ++texto;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

void zeros_a_esquerda(char *saida, const char *texto, int largura) {
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, texto != nullptr ? texto : "", fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA |
                                                                     fpcomum::CAMPO_COMPLETO,
                         largura, 0);
}

// Writes the value as plain digits. With 2 price decimals "1250" stays 1250, and with 3 it becomes
// 12500; any other count returns FALHA_DECIMAIS.
int escala_valor(const char *valor, char *digitos, int tamanho) {
  // The result of this reread is ignored; the count it leaves decides the branch below.
  if (g_casas_preco == 0) le_casas_decimais();
  uint64_t v = numero(valor);
  if (g_casas_preco == 3) {
    v *= 10;
  } else if (g_casas_preco != 2) {
    return FALHA_DECIMAIS;
  }
  std::snprintf(digitos, static_cast<size_t>(tamanho), "%llu", static_cast<unsigned long long>(v));
  return 0;
}

}  // namespace epson

using namespace epson;

extern "C" {

// Runs detection only while ECFIF_versao_firmware is 0. A computed version of 0 therefore makes
// the next call detect again.
int ECFIF_versao(void) {
  if (ECFIF_versao_firmware != 0) return 0;
  log(LOG_ENTRADA, "versao()...");
  zera_repeticao();
  uint8_t registro[5] = {0, 0, 0, 0, 0};
  const int r = detecta_modelo(registro);
  if (r != 0) {
    // A failed detection marks REP_VERSAO and returns the detection code unchanged.
    marca_repeticao(REP_VERSAO);
    log(LOG_RESULTADO, "versao()=%d.", r);
    return r;
  }
  const char *dados = dados_impressora();
  const bool tem_versao = std::strlen(dados) >= 108;
  auto nibble = [&](int i) { return tem_versao ? static_cast<unsigned>(dados[i]) % 16 : 0u; };
  // Packs the low four bits of characters 100, 101, 106 and 107 of the printer data into four hex
  // digits, so '1', '2', '3', '4' there give 0x1234. Data shorter than 108 characters gives 0.
  const unsigned versao = (nibble(100) << 12) | (nibble(101) << 8) | (nibble(106) << 4) | nibble(107);
  ECFIF_versao_firmware = static_cast<int32_t>(versao);
  log(LOG_CHAMADA, "vfw=%x[%s].", versao, tem_versao ? dados + 100 : "");
  fpcomum::resposta_de_versao(static_cast<uint16_t>(versao), registro,
                              {'[', static_cast<uint8_t>(scu() ? 30 : 20), '(', 12});
  log(LOG_RESULTADO, "versao()=%d.", 0);
  return 0;
}

// Passes the open flag together with the close slot and its name to the shared shutdown.
void ECFIF_fim_protocolo(void) {
  fpcomum::fim_protocolo(driver, &g_porta_aberta, fn::FecharPorta.slot, fn::FecharPorta.nome);
}

void ECFIF_libera_memoria(void) {}

int ECFIF_envelope_suportado(void) { return 0; }

}  // extern "C"
