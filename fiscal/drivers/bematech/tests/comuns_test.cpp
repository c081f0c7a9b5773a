// The shared driver routines, by tables: through the driver's ECFBEMAT2_* exports, and directly for the
// ones this driver does not export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "fpcomum.h"
#include "pvfpbematech.h"
#include "pvfplog.h"

namespace {

// Reads the whole file as bytes; a missing file gives an empty string because the failed stream
// yields an empty range.
std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct CasoCampo {
  const char *texto;
  int flags, largura, grupo;
  const char *esperado;
};

class FormataCampo : public ::testing::TestWithParam<CasoCampo> {};

// The buffer is filled with '#' first, so a missing terminator or a stray byte shows in the string
// compare; the cursor must move past exactly the written characters.
TEST_P(FormataCampo, EscreveOCampoEAvancaOCursor) {
  const CasoCampo &c = GetParam();
  char saida[64];
  std::memset(saida, '#', sizeof saida);
  char *cursor = saida;
  ECFBEMAT2_formata_campo(&cursor, c.texto, c.flags, c.largura, c.grupo);
  EXPECT_STREQ(saida, c.esperado);
  EXPECT_EQ(cursor, saida + std::strlen(c.esperado));
}

// Flags 6 right-aligns with blanks and keeps the rightmost characters ("1234" in 3 gives "234").
// Flags 7 pads with zeros, and flags 4 left-aligns and keeps the leftmost. With no text, flags 4
// gives blanks, 5 gives zeros and 0 gives nothing. With flags 0, a nonzero grupo pads only up to a
// multiple of grupo ("ab" with grupo 4 gives "ab  ", with grupo 1 "ab"), and grupo 0 pads to the
// full width.
INSTANTIATE_TEST_SUITE_P(Tabela, FormataCampo,
                         ::testing::Values(CasoCampo{"T18", 6, 3, 0, "T18"}, CasoCampo{"FF", 6, 3, 0, " FF"},
                                           CasoCampo{"1234", 6, 3, 0, "234"}, CasoCampo{"12", 7, 5, 0, "00012"},
                                           CasoCampo{"abc", 4, 5, 0, "abc  "}, CasoCampo{"abcdef", 4, 4, 0, "abcd"},
                                           CasoCampo{nullptr, 4, 3, 0, "   "}, CasoCampo{nullptr, 5, 3, 0, "000"},
                                           CasoCampo{nullptr, 0, 3, 0, ""}, CasoCampo{"ab", 0, 8, 4, "ab  "},
                                           CasoCampo{"ab", 0, 8, 1, "ab"}, CasoCampo{"abcd", 0, 8, 4, "abcd"},
                                           CasoCampo{"", 0, 8, 3, ""}, CasoCampo{"ab", 0, 5, 0, "ab   "}));

// In the cases below, p sets the decimal places: p 3 gives two decimals and p 4 gives three.
struct CasoValor {
  const char *digitos;
  int largura, p;
  const char *esperado;
};

class FormataValor : public ::testing::TestWithParam<CasoValor> {};

// The cursor always advances by the full width, whatever the digits are.
TEST_P(FormataValor, VirgulaNoLugarEZerosAEsquerda) {
  const CasoValor &c = GetParam();
  char saida[32];
  char *cursor = saida;
  ECFBEMAT2_formata_valor(&cursor, c.digitos, c.largura, c.p);
  EXPECT_STREQ(saida, c.esperado);
  EXPECT_EQ(cursor, saida + c.largura);
}

// "1234" in width 8 becomes "00012,34", and digits beyond the width are dropped from the left
// ("9876543" in 6 gives "765,43"). Empty digits give a zero value with the comma; null digits give
// zeros without it.
INSTANTIATE_TEST_SUITE_P(Tabela, FormataValor,
                         ::testing::Values(CasoValor{"1234", 8, 3, "00012,34"}, CasoValor{"1500", 7, 4, "001,500"},
                                           CasoValor{"", 14, 3, "00000000000,00"},
                                           CasoValor{nullptr, 14, 3, "00000000000000"},
                                           CasoValor{"12345", 7, 3, "0123,45"}, CasoValor{"9876543", 6, 3, "765,43"}));

// converte_bcd_hexa reads each nibble as a decimal digit (0x1234 gives 1234). Increment and
// decrement wrap between 0x99 and 0x00 and carry across nibbles (0x09 to 0x10). Years are two
// digits, and February of years 24 and 00 has 29 days.
TEST(Bcd, ConversaoIncrementoDecrementoEDiasDoMes) {
  struct {
    uint16_t bcd;
    int valor;
  } conversoes[] = {{0x0000, 0}, {0x1234, 1234}, {0x9999, 9999}, {0x0310, 310}};
  for (const auto &c : conversoes) EXPECT_EQ(ECFBEMAT2_converte_bcd_hexa(c.bcd), c.valor) << c.bcd;

  struct {
    uint8_t antes, mais, menos;
  } passos[] = {{0x00, 0x01, 0x99}, {0x09, 0x10, 0x08}, {0x99, 0x00, 0x98}, {0x10, 0x11, 0x09}};
  for (const auto &c : passos) {
    uint8_t b = c.antes;
    ECFBEMAT2_incrementa_bcd(&b);
    EXPECT_EQ(b, c.mais);
    b = c.antes;
    ECFBEMAT2_decrementa_bcd(&b);
    EXPECT_EQ(b, c.menos);
  }

  struct {
    int mes, ano, dias;
  } meses[] = {{1, 26, 31}, {2, 26, 28}, {2, 24, 29}, {2, 0, 29}, {4, 26, 30}, {12, 26, 31}};
  for (const auto &c : meses) EXPECT_EQ(ECFBEMAT2_dias_do_mes(c.mes, c.ano), c.dias) << c.mes << "/" << c.ano;
}

// Each case goes back by the given seconds and then forward again, which must restore the start.
// The cases cross a minute, the end of February in year 24 (1 March 00:00:30 minus 60 s is 29
// February 23:59:30) and year 00 back to 31 December 99.
TEST(Relogio, AtrasaEAdiantaPassandoDiasMesesEAnos) {
  struct {
    uint8_t antes[6];
    int segundos;
    uint8_t atrasado[6];
  } casos[] = {
      {{0x10, 0x12, 0x26, 0x09, 0x30, 0x00}, 90, {0x10, 0x12, 0x26, 0x09, 0x28, 0x30}},
      {{0x01, 0x03, 0x24, 0x00, 0x00, 0x30}, 60, {0x29, 0x02, 0x24, 0x23, 0x59, 0x30}},
      {{0x01, 0x01, 0x00, 0x00, 0x01, 0x00}, 120, {0x31, 0x12, 0x99, 0x23, 0x59, 0x00}},
  };
  for (const auto &c : casos) {
    uint8_t r[6];
    std::memcpy(r, c.antes, 6);
    fpcomum::atrasa_relogio(r, c.segundos);
    EXPECT_EQ(0, std::memcmp(r, c.atrasado, 6));
    fpcomum::adianta_relogio(r, c.segundos);
    EXPECT_EQ(0, std::memcmp(r, c.antes, 6));
  }
}

// Trailing blanks are removed and a text of blanks becomes empty. completa_com_brancos pads or
// cuts to the given length, and copia_campo copies n characters and terminates them.
TEST(Textos, BrancosCopiaLetrasEFaixa) {
  char t[16] = "abc   ";
  ECFBEMAT2_tira_brancos_finais(t);
  EXPECT_STREQ(t, "abc");
  std::strcpy(t, "   ");
  ECFBEMAT2_tira_brancos_finais(t);
  EXPECT_STREQ(t, "");
  std::strcpy(t, "ab");
  ECFBEMAT2_completa_com_brancos(t, 5);
  EXPECT_STREQ(t, "ab   ");
  std::strcpy(t, "abcdefgh");
  ECFBEMAT2_completa_com_brancos(t, 3);
  EXPECT_STREQ(t, "abc");
  char c[8];
  ECFBEMAT2_copia_campo(c, "12345", 3);
  EXPECT_STREQ(c, "123");

  // so_letras returns 0 only when the whole text is letters; null, empty, a digit or a trailing
  // blank give 1.
  struct {
    const char *texto;
    int resultado;
  } letras[] = {{nullptr, 1}, {"", 1}, {"UN", 0}, {"kg", 0}, {"K1", 1}, {"m ", 1}};
  for (const auto &l : letras) EXPECT_EQ(fpcomum::so_letras(l.texto), l.resultado) << (l.texto ? l.texto : "null");

  // valor_na_faixa uses 7 as the default and 1 to 10 as an inclusive range: values inside are
  // copied, while 0 and 11 give the default.
  struct {
    int32_t valor;
    int32_t esperado;
  } faixa[] = {{5, 5}, {1, 1}, {10, 10}, {0, 7}, {11, 7}};
  for (const auto &f : faixa) {
    int32_t r = -1;
    ECFBEMAT2_valor_na_faixa(&r, 7, 1, 10, &f.valor);
    EXPECT_EQ(r, f.esperado);
  }
}

// '!' and brackets are removed and "!!" yields one '!'. n caps the output, accented bytes become
// plain letters, and the return is the output length; a null source returns 0 and leaves the
// buffer as it was.
TEST(Textos, AutenticacaoPulaMarcasEAjustaCaracteres) {
  struct {
    const char *texto;
    int n;
    const char *esperado;
  } casos[] = {{"ab!cd", 10, "abcd"}, {"[x]y", 10, "xy"}, {"!!a", 10, "!a"}, {"abcdef", 3, "abc"},
               {"a\xe7\xe3o", 10, "acao"}, {"x!", 10, "x"}};
  for (const auto &c : casos) {
    char saida[32];
    EXPECT_EQ(ECFBEMAT2_filtra_texto_autenticacao(saida, c.texto, c.n), static_cast<int>(std::strlen(c.esperado)));
    EXPECT_STREQ(saida, c.esperado);
  }
  char intacto[4] = "zz";
  EXPECT_EQ(ECFBEMAT2_filtra_texto_autenticacao(intacto, nullptr, 5), 0);
  EXPECT_STREQ(intacto, "zz");
}

// Leading blanks are removed, and ESC is dropped together with the byte after it. A newline ends
// the line, leaving a blank in its place when lf is 1. maximo caps the length, a line of blanks
// becomes empty, and "EFM" shows that letters without ESC are kept.
TEST(Textos, LinhaDeClicheSemControles) {
  struct {
    const char *origem;
    int maximo, lf;
    const char *esperado;
  } casos[] = {{"  LOJA\x1b" "E X", 40, 0, "LOJA X"}, {"AB\nCD", 40, 1, "AB "}, {"AB\nCD", 40, 0, "AB"},
               {"ABCDEF", 3, 0, "ABC"}, {"    ", 4, 0, ""}, {"\x1b\x0e" "A", 10, 0, "A"}, {"EFM", 10, 0, "EFM"}};
  for (const auto &c : casos) {
    char saida[64];
    EXPECT_EQ(ECFBEMAT2_extrai_linha_cliche(saida, c.origem, c.maximo, c.lf), static_cast<int>(std::strlen(c.esperado)));
    EXPECT_STREQ(saida, c.esperado);
  }
}

// The 10-byte record holds tipo and maximo as 32-bit values, then the bytes menor and digitos.
// maximo is 7 and 12 for types 1 and 2, the lengths that reach the printer once the EAN check
// digit is dropped.
TEST(CodBarras, TabelaDoDriver) {
  struct {
    int tipo;
    int achou;
    int32_t maximo;
    uint8_t menor, digitos;
  } casos[] = {{1, 1, 7, 0, 1}, {2, 1, 12, 0, 1}, {3, 1, 15, 1, 0}, {4, 1, 42, 1, 0}, {5, 1, 20, 1, 0},
               {6, 1, 30, 1, 1}, {7, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  for (const auto &c : casos) {
    uint8_t registro[10];
    std::memset(registro, 0xEE, sizeof registro);
    ASSERT_EQ(ECFBEMAT2_busca_tipo_codbarras(registro, c.tipo), c.achou) << c.tipo;
    // An unknown type returns 0 and must leave the record unwritten, checked on its first byte.
    if (c.achou == 0) {
      EXPECT_EQ(registro[0], 0xEE);
      continue;
    }
    int32_t tipo, maximo;
    std::memcpy(&tipo, registro, 4);
    std::memcpy(&maximo, registro + 4, 4);
    EXPECT_EQ(tipo, c.tipo);
    EXPECT_EQ(maximo, c.maximo);
    EXPECT_EQ(registro[8], c.menor);
    EXPECT_EQ(registro[9], c.digitos);
  }
}

// A line ended by a newline returns 0. A line cut at the maximum, ended by the 0x1A byte or ended
// by the end of the file returns 2, and the next call goes on from where the last one stopped.
TEST(Arquivos, LinhasNumeroDoRelatorioERegistros) {
  std::ofstream("linhas.txt", std::ios::binary) << "primeira\nsegunda sem fim\x1aresto";
  FILE *f = std::fopen("linhas.txt", "r");
  ASSERT_NE(f, nullptr);
  char b[64];
  EXPECT_EQ(ECFBEMAT2_le_linha_de_arquivo(f, b, 40), 0);
  EXPECT_STREQ(b, "primeira");
  EXPECT_EQ(ECFBEMAT2_le_linha_de_arquivo(f, b, 7), 2);
  EXPECT_STREQ(b, "segunda");
  EXPECT_EQ(ECFBEMAT2_le_linha_de_arquivo(f, b, 40), 2);
  EXPECT_STREQ(b, " sem fim");
  EXPECT_EQ(ECFBEMAT2_le_linha_de_arquivo(f, b, 40), 2);
  EXPECT_STREQ(b, "resto");
  std::fclose(f);

  // le_numero_de_arquivo accepts at most digitos leading digits, also at the end of the file. With
  // three digits, a leading letter, an empty file or a missing file it returns 0 and leaves the
  // number untouched.
  struct {
    const char *texto;
    int digitos;
    int achou;
    int32_t numero;
  } casos[] = {{"7 relatorio\n", 2, 1, 7}, {"12\n", 2, 1, 12}, {"123\n", 2, 0, -1},
               {"x1\n", 2, 0, -1},         {"", 2, 0, -1},     {"05", 2, 1, 5}};
  for (const auto &c : casos) {
    std::ofstream("ZRELATG.TMP", std::ios::binary) << c.texto;
    int32_t n = -1;
    EXPECT_EQ(ECFBEMAT2_le_numero_de_arquivo("ZRELATG.TMP", c.digitos, &n), c.achou) << c.texto;
    EXPECT_EQ(n, c.numero);
  }
  int32_t n = -1;
  EXPECT_EQ(ECFBEMAT2_le_numero_de_arquivo("nao_existe.tmp", 2, &n), 0);

  // With log path "." and log mode 0x10, each record is written from its begin and end pointers
  // with a newline added, while acrescenta_em_arquivo appends the text as it is. The last call
  // only has to return when the folder does not exist.
  std::strcpy(ECFLOG_path, ".");
  ECFLOG_modo = 0x10;
  char registro[32] = "E01ABC";
  ECFBEMAT2_grava_registro_atocotepe("E01", "cotepe.txt", registro, registro + 6);
  std::strcpy(registro, "E02XY");
  ECFBEMAT2_grava_registro_atocotepe("E02", "cotepe.txt", registro, registro + 5);
  EXPECT_EQ(conteudo("cotepe.txt"), "E01ABC\nE02XY\n");
  ECFBEMAT2_acrescenta_em_arquivo("cotepe.txt", "fim");
  EXPECT_EQ(conteudo("cotepe.txt"), "E01ABC\nE02XY\nfim");
  ECFBEMAT2_acrescenta_em_arquivo("pasta_que_nao_existe/x.txt", "nada");
}

// Elements are split at '|' and ','. "a|bb,ccc|dd" with n 2 gives "ccc", as does n 1 with k 1, and
// maximo 2 cuts it to "cc". An index past the list, or n above m, gives "0", while k 3 past the
// list gives an empty string.
TEST(Lista, ElementoPorSeparadores) {
  fpcomum::Driver d{};
  d.bit_entrada = 0x20;
  struct {
    const char *lista;
    int maximo, n, k, m;
    const char *esperado;
  } casos[] = {{"a|bb,ccc|dd", 10, 0, 0, 9, "a"}, {"a|bb,ccc|dd", 10, 2, 0, 9, "ccc"}, {"a|bb,ccc|dd", 2, 2, 0, 9, "cc"},
               {"a|bb,ccc|dd", 10, 1, 1, 9, "ccc"}, {"a|bb", 10, 5, 0, 9, "0"}, {"a|bb|c", 10, 2, 0, 1, "0"},
               {"a|bb", 10, 1, 3, 9, ""}};
  for (const auto &c : casos) {
    char saida[32];
    fpcomum::elemento_de_lista(d, saida, c.lista, c.maximo, c.n, c.k, c.m);
    EXPECT_STREQ(saida, c.esperado) << c.lista << " n=" << c.n << " k=" << c.k;
  }
}

}  // namespace
