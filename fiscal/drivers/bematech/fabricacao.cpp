// The 18-byte manufacture record (ECFIF_le_fabricacao): serial number, CRO, CRZ and the reductions the fiscal
// memory holds and has left, by model group.
#include <cstring>

#include "bematech_internal.h"
#include "leituras.h"

namespace bema {

namespace {

// Byte offsets in the 18-byte record: serial 4 BCD bytes (8 digits), CRO 2, CRZ 2, CGC 4,
// remaining reductions 2, total 2.
constexpr int kSerie = 0, kCro = 4, kCrz = 6, kCgc = 8, kRestantes = 12, kTotal = 16;

// Packs the last four decimal digits into two BCD bytes: 2046 gives 0x20 0x46, and 12345 keeps
// only 2345.
void numero_bcd(uint8_t *destino, int valor) {
  destino[0] = static_cast<uint8_t>((valor / 1000 % 10) << 4 | (valor / 100 % 10));
  destino[1] = static_cast<uint8_t>((valor / 10 % 10) << 4 | (valor % 10));
}

struct Grupo {
  Funcao serie;
  // For example 12, so digitos_bcd reads from the thirteenth character of the vendor's text.
  int primeiro;   // first character of the serial number taken (counting from 0)
  int total;      // reductions the fiscal memory holds
};

int le_fabricacao(uint8_t *registro) {
  int r = abre_porta();
  if (r != 0) return r;
  // Fixed bytes, the same for every model.
  static const uint8_t cgc[4] = {0x00, 0x09, 0x00, 0x10};
  std::memcpy(registro + kCgc, cgc, sizeof cgc);

  char texto[64];
  r = leituras::consulta_texto(leituras::S_NUMERO_INTERVENCOES, "Bematech_FI_NumeroIntervencoes", texto, sizeof texto);
  if (r != 0) return r;
  digitos_bcd(registro + kCro, texto, 4);
  r = leituras::consulta_texto(leituras::S_NUMERO_REDUCOES, "Bematech_FI_NumeroReducoes", texto, sizeof texto);
  if (r != 0) return r;
  digitos_bcd(registro + kCrz, texto, 4);

  // Each group has its own vendor serial function, the offset of the serial digits and its
  // capacity: 2280, 3650 or 2046 reductions.
  const Grupo g = primeira_geracao() ? Grupo{{leituras::S_NUMERO_SERIE, "Bematech_FI_NumeroSerie"}, 7, 2280}
                  : mp4200()         ? Grupo{{leituras::S_NUMERO_SERIE_CV0909, "Bematech_FI_NumeroSerieCV0909"}, 12, 3650}
                                     : Grupo{{leituras::S_NUMERO_SERIE_MFD, "Bematech_FI_NumeroSerieMFD"}, 12, 2046};
  // Models in the MFD group report the remaining reductions themselves. The others derive it from
  // the CRZ just stored: 0x01 0x23 reads as 123, and 2280 - 123 = 2157 is stored as 0x21 0x57.
  if (mfd()) {
    r = leituras::consulta_texto(S_REDUCOES_RESTANTES_MFD, "Bematech_FI_ReducoesRestantesMFD", texto, sizeof texto);
    if (r != 0) return r;
    digitos_bcd(registro + kRestantes, texto, 4);
  } else {
    const int crz = fpcomum::bcd4_para_int(static_cast<uint16_t>(registro[kCrz] << 8 | registro[kCrz + 1]));
    // A CRZ beyond the capacity leaves nothing, not a wrapped count.
    numero_bcd(registro + kRestantes, crz < g.total ? g.total - crz : 0);
  }
  r = leituras::consulta_texto(g.serie.slot, g.serie.nome, texto, sizeof texto);
  if (r != 0) return r;
  digitos_bcd(registro + kSerie, texto + g.primeiro, 8);
  // The capacity is stored as BCD too: 3650 gives 0x36 0x50.
  numero_bcd(registro + kTotal, g.total);
  return 0;
}

}  // namespace

}  // namespace bema

using namespace bema;

// fpcomum::le_fabricacao runs the reader above and leaves the record in ECFIF_retornado, and only
// its bytes are logged here.
extern "C" int ECFIF_le_fabricacao(void) {
  const int r = fpcomum::le_fabricacao(driver, &le_fabricacao);
  if (r != 0) return r;
  const uint8_t *registro = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  log(LOG_LIGACAO, "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
      registro[kCgc], registro[kCgc + 1], registro[kCgc + 2], registro[kCgc + 3], registro[kTotal], registro[kTotal + 1],
      registro[kCro], registro[kCro + 1], registro[kCrz], registro[kCrz + 1], registro[kSerie], registro[kSerie + 1],
      registro[kSerie + 2], registro[kSerie + 3]);
  return 0;
}
