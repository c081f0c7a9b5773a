// The Epson serial driver outside the sale receipt: non-fiscal receipts, linked receipts for the recorded payments,
// management reports, free and expanded lines (kept in the persistent block and printed in groups), the line
// filter, paper feed, the drawer, authentication and endorsement on the document station, and bar codes.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "epsonser_internal.h"
#include "textos.h"

namespace epsonser {

namespace {

// The number 14 is the cutoff between sending each line as its own command and sending them all
// together.
constexpr int kLinhasPorComando = 14;  // more than this go in one multi-line command

// While set, a nested call to dispara_impressao_linhas returns 0 without printing.
bool g_disparando = false;

// A table row is chosen by the caller's tipo. maximo and minimo bound the code's length, and
// so_digitos rejects any non-digit character.
struct CodBarras {
  int tipo;
  int maximo;
  int minimo;
  bool so_digitos;
  uint8_t codigo;   // the printer's symbology
};
constexpr CodBarras kCodBarras[] = {
    {1, 8, 7, true, 3}, {2, 13, 12, true, 2}, {3, 15, 1, false, 4},
    {4, 20, 1, false, 73}, {5, 20, 1, false, 6}, {6, 30, 1, true, 5},
};

char *linhas() { return bloco().linhas; }
// The length is never read past kTamLinhas, even if the buffer has no terminator within that size.
int tamanho_das_linhas() { return static_cast<int>(strnlen(linhas(), kTamLinhas)); }

uint8_t estado_do_ecf() {
  // Starts at 0, which is returned if the read leaves it unwritten.
  uint8_t e = 0;
  ECFEPSON_le_estado_do_ecf(&e);
  return e;
}

// A line command refused with 24 while a linked receipt stands open: it is closed, a management report opened in
// its place and true returned (the lines go there).
bool reabre_em_relatorio(int r) {
  // Only FALHA_DOCUMENTO while the printer reports state 5 triggers the switch to a management
  // report.
  if (r != FALHA_DOCUMENTO || estado_do_ecf() != 5) return false;
  ECFEPSON_cnf_fechamento(1);
  ECFIF_abre_relatorio();
  return true;
}

int envia_linha(const char *linha, int n) {
  // A failure to start the command maps to FALHA_DOCUMENTO, and a failure to add the field maps to
  // FALHA_ARGUMENTO.
  if (ECFEPSON_inicia_comando(0x0E02, 0) != 0) return FALHA_DOCUMENTO;
  if (ECFEPSON_acrescenta_campo(linha, n) != 0) return FALHA_ARGUMENTO;
  return ECFEPSON_exec(0x0E02);
}

// One line of the buffer: 50 characters (the last line of a full buffer is completed with a blank).
void linha_do_buffer(char *saida, int i) {
  std::memset(saida, ' ', kLarguraLinha);
  const int inicio = i * kLarguraLinha;
  const int k = tamanho_das_linhas() - inicio;
  std::memcpy(saida, linhas() + inicio, static_cast<size_t>(k < kLarguraLinha ? k : kLarguraLinha));
}

int imprime_uma_a_uma(int n) {
  char linha[kLarguraLinha];
  bool reaberto = false;
  for (int i = 0; i < n; ++i) {
    linha_do_buffer(linha, i);
    const int r = envia_linha(linha, kLarguraLinha);
    if (r == 0) continue;
    if (r != FALHA_DOCUMENTO) return r;
    if (!reaberto && reabre_em_relatorio(r)) {
      reaberto = true;
      i = -1;  // all lines again, in the report
    }
  }
  return 0;
}

// All n lines go into one 0x0E32 command. The command is rebuilt and sent a second time only when
// reabre_em_relatorio has moved the output to a report.
int imprime_de_uma_vez(int n) {
  char linha[kLarguraLinha];
  int r = 0;
  for (int vez = 0; vez < 2; ++vez) {
    if (ECFEPSON_inicia_comando(0x0E32, 0) != 0) return FALHA_DOCUMENTO;
    for (int i = 0; i < n; ++i) {
      linha_do_buffer(linha, i);
      if (ECFEPSON_acrescenta_campo(linha, kLarguraLinha) != 0) return FALHA_ARGUMENTO;
    }
    r = ECFEPSON_exec(0x0E32);
    if (vez > 0 || !reabre_em_relatorio(r)) break;
  }
  return r;
}

// The flush before a command that must follow the buffered lines: a failure keeps the lines and is returned.
int imprime_antes(const char *nome) {
  if (tamanho_das_linhas() == 0) return 0;
  const int r = dispara_impressao_linhas();
  if (r != 0) log(LOG_FALHA, "dispara_impressao_linhas()=%d, antes de %s.", r, nome);
  return r;
}

int bufferiza_linha(const char *texto, bool expandido) {
  const char *t = texto != nullptr ? texto : "";
  // The 3 extra characters are headroom. When the text would overflow kTamLinhas, the buffer is
  // flushed first, and a failed flush rejects the new line.
  if (tamanho_das_linhas() + static_cast<int>(std::strlen(t)) + 3 > kTamLinhas) {
    const int r = imprime_antes("bufferiza_linha");
    if (r != 0) return r;
  }
  int largura = kLarguraLinha;
  char linha[kLarguraLinha];
  int n = 0;
  // The expanded prefix is added only when the status is readable and document 2, 3 or 4 is open.
  // It takes 2 of the 50 columns. If the status read fails, the line is buffered as a normal line.
  if (expandido && ECFEPSON_le_status() == 0) {
    const int doc = documento_aberto();
    if (doc != 2 && doc != 3 && doc != 4) return FALHA_DOCUMENTO;
    linha[n++] = 0x1B;
    linha[n++] = 0x05;
  }
  for (const char *p = t; *p != '\0' && n < largura; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Control characters become blanks. Every buffered line is padded to exactly 50 characters,
    // which lets linha_do_buffer slice the buffer by position.
    linha[n++] = c < 32 ? ' ' : static_cast<char>(ECFIF_ajusta_carac(c));
  }
  while (n < largura) linha[n++] = ' ';
  char *b = linhas();
  int tamanho = tamanho_das_linhas();
  for (int i = 0; i < largura && tamanho < kTamLinhas; ++i) b[tamanho++] = linha[i];
  b[tamanho] = '\0';
  marca_alterado();
  return 0;
}

int imprime_linha_direta(const char *texto, bool expandido) {
  const char *t = texto != nullptr ? texto : "";
  const int colunas = ECFEPSON_colunas_ecf < 50 ? ECFEPSON_colunas_ecf : 50;
  char parte[64] = {};
  int k = 0;
  char linha[128];
  int n = 0;
  bool espacado = false;
  // Document 4 gets the 0x1B 0x05 prefix. Documents 2 and 3, or an unreadable status, get the
  // spaced form, where each character is preceded by a blank and only half the columns are used.
  // Any other document is refused.
  if (expandido) {
    int doc = -1;
    if (ECFEPSON_le_status() == 0) doc = documento_aberto();
    if (doc == 4) {
      linha[n++] = 0x1B;
      linha[n++] = 0x05;
    } else if (doc == 2 || doc == 3 || doc < 0) {
      espacado = true;
    } else {
      return FALHA_DOCUMENTO;
    }
  }
  // Example: with 48 columns, the spaced form keeps 24 characters, so "AB" is sent as " A B".
  const int limite = espacado ? colunas / 2 : colunas;
  for (; t[k] != '\0' && k < limite; ++k) parte[k] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(t[k])));
  parte[k] = '\0';
  ECFEPSON_filtrou_linha(parte);
  for (int i = 0; parte[i] != '\0' && n < static_cast<int>(sizeof linha) - 2; ++i) {
    if (espacado) linha[n++] = ' ';
    linha[n++] = parte[i];
  }
  int r = envia_linha(linha, n);
  if (reabre_em_relatorio(r)) r = envia_linha(linha, n);
  return r;
}

int imprime(const char *nome, const char *texto, bool expandido) {
  // Models 5, 7, 8 and 9, and firmware reported above 1.20, collect lines in the persistent
  // buffer. Other models print each line immediately.
  const int r = (modelo_um_de({5, 7, 8, 9}) || ECFEPSON_versao_sup_120() == 1) ? bufferiza_linha(texto, expandido)
                                                                                : imprime_linha_direta(texto, expandido);
  log(LOG_FALHA, "%s(%s)=%d.", nome, ou_null(texto), r);
  return r;
}

// The text of an authentication or endorsement: with the prefix, the printer's number, '/' and the COO, a blank.
int monta_texto_autenticacao(char *saida, const char *texto, int n, bool prefixo) {
  const char *t = texto != nullptr ? texto : "";
  // A leading ']' is dropped here, and copia_texto also drops a following '!'.
  if (*t == ']') ++t;
  int k = 0;
  if (prefixo) {
    const uint8_t *numero = ECFIF_cfg + 44;
    char digitos[8];
    // The printer number comes from configuration bytes 44 and 45, printed as hex digits with
    // leading zeros removed but at least one digit kept. For example, 0x01 and 0x23 give "123".
    std::snprintf(digitos, sizeof digitos, "%x%02x", numero[0], numero[1]);
    const char *d = digitos;
    while (*d == '0' && d[1] != '\0') ++d;
    k += std::snprintf(saida + k, static_cast<size_t>(n + 1 - k), "%s", d);
    uint8_t contadores[74];
    if (le_registro(contadores, sizeof contadores, 0x0907, 0) == 0) {
      int i = 0;
      while (i < 5 && contadores[i] == '0') ++i;
      k += std::snprintf(saida + k, static_cast<size_t>(n + 1 - k), "/%.*s", 6 - i,
                         reinterpret_cast<const char *>(contadores + i));
    }
    if (k < n) saida[k++] = ' ';
  }
  // The result is always n characters long, blank-padded by copia_texto, so saida needs n + 1
  // bytes.
  if (k > n) k = n;
  copia_texto(saida + k, t, n - k);
  return n;
}

void ejeta_documento() {
  // The 2-second pause follows only a successful release, but the wait for the printer to become
  // free always runs.
  if (ECFCHQ_cancela_cheque() == 0) espera_segundos(2);
  espera_impressora_livre();
}

// A document left in the station goes out before a new one is asked for.
int prepara_estacao() {
  int r = ECFEPSON_le_status();
  if (r != 0) return r;
  // Bit 0x80 of status byte 1 is the test used everywhere in this driver for a document in the
  // station.
  if ((status_impressora(1) & 0x80) != 0) {
    if ((r = ECFCHQ_cancela_cheque()) != 0) return r;
    espera_segundos(2);
    espera_impressora_livre();
  }
  return 0;
}

void falha_na_estacao(const char *texto) {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
  espera_segundos(5);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

bool endosso_novo() {
  // Selects the 0xEE01/0xEE06 endorsement sequence instead of 0xEE08/0xEE12.
  return modelo_um_de({5, 7}) || (ECFEPSON_modelo_ecf == 4 && ECFEPSON_versao_sup_120() == 1);
}

}  // namespace

// A leading '!' is dropped. The text is filtered and blank-padded to exactly n characters, then
// terminated at n. Returns n.
int copia_texto(char *saida, const char *texto, int n) {
  const char *t = texto != nullptr ? texto : "";
  if (*t == '!') ++t;
  int k = 0;
  for (; t[k] != '\0' && k < n; ++k) saida[k] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(t[k])));
  for (int i = k; i < n; ++i) saida[i] = ' ';
  saida[n] = '\0';
  return n;
}

void esvazia_linhas() {
  linhas()[0] = '\0';
  marca_alterado();
}

int dispara_impressao_linhas() {
  if (g_disparando) return 0;
  const int tamanho = tamanho_das_linhas();
  if (tamanho == 0) return 0;
  g_disparando = true;
  // The line count rounds up: 120 buffered characters make 3 lines.
  const int n = (tamanho + kLarguraLinha - 1) / kLarguraLinha;
  const int r = n <= kLinhasPorComando ? imprime_uma_a_uma(n) : imprime_de_uma_vez(n);
  // The buffer is emptied only on success, so a failed print keeps the lines for a later attempt.
  if (r == 0) esvazia_linhas();
  g_disparando = false;
  return r;
}

int espera_impressora_livre() {
  bool avisou = false;
  for (;;) {
    const int r = ECFEPSON_le_status();
    // The wait ends only when the status reads successfully with bits 0x07 of byte 0 and 0x60 of
    // byte 1 clear. It polls every second with no limit and always returns 0.
    if (r == 0 && (status_impressora(0) & 0x07) == 0 && (status_impressora(1) & 0x60) == 0) break;
    if (r != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Erro Impressora");
      espera_segundos(5);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    avisou = true;
    espera_segundos(1);
  }
  if (avisou) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return 0;
}

}  // namespace epsonser

using namespace epsonser;

namespace {

// The stored consumer data with the non-fiscal receipt: the address in two lines.
int consumidor_no_cnf() {
  Bloco &b = bloco();
  char endereco[41];
  // The first 40 characters of the stored address form the first line, and everything from offset
  // 40 forms the second.
  std::snprintf(endereco, sizeof endereco, "%.40s", b.cons_endereco);
  auto nulo = [](const char *t) -> const char * { return t[0] != '\0' ? t : nullptr; };
  // A call with every field null and 0 comes first. The stored data are sent only if that call
  // returns 0.
  int r = ECFEPSON_dados_consumidor(nullptr, nullptr, nullptr, nullptr, 0);
  if (r == 0) {
    r = ECFEPSON_dados_consumidor(nulo(b.cons_documento), nulo(b.cons_nome), nulo(endereco),
                                  nulo(b.cons_endereco + 40), ECFEPSON_imprimir_info);
  }
  return r;
}

}  // namespace

extern "C" {

int ECFEPSON_cnf_operacoes(int operacao, unsigned int numero) {
  int r = 0;
  // Only operation 0 sends the consumer data, and a failure there prevents the command.
  if (operacao == 0 && (r = consumidor_no_cnf()) != 0) return r;
  r = comando(0x0E01, operacao, [numero] { return ECFEPSON_acrescenta_2digitos(static_cast<int>(numero)); });
  Bloco &b = bloco();
  // FALHA_DIA counts as success, with the day recorded as open.
  if (r == FALHA_DIA) {
    log(LOG_FALHA, "cnf_operacoes()=%d, tratado como OK.", r);
    b.dia_aberto = kDiaAberto;
    r = 0;
  }
  if (r == 0) {
    ECFIF_identifica_consumidor(0, nullptr);
    // Operation 4 leaves the linkable payments in place. The other operations clear them and mark
    // the day open. Operation 0 also marks the non-fiscal receipt open.
    if (operacao != 4) {
      esvazia_vinculaveis();
      b.dia_aberto = kDiaAberto;
    }
    if (operacao == 0) b.cnf_aberto = 1;
    marca_alterado();
    return 0;
  }
  if (ECFEPSON_le_status() != 0) return r;
  const int doc = documento_aberto();
  // A failure is turned into success when the printer already has the matching document open:
  // document 4 for operation 4, or document 8 for operation 0.
  if ((doc == 4 && operacao == 4) || (doc == 8 && operacao == 0)) {
    log(LOG_FALHA, "cnf_operacoes()=%d, tratado como OK.", r);
    if (operacao == 0) {
      esvazia_vinculaveis();
      b.dia_aberto = kDiaAberto;
      b.cnf_aberto = 1;
      marca_alterado();
    }
    return 0;
  }
  return r;
}

int ECFIF_inicia_cnf(unsigned int totalizador) {
  log(LOG_ENTRADA, "inicia_cnf()...");
  zera_repeticao();
  // The totalizer is stored and persisted before the command, so it is kept even when opening
  // fails.
  bloco().numero_cnf = static_cast<int32_t>(totalizador);
  marca_alterado();
  const int r = ECFEPSON_cnf_operacoes(0, totalizador);
  log(LOG_FALHA, "cnf_operacoes(%u)=%d.", totalizador, r);
  if (r != 0) marca_repeticao(REP_INICIA_CNF);
  return r;
}

int ECFEPSON_registra_em_cnf(unsigned int totalizador, const char *valor) {
  int r = FALHA_ARGUMENTO;
  // Totalizers outside 1 to 20 fail without sending anything. The value is sent as an 11-digit
  // field.
  if (totalizador >= 1 && totalizador <= 20) {
    r = comando(0x0E15, 0, [&] {
      return ECFEPSON_acrescenta_2digitos(static_cast<int>(totalizador)) != 0 ||
                     ECFEPSON_acrescenta_campo_numerico(valor, 11) != 0
                 ? 2
                 : 0;
    });
    if (r == FALHA_NAO_SUPORTADO) r = FALHA_ASSINATURA;
  }
  log(LOG_FALHA, "registra_em_cnf(%u,%s)=%d.", totalizador, ou_null(valor), r);
  return r;
}

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  return ECFEPSON_registra_em_cnf(totalizador, valor);
}

int ECFEPSON_cnf_fechamento(int extensao) {
  // The application identification is sent before every close.
  envia_id_aplicacao();
  int r = ECFEPSON_exec_argum(0x0E06, extensao);
  Bloco &b = bloco();
  if (r == 0) {
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  // If the status cannot be read, its error is returned instead of the close error.
  const int s = ECFEPSON_le_status();
  if (s != 0) return s;
  switch (documento_aberto()) {
    case 0:
      log(LOG_FALHA, "cnf_fechamento()=%d, tratado como OK.", r);
      b.cnf_aberto = 0;
      marca_alterado();
      return 0;
    // With document 1 open, the close is redirected to ECFIF_fim_venda.
    case 1: return ECFIF_fim_venda();
    default: log(LOG_FALHA, "cnf_fechamento()=%d.", r); return FALHA_GERAL;
  }
}

int ECFIF_fim_cnf(void) {
  log(LOG_FALHA, "fim_cnf()...");
  zera_repeticao();
  const int r = ECFEPSON_cnf_fechamento(1);
  log(LOG_FALHA, "fim_cnf()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_CNF);
  return r;
}

int ECFEPSON_cnfcd_operacoes(int operacao, int forma, const char *valor, int parcelas, const char *coo) {
  return comando(0x0E30, operacao, [&] {
    return ECFEPSON_acrescenta_2digitos(forma) != 0 || ECFEPSON_acrescenta_campo_numerico(valor, 13) != 0 ||
                   ECFEPSON_acrescenta_3digitos(parcelas) != 0 || ECFEPSON_acrescenta_campo_numerico(coo, 6) != 0
               ? 2
               : 0;
  });
}

// Entries are tried from the last one back. An entry is removed after success, FALHA_GERAL or
// FALHA_INDICE. The first success returns 0, and any other error returns while keeping the entry.
// An empty list, or a list in which every entry failed with those two errors, gives FALHA_GERAL.
// For example, with 3 entries where the last fails with FALHA_INDICE and the second succeeds, 1
// entry is left.
int ECFIF_cnf_vinculado(void) {
  esvazia_linhas();
  Bloco &b = bloco();
  while (b.qtd_vinculaveis > 0) {
    const Vinculavel v = b.vinculaveis[b.qtd_vinculaveis - 1];
    char valor[14], coo[7];
    std::snprintf(valor, sizeof valor, "%.13s", v.valor);
    std::snprintf(coo, sizeof coo, "%.6s", v.coo);
    const int r = ECFEPSON_cnfcd_operacoes(0, v.forma, valor, 1, coo);
    log(LOG_FALHA, "cnf_vinculado()=%d.", r);
    if (r != 0 && r != FALHA_GERAL && r != FALHA_INDICE) return r;
    --b.qtd_vinculaveis;
    std::memset(&b.vinculaveis[b.qtd_vinculaveis], 0, sizeof(Vinculavel));
    marca_alterado();
    if (r == 0) return 0;
  }
  return FALHA_GERAL;
}

int ECFIF_copia_de_cnf_vinculado(void) { return ECFEPSON_cnfcd_operacoes(4, 0, nullptr, 0, nullptr); }

static int fim_com_linhas(const char *nome, int32_t repeticao) {
  log(LOG_FALHA, "%s()...", nome);
  zera_repeticao();
  // The close is attempted only after the buffered lines have printed. A failed flush keeps them
  // and skips the close.
  int r = imprime_antes(nome);
  if (r == 0) r = ECFEPSON_cnf_fechamento(1);
  log(LOG_FALHA, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

int ECFIF_fim_cnf_vinc(void) { return fim_com_linhas("fim_cnf_vinc", REP_FIM_CNF_VINC); }
int ECFIF_fim_relat(void) { return fim_com_linhas("fim_relat", REP_FIM_RELAT); }

int ECFEPSON_le_vinculavel(int indice, void *registro) {
  if (registro == nullptr || indice < 0 || indice >= kMaxVinculaveis) return FALHA_ARGUMENTO;
  auto *v = static_cast<Vinculavel *>(registro);
  // Indices within kMaxVinculaveis but at or above the count return a blank record, with valor and
  // coo filled with '0' characters.
  if (indice < bloco().qtd_vinculaveis) {
    std::memcpy(v, &bloco().vinculaveis[indice], sizeof *v);
    return 0;
  }
  std::memset(v, 0, sizeof *v);
  std::memset(v->valor, '0', 13);
  std::memset(v->coo, '0', 6);
  return 0;
}

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)", tipo);
  esvazia_linhas();
  return ECFEPSON_cnf_operacoes(4, static_cast<unsigned>(tipo));
}

int ECFIF_abre_relatorio(void) {
  int32_t tipo = 0;
  // When the file read answers 0, the configured default type replaces tipo.
  if (fpcomum::le_numero_de_arquivo("ZRELATG.TMP", 2, &tipo) == 0) tipo = ECFEPSON_tipo_relger;
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_ENTRADA, "abre_relatorio(%d)=%d.", tipo, r);
  // A refused type is retried once with the default type.
  if (r == FALHA_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFEPSON_tipo_relger);
    log(LOG_ENTRADA, "assume padrao: abre_relatorio(%d)=%d.", ECFEPSON_tipo_relger, r);
  }
  if (r == FALHA_GERAL || r == FALHA_DIA) {
    log(LOG_FALHA, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ECFIF_inicio_nao_icms(void) {
  fpcomum::so_registra(driver, "inicio_nao_icms()");
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_final_nao_icms(void) {
  fpcomum::so_registra(driver, "final_nao_icms()");
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }
int ECFIF_consiste_linha(const char *texto) {
  return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto));
}
int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(driver, "tem_doc_autent()"); }

int ECFIF_imprime_linha(const char *texto) { return imprime("imprime_linha", texto, false); }
int ECFIF_imprime_expandido(const char *texto) { return imprime("imprime_expandido", texto, true); }

int ECFEPSON_filtrou_linha(char *texto) {
  if (texto == nullptr) return 0;
  int mudancas = 0;
  // parte_linha is applied again while it reports a change, at most 10 times. The return value is
  // the number of changes made.
  for (; mudancas < 10; ++mudancas) {
    char antes[128];
    const bool registra = (ECFLOG_modo & LOG_FALHA) != 0;
    // The copy in antes serves only the log and is cut at 127 characters.
    if (registra) std::snprintf(antes, sizeof antes, "%s", texto);
    if (!parte_linha(texto)) break;
    if (registra) {
      log(LOG_FALHA, "de[%s]", antes);
      log(LOG_FALHA, "=>[%s]", texto);
    }
  }
  return mudancas;
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  int r = imprime_antes("espaceja");
  // Positive counts feed that many lines with 0x0701 and 0 sends 0x0702. A negative count sends
  // nothing after the flush.
  if (r == 0 && linhas > 0) {
    r = comando(0x0701, 0, [linhas] { return ECFEPSON_acrescenta_2digitos(linhas); });
  } else if (r == 0 && linhas == 0) {
    r = ECFEPSON_exec_argum(0x0702, 0);
  }
  log(LOG_ENTRADA, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_abre_gaveta(void) {
  log(LOG_ENTRADA, "abre_gaveta()...");
  const int r = ECFEPSON_exec_argum(0x0707, ECFEPSON_gaveta_valores);
  log(LOG_ENTRADA, "abre_gaveta()=%d.", r);
  return r;
}

int ECFEPSON_autenticacao(const char *texto, int extensao) {
  int r = prepara_estacao();
  if (r != 0) return r;
  char curto[21], longo[51];
  // Both texts omit the prefix. They are 20 and 50 characters wide, blank-padded.
  monta_texto_autenticacao(curto, texto, 20, false);
  monta_texto_autenticacao(longo, texto, 50, false);
  if (ECFEPSON_inicia_comando(0xEE11, extensao) != 0 || ECFEPSON_acrescenta_campo(curto, 20) != 0 ||
      ECFEPSON_acrescenta_campo(longo, 50) != 0) {
    ECFCHQ_cancela_cheque();
    espera_impressora_livre();
    return FALHA_ARGUMENTO;
  }
  r = ECFEPSON_exec(0xEE11);
  if (r == 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
    bool livre = false;
    // Up to 8 checks 2 seconds apart, about 14 seconds in total. A timeout is only logged, and the
    // result stays that of the command.
    for (int i = 0; i < 8 && !livre; ++i) {
      if (i > 0) espera_segundos(2);
      livre = ECFEPSON_le_status() == 0 && (status_impressora(1) & 0x80) == 0;
    }
    if (!livre) log(LOG_FALHA, "aguarda_insercao_papel()=%d, tratado como OK.", FALHA_TEMPO);
  } else {
    falha_na_estacao("ImpressoraFalhou");
  }
  ejeta_documento();
  return r;
}

int ECFEPSON_endosso(const char *texto) {
  int r = prepara_estacao();
  if (r != 0) return r;
  const bool vertical = opcoes().autent_vertical != 0;
  // Vertical mode sends 600 and 480, and otherwise 120 and 20, as two 3-digit fields. In the new
  // sequence the extension argument is 0 for vertical and 1 otherwise.
  const int m1 = vertical ? 600 : 120, m2 = vertical ? 480 : 20;
  if (endosso_novo()) {
    r = comando(0xEE01, vertical ? 0 : 1,
                [=] { return ECFEPSON_acrescenta_3digitos(m1) != 0 || ECFEPSON_acrescenta_3digitos(m2) != 0 ? 2 : 0; });
  } else {
    r = ECFEPSON_exec_argum(0xEE08, 0);
  }
  if (r == 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
    for (;;) {
      if (ECFEPSON_le_status() != 0) {
        falha_na_estacao("Erro Impressora");
        break;
      }
      if ((status_impressora(1) & 0x80) == 0) break;
      espera_segundos(1);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    char linha[60];
    // The endorsement text carries the prefix and is 59 characters wide.
    monta_texto_autenticacao(linha, texto, 59, true);
    r = comando(0xEE02, 0, [&linha] { return ECFEPSON_acrescenta_campo(linha, static_cast<int>(std::strlen(linha))); });
    if (r == 0) {
      if (endosso_novo()) {
        r = ECFEPSON_exec_argum(0xEE06, 0);
      } else {
        // The older sequence ignores the result of its final 0xEE12.
        ECFEPSON_exec_argum(0xEE12, 0);
      }
    }
  }
  if (r != 0) falha_na_estacao("ImpressoraFalhou");
  ejeta_documento();
  return r;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "autenticacao(%s)...", ou_null(texto));
  int r = 0;
  // Models 1, 2, 6, 8 and 9 print nothing and answer 0. Model 3 falls back from authentication to
  // endorsement, and models 5 and 7 choose by the autent_por_cima option.
  switch (ECFEPSON_modelo_ecf) {
    case 1:
    case 2:
    case 6:
    case 8:
    case 9: break;
    case 3:
      r = ECFEPSON_autenticacao(texto, 0);
      if (r != 0) r = ECFEPSON_endosso(texto);
      break;
    case 4: r = ECFEPSON_endosso(texto); break;
    case 5:
    case 7:
      if (opcoes().autent_por_cima != 0) {
        r = ECFEPSON_autenticacao(texto, 0);
        if (r != 0) r = ECFEPSON_autenticacao(texto, 1);
      } else {
        r = ECFEPSON_endosso(texto);
      }
      break;
    default: r = FALHA_CHEQUE; break;
  }
  // Every failure except FALHA_CHEQUE is reported to the caller as success.
  if (r != 0 && r != FALHA_CHEQUE) {
    log(LOG_FALHA, "autenticacao()=%d, tratado como OK.", r);
    r = 0;
  }
  log(LOG_ENTRADA, "autenticacao()=%d", r);
  return r;
}

int ECFIF_permite_imprimir_codbarras(void) {
  log(LOG_DETALHE, "permite_imprimir_codbarras()...");
  // Bar codes are refused when the option forbids them or the model is 3.
  const int r = (opcoes().proibe_codbar != 0 || ECFEPSON_modelo_ecf == 3) ? FALHA_NAO_SUPORTADO : 0;
  log(LOG_COMANDO, "permite_imprimir_codbarras()=%d.", r);
  return r;
}

int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {
  log(LOG_DETALHE, "imprime_codbarras(%d,%s,%s)...", tipo, ou_null(codigo), ou_null(texto));
  int r = ECFIF_permite_imprimir_codbarras();
  if (r != 0) {
    log(LOG_COMANDO, "imprime_codbarras()=%d.", r);
    return r;
  }
  // A null or empty code returns without the closing log line.
  if (codigo == nullptr || codigo[0] == '\0') return FALHA_ARGUMENTO;
  if (tipo == 0) tipo = opcoes().tipo_codbar;
  const CodBarras *c = nullptr;
  for (const CodBarras &k : kCodBarras) {
    // The lookup keeps the last matching row.
    if (k.tipo == tipo) c = &k;
  }
  if (c == nullptr) return FALHA_ARGUMENTO;
  const int n = static_cast<int>(std::strlen(codigo));
  if (n > c->maximo) {
    log(LOG_COMANDO, "imprime_codbarras(), tamanho do codigo maior que o suportado.");
    return FALHA_ARGUMENTO;
  }
  if (n < c->minimo) {
    log(LOG_COMANDO, "imprime_codbarras(), tamanho do codigo menor que o suportado.");
    return FALHA_ARGUMENTO;
  }
  for (const char *p = codigo; c->so_digitos && *p != '\0'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0) {
      log(LOG_COMANDO, "imprime_codbarras(), codigo nao suportado.");
      return FALHA_ARGUMENTO;
    }
  }
  int32_t altura = 0, largura = 0;
  // Height defaults to 60 within 1 to 255, and width defaults to 2 within 2 to 6, both taken
  // through the bar code options.
  fpcomum::valor_na_faixa(&altura, 60, 1, 255, &opcoes().altura_codbar);
  fpcomum::valor_na_faixa(&largura, 2, 2, 6, &opcoes().largura_codbar);
  if (ECFEPSON_le_status() == 0) {
    const int doc = documento_aberto();
    if (doc != 2 && doc != 3 && doc != 4) r = FALHA_DOCUMENTO;
  }
  if (r == 0) {
    uint8_t linha[64];
    int k = 0;
    for (uint8_t b : {uint8_t{0x1B}, uint8_t{0x80}, c->codigo, static_cast<uint8_t>(altura),
                      static_cast<uint8_t>(largura), uint8_t{0x32}, uint8_t{0x01}}) {
      linha[k++] = b;
    }
    // Type 4 adds two more bytes between the header and the code.
    if (tipo == 4) {
      linha[k++] = 0x7B;
      linha[k++] = 0x42;
    }
    const int colunas = ECFEPSON_colunas_ecf < 50 ? ECFEPSON_colunas_ecf : 50;
    // The code is cut at the printer's column count, at most 50.
    for (int i = 0; i < n && i < colunas; ++i) linha[k++] = static_cast<uint8_t>(ECFIF_ajusta_carac(static_cast<unsigned char>(codigo[i])));
    r = envia_linha(reinterpret_cast<const char *>(linha), k);
    // Moving to a management report gets one more attempt, the same retry as direct lines.
    if (reabre_em_relatorio(r)) r = envia_linha(reinterpret_cast<const char *>(linha), k);
  }
  log(LOG_COMANDO, "imprime_codbarras(%d,%s,%s)=%d.", tipo, codigo, ou_null(texto), r);
  return r;
}

}  // extern "C"
