// Bar codes inside a management report or linked receipt: each symbology, the code checks, the bar size
// from the options and the models without bar codes.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "aplicacao_rapida.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;


class CodigoDeBarras : public BematechComAplicacao {
 protected:
  // A model with a management report open (or a linked receipt, documento 4).
  void abre_relatorio(const char *modelo = "MP4000FI", uint8_t documento = 1) {
    abre(modelo);
    bloco()[kDocumento] = documento;
    impressora().documento = documento == 4 ? BEMASIM_DOC_VINCULADO : BEMASIM_DOC_RELATORIO;
    sim().limpa_diario();
  }
};

// One printable case; tipo and codigo go unchanged into ECFIF_imprime_codbarras.
struct Simbologia {
  int tipo;
  const char *codigo;
  const char *chamada;   // the vendor call that prints it
  const char *impresso;  // what the printer printed
};

// Names each case in gtest failure output by its type and code.
void PrintTo(const Simbologia &c, std::ostream *os) { *os << c.tipo << " " << c.codigo; }

class CadaSimbologia : public CodigoDeBarras, public ::testing::WithParamInterface<Simbologia> {};

// The bar size is configured before the symbology call; the printed text shows h=82 w=1, the same
// values as the first two arguments of the configure call.
TEST_P(CadaSimbologia, ImpressaNoRelatorio) {
  const Simbologia &c = GetParam();
  abre_relatorio();
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "vale"), 0);
  const std::string d = diario();
  // The search text is exact, so a change in any configure argument or in its result fails here.
  const size_t configura = d.find("Bematech_FI_ConfiguraCodigoBarrasMFD(82,1,2,0,0)=1");
  ASSERT_NE(configura, std::string::npos) << d;
  // Compares the position of the symbology call with that of the configure call; the printed-text
  // check below confirms that the code reached the paper.
  EXPECT_GT(d.find(c.chamada), configura) << d;
  EXPECT_THAT(impressora().impresso, HasSubstr(c.impresso));
}

// The EAN cases show the check digit handling: an 8-digit EAN-8 and a 13-digit EAN-13 lose their
// last digit before the vendor call ("12345670" goes out as "1234567"), while a 7-digit EAN-8 is
// sent as it is. The other types pass the code unchanged, blanks and dashes included.
INSTANTIATE_TEST_SUITE_P(
    Tipos, CadaSimbologia,
    ::testing::Values(
        Simbologia{1, "12345670", "Bematech_FI_CodigoBarrasEAN8MFD(\"1234567\")=1", "[EAN-8 h=82 w=1] 1234567\n"},
        Simbologia{1, "7654321", "Bematech_FI_CodigoBarrasEAN8MFD(\"7654321\")=1", "[EAN-8 h=82 w=1] 7654321\n"},
        Simbologia{2, "7891234567895", "Bematech_FI_CodigoBarrasEAN13MFD(\"789123456789\")=1",
                   "[EAN-13 h=82 w=1] 789123456789\n"},
        Simbologia{3, "ABC-123", "Bematech_FI_CodigoBarrasCODE39MFD(\"ABC-123\")=1", "[CODE 39 h=82 w=1] ABC-123\n"},
        Simbologia{4, "Vale 123", "Bematech_FI_CodigoBarrasCODE128MFD(\"Vale 123\")=1",
                   "[CODE 128 h=82 w=1] Vale 123\n"},
        Simbologia{5, "A1234567B", "Bematech_FI_CodigoBarrasCODABARMFD(\"A1234567B\")=1",
                   "[CODABAR h=82 w=1] A1234567B\n"},
        Simbologia{6, "12345678", "Bematech_FI_CodigoBarrasITFMFD(\"12345678\")=1", "[ITF h=82 w=1] 12345678\n"}));

struct Recusa {
  int tipo;
  const char *codigo;
  const char *motivo;  // the log line, or null
};

void PrintTo(const Recusa &c, std::ostream *os) { *os << c.tipo << " " << (c.codigo ? c.codigo : "null"); }

class CodigoRecusado : public CodigoDeBarras, public ::testing::WithParamInterface<Recusa> {};

// ECFLOG_modo is set to 0xFF before the call so the refusal reason can be read back with
// texto_do_log; the empty journal shows that no vendor call was made, not even the size
// configuration.
TEST_P(CodigoRecusado, Da2SemFalarComAImpressora) {
  const Recusa &c = GetParam();
  abre_relatorio();
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, nullptr), 2);
  EXPECT_EQ(diario(), "");
  if (c.motivo != nullptr) {
    EXPECT_THAT(texto_do_log(), HasSubstr(c.motivo));
  }
}

// Refusals: 11 or 14 digits for type 2, a letter for type 1, a blank for type 6, 16 characters for
// type 3, the unknown types 7 and 0, and an empty or null code. The last four cases only log the
// generic "=2" line.
INSTANTIATE_TEST_SUITE_P(
    Casos, CodigoRecusado,
    ::testing::Values(Recusa{2, "12345678901", "imprime_codbarras(), tamanho do codigo menor que o suportado."},
                      Recusa{2, "78912345678950", "imprime_codbarras(), tamanho do codigo maior que o suportado."},
                      Recusa{1, "123456A", "imprime_codbarras(), codigo nao suportado."},
                      Recusa{6, "1234 678", "imprime_codbarras(), codigo nao suportado."},
                      Recusa{3, "0123456789ABCDEF", "imprime_codbarras(), tamanho do codigo maior que o suportado."},
                      Recusa{7, "123", "imprime_codbarras()=2."}, Recusa{0, "123", "imprime_codbarras()=2."},
                      Recusa{3, "", "imprime_codbarras()=2."}, Recusa{3, nullptr, "imprime_codbarras()=2."}));

// tamanho is the length of a code built from that many '7' characters; configura is the tail of
// the expected configure call.
struct Largura {
  int tipo;
  size_t tamanho;
  const char *configura;
};

void PrintTo(const Largura &c, std::ostream *os) { *os << c.tipo << " " << c.tamanho; }

class LarguraForcada : public CodigoDeBarras, public ::testing::WithParamInterface<Largura> {};

TEST_P(LarguraForcada, AcimaDoLimiteDoTipo) {
  const Largura &c = GetParam();
  abre_relatorio();
  const std::string codigo(c.tamanho, '7');
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, codigo.c_str(), ""), 0);
  EXPECT_THAT(diario(), HasSubstr(c.configura));
}

// Long codes are still printed, but the second configure argument drops from 1 to 0: type 4 at 30
// characters but not at 28, type 3 at 10 but not at 9, type 5 at 13, and type 6 at 21 but not at
// 20.
INSTANTIATE_TEST_SUITE_P(Limites, LarguraForcada,
                         ::testing::Values(Largura{4, 30, "(82,0,2,0,0)=1"}, Largura{4, 28, "(82,1,2,0,0)=1"},
                                           Largura{3, 10, "(82,0,2,0,0)=1"}, Largura{3, 9, "(82,1,2,0,0)=1"},
                                           Largura{5, 13, "(82,0,2,0,0)=1"}, Largura{6, 21, "(82,0,2,0,0)=1"},
                                           Largura{6, 20, "(82,1,2,0,0)=1"}));

struct Opcoes {
  const char *altura;
  const char *largura;
  const char *configura;
};

void PrintTo(const Opcoes &c, std::ostream *os) { *os << c.altura << " " << c.largura; }

class TamanhoPelasOpcoes : public CodigoDeBarras, public ::testing::WithParamInterface<Opcoes> {};

// The options are passed before the report is opened. Type 0 in the call takes its type from
// ECFBEMATECH_TIPO_CODBAR, here 3, so CODE 39 is printed; without that option, type 0 is refused
// in CodigoRecusado.
TEST_P(TamanhoPelasOpcoes, ForaDaFaixaVoltaAoPadrao) {
  const Opcoes &c = GetParam();
  app_->passa_argumentos({std::string("ECFBEMATECH_ALTURA_CODBAR=") + c.altura,
                          std::string("ECFBEMATECH_LARGURA_CODBAR=") + c.largura, "ECFBEMATECH_TIPO_CODBAR=3"});
  abre_relatorio();
  EXPECT_EQ(ECFIF_imprime_codbarras(0, "ABC", ""), 0);
  EXPECT_THAT(diario(), HasSubstr(c.configura));
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_CodigoBarrasCODE39MFD(\"ABC\")=1"));
}

// Heights 300 and 0 fall back to 82, and widths 3 and -1 fall back to 1. Heights 255 and 1 and
// width 2 are kept, and width 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Faixas, TamanhoPelasOpcoes,
                         ::testing::Values(Opcoes{"300", "3", "(82,1,2,0,0)=1"}, Opcoes{"0", "0", "(82,0,2,0,0)=1"},
                                           Opcoes{"255", "2", "(255,2,2,0,0)=1"}, Opcoes{"1", "-1", "(1,1,2,0,0)=1"}));

// Lines waiting in the block at kPendentes for the linked receipt are sent in one call before the
// bar code, and the first pending byte must be zero afterwards.
TEST_F(CodigoDeBarras, LinhasPendentesSaemAntesDoCodigo) {
  abre_relatorio("MP4000FI", 4);
  std::strcpy(reinterpret_cast<char *>(bloco() + kPendentes), "Vale troca\n");
  EXPECT_EQ(ECFIF_imprime_codbarras(4, "VT-0001", ""), 0);
  const std::string d = diario();
  const size_t linhas = d.find("Bematech_FI_UsaComprovanteNaoFiscalVinculado(\"Vale troca\n\")=1");
  ASSERT_NE(linhas, std::string::npos) << d;
  EXPECT_GT(d.find("Bematech_FI_CodigoBarrasCODE128MFD(\"VT-0001\")=1"), linhas);
  EXPECT_EQ(bloco()[kPendentes], 0);
}

// The printer is open but no report or linked receipt is set in the block, so the call returns 24
// and makes no bar-code vendor call.
TEST_F(CodigoDeBarras, SemRelatorioNemVinculadoDa24) {
  abre("MP4000FI");
  EXPECT_EQ(ECFIF_imprime_codbarras(2, "789123456789", ""), 24);
  EXPECT_THAT(diario(), Not(HasSubstr("CodigoBarras")));
}

// Both models answer 15 to the permission query and to the print call; ECFIF_fim_protocolo closes
// each model before the next one is opened.
TEST_F(CodigoDeBarras, ModelosSemCodigoDeBarrasDao15) {
  for (const char *modelo : {"MP50FI", "MP20FI"}) {
    abre(modelo);
    EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15) << modelo;
    EXPECT_EQ(ECFIF_imprime_codbarras(2, "789123456789", ""), 15) << modelo;
    ECFIF_fim_protocolo();
  }
  EXPECT_THAT(diario(), Not(HasSubstr("CodigoBarras")));
}

// Only the simulator's model is set and opening the serial port is made to fail, so the permission
// query returns 40.
TEST_F(CodigoDeBarras, PermiteSemPortaDevolveOCodigoDaPorta) {
  sim().modelo("MP4000FI");
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 40);
}

// Runs without abre: ECFIF_cabecalho returns 0 with no printer opened and writes a "cabecalho()"
// line to the log.
TEST_F(CodigoDeBarras, CabecalhoSoRegistra) {
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_cabecalho(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("cabecalho()"));
}

}  // namespace
}  // namespace bematest
