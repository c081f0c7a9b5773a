// The E4 driver's documents that are not sale receipts: non-fiscal documents on the printer's totalizers, linked
// vouchers with their reprint and second copy, management reports, free text held for the open document, and
// paper feed and cut.
#include <cstdio>
#include <cstring>

#include "e4_internal.h"

namespace e4 {

namespace {

// Capacity of the pending text buffer: the text is kept within kTamPendente - 1 characters plus a
// terminator.
constexpr int kTamPendente = sizeof(ITALOCAL_BLOCO::texto_pendente);
constexpr int kColunasTexto = kColunas;
#if E4_GERACAO == 3
constexpr char kNormal = 4;
constexpr char kExpandido = 5;
#endif

// Set while a flush is running, so that a nested flush returns 0 without printing.
bool g_disparando = false;

// The pending text's length once extra more bytes fit behind it, flushing it first when they would not: 0, or
// the flush's failure.
int abre_espaco(int extra, int *n) {
  const char *pendente = bloco().texto_pendente;
  *n = static_cast<int>(strnlen(pendente, kTamPendente - 1));
  // For example, with 100 pending characters and 12 extra, nothing is flushed when 112 is at most
  // kTamPendente - 1.
  if (*n + extra <= kTamPendente - 1) return 0;
  const int r = ITALOCAL_dispara_impressao_linhas();
  *n = static_cast<int>(strnlen(pendente, kTamPendente - 1));
  return r;
}

#if E4_GERACAO == 2
// A plain line held for the open document: at most 48 characters (a backslash as a space) and a line end, the
// pending text flushed first when it would not hold it.
int acumula_linha(const char *texto) {
  char *pendente = bloco().texto_pendente;
  int n = 0;
  // Two extra bytes are reserved for the line end and terminator, though a text longer than the
  // columns is cut to kColunasTexto characters.
  const int r = abre_espaco(static_cast<int>(std::strlen(texto)) + 2, &n);
  if (r != 0) return r;
  int k = 0;
  for (; texto[k] != '\0' && k < kColunasTexto && n < kTamPendente - 1; ++k) {
    pendente[n++] = texto[k] == '\\' ? ' ' : texto[k];
  }
  // A full buffer drops the line end.
  if (n < kTamPendente - 1) pendente[n++] = '\n';
  pendente[n] = '\0';
  marca_alterado();
  return 0;
}
#else
int acumula(int tipo, const char *nome, const char *texto) {
  log(LOG_ENTRADA, "%s(%s)", nome, ou_null(texto));
  if (texto == nullptr) return R_ARGUMENTO;
  char *pendente = bloco().texto_pendente;
  int n = 0;
  // Three extra bytes are reserved: the size byte, the line end and the terminator.
  const int r = abre_espaco(static_cast<int>(std::strlen(texto)) + 3, &n);
  if (r != 0) return r;
  // Each line opens with a byte giving its size: kExpandido for type 1 and kNormal otherwise.
  pendente[n++] = tipo == 1 ? kExpandido : kNormal;
  int k = 0;
  while (texto[k] != '\0' && k < kColunasTexto && n < kTamPendente - 1) pendente[n++] = texto[k++];
  // A full line needs no line end.
  if (texto[k] == '\0' && k < kColunasTexto && n < kTamPendente - 1) pendente[n++] = '\n';
  pendente[n] = '\0';
  marca_alterado();
  return 0;
}
#endif

// A single close attempt, also handed to tenta_fechar_de_novo for the retries.
int fecha_relatorio_uma_vez() {
  log(LOG_E4, "E4FimCup()...");
  return mapeia(E4FimCup(), "E4FimCup");
}

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  log(LOG_ENTRADA, "ECFIF_registra_em_cnf(%u,%s)", totalizador, ou_null(valor));
  configura();
  char nome[128] = {}, tipo[8] = {};
  // The printer register is the totalizer plus 39, so totalizer 1 is register 40; that register,
  // not the caller's index, is passed on.
  const int registro = static_cast<int>(totalizador) + 39;
  const int r = mapeia(E4VerRP(registro, nome, tipo), "E4VerRP");
  nome[sizeof nome - 1] = '\0';
  log(LOG_E4, "E4VerRP(%d;%s;%s)=%d.", registro, nome, tipo, r);
  if (r != 0) return r;
  return ITALOCAL_registra_em_cnf(static_cast<unsigned>(registro), tipo, nome, valor);
}

int ITALOCAL_registra_em_cnf(unsigned int totalizador, const char *tipo, const char *nome, const char *valor) {
  // The type is the first character the printer gave, or a space when it gave none.
  const char t[2] = {tipo != nullptr && tipo[0] != '\0' ? tipo[0] : ' ', '\0'};
  char descricao[256];
  descricao_com_linhas(descricao, nome, geracao().largura_descricao);
  fpcomum::tira_brancos_finais(descricao);
  char quantia[24];
  texto_quantia(quantia, valor);   // the second generation's without a leading '0'
  // The description lines are cleared before the document is opened.
  ECFITAAUX_limpa_linhas(bloco().descritivas, kSlotsDescritivas);
  log(LOG_E4, "E4OpeCNF(%u;%s;%s;%s)...", totalizador, t, descricao, quantia);
  return mapeia(E4OpeCNF(static_cast<unsigned char>(totalizador), t, descricao, quantia), "E4OpeCNF");
}

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "ECFIF_cnf_vinculado()");
  configura();
  ITALOCAL_BLOCO &b = bloco();
  // Pending text from before is discarded.
  std::memset(b.texto_pendente, 0, sizeof b.texto_pendente);
  for (;;) {
    marca_alterado();
    // Payments are taken from the last one back; when none is left the answer is 1.
    if (b.qtd_pagamentos == 0) return 1;
    ITALOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos - 1];
    // The payment index is sent as two digits, for example 7 as "07" and 107 as "07".
    char digitos[3] = {static_cast<char>('0' + p.indice / 10 % 10), static_cast<char>('0' + p.indice % 10), '\0'};
    log(LOG_E4, "E4IniCP(%d,%s)...", 18, digitos);
    int r = mapeia(E4IniCP(18, digitos), "E4IniCP");
    // 1 or 2 from the opening with 18 retries it once with 17, whose failure is returned with the
    // payment kept.
    if (r == 1 || r == 2) {
      log(LOG_E4, "E4IniCP(%d,%s)...", 17, digitos);
      r = mapeia(E4IniCP(17, digitos), "E4IniCP");
      if (r != 0) return r;
    } else if (r == 18 || r == 19) {
      // That payment takes no voucher: the one before it is tried.
      std::memset(&p, 0, sizeof p);
      --b.qtd_pagamentos;
      continue;
    } else if (r != 0) {
      return r;
    }
    // Only a successful opening removes the payment from the list.
    std::memset(&p, 0, sizeof p);
    --b.qtd_pagamentos;
    marca_alterado();
    return 0;
  }
}

int ECFIF_fim_cnf_vinc(void) {
  log(LOG_ENTRADA, "ECFIF_fim_cnf_vinc()");
  configura();
  // Cleared first and set to REP_FIM_CNF_VINC on any failure, so the closing can be repeated.
  repeticao(REP_NADA);
  if (bloco().texto_pendente[0] != '\0') {
    const int r = ITALOCAL_dispara_impressao_linhas();
    if (r != 0) {
      repeticao(REP_FIM_CNF_VINC);
      return r;
    }
  }
  const int r = fecha_com_publicidade();
  if (r == 0) {
    // Runs only after the closing succeeds.
    fecha_nao_fiscal();
  } else {
    repeticao(REP_FIM_CNF_VINC);
  }
  return r;
}

int ECFIF_copia_de_cnf_vinculado(void) {
  configura();
  log(LOG_ENTRADA, "ECFIF_copia_de_cnf_vinculado()");
  return ECFITA_cnfcd_reimpressao();
}

int ECFITA_cnfcd_reimpressao(void) {
  configura();
  log(LOG_ENTRADA, "ECFNCR_cnfcd_reimpressao()");
  return mapeia(E4IniCup(21), "E4IniCup");
}

int ECFITA_cnfcd_segunda_via(void) {
  log(LOG_ENTRADA, "ECFNCR_cnfcd_segunda_via()");
  return mapeia(E4IniCup(23), "E4IniCup");
}

int ECFIF_abre_relatorio(void) {
  int indice = ECFITAAUX_relat_indice_padrao;
  configura();
  char status[32];
  // A status read that fails does not stop the opening; only a read that shows no paper does.
  if (le_status(status) == 0 && sem_papel(status)) return R_PAPEL;
  int32_t numero = 0;
  char digitos[8];
  int r;
  const bool pelo_arquivo = fpcomum::tipo_do_relatorio(&numero) != 0;
  if (pelo_arquivo || ECFITAAUX_relat_indice_padrao >= 1) {
    // The third generation counts its reports from 0, the second from 1.
    constexpr int kAbaixo = E4_GERACAO == 2 ? 0 : 1;
    // For example, in the third generation a report number of 3 gives index 2, sent as "02"; a
    // number of 0 or less gives 0.
    indice = pelo_arquivo ? (numero > 0 ? numero - kAbaixo : 0) : ECFITAAUX_relat_indice_padrao - kAbaixo;
    std::snprintf(digitos, sizeof digitos, "%02d", indice % 100);
    log(LOG_E4, "E4IniCP(%d,%s)...", 20, digitos);
    r = mapeia(E4IniCP(20, digitos), "E4IniCP");
    // R_DIA is taken as success on both paths.
    if (r == R_DIA) r = 0;
  } else {
    log(LOG_E4, "E4IniCup(20)...");
    r = mapeia(E4IniCup(20), "E4IniCup");
    // When the plain opening is refused as an argument error, report "1" is tried instead.
    if (r == R_ARGUMENTO) {
      indice = 1;
      log(LOG_E4, "E4IniCP(%d,%s)...", 20, "1");
      r = mapeia(E4IniCP(20, "1"), "E4IniCP");
    } else if (r == R_DIA) {
      r = 0;
    }
  }
  log(LOG_E4, "abre_relatorio(%d)=%d.", indice, r);
  return r;
}

#if E4_GERACAO == 2
int ECFIF_imprime_linha(const char *texto) {
  log(LOG_ENTRADA, E4_ANTIGO ? "ECFIF_imprime_linha(%s)" : "imprime_linha(%s)", ou_null(texto));
  if (texto == nullptr) return R_ARGUMENTO;
  return acumula_linha(texto);
}

// One expanded line printed at once: each character followed by a space (a backslash as two spaces).
int ECFIF_imprime_expandido(const char *texto) {
  log(LOG_ENTRADA, E4_ANTIGO ? "ECFIF_imprime_expandido(%s)" : "imprime_expandido(%s)", ou_null(texto));
  // Pending text is printed first, so that it comes out before this line.
  if (bloco().texto_pendente[0] != '\0') {
    const int r = ITALOCAL_dispara_impressao_linhas();
    if (r != 0) return r;
  }
  if (texto == nullptr) return R_ARGUMENTO;
  char linha[kColunas + 1];
  int n = 0;
  // Each character takes two columns, so at most kColunas / 2 characters print, and the rest of
  // the line is padded with spaces.
  for (const char *p = texto; *p != '\0' && n + 2 <= kColunas; ++p) {
    linha[n++] = *p == '\\' ? ' ' : *p;
    linha[n++] = ' ';
  }
  while (n < kColunas) linha[n++] = ' ';
  linha[n] = '\0';
  log(LOG_E4, "E4Print(%s)...", linha);
  const int r = mapeia(E4Print(linha), "E4Print");
  // 1 and 24 count as success.
  return r == 1 || r == 24 ? 0 : r;
}
#else
int ECFIF_imprime_linha(const char *texto) { return acumula(0, "imprime_linha", texto); }

int ECFIF_imprime_expandido(const char *texto) { return acumula(1, "imprime_expandido", texto); }
#endif

int ITALOCAL_dispara_impressao_linhas(void) {
  ITALOCAL_BLOCO &b = bloco();
  if (g_disparando || b.texto_pendente[0] == '\0') return 0;
  g_disparando = true;
  char texto[kTamPendente];
  // The text is copied out first, so the buffer can be cleared only once the print result allows
  // it.
  fpcomum::copia_ajustando(texto, b.texto_pendente, kTamPendente - 1);
  log(LOG_E4, "E4Print(%s)...", texto);
  int r = mapeia(E4Print(texto), "E4Print");
  // 1, 14 and 24 leave nothing to print again (the second generation keeps the text after 14).
  if (r == 0 || r == 1 || (r == 14 && E4_GERACAO == 3) || r == 24) {
    std::memset(b.texto_pendente, 0, sizeof b.texto_pendente);
    marca_alterado();
    r = 0;
  }
  g_disparando = false;
  return r;
}

int ECFIF_fim_relat(void) {
  log(LOG_ENTRADA, "ECFIF_fim_relat()");
  configura();
  repeticao(REP_NADA);
  int r = ITALOCAL_dispara_impressao_linhas();
  if (r != 0) {
    repeticao(REP_FIM_RELAT);
    return r;
  }
  // 39 starts repeated closing attempts, and the final code then passes through
  // fechado_pelo_estado.
  r = fecha_relatorio_uma_vez();
  if (r == 39) r = tenta_fechar_de_novo(&fecha_relatorio_uma_vez, false);
  r = fechado_pelo_estado(r);
  // A failure sets REP_FIM_RELAT so that the closing can be repeated.
  if (r != 0) repeticao(REP_FIM_RELAT);
  return r;
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "ECFIF_espaceja(%d)", linhas);
  constexpr int kPadrao = E4_GERACAO == 2 ? 10 : 3;
  // A count below 1 feeds the generation default: 10 lines in the second generation, 3 in the
  // third.
  const int n = linhas < 1 ? kPadrao : linhas;
  configura();
  // The older build prints the waiting lines only before the feed of the default count.
  if (!E4_ANTIGO || linhas < 1) {
    const int r = ITALOCAL_dispara_impressao_linhas();
    if (r != 0) return r;
  }
  if (linhas < 1 && desativa_corte()) {
    // The feed result is ignored, and a failed cut only shows a notice for five seconds: this path
    // always returns 0.
    mapeia(E4AvancaPapel(0, kPadrao), "E4AvancaPapel");
    if (mapeia(E4CortaPapel(), "E4CortaPapel") != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
      espera_segundos(5);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    return 0;
  }
  log(LOG_E4, "E4AvancaPapel(%d,%d)...", 0, n);
  return mapeia(E4AvancaPapel(0, n), "E4AvancaPapel");
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }

int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }

}  // extern "C"
