// The printer's configuration record (ECFIF_cfg) read through the version command, the manufacturing data and the
// memory blocks of each firmware generation; the capability checks that read it.
#include <cstring>

#include "fpminimas.h"
#include "fpnativa.h"
#include "pvecfif.h"

namespace nativa {

namespace {

constexpr int kTamVersao = 24;       // version answer kept in bytes 2-25
constexpr int kTamFabricacao = 18;   // command 81's answer kept in bytes 26-43
// Number of tries ajustes_avulso makes before passing on the last error.
constexpr int kTentativasAvulso = 5;
constexpr int kRespostaCurta = 30;

// Feature bits of byte 19.
constexpr uint8_t kCodBarras = 0x08;
constexpr uint8_t kDescItemPos = 0x20;
constexpr uint8_t kQrCode = 0x40;

// A memory block into the record; what the printer answered, at most n bytes.
int bloco(uint8_t *cfg, int destino, int endereco, int n) {
  // Copies at most n bytes of the answer. A shorter answer leaves the remaining record bytes at
  // the zeros set by ECFIF_le_configuracao.
  const int r = ECFIF_le_dados(endereco, n);
  if (r != 0) return r;
  const int m = tamanho_resposta() < n ? tamanho_resposta() : n;
  std::memcpy(cfg + destino, resposta(), static_cast<size_t>(m));
  return 0;
}

// Bytes 20-21 below firmware 0x0200: the loose sheet's settings, asked up to five times.
int ajustes_avulso(uint8_t *cfg) {
  // Each try configures with p1 = 1 and takes answer bytes 0 and 1. An answer under 2 bytes counts
  // as a failed try.
  int r = 0;
  for (int i = 0; i < kTentativasAvulso; ++i) {
    r = ECFIF_configura_avulso(1, 0, 0, 0);
    if (r == 0 && tamanho_resposta() < 2) r = kRespostaCurta;
    if (r == 0) {
      cfg[20] = resposta()[0];
      cfg[21] = resposta()[1];
      return 0;
    }
  }
  return r;
}

// Loads the record if needed and passes on a loading error. Otherwise it returns 0 when the bit of
// byte 19 is set, or ECFIF_NAO_SUPORTADO.
int capacidade(uint8_t bit) {
  const int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  return (ECFIF_cfg[19] & bit) != 0 ? 0 : ECFIF_NAO_SUPORTADO;
}

}  // namespace

// Reads bytes 0-1 in native order, the same order ECFIF_le_configuracao wrote them.
int firmware() {
  uint16_t v = 0;
  std::memcpy(&v, ECFIF_cfg, sizeof v);
  return v;
}

int firmware_da_resposta() {
  if (tamanho_resposta() < 2) return 0;
  // Big-endian: answer bytes 0x03 and 0x50 give 0x0350.
  return resposta()[0] * 256 + resposta()[1];
}

}  // namespace nativa

extern "C" {

FPMINIMAS_DEFINE_LEITURA_X_TROCA()
FPMINIMAS_DEFINE_LE_DATALIDA()

int ECFIF_versao(void) {
  // The one-character argument is sent only when ECFIF_argum_x30 is non-zero.
  const char argumento[2] = {ECFIF_argum_x30, '\0'};
  return ECFIF_exec_arg_rep('0', ECFIF_argum_x30 != 0 ? argumento : nullptr);
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  using nativa::bloco;
  // Everything not read below stays zero.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  int r = ECFIF_versao();
  if (r != 0) return r;
  const int n = nativa::tamanho_resposta() < nativa::kTamVersao ? nativa::tamanho_resposta() : nativa::kTamVersao;
  std::memcpy(cfg + 2, nativa::resposta(), static_cast<size_t>(n));
  // The version comes big-endian from answer bytes 0-1 and is stored again in native order at
  // bytes 0-1.
  const uint16_t versao = static_cast<uint16_t>(cfg[2] * 256 + cfg[3]);
  std::memcpy(cfg, &versao, sizeof versao);
  ECFIF_versao_firmware = versao;
  if (versao == 0x0120 || versao == 0x0160 || versao == 0x0161) {
    cfg[6] = 9;
  } else if (versao == 0x0200 || versao == 0x0300) {
    if (cfg[4] == 6) cfg[6] = 7;
    else if (cfg[4] == 7) cfg[6] = 9;
  }
  // Below 0x0300, bytes 20 to 23 are filled by the driver; the loose-sheet bits come from byte 10.
  if (versao < 0x0300) {
    cfg[20] = 1;
    cfg[21] = 0;
    if ((cfg[10] & 0x02) != 0) {
      if (versao < 0x0200) {
        r = nativa::ajustes_avulso(cfg);
        if (r != 0) return r;
      } else {
        cfg[21] = cfg[4] == 7 ? 33 : cfg[5];
      }
    }
    cfg[22] = 10;
    if (versao >= 0x0150) cfg[23] = 4;
  }
  if (versao >= 0x0350) ECFIF_usando_8_bits |= 1;
  if ((cfg[25] & 0x01) != 0) ECFIF_sem_converter_brascii |= 1;

  r = ECFIF_exec('Q');
  if (r != 0) return r;
  const int f = nativa::tamanho_resposta() < nativa::kTamFabricacao ? nativa::tamanho_resposta() : nativa::kTamFabricacao;
  std::memcpy(cfg + 26, nativa::resposta(), static_cast<size_t>(f));

  if ((r = bloco(cfg, 44, 1, 2)) != 0) return r;
  if (versao < 0x0150) {
    // Pairs of record offset and printer address, each 2 bytes long.
    static const int kContadores[][2] = {{30, 579}, {32, 233}, {34, 571}, {36, 573}, {38, 575}, {40, 577}};
    for (const auto &c : kContadores) {
      if ((r = bloco(cfg, c[0], c[1], 2)) != 0) return r;
    }
    return bloco(cfg, 46, 220, 7);
  }
  // Memory addresses differ by firmware generation.
  const int estado = versao < 0x0300 ? 952 : (versao < 0x0400 ? 1172 : 1176);
  const int marca = versao < 0x0300 ? 2049 : (versao < 0x0350 ? 2236 : (versao < 0x0400 ? 2336 : 2388));
  if ((r = bloco(cfg, 46, estado, 7)) != 0) return r;
  if ((r = bloco(cfg, 53, marca, 20)) != 0) return r;
  // Zeroes the byte after each 20-byte block so the text at 53 and the one at 74 end there.
  cfg[73] = 0;
  if ((r = bloco(cfg, 74, marca + 20, 20)) != 0) return r;
  cfg[94] = 0;
  if (versao >= 0x0400) {
    cfg[95] = 1;
    if ((r = bloco(cfg, 96, 1172, 4)) != 0) return r;
  }
  return 0;
}

int ECFIF_pega_configuracao(void) {
  // Byte 2 being non-zero marks a loaded record. A failed load leaves it zero, so the next call
  // tries again, while the defaults below serve in between.
  if (ECFIF_cfg[2] != 0) return 0;
  const int r = ECFIF_le_configuracao(ECFIF_cfg);
  if (r != 0) {
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ECFIF_cfg[5] = 45;
    ECFIF_cfg[6] = 6;
    ECFIF_cfg[7] = 1;
    ECFIF_cfg[8] = 45;
  }
  return r;
}

int ECFIF_permite_imprimir_codbarras(void) { return nativa::capacidade(nativa::kCodBarras); }
int ECFIF_permite_imprimir_qrcode(void) { return nativa::capacidade(nativa::kQrCode); }
// Converts to 1 or 0, so a failed load also gives 0.
int ECFIF_suporta_desc_item_pos(void) { return nativa::capacidade(nativa::kDescItemPos) == 0 ? 1 : 0; }

}  // extern "C"
