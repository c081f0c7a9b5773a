// The start-up options, the replay of each failed entry point, the COO-of-day file, the opening of the day, the
// status check and summer time.
#include <gmock/gmock.h>

#include <fstream>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace epsontest {
namespace {

// Every argument with the ECFEPSON_ prefix is claimed, whatever its case, even with an unknown
// name or nothing after the prefix. ECF_VELOC is taken by the base, and a foreign name returns 0.
TEST_F(Epson, OpcoesDoDriverEDaBase) {
  struct {
    const char *argumento;
    int tratado;
  } casos[] = {{"ECFEPSON_REGITEM_1LINHA", 1}, {"ecfepson_desativa_corte_em_documento", 1},
               {"ECFEPSON_PAPEL=1", 1},        {"ECFEPSON_MULTIPLIC=3", 1},
               {"ECFEPSON_DESCONHECIDA", 1},   {"ECFEPSON_", 1},
               {"ECF_VELOC=19200", 1},         {"OUTRO_PROGRAMA=1", 0}};
  for (const auto &c : casos) EXPECT_EQ(ECFIF_tratou_argumento(c.argumento), c.tratado) << c.argumento;
  EXPECT_EQ(ECFIF_veloc_serial, 8) << "the base took its own option";
  pronto(kFbiii);
  // The multiplication mode follows the printer's rounding flag: 0 without it, 2 once the flag is
  // "S".
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 0) << "the printer truncates";
  std::strcpy(impressora().arredonda, "S");
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 2) << "the printer rounds";
}

TEST_F(Epson, MaximoDeItensForaDaFaixaVira999) {
  struct {
    const char *argumento;
    int maximo;
  } casos[] = {{nullptr, 999}, {"ECFEPSON_MAXIMO_DE_ITENS=0", 999}, {"ECFEPSON_MAXIMO_DE_ITENS=1000", 999},
               {"ECFEPSON_MAXIMO_DE_ITENS=150", 150}, {"ECFEPSON_MAXIMO_DE_ITENS=-3", 999}};
  // Options persist between iterations: 0, 1000 and −3 each fall back to 999, even right after 150
  // was accepted, and both accessors report the same maximum.
  for (const auto &c : casos) {
    if (c.argumento != nullptr) ECFIF_tratou_argumento(c.argumento);
    EXPECT_EQ(ECFIF_maximo_de_itens(), c.maximo) << (c.argumento != nullptr ? c.argumento : "(none)");
    EXPECT_EQ(ECFIF_max_itens_anteriores(), c.maximo);
  }
}

// With no failed entry stored, ECFIF_repete returns 0 and sends nothing to the printer.
TEST_F(Epson, RepeteSemFalhaNaoFazNada) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(diario(), "");
}

// Each replayable entry point fails at the printer; ECFIF_repete then runs it again (its vendor call is seen a
// second time).
enum Preparo { NADA, DIA, CUPOM, CUPOM_PAGO, CARTAO, VINCULADO, CNF, RELATORIO, CUPOM_FECHADO };

struct CasoRepete {
  // Replay code, used here only in test names and failure messages.
  int codigo;
  const char *modelo;
  Preparo preparo;
  int (*entrada)();
  const char *funcao;   // the vendor function made to fail
};

class Repete : public Epson, public ::testing::WithParamInterface<CasoRepete> {
 protected:
  // Each Preparo builds on the earlier steps: it opens the day, then either a non-fiscal receipt
  // or a report, or else a sale of two items totalling 1800. CUPOM_PAGO pays with form 1; later
  // stages pay with form 2 and close the sale, and VINCULADO also opens the linked document.
  void prepara(Preparo p) {
    if (p == NADA) return;
    ASSERT_EQ(ECFIF_abre(), 0);
    if (p == DIA) return;
    if (p == CNF) {
      // Three non-fiscal entries make index 3 valid for ECFIF_inicia_cnf(3); the name goes to the
      // third array element.
      impressora().n_nao_fiscais = 3;
      std::strcpy(impressora().nao_fiscais[2].nome, "Recebimento");
      ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
      ASSERT_EQ(ECFIF_registra_em_cnf(3, "500"), 0);
      ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
      return;
    }
    if (p == RELATORIO) {
      ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
      return;
    }
    ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
    ASSERT_EQ(ECFEPSON2_registra_item("2", "FEIJAO", "1000", "UN", "800", "T01"), 0);
    if (p == CUPOM) return;
    ASSERT_EQ(ECFIF_forma_de_pagamento(p == CUPOM_PAGO ? 1 : 2, "1800", nullptr, nullptr), 0);
    if (p == CUPOM_PAGO) return;
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    if (p == CUPOM_FECHADO || p == CARTAO) return;
    ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  }
};

// The entry must fail with exactly one call to the failing vendor function. After the diary is
// cleared, ECFIF_repete must call that function once more.
TEST_P(Repete, CadaCodigoRepeteASuaEntrada) {
  const CasoRepete &c = GetParam();
  pronto(c.modelo);
  prepara(c.preparo);
  falha(c.funcao, 1, 1, "0101");
  sim().limpa_diario();
  EXPECT_NE(c.entrada(), 0);
  EXPECT_EQ(chamadas(c.funcao), 1);
  sim().limpa_diario();
  ECFIF_repete();
  EXPECT_EQ(chamadas(c.funcao), 1) << "code " << c.codigo << "\n" << diario();
}

// These wrappers bind fixed arguments, so that entries with parameters fit the int (*)() field.
int c85() { return ECFIF_c85_abrir_relatorio(2); }
int canc_it() { return ECFIF_canc_it_posic(2); }
int desc_item() { return ECFIF_desc_item_pos(1, "10"); }
int acresc_item() { return ECFIF_acresc_item_pos(1, "10"); }
int desc_sub() { return ECFIF_desconto_subtot("10"); }
int acresc_sub() { return ECFIF_acresc_subtot("10"); }
int pagamento() { return ECFIF_forma_de_pagamento(1, "1800", nullptr, nullptr); }
int inicia_cnf() { return ECFIF_inicia_cnf(3); }
int registra_em_cnf() { return ECFIF_registra_em_cnf(3, "100"); }
int registra_item() { return ECFEPSON2_registra_item("3", "LEITE", "1000", "UN", "450", "T01"); }

// Code 12 is checked on its own in RepeteVinculadoSemPagamentoQueSobrou, because its replay sends
// no vendor call.
INSTANTIATE_TEST_SUITE_P(
    Codigos, Repete,
    ::testing::Values(
        CasoRepete{1, kPrimeira, NADA, &ECFIF_abre, "EPSON_RelatorioFiscal_Abrir_Jornada"},
        CasoRepete{2, kPrimeira, NADA, &ECFIF_abre_com_relat, "EPSON_RelatorioFiscal_Abrir_Jornada"},
        CasoRepete{3, kPrimeira, DIA, &c85, "EPSON_NaoFiscal_Abrir_Relatorio_Gerencial"},
        CasoRepete{4, kPrimeira, NADA, &ECFIF_abre_gaveta, "EPSON_Impressora_Abrir_Gaveta"},
        CasoRepete{5, kScu, CUPOM, &ECFIF_canc_cupom, "EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal"},
        CasoRepete{6, kPrimeira, CUPOM_FECHADO, &ECFIF_canc_anterior, "EPSON_Fiscal_Cancelar_Cupom"},
        CasoRepete{7, kPrimeira, CUPOM, &canc_it, "EPSON_Fiscal_Cancelar_Item"},
        CasoRepete{8, kFbiii, CUPOM, &desc_item, "EPSON_Fiscal_Desconto_Acrescimo_ItemEX"},
        CasoRepete{9, kFbiii, CUPOM, &acresc_item, "EPSON_Fiscal_Desconto_Acrescimo_ItemEX"},
        CasoRepete{10, kPrimeira, CUPOM, &desc_sub, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal"},
        CasoRepete{11, kPrimeira, CUPOM, &acresc_sub, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal"},
        CasoRepete{13, kPrimeira, CUPOM_FECHADO, &ECFIF_copia_de_cnf_vinculado, "EPSON_NaoFiscal_Reimprimir_CCD"},
        CasoRepete{14, kPrimeira, CUPOM_FECHADO, &ECFEPSON2_cnfcd_segunda_via, "EPSON_NaoFiscal_Nova_Via_CCD"},
        CasoRepete{15, kPrimeira, CNF, &ECFIF_fim_cnf, "EPSON_NaoFiscal_Fechar_Comprovante"},
        CasoRepete{16, kPrimeira, VINCULADO, &ECFIF_fim_cnf_vinc, "EPSON_NaoFiscal_Fechar_CCD"},
        CasoRepete{17, kPrimeira, RELATORIO, &ECFIF_fim_relat, "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial"},
        CasoRepete{18, kPrimeira, CUPOM_PAGO, &ECFIF_fim_venda, "EPSON_Fiscal_Fechar_Cupom"},
        CasoRepete{19, kPrimeira, CUPOM, &pagamento, "EPSON_Fiscal_Pagamento"},
        CasoRepete{22, kPrimeira, DIA, &inicia_cnf, "EPSON_NaoFiscal_Abrir_Comprovante"},
        CasoRepete{23, kPrimeira, DIA, &ECFIF_inicio_venda, "EPSON_Fiscal_Abrir_Cupom"},
        CasoRepete{24, kPrimeira, NADA, &ECFIF_le_fabricacao, "EPSON_Obter_Numero_Usuario"},
        CasoRepete{25, kPrimeira, NADA, &ECFIF_le_relogio, "EPSON_Obter_Hora_Relogio"},
        CasoRepete{26, kPrimeira, DIA, &ECFIF_leitura_x, "EPSON_RelatorioFiscal_LeituraX"},
        CasoRepete{27, kPrimeira, DIA, &ECFIF_leitura_x_com_relat, "EPSON_RelatorioFiscal_LeituraX"},
        CasoRepete{29, kPrimeira, CNF, &registra_em_cnf, "EPSON_NaoFiscal_Vender_Item"},
        CasoRepete{30, kPrimeira, CUPOM, &registra_item, "EPSON_Fiscal_Vender_Item"},
        CasoRepete{31, kPrimeira, DIA, &ECFIF_reducao_z, "EPSON_RelatorioFiscal_RZ"},
        CasoRepete{32, kPrimeira, DIA, &ECFIF_reducao_z_com_relat, "EPSON_RelatorioFiscal_RZ"}),
    [](const ::testing::TestParamInfo<CasoRepete> &i) { return "codigo" + std::to_string(i.param.codigo); });

// A sale paid with form 2 and closed, whose linked document is then refused. The refused payment
// leaves the block's CCD payment count at 0, so the replay returns 1 without calling the opening
// function again. ECFLOG_modo 0x20 enables the log that texto_do_log reads.
TEST_F(Epson, RepeteVinculadoSemPagamentoQueSobrou) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  falha("EPSON_NaoFiscal_Abrir_CCD", 1, 1, "0101");
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 0) << "the refused payment was dropped";
  ECFLOG_modo = 0x20;
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 1) << "code 12 runs the linked document again: no payment is left";
  EXPECT_THAT(texto_do_log(), HasSubstr("cnf_vinculado()..."));
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Abrir_CCD"), 0);
}

// The block keeps each failed entry's arguments for the replay. The discount is resent with its
// value widened to 11 digits. The item's code, description and price lie at offsets 0, 15 and 261
// of kArgsItem, and the replay pads the unit to "KG " and the price to 8 digits.
TEST_F(Epson, RepeteOsArgumentosGuardadosNoBloco) {
  dia_aberto(kFbiii);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  falha("EPSON_Fiscal_Desconto_Acrescimo_ItemEX", 1, 1, "0101");
  EXPECT_EQ(ECFIF_desc_item_pos(1, "250"), 1);
  EXPECT_EQ(i32(kPosicaoItem), 1);
  EXPECT_EQ(texto_do_bloco(kValorOperacao), "250");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_Fiscal_Desconto_Acrescimo_ItemEX(\"1\",\"00000000250\",2,1,0)=0"));
  falha("EPSON_Fiscal_Vender_Item_AD", 1, 1, "0201");
  EXPECT_EQ(ECFEPSON2_registra_item("789", "FEIJAO PRETO", "2500", "KG", "899", "T02"), 2);
  EXPECT_EQ(texto_do_bloco(kArgsItem), "789");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 15), "FEIJAO PRETO");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 261), "899");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr("\"2500\",3,\"KG \",\"00000899\",2,\"T02\""));
}

// The first opening writes the day's starting COO, 1234, to EPSCOOIN.TXT. A second opening fails
// with 1 and leaves a file that already exists untouched.
TEST_F(Epson, AberturaCriaOArquivoDoCooDoDia) {
  pronto(kPrimeira);
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(conteudo("EPSCOOIN.TXT"), "1234");
  std::ofstream("EPSCOOIN.TXT") << "777";
  EXPECT_EQ(ECFIF_abre(), 1) << "the journey is open already";
  EXPECT_EQ(conteudo("EPSCOOIN.TXT"), "777") << "an existing file stays";
}

// With ECFIF_inicio_dia_com_lx set, the SCU model prints an X reading before it opens the day, and
// the block then holds journey 16 and document 0.
TEST_F(Epson, AberturaComLeituraXAntes) {
  pronto(kScu);
  ECFIF_inicio_dia_com_lx = 1;
  EXPECT_EQ(ECFIF_abre(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(), {"EPSON_SCU_RelatorioFiscal_LeituraX()=0", "EPSON_RelatorioFiscal_Abrir_Jornada()=0"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(bloco()[kJornada], 16);
  EXPECT_EQ(bloco()[kDocumento], 0);
}

struct CasoVerifica {
  const char *modelo;
  int papel_opcao;
  int papel, tampa, mecanico, pendente;
  int esperado;
};

class Verifica : public Epson, public ::testing::WithParamInterface<CasoVerifica> {};

// Paper out gives 11; low paper gives 11 only with ECFEPSON_PAPEL=1. An open cover gives 12, a
// mechanical error 71, and a pending reduction 16 on both families.
TEST_P(Verifica, PapelImpressoraEDia) {
  const CasoVerifica &c = GetParam();
  if (c.papel_opcao != 0) ECFIF_tratou_argumento("ECFEPSON_PAPEL=1");
  dia_aberto(c.modelo);
  impressora().papel = c.papel;
  impressora().tampa_aberta = c.tampa;
  impressora().erro_mecanico = c.mecanico;
  impressora().z_pendente = c.pendente;
  EXPECT_EQ(ECFIF_verifica(), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Verifica,
    ::testing::Values(CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_OK, 0, 0, 0, 0},
                      CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_FIM, 0, 0, 0, 11},
                      CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_POUCO, 0, 0, 0, 0},
                      CasoVerifica{kPrimeira, 1, SIMECF_PAPEL_POUCO, 0, 0, 0, 11},
                      CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_OK, 0, 1, 0, 71},
                      CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_OK, 1, 0, 0, 12},
                      CasoVerifica{kPrimeira, 0, SIMECF_PAPEL_OK, 0, 0, 1, 16},
                      CasoVerifica{kScu, 0, SIMECF_PAPEL_OK, 0, 0, 1, 16},
                      CasoVerifica{kScu, 0, SIMECF_PAPEL_OK, 0, 0, 0, 0}));

// Even when the status query fails, a pending reduction still yields 16.
TEST_F(Epson, VerificaSemStatusUsaOResultadoDoDia) {
  dia_aberto(kPrimeira);
  EPSONSIM_FALHA f{};
  f.resultado = 1;
  sim().falha("EPSON_Obter_Estado_ImpressoraEX", 1, &f);
  impressora().z_pendente = 1;
  EXPECT_EQ(ECFIF_verifica(), 16);
}

// On the first family the first request only records state 1, to take effect at the reduction. A
// second request switches at once and resets the state to 0, and leaving records state 2.
TEST_F(Epson, HorarioDeVeraoFicaParaAReducaoNaPrimeiraFamilia) {
  dia_aberto(kPrimeira);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(i32(kEstadoVerao), 1);
  EXPECT_EQ(chamadas("EPSON_Config_Horario_Verao"), 0);
  EXPECT_EQ(impressora().horario_verao, 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0) << "asked again: switched at once";
  EXPECT_EQ(chamadas("EPSON_Config_Horario_Verao"), 1);
  EXPECT_EQ(impressora().horario_verao, 1);
  EXPECT_EQ(i32(kEstadoVerao), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0) << "already in summer time";
  EXPECT_EQ(chamadas("EPSON_Config_Horario_Verao"), 1);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(i32(kEstadoVerao), 2);
}

// On the SCU model each change is sent at once as "1" or "0", and the state stays 0.
TEST_F(Epson, HorarioDeVeraoImediatoNoScu) {
  dia_aberto(kScu);
  ECFLOG_modo = 0x20;
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_Config_Horario_Verao(\"1\")=0"));
  EXPECT_EQ(impressora().horario_verao, 1);
  EXPECT_EQ(i32(kEstadoVerao), 0);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_Config_Horario_Verao(\"0\")=0"));
  EXPECT_THAT(texto_do_log(), HasSubstr("entra_verao()=0."));
  EXPECT_THAT(texto_do_log(), HasSubstr("sai_verao()..."));
}

TEST_F(Epson, BlocoMarcadoEmCadaMudanca) {
  pronto(kPrimeira);
  ECFIF_nvmem.flags = 0;
  ECFIF_publicit(2, "LINHA");
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, ECFIF_NVMEM_ALTERADO);
  EXPECT_EQ(bloco()[kPublicidade + 2 * 53], 1);
  EXPECT_EQ(texto_do_bloco(kPublicidade + 2 * 53 + 1), "LINHA");
  ECFIF_nvmem.flags = 0;
  ECFIF_identifica_consumidor(2, "JOSE DA SILVA");
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, ECFIF_NVMEM_ALTERADO);
  EXPECT_EQ(texto_do_bloco(kConsumidor + 21), "JOSE DA SILVA");
  ECFIF_publicit(0, "");
  EXPECT_EQ(bloco()[kPublicidade + 2 * 53], 0) << "line 0 empty clears them all";
}

}  // namespace
}  // namespace epsontest
