// Readings, reduction, clock, configuration and printer state: the day's opening, the X reading, the version read
// that tells the model, and the fixed answers of this printer.
#include <cstring>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"

namespace ibm {

namespace {

constexpr int kTamIdentidade = 195;
constexpr int kSemVersao = 39;
constexpr int kCurta = 30;

}  // namespace

int le_identidade() {
  const int r = ECFIBMAUX_executa_retentando_(219, 10);
  if (r != 0) return r;
  return ECFIF_tam_resposta_ecf < kTamIdentidade ? kCurta : 0;
}

}  // namespace ibm

using namespace ibm;

FPCOMUM_DEFINE_SO_REGISTRAM(ibm::driver)

extern "C" {

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()");
  return ECFIBM2_exec_(20, 0);
}

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()");
  if (ECFIF_inicio_dia_com_lx != 0) {
    const int r = ECFIF_leitura_x();
    if (r != 0) return r;
  }
  IBMLOCAL_d.dia = 2;
  marca_alterado();
  return 0;
}

int ECFIF_versao(void) {
  log(LOG_ENTRADA, "versao()");
  if (ECFIF_versao_firmware != 0) return 0;
  const int r = le_identidade();
  if (r != 0) return r == kCurta ? kCurta : kSemVersao;
  const uint8_t *id = resposta();
  char fw[7];
  hexa(fw, id + 173, 3);
  const auto digito = [&](int i) { return (fw[i] - 48) & 0x0F; };
  ECFIF_versao_firmware = digito(0) << 12 | digito(1) << 8 | digito(4) << 4 | digito(5);
  log(LOG_ENTRADA, "vfw=%x[%s].", static_cast<unsigned>(ECFIF_versao_firmware), fw);
  char modelo[21];
  std::memcpy(modelo, id + 35, 20);
  modelo[20] = '\0';
  log(LOG_ENTRADA, "modelo=[%s].", modelo);
  if (std::strcmp(modelo, "4610-KJ4") == 0) {
    ECFIBM2_modelo_ecf = 1;
  } else if (std::strcmp(modelo, "4610-SJ6") == 0) {
    ECFIBM2_modelo_ecf = 2;
  } else {
    return kSemVersao;
  }
  ECFIBM2_colunas_ecf = 48;
  const bool kj4 = ECFIBM2_modelo_ecf == 1;
  const uint8_t registro[24] = {static_cast<uint8_t>(ECFIF_versao_firmware >> 8),
                                static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF), 141, 48, 1, 1, '-', 1,
                                static_cast<uint8_t>(kj4 ? 11 : 0), 0, 1, 0, 0, 4, 2, 30, 30, 1, 0, 0, 12, 4,
                                static_cast<uint8_t>(kj4 ? 1 : 0), 0};
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  return 0;
}

}  // extern "C"
