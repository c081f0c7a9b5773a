// The Bematech serial driver's documents other than the sale receipt: non-fiscal operations (simulated in the block
// and printed by one command, or real receipts), linked receipts for the kept card payments, management reports,
// the line buffer printed into them, the document's end with its feed and cut, authentication, the drawer and bar
// codes.
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "fpserial_configuracao.h"

namespace bmtc {

// Declared here and defined elsewhere; fim_cnf passes it the operation's recorded form, or 1 when
// none is recorded.
const char *nome_da_forma(int n);  // formas.cpp

namespace {

// Highest index at which bufferiza_linha still stores a character, so the terminator can land at
// linhas[619] and the block's linhas must hold at least 620 bytes.
constexpr int kMaiorBuffer = 619;
// Set only while BMTCLOCAL_imprime_buffer is sending. A call made during that time returns 0 at
// once, without printing or emptying anything.
bool g_imprimindo = false;

// The states in which a refused close is still counted as done, shared by fecha_documento and the
// simulated fim_cnf.
bool documento_fechado(uint8_t estado) { return estado == 1 || estado == 2 || estado == 51 || estado == 52; }

// The amount of the block's operation as a decimal text.
std::string valor_da_operacao() {
  // 24 bytes hold any 64-bit value, which has at most 20 digits. For example, 1250 becomes "1250",
  // which fim_cnf then aligns to 14 digits.
  char t[24];
  std::snprintf(t, sizeof t, "%llu", static_cast<unsigned long long>(bloco().valor_operacao));
  return t;
}

// A non-fiscal operation leaves the day open and nothing paid yet. muda_documento marks the block
// altered, so all three changes are kept together.
void abre_nao_fiscal_no_bloco() {
  BMTCLOCAL_BLOCO &b = bloco();
  b.pago = 0;
  b.dia = BMTCLOCAL_DIA_ABERTO;
  muda_documento(BMTCLOCAL_DOC_CNF);
}

// A linked receipt for the newest kept payment the printer takes, trying the older ones when it refuses.
int abre_ccd(const char *campo1, const char *campo2, const char *campo3) {
  BMTCLOCAL_BLOCO &b = bloco();
  for (;;) {
    // Reached when no payment was kept, or when every kept one was refused; the caller then gets
    // FALHA_GERAL.
    if (b.qtd_pagamentos == 0) return FALHA_GERAL;
    // The newest payment is the last one stored. Each pass takes the next older one because the
    // slot is removed further down.
    const BMTCLOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos - 1];
    // The argument is made of fixed fields of 16 + 14 + 6 = 36 bytes, copied whole whatever they
    // contain, followed by the customer data.
    std::string a(p.forma, 16);
    a.append(p.valor, 14);
    a.append(p.coo, 6);
    char cliente[160];
    // Customer data is sent only on MFD printers and only when at least one field is given. A null
    // first field becomes an empty text, while the other two fields go through as given.
    const int n = mfd() && (campo1 != nullptr || campo2 != nullptr || campo3 != nullptr)
                      ? BMTCLOCAL_formata_dados_cliente(cliente, campo1 != nullptr ? campo1 : "", campo2, campo3)
                      : 0;
    a.append(cliente, static_cast<size_t>(n));
    const int r = exec_texto(66, a);
    bool aberto = r == 0;
    if (aberto) {
      ECFIF_identifica_consumidor(0, nullptr);
    } else {
      uint8_t estado = 0;
      // A refusal is still taken as an opening when the printer already reports a linked receipt.
      if (estado_lido(&estado) && estado == ECFIF_ESTADO_CNF_VINCULADO) {
        log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
        aberto = true;
      }
    }
    // The payment is dropped whether it was taken or refused, so a refusal moves on to the older
    // payment on the next pass. The cleared slot keeps no stale data in the persistent block.
    --b.qtd_pagamentos;
    std::memset(&b.pagamentos[b.qtd_pagamentos], 0, sizeof b.pagamentos[0]);
    marca_alterado();
    if (aberto) break;
  }
  // The document is set directly here; the esvazia_linhas call that follows marks the block
  // altered, so the change is kept.
  b.documento = BMTCLOCAL_DOC_VINCULADO;
  esvazia_linhas();
  return 0;
}

// The end of a linked receipt or a report: its buffered lines, then command 21.
int fecha_documento(const char *nome, int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  // Lines still buffered are printed before the close. If that print fails, the lines are dropped
  // and the close still goes on.
  if (bloco().linhas[0] != '\0') {
    const int p = BMTCLOCAL_imprime_buffer();
    if (p != 0) {
      log(LOG_RESULTADO, "imprime_buffer()=%d, tratado como OK.", p);
      esvazia_linhas();
    }
  }
  int r = ECFBMTC_exec(21);
  if (r != 0) {
    uint8_t estado = 0;
    // A refused close counts as success when the printer's state already shows the document
    // closed.
    if (estado_lido(&estado) && documento_fechado(estado)) {
      log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
      r = 0;
    }
  }
  if (r == 0) {
    muda_documento(BMTCLOCAL_DOC_NENHUM);
  } else {
    // Only a failure records the entry's repetition code; zera_repeticao has already cleared the
    // previous one at the start.
    marca_repeticao(repeticao);
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  return r;
}

// The buffer printed, a failure logged and the buffer emptied: the document's end goes on.
void imprime_buffer_tolerante() {
  const int r = BMTCLOCAL_imprime_buffer();
  if (r != 0) {
    log(LOG_RESULTADO, "imprime_buffer()=%d, tratado como OK.", r);
    esvazia_linhas();
  }
}

int avanca_linhas(int n) {
  // Each empty line is buffered as a single '\n', because a text of length 0 is shorter than the
  // column count. For example, n = 3 appends "\n\n\n". The loop stops at the first failure.
  for (int i = 0; i < n; ++i) {
    const int r = BMTCLOCAL_bufferiza_linha(0, "");
    if (r != 0) return r;
  }
  return 0;
}

// The document slot of models 7 and 10: command 6248 answers in ST1, bit 1 while no document is in, bit 2 once it left.
int le_slot(uint8_t *bits) {
  const int r = ECFBMTC_exec(6248);
  *bits = st1();
  return r;
}

// The bar-code symbols of GS 'k'.
char simbolo(int tipo) {
  static const char kSimbolos[] = {0, 'D', 'C', 'E', 'I', 'G', 'F'};
  // Types outside 1..6 give 0. For example, type 2 gives 'C'.
  return tipo >= 1 && tipo <= 6 ? kSimbolos[tipo] : 0;
}

int comando_codbarras(const std::string &sequencia) {
  proximo_cru();
  return exec_texto(67, sequencia);
}

}  // namespace

// The operation is simulated in the block whenever the printer is not MFD or the block's operation
// is 29.
bool cnf_eh_simulado() { return !mfd() || bloco().operacao == 29; }

void espera_slot(uint8_t bit, bool enquanto_ligado, int aviso) {
  uint8_t bits = 0;
  while (le_slot(&bits) == 0 && ((bits & bit) != 0) == enquanto_ligado) ECFIF_avisa_txt_motivo(aviso, nullptr);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  espera_segundos(1);
}

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_inicia_cnf(unsigned int operacao) {
  log(LOG_ENTRADA, "inicia_cnf()...");
  zera_repeticao();
  BMTCLOCAL_BLOCO &b = bloco();
  // The operation is stored before the branch because cnf_eh_simulado reads it; operation 29
  // always takes the simulated path.
  b.operacao = static_cast<int32_t>(operacao);
  marca_alterado();
  int r = 0;
  if (cnf_eh_simulado()) {
    // In the simulated path nothing is sent to the printer; fim_cnf later prints the whole
    // operation with one command.
    abre_nao_fiscal_no_bloco();
  } else {
    r = ECFBMTC_abre_cnf(ou_nulo(b.consumidor1), ou_nulo(b.consumidor2), ou_nulo(b.consumidor3));
    if (r == 0) abre_nao_fiscal_no_bloco();
    else marca_repeticao(REP_INICIA_CNF);
  }
  log(LOG_RESULTADO, "inicia_cnf()=%d.", r);
  return r;
}

int ECFBMTC_abre_cnf(const char *campo1, const char *campo2, const char *campo3) {
  log(LOG_ENTRADA, "abre_cnf(%s,%s,%s)...", ou_null(campo1), ou_null(campo2), ou_null(campo3));
  int r = FALHA_NAO_SUPORTADO;
  // Non-MFD printers have no real non-fiscal receipt, so the entry returns FALHA_NAO_SUPORTADO.
  if (mfd()) {
    char cliente[160];
    const int n = BMTCLOCAL_formata_dados_cliente(cliente, campo1, campo2, campo3);
    // The customer data goes along only when formatting produced bytes; otherwise the command is
    // sent bare.
    r = n > 0 ? ECFBMTC_exec_argum(77, cliente, n) : ECFBMTC_exec(77);
    if (r == 0) {
      ECFIF_identifica_consumidor(0, nullptr);
    } else {
      uint8_t estado = 0;
      // A refusal while the printer already shows an open non-fiscal receipt counts as an opening.
      if (estado_lido(&estado) && estado == ECFIF_ESTADO_CNF) {
        log(LOG_RESULTADO, "abre_cnf()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    if (r == 0) {
      BMTCLOCAL_BLOCO &b = bloco();
      // A new receipt starts with no amount and no kept payments.
      b.valor_operacao = 0;
      limpa_pagamentos();
      abre_nao_fiscal_no_bloco();
    }
  }
  log(LOG_RESULTADO, "abre_cnf()=%d.", r);
  return r;
}

int ECFBMTC_registra_em_cnf(int operacao, const char *valor) {
  log(LOG_ENTRADA, "registra_em_cnf(%d,%s)", operacao, ou_null(valor));
  BMTCLOCAL_BLOCO &b = bloco();
  // Registration is accepted only while the block holds an open non-fiscal operation.
  if (b.documento != BMTCLOCAL_DOC_CNF) return FALHA_GERAL;
  if (!cnf_eh_simulado()) return ECFBMTC_registra_em_comprovante(operacao, valor);
  b.valor_operacao = numero_de(valor);
  marca_alterado();
  // The simulated path needs a positive operation and a nonzero amount. Otherwise the amount is
  // zeroed again and the call fails.
  if (operacao > 0 && b.valor_operacao != 0) {
    b.operacao = operacao;
    return 0;
  }
  b.valor_operacao = 0;
  return FALHA_ARGUMENTO;
}

int ECFBMTC_registra_em_comprovante(int operacao, const char *valor) {
  log(LOG_ENTRADA, "registra_em_comprovante(%d,%s)...", operacao, ou_null(valor));
  int r = 0;
  BMTCLOCAL_BLOCO &b = bloco();
  if (cnf_eh_simulado()) {
    r = FALHA_NAO_SUPORTADO;
  } else if (operacao < 1 || operacao > 30) {
    r = FALHA_ARGUMENTO;
  } else {
    // A nonzero amount kept here makes fim_cnf close the receipt through ECFBMTC_fecha_cupom,
    // while a zero amount makes it cancel the receipt instead.
    b.valor_operacao = numero_de(valor);
    char cabeca[4];
    std::snprintf(cabeca, sizeof cabeca, "%02d", operacao);
    r = exec_texto(78, cabeca + alinhado_com_zeros(sem_zeros(valor != nullptr ? valor : ""), 14));
    if (r != 0) {
      b.valor_operacao = 0;
    } else {
      b.operacao = operacao;
      b.pago = 0;
    }
    marca_alterado();
  }
  log(LOG_RESULTADO, "registra_em_comprovante()=%d.", r);
  return r;
}

int ECFIF_fim_cnf(void) {
  log(LOG_ENTRADA, "fim_cnf()...");
  zera_repeticao();
  BMTCLOCAL_BLOCO &b = bloco();
  int r = 0;
  if (cnf_eh_simulado()) {
    // A simulated end with no open operation only resets the block's document and returns 0.
    if (b.documento != BMTCLOCAL_DOC_CNF) {
      muda_documento(BMTCLOCAL_DOC_NENHUM);
    } else {
      char tipo[4];
      // Operations 51 and 52 get letter codes. Any other operation sends its last two digits: 7
      // gives "07" and 123 gives "23".
      if (b.operacao == 51) std::strcpy(tipo, "SU");
      else if (b.operacao == 52) std::strcpy(tipo, "SA");
      else std::snprintf(tipo, sizeof tipo, "%02d", static_cast<int>(b.operacao % 100));
      // A simulated operation paid with no recorded form is paid in the printer's first one.
      ECFBMTC_carrega_formas_pagto();
      char forma[20];
      // The form name is padded or cut to exactly 16 characters, so the argument is 2 + 14 + 16 =
      // 32 bytes.
      std::snprintf(forma, sizeof forma, "%-16.16s", nome_da_forma(b.forma_operacao > 0 ? b.forma_operacao : 1));
      r = exec_texto(25, tipo + alinhado_com_zeros(valor_da_operacao().c_str(), 14) + forma);
      if (r != 0) {
        uint8_t estado = 0;
        if (estado_lido(&estado) && documento_fechado(estado)) {
          log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
          r = 0;
        }
      }
      if (r == 0) {
        b.valor_operacao = 0;
        muda_documento(BMTCLOCAL_DOC_NENHUM);
      }
    }
  } else if (b.valor_operacao != 0) {
    const char *l[8];
    // Closing lines in use are passed as text and unused ones as null, eight in all.
    for (int i = 0; i < 8; ++i) l[i] = b.fechamento[i].usada != 0 ? b.fechamento[i].texto : nullptr;
    r = ECFBMTC_fecha_cupom(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    if (r == 0) {
      b.valor_operacao = 0;
      muda_documento(BMTCLOCAL_DOC_NENHUM);
    }
  } else {
    r = BMTCLOCAL_cancela_cnf(nullptr, nullptr, nullptr);
    if (r != 0) {
      uint8_t estado = 0;
      // After a refused cancel, only states 1 and 2 count as closed, which is a narrower set than
      // documento_fechado's.
      if (estado_lido(&estado) && (estado == 1 || estado == 2)) {
        log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    if (r == 0) {
      b.valor_operacao = 0;
      muda_documento(BMTCLOCAL_DOC_NENHUM);
    }
  }
  // Every failing path records the same repetition code.
  if (r != 0) marca_repeticao(REP_FIM_CNF);
  log(LOG_RESULTADO, "fim_cnf()=%d.", r);
  return r;
}

int BMTCLOCAL_cancela_cnf(const char *campo1, const char *campo2, const char *campo3) {
  log(LOG_ENTRADA, "cancela_oper_nao_fiscal()...");
  int r = 0;
  if (mfd()) {
    char cliente[160];
    const int n = BMTCLOCAL_formata_dados_cliente(cliente, campo1, campo2, campo3);
    // MFD printers take command 81, with customer data when any was formatted; other printers take
    // command 14.
    r = n > 0 ? ECFBMTC_exec_argum(81, cliente, n) : ECFBMTC_exec(81);
  } else {
    r = ECFBMTC_exec(14);
  }
  if (r == 0) {
    muda_documento(BMTCLOCAL_DOC_NENHUM);
    // The eight closing lines are cleared together with the document, so a later close does not
    // reprint them.
    fpcomum::limpa_linhas(driver, &bloco().fechamento[0].usada, 8);
  }
  log(LOG_RESULTADO, "cancela_oper_nao_fiscal()=%d.", r);
  return r;
}

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  zera_repeticao();
  const BMTCLOCAL_BLOCO &b = bloco();
  // The block's consumer fields are used here; cnfcd_abrir takes the caller's fields instead and
  // records no repetition.
  const int r = abre_ccd(ou_nulo(b.consumidor1), ou_nulo(b.consumidor2), ou_nulo(b.consumidor3));
  if (r != 0) marca_repeticao(REP_CNF_VINCULADO);
  log(LOG_RESULTADO, "cnf_vinculado()=%d.", r);
  return r;
}

int ECFBMTC_cnfcd_abrir(const char *campo1, const char *campo2, const char *campo3) {
  log(LOG_ENTRADA, "cnfcd_abrir(%s,%s,%s)...", ou_null(campo1), ou_null(campo2), ou_null(campo3));
  const int r = abre_ccd(campo1, campo2, campo3);
  log(LOG_RESULTADO, "cnfcd_abrir()=%d.", r);
  return r;
}

// Both entries differ only in their log name and repetition code.
int ECFIF_fim_cnf_vinc(void) { return fecha_documento("fim_cnf_vinc", REP_FIM_CNF_VINC); }
int ECFIF_fim_relat(void) { return fecha_documento("fim_relat", REP_FIM_RELAT); }

int ECFIF_copia_de_cnf_vinculado(void) { return ECFBMTC_cnfcd_reimpressao(); }
int ECFBMTC_cnfcd_segunda_via(void) { return mfd() ? ECFBMTC_exec(91) : FALHA_NAO_SUPORTADO; }
int ECFBMTC_cnfcd_reimpressao(void) { return mfd() ? ECFBMTC_exec(92) : FALHA_NAO_SUPORTADO; }

int ECFIF_tem_relger(void) { return mfd() ? 1 : 0; }

int ECFIF_abre_relatorio(void) {
  if (!mfd()) return FALHA_NAO_SUPORTADO;
  // The report number defaults to ECFBMTC_tipo_relger and is replaced by whatever
  // le_numero_de_arquivo reads from ZRELATG.TMP.
  int32_t numero = ECFBMTC_tipo_relger;
  fpcomum::le_numero_de_arquivo("ZRELATG.TMP", 2, &numero);
  const int r = ECFIF_c85_abrir_relatorio(numero);
  log(LOG_ENTRADA, "abre_relatorio_cmd83(%d)=%d.", static_cast<int>(numero), r);
  return r;
}

// The report of a given number (the shared module's report opening comes here too).
int ECFIF_c85_abrir_relatorio(int tipo) {
  if (!mfd()) return FALHA_NAO_SUPORTADO;
  char a[8];
  // Only the last two digits are sent: 105 gives "05".
  std::snprintf(a, sizeof a, "%02d", tipo % 100);
  const int r = ECFBMTC_exec_argum(83, a, 2);
  if (r == 0) muda_documento(BMTCLOCAL_DOC_RELATORIO);
  return r;
}

int ECFIF_imprime_linha(const char *texto) {
  log(LOG_RESULTADO, "imprime_linha(%s)", ou_null(texto));
  return BMTCLOCAL_bufferiza_linha(0, texto);
}

int ECFIF_imprime_expandido(const char *texto) {
  log(LOG_RESULTADO, "imprime_expandido(%s)", ou_null(texto));
  // The expanded line is stored with a leading 0x0E byte in the buffer.
  return BMTCLOCAL_bufferiza_linha(1, texto);
}

int BMTCLOCAL_bufferiza_linha(int expandido, const char *texto) {
  // The column count is 0 until ECFIF_versao identifies the model, and no line is buffered before
  // then.
  if (ECFBMTC_num_col_ecf < 1) return FALHA_ARGUMENTO;
  if (texto == nullptr) texto = "";
  char *linhas = bloco().linhas;
  // When the buffer plus the new text passes 614 characters, the buffer is printed first. A print
  // failure returns its result and the text is not buffered.
  if (std::strlen(linhas) + std::strlen(texto) > 614) {
    const int r = BMTCLOCAL_imprime_buffer();
    if (r != 0) return r;
  }
  size_t n = std::strlen(linhas);
  if (expandido != 0 && n < kMaiorBuffer) linhas[n++] = '\x0E';
  int tomados = 0;
  while (texto[tomados] != '\0' && n < kMaiorBuffer && tomados < ECFBMTC_num_col_ecf) linhas[n++] = texto[tomados++];
  // A newline is added only when the whole text fit and was shorter than the width. With 48
  // columns, "ABC" becomes "ABC\n", while a 48-character text gets no '\n'.
  if (texto[tomados] == '\0' && tomados < ECFBMTC_num_col_ecf && n < kMaiorBuffer) linhas[n++] = '\n';
  linhas[n] = '\0';
  marca_alterado();
  return 0;
}

int BMTCLOCAL_imprime_buffer(void) {
  char *linhas = bloco().linhas;
  if (g_imprimindo || linhas[0] == '\0') return 0;
  g_imprimindo = true;
  // The text is tried first with command 67. On success the document becomes a linked receipt; on
  // failure command 20 is tried, and its success makes the document a report.
  int r = exec_texto(67, linhas);
  if (r == 0) {
    if (bloco().documento != BMTCLOCAL_DOC_VINCULADO) muda_documento(BMTCLOCAL_DOC_VINCULADO);
  } else {
    r = exec_texto(20, linhas);
    if (r == 0) muda_documento(BMTCLOCAL_DOC_RELATORIO);
  }
  // Refusals 1 and 34 leave nothing to print again: the text is dropped with them.
  if (r == 0 || r == FALHA_GERAL || r == FALHA_RECUSA) {
    esvazia_linhas();
    r = 0;
  }
  g_imprimindo = false;
  return r;
}

int ECFIF_espaceja(int n) {
  log(LOG_ENTRADA, "espaceja(%d)", n);
  const uint8_t documento = bloco().documento;
  // Outside a linked receipt or a report the call does nothing and returns 0.
  if (documento != BMTCLOCAL_DOC_VINCULADO && documento != BMTCLOCAL_DOC_RELATORIO) return 0;
  // A positive count only buffers blank lines and prints nothing.
  if (n > 0) return avanca_linhas(n);
  // cfg[6] holds the model's lines before a cut, copied from configuracao_do_modelo; without a
  // configuration no lines are fed.
  const int avanco = pega_cfg() == 0 ? ECFIF_cfg[6] : 0;
  const int r = avanca_linhas(avanco);
  if (r != 0) log(LOG_RESULTADO, "avanca_linhas()=%d, tratado como OK.", r);
  // cfg[9] is the cut byte. Only a cut byte of 3, which MFD printers take from the model, has bit
  // 0 set, so only those models get the cut sequence.
  if (ECFBMTCAUX_desativa_corte == 0 && (ECFIF_cfg[9] & 0x01) != 0) {
    // Room is made for the two cut bytes and their newline before they are buffered.
    if (std::strlen(bloco().linhas) + 3 > kMaiorBuffer) imprime_buffer_tolerante();
    const int c = BMTCLOCAL_bufferiza_linha(0, "\x1Bm");
    if (c != 0) log(LOG_RESULTADO, "bufferiza_linha()=%d, tratado como OK.", c);
  }
  // The buffer is always printed and the call returns 0, even after failures.
  imprime_buffer_tolerante();
  return 0;
}

// Sends the single pulse-time byte, whose default is 20.
int ECFIF_abre_gaveta(void) { return ECFBMTC_exec_argum(22, &ECFBMTC_tempo_pulso_gaveta, 1); }

int ECFIF_autenticacao(const char *texto) { return ECFBMTC_autenticacao(0, texto); }

int ECFBMTC_autenticacao(int n, const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%d,%s)", n, ou_null(texto));
  int r = pega_cfg();
  // When the configuration cannot be read, the authentication is skipped and counted as done.
  if (r != 0) {
    log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
    return 0;
  }
  // cfg[10] holds the model's capability bits; bit 1 marks a model that authenticates.
  if ((ECFIF_cfg[10] & 0x02) == 0) return 0;
  if (!mfd()) {
    // Non-MFD printers authenticate only when bit 0 of ECFBMTC_flags is set. They send command 16
    // with no text, and a failure is only shown to the user.
    if ((ECFBMTC_flags & 0x01) == 0) return 0;
    r = ECFBMTC_exec(16);
    if (r == 0) {
      espera_segundos(5);
    } else {
      log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
      espera_segundos(5);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    return 0;
  }
  if (n < 0 || n > 99) return FALHA_ARGUMENTO;
  char a[64];
  int tamanho = std::snprintf(a, sizeof a, "%02d", n);
  // The text is padded or cut to 48 characters, so the argument is at most 50 bytes.
  if (texto != nullptr && texto[0] != '\0') tamanho += std::snprintf(a + tamanho, sizeof a - static_cast<size_t>(tamanho), "%-48.48s", texto);
  // Models 7 and 10 have a document slot, so a document must be in before printing and must be
  // removed after.
  const bool com_slot = modelo_em({7, 10});
  for (int tentativa = 0; tentativa < ECFBMTC_num_tetativas_autenticacao; ++tentativa) {
    if (com_slot) espera_slot(SLOT_VAZIO, true, ECFIF_AVISO_INSIRA_DOC);
    r = ECFBMTC_exec_argum(16, a, tamanho);
    if (r == 0) {
      espera_segundos(5);
      if (com_slot) espera_slot(SLOT_VAZIO, false, ECFIF_AVISO_RETIRE_DOC);
      break;
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
    espera_segundos(5);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    ECFCHQ_cancela_cheque();
    // Only a refusal is tried again, up to ECFBMTC_num_tetativas_autenticacao attempts. Any other
    // failure ends the loop at once.
    if (r != FALHA_RECUSA) break;
  }
  // A refusal that outlasts every attempt is returned as success.
  if (r == FALHA_RECUSA) {
    log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ECFIF_permite_imprimir_codbarras(void) {
  if (pega_cfg() != 0) return FALHA_NAO_SUPORTADO;
  return modelo_em({5, 6, 7, 9, 10, 11, 12, 13, 14}) ? 0 : FALHA_NAO_SUPORTADO;
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *) {
  log(LOG_ENTRADA, "imprime_codbarras()");
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) return r;
  if (codigo == nullptr || codigo[0] == '\0') return FALHA_ARGUMENTO;
  // A type of 0 takes the configured default type; anything outside 1..6 after that returns
  // FALHA_CMC7.
  if (tipo == 0) tipo = ECFBMTCAUX_tipo_codbar;
  if (tipo < 1 || tipo > 6) return FALHA_CMC7;
  fpcomum::CodBarras linha{};
  // The limits come from the driver's bar-code table. For example, type 4 needs exactly 12 digits.
  if (fpcomum::busca_tipo_codbarras(driver, &linha, tipo) == 0) return FALHA_ARGUMENTO;
  const std::string dados_codigo = codigo;
  if (static_cast<int>(dados_codigo.size()) > linha.maximo) {
    log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo maior que o suportado.");
    return FALHA_ARGUMENTO;
  }
  if (static_cast<int>(dados_codigo.size()) < linha.maximo && linha.permite_menor == 0) {
    log(LOG_RESULTADO, "imprime_codbarras(), tamanho do codigo menor que o suportado.");
    return FALHA_ARGUMENTO;
  }
  if (linha.so_digitos != 0 && dados_codigo.find_first_not_of("0123456789") != std::string::npos) {
    log(LOG_RESULTADO, "imprime_codbarras(), codigo nao suportado.");
    return FALHA_ARGUMENTO;
  }
  int32_t barra = 0, margem = 0, altura = 0, fonte = 0, posicao = 0;
  fpcomum::valor_na_faixa(&barra, 2, 2, 4, &ECFBMTCAUX_barra_codbar);
  fpcomum::valor_na_faixa(&margem, 2, 2, 574, &ECFBMTCAUX_margem_codbar);
  fpcomum::valor_na_faixa(&altura, 60, 2, 254, &ECFBMTCAUX_altura_codbar);
  fpcomum::valor_na_faixa(&fonte, 0, 0, 1, &ECFBMTCAUX_fonte_codbar);
  fpcomum::valor_na_faixa(&posicao, 2, 0, 3, &ECFBMTCAUX_pos_txt_codbar);
  const std::string sequencias[] = {
      {'\x1D', 'w', static_cast<char>(barra)},
      {'\x1D', '\x84', static_cast<char>(margem & 0xFF), static_cast<char>(margem >> 8)},
      {'\x1D', 'h', static_cast<char>(altura)},
      {'\x1D', 'f', static_cast<char>(fonte)},
      {'\x1D', 'H', static_cast<char>(posicao)},
      std::string{'\x1D', 'k', simbolo(tipo), static_cast<char>(dados_codigo.size())} + dados_codigo,
  };
  // The sequences are sent in order, and the first failure stops the rest.
  for (const std::string &s : sequencias) {
    r = comando_codbarras(s);
    if (r != 0) break;
  }
  return r;
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }
int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }
int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }

}  // extern "C"
