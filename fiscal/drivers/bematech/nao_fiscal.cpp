// Non-fiscal receipts: the opening for one totalizer, the closing (on the printer, or the whole receipt in one
// vendor command for the single-command totalizers) and the names of the printer's non-fiscal totalizers.
#include <cstdio>
#include <cstring>

#include "documentos_internal.h"

namespace bema {

namespace {

using fpcomum::ou_null;

// Each totalizer name takes 20 characters in the table read by ECFIF_le_cnf, so entry i starts at
// i * 20.
constexpr int kTamNomeTotalizador = 20;
// At most 16 name characters are copied. This is also the width of the payment description used by
// the single-command closings.
constexpr int kLetrasDoNome = 16;
// An extended status after which ECFIF_fim_cnf treats a failed closing as done. It is consulted
// only on non-first-generation models.
constexpr int32_t kStatusJaFechado = 66;

// Starts a fresh non-fiscal receipt in the block: amount, paid sum and payments list emptied, the
// day marked open and the document set to DOC_CNF, then the block flagged as changed.
void bookkeeping_da_abertura() {
  Bloco &b = bloco();
  std::memset(b.valor, 0, sizeof b.valor);
  b.pago = 0;
  std::memset(b.pagamentos, 0, sizeof b.pagamentos);
  b.n_pagamentos = 0;
  b.dia = DIA_ABERTO;
  b.documento = DOC_CNF;
  marca_alterado();
}

// Called only after the receipt is open, once abre_no_impressor has used the formatted
// identification.
void limpa_consumidor() { ECFIF_identifica_consumidor(0, nullptr); }

// *recusou tells a refusal of the printer from a failure to reach it.
int abre_no_impressor(bool *recusou) {
  *recusou = false;
  // *recusou stays false on a port failure, on first-generation models and when the function
  // cannot be loaded. Only the vendor call's own result sets it.
  int r = abre_porta();
  if (r != 0) return r;
  if (primeira_geracao()) return ECFIF_NAO_SUPORTADO;
  Consumidor c;
  consumidor_formatado(&c);
  const Funcao f = mp4200() ? Funcao{S_ABRE_RECEBIMENTO_NAO_FISCAL_CV0909, "Bematech_FI_AbreRecebimentoNaoFiscalCV0909"}
                            : Funcao{S_ABRE_RECEBIMENTO_NAO_FISCAL_MFD, "Bematech_FI_AbreRecebimentoNaoFiscalMFD"};
  log(LOG_ENTRADA, "%s(%s;%s;%s)...", f.nome, c.documento, c.nome, c.endereco);
  FnConstTexto3 abre;
  r = pega_funcao(&abre, f.slot, f.nome);
  if (r != 0) return r;
  r = mapeia_resultado(abre(c.documento, c.nome, c.endereco), f.nome);
  *recusou = r != 0;
  return r;
}

// The payment description of the single-command closings: 16 characters at most, trailing blanks removed.
void descricao_do_pagamento(char *saida) {
  char *cursor = saida;
  // formata_campo writes through the cursor at a width of 16. The trailing blanks it pads with are
  // then cut.
  fpcomum::formata_campo(&cursor, bloco().ultima_forma, fpcomum::CAMPO_COMPLETO, kLetrasDoNome, 0);
  fpcomum::tira_brancos_finais(saida);
}

int fecha_comando_unico(const char *mensagem) {
  const Bloco &b = bloco();
  // Nothing of this receipt reached the printer: with no amount there is nothing to print or cancel (a
  // cancellation would hit the last sale receipt instead).
  if (!valor_nao_zero(b.valor)) return 0;
  int r = abre_porta();
  if (r != 0) return r;
  const uint32_t t = b.totalizador;
  // The last two decimal digits of the totalizer: 7 gives "07" and 123 gives "23".
  char numero[3] = {static_cast<char>('0' + (t / 10) % 10), static_cast<char>('0' + t % 10), '\0'};
  char quantia[16], forma[kLetrasDoNome + 1];
  valor_do_fornecedor(quantia, b.valor);
  descricao_do_pagamento(forma);
  if (mp4200()) {
    // On the MP-4200 only totalizers 1 and 2 close in one command: 2 by sangria and 1 by
    // suprimento, each with the closing message.
    if (t != 1 && t != 2) return ECFIF_NAO_SUPORTADO;
    const Funcao f = t == 2 ? Funcao{S_SANGRIA_CV0909, "Bematech_FI_SangriaCV0909"}
                            : Funcao{S_SUPRIMENTO_CV0909, "Bematech_FI_SuprimentoCV0909"};
    FnConstTexto2 comando;
    r = pega_funcao(&comando, f.slot, f.nome);
    if (r != 0) return r;
    return mapeia_resultado(comando(quantia, mensagem), f.nome);
  }
  // On the other models, 29 and 52 take the amount only, and 30 and 51 take the amount and the
  // payment description. Every other totalizer goes through RecebimentoNaoFiscal with its
  // two-digit number.
  if (t == 29 || t == 52) {
    FnConstTexto sangria;
    r = pega_funcao(&sangria, S_SANGRIA, "Bematech_FI_Sangria");
    if (r != 0) return r;
    return mapeia_resultado(sangria(quantia), "Bematech_FI_Sangria");
  }
  if (t == 30 || t == 51) {
    FnConstTexto2 suprimento;
    r = pega_funcao(&suprimento, S_SUPRIMENTO, "Bematech_FI_Suprimento");
    if (r != 0) return r;
    return mapeia_resultado(suprimento(quantia, forma), "Bematech_FI_Suprimento");
  }
  FnConstTexto3 recebimento;
  r = pega_funcao(&recebimento, S_RECEBIMENTO_NAO_FISCAL, "Bematech_FI_RecebimentoNaoFiscal");
  if (r != 0) return r;
  return mapeia_resultado(recebimento(numero, quantia, forma), "Bematech_FI_RecebimentoNaoFiscal");
}

// Closes a receipt opened on the printer. The MP-4200 call takes the message and 1; the others
// take the message only. First-generation models are unsupported.
int fecha_no_impressor(const char *mensagem) {
  const int r = abre_porta();
  if (r != 0) return r;
  if (primeira_geracao()) return ECFIF_NAO_SUPORTADO;
  if (mp4200()) {
    using FnFechaCV0909 = int (*)(const char *, int);
    FnFechaCV0909 fecha;
    const int b = pega_funcao(&fecha, S_FECHA_RECEBIMENTO_NAO_FISCAL_CV0909, "Bematech_FI_FechaRecebimentoNaoFiscalCV0909");
    if (b != 0) return b;
    return mapeia_resultado(fecha(mensagem, 1), "Bematech_FI_FechaRecebimentoNaoFiscalCV0909");
  }
  FnConstTexto fecha;
  const int b = pega_funcao(&fecha, S_FECHA_RECEBIMENTO_NAO_FISCAL_MFD, "Bematech_FI_FechaRecebimentoNaoFiscalMFD");
  if (b != 0) return b;
  return mapeia_resultado(fecha(mensagem), "Bematech_FI_FechaRecebimentoNaoFiscalMFD");
}

// Clears the 8 publicity lines, the amount and the document. The paid sum and the payments list
// are left as they are.
void encerra_no_bloco() {
  Bloco &b = bloco();
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(b.publicidade), 8);
  std::memset(b.valor, 0, sizeof b.valor);
  b.documento = DOC_NENHUM;
  marca_alterado();
}

// The totalizer table of the model group: how many entries may be asked for, and the function that reads it.
struct TabelaDeTotalizadores {
  // Indexes from 0 up to entradas - 1 are accepted by ECFIF_le_cnf.
  int entradas;
  Funcao funcao;
};

TabelaDeTotalizadores tabela_de_totalizadores() {
  // First-generation models have 9 entries and the others 30. ECFIF_le_cnf's buffer of 30 * 20 +
  // 64 holds the larger table.
  if (primeira_geracao()) return {9, {S_VERIFICA_TOTALIZADORES_NAO_FISCAIS, "Bematech_FI_VerificaTotalizadoresNaoFiscais"}};
  if (mp4200()) {
    return {30, {S_VERIFICA_TOTALIZADORES_NAO_FISCAIS_CV0909, "Bematech_FI_VerificaTotalizadoresNaoFiscaisCV0909"}};
  }
  return {30, {S_VERIFICA_TOTALIZADORES_NAO_FISCAIS_MFD, "Bematech_FI_VerificaTotalizadoresNaoFiscaisMFD"}};
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_inicia_cnf(unsigned int totalizador) {
  log(LOG_ENTRADA, "inicia_cnf(%u)...", totalizador);
  zera_repeticao();
  // The totalizer is stored and flagged before any check, so it stays in the block even when the
  // start fails and is marked for replay.
  bloco().totalizador = totalizador;
  marca_alterado();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r != 0) {
    log(LOG_RESULTADO, "inicia_cnf()=%d.", r);
    marca_repeticao(REP_INICIA_CNF);
    return r;
  }
  // A single-command totalizer opens nothing on the printer. Only the block is set up, and
  // fecha_comando_unico prints the whole receipt at closing.
  if (totalizador_comando_unico(totalizador)) {
    limpa_consumidor();
    log(LOG_RESULTADO, "inicia_cnf(%u)=%d.", totalizador, 0);
    bookkeeping_da_abertura();
    return 0;
  }
  bool recusou = false;
  r = abre_no_impressor(&recusou);
  // Only a refusal by the printer is retried this way. If the printer then reports a non-fiscal
  // receipt open, the start counts as done.
  if (recusou) {
    uint8_t estado = 0;
    if (ECFIF_le_estado_do_ecf(&estado) == 0 && estado == ECFIF_ESTADO_CNF) {
      log(LOG_RESULTADO, "inicia_cnf()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  if (r == 0) {
    limpa_consumidor();
    bookkeeping_da_abertura();
  }
  log(LOG_RESULTADO, "inicia_cnf(%u)=%d.", totalizador, r);
  if (r != 0) marca_repeticao(REP_INICIA_CNF);
  return r;
}

int ECFIF_fim_cnf(void) {
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  // A sale receipt on the printer is closed by ECFIF_fim_venda instead. A failed state read leaves
  // estado 0 and continues here.
  if (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO || estado == ECFIF_ESTADO_INCERTO) {
    return ECFIF_fim_venda();
  }
  log(LOG_ENTRADA, "fim_cnf()...");
  zera_repeticao();
  char mensagem[kTamMensagem];
  mensagem_de_fechamento(mensagem);
  Bloco &b = bloco();
  int r;
  const bool unico = totalizador_comando_unico(b.totalizador);
  if (unico) {
    // The block shows no non-fiscal receipt started, so nothing was opened and there is nothing to
    // close.
    if (b.documento != DOC_CNF) {
      log(LOG_RESULTADO, "fim_cnf_simulado(), tratado como OK.");
      r = 0;
    } else {
      r = fecha_comando_unico(mensagem);
    }
  } else {
    r = fecha_no_impressor(mensagem);
  }
  log(LOG_RESULTADO, "fim_cnf()=%d.", r);
  if (r == 0) {
    encerra_no_bloco();
    return 0;
  }
  if (!primeira_geracao() && ultimo_status_estendido() == kStatusJaFechado) {
    log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
    encerra_no_bloco();
    return 0;
  }
  estado = 0;
  // If the state cannot be read, the failure is kept and marked for replay.
  if (ECFIF_le_estado_do_ecf(&estado) == 0) {
    if (estado == ECFIF_ESTADO_CNF) {
      // A receipt left open on the printer would block the till: cancel it, and still report the failed
      // closing. A single-command receipt is open only in the block, and stays there for the replay.
      if (!unico && ECFIF_canc_cupom() == 0) encerra_no_bloco();
    } else if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE || estado == ECFIF_ESTADO_RZ_FEITA ||
               estado == ECFIF_ESTADO_INCERTO) {
      log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
      encerra_no_bloco();
      return 0;
    }
  }
  marca_repeticao(REP_FIM_CNF);
  return r;
}

// registro gets byte 0 set to 2 and the name from byte 1 on, up to 16 characters plus the
// terminator, so it needs at least 18 bytes.
int ECFIF_le_cnf(int indice, void *registro) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, "le_cnf(%d):", indice);
  int r = abre_porta();
  char tabela[30 * 20 + 64];
  if (r == 0) {
    const TabelaDeTotalizadores t = tabela_de_totalizadores();
    if (indice < 0 || indice >= t.entradas) {
      // An out-of-range index returns 19 without reading the table.
      r = 19;
    } else {
      std::memset(tabela, 0, sizeof tabela);
      FnTexto le;
      r = pega_funcao(&le, t.funcao.slot, t.funcao.nome);
      if (r == 0) r = mapeia_resultado(le(tabela), t.funcao.nome);
    }
  }
  if (r != 0) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
    return r;
  }
  uint8_t *saida = static_cast<uint8_t *>(registro);
  char *nome = reinterpret_cast<char *>(saida + 1);
  saida[0] = 2;
  nome[0] = '\0';
  const char *entrada = tabela + indice * kTamNomeTotalizador;
  // An entry that starts blank or empty, or has a blank second character, yields an empty name and
  // still returns 0.
  if (entrada[0] != ' ' && entrada[0] != '\0' && entrada[1] != ' ') {
    int n = 0;
    while (n < kLetrasDoNome && entrada[n] != '\0') {
      nome[n] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(entrada[n])));
      ++n;
    }
    nome[n] = '\0';
  }
  log(LOG_RESULTADO, "%s [%s]", prefixo, nome[0] != '\0' ? nome : "(null)");
  return 0;
}

int ECFIF_inicio_nao_icms(void) {
  log(LOG_ENTRADA, "inicio_nao_icms()");
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_final_nao_icms(void) {
  log(LOG_ENTRADA, "final_nao_icms()");
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
