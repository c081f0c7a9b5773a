// The SI300_ layer in both its forms (libpvrcpt_swsim's, and libpvrcpt_si's built with SI300_ANTIGO) when the
// printer fails as printers do: a flush it refuses for want of paper keeps the receipt's lines, a drawer sensor
// that cannot be read counts as closed whatever its sense, and a CMC-7 line that fills the reader's buffer is
// read whole and no further.
#include <string>
#include <vector>

#include "dispimp.h"
#include "pvtest_simrecibo.h"

namespace {

#ifdef SI300_ANTIGO
constexpr const char *kBiblioteca = "libSI.so";
#else
constexpr const char *kBiblioteca = "libSWSIM.so";
#endif

class Falhas : public pvtest::CamadaRecibo {
 protected:
  Falhas() : CamadaRecibo(kBiblioteca) {}
};

// What flushes the line buffer before printing something of its own.
struct Descarga {
  const char *nome;
  void (*operacao)();
  const char *papel;  // after the next cut
};

class FalhasSemPapel : public Falhas, public ::testing::WithParamInterface<Descarga> {};

TEST_P(FalhasSemPapel, AFlushRefusedForWantOfPaperKeepsTheReceiptsLines) {
  SIMRECIBO_modelo("SI-300");
  inicia();
  ASSERT_EQ(DISPIMP_imprime_linha("ITEM 1", 0), 0);
  ASSERT_EQ(DISPIMP_imprime_linha("TOTAL 10,00", 0), 0);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  GetParam().operacao();
  EXPECT_EQ(papel(), "");
  // A new roll: the next cut prints the receipt, once.
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_OK);
  DISPIMP_corta(0);
  EXPECT_EQ(papel(), GetParam().papel);
}

INSTANTIATE_TEST_SUITE_P(Tabela, FalhasSemPapel,
                         ::testing::Values(Descarga{"Corte", [] { DISPIMP_corta(0); },
                                                    // with the line the first cut fed
                                                    "[s=1,l=38]ITEM 1\n[s=1,l=38]TOTAL 10,00\n\n#corte\n"},
                                           Descarga{"CodigoDeBarras", [] { DISPIMP_imprime_codbar(4, "12345"); },
                                                    "[s=1,l=38]ITEM 1\n[s=1,l=38]TOTAL 10,00\n#corte\n"},
                                           Descarga{"QrCode", [] { DISPIMP_imprime_qrcode("QR"); },
                                                    "[s=1,l=38]ITEM 1\n[s=1,l=38]TOTAL 10,00\n#corte\n"}),
                         [](const ::testing::TestParamInfo<Descarga> &i) { return std::string(i.param.nome); });

struct Gaveta {
  bool inverte, aberta;
};

class FalhasGaveta : public Falhas, public ::testing::WithParamInterface<Gaveta> {};

TEST_P(FalhasGaveta, ADrawerThatCannotBeReadIsClosedWhateverTheSensorsSense) {
  SIMRECIBO_modelo("SI-300");
  inicia(GetParam().inverte ? std::vector<std::string>{"FW_INVERTE_GAVETA"} : std::vector<std::string>{});
  SIMRECIBO_sensor_gaveta(GetParam().aberta);
  EXPECT_EQ(DISPIMP_byte_estado() & 1, GetParam().aberta != GetParam().inverte ? 1 : 0);
  // The sensor's read fails as on a port that no longer answers.
  SIMRECIBO_falha("SI300_rStatusGaveta", 0, 1);
  EXPECT_EQ(DISPIMP_byte_estado() & 1, 0);
}

INSTANTIATE_TEST_SUITE_P(Tabela, FalhasGaveta,
                         ::testing::Values(Gaveta{false, false}, Gaveta{false, true}, Gaveta{true, false},
                                           Gaveta{true, true}));

TEST_F(Falhas, ACmc7LineThatFillsTheReadersBufferIsReadWhole) {
  SIMRECIBO_modelo("SI-2500");
  inicia();
  SIMRECIBO_documento("1 0 0 1");
  const std::string linha = "/" + std::string(24, '1') + "=" + std::string(24, '2') + "X";
  ASSERT_EQ(linha.size(), 51u);
  SIMRECIBO_cmc7(linha.c_str());
  char b[256] = "x";
  EXPECT_EQ(DISPIMP_le_cmc7(b), 0);
  EXPECT_EQ(std::string(b), ":" + std::string(24, '1') + "<" + std::string(24, '2') + ">");
}

}  // namespace
