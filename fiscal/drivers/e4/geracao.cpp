// What differs between the generations of the E4 library, one table per generation; the build picks one with
// E4_GERACAO.
#include "e4_internal.h"

#ifndef E4_GERACAO
#error "E4_GERACAO names the library generation the driver is built for"
#endif

namespace e4 {

namespace {

#if E4_GERACAO == 3

// Searched in this order; any other non-zero result gives 1177.
constexpr Resultado kResultados[] = {
    {2561, 1},  {2563, 1},  {2564, 1},  {2566, 1},  {2610, 1},  {2611, 1},  {2614, 1},  {2615, 1},  {2639, 1},
    {2690, 1},  {2694, 1},  {2703, 1},  {2868, 1},  {2049, 2},  {2562, 2},  {2567, 2},  {2616, 2},  {2619, 2},
    {2623, 2},  {2624, 2},  {2625, 2},  {2626, 2},  {2634, 2},  {2653, 2},  {2656, 2},  {2666, 11}, {2898, 11},
    {2565, 12}, {2670, 12}, {2686, 12}, {2747, 14}, {2612, 16}, {-28, 16},  {2613, 18}, {2642, 18}, {2707, 18},
    {2582, 19}, {2560, 22}, {2871, 22}, {2888, 22}, {2595, 24}, {2600, 24}, {2602, 24}, {2663, 24}, {2605, 37},
    {2648, 37}, {2688, 37}, {2689, 37}, {2859, 39}, {2860, 39}, {2869, 39}, {2683, 71}, {2684, 71}, {2902, 81},
};
static_assert(sizeof kResultados / sizeof kResultados[0] == 54, "the E4 result table has 54 entries");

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
    kResultados, static_cast<int>(sizeof kResultados / sizeof kResultados[0]),
    kModelos, static_cast<int>(sizeof kModelos / sizeof kModelos[0]),
    true, 170, kAlfabetoGt, {"V01.00.05", "V01.01.03"},
};

#else
#error "no table for this E4 generation"
#endif

static_assert(sizeof kAlfabetoGt == 11, "the GT code has ten characters");

}  // namespace

const Geracao &geracao() { return kGeracao; }

// Bytes 5 to 8 of the configuration record when it cannot be read.
constexpr uint8_t kCfgPadrao[4] = {kColunas, 3, 1, '-'};

fpcomum::Driver driver = {
    nullptr, 0, nullptr, kGeracao.arquivo_coo, nullptr, ITALOCAL_TAM_SLOT,
    LOG_E4, LOG_E4, LOG_INFO, LOG_ENTRADA, LOG_E4, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado, nullptr,
    nullptr, nullptr, &ECFITAAUX_grava_coo_inicial, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, &ECFITAAUX_incrementa_crz,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
    0, false,
    80, kCfgPadrao, "%s inexiste.", true,
};

const Modelo *modelo_atual() {
  const Geracao &g = geracao();
  for (int i = 0; i < g.n_modelos; ++i) {
    if (g.modelos[i].numero == ECFITA_modelo_ecf) return &g.modelos[i];
  }
  return nullptr;
}

}  // namespace e4
