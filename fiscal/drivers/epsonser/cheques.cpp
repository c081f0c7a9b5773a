// The Epson serial driver's cheques: the item positions per bank from "EPSBANCO.CFG" (or the built-in row), the
// currency names of the words library, the printing and its wait, the cancellation, the back of a cheque and the
// CMC-7 line.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "epsonser_internal.h"
#include "pvinwords.h"
#include "textos.h"

namespace epsonser {

namespace {

// Minimum length of a valid bank row. Pairs are read from offsets 4 to 23, plain two-digit values
// from 24 to 29, and the last pair from 30 to 33.
constexpr int kDigitosDaLinha = 34;
// Row used when the file is missing or has no row for the bank.
constexpr const char *kLinhaPadrao = "0001220584078609861089124147635319";

// A bank's row (the built-in one when the file has none), or "" when the row is not valid (fewer than 34
// characters, or not digits only).
void linha_do_banco(char *saida, const char *banco) {
  char codigo[5];
  const char *b = banco != nullptr ? banco : "";
  const size_t n = std::strlen(b);
  // A bank of five or more characters keeps only its last four: "12345" becomes "2345". A shorter
  // bank is left-padded with '0': "341" becomes "0341".
  if (n >= 5) {
    std::snprintf(codigo, sizeof codigo, "%s", b + n - 4);
  } else {
    std::memset(codigo, '0', 4);
    std::memcpy(codigo + 4 - n, b, n);
    codigo[4] = '\0';
  }
  std::strcpy(saida, kLinhaPadrao);
  if (std::FILE *f = std::fopen("EPSBANCO.CFG", "rb")) {
    LinhaDoBanco leitor(codigo);
    for (int c; (c = std::fgetc(f)) != EOF;) {
      // The first row the reader accepts replaces the built-in row, and the rest of the file is
      // not read.
      if (leitor.recebe(c)) {
        std::strcpy(saida, leitor.linha());
        break;
      }
    }
    std::fclose(f);
  }
  const int m = static_cast<int>(std::strlen(saida));
  bool valida = m >= kDigitosDaLinha;
  for (int i = 0; i < m && valida; ++i) valida = std::isdigit(static_cast<unsigned char>(saida[i])) != 0;
  if (!valida) saida[0] = '\0';
}

// Converts two ASCII digits to a number, so "08" becomes 8. The row has already been checked to
// contain only digits.
int dois(const char *p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// A position pair as the printer takes it.
int eixo_a(int a) { return a * 93413 / 10000 % 1000; }
// Worked example: eixo_a(10) = 934130 / 10000 = 93, and eixo_b(10) = 2534930 / 10000 = 253. The %
// 1000 keeps each result within the 3-digit field.
int eixo_b(int b) { return b * 253493 / 10000 % 1000; }

// Pair k for k from 0 to 4 starts at offset 4 + 4k. Pair 5 starts at 30 instead of 24, because 24
// to 29 are sent as plain two-digit values. Any failed field makes the result 2.
int acrescenta_par(const char *linha, int par) {
  const char *p = linha + 4 + 4 * par;
  if (par == 5) p = linha + 30;
  return ECFEPSON_acrescenta_3digitos(eixo_a(dois(p))) != 0 || ECFEPSON_acrescenta_3digitos(eixo_b(dois(p + 2))) != 0
             ? 2
             : 0;
}

// A currency name without its blanks around it, each character through ECFIF_ajusta_carac, at most 20.
int acrescenta_moeda(const char *nome) {
  const char *t = nome;
  while (*t == ' ') ++t;
  int n = static_cast<int>(std::strlen(t));
  while (n > 0 && t[n - 1] == ' ') --n;
  // The name is cut to 20 characters. The field is passed with its length and is not terminated.
  if (n > 20) n = 20;
  char campo[21];
  for (int i = 0; i < n; ++i) campo[i] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(t[i])));
  return ECFEPSON_acrescenta_campo(campo, n);
}

// A null text produces a field of blanks with vazio_na_ponta at its last or first position. Text
// longer than largura is cut. Right-aligned text that is shorter than largura gets '_' in the
// first column: "RIO" in 30 columns becomes '_', 26 blanks, then "RIO". largura must not exceed
// 64.
int acrescenta_ajustado(const char *texto, int largura, bool a_direita, char vazio_na_ponta) {
  char campo[64];
  std::memset(campo, ' ', static_cast<size_t>(largura));
  if (texto == nullptr) {
    campo[a_direita ? largura - 1 : 0] = vazio_na_ponta;
    return ECFEPSON_acrescenta_campo(campo, largura);
  }
  const int n = static_cast<int>(std::strlen(texto));
  const int k = n < largura ? n : largura;
  const int inicio = a_direita && n < largura ? largura - n : 0;
  for (int i = 0; i < k; ++i) campo[inicio + i] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(texto[i])));
  if (a_direita && n < largura) campo[0] = '_';
  return ECFEPSON_acrescenta_campo(campo, largura);
}

int acrescenta_mensagem(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return ECFEPSON_acrescenta_campo_vazio();
  char campo[40];
  std::memset(campo, ' ', sizeof campo);
  int n = 0;
  // A leading '!' becomes the two-byte 0x1B 0x05 prefix, which also marks expanded lines in the
  // document code. The prefix counts against the 40 columns.
  if (texto[0] == '!') {
    campo[n++] = 0x1B;
    campo[n++] = 0x05;
    ++texto;
  }
  for (; *texto != '\0' && n < 40; ++texto) campo[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
  return ECFEPSON_acrescenta_campo(campo, 40);
}

// The loops poll the status every 2 seconds and have no time limit. The first waits for bit 0x80
// of status byte 1 to clear, and the second for bit 0x02 of status byte 0. A failed status read in
// the first loop shows the error and moves on to the removal prompt, and in the second loop it
// ends the wait.
void espera_cheque() {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
  bool falhou = false;
  for (;;) {
    if (ECFEPSON_le_status() != 0) {
      falhou = true;
      break;
    }
    if ((status_impressora(1) & 0x80) == 0) break;
    espera_segundos(2);
  }
  if (falhou) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Erro Impressora");
    espera_segundos(5);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
  for (;;) {
    if (ECFEPSON_le_status() != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Erro Impressora");
      espera_segundos(5);
      break;
    }
    if ((status_impressora(0) & 0x02) == 0) break;
    espera_segundos(2);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

int imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
                   const char *mensagem1, const char *mensagem2) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Bit 0x01 of configuration byte 10 must be set for cheque printing.
  if ((ECFIF_cfg[10] & 0x01) == 0) return FALHA_CHEQUE;
  // What the application does not give cannot be printed on a cheque.
  if (valor == nullptr || data == nullptr) return FALHA_ARGUMENTO;
  if ((r = ECFEPSON_le_status()) != 0) return r;
  // A document already in the station is first released with the same command that
  // ECFCHQ_cancela_cheque sends.
  if ((status_impressora(1) & 0x80) != 0 && (r = ECFEPSON_exec_argum(0xEE12, 0)) != 0) return r;
  r = comando(0xEE20, 0, [] {
    return acrescenta_moeda(EXTENSO_txt_moeda_sing) != 0 || acrescenta_moeda(EXTENSO_txt_moeda_plur) != 0 ? 2 : 0;
  });
  if (r != 0) return r;
  char linha[64];
  linha_do_banco(linha, banco);
  if (linha[0] == '\0') return FALHA_ARGUMENTO;
  // The bank row is sent in three commands: pairs 0 to 2, then pairs 3 and 4 with the three plain
  // two-digit values and pair 5, and then the amounts and texts.
  r = comando(0xEE18, 0, [&linha] {
    return ECFEPSON_acrescenta_campo("01", 2) != 0 || acrescenta_par(linha, 0) != 0 || acrescenta_par(linha, 1) != 0 ||
                   acrescenta_par(linha, 2) != 0
               ? 2
               : 0;
  });
  if (r != 0) return r;
  r = comando(0xEE1A, ECFEPSON_impchq_centavos, [&linha] {
    return ECFEPSON_acrescenta_campo("01", 2) != 0 || acrescenta_par(linha, 3) != 0 || acrescenta_par(linha, 4) != 0 ||
                   ECFEPSON_acrescenta_2digitos(dois(linha + 24)) != 0 ||
                   ECFEPSON_acrescenta_2digitos(dois(linha + 26)) != 0 ||
                   ECFEPSON_acrescenta_2digitos(dois(linha + 28)) != 0 || acrescenta_par(linha, 5) != 0
               ? 2
               : 0;
  });
  if (r != 0) return r;
  r = comando(0xEE10, 0, [&] {
    char quantia[14];
    // The value is right-aligned in 13 zero-filled characters, so "1500" becomes "0000000001500".
    // A value of 13 characters or more keeps its first 13.
    std::memset(quantia, '0', 13);
    const int n = static_cast<int>(std::strlen(valor));
    if (n >= 13) {
      std::memcpy(quantia, valor, 13);
    } else {
      std::memcpy(quantia + 13 - n, valor, static_cast<size_t>(n));
    }
    char dia[9];
    // An 8-character date is sent as given. Otherwise the first four characters are followed by
    // "20" and characters 4 and 5, so a six-character abcdef becomes abcd20ef. A value shorter
    // than 6 characters gets "00" in place of those two.
    if (std::strlen(data) == 8) {
      std::snprintf(dia, sizeof dia, "%.8s", data);
    } else {
      std::snprintf(dia, sizeof dia, "%.4s20%.2s", data, std::strlen(data) >= 6 ? data + 4 : "00");
    }
    return ECFEPSON_acrescenta_campo("01", 2) != 0 || ECFEPSON_acrescenta_campo(quantia, 13) != 0 ||
                   acrescenta_ajustado(favorecido, 40, false, '_') != 0 ||
                   acrescenta_ajustado(cidade, 30, true, '_') != 0 || acrescenta_mensagem(mensagem1) != 0 ||
                   acrescenta_mensagem(mensagem2) != 0 || ECFEPSON_acrescenta_campo(dia, 8) != 0
               ? 2
               : 0;
  });
  if (r != 0) {
    // A failure in the final command cancels the cheque so the station does not keep a half-fed
    // document.
    ECFCHQ_cancela_cheque();
    return r;
  }
  espera_cheque();
  // The three returned bytes flag whether each of the first two messages was given, plus a
  // trailing zero.
  ECFIF_retornado[0] = mensagem1 != nullptr ? 1 : 0;
  ECFIF_retornado[1] = mensagem2 != nullptr ? 1 : 0;
  ECFIF_retornado[2] = 0;
  ECFIF_tam_retorno = 3;
  return 0;
}

}  // namespace

}  // namespace epsonser

using namespace epsonser;

extern "C" {

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)...", ou_null(favorecido), ou_null(cidade), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  const int r = imprime_cheque(favorecido, cidade, data, banco, valor, mensagem1, mensagem2);
  log(LOG_ENTRADA, "imprime_cheque()=%d.", r);
  return r;
}

// Sends 0xEE12 with argument 0, the same release that imprime_cheque and the document-station code
// use.
int ECFCHQ_cancela_cheque(void) { return ECFEPSON_exec_argum(0xEE12, 0); }

int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver, t1, t2); }

int ECFCHQ_imprime_verso_cheque(const char *, const char *texto1, const char *texto2) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Bit 0x08 of configuration byte 10 must be set. Once it is, the call answers 0 whatever
  // ECFEPSON_endosso returns.
  if ((ECFIF_cfg[10] & 0x08) == 0) return FALHA_CHEQUE;
  char texto[81];
  int n = 0;
  // The two texts are joined without a separator, filtered, and cut at 80 characters in total.
  for (const char *t : {texto1, texto2}) {
    for (; t != nullptr && *t != '\0' && n < 80; ++t) texto[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*t)));
  }
  texto[n] = '\0';
  ECFEPSON_endosso(texto);
  return 0;
}

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  log(LOG_ENTRADA, "le_cmc7()...");
  if (buffer == nullptr) return FALHA_ARGUMENTO;
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if (ECFIF_cfg[24] != 1) return FALHA_CMC7;
  r = comando(0x0721, 0, [] {
    return ECFEPSON_acrescenta_campo("1", 1) != 0 || ECFEPSON_acrescenta_campo("N", 1) != 0 ||
                   ECFEPSON_acrescenta_campo("S", 1) != 0
               ? 2
               : 0;
  });
  if (r != 0) return r;
  if ((r = ECFEPSON_exec_argum(0x0724, 0)) != 0) return r;
  int leitura = 0;
  const uint8_t estado = resposta()[6];
  // Bit 0x01 of the state byte must be set and bits 0x28 must be clear, otherwise the read counts
  // as a printer failure.
  if ((estado & 0x01) == 0 || (estado & 0x28) != 0) {
    leitura = FALHA_IMPRESSORA;
  } else {
    const int n = tam_resposta() - 7;
    // The data begin at byte 7. The buffer must hold all n bytes plus a terminator, so n equal to
    // tamanho is refused.
    if (n >= tamanho) {
      leitura = FALHA_ARGUMENTO;
    } else {
      int k = 0;
      for (int i = 0; i < n; ++i) {
        const char c = static_cast<char>(resposta()[7 + i]);
        if (c == '\0') break;
        if (c == ' ') continue;
        // Blanks are dropped and reading stops at a NUL. The characters '/', '=' and '^' are
        // mapped to ':', '<' and '>'.
        buffer[k++] = c == '/' ? ':' : c == '=' ? '<' : c == '^' ? '>' : c;
      }
      buffer[k] = '\0';
    }
  }
  // Command 0x0722 is sent even after a failed read. The read failure then takes precedence over
  // its result.
  r = ECFEPSON_exec_argum(0x0722, 0);
  if (leitura != 0) r = leitura;
  if (r == 0) {
    espera_segundos(2);
    espera_impressora_livre();
  }
  log(LOG_ENTRADA, "le_cmc7()=%d.", r);
  return r;
}

}  // extern "C"
