// Line feed and paper cut at the end of a management report or linked receipt, and the fiscal-memory entries
// answered without the printer.
#include <gmock/gmock.h>

#include <cstring>

#include "aplicacao_rapida.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;


class Espaceja : public BematechComAplicacao {
 protected:
  // A model with the day open and the given document open in the driver's block and on the printer.
  void abre_documento(const char *modelo, uint8_t documento) {
    abre(modelo);
    // Document 4 opens a linked receipt on the simulator, and any other value opens a report.
    bloco()[kDocumento] = documento;
    impressora().documento = documento == 4 ? BEMASIM_DOC_VINCULADO : BEMASIM_DOC_RELATORIO;
  }
  // Reads the pending line-feed text kept in the block at kPendentes.
  static const char *pendentes() { return reinterpret_cast<const char *>(bloco() + kPendentes); }
};

struct Fim {
  const char *modelo;
  uint8_t documento;     // 1 report, 4 linked receipt
  bool sem_corte;        // option DESATIVA_CORTE_EM_DOCUMENTO
  const char *envio;     // the journal line that prints the three feeds
  const char *corte;     // the journal line of the cut, or null
};

// Names each instance by model, adding the no-cut option when it is set.
void PrintTo(const Fim &c, std::ostream *os) { *os << c.modelo << (c.sem_corte ? " sem corte" : ""); }

class FimDeDocumento : public Espaceja, public ::testing::WithParamInterface<Fim> {};

TEST_P(FimDeDocumento, TresLinhasEnviadasECorteDoModelo) {
  const Fim &c = GetParam();
  // The option has to be passed before the document is opened.
  if (c.sem_corte) app_->passa_argumentos({"ECFBEMATECH_DESATIVA_CORTE_EM_DOCUMENTO"});
  abre_documento(c.modelo, c.documento);
  ECFLOG_modo = 0xFF;

  EXPECT_EQ(ECFIF_espaceja(0), 0);

  const std::string d = diario();
  EXPECT_THAT(d, HasSubstr(c.envio));
  EXPECT_STREQ(pendentes(), "");
  if (c.corte != nullptr) {
    EXPECT_THAT(d, HasSubstr(c.corte));
    EXPECT_EQ(impressora().documentos.cortes, 1);
  } else {
    EXPECT_EQ(impressora().documentos.cortes, 0);
    EXPECT_THAT(d, Not(HasSubstr("Guilhotina")));
  }
  EXPECT_THAT(texto_do_log(), HasSubstr("espaceja(0)=0."));
}

// The MP4200 models cut through the CV0909 call, and MP2000FI and 4610KN4FI through the MFD call
// with 0. MP4000FI with the option, MP3000FI and MP20FI make no cut.
INSTANTIATE_TEST_SUITE_P(
    Modelos, FimDeDocumento,
    ::testing::Values(
        Fim{"MP4200FI", 4, false, "Bematech_FI_UsaComprovanteNaoFiscalVinculado(\"\n\n\n\")=1",
            "Bematech_FI_AcionaGuilhotinaCV0909()=1"},
        Fim{"MP4200FIII", 1, false, "Bematech_FI_UsaRelatorioGerencialCV0909(\"\n\n\n\")=1",
            "Bematech_FI_AcionaGuilhotinaCV0909()=1"},
        Fim{"MP2000FI", 1, false, "Bematech_FI_UsaRelatorioGerencialMFD(\"\n\n\n\")=1",
            "Bematech_FI_AcionaGuilhotinaMFD(0)=1"},
        Fim{"4610KN4FI", 4, false, "Bematech_FI_UsaComprovanteNaoFiscalVinculado(\"\n\n\n\")=1",
            "Bematech_FI_AcionaGuilhotinaMFD(0)=1"},
        Fim{"MP4000FI", 1, true, "Bematech_FI_UsaRelatorioGerencialMFD(\"\n\n\n\")=1", nullptr},
        Fim{"MP3000FI", 1, false, "Bematech_FI_UsaRelatorioGerencialMFD(\"\n\n\n\")=1", nullptr},
        Fim{"MP20FI", 1, false, "Bematech_FI_RelatorioGerencial(\"\n\n\n\")=1", nullptr}));

// In the middle of a report, espaceja(2) only queues two line feeds and sends nothing.
TEST_F(Espaceja, LinhasNoMeioDoRelatorioSoFicamPendentes) {
  abre_documento("MP4000FI", 1);
  EXPECT_EQ(ECFIF_espaceja(2), 0);
  EXPECT_STREQ(pendentes(), "\n\n");
  EXPECT_EQ(diario(), "");
}

// On MP3000FI the cut answers 15, which is logged as treated as OK.
TEST_F(Espaceja, ModeloSemGuilhotinaRegistraO15ComoOk) {
  abre_documento("MP3000FI", 1);
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("aciona_guilhotina()=15, tratado como OK."));
}

// With no document open, or with the day byte at 0, nothing is queued or printed, and both calls
// are logged as OK.
TEST_F(Espaceja, ForaDeRelatorioOuAntesDoDiaNadaImprime) {
  abre("MP4000FI");
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_espaceja(0), 0);  // no document open
  bloco()[kDocumento] = 1;
  bloco()[kDia] = 0;                 // the driver has not opened the day
  EXPECT_EQ(ECFIF_espaceja(5), 0);
  EXPECT_STREQ(pendentes(), "");
  EXPECT_EQ(diario(), "");
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("espaceja(0), tratado como OK."));
  EXPECT_THAT(log, HasSubstr("espaceja(5), tratado como OK."));
}

// With the column count at 0, the feed line cannot be built: espaceja answers 2 and no cut
// follows.
TEST_F(Espaceja, SemColunasLidasALinhaFalhaCom2) {
  abre_documento("MP4000FI", 1);
  ECFBEMAT2_colunas_ecf = 0;
  EXPECT_EQ(ECFIF_espaceja(0), 2);
  EXPECT_EQ(impressora().documentos.cortes, 0);
}

// The three disk-copy entries answer 15 without logging anything. mf_estat answers 0 and is
// logged.
TEST_F(Espaceja, MemoriaFiscalEmDiscoNaoESuportadaENadaRegistra) {
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(nullptr, nullptr, "010126-311226", 1), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "1-10", 0), 15);
  EXPECT_EQ(texto_do_log(), "");
  EXPECT_EQ(ECFIF_mf_estat(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("mf_estat()"));
}

}  // namespace
}  // namespace bematest
