// The E4 driver's fiscal-memory readings (printed, or written by the library into the working file) and the
// tape-memory files, handed to the interface's signing step.
#include <cstdio>
#include <cstring>

#include "e4_internal.h"

namespace e4 {

namespace {

// The library's name for the file that every on-disk reading is written to before signing.
// mf_em_arq passes it to the ITALOCAL readers, mfd_em_arq passes it to E4LeMFD, and para_o_caminho
// signs it into the caller's path.
constexpr const char *kArquivoDeTrabalho = "GER_LEIT.TXT";

// The E4 texts of a range: two dates DDMMYY as DDMM20YY, or two numbers of the given digits.
struct Faixa {
  // Eight characters plus the terminator, enough for a DDMM20YY date or at most eight digits.
  char primeiro[9];
  char ultimo[9];
};

// Returns false for a null or short text, leaving f untouched. Characters past the needed length
// are ignored.
bool le_faixa(const char *faixa, bool por_data, int digitos, Faixa *f) {
  // Dates take 12 characters; numbers take twice the digits. With dates, "010124311224" gives
  // "01012024" and "31122024". With 4 digits, "00010020" gives "0001" and "0020".
  const size_t n = por_data ? 12 : static_cast<size_t>(2 * digitos);
  if (faixa == nullptr || std::strlen(faixa) < n) return false;
  if (por_data) {
    // The century is always written as 20, so DDMMYY becomes DDMM20YY.
    std::snprintf(f->primeiro, sizeof f->primeiro, "%.4s20%.2s", faixa, faixa + 4);
    std::snprintf(f->ultimo, sizeof f->ultimo, "%.4s20%.2s", faixa + 6, faixa + 10);
  } else {
    std::snprintf(f->primeiro, sizeof f->primeiro, "%.*s", digitos, faixa);
    std::snprintf(f->ultimo, sizeof f->ultimo, "%.*s", digitos, faixa + digitos);
  }
  return true;
}

// The printed reading. Reductions are read as 4-digit numbers; tipo 0 asks the library for dates
// and 1 for reductions. simplificada is passed to E4LMF as given.
int impressa(const char *nome, const char *faixa, bool por_data, int simplificada) {
  log(LOG_ENTRADA, "%s(%s).", nome, ou_null(faixa));
  configura();
  Faixa f;
  if (!le_faixa(faixa, por_data, 4, &f)) return R_ARGUMENTO;
  const int tipo = por_data ? 0 : 1;
  log(LOG_E4, "E4LMF(%d,%d,%s,%s)...", tipo, simplificada, f.primeiro, f.ultimo);
  // On the third generation a mapped R_PAPEL is turned into 0; the other generations return it
  // unchanged.
  const int r = mapeia(E4LMF(tipo, simplificada, f.primeiro, f.ultimo), "E4LMF");
  // The second generation reports 11 as it comes.
  return r == R_PAPEL && E4_GERACAO == 3 ? 0 : r;
}

#if E4_GERACAO != 1
// The older build names the reading before the work; the others log its arguments and result after it.
int em_disco(const char *nome, const char *arquivo, const char *faixa, int tipo, bool por_data) {
  if (E4_ANTIGO) log(LOG_ENTRADA, "%s()", nome);
  Faixa f;
  int r = R_ARGUMENTO;
  // R_ARGUMENTO stays the result when the range can't be read or tipo is neither 0 nor 1, and
  // E4LMFSerial is then not called.
  if (le_faixa(faixa, por_data, 4, &f) && (tipo == 0 || tipo == 1)) {
    // Kind 0 is the simplified reading.
    const int simplificada = tipo == 0 ? 1 : 0;
    // Same convention as impressa: 0 asks for dates, 1 for reductions.
    const int por = por_data ? 0 : 1;
    log(LOG_E4, "E4LMFSerial(%d,%d,%s,%s,%s)...", por, simplificada, f.primeiro, f.ultimo, ou_null(arquivo));
    r = mapeia(E4LMFSerial(por, simplificada, f.primeiro, f.ultimo, arquivo), "E4LMFSerial");
  }
  if (!E4_ANTIGO) log(LOG_ENTRADA, "%s(%s,%s,%d)=%d.", nome, ou_null(arquivo), ou_null(faixa), tipo, r);
  return r;
}

// The working file written by the library, signed into the caller's path.
int para_o_caminho(const char *caminho, int *saida, int r) {
  // The working file is signed only when the reading returned 0; any other result passes through
  // unchanged.
  if (r == 0) r = ECFIF_assina_paf(kArquivoDeTrabalho, caminho);
  // The output is zeroed on every path, including failures, whenever the pointer is given.
  if (saida != nullptr) *saida = 0;
  return r;
}

int mf_em_arq(const char *caminho, int *saida, const char *faixa, int tipo, bool por_data) {
  // A null path still goes through para_o_caminho, so saida is zeroed and R_ARGUMENTO is returned
  // without signing.
  if (caminho == nullptr) return para_o_caminho(caminho, saida, R_ARGUMENTO);
  // Any earlier file at the caller's path is removed first, so a failed reading leaves no old file
  // there; the result of remove is not checked.
  std::remove(caminho);
  configura();
  // These are the exported functions below, so em_disco's checks of the range and of tipo apply
  // here too.
  const int r = por_data ? ITALOCAL_mf_em_disco_por_data(kArquivoDeTrabalho, faixa, tipo)
                         : ITALOCAL_mf_em_disco_por_reducao(kArquivoDeTrabalho, faixa, tipo);
  log(LOG_ENTRADA, por_data ? "ECFIF_mf_em_arq_por_data(%s,%s,%d)=%d." : "ECFIF_mf_em_arq_por_reducao(%s,%s,%d)=%d.",
      kArquivoDeTrabalho, ou_null(faixa), tipo, r);
  return para_o_caminho(caminho, saida, r);
}

int mfd_em_arq(const char *caminho, int *saida, const char *faixa, bool por_coo) {
  if (caminho == nullptr) return para_o_caminho(caminho, saida, R_ARGUMENTO);
  std::remove(caminho);
  configura();
  Faixa f;
  int r = R_ARGUMENTO;
  // By COO the range is two 6-digit numbers (12 characters); by date it is two DDMMYY dates, also
  // 12 characters.
  if (le_faixa(faixa, !por_coo, 6, &f)) {
    log(LOG_E4, "E4LeMFD(%d,%s,%s,%s)...", por_coo ? 1 : 0, f.primeiro, f.ultimo, kArquivoDeTrabalho);
    r = mapeia(E4LeMFD(por_coo ? 1 : 0, f.primeiro, f.ultimo, kArquivoDeTrabalho), "E4LeMFD");
  }
  log(LOG_ENTRADA, por_coo ? "ECFIF_mfd_em_arq_por_coo(%s,%s)=%d." : "ECFIF_mfd_em_arq_por_data(%s,%s)=%d.",
      kArquivoDeTrabalho, ou_null(faixa), r);
  return para_o_caminho(caminho, saida, r);
}

// The older build answers without a line.
int nao_oferecida(const char *nome) {
  (void)nome;
  // Always answers ECFIF_NAO_SUPORTADO, whatever the name. The callback-based entries below all
  // end here.
  E4_LOG_ENTRADA("%s", nome);
  return ECFIF_NAO_SUPORTADO;
}

#endif

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

// The simplified variants pass 1 as simplificada; the others pass 0.
int ECFIF_mf_le_por_data(const char *faixa) { return impressa("ECFIF_mf_le_por_data", faixa, true, 0); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return impressa("ECFIF_mf_le_simpl_por_data", faixa, true, 1); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return impressa("ECFIF_mf_le_por_reducoes", faixa, false, 0); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  return impressa("ECFIF_mf_le_simpl_por_reducoes", faixa, false, 1);
}

#if E4_GERACAO != 1
// Unlike ECFIF_mf_em_arq_*, these write to the file name the caller gives, with no signing step.
int ITALOCAL_mf_em_disco_por_data(const char *arquivo, const char *faixa, int tipo) {
  return em_disco("mf_em_disco_por_data", arquivo, faixa, tipo, true);
}

int ITALOCAL_mf_em_disco_por_reducao(const char *arquivo, const char *faixa, int tipo) {
  return em_disco("mf_em_disco_por_reducao", arquivo, faixa, tipo, false);
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int tipo) {
  return mf_em_arq(arquivo, saida, faixa, tipo, true);
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int tipo) {
  return mf_em_arq(arquivo, saida, faixa, tipo, false);
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arq(arquivo, saida, faixa, true);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  return mfd_em_arq(arquivo, saida, faixa, false);
}

// The last argument is ignored; the call goes to fpcomum with the path, output and range only.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) {
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}

int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return nao_oferecida("mfd_em_disco_por_coo()");
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return nao_oferecida("mfd_em_disco_por_data()");
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return nao_oferecida("mf_em_disco()"); }

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return nao_oferecida("mf_em_disco_por_data()");
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return nao_oferecida("mf_em_disco_por_reducao()");
}

int ECFIF_mf_dia_livre(void) { return fpcomum::so_registra(driver, "mf_dia_livre()"); }

// The signing step that para_o_caminho calls on the working file.
int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }

#endif

}  // extern "C"
