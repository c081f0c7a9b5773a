// What every generation of the driver does alike, run in each build. The closings that ask for more tries: after 39
// (the first generation's reports: 37 too) up to three more closings 2 seconds apart, whatever each answers, until
// one closes; a reading's closing is closed by 11 on any try, a receipt's or report's by the printer's state once
// the tries are spent. The firmware version read: what the library's text holds, also a shorter text.
#include <functional>

#include "e4_teste.h"

namespace e4test {
namespace {

#if PVFPE4_GERACAO == 2
constexpr const char *kModelo = "KQV-300";
#elif PVFPE4_GERACAO == 1
constexpr const char *kModelo = "ECF-IF/3EII";
#else
constexpr const char *kModelo = kInfoway;
#endif

// E4 results: 39, 37 and 11 in every generation's table.
struct Caso {
  const char *roteiro;   // E4FimCup's answers, one a call (E4SIM_resultados)
  int esperado;
  int chamadas;          // E4FimCup
};

struct Fechamento {
  const char *nome;
  std::function<void()> abre;   // what the closing closes
  std::function<int()> fecha;
  std::vector<Caso> casos;
};

TEST_F(E4, FechamentosTentadosDeNovoAteFechar) {
  // Spent tries: 39 four times; the last of them refused with 37 while the document stays open.
  const std::vector<Caso> comuns = {
      {"2869,2605,0", 0, 3}, {"2869,2869,2869,2869", 39, 4}, {"2869,2605,2605,2605", 37, 4}};
  // A reading is closed by 11 at once, on any try.
  std::vector<Caso> leitura = comuns;
  leitura.insert(leitura.end(), {{"2869,2898*", 0, 2}, {"2898*", 0, 1}, {"2869,2605,2898*", 0, 3}});
  // A receipt or report closed by a try that answered 11 leaves the next tries nothing to close; the printer's
  // state tells it closed.
  std::vector<Caso> documento = comuns;
  documento.push_back({"2869,2898*", 0, 4});

  std::vector<Fechamento> fechamentos;
#if PVFPE4_GERACAO != 1
  fechamentos.push_back({"fim_venda",
                         [this] {
                           cupom_com_item();
                           ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
                         },
                         [] { return ECFIF_fim_venda(); }, documento});
  fechamentos.push_back({"fim_relat", [] { ASSERT_EQ(ECFIF_abre_relatorio(), 0); },
                         [] { return ECFIF_fim_relat(); }, documento});
#else
  // The first generation's report is a reading, closed by 11, and 37 asks for more tries too.
  std::vector<Caso> relatorio = leitura;
  relatorio.insert(relatorio.end(), {{"2605,2869,0", 0, 3}, {"2605,2898*", 0, 2}});
  fechamentos.push_back({"fim_relat", [] { ASSERT_EQ(ECFIF_abre_relatorio(), 0); },
                         [] { return ECFIF_fim_relat(); }, relatorio});
#endif
#if PVFPE4_GERACAO != 3
  fechamentos.push_back({"leitura_x", [] {}, [] { return ECFIF_leitura_x(); }, leitura});
#endif
#if PVFPE4_GERACAO == 2
  fechamentos.push_back({"reducao_z", [] {}, [] { return ECFIF_reducao_z(); }, leitura});
#endif

  for (const Fechamento &f : fechamentos) {
    for (const Caso &c : f.casos) {
      SCOPED_TRACE(std::string(f.nome) + " " + c.roteiro);
      E4SIM_reinicia();
      ECFITAAUX_porta_configurada = 0;
      std::memset(&ITALOCAL_d, 0, sizeof ITALOCAL_d);
      dia_aberto(kModelo);
      f.abre();
      limpa();
      E4SIM_resultados("E4FimCup", c.roteiro);
      EXPECT_EQ(f.fecha(), c.esperado);
      EXPECT_EQ(chamadas("E4FimCup"), c.chamadas) << diario();
      EXPECT_EQ(segundos_esperados(), 3 * (c.chamadas - 1))
          << "a wait of 2 seconds before each try, on a clock that moves a second at each look";
    }
  }
}

// A successful read of a version text shorter than the printer's usual one is no refusal: the version is what the
// text holds (a place past its end reads 0), and information 40 answers the text as it came.
TEST_F(E4, VersaoDoFirmwareComoVeio) {
  const struct {
    const char *texto;
    uint16_t versao;
    const char *codigo_40;   // null: the generation has no information 40
  } casos[] = {
#if PVFPE4_GERACAO == 3
      {"V01.01.03", 0x0103, "01.01.03"}, {"V01.01", 0x0100, "01.01"}, {"V0103", 0x0100, "0103"}, {"V", 0, ""},
#elif PVFPE4_GERACAO == 2
      {"01.02.03", 0x0103, "01.02.03"}, {"01.03", 0x0100, "01.03"}, {"0103", 0x0100, "0103"}, {"", 0, ""},
#else
      {"01.23", 0x0123, nullptr}, {"01", 0x0100, nullptr}, {"0123", 0x0130, nullptr}, {"", 0, nullptr},
#endif
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    std::snprintf(impressora().firmware, sizeof impressora().firmware, "%s", c.texto);
    E4SIM_modelo(kModelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    EXPECT_EQ(ECFIF_versao_firmware, c.versao);
    EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[0]), c.versao >> 8);
    EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[1]), c.versao & 0xFF);
    if (c.codigo_40 != nullptr) {
      char texto[64] = {};
      ASSERT_EQ(ECFIF_le_info(texto, 40), 0);
      EXPECT_STREQ(texto, c.codigo_40);
    }
  }
}

}  // namespace
}  // namespace e4test
