// The sale receipt's frame: the customer and the opening (command 7), payments (58) with the printer's form names
// and those of "SWEDFPAG.CFG", the closing message and the closing (159), the rounding mode and the item limit.
#include <cstdio>
#include <cstring>
#include <string>

#include "pvecfif.h"
#include "pvvalue.h"
#include "recortes.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

// Opens sale and non-fiscal documents with the customer's fields, records payments and keeps their
// running sum in the saved block, reads the printer's table of payment forms for names and voucher
// flags, programs the forms of a configuration file that the printer lacks, and closes the receipt
// with the stored message. abre_documento zeroes the sum, so it only covers the payments of the
// current document. The closing clears the repeat marker first and sets it again on failure, so
// that a replay can close the receipt later. The table holds kFormas records of kTamRegistroForma
// characters plus a terminator.
constexpr int kTamTabelaFormas = kFormas * kTamRegistroForma + 1;
constexpr const char *kArquivoFormas = "SWEDFPAG.CFG";
// le_inteiro stops appending once the text reaches this size, so the text can pass it by less than
// one 4096-byte block.
constexpr long kMaiorArquivoFormas = 64 * 1024;

// The sum is kept as raw bytes in the block, so it is copied through memcpy and the field's
// alignment does not matter.
uint64_t soma_de_pagamentos() {
  uint64_t v = 0;
  std::memcpy(&v, SWLOCAL_d.soma_pagamentos, sizeof v);
  return v;
}

// Marks the block changed, as the pending lines do, so the sum is saved along with it.
void guarda_soma(uint64_t v) {
  std::memcpy(SWLOCAL_d.soma_pagamentos, &v, sizeof v);
  marca_alterado();
}

std::string nome_da_forma(const char *tabela, int i) {
  char nome[kTamNomeForma + 1];
  nome_de_pagamento(nome, registro_forma(tabela, i).nome, kTamNomeForma);
  return nome;
}

// The whole file, or false when it cannot be read.
bool le_inteiro(const char *arquivo, std::string *texto) {
  std::FILE *f = std::fopen(arquivo, "rb");
  if (f == nullptr) return false;
  char bloco[4096];
  size_t n;
  // The size is checked after each fread, so a block read once the cap is reached is dropped
  // rather than appended.
  while ((n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && static_cast<long>(texto->size()) < kMaiorArquivoFormas) {
    texto->append(bloco, n);
  }
  std::fclose(f);
  return true;
}

}  // namespace

namespace sweda {

// Each field is padded with spaces and cut to 20, 30 or 80 characters, but a null field is sent as
// an empty string instead of blanks. The payment sum is zeroed before the command is sent, even if
// the command then fails.
int abre_documento(int numero, const char *cpf_cnpj, const char *nome, const char *endereco) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  guarda_soma(0);
  char a[24], b[40], c[96];
  std::snprintf(a, sizeof a, "%-*.*s", 20, 20, cpf_cnpj != nullptr ? cpf_cnpj : "");
  std::snprintf(b, sizeof b, "%-*.*s", 30, 30, nome != nullptr ? nome : "");
  std::snprintf(c, sizeof c, "%-*.*s", 80, 80, endereco != nullptr ? endereco : "");
  if (cpf_cnpj == nullptr) a[0] = '\0';
  if (nome == nullptr) b[0] = '\0';
  if (endereco == nullptr) c[0] = '\0';
  SWDCONLOCAL_inicia_passo();
  return comando(numero, {a, b, c}, true);
}

// On failure the table is left untouched, so callers pass a zeroed buffer when they read it
// anyway.
int le_formas(char *tabela, int tamanho) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char lida[1024] = "";
  r = mapeia(ECF_VerificaFormasPagamentoMFD(lida));
  if (r == 0) trecho(tabela, lida, 0, tamanho - 1);
  return r;
}

// Returns the mode minus one, and *forcado gets the forced setting. With 1 it programs truncation
// and returns 0. With 2 or 3 it programs rounding and returns 1 or 2, or 0 when programming fails.
// Any other value returns 2 when ECFIF_pode_arredondar gives 1 and 0 otherwise. A port failure
// returns the forced value minus one without asking the printer.
int multiplicacao(int *forcado) {
  int valor = SWLOCAL_forca_multiplicacao;
  *forcado = valor;
  if (SWDCONLOCAL_configura_porta() != 0) return valor - 1;
  if (valor == 1) {
    ECF_ProgramaTruncamento();
  } else if (valor == 2 || valor == 3) {
    if (mapeia(ECF_ProgramaArredondamento()) != 0) valor = 1;
  } else {
    valor = ECFIF_pode_arredondar() != 0 ? 3 : 1;
  }
  return valor - 1;
}

}  // namespace sweda

extern "C" {

// Empty stored fields are passed as null so that they go out empty, and the stored customer is
// cleared only after a successful opening.
int ECFIF_inicio_venda(void) {
  log(LOG_ENTRADA, "inicio_venda()...");
  const SWLOCAL_BLOCO &b = SWLOCAL_d;
  const int r = abre_documento(CMD_ABRE_CUPOM, b.cpf_cnpj[0] != '\0' ? b.cpf_cnpj : nullptr,
                               b.nome[0] != '\0' ? b.nome : nullptr, b.endereco[0] != '\0' ? b.endereco : nullptr);
  if (r == 0) limpa_consumidor();
  log(LOG_RESULTADO, "inicio_venda()=%d.", r);
  return r;
}

int ECFSW_inicia_venda(const char *cpf_cnpj, const char *nome, const char *endereco) {
  return abre_documento(CMD_ABRE_CUPOM, cpf_cnpj, nome, endereco);
}

// nome may be null, in which case only the index and the reading of the table are checked.
int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  if (indice < 0 || indice >= kFormas) return FALHA_INDICE;
  char tabela[kTamTabelaFormas];
  const int r = le_formas(tabela, sizeof tabela);
  if (r != 0) return r;
  if (nome != nullptr) nome_de_pagamento(nome, registro_forma(tabela, indice).nome, kTamNomeForma);
  return 0;
}

// forma is 1-based, so forma 3 reads slot 2, and zero or a negative value falls back to slot 0.
// The value must parse through _ato8, and the sum grows by it only when the command succeeds. The
// name is right-aligned in 15 characters, the installments are zero-padded to 2 digits (1 gives
// "01") and the text is cut to 80.
int ECFSW_pagto_cupom(int forma, const char *valor, int parcelas, const char *texto) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  BIN8 b8;
  if (valor == nullptr || _ato8(b8, valor) == 0) return FALHA_ARGUMENTO;
  uint64_t quantia = 0;
  std::memcpy(&quantia, b8, sizeof quantia);
  const int indice = forma > 0 ? forma - 1 : 0;
  char nome[kTamNomeForma + 1];
  r = ECFIF_le_forma_de_pagamento(indice, nome);
  if (r != 0) return r;
  char campo_nome[32], campo_valor[32], campo_parcelas[16], campo_texto[96];
  std::snprintf(campo_nome, sizeof campo_nome, "%*s", 15, nome);
  alinha(campo_valor, sizeof campo_valor, valor, 14, false);
  std::snprintf(campo_parcelas, sizeof campo_parcelas, "%0*d", 2, parcelas);
  std::snprintf(campo_texto, sizeof campo_texto, "%.80s", texto != nullptr ? texto : "");
  SWDCONLOCAL_inicia_passo();
  r = comando(CMD_PAGAMENTO, {campo_nome, campo_valor, campo_parcelas, campo_texto}, true);
  // These two answers are taken as a payment that went through: FALHA_ESTADO with ST3 8, and 3
  // with ST3 22.
  if ((r == FALHA_ESTADO && SWLOCAL_st3 == 8) || (r == 3 && SWLOCAL_st3 == 22)) {
    log(LOG_RESULTADO, "pagto:ST3=%d ==> sucesso.", static_cast<int>(SWLOCAL_st3));
    r = 0;
  }
  if (r == 0) guarda_soma(soma_de_pagamentos() + quantia);
  return r;
}

int ECFSW_pagamento(int forma, const char *valor, const char *texto) { return ECFSW_pagto_cupom(forma, valor, 1, texto); }

// The record is filled only after the payment has gone through. Byte 0 holds the voucher flag,
// from offset 1 the 6-character COO, bytes 8 and 9 the slot as two digits (slot 12 gives '1','2'),
// from 11 the value right-aligned in 14, and from 26 the form's name in 21 bytes. ECFIF_abre_cdc
// reads the name and value back from these offsets.
int ECFIF_pagto(int forma, const char *valor, const char *texto, const char *, void *registro) {
  if (registro == nullptr) return FALHA_ARGUMENTO;
  int r = ECFSW_pagamento(forma, valor, texto);
  if (r != 0) return r;
  uint8_t *p = static_cast<uint8_t *>(registro);
  std::memset(p, 0, ECFIF_TAM_PAGTO);
  const int indice = forma > 0 ? forma - 1 : 0;
  char coo[16] = "";
  SWDCONLOCAL_le_COO(nullptr, coo);
  char tabela[kTamTabelaFormas] = "";
  r = le_formas(tabela, sizeof tabela);
  if (r != 0) return r;
  p[0] = registro_forma(tabela, indice).vinculado == '1' ? 1 : 0;
  trecho(reinterpret_cast<char *>(p + 1), coo, 0, 6);
  p[8] = static_cast<uint8_t>('0' + indice / 10);
  p[9] = static_cast<uint8_t>('0' + indice % 10);
  alinha(reinterpret_cast<char *>(p + 11), 15, valor, 14, false);
  char nome[24];
  nome_de_pagamento(nome, registro_forma(tabela, indice).nome, 20);
  std::memcpy(p + 26, nome, 21);
  return 0;
}

int ECFSW_programa_forma_pagamento(const char *nome) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char campo[16];
  // A name starting with a blank gets '.' in place of that blank, so an empty name becomes '.'
  // followed by 14 spaces.
  std::snprintf(campo, sizeof campo, "%-15.15s", nome != nullptr ? nome : "");
  if (campo[0] == ' ') campo[0] = '.';
  r = mapeia(ECF_ProgramaFormaPagamentoMFD(campo, "1"));
  log(LOG_RESULTADO, "programa_forma_pagamento(%s)=%d.", campo, r);
  return r;
}

// A null name means "SWEDFPAG.CFG", and an empty name or an unreadable file fails with
// FALHA_ARGUMENTO.
int ECFSW_le_arquivo_CFG(const char *arquivo) {
  const char *nome = arquivo != nullptr ? arquivo : kArquivoFormas;
  if (nome[0] == '\0') return FALHA_ARGUMENTO;
  std::string texto;
  if (!le_inteiro(nome, &texto)) return FALHA_ARGUMENTO;
  char nomes[kFormas][kTamNomeForma + 1];
  int r = formas_do_cfg(texto.data(), texto.size(), nomes, &ECFIF_ajusta_carac);
  log(LOG_RESULTADO, "le_arquivo_CFG(%s)=%d.", nome, r);
  if (r != 0) return r;
  char tabela[kTamTabelaFormas] = "";
  r = le_formas(tabela, sizeof tabela);
  // Names already on the printer are dropped, and blank slots never match. If the table cannot be
  // read, no name is dropped and every name is programmed.
  if (r == 0) {
    for (int k = 0; k < kFormas; ++k) {
      if (nomes[k][0] == '\0') continue;
      for (int i = 0; i < kFormas; ++i) {
        const std::string impressora = nome_da_forma(tabela, i);
        if (impressora[0] != ' ' && impressora == nomes[k]) nomes[k][0] = '\0';
      }
    }
  }
  const int leitura = r;
  bool programou = false;
  for (int k = 0; k < kFormas; ++k) {
    if (nomes[k][0] == '\0') continue;
    programou = true;
    // Forms are programmed in file order, and the loop stops at the first failure, whose code
    // becomes the result.
    r = ECFSW_programa_forma_pagamento(nomes[k]);
    if (r != 0) break;
  }
  // When nothing was programmed, the result of reading the table is returned instead.
  return programou ? r : leitura;
}

int ECFIF_publicit(int linha, const char *texto) {
  log(LOG_ENTRADA, "publicit(%d,%s)", linha, ou_null(texto));
  // The line is only stored in the block; it reaches the printer when the closing builds the
  // message.
  ECFSWAUX_guarda_linha(SWLOCAL_d.mensagem, 8, linha, texto);
  return 0;
}

// A non-fiscal receipt that is open is closed by ECFIF_fim_cnf instead. A failure counts as
// success when ST3 is 8, or when the printer afterwards shows no open document. The message is
// cleared only on success, so a replay prints it again.
int ECFIF_fim_venda(void) {
  if (estado_do_ecf() == ECFIF_ESTADO_CNF) return ECFIF_fim_cnf();
  log(LOG_ENTRADA, "fim_venda()...");
  ECFSWAUX_o_que_repetir = REPETE_NADA;
  char mensagem[400];
  monta_mensagem(mensagem, sizeof mensagem);
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) {
    log(LOG_RESULTADO, "aux_fecha(): falhou ao configurar porta.");
  } else {
    SWDCONLOCAL_inicia_passo();
    r = comando(CMD_FECHA_CUPOM, {mensagem}, true);
    if (r == FALHA_ESTADO && SWLOCAL_st3 == 8) {
      log(LOG_RESULTADO, "aux_fecha()=%d[ST3=%d], tratado como OK.", r, static_cast<int>(SWLOCAL_st3));
      r = 0;
    }
  }
  if (r != 0) {
    const int estado = estado_do_ecf();
    if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
      log(LOG_RESULTADO, "fim_venda()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  if (r == 0) limpa_mensagem();
  log(LOG_RESULTADO, "fim_venda()=%d.", r);
  if (r != 0) ECFSWAUX_o_que_repetir = REPETE_FIM_VENDA;
  return r;
}

int ECFIF_guarda_subtotal(const char *texto) { return fpcomum::so_registra(driver, "guarda_subtotal(%s)", ou_null(texto)); }
int ECFIF_imprime_total(const char *texto) { return fpcomum::so_registra(driver, "imprime_total(%s)", ou_null(texto)); }

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)...", ou_null(texto));
  return FALHA_NAO_SUPORTADO;
}

// Returns 1 only for models 3 to 6 whose truncation query answers '0'. A port failure or any other
// model gives 0.
int ECFIF_pode_arredondar(void) {
  if (SWDCONLOCAL_configura_porta() != 0) return 0;
  const int modelo = ECF_VerificaModeloEcf();
  if (modelo < 3 || modelo > 6) return 0;
  char texto[16] = "";
  return ECF_VerificaTruncamento(texto) == 1 && texto[0] == '0' ? 1 : 0;
}

}  // extern "C"
