// The answer receiver byte by byte and the classification of answer texts, without a printer.
#include <gtest/gtest.h>

#include <string>

#include "resposta.h"

namespace swedaser {
namespace {

// What the receiver makes of bytes: the text of the first complete frame, or "" and whether the short deadline was
// asked for.
struct Recebido {
  // Feeds byte strings to the answer receiver one byte at a time and checks the first complete
  // frame it yields, along with the short-deadline and overflow signals; it then checks how answer
  // texts classify into error, acceptance, code and report line. The helper recebe builds a fresh
  // receiver over its own stack buffer of kCapacidade bytes on each call, so no case sees
  // another's leftovers. It stops at the first COMPLETA and keeps only the flags seen before it.
  // The error table is walked row by row through erro_da_linha, and each row must come back
  // through both classifica and codigo_do_erro.
  std::string texto;
  bool completo = false;
  bool prazo_curto = false;
  bool excesso = false;
};

// A string that never reaches COMPLETA gives an empty text with completo false, as the case ".+}"
// expects, where the only "}" is the third byte.
Recebido recebe(const std::string &bytes) {
  char buffer[Receptor::kCapacidade];
  Receptor rx(buffer);
  Recebido r;
  for (unsigned char b : bytes) {
    switch (rx.recebe(b)) {
      case Receptor::COMPLETA:
        r.texto = rx.texto();
        r.completo = true;
        return r;
      case Receptor::PRAZO_CURTO: r.prazo_curto = true; break;
      case Receptor::EXCESSO: r.excesso = true; break;
      case Receptor::CONTINUA: break;
    }
  }
  return r;
}

TEST(SwedaReceptor, TakesTheFrameAfterNoise) {
  struct Caso {
    std::string bytes;
    bool completo;
    std::string texto;
    bool prazo_curto;
  } casos[] = {
      {".+0000}", true, "+0000", true},
      {std::string("xy\0.+1}", 7), true, "+1", true},   // noise before "." dropped
      {".+.-0000E}", true, "-0000E", true},     // "." as the third byte starts again
      {".]}", true, "]", false},                // the short acknowledgement
      {".+}", false, "", true},                 // waits for a later "}"
      {".+}}", true, "+}", true},
      {".]x}", true, "]x", true},
  };
  for (const Caso &c : casos) {
    const Recebido r = recebe(c.bytes);
    EXPECT_EQ(r.completo, c.completo) << c.bytes;
    EXPECT_EQ(r.texto, c.texto) << c.bytes;
    EXPECT_EQ(r.prazo_curto, c.prazo_curto) << c.bytes;
  }
}

// kCapacidade bytes after the "." fill the buffer, so the receiver reports EXCESSO and drops what
// it held. The next byte is then read as a frame start, and a "." after it begins a new frame.
TEST(SwedaReceptor, DropsEverythingWhenTheBufferFills) {
  std::string bytes = "." + std::string(Receptor::kCapacidade, 'a');
  const Recebido cheio = recebe(bytes + "}");
  EXPECT_TRUE(cheio.excesso);
  EXPECT_FALSE(cheio.completo) << "the '}' after the overflow is the first byte again, not a '.'";
  const Recebido depois = recebe(bytes + ".+0}");
  EXPECT_TRUE(depois.completo);
  EXPECT_EQ(depois.texto, "+0");
}

TEST(SwedaClassifica, MapsEveryErrorText) {
  // Rows 0 to 41 each hold a 16-character text. Prefixed with "-0000", each must classify as a
  // refused error and map back to its own row's code.
  for (int n = 0; n < 42; ++n) {
    int codigo = -1;
    const char *texto = erro_da_linha(n, &codigo);
    ASSERT_NE(texto, nullptr);
    ASSERT_EQ(std::string(texto).size(), 16u) << n;
    const std::string t = std::string("-0000") + texto;
    const Classe c = classifica(t.c_str());
    EXPECT_TRUE(c.erro) << texto;
    EXPECT_FALSE(c.aceita) << texto;
    // The first equal row decides (rows 2 and 3, 26 and 27 differ by a blank).
    EXPECT_EQ(codigo_do_erro(t.c_str()), codigo) << texto;
  }
  EXPECT_EQ(erro_da_linha(42, nullptr), nullptr);
  // A text one character short of a row, an unknown text and a bare prefix all give -1, yet an
  // unknown text after the prefix still counts as an error.
  EXPECT_EQ(codigo_do_erro("-0000E-NAO PERMITID"), -1) << "cut short";
  EXPECT_EQ(codigo_do_erro("-0000E-DESCONHECIDO!"), -1);
  EXPECT_EQ(codigo_do_erro("-00"), -1);
  EXPECT_TRUE(classifica("-0000E-DESCONHECIDO!").erro);
}

TEST(SwedaClassifica, ReadsStateReportsAndIndicators) {
  struct Caso {
    const char *texto;
    int codigo;
    bool aceita;
    Classe::Linha linha;
  } casos[] = {
      {"-P110", 11, true, Classe::NENHUMA},  {"-P550", 11, true, Classe::ESTADO_11},
      {"-P151", 11, true, Classe::NENHUMA},  {"-P551", 11, true, Classe::NENHUMA},
      {"-P002", 37, false, Classe::NENHUMA}, {"-P005", 11, false, Classe::NENHUMA},
      {"-P056", 22, false, Classe::ESTADO_DUPLO}, {"-P116", 12, false, Classe::ESTADO_DUPLO},
      {"-P100", 12, false, Classe::ESTADO},  {"-P600", 12, false, Classe::ESTADO},
      {"-P200", 37, false, Classe::ESTADO},  {"-P500", 22, false, Classe::ESTADO},
      {"-P330", 0, true, Classe::ESTADO},    {"-P11", 38, false, Classe::NENHUMA},
      {"+0000", 0, true, Classe::NENHUMA},   {"]", 0, true, Classe::NENHUMA},
      {"+C123", 0, true, Classe::NENHUMA},   {"+f", 0, true, Classe::NENHUMA},
      {"+x12", 38, false, Classe::DIGITO},   {"*0000", 41, false, Classe::INDICADOR},
      {"", 0, true, Classe::NENHUMA},
  };
  // None of these is an error. For example "-P550" and "-P551" both give code 11 and are accepted,
  // but only the first reports ESTADO_11.
  for (const Caso &c : casos) {
    const Classe k = classifica(c.texto);
    EXPECT_FALSE(k.erro) << c.texto;
    EXPECT_EQ(k.codigo, c.codigo) << c.texto;
    EXPECT_EQ(k.aceita, c.aceita) << c.texto;
    EXPECT_EQ(k.linha, c.linha) << c.texto;
  }
}

}  // namespace
}  // namespace swedaser
