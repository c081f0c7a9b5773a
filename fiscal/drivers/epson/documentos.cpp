// Non-fiscal receipts (cash movements collected in the block and sent in one command), the linked credit/debit
// document and its copies, management reports, report lines, line feeds and the paper cut.
#include <cstdio>
#include <cstring>

#include "epson_internal.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// Only bleed and change-fund types are collected in the block. A failed port open makes even these
// take the path of the other types.
bool cnf_de_caixa(int32_t tipo) { return (tipo == CNF_SANGRIA || tipo == CNF_FUNDO_TROCO) && abre_porta() == 0; }

// Starts a receipt in the block: no operation amount, no collected total, no card payments, the
// day open and a receipt marked as the open document.
void reinicia_cnf() {
  Bloco &b = bloco();
  b.valor_operacao[0] = '\0';
  b.total_cnf = 0;
  std::memset(b.pagamentos_ccd, 0, sizeof b.pagamentos_ccd);
  b.qtd_pagamentos_ccd = 0;
  b.qtd_pagamentos = 0;
  b.situacao_jornada = DIA_ABERTO;
  b.documento_aberto = DOC_CNF;
  marca_alterado();
}

void fecha_cnf() {
  bloco().total_cnf = 0;
  fpcomum::limpa_fechamento(driver, kCampos);
}

// The block's consumer laid out, the address split in two lines of 40 and 39 characters for the first family;
// the mode 2 when any field is set.
struct Abertura {
  Consumidor c;
  char documento14[16];
  char linha1[48], linha2[48];
  unsigned modo;
};

void prepara_abertura(Abertura *a) {
  const Consumidor &b = bloco().consumidor;
  // Mode 2 is chosen when any of document, name or address is set; mode 1 when all three are
  // empty.
  a->modo = b.documento[0] != '\0' || b.nome[0] != '\0' || b.endereco[0] != '\0' ? 2u : 1u;
  formata_consumidor(&a->c);
  char endereco79[80], parte[48];
  char *cursor = endereco79;
  fpcomum::formata_campo(&cursor, a->c.endereco, fpcomum::CAMPO_COMPLETO, 79, 0);
  fpcomum::copia_campo(parte, endereco79, 40);
  fpcomum::copia_texto_ajustado(a->linha1, parte, 40);
  fpcomum::copia_campo(parte, endereco79 + 40, 39);
  fpcomum::copia_texto_ajustado(a->linha2, parte, 39);
  // strnlen caps the copy at 14, so a longer document keeps only its first 14 characters, and
  // trailing blanks are then removed.
  fpcomum::copia_campo(a->documento14, a->c.documento, static_cast<int>(strnlen(a->c.documento, 14)));
  fpcomum::tira_brancos_finais(a->documento14);
}

int abre_comprovante() {
  int r = abre_porta();
  if (r != 0) return r;
  Abertura a;
  prepara_abertura(&a);
  if (!scu()) {
    log(LOG_ENTRADA, "EPSON_NaoFiscal_Abrir_Comprovante(%s;%s;%s;%s;%u)...", a.c.documento, a.c.nome, a.linha1,
        a.linha2, a.modo);
    r = chama(fn::AbrirComprovante, static_cast<const char *>(a.c.documento), static_cast<const char *>(a.c.nome),
              static_cast<const char *>(a.linha1), static_cast<const char *>(a.linha2), a.modo);
  } else {
    log(LOG_ENTRADA, "EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX(%s;%s;%s)...", a.documento14, a.c.nome, a.c.endereco);
    r = chama(fn::ScuAbrirComprovante, static_cast<const char *>(a.documento14), static_cast<const char *>(a.c.nome),
              static_cast<const char *>(a.c.endereco));
  }
  // A refused open still counts as success when the failure is not a link failure and the printer
  // already reports a receipt open.
  if (r != 0 && !falha_de_ligacao(r) && le_estado() == ECFIF_ESTADO_CNF) {
    log(LOG_RESULTADO, "inicia_cnf()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int registra_em_cnf(unsigned tipo, const char *valor) {
  Bloco &b = bloco();
  // A zero amount is rejected before the open-document check.
  if (numero(valor) == 0) return FALHA_ARGUMENTO;
  if (b.documento_aberto != DOC_CNF) return FALHA_SEM_DOCUMENTO;
  // Cash movements only add to the block's total and never reach the printer here; envia_movimento
  // sends the sum when the receipt ends.
  if (cnf_de_caixa(static_cast<int32_t>(tipo))) {
    b.total_cnf += numero(valor);
    log(LOG_RESULTADO, "registra_em_cnf(), tratado como OK.");
    b.situacao_jornada = DIA_ABERTO;
    b.documento_aberto = DOC_CNF;
    marca_alterado();
    return 0;
  }
  char digitos[24], campo[24], totalizador[16];
  int r = escala_valor(valor, digitos, sizeof digitos);
  if (r != 0) return r;
  // The type range is checked after scaling, so a decimals failure is reported before an
  // out-of-range type.
  if (tipo > 20) return FALHA_ARGUMENTO;
  r = abre_porta();
  if (r != 0) return r;
  std::snprintf(totalizador, sizeof totalizador, "%u", tipo);
  const size_t n = std::strlen(digitos);
  if (!scu()) {
    // The first family takes 11 digits plus the decimals count, SCU models take 13. Longer values
    // are refused, and shorter ones are left-padded with zeros.
    if (n > 11) return FALHA_ARGUMENTO;
    zeros_a_esquerda(campo, digitos, 11);
    const unsigned casas = static_cast<unsigned>(casas_preco());
    log(LOG_ENTRADA, "EPSON_NaoFiscal_Vender_Item(%s;%s;%u)...", totalizador, campo, casas);
    r = chama(fn::VenderItemNaoFiscal, static_cast<const char *>(totalizador), static_cast<const char *>(campo), casas);
  } else {
    if (n > 13) return FALHA_ARGUMENTO;
    zeros_a_esquerda(campo, digitos, 13);
    log(LOG_ENTRADA, "EPSON_SCU_NaoFiscal_Vender_ItemEX(%s;%s)...", totalizador, campo);
    r = chama(fn::ScuVenderItemNaoFiscal, static_cast<const char *>(totalizador), static_cast<const char *>(campo));
  }
  if (r == 0) {
    // Once an item has printed, the collected total is cleared.
    b.total_cnf = 0;
    b.situacao_jornada = DIA_ABERTO;
    b.documento_aberto = DOC_CNF;
    marca_alterado();
  }
  return r;
}

// The collected cash movement in one command; the total is scaled for the printer without changing the block,
// so that a replay sends the same amount.
int envia_movimento(const char *mensagem) {
  Bloco &b = bloco();
  // The decimals are read once while unknown. With 2 the total goes as it is, with 3 it gains a
  // digit, and any other count fails before the port opens. For example, a total of 12345 with 3
  // decimals becomes 123450 and is sent as "00000123450".
  if (casas_preco() == 0) le_casas_decimais();
  uint64_t total = b.total_cnf;
  if (casas_preco() == 3) {
    total *= 10;
  } else if (casas_preco() != 2) {
    return FALHA_DECIMAIS;
  }
  int r = abre_porta();
  if (r != 0) return r;
  char digitos[24], campo[24];
  std::snprintf(digitos, sizeof digitos, "%llu", static_cast<unsigned long long>(total));
  const size_t n = std::strlen(digitos);
  if (!scu()) {
    if (n > 11) return FALHA_ARGUMENTO;
    zeros_a_esquerda(campo, digitos, 11);
    const unsigned casas = static_cast<unsigned>(casas_preco());
    // The first family picks a separate function per type and ignores the closing message. SCU
    // sends "2" for bleed, "1" for change fund, and the message.
    if (b.tipo_cnf == CNF_SANGRIA) {
      log(LOG_ENTRADA, "EPSON_NaoFiscal_Sangria(%s;%u)...", campo, casas);
      return chama(fn::Sangria, static_cast<const char *>(campo), casas);
    }
    log(LOG_ENTRADA, "EPSON_NaoFiscal_Fundo_Troco(%s;%u)...", campo, casas);
    return chama(fn::FundoTroco, static_cast<const char *>(campo), casas);
  }
  if (n > 13) return FALHA_ARGUMENTO;
  zeros_a_esquerda(campo, digitos, 13);
  const char *tipo = b.tipo_cnf == CNF_SANGRIA ? "2" : "1";
  log(LOG_ENTRADA, "EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(%s;%s;%s)...", tipo, campo, mensagem);
  return chama(fn::ScuSangriaFundoTroco, tipo, static_cast<const char *>(campo), mensagem);
}

int abre_vinculado() {
  int r = abre_porta();
  if (r != 0) return r;
  fpcomum::esvazia_linhas(driver);
  Abertura a;
  prepara_abertura(&a);
  Bloco &b = bloco();
  r = FALHA_SEM_DOCUMENTO;
  bool aberto = false;
  // Card payments are tried from the last toward the first. Each refused one is dropped from the
  // count and persisted, so a later call does not try it again. When the list is empty, the result
  // is FALHA_SEM_DOCUMENTO.
  while (b.qtd_pagamentos_ccd > 0 && !aberto) {
    const PagamentoCcd &p = b.pagamentos_ccd[b.qtd_pagamentos_ccd - 1];
    char forma[16];
    std::snprintf(forma, sizeof forma, "%d", static_cast<int>(p.forma));
    if (!scu()) {
      // A zero amount ends the whole search with an argument failure and leaves that payment in
      // the list.
      if (numero(p.valor) == 0) return FALHA_ARGUMENTO;
      if (casas_preco() == 0) le_casas_decimais();
      char valor[24];
      const unsigned casas = static_cast<unsigned>(casas_preco());
      // With 2 decimals the stored text is passed as it is; with 3 it is multiplied by 10, for
      // example "2500" becomes "25000".
      if (casas == 2) {
        copia_limitado(valor, p.valor, 13);
      } else {
        std::snprintf(valor, sizeof valor, "%llu", static_cast<unsigned long long>(numero(p.valor) * 10));
      }
      if (casas != 2 && casas != 3) {
        r = FALHA_DECIMAIS;
      } else {
        log(LOG_ENTRADA, "EPSON_NaoFiscal_Abrir_CCD(%s;%s;%u;%s)...", forma, valor, casas, "1");
        r = chama(fn::AbrirCcd, static_cast<const char *>(forma), static_cast<const char *>(valor), casas, "1");
      }
    } else {
      char sequencia[16];
      // SCU gets the payment's 1-based position, which is the count before it is decremented
      // below.
      std::snprintf(sequencia, sizeof sequencia, "%d", static_cast<int>(b.qtd_pagamentos_ccd));
      log(LOG_ENTRADA, "EPSON_SCU_NaoFiscal_Abrir_CCDEX(%s;%s;%s;%s;%s;%s;%s)...", sequencia, forma, "1", "1",
          a.documento14, a.c.nome, a.c.endereco);
      r = chama(fn::ScuAbrirCcd, static_cast<const char *>(sequencia), static_cast<const char *>(forma), "1", "1",
                static_cast<const char *>(a.documento14), static_cast<const char *>(a.c.nome),
                static_cast<const char *>(a.c.endereco));
    }
    if (r != 0 && !falha_de_ligacao(r) && le_estado() == ECFIF_ESTADO_CNF_VINCULADO) {
      log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
      r = 0;
    }
    if (r == 0) {
      aberto = true;
    } else {
      --b.qtd_pagamentos_ccd;
      marca_alterado();
    }
  }
  if (!aberto) return FALHA_SEM_DOCUMENTO;  // no card payment left
  limpa_consumidor();
  // The opened payment leaves the list, and the general payment count drops by one when above
  // zero.
  --b.qtd_pagamentos_ccd;
  if (b.qtd_pagamentos > 0) --b.qtd_pagamentos;
  marca_alterado();
  return 0;
}

// The closing of a linked document or management report after its pending lines.
int fecha_documento(const char *nome, const Funcao &primeira, int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  // The pending lines go first; when they cannot, the document stays open with them, so nothing is lost.
  int r = fpcomum::descarrega_pendentes(driver, [] { return fpcomum::dispara_impressao_linhas(driver); });
  if (r == 0) r = abre_porta();
  if (r == 0) {
    // The first family closes with the function passed in and argument 1. SCU uses one shared
    // close for both document kinds.
    r = scu() ? chama(fn::ScuFecharCcdRg, "1") : chama(primeira, 1);
    if (r == 0) {
      muda_documento(DOC_NENHUM);
    } else {
      const int estado = le_estado();
      // A refusal while the printer is free or the day is closed means nothing is left open, so it
      // counts as closed.
      if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
        log(LOG_FORNECEDOR, "%s()=%d, tratado como OK.", nome, r);
        r = 0;
        muda_documento(DOC_NENHUM);
      }
    }
  }
  log(LOG_FORNECEDOR, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

int copia_do_vinculado(const char *nome, const Funcao &primeira, const Funcao &scu_, int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  // Paper is checked under the paper option before the port opens, so a paper failure also marks
  // the replay.
  int r = verifica_papel(opcoes().papel);
  if (r == 0) r = abre_porta();
  if (r == 0) r = chama(scu() ? scu_ : primeira);
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

int imprime_linha_atributo(const char *texto) {
  const int cols = colunas();
  if (cols < 1) return FALHA_ARGUMENTO;
  const int r = abre_porta();
  if (r != 0) return r;
  // The eight-character prefix is followed by at most colunas() characters, each mapped through
  // ECFIF_ajusta_carac. A null text prints only the prefix.
  char linha[128] = "<AL><AA>";
  int n = static_cast<int>(std::strlen(linha));
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0' && n < 8 + cols; ++p) {
    linha[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  linha[n] = '\0';
  log(LOG_ENTRADA, "EPSON_NaoFiscal_Imprimir_Linha(%s)...", linha);
  int l = chama(fn::ImprimirLinha, static_cast<const char *>(linha));
  // Results 1 and 24 are taken as success here.
  if (l == 1 || l == 24) {
    log(LOG_RESULTADO, "imprime_linha()=%d, tratado como OK.", l);
    l = 0;
  }
  return l;
}

}  // namespace

int imprime_linhas(const char *linhas) {
  int r = abre_porta();
  if (r == 0) r = chama(fn::ImprimirLinhaEx, linhas);
  // Only results 1 and 24 start the recovery; 0 and every other result return directly.
  if (r != 1 && r != 24) return r;
  // The document in course takes no lines: a linked document or a report is closed and a report opened for them.
  const int estado = le_estado();
  int f = 0;
  if (estado == ECFIF_ESTADO_CNF_VINCULADO) {
    f = chama(fn::FecharCcd, 1);
  } else if (estado == ECFIF_ESTADO_RELATORIO) {
    f = chama(fn::FecharRelatorio, 1);
  } else if (estado != ECFIF_ESTADO_DIA_FECHADO && estado != ECFIF_ESTADO_LIVRE) {
    return r;
  }
  // When the close or the report open fails, the first refusal is returned.
  if (f == 0 && ECFIF_abre_relatorio() == 0) r = chama(fn::ImprimirLinhaEx, linhas);
  return r;
}

int pode_reduzir_uma_vez() {
  if (abre_porta() != 0) return 1;
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (!scu()) {
    // Returns 0 only when the answer is read and neither index 64 nor 65 holds '1'. A failed port
    // or query gives 1.
    if (chama(fn::DadosJornada, texto) != 0 || std::strlen(texto) < 66) return 1;
    return texto[64] != '1' && texto[65] != '1' ? 0 : 1;
  }
  if (obter_dados(8, 0, texto) != 0) return 1;
  char campo[16];
  pega_dado_coletado(campo, texto, 1, 0, 30, 9);
  // On SCU models, 0 requires the field to start with neither '1' nor '2'.
  return campo[0] != '1' && campo[0] != '2' ? 0 : 1;
}

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_inicia_cnf(unsigned int tipo) {
  // The shared routine receives this driver's collecting test, its receipt open and its block
  // reset.
  return fpcomum::inicia_cnf(driver, kCampos, tipo, &cnf_de_caixa, &abre_comprovante, &reinicia_cnf);
}

int ECFIF_registra_em_cnf(unsigned int tipo, const char *valor) {
  return fpcomum::registra_em_cnf(driver, kCampos, tipo, valor, &registra_em_cnf);
}

int ECFIF_fim_cnf(void) {
  // With a sale receipt open, the call becomes the end of the sale.
  if (le_estado() == ECFIF_ESTADO_CUPOM) return ECFIF_fim_venda();
  log(LOG_ENTRADA, "fim_cnf()...");
  zera_repeticao();
  char mensagem[2048];
  mensagem_de_fechamento(mensagem);
  Bloco &b = bloco();
  int r = 0;
  const bool movimento = cnf_de_caixa(b.tipo_cnf);
  if (!movimento) {
    r = abre_porta();
    if (r == 0) {
      if (!scu()) {
        // The message call's result is ignored; only the close decides the result.
        chama(fn::ImprimirMensagem, static_cast<const char *>(mensagem));
        r = chama(fn::FecharComprovante, 1);
      } else {
        r = chama(fn::ScuFecharComprovante, "1", static_cast<const char *>(mensagem));
      }
    }
  } else if (b.documento_aberto == DOC_CNF) {
    if (numero(b.valor_operacao) == 0) {
      // Nothing of the movement reached the printer: it is dropped in the block, and no document of the
      // printer is cancelled for it.
      log(LOG_RESULTADO, "fim_cnf_simulado(), tratado como OK.");
      fecha_cnf();
      log(LOG_RESULTADO, "fim_cnf()=%d.", 0);
      return 0;
    }
    r = envia_movimento(mensagem);
  } else {
    log(LOG_RESULTADO, "fim_cnf_simulado(), tratado como OK.");
  }
  log(LOG_RESULTADO, "fim_cnf()=%d.", r);
  if (r == 0) {
    fecha_cnf();
    return 0;
  }
  // A cash movement the printer refused exists only in the block: it stays there to be sent again, neither taken
  // as done nor cancelled at the printer (whose last document is another one).
  const int estado = movimento ? ECFIF_ESTADO_CNF : le_estado();
  // A closed day or a free printer leaves nothing to close, so the block is cleared and success
  // returned.
  if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
    log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
    fecha_cnf();
    return 0;
  }
  // A non-movement receipt still open at the printer is cancelled, and the block is cleared only
  // when the cancel works. The replay is marked either way.
  if (estado == ECFIF_ESTADO_CNF && !movimento && ECFIF_canc_cupom() == 0) fecha_cnf();
  marca_repeticao(REP_FIM_CNF);
  return r;
}

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  zera_repeticao();
  int r = verifica_papel(opcoes().papel);
  if (r == 0) r = abre_vinculado();
  log(LOG_RESULTADO, "cnf_vinculado()=%d.", r);
  if (r != 0) marca_repeticao(REP_CNF_VINCULADO);
  Bloco &b = bloco();
  // The day is marked open and persisted whatever the result.
  b.situacao_jornada = DIA_ABERTO;
  // Only a document that opened: a refused one leaves what the block held (a cash movement being collected).
  if (r == 0) b.documento_aberto = DOC_VINCULADO;
  marca_alterado();
  return r;
}

int ECFIF_fim_cnf_vinc(void) {
  // Each closing entry hands over to the other when the printer shows the other kind of document,
  // so either entry closes whatever is open.
  if (le_estado() == ECFIF_ESTADO_RELATORIO) return ECFIF_fim_relat();
  return fecha_documento("fim_cnf_vinc", fn::FecharCcd, REP_FIM_CNF_VINC);
}

int ECFIF_fim_relat(void) {
  if (le_estado() == ECFIF_ESTADO_CNF_VINCULADO) return ECFIF_fim_cnf_vinc();
  return fecha_documento("fim_relat", fn::FecharRelatorio, REP_FIM_RELAT);
}

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()...");
  const int r = ECFEPSON2_cnfcd_reimpressao();
  log(LOG_RESULTADO, "copia_de_cnf_vinculado()=%d.", r);
  return r;
}

int ECFEPSON2_cnfcd_reimpressao(void) {
  return copia_do_vinculado("cnfcd_reimpressao", fn::ReimprimirCcd, fn::ScuReimprimirCcd, REP_COPIA_DE_CNF_VINCULADO);
}

int ECFEPSON2_cnfcd_segunda_via(void) {
  return copia_do_vinculado("cnfcd_segunda_via", fn::NovaViaCcd, fn::ScuNovaViaCcd, REP_CNFCD_SEGUNDA_VIA);
}

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  zera_repeticao();
  // The type is stored before the port opens, so it is kept even when the open fails.
  bloco().tipo_relatorio = tipo;
  marca_alterado();
  int r = abre_porta();
  if (r == 0) {
    fpcomum::esvazia_linhas(driver);
    char texto[16];
    if (!scu()) {
      std::snprintf(texto, sizeof texto, "%d", tipo);
      r = chama(fn::AbrirRelatorio, static_cast<const char *>(texto));
    } else {
      // SCU formats the type as unsigned, so a negative type is sent as its unsigned value.
      std::snprintf(texto, sizeof texto, "%u", static_cast<unsigned>(tipo));
      r = chama(fn::ScuAbrirRelatorio, static_cast<const char *>(texto));
    }
    if (r == 0) muda_documento(DOC_RELATORIO);
  }
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  if (r != 0) marca_repeticao(REP_C85_ABRIR_RELATORIO);
  return r;
}

int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "abre_relatorio()...");
  int32_t tipo = ECFEPSON2_tipo_relger;
  // The type starts at the default and may be replaced by the shared routine.
  fpcomum::tipo_do_relatorio(&tipo);
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  // Results 1 and 16 count as opened. An argument error is retried once with the default type.
  if (r == 1 || r == 16) {
    log(LOG_FORNECEDOR, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
  } else if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFEPSON2_tipo_relger);
    log(LOG_LIGACAO, "assume padrao: abre_relatorio()=%d.", r);
  }
  return r;
}

int ECFIF_tem_relger(void) { return fpcomum::tem_relger(driver); }

int ECFIF_imprime_linha(const char *texto) {
  // Lines are only collected here and printed when the pending lines are flushed.
  const int r = fpcomum::acumula_linha(driver, texto);
  log(LOG_FORNECEDOR, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_imprime_expandido(const char *texto) {
  // The pending lines go first; when they cannot, the expanded line waits too, so that nothing is lost.
  int r = fpcomum::descarrega_pendentes(driver, [] { return fpcomum::dispara_impressao_linhas(driver); });
  if (r == 0) r = imprime_linha_atributo(texto);
  log(LOG_FORNECEDOR, "imprime_expandido(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  const int estado = le_estado();
  // Outside a linked document or report, spacing is skipped and succeeds.
  if (estado != ECFIF_ESTADO_CNF_VINCULADO && estado != ECFIF_ESTADO_RELATORIO) {
    log(LOG_RESULTADO, "espaceja(%d), tratado como OK.", linhas);
    return 0;
  }
  int r = 0;
  // A count below 1 means three blank lines followed by the cut. For example, espaceja(0) feeds 3
  // lines and cuts, while espaceja(2) feeds 2 lines without a cut.
  const int n = linhas < 1 ? 3 : linhas;
  for (int i = 0; i < n && r == 0; ++i) r = ECFIF_imprime_linha(nullptr);
  if (r == 0 && linhas < 1) {
    // The cut waits for the lines it would otherwise cut off.
    r = fpcomum::descarrega_pendentes(driver, [] { return fpcomum::dispara_impressao_linhas(driver); });
    if (r == 0 && opcoes().desativa_corte == 0) {
      int c = abre_porta();
      if (c == 0) c = chama(scu() ? fn::ScuCortarPapel : fn::CortarPapel);
      // A failed cut is logged and does not change the result.
      if (c != 0) log(LOG_FORNECEDOR, "aciona_guilhotina()=%d, tratado como OK.", c);
    }
  }
  log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)...", ou_null(texto));
  // Only a null text is rejected; the text is not sent anywhere.
  const int r = texto == nullptr ? ECFIF_ERRO_ARGUMENTO : 0;
  log(LOG_RESULTADO, "id_aplicacao()=%d.", r);
  return r;
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }

int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }

}  // extern "C"
