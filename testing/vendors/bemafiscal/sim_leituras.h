/* The simulated printer's readings state: the day's totals the sale state does not split, the owner's data,
   and the record of the last Z reduction that the reduction-data answers are built from. */
#ifndef SIM_LEITURAS_H
#define SIM_LEITURAS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed totalizers: tax substitution, exemption and non-incidence, of ICMS and of ISS. */
enum { BEMASIM_F = 0, BEMASIM_I, BEMASIM_N, BEMASIM_FS, BEMASIM_IS, BEMASIM_NS, BEMASIM_FIXOS };
/* The two taxes of the split day totals. */
enum { BEMASIM_ICMS = 0, BEMASIM_ISS = 1 };

typedef struct BEMASIM_TOTAL_ALIQUOTA {
  int32_t percentual;         /* hundredths of a percent */
  int32_t issqn;
  int64_t total;              /* cents */
} BEMASIM_TOTAL_ALIQUOTA;

/* What the printer recorded at its last Z reduction (all zero before the first). */
typedef struct BEMASIM_REDUCAO {
  char data[7];               /* "ddmmyy" of the reduced day */
  int32_t crz, cro, coo, coo_inicial, gnf, ccf, grg, cdc;
  int64_t grande_total;
  int64_t venda_bruta;
  int64_t cancelamentos[2], descontos[2], acrescimos[2];   /* BEMASIM_ICMS, BEMASIM_ISS */
  int64_t fixos[BEMASIM_FIXOS];
  int32_t n_aliquotas;
  BEMASIM_TOTAL_ALIQUOTA aliquotas[16];
} BEMASIM_REDUCAO;

typedef struct BEMASIM_LEITURAS {
  /* The day's movement besides the rate totals of the sale state: fixed totalizers and the ISS share of
     the day's cancellations, discounts and surcharges (the sale state's figures are the ICMS share). */
  int64_t fixos[BEMASIM_FIXOS];
  int64_t cancelamentos_iss, descontos_iss, acrescimos_iss;
  int32_t coo_inicial;        /* first COO of the day */
  int32_t leituras_x;         /* X readings printed since switched on */
  int32_t substituicoes;      /* owner substitutions */
  int16_t flags3;             /* answer of Bematech_FI_FlagsFiscais3MFD */
  int16_t flags_extras;       /* further bits of Bematech_FI_FlagsFiscais (0x20, 0x80) */
  char cnpj[21], ie[21], im[21];
  char cliche[244];           /* owner's header, lines ended by line feeds */
  char percentual_livre[8];   /* free share of the tape memory, "87,50" */
  /* Date and time texts and SEFAZ flag of the last reduction command, as received. */
  char z_data[8], z_hora[8];
  int32_t z_sefaz;
  BEMASIM_REDUCAO ultima;
} BEMASIM_LEITURAS;

#ifdef __cplusplus
}

namespace bemasim {
// Owner data and the day's first COO of a freshly switched-on printer.
void reinicia_leituras();
}  // namespace bemasim
#endif

#endif
