// Documents outside the sale receipt: non-fiscal receipts (withdrawals and supplies kept by the driver and sent
// in one command at the closing), the linked credit/debit receipt and its copies, management reports, report
// lines, expanded lines, line feeds with the paper cut, and the application's text.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "daruma_internal.h"
#include "pvfpbase.h"

namespace daruma {

namespace {

constexpr int kTamMensagem = 557;
constexpr int kLarguraValor = 11;
constexpr int kTamIdAplicacao = 42;
constexpr int kSemCopia = 15;   // the printer keeps no application text

bool cnf_de_caixa(int32_t forma) { return forma == CNF_SANGRIA || forma == CNF_SUPRIMENTO; }

bool repete_fechamento(int r) { return r == 37 || r == 39 || r == 40 || r == 41 || r == 43; }

int descarrega() {
  return fpcomum::descarrega_pendentes(driver, [] { return fpcomum::dispara_impressao_linhas(driver); });
}

// The non-fiscal receipt begins: the driver's fields of the document and the day.
void reinicia_cnf() {
  Bloco &b = bloco();
  b.valor_operacao[0] = '\0';
  b.soma_cnf = 0;
  std::memset(b.pagamentos, 0, sizeof b.pagamentos);
  b.qtd_pagamentos = 0;
  b.situacao_jornada = DIA_ABERTO;
  b.documento_aberto = DOC_CNF;
  marca_alterado();
}

void fecha_cnf() {
  bloco().soma_cnf = 0;
  fpcomum::limpa_fechamento(driver, kCampos);
}

int abre_comprovante() {
  int r = conecta();
  if (r != 0) return r;
  const Consumidor &b = bloco().consumidor;
  Consumidor c;
  fpcomum::formata_consumidor(c.documento, c.nome, c.endereco, b.documento[0] != '\0' ? b.documento : nullptr,
                              b.nome[0] != '\0' ? b.nome : nullptr, b.endereco[0] != '\0' ? b.endereco : nullptr);
  if (b.documento[0] != '\0') {
    log(LOG_ENTRADA, "iCNFAbrir_ECF_Daruma(%s;%s;%s)...", c.documento, c.nome, c.endereco);
    r = chama(fn::CNFAbrir, static_cast<const char *>(c.documento), static_cast<const char *>(c.nome),
              static_cast<const char *>(c.endereco));
  } else {
    r = chama(fn::CNFAbrirPadrao);
  }
  if (r != 0 && !falha_de_ligacao(r) && le_estado() == ECFIF_ESTADO_CNF) {
    log(LOG_RESULTADO, "inicia_cnf()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int registra_em_cnf(unsigned forma, const char *valor) {
  Bloco &b = bloco();
  if (numero(valor) == 0) return FALHA_ARGUMENTO;
  if (b.documento_aberto != DOC_CNF) return FALHA_SEM_DOCUMENTO;
  if (cnf_de_caixa(static_cast<int32_t>(forma))) {
    b.soma_cnf += numero(valor);
    log(LOG_RESULTADO, "registra_em_cnf(), tratado como OK.");
    b.situacao_jornada = DIA_ABERTO;
    b.documento_aberto = DOC_CNF;
    marca_alterado();
    return 0;
  }
  char digitos[24];
  int casas = 2;
  int r = escala_valor(Uso::pagamento, valor, digitos, sizeof digitos, &casas);
  if (r != 0) return r;
  char campo[24];
  if (forma > 20 || std::strlen(valor) > 10 || formata_quantia(campo, digitos, kLarguraValor, casas) != 0) {
    return FALHA_ARGUMENTO;
  }
  r = conecta();
  if (r != 0) return r;
  char indice[16];
  std::snprintf(indice, sizeof indice, "%u", forma);
  log(LOG_ENTRADA, "iCNFReceberSemDesc_ECF_Daruma(%s;%s)...", indice, campo);
  r = chama(fn::CNFReceberSemDesc, static_cast<const char *>(indice), static_cast<const char *>(campo));
  if (r == 0) {
    b.soma_cnf = 0;
    b.documento_aberto = DOC_CNF;
    marca_alterado();
  }
  return r;
}

int encerra_cnf(const char *mensagem) {
  int r = conecta();
  if (r != 0) return r;
  if (mensagem[0] == '\0') return chama(fn::CNFEncerrarPadrao);
  log(LOG_ENTRADA, "iCNFEncerrar_ECF_Daruma(%s)...", mensagem);
  return chama(fn::CNFEncerrar, mensagem);
}

// The withdrawal or supply kept in the block, in one command with the message; the kept sum is scaled for the
// printer without changing it, so that a replay sends the same amount.
int envia_movimento(const char *mensagem) {
  Bloco &b = bloco();
  if (casas_preco() == 0) le_casas_decimais();
  uint64_t soma = b.soma_cnf;
  int casas = casas_preco();
  if (casas == 3) {
    soma *= 10;
  } else if (casas != 2) {
    return FALHA_DECIMAIS;
  }
  char digitos[24], campo[24];
  std::snprintf(digitos, sizeof digitos, "%llu", static_cast<unsigned long long>(soma));
  if (formata_quantia(campo, digitos, kLarguraValor, casas) != 0) return FALHA_ARGUMENTO;
  int r = conecta();
  if (r != 0) return r;
  // The movement takes the next COO: when its command fails, a COO that moved on shows it printed all the same.
  char antes[8] = "";
  const bool sabe_antes = le_informacao(antes, 7, 26, -1) == 0;
  const Funcao &f = b.forma_cnf == CNF_SANGRIA ? fn::Sangria : fn::Suprimento;
  log(LOG_ENTRADA, "%s(%s;%s)...", f.nome, campo, mensagem);
  r = chama(f, static_cast<const char *>(campo), mensagem);
  if (r == 0 || falha_de_ligacao(r) || !sabe_antes) return r;
  char depois[8] = "";
  if (conecta() == 0 && le_informacao(depois, 7, 26, -1) == 0 && numero(depois) != numero(antes)) {
    log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
    return 0;
  }
  return r;
}

int fim_cnf() {
  std::unique_ptr<char[]> mensagem(new (std::nothrow) char[kTamMensagem]);
  if (!mensagem) return FALHA_SEM_MEMORIA;
  mensagem_de_fechamento(mensagem.get());
  Bloco &b = bloco();
  if (cnf_de_caixa(b.forma_cnf)) {
    if (b.documento_aberto != DOC_CNF) {
      log(LOG_RESULTADO, "fim_cnf_simulado(), tratado como OK.");
    } else if (numero(b.valor_operacao) == 0) {
      // Nothing of the movement reached the printer: it is dropped in the block, and no document of the printer
      // (the last sale receipt) is cancelled for it.
      log(LOG_RESULTADO, "fim_cnf_simulado(), tratado como OK.");
    } else {
      // A movement the printer did not take stays in the block, neither taken as done nor cancelled, to be sent
      // again.
      const int r = envia_movimento(mensagem.get());
      if (r != 0) return r;
    }
    fecha_cnf();
    return 0;
  }
  int r = encerra_cnf(mensagem.get());
  if (repete_fechamento(r)) r = encerra_cnf(mensagem.get());
  if (r != 0 && !falha_de_ligacao(r)) {
    const int estado = le_estado();
    if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
      log(LOG_RESULTADO, "fim_cnf()=%d, tratado como OK.", r);
      r = 0;
    } else if (estado == ECFIF_ESTADO_CNF && ECFIF_canc_cupom() == 0) {
      fecha_cnf();
    }
  }
  if (r == 0) fecha_cnf();
  return r;
}

int abre_vinculado() {
  int r = verifica_papel(opcoes().papel);
  if (r == 0) r = conecta();
  if (r != 0) return r;
  fpcomum::esvazia_linhas(driver);
  Bloco &b = bloco();
  r = FALHA_SEM_DOCUMENTO;
  while (b.qtd_pagamentos > 0) {
    r = chama(fn::CCDAbrirPadrao);
    if (r != 0 && !falha_de_ligacao(r) && le_estado() == ECFIF_ESTADO_CNF_VINCULADO) {
      log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
      r = 0;
    }
    --b.qtd_pagamentos;
    marca_alterado();
    if (r == 0) break;
  }
  return r;
}

// The closing of a linked receipt or management report after its pending lines.
int fecha_documento(const char *nome, const Funcao &f, int32_t repeticao) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  // The pending lines go first; when they cannot, the document stays open with them, so nothing is lost.
  int r = descarrega();
  if (r == 0) {
    r = conecta();
    if (r == 0) r = chama(f);
    if (repete_fechamento(r)) {
      r = conecta();
      if (r == 0) r = chama(f);
    }
    if (r != 0 && !falha_de_ligacao(r)) {
      const int estado = le_estado();
      if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
        log(LOG_FRAMEWORK, "%s()=%d, tratado como OK.", nome, r);
        r = 0;
      }
    }
    if (r == 0) muda_documento(DOC_NENHUM);
  }
  log(LOG_FRAMEWORK, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

// Text for the open document by the printer's state: a report opened first when none is, the lines of a report
// or of a linked receipt; 1 where no document takes lines.
int imprime_no_estado(const char *texto, int estado) {
  int r = conecta();
  if (r != 0) return r;
  if (estado == ECFIF_ESTADO_LIVRE) {
    r = ECFIF_abre_relatorio();
    if (r != 0) return r;
    estado = ECFIF_ESTADO_RELATORIO;
  }
  if (estado == ECFIF_ESTADO_RELATORIO) {
    log(LOG_ENTRADA, "iRGImprimirTexto_ECF_Daruma(%s)...", texto);
    r = chama(fn::RGImprimirTexto, texto);
    if (r == 0) muda_documento(DOC_RELATORIO);
    return r;
  }
  if (estado == ECFIF_ESTADO_CNF_VINCULADO) {
    log(LOG_ENTRADA, "iCCDImprimirTexto_ECF_Daruma(%s)...", texto);
    r = chama(fn::CCDImprimirTexto, texto);
    if (r == 0) muda_documento(DOC_VINCULADO);
    return r;
  }
  return FALHA_SEM_DOCUMENTO;
}

// The expanded line: in a linked receipt each character followed by a blank, elsewhere between "<e>" and "</e>"
// with the tags counted in the columns; a line feed when the text ended within them.
void linha_expandida(char *saida, const char *texto, int estado) {
  const int cols = colunas();
  int n = 0;
  const char *p = texto != nullptr ? texto : "";
  if (estado == ECFIF_ESTADO_CNF_VINCULADO) {
    for (; *p != '\0' && n + 2 <= cols; ++p) {
      saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
      saida[n++] = ' ';
    }
  } else {
    std::memcpy(saida, "<e>", 3);
    n = 3;
    for (; *p != '\0' && n < cols; ++p) saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
    if (*p == '\0') {
      std::memcpy(saida + n, "</e>", 4);
      n += 4;
    }
  }
  if (*p == '\0') saida[n++] = '\n';
  saida[n] = '\0';
}

bool g_id_enviado = false;
char g_id_aplicacao[kTamIdAplicacao + 1];

}  // namespace

int imprime_linhas(const char *linhas) { return imprime_no_estado(linhas, le_estado()); }

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_inicia_cnf(unsigned int forma) {
  return fpcomum::inicia_cnf(driver, kCampos, forma, &cnf_de_caixa, &abre_comprovante, &reinicia_cnf);
}

int ECFIF_registra_em_cnf(unsigned int forma, const char *valor) {
  return fpcomum::registra_em_cnf(driver, kCampos, forma, valor, &registra_em_cnf);
}

int ECFIF_fim_cnf(void) {
  const int estado = le_estado();
  if (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO || estado == kEstadoCupomFechando) {
    return ECFIF_fim_venda();
  }
  log(LOG_ENTRADA, "fim_cnf()...");
  zera_repeticao();
  const int r = fim_cnf();
  log(LOG_RESULTADO, "fim_cnf()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_CNF);
  return r;
}

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  zera_repeticao();
  const int r = abre_vinculado();
  Bloco &b = bloco();
  b.situacao_jornada = DIA_ABERTO;
  // Only a receipt that opened: a refused one leaves what the block held (a withdrawal being collected).
  if (r == 0) b.documento_aberto = DOC_VINCULADO;
  marca_alterado();
  log(LOG_RESULTADO, "cnf_vinculado()=%d.", r);
  if (r != 0) marca_repeticao(REP_CNF_VINCULADO);
  return r;
}

int ECFDARUMA2_cnfcd_segunda_via(void) {
  return fpcomum::entrada(driver, "cnfcd_segunda_via", REP_CNFCD_SEGUNDA_VIA, [] {
    int r = verifica_papel(opcoes().papel);
    if (r == 0) r = conecta();
    return r != 0 ? r : chama(fn::CCDSegundaVia);
  });
}

int ECFDARUMA2_cnfcd_reimpressao(void) {
  log(LOG_ENTRADA, "cnfcd_reimpressao()...");
  const int r = ECFDARUMA2_cnfcd_segunda_via();
  if (r != 0) marca_repeticao(REP_COPIA_DE_CNF_VINCULADO);
  return r;
}

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()...");
  return ECFDARUMA2_cnfcd_segunda_via();
}

int ECFIF_fim_cnf_vinc(void) {
  if (le_estado() == ECFIF_ESTADO_RELATORIO) return ECFIF_fim_relat();
  return fecha_documento("fim_cnf_vinc", fn::CCDFechar, REP_FIM_CNF_VINC);
}

int ECFIF_fim_relat(void) {
  if (le_estado() == ECFIF_ESTADO_CNF_VINCULADO) return ECFIF_fim_cnf_vinc();
  return fecha_documento("fim_relat", fn::RGFechar, REP_FIM_RELAT);
}

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  zera_repeticao();
  bloco().tipo_relatorio = tipo;
  marca_alterado();
  int r = conecta();
  if (r == 0) {
    fpcomum::esvazia_linhas(driver);
    log(LOG_ENTRADA, "iRGAbrirIndice_ECF_Daruma(%d)...", tipo);
    r = chama(fn::RGAbrirIndice, tipo);
    if (r == 0) muda_documento(DOC_RELATORIO);
  }
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  if (r != 0) marca_repeticao(REP_C85_ABRIR_RELATORIO);
  return r;
}

int ECFIF_abre_relatorio(void) { return fpcomum::abre_relatorio(driver); }

int ECFIF_tem_relger(void) { return fpcomum::tem_relger(driver); }

int ECFIF_imprime_linha(const char *texto) {
  const int r = fpcomum::acumula_linha(driver, texto);
  log(LOG_FRAMEWORK, "imprime_linha(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_imprime_expandido(const char *texto) {
  // The pending lines go first; when they cannot, the expanded line waits too, so that nothing is lost.
  int r = descarrega();
  if (r == 0) {
    const int estado = le_estado();
    char linha[128];
    linha_expandida(linha, texto, estado);
    r = imprime_no_estado(linha, estado);
    if (r == 1 || r == 24) {
      log(LOG_RESULTADO, "imprime_expandido()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  log(LOG_FRAMEWORK, "imprime_expandido(%s)=%d.", ou_null(texto), r);
  return r;
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  const int estado = le_estado();
  if (estado != ECFIF_ESTADO_CNF_VINCULADO && estado != ECFIF_ESTADO_RELATORIO) {
    log(LOG_RESULTADO, "espaceja(%d), tratado como OK.", linhas);
    return 0;
  }
  int r = 0;
  const int n = linhas < 1 ? 6 : linhas;
  for (int i = 0; i < n && r == 0; ++i) r = ECFIF_imprime_linha("");
  if (r == 0 && linhas < 1) {
    // The cut waits for the lines it would otherwise cut off.
    r = descarrega();
    if (r == 0 && guilhotina()) {
      int c = conecta();
      if (c == 0) c = chama(fn::AcionarGuilhotina, "1");
      if (c != 0) log(LOG_FRAMEWORK, "aciona_guilhotina()=%d, tratado como OK.", c);
    }
  }
  log(LOG_RESULTADO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)...", ou_null(texto));
  if (g_id_enviado) return 0;
  int r = texto == nullptr ? FALHA_ARGUMENTO : 0;
  if (r == 0) {
    copia_limitado(g_id_aplicacao, texto, kTamIdAplicacao);
    if (colunas() <= 0) r = FALHA_ARGUMENTO;
  }
  if (r == 0) r = conecta();
  if (r == 0) r = configura("ECF\\MensagemApl1", g_id_aplicacao[0] != '\0' ? g_id_aplicacao : " ");
  if (r == kSemCopia) {
    log(LOG_RESULTADO, "id_aplicacao()=%d, tratado como OK.", r);
    r = 0;
  }
  if (r == 0) g_id_enviado = true;
  log(LOG_RESULTADO, "id_aplicacao()=%d.", r);
  return r;
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }

int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }

}  // extern "C"
