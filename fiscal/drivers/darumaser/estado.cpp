// The Daruma serial driver's state between calls: the persistent block behind ECFIF_nvmem, the exported
// variables, the start-up options, the shared module's record of this driver, the entries that open, check and
// identify the printer, its clock and summer time, the COO-of-day file and the firmware gate.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "darumaser_internal.h"
#include "fpserial_leituras.h"
#include "fpcomum_exporta.h"

namespace darumaser {

namespace {

// Holds the driver's state between calls and answers its identifying, clock and summer-time
// entries. g_bloco carries the open-receipt, open-day and pending summer-time marks, and every
// change to it is followed by marca_alterado, which sets ECFIF_NVMEM_ALTERADO in
// ECFIF_nvmem.flags. ECFIF_versao identifies the printer and fills ECFIF_versao_firmware,
// ECFDARUMA_modelo_ecf and the column count. colunas, registro_de_versao, versao_superior and
// multiplicacao read these afterwards; before identification the model is 0 and they give their
// defaults. ECFIF_le_configuracao zeroes the firmware version and payment index so identification
// runs again, then lays several readings side by side in one configuration buffer.
Bloco g_bloco;
constexpr char kArquivoCoo[] = "DRMCOOIN.TXT";

// Handed to the shared module through the driver record; it is 0 until ECFIF_versao sets 48
// columns.
int32_t colunas() { return ECFDARUMA_colunas_ecf; }

// Gives the shared module the block's open-receipt and open-day bytes, in that order.
void bytes_de_estado(unsigned *cnf, unsigned *dia) {
  *cnf = g_bloco.cnf_aberto;
  *dia = g_bloco.dia_aberto;
}

// Declared ahead because the driver record below takes the addresses of grava_coo and verao_,
// which are defined further down.
int grava_coo(int incremento);

int verao_(int entra);

// The firmware gate: 0 not yet known, 1 no, 2 yes.
int g_vers_sup = 0;
// Set to 1 when reading 113 answers '1' or '2' during ECFIF_versao; a failed read leaves the
// previous value.
int g_guilhotina = 0;
// Is 0 only for firmware whose first two digit pairs are "01" and "02", else 1; ultima_venda_bruta
// uses 1 to pick the difference of two fields.
uint8_t g_gt_inicial = 0;
// -99 lies outside the -1 to 2 that multiplicacao returns, so the first ECFIF_modo_multiplicacao
// call always logs.
int g_multiplic_logado = -99;

// texto is compared exactly with the trimmed model name, capacidade becomes byte 8 of the version
// record, and configuracao is the name written into the configuration.
struct Modelo {
  const char *texto;
  uint8_t capacidade;
  const char *configuracao;
};
// A model's number is its position plus one and is kept in ECFDARUMA_modelo_ecf, so the order
// matters: versao_superior and multiplicacao treat numbers 1 and 2 apart from 3 to 7.
constexpr Modelo kModelos[] = {
    {"FS600", 0, "ECF-IF FS600"},     {"FS2100T", 0x0B, "ECF-IF FS2100T"}, {"FS700 H", 0, "ECF-IF FS700 H"},
    {"FS700 M", 0, "ECF-IF FS700 M"}, {"MACH 1", 0, "ECF-IF MACH 1"},     {"MACH 2", 0, "ECF-IF MACH 2"},
    {"MACH 3", 0, "ECF-IF MACH 3"},
};
constexpr int kModelos_n = static_cast<int>(sizeof kModelos / sizeof kModelos[0]);

uint8_t bcd_de(const char *dois) {
  // Packs the low nibbles of two characters into one byte, so "47" gives 0x47; exactly two
  // characters are read, with no digit check.
  return static_cast<uint8_t>(((dois[0] & 0x0F) << 4) | (dois[1] & 0x0F));
}

// Case-insensitive prefix test; an empty p matches any text.
bool prefixo(const char *texto, const char *p) { return strncasecmp(texto, p, std::strlen(p)) == 0; }

// The 24-byte version record of the identified model.
void registro_de_versao(uint8_t *v) {
  const int modelo = ECFDARUMA_modelo_ecf;
  // Models outside 1 to 7, including 0 before identification, get capacidade 0.
  const uint8_t cap = modelo >= 1 && modelo <= kModelos_n ? kModelos[modelo - 1].capacidade : 0;
  // Bytes 0 and 1 hold the firmware version high byte first, so 0x0102 gives 0x01, 0x02. Bytes 18
  // and 19 become 1 and 'P' only when capacidade has bit 0x02; among the listed models only
  // FS2100T's 0x0B has it. Byte 22 is 1 only for model 2.
  const uint8_t r[24] = {static_cast<uint8_t>(ECFIF_versao_firmware >> 8), static_cast<uint8_t>(ECFIF_versao_firmware),
                         'o', '0', 8, 1, '-', 0, cap, 0, 1, 0, 0, 4, 1, 20, 20, 1,
                         static_cast<uint8_t>((cap & 0x02) != 0 ? 1 : 0),
                         static_cast<uint8_t>((cap & 0x02) != 0 ? 'P' : 0), 12, 4,
                         static_cast<uint8_t>(modelo == 2 ? 1 : 0), 0};
  std::memcpy(v, r, sizeof r);
}

// The paper test on the status answer.
bool sem_papel(const char *status) {
  const char c = status[4];
  // An odd hex digit at byte 4 always means no paper; with the PAPEL option nonzero, 2, 6 and A
  // count too. The c != '\0' tests matter because strchr finds the terminator in its own set, so a
  // short answer would read as paper out.
  if (std::strchr("13579B", c) != nullptr && c != '\0') return true;
  return opcoes().papel != 0 && c != '\0' && std::strchr("26A", c) != nullptr;
}

// Command type 6, number 0; its answer stays in resposta() for sem_papel and ECFIF_verifica.
int status() { return executa(6, 0); }

}  // namespace

// The shared module's fpcomum::Driver, filled by position. It names the COO-of-day file and gives
// the size of Linha and the log levels. It also hands over this driver's column count,
// pending-operation marks, state bytes, COO writer, consumer field and summer-time switch.
fpcomum::Driver driver = {
    "", 0, "", kArquivoCoo, nullptr, static_cast<int32_t>(sizeof(Linha)),
    LOG_FALHA, LOG_FALHA, LOG_QUADRO, LOG_DETALHE, LOG_ATO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_pendente, &marca_pendente, &marca_alterado, &bytes_de_estado,
    nullptr, nullptr, &grava_coo, &campo_do_consumidor, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    &verao_,
    0, false, 75, nullptr, "%s inexiste.",
};

Bloco &bloco() { return g_bloco; }
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

Opcoes &opcoes() {
  // Built on first use, so every option set by ECFIF_tratou_argumento lands in this one object.
  static Opcoes o;
  return o;
}

// Lets the rest of the driver reach the paper test kept in the unnamed namespace.
bool papel_acabou(const char *status_) { return sem_papel(status_); }

int guilhotina() { return g_guilhotina; }
uint8_t gt_inicial() { return g_gt_inicial; }

// Once known, the answer comes from g_vers_sup. For models 1 and 2, reading 083 is asked and the
// digit pairs at answer offsets 5 and 7 are compared. Only a first pair below 2 together with a
// second below 5 means no, so "01","04" gives no and "01","05" gives yes. Models 3 to 7 are always
// yes, any other model no.
bool versao_superior() {
  if (g_vers_sup == 0) {
    const int m = ECFDARUMA_modelo_ecf;
    if (m == 1 || m == 2) {
      if (executa('R', 200, "083") != 0) {
        log(LOG_FALHA, "vers_sup_140=%d.", 0);
        // A failed read is not cached, so the next call asks again.
        return false;
      }
      const char *r = resposta();
      const int xx = std::atoi(std::string(r + 5, 2).c_str());
      const int yy = std::atoi(std::string(r + 7, 2).c_str());
      g_vers_sup = xx < 2 && yy < 5 ? 1 : 2;
    } else {
      g_vers_sup = m >= 3 && m <= 7 ? 2 : 1;
    }
    log(LOG_FALHA, "vers_sup_140=%d.", g_vers_sup == 2 ? 1 : 0);
  }
  return g_vers_sup == 2;
}

// A MULTIPLIC option of 1 to 3 is honoured only on superior firmware and returned less one, so
// MULTIPLIC=3 gives 2. Otherwise the model decides: 0 for models 1 and 2, 2 for 3 to 7, and -1
// while the model is unknown.
int multiplicacao() {
  const int forcado = opcoes().multiplic;
  if (forcado >= 1 && forcado <= 3 && versao_superior()) return forcado - 1;
  const int m = ECFDARUMA_modelo_ecf;
  if (m == 1 || m == 2) return 0;
  if (m >= 3 && m <= 7) return 2;
  return -1;
}

namespace {

// Reads 026 and takes the six characters from offset 5 as a number for the shared COO-of-day
// writer, together with the caller's increment. A failed read is logged and returned unchanged.
int grava_coo(int incremento) {
  const int r = ECFDARUMA_executa_leitura("026");
  if (r != 0) {
    log(LOG_FALHA, "gr(%s,%s)=%d.", kArquivoCoo, "", r);
    return r;
  }
  return fpserial::grava_coo_do_dia(driver, std::atol(std::string(resposta() + 5, 6).c_str()), incremento);
}

// Works in two calls. A call whose direction differs from verao_pendente only records VERAO_ENTRA
// or VERAO_SAI and returns 0 without commanding the printer. A second call in the same direction
// sends 'C' 200 with "1" or "0", only when the flag from reading 108 differs, and then clears the
// mark. E.g. from VERAO_NADA, entra=1 records ENTRA; the next entra=1 with flag '0' sends "1".
int verao_(int entra) {
  char v = '0';
  // The flag is read first on every call, so a failed read leaves the block unchanged.
  int r = ECFDARUMA_info_verao(&v);
  if (r != 0) return r;
  const uint8_t marca = entra != 0 ? VERAO_ENTRA : VERAO_SAI;
  if (g_bloco.verao_pendente != marca) {
    g_bloco.verao_pendente = marca;
    marca_alterado();
    return 0;
  }
  if (entra != 0 && v != '1') r = executa('C', 200, "1");
  if (entra == 0 && v == '1') r = executa('C', 200, "0");
  // A failed command keeps the mark, so the next call in the same direction, or ECFIF_abre, tries
  // again.
  if (r != 0) return r;
  g_bloco.verao_pendente = VERAO_NADA;
  marca_alterado();
  return 0;
}

}  // namespace

}  // namespace darumaser

using namespace darumaser;

FPCOMUM_DEFINE_BLOCO(darumaser::g_bloco)

extern "C" {


// Stays 0 until ECFIF_versao matches a name, then holds the position in kModelos plus one.
int32_t ECFDARUMA_modelo_ecf = 0;
int32_t ECFDARUMA_colunas_ecf = 0;
// 0 means not yet read. ECFIF_versao sets it to the two digits of reading 133 plus one, so "04"
// gives 5, or to 2 when that read fails.
int32_t ECFDARUMA_indice_fpag_vinc = 0;
int32_t ECFDARUMA_tipo_relger = 1;
// Three characters and a terminator; the UNIDADE option is cut to three.
char ECFDARUMA_unidade_do_item[4] = "UND";


int ECFIF_tratou_argumento(const char *argumento) {
  // A null argument, or one without the ECFDARUMA_ prefix in any case, goes to the shared handler.
  // Any prefixed argument returns 1, unknown ones included, which change nothing. Numbers pass
  // through atoi, so a non-number gives 0.
  if (argumento == nullptr || !prefixo(argumento, "ECFDARUMA_")) return ECFCOMUM_tratou_argumento(argumento);
  const char *resto = argumento + 10;
  Opcoes &o = opcoes();
  if (prefixo(resto, "FILTRA_CARACTER=")) {
    o.filtra = std::atoi(resto + 16);
  } else if (strcasecmp(resto, "GAVETA_FECHADA") == 0) {
    o.gaveta_invertida = 1;
  } else if (strcasecmp(resto, "VB") == 0) {
    o.modo_vb = 2;
  } else if (prefixo(resto, "UNIDADE=")) {
    std::snprintf(ECFDARUMA_unidade_do_item, sizeof ECFDARUMA_unidade_do_item, "%.3s", resto + 8);
  } else if (prefixo(resto, "PAPEL=")) {
    o.papel = std::atoi(resto + 6);
  } else if (prefixo(resto, "MULTIPLIC=")) {
    // The cast keeps the low byte, so 259 becomes 3; multiplicacao ignores values outside 1 to 3.
    o.multiplic = static_cast<uint8_t>(std::atoi(resto + 10));
  } else if (prefixo(resto, "MODO_VB=")) {
    // MODO_VB= sets fonte_vb, a field apart from the modo_vb that the bare VB option sets.
    o.fonte_vb = static_cast<uint8_t>(std::atoi(resto + 8));
  } else if (strcasecmp(resto, "ACERTA_RELOGIO") == 0) {
    o.acerta_relogio = 1;
  }
  return 1;
}

int ECFIF_versao(void) {
  log(LOG_DETALHE, "versao()");
  // A known firmware version ends the call at once with 0; ECFIF_le_configuracao zeroes the
  // version beforehand to force the full identification.
  if (ECFIF_versao_firmware != 0) return 0;
  if (ECFDARUMA_executa_leitura("083") != 0) return FALHA_MODELO;
  // Offsets 5 to 10 of the answer are read below, so a shorter answer is refused.
  if (ECFIF_tam_resposta_ecf < 13) return FALHA_ECO;
  const char *r = resposta();
  char xx[3] = {r[5], r[6], 0}, yy[3] = {r[7], r[8], 0}, zz[3] = {r[9], r[10], 0};
  // The version joins the first and third digit pairs, leaving out the second, so "010300" gives
  // 0x0100.
  ECFIF_versao_firmware = static_cast<int32_t>(bcd_de(xx) * 256 + bcd_de(zz));
  g_gt_inicial = std::strcmp(xx, "01") == 0 && std::strcmp(yy, "02") == 0 ? 0 : 1;
  log(LOG_FALHA, "vfw=[%x];gti=%u.", static_cast<unsigned>(ECFIF_versao_firmware), g_gt_inicial);
  if (ECFDARUMA_executa_leitura("081") != 0) return FALHA_MODELO;
  if (ECFIF_tam_resposta_ecf < 27) return FALHA_ECO;
  char modelo[21];
  // The name is the 20 characters from offset 5, with trailing blanks removed.
  std::memcpy(modelo, resposta() + 5, 20);
  modelo[20] = '\0';
  fpcomum::tira_brancos_finais(modelo);
  if (modelo[0] == '\0') return FALHA_MODELO_VAZIO;
  log(LOG_FALHA, "modelo=[%s].", modelo);
  int achado = 0;
  for (int i = 0; i < kModelos_n; ++i) {
    if (std::strcmp(modelo, kModelos[i].texto) == 0) achado = i + 1;
  }
  // An unknown name returns before the model, columns or payment index are set, so
  // ECFDARUMA_modelo_ecf keeps its previous value.
  if (achado == 0) return FALHA_MODELO;
  ECFDARUMA_modelo_ecf = achado;
  ECFDARUMA_colunas_ecf = 48;
  uint8_t registro[24];
  // Built after the model is set, since registro_de_versao reads it.
  registro_de_versao(registro);
  if (ECFDARUMA_indice_fpag_vinc == 0) {
    if (ECFDARUMA_executa_leitura("133") == 0) {
      ECFDARUMA_indice_fpag_vinc = std::atoi(std::string(resposta() + 5, 2).c_str()) + 1;
    } else {
      ECFDARUMA_indice_fpag_vinc = 2;
    }
    log(LOG_FALHA, "fpag_vinc=%d.", ECFDARUMA_indice_fpag_vinc);
  }
  // A failed read here does not fail identification; g_guilhotina keeps its value.
  if (ECFDARUMA_executa_leitura("113") == 0) {
    const char g = resposta()[5];
    g_guilhotina = g == '1' || g == '2' ? 1 : 0;
    log(LOG_QUADRO, "guilhotina=%d.", g_guilhotina);
  }
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  return 0;
}

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "apenas_versao()...");
  const int r = ECFIF_versao();
  log(LOG_ATO, "apenas_versao()=%d.", r);
  return r;
}

// Clears any pending mark, then reads the fourteen-digit clock (066) and the summer-time flag.
// Each digit pair is packed into one byte of ECFIF_retornado, and the eighth byte is 1 while
// summer time is on. On failure PEND_LE_RELOGIO is marked, so envia_comando runs this read in
// place of the next command.
int ECFIF_le_relogio(void) {
  log(LOG_DETALHE, "le_relogio()...");
  zera_pendente();
  char atuais[15] = {};
  char verao = '0';
  int r = ECFDARUMA_info_atuais(atuais);
  if (r == 0) r = ECFDARUMA_info_verao(&verao);
  if (r != 0) {
    marca_pendente(PEND_LE_RELOGIO);
    return r;
  }
  uint8_t *v = reinterpret_cast<uint8_t *>(ECFIF_retornado);
  v[0] = bcd_de(atuais);
  v[1] = bcd_de(atuais + 2);
  v[2] = bcd_de(atuais + 4);
  v[3] = bcd_de(atuais + 6);
  v[4] = bcd_de(atuais + 8);
  v[5] = bcd_de(atuais + 10);
  v[6] = bcd_de(atuais + 12);
  v[7] = verao == '1' ? 1 : 0;
  ECFIF_tam_retorno = 8;
  log(LOG_DETALHE, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", v[0], v[1], v[2], v[3], v[4], v[5], v[6],
      v[7]);
  return 0;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }

int ECFIF_entra_verao(void) {
  log(LOG_DETALHE, "entra_verao()");
  return verao_(1);
}

int ECFIF_sai_verao(void) {
  log(LOG_DETALHE, "sai_verao()");
  return verao_(0);
}

// The text is padded with spaces or cut to exactly 84 characters, so "ABC" goes out followed by 81
// spaces.
int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_DETALHE, "id_aplicacao(%s). ", ou_null(texto));
  if (texto == nullptr) return FALHA_ARGUMENTO;
  char campo[85];
  std::snprintf(campo, sizeof campo, "%-84.84s", texto);
  return executa('C', 214, campo);
}

int ECFIF_maximo_de_itens(void) {
  log(LOG_DETALHE, "maximo_de_itens()");
  return 999;
}

int ECFIF_modo_multiplicacao(void) {
  const int v = multiplicacao();
  // Logs only when the value differs from the last one logged.
  if (v != g_multiplic_logado) {
    log(LOG_FALHA, "Multipl=%d(forc=%d)", v, opcoes().multiplic);
    g_multiplic_logado = v;
  }
  return v;
}

int ECFDARUMA_le_bcd2(int posicao) {
  // Both bytes must lie inside the answer; otherwise the result is 0, the same as a pair "00".
  if (posicao < 0 || posicao + 1 >= ECFIF_tam_resposta_ecf) return 0;
  return bcd_de(resposta() + posicao);
}

int ECFIF_abre(void) {
  log(LOG_DETALHE, "abre()");
  // A pending summer-time change is tried first, and its failure does not stop the opening.
  if (g_bloco.verao_pendente == VERAO_ENTRA || g_bloco.verao_pendente == VERAO_SAI) {
    if ((g_bloco.verao_pendente == VERAO_ENTRA ? ECFIF_entra_verao() : ECFIF_sai_verao()) == 0) {
      g_bloco.verao_pendente = VERAO_NADA;
      marca_alterado();
    }
  }
  fpcomum::garante_coo_inicial(driver);
  // When ECFIF_inicio_dia_com_lx is set, a failing X reading returns before the day is marked
  // open.
  if (ECFIF_inicio_dia_com_lx != 0) {
    const int r = ECFIF_leitura_x();
    if (r != 0) return r;
  }
  g_bloco.dia_aberto = DIA_ABERTO;
  marca_alterado();
  return 0;
}

// Reads today's date (066), the date of reading 070 and the status, stopping at the first failure.
// No paper gives 11. A status byte 3 of '1' or '3' gives 16 when byte 4 is 4 to 7, else 0.
// Otherwise 0 comes only when the 070 date is "01012000" or matches today.
int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  char hoje[9] = {}, dia[9] = {};
  int r = ECFDARUMA_executa_leitura("066");
  if (r == 0) {
    std::memcpy(hoje, resposta() + 5, 8);
    r = ECFDARUMA_executa_leitura("070");
  }
  if (r == 0) {
    std::memcpy(dia, resposta() + 5, 8);
    r = status();
  }
  if (r == 0) {
    const char *s = resposta();
    if (sem_papel(s)) {
      r = 11;
    } else if (s[3] == '1' || s[3] == '3') {
      r = s[4] >= '4' && s[4] <= '7' ? 16 : 0;
    } else {
      log(LOG_ATO, "verifica()=data_m=%s[data_a=%s]", dia, hoje);
      r = std::strcmp(dia, "01012000") == 0 || std::strcmp(dia, hoje) == 0 ? 0 : 16;
    }
  }
  log(LOG_ATO, "verifica()=%d.", r);
  return r;
}

int ECFIF_pega_configuracao(void) {
  // Nonzero firmware bytes mean the configuration was already read.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  log(LOG_DETALHE, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    // The defaults put at bytes 5 to 8 the values that registro_de_versao puts at record bytes 3
    // to 6, which ECFIF_le_configuracao copies to cfg+2.
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = '0';
    ECFIF_cfg[6] = 8;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  log(LOG_DETALHE, "pega_configuracao()=%d", r);
  return r;
}

// Fills the buffer in this layout: bytes 0-1 the firmware version low byte first, 2-25 the version
// record, 26 on the manufacturing record, and 44-45 from reading 107. Byte 46 is the state, 47-49
// the pairs at offsets 5, 7 and 11 of reading 070, and 50-52 the six COO digits of 026. At 53 and
// 74 come maker and model, each padded to 20. A failed step returns early with the later bytes
// still zero.
int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_DETALHE, "le_configuracao()...");
  if (cfg == nullptr) return FALHA_ARGUMENTO;
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  ECFDARUMA_indice_fpag_vinc = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  // The record holds the version high byte first and it is stored here low byte first, so 0x0100
  // gives cfg[0]=0x00, cfg[1]=0x01.
  const uint16_t palavra = static_cast<uint16_t>(cfg[2] * 256 + cfg[3]);
  cfg[0] = static_cast<uint8_t>(palavra & 0xFF);
  cfg[1] = static_cast<uint8_t>(palavra >> 8);
  if ((r = ECFIF_le_fabricacao()) != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_TAM_FABRICACAO);
  if ((r = ECFDARUMA_executa_leitura("107")) != 0) return r;
  cfg[44] = static_cast<uint8_t>(resposta()[5] & 0x0F);
  cfg[45] = bcd_de(resposta() + 6);
  if ((r = ECFDARUMA_executa_leitura("070")) != 0) return r;
  cfg[47] = bcd_de(resposta() + 5);
  cfg[48] = bcd_de(resposta() + 7);
  cfg[49] = bcd_de(resposta() + 11);
  if ((r = ECFDARUMA_executa_leitura("026")) != 0) return r;
  cfg[50] = bcd_de(resposta() + 5);
  cfg[51] = bcd_de(resposta() + 7);
  cfg[52] = bcd_de(resposta() + 9);
  uint8_t estado = 0;
  // ECFIF_le_estado_do_ecf loops until the printer answers and then returns 0, so its result is
  // not checked.
  ECFIF_le_estado_do_ecf(&estado);
  cfg[46] = estado;
  const int m = ECFDARUMA_modelo_ecf;
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", "Daruma");
  std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s",
                m >= 1 && m <= kModelos_n ? kModelos[m - 1].configuracao : "Modelo desconhecido");
  log(LOG_DETALHE, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
      reinterpret_cast<char *>(cfg + 53), reinterpret_cast<char *>(cfg + 74), cfg[44], cfg[45], cfg[47], cfg[48],
      cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  return 0;
}

}  // extern "C"
