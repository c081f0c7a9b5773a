// The driver frame: exported variables, binding, the port-open step with model detection, the result mapping,
// waits, the paper check, and the entry points that open and close the connection and the fiscal day.
#include <cstring>

#include "bematech_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace {
// The response buffer handed to the exported-response macro.
char g_buffer_protocolo[512];
}

FPCOMUM_DEFINE_RESPOSTAS("ECFIF 1.1.6", g_buffer_protocolo)
FPCOMUM_DEFINE_VARIAVEIS(ECFBEMAT2, 3)

namespace bema {

namespace {

// The model text must match the vendor's answer exactly. The family selects the model group, and
// configuracao is copied to g_configuracao, with its first byte also becoming the driver's column
// count.
struct Modelo {
  const char *texto;
  int32_t familia;
  uint8_t configuracao[5];  // columns, b1..b4
};

// Families 1, 3 and 5 form the first generation and 10 and 11 the MP-4200 family; every other
// family falls in the MFD group.
constexpr Modelo kModelos[] = {
    {"MP20FI", 1, {48, 2, 6, 0, 2}},     {"MP25FI", 2, {48, 2, 9, 0, 2}},    {"MP40FI", 3, {40, 2, 9, 0, 3}},
    {"MP50FI", 4, {40, 2, 9, 0, 3}},     {"46793B4FI", 5, {38, 2, 13, 0, 3}}, {"MP2000FI", 6, {48, 2, 5, 0, 0}},
    {"MP2100FI", 7, {48, 2, 5, 0, 0}},   {"MP3000FI", 8, {48, 2, 5, 0, 0}},  {"MP4000FI", 9, {48, 2, 5, 0, 0}},
    {"MP4200FI", 10, {48, 2, 5, 0, 0}},  {"MP4200FIII", 11, {48, 2, 5, 0, 0}}, {"MP6000FI", 12, {48, 2, 5, 1, 3}},
    {"MP7000FI", 13, {48, 2, 5, 1, 3}},  {"4610KR4FI", 14, {48, 2, 5, 1, 3}}, {"4610KN4FI", 15, {48, 2, 5, 1, 3}},
};

struct Estendido {
  int16_t st3;
  int16_t falha;
};

// Searched in order for the first st3 that matches. The {0, 0} row makes a zero extended status a
// success. An st3 outside the table falls through to pelas_tabelas.
constexpr Estendido kEstendidos[] = {
    {0, 0},     {27, 0},    {31, 0},    {33, 0},    {170, 0},   {2, 1},     {7, 1},     {8, 1},     {18, 1},
    {42, 1},    {48, 1},    {63, 1},    {82, 1},    {94, 1},    {95, 1},    {96, 1},    {101, 1},   {144, 1},
    {156, 1},   {1, 2},     {3, 2},     {4, 2},     {15, 2},    {24, 2},    {37, 2},    {52, 2},    {53, 2},
    {54, 2},    {55, 2},    {83, 2},    {84, 2},    {85, 2},    {97, 2},    {98, 2},    {100, 2},   {102, 2},
    {103, 2},   {105, 2},   {113, 2},   {116, 2},   {117, 2},   {129, 2},   {141, 2},   {177, 2},   {178, 2},
    {179, 2},   {180, 2},   {189, 2},   {16, 3},    {21, 3},    {22, 3},    {36, 3},    {69, 3},    {71, 3},
    {91, 3},    {108, 3},   {118, 3},   {119, 3},   {148, 3},   {14, 4},    {34, 4},    {41, 4},    {45, 4},
    {65, 4},    {67, 4},    {106, 4},   {107, 4},   {149, 4},   {150, 4},   {151, 4},   {47, 5},    {51, 5},
    {72, 5},    {76, 5},    {77, 5},    {46, 6},    {110, 7},   {43, 9},    {124, 9},   {61, 10},   {73, 10},
    {74, 10},   {123, 10},  {11, 11},   {10, 12},   {12, 12},   {140, 13},  {44, 14},   {49, 14},   {66, 16},
    {60, 17},   {58, 18},   {75, 18},   {112, 18},  {5, 19},    {6, 19},    {19, 19},   {40, 19},   {50, 20},
    {127, 21},  {130, 21},  {131, 21},  {132, 21},  {133, 21},  {134, 21},  {135, 21},  {136, 21},  {137, 21},
    {138, 21},  {139, 21},  {128, 27},  {191, 27},  {20, 28},   {13, 39},   {196, 40},
};
static_assert(sizeof kEstendidos / sizeof kEstendidos[0] == 115, "extended-status table");

struct Retorno {
  int32_t resultado;
  int32_t falha;
};

// Maps the vendor function's own return to a failure; 1 maps to 0, success.
constexpr Retorno kRetornos[] = {{1, 0}, {0, 40}, {-1, 1}, {-2, 2}, {-4, 2}, {-5, 40}, {-8, 42}, {-27, 1}};

struct BitStatus {
  int palavra;  // 1 ST1, 2 ST2
  uint16_t mascara;
  int32_t falha;
};

// Order decides: ST1 is checked from 0x80 down, then ST2. An ST1 of 0x0C hits 0x08 first and gives
// 2, not 15.
constexpr BitStatus kBits[] = {
    {1, 0x80, 11}, {1, 0x40, 11}, {1, 0x20, 18}, {1, 0x10, 12}, {1, 0x08, 2}, {1, 0x04, 15},
    {1, 0x02, 1},  {1, 0x01, 2},  {2, 0x80, 2},  {2, 0x40, 5},  {2, 0x20, 20}, {2, 0x10, 4},
    {2, 0x08, 19}, {2, 0x04, 1},  {2, 0x02, 4},  {2, 0x01, 1},
};

// Zero until a model is detected, so every group test, mfd() included, is false before the first
// successful opening.
int32_t g_familia = 0;
int32_t g_porta_aberta = 0;
// Set only when an extended status found in kEstendidos is mapped, and never cleared, so it holds
// the last such status seen.
int32_t g_status_estendido = 0;
uint8_t g_configuracao[5] = {0, 0, 0, 0, 0};

// The status-bit table: the failure of the first row set, or -1.
int falha_por_bits(int16_t st1, int16_t st2) {
  for (const BitStatus &b : kBits) {
    const uint16_t palavra = static_cast<uint16_t>(b.palavra == 1 ? st1 : st2);
    if ((palavra & b.mascara) != 0) return b.falha;
  }
  return -1;
}

int falha_por_retorno(int r) {
  for (const Retorno &x : kRetornos) {
    if (x.resultado == r) return x.falha;
  }
  return -1;
}

int falha_por_estendido(int16_t st3) {
  for (const Estendido &e : kEstendidos) {
    if (e.st3 == st3) return e.falha;
  }
  return -1;
}

// The tail shared by both generations once the status words were read: bits (when asked first), the vendor
// return table, then 1177.
int pelas_tabelas(int r, int16_t st1, int16_t st2, bool bits_primeiro) {
  // The first generation checks bits first. For r = 0 with ST1 bit 0x80 set it gives 11 rather
  // than the 40 of the return table.
  if (bits_primeiro) {
    const int f = falha_por_bits(st1, st2);
    if (f >= 0) {
      log(LOG_FORNECEDOR, "err=%d:%d[status:%02X,%02X]", r, f, static_cast<unsigned>(static_cast<uint16_t>(st1)),
          static_cast<unsigned>(static_cast<uint16_t>(st2)));
      ECFBEMAT2_ultima_falha = f;
      return f;
    }
  }
  int f = falha_por_retorno(r);
  if (f >= 0) {
    // Closing the port here makes the next abre_porta reopen the port and detect the model again.
    if (f == FALHA_PORTA) fecha_porta();
    log(LOG_FORNECEDOR, "err=%d:%d", r, f);
    ECFBEMAT2_ultima_falha = f;
    return f;
  }
  if (!bits_primeiro) {
    f = falha_por_bits(st1, st2);
    if (f >= 0) {
      log(LOG_FORNECEDOR, "err=%d:%d[status:%02X,%02X]", r, f, static_cast<unsigned>(static_cast<uint16_t>(st1)),
          static_cast<unsigned>(static_cast<uint16_t>(st2)));
      ECFBEMAT2_ultima_falha = f;
      return f;
    }
  }
  // ECFBEMAT2_ultima_falha is left at the FALHA_PADRAO set by mapeia_resultado.
  log(LOG_FORNECEDOR, "err=%d:%d", r, FALHA_DESCONHECIDA);
  return FALHA_DESCONHECIDA;
}

// The failure of a status read that did not answer 1, or -1 when it did.
int falha_da_consulta(int s) {
  if (s == 1) return -1;
  // A status read answering 0 closes the port. An answer of -8 has its own failure, and any other
  // value gives FALHA_STATUS.
  if (s == 0) {
    fecha_porta();
    return FALHA_PORTA;
  }
  return s == -8 ? FALHA_MENOS_8 : FALHA_STATUS;
}

int32_t colunas_do_driver() { return ECFBEMAT2_colunas_ecf; }
int32_t relatorio_padrao() { return ECFBEMAT2_tipo_relger; }
int32_t maximo_opcao() { return opcoes().maximo_de_itens; }

// Options 1 to 3 give 0 to 2 and any other value gives 0, while *forcado always receives the raw
// option.
int multiplicacao(int *forcado) {
  *forcado = opcoes().multiplic;
  return opcoes().multiplic >= 1 && opcoes().multiplic <= 3 ? opcoes().multiplic - 1 : 0;
}

void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = bloco().documento;
  *dia = bloco().dia;
}

// Field 1 is the document and 2 is the name; any other number returns the address.
char *campo_consumidor(int campo) {
  switch (campo) {
    case 1: return bloco().cons_documento;
    case 2: return bloco().cons_nome;
    default: return bloco().cons_endereco;
  }
}

constexpr fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {5, 20, 1, 0}, {4, 42, 1, 0}, {3, 15, 1, 0}, {2, 12, 0, 1}, {1, 7, 0, 1}, {6, 30, 1, 1},
};

}  // namespace

const char kArquivoCoo[] = "BMTCOOIN.TXT";

// Ties the shared fpcomum layer to this driver's slots, library, COO file, barcode rows, log
// levels and callbacks.
fpcomum::Driver driver = {
    "BFI1", kSlots, "libbemafiscal.so.7", kArquivoCoo, kCodBarras, fpcomum::kTamSlotLinha,
    LOG_FORNECEDOR, LOG_LIGACAO, LOG_STATUS, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas_do_driver, &zera_repeticao, &marca_repeticao, &marca_alterado, &bytes_de_estado,
    &le_estado_uma_vez, &le_sensores_uma_vez, &grava_coo_inicial, &campo_consumidor, &relatorio_padrao,
    &le_ultimo_item, &maximo_opcao, &multiplicacao, &pode_reduzir_uma_vez, &rz_pendente,
    2, "|,",
    nullptr, 0, 0, 0, 0, nullptr, false,  // the pending lines are the driver's own
    nullptr,
};

int32_t familia() { return g_familia; }
// These tests read g_familia, so they are meaningful only after detecta_modelo has succeeded.
bool primeira_geracao() { return g_familia == 1 || g_familia == 3 || g_familia == 5; }
bool mp4200() { return g_familia == 10 || g_familia == 11; }
bool mfd() { return g_familia != 0 && !primeira_geracao() && !mp4200(); }
bool retorno_estendido() { return g_familia == 2 || g_familia == 4 || (g_familia >= 6 && g_familia <= 15); }
// Chooses among the three vendor functions by the detected group; an undetected family selects the
// MFD one.
Funcao por_grupo(const Funcao &primeira, const Funcao &cv0909, const Funcao &mfd) {
  return primeira_geracao() ? primeira : mp4200() ? cv0909 : mfd;
}
bool porta_aberta() { return g_porta_aberta != 0; }
int32_t ultimo_status_estendido() { return g_status_estendido; }
const uint8_t *configuracao_do_modelo() { return g_configuracao; }
int32_t colunas() { return ECFBEMAT2_colunas_ecf; }

void retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }
void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }

// In strict mode the answer goes through mapeia_resultado; otherwise only a return of exactly 1 is
// accepted. An unknown model gives FALHA_MODELO and leaves the family unchanged.
int detecta_modelo(uint8_t *configuracao, bool estrito) {
  FnTexto modelo;
  const int b = pega_funcao(&modelo, S_MODELO_IMPRESSORA, "Bematech_FI_ModeloImpressora");
  if (b != 0) return b;
  char texto[64];
  std::memset(texto, 0, sizeof texto);
  const int r = modelo(texto);
  if (estrito) {
    if (mapeia_resultado(r, "Bematech_FI_ModeloImpressora") != 0) return FALHA_MODELO;
  } else if (r != 1) {
    return FALHA_MODELO;
  }
  // Cut at 10 characters, the length of the longest table name, so a longer answer is compared by
  // its first ten.
  texto[10] = '\0';
  log(LOG_FORNECEDOR, "Bematech_FI_ModeloImpressora(%s)=%d(*).", texto, r);
  for (const Modelo &m : kModelos) {
    if (std::strcmp(m.texto, texto) == 0) {
      g_familia = m.familia;
      ECFBEMAT2_colunas_ecf = m.configuracao[0];
      std::memcpy(g_configuracao, m.configuracao, sizeof g_configuracao);
      if (configuracao != nullptr) std::memcpy(configuracao, m.configuracao, sizeof m.configuracao);
      return 0;
    }
  }
  return FALHA_MODELO;
}

// Returns at once while the port is open. Each new opening detects the model again, so a swapped
// printer gets its own group and columns. Any opening or detection failure ends the protocol and
// leaves the port marked closed.
int abre_porta() {
  if (g_porta_aberta != 0) return 0;
  FnVazia abre;
  const int b = pega_funcao(&abre, S_ABRE_PORTA_SERIAL, "Bematech_FI_AbrePortaSerial");
  if (b != 0) return b;
  const int r = abre();
  log(LOG_FORNECEDOR, "Bematech_FI_AbrePortaSerial()=%d(*).", r);
  if (r != 1) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return FALHA_PORTA;
  }
  const int m = detecta_modelo(nullptr, false);
  if (m != 0) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return m;
  }
  // The port counts as open only after the model is known. The extended-return setup that follows
  // can fail without affecting the result.
  g_porta_aberta = 1;
  if (retorno_estendido()) {
    FnConstTexto habilita;
    if (pega_funcao(&habilita, S_HABILITA_RETORNO_ESTENDIDO, "Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD") ==
        0) {
      habilita("1");
    }
  }
  return 0;
}

// Waits 5 seconds only when a port was really open; the flag is cleared either way.
void fecha_porta() {
  if (g_porta_aberta != 0) {
    ECFIF_fim_protocolo();
    espera_segundos(5);
  }
  g_porta_aberta = 0;
}

// Resets the last failure to FALHA_PADRAO, then routes by group. The first generation treats 1 as
// success and otherwise reads the status words. The other groups read the status words even for r
// = 1: an ack of 6 with st3 0 maps to 0 through kEstendidos.
int mapeia_resultado(int r, const char *nome) {
  log(LOG_FORNECEDOR, "%s()=%d(*).", nome, r);
  ECFBEMAT2_ultima_falha = FALHA_PADRAO;
  int falha;
  if (primeira_geracao()) {
    if (r == 1) {
      ECFBEMAT2_ultima_falha = 0;
      return 0;
    }
    FnPalavra3 retorno;
    const int b = pega_funcao(&retorno, S_RETORNO_IMPRESSORA, "Bematech_FI_RetornoImpressora");
    if (b != 0) {
      log(LOG_FORNECEDOR, "err=%d", b);
      return b;
    }
    int16_t ack = 0, st1 = 0, st2 = 0;
    falha = falha_da_consulta(retorno(&ack, &st1, &st2));
    if (falha < 0) return pelas_tabelas(r, st1, st2, true);
  } else if (r == 0) {
    fecha_porta();
    falha = FALHA_SEM_RESPOSTA;
  } else {
    FnPalavra4 retorno;
    const int b = pega_funcao(&retorno, S_RETORNO_IMPRESSORA_MFD, "Bematech_FI_RetornoImpressoraMFD");
    if (b != 0) {
      log(LOG_FORNECEDOR, "err=%d", b);
      return b;
    }
    int16_t ack = 0, st1 = 0, st2 = 0, st3 = 0;
    falha = falha_da_consulta(retorno(&ack, &st1, &st2, &st3));
    if (falha >= 0) {
      // the status read itself failed
    } else if (ack == 6) {
      const int f = falha_por_estendido(st3);
      if (f >= 0) {
        g_status_estendido = st3;
        log(LOG_FORNECEDOR, "err=%d:%d[status:%d]", r, f, st3);
        ECFBEMAT2_ultima_falha = f;
        return f;
      }
      return pelas_tabelas(r, st1, st2, false);
    } else if (ack == 21) {
      falha = FALHA_RECUSADO;
    } else {
      fecha_porta();
      falha = FALHA_ACK;
    }
  }
  ECFBEMAT2_ultima_falha = falha;
  log(LOG_FORNECEDOR, "err=%d:%d", r, falha);
  return falha;
}

// Up to three attempts with no delay between them. With estrito 0 only bit 0x80 fails, and bit
// 0x40 raises or clears a low-paper notice. Otherwise either bit fails. Bit 0x10 gives FALHA_TAMPA
// over any paper failure.
int verifica_sensor_papel(int estrito) {
  auto tentativa = [estrito]() -> int {
    int r = abre_porta();
    if (r != 0) return r;
    FnPalavra3 verifica;
    r = pega_funcao(&verifica, S_VERIFICA_ESTADO_IMPRESSORA, "Bematech_FI_VerificaEstadoImpressora");
    if (r != 0) return r;
    int16_t ack = 0, st1 = 0, st2 = 0;
    const int v = verifica(&ack, &st1, &st2);
    const int m = mapeia_resultado(v, "Bematech_FI_VerificaEstadoImpressora");
    log(LOG_STATUS, "Bematech_FI_VerificaEstadoImpressora(0x%04X,0x%04X,0x%04X)=%d.",
        static_cast<unsigned>(static_cast<uint16_t>(ack)), static_cast<unsigned>(static_cast<uint16_t>(st1)),
        static_cast<unsigned>(static_cast<uint16_t>(st2)), m);
    if (m == 0) {
      int falha = 0;
      if (estrito == 0) {
        if ((st1 & 0x80) != 0) falha = FALHA_PAPEL;
        if ((st1 & 0x40) != 0) {
          ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
        } else {
          ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
        }
      } else if ((st1 & 0xC0) != 0) {
        falha = FALHA_PAPEL;
      }
      if ((st1 & 0x10) != 0) falha = FALHA_TAMPA;
      return falha;
    }
    // Outside the first generation, a failed check whose stored extended status is 7 or 8 is
    // answered as success.
    if (!primeira_geracao() && (g_status_estendido == 7 || g_status_estendido == 8)) {
      log(LOG_RESULTADO, "verifica_sensor_papel()=%d, tratado como OK.", m);
      return 0;
    }
    return m;
  };
  int r = 0;
  for (int i = 1; i <= 3; ++i) {
    log(LOG_ENTRADA, "verifica_sensor_papel(%d)...", estrito);
    r = tentativa();
    log(LOG_RESULTADO, "verifica_sensor_papel()=%d.", r);
    if (r == 0) return 0;
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", i, 3, r);
  }
  return r;
}

int le_flags_fiscais(int16_t *flags) {
  FnPalavra flags_fiscais;
  int r = pega_funcao(&flags_fiscais, S_FLAGS_FISCAIS, "Bematech_FI_FlagsFiscais");
  if (r != 0) return r;
  *flags = 0;
  r = mapeia_resultado(flags_fiscais(flags), "Bematech_FI_FlagsFiscais");
  log(LOG_STATUS, "Bematech_FI_FlagsFiscais(0x%04X)=%d.", static_cast<unsigned>(static_cast<uint16_t>(*flags)), r);
  return r;
}

int le_data_movimento(char *movimento) {
  FnTexto data_movimento;
  int r = pega_funcao(&data_movimento, S_DATA_MOVIMENTO, "Bematech_FI_DataMovimento");
  if (r != 0) return r;
  // The buffer must hold 32 bytes. It is cut to 6 characters after logging, and the caller
  // compares it with "000000".
  std::memset(movimento, 0, 32);
  r = mapeia_resultado(data_movimento(movimento), "Bematech_FI_DataMovimento");
  log(LOG_STATUS, "Bematech_FI_DataMovimento(%s)=%d.", movimento, r);
  movimento[6] = '\0';
  return r;
}

// Leading zeros are stripped from the amount both before and after formatting. Forms 1 to 50 take
// the name at position forma - 1; any other forma sends an empty name once trailing blanks are
// trimmed.
int abertura_do_dia(int forma, const char *valor) {
  char campo_valor[16];
  char *cursor = campo_valor;
  if (valor != nullptr) {
    while (*valor == '0') ++valor;
  }
  fpcomum::formata_valor(&cursor, valor, 14, 3);
  const char *texto_valor = campo_valor;
  while (*texto_valor == '0') ++texto_valor;

  char campo_forma[17];
  cursor = campo_forma;
  if (forma >= 1 && forma <= 50) {
    char nome[64];
    std::memset(nome, 0, sizeof nome);
    // A failed name read ends the opening of the day before the vendor is called.
    const int r = ECFIF_le_forma_de_pagamento(forma - 1, nome);
    if (r != 0) return r;
    fpcomum::formata_campo(&cursor, nome, fpcomum::CAMPO_COMPLETO, 16, 0);
  } else {
    fpcomum::formata_campo(&cursor, "", fpcomum::CAMPO_COMPLETO, 16, 0);
  }
  fpcomum::tira_brancos_finais(campo_forma);

  FnConstTexto2 abertura;
  const int b = pega_funcao(&abertura, S_ABERTURA_DO_DIA, "Bematech_FI_AberturaDoDia");
  if (b != 0) return b;
  return mapeia_resultado(abertura(texto_valor, campo_forma), "Bematech_FI_AberturaDoDia");
}

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  zera_repeticao();
  garante_coo_inicial();
  int r = abre_porta();
  if (r == 0) {
    // The first generation and the MP-4200 family never call the opening of the day. For the other
    // models the relat_tipo_60_mestre option takes precedence over the X reading.
    if (primeira_geracao() || mp4200()) {
      if (ECFIF_inicio_dia_com_lx != 0) r = ECFIF_leitura_x();
    } else if (opcoes().relat_tipo_60_mestre != 0) {
      r = abertura_do_dia(0, nullptr);
    } else if (ECFIF_inicio_dia_com_lx != 0) {
      r = ECFIF_leitura_x();
    }
  }
  // Only on success is the block reset to no document and an open day, then marked as changed.
  if (r == 0) {
    bloco().documento = DOC_NENHUM;
    bloco().dia = DIA_ABERTO;
    marca_alterado();
  }
  log(LOG_RESULTADO, "abre()=%d.", r);
  if (r != 0) marca_repeticao(REP_ABRE);
  return r;
}

int ECFIF_abre_gaveta(void) {
  log(LOG_ENTRADA, "abre_gaveta()...");
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) {
    FnVazia aciona;
    r = pega_funcao(&aciona, S_ACIONA_GAVETA, "Bematech_FI_AcionaGaveta");
    if (r == 0) r = mapeia_resultado(aciona(), "Bematech_FI_AcionaGaveta");
  }
  log(LOG_RESULTADO, "abre_gaveta()=%d.", r);
  if (r != 0) marca_repeticao(REP_ABRE_GAVETA);
  return r;
}

// Closes the vendor port only when it is marked open, without fecha_porta's 5-second wait, and
// always clears the flag.
void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  ECFIF_libera_memoria();
  if (g_porta_aberta != 0) {
    FnVazia fecha;
    if (pega_funcao(&fecha, S_FECHA_PORTA_SERIAL, "Bematech_FI_FechaPortaSerial") == 0) fecha();
  }
  g_porta_aberta = 0;
}

void ECFIF_libera_memoria(void) {}

// Always answers 0.
int ECFIF_envelope_suportado(void) { return 0; }

}  // extern "C"
