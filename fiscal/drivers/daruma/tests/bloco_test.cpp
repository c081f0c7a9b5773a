// The persistent block at its offsets, the start-up options, the replay of a failed entry with the arguments the
// block kept, summer time and the COO-of-day file.
#include <gmock/gmock.h>

#include <functional>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace darumatest {
namespace {

// Drives each entry point that writes the persistent block and checks the bytes at the header's
// offsets.
TEST_F(Daruma, BlocoNosSeusDeslocamentos) {
  dia_aberto(kMach2);
  // Kinds 1 to 3 land at offsets 0, 21 and 52 of the consumer area.
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678901"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "MARIA DA SILVA"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(3, "RUA A, 1"), 0);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "12345678901");
  EXPECT_EQ(texto_do_bloco(kConsumidor + 21), "MARIA DA SILVA");
  EXPECT_EQ(texto_do_bloco(kConsumidor + 52), "RUA A, 1");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "") << "the consumer went to the receipt";
  // The document number is padded to 20 characters in the opening call.
  EXPECT_THAT(diario(), HasSubstr("iCFAbrir_ECF_Daruma(\"12345678901         \",\"MARIA DA SILVA"));

  ASSERT_EQ(ECFIF_publicit(7, "VOLTE SEMPRE"), 0);
  // Each advertising slot takes 50 bytes: a flag byte, then the text.
  EXPECT_EQ(bloco()[kPublicidade + 7 * 50], 1);
  EXPECT_EQ(texto_do_bloco(kPublicidade + 7 * 50 + 1), "VOLTE SEMPRE");
  ASSERT_EQ(ECFIF_descritivo(3, std::string(60, 'X').c_str()), 0);
  // 60 characters are cut to 48, the printer's column count.
  EXPECT_EQ(texto_do_bloco(kDescritivas + 3 * 50 + 1), std::string(48, 'X')) << "cut at the columns";

  // Clearing the flags first shows that this call marked the block as changed.
  ECFIF_nvmem.flags = 0;
  ASSERT_EQ(ECFDARUMA2_registra_item("789", "ARROZ 5KG", "1000", "UN", "2590", "T01"), 0);
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  EXPECT_EQ(texto_do_bloco(kArgsItem), "789");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 15), "ARROZ 5KG");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 249), "1000");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 257), "UN");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 261), "2590");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 274), "T01");
  // The item position is stored as a 32-bit integer and the amount as text.
  ASSERT_EQ(ECFIF_acresc_item_pos(1, "50"), 0);
  EXPECT_EQ(i32(kPosicaoItem), 1);
  EXPECT_EQ(texto_do_bloco(kValorOperacao), "50");
  // The payment form is a 32-bit integer, followed by the amount at +4 and the two texts at +17
  // and +66.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "TEXTO UM", "TEXTO DOIS"), 0);
  EXPECT_EQ(i32(kArgsPagamento), 2);
  EXPECT_EQ(texto_do_bloco(kArgsPagamento + 4), "1000");
  EXPECT_EQ(texto_do_bloco(kArgsPagamento + 17), "TEXTO UM");
  EXPECT_EQ(texto_do_bloco(kArgsPagamento + 66), "TEXTO DOIS");
  // The item is 1.000 × 25.90 plus the 0.50 increase, 26.40 in all: 10.00 by form 2 and 16.40
  // here.
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1640", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[kPublicidade + 7 * 50], 0) << "the message went with the closing";

  ASSERT_EQ(ECFIF_c85_abrir_relatorio(3), 0);
  EXPECT_EQ(i32(kTipoRelatorio), 3);
  // Document byte 1 marks an open report, 2 (below) an open non-fiscal receipt, and journey byte
  // 16 an open day.
  EXPECT_EQ(bloco()[kDocumento], 1);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "1500"), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "250"), 0);
  EXPECT_EQ(i32(kFormaCnf), 2);
  // The amounts add up in the block: 1500 + 250 = 1750.
  EXPECT_EQ(u64(kSomaCnf), 1750u);
  EXPECT_EQ(bloco()[kDocumento], 2);
  EXPECT_EQ(bloco()[kJornada], 16);
}

struct CasoOpcao {
  const char *argumento;
  int tratado;
};

class Opcoes : public Daruma, public ::testing::WithParamInterface<CasoOpcao> {};

TEST_P(Opcoes, PrefixoDoDriverOuDaBase) {
  // Options are matched by prefix in either case. A bare "ECFDARUMA_" is handled, as are the ECF_
  // base options; another driver's prefix is not.
  EXPECT_EQ(ECFIF_tratou_argumento(GetParam().argumento), GetParam().tratado);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Opcoes,
                         ::testing::Values(CasoOpcao{"ECFDARUMA_TAMMAX_DESCR_ITEM=10", 1},
                                           CasoOpcao{"ecfdaruma_papel=1", 1}, CasoOpcao{"ECFDARUMA_NADA", 1},
                                           CasoOpcao{"ECFDARUMA_", 1}, CasoOpcao{"ECF_VELOC=9600", 1},
                                           CasoOpcao{"ECF_MODO_REDUCAO=1", 1}, CasoOpcao{"OUTRA=1", 0},
                                           CasoOpcao{"ECFEPSON_PAPEL=1", 0}));

TEST_F(Daruma, OpcoesQueMudamOComportamento) {
  app_->passa_argumentos({"ECFDARUMA_TAMMAX_DESCR_ITEM=10", "ecfdaruma_papel=1", "ECFDARUMA_NADA=3",
                          "ECFDARUMA_MAXIMO_DE_ITENS=1000", "ECF_VELOC=19200"});
  // Asking for 1000 items keeps 999 for both limits.
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), 999);
  dia_aberto(kMach2);
  impressora().papel = SIMECF_PAPEL_POUCO;
  // Return 11 is the paper failure; the option took effect although its name was given in lower
  // case.
  EXPECT_EQ(ECFIF_verifica(), 11) << "paper low fails with PAPEL=1 given in lower case";
  impressora().papel = SIMECF_PAPEL_OK;
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  const std::string longa(240, 'D');
  ASSERT_EQ(ECFDARUMA2_registra_item("1", longa.c_str(), "1000", "UN", "100", "T01"), 0);
  // The description limit of 10 is ignored, so 240 characters are cut at 233.
  EXPECT_THAT(diario(), HasSubstr("\"" + std::string(233, 'D') + "\")=1")) << "10 is outside 29 to 233";
  app_->passa_argumentos({"ECFDARUMA_MAXIMO_DE_ITENS=300"});
  // A later value below the cap replaces the earlier one.
  EXPECT_EQ(ECFIF_maximo_de_itens(), 300);
}

// One failing entry and what its replay must send again.
struct CasoRepeticao {
  // Also used as the test's name; the "fim_venda" case needs a payment made first.
  const char *nome;
  const char *funcao;                 // the framework function the entry fails in
  std::function<int()> entrada;
  const char *reenvio;                // the replayed call as the journal shows it
};

class Repeticao : public Daruma, public ::testing::WithParamInterface<CasoRepeticao> {};

TEST_P(Repeticao, RepeteAEntradaQueFalhouComOsArgumentosGuardados) {
  const CasoRepeticao &c = GetParam();
  dia_aberto(kMach2);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ARROZ", "1000", "UN", "2000", "T01"), 0);
  if (std::string(c.nome) == "fim_venda") {
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
  }
  // One failure, returning -12 with error 17, in the named framework function only.
  falha(c.funcao, 1, -12, 17);
  EXPECT_EQ(c.entrada(), 1);
  sim().limpa_diario();
  // The replay resends the call with the arguments the block kept.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr(c.reenvio));
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0) << "a replay that succeeds leaves nothing to replay";
  EXPECT_EQ(diario(), "");
}

// In the item case, quantity 2000 is sent as "0002,000", price 890 as "00008,90", code "2"
// zero-filled to 14 digits and "KG" padded to 3.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Repeticao,
    ::testing::Values(
        CasoRepeticao{"registra_item", "iCFVenderSemDesc_ECF_Daruma",
                      [] { return ECFDARUMA2_registra_item("2", "FEIJAO", "2000", "KG", "890", "T02"); },
                      "iCFVenderSemDesc_ECF_Daruma(\"T02\",\"0002,000\",\"00008,90\",\"00000000000002\",\"KG \""},
        CasoRepeticao{"desc_item_pos", "iCFLancarDescontoItem_ECF_Daruma",
                      [] { return ECFIF_desc_item_pos(1, "150"); },
                      "iCFLancarDescontoItem_ECF_Daruma(\"001\",\"D$\",\"00000001,50\")=1"},
        CasoRepeticao{"acresc_subtot", "iCFTotalizarCupom_ECF_Daruma", [] { return ECFIF_acresc_subtot("75"); },
                      "iCFTotalizarCupom_ECF_Daruma(\"A$\",\"00000000,75\")=1"},
        CasoRepeticao{"forma_de_pagamento", "iCFEfetuarPagamento_ECF_Daruma",
                      [] { return ECFIF_forma_de_pagamento(2, "2000", "NSU 123", nullptr); },
                      "iCFEfetuarPagamento_ECF_Daruma(\"Cartao\",\"00000020,00\",\"NSU 123\")=1"},
        CasoRepeticao{"canc_it_posic", "iCFCancelarItem_ECF_Daruma", [] { return ECFIF_canc_it_posic(1); },
                      "iCFCancelarItem_ECF_Daruma(\"001\")=1"},
        CasoRepeticao{"canc_cupom", "iCFCancelar_ECF_Daruma", [] { return ECFIF_canc_cupom(); },
                      "iCFCancelar_ECF_Daruma()=1"},
        CasoRepeticao{"fim_venda", "iCFEncerrarPadrao_ECF_Daruma", [] { return ECFIF_fim_venda(); },
                      "iCFEncerrarPadrao_ECF_Daruma()=1"},
        CasoRepeticao{"abre_gaveta", "eAbrirGaveta_ECF_Daruma", [] { return ECFIF_abre_gaveta(); },
                      "eAbrirGaveta_ECF_Daruma()=1"},
        CasoRepeticao{"le_relogio", "rRetornarInformacao_ECF_Daruma", [] { return ECFIF_le_relogio(); },
                      "rRetornarInformacao_ECF_Daruma(\"66\",&)=1"}),
    [](const ::testing::TestParamInfo<CasoRepeticao> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, RepeteDocumentosEReducao) {
  dia_aberto(kMach2);
  falha("iRGAbrirIndice_ECF_Daruma", 1, -12, 17);
  // A failed report opening returns 1; the replay opens index 2 again.
  EXPECT_EQ(ECFIF_c85_abrir_relatorio(2), 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr("iRGAbrirIndice_ECF_Daruma(2)=1"));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  falha("iCNFAbrirPadrao_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_inicia_cnf(3), 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  // Two calls: the failed one and the replay.
  EXPECT_EQ(chamadas("iCNFAbrirPadrao_ECF_Daruma"), 2);
  // A third non-fiscal slot is named so that form 3 exists for the receipt below.
  impressora().n_nao_fiscais = 3;
  std::strcpy(impressora().nao_fiscais[2].nome, "Recebimento");
  falha("iCNFReceberSemDesc_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_registra_em_cnf(3, "300"), 1);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  // The amount 300 is sent as "00000003,00".
  EXPECT_THAT(diario(), HasSubstr("iCNFReceberSemDesc_ECF_Daruma(\"3\",\"00000003,00\")=1"));
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  // Cancelling while the non-fiscal receipt is open uses the non-fiscal cancel.
  EXPECT_THAT(diario(), HasSubstr("iCNFCancelar_ECF_Daruma()=1"));
  falha("iReducaoZ_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  // Replaying the reduction completes it on the printer.
  EXPECT_EQ(impressora().z_feita, 1);
}

TEST_F(Daruma, EntradaNoVeraoEsperaPelaAberturaSeguinte) {
  dia_aberto(kMach2);
  // Entering summer time is only recorded as state 1; the framework is called at the next opening.
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(chamadas("confHabilitarHorarioVerao_ECF_Daruma"), 0);
  EXPECT_EQ(bloco()[kEstadoVerao], 1);
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(chamadas("confHabilitarHorarioVerao_ECF_Daruma"), 1);
  EXPECT_EQ(impressora().horario_verao, 1);
  // The opening applies the change and clears the pending state.
  EXPECT_EQ(bloco()[kEstadoVerao], 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_entra_verao(), 0) << "already in summer time";
  EXPECT_EQ(chamadas("confHabilitarHorarioVerao_ECF_Daruma"), 0);
  // Asked twice, the change is made at once; a refused change stays pending.
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(bloco()[kEstadoVerao], 2);
  falha("confDesabilitarHorarioVerao_ECF_Daruma", 1, -12, 17);
  // A refused change returns 1 and keeps state 2 pending.
  EXPECT_EQ(ECFIF_sai_verao(), 1);
  EXPECT_EQ(bloco()[kEstadoVerao], 2);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(impressora().horario_verao, 0);
  EXPECT_EQ(bloco()[kEstadoVerao], 0);
}

TEST_F(Daruma, ArquivoDoCooDoDia) {
  pronto(kMach2);
  ASSERT_EQ(ECFIF_abre(), 0);
  // The opening writes the COO of the day's first document.
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "1234");
  impressora().coo = 2000;
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "1234") << "an existing file stays";
  std::remove("DRMCOOIN.TXT");
  sim().falha_informacao(26, 1, -12, 21);
  ASSERT_EQ(ECFIF_abre(), 0);
  // With index 26 failing once, no file is written.
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "") << "no COO, no file";
  // The first COO of the day from the file when the counters cannot be read.
  ASSERT_EQ(ECFIF_abre(), 0);
  // The next opening, with reads working again, writes 2000 + 1.
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "2001");
  sim().falha_informacao(21, 1, -12, 21);
  char texto[32];
  // With index 21 failing, mode 52 answers from the file's 2001.
  EXPECT_EQ(ECFIF_le_info_modo(texto, 52, 1), 0);
  EXPECT_STREQ(texto, "2001");
}

}  // namespace
}  // namespace darumatest
