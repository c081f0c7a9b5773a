// Text rules without a printer: the line filter, the cheque layout row reader, and the serial module's line reader,
// text search, money cleaner, folding and text sender.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "fpserial_leituras.h"
#include "textos.h"

namespace epsonser {
namespace {

TEST(LinhaFiltrada, PutsABlankAfterANumberGluedToALongText) {
  struct Caso {
    std::string linha, depois;
    bool muda;
  } casos[] = {
      // A word, two blanks, three letters glued to a 7 and 31 letters: the pair of blanks closes up.
      {"ABCD  EFG7" + std::string(31, 'X'), "ABCD EFG7 " + std::string(31, 'X'), true},
      {"ABCD  EFG7" + std::string(30, 'X'), "ABCD  EFG7" + std::string(30, 'X'), false},
      // No pair of blanks: the line grows by one; one beginning with a blank drops it.
      {"ABCDEEFG7" + std::string(31, 'X'), "ABCDEEFG7 " + std::string(31, 'X'), true},
      {" ABCDEFG7" + std::string(31, 'X'), "ABCDEFG7 " + std::string(31, 'X'), true},
      {"SHORT7" + std::string(25, 'X'), "SHORT7" + std::string(25, 'X'), false},
  };
  for (const Caso &c : casos) {
    char t[128];
    std::snprintf(t, sizeof t, "%s", c.linha.c_str());
    EXPECT_EQ(parte_linha(t), c.muda) << c.linha;
    EXPECT_EQ(std::string(t), c.depois) << c.linha;
  }
}

TEST(LinhaDoBanco, FindsTheBanksRowOfTheFile) {
  const std::string arquivo =
      "0041|1\r"
      "0341 | 20 05 | 84 07 | 86 09 | 86 10 | 89 12 | 414763 | 53 19 | " + std::string(30, '9') + "\n"
      "0341 SEGUNDA\n";
  LinhaDoBanco leitor("0341");
  bool achou = false;
  for (char c : arquivo) {
    if (leitor.recebe(static_cast<unsigned char>(c))) {
      achou = true;
      break;
    }
  }
  ASSERT_TRUE(achou);
  EXPECT_STREQ(leitor.linha(), "0341200584078609861089124147635319999999999999999") << "49 characters count";
  LinhaDoBanco sem_fim("0041");
  for (char c : std::string("0041123")) EXPECT_FALSE(sem_fim.recebe(c)) << "a last line without its end is not read";
  EXPECT_EQ(sem_fim.linha(), nullptr);
}

struct Arquivo {
  explicit Arquivo(const std::string &texto) : f(std::tmpfile()) {
    std::fputs(texto.c_str(), f);
    std::rewind(f);
  }
  ~Arquivo() { std::fclose(f); }
  std::FILE *f;
};

TEST(LeituraDeArquivo, ReadsLinesAndFindsText) {
  Arquivo a("Total\nVenda Bruta(R$)     1.234,56\nABCDEFG\n12345\nfim");
  const long onde = fpserial::busca_texto(a.f, "Venda Bruta(R$)");
  EXPECT_EQ(onde, 6);
  char linha[90];
  int n = 0;
  ASSERT_EQ(fpserial::le_linha(a.f, onde, linha, 80, &n, 1), 0);
  EXPECT_STREQ(linha, "Venda Bruta(R$)     1.234,56\n");
  char valor[16];
  fpserial::limpa_valor(valor, linha + 20);
  EXPECT_STREQ(valor, "123456");
  struct Caso {
    long deslocamento;
    int m, modo, resultado, contados;
    const char *texto;
  } casos[] = {
      {35, 5, 1, 2, 5, ""},            // seven characters before the line feed
      {43, 5, 1, 0, 6, "12345\n"},     // five and the line feed
      {35, 5, 0, 0, 5, ""},            // not line mode 1: emptied, but 0
      {49, 10, 1, 3, 3, "fim"},        // the end of the file first
      {500, 10, 1, 3, 0, ""},          // past the end: nothing to read
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(fpserial::le_linha(a.f, c.deslocamento, linha, c.m, &n, c.modo), c.resultado) << c.deslocamento;
    EXPECT_EQ(n, c.contados) << c.deslocamento;
    EXPECT_STREQ(linha, c.texto) << c.deslocamento;
  }
  EXPECT_EQ(fpserial::le_linha(nullptr, 0, linha, 5, &n, 1), 1);
  EXPECT_EQ(fpserial::le_linha(a.f, 0, linha, 0, &n, 1), 1);
  EXPECT_EQ(fpserial::busca_texto(a.f, "Venda Liquida"), -1);
  // A mismatch starts the text again without looking at that character twice.
  Arquivo b("VVenda");
  EXPECT_EQ(fpserial::busca_texto(b.f, "Venda"), -1);
  fpserial::limpa_valor(valor, "  R$ 1.234,56\n99");
  EXPECT_STREQ(valor, "123456");
}

std::string g_enviado;
int g_recusa_em = -1;
int recebe(int c) {
  if (static_cast<int>(g_enviado.size()) == g_recusa_em) return 1;
  g_enviado += std::to_string(c) + " ";
  return 0;
}

TEST(TextoEnviado, FoldsAndSendsSignedCharacters) {
  char t[] = "\xC7\xC3O \xE1\xE9 \x97";
  fpserial::tira_acentos(t);
  EXPECT_STREQ(t, "CAO a\xE9 -") << "only the printers' accented letters fold";
  EXPECT_EQ(fpserial::envia_texto("A\xE9", &recebe), 0);
  EXPECT_EQ(g_enviado, "65 -23 ");
  g_recusa_em = 0;
  g_enviado.clear();
  EXPECT_EQ(fpserial::envia_texto("AB", &recebe), -1);
  EXPECT_EQ(fpserial::envia_texto("AB", nullptr), 0);
}

}  // namespace
}  // namespace epsonser
