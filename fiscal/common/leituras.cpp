// Carried entry points of the readings: X reading and Z reduction followed by a management report, the
// deferred reduction, the reduction query, the clock copy and the fresh information read.
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

namespace {
// Repetition marks that the combined X reading and Z reduction record through marca_repeticao when
// they fail, and the clock answer's size: kTamRelogio bytes are copied out, and a shorter answer
// yields kRelogioCurto.
constexpr int kRepLeituraXComRelat = 27;
constexpr int kRepReducaoZComRelat = 32;
constexpr int kRelogioCurto = 30;
constexpr int kTamRelogio = 8;
}  // namespace

namespace {

// kEsperaPapel is the wait in seconds after a failed paper check; kJaReduzido counts as success;
// kSemAcerto makes reducao_z repeat the command with corrige set to false.
constexpr int kEsperaPapel = 15;
constexpr int kJaReduzido = 18;
constexpr int kSemAcerto = 2;

// The reduction command; a failure after which the Z counter moved counts as done.
int tentativa_rz(const Driver &d, const Reducao &z, bool corrige, bool conhecido, uint64_t antes) {
  // The counter comparison is trusted only when the earlier read succeeded (conhecido); for
  // example, antes 41 and a failed command after which the counter reads 42 gives 0.
  int r = z.comando(corrige);
  uint64_t depois = 0;
  if (r != 0 && conhecido && z.le_contador(&depois) == 0 && depois != antes) {
    log(d.bit_resultado, "CRZ: reducao_z() tratado como OK.");
    r = 0;
  }
  return r;
}

}  // namespace

int reducao_z(const Driver &d, const Reducao &z) {
  // Paper trouble never stops the day from closing; it only costs a wait.
  if (z.verifica_papel(1) != 0) espera_segundos(d, kEsperaPapel);
  // The counter is read before the connection and the command, so a reduction the printer made
  // despite an error answer still shows as a moved counter.
  d.grava_coo_inicial(2);
  uint64_t antes = 0;
  const int c = z.le_contador(&antes);
  if (c != 0) log(d.bit_resultado, "le_contador_reducao_z()=%d.", c);
  log(d.bit_resultado, "CRZ: %d antes.", static_cast<int>(antes));
  int r = z.conecta();
  // A failed connection returns its code before any reduction command, and fecha_o_dia is not
  // called.
  if (r != 0) return r;
  r = tentativa_rz(d, z, true, c == 0, antes);
  // The second attempt compares against the same antes as the first.
  if (r == kSemAcerto) r = tentativa_rz(d, z, false, c == 0, antes);
  // kJaReduzido, or any failure the driver's dia_fechado accepts, becomes 0, and only a 0 result
  // runs fecha_o_dia.
  if (r == kJaReduzido || (r != 0 && z.dia_fechado(r))) {
    log(d.bit_resultado, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) z.fecha_o_dia();
  return r;
}

int leitura_x_com_relat(const Driver &d) {
  log(d.bit_entrada, "leitura_x_com_relat()...");
  d.zera_repeticao();
  int r = ECFIF_leitura_x();
  if (r == 0) {
    r = ECFIF_abre_relatorio();
    // A failure to open the report is returned unless the driver sets relatorio_apos_x_tolerado.
    if (r != 0 && d.relatorio_apos_x_tolerado) {
      log(d.bit_resultado, "leitura_x_com_relat()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  log(d.bit_resultado, "leitura_x_com_relat()=%d.", r);
  if (r != 0) d.marca_repeticao(kRepLeituraXComRelat);
  return r;
}

int reducao_z_com_relat(const Driver &d) {
  log(d.bit_entrada, "reducao_z_com_relat()...");
  d.zera_repeticao();
  const int r = ECFIF_reducao_z();
  if (r == 0) {
    // Only the reduction's result is returned; a failure to open the report is only logged.
    const int relatorio = ECFIF_abre_relatorio();
    if (relatorio != 0) log(d.bit_resultado, "reducao_z_com_relat()=%d, tratado como OK.", relatorio);
  }
  log(d.bit_resultado, "reducao_z_com_relat()=%d.", r);
  if (r != 0) d.marca_repeticao(kRepReducaoZComRelat);
  return r;
}

int leit_x_troca(const Driver &d, int n) {
  log(d.bit_entrada, "leit_x_troca%d()...", n);
  const int r = ECFIF_leitura_x();
  log(d.bit_resultado, "leit_x_troca%d()=%d.", n, r);
  return r;
}

int rz_sem_esperar(const Driver &d) {
  log(d.bit_entrada, "rz_sem_esperar()...");
  int r = 0;
  // In mode 1 the reduction is deferred: the pending flag is set and 0 is returned without a
  // command, and espera_terminar_reducao later clears the flag and reduces. In any other mode the
  // reduction runs here and espera_terminar_reducao does nothing.
  if (ECFIF_modo_reducao == 1) {
    *d.rz_pendente = 1;
  } else {
    r = ECFIF_reducao_z();
  }
  log(d.bit_resultado, "rz_sem_esperar()=%d.", r);
  return r;
}

int espera_terminar_reducao(const Driver &d) {
  log(d.bit_entrada, "espera_terminar_reducao()...");
  int r = 0;
  if (ECFIF_modo_reducao == 1) {
    *d.rz_pendente = 0;
    r = ECFIF_reducao_z();
  }
  log(d.bit_resultado, "espera_terminar_reducao()=%d.", r);
  return r;
}

int pode_reduzir(const Driver &d) {
  log(d.bit_entrada, "pode_reduzir()...");
  const int r = d.pode_reduzir();
  log(d.bit_resultado, "pode_reduzir()=%d.", r);
  return r;
}

int le_datalida(const Driver &d, uint8_t *data) {
  log(d.bit_entrada, "le_datalida()...");
  // A null destination gives the argument error without reading the clock.
  int r = data == nullptr ? ECFIF_ERRO_ARGUMENTO : ECFIF_le_relogio();
  if (r == 0 && ECFIF_tam_retorno < kTamRelogio) r = kRelogioCurto;
  log(d.bit_resultado, "le_datalida()=%d.", r);
  // Only a successful read of at least kTamRelogio bytes overwrites data.
  if (r == 0) std::memcpy(data, ECFIF_retornado, kTamRelogio);
  return r;
}

int le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }

namespace {

constexpr int kCodigoForaDaTabela = 19;
constexpr int kSemCache = 42;
constexpr int kSemMemoria = 44;

// A result that another attempt cannot change: the loop ends on it.
bool encerra_leitura(int r) {
  // Success, unsupported, out-of-table, argument, cache, memory and binding failures are final;
  // any other result is retried.
  return r == 0 || r == ECFIF_NAO_SUPORTADO || r == kCodigoForaDaTabela || r == ECFIF_ERRO_ARGUMENTO ||
         r == kSemCache || r == kSemMemoria || falha_de_ligacao(r);
}

}  // namespace

int le_info_modo(const Driver &d, char *texto, int codigo, int modo, int (*uma_vez)(char *, int, int)) {
  int r = uma_vez(texto, codigo, modo);
  // Each retry shows a notice and waits 5 seconds, and the notice is cleared once a final result
  // arrives.
  while (!encerra_leitura(r)) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo informacao");
    espera_segundos(d, 5);
    r = uma_vez(texto, codigo, modo);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  log(d.bit_resultado, "le_info_modo(%d,%d):[%s].", codigo, modo, texto != nullptr ? texto : "");
  return r;
}

int le_info_uma_vez(char *texto, int codigo, int modo, int (*despacha)(char *, int, int)) {
  log(4, "le_info_modo(%d,%d)...", codigo, modo);
  const int r = despacha(texto, codigo, modo);
  // On failure, or with no text buffer, the code is logged; otherwise the answer text is logged.
  if (r != 0 || texto == nullptr) {
    log(2, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  } else {
    log(2, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
  }
  return r;
}

int le_fabricacao(const Driver &d, int (*le)(uint8_t *registro)) {
  log(d.bit_entrada, "le_fabricacao()...");
  d.zera_repeticao();
  uint8_t registro[ECFIF_TAM_FABRICACAO];
  // The record starts zeroed, so any bytes the reader leaves unset reach the answer as zero.
  std::memset(registro, 0, sizeof registro);
  const int r = le(registro);
  if (r != 0) {
    log(d.bit_resultado, "le_fabricacao()=%d.", r);
    d.marca_repeticao(repeticao::REP_LE_FABRICACAO);
    return r;
  }
  // Only success replaces the answer buffer; a failure leaves the previous answer and records the
  // repetition mark.
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = ECFIF_TAM_FABRICACAO;
  return 0;
}

}  // namespace fpcomum
