// What the E4 driver tells of the printer and its devices: the configuration record, the version and model,
// the fabrication answer, the names of tax rates, payment forms and non-fiscal totalizers, the sensors and the
// drawer, and the document station (cheque, CMC-7, authentication).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e4_internal.h"
#include "textos.h"

namespace e4 {

namespace {

// Bytes in the version answer: resposta's initializer lists exactly this many, and
// ECFIF_tam_retorno is set to it on success.
constexpr int kTamVersao = 24;
// The model text is cut at this index before it is compared exactly with each model name of the
// generation.
constexpr int kTamNomeModelo = 20;
// The rate text is cut at this index before its length decides whether it is read as a rate.
constexpr int kMaiorNome = 18;

// Fills a 10-byte tax record: byte 0 the type, bytes 1-2 the register digits, bytes 4-8 the rate
// as "NN.NN", and bytes 3 and 9 left zero; for example type 0, "20", "07.00". Five rate bytes are
// copied with no terminator, so taxa must hold at least five characters.
void escreve_tributo(uint8_t *registro, uint8_t tipo, const char *reg, const char *taxa) {
  std::memset(registro, 0, 10);
  registro[0] = tipo;
  std::memcpy(registro + 1, reg, 2);
  std::memcpy(registro + 4, taxa, 5);
}

// The not-programmed form: every byte zero except type 99, written by each path below that finds
// no usable rate.
void nao_programado(uint8_t *registro) {
  std::memset(registro, 0, 10);
  registro[0] = 99;
}

}  // namespace

namespace {

// Polls the status every second with the notice up while the station is as the test says.
int espera_estacao(int aviso, bool (*enquanto)(const char *status)) {
  char status[32];
  // A first status failure returns at once, with no notice shown.
  int r = le_status(status);
  if (r != 0) return r;
  while (enquanto(status)) {
    ECFIF_avisa_txt_motivo(aviso, nullptr);
    espera_segundos(1);
    r = le_status(status);
    // A status failure stops the polling, and its code is returned once the notice is cleared.
    if (r != 0) break;
  }
  // The notice is cleared on every exit past the first read, whether the wait ended or failed.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return r;
}

}  // namespace

int espera_documento() {
  // Waits while status character 3 is not '1'.
  return espera_estacao(ECFIF_AVISO_INSIRA_DOC, [](const char *s) { return s[3] != '1'; });
}

int espera_retirada() {
  // Waits while status character 2 or 3 is '1'.
  return espera_estacao(ECFIF_AVISO_RETIRE_DOC, [](const char *s) { return s[2] == '1' || s[3] == '1'; });
}

}  // namespace e4

using namespace e4;

extern "C" {

// The older build writes no summary line of the configuration, fabrication and clock reads.
int ECFIF_pega_configuracao(void) {
  return fpcomum::pega_configuracao(E4_ANTIGO ? driver_das_constantes() : driver);
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  E4_LOG_ENTRADA("le_configuracao()...");
  // Set before the null check, so even a rejected call resets it.
  ECFITA_indice_fpag_vinc = 1;
  if (cfg == nullptr) return R_ARGUMENTO;
  // Zeroed first, so any bytes configuracao_do_ecf does not write read as 0.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  const int r = configuracao_do_ecf(cfg);
  if (r != 0) return r;
  if (!E4_ANTIGO) {
    log(LOG_ENTRADA, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2],
        reinterpret_cast<const char *>(cfg + 53), reinterpret_cast<const char *>(cfg + 74), cfg[44], cfg[45],
        cfg[47], cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], static_cast<unsigned>(cfg[46]));
  }
  return 0;
}

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "ECFIF_apenas_versao()");
  // A nonzero version is taken as already read and the printer is not asked again; a failed read
  // stores 0, so the next call retries.
  if (ECFIF_versao_firmware != 0) return 0;
  configura();
  char texto[128] = {};
  const int r = mapeia(E4InfEspECF(8, texto), "E4InfEspECF");
  // Forces a terminator whatever the library wrote, before the text is logged and parsed.
  texto[sizeof texto - 1] = '\0';
  log(LOG_E4, "E4InfEspECF(%u,%s)=%d.", 8u, texto, r);
  if (r != 0) {
    ECFIF_versao_firmware = 0;
    return R_SEM_VERSAO;
  }
  // "V01.01.03" (second generation "01.02.03"): the first and the last two digits as BCD.
  constexpr int inicio = E4_GERACAO == 2 ? 0 : 1;
  ECFIF_versao_firmware = versao_de_firmware(texto, inicio, inicio + 6);
  return 0;
}

int ECFIF_versao(void) {
  // Cleared first, so every failure below leaves an empty answer.
  ECFIF_tam_retorno = 0;
  log(LOG_ENTRADA, "ECFIF_versao()");
  int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  configura();
  char texto[128] = {};
  r = mapeia(E4InfEspECF(E4_GERACAO == 2 ? 6 : 7, texto), "E4InfEspECF");
  texto[kTamNomeModelo] = '\0';
  log(LOG_E4, "[%s]", texto);
  if (r != 0) return r;
  const Geracao &g = geracao();
  const Modelo *m = nullptr;
  // The loop does not stop at a match: should two names be equal, the last one wins.
  for (int i = 0; i < g.n_modelos; ++i) {
    if (std::strcmp(texto, g.modelos[i].nome) == 0) m = &g.modelos[i];
  }
  // With no match ECFITA_modelo_ecf keeps its previous value, which the log shows, and the call
  // fails.
  if (m != nullptr) ECFITA_modelo_ecf = m->numero;
  log(LOG_E4, "Modelo=%d.", static_cast<int>(ECFITA_modelo_ecf));
  if (m == nullptr) return R_SEM_VERSAO;
  const bool corte = desativa_corte();
  const bool byte18 = (m->flags & MODELO_BYTE18) != 0;
  // The generation's cut answer, tax rates and ... (bytes 4, 16 and 20).
  constexpr uint8_t kCorte = E4_GERACAO == 2 ? 10 : 3, kTributos = E4_GERACAO == 2 ? 16 : 19,
                    kByte20 = E4_GERACAO == 2 ? 12 : 15;
  // kTributos equals kFixo and kByte20 equals kIcms in ECFIF_le_tributacao, so byte 16 is the
  // count of rate indices before the fixed records and byte 20 the count of ICMS ones. Bytes 4 and
  // 7 follow the cut setting: with it on, the third generation gives 3 and 1, and with it off 0
  // and 3.
  const uint8_t resposta[kTamVersao] = {
      static_cast<uint8_t>(ECFIF_versao_firmware >> 8), static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF), 131,
      kColunas, static_cast<uint8_t>(corte ? kCorte : 0), 1, 45, static_cast<uint8_t>(corte ? 1 : 3), m->flags, 0, 1,
      0, 0, 2, 2, 15, kTributos, 1, static_cast<uint8_t>(byte18 ? 1 : 0), static_cast<uint8_t>(byte18 ? 50 : 0),
      kByte20, 4,
      static_cast<uint8_t>((m->flags & MODELO_ESTACAO) != 0 ? 1 : 0), 0};
  std::memcpy(ECFIF_retornado, resposta, sizeof resposta);
  ECFIF_tam_retorno = kTamVersao;
  return 0;
}

int ECFIF_le_fabricacao(void) {
  char cro[24] = {}, crz[24] = {}, fabricacao[24] = {};
  // Each read runs only if the one before it succeeded; the first failure returns before
  // ECFIF_retornado is touched.
  int r = ECFITA_info_contador_cro(cro);
  if (r == 0) r = ECFITA_info_contador_crz(crz);
  if (r == 0) r = ECFITA_info_nfabr(fabricacao);
  if (r != 0) return r;
  uint8_t f[ECFIF_TAM_FABRICACAO] = {};
#if E4_GERACAO == 2
  // The KQV/1FIT and KQV/2EFC carry their number in characters 4 to 11; the others in the last eight.
  if (ECFITA_modelo_ecf == 1 || ECFITA_modelo_ecf == 2) {
    char meio[9] = {};
    // A number shorter than 11 characters leaves meio empty.
    if (std::strlen(fabricacao) >= 11) std::memcpy(meio, fabricacao + 3, 8);
    em_bcd(f, meio, 8);
  } else {
    em_bcd(f, fabricacao, 8);
  }
#else
  em_bcd(f, fabricacao, 8);
#endif
  // Bytes 0-3 hold the eight fabrication digits, 4-5 the CRO and 6-7 the CRZ, each as BCD.
  em_bcd(f + 4, cro, 4);
  em_bcd(f + 6, crz, 4);
  f[9] = 20;
  f[11] = 21;
  f[16] = 33;
  f[17] = 144;
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  if (!E4_ANTIGO) {
    log(LOG_E4,
        "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
        f[8], f[9], f[10], f[11], f[12], f[13], f[4], f[5], f[6], f[7], f[0], f[1], f[2], f[3]);
  }
  return 0;
}

int ECFIF_le_tributacao(int indice, void *entrada) {
  static const struct {
    uint8_t tipo;
    const char *registro;
  } kFixos[] = {{4, "11"}, {5, "12"}, {6, "13"}};
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  auto *registro = static_cast<uint8_t *>(entrada);
  if (registro == nullptr) return R_ARGUMENTO;
  // The generation's rates: the ICMS ones (type 0) from register 20, then the ISS ones (type 20) from register 36,
  // then the three fixed records.
  constexpr int kIcms = E4_GERACAO == 2 ? 12 : 15, kFixo = E4_GERACAO == 2 ? 16 : 19;
  // The fixed records are answered before the range check and without asking the printer, all with
  // rate "00.00".
  if (indice >= kFixo && indice <= kFixo + 2) {
    escreve_tributo(registro, kFixos[indice - kFixo].tipo, kFixos[indice - kFixo].registro, "00.00");
    return 0;
  }
  if (indice < 0 || indice > kFixo + 2) {
    log(LOG_E4, "%s r=%d.", prefixo, R_INDICE);
    return R_INDICE;
  }
  configura();
  // Third generation example: index 16 is past kIcms (15), so type 20 and register 16 + 36 - 15 =
  // 37; index 3 is type 0 and register 23.
  const uint8_t tipo = indice < kIcms ? 0 : 20;
  const int numero = indice < kIcms ? indice + 20 : indice + 36 - kIcms;
  char reg[3];
  // The largest register, kFixo + 1 + 36 - kIcms, is 40 in both generations, so two digits always
  // fit.
  std::snprintf(reg, sizeof reg, "%02d", numero);
  char texto[128] = {}, caracter[8] = {};
  const int r = mapeia(E4VerRP(numero, texto, caracter), "E4VerRP");
  texto[sizeof texto - 1] = '\0';
  log(LOG_E4, "E4VerRP(%d;%s;%s)=%d.", numero, texto, caracter, r);
  // Only the third generation reads an index refusal as a rate not programmed; its other failures
  // are returned.
  if (r == R_INDICE && E4_GERACAO == 3) {
    nao_programado(registro);
    return 0;
  }
  if (r != 0) {
    log(LOG_E4, "%s r=%d.", prefixo, r);
    // The second generation reads any failure as a rate not programmed.
    if (E4_GERACAO == 2) {
      nao_programado(registro);
      return 0;
    }
    return r;
  }
  texto[kMaiorNome] = '\0';
  // A leading byte 255 is logged as not programmed.
  if (static_cast<uint8_t>(texto[0]) == 255) {
    nao_programado(registro);
    log(LOG_E4, "%s nao programado.", prefixo);
    return 0;
  }
  // The text's length alone tells a rate ("7,00", "18,00"); its places are taken as they stand, so that a rate
  // written " 7,00" or "07.00" still holds its place among the others.
  const int n = static_cast<int>(std::strlen(texto));
  char taxa[6];
  // For example "7,00" gives "07.00" and "18,00" gives "18.00"; the third character is skipped
  // whatever it is.
  if (n == 4) {
    std::snprintf(taxa, sizeof taxa, "0%c.%c%c", texto[0], texto[2], texto[3]);
  } else if (n == 5) {
    std::snprintf(taxa, sizeof taxa, "%c%c.%c%c", texto[0], texto[1], texto[3], texto[4]);
  } else {
    nao_programado(registro);
    log(LOG_E4, "%s recusando tam=%d.", prefixo, n);
    return 0;
  }
  escreve_tributo(registro, tipo, reg, taxa);
  log(LOG_E4, "%s%d %s %s%%.", prefixo, tipo, reg, taxa);
  return 0;
}

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *texto1, const char *texto2, const char *texto3) {
  // Refused unless the day is open, before anything is logged or sent.
  if (bloco().estado_dia != kDiaAberto) return R_BLOQUEADO;
  log(LOG_ENTRADA, "ECFCHQ_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(favorecido), ou_null(cidade),
      ou_null(data), ou_null(banco), ou_null(valor), ou_null(texto1), ou_null(texto2), ou_null(texto3));
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Byte 10 of the configuration must carry the cheque flag.
  if ((ECFIF_cfg[10] & MODELO_CHEQUE) == 0) return R_SEM_CHEQUE;
  configura();
  r = espera_documento();
  if (r != 0) return r;
  // The second generation lays the eighth text out but never prints it: it is not passed on.
  r = ITALOCAL_imprime_cheque(favorecido, cidade, data, banco, valor, texto1, texto2,
                              E4_GERACAO == 2 ? nullptr : texto3);
  // A failed print returns without waiting for the document to be removed.
  if (r != 0) return r;
  r = espera_retirada();
  if (r != 0) return r;
  // The answer is three zero bytes.
  std::memset(ECFIF_retornado, 0, 3);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ITALOCAL_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                            const char *valor, const char *texto1, const char *texto2, const char *) {
  // The second generation's library takes its fields padded.
  auto campo = [](char *saida, const char *texto, int largura) {
    campo_ajustado(saida, texto, largura, E4_GERACAO == 3);
  };
  char fav[46], cid[21], ban[4], t1[51], t2[51], quantia[24];
  campo(fav, favorecido, 45);
  campo(cid, cidade, 20);
  campo(ban, banco, 3);
  campo(t1, texto1, 50);
  campo(t2, texto2, 50);
  // Missing date characters stay '0'.
  char d[7] = "000000";
  if (data != nullptr) {
    for (int i = 0; i < 6 && data[i] != '\0'; ++i) d[i] = data[i];
  }
  char data8[9];
  // The six characters DDMMAA become DDMM20AA: the first four, then "20", then the last two.
  std::snprintf(data8, sizeof data8, "%.4s20%.2s", d, d + 4);
  texto_valor_sem_zeros(quantia, valor);
  // A missing payee is sent as " " in the second generation and "#" in the third; missing texts as
  // " ".
  const char *f = favorecido != nullptr ? fav : E4_GERACAO == 2 ? " " : "#";
  const char *a = texto1 != nullptr ? t1 : " ";
  const char *b = texto2 != nullptr ? t2 : " ";
  // The bank number is parsed from the three-character bank field and sent to the library as a
  // short.
  const unsigned numero = static_cast<unsigned>(std::atoi(ban));
  log(LOG_E4, "E4ImpChq(%u;%s;%s;%s;%s;%s;%s)...", numero, f, cid, data8, quantia, a, b);
  return mapeia(E4ImpChq(static_cast<short>(numero), f, cid, data8, quantia, a, b), "E4ImpChq");
}

// Always refused, without contacting the printer.
int ECFCHQ_cancela_cheque(void) { return R_SEM_CHEQUE; }

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  log(LOG_ENTRADA, "ECFIF_le_cmc7()");
  if (buffer == nullptr) return R_ARGUMENTO;
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Byte 24 of the configuration must be exactly 1.
  if (ECFIF_cfg[24] != 1) return R_SEM_CMC7;
  configura();
  r = espera_documento();
  if (r != 0) return r;
  char lido[128] = {};
  r = mapeia(E4LeCMC7(lido), "E4LeCMC7");
  lido[sizeof lido - 1] = '\0';
  log(LOG_E4, "E4LeCMC7(%s)=%d.", lido, r);
  if (r != 0) return r;
  int resultado = R_ARGUMENTO;
  // A buffer shorter than kTamCmc7 + 1 yields R_ARGUMENTO, but only after the document has been
  // waited out; a failure of that wait takes precedence over the read's result.
  if (tamanho >= kTamCmc7 + 1) {
    converte_cmc7(buffer, lido);
    resultado = 0;
  }
  log(LOG_E4, "le_cmc7(%s)=%d", resultado == 0 ? buffer : "", resultado);
  r = espera_retirada();
  return r != 0 ? r : resultado;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "ECFIF_autenticacao(%s)", ou_null(texto));
  const Modelo *m = modelo_atual();
  // With no current model, or one with no document station, the call succeeds without printing
  // anything.
  if (m == nullptr || (m->flags & MODELO_ESTACAO) == 0) return 0;
  configura();
  int r = espera_documento();
  if (r != 0) return r;
  // One leading '!' is dropped from the text before it is fitted to 50 columns.
  const char *p = texto != nullptr && texto[0] == '!' ? texto + 1 : texto;
  char linha[51];
  fpcomum::copia_ajustando(linha, p, 50);
  log(LOG_E4, "E4Aut(%s)...", linha);
  // A failed authentication is not reported to the caller.
  if (mapeia(E4Aut(linha), "E4Aut") != 0) return 0;
  return espera_retirada();
}

}  // extern "C"
