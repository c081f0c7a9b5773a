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

constexpr int kEsperaPapel = 15;
constexpr int kJaReduzido = 18;
constexpr int kNovaTentativa = 2;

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
    std::memcpy(campo, texto + 6, 6);
    campo[6] = '\0';
    *crz = numero(campo);
    return 0;
  }
  std::unique_ptr<char[]> trabalho;
  r = le_contadores_scu(&trabalho);
  if (r != 0) return r;
  char campo[16];
  pega_dado_coletado(campo, trabalho.get(), 7, 0, 30, 9);
  *crz = numero(campo);
  return 0;
}

int comando_rz(bool corrige) {
  char data[16] = "", hora[16] = "";
  if (opcoes().acerta_relogio != 0 && corrige) {
    uint8_t ecf[6];
    const int r = fpcomum::relogio_corrigido(driver, ecf, true);
    if (r != 0) return r;
    std::snprintf(data, sizeof data, "%02X%02X%02X%02X", ecf[0], ecf[1], 0x20, ecf[2]);
    std::snprintf(hora, sizeof hora, "%02X%02X%02X", ecf[3], ecf[4], ecf[5]);
  }
  if (!scu()) {
    Bloco &b = bloco();
    const unsigned verao = b.estado_verao == 1 ? 1u : b.estado_verao == 2 ? 0u : 2u;
    char resposta[2048];
    std::memset(resposta, 0, sizeof resposta);
    const int r = chama(fn::ReducaoZ, static_cast<const char *>(data), static_cast<const char *>(hora), verao,
                        resposta);
    resposta[sizeof resposta - 1] = '\0';
    log(LOG_CHAMADA, "EPSON_RelatorioFiscal_RZ(%s,%s,%u,%s)=%d.", data, hora, verao, resposta, r);
    if (r == 0 && b.estado_verao != 0) {
      b.estado_verao = 0;
      marca_alterado();
    }
    return r;
  }
  const char *transmite = opcoes().ativa_transmissao_sefaz != 0 ? "1" : "0";
  const int r = chama(fn::ScuReducaoZ, static_cast<const char *>(data), static_cast<const char *>(hora), transmite);
  log(LOG_CHAMADA, "EPSON_SCU_RelatorioFiscal_RZEX(%s,%s,%s)=%d.", data, hora, transmite, r);
  return r;
}

// The reduction command; a failure after which the Z counter moved counts as done.
int tentativa_rz(bool corrige, bool conhecido, uint64_t antes) {
  int r = comando_rz(corrige);
  uint64_t depois = 0;
  if (r != 0 && conhecido && le_contador_reducao_z(&depois) == 0 && depois != antes) {
    log(LOG_RESULTADO, "CRZ: reducao_z() tratado como OK.");
    r = 0;
  }
  return r;
}

int reducao() {
  // Paper trouble never stops the day from closing; it only costs a wait.
  if (verifica_papel(1) != 0) espera_segundos(kEsperaPapel);
  grava_coo_inicial(2);
  uint64_t antes = 0;
  const int c = le_contador_reducao_z(&antes);
  if (c != 0) log(LOG_RESULTADO, "le_contador_reducao_z()=%d.", c);
  log(LOG_RESULTADO, "CRZ: %d antes.", static_cast<int>(antes));
  int r = abre_porta();
  if (r != 0) return r;
  r = tentativa_rz(true, c == 0, antes);
  if (r == kNovaTentativa) r = tentativa_rz(false, c == 0, antes);
  if (r == kJaReduzido) {
    log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  } else if (r != 0 && le_estado() == ECFIF_ESTADO_DIA_FECHADO) {
    log(LOG_RESULTADO, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    marca_dia_fechado();
  }
  return r;
}

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()...");
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) r = chama(scu() ? fn::ScuLeituraX : fn::LeituraX);
  log(LOG_RESULTADO, "leitura_x()=%d.", r);
  if (r != 0) marca_repeticao(REP_LEITURA_X);
  return r;
}

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  zera_repeticao();
  const int r = reducao();
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  if (r != 0) marca_repeticao(REP_REDUCAO_Z);
  return r;
}

}  // extern "C"
