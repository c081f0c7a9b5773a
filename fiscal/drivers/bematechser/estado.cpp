// The Bematech serial driver's state between calls: the persistent block behind ECFIF_nvmem, the exported variables
// and start-up options, the shared module's record of this driver, the printer's family, firmware and model, the
// configuration record, and the entries that open the day and check the printer.
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "pvargs.h"

extern "C" {
// The persistent block behind ECFIF_nvmem. Every change to it must call marca_alterado, directly
// or through the helpers below.
BMTCLOCAL_BLOCO BMTCLOCAL_d;
// The block's address, size and file, with flags starting at 0; marca_alterado later sets
// ECFIF_NVMEM_ALTERADO in those flags.
ECFIF_NVMEM ECFIF_nvmem = {&BMTCLOCAL_d, static_cast<uint16_t>(BMTCLOCAL_TAM_BLOCO), ECFIF_NVMEM_ARQUIVO, 0};
// Nine characters plus the terminator fill the 10 bytes.
char ECFIF_texto_id_versao[10] = "ECFBMTC ?";

int32_t ECFBMTC_modelo_ecf = 0;
// Stays 0 until ECFIF_versao finds the model.
int32_t ECFBMTC_num_col_ecf = 0;
int32_t BMTCLOCAL_flg_vers = 0;
int32_t ECFBMTC_flags = 0;
// The report number ECFIF_abre_relatorio uses when ZRELATG.TMP gives none.
int32_t ECFBMTC_tipo_relger = 1;
uint8_t ECFBMTC_tempo_pulso_gaveta = 20;
char ECFBMTC_unidade_do_item[3] = "UN";
// Number of attempts ECFBMTC_autenticacao makes while the printer keeps refusing.
int32_t ECFBMTC_num_tetativas_autenticacao = 4;

int32_t ECFBMTCAUX_logica_gaveta = 0;
int32_t ECFBMTCAUX_forca_multiplicacao = 0;
int32_t ECFBMTCAUX_codigo_cbranco = 0;
int32_t ECFBMTCAUX_acerta_relogio = 0;
int32_t ECFBMTCAUX_modo_acerta_relogio = 0;
// A nonzero value keeps espaceja from buffering the cut.
int32_t ECFBMTCAUX_desativa_corte = 0;
// A value of 1 or 2 makes ECFIF_abre send the printer option with '2' or '1' after the access
// code.
int32_t ECFBMTCAUX_regitem_nlinha = 0;
int32_t ECFBMTCAUX_tipo_codbar = 0;
int32_t ECFBMTCAUX_margem_codbar = 2;
int32_t ECFBMTCAUX_altura_codbar = 60;
int32_t ECFBMTCAUX_barra_codbar = 2;
int32_t ECFBMTCAUX_fonte_codbar = 0;
int32_t ECFBMTCAUX_pos_txt_codbar = 2;
// Returned to the shared module through maximo_forcado.
int32_t ECFBMTCAUX_forca_maximo_de_itens = 0;
}

namespace bmtc {

namespace {

// The printer's access code of the printer option (command 6260), a setting with the printer's own default.
char g_codigo_acesso[9] = "kemo1987";

// The models as the printers name themselves (20 characters), with their columns, the lines fed before a cut,
// the capability bits (0 cheque, 1 authentication) and the cut byte; and the model text of the configuration.
struct Modelo {
  const char *nome;
  int32_t codigo;
  uint8_t colunas, avanco, capacidades, corte;
};
// The list is not ordered by code; it is searched linearly by code or by the name variable 60
// reports.
constexpr Modelo kModelos[] = {
    {"BemaTECH MP-20 FI II", 1, 48, 6, 2, 2}, {"BemaTECH MP-40 FI II", 3, 40, 9, 3, 2},
    {"MP-25 FI", 2, 48, 9, 2, 2},             {"MP-50 FI", 4, 40, 9, 3, 2},
    {"MP-2000 TH FI", 5, 48, 5, 0, 2},        {"MP-6000 TH FI", 6, 48, 5, 3, 2},
    {"BR6000-TH", 8, 48, 5, 3, 2},            {"4610-KR4", 9, 48, 5, 3, 2},
    {"4610-KN4", 10, 48, 5, 3, 3},            {"MP-2100 TH FI", 13, 48, 5, 0, 2},
    {"MP-6100 TH FI", 14, 48, 5, 3, 2},       {"MP-3000 TH FI", 11, 48, 5, 0, 2},
    {"MP-4000 TH FI", 12, 48, 5, 0, 3},       {"MP-7000 TH FI", 7, 48, 5, 3, 2},
};
// Indexed by model code minus 1, for codes 1..14: code 3 gives "ECF-IF MP-40 FI II".
constexpr const char *kTextosDeModelo[] = {
    "ECF-IF MP-20 FI II", "ECF-IF MP-25 FI", "ECF-IF MP-40 FI II", "ECF-IF MP-50 FI", "MP-2000 TH FI",
    "MP-6000 TH FI",      "MP-7000 TH FI",   "BR6000-TH",          "4610-KR4",        "4610-KN4",
    "MP-3000 TH FI",      "MP-4000 TH FI",   "MP-2100 TH FI",      "MP-6100 TH FI"};

const Modelo *modelo_de_codigo(int32_t codigo) {
  for (const Modelo &m : kModelos) {
    if (m.codigo == codigo) return &m;
  }
  // Unknown codes give null, and the callers turn that into FALHA_MODELO.
  return nullptr;
}

// These adapters are handed to the shared module through the driver record below.
int32_t colunas() { return ECFBMTC_num_col_ecf; }

void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = BMTCLOCAL_d.documento;
  *dia = BMTCLOCAL_d.dia;
}

int le_estado_uma_vez(uint8_t *estado) { return ECFBMTC_le_estado_do_ecf(estado); }
int grava_coo(int passos) { return ECFBMTCAUX_grava_coo_inicial(passos); }
int32_t maximo_forcado() { return ECFBMTCAUX_forca_maximo_de_itens; }

// The bar-code types: longest code, shorter codes allowed, digits only.
constexpr fpcomum::CodBarras kCodBarras[fpcomum::kLinhasCodBarras] = {
    {5, 20, 1, 0}, {4, 42, 1, 0}, {3, 15, 1, 0}, {2, 12, 0, 1}, {1, 7, 0, 1}, {6, 30, 1, 1}};

// The 24 bytes of the model's configuration (offsets 2 to 25 of the configuration record).
void configuracao_do_modelo(uint8_t *r, const Modelo &m) {
  const bool autentica = (m.capacidades & 0x02) != 0;
  // Copied to cfg[2..25]. The firmware bytes go high first, then low; the columns land at cfg[5],
  // the feed at cfg[6], the cut at cfg[9] and the capabilities at cfg[10]. Non-MFD printers always
  // get cut byte 2.
  const uint8_t bytes[24] = {static_cast<uint8_t>(ECFIF_versao_firmware >> 8), static_cast<uint8_t>(ECFIF_versao_firmware),
                             'Q', m.colunas, m.avanco, 1, '-', static_cast<uint8_t>(mfd() ? m.corte : 2), m.capacidades,
                             0, 1, 0, 0, 4, 1, static_cast<uint8_t>(mfd() ? 30 : '4'), static_cast<uint8_t>(mfd() ? 20 : '2'),
                             1, static_cast<uint8_t>(autentica ? 1 : 0), static_cast<uint8_t>(autentica && mfd() ? '0' : 0),
                             10, 6, static_cast<uint8_t>(modelo_em({6, 7, 8, 9, 10, 14}) ? 1 : 0), 0};
  std::memcpy(r, bytes, sizeof bytes);
}

// The older printers that do not tell their model by the serial number print a test line of a cheque: the models
// without a slot do not know the command, the others refuse it as a cheque too short.
constexpr char kImpressaoDeTeste[] = "00000000000100Bematech FI - Teste de Impressao.";
// The length checked here is the 47 bytes ECFIF_versao passes with command 57.
static_assert(sizeof kImpressaoDeTeste - 1 == 47, "the test print");

// Days from 1 January 1970 (day 0), Gregorian; an impossible date gives 0.
long conta_dias(int dia, int mes, int seculo, int ano) {
  const int a = seculo * 100 + ano;
  // For example, 2 March 2024 counts 54 years from 1970, 13 of them leap years, giving 19723 days
  // to 1 January. Adding 59, 1 for the leap day and 1 gives 19784.
  if (dia == 0 || dia > 31 || mes == 0 || mes > 12 || (seculo == 0 && ano == 0) || a < 1970) return 0;
  static const int antes[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  auto bissexto = [](int x) { return (x % 4 == 0 && x % 100 != 0) || x % 400 == 0; };
  long d = 0;
  for (int y = 1970; y < a; ++y) d += bissexto(y) ? 366 : 365;
  d += antes[mes - 1] + (mes > 2 && bissexto(a) ? 1 : 0) + dia - 1;
  return d;
}

// 0x24 gives 24.
int de_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Today's date (variable 23) less the open day's (variable 27), both taken as dd/mm/20yy.
long difere_dias(const uint8_t *hoje, const uint8_t *aberto) {
  // Each date is read as BCD day, month and year. For example, today 02/03/24 against an open day
  // of 01/03/24 gives 1.
  return conta_dias(de_bcd(hoje[0]), de_bcd(hoje[1]), 20, de_bcd(hoje[2])) -
         conta_dias(de_bcd(aberto[0]), de_bcd(aberto[1]), 20, de_bcd(aberto[2]));
}

}  // namespace

// The shared fpcomum module reaches this driver only through this record: the bar-code table, the
// closing-line size and the callbacks above. As an aggregate, its values must follow
// fpcomum::Driver's field order.
fpcomum::Driver driver = {
    "", 0, "", "BMTCOOIN.TXT", kCodBarras, static_cast<int32_t>(sizeof(BMTCLOCAL_LINHA)),
    LOG_RESULTADO, LOG_RESULTADO, LOG_RESULTADO, LOG_ENTRADA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado, &bytes_de_estado,
    &le_estado_uma_vez, nullptr, &grava_coo, nullptr, nullptr,
    nullptr, &maximo_forcado, nullptr, nullptr, nullptr,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
};

// Only raises the flag. The block is saved by whatever reads ECFIF_nvmem, not by this call.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void muda_documento(uint8_t documento) {
  BMTCLOCAL_d.documento = documento;
  marca_alterado();
}

void muda_dia(uint8_t dia) {
  BMTCLOCAL_d.dia = dia;
  marca_alterado();
}

void esvazia_linhas() {
  BMTCLOCAL_d.linhas[0] = '\0';
  marca_alterado();
}

void limpa_pagamentos() {
  BMTCLOCAL_d.qtd_pagamentos = 0;
  std::memset(BMTCLOCAL_d.pagamentos, 0, sizeof BMTCLOCAL_d.pagamentos);
  marca_alterado();
}

void limpa_consumidor() {
  BMTCLOCAL_d.consumidor1[0] = BMTCLOCAL_d.consumidor2[0] = BMTCLOCAL_d.consumidor3[0] = '\0';
  marca_alterado();
}

const char *codigo_acesso() { return g_codigo_acesso; }

int pega_cfg() { return ECFIF_pega_configuracao(); }

}  // namespace bmtc

using namespace bmtc;

namespace {

// A key after "ECFBEMATECH_": a flag that must end the argument, or a number after its "=".
struct Chave {
  const char *nome;
  int32_t *valor;
  // A flag must match its name exactly and stores 1; any other key stores the integer that follows
  // its name.
  bool bandeira;
};

}  // namespace

extern "C" {

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }
const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

int ECFIF_tratou_argumento(const char *argumento) {
  int n = 0;
  // ECFBMTC_FLAGS= is checked before the prefix, because it does not carry the ECFBEMATECH_
  // prefix.
  if (TRATARG_pegou_int(&n, argumento, "ECFBMTC_FLAGS=", TRATARG_MAIUSCULAS) != 0) {
    ECFBMTC_flags = n;
    return 1;
  }
  const char *resto = TRATARG_compara(argumento, "ECFBEMATECH_", TRATARG_MAIUSCULAS);
  // Arguments without the prefix go to the common module.
  if (resto == nullptr) return ECFCOMUM_tratou_argumento(argumento);
  const Chave chaves[] = {
      {"GAVETA_FECHADA", &ECFBMTCAUX_logica_gaveta, true},
      {"MULTIPLIC=", &ECFBMTCAUX_forca_multiplicacao, false},
      {"PROTOCOLO=", &ECFBMTCAUX_modo_protocolo, false},
      {"CODIGO_CBRANCO", &ECFBMTCAUX_codigo_cbranco, true},
      {"ACERTA_RELOGIO", &ECFBMTCAUX_acerta_relogio, true},
      {"MODO_ACERTA_RELOGIO=", &ECFBMTCAUX_modo_acerta_relogio, false},
      {"DESATIVA_CORTE_EM_DOCUMENTO", &ECFBMTCAUX_desativa_corte, true},
      {"REGITEM_NLINHA=", &ECFBMTCAUX_regitem_nlinha, false},
      {"TIPO_CODBAR=", &ECFBMTCAUX_tipo_codbar, false},
      {"MARGEM_CODBAR=", &ECFBMTCAUX_margem_codbar, false},
      {"ALTURA_CODBAR=", &ECFBMTCAUX_altura_codbar, false},
      {"BARRA_CODBAR=", &ECFBMTCAUX_barra_codbar, false},
      {"FONTE_CODBAR=", &ECFBMTCAUX_fonte_codbar, false},
      {"POSTXT_CODBAR=", &ECFBMTCAUX_pos_txt_codbar, false},
      {"MAXIMO_DE_ITENS=", &ECFBMTCAUX_forca_maximo_de_itens, false},
  };
  // The first key that matches wins.
  for (const Chave &c : chaves) {
    if (c.bandeira) {
      if (TRATARG_compara(resto, c.nome, TRATARG_MAIUSCULAS | TRATARG_EXATO) != nullptr) {
        *c.valor = 1;
        return 1;
      }
    } else if (TRATARG_pegou_int(&n, resto, c.nome, TRATARG_MAIUSCULAS) != 0) {
      *c.valor = n;
      return 1;
    }
  }
  // The printer's access code: eight characters (anything else leaves the one in use).
  char codigo[16] = "";
  // A code of any length other than 8 leaves the one in use, yet the argument still counts as
  // handled. Any ECFBEMATECH_ argument returns 1, even an unknown one.
  if (TRATARG_pegou_string(codigo, sizeof codigo, resto, "CODIGO_ACESSO=", TRATARG_MAIUSCULAS) != 0 &&
      std::strlen(codigo) == 8) {
    std::memcpy(g_codigo_acesso, codigo, sizeof g_codigo_acesso);
  }
  return 1;
}

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "apenas_versao()");
  // A nonzero firmware value is kept as the answer; le_configuracao_uma_vez zeroes it to force a
  // new read.
  if (ECFIF_versao_firmware != 0) return 0;
  int r = le_variavel(14);
  if (r != 0) return r;
  // Bit 1 of ECFBMTC_flags skips variable 41. When variable 41 is read, the version comes from its
  // bytes 0 and 2 and bit 0 of BMTCLOCAL_flg_vers is set; otherwise it comes from variable 1's
  // bytes 0 and 1.
  if ((ECFBMTC_flags & 0x02) == 0 && le_variavel(41) == 0) {
    BMTCLOCAL_flg_vers |= 1;
    ECFIF_versao_firmware = dados()[0] << 8 | dados()[2];
    return 0;
  }
  r = le_variavel(1);
  if (r != 0) return r;
  BMTCLOCAL_flg_vers &= ~1;
  ECFIF_versao_firmware = dados()[0] << 8 | dados()[1];
  return 0;
}

int ECFIF_versao(void) {
  log(LOG_ENTRADA, "versao()");
  int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  ECFBMTC_modelo_ecf = 0;
  const Modelo *m = nullptr;
  if (mfd()) {
    r = le_variavel(60);
    if (r != 0) return r;
    // MFD printers report their model name at offset 15 of variable 60's 42-byte answer, padded to
    // 20 characters. The last name that matches is kept.
    if (tam_dados() != 42) return FALHA_FORMATO;
    for (const Modelo &x : kModelos) {
      char nome[21];
      std::snprintf(nome, sizeof nome, "%-20s", x.nome);
      if (std::memcmp(dados() + 15, nome, 20) == 0) m = &x;
    }
    if (m == nullptr) return FALHA_MODELO;
  } else {
    r = le_variavel(0);
    if (r != 0) return r;
    int32_t codigo = 0;
    // Older printers are told apart by the start of variable 0. When neither prefix matches, the
    // result of the test print decides: 2 gives code 3, 15 gives code 1, and any other result is
    // returned as it is.
    if (std::memcmp(dados(), "4708", 4) == 0) {
      codigo = 1;
    } else if (std::memcmp(dados(), "5708", 4) == 0) {
      codigo = 3;
    } else {
      r = ECFBMTC_exec_argum(57, kImpressaoDeTeste, 47);
      if (r == 2) codigo = 3;
      else if (r == 15) codigo = 1;
      else return r;
    }
    m = modelo_de_codigo(codigo);
    if (m == nullptr) return FALHA_MODELO;
  }
  ECFBMTC_modelo_ecf = m->codigo;
  ECFBMTC_num_col_ecf = m->colunas;
  // The 24 model bytes are returned in ECFIF_retornado for ECFIF_le_configuracao to copy.
  configuracao_do_modelo(reinterpret_cast<uint8_t *>(ECFIF_retornado), *m);
  ECFIF_tam_retorno = ECFBMTC_TAM_MODELO;
  return 0;
}

}  // extern "C"

namespace {

// One read of the configuration record.
int le_configuracao_uma_vez(uint8_t *cfg) {
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  // Zeroing the firmware version makes ECFIF_apenas_versao read the version again.
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r == 0) {
    std::memcpy(cfg + 2, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < 24 ? ECFIF_tam_retorno : 24));
    cfg[0] = cfg[3];
    // cfg[0] and cfg[1] hold the version low byte first: firmware 0x0102 gives cfg[2]=1 and
    // cfg[3]=2, so cfg[0]=2, cfg[1]=1, and 2 | 1 << 8 = 258.
    cfg[1] = cfg[2];
    r = ECFIF_le_fabricacao();
  }
  if (r == 0) {
    // The record's layout is: fabrication data at 26..43, variable 14 at 44..45, the state at 46,
    // variable 27 at 47..49, variable 6 at 50..52, and the two 20-character texts at 53 and 74.
    // Each text is followed by a terminator at 73 and 94, so ECFIF_TAM_CFG must be at least 95.
    // Each step runs only after the previous one succeeds.
    std::memcpy(cfg + 26, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < 18 ? ECFIF_tam_retorno : 18));
    r = le_variavel(14);
  }
  if (r == 0) {
    std::memcpy(cfg + 44, dados(), 2);
    r = le_variavel(27);
  }
  if (r == 0) {
    std::memcpy(cfg + 47, dados(), 3);
    r = le_variavel(6);
  }
  if (r == 0) {
    std::memcpy(cfg + 50, dados(), 3);
    r = ECFBMTC_le_estado_do_ecf(cfg + 46);
  }
  if (r == 0) {
    std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", "Bematech");
    const char *texto = ECFBMTC_modelo_ecf >= 1 && ECFBMTC_modelo_ecf <= 14 ? kTextosDeModelo[ECFBMTC_modelo_ecf - 1] : "";
    std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s", texto);
    log(LOG_ENTRADA, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2], cfg + 53,
        cfg + 74, cfg[44], cfg[45], cfg[47], cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  }
  return r;
}

}  // namespace

extern "C" {

int ECFIF_le_configuracao(uint8_t *cfg) {
  if (cfg == nullptr) return FALHA_ARGUMENTO;
  log(LOG_ENTRADA, "le_configuracao()...");
  // The read is repeated through fpcomum::executa_retentando, given 3, and each try logs its own
  // result.
  return fpcomum::executa_retentando(driver, 3, [cfg] {
    const int r = le_configuracao_uma_vez(cfg);
    log(LOG_RESULTADO, "le_configuracao()=%d.", r);
    return r;
  });
}

int ECFIF_pega_configuracao(void) {
  // Nonzero version bytes mean the record was already read; zero bytes make the next call try
  // again.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  log(LOG_ENTRADA, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    // After a failure the record stays zeroed apart from a few defaults. Feed 0, cut byte 0 and
    // capabilities 0 mean no lines before a cut, no cut and no authentication.
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = '0';
    ECFIF_cfg[6] = 0;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  log(LOG_ENTRADA, "pega_configuracao()=%d", r);
  return r;
}

int BMTCLOCAL_eh_versao(int versao) {
  if (ECFIF_pega_configuracao() != 0) return 0;
  // If the configuration cannot be read the answer is 0. Version 258 matches cfg[0]=2 and
  // cfg[1]=1.
  return (ECFIF_cfg[0] | ECFIF_cfg[1] << 8) == (versao & 0xFFFF) ? 1 : 0;
}
int ECFBMTC_eh_versao_1_00(void) { return BMTCLOCAL_eh_versao(256); }
int ECFBMTC_eh_versao_1_01(void) { return BMTCLOCAL_eh_versao(257); }
int ECFBMTC_eh_versao_1_02(void) { return BMTCLOCAL_eh_versao(258); }

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()");
  zera_repeticao();
  // The order is: the initial COO, then the optional printer option, whose result is ignored, then
  // the CFG file, then the optional X reading. The day is marked open only when that reading
  // succeeds or is not asked for.
  ECFBMTCAUX_garante_coo_inicial();
  if (mfd() && (ECFBMTCAUX_regitem_nlinha == 1 || ECFBMTCAUX_regitem_nlinha == 2)) {
    char opcao[10];
    std::snprintf(opcao, sizeof opcao, "%s%c", g_codigo_acesso, ECFBMTCAUX_regitem_nlinha == 1 ? '2' : '1');
    ECFBMTC_exec_argum(6260, opcao, 9);
  }
  ECFBMTC_le_arquivo_CFG(nullptr);
  int r = 0;
  if (ECFIF_inicio_dia_com_lx != 0) r = ECFIF_leitura_x();
  if (r == 0) muda_dia(BMTCLOCAL_DIA_ABERTO);
  log(LOG_RESULTADO, "abre()=%d.", r);
  return r;
}

int ECFIF_abre_com_relat(void) {
  log(LOG_ENTRADA, "abre_com_relat()");
  zera_repeticao();
  int r = 0;
  // MFD printers open the day and a report; other printers run command 20 directly.
  if (mfd()) {
    r = ECFIF_abre();
    if (r == 0) r = ECFIF_abre_relatorio();
  } else {
    ECFBMTCAUX_garante_coo_inicial();
    ECFBMTC_le_arquivo_CFG(nullptr);
    r = ECFBMTC_exec(20);
  }
  if (r == 0) {
    // The fields are set directly; the esvazia_linhas call that follows marks the block altered.
    BMTCLOCAL_d.documento = BMTCLOCAL_DOC_RELATORIO;
    BMTCLOCAL_d.dia = BMTCLOCAL_DIA_ABERTO;
    esvazia_linhas();
  } else {
    marca_repeticao(REP_ABRE_COM_RELAT);
  }
  log(LOG_RESULTADO, "abre_com_relat()=%d.", r);
  return r;
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()");
  int r = ECFBMTC_le_status();
  if (r == 0) {
    // ST1 bit 7 returns 11 and bit 4 returns 12; the Z reduction is checked only when neither bit
    // is set.
    if ((st1() & 0x80) != 0) r = 11;
    else if ((st1() & 0x10) != 0) r = 12;
    else r = BMTCLOCAL_verifica_ReducaoZ();
  }
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

int BMTCLOCAL_verifica_ReducaoZ(void) {
  int r = le_variavel(27);
  if (r != 0) return r;
  uint8_t aberto[3];
  std::memcpy(aberto, dados(), 3);
  // An all-zero open-day date means no day is open, so there is nothing to reduce.
  if (aberto[0] == 0 && aberto[1] == 0 && aberto[2] == 0) return 0;
  r = le_variavel(23);
  if (r != 0) return r;
  const long d = difere_dias(dados(), aberto);
  if (d == 0) return 0;
  // One day later is still accepted while the fourth BCD byte of variable 23 is below 2. Two or
  // more days later needs a reduction, and a date before the open day gives FALHA_DATA.
  if (d == 1) return de_bcd(dados()[3]) < 2 ? 0 : FALHA_REDUCAO;
  return d < 0 ? FALHA_DATA : FALHA_REDUCAO;
}

int ECFIF_modo_multiplicacao(void) {
  static int anterior = -100;
  int modo = -1;
  // A forced value of 1..3 gives mode 0..2. Otherwise variable 28 decides: 0 gives 0, 255 gives 2,
  // and anything else, or a failed read, gives -1.
  if (ECFBMTCAUX_forca_multiplicacao >= 1 && ECFBMTCAUX_forca_multiplicacao <= 3) {
    modo = ECFBMTCAUX_forca_multiplicacao - 1;
  } else if (le_variavel(28) == 0) {
    modo = dados()[0] == 0 ? 0 : dados()[0] == 255 ? 2 : -1;
  }
  // The mode is logged only when it changes; the starting value of -100 makes the first call
  // always log.
  if (modo != anterior) log(LOG_RESULTADO, "Multipl=%d(forc=%d)", modo, static_cast<int>(ECFBMTCAUX_forca_multiplicacao));
  anterior = modo;
  return modo;
}

int ECFIF_maximo_de_itens(void) { return fpcomum::maximo_de_itens(driver); }
// A fixed limit, whatever the model.
int ECFIF_max_itens_anteriores(void) { return 300; }

// Bit 10 touches byte 1 with mask 0x04.
void BMTCLOCAL_seta_bit(uint8_t *bytes, int bit) { bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | 1 << (bit % 8)); }
void BMTCLOCAL_reseta_bit(uint8_t *bytes, int bit) {
  bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] & ~(1 << (bit % 8)));
}
int BMTCLOCAL_testa_bit(const uint8_t *bytes, int bit) { return (bytes[bit / 8] >> (bit % 8) & 1) != 0 ? 1 : 0; }

int BMTCLOCAL_converte_ASCII_HEXA(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Letters map past 15: 'G' gives 16. Any other character gives 0.
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;
}

}  // extern "C"
