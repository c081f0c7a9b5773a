// The KQV driver's day readings: the X reading printed or sent over the serial line, the Z reduction with the
// clock correction it carries and the waits while the printer prints it (and, on a month's last day, the
// month's fiscal-memory reading), whether a reduction can be made, and a stored reduction's totals.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvclock.h"
#include "pvvalue.h"

namespace kqv {

namespace {

constexpr int kTolerancia = 60;      // seconds of difference the clock is left with
constexpr int kMaximoAjuste = 293;   // seconds it moves at most per reduction
constexpr int kEsperaReducao = 64;
constexpr int kRodadas = 1950;
constexpr int kEsperaLmf = 16;
constexpr int kLeiturasLmf = 16;

int32_t g_reducao_pendente = 0;

int de_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// The printer's clock says the month's last day (a failed read says no).
bool eh_ultimo_dia() {
  const int r = ECFIF_le_relogio();
  zera_repeticao();
  if (r != 0 || ECFIF_tam_retorno < 4) return false;
  const auto *c = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  return de_bcd(c[0]) >= fpcomum::dias_do_mes(de_bcd(c[1]), de_bcd(c[3]));
}

// The Z reduction carrying the printer's time brought towards the computer's by at most kMaximoAjuste seconds;
// a printer ahead is waited for, since its clock cannot go back past what it printed.
int reducao_com_acerto_relogio() {
  uint8_t ecf[6];
  int r = fpcomum::relogio_do_ecf(ecf);
  if (r != 0) return r;
  uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
  BIOSRTC_le(cpu);
  const long diferenca = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
  log(LOG_FALHA, "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos",
      ecf[0], ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], diferenca);
  if (diferenca < -kTolerancia) {
    const int espera = -diferenca < kMaximoAjuste ? static_cast<int>(-diferenca) : kMaximoAjuste;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "AjustandoRelogio");
    espera_segundos(espera);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    if ((r = fpcomum::relogio_do_ecf(ecf)) != 0) return r;
    fpcomum::atrasa_relogio(ecf, espera);
  } else if (diferenca > kTolerancia) {
    fpcomum::adianta_relogio(ecf, diferenca < kMaximoAjuste ? static_cast<int>(diferenca) : kMaximoAjuste);
  }
  char argumentos[24];
  std::snprintf(argumentos, sizeof argumentos, "Hora=#%02x:%02x:%02x#", ecf[3], ecf[4], ecf[5]);
  return executa("EmiteReducaoZ", argumentos);
}

// After a done reduction the printer prints it (and on a month's last day the month's reading): its answers are
// waited for.
void espera_fim_da_reducao(bool ultimo_dia) {
  espera_segundos(kEsperaReducao);
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    if (le_dia_aberto() != 0) {
      espera_segundos(kEsperaReducao);
      continue;
    }
    if (ultimo_dia) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Esperando LMF.");
      for (int respondidas = 0; respondidas < kLeiturasLmf;) {
        espera_segundos(kEsperaLmf);
        if (le_dia_aberto() == 0) ++respondidas;
      }
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    return;
  }
}

// The X reading or the Z reduction, then a paper advance and the management report, whose failure is only logged.
int com_relatorio(const char *nome, int (*leitura)(), int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  const int r = leitura();
  if (r == 0) {
    avanca_papel(200);
    const int relatorio = ECFIF_abre_relatorio();
    if (relatorio != 0) log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, relatorio);
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

int leitura_x() { return ECFIF_leitura_x(); }
int reducao_z() { return ECFIF_reducao_z(); }

// One value of the reduction record: an amount or an integer register, with the reduction's index.
struct Campo {
  int slot;
  const char *nome;
  bool moeda;
  int digitos;
  bool indexado;
};

}  // namespace

int pode_reduzir() {
  int r = le_dia_aberto();
  if (r == 0) {
    if (flag_do_indicador() != '1') {
      muda_dia(DIA_VISTO_FECHADO);
      return 0;
    }
    muda_dia(DIA_VISTO_ABERTO);
  }
  r = le_dia_fechado();
  if (r != 0 || flag_do_indicador() != '1') return 1;
  muda_dia(DIA_VISTO_FECHADO);
  return 0;
}

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()...");
  zera_repeticao();
  return termina("leitura_x", executa("EmiteLeituraX", "Destino=\"I\""), REP_LEITURA_X);
}

int ECFKQV_leitura_x_pela_serial(void) {
  log(LOG_ENTRADA, "leitura_x_pela_serial()...");
  const int r = executa("EmiteLeituraX", "Destino=\"S\"");
  log(LOG_RESULTADO, "leitura_x_pela_serial()=%d.", r);
  return r;
}

int ECFIF_leitura_x_com_relat(void) { return com_relatorio("leitura_x_com_relat", &leitura_x, REP_LEITURA_X_COM_RELAT); }
int ECFIF_reducao_z_com_relat(void) { return com_relatorio("reducao_z_com_relat", &reducao_z, REP_REDUCAO_Z_COM_RELAT); }
int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  zera_repeticao();
  const bool ultimo_dia = eh_ultimo_dia();
  espera_longa(true);
  int r = 0;
  if (opcoes().acerta_relogio != 0) {
    r = reducao_com_acerto_relogio();
    if (r == FALHA_ARGUMENTO) r = executa("EmiteReducaoZ");
  } else {
    r = executa("EmiteReducaoZ");
  }
  espera_longa(false);
  // A time-out counts as done: the printer may still be printing it.
  const bool feita = r == 0 || r == FALHA_PAPEL || r == 18 || r == FALHA_TEMPO;
  if (feita) {
    if (r != 0) log(LOG_FALHA, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
    Bloco &b = bloco();
    b.qtd_vinculaveis = 0;
    b.documento = DOC_NENHUM;
    muda_dia(DIA_VISTO_FECHADO);
    espera_fim_da_reducao(ultimo_dia);
  } else {
    marca_repeticao(REP_REDUCAO_Z);
  }
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  espera_segundos(kEsperaLmf);
  return r;
}

int ECFIF_rz_sem_esperar(void) {
  log(LOG_ENTRADA, "rz_sem_esperar()...");
  int r = 0;
  if (modo_reducao_forcado() == 1) {
    g_reducao_pendente = 1;
  } else {
    r = ECFIF_reducao_z();
  }
  log(LOG_RESULTADO, "rz_sem_esperar()=%d.", r);
  return r;
}

int ECFIF_espera_terminar_reducao(void) {
  log(LOG_ENTRADA, "espera_terminar_reducao()...");
  int r = 0;
  if (modo_reducao_forcado() == 1) {
    g_reducao_pendente = 0;
    r = ECFIF_reducao_z();
  }
  log(LOG_RESULTADO, "espera_terminar_reducao()=%d.", r);
  return r;
}

int ECFIF_pode_ler_dados_antes_da_rz(void) {
  const int r = modo_reducao_forcado() == 1 ? 1 : 0;
  log(LOG_RESULTADO, "pode_ler_dados_antes_da_rz()=%d.", r);
  return r;
}
int ECFIF_pode_reduzir(void) { return fpcomum::pode_reduzir(driver); }

int ECFIF_le_rz(BIN8 *registro, int reducao) {
  log(LOG_ENTRADA, "le_rz(%d)", reducao);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  char indice[8];
  std::snprintf(indice, sizeof indice, "%04d", (reducao % 10000 + 10000) % 10000);
  auto guarda_campo = [registro](int slot, const char *texto) { _ato8(registro[slot], texto); };
  char valor[24];
  // The rates of the reduction, ICMS or ISSQN by their indicator, into the next slots of their kind.
  int icms = 0, issqn = 0;
  for (int i = 0; i <= 15; ++i) {
    char nome[40];
    std::snprintf(nome, sizeof nome, "Aliquota%02dICMSReducao", i);
    int r = le_nomeado("LeIndicador", "NomeIndicador=", nome, indice);
    if (r != 0) return r;
    const char flag = flag_do_indicador();
    int *contagem = flag == '1' ? &icms : flag == '0' ? &issqn : nullptr;
    if (contagem == nullptr || *contagem >= 20) continue;
    const int base = flag == '1' ? ECFIF_RZ_TOTAIS_ICMS : ECFIF_RZ_TOTAIS_ISSQN;
    std::snprintf(nome, sizeof nome, "Aliquota%02dReducao", i);
    if ((r = le_valor_nomeado(valor, 7, "LeMoeda", "NomeDadoMonetario=", nome, 18, indice)) != 0) return r;
    guarda_campo(base + 20 + *contagem, valor);
    std::snprintf(nome, sizeof nome, "TotalAliquota%02dReducao", i);
    if ((r = le_valor_nomeado(valor, 12, "LeMoeda", "NomeDadoMonetario=", nome, 18, indice)) != 0) return r;
    guarda_campo(base + *contagem, valor);
    ++*contagem;
  }
  static const Campo kCampos[] = {
      {ECFIF_RZ_TOTAL_F, "TotalAliquotaF1Reducao", true, 12, true},
      {ECFIF_RZ_TOTAL_F + 3, "TotalAliquotaFS1Reducao", true, 12, true},
      {ECFIF_RZ_TOTAL_F + 1, "TotalAliquotaI1Reducao", true, 12, true},
      {ECFIF_RZ_TOTAL_F + 4, "TotalAliquotaIS1Reducao", true, 12, true},
      {ECFIF_RZ_TOTAL_F + 2, "TotalAliquotaN1Reducao", true, 12, true},
      {ECFIF_RZ_TOTAL_F + 5, "TotalAliquotaNS1Reducao", true, 12, true},
      // The surcharges have no field of their own in the record: they go to the two it leaves free.
      {7, "AcrescimosReducao", true, 12, true},
      {8, "AcrescimosISSQNReducao", true, 12, true},
      {ECFIF_RZ_CANCEL_ICMS, "CancelamentosICMSReducao", true, 12, true},
      {ECFIF_RZ_CANCEL_ISSQN, "CancelamentosISSQNReducao", true, 12, true},
      {ECFIF_RZ_CRO, "ContadorReinicioReducao", false, 3, true},
      {ECFIF_RZ_COO_INICIAL, "COOInicioDia", false, 6, true},
      {ECFIF_RZ_COO, "COOReducao", false, 6, true},
      {ECFIF_RZ_CRZ, "CRZ", false, 6, false},
  };
  for (const Campo &c : kCampos) {
    const int r = c.moeda ? le_valor_nomeado(valor, c.digitos, "LeMoeda", "NomeDadoMonetario=", c.nome, 18,
                                             c.indexado ? indice : nullptr)
                          : le_valor_nomeado(valor, c.digitos, "LeInteiro", "NomeInteiro=", c.nome, 20,
                                             c.indexado ? indice : nullptr);
    if (r != 0) return r;
    guarda_campo(c.slot, valor);
  }
  int r = le_nomeado("LeData", "NomeData=", "DataReducao", indice);
  if (r != 0) return r;
  char data[9] = {};
  digitos_de_data_hora(data, 8);
  guarda_campo(ECFIF_RZ_DATA, data);
  static const Campo kTotais[] = {
      {ECFIF_RZ_DESC_ICMS, "DescontosReducao", true, 12, true},
      {ECFIF_RZ_DESC_ISSQN, "DescontosISSQNReducao", true, 12, true},
      {ECFIF_RZ_GT, "GT", true, 20, false},
      {ECFIF_RZ_GT_INICIAL, "VendaBrutaReducao", true, 13, true},
  };
  for (const Campo &c : kTotais) {
    if ((r = le_valor_nomeado(valor, c.digitos, "LeMoeda", "NomeDadoMonetario=", c.nome, 18,
                              c.indexado ? indice : nullptr)) != 0) {
      return r;
    }
    guarda_campo(c.slot, valor);
  }
  // The grand total at the start of the day: the grand total less the day's gross sales.
  _8subtrai(registro[ECFIF_RZ_GT_INICIAL], registro[ECFIF_RZ_GT], registro[ECFIF_RZ_GT_INICIAL]);
  return 0;
}

}  // extern "C"
