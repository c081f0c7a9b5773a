// The Epson serial driver's state between calls: the persistent block behind ECFIF_nvmem, the exported variables
// (its own ECFIF_veloc_serial among them), the start-up options, the shared module's record of this driver, the
// opening and check of the printer, its identification and configuration record, clock, summer time and the
// COO-of-day file.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "epsonser_internal.h"
#include "fpserial_leituras.h"
#include "pvfpbase.h"

namespace epsonser {

namespace {

// The persistent block itself. ECFIF_nvmem points at it with ECFEPSON_TAM_BLOCO bytes, and every
// change to it must be followed by marca_alterado so that the block is saved.
Bloco g_bloco;

constexpr const char *kArquivoCoo = "EPSCOOIN.TXT";

// Returns 0 until ECFIF_versao has succeeded, because only that call sets ECFEPSON_colunas_ecf.
int32_t colunas() { return ECFEPSON_colunas_ecf; }

void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = g_bloco.cnf_aberto;
  *dia = g_bloco.dia_aberto;
}

// Field 1 is the document and 2 is the name. Any other number, not just 3, selects the address.
char *campo_consumidor(int campo) {
  return campo == 1 ? g_bloco.cons_documento : campo == 2 ? g_bloco.cons_nome : g_bloco.cons_endereco;
}

int32_t relatorio_padrao() { return ECFEPSON_tipo_relger; }

// "UNIDADE=" and a value: the unit becomes its first three characters.
bool unidade(const char *resto) {
  // The prefix is matched case-insensitively. "%.3s" keeps at most three characters plus the
  // terminator in the 4-byte unit, so "UNIDADE=LITRO" gives "LIT" and "UNIDADE=KG" gives "KG".
  if (strncasecmp(resto, "UNIDADE=", 8) != 0) return false;
  std::snprintf(ECFEPSON_unidade_do_item, sizeof ECFEPSON_unidade_do_item, "%.3s", resto + 8);
  return true;
}

// The printer's models by the fourth text of the version record, compared whole.
struct Modelo {
  const char *texto;
  int32_t numero;
};
// Each text is exactly 20 characters including its trailing blanks. They must stay padded, because
// ECFIF_versao compares 20 bytes with memcmp.
constexpr Modelo kModelos[] = {
    {"TM-T81 FBII         ", 1}, {"TM-T88 FBII         ", 6}, {"TM-T88 FB           ", 2},
    {"TM-U675 FB          ", 3}, {"TM-H6000 FB         ", 4}, {"TM-H6000 FBII       ", 5},
    {"TM-H6000 FBIII      ", 7}, {"TM-T81 FBIII        ", 8}, {"TM-T88 FBIII        ", 9},
};

// Packs the low nibbles of two ASCII digits into one byte, so '4','7' gives 0x47. Characters that
// are not digits are not checked.
uint8_t bcd(const uint8_t *p) { return static_cast<uint8_t>(((p[0] & 0x0F) << 4) | (p[1] & 0x0F)); }

// Reads three ASCII digits with no check, so "048" gives 48.
int numero3(const uint8_t *p) { return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0'); }

// -1 means not yet known, and ECFEPSON_versao_sup_120 then caches 0 or 1. A failed read leaves -1,
// so the next call tries again.
int g_versao_sup_120 = -1;

}  // namespace

// The shared module's record of this driver. It holds the COO-of-day file name, the line slot size
// (52), the log bits it uses, and the callbacks defined here and in the replay code.
fpcomum::Driver driver = {
    "", 0, "", kArquivoCoo, nullptr, static_cast<int32_t>(sizeof(Linha)),
    LOG_FALHA, LOG_FALHA, LOG_ENTRADA, LOG_DETALHE, LOG_FALHA, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado, &bytes_de_estado,
    nullptr, nullptr, &grava_coo_do_dia, &campo_consumidor, &relatorio_padrao,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
};

Bloco &bloco() { return g_bloco; }
// This only raises the flag. The block is written elsewhere.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

// Clears all 30 slots, not just the used ones, then the count.
void esvazia_vinculaveis() {
  std::memset(g_bloco.vinculaveis, 0, sizeof g_bloco.vinculaveis);
  g_bloco.qtd_vinculaveis = 0;
  marca_alterado();
}

Opcoes &opcoes() {
  // Every option starts at 0 except largura_codbar, which starts at 2.
  static Opcoes o = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  return o;
}

// ECFEPSON_modelo_ecf is 0 before identification, so it matches only a list that contains 0.
bool modelo_um_de(std::initializer_list<int32_t> modelos) {
  for (int32_t m : modelos) {
    if (m == ECFEPSON_modelo_ecf) return true;
  }
  return false;
}

void retardo_ms(long ms) { fpcomum::retardo(driver, ms); }
void espera_segundos(int segundos) { fpcomum::espera_segundos(driver, segundos); }

// Reads the 74-byte counter record 0x0907. Its first six characters are the COO in ASCII, and any
// non-digit counts as 0, so "001234" gives 1234. On a failed read, the failure is logged and
// returned, and the file is not touched.
int grava_coo_do_dia(int n) {
  uint8_t contadores[74];
  const int r = le_registro(contadores, sizeof contadores, 0x0907, 0);
  if (r != 0) {
    log(LOG_FALHA, "gr(%s,%s)=%d.", kArquivoCoo, "", r);
    return r;
  }
  long coo = 0;
  for (int i = 0; i < 6; ++i) coo = coo * 10 + (contadores[i] >= '0' && contadores[i] <= '9' ? contadores[i] - '0' : 0);
  return fpserial::grava_coo_do_dia(driver, coo, n);
}

// 0x0511 reports the current setting, with answer byte 6 'S' for on. 0x0510 is sent only when that
// differs from the wish, so a repeated call with the same wish sends nothing more.
int muda_verao(int entra) {
  int r = ECFEPSON_exec_argum(0x0511, 0);
  if (r != 0) return r;
  const bool ligado = resposta()[6] == 'S';
  if (ligado != (entra != 0)) r = ECFEPSON_exec_argum(0x0510, 0);
  return r;
}

// The firmware version of the version record: the major group and the last group, each two BCD digits.
int le_versao_firmware(uint8_t *v) {
  log(LOG_FALHA, "%s; %s.", ECFIF_texto_id_versao, ECFCOMUM_versao_da_biblioteca());
  if (le_registro(v, 129, 0x0402, 0) != 0) return -1;
  // The version packs the two BCD bytes as high and low, so "01" at byte 107 and "20" at byte 113
  // give 0x0120.
  return (bcd(v + 107) << 8) | bcd(v + 113);
}

}  // namespace epsonser

using namespace epsonser;

extern "C" {

// Exposes g_bloco to the shared code as a file-backed memory of the block's full size.
ECFIF_NVMEM ECFIF_nvmem = {&epsonser::g_bloco, static_cast<uint16_t>(ECFEPSON_TAM_BLOCO), ECFIF_NVMEM_ARQUIVO, 0};
int32_t ECFIF_veloc_serial = 8;
char ECFIF_texto_id_versao[13] = "ECFIF 1.15.2";

int32_t ECFEPSON_modelo_ecf = 0;
int32_t ECFEPSON_colunas_ecf = 0;
int32_t ECFEPSON_tipo_relger = 2;
char ECFEPSON_unidade_do_item[4] = "UND";
int32_t ECFEPSON_gaveta_valores = 1;
int32_t ECFEPSON_impchq_centavos = 1;
int32_t ECFEPSON_imprimir_info = 1;

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }
const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

// Options carry the prefix "ECFEPSON_". There are seven on/off flags and seven numeric "NAME="
// options, and "UNIDADE=" goes to unidade. GAVETA= writes the exported ECFEPSON_gaveta_valores
// rather than an Opcoes field.
int ECFIF_tratou_argumento(const char *argumento) {
  Opcoes &o = opcoes();
  const fpcomum::Opcao bandeiras[] = {
      {"ACERTA_RELOGIO", &o.acerta_relogio},
      {"AUTENT_POR_CIMA", &o.autent_por_cima},
      {"AUTENT_VERTICAL", &o.autent_vertical},
      {"GAVETA_FECHADA", &o.gaveta_fechada},
      {"HABILITA_TRATAMENTO_LMFC_AUTO", &o.lmfc_auto},
      {"REGITEM_1LINHA", &o.regitem_1linha},
      {"PROIBE_CODBAR", &o.proibe_codbar},
  };
  const fpcomum::Opcao numeros[] = {
      {"GAVETA=", &ECFEPSON_gaveta_valores}, {"MULTIPLIC=", &o.multiplic},
      {"PAPEL=", &o.papel},                  {"VELOC=", &o.veloc},
      {"TIPO_CODBAR=", &o.tipo_codbar},      {"ALTURA_CODBAR=", &o.altura_codbar},
      {"LARGURA_CODBAR=", &o.largura_codbar},
  };
  return fpcomum::trata_argumento(argumento, "ECFEPSON_", bandeiras, 7, numeros, 7, &unidade);
}

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  // Only a missing file (ENOENT) leads to creating it with the current COO. Other access errors
  // are just logged, and the result of grava_coo_do_dia is ignored. The opening command runs in
  // every case.
  if (::access(kArquivoCoo, F_OK) != 0) {
    if (errno == ENOENT) {
      log(LOG_FALHA, "%s inexiste.", kArquivoCoo);
      grava_coo_do_dia(1);
    } else {
      log(LOG_FALHA, "access(%s):errno=%d.", kArquivoCoo, errno);
    }
  }
  // The day is recorded as open (2) only when 0x0805 succeeds.
  const int r = ECFEPSON_exec_argum(0x0805, 0);
  if (r == 0) {
    g_bloco.dia_aberto = kDiaAberto;
    marca_alterado();
  }
  log(LOG_ENTRADA, "abre()=%d.", r);
  return r;
}

int ECFIF_abre_com_relat(void) {
  log(LOG_ENTRADA, "abre_com_relat()...");
  // The replay mark is cleared first and set only when the opening fails. A report that fails
  // after a good opening is logged and the call still returns 0.
  zera_repeticao();
  const int r = ECFIF_abre();
  if (r == 0) {
    const int rr = ECFIF_abre_relatorio();
    if (rr != 0) log(LOG_FALHA, "abre_com_relat()=%d, tratado como OK.", rr);
  } else {
    marca_repeticao(REP_ABRE_COM_RELAT);
  }
  log(LOG_ENTRADA, "abre_com_relat()=%d.", r);
  return r;
}

// The checks run in a fixed order and the first hit wins: paper, then cover bit 0x20, then printer
// bit 0x40, then the day state. A '4' in byte 6 of the 0x0810 answer gives FALHA_DIA, and a failed
// status read is returned unchanged.
int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  int r = ECFEPSON_le_status();
  if (r == 0) {
    if (sem_papel()) {
      r = FALHA_PAPEL;
    } else if ((status_impressora(0) & 0x20) != 0) {
      r = FALHA_TAMPA;
    } else if ((status_impressora(0) & 0x40) != 0) {
      r = FALHA_IMPRESSORA;
    } else {
      r = ECFEPSON_exec_argum(0x0810, 0);
      if (r == 0 && resposta()[6] == '4') r = FALHA_DIA;
    }
  }
  log(LOG_ENTRADA, "verifica()=%d.", r);
  return r;
}

int ECFIF_versao(void) {
  // Once a firmware version is known, the call does nothing. ECFIF_le_configuracao sets it to 0
  // first to force a full read.
  if (ECFIF_versao_firmware != 0) return 0;
  log(LOG_ENTRADA, "versao()...");
  int r = 0;
  uint8_t v[129];
  uint8_t p[26];
  int32_t modelo = 0;
  int32_t colunas = 0;
  const int versao = le_versao_firmware(v);
  if (versao < 0) {
    r = FALHA_VERSAO;
  } else {
    char texto[21] = {};
    std::memcpy(texto, v + 60, 20);
    log(LOG_FALHA, "modelo=[%s].", texto);
    // Every entry is checked. Because the texts are distinct, at most one can match, and no match
    // gives FALHA_MODELO.
    for (const Modelo &m : kModelos) {
      if (std::memcmp(m.texto, texto, 20) == 0) modelo = m.numero;
    }
    if (modelo == 0) {
      r = FALHA_MODELO;
    } else if (le_registro(p, sizeof p, 0x090A, 0) != 0) {
      r = FALHA_VERSAO;
    } else {
      // The width comes from characters 23 to 25 of record 0x090A and is capped at 50, the
      // buffered line width.
      colunas = numero3(p + 23);
      if (colunas > 50) colunas = 50;
      // No width, no line layout: the configuration cannot be built.
      if (colunas <= 0) r = FALHA_VERSAO;
    }
  }
  if (r == 0) {
    // Flags bit 0x02 comes from p[7], bit 0x01 from p[8] and bit 0x08 from p[9]. The first number
    // (p[0..2]) is stored high byte first. Dividing p[16..18] by the width is safe because a width
    // of 0 or less already failed, so 480 and 48 columns give 10.
    const bool c7 = p[7] == 'S';
    uint8_t flags = 0;
    if (c7) flags |= 0x02;
    if (p[8] == 'S') flags |= 0x01;
    if (p[9] == 'S') flags |= 0x08;
    const int primeiro = numero3(p);
    const uint8_t registro[ECFEPSON_TAM_CONFIGURACAO] = {
        bcd(v + 107), bcd(v + 113), '[', static_cast<uint8_t>(colunas), 0, 1, '-', 3, flags, 0, 1,
        static_cast<uint8_t>(primeiro >> 8), static_cast<uint8_t>(primeiro & 0xFF),
        static_cast<uint8_t>(numero3(p + 16) / colunas), 2, 20, 20, 1, static_cast<uint8_t>(c7 ? 1 : 0),
        static_cast<uint8_t>(c7 ? 'F' : 0), 8, 10, static_cast<uint8_t>(p[22] == 'S' ? 1 : 0), 0};
    // The firmware version counts as read only once the whole identification succeeded, so that a failed one is
    // tried again in full by the next call.
    ECFEPSON_modelo_ecf = modelo;
    ECFEPSON_colunas_ecf = colunas;
    ECFIF_versao_firmware = versao;
    std::memcpy(ECFIF_retornado, registro, sizeof registro);
    ECFIF_tam_retorno = ECFEPSON_TAM_CONFIGURACAO;
  }
  log(LOG_ENTRADA, "versao()=%d.", r);
  return r;
}

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "apenas_versao()...");
  const int r = ECFIF_versao();
  log(LOG_ENTRADA, "apenas_versao()=%d.", r);
  return r;
}

// The version is compared by its major group (byte 107) and the group at byte 110. A failed read
// returns 0 without caching.
int ECFEPSON_versao_sup_120(void) {
  if (g_versao_sup_120 < 0) {
    uint8_t v[129];
    if (le_registro(v, sizeof v, 0x0402, 0) != 0) return 0;
    const int maior = fpcomum::bcd4_para_int(bcd(v + 107));
    const int menor = fpcomum::bcd4_para_int(bcd(v + 110));
    // The major group first: 00.09 is not above 1.2.
    g_versao_sup_120 = (maior > 1 || (maior == 1 && menor > 2)) ? 1 : 0;
    log(LOG_FALHA, "vers_sup_120=%d.", g_versao_sup_120);
  }
  return g_versao_sup_120;
}

// Layout of cfg: bytes 0 to 1 hold the firmware version in host byte order, 2 the configuration
// record, 26 up to 18 bytes of the fabrication record, and 44 to 45 the printer number. Byte 46 is
// the printer state, 47 to 49 come from record 0x080A, 50 to 52 are the COO in BCD, and 53 and 74
// hold the two 20-character version texts. Each step runs only if all earlier ones succeeded.
int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  if (cfg == nullptr) return FALHA_ARGUMENTO;
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r == 0) {
    const uint16_t versao = static_cast<uint16_t>(ECFIF_versao_firmware);
    std::memcpy(cfg, &versao, 2);
    std::memcpy(cfg + 2, ECFIF_retornado, ECFEPSON_TAM_CONFIGURACAO);
    // Cleared first so that the number copied to cfg+44 comes from this reading of the fabrication
    // record.
    limpa_numero_do_ecf();
    r = ECFIF_le_fabricacao();
  }
  if (r == 0) {
    // Capped at 18 bytes so that the copy stops short of cfg+44.
    std::memcpy(cfg + 26, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < 18 ? ECFIF_tam_retorno : 18));
    std::memcpy(cfg + 44, numero_do_ecf(), 2);
    uint8_t v[129];
    r = le_registro(v, sizeof v, 0x0402, 0);
    if (r == 0) {
      std::memcpy(cfg + 53, v + 40, 20);
      std::memcpy(cfg + 74, v + 60, 20);
    }
  }
  if (r == 0) {
    uint8_t a[67];
    r = le_registro(a, sizeof a, 0x080A, 0);
    if (r == 0) {
      cfg[47] = bcd(a);
      cfg[48] = bcd(a + 2);
      cfg[49] = bcd(a + 6);
    }
  }
  if (r == 0) {
    uint8_t c[74];
    r = le_registro(c, sizeof c, 0x0907, 0);
    if (r == 0) {
      cfg[50] = bcd(c);
      cfg[51] = bcd(c + 2);
      cfg[52] = bcd(c + 4);
    }
  }
  if (r == 0) ECFEPSON_le_estado_do_ecf(cfg + 46);
  log(LOG_ENTRADA, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
      reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45], cfg[47],
      cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  log(LOG_ENTRADA, "le_configuracao()=%d.", r);
  return r;
}

int ECFIF_pega_configuracao(void) {
  // Treated as already read when either byte 2 or byte 3 is nonzero. The defaults written after a
  // failure leave both at zero, so the next call reads again.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  log(LOG_ENTRADA, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = '2';
    ECFIF_cfg[6] = 0;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  log(LOG_ENTRADA, "pega_configuracao()=%d", r);
  return r;
}

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  zera_repeticao();
  uint8_t registro[8] = {};
  int r = ECFEPSON_exec_argum(0x0502, 0);
  if (r == 0) {
    const uint8_t *a = resposta();
    // Byte 2 is a fixed 0x20. The log prints bytes 2 and 3 together as a four-digit year, and byte
    // 7 is the summer-time flag from 0x0511.
    const uint8_t lido[7] = {bcd(a + 6), bcd(a + 8), 0x20, bcd(a + 12), bcd(a + 14), bcd(a + 16), bcd(a + 18)};
    std::memcpy(registro, lido, sizeof lido);
    r = ECFEPSON_exec_argum(0x0511, 0);
  }
  if (r == 0) {
    registro[7] = resposta()[6] == 'S' ? 1 : 0;
    std::memcpy(ECFIF_retornado, registro, sizeof registro);
    ECFIF_tam_retorno = sizeof registro;
    log(LOG_ENTRADA, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
        registro[3], registro[4], registro[5], registro[6], registro[7]);
  } else {
    // A failure of either command marks the replay and leaves ECFIF_retornado untouched.
    marca_repeticao(REP_LE_RELOGIO);
  }
  log(LOG_ENTRADA, "le_relogio()=%d.", r);
  return r;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }

// A change needs two calls with the same wish. The first only records it as pending and returns 0,
// and the second sends it, clearing the pending mark on success. A call with the opposite wish
// replaces the pending one. The block is flagged in every case.
static int verao(int entra) {
  const uint8_t pendente = entra != 0 ? VERAO_ENTRA : VERAO_SAI;
  log(LOG_DETALHE, entra != 0 ? "entra_verao()..." : "sai_verao()...");
  int r = 0;
  if (g_bloco.verao_pendente == pendente) {
    r = muda_verao(entra);
    if (r == 0) g_bloco.verao_pendente = VERAO_NENHUM;
  } else {
    g_bloco.verao_pendente = pendente;
  }
  marca_alterado();
  log(LOG_DETALHE, entra != 0 ? "entra_verao()=%d." : "sai_verao()=%d.", r);
  return r;
}

int ECFIF_entra_verao(void) { return verao(1); }
int ECFIF_sai_verao(void) { return verao(0); }

int ECFIF_maximo_de_itens(void) {
  // Models 1, 5, 6, 7, 8 and 9 allow 999 items. Any other model, including 0 before
  // identification, allows 500.
  const int n = modelo_um_de({1, 5, 6, 7, 8, 9}) ? 999 : 500;
  log(LOG_ENTRADA, "maximo_de_itens()=%d.", n);
  return n;
}

}  // extern "C"
