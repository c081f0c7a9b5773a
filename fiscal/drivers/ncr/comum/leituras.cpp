// Readings and the printer's records: the X reading, the Z reduction with its clock correction and its waits, a
// past reduction's data, the clock, summer time, the manufacturing and configuration records, the sensors,
// spacing and cutting, bar codes, and the document station (authentication, CMC-7, cheque).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncr_comum.h"
#include "pvclock.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace ncr {

namespace {

constexpr int kTamRelogio = 8;
constexpr int kEsperaReducao = 16;     // seconds between the polls of a reduction
constexpr int kPollsReducao = 1950;
constexpr int kPollsLmf = 16;          // answers the monthly reading waits for
constexpr int kNaoSuportado = 69;
constexpr int kSemEstacao = 61;
constexpr int kTentativasSensores = 3;

// Packs two ASCII digits into one BCD byte from the low nibble of each character, so "47" gives
// 0x47.
uint8_t bcd(const char *dois) { return static_cast<uint8_t>(((dois[0] & 0x0F) << 4) | (dois[1] & 0x0F)); }
// Reverses bcd for a byte: 0x47 gives 47.
int de_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// The answer's first character, or 0 for an empty answer.
char primeiro() { return dados()[0]; }

// Uses only the year-divisible-by-four rule, so a two-digit year 24 gives February 29 days. A
// month outside 1..12 counts as 31 days.
int dias_do_mes(int mes, int ano) {
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes < 1 || mes > 12) return 31;
  return mes == 2 && ano % 4 == 0 ? 29 : kDias[mes - 1];
}

// The reduction's command 17 argument: the clock compared with the computer's and corrected when asked.
int argumento_da_reducao(std::string *argumento) {
  *argumento = "0\\0\\";
  // With the correction off, the argument stays "0\0\" and the printer's clock is not read at all.
  if (ECFNCRAUX_acerta_relogio == 0) return 0;
  uint8_t ecf[BIOSRTC_TAMANHO_DATA] = {};
  const int r = fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  // Computer minus printer, in seconds, so a negative d means the printer is ahead. Example:
  // printer 10:05:00 and computer 10:00:00 give d = -300. That is not below -300, so it takes the
  // second branch, "1\1\", with a 60-second notice.
  const long d = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(LOG_FORNECEDOR, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
      ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], d);
  // Only a printer ahead of the computer gets the waiting notice, 300 or 60 seconds, before
  // command 17 is sent. A gap from -60 to +60 seconds, both ends included, leaves "0\0\".
  if (d < -300) {
    aviso_por("AjustandoRelogio", 300);
    *argumento = "1\\5\\";
  } else if (d < -60) {
    aviso_por("AjustandoRelogio", 60);
    *argumento = "1\\1\\";
  } else if (d > 300) {
    *argumento = "2\\5\\";
  } else if (d >= 61) {
    *argumento = "2\\1\\";
  }
  return 0;
}

}  // namespace

// Reads the clock record as day, month and two-digit year in BCD at bytes 0, 1 and 3. It needs at
// least 7 bytes.
bool ultimo_dia_do_mes() {
  if (ECFIF_le_relogio() != 0 || ECFIF_tam_retorno < 7) return false;
  const uint8_t *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  // Uses >=, so a day past the month's length also counts. Example: 0x30, 0x04 and year 0x24 give
  // day 30 of a 30-day April, so true.
  return de_bcd(r[0]) >= dias_do_mes(de_bcd(r[1]), de_bcd(r[3]));
}

// ---- X and Z ----------------------------------------------------------------------------------------------------

int leitura_x() {
  log(LOG_ENTRADA, "leitura_x()...");
  int r = comando(19);
  if (r == 0 && perfil().x_marca_movimento) marca_movimento();
  // A tape-memory recovery result (10) shows a 5-second failure notice and is answered as 12.
  if (r == kRecuperaMfd) {
    aviso_por("ImpressoraFalhou", 5);
    r = 12;
  }
  log(LOG_RESULTADO, "leitura_x()=%d.", r);
  return r;
}

int leitura_x_com_relat() {
  log(LOG_ENTRADA, "leitura_x_com_relat()...");
  int r = ECFIF_leitura_x();
  // The report is opened only after a successful reading, and its failure becomes the result.
  if (r == 0) r = ECFIF_abre_relatorio();
  log(LOG_RESULTADO, "leitura_x_com_relat()=%d.", r);
  return r;
}

int reducao_z() {
  log(LOG_ENTRADA, "reducao_z()...");
  // Read before command 17, so a reduction made on the month's last day also waits for the monthly
  // reading afterwards.
  const bool ultimo = ultimo_dia_do_mes();
  std::string argumento;
  int r = argumento_da_reducao(&argumento);
  if (r == 0) r = comando(17, argumento.c_str());
  if (r == 0) {
    // Polls command 65 every 16 seconds until its first data character is '1'. After 1950 polls
    // (about 31,200 seconds) it goes on anyway, with r still 0.
    retardo(kEsperaReducao);
    for (int i = 0; i < kPollsReducao; ++i) {
      if (comando(65) == 0 && primeiro() == '1') break;
      retardo(kEsperaReducao);
    }
    if (ultimo) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Esperando LMF.");
      // Only successful answers of command 65 are counted, so 16 answers take at least 16 × 16 =
      // 256 seconds.
      for (int respostas = 0; respostas < kPollsLmf;) {
        if (comando(65) == 0) ++respostas;
        retardo(kEsperaReducao);
      }
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
  } else if (r == 11 || r == 18 || r == kLinkCaiu) {
    log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  }
  // After a reduction, the payments remembered for linked documents are dropped, the open document
  // is cleared and the movement mark becomes 32. pode_reduzir tests this mark against 16.
  if (r == 0) {
    bloco().qtd_pagamentos = 0;
    muda_documento(0);
    *perfil().movimento = 32;
    marca_alterado();
  }
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  // This last wait happens on every result, failures included.
  retardo(kEsperaReducao);
  return r;
}

int reducao_z_com_relat() {
  log(LOG_ENTRADA, "reducao_z_com_relat()...");
  const int r = ECFIF_reducao_z();
  if (r == 0) {
    const int relatorio = ECFIF_abre_relatorio();
    // A report that fails to open is only logged; the reduction's result is answered.
    if (relatorio != 0) log(LOG_RESULTADO, "reducao_z_com_relat()=%d, tratado como OK.", relatorio);
  }
  log(LOG_RESULTADO, "reducao_z_com_relat()=%d.", r);
  return r;
}

int pode_reduzir() {
  log(LOG_ENTRADA, "pode_reduzir()...");
  // Starts at 1, so a failing command 65 or a first character other than '1' to '3' answers 1. '1'
  // gives 0 unless the movement mark is 16; '2' or '3' gives 5.
  int r = 1;
  if (comando(65) == 0) {
    const char c = primeiro();
    if (c == '1') {
      r = *perfil().movimento != 16 ? 0 : 1;
    } else if (c == '2' || c == '3') {
      r = 5;
    }
  }
  log(LOG_RESULTADO, "pode_reduzir()=%d.", r);
  return r;
}

int mf_dia_livre() {
  log(LOG_ENTRADA, "mf_dia_livre()...");
  int r = comando(65);
  if (r != 0) {
    log(LOG_RESULTADO, "mf_dia_livre()=%d, tratado como OK.", r);
    r = 0;
  } else {
    // A failing command 65 was already answered as 0 above. Here '2' or '3' gives 5 and anything
    // else 0.
    r = primeiro() == '2' || primeiro() == '3' ? 5 : 0;
  }
  log(LOG_RESULTADO, "mf_dia_livre()=%d.", r);
  return r;
}

namespace {

// Logs each field the record cutters hand over, numbered with the driver's numero_log_rz.
struct AnotaLog : AnotaRz {
  void campo(const char *texto) override { log(LOG_ENTRADA, "redu_z,%d:[%s].", perfil().numero_log_rz, texto); }
};

}  // namespace

// Sends 34 commands: 60 once, 61 for 13 selectors and 62 for 20 slots, each tried up to
// tentativas_rz times. The first failure is answered at once, with the record holding what was cut
// so far. Reduction 12345 is sent as "2345\".
int le_rz(BIN8 *registro, int reducao) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  AnotaLog anota;
  char argumento[32];
  std::snprintf(argumento, sizeof argumento, "%04d\\", reducao % 10000);
  const int tentativas = perfil().tentativas_rz;
  int r = comando_tentando(60, argumento, tentativas);
  if (r != 0) return r;
  recorta_rz60(dados(), registro, anota);
  // The selectors are asked in this order, and each one's answer is cut with that selector.
  static const int kSeletores[] = {10, 1, 2, 3, 11, 12, 13, 7, 4, 8, 5, 9, 6};
  for (int s : kSeletores) {
    std::snprintf(argumento, sizeof argumento, "%04d\\%02d\\", reducao % 10000, s);
    r = comando_tentando(61, argumento, tentativas);
    if (r != 0) return r;
    recorta_rz61(s, dados(), registro, anota);
  }
  // Both counters are shared by all 20 calls of recorta_rz62, so each call sees what the earlier
  // ones left.
  int icms = 0, iss = 0;
  for (int s = 1; s <= 20; ++s) {
    std::snprintf(argumento, sizeof argumento, "%04d\\%02d\\", reducao % 10000, s);
    r = comando_tentando(62, argumento, tentativas);
    if (r != 0) return r;
    recorta_rz62(dados(), registro, &icms, &iss, anota);
  }
  return 0;
}

// ---- Clock ----------------------------------------------------------------------------------------------------

int le_relogio() {
  log(LOG_ENTRADA, "le_relogio()...");
  int r = comando(12);
  // The record needs 13 data characters: six BCD pairs and a flag character.
  if (r == 0 && tam_dados() < 13) r = kRespostaCurta;
  if (r != 0) {
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    return r;
  }
  const char *d = dados();
  // Example: data "3112241659591" give 31 12 20 24 16 59 59 01. The third byte is always 0x20, and
  // the last is 1 only for a '1' flag.
  const uint8_t registro[kTamRelogio] = {bcd(d), bcd(d + 2), 0x20, bcd(d + 4), bcd(d + 6), bcd(d + 8), bcd(d + 10),
                                         static_cast<uint8_t>(d[12] == '1' ? 1 : 0)};
  // Overwrites ECFIF_retornado and its size, where callers read the 8-byte record.
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = kTamRelogio;
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
      registro[3], registro[4], registro[5], registro[6], static_cast<unsigned>(registro[7]));
  return 0;
}

int verao(int entra) {
  const char *nome = entra != 0 ? "entra_verao" : "sai_verao";
  log(LOG_ENTRADA, "%s()...", nome);
  // Any nonzero entra sends "1\", and zero sends "0\".
  const int r = comando(11, entra != 0 ? "1\\" : "0\\");
  log(LOG_ENTRADA, "%s()=%d.", nome, r);
  return r;
}

// ---- Records ----------------------------------------------------------------------------------------------------

int le_fabricacao() {
  log(LOG_ENTRADA, "le_fabricacao()...");
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
  int r = comando(220, "01\\");
  std::string cro, crz;
  if (r == 0) {
    // Pads the answer to six digits with zeros, so "57" becomes "000057". A longer answer is kept
    // whole, and only its tail is used below.
    cro = std::string(6 - std::min<size_t>(6, std::strlen(dados())), '0') + dados();
    r = comando(220, "03\\");
  }
  if (r == 0) {
    crz = std::string(6 - std::min<size_t>(6, std::strlen(dados())), '0') + dados();
    r = comando(1);
  }
  if (r == 0 && tam_dados() < 20) r = kRespostaCurta;
  if (r != 0) {
    log(LOG_RESULTADO, "le_fabricacao()=%d.", r);
    return r;
  }
  const char *d = dados();
  // Four BCD bytes from characters 12 to 19 of command 1's answer, which is why 20 characters are
  // required.
  for (int i = 0; i < 4; ++i) f[i] = bcd(d + 12 + 2 * i);
  // Keeps the last 3 and 4 digits. CRO "000057" gives f[4]=0x00 and f[5]=0x57; CRZ "000123" gives
  // f[6]=0x01 and f[7]=0x23.
  cro = cro.substr(cro.size() - 3);
  crz = crz.substr(crz.size() - 4);
  f[4] = static_cast<uint8_t>(cro[0] & 0x0F);
  f[5] = bcd(cro.c_str() + 1);
  f[6] = bcd(crz.c_str());
  f[7] = bcd(crz.c_str() + 2);
  f[9] = 0x14;
  f[11] = 0x15;
  if (perfil().fabricacao_com_crz) {
    // What is left of the printer's reductions: 2200 less those made.
    int resta = 2200 - std::atoi(crz.c_str());
    if (resta < 0) resta = 0;
    char t[8];
    std::snprintf(t, sizeof t, "%04d", resta % 10000);
    f[12] = bcd(t);
    f[13] = bcd(t + 2);
  }
  f[16] = 0x22;
  // Bytes not set above stay zero.
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = sizeof f;
  log(LOG_RESULTADO,
      "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.", f[8],
      f[9], f[10], f[11], f[16], f[17], f[4], f[5], f[6], f[7], f[0], f[1], f[2], f[3]);
  log(LOG_RESULTADO, "le_fabricacao()=%d.", 0);
  return 0;
}

// Layout: 0-1 firmware version, low byte first; 2-25 the version answer; 26 onward the
// manufacturing record; 44-45 command 7; 46 state; 47-49 command 65; 50-52 the COO; 53 and 74 two
// 20-character names. A failure answers at once, leaving the rest zero.
int le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  if (cfg == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  cfg[0] = static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF);
  cfg[1] = static_cast<uint8_t>(ECFIF_versao_firmware >> 8);
  std::memcpy(cfg + 2, ECFIF_retornado, 24);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_TAM_FABRICACAO);
  r = comando(7);
  if (r != 0) return r;
  // Three zeros keep short answers usable: "7" gives cfg[44]=7 and cfg[45]=0x00.
  std::string d = std::string(dados()) + "000";
  cfg[44] = static_cast<uint8_t>(d[0] & 0x0F);
  cfg[45] = bcd(d.c_str() + 1);
  r = comando(65);
  if (r != 0) return r;
  // Skips command 65's first character, the one pode_reduzir tests, and packs the next six into
  // 47-49. The seven zeros pad a short answer.
  d = std::string(dados()) + "0000000";
  for (int i = 0; i < 3; ++i) cfg[47 + i] = bcd(d.c_str() + 1 + 2 * i);
  r = comando(220, "02\\");
  if (r != 0) return r;
  // COO "1234" becomes "001234", giving 0x00 0x12 0x34.
  d = std::string(6 - std::min<size_t>(6, std::strlen(dados())), '0') + dados();
  for (int i = 0; i < 3; ++i) cfg[50 + i] = bcd(d.c_str() + 2 * i);
  uint8_t estado = 0;
  r = le_estado(&estado);
  if (r != 0) return r;
  cfg[46] = estado;
  // Size 21 writes 20 padded characters plus the terminator at 73, so the model name can start at
  // 74.
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", "NCR");
  const int32_t m = ECFNCR_modelo_ecf;
  // Models 1 and 3 are the ones tem_estacao accepts.
  const char *nome = m == 1 || m == 3 ? "ECF-IF 7167" : m == 2 || m == 4 ? "ECF-IF 7197" : "Modelo desconhecido";
  std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s", nome);
  log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[0],
      reinterpret_cast<char *>(cfg + 53), reinterpret_cast<char *>(cfg + 74), cfg[44], cfg[45], cfg[47], cfg[48],
      cfg[49], cfg[50], cfg[51], cfg[52], static_cast<unsigned>(cfg[46]));
  return 0;
}

int pega_configuracao() {
  // Bytes 2-3 hold the start of the version answer, so either one nonzero means an earlier read
  // filled ECFIF_cfg and nothing is sent.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  log(LOG_ENTRADA, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  // The fallback leaves bytes 2-3 zero, so the next call tries the printer again. The failure is
  // still answered.
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = perfil().cfg_byte5 != 0 ? perfil().cfg_byte5 : static_cast<uint8_t>(ECFNCR_colunas_ecf);
    ECFIF_cfg[6] = 1;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  log(LOG_RESULTADO, "pega_configuracao()=%d", r);
  return r;
}

// Bit 1 gives byte 3 (command 63). Bit 2 gives byte 0 (command 67, inverted by
// ECFNCRAUX_logica_gaveta). Bits 4, 8 and 16 share one command 66 for bytes 1, 4 and 2. Unselected
// bytes stay 0.
int le_sensores_uma_vez(int selecao) {
  uint8_t s[ECFIF_TAM_SENSORES] = {};
  int r;
  if ((selecao & 1) != 0) {
    if ((r = comando(63)) != 0) return r;
    s[3] = primeiro() == '1';
  }
  if ((selecao & 2) != 0) {
    if ((r = comando(67)) != 0) return r;
    const bool aberta = primeiro() != '0';
    s[0] = ECFNCRAUX_logica_gaveta != 0 ? !aberta : aberta;
  }
  if ((selecao & (4 | 8 | 16)) != 0) {
    if ((r = comando(66)) != 0) return r;
    // Three blanks make d[0..2] exist for a short answer. A blank is not '2', so bit 16 then reads
    // 1, the opposite of the test espera_documento waits on.
    const std::string d = std::string(dados()) + "   ";
    if ((selecao & 4) != 0) s[1] = d[0] == '2';
    if ((selecao & 16) != 0) s[2] = d[2] != '2';
    if ((selecao & 8) != 0) s[4] = d[1] == '1';
  }
  std::memcpy(ECFIF_retornado, s, sizeof s);
  ECFIF_tam_retorno = sizeof s;
  return 0;
}

int le_selec_sensores(int selecao, bool todos) {
  if (todos) {
    log(LOG_ENTRADA, "le_sensores()...");
  } else {
    log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
  }
  // Up to three runs of the whole selection, each writing ECFIF_retornado afresh.
  const int r = fpcomum::executa_retentando(driver(), kTentativasSensores, [selecao] {
    return le_sensores_uma_vez(selecao);
  });
  if (r != 0) {
    log(LOG_RESULTADO, todos ? "le_sensores()=%d." : "le_selec_sensores()=%d.", r);
  } else {
    fpcomum::dump(LOG_RESULTADO, todos ? "le_sensores()" : "le_selec_sensores()", ECFIF_retornado, ECFIF_tam_retorno);
  }
  return r;
}

// ---- Spacing and bar codes --------------------------------------------------------------------------------------

namespace {

// Cuts with command 208 "0\", whose failure is only logged, then waits
// ECFNCRAUX_retardo_guilhotina milliseconds whatever the result.
void corta() {
  const int r = comando(208, "0\\");
  if (r != 0) log(LOG_FORNECEDOR, "aciona_guilhotina()=%d, tratado como OK.", r);
  retardo_ms(ECFNCRAUX_retardo_guilhotina);
}

}  // namespace

int espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  uint8_t e = 0;
  int r = 0;
  // A failing state read answers 0 without spacing.
  if (le_estado(&e) != 0) return 0;
  if (e == ECFIF_ESTADO_CNF_VINCULADO || e == ECFIF_ESTADO_RELATORIO) {
    // Prints at least one empty line. linhas=3 prints three and stops; linhas=0 prints one, then
    // sends the pending lines and cuts.
    for (int i = 0; i < (linhas > 1 ? linhas : 1) && r == 0; ++i) r = ECFIF_imprime_linha("");
    if (linhas < 1 && r == 0) {
      const int p = dispara_impressao_linhas();
      if (p != 0) {
        log(LOG_RESULTADO, "dispara_impressao_linhas()=%d, tratado como OK.", p);
        // Pending lines that failed to print are dropped, so they are not sent again.
        esvazia_linhas();
      }
      corta();
    }
  } else if (e == ECFIF_ESTADO_DIA_FECHADO || e == ECFIF_ESTADO_LIVRE) {
    // With the day closed or the printer free, only linhas < 1 acts: command 208 "1\", and the cut
    // only if that succeeds.
    if (linhas < 1 && comando(208, "1\\") == 0) corta();
  } else {
    log(LOG_RESULTADO, "espaceja(%d), tratado como OK.", linhas);
  }
  log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

namespace {

// One row per accepted type: its longest and shortest code, whether only digits pass, and the
// printer's code.
struct TipoCodBarras {
  int tipo;
  int maior;
  bool permite_menor;
  int menor;           // the shortest when shorter ones are allowed (0: any)
  bool so_digitos;
  int codigo_ncr;      // 0: not supported
};

// Example: type 2 accepts 12 or 13 digits and rejects 11. Types 4 and 5 pass the checks, but their
// printer code 0 sends the code to the text-line fallback.
constexpr TipoCodBarras kCodBarras[] = {
    {1, 8, true, 7, true, 3},     {2, 13, true, 12, true, 2}, {3, 15, true, 0, false, 4},
    {4, 40, true, 0, false, 0},   {5, 20, true, 0, false, 0}, {6, 30, true, 0, true, 5},
};

}  // namespace

int imprime_codbarras(int tipo, const char *codigo, const char *texto, bool proibido, int tipo_padrao, int altura) {
  log(LOG_ENTRADA, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = 0;
  if (proibido) {
    r = ECFIF_NAO_SUPORTADO;
  } else {
    // Pending report lines are sent first, so they print above the bar code. If sending fails,
    // they are dropped.
    if (perfil().linhas[0] != '\0') {
      const int p = dispara_impressao_linhas();
      if (p != 0) {
        log(LOG_FORNECEDOR, "dispara_impressao_linhas()=%d, tratado como OK.", p);
        esvazia_linhas();
      }
    }
    // Type 0 takes the driver's default type.
    const int t = tipo == 0 ? tipo_padrao : tipo;
    const TipoCodBarras *c = nullptr;
    for (const TipoCodBarras &x : kCodBarras) {
      if (x.tipo == t) c = &x;
    }
    // A null or empty code, or an unknown type, is only logged at the end and answered as 0.
    // Length and digit errors are answered as ECFIF_ERRO_ARGUMENTO.
    if (codigo == nullptr || codigo[0] == '\0' || c == nullptr) {
      r = ECFIF_ERRO_ARGUMENTO;
    } else {
      const int n = static_cast<int>(std::strlen(codigo));
      if (n > c->maior) {
        log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo maior que o suportado.");
        return ECFIF_ERRO_ARGUMENTO;
      }
      if ((!c->permite_menor && n < c->maior) || n < c->menor) {
        log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo menor que o suportado.");
        return ECFIF_ERRO_ARGUMENTO;
      }
      for (const char *p = codigo; c->so_digitos && *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
          log(LOG_RESULTADO, "imprime_codbarras(), codigo nao suportado.");
          return ECFIF_ERRO_ARGUMENTO;
        }
      }
      uint8_t e = 0;
      // Outside a linked document or report, r is 24. A failing state read goes on to open the
      // port.
      if (le_estado(&e) == 0 && e != ECFIF_ESTADO_CNF_VINCULADO && e != ECFIF_ESTADO_RELATORIO) {
        r = 24;
      } else if ((r = abre_porta()) == 0) {
        if (c->codigo_ncr == 0) {
          r = kNaoSuportado;
        } else {
          const int limite = ECFNCR_colunas_ecf < 56 ? ECFNCR_colunas_ecf : 56;
          char ajustado[64];
          fpcomum::copia_ajustando(ajustado, codigo, limite);
          char argumento[96];
          // A height other than 1 or 2 becomes 1. Type 1 with height 2 sends "3\2\2\" followed by
          // the adjusted code.
          std::snprintf(argumento, sizeof argumento, "%d\\2\\%d\\%s", c->codigo_ncr, altura == 1 || altura == 2 ? altura : 1,
                        ajustado);
          r = comando(200, argumento);
        }
      }
      log(LOG_RESULTADO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
      // Any failure prints the code as a plain line, and that line's result is answered.
      if (r != 0) return ECFIF_imprime_linha(codigo);
      return 0;
    }
  }
  log(LOG_RESULTADO, "imprime_codbarras()=%d, tratado como OK.", r);
  log(LOG_RESULTADO, "imprime_codbarras()=%d.", 0);
  return 0;
}

// ---- Document station -----------------------------------------------------------------------------------------

bool tem_estacao() { return ECFNCR_modelo_ecf == 1 || ECFNCR_modelo_ecf == 3; }

// Polls command 66 each second under notice 2 until the third data character is '2'. A failing
// command shows the failure notice for 5 seconds and stops waiting.
void espera_documento() {
  for (;;) {
    if (comando(66) != 0) {
      aviso_por("ImpressoraFalhou", 5);
      break;
    }
    if (tam_dados() >= 3 && dados()[2] == '2') break;
    ECFIF_avisa_txt_motivo(2, nullptr);
    retardo(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

void espera_retirada() {
  for (;;) {
    if (comando(66) != 0) {
      aviso_por("ImpressoraFalhou", 5);
      return;
    }
    // A short answer counts as the document taken out.
    if (tam_dados() < 3 || dados()[2] != '2') break;
    ECFIF_avisa_txt_motivo(1, nullptr);
    retardo(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

namespace {

// One document-station operation: the document waited for, the step, its removal waited for.
int na_estacao(const char *nome, int sem_estacao, int (*passo)(const void *), const void *contexto) {
  // Starts at the no-station code, so a model without the station logs it. The function answers 0
  // in every case; failures are only logged.
  int r = sem_estacao;
  if (tem_estacao()) {
    // The removal is waited for even after a failed step.
    espera_documento();
    r = passo(contexto);
    if (r != 0) aviso_por("ImpressoraFalhou", 5);
    espera_retirada();
  }
  if (r != 0) log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
  return 0;
}

int passo_autenticacao(const void *contexto) {
  const char *texto = static_cast<const char *>(contexto);
  std::string t;
  // '!', '[' and ']' are dropped, and the character after each is taken as it stands. A marker at
  // the end ends the text. "[x]" gives "x", at most 56 characters.
  for (const char *p = texto; *p != '\0' && t.size() < 56; ++p) {
    if (*p == '!' || *p == '[' || *p == ']') {
      if (*++p == '\0') break;
    }
    t += static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  Argumento a;
  a.texto(t.c_str(), 56).livre("5");
  const int r = comando(213, a.c_str());
  if (r == 0) log(LOG_RESULTADO, "autenticacao()=%d.", r);
  return r;
}

struct Cmc7 {
  char *buffer;
  int tamanho;
};

int passo_cmc7(const void *contexto) {
  const Cmc7 *c = static_cast<const Cmc7 *>(contexto);
  int r = comando(216, "1\\15\\");
  if (r != 0) return r;
  // Checked after command 216 ran: at most 48 characters plus the terminator are copied, so the
  // buffer needs at least 49 bytes.
  if (c->tamanho <= 48) return ECFIF_ERRO_ARGUMENTO;
  std::string s = "<";
  // Starts with '<', skips a blank that has more after it, and maps '=' to '<', '/' to ':' and '^'
  // to '>'. Data "12=3 4/" give "<12<34:".
  for (const char *p = dados(); *p != '\0' && s.size() < 48; ++p) {
    if (*p == ' ' && p[1] != '\0') ++p;
    const char ch = *p == '=' ? '<' : *p == '/' ? ':' : *p == '^' ? '>' : *p;
    s += ch;
  }
  std::memcpy(c->buffer, s.c_str(), s.size() + 1);
  log(LOG_RESULTADO, "le_cmc7(%s,%d)=%d.", c->buffer, c->tamanho, 0);
  return 0;
}

// Only t1 to t5 reach the printer: t1, t2 and t3 as texts of 40, 20 and 6, t4 the bank and t5 the
// amount. t6 to t8 are only logged.
struct Cheque {
  const char *t1, *t2, *t3, *banco, *valor;
};

int passo_cheque(const void *contexto) {
  const Cheque *c = static_cast<const Cheque *>(contexto);
  Argumento a;
  a.valor(c->valor, 11, 2).texto(c->t1, 40).texto(c->t2, 20).texto(c->t3, 6)
      .livre(layout_do_banco(c->banco).c_str()).livre("5");
  const int r = comando(232, a.c_str());
  if (r == 0) log(LOG_RESULTADO, "imprime_cheque()=%d.", r);
  return r;
}

}  // namespace

int autenticacao(const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%s)...", ou_null(texto));
  // A null text is logged with the argument error but answered 0, without waiting for a document.
  if (texto == nullptr) {
    log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", ECFIF_ERRO_ARGUMENTO);
    return 0;
  }
  return na_estacao("autenticacao", kSemEstacao, &passo_autenticacao, texto);
}

int le_cmc7(char *buffer, int tamanho) {
  log(LOG_ENTRADA, "le_cmc7()...");
  if (buffer == nullptr) {
    log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", ECFIF_ERRO_ARGUMENTO);
    return 0;
  }
  const Cmc7 c = {buffer, tamanho};
  return na_estacao("le_cmc7", kNaoSuportado, &passo_cmc7, &c);
}

std::string layout_do_banco(const char *banco) {
  static const char kLayout001[] = {0x30, 0x30, 0x31, 0x7E, 0x3F, 0x08, 0x68, 0x0D, 0x11,
                                    0x02, 0x38, 0x51, 0x36, 0x2B, 0x1C, 0x0A, 0x38, 0x2E};
  std::string conteudo;
  // Reads in 4096-byte blocks and stops once 1 MiB is gathered. A missing file leaves the text
  // empty, which leads to the built-in layout.
  if (std::FILE *f = std::fopen("NCRBANCO.CFG", "rb")) {
    char bloco_lido[4096];
    size_t n;
    while ((n = std::fread(bloco_lido, 1, sizeof bloco_lido, f)) > 0 && conteudo.size() < (1u << 20)) {
      conteudo.append(bloco_lido, n);
    }
    std::fclose(f);
  }
  std::string linha;
  if (linha_do_banco(conteudo, codigo_do_banco(banco).c_str(), &linha)) return linha;
  return std::string(kLayout001, sizeof kLayout001);
}

int imprime_cheque(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5, const char *t6,
                   const char *t7, const char *t8) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)...", ou_null(t1), ou_null(t2), ou_null(t3), ou_null(t4),
      ou_null(t5), ou_null(t6), ou_null(t7), ou_null(t8));
  const Cheque c = {t1, t2, t3, t4, t5};
  const int r = na_estacao("imprime_cheque", kSemEstacao, &passo_cheque, &c);
  // The first three bytes of ECFIF_retornado are zeroed after every cheque, whatever the result.
  std::memset(ECFIF_retornado, 0, 3);
  return r;
}

}  // namespace ncr
