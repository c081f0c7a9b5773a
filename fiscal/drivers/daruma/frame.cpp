// The driver frame: exported variables, binding, the connection and its settings, the result mapping by the
// framework's error number, information reads (once or until they repeat), the binary status and the paper, the
// model and the version answer, the decimals, the item count and the filtering of answers.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "daruma_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"
#include "recortes.h"

extern "C" {

int32_t ECFDARUMA2_modelo_ecf = 0;
char ECFDARUMA2_retornado[513];

}  // extern "C"

FPCOMUM_DEFINE_RESPOSTAS("ECFIF 1.1.15", ECFDARUMA2_retornado)
FPCOMUM_DEFINE_VARIAVEIS(ECFDARUMA2, 4)

namespace daruma {

namespace {

struct Modelo {
  const char *nome;    // information 81
  int32_t numero;
  uint8_t versao[4];   // the version bytes of the model's answer
};

// Matched by exact name against information 81 after filtering; the number becomes
// ECFDARUMA2_modelo_ecf and the version bytes fill bytes 1 to 4 of the version record.
constexpr Modelo kModelos[] = {
    {"FS2100T", 1, {2, 6, 0, 3}}, {"FS600", 2, {2, 6, 0, 0}},   {"FS600 USB", 3, {2, 6, 0, 0}},
    {"FS700 L", 4, {2, 6, 0, 0}}, {"FS700 M", 5, {2, 6, 0, 0}}, {"FS700 H", 6, {2, 6, 0, 0}},
    {"MACH 1", 7, {2, 6, 0, 0}},  {"MACH 2", 8, {2, 6, 0, 0}},  {"MACH 3", 9, {2, 6, 0, 0}},
    {"FS800i", 10, {2, 6, 0, 0}},
};
// Written to ECFDARUMA2_colunas_ecf and to byte 0 of the version record for every detected model.
constexpr int32_t kColunas = 48;
constexpr int32_t kModeloComTempoCurto = 10;   // its own Z time-out

// The framework's error numbers by driver code (a range stands for every number in it), searched from the first.
struct Erros {
  // An inclusive range: {114, 116, 1} maps 114, 115 and 116 to 1.
  int16_t de, ate;
  int16_t falha;
};

constexpr Erros kErros[] = {
    {0, 0, 0},       {87, 87, 0},     {189, 189, 0},   {17, 18, 1},     {60, 60, 1},     {96, 96, 1},
    {98, 98, 1},     {114, 116, 1},   {119, 120, 1},   {135, 136, 1},   {139, 139, 1},   {154, 154, 1},
    {21, 23, 2},     {25, 31, 2},     {40, 41, 2},     {51, 51, 2},     {56, 59, 2},     {61, 67, 2},
    {74, 77, 2},     {91, 93, 2},     {95, 95, 2},     {99, 106, 2},    {111, 111, 2},   {117, 117, 2},
    {138, 138, 2},   {146, 146, 2},   {168, 168, 2},   {177, 178, 2},   {184, 185, 2},   {194, 196, 2},
    {304, 304, 2},   {158, 160, 3},   {162, 163, 3},   {42, 50, 4},     {4, 4, 5},       {70, 70, 5},
    {165, 165, 5},   {9, 9, 6},       {11, 11, 6},     {12, 13, 7},     {141, 142, 7},   {7, 8, 9},
    {73, 73, 9},     {157, 157, 10},  {170, 170, 10},  {190, 190, 10},  {72, 72, 11},    {1, 1, 12},
    {15, 15, 12},    {10, 10, 13},    {16, 16, 13},    {191, 191, 13},  {2, 3, 14},      {5, 6, 14},
    {14, 14, 15},    {88, 88, 16},    {19, 20, 18},    {89, 89, 18},    {143, 143, 18},  {149, 149, 18},
    {32, 39, 19},    {52, 55, 19},    {137, 137, 19},  {150, 153, 19},  {155, 156, 19},  {68, 68, 20},
    {90, 90, 20},    {118, 118, 20},  {129, 130, 20},  {161, 161, 20},  {164, 164, 20},  {198, 199, 20},
    {171, 171, 21},  {173, 175, 21},  {188, 188, 21},  {147, 148, 22},  {172, 172, 22},  {176, 176, 22},
    {69, 69, 23},    {140, 140, 23},  {97, 97, 25},    {121, 121, 27},  {71, 71, 29},    {144, 144, 39},
    {24, 24, 40},    {186, 186, 40},
};

// Checked at compile time: no number from 0 to 304 falls in two ranges, so the search order never
// changes a result, and the ranges cover 161 numbers in all.
constexpr bool tabela_de_erros_sem_repeticao() {
  int pares = 0;
  for (const Erros &e : kErros) pares += e.ate - e.de + 1;
  for (int n = 0; n <= 304; ++n) {
    int vezes = 0;
    for (const Erros &e : kErros) vezes += n >= e.de && n <= e.ate ? 1 : 0;
    if (vezes > 1) return false;
  }
  return pares == 161;
}
static_assert(tabela_de_erros_sem_repeticao(), "framework error table: 161 pairs, each number once");

constexpr int kEsperaItens = 10;
constexpr int kEsperaLigacao = 5;
constexpr int kRespostaMaxima = 4096;   // room for any framework answer (the longest is index 140)

// Set by conecta() and cleared by every link failure mapped below, so the next conecta() searches
// the port again.
int32_t g_conectado = 0;
// The framework error number behind the last failure resolved through the table; mapeia_falha()
// clears it on every call.
int32_t g_erro_framework = 0;
// Filled from information 139; 0 means not read yet, which makes escala_valor() read them again.
int32_t g_casas_quantidade = 0;
int32_t g_casas_preco = 0;
// Read once from information 133 by detecta_modelo(); 0 means not read yet.
int32_t g_fpag_vinc = 0;
int32_t g_guilhotina = 0;

int32_t relatorio_padrao() { return ECFDARUMA2_tipo_relger; }
int32_t maximo_opcao() { return opcoes().maximo_de_itens; }


// The binding is dropped and the framework loaded again by the next call.
void termina() {
  // Waits kEsperaLigacao seconds after the binding is destroyed.
  log(LOG_LIGACAO, "termina()...");
  fpcomum::destroi_ligacao(driver);
  espera_segundos(kEsperaLigacao);
  log(LOG_LIGACAO, "termina().");
}

int erro_na_tabela(int erro) {
  // Returns -1 for a number in no range, such as 300.
  for (const Erros &e : kErros) {
    if (erro >= e.de && erro <= e.ate) return e.falha;
  }
  return -1;
}

// The status of the last command: the driver code of its error number.
int pelo_status_do_comando(int retorno) {
  int (*status)(char *, char *, int *, int *) = nullptr;
  const int b = pega_funcao(&status, fn::StatusUltimoCmd);
  if (b != 0) {
    log(LOG_FRAMEWORK, "err=%d", b);
    return b;
  }
  char erro_texto[16] = "", aviso_texto[16] = "";
  int erro = 0, aviso = 0;
  const int s = status(erro_texto, aviso_texto, &erro, &aviso);
  // Only the first three characters of each text are logged.
  erro_texto[3] = aviso_texto[3] = '\0';
  log(LOG_CHAMADA, "rStatusUltimoCmd_ECF_Daruma(%s,%s,%d,%d)=%d(*).", erro_texto, aviso_texto, erro, aviso, s);
  int r;
  // A status call that does not return 1 gives FALHA_STATUS; a number missing from the table gives
  // FALHA_DESCONHECIDA and leaves ultima_falha as mapeia_falha() set it.
  if (s != 1) {
    r = FALHA_STATUS;
    ECFDARUMA2_ultima_falha = r;
  } else if ((r = erro_na_tabela(erro)) < 0) {
    r = FALHA_DESCONHECIDA;
  } else {
    g_erro_framework = erro;
    ECFDARUMA2_ultima_falha = r;
    // A connection failure while connected waits and drops the connection flag, so the next entry
    // reconnects.
    if (r == FALHA_CONEXAO && g_conectado != 0) {
      espera_segundos(kEsperaLigacao);
      g_conectado = 0;
    }
  }
  log(LOG_FRAMEWORK, "err=%d:%d", retorno, r);
  return r;
}

}  // namespace

const char kArquivoCoo[] = "DRMCOOIN.TXT";
int32_t rz_pendente = 0;

fpcomum::Driver driver = {
    "DRM1", kSlots, "libDarumaFramework.so", kArquivoCoo, kCodBarras, static_cast<int32_t>(sizeof(Linha)),
    LOG_FRAMEWORK, LOG_LIGACAO, LOG_CHAMADA, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado,
    &fpcomum::bytes_de_estado<Bloco, &bloco>,
    &consulta_estado, &le_sensores_status, &grava_coo_inicial,
    &fpcomum::campo_consumidor<Bloco, &bloco>, &relatorio_padrao,
    &le_numero_de_itens, &maximo_opcao, &multiplicacao, &pode_reduzir_uma_vez, &rz_pendente,
    2, nullptr,
    &fpcomum::linhas_relatorio<Bloco, &bloco>, kTamLinhasRelatorio,
    719, 24, 0, &imprime_linhas, false,
    &ajusta_verao,
    kTamLinhasRelatorio + 1, true,
};

int32_t colunas() { return ECFDARUMA2_colunas_ecf; }
int32_t modelo() { return ECFDARUMA2_modelo_ecf; }
int32_t casas_quantidade() { return g_casas_quantidade; }
int32_t casas_preco() { return g_casas_preco; }
int32_t fpag_vinc() { return g_fpag_vinc; }
bool guilhotina() { return g_guilhotina != 0; }
int32_t erro_framework() { return g_erro_framework; }

void retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }
void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }

int mapeia_falha(int retorno, const char *nome) {
  log(LOG_FRAMEWORK, "%s()=%d(*).", nome, retorno);
  // Reset first, so no earlier call's failure or framework number survives this one.
  ECFDARUMA2_ultima_falha = FALHA_PADRAO;
  g_erro_framework = 0;
  int r;
  switch (retorno) {
    case -6: r = FALHA_MODELO; break;
    case -5: case -90: case -107: case -118: r = FALHA_CONEXAO; break;
    case -28: r = 37; break;
    case -1: r = 43; break;
    case 0: r = 41; break;
    // Any other return, such as a positive one, is resolved by the status of the last command,
    // where framework error 0 maps to 0.
    default: return pelo_status_do_comando(retorno);
  }
  // The link to the printer is lost: the next entry searches it again.
  if (g_conectado != 0) {
    // Only a model failure (-6) drops the binding; the other listed returns just wait for the
    // link.
    if (retorno == -6) {
      termina();
    } else {
      espera_segundos(kEsperaLigacao);
    }
  }
  // Every return handled by the switch, including 0, clears the connection flag.
  g_conectado = 0;
  ECFDARUMA2_ultima_falha = r;
  log(LOG_FRAMEWORK, "err=%d:%d", retorno, r);
  return r;
}

int configura(const char *chave, const char *valor) {
  log(LOG_CHAMADA, "regAlterarValor_Daruma(%s,%s)...", chave, valor);
  return chama(fn::AlterarValor, chave, valor);
}

int conecta() {
  // Once connected, conecta() returns at once until a failure clears g_conectado.
  if (g_conectado != 0) return 0;
  int (*busca)() = nullptr;
  int r = pega_funcao(&busca, fn::BuscarPortaVelocidade);
  if (r != 0) return r;
  r = busca();
  log(LOG_FRAMEWORK, "eBuscarPortaVelocidade_ECF_Daruma()=%d(*).", r);
  // The port search counts as found only when it returns 1.
  if (r != 1) return FALHA_CONEXAO;
  r = configura("START\\LocalArquivos", "./");
  if (r == 0) r = configura("START\\LocalArquivosRelatorios", "./");
  if (r == 0) {
    log(LOG_CHAMADA, "eDefinirProduto_Daruma(%s)...", "ECF");
    r = chama(fn::DefinirProduto, "ECF");
  }
  // A failed setting is reported as FALHA_CONFIGURACAO unless falha_de_ligacao() counts it as a
  // link failure, whose code is kept; g_conectado stays 0, so the next entry repeats every step.
  if (r != 0) return falha_de_ligacao(r) ? r : FALHA_CONFIGURACAO;
  // Failure of this setting is only logged and does not stop the connection.
  if (configura("ECF\\ControleAutomatico", "1") != 0) {
    log(LOG_CHAMADA, "regAlterarValor_Daruma(%s,%s), falhou.", "ECF\\ControleAutomatico", "1");
  }
  g_conectado = 1;
  espera_segundos(kEsperaLigacao);
  return 0;
}

int le_informacao(char *resposta, int tamanho, int indice, int modo_log) {
  // On any failure the answer is the empty string.
  resposta[0] = '\0';
  int (*informacao)(const char *, char *) = nullptr;
  const int b = pega_funcao(&informacao, fn::RetornarInformacao);
  if (b != 0) return b;
  char numero_indice[16];
  std::snprintf(numero_indice, sizeof numero_indice, "%d", indice);
  const uint8_t modo = ECFLOG_modo;
  // A non-negative modo_log replaces the log mode for this read only; the saved mode is restored
  // before returning.
  if (modo_log >= 0) ECFLOG_modo = static_cast<uint8_t>(modo_log);
  // The framework writes answers of its own length: the driver reads them into room for the longest.
  std::unique_ptr<char[]> bruto(new (std::nothrow) char[kRespostaMaxima]);
  int r = FALHA_SEM_MEMORIA;
  if (bruto) {
    bruto[0] = '\0';
    r = mapeia_falha(informacao(numero_indice, bruto.get()), fn::RetornarInformacao.nome);
    bruto[kRespostaMaxima - 1] = '\0';
    if (r == 0) {
      // At most tamanho - 1 characters are copied, so resposta needs tamanho bytes: a tamanho of 2
      // keeps one character.
      const size_t n = strnlen(bruto.get(), static_cast<size_t>(tamanho - 1));
      std::memcpy(resposta, bruto.get(), n);
      resposta[n] = '\0';
    }
  }
  log(LOG_CHAMADA, "rRetornarInformacao_ECF_Daruma(%s,%s)=%d.", numero_indice, resposta, r);
  ECFLOG_modo = modo;
  return r;
}

int le_info_com_repeticao(char *resposta, int tamanho, int indice, int modo_log, int vezes, int pausa) {
  // The lines of the repetition follow the read's own log mode as well as the channel's.
  auto registra = [modo_log](const char *formato, auto... argumentos) {
    if (((modo_log >= 0 ? modo_log : 0) | ECFLOG_modo) & LOG_CHAMADA) ECFLOG_print(formato, argumentos...);
  };
  std::unique_ptr<char[]> guardada;
  int iguais = 0;
  // Reads until vezes answers in a row are equal; a different answer becomes the new reference and
  // restarts the count. With vezes 3 and answers A, A, B, B, B it returns B at the fifth read;
  // with vezes 1 or less the first answer is returned.
  for (int leituras = 1;; ++leituras) {
    if (vezes > 1) registra("le_info_com_repeticao[%d %d/%d;%d]...", indice, iguais, vezes, leituras);
    const int r = le_informacao(resposta, tamanho, indice, modo_log);
    if (r != 0) return r;
    if (guardada && std::strcmp(resposta, guardada.get()) != 0) {
      registra("le_info_com_repeticao[%d %d]:\"%s\"!=\"%s\"", indice, iguais, resposta, guardada.get());
      guardada.reset();
    }
    if (!guardada) {
      guardada.reset(new (std::nothrow) char[static_cast<size_t>(tamanho) + 1]);
      // Without memory for the reference the current answer is returned as it is.
      if (!guardada) return 0;
      std::strcpy(guardada.get(), resposta);
      iguais = 0;
    }
    if (++iguais >= vezes) return 0;
    // After more than 8 * vezes reads (24 for vezes 3) the last answer is returned with success.
    if (vezes > 1 && leituras > 8 * vezes) {
      registra("le_info_com_repeticao:muitas leituras(%d).", leituras);
      return 0;
    }
    if (pausa > 0) retardo(pausa);
  }
}

int le_caractere(int indice, char *c) {
  char texto[4];
  // On failure *c gets '\0', since le_informacao() empties the text first.
  const int r = le_informacao(texto, 2, indice, -1);
  *c = texto[0];
  return r;
}

int le_status(char *status) {
  status[0] = '\0';
  int (*binario)(char *) = nullptr;
  const int b = pega_funcao(&binario, fn::StatusImpressoraBinario);
  if (b != 0) return b;
  char bruto[64];
  // The raw buffer is zeroed and terminated so corta_status() sees a terminated string; status
  // stays empty on failure.
  std::memset(bruto, 0, sizeof bruto);
  const int r = mapeia_falha(binario(bruto), fn::StatusImpressoraBinario.nome);
  bruto[sizeof bruto - 1] = '\0';
  if (r == 0) recortes::corta_status(status, bruto);
  log(LOG_CHAMADA, "rStatusImpressoraBinario_ECF_Daruma(%s)=%d.", status, r);
  return r;
}

int regra_do_papel(const char *status, int modo) {
  const bool pouco = recortes::posicao(status, 6), acabou = recortes::posicao(status, 7);
  // Mode 0 only warns about low paper (position 6), clears the warning otherwise, and fails only
  // when paper is out (position 7); any other mode fails on either.
  if (modo == 0) {
    if (pouco) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
    } else {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    return acabou ? FALHA_PAPEL : 0;
  }
  return pouco || acabou ? FALHA_PAPEL : 0;
}

int verifica_papel(int modo) {
  int r = conecta();
  if (r != 0) return r;
  char status[recortes::kTamStatus + 1];
  r = le_status(status);
  return r != 0 ? r : regra_do_papel(status, modo);
}

int sem_cnf_aberto() {
  // Any failure answers 1; 0 only when information 56 is '2'.
  if (conecta() != 0) return 1;
  char c = '\0';
  if (le_caractere(56, &c) != 0) return 1;
  return c == '2' ? 0 : 1;
}

int detecta_modelo(uint8_t *registro) {
  int r = conecta();
  if (r != 0) return r;
  char nome[32];
  // Up to 20 characters of the model name, filtered in place before the search.
  r = le_informacao(nome, 21, 81, -1);
  if (r != 0) return falha_de_ligacao(r) ? r : FALHA_MODELO;
  filtra_texto(nome, nome, 20);
  const Modelo *achado = nullptr;
  for (const Modelo &m : kModelos) {
    if (std::strcmp(m.nome, nome) == 0) achado = &m;
  }
  if (achado == nullptr) return FALHA_MODELO;
  log(LOG_FRAMEWORK, "modelo=[%s].", nome);
  ECFDARUMA2_modelo_ecf = achado->numero;
  ECFDARUMA2_colunas_ecf = kColunas;
  // registro needs five bytes: the column count, then the model's four version bytes.
  if (registro != nullptr) {
    registro[0] = static_cast<uint8_t>(kColunas);
    std::memcpy(registro + 1, achado->versao, 4);
  }

  struct Ajuste {
    const char *chave, *valor;
  };
  static const Ajuste kTempoCurto[] = {{"ECF\\REDUCAOZ\\TimeOutReducaoZ", "120"}};
  static const Ajuste kComuns[] = {{"ECF\\AguardarBitmapRZ", "1"},
                                   {"ECF\\AguardarImpressao", "1"},
                                   {"ECF\\REDUCAOZ\\TimeOutReducaoZ", "7200"}};
  // Model number 10 gets only the 120-second Z time-out; every other model gets the three common
  // settings with 7200. A failed setting is only logged.
  const bool curto = achado->numero == kModeloComTempoCurto;
  const Ajuste *ajustes = curto ? kTempoCurto : kComuns;
  const int n = curto ? 1 : 3;
  for (int i = 0; i < n; ++i) {
    if (configura(ajustes[i].chave, ajustes[i].valor) != 0) {
      log(LOG_CHAMADA, "regAlterarValor_Daruma(%s,%s), falhou.", ajustes[i].chave, ajustes[i].valor);
    }
  }

  char c = '\0';
  int lido = le_caractere(110, &c);
  log(LOG_CHAMADA, "rRetornarInformacao_ECF_Daruma(%s,regitem_1linha=%c)=%d.", "110", c != '\0' ? c : ' ', lido);
  // regitem_1linha is cleared when information 110 reads anything but '1'; a failed read keeps it.
  if (lido == 0 && c != '1') opcoes().regitem_1linha = 0;
  lido = le_caractere(113, &c);
  log(LOG_CHAMADA, "rRetornarInformacao_ECF_Daruma(%s,guilhotina=%c)=%d.", "113", c != '\0' ? c : ' ', lido);
  // The cutter is on for '1' or '2'; a failed read keeps the previous value.
  if (lido == 0) g_guilhotina = c == '1' || c == '2' ? 1 : 0;
  if (g_fpag_vinc == 0) {
    char texto[4];
    // Information 133 plus one, so "3" gives 4; a failed read gives 2.
    g_fpag_vinc = le_informacao(texto, 3, 133, -1) == 0 ? static_cast<int32_t>(numero(texto)) + 1 : 2;
    log(LOG_FRAMEWORK, "fpag_vinc=%d.", static_cast<int>(g_fpag_vinc));
  }
  return 0;
}

int le_casas_decimais() {
  int r = conecta();
  if (r != 0) return r;
  char texto[4];
  r = le_informacao(texto, 3, 139, -1);
  if (r != 0) return r;
  // A non-digit counts as 0. Example "32": 3 quantity decimals, 2 price decimals; texto[1] is read
  // only when texto[0] is present, so an empty answer gives 0 for both.
  auto digito = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  g_casas_quantidade = digito(texto[0]);
  g_casas_preco = texto[0] != '\0' ? digito(texto[1]) : 0;
  return 0;
}

int le_numero_de_itens(int *numero_item) {
  return fpcomum::le_numero_de_itens(driver, numero_item, kEsperaItens, &conecta, [](int *n) {
    char texto[8];
    // Up to three characters of information 58, parsed by numero().
    const int r = le_informacao(texto, 4, 58, -1);
    if (r == 0) *n = static_cast<int>(numero(texto));
    return r;
  }, false);
}

void filtra_texto(char *saida, const char *origem, int n) {
  // Logged when it first applies and whenever it changes.
  static int32_t registrado = -1;
  // Doubling is on only when filtra_caracter is exactly 1; the static starts at -1 so the first
  // call always logs.
  const int32_t dobra = opcoes().filtra_caracter == 1 ? 1 : 0;
  if (dobra != registrado) {
    log(LOG_ENTRADA, "filtra_carac=%d.", static_cast<int>(dobra));
    registrado = dobra;
  }
  recortes::filtra(saida, origem, n, dobra != 0);
}

uint64_t numero(const char *texto) {
  uint64_t v = 0;
  if (texto == nullptr) return 0;
  while (*texto == ' ') ++texto;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

int escala_valor(Uso uso, const char *valor, char *digitos, int tamanho, int *casas) {
  // Decimals are read again while either count is 0; a failed read leaves them 0, which fails
  // below.
  if (g_casas_quantidade == 0 || g_casas_preco == 0) le_casas_decimais();
  // Everything except payments needs three quantity decimals.
  if (uso != Uso::pagamento && g_casas_quantidade != 3) return FALHA_DECIMAIS;
  uint64_t v = numero(valor);
  const int32_t m = ECFDARUMA2_modelo_ecf;
  // Non-item amounts on models 4, 5, 6 and 10 stay unscaled with two decimals. Otherwise three
  // price decimals multiply by 10 ("1234" becomes "12340", casas 3), two keep the value, and any
  // other count fails.
  if (uso != Uso::item && (m == 4 || m == 5 || m == 6 || m == 10)) {
    *casas = 2;
  } else if (g_casas_preco == 3) {
    v *= 10;
    *casas = 3;
  } else if (g_casas_preco == 2) {
    *casas = 2;
  } else {
    return FALHA_DECIMAIS;
  }
  std::snprintf(digitos, static_cast<size_t>(tamanho), "%llu", static_cast<unsigned long long>(v));
  return 0;
}

int formata_quantia(char *saida, const char *digitos, int largura, int casas) {
  // Digits that do not fit would be lost from the left: another amount than the one asked.
  if (static_cast<int>(std::strlen(digitos)) > largura - 1) return FALHA_ARGUMENTO;
  char *cursor = saida;
  fpcomum::formata_valor(&cursor, digitos, largura, casas + 1);
  return 0;
}

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_versao(void) {
  // Once a firmware version is stored, later calls return at once; a failure leaves it 0, so the
  // next call detects again.
  if (ECFIF_versao_firmware != 0) return 0;
  log(LOG_ENTRADA, "versao()...");
  zera_repeticao();
  uint8_t registro[5] = {0, 0, 0, 0, 0};
  int r = detecta_modelo(registro);
  char firmware[8] = "";
  // Up to six characters of information 83.
  if (r == 0) r = le_informacao(firmware, 7, 83, -1);
  if (r != 0) {
    // A failure marks the version for repetition before returning its code.
    marca_repeticao(REP_VERSAO);
    log(LOG_RESULTADO, "versao()=%d.", r);
    return r;
  }
  const uint16_t versao = recortes::versao_do_firmware(firmware);
  ECFIF_versao_firmware = versao;
  log(LOG_CHAMADA, "vfw=%x[%s].", static_cast<unsigned>(versao), firmware);
  fpcomum::resposta_de_versao(versao, registro, {'o', 20, '0', 10});
  log(LOG_RESULTADO, "versao()=%d.", 0);
  return 0;
}

void ECFIF_fim_protocolo(void) {
  // The connection flag is passed by address so the shared teardown can clear it.
  fpcomum::fim_protocolo(driver, &g_conectado, fn::FecharSerial.slot, fn::FecharSerial.nome);
}

void ECFIF_libera_memoria(void) {}

int ECFIF_envelope_suportado(void) { return 0; }

}  // extern "C"
