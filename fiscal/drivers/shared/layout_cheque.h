// Bank cheque layouts of the native printers: the built-in table, the lines of "DEFINCHQ.CFG", and the texts the
// cheque is made of (the amount in figures, the words broken over two lines, the field list). Plain code (fuzzed).
#ifndef LAYOUT_CHEQUE_H
#define LAYOUT_CHEQUE_H

#include <cstdint>
#include <string>

namespace nativa {

// Fields of a layout record; lines from 1, columns from 1 at the left edge of the loose sheet; a line 0 disables
// an extra text.
enum Campo : int {
  BANCO = 0,
  VALOR_LINHA, VALOR_PRIMEIRA, VALOR_ULTIMA,
  EXTENSO1_LINHA, EXTENSO1_PRIMEIRA, EXTENSO1_ULTIMA,
  EXTENSO2_LINHA, EXTENSO2_PRIMEIRA, EXTENSO2_ULTIMA,
  FAVORECIDO_LINHA, FAVORECIDO_PRIMEIRA, FAVORECIDO_ULTIMA,
  DATA_LINHA, CIDADE_ULTIMA, DIA, MES, ANO,
  TEXTO1_LINHA, TEXTO1_PRIMEIRA, TEXTO1_ULTIMA,
  TEXTO2_LINHA, TEXTO2_PRIMEIRA, TEXTO2_ULTIMA,
  TEXTO3_LINHA, TEXTO3_PRIMEIRA, TEXTO3_ULTIMA,
  N_CAMPOS
};

struct Layout {
  int32_t campo[N_CAMPOS];
};

constexpr const char *kArquivoLayouts = "DEFINCHQ.CFG";
constexpr int kMaxLinhaLayout = 179;

// The built-in record of the bank (by its decimal code); an unknown bank takes bank 1's positions.
Layout layout_embutido(long banco);
// The bank code as the file writes it: four digits with leading zeros (the bank text read as a number).
std::string banco_4_digitos(const char *banco);
// The first line of the file for the bank, at most 179 characters; false when none (or no file).
bool procura_linha_layout(const char *arquivo, const std::string &banco4, std::string *linha);
// The file's two-digit field at the offset (0 when it is not there or not digits).
int campo_da_linha(const std::string &linha, int offset);
// A file line over fields 1 to 23 of the record, for a loose sheet of largura columns.
void aplica_linha(Layout *l, const std::string &linha, int largura);
// The amount in figures: digits only, at most 20, without leading zeros, a comma before the cents and "." every
// three integer digits ("" for anything else).
std::string valor_em_algarismos(const char *digitos);
// The words of the amount over two lines of w1 and w2 characters, each filled with '*'.
void quebra_extenso(const std::string &extenso, int w1, int w2, std::string *linha1, std::string *linha2);
// The month's name of its two digits (a number above 12 taken modulo 12), null for none.
const char *nome_do_mes(int mes);
// The field list of the printers that fill the cheque themselves: "" with *erro set when a field is refused.
std::string lista_de_campos(const char *favorecido, const char *cidade, const char *data, const char *banco,
                            const char *valor, const char *t1, const char *t2, const char *t3, bool *erro);

}  // namespace nativa

#endif
