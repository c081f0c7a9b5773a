// The parameter-file reader: words, flags, comment lines, long and unterminated lines, and its results.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvargs.h"
#include "pvtest_arquivo_de_argumentos.h"

// A reader with C linkage, used to check that the header serves an argument handler compiled as C.
extern "C" int pvargs_c_le(const char* caminho, int* velocidade);

namespace {

using Palavras = std::vector<std::string>;

// One table row: the text written to the file, the flags and comment word passed to the reader,
// and the words it must hand on, in order.
struct CasoArquivo {
  const char* nome;
  std::string conteudo;
  int flags;
  const char* comentario;
  Palavras esperadas;
};

TEST(LeArquivo, SplitsLinesIntoWords) {
  // 299 letters and one blank are exactly 300 characters, the piece limit, so the blank ends the
  // first piece.
  const std::string longa(299, 'a');
  const CasoArquivo casos[] = {
      {"comment line then two words", "REM A=9 here\nA=1 B=2\n", 0, "REM", {"A=1", "B=2"}},
      {"whole lines", "REM A=9 here\nA=1 B=2\n", 3, "REM", {"REM A=9 here", "A=1 B=2"}},
      {"first word of each line", "A=1 B=2\n  C=3 D=4\n", 1, "REM", {"A=1", "C=3"}},
      {"blanks stay, tabs split", "  A=1 B=2\tC=3\n", 2, nullptr, {"A=1 B=2", "C=3"}},
      {"whole line keeps its trailing blanks", "A=1 B=2  \n", 2, nullptr, {"A=1 B=2  "}},
      {"comment word only as a whole first word", "REMARK=1\nREM\n REM x\n", 0, "REM", {"REMARK=1"}},
      {"comment line of a whole-line read", "REM\nREM x\n", 3, "REM", {"REM x"}},
      {"no comment word", "REM x\n", 0, nullptr, {"REM", "x"}},
      {"comment word later in a line is a word", "A=1 REM B=2\n", 0, "REM", {"A=1", "REM", "B=2"}},
      {"last line without a line end", "A=1\nB=2", 0, nullptr, {"A=1", "B=2"}},
      {"only line without a line end", "A=1 B=2", 3, nullptr, {"A=1 B=2"}},
      {"carriage returns", "A=1\r\nB=2 C=3\r\n", 0, nullptr, {"A=1", "B=2", "C=3"}},
      {"carriage returns, whole lines", "A=1 x\r\nB=2\r\n", 2, nullptr, {"A=1 x", "B=2"}},
      {"empty and blank lines", "\n   \n\t\n\nA=1\n\n", 0, nullptr, {"A=1"}},
      {"empty file", "", 0, nullptr, {}},
      {"a zero byte ends a word", std::string("A=1\0B=2\n", 8), 2, nullptr, {"A=1", "B=2"}},
      {"ISO-8859-1 text is kept", "NOME=Jos\xe9 Ant\xf4nio\n", 2, nullptr, {"NOME=Jos\xe9 Ant\xf4nio"}},
      // 299 letters and a blank fill the first piece; the rest of the line is a piece, that is a line, of its own.
      {"long line taken as pieces of 300", longa + " B=2 C=3\n", 1, nullptr, {longa, "B=2"}},
      {"long word cut at 300", std::string(650, 'x') + "\n", 0, nullptr,
       {std::string(300, 'x'), std::string(300, 'x'), std::string(50, 'x')}},
  };
  for (const CasoArquivo& c : casos) {
    // Every case rewrites the same file, so no case sees the text of an earlier one.
    pvtest::escreve_arquivo("PARAM.CFG", c.conteudo);
    const pvtest::PalavrasLidas lidas = pvtest::le_palavras("PARAM.CFG", c.flags, c.comentario);
    EXPECT_EQ(lidas.resultado, 0) << c.nome;
    EXPECT_EQ(lidas.palavras, c.esperadas) << c.nome;
  }
}

TEST(LeArquivo, HandsTheCallersValuesAndZero) {
  pvtest::escreve_arquivo("REDIREC.CFG", "A=1\n");
  struct Visto {
    std::string palavra;
    void* a;
    void* b;
    int zero;
  };
  // Kept static because only a lambda with no captures converts to TRATARG_tratador, so the
  // handler cannot capture a local.
  static Visto visto;
  int a = 0;
  int b = 0;
  visto = Visto{"", nullptr, nullptr, -1};
  const TRATARG_tratador tratador = [](char* palavra, void* va, void* vb, int zero) {
    visto = Visto{palavra, va, vb, zero};
    // Returning 1 shows that the handler's result is ignored: the reader still returns 0.
    return 1;
  };
  EXPECT_EQ(TRATARG_le_arquivo(1, "REDIREC.CFG", "REM", tratador, &a, &b), 0);
  EXPECT_EQ(visto.palavra, "A=1");
  EXPECT_EQ(visto.a, &a);
  EXPECT_EQ(visto.b, &b);
  EXPECT_EQ(visto.zero, 0);
}

TEST(LeArquivo, MissingFileGivesMinusOne) {
  const pvtest::PalavrasLidas lidas = pvtest::le_palavras("NAOEXISTE.CFG", 0, nullptr);
  EXPECT_EQ(lidas.resultado, TRATARG_ARQ_AUSENTE);
  EXPECT_EQ(lidas.resultado, -1);
  EXPECT_TRUE(lidas.palavras.empty());
  // A null path also gives -1, since it is checked before the file is looked up.
  EXPECT_EQ(TRATARG_le_arquivo(0, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(LeArquivo, FileThatCannotBeReadIsNotSuccess) {
  // A directory passes the existence check; opening or reading it then fails, so the result is -2
  // and no words are handed on.
  ASSERT_EQ(mkdir("PASTA.CFG", 0755), 0);
  const pvtest::PalavrasLidas lidas = pvtest::le_palavras("PASTA.CFG", 0, nullptr);
  EXPECT_EQ(lidas.resultado, TRATARG_ARQ_ILEGIVEL);
  EXPECT_TRUE(lidas.palavras.empty());
}

TEST(LeArquivo, NullHandlerReadsAndHandsNothing) {
  pvtest::escreve_arquivo("EMUL.INI", "A=1\n");
  EXPECT_EQ(TRATARG_le_arquivo(0, "EMUL.INI", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(LeArquivo, ServesAnArgumentHandlerWrittenInC) {
  // A comment line, a value followed by an extra word, and a last line without a line end; the
  // expected velocidade is 9600.
  pvtest::escreve_arquivo("ECF.CFG", "REM veloc=1200\nveloc=9600 ignorado\nOUTRA=1");
  int velocidade = 0;
  EXPECT_EQ(pvargs_c_le("ECF.CFG", &velocidade), 0);
  EXPECT_EQ(velocidade, 9600);
}

}  // namespace
