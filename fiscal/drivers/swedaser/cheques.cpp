// The Sweda driver's cheques and CMC-7 line: the printer lays a cheque out itself from one command on 1.x; on 0.2
// and 0.3 the driver prints it line by line from the bank's layout in "SWTABCHQ.CFG".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pvinwords.h"
#include "swedaser_internal.h"
#include "textos.h"

namespace swedaser {

namespace {

// Prints a cheque and reads a cheque's CMC-7 line. On newer families one command 44 carries the
// payee, city and currency names, then one command 24 carries bank, amount, extra text and date.
// On older families a layout line for the bank comes from SWTABCHQ.CFG, and the amount, its words
// on two lines, the payee, the city and date, and up to three extras are printed line by line.
// Each path waits on the cheque station and releases the cheque with command 25 on refusal.
constexpr const char *kMeses[12] = {"JANEIRO", "FEVEREIRO", "MARCO", "ABRIL", "MAIO", "JUNHO",
                                    "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

char em(int posicao) { return posicao >= 0 && posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }

// Exactly n characters, cut or blank-padded; a null text gives n blanks.
std::string campo(const char *texto, size_t n) {
  std::string t = std::string(texto != nullptr ? texto : "").substr(0, n);
  t.resize(n, ' ');
  return t;
}

// A text right-aligned to end at column fim without starting before column inicio: that many blanks, then the
// text (cut on the left).
std::string alinha_direita(const std::string &texto, int inicio, int fim) {
  // The blanks count from column 0, so the result is a whole line: "(10,00)" with inicio 5 and fim
  // 30 gives 23 blanks then the text.
  const int largura = fim - inicio;
  std::string t = texto;
  if (static_cast<int>(t.size()) > largura) t = t.substr(t.size() - static_cast<size_t>(largura));
  return std::string(static_cast<size_t>(fim - static_cast<int>(t.size())), ' ') + t;
}

// The paper advanced, at most nine lines a command: "9" and the count, "0 " and the count on 0.2.
int avanca_papel(int linhas) {
  // Twenty lines go as 9, 9 and 2; the loop stops at the first failed command, and a count of 0 or
  // less sends nothing and returns 0.
  const char *avanca = eh_0_2() ? "0 " : "9";
  int r = 0;
  while (linhas > 0 && r == 0) {
    const int n = linhas > 9 ? 9 : linhas;
    char s[8];
    std::snprintf(s, sizeof s, "%s%d", avanca, n);
    r = ECFSW_exec_espera(24, s);
    linhas -= n;
  }
  return r;
}

// Code 22 also releases the cheque with command 25; the code itself is returned unchanged.
int solta_se_recusado(int r) {
  if (r == 22) ECFSW_exec(25);
  return r;
}

int imprime_linha(char modo, const std::string &linha, int avanco) {
  std::string a(1, modo);
  a += linha;
  int r = ECFSW_exec_espera(24, a.c_str());
  if (r == 0) r = avanca_papel(avanco);
  return solta_se_recusado(r);
}

// The layout number less one, at least 1: 0 gives 1 and 20 gives 19; le_linha also caps rows at
// 15.
int le_coluna(const char *l, int i) {
  const int v = numero_de_cheque(l, i) - 1;
  return v < 1 ? 1 : v;
}
int le_linha(const char *l, int i) {
  const int v = le_coluna(l, i);
  return v > 15 ? 15 : v;
}

// The cheque laid out line by line on 0.2 and 0.3.
int cheque_em_linhas(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
                     const char *extras[3], uint8_t impressos[3]) {
  char codigo[8];
  // Four characters with blanks made zeros: "341" becomes " 341", then "0341".
  std::snprintf(codigo, sizeof codigo, "%4.4s", banco != nullptr ? banco : "");
  for (char *p = codigo; *p != '\0'; ++p) {
    if (*p == ' ') *p = '0';
  }
  std::string conteudo;
  // A missing file leaves the content empty for linha_de_cheque.
  if (std::FILE *f = std::fopen("SWTABCHQ.CFG", "r")) {
    char bloco[512];
    size_t n;
    while ((n = std::fread(bloco, 1, sizeof bloco, f)) > 0) conteudo.append(bloco, n);
    std::fclose(f);
  }
  char l[58];
  linha_de_cheque(conteudo.data(), conteudo.size(), codigo, l);
  const char modo = l[4] == '1' || l[4] == '2' ? l[4] : '0';
  // Each field has a row and a start and end column; end columns are capped at 77, or 76 for the
  // year.
  const int p1 = le_linha(l, 1), p2 = le_coluna(l, 2), p3 = std::min(le_coluna(l, 3), 77);
  const int p4 = le_linha(l, 4), p5 = le_coluna(l, 5), p6 = std::min(le_coluna(l, 6), 77);
  const int p7 = le_linha(l, 7), p8 = le_coluna(l, 8), p9 = std::min(le_coluna(l, 9), 77);
  const int p10 = le_linha(l, 10), p11 = le_coluna(l, 11), p12 = std::min(le_coluna(l, 12), 77);
  const int p13 = le_linha(l, 13), p14 = le_coluna(l, 14), p15 = le_coluna(l, 15), p16 = le_coluna(l, 16);
  const int p17 = std::min(le_coluna(l, 17), 76);
  int extra_linha[3], extra_ini[3], extra_fim[3];
  for (int k = 0; k < 3; ++k) {
    // Extra rows take the number as it stands, capped at 15; a row of 0 or less means that extra
    // is not printed.
    const int v = numero_de_cheque(l, 18 + 3 * k);
    extra_linha[k] = v > 15 ? 15 : v;
    extra_ini[k] = le_coluna(l, 19 + 3 * k);
    extra_fim[k] = std::min(le_coluna(l, 20 + 3 * k), 77);
  }
  // An inverted amount field returns 22, an inverted words field 62.
  if (p3 < p2) return 22;
  if (p6 < p5 || p9 < p8) return 62;
  const std::string figura = "(" + valor_de_cheque(valor) + ")";
  int r = espera_estacao("00", 2, 0, false);
  if (r != 0) return r;
  // The paper moved to the amount's line, then each line and the advance to the next.
  if ((r = solta_se_recusado(avanca_papel(p1))) != 0) return r;
  if ((r = imprime_linha(modo, alinha_direita(figura, p2, p3), p4 - p1)) != 0) return r;
  char extenso[180] = "";
  EXTENSO_escreve_valor(extenso, sizeof extenso, valor != nullptr ? valor : "0");
  std::string t = extenso;
  const int w1 = p6 - p5, w2 = p9 - p8;
  // The words break at the last blank at or before the first line's width, and that blank is
  // dropped. Short text is padded with asterisks: "CEM REAIS" with widths 40 and 40 fills the rest
  // of the first line and the second with asterisks.
  int corte = w1;
  if (static_cast<int>(t.size()) > w1) {
    const size_t b = t.rfind(' ', static_cast<size_t>(w1));
    corte = b != std::string::npos ? static_cast<int>(b) : w1;
  }
  if (static_cast<int>(t.size()) < corte + w2) t.resize(static_cast<size_t>(corte + w2), '*');
  const std::string primeira = t.substr(0, static_cast<size_t>(corte));
  const std::string segunda = static_cast<int>(t.size()) > corte + 1 ? t.substr(static_cast<size_t>(corte) + 1, static_cast<size_t>(w2)) : "";
  if ((r = imprime_linha('0', alinha_direita(primeira, p5, p6), p7 - p4)) != 0) return r;
  if ((r = imprime_linha('0', alinha_direita(segunda, p8, p9), p10 - p7)) != 0) return r;
  if (p12 < p11) return 62;
  if ((r = imprime_linha('0', std::string(static_cast<size_t>(p11), ' ') + campo(favorecido, static_cast<size_t>(p12 - p11)), p13 - p10)) != 0) {
    return r;
  }
  const std::string d = data != nullptr ? data : "";
  // Date characters 2 and 3 give the month: "251299" gives 12, DEZEMBRO.
  const int mes = d.size() >= 4 ? (d[2] - '0') * 10 + (d[3] - '0') : 0;
  // A month outside 01 to 12 has no name: blanks in its place.
  const std::string nome_mes = mes >= 1 && mes <= 12 ? kMeses[mes - 1] : "";
  std::string ano;
  // Four digits from DDMMYYYY or "20" plus DDMMYY's two, else two digits; a date too short gives
  // "00".
  if (ECFSW_chq_ano_com_4 != 0) {
    ano = d.size() >= 8 ? d.substr(4, 4) : "20" + (d.size() >= 6 ? d.substr(4, 2) : std::string("00"));
  } else {
    ano = d.size() >= 8 ? d.substr(6, 2) : d.size() >= 6 ? d.substr(4, 2) : "00";
  }
  std::string cidade_data = std::string(cidade != nullptr ? cidade : "");
  // City, then day, month name (nine blanks without one) and year, spaced by the gaps between
  // their layout columns, right-aligned to p17, or to 77 when p17 is 76.
  cidade_data += std::string(static_cast<size_t>(std::max(0, p15 - p14)), ' ') + d.substr(0, 2);
  cidade_data += std::string(static_cast<size_t>(std::max(0, p16 - p15 - 2)), ' ') + campo(nome_mes.c_str(), nome_mes.size() > 0 ? nome_mes.size() : 9);
  cidade_data += std::string(static_cast<size_t>(std::max(0, p17 - p16 - static_cast<int>(nome_mes.size()))), ' ') + ano;
  const int fim = p17 + 2 >= 78 ? 77 : p17;
  const int primeira_extra = extra_linha[0];
  // Advances to the first extra's row, or not at all when that row is 0.
  if ((r = imprime_linha('0', alinha_direita(cidade_data, 0, fim), primeira_extra == 0 ? 0 : primeira_extra - p13)) != 0) {
    return r;
  }
  for (int k = 0; k < 3; ++k) {
    if (extras[k] == nullptr || extra_linha[k] <= 0) continue;
    // Each extra advances to the next extra's row; the last, or one before an unused row, advances
    // none.
    const int seguinte = k < 2 && extra_linha[k + 1] > 0 ? extra_linha[k + 1] - extra_linha[k] : 0;
    const int largura = std::max(0, extra_fim[k] - extra_ini[k]);
    if ((r = imprime_linha('0', std::string(static_cast<size_t>(extra_ini[k]), ' ') + campo(extras[k], static_cast<size_t>(largura)), seguinte)) != 0) {
      return r;
    }
    impressos[k] = 1;
  }
  // Releases the cheque and waits on the station; the 0.2 family also sleeps after it.
  ECFSW_exec_espera2(25, nullptr, 8, 0);
  r = ECFSW_espera_avulso(50);
  if (eh_0_2()) ECFSW_dorme(20);
  return r;
}

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

const char *ECFSW_chq_moeda(const char *singular, const char *plural) {
  // Each name is kept behind a blank, at most 20 characters; the plural buffer is returned.
  std::snprintf(ECFSW_txt_moeda_sing, sizeof ECFSW_txt_moeda_sing, " %.20s", singular != nullptr ? singular : "");
  std::snprintf(ECFSW_txt_moeda_plur, sizeof ECFSW_txt_moeda_plur, " %.20s", plural != nullptr ? plural : "");
  return ECFSW_txt_moeda_plur;
}

int ECFSW_chq_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
                      const char *extra1, const char *extra2, const char *extra3) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Without bit 0 of configuration byte 10 nothing is printed and 61 is returned.
  if ((ECFIF_cfg[10] & 1) == 0) return 61;
  const char *extras[3] = {extra1, extra2, extra3};
  uint8_t marcas[3] = {0, 0, 0};
  if (eh_antiga()) {
    r = cheque_em_linhas(favorecido, cidade, data, banco, valor, extras, marcas);
  } else {
    // Payee 80, city 30, singular and plural 20 each: 150 characters, then a 400 ms pause.
    const std::string textos = campo(favorecido, 80) + campo(cidade, 30) + campo(ECFSW_txt_moeda_sing, 20) +
                               campo(ECFSW_txt_moeda_plur, 20);
    if ((r = ECFSW_exec_argum(44, textos.c_str())) != 0) return r;
    ECFSW_dorme_ms(400);
    std::string extra;
    // Non-null extras are joined without separator and all flagged printed; the join is then cut
    // or padded to 120.
    for (int k = 0; k < 3; ++k) {
      if (extras[k] == nullptr) continue;
      extra += extras[k];
      marcas[k] = 1;
    }
    extra = campo(extra.c_str(), 120);
    const std::string d = data != nullptr ? data : "";
    std::string data8;
    // A date already of eight characters goes as given; DDMMYY (or DMMYY) gets its century.
    if (d.size() < 5 || d.size() >= 8) {
      data8 = d.substr(0, 8);
    } else {
      std::string seis = d.size() >= 6 ? d.substr(d.size() - 6) : "0" + d;
      // Century 19 when the year starts with 9, else 20: "251299" becomes "25121999" and "50125"
      // becomes "05012025".
      data8 = seis.substr(0, 4) + (seis[4] == '9' ? "19" : "20") + seis.substr(4, 2);
    }
    char numeros[32];
    // Bank in 3 and amount in 12, right-aligned, blanks made zeros: "1" and "1500" give
    // "001000000001500".
    std::snprintf(numeros, sizeof numeros, "%3.3s%12.12s", banco != nullptr ? banco : "", valor != nullptr ? valor : "");
    for (char *p = numeros; *p != '\0'; ++p) {
      if (*p == ' ') *p = '0';
    }
    const std::string a = std::string(numeros) + " " + extra + (ECFSW_chq_ano_com_4 != 0 ? "4" : "2") + data8;
    if ((r = ECFSW_exec_argum(27, "1")) != 0) return r;
    // The model letter at answer position 123 picks the station wait before printing and after it.
    const char letra = em(123);
    if (letra == 'K') {
      if ((r = espera_estacao("00", 2, 2, false)) != 0) return r;
    } else {
      if ((r = espera_estacao(letra == 'F' ? "50" : "00", 2, 0, false)) != 0) return r;
    }
    r = ECFSW_exec_argum(24, a.c_str());
    if (r == 22) ECFSW_exec(25);
    if (r == 0) {
      // K ignores the final wait's result and F, G and L return it; other letters wait on the
      // station and release the cheque if that fails.
      if (letra == 'K') {
        ECFSW_dorme(12);
        espera_estacao("55", 1, 2, false);
      } else if (letra == 'F' || letra == 'G' || letra == 'L') {
        ECFSW_dorme(12);
        r = espera_estacao("55", 1, 0, true);
      } else {
        r = ECFSW_espera_avulso(50);
        if (r != 0) ECFSW_exec(25);
      }
    }
  }
  if (r != 0) return r;
  // The three printed flags replace the last answer, read back as a three-byte answer.
  std::memcpy(ECFIF_retornado, marcas, 3);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFIF_le_cmc7(char *buffer, int tamanho) {
  if (buffer == nullptr) return 2;
  int r = ECFSW_exec_argum(27, "1");
  if (r != 0) return r;
  // Only K, G and L read CMC-7; other letters return 69 before any read.
  const char letra = em(123);
  if (letra == 'K') {
    if ((r = espera_estacao("00", 2, 2, false)) != 0) return r;
    r = ECFSW_exec_argum(49, "1");
  } else if (letra == 'G' || letra == 'L') {
    if ((r = espera_estacao("00", 2, 0, true)) != 0) return r;
    r = ECFSW_exec_argum(49, "2");
  } else {
    return 69;
  }
  if (r != 0) {
    ECFSW_exec(25);
    return r;
  }
  int copia = 2;
  // With room for 34 characters and a NUL, the answer from position 1 is copied without blanks
  // (and without '>' on K), '=', '/' and '^' becoming '<', ':' and '>'; '}' becomes NUL, ending
  // the text there.
  if (tamanho >= 35) {
    int n = 0;
    for (int i = 1; i < ECFIF_tam_retorno && n < 34; ++i) {
      char c = ECFIF_retornado[i];
      if (c == ' ' || (letra == 'K' && c == '>')) continue;
      if (c == '=') c = '<';
      if (c == '/') c = ':';
      if (c == '^') c = '>';
      if (c == '}') c = '\0';
      buffer[n++] = c;
    }
    buffer[n] = '\0';
    copia = 0;
  }
  // A buffer under 35 bytes returns 2 with nothing copied. K always releases the cheque; other
  // letters release it only then, and otherwise return the station wait's result.
  if (letra == 'K') {
    ECFSW_exec(25);
    if (copia == 0) espera_estacao("55", 1, 2, false);
    return copia;
  }
  if (copia == 0) {
    r = espera_estacao("55", 1, 0, true);
    return r;
  }
  ECFSW_exec(25);
  return copia;
}

}  // extern "C"
