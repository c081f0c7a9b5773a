// Cheques on the native printers' loose-sheet station, in the three generations the version answer tells apart:
// the whole cheque as one field list, the printer's own bank layouts filled part by part, and texts the driver
// places itself from a bank layout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpnativa.h"
#include "layout_cheque.h"
#include "pvecfif.h"
#include "pvinwords.h"

namespace nativa {

namespace {

// Returned by lista when any of favorecido, cidade, data, banco or valor is null or empty, or when
// lista_de_campos sets its error flag.
constexpr int kFaltaTexto = 2;
// Returned when an answer is too short: under 2 bytes after configuring the loose sheet, or a
// version answer of 8 bytes or fewer.
constexpr int kRespostaCurta = 30;
// Returned when the version answer is longer than 8 bytes but sets neither the list bit (byte 17,
// 0x80) nor the layout bit (byte 8, 0x01).
constexpr int kSemFolhaSolta = 61;
// Folha returns this before sending anything when a field's last column lies before its first.
constexpr int kLayoutInvalido = 62;
// Size of each slice of the field list that lista sends behind its own 8-character prefix.
constexpr int kPedacoLista = 51;
// The answer to the amount command that starts the retry in layouts_do_ecf. It has the same value
// 2 as kFaltaTexto.
constexpr int kRecusouValor = 2;

// The std::string stays alive for the whole call, so its c_str pointer is valid while
// ECFIF_exec_argum uses it.
int cheque_comando(int comando, const std::string &argumento) { return ECFIF_exec_argum(comando, argumento.c_str()); }

// The flags of the extra texts printed, as the answer of a printed cheque.
int responde_textos(const bool impressos[3]) {
  // Each flag becomes byte 1 or 0. guarda_resposta keeps these three bytes in place of the
  // printer's last answer, so the caller reads which extra texts went onto the cheque.
  const uint8_t r[3] = {static_cast<uint8_t>(impressos[0] ? 1 : 0), static_cast<uint8_t>(impressos[1] ? 1 : 0),
                        static_cast<uint8_t>(impressos[2] ? 1 : 0)};
  guarda_resposta(r, 3);
  return 0;
}

// True only for a non-null, non-empty text. It decides which fields are required and which
// optional texts are sent.
bool dado(const char *t) { return t != nullptr && *t != '\0'; }
// Used only to log absent optional texts.
const char *ou_vazio(const char *t) { return t != nullptr ? t : "(vazio)"; }

// Gives "19" only when the date has more than 4 characters and its next-to-last one is '9',
// otherwise "20". For example, "150399" gives "19", and "150324", a null date or "1503" give "20".
std::string seculo_de(const char *data) {
  const size_t n = data != nullptr ? std::strlen(data) : 0;
  return n > 4 && data[n - 2] == '9' ? "19" : "20";
}

// Drops one leading space from the currency word. The pointer must not be null.
std::string moeda(const char *palavra) { return palavra[0] == ' ' ? palavra + 1 : palavra; }

int lista(const char *favorecido, const char *cidade, const char *data, const char *banco, const char *valor,
          const char *t1, const char *t2, const char *t3) {
  // The three extra texts are optional; the other five must all be given.
  if (!dado(favorecido) || !dado(cidade) || !dado(data) || !dado(banco) || !dado(valor)) return kFaltaTexto;
  log(LOG_RESULTADO, "nova_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", banco, valor, data, favorecido, cidade,
      ou_vazio(t1), ou_vazio(t2), ou_vazio(t3));
  bool erro = false;
  const std::string campos = lista_de_campos(favorecido, cidade, data, banco, valor, t1, t2, t3, &erro);
  if (erro) return kFaltaTexto;
  char prefixo[9];
  // Sends the list in slices of up to 51 characters with command 'k', each behind "9999" plus the
  // offset as four digits. A 120-character list goes as 99990000 (51), 99990051 (51) and 99990102
  // (18). The first non-zero answer stops the send.
  for (size_t i = 0; i < campos.size(); i += kPedacoLista) {
    // Holds 8 digits plus the terminating zero.
    std::snprintf(prefixo, sizeof prefixo, "9999%04u", static_cast<unsigned>(i % 10000));
    const int r = cheque_comando('k', prefixo + campos.substr(i, kPedacoLista));
    if (r != 0) return r;
  }
  // An all-nines prefix with no text after the last slice closes the list.
  return cheque_comando('k', "99999999");
}

int layouts_do_ecf(int versao, const char *favorecido, const char *cidade, const char *data, const char *banco,
                   const char *valor, const char *t1, const char *t2) {
  std::string linha;
  // When the bank has no line in the layout file, its 4-digit code alone is sent as the layout and
  // the century step is skipped.
  const bool achou = procura_linha_layout(kArquivoLayouts, banco_4_digitos(banco), &linha);
  bool imprime_seculo = false;
  int ano = 0;
  if (achou) {
    linha.replace(0, 4, "0000");
    // The century goes only in the extra-text-2 fields, so it is printed only when the
    // 4-digit-year setting is on and no extra text 2 was given.
    if (ECFCHQ_ano_com_4 != 0 && !dado(t2)) {
      // The extra-text-2 fields hold the century: on the date line, in the two columns left of the year.
      ano = campo_da_linha(linha, 49);
      char v[12];
      // Padding to 65 characters keeps the replaces at columns 58 to 64 inside the string;
      // std::string::replace throws when its position is past the end.
      linha.resize(linha.size() < 65 ? 65 : linha.size(), ' ');
      std::snprintf(v, sizeof v, "%02d", campo_da_linha(linha, 40));
      linha.replace(58, 2, v);
      // With 30 at column 49, columns 63-64 get "31" and columns 61-62 get "32". The modulo keeps
      // two digits, so 99 gives "00" and "01".
      std::snprintf(v, sizeof v, "%02d", (ano + 1) % 100);
      linha.replace(63, 2, v);
      std::snprintf(v, sizeof v, "%02d", (ano + 2) % 100);
      linha.replace(61, 2, v);
      imprime_seculo = true;
    }
  }
  const std::string layout = achou ? linha : banco_4_digitos(banco);
  int r = cheque_comando('k', layout);
  // The singular (M) and plural (N) currency words follow the layout, each without its leading
  // space.
  if (r == 0) r = cheque_comando('l', "M" + moeda(EXTENSO_txt_moeda_sing));
  if (r == 0) r = cheque_comando('l', "N" + moeda(EXTENSO_txt_moeda_plur));
  if (r != 0) return r;
  std::string quantia = valor != nullptr ? valor : "";
  // The amount is left-padded with zeros to 14 characters, so "12345" is sent as "00000000012345";
  // longer values go as they are.
  if (quantia.size() < 14) quantia.insert(0, 14 - quantia.size(), '0');
  r = cheque_comando('l', "3" + quantia);
  // From firmware 0x0350, a refused amount is retried once. A file layout gets its two-digit field
  // at column 22 raised by one modulo 100 (07 to 08, 99 to 00) and is sent again. Without one, the
  // currency words are resent with '_' after their letters.
  if (r == kRecusouValor && versao >= 0x0350) {
    if (achou) {
      char v[12];
      std::snprintf(v, sizeof v, "%02d", (campo_da_linha(linha, 22) + 1) % 100);
      linha.replace(22, 2, v);
      r = cheque_comando('k', linha);
    } else {
      r = cheque_comando('l', "M_" + moeda(EXTENSO_txt_moeda_sing));
      if (r == 0) r = cheque_comando('l', "N_" + moeda(EXTENSO_txt_moeda_plur));
    }
    if (r == 0) r = cheque_comando('l', "3" + quantia);
  }
  if (r != 0) return r;
  // Only t1 and t2 reach this path, so the third flag always stays false.
  bool impressos[3] = {false, false, false};
  r = cheque_comando('l', std::string("0") + (favorecido != nullptr ? favorecido : ""));
  if (r == 0) r = cheque_comando('l', std::string("1") + (cidade != nullptr ? cidade : ""));
  if (r == 0) r = cheque_comando('l', std::string("2") + (data != nullptr ? data : ""));
  if (r == 0 && imprime_seculo) r = cheque_comando('l', "B" + seculo_de(data));
  if (r == 0 && dado(t1)) {
    r = cheque_comando('l', std::string("A") + t1);
    impressos[0] = r == 0;
  }
  // Field B carries the century when it is printed, so t2 is left out then.
  if (r == 0 && !imprime_seculo && dado(t2)) {
    r = cheque_comando('l', std::string("B") + t2);
    impressos[1] = r == 0;
  }
  if (r != 0) return r;
  // 'm' prints the cheque filled by the preceding 'k' and 'l' commands.
  r = ECFIF_exec('m');
  if (r != 0) return r;
  // The version or sensor query after printing has its result ignored; it only replaces the kept
  // answer, which responde_textos then overwrites.
  if (versao == 0x0350 || versao == 0x0400 || versao == 0x0410) {
    ECFIF_versao();
  } else {
    ECFIF_sensores_ok();
  }
  return responde_textos(impressos);
}

// Texts placed on the loose sheet of largura columns.
class Folha {
 public:
  explicit Folha(int largura) : largura_(largura) {}
  // Right-aligns t so it ends at ultima and cuts from the left what would pass primeira. For
  // columns 10 to 20, a 14-character text loses its first 3 characters and starts at 10.
  int direita(int linha, int primeira, int ultima, std::string t) const {
    if (ultima < primeira) return kLayoutInvalido;
    int inicio = ultima - static_cast<int>(t.size()) + 1;
    if (inicio < primeira) {
      t.erase(0, static_cast<size_t>(primeira - inicio));
      inicio = primeira;
    }
    return coloca(linha, inicio, t);
  }
  // Keeps at most ultima minus primeira characters from primeira, so columns 10 to 20 take 10
  // characters.
  int esquerda(int linha, int primeira, int ultima, std::string t) const {
    if (ultima < primeira) return kLayoutInvalido;
    if (t.size() > static_cast<size_t>(ultima - primeira)) t.resize(static_cast<size_t>(ultima - primeira));
    return coloca(linha, primeira, t);
  }
  int coloca(int linha, int coluna, const std::string &t) const {
    return ECFIF_texto_avulso((linha - 1) * largura_ + coluna - 1, t.c_str());
  }

 private:
  int largura_;
};

int textos_colocados(int versao, const char *favorecido, const char *cidade, const char *data, const char *banco,
                     const char *valor, const char *t1, const char *t2, const char *t3) {
  // Command '`' sets the sheet's height and width. Byte 1 of the answer is then used as the real
  // column count.
  int r = ECFIF_configura_avulso(0, ECFCHQ_altura, ECFCHQ_largura, 32);
  if (r != 0) return r;
  if (tamanho_resposta() < 2) return kRespostaCurta;
  const int largura = resposta()[1];
  // A null bank gives built-in layout 0. From firmware 0x0150, the bank's line in the layout file
  // is applied over the built-in layout.
  Layout l = layout_embutido(banco != nullptr ? std::strtol(banco, nullptr, 10) : 0);
  if (versao >= 0x0150) {
    std::string linha;
    if (procura_linha_layout(kArquivoLayouts, banco_4_digitos(banco), &linha)) aplica_linha(&l, linha, largura);
  }
  for (int c : {VALOR_ULTIMA, EXTENSO1_ULTIMA, EXTENSO2_ULTIMA, FAVORECIDO_ULTIMA, CIDADE_ULTIMA, TEXTO1_ULTIMA,
                TEXTO2_ULTIMA, TEXTO3_ULTIMA}) {
    if (l.campo[c] > largura) l.campo[c] = largura;
  }
  // The year takes two columns, so its start is kept at least one column before the sheet's last.
  if (l.campo[ANO] > largura - 1) l.campo[ANO] = largura - 1;
  const int32_t *c = l.campo;
  const Folha f(largura);

  r = f.direita(c[VALOR_LINHA], c[VALOR_PRIMEIRA], c[VALOR_ULTIMA], "(" + valor_em_algarismos(valor) + ")");
  if (r != 0) return r;
  char extenso[256];
  EXTENSO_escreve_valor(extenso, sizeof extenso, valor != nullptr ? valor : "");
  std::string l1, l2;
  // The amount in words is split into two lines, each as wide as its field's first-to-last span.
  quebra_extenso(extenso, c[EXTENSO1_ULTIMA] - c[EXTENSO1_PRIMEIRA], c[EXTENSO2_ULTIMA] - c[EXTENSO2_PRIMEIRA], &l1, &l2);
  if ((r = f.direita(c[EXTENSO2_LINHA], c[EXTENSO2_PRIMEIRA], c[EXTENSO2_ULTIMA], l2)) != 0) return r;
  if ((r = f.direita(c[EXTENSO1_LINHA], c[EXTENSO1_PRIMEIRA], c[EXTENSO1_ULTIMA], l1)) != 0) return r;
  if ((r = f.esquerda(c[FAVORECIDO_LINHA], c[FAVORECIDO_PRIMEIRA], c[FAVORECIDO_ULTIMA],
                      favorecido != nullptr ? favorecido : "")) != 0) {
    return r;
  }
  if ((r = f.direita(c[DATA_LINHA], 1, c[CIDADE_ULTIMA], cidade != nullptr ? cidade : "")) != 0) return r;
  const size_t n = data != nullptr ? std::strlen(data) : 0;
  // A date of 4 characters or fewer leaves day, month and year unprinted.
  if (n > 4) {
    if ((r = f.coloca(c[DATA_LINHA], c[ANO], std::string(data + n - 2, 2))) != 0) return r;
    // The two-digit century goes at ANO-2, so it needs ANO above 2. With ANO 3, it goes in columns
    // 1 and 2.
    const bool seculo = ECFCHQ_ano_com_4 != 0 && c[ANO] > 2;
    if (seculo && (r = f.coloca(c[DATA_LINHA], c[ANO] - 2, seculo_de(data))) != 0) return r;
    // The month's digits follow the day's one or two.
    const char *m = data + (n == 5 ? 1 : 2);
    const char *nome = nome_do_mes((m[0] - '0') * 10 + (m[1] - '0'));
    if (nome != nullptr &&
        (r = f.esquerda(c[DATA_LINHA], c[MES], c[ANO] - (seculo ? 3 : 1), nome)) != 0) {
      return r;
    }
    // A 5-character date has a one-digit day. "50324" gives day "05", month 03 and year 24;
    // "150324" gives day "15" with the same month and year.
    const std::string dia = n == 5 ? std::string("0") + data[0] : std::string(data, 2);
    if ((r = f.coloca(c[DATA_LINHA], c[DIA], dia)) != 0) return r;
  }
  bool impressos[3] = {false, false, false};
  const char *textos[3] = {t1, t2, t3};
  for (int k = 0; k < 3; ++k) {
    // Each extra text has three consecutive fields (line, first column, last column). A text is
    // skipped, and its flag stays false, when it is empty or its line is 0.
    const int32_t *t = c + TEXTO1_LINHA + 3 * k;
    if (!dado(textos[k]) || t[0] == 0) continue;
    if ((r = f.esquerda(t[0], t[1], t[2], textos[k])) != 0) return r;
    impressos[k] = true;
  }
  r = ECFIF_imprime_avulso();
  if (r != 0) return r;
  return responde_textos(impressos);
}

}  // namespace

}  // namespace nativa

extern "C" int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                                     const char *valor, const char *mensagem1, const char *mensagem2,
                                     const char *mensagem3) {
  using namespace nativa;
  // The version answer becomes the kept answer that the checks below read.
  const int r = ECFIF_versao();
  if (r != 0) return r;
  const int n = tamanho_resposta();
  const uint8_t *v = resposta();
  if (n > 17 && (v[17] & 0x80) != 0) return lista(favorecido, cidade, data, banco, valor, mensagem1, mensagem2, mensagem3);
  if (n > 8 && (v[8] & 0x01) != 0) {
    const int versao = firmware_da_resposta();
    // The layout path takes only two extra texts.
    if (versao >= 0x0170) return layouts_do_ecf(versao, favorecido, cidade, data, banco, valor, mensagem1, mensagem2);
    return textos_colocados(versao, favorecido, cidade, data, banco, valor, mensagem1, mensagem2, mensagem3);
  }
  return n > 8 ? kSemFolhaSolta : kRespostaCurta;
}
