// What differs between the generations of the E4 library, one table per generation; the build picks one with
// E4_GERACAO.
#include <cstring>

#include "e4_internal.h"

namespace e4 {

namespace {

#if E4_GERACAO == 1

// The first generation's table, searched in this order; any other non-zero result gives 1177.
constexpr Resultado kResultados[] = {
    {2562, 2},  {2565, 12}, {2566, 1},  {2567, 2},  {2582, 1},  {2595, 24}, {2602, 24}, {2605, 37}, {2610, 1},
    {2611, 1},  {2612, 16}, {2613, 18}, {2614, 1},  {2615, 1},  {2624, 2},  {2625, 2},  {2634, 2},  {2639, 1},
    {2642, 18}, {2653, 2},  {2656, 2},  {2683, 71}, {2686, 12}, {2688, 37}, {2689, 37}, {2693, 1},  {2694, 1},
    {2703, 1},  {2707, 18}, {2859, 37}, {2860, 37}, {2869, 39}, {2871, 22}, {2898, 11}, {-28, 16},
};
static_assert(sizeof kResultados / sizeof kResultados[0] == 35, "the first generation's table has 35 entries");

// The driver always takes the type 3 printer (model 2).
constexpr Modelo kModelos[] = {
    {"ECF-IF/1EII", 1, 0, "", "", "ITAUTEC", "ECF-IF/1EII", nullptr, 48},
    {"ECF-IF/3EII", 2, MODELO_CHEQUE | MODELO_BYTE18 | MODELO_ESTACAO, "", "", "ITAUTEC", "ECF-IF/3EII", nullptr, 43},
};

constexpr const char kAlfabetoGt[] = "KWZQJXHVYB";

constexpr Geracao kGeracao = {
    "ECFITAUTEC_", nullptr, 215,
    kResultados, static_cast<int>(sizeof kResultados / sizeof kResultados[0]), nullptr, 0,
    kModelos, static_cast<int>(sizeof kModelos / sizeof kModelos[0]),
    false, 79, kAlfabetoGt, {nullptr, nullptr},
};

#else

// The rows the later generations share, searched first; any other non-zero result gives 1177.
constexpr Resultado kResultados[] = {
    {2561, 1},  {2563, 1},  {2564, 1},  {2566, 1},  {2610, 1},  {2611, 1},  {2614, 1},  {2615, 1},  {2639, 1},
    {2690, 1},  {2694, 1},  {2703, 1},  {2868, 1},  {2049, 2},  {2562, 2},  {2567, 2},  {2616, 2},  {2619, 2},
    {2623, 2},  {2624, 2},  {2625, 2},  {2626, 2},  {2634, 2},  {2653, 2},  {2656, 2},  {2666, 11}, {2898, 11},
    {2565, 12}, {2670, 12}, {2686, 12}, {2747, 14}, {2612, 16}, {-28, 16},  {2613, 18}, {2642, 18}, {2707, 18},
    {2560, 22}, {2871, 22}, {2888, 22}, {2595, 24}, {2600, 24}, {2602, 24}, {2663, 24}, {2605, 37}, {2648, 37},
    {2688, 37}, {2689, 37}, {2859, 39}, {2860, 39}, {2869, 39}, {2683, 71}, {2902, 81},
};
constexpr int kComuns = static_cast<int>(sizeof kResultados / sizeof kResultados[0]);

#endif

#if E4_GERACAO == 1
#elif E4_GERACAO == 3

// The generation's own rows.
constexpr Resultado kProprios[] = {{2582, 19}, {2684, 71}};
static_assert(kComuns + sizeof kProprios / sizeof kProprios[0] == 54, "the E4 result table has 54 entries");

constexpr uint8_t kComEstacao = MODELO_CHEQUE | MODELO_BYTE18 | MODELO_ESTACAO;

constexpr Modelo kModelos[] = {
    {"INFOWAY 1E T2", 1, kComEstacao, "2", "19"},
    {"KUBUS 1EF", 2, 0, "5", "20"},
    {"QW PRINTER 6000 MT2", 3, kComEstacao, "4", "21"},
};

// Ten distinct characters, one per digit; fixed for every printer of this generation.
constexpr const char kAlfabetoGt[] = "KWZQJXHVYB";

constexpr Geracao kGeracao = {
    "ECFITAUTEC3_", "IT3COOIN.TXT", 504,
    kResultados, kComuns, kProprios, static_cast<int>(sizeof kProprios / sizeof kProprios[0]),
    kModelos, static_cast<int>(sizeof kModelos / sizeof kModelos[0]),
    true, 170, kAlfabetoGt, {"V01.00.05", "V01.01.03"},
};

#elif E4_GERACAO == 2

// 2582 is the generic refusal, and 2684 has no row.
constexpr Resultado kProprios[] = {{2582, 1}};
static_assert(kComuns + sizeof kProprios / sizeof kProprios[0] == 53, "the E4 result table has 53 entries");

constexpr uint8_t kComEstacao = MODELO_CHEQUE | MODELO_BYTE18 | MODELO_ESTACAO;

// Information 63: each model's firmware texts, each followed by its code.
constexpr const char *kFw1Fit[] = {"03.00.00", "03", "03.02.00", "04", "03.02.01", "05", "03.03.00", "06",
                                   "03.03.04", "07", nullptr};
constexpr const char *kFw2Efc[] = {"03.00.00", "02", "03.02.00", "03", "03.02.01", "04", "03.03.00", "05",
                                   "03.03.02", "06", "03.03.04", "07", "03.04.00", "08", nullptr};
constexpr const char *kFwQw[] = {"01.00.01", "01", nullptr};
constexpr const char *kFw200[] = {"01.02.03", "01", "01.03.00", "02", "01.04.03", "03", nullptr};
constexpr const char *kFw300[] = {"01.02.03", "01", "01.03.00", "02", "01.04.00", "03", nullptr};
constexpr const char *kFwInfoway[] = {"01.01.05", "05", "01.02.03", "06", nullptr};
constexpr const char *kFw500[] = {"01.00.06", "01", nullptr};

constexpr Modelo kModelos[] = {
    {"KQV/1FIT LOGGER", 1, 0, "1", "12", "KQV", "ECF-IF KQV/1FIT", kFw1Fit},
    {"KQV/2EFC LOGGER", 2, kComEstacao, "2", "13", "KQV", "ECF-IF KQV/2EFC", kFw2Efc},
    {"QW PRINTER 1E T3", 3, 0, "3", "18", "ITAUTEC", "QW PRINTER 1E T3", kFwQw},
    {"KQV-200", 4, 0, "5", "26", "KQV", "ECF-IF KQV-200", kFw200},
    {"KQV-300", 5, kComEstacao, "6", "27", "KQV", "ECF-IF KQV-300", kFw300},
    {"KQV-400", 6, kComEstacao, "7", "28", "KQV", "ECF-IF KQV-400", kFw300},
    {"KQV-500", 8, 0, "8", "29", "KQV", "ECF-IF KQV-500", kFw500},
    {"INFOWAY 1E T1", 7, 0, "1", "01", "ITAUTEC", "INFOWAY 1E T1", kFwInfoway},
};

// The GT code of the E05 record by model group: the KQV line, the INFOWAY, any other.
constexpr const char kAlfabetoGt[] = "QTRXWZKVJH";
constexpr const char kAlfabetoInfoway[] = "MPDLGSNBFC";
constexpr const char kAlfabetoOutros[] = "YUEOAIWHKD";
static_assert(sizeof kAlfabetoInfoway == 11 && sizeof kAlfabetoOutros == 11, "the GT codes have ten characters");

constexpr Geracao kGeracao = {
    "ECFITAUTEC2_", nullptr, 504,
    kResultados, kComuns, kProprios, static_cast<int>(sizeof kProprios / sizeof kProprios[0]),
    kModelos, static_cast<int>(sizeof kModelos / sizeof kModelos[0]),
    false, 80, kAlfabetoGt, {nullptr, nullptr},
};

#else
#error "no table for this E4 generation"
#endif

static_assert(sizeof kAlfabetoGt == 11, "the GT code has ten characters");

}  // namespace

const Geracao &geracao() { return kGeracao; }

#if E4_GERACAO == 1
const char *alfabeto_gt() { return kAlfabetoGt; }
constexpr uint8_t kCfgPadrao[4] = {kColunas, 0, 1, '-'};
constexpr int (*kGravaCoo)(int) = nullptr;
constexpr int32_t *kRzPendente = nullptr;   // no deferred reduction
constexpr int32_t kUltimoByteCfg = 3;       // the record counts as read by its version bytes
#elif E4_GERACAO == 2
const char *alfabeto_gt() {
  const Modelo *m = modelo_atual();
  if (m == nullptr) return kAlfabetoOutros;
  return m->numero == 7 ? kAlfabetoInfoway : std::strcmp(m->fabricante, "KQV") == 0 ? kAlfabetoGt : kAlfabetoOutros;
}
// Bytes 5 to 8 of the configuration record when it cannot be read.
constexpr uint8_t kCfgPadrao[4] = {kColunas, 10, 1, '-'};
constexpr int (*kGravaCoo)(int) = nullptr;
constexpr int32_t *kRzPendente = &ECFITAAUX_incrementa_crz;
constexpr int32_t kUltimoByteCfg = 80;
#else
const char *alfabeto_gt() { return kAlfabetoGt; }
constexpr uint8_t kCfgPadrao[4] = {kColunas, 3, 1, '-'};
constexpr int (*kGravaCoo)(int) = &ECFITAAUX_grava_coo_inicial;
constexpr int32_t *kRzPendente = &ECFITAAUX_incrementa_crz;
constexpr int32_t kUltimoByteCfg = 80;
#endif

fpcomum::Driver driver = {
    nullptr, 0, nullptr, kGeracao.arquivo_coo, nullptr, ITALOCAL_TAM_SLOT,
    // The older build writes none of the shared entries' lines on the way in.
    LOG_E4, LOG_E4, LOG_INFO, LOG_ENTRADA, LOG_E4, E4_ANTIGO ? 0 : LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado, nullptr,
    nullptr, nullptr, kGravaCoo, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, kRzPendente,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
    0, false,
    kUltimoByteCfg, kCfgPadrao, "%s inexiste.", E4_GERACAO == 3,
};

const fpcomum::Driver &driver_das_constantes() {
  static const fpcomum::Driver d = [] {
    fpcomum::Driver copia = driver;
    if (E4_GERACAO == 2) copia.bit_resultado = E4_ANTIGO ? 0 : LOG_ENTRADA;
    return copia;
  }();
  return d;
}

const Modelo *modelo_atual() {
  const Geracao &g = geracao();
  for (int i = 0; i < g.n_modelos; ++i) {
    if (g.modelos[i].numero == ECFITA_modelo_ecf) return &g.modelos[i];
  }
  return nullptr;
}

}  // namespace e4
