// The small interface entries that several drivers carry as thin adapters to an operation each of them has under
// its own name (its X reading, its clock read, its sale opening, its line store, the folding table). A driver
// expands the macros of the entries it exports in one of its own sources (a definition inside a static module
// would stay hidden); the line store is a routine of the module pvfpminimas.
#ifndef FPMINIMAS_H
#define FPMINIMAS_H

#include <cstdint>
#include <cstring>

#include "pvecfif.h"

namespace fpminimas {

constexpr int kLinhasDescritivas = 3;
constexpr int kLinhasPublicidade = 8;
constexpr int kDataLida = 8;          // bytes of the clock record ECFIF_le_datalida copies
constexpr int kRelogioCurto = 30;     // the clock answered fewer

// The line store of the drivers that keep descriptive and publicity lines in their block: slots of tam_slot bytes
// (a flag byte, then the text and its zero) in an area of capacidade; line 0 with an empty text clears them all,
// another line in range takes the text cut at largura characters (nothing while largura is 0); a change marks the
// persistent block.
void guarda_linha(uint8_t *area, int capacidade, int tam_slot, int largura, int linha, const char *texto);

// The folding of ECFIF_ajusta_carac by table: codes with a bit above the low seven (also negative codes of a
// signed character) become ECFIF_tab_brascii's byte at code AND 127.
inline int ajusta_por_tabela(int codigo) {
  return (codigo & ~0x7F) != 0 ? ECFIF_tab_brascii[codigo & 0x7F] : codigo;
}

// A reading into a file not provided: the caller's count (when given) set to 0; 15.
inline int sem_arquivo(int *saida) {
  if (saida != nullptr) *saida = 0;
  return 15;
}

// The first 8 bytes of the clock answer of the driver's ECFIF_le_relogio.
inline int le_datalida(uint8_t *data) {
  const int r = ECFIF_le_relogio();
  if (r != 0) return r;
  if (static_cast<uint32_t>(ECFIF_tam_retorno) <= kDataLida - 1) return kRelogioCurto;
  std::memcpy(data, ECFIF_retornado, kDataLida);
  return 0;
}

}  // namespace fpminimas

// The X reading under the two other names.
#define FPMINIMAS_DEFINE_LEITURA_X_TROCA()                     \
  int ECFIF_leit_x_troca1(void) { return ECFIF_leitura_x(); } \
  int ECFIF_leit_x_troca2(void) { return ECFIF_leitura_x(); }

// The fiscal day opened by an X reading.
#define FPMINIMAS_DEFINE_ABRE_POR_LEITURA_X() \
  int ECFIF_abre(void) { return ECFIF_leitura_x(); }

#define FPMINIMAS_DEFINE_LE_DATALIDA() \
  int ECFIF_le_datalida(uint8_t *data) { return fpminimas::le_datalida(data); }

// The sale opened without the text.
#define FPMINIMAS_DEFINE_INIC_VENDA_TXT() \
  int ECFIF_inic_venda_txt(const char *) { return ECFIF_inicio_venda(); }

// The fiscal-memory and tape-memory readings a driver does not provide: 15, the caller's count set to 0 first for
// the readings into files.
#define FPMINIMAS_DEFINE_MF_NAO_SUPORTADAS()                                                                       \
  int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) { return 15; }      \
  int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) { return 15; }   \
  int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return 15; }           \
  int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return 15; }          \
  int ECFIF_mfd_em_arq_por_coo_com_refer(const char *, int *s, const char *, const char *) {                       \
    return fpminimas::sem_arquivo(s);                                                                            \
  }                                                                                                              \
  int ECFIF_mfd_em_arq_por_coo(const char *, int *s, const char *) { return fpminimas::sem_arquivo(s); }           \
  int ECFIF_mfd_em_arq_por_data(const char *, int *s, const char *) { return fpminimas::sem_arquivo(s); }          \
  int ECFIF_mf_em_arq_por_data(const char *, int *s, const char *, int) { return fpminimas::sem_arquivo(s); }      \
  int ECFIF_mf_em_arq_por_reducao(const char *, int *s, const char *, int) { return fpminimas::sem_arquivo(s); }

#define FPMINIMAS_DEFINE_AJUSTA_CARAC_POR_TABELA() \
  int ECFIF_ajusta_carac(int codigo) { return fpminimas::ajusta_por_tabela(codigo); }

// The descriptive (3) and publicity (8) lines into the block's areas; largura is an expression (the printer's
// column count where it is known only later).
#define FPMINIMAS_DEFINE_LINHAS(descritivas, publicidade, tam_slot, largura)                                 \
  int ECFIF_descritivo(int linha, const char *texto) {                                                       \
    fpminimas::guarda_linha(reinterpret_cast<uint8_t *>(descritivas), fpminimas::kLinhasDescritivas, tam_slot, \
                            (largura), linha, texto);                                                         \
    return 0;                                                                                                 \
  }                                                                                                           \
  int ECFIF_publicit(int linha, const char *texto) {                                                         \
    fpminimas::guarda_linha(reinterpret_cast<uint8_t *>(publicidade), fpminimas::kLinhasPublicidade, tam_slot, \
                            (largura), linha, texto);                                                         \
    return 0;                                                                                                 \
  }

#endif
