// The KQV driver's documents other than the sale receipt: the non-fiscal receipt, the linked credit/debit receipt
// and its copies, the management report, the free text lines buffered into one print, expanded lines, blank lines
// with paper advance and cut, authentication of an inserted document, the cash drawer.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"

namespace kqv {

namespace {

constexpr int kLimiteLinhas = 491;   // buffered characters before a new line must wait for a print
constexpr int kAutenticaAte = 48;
constexpr int kSemAutenticacao = 61;

bool imprimindo_linhas = false;

bool autentica(int32_t modelo) {
  return modelo == 2 || modelo == 4 || modelo == 9 || modelo == 11 || modelo == 14 || modelo == 15;
}
bool corta(int32_t modelo) { return !(modelo == 1 || modelo == 3 || modelo == 8 || modelo == 13); }

void aviso_de_falha() {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
  espera_segundos(5);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// The printer's code of a payment form or non-fiscal totalizer the application numbers.
long codigo_da_impressora(long numero) { return opcoes().indice_zero != 0 ? numero - 1 : numero; }

// The opening of a non-fiscal receipt: the code kept for the replay, the consumer's items when one is given (not
// on models 1 and 2).
int inicia_cnf(uint32_t codigo, const char *identificacao, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "inicia_cnf(%u)...", codigo);
  zera_repeticao();
  bloco().codigo_cnf = static_cast<int32_t>(codigo);
  marca_alterado();
  const int r = abre_documento("inicia_cnf", "AbreCupomNaoFiscal", 5, DOC_CNF, identificacao, nome, endereco);
  return termina("inicia_cnf", r, REP_INICIA_CNF);
}

// "AbreCreditoDebito" for the payment form the application numbers.
int abre_credito_debito(long forma, int parcelas, const char *coo, const char *valor) {
  const long codigo = codigo_da_impressora(forma);
  if (codigo < 0 || codigo > 15 || valor == nullptr) return FALHA_ARGUMENTO;
  char campo_coo[8];
  char *cursor = campo_coo;
  fpcomum::formata_campo(&cursor, coo != nullptr ? coo : "", fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA |
                                                                 fpcomum::CAMPO_COMPLETO, 6, 0);
  char campo[16];
  campo_valor(campo, valor);
  char argumentos[96];
  std::snprintf(argumentos, sizeof argumentos, "CodMeioPagamento=%02ld COO=%s NumParcelas=%02d Valor=%s", codigo,
                campo_coo, parcelas % 100, campo);
  return executa("AbreCreditoDebito", argumentos);
}

void vinculado_aberto() {
  bloco().dia = DIA_VISTO_ABERTO;
  muda_documento(DOC_VINCULADO);
}

void retira_vinculavel_mais_novo() {
  Bloco &b = bloco();
  if (b.qtd_vinculaveis == 0) return;
  --b.qtd_vinculaveis;
  std::memset(&b.vinculaveis[b.qtd_vinculaveis], 0, sizeof(Vinculavel));
  marca_alterado();
}

void esvazia_linhas() {
  bloco().linhas[0] = '\0';
  marca_alterado();
}

// The closing of a linked receipt or a report: the buffered lines first (a failed print keeps them and stops the
// closing, so that nothing is lost and the closing can be tried again), then "EncerraDocumento".
int fecha_documento(const char *nome, int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  int r = dispara_impressao_linhas();
  if (r == 0) {
    r = executa("EncerraDocumento");
    if (r != 0) {
      const uint8_t e = estado_do_ecf();
      if (e == 1 || e == 2) {
        log(LOG_FALHA, "%s()=%d, tratado como OK.", nome, r);
        r = 0;
      }
    }
    if (r == 0) muda_documento(DOC_NENHUM);
  }
  log(LOG_FALHA, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

// The expanded line: on model 1 between the printer's double-width escapes, half the columns; on the others each
// character followed by a blank.
std::string texto_expandido(const char *texto) {
  std::string t = "TextoLivre=\"";
  const char *p = texto != nullptr ? texto : "";
  const int colunas = ECFKQV_colunas_ecf;
  if (ECFKQV_modelo_ecf == 1) {
    t += "\\x1B!\\x20";
    for (int i = 0; i < colunas / 2; ++i) {
      const char c = *p != '\0' ? *p++ : ' ';
      t += c == '"' ? ' ' : c;
    }
    t += "\\x1B!\\x00";
  } else {
    for (int i = 0; i < colunas && *p != '\0'; ++i, ++p) {
      t += *p == '\\' ? std::string("\\\\") : std::string(1, *p == '"' ? ' ' : *p);
      t += ' ';
    }
  }
  return t + "\"";
}

// Outside a document: the paper advanced (not on models 5 and 10, nor with SEM_AVANCAR_FORCADO); a failure is
// only logged.
void avanca_fora_de_documento() {
  if (opcoes().sem_avancar_forcado == 0 && ECFKQV_modelo_ecf != 5 && ECFKQV_modelo_ecf != 10) {
    const int32_t m = ECFKQV_modelo_ecf;
    const int r = avanca_papel(m == 6 || m == 7 || m == 11 || m == 12 ? 180 : 120);
    if (r != 0) log(LOG_FALHA, "avanca_papel()=%d, tratado como OK.", r);
  }
}

void aciona_guilhotina() {
  if (!corta(ECFKQV_modelo_ecf)) {
    log(LOG_FALHA, "aciona_guilhotina(), tratado como OK.");
    return;
  }
  const int r = executa("CortaPapel", "TipoCorte=1");
  if (r != 0) log(LOG_FALHA, "aciona_guilhotina()=%d, tratado como OK.", r);
}

}  // namespace

int bufferiza_linha(const char *texto) {
  const int colunas = ECFKQV_colunas_ecf;
  if (colunas == 0) return FALHA_ARGUMENTO;
  const char *t = texto != nullptr ? texto : "";
  Bloco &b = bloco();
  if (static_cast<int>(std::strlen(t) + std::strlen(b.linhas)) + 2 > kLimiteLinhas) {
    // A print that fails keeps the lines: the new one waits, and the failure is the caller's.
    const int r = dispara_impressao_linhas();
    if (r != 0) return r;
  }
  size_t n = std::strlen(b.linhas);
  const size_t antes = n;
  int copiados = 0;
  const char *p = t;
  for (; *p != '\0' && copiados < colunas && static_cast<int>(antes) + copiados < kLimiteLinhas + 1; ++p, ++copiados) {
    if (*p == '\\') b.linhas[n++] = '\\';
    b.linhas[n++] = *p == '"' ? ' ' : *p;
  }
  if (*p == '\0' && copiados < colunas) b.linhas[n++] = '\n';
  b.linhas[n] = '\0';
  marca_alterado();
  return 0;
}

int dispara_impressao_linhas() {
  Bloco &b = bloco();
  if (b.linhas[0] == '\0' || imprimindo_linhas) return 0;
  imprimindo_linhas = true;
  const std::string argumentos = std::string("TextoLivre=\"") + b.linhas + "\"";
  int r = executa("ImprimeTexto", argumentos.c_str());
  if (r == FALHA_GERAL || r == 24) {
    // Lines outside a document go to a management report.
    const uint8_t e = estado_do_ecf();
    if ((e == 1 || e == 2) && ECFIF_abre_relatorio() == 0) r = executa("ImprimeTexto", argumentos.c_str());
  }
  imprimindo_linhas = false;
  if (r == 0) {
    esvazia_linhas();
  } else if (r == FALHA_GERAL || r == 24) {
    log(LOG_RESULTADO, "dispara_impressao_linhas()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

// Waits for a document in the slot: notice 2 while it is missing; a sensor that cannot be read ends the wait
// after notice 3. The notice is cleared at the end when asked.
void espera_documento(bool limpa) {
  for (;;) {
    if (le_sensor_autenticacao() != 0) {
      aviso_de_falha();
      break;
    }
    if (flag_do_indicador() == '1') break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
    espera_segundos(1);
  }
  if (limpa) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// Waits for the document to be taken out: notice 1 while it is there.
void espera_retirada() {
  for (;;) {
    if (le_sensor_autenticacao() != 0) {
      aviso_de_falha();
      break;
    }
    if (flag_do_indicador() != '1') break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    espera_segundos(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// After a document was printed in the slot: model 11 ejects it; the others give the operator time.
void libera_documento(int segundos) {
  if (ECFKQV_modelo_ecf == 11) {
    espera_segundos(1);
    executa("ExpulsaDocumento");
  } else {
    espera_segundos(segundos);
  }
}

void avisa_falha_da_impressora() { aviso_de_falha(); }

}  // namespace kqv

using namespace kqv;

extern "C" {

// ---- Non-fiscal receipt -----------------------------------------------------------------------------------------

int ECFIF_inicia_cnf(unsigned int totalizador) {
  const Bloco &b = bloco();
  const std::string identificacao = b.cons_identificacao, nome = b.cons_nome, endereco = b.cons_endereco;
  return inicia_cnf(totalizador, identificacao.c_str(), nome.c_str(), endereco.c_str());
}

int ECFKQV_inicia_cnf(unsigned int totalizador, const char *identificacao, const char *nome, const char *endereco) {
  return inicia_cnf(totalizador, identificacao, nome, endereco);
}

int ECFKQV_registra_em_cnf(unsigned int totalizador, const char *valor) {
  log(LOG_ENTRADA, "registra_em_cnf(%u,%s)...", totalizador, ou_null(valor));
  zera_repeticao();
  Bloco &b = bloco();
  b.codigo_cnf = static_cast<int32_t>(totalizador);
  guarda(b.valor, sizeof b.valor, valor);
  marca_alterado();
  const long codigo = codigo_da_impressora(static_cast<long>(totalizador));
  int r = FALHA_ARGUMENTO;
  if (!valor_zero(valor) && codigo >= 0 && codigo <= 15) {
    char campo[16];
    campo_valor(campo, valor);
    char argumentos[48];
    std::snprintf(argumentos, sizeof argumentos, "CodNaoFiscal=%02ld Valor=%s", codigo, campo);
    r = executa("EmiteItemNaoFiscal", argumentos);
  }
  return termina("registra_em_cnf", r, REP_REGISTRA_EM_CNF);
}

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  return ECFKQV_registra_em_cnf(totalizador, valor);
}

int ECFIF_fim_cnf(void) {
  log(LOG_ENTRADA, "fim_cnf()...");
  zera_repeticao();
  int r = fecha_com_linhas_guardadas();
  if (r == 0) {
    fechamento_feito();
  } else {
    const uint8_t e = estado_do_ecf();
    if (e == 1 || e == 2) {
      log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
      r = 0;
      fechamento_feito();
    } else if (e == 4 && ECFIF_canc_cupom() == 0) {
      // The printer cannot close it: cancelled, and the closing's failure stands.
      fechamento_feito();
    }
  }
  return termina("fim_cnf", r, REP_FIM_CNF);
}

// ---- Linked receipt ---------------------------------------------------------------------------------------------

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  zera_repeticao();
  esvazia_linhas();
  Bloco &b = bloco();
  int r = FALHA_GERAL;
  while (b.qtd_vinculaveis > 0) {
    const Vinculavel v = b.vinculaveis[b.qtd_vinculaveis - 1];
    const long forma = opcoes().indice_zero != 0 ? v.forma + 1L : v.forma;
    r = abre_credito_debito(forma, 1, v.coo, v.valor);
    if (r != 0 && estado_do_ecf() == 5) {
      log(LOG_FALHA, "cnf_vinculado()=%d, tratado como OK.", r);
      r = 0;
    }
    if (r == 0) {
      retira_vinculavel_mais_novo();
      vinculado_aberto();
      break;
    }
    // The printer failing keeps the payment for ECFIF_repete; a refusal of this one tries the one before.
    if (r == FALHA_TEMPO || r == FALHA_MODELO) break;
    retira_vinculavel_mais_novo();
    r = FALHA_GERAL;
  }
  return termina("cnf_vinculado", r, REP_CNF_VINCULADO);
}

int ECFKQV_cnfcd_abertura(unsigned int forma, int parcelas, const char *coo, const char *valor) {
  log(LOG_ENTRADA, "cnf_vinculado(%u,%d,%s,%s)...", forma, parcelas, ou_null(coo), ou_null(valor));
  zera_repeticao();
  esvazia_linhas();
  int r = abre_credito_debito(static_cast<long>(forma), parcelas, coo, valor);
  if (r != 0 && r != FALHA_ARGUMENTO && estado_do_ecf() == 5) {
    log(LOG_FALHA, "cnf_vinculado()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) {
    retira_vinculavel_mais_novo();
    vinculado_aberto();
  }
  return termina("cnf_vinculado", r, REP_CNF_VINCULADO);
}

int ECFIF_fim_cnf_vinc(void) { return fecha_documento("fim_cnf_vinc", REP_FIM_CNF_VINC); }
int ECFIF_fim_relat(void) { return fecha_documento("fim_relat", REP_FIM_RELAT); }

int ECFKQV_cnfcd_reimpressao(void) {
  log(LOG_ENTRADA, "cnfcd_reimpressao()...");
  zera_repeticao();
  return termina("cnfcd_reimpressao", executa("ReimprimeViaCreditoDebito"), REP_CNFCD_REIMPRESSAO);
}

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()...");
  const int r = ECFKQV_cnfcd_reimpressao();
  log(LOG_RESULTADO, "copia_de_cnf_vinculado()=%d.", r);
  return r;
}

int ECFKQV_cnfcd_segunda_via(void) {
  log(LOG_ENTRADA, "cnfcd_segunda_via()...");
  zera_repeticao();
  return termina("cnfcd_segunda_via", executa("EmiteViaCreditoDebito"), REP_CNFCD_SEGUNDA_VIA);
}

// ---- Management report --------------------------------------------------------------------------------------------

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  zera_repeticao();
  Bloco &b = bloco();
  b.tipo_relatorio = tipo;
  b.linhas[0] = '\0';
  marca_alterado();
  char argumentos[24];
  std::snprintf(argumentos, sizeof argumentos, "CodGerencial=%02d", (tipo % 100 + 100) % 100);
  const int r = executa("AbreGerencial", argumentos);
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  if (r != 0) marca_repeticao(REP_C85_ABRIR_RELATORIO);
  return r;
}

int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "abre_relatorio()...");
  zera_repeticao();
  int32_t tipo = 0;
  if (fpcomum::le_numero_de_arquivo("ZRELATG.TMP", 2, &tipo) == 0) tipo = ECFKQV_tipo_relger;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  if (r == FALHA_GERAL || r == FALHA_DIA || r == 18) {
    log(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    zera_repeticao();
    r = 0;
  } else if (r == FALHA_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFKQV_tipo_relger);
    log(LOG_DETALHE, "assume padrao: abre_relatorio()=%d.", r);
  } else if (r == FALHA_TEMPO || r == FALHA_MODELO) {
    aviso_de_falha();
  }
  return r;
}

// ---- Printing -------------------------------------------------------------------------------------------------------

int ECFIF_imprime_linha(const char *texto) {
  const int r = bufferiza_linha(texto);
  log(LOG_FALHA, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_imprime_expandido(const char *texto) {
  int r = ECFKQV_colunas_ecf == 0 ? FALHA_ARGUMENTO : dispara_impressao_linhas();
  if (r == 0) r = executa("ImprimeTexto", texto_expandido(texto).c_str());
  log(LOG_FALHA, "imprime_expandido(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  uint8_t e = 0;
  const bool lido = le_estado(&e) == 0;
  int r = 0;
  if (lido && e != 5 && e != 9) {
    if (linhas >= 1 || (e != 1 && e != 2)) {
      log(LOG_RESULTADO, "espaceja(%d), tratado como OK.", linhas);
      return 0;
    }
    avanca_fora_de_documento();
    aciona_guilhotina();
  } else {
    const bool exato = opcoes().sem_avancar_forcado != 0 && corta(ECFKQV_modelo_ecf);
    const int n = linhas >= 1 || exato ? linhas : 4;
    for (int i = 0; i < n && r == 0; ++i) r = bufferiza_linha("");
    if (linhas < 1 && r == 0) {
      // A print that fails keeps the lines for the next one, and nothing is cut.
      r = dispara_impressao_linhas();
      if (r == 0) aciona_guilhotina();
    }
  }
  log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%s)...", ou_null(texto));
  if (!autentica(ECFKQV_modelo_ecf)) {
    log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", kSemAutenticacao);
    return 0;
  }
  espera_documento(true);
  char filtrado[kAutenticaAte + 1] = {};
  fpcomum::filtra_texto_autenticacao(filtrado, texto, kAutenticaAte);
  const std::string argumentos =
      std::string("SentidoInsercao=0 TempoEspera=30 TextoAutenticacao=\"") + filtrado + "\"";
  const int r = executa("ImprimeAutenticacao", argumentos.c_str());
  if (r != 0) {
    aviso_de_falha();
  } else {
    log(LOG_RESULTADO, "autenticacao()=%d.", r);
  }
  libera_documento(3);
  espera_retirada();
  if (r != 0) log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
  return 0;
}

int ECFIF_abre_gaveta(void) {
  log(LOG_ENTRADA, "abre_gaveta()...");
  zera_repeticao();
  return termina("abre_gaveta", executa("AbreGaveta"), REP_ABRE_GAVETA);
}

int ECFIF_permite_imprimir_codbarras(void) {
  log(LOG_ENTRADA, "permite_imprimir_codbarras().");
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  log(LOG_ENTRADA, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  log(LOG_RESULTADO, "imprime_codbarras()=%d.", ECFIF_NAO_SUPORTADO);
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
