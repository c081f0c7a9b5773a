// The X reading and the Z reading, with the clock correction and the pending summer-time change the Z reading
// carries out.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// The Z counter: the counters' positions 6 to 11, or field 7 of query (1, 0) on the SCU models.
int le_contador_reducao_z(uint64_t *crz) {
  int r = abre_porta();
  if (r != 0) return r;
  if (!scu()) {
    char texto[2048];
    std::memset(texto, 0, sizeof texto);
    r = le_contadores(texto);
    if (r != 0) return r;
    char campo[8];
    // Positions 6 to 11 of the counters text, terminated before numero reads them.
    std::memcpy(campo, texto + 6, 6);
    campo[6] = '\0';
    *crz = numero(campo);
    return 0;
  }
  std::unique_ptr<char[]> trabalho;
  // le_contadores_scu hands back a buffer the unique_ptr owns and frees on every return.
  r = le_contadores_scu(&trabalho);
  if (r != 0) return r;
  char campo[16];
  pega_dado_coletado(campo, trabalho.get(), 7, 0, 30, 9);
  *crz = numero(campo);
  return 0;
}

int comando_rz(bool corrige) {
  char data[16] = "", hora[16] = "";
  // The corrected clock is sent only with acerta_relogio set and corrige asked; otherwise data and
  // hora stay empty.
  if (opcoes().acerta_relogio != 0 && corrige) {
    uint8_t ecf[6];
    const int r = fpcomum::relogio_corrigido(driver, ecf, true);
    if (r != 0) return r;
    // Each clock byte is printed as two hex digits, with 20 placed before the third byte's pair.
    std::snprintf(data, sizeof data, "%02X%02X%02X%02X", ecf[0], ecf[1], 0x20, ecf[2]);
    std::snprintf(hora, sizeof hora, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
  }
  if (!scu()) {
    Bloco &b = bloco();
    // Pending summer-time state 1 sends 1, state 2 sends 0, any other value 2.
    const unsigned verao = b.estado_verao == 1 ? 1u : b.estado_verao == 2 ? 0u : 2u;
    char resposta[2048];
    std::memset(resposta, 0, sizeof resposta);
    const int r = chama(fn::ReducaoZ, static_cast<const char *>(data), static_cast<const char *>(hora), verao,
                        resposta);
    resposta[sizeof resposta - 1] = '\0';
    log(LOG_CHAMADA, "EPSON_RelatorioFiscal_RZ(%s,%s,%u,%s)=%d.", data, hora, verao, resposta, r);
    // Cleared and marked changed only after the reduction succeeded, so the pending change is sent
    // once.
    if (r == 0 && b.estado_verao != 0) {
      b.estado_verao = 0;
      marca_alterado();
    }
    return r;
  }
  // Transmission flag from the options, 1 or 0.
  const char *transmite = opcoes().ativa_transmissao_sefaz != 0 ? "1" : "0";
  const int r = chama(fn::ScuReducaoZ, static_cast<const char *>(data), static_cast<const char *>(hora), transmite);
  log(LOG_CHAMADA, "EPSON_SCU_RelatorioFiscal_RZEX(%s,%s,%s)=%d.", data, hora, transmite, r);
  return r;
}

// The argument is not used; the day counts as closed when le_estado reports it.
bool dia_fechado(int) { return le_estado() == ECFIF_ESTADO_DIA_FECHADO; }

// Hooks fpcomum::reducao_z drives for this printer.
const fpcomum::Reducao kReducao = {&verifica_papel, &abre_porta, &le_contador_reducao_z, &comando_rz, &dia_fechado,
                                   &marca_dia_fechado};

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_leitura_x(void) {
  return fpcomum::entrada(driver, "leitura_x", REP_LEITURA_X, [] {
    const int r = abre_porta();
    return r != 0 ? r : chama(scu() ? fn::ScuLeituraX : fn::LeituraX);
  });
}

int ECFIF_reducao_z(void) {
  return fpcomum::entrada(driver, "reducao_z", REP_REDUCAO_Z, [] { return fpcomum::reducao_z(driver, kReducao); });
}

}  // extern "C"
