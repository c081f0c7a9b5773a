// The builders the documents run, called through their exports on the simulated printer: the command and argument
// each sends, the arguments each refuses before sending anything, the texts they lay out without sending, and
// the payment they remember for linked documents.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>

#include "ncr_teste.h"

using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// Builds a run of n blanks so the expected texts show field widths as counts; for example
// brancos(17) after "123" fills the 20-character document field.
std::string brancos(size_t n) { return std::string(n, ' '); }

// Refused before anything reaches the printer.
struct CasoRecusado {
  // Becomes the test's suffix through the name generator at the instantiation, so it must be
  // unique in the table and made only of letters and digits.
  const char *nome;
  // The call under test, wrapped so each case carries its own arguments; its answer is compared
  // with resultado.
  std::function<int()> chamada;
  int resultado;
};

// Each case runs on the fixture's fresh simulated printer, so the send count checked below comes
// only from the one call.
class Recusados : public Linkada, public ::testing::WithParamInterface<CasoRecusado> {};

// Both checks are needed: the answer alone would not show that the refusal came before the library
// was reached, while a count of 0 sends does.
TEST_P(Recusados, NadaEnviado) {
  EXPECT_EQ(GetParam().chamada(), GetParam().resultado);
  EXPECT_EQ(chamadas("NCREcfSendRecv"), 0);
}

// Most cases answer 2. ConsumidorSemSaida answers 1, the consumer builder's code for a missing
// output buffer, and the two MFD-on-disk entries answer 15. The item case is refused only because
// no version has been read, so the model is still unknown.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Recusados,
    ::testing::Values(
        CasoRecusado{"ItemAntesDoModelo",
                     [] { return NCRLOCAL_registra_item("1", "A", "1000", "UN", "100", "T01", "100"); }, 2},
        CasoRecusado{"AjusteDeOutroTipo", [] { return NCRLOCAL_acrescimo_desconto(2, "", "100"); }, 2},
        CasoRecusado{"AjusteSemValor", [] { return NCRLOCAL_acrescimo_desconto(0, nullptr, nullptr); }, 2},
        CasoRecusado{"AjusteNaPosicaoDeOutroTipo", [] { return NCRLOCAL_acresc_desc_pos(-1, 1, "100"); }, 2},
        CasoRecusado{"PagamentoAlemDe20", [] { return NCRLOCAL_pagamento(21, "100", nullptr, nullptr); }, 2},
        CasoRecusado{"PagamentoSemValor", [] { return NCRLOCAL_pagamento(1, nullptr, "A", "B"); }, 2},
        CasoRecusado{"GuardaFormaDe20", [] { return NCRLOCAL_armazena_fpagto_valor(20, "100"); }, 2},
        CasoRecusado{"GuardaValorVazio", [] { return NCRLOCAL_armazena_fpagto_valor(1, ""); }, 2},
        CasoRecusado{"RegistroAlemDe20", [] { return NCRLOCAL_registra_em_cnf(21, "100"); }, 2},
        CasoRecusado{"VinculadoAlemDe20", [] { return NCRLOCAL_cnfcd_abertura(21, 1); }, 2},
        CasoRecusado{"ConsumidorSemSaida", [] { return NCRLOCAL_dados_consumidor(nullptr, "1", "A", "R"); }, 1},
        CasoRecusado{"AutenticacaoSemTexto", [] { return NCRLOCAL_imprime_autenticacao(nullptr, 5); }, 2},
        CasoRecusado{"ChequeSemLayout",
                     [] { return NCRLOCAL_imprime_cheque("100", "A", "B", "C", nullptr, nullptr); }, 2},
        CasoRecusado{"Aliquota20", [] { return NCRLOCAL_le_aliquota(20); }, 2},
        CasoRecusado{"AliquotaNegativa", [] { return NCRLOCAL_le_aliquota(-1); }, 2},
        CasoRecusado{"LinhaSemSaida", [] { return NCRLOCAL_monta_uma_linha(nullptr, "A"); }, 2},
        CasoRecusado{"MfEmDiscoPorData", [] { return NCRLOCAL_mf_em_disco_por_data(); }, 15},
        CasoRecusado{"MfEmDiscoPorReducao", [] { return NCRLOCAL_mf_em_disco_por_reducao(); }, 15}),
    [](const ::testing::TestParamInfo<CasoRecusado> &info) { return std::string(info.param.nome); });

// What one builder sends, on a receipt open with one item.
struct CasoEnviado {
  const char *nome;
  std::function<int()> chamada;
  const char *diario;   // the command's journal line
};

class Enviados : public Linkada, public ::testing::WithParamInterface<CasoEnviado> {};

// A receipt with one item is opened first, so the item adjustments and the payment have something
// to act on. The journal is cleared afterwards, so HasSubstr sees only the builder's own command.
TEST_P(Enviados, ComandoEArgumento) {
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01", "1000"), 0);
  NCRSIM_limpa_diario();
  EXPECT_EQ(GetParam().chamada(), 0);
  EXPECT_THAT(diario(), HasSubstr(GetParam().diario));
}

// Worked case for Item: "  7" and " FEIJAO" lose their leading blanks, 2000 thousandths goes out
// as 002,000, price 350 as 00003,50, "1x" as "UN ", the null amount as an empty field, and "X"
// padded to 7. A "" mark adds the leading empty field (31/33), while a null mark selects the
// subtotal commands 38/40 without it. Position 1 becomes 0001, and the aliquota at index 0 is sent
// as 1.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Enviados,
    ::testing::Values(
        CasoEnviado{"Item",
                    [] { return NCRLOCAL_registra_item("  7", " FEIJAO", "2000", "1x", "350", "X", nullptr); },
                    "030(\"7\\FEIJAO\\002,000\\UN \\00003,50\\\\X      \\\")=0"},
        CasoEnviado{"DescontoNoItem", [] { return NCRLOCAL_acrescimo_desconto(0, "", "50"); },
                    "031(\"\\00000000,50\\\")=0"},
        CasoEnviado{"AcrescimoNoItem", [] { return NCRLOCAL_acrescimo_desconto(1, "", "50"); },
                    "033(\"\\00000000,50\\\")=0"},
        CasoEnviado{"DescontoNaPosicao", [] { return NCRLOCAL_acresc_desc_pos(0, 1, "20"); },
                    "031(\"0001\\00000000,20\\\")=0"},
        CasoEnviado{"AcrescimoNaPosicao", [] { return NCRLOCAL_acresc_desc_pos(1, 1, "20"); },
                    "033(\"0001\\00000000,20\\\")=0"},
        CasoEnviado{"DescontoNoSubtotal", [] { return NCRLOCAL_acrescimo_desconto(0, nullptr, "10"); },
                    "038(\"00000000,10\\\")=0"},
        CasoEnviado{"AcrescimoNoSubtotal", [] { return NCRLOCAL_acrescimo_desconto(1, nullptr, "10"); },
                    "040(\"00000000,10\\\")=0"},
        CasoEnviado{"Pagamento", [] { return NCRLOCAL_pagamento(1, "1000", "CARTAO", "123"); },
                    "042(\"01\\\\00000010,00\\CARTAO123\\\")=0"},
        CasoEnviado{"Aliquota", [] { return NCRLOCAL_le_aliquota(0); }, "161(\"1\\1\\\")=0"}),
    [](const ::testing::TestParamInfo<CasoEnviado> &info) { return std::string(info.param.nome); });

// Form 0 is below ECFNCR_indice_fpag_vinc, so nothing is kept. Form 2 is kept, and its payment is
// followed at once by command 220 "02\", whose answer becomes the kept COO.
TEST_F(Linkada, PagamentoGuardadoParaOVinculado) {
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(NCRLOCAL_pagamento(0, "200", nullptr, nullptr), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 0) << "below ECFNCR_indice_fpag_vinc";
  NCRSIM_limpa_diario();
  ASSERT_EQ(NCRLOCAL_pagamento(2, "800", nullptr, nullptr), 0);
  confere({"042(\"02\\\\00000008,00\\\\\")=0", "220(\"02\\\")=0"});
  ASSERT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 1);
  EXPECT_EQ(static_cast<uint32_t>(NCRLOCAL_d.comum.pagamentos[0].forma), 2u);
  EXPECT_STREQ(NCRLOCAL_d.comum.pagamentos[0].valor, "800");
  char coo[8];
  // The simulator's COO is zero-padded to six digits, the form the kept entry must match.
  std::snprintf(coo, sizeof coo, "%06d", static_cast<int>(impressora().coo));
  EXPECT_STREQ(NCRLOCAL_d.comum.pagamentos[0].coo, coo) << "the receipt's COO as command 220 answers it";
  ASSERT_EQ(ECFIF_fim_venda(), 0);

  // Only the next 220 fails, so the store answers 1 and the count stays at 1: a COO that cannot be
  // read keeps nothing.
  falha("220", 0x0C04);
  EXPECT_EQ(NCRLOCAL_armazena_fpagto_valor(3, "100"), 1) << "the COO could not be read";
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 1);
  // Starting from the one form-2 entry, 29 stores reach 30 and the 30th drops the oldest. That
  // leaves 30 entries, and entry 0 now holds form 3.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(NCRLOCAL_armazena_fpagto_valor(3, "100"), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 30);
  EXPECT_EQ(static_cast<uint32_t>(NCRLOCAL_d.comum.pagamentos[0].forma), 3u) << "the oldest dropped";

  NCRSIM_limpa_diario();
  // n and m go out as two-digit fields followed by a trailing 0: "01\02\0".
  EXPECT_EQ(NCRLOCAL_cnfcd_abertura(1, 2), 0);
  confere({"210(\"01\\02\\0\\\")=0"});
}

// A non-fiscal document must be open for command 201; the simulator's counter confirms that the
// registration took.
TEST_F(Linkada, RegistroNoNaoFiscal) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  NCRSIM_limpa_diario();
  EXPECT_EQ(NCRLOCAL_registra_em_cnf(1, "500"), 0);
  confere({"201(\"01\\\\00000005,00\\\")=0"});
  EXPECT_EQ(impressora().registros_cnf, 1);
}

// Texts laid out without sending.
TEST_F(Linkada, LinhaEDadosDoConsumidorMontados) {
  // Both texts answer 56. "!OK" is spread to "O K " plus 52 blanks, and 70 L's are cut to 56.
  char linha[NCRLOCAL_TAM_LINHA];
  EXPECT_EQ(NCRLOCAL_monta_uma_linha(linha, "!OK"), 56);
  EXPECT_EQ(std::string(linha), "O K " + brancos(52));
  EXPECT_EQ(NCRLOCAL_monta_uma_linha(linha, std::string(70, 'L').c_str()), 56);
  EXPECT_EQ(std::string(linha), std::string(56, 'L'));

  // The 85-character address fills the third field with its first 40 characters and the fourth
  // with the next 39, so the last 6 S's are dropped. Every field ends in a backslash, including
  // the last.
  char dados[NCRLOCAL_TAM_DADOS_CONSUMIDOR];
  const std::string endereco = std::string(40, 'R') + std::string(45, 'S');
  ASSERT_EQ(NCRLOCAL_dados_consumidor(dados, "123", "ANA", endereco.c_str()), 0);
  EXPECT_EQ(std::string(dados), "123" + brancos(17) + "\\ANA" + brancos(27) + "\\" + std::string(40, 'R') + "\\" +
                                    std::string(39, 'S') + "\\");
  // The 25-character document is cut to 20, and the two null texts leave the remaining three
  // fields empty: four backslashes in all.
  ASSERT_EQ(NCRLOCAL_dados_consumidor(dados, std::string(25, 'D').c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(std::string(dados), std::string(20, 'D') + "\\\\\\\\");
  // Laying out texts never talks to the printer.
  EXPECT_EQ(chamadas("NCREcfSendRecv"), 0);

  cupom_aberto();
  // Through the exported entry, the simulator records the printed consumer data with "|" where the
  // builder's argument had backslashes.
  EXPECT_EQ(ECFNCRAUX_dados_consumidor("123", "ANA", nullptr), 0);
  EXPECT_STREQ(impressora().consumidor_impresso, ("123" + brancos(17) + "|ANA" + brancos(27) + "|").c_str());
}

// The line waits in NCRLOCAL_d.linhas until triggered, goes out padded to 56 characters, and is
// emptied on success. When command 204 fails, the answer is 1 and the text stays for a later try.
TEST_F(Linkada, LinhasDeTextoDisparadas) {
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("UM"), 0);
  NCRSIM_limpa_diario();
  EXPECT_EQ(NCRLOCAL_dispara_impressao_linhas(), 0);
  confere({"204(\"UM" + brancos(54) + "\\\")=0"});
  EXPECT_EQ(NCRLOCAL_d.linhas[0], '\0');
  falha("204", 0x0C04);
  ASSERT_EQ(ECFIF_imprime_linha("DOIS"), 0);
  EXPECT_EQ(NCRLOCAL_dispara_impressao_linhas(), 1);
  EXPECT_THAT(std::string(NCRLOCAL_d.linhas), HasSubstr("DOIS")) << "kept when the printer refused them";
}

// documento_na_estacao lets the station commands proceed. With copias 12, only the digit 2 is
// sent.
TEST_F(Linkada, AutenticacaoEChequeNaEstacao) {
  pronto();
  impressora().documento_na_estacao = 1;
  EXPECT_EQ(NCRLOCAL_imprime_autenticacao("AUT", 12), 0);
  confere({"213(\"AUT" + brancos(53) + "\\2\\\")=0"});
  const std::string layout = "341~" + std::string("\x3F\x08\x68", 3);
  // The amount 12345 goes out as 00000123,45; a0 is padded to 40 and a1 right-aligned in 20. The
  // layout is sent from its fifth character on, skipping "341~", and is followed by 5.
  EXPECT_EQ(NCRLOCAL_imprime_cheque("12345", "FULANO", "SP", "101226", nullptr, layout.c_str()), 0);
  confere({"232(\"00000123,45\\FULANO" + brancos(34) + "\\" + brancos(18) + "SP\\101226\\\x3F\x08\x68\\5\\\")=0"});
  // With a5 given, it is padded to 70. Layout "001~" has nothing past its fourth character, so its
  // field is empty.
  EXPECT_EQ(NCRLOCAL_imprime_cheque("100", "A", "B", "C", "VERSO", "001~"), 0);
  confere({"232(\"00000001,00\\A" + brancos(39) + "\\" + brancos(19) + "B\\C" + brancos(5) + "\\VERSO" + brancos(65) +
           "\\\\5\\\")=0"});
  EXPECT_EQ(impressora().documentos.cheques, 2);
}

}  // namespace
}  // namespace ncrtest
