// The KQV driver's identification of the printer (model table, firmware version and gate, model answer), the
// configuration record, the clock and summer time, the manufacturing record, the printer state and the sensors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "kqv_internal.h"

namespace kqv {

namespace {

// codigo selects the row of fabricante() and the column count and model lists in ECFIF_versao;
// flags goes into byte 8 of the model answer, and its 0x02 bit sets bytes 18 and 19.
struct Modelo {
  const char *texto;   // the "Modelo" register
  int32_t codigo;
  uint8_t flags;
};

// Matched by exact strcmp against the model text read from the printer; two texts share code 3.
constexpr Modelo kModelos[] = {
    {"3202DT", 1, 0},          {"6000EP", 2, 11},         {"ELGIN FIT", 8, 0},      {"IF 6000TH", 9, 11},
    {"URANO/1FIT LOGGER", 3, 0}, {"KQV/1FIT LOGGER", 3, 0}, {"KQV/2EFC LOGGER", 4, 11}, {"TPF1004", 5, 0},
    {"PRT100 - FI", 6, 0},     {"X5", 7, 0},              {"MT100", 10, 0},         {"PERTOPAY 2023", 11, 11},
    {"K", 12, 0},              {"KQV-200", 13, 0},        {"KQV-300", 14, 11},      {"KQV-400", 15, 11},
    {"KQV-500", 16, 0},
};
// Keeps the row count in step with the codes the lookups expect.
static_assert(sizeof kModelos / sizeof kModelos[0] == 17, "the model table");

struct Fabricante {
  const char *fabricante;
  const char *modelo;
};

// Rows are taken by codigo - 1, so kTextos must stay in code order 1 to 16; any code outside that
// range gives the generic row.
Fabricante fabricante(int32_t codigo) {
  static const Fabricante kTextos[] = {
      {"KQV", "ECF-IF 3202DT"},       {"KQV", "ECF-IF 6000EP"},      {"KQV", "ECF-IF KQV/1FIT"},
      {"KQV", "ECF-IF KQV/2EFC"},     {"TERMOPRINTER", "ECF-IF TPF1004"}, {"INTERWAY", "ECF-IF PRT100 - FI"},
      {"ELGIN", "ECF-IF X5"},         {"ELGIN", "ECF-IF ELGIN FIT"}, {"ELGIN", "ECF-IF IF 6000TH"},
      {"DATAREGIS", "ECF-IF MT100"},  {"PERTO", "PERTOPAY 2023"},    {"ELGIN", "ECF-IF K"},
      {"KQV", "ECF-IF KQV-200"},      {"KQV", "ECF-IF KQV-300"},     {"KQV", "ECF-IF KQV-400"},
      {"KQV", "ECF-IF KQV-500"},
  };
  if (codigo >= 1 && codigo <= 16) return kTextos[codigo - 1];
  return {"KQV", "Modelo desconhecido"};
}

bool um_de(int32_t modelo, std::initializer_list<int32_t> lista) {
  for (int32_t m : lista) {
    if (m == modelo) return true;
  }
  return false;
}

// Only the last two decimal digits survive: 1234 gives 0x34.
uint8_t bcd(int v) { return static_cast<uint8_t>(((v / 10 % 10) << 4) | (v % 10)); }

// Four BCD digits of a number, thousands and hundreds first.
void bcd4(uint8_t *destino, long v) {
  // e.g. 123456 gives 0x34 then 0x56; digits above the fourth are dropped.
  destino[0] = bcd(static_cast<int>(v / 100 % 100));
  destino[1] = bcd(static_cast<int>(v % 100));
}

// Two digit characters packed into one byte by their low four bits.
uint8_t bcd2(const char *p) { return static_cast<uint8_t>(((p[0] & 0x0F) << 4) | (p[1] & 0x0F)); }

// Up to three runs of the sensor reader: the record dumped on success, each failure logged.
int le_sensores_retentando(int selecao, const char *nome, bool anuncia_cada) {
  char rotulo[32];
  std::snprintf(rotulo, sizeof rotulo, "%s()", nome);
  int r = 0;
  for (int i = 1; i <= 3; ++i) {
    if (anuncia_cada) log(LOG_ENTRADA, "%s()...", nome);
    r = ECFKQV_le_sensores(selecao);
    if (r == 0) {
      // Dumps the record ECFKQV_le_sensores left in ECFIF_retornado.
      fpcomum::dump(LOG_RESULTADO, rotulo, ECFIF_retornado, ECFIF_tam_retorno);
      return 0;
    }
    log(LOG_RESULTADO, "%s()=%d.", nome, r);
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", i, 3, r);
  }
  return r;
}

// Stays -1 until a reading succeeds; after that 0 or 1 is returned whatever a, b and c later calls
// pass.
int g_versao_superior = -1;   // the firmware gate, decided once
// Starts at -99, a value ECFIF_modo_multiplicacao never returns, so its first call always logs.
int g_multiplicacao_logada = -99;

}  // namespace

int le_estado(uint8_t *estado) { return ECFKQV_le_estado(estado); }

// Function-local static; ECFIF_versao resets it to 0 on every identification.
int32_t &modo_reducao_forcado() {
  static int32_t modo = 0;
  return modo;
}

// The call's return code is dropped; e starts at 0.
uint8_t estado_do_ecf() {
  uint8_t e = 0;
  ECFIF_le_estado_do_ecf(&e);
  return e;
}

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_versao(void) {
  // A non-zero firmware version means the printer is already identified: returns at once,
  // unlogged; ECFKQV_le_configuracao clears it to force a full run.
  if (ECFIF_versao_firmware != 0) return 0;
  log(LOG_ENTRADA, "versao()...");
  zera_repeticao();
  // This line's printers have no deferred reduction.
  modo_reducao_forcado() = 0;
  log(LOG_FALHA, "Modo reducao=%d(forc=%d)", static_cast<int>(ECFIF_modo_reducao), static_cast<int>(modo_reducao_forcado()));
  int r = le_texto("VersaoSW") != 0 ? FALHA_MODELO : 0;
  int versao = 0;
  if (r == 0) {
    const char *a = resposta();
    // Needs 32 characters for the digit pairs at 19 and 25; e.g. "01" and "15" give bcd2 0x01 and
    // 0x15, so versao is 0x0115. A short answer fails as FALHA_RELOGIO.
    if (std::strlen(a) < 32) {
      r = FALHA_RELOGIO;
    } else {
      versao = (bcd2(a + 19) << 8) | bcd2(a + 25);
      log(LOG_FALHA, "vfw=[%x].", versao);
    }
  }
  char modelo[21] = {};
  if (r == 0) {
    const int regitem = opcoes().regitem_1linha != 0 ? 1 : 0;
    // The result of writing ImprimeItem1Linha is only logged; identification goes on either way.
    const int ri = executa("EscreveInteiro",
                           regitem != 0 ? "NomeInteiro=\"ImprimeItem1Linha\" ValorInteiro=1"
                                        : "NomeInteiro=\"ImprimeItem1Linha\" ValorInteiro=0");
    log(LOG_FALHA, "ImprimeItem1Linha(%d)=%d.", regitem, ri);
    if (le_texto("Modelo") != 0) {
      r = FALHA_MODELO;
    } else {
      const char *a = resposta();
      const size_t n = std::strlen(a);
      // At most 20 characters from offset 19, ending at the closing quote or the end of the
      // answer; trailing blanks are stripped only when all 20 were filled and the last is a blank.
      for (int i = 0; i < 20 && 19 + static_cast<size_t>(i) < n && a[19 + i] != '"'; ++i) modelo[i] = a[19 + i];
      if (modelo[19] == ' ') fpcomum::tira_brancos_finais(modelo);
      log(LOG_FALHA, "modelo=[%s].", modelo);
    }
  }
  const Modelo *achado = nullptr;
  if (r == 0) {
    for (const Modelo &m : kModelos) {
      if (std::strcmp(m.texto, modelo) == 0) {
        achado = &m;
        break;
      }
    }
    if (achado == nullptr) r = FALHA_MODELO;
  }
  if (r == 0) {
    const int32_t m = achado->codigo;
    const uint8_t f = achado->flags;
    // Models 5 and 10 get 57 columns and a 0 in byte 4; all others 48 and 4.
    const bool largo = m == 5 || m == 10;
    // The firmware version counts as read only with the model known, so that a failed identification is tried
    // again in full.
    ECFIF_versao_firmware = versao;
    ECFKQV_modelo_ecf = m;
    ECFKQV_colunas_ecf = largo ? 57 : 48;
    // Its 24 bytes: version high and low at 0 and 1, columns at 3, table flags at 8, bits of flags
    // at 18 and 19; the rest fixed or set by the model-code lists.
    const uint8_t resposta_modelo[ECFKQV_TAM_MODELO] = {
        static_cast<uint8_t>(versao >> 8), static_cast<uint8_t>(versao & 0xFF), 'y',
        static_cast<uint8_t>(ECFKQV_colunas_ecf), static_cast<uint8_t>(largo ? 0 : 4), 1, '-',
        static_cast<uint8_t>(um_de(m, {2, 4, 5, 6, 7, 9, 10, 12, 14, 15}) ? 1 : 0), f, 0, 1, 0, 0, 4, 2, 15, 15, 1,
        static_cast<uint8_t>((f & 2) != 0 ? 1 : 0), static_cast<uint8_t>((f & 2) != 0 ? '2' : 0), 12, 4,
        static_cast<uint8_t>(um_de(m, {2, 4, 9, 11, 14, 15}) ? 1 : 0), 0};
    std::memcpy(ECFIF_retornado, resposta_modelo, sizeof resposta_modelo);
    ECFIF_tam_retorno = ECFKQV_TAM_MODELO;
  }
  log(LOG_RESULTADO, "versao()=%d.", r);
  // ECFIF_versao_firmware stays 0 on any failure, so the next call identifies again.
  if (r != 0) marca_repeticao(REP_VERSAO);
  return r;
}

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "apenas_versao()...");
  zera_repeticao();
  // When already identified this returns 0 without asking the printer anything.
  const int r = ECFIF_versao();
  log(LOG_RESULTADO, "apenas_versao()=%d.", r);
  if (r != 0) marca_repeticao(REP_VERSAO);
  return r;
}

// Newer than a.b.c: the first reading of the version decides for the rest of the load. The three numbers are
// compared in order (major, then minor, then patch).
int ECFKQV_versao_superior(int a, int b, int c) {
  if (g_versao_superior < 0) {
    // A failed read or an answer shorter than 27 characters returns 0 and decides nothing, so a
    // later call reads again.
    if (le_texto("VersaoSW") != 0 || std::strlen(resposta()) < 27) return 0;
    const char *t = resposta();
    // Two digits each at 19, 22 and 25; e.g. "01", "03", "22" against 1.3.21: the first two equal
    // and 22 > 21, so 1; an equal version gives 0.
    const int v[3] = {std::atoi(std::string(t + 19, 2).c_str()) % 100, std::atoi(std::string(t + 22, 2).c_str()) % 100,
                      std::atoi(std::string(t + 25, 2).c_str()) % 100};
    const int limite[3] = {a, b, c};
    int superior = 0;
    for (int i = 0; i < 3; ++i) {
      if (v[i] != limite[i]) {
        superior = v[i] > limite[i] ? 1 : 0;
        break;
      }
    }
    g_versao_superior = superior;
    log(LOG_FALHA, "vers_sup(%d,%d,%d)=%d.", a, b, c, g_versao_superior);
  }
  return g_versao_superior;
}

int ECFIF_modo_multiplicacao(void) {
  const int forcado = multiplic();
  int r = -1;
  // A forced value of 1 to 3 maps to 0 to 2; without one, only models 1 and 2 ask the printer and
  // every other model gives -1.
  if (forcado >= 1 && forcado <= 3) {
    r = forcado - 1;
  } else if (ECFKQV_modelo_ecf == 1 || ECFKQV_modelo_ecf == 2) {
    const bool superior =
        ECFKQV_modelo_ecf == 1 ? ECFKQV_versao_superior(1, 0, 15) != 0 : ECFKQV_versao_superior(1, 3, 21) != 0;
    if (superior) {
      r = 2;
    } else if (le_inteiro("Arredondamento") == 0) {
      const char *a = resposta();
      const std::string valor = std::strlen(a) > 20 ? std::string(a + 20, std::strcspn(a + 20, ";")) : "";
      // The text after offset 20 up to ';': "0" gives 0, "1" gives 2, anything else -1; a failed
      // le_inteiro leaves -1.
      r = valor == "0" ? 0 : valor == "1" ? 2 : -1;
    }
  }
  // Logs only when the result differs from the last one logged.
  if (r != g_multiplicacao_logada) {
    log(LOG_FALHA, "Multipl=%d(forc=%d)", r, forcado);
    g_multiplicacao_logada = r;
  }
  return r;
}

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  zera_repeticao();
  char data[9] = {}, hora[7] = {};
  // Each read runs only after the previous one succeeded: date of 8 digits, time of 6, then the
  // summer-time indicator.
  int r = le_data_hora("LeData", "NomeData=", "Data");
  if (r == 0) {
    digitos_de_data_hora(data, 8);
    r = le_data_hora("LeHora", "NomeHora=", "Hora");
  }
  if (r == 0) {
    digitos_de_data_hora(hora, 6);
    r = le_indicador_verao();
  }
  // A successful read that left fewer digits still fails, as FALHA_RELOGIO.
  if (r != 0 || std::strlen(data) < 8 || std::strlen(hora) < 6) {
    if (r == 0) r = FALHA_RELOGIO;
    log(LOG_RESULTADO, "le_relogio()=%d.", r);
    marca_repeticao(REP_LE_RELOGIO);
    return r;
  }
  const uint8_t verao = flag_do_indicador() == '1' ? 1 : 0;
  // Four BCD bytes of the date, three of the time, then the summer flag 0 or 1; e.g. time digits
  // "143005" give 0x14 0x30 0x05.
  const uint8_t relogio[8] = {bcd2(data), bcd2(data + 2), bcd2(data + 4), bcd2(data + 6),
                              bcd2(hora), bcd2(hora + 2), bcd2(hora + 4), verao};
  std::memcpy(ECFIF_retornado, relogio, sizeof relogio);
  ECFIF_tam_retorno = 8;
  log(LOG_RESULTADO, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", relogio[0], relogio[1], relogio[2],
      relogio[3], relogio[4], relogio[5], relogio[6], static_cast<unsigned>(verao));
  return 0;
}

int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }

int ECFKQV_acerta_verao(int entra) {
  const int r = le_indicador_verao();
  if (r != 0) return r;
  const char flag = flag_do_indicador();
  // The command goes out only when the indicator differs from the state asked for; otherwise 0
  // with nothing sent.
  if (entra != 0 && flag == '0') return executa("AcertaHorarioVerao", "EntradaHV=1");
  if (entra == 0 && flag == '1') return executa("AcertaHorarioVerao", "EntradaHV=0");
  return 0;
}

int ECFIF_entra_verao(void) { return fpcomum::verao(driver, 1); }
int ECFIF_sai_verao(void) { return fpcomum::verao(driver, 0); }

int ECFKQV_le_estado(uint8_t *estado) {
  log(LOG_RESULTADO, "le_estado_do_ecf()...");
  int r = le_inteiro("EstadoFiscal");
  uint8_t codigo = 0;
  if (r == 0) {
    // Code 2 needs the day-open indicator at '1' and the block already at DIA_VISTO_ABERTO; a
    // day-closed indicator at '1' then marks DIA_VISTO_FECHADO and puts the code back to 1.
    switch (inteiro_lido(3)) {
      case 1:
        codigo = 1;
        r = le_dia_aberto();
        if (r == 0 && flag_do_indicador() == '1' && bloco().dia == DIA_VISTO_ABERTO) codigo = 2;
        if (r == 0) r = le_dia_fechado();
        if (r == 0 && flag_do_indicador() == '1') {
          muda_dia(DIA_VISTO_FECHADO);
          codigo = 1;
        }
        break;
      case 2: codigo = 3; break;
      case 4:
      case 8: codigo = 6; break;
      case 16: codigo = 7; break;
      case 32:
      case 64: codigo = 5; break;
      case 128: codigo = 4; break;
      // Zero, several bits or any value not listed fail, and estado is left untouched.
      default: r = FALHA_GERAL; break;
    }
  }
  if (r == 0 && estado != nullptr) *estado = codigo;
  log(LOG_RESULTADO, "le_estado_do_ecf()=%d.", r);
  return r;
}

int ECFKQV_le_estado_do_ecf(uint8_t *estado) { return fpcomum::le_estado_do_ecf(driver, estado); }
int ECFIF_le_estado_do_ecf(uint8_t *estado) { return ECFKQV_le_estado_do_ecf(estado); }

int ECFKQV_le_sensores(int selecao) {
  // Bits of selecao: 0x01 to byte 3, 0x02 to byte 0, 0x04 to byte 1, 0x10 to byte 2; unselected
  // bytes stay 0, and the first failed read returns with nothing copied.
  uint8_t registro[ECFIF_TAM_SENSORES] = {};
  int r = 0;
  if ((selecao & 0x01) != 0 && (r = le_indicador("IntervencaoTecnica")) == 0) {
    registro[3] = flag_do_indicador() == '1' ? 1 : 0;
  }
  if (r == 0 && (selecao & 0x02) != 0 && (r = le_indicador("SensorGaveta")) == 0) {
    const bool fechada = flag_do_indicador() == '1';
    // With gaveta_aberta zero the byte is 1 when the indicator is not '1'; a non-zero option
    // inverts this.
    registro[0] = (fechada != (opcoes().gaveta_aberta != 0)) ? 0 : 1;
  }
  if (r == 0 && (selecao & 0x04) != 0 && (r = le_sensor_papel()) == 0) {
    registro[1] = flag_do_indicador() == '1' ? 1 : 0;
  }
  if (r == 0 && (selecao & 0x10) != 0 && (r = le_sensor_autenticacao()) == 0) {
    // Inverted: 1 when the indicator is not '1'.
    registro[2] = flag_do_indicador() != '1' ? 1 : 0;
  }
  if (r != 0) return r;
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

int ECFIF_le_selec_sensores(int selecao) {
  log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
  return le_sensores_retentando(selecao, "le_selec_sensores", false);
}

int ECFIF_le_sensores(void) { return le_sensores_retentando(ECFIF_SENSORES_TODOS, "le_sensores", true); }

int ECFIF_le_fabricacao(void) {
  log(LOG_DETALHE, "le_fabricacao()...");
  zera_repeticao();
  uint8_t registro[ECFIF_TAM_FABRICACAO] = {};
  const struct {
    const char *nome;
    int digitos;
    int posicao;
  } contadores[] = {{"CRO", 3, 4}, {"CRZ", 4, 6}, {"CRZRestantes", 4, 12}};
  int r = 0;
  for (const auto &c : contadores) {
    if ((r = le_inteiro(c.nome)) != 0) break;
    bcd4(registro + c.posicao, inteiro_lido(c.digitos));
  }
  if (r == 0 && (r = le_texto("NumeroSerieECF")) == 0) {
    // The serial's last eight characters: of 11 on models 3, 4 and 11, of 20 on the others.
    const int largura = um_de(ECFKQV_modelo_ecf, {3, 4, 11}) ? 11 : 20;
    char serie[21] = {};
    const char *a = resposta();
    // A serial shorter than largura is padded on the right with '0' before its last eight are
    // packed; e.g. "12345678901" with largura 11 gives 0x45 0x67 0x89 0x01.
    for (int i = 0; i < largura && a[19 + i] != '\0' && a[19 + i] != '"'; ++i) serie[i] = a[19 + i];
    for (int i = 0; i < largura; ++i) {
      if (serie[i] == '\0') serie[i] = '0';
    }
    for (int i = 0; i < 4; ++i) registro[i] = bcd2(serie + largura - 8 + 2 * i);
  }
  if (r != 0) {
    marca_repeticao(REP_LE_FABRICACAO);
    return r;
  }
  // Fixed bytes, the same on every successful read.
  registro[8] = 0x00;
  registro[9] = 0x19;
  registro[10] = 0x00;
  registro[11] = 0x20;
  registro[14] = registro[16] = 0x31;
  registro[15] = registro[17] = 0x96;
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  log(LOG_DETALHE, "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
      registro[8], registro[9], registro[10], registro[11], registro[16], registro[17], registro[4], registro[5],
      registro[6], registro[7], registro[0], registro[1], registro[2], registro[3]);
  return 0;
}

int ECFKQV_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  // Clearing the version makes ECFIF_versao identify again and refill ECFIF_retornado instead of
  // returning at once.
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r == 0) {
    // cfg 2 to 25 take the model answer, capped at 24 bytes; cfg 0 and 1 then hold the version as
    // a host-order uint16 rebuilt from its high and low bytes.
    std::memcpy(cfg + 2, ECFIF_retornado, ECFIF_tam_retorno < 24 ? static_cast<size_t>(ECFIF_tam_retorno) : 24);
    const uint16_t versao = static_cast<uint16_t>(cfg[2] * 256 + cfg[3]);
    std::memcpy(cfg, &versao, sizeof versao);
    r = ECFIF_le_fabricacao();
  }
  if (r == 0) {
    // cfg 26 to 43 take the manufacturing record, capped at 18 bytes; the ECF number follows as
    // BCD in 44 and 45.
    std::memcpy(cfg + 26, ECFIF_retornado, ECFIF_tam_retorno < 18 ? static_cast<size_t>(ECFIF_tam_retorno) : 18);
    r = le_inteiro("ECF");
  }
  if (r == 0) {
    bcd4(cfg + 44, inteiro_lido(4));
    r = le_data_hora("LeData", "NomeData=", "Data");
  }
  if (r == 0) {
    char data[9] = {};
    digitos_de_data_hora(data, 8);
    if (std::strlen(data) == 8) {
      // Digit pairs 0, 2 and 6 are stored; the pair at 4 is not.
      cfg[47] = bcd2(data);
      cfg[48] = bcd2(data + 2);
      cfg[49] = bcd2(data + 6);
    }
    r = le_inteiro("COO");
  }
  if (r == 0) {
    const long coo = inteiro_lido(6);
    // Six digits in three BCD bytes: 123456 gives 0x12 0x34 0x56.
    cfg[50] = bcd(static_cast<int>(coo / 10000 % 100));
    cfg[51] = bcd(static_cast<int>(coo / 100 % 100));
    cfg[52] = bcd(static_cast<int>(coo % 100));
    r = ECFKQV_le_estado_do_ecf(cfg + 46);
  }
  if (r == 0) {
    const Fabricante f = fabricante(ECFKQV_modelo_ecf);
    char *texto = reinterpret_cast<char *>(cfg);
    // Two blank-padded 20-character texts at 53 and 74, each NUL written by snprintf overwritten
    // by the padding.
    std::snprintf(texto + 53, 21, "%s", f.fabricante);
    fpcomum::completa_com_brancos(texto + 53, 20);
    std::snprintf(texto + 74, 21, "%s", f.modelo);
    fpcomum::completa_com_brancos(texto + 74, 20);
    log(LOG_RESULTADO, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[3], texto + 53,
        texto + 74, cfg[44], cfg[45], cfg[47], cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  }
  return r;
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  int r = 0;
  // Up to three runs, each result logged; the last code is returned.
  for (int i = 1; i <= 3; ++i) {
    r = ECFKQV_le_configuracao(cfg);
    log(LOG_RESULTADO, "le_configuracao()=%d.", r);
    if (r == 0) break;
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", i, 3, r);
  }
  return r;
}

int ECFIF_pega_configuracao(void) {
  // A version in cfg 2 and 3 means an earlier read succeeded, so 0 is returned without asking the
  // printer.
  if (ECFIF_cfg[2] != 0 || ECFIF_cfg[3] != 0) return 0;
  log(LOG_ENTRADA, "pega_configuracao()...");
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  // On failure, bytes 5 to 8 get what a 48-column model answer puts there, and the version stays 0
  // so the next call reads again.
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = static_cast<uint8_t>(ECFKQV_colunas_ecf);
    ECFIF_cfg[6] = 4;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = '-';
  }
  log(LOG_RESULTADO, "pega_configuracao()=%d", r);
  return r;
}

}  // extern "C"
