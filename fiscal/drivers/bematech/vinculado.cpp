// Linked non-fiscal receipts: the opening for the newest linked payment (older ones when the printer refuses),
// the closing after the pending lines, and the reprint and second copy of the last one.
#include <cstdio>
#include <cstring>

#include "documentos_internal.h"

namespace bema {

namespace {


// Opens, closes and copies linked non-fiscal receipts. ECFIF_cnf_vinculado clears the block's
// pending lines, then abre_pelos_pagamentos walks the block's payment list from the newest entry
// down, calling abre_para with the vendor function of the printer family (MP-4200 CV0909, first
// generation or MFD) until one opening succeeds. ECFIF_fim_cnf_vinc sends the pending lines before
// the vendor's close, or hands over to the report close when the printer is in report state.
// Reprint and second copy share copia. Each entry clears the replay mark first and sets its own
// replay number on failure. kLetrasDaForma is the width of the payment name sent to the vendor.
constexpr int kLetrasDaForma = 16;
constexpr int kDigitosDoCoo = 6;

// The payment's receipt number without leading zeros, its last 6 digits at most.
void coo_do_pagamento(char *saida, const char *coo) {
  const char *p = sem_zeros(coo);
  const size_t n = std::strlen(p);
  // Example: "000123456789" loses its zeros to "123456789"; with 9 digits the copy starts 3 in,
  // giving "456789". "0000012" gives "12".
  std::strcpy(saida, n > kDigitosDoCoo ? p + (n - kDigitosDoCoo) : p);
}

// Returns a pega_funcao failure or the mapped vendor result. The MP-4200 call takes the payment's
// 1-based place in the list and its form number as text instead of name, amount and receipt
// number, plus the customer fields.
int abre_para(const Pagamento &p, int posicao, const Consumidor &c) {
  if (mp4200()) {
    using FnAbreCV0909 = int (*)(int, const char *, int, int, const char *, const char *, const char *);
    char forma[16];
    std::snprintf(forma, sizeof forma, "%u", p.forma);
    log(LOG_ENTRADA, "Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909(%d;%s;%d;%d;%s;%s;%s)...", posicao, forma,
        1, 1, c.documento, c.nome, c.endereco);
    FnAbreCV0909 abre;
    const int r = pega_funcao(&abre, S_ABRE_COMPROVANTE_VINCULADO_CV0909,
                              "Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909");
    if (r != 0) return r;
    return mapeia_resultado(abre(posicao, forma, 1, 1, c.documento, c.nome, c.endereco),
                            "Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909");
  }
  // The name is laid into 16 positions and its trailing blanks removed; the amount goes out in
  // vendor format.
  char nome[kLetrasDaForma + 1], quantia[16], coo[sizeof p.coo];
  char campo_coo[sizeof p.coo];
  char *cursor = nome;
  fpcomum::formata_campo(&cursor, p.nome, fpcomum::CAMPO_COMPLETO, kLetrasDaForma, 0);
  fpcomum::tira_brancos_finais(nome);
  valor_do_fornecedor(quantia, p.valor);
  // The receipt number is copied and cut to its field's size minus one, so sem_zeros and strlen in
  // coo_do_pagamento stop inside the buffer even when the field is full.
  std::memcpy(campo_coo, p.coo, sizeof campo_coo);
  campo_coo[sizeof campo_coo - 1] = '\0';
  coo_do_pagamento(coo, campo_coo);
  // The first-generation call carries no customer fields.
  if (primeira_geracao()) {
    log(LOG_ENTRADA, "Bematech_FI_AbreComprovanteNaoFiscalVinculado(%s;%s;%s)...", nome, quantia, coo);
    FnConstTexto3 abre;
    const int r = pega_funcao(&abre, S_ABRE_COMPROVANTE_VINCULADO, "Bematech_FI_AbreComprovanteNaoFiscalVinculado");
    if (r != 0) return r;
    return mapeia_resultado(abre(nome, quantia, coo), "Bematech_FI_AbreComprovanteNaoFiscalVinculado");
  }
  using FnAbreMFD = int (*)(const char *, const char *, const char *, const char *, const char *, const char *);
  log(LOG_ENTRADA, "Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD(%s;%s;%s;%s;%s;%s)...", nome, quantia, coo,
      c.documento, c.nome, c.endereco);
  FnAbreMFD abre;
  const int r = pega_funcao(&abre, S_ABRE_COMPROVANTE_VINCULADO_MFD, "Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD");
  if (r != 0) return r;
  return mapeia_resultado(abre(nome, quantia, coo, c.documento, c.nome, c.endereco),
                          "Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD");
}

// Tries the newest entry of the payments list, then the older ones; each try consumes its entry.
int abre_pelos_pagamentos() {
  Bloco &b = bloco();
  Consumidor c;
  consumidor_formatado(&c);
  while (b.n_pagamentos > 0) {
    const int posicao = b.n_pagamentos;
    const Pagamento p = b.pagamentos[posicao - 1];
    int r = abre_para(p, posicao, c);
    // A failure below 20900 is checked against the printer: when it already shows a linked receipt
    // open, the opening counts as done. Codes of 20900 and above skip the check.
    if (r != 0 && r < 20900) {
      uint8_t estado = 0;
      if (ECFIF_le_estado_do_ecf(&estado) == 0 && estado == ECFIF_ESTADO_CNF_VINCULADO) {
        log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    // The entry is consumed on success and on failure alike, so the next try (in this loop or a
    // later call) uses the next older payment; marca_alterado on both paths keeps the new count.
    --b.n_pagamentos;
    if (r == 0) {
      // On success the customer identification is cleared and the block records an open day with a
      // linked receipt.
      ECFIF_identifica_consumidor(0, nullptr);
      b.dia = DIA_ABERTO;
      b.documento = DOC_VINCULADO;
      marca_alterado();
      return 0;
    }
    marca_alterado();
  }
  // Also reached when the list was empty from the start.
  return 1;
}

// First-generation printers get ECFIF_NAO_SUPORTADO with no vendor call; otherwise the MP-4200
// uses cv0909 and the rest mfd. repeticao is marked only on failure.
int copia(const char *nome, int32_t repeticao, const Funcao &cv0909, const Funcao &mfd) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r == 0) r = abre_porta();
  if (r == 0) {
    r = primeira_geracao() ? ECFIF_NAO_SUPORTADO : sem_argumentos(mp4200() ? cv0909 : mfd);
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  zera_repeticao();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r == 0) r = abre_porta();
  if (r == 0) {
    // The pending lines start empty before any opening is tried, even when no payment opens.
    std::memset(bloco().pendentes, 0, sizeof bloco().pendentes);
    marca_alterado();
    r = abre_pelos_pagamentos();
  }
  log(LOG_RESULTADO, "cnf_vinculado()=%d.", r);
  if (r != 0) marca_repeticao(REP_CNF_VINCULADO);
  return r;
}

int ECFIF_fim_cnf_vinc(void) {
  uint8_t estado = 0;
  // A failed read leaves estado at 0, so the linked close goes ahead.
  ECFIF_le_estado_do_ecf(&estado);
  // In report state the report close does all the work, with its own log and replay.
  if (estado == ECFIF_ESTADO_RELATORIO) return ECFIF_fim_relat();
  log(LOG_ENTRADA, "fim_cnf_vinc()...");
  zera_repeticao();
  // A failure sending the pending lines skips the port and the close.
  int r = descarrega_pendentes();
  if (r == 0) r = abre_porta();
  if (r == 0) {
    r = sem_argumentos({S_FECHA_COMPROVANTE_VINCULADO, "Bematech_FI_FechaComprovanteNaoFiscalVinculado"});
    if (r != 0 && fechamento_dado_por_feito(true)) {
      log(LOG_FORNECEDOR, "fim_cnf_vinc()=%d, tratado como OK.", r);
      r = 0;
    }
    // The document is cleared only on success, so a failed close keeps DOC_VINCULADO for the
    // replay.
    if (r == 0) {
      bloco().documento = DOC_NENHUM;
      marca_alterado();
    }
  }
  log(LOG_FORNECEDOR, "fim_cnf_vinc()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_CNF_VINC);
  return r;
}

int ECFBEMAT2_cnfcd_reimpressao(void) {
  return copia("cnfcd_reimpressao", REP_COPIA_DE_CNF_VINCULADO,
               {S_REIMPRESSAO_VINCULADO_CV0909, "Bematech_FI_ReimpressaoNaoFiscalVinculadoCV0909"},
               {S_REIMPRESSAO_VINCULADO_MFD, "Bematech_FI_ReimpressaoNaoFiscalVinculadoMFD"});
}

int ECFBEMAT2_cnfcd_segunda_via(void) {
  return copia("cnfcd_segunda_via", REP_CNFCD_SEGUNDA_VIA,
               {S_SEGUNDA_VIA_VINCULADO_CV0909, "Bematech_FI_SegundaViaNaoFiscalVinculadoCV0909"},
               {S_SEGUNDA_VIA_VINCULADO_MFD, "Bematech_FI_SegundaViaNaoFiscalVinculadoMFD"});
}

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()...");
  // The copy is the reprint, so a failure marks REP_COPIA_DE_CNF_VINCULADO.
  const int r = ECFBEMAT2_cnfcd_reimpressao();
  log(LOG_RESULTADO, "copia_de_cnf_vinculado()=%d.", r);
  return r;
}

}  // extern "C"
