// The pieces of the KQV link that need no printer: the answer receiver byte by byte, the readers of answer
// fields, the escaped log text, and the persistent block's record.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "fpserial.h"
#include "pvfpkqv.h"
#include "receptor.h"

namespace {

using kqv::Receptor;

// The receiver's last result, the buffer's text once feeding stopped, and the index of the third
// ";".
struct Recebido {
  int resultado = Receptor::CONTINUA;
  std::string resposta;
  int terceiro = 0;
};

// Feeding stops at the first result other than CONTINUA or RENOVA. A receiver that emptied itself
// leaves "" here, because inicia writes the terminator at index 0.
Recebido recebe(const std::string &bytes, kqv::GravaLinha linhas = nullptr) {
  std::vector<char> buffer(Receptor::kCapacidade);
  Receptor r(buffer.data(), linhas);
  Recebido x;
  for (unsigned char b : bytes) {
    x.resultado = r.recebe(b);
    if (x.resultado != Receptor::CONTINUA && x.resultado != Receptor::RENOVA) break;
  }
  x.resposta = buffer.data();
  x.terceiro = r.terceiro_separador();
  return x;
}

TEST(Receptor, TakesTheAnswerFromItsBraceAndMarksItsThirdSeparator) {
  struct Caso {
    std::string bytes, resposta;
    int resultado, terceiro;
  } casos[] = {
      {"{100;0;;0007}", "{100;0;;0007}", Receptor::COMPLETA, 7},
      {"xx\x06{101;0;ValorInteiro=10;0022}", "{101;0;ValorInteiro=10;0022}", Receptor::COMPLETA, 22},
      // A ";" in the length section is data.
      {"{100;0;;00;7}", "{100;0;;00;7}", Receptor::COMPLETA, 7},
      {"{100;0;abc", "{100;0;abc", Receptor::CONTINUA, 0},
  };
  // The third separator is an index into the stored frame. In "{100;0;;0007}" the ";" characters
  // sit at 4, 6 and 7, so it is 7. Bytes before "{" are not stored, and an unfinished frame leaves
  // it at 0.
  for (const Caso &c : casos) {
    const Recebido x = recebe(c.bytes);
    EXPECT_EQ(x.resultado, c.resultado) << c.bytes;
    EXPECT_EQ(x.resposta, c.resposta) << c.bytes;
    EXPECT_EQ(x.terceiro, c.terceiro) << c.bytes;
  }
}

TEST(Receptor, EmptiesItselfWhenTheAnswerDoesNotFit) {
  // Seven header bytes and 4027 X's: when n_ reaches 4025, 4025 + 3 > 4027, so 46 is returned and
  // the buffer is emptied.
  const std::string longa = "{100;0;" + std::string(Receptor::kCapacidade, 'X');
  const Recebido x = recebe(longa);
  EXPECT_EQ(x.resultado, 46);
  EXPECT_EQ(x.resposta, "");
  // The longest that fits: its closing brace and terminator still have room.
  const std::string cabe = "{100;0;" + std::string(Receptor::kCapacidade - 3 - 7 - 6, 'X') + ";4017}";
  EXPECT_EQ(recebe(cabe).resultado, Receptor::COMPLETA);
}

// GravaLinha is a plain function pointer with no context, so the writer reaches its store and its
// refusal point through globals.
std::vector<std::string> *g_linhas = nullptr;
int g_recusa_em = -1;

// Records every line and refuses (returns 1) only the g_recusa_em-th; -1 refuses none.
int grava(const char *linha) {
  g_linhas->push_back(linha);
  return static_cast<int>(g_linhas->size()) == g_recusa_em ? 1 : 0;
}

TEST(Receptor, HandsEachAnswerToTheWriterInLineMode) {
  std::vector<std::string> linhas;
  g_linhas = &linhas;
  g_recusa_em = -1;
  // The text from the second ";" to the third goes out when the first length digit is swallowed.
  // Each later digit ("2", "5") then hands over an empty line, and "}" gives 0.
  EXPECT_EQ(recebe("{100;0;TextoImpressao=\"X\";0025}", &grava).resultado, 0);
  EXPECT_THAT(linhas, ::testing::ElementsAre(";TextoImpressao=\"X\";", "", ""));
  linhas.clear();
  g_recusa_em = 1;
  EXPECT_EQ(recebe("{100;0;T;0009}", &grava).resultado, 45);
}

// Sections are split at ";" from 0, and section 0 keeps the "{". maximo caps the copy ("Valo"),
// and a section past the last gives "0".
TEST(Campos, ReadsTheFieldsOfAnAnswer) {
  const char *resposta = "{100;0;ValorInteiro=1233;0024}";
  char saida[32];
  struct Caso {
    int maximo, secao, campo;
    const char *esperado;
  } casos[] = {
      {4, 3, 0, "0024"}, {3, 1, 0, "0"}, {40, 2, 0, "ValorInteiro=1233"}, {4, 2, 0, "Valo"}, {8, 4, 0, "0"},
      {8, 0, 0, "{100"},
  };
  for (const Caso &c : casos) {
    fpserial::le_campo(saida, resposta, c.maximo, c.secao, c.campo);
    EXPECT_STREQ(saida, c.esperado) << c.secao << "/" << c.campo;
  }
}

// The copy starts at the value's first character (20 in the ValorInteiro case, after
// "ValorInteiro="). It drops "." and ",", the last two decimals and a text's quotes: "1.234,5678"
// gives "123456", and "0,0000" gives "000".
TEST(Campos, CopiesANamedAmountDroppingItsSeparatorsAndTwoDecimals) {
  struct Caso {
    const char *resposta;
    int posicao, n;
    const char *esperado;
  } casos[] = {
      {"1.234,5678;0030}", 0, 12, "123456"},
      {"{100;0;ValorMoeda=1.234,5600;0028}", 18, 12, "123456"},
      {"{100;0;ValorMoeda=0,0000;0024}", 18, 12, "000"},
      {"{100;0;ValorInteiro=42;0022}", 20, 6, "42"},
      {"{100;0;ValorTexto=\"AB\";0022}", 18, 4, "AB"},
  };
  for (const Caso &c : casos) {
    char saida[32];
    fpserial::copia_valor(saida, c.resposta, c.posicao, c.n);
    EXPECT_STREQ(saida, c.esperado) << c.resposta;
  }
}

// Printable runs are quoted, "\r" and BEL are backslash escapes, a backslash is doubled, and other
// bytes are two hex digits outside the quotes. 600 bytes at a limit of 495 stay within 497
// characters.
TEST(Campos, EscapesAFrameForTheLog) {
  struct Caso {
    std::string bytes, texto;
  } casos[] = {
      {"{\r}", "\"{\\r}\""},
      {std::string("{1\x02" "A", 4), "\"{1\"02\"A\""},
      {"a\\b\x07", "\"a\\\\b\\a\""},
      {std::string("\xFF\x00", 2), "FF00"},
  };
  for (const Caso &c : casos) {
    char texto[504];
    fpserial::TextoLog t(texto, 495);
    for (unsigned char b : c.bytes) t.acrescenta(b);
    EXPECT_STREQ(t.fecha(), c.texto.c_str());
  }
  char texto[504];
  fpserial::TextoLog t(texto, 495);
  for (int i = 0; i < 600; ++i) t.acrescenta('x');
  EXPECT_LE(std::strlen(t.fecha()), 497u);
}

TEST(Bloco, IsPublishedThroughNvmem) {
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.tamanho, ECFKQV_TAM_BLOCO);
  EXPECT_EQ(ECFIF_nvmem.arquivo, ECFIF_NVMEM_ARQUIVO);
  // The flags are cleared first, so the changed bit seen below can only come from
  // ECFIF_identifica_consumidor. That call also stores the identification at offset 1647 of the
  // block.
  ECFIF_nvmem.flags = 0;
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, ECFIF_NVMEM_ALTERADO);
  EXPECT_STREQ(static_cast<const char *>(ECFIF_nvmem.bloco) + 1647, "12345678909");
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.10.24");
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_maxtam_resposta, 2048);
  EXPECT_EQ(ECFKQV_tipo_relger, 1);
  EXPECT_STREQ(ECFKQV_unidade_do_item, "UN");
}

}  // namespace
