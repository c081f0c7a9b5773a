// Entry points on the fiscal day and the printer as a whole: opening the day, the cash drawer, the status check
// and summer time.
#include <cstring>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

constexpr int kFalhaImpressora = 12;
constexpr int kFalhaMecanica = 71;
constexpr int kDiaPorFechar = 16;

// Checks run in order and the first hit wins: the port, then the status bits, then whether the day
// waits to be closed. A failed status read skips the bit checks and still goes on to the day
// query.
int verificacao() {
  int r = abre_porta();
  if (r != 0) return r;
  Status s;
  r = le_status(&s);
  if (r == 0) {
    const bool pouco = s.impressora[15] == '1';
    const bool acabou = s.impressora[14] == '1';
    // Paper out always fails. Paper low fails only when the paper option is set. The bit at index
    // 2 is tested before bits 0 and 1.
    if (acabou || (opcoes().papel != 0 && pouco)) return FALHA_PAPEL;
    if (s.impressora[2] == '1') return kFalhaMecanica;
    if (s.impressora[0] == '1' || s.impressora[1] == '1') return kFalhaImpressora;
  }
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (!scu()) {
    r = chama(fn::DadosJornada, texto);
    log(LOG_CHAMADA, "EPSON_Obter_Dados_Jornada(%s)=%d.", texto, r);
    // An answer shorter than 66 characters cannot carry the marker, so the query's own result is
    // returned.
    if (r == 0 && std::strlen(texto) > 65 && texto[65] == '1') return kDiaPorFechar;
    return r;
  }
  // SCU models read group 8 instead, and a field starting with '2' gives the same result as the
  // marker above.
  r = obter_dados(8, 0, texto);
  if (r == 0) {
    char campo[16];
    pega_dado_coletado(campo, texto, 1, 0, 30, 9);
    if (campo[0] == '2') return kDiaPorFechar;
  }
  return r;
}

}  // namespace

int ajusta_verao(int entra) {
  int r = abre_porta();
  if (r != 0) return r;
  if (!scu()) {
    int ligado = 0;
    r = chama(fn::EstadoHorarioVerao, &ligado);
    log(LOG_CHAMADA, "EPSON_Obter_Estado_Horario_Verao(%d)=%d.", ligado, r);
    if (r != 0) return r;
    // A printer already in the requested state needs no command.
    if ((ligado != 0) == (entra != 0)) return 0;
    const int32_t pedido = entra != 0 ? 1 : 2;
    // On the first family a change takes two calls with the same request. For example, entra=1
    // with summer time off: the first call only stores 1 in the block and returns 0, and the
    // second call finds 1, sends the toggle and clears the stored value to 0.
    if (bloco().estado_verao == pedido) {
      r = chama(fn::ConfigHorarioVerao);
      if (r != 0) return r;
      bloco().estado_verao = 0;
    } else {
      bloco().estado_verao = pedido;
    }
    marca_alterado();
    return 0;
  }
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  r = obter_dados(9, 0, texto);
  if (r != 0) return r;
  const bool ligado = std::strlen(texto) > 14 && texto[14] == 'V';
  if (ligado == (entra != 0)) return 0;
  // SCU models take the wanted state directly, with no two-call step.
  return chama(fn::ScuConfigHorarioVerao, entra != 0 ? "1" : "0");
}

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  zera_repeticao();
  confere_coo_inicial();
  int r = abre_porta();
  if (r == 0) {
    // The X reading before opening runs only when the flag is set, and its result does not stop
    // the opening.
    if (ECFIF_inicio_dia_com_lx != 0) ECFIF_leitura_x();
    r = chama(fn::AbrirJornada);
    if (r == 0) {
      muda_documento(DOC_NENHUM);
      muda_jornada(DIA_ABERTO);
    }
  }
  log(LOG_RESULTADO, "abre()=%d.", r);
  if (r != 0) marca_repeticao(REP_ABRE);
  return r;
}

int ECFIF_abre_gaveta(void) {
  return fpcomum::entrada(driver, "abre_gaveta", REP_ABRE_GAVETA, [] {
    const int r = abre_porta();
    return r != 0 ? r : chama(scu() ? fn::ScuAbrirGaveta : fn::AbrirGaveta);
  });
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  const int r = verificacao();
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

int ECFIF_entra_verao(void) { return fpcomum::verao(driver, 1); }

int ECFIF_sai_verao(void) { return fpcomum::verao(driver, 0); }

}  // extern "C"
