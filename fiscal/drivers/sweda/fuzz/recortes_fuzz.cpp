// The slicers of the library's answers and of the driver's files on arbitrary bytes: the status word and the
// state, fixed-position fields, payment-form records and names, "SWEDFPAG.CFG", the report-number line, the
// tables, the last reduction's record, the firmware digits, recording dates and the serial number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "recortes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  using namespace sweda;
  const std::string texto(reinterpret_cast<const char *>(dados), n);
  const char *t = texto.c_str();
  const int k = n > 0 ? dados[0] : 0;
  estado_pelo_status(t, k);
  estado_pelo_documento(t, t);
  numero_em(t, k, 14);
  char saida[64];
  trecho(saida, t, k, 20);
  nome_de_pagamento(saida, t, kTamNomeForma);
  registro_forma(t, k % kFormas);
  char nomes[kFormas][kTamNomeForma + 1];
  formas_do_cfg(texto.data(), texto.size(), nomes, nullptr);
  relatorio_da_linha(texto.data(), static_cast<int>(texto.size() < 200 ? texto.size() : 200));
  char taxa[5];
  aliquota_do_grupo(t, k % 30, taxa);
  uint8_t registro[18];
  cnf_do_grupo(t, k % 31, registro);
  uint64_t slots[120] = {};
  slots_da_reducao(t, slots);
  versao_do_firmware(t);
  data_de_gravacao(saida, t);
  uint8_t bytes[4];
  serie_em_bytes(t, bytes);
  return 0;
}
