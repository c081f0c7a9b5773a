// The Daruma serial driver's documents other than the sale receipt: non-fiscal receipts, linked receipts from the
// kept payments, management reports, lines buffered for them, paper feed and cut, the drawer and authentication.
#include <cstdio>
#include <cstring>
#include <string>

#include "darumaser_internal.h"

namespace darumaser {

namespace {

constexpr uint8_t kFim = 0xFF;
// Usable characters of the 481-byte line buffer, leaving room for the terminator.
constexpr int kMaxLinhas = 479;
// Control bytes that start each buffered line: normal or expanded print.
constexpr uint8_t kNormal = 20;
constexpr uint8_t kExpandido = 14;

// Guard against re-entry: a flush started while one runs returns 0 and leaves the lines alone.
bool g_disparando = false;

// Character 5 of the "056" answer tells the open document; 0 with *r set when the read fails.
char documento(int *r) {
  *r = ECFDARUMA_executa_leitura("056");
  return *r == 0 ? resposta()[5] : 0;
}

void esvazia_linhas() {
  bloco().linhas[0] = '\0';
  marca_alterado();
}

// The buffered lines into the open linked receipt or report: 0 (also with none), or the failure with the lines kept.
int dispara() {
  if (g_disparando) return 0;
  Bloco &b = bloco();
  if (b.linhas[0] == '\0') return 0;
  int r = 0;
  const char d = documento(&r);
  if (r != 0) return r;
  // '3' flushes with 213, '4' with 231; any other document returns 24 and keeps the lines.
  const int numero = d == '3' ? 213 : d == '4' ? 231 : 0;
  if (numero == 0) return 24;
  std::string a = b.linhas;
  a += static_cast<char>(kFim);
  g_disparando = true;
  r = executa('F', numero, a.c_str());
  g_disparando = false;
  // The buffer is emptied only on success, so a failed flush can be replayed.
  if (r == 0) esvazia_linhas();
  return r;
}

// Each line is stored as the control byte, up to colunas filtered characters and '\n'; a text that
// would overflow flushes the buffer first.
int acumula(uint8_t controle, const char *texto_) {
  const int colunas = ECFDARUMA_colunas_ecf;
  if (colunas == 0) return FALHA_ARGUMENTO;
  Bloco &b = bloco();
  const char *t = texto_ != nullptr ? texto_ : "";
  const size_t n = std::strlen(t);
  const size_t cabe = n < static_cast<size_t>(colunas) ? n : static_cast<size_t>(colunas);
  // The 3 counts the control byte, the newline and the terminator.
  if (n + std::strlen(b.linhas) + 3 > kMaxLinhas) {
    // A failed flush is logged as OK and its lines are dropped, so the new line always finds room.
    if (dispara() != 0) {
      log(LOG_FALHA, "dispara_impressao_linhas(), tratado como OK.");
      esvazia_linhas();
    }
  }
  // A line still too long for what is left (a text longer than the buffer) is cut to fit.
  size_t usado = std::strlen(b.linhas);
  size_t k = cabe;
  // For example, with usado 0 and cabe 490, 493 exceeds 480, so k becomes 480-0-3 = 477.
  if (usado + k + 3 > kMaxLinhas + 1) k = usado + 3 <= kMaxLinhas + 1 ? kMaxLinhas + 1 - usado - 3 : 0;
  char *p = b.linhas + usado;
  *p++ = static_cast<char>(controle);
  for (size_t i = 0; i < k; ++i) *p++ = static_cast<char>(ECFIF_ajusta_carac(static_cast<uint8_t>(t[i])));
  *p++ = '\n';
  *p = '\0';
  marca_alterado();
  return 0;
}

// A closing of a linked receipt or report: lines flushed, the command, the failure taken as done when the printer
// shows no document open.
int fecha(const char *nome, int numero, int32_t pendente_) {
  // Pending is cleared first and set again on each failure path, so only a failed closing leaves a
  // replay mark.
  zera_pendente();
  log(LOG_FALHA, "%s()...", nome);
  Bloco &b = bloco();
  int r = dispara();
  if (r != 0) {
    // The lines stay buffered for the replay: closing without them would lose them.
    log(LOG_FALHA, "dispara_impressao_linhas()=%d.", r);
    marca_pendente(pendente_);
    return r;
  }
  r = executa('F', numero);
  log(LOG_FALHA, "%s()=%d.", nome, r);
  if (r != 0) {
    uint8_t estado = 0;
    ECFIF_le_estado_do_ecf(&estado);
    // Printer states 1 and 2 let the failure count as done; any other keeps the operation pending.
    if (estado != 1 && estado != 2) {
      marca_pendente(pendente_);
      return r;
    }
    log(LOG_FALHA, "%s()=%d, tratado como OK.", nome, r);
  }
  b.cnf_aberto = 0;
  marca_alterado();
  return 0;
}

}  // namespace

}  // namespace darumaser

using namespace darumaser;

extern "C" {

// The number is stored before anything is sent, so ECFIF_fim_cnf later knows whether a closing is
// needed. Numbers up to 2 open nothing on the printer and only mark the receipt and day open.
// Larger ones send the consumer fields, and on success clear the consumer and every kept payment.
int ECFDARUMA_inicia_cnf(unsigned int numero, const char *documento_, const char *nome, const char *endereco) {
  Bloco &b = bloco();
  b.numero_cnf = static_cast<int32_t>(numero);
  marca_alterado();
  if (numero <= 2) {
    log(LOG_FALHA, "inicia_cnf(%u), tratado como OK.", numero);
    b.cnf_aberto = 1;
    b.dia_aberto = DIA_ABERTO;
    marca_alterado();
    return 0;
  }
  const int r = executa('F', 219, campos_consumidor(documento_, nome, endereco).c_str());
  log(LOG_FALHA, "inicia_cnf(%u,%s,%s,%s)=%d.", numero, ou_null(documento_), ou_null(nome), ou_null(endereco), r);
  if (r == 0) {
    limpa_consumidor();
    std::memset(b.guardados, 0, sizeof b.guardados);
    b.qtd_guardados = 0;
    b.cnf_aberto = 1;
    b.dia_aberto = DIA_ABERTO;
    marca_alterado();
  }
  return r;
}

int ECFIF_inicia_cnf(unsigned int numero) {
  log(LOG_DETALHE, "inicia_cnf()...");
  return ECFDARUMA_inicia_cnf(numero, consumidor(1), consumidor(2), consumidor(3));
}

int ECFDARUMA_registra_em_cnf(unsigned int indice, const char *valor) {
  // Indices 1..20 only; a null value is rejected.
  if (indice < 1 || indice > 20 || valor == nullptr) return FALHA_ARGUMENTO;
  const std::string v = sem_zeros(valor);
  // An all-zero value leaves nothing after sem_zeros, so nothing is sent and 0 is returned.
  if (v.empty()) {
    log(LOG_FALHA, "registra_em_cnf() com valor zero, tratado como OK.");
    return 0;
  }
  // At most the first 11 digits, zero-filled: "0001234" becomes "00000001234".
  const std::string onze = numerico(v.size() > 11 ? v.substr(0, 11).c_str() : v.c_str(), 11);
  int r;
  // Indices 1 and 2 have their own commands and end with 0xFF. Others send the two-digit index,
  // eleven digits, "1" and eleven zeros, e.g. index 5 starts "05".
  if (indice <= 2) {
    r = executa('F', indice == 1 ? 227 : 236, (onze + static_cast<char>(kFim)).c_str());
  } else {
    char n[4];
    std::snprintf(n, sizeof n, "%02u", indice);
    r = executa('F', 220, (std::string(n) + onze + "1" + std::string(11, '0')).c_str());
  }
  log(LOG_FALHA, "registra_em_cnf(%u,%s)=%d.", indice, valor, r);
  return r;
}

int ECFIF_registra_em_cnf(unsigned int indice, const char *valor) {
  log(LOG_FALHA, "registra_em_cnf()...");
  return ECFDARUMA_registra_em_cnf(indice, valor);
}

int ECFDARUMA_cnf_fechamento(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                             const char *l5, const char *l6, const char *l7) {
  const char *const linhas[8] = {l0, l1, l2, l3, l4, l5, l6, l7};
  const int r = executa('F', 226, linhas_de_fechamento(linhas).c_str());
  // A result of 1 to the closing command is followed by command 229, whose result is returned
  // instead.
  if (r == 1) return executa('F', 229);
  return r;
}

int ECFIF_fim_cnf(void) {
  zera_pendente();
  Bloco &b = bloco();
  // Only numbers above 2 send a closing, matching ECFDARUMA_inicia_cnf, which opened nothing for
  // them.
  if (b.numero_cnf > 2) {
    const char *l[8];
    textos_promocionais(l);
    const int r = ECFDARUMA_cnf_fechamento(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    log(LOG_FALHA, "fim_cnf()=%d.", r);
    if (r != 0) {
      uint8_t estado = 0;
      ECFIF_le_estado_do_ecf(&estado);
      if (estado != 1 && estado != 2) {
        marca_pendente(PEND_FIM_CNF);
        return r;
      }
      log(LOG_FALHA, "fim_cnf()=%d, tratado como OK.", r);
    }
  }
  limpa_publicidade();
  b.cnf_aberto = 0;
  marca_alterado();
  return 0;
}

int ECFDARUMA_cnfcd_abertura(unsigned int forma, unsigned int via, const char *coo, const char *valor,
                             const char *documento_, const char *nome, const char *endereco) {
  char cab[8];
  // Form and copy are taken modulo 100 as two digits each: form 105 becomes "05".
  std::snprintf(cab, sizeof cab, "%02u%02u", forma % 100, via % 100);
  const std::string a = std::string(cab) + (coo != nullptr ? coo : "") + (valor != nullptr ? valor : "") +
                        campos_consumidor(documento_, nome, endereco);
  const int r = executa('F', 212, a.c_str());
  log(LOG_FALHA, "cnfcd_abertura(%u,%u,%s,%s,%s)=%d.", forma, via, ou_null(documento_), ou_null(nome),
      ou_null(endereco), r);
  if (r == 0) limpa_consumidor();
  return r;
}

// Kept payments are tried from the last one back. Results 1 and FALHA_FORA drop that payment and
// try the next; other failures keep it and return. A success removes it and returns 0; an empty
// list gives FALHA_GERAL.
int ECFIF_cnf_vinculado(void) {
  esvazia_linhas();
  Bloco &b = bloco();
  while (b.qtd_guardados > 0) {
    const Guardado &g = b.guardados[b.qtd_guardados - 1];
    char coo[7], valor[13];
    std::memcpy(coo, g.coo, 7);
    std::memcpy(valor, g.valor, 13);
    coo[6] = valor[12] = '\0';
    const int r = ECFDARUMA_cnfcd_abertura(static_cast<unsigned>(g.forma), 1, coo, valor, consumidor(1),
                                           consumidor(2), consumidor(3));
    if (r != 0 && r != 1 && r != FALHA_FORA) return r;
    std::memset(&b.guardados[b.qtd_guardados - 1], 0, sizeof(Guardado));
    --b.qtd_guardados;
    marca_alterado();
    if (r == 0) return 0;
  }
  return FALHA_GERAL;
}

int ECFIF_fim_cnf_vinc(void) { return fecha("fim_cnf_vinc", 214, PEND_FIM_CNF_VINC); }
int ECFIF_fim_relat(void) { return fecha("fim_relat", 232, PEND_FIM_RELAT); }

int ECFDARUMA_cnfcd_reimpressao(void) { return executa('F', 217); }
int ECFDARUMA_cnfcd_segunda_via(void) { return executa('F', 216); }

int ECFIF_copia_de_cnf_vinculado(void) {
  log(LOG_DETALHE, "copia_de_cnf_vinculado()");
  return ECFDARUMA_cnfcd_reimpressao();
}

// An open document '2' is first closed through ECFIF_fim_cnf; its failure stops the opening.
int ECFIF_c85_abrir_relatorio(int numero) {
  log(LOG_DETALHE, "c85_abrir_relatorio(%d)", numero);
  esvazia_linhas();
  int r = 0;
  const char d = documento(&r);
  if (r != 0) return r;
  if (d == '2') {
    r = ECFIF_fim_cnf();
    if (r != 0) return r;
  }
  char n[4];
  // The number is brought into 0..99 even when negative: -1 gives "99", 123 gives "23".
  std::snprintf(n, sizeof n, "%02d", ((numero % 100) + 100) % 100);
  return executa('F', 230, n);
}

int ECFIF_abre_relatorio(void) {
  int32_t numero = ECFDARUMA_tipo_relger;
  fpcomum::tipo_do_relatorio(&numero);
  int r = ECFIF_c85_abrir_relatorio(numero);
  log(LOG_DETALHE, "abre_relatorio(%d)=%d.", numero, r);
  // A number the printer rejects is retried once with the default report type.
  if (r == FALHA_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFDARUMA_tipo_relger);
    log(LOG_DETALHE, "assume padrao: abre_relatorio(%d)=%d.", ECFDARUMA_tipo_relger, r);
    return r;
  }
  // Results 1 and 16 are reported as success.
  if (r == 1 || r == 16) {
    log(LOG_FALHA, "abre_relatorio()=%d, tratado como OK.", r);
    return 0;
  }
  return r;
}

// Only the opening can fail the call; a report that does not open is logged and 0 is returned.
int ECFIF_abre_com_relat(void) {
  zera_pendente();
  const int r = ECFIF_abre();
  if (r != 0) {
    marca_pendente(PEND_ABRE_COM_RELAT);
    return r;
  }
  const int x = ECFIF_abre_relatorio();
  if (x != 0) log(LOG_ATO, "abre_com_relat()=%d, tratado como OK.", x);
  return 0;
}

int ECFIF_leitura_x_com_relat(void) {
  const int r = ECFIF_leitura_x();
  if (r != 0) return r;
  const int x = ECFIF_abre_relatorio();
  if (x != 0) log(LOG_ATO, "abre_com_relat()=%d, tratado como OK.", x);
  return 0;
}

int ECFIF_reducao_z_com_relat(void) {
  log(LOG_DETALHE, "reducao_z_com_relat()");
  const int r = ECFIF_reducao_z();
  if (r != 0) return r;
  const int x = ECFIF_abre_relatorio();
  if (x != 0) log(LOG_FALHA, "reducao_z_com_relat()=%d, tratado como OK.", x);
  return 0;
}

int ECFIF_imprime_linha(const char *texto_) {
  const int r = acumula(kNormal, texto_);
  log(LOG_FALHA, "imprime_linha(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFIF_imprime_expandido(const char *texto_) {
  const int r = acumula(kExpandido, texto_);
  log(LOG_FALHA, "imprime_expandido(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFDARUMA_dispara_impressao_linhas(void) { return dispara(); }

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)...", linhas);
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  // Only printer states 5 and 9 feed paper; any other returns 0 without printing.
  if (estado != 5 && estado != 9) {
    log(LOG_ATO, "espaceja(%d), tratado como OK.", linhas);
    return 0;
  }
  // A count below 1 means eight blank lines, followed by a flush and the cut.
  const int n = linhas < 1 ? 8 : linhas;
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i) r = acumula(kNormal, "");
  if (r == 0 && linhas < 1) {
    // The lines stay buffered when they cannot be printed: the cut waits for them.
    r = dispara();
    // The cut needs a guillotine and a model other than 2; model 1 sends 202 without argument,
    // others with "1".
    if (r == 0 && guilhotina() != 0 && ECFDARUMA_modelo_ecf != 2) {
      const int m = ECFDARUMA_modelo_ecf;
      const int c = m == 1 ? executa('N', 202) : executa('N', 202, "1");
      if (c != 0) log(LOG_FALHA, "aciona_guilhotina()=%d, tratado como OK.", c);
    }
  }
  log(LOG_ATO, "espaceja(%d)=%d.", linhas, r);
  return r;
}

int ECFIF_abre_gaveta(void) {
  log(LOG_DETALHE, "abre_gaveta()");
  return executa('p', 0, "000");
}

int ECFIF_autenticacao(const char *texto_) {
  log(LOG_DETALHE, "autenticacao(%s)", ou_null(texto_));
  // Models other than 2 return 0 without printing.
  if (ECFDARUMA_modelo_ecf != 2) return 0;
  char t[84];
  // Up to 80 filtered characters, then 0xFF and the terminator, which fits the 84-byte buffer.
  const int n = fpcomum::filtra_texto_autenticacao(t, texto_, 80);
  t[n] = static_cast<char>(kFim);
  t[n + 1] = '\0';
  // A failed authentication cancels through the cheque cancel and still returns 0.
  if (executa('Y', 0, t) != 0) ECFCHQ_cancela_cheque();
  return 0;
}

int ECFIF_tem_doc_autent(void) {
  log(LOG_DETALHE, "tem_doc_autent()");
  return 0;
}

int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }
int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }
int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(driver, "linha_marcacao(%d)", linha); }

}  // extern "C"
