// A whole day through the application harness on each model of each vendor-library driver: options, the saved
// block restored, the version, the opening, a receipt with its linked receipt, a withdrawal and a supply (one
// vendor call each at the closing), a report typed by "ZRELATG.TMP", the X and Z readings; and a restart in the
// middle of the day from the saved block. One table with every driver's rows; each driver's tests run their own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "motorista_teste.h"

namespace fpteste {
namespace {

// The vendor calls of one model for the day's steps, in the order they must appear.
struct Esperado {
  // The driver's name; a null model is filled in by do_modelo.
  const char *driver;
  const char *modelo;
  // Expected calls of the receipt, the linked receipt, the withdrawal and supply, the report, and
  // the X and Z readings.
  std::vector<std::string> cupom, vinculado, movimentos, relatorio, leituras;
};

// Daruma receives the item's name padded with 20 blanks, followed by its descriptive line.
const std::string kCafeDaruma = "CAFE 500G" + std::string(20, ' ') + "GARANTIA 12 MESES";
// The three Daruma models share these calls and differ only in the model set by do_modelo.
const Esperado kDaruma = {
    "daruma",
    nullptr,
    {"iCFAbrirPadrao_ECF_Daruma()=1", "rRetornarInformacao_ECF_Daruma(\"139\",&)=1",
     "iCFVenderSemDesc_ECF_Daruma(\"T01\",\"0002,000\",\"00010,50\",\"00007891000100\",\"UN \",\"" + kCafeDaruma +
         "\")=1",
     "iCFVenderSemDesc_ECF_Daruma(\"T02\",\"0001,000\",\"00004,99\",\"00007891000200\",\"kg \",\"ACUCAR 1KG\")=1",
     "iCFLancarDescontoItem_ECF_Daruma(\"002\",\"D$\",\"00000001,00\")=1", "rRetornarInformacao_ECF_Daruma(\"126\",&)=1",
     "iCFEfetuarPagamento_ECF_Daruma(\"Cartao\",\"00000010,00\",\"Cartao de debito\")=1",
     "iCFEfetuarPagamentoFormatado_ECF_Daruma(\"Dinheiro\",\"00000014,99\")=1",
     "iCFEncerrar_ECF_Daruma(\"0\",\"Obrigado pela preferencia\r\n<e>OFERTA</e>\r\n\")=1"},
    {"iCCDAbrirPadrao_ECF_Daruma()=1",
     "iCCDImprimirTexto_ECF_Daruma(\"COMPROVANTE DE DEBITO\nAutorizacao 004512\n\")=1",
     "iCCDImprimirTexto_ECF_Daruma(\"V I A   D O   C L I E N T E \n\")=1", "iCCDFechar_ECF_Daruma()=1"},
    {"iSangria_ECF_Daruma(\"00000020,00\",\"\")=1", "iSuprimento_ECF_Daruma(\"00000050,00\",\"\")=1"},
    {"iRGAbrirIndice_ECF_Daruma(2)=1", "iRGImprimirTexto_ECF_Daruma(\"SALDO DO CAIXA\n\")=1", "iRGFechar_ECF_Daruma()=1"},
    {"iLeituraX_ECF_Daruma()=1", "rRetornarInformacao_ECF_Daruma(\"20\",&)=1",
     "iReducaoZ_ECF_Daruma(\"101226\",\"093000\")=1"}};

// Takes the expectations by value, so each model gets its own copy with its name set.
Esperado do_modelo(Esperado e, const char *modelo) {
  e.modelo = modelo;
  return e;
}

// Epson receives the name and descriptive line, each padded with blanks to a fixed width.
const std::string kCafe = "CAFE 500G                           GARANTIA 12 MESES                               ";
const std::string kAcucar = "ACUCAR 1KG                          ";
// Publicity lines as Epson receives them, the '!' line wrapped in formatting tags.
const std::string kMensagem = "\"<DT>Obrigado pela preferencia\r\n<AL><AA>OFERTA\r\n\")=0";
const std::string kLinhas = "EPSON_NaoFiscal_Imprimir_LinhaEX(\"COMPROVANTE DE DEBITO\nAutorizacao 004512\n\")=0";

// Built once, on first use.
const std::vector<Esperado> &esperados() {
  static const std::vector<Esperado> kEsperados = {
      do_modelo(kDaruma, "FS2100T"),
      do_modelo(kDaruma, "MACH 2"),
      do_modelo(kDaruma, "FS800i"),
      {"epson",
       "TM-T88 FBII",
       {"EPSON_Fiscal_Abrir_Cupom(\"\",\"\",\"\",\"\",1)=0", "EPSON_Obter_Casas_Decimais(&)=0",
        "EPSON_Obter_Numero_Ultimo_Item(&)=0",
        "EPSON_Fiscal_Vender_Item(\"00007891000100\",\"" + kCafe + "\",\"2000\",3,\"UN \",\"00001050\",2,\"T01\",2)=0",
        "EPSON_Fiscal_Vender_Item(\"00007891000200\",\"" + kAcucar + "\",\"1000\",3,\"kg \",\"00000499\",2,\"T02\",2)=0",
        "EPSON_Fiscal_Desconto_Acrescimo_Item(\"00000000100\",2,1,0)=0",
        "EPSON_Fiscal_Pagamento(\"2\",\"0000000001000\",2,\"Cartao de debito\",\"\")=0",
        "EPSON_Obter_Tabela_Pagamentos(&)=0", "EPSON_Fiscal_Pagamento(\"1\",\"0000000001499\",2,\"\",\"\")=0",
        "EPSON_Fiscal_Imprimir_MensagemEX(" + kMensagem, "EPSON_Fiscal_Fechar_Cupom(1,0)=0"},
       {"EPSON_NaoFiscal_Abrir_CCD(\"2\",\"1000\",2,\"1\")=0", kLinhas,
        "EPSON_NaoFiscal_Imprimir_Linha(\"<AL><AA>VIA DO CLIENTE\")=0", "EPSON_NaoFiscal_Fechar_CCD(1)=0"},
       {"EPSON_NaoFiscal_Sangria(\"00000002000\",2)=0", "EPSON_NaoFiscal_Fundo_Troco(\"00000005000\",2)=0"},
       {"EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(\"2\")=0", "EPSON_NaoFiscal_Imprimir_LinhaEX(\"SALDO DO CAIXA\n\")=0",
        "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(1)=0"},
       {"EPSON_RelatorioFiscal_LeituraX()=0", "EPSON_Obter_Contadores(&)=0",
        "EPSON_RelatorioFiscal_RZ(\"\",\"\",2,&)=0"}},
      {"epson",
       "TM-T88 FBIII",
       {"EPSON_Fiscal_Abrir_Cupom(\"\",\"\",\"\",\"\",1)=0",
        "EPSON_Fiscal_Vender_Item_AD(\"00007891000100\",\"" + kCafe +
            "\",\"2000\",3,\"UN \",\"00001050\",2,\"T01\",2,2,0)=0",
        "EPSON_Fiscal_Vender_Item_AD(\"00007891000200\",\"" + kAcucar +
            "\",\"1000\",3,\"kg \",\"00000499\",2,\"T02\",2,2,0)=0",
        "EPSON_Fiscal_Desconto_Acrescimo_ItemEX(\"2\",\"00000000100\",2,1,0)=0",
        "EPSON_Fiscal_Pagamento(\"2\",\"0000000001000\",2,\"Cartao de debito\",\"\")=0",
        "EPSON_Fiscal_Pagamento(\"1\",\"0000000001499\",2,\"\",\"\")=0", "EPSON_Fiscal_Imprimir_MensagemEX(" + kMensagem,
        "EPSON_Fiscal_Fechar_Cupom(1,0)=0"},
       {"EPSON_NaoFiscal_Abrir_CCD(\"2\",\"1000\",2,\"1\")=0", kLinhas, "EPSON_NaoFiscal_Fechar_CCD(1)=0"},
       {"EPSON_NaoFiscal_Sangria(\"00000002000\",2)=0", "EPSON_NaoFiscal_Fundo_Troco(\"00000005000\",2)=0"},
       {"EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(\"2\")=0", "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(1)=0"},
       {"EPSON_RelatorioFiscal_LeituraX()=0", "EPSON_RelatorioFiscal_RZ(\"\",\"\",2,&)=0"}},
      {"epson",
       "TM-T800F",
       {"EPSON_SCU_Fiscal_Abrir_CupomEX(\"\",\"\",\"\")=0", "EPSON_SCU_Obter_Dados(\"15\",\"12\",&)=0",
        "EPSON_SCU_Obter_Dados(\"15\",\"13\",&)=0",
        "EPSON_SCU_Fiscal_Vender_ItemEX(\"00007891000100\",\"" + kCafe.substr(0, 36) + " " + kCafe.substr(36) +
            "\",\"T01\",\"UN \",\"2000\",\"3\",\"00001050\",\"2\",\"A\")=0",
        "EPSON_SCU_Fiscal_Vender_ItemEX(\"00007891000200\",\"" + kAcucar +
            " \",\"T02\",\"kg \",\"1000\",\"3\",\"00000499\",\"2\",\"A\")=0",
        "EPSON_SCU_Desconto_Acrescimo_ItemEX(\"0\",\"1\",\"0000000000100\",\"2\")=0",
        "EPSON_SCU_Fiscal_PagamentoEX(\"2\",\"0000000001000\",\"1\",\"Cartao de debito\",\"7\")=0",
        "EPSON_SCU_Obter_Dados(\"14\",\"2\",&)=0",
        "EPSON_SCU_Fiscal_PagamentoEX(\"1\",\"0000000001499\",\"1\",\"\",\"7\")=0",
        "EPSON_Fiscal_Imprimir_MensagemEX(" + kMensagem, "EPSON_Fiscal_Fechar_Cupom(1,0)=0"},
       {"EPSON_SCU_NaoFiscal_Abrir_CCDEX(\"1\",\"2\",\"1\",\"1\",\"\",\"\",\"\")=0", kLinhas,
        "EPSON_NaoFiscal_Imprimir_Linha(\"<AL><AA>VIA DO CLIENTE\")=0", "EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX(\"1\")=0"},
       {"EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(\"2\",\"0000000002000\",\"\")=0",
        "EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(\"1\",\"0000000005000\",\"\")=0"},
       {"EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX(\"2\")=0",
        "EPSON_NaoFiscal_Imprimir_LinhaEX(\"SALDO DO CAIXA\n\")=0", "EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX(\"1\")=0"},
       {"EPSON_SCU_RelatorioFiscal_LeituraX()=0", "EPSON_SCU_Obter_Dados(\"1\",\"0\",&)=0",
        "EPSON_SCU_RelatorioFiscal_RZEX(\"\",\"\",\"0\")=0"}},
  };
  return kEsperados;
}

// The models of kDriver, in table order, become the test parameters.
std::vector<const char *> modelos_deste_driver() {
  std::vector<const char *> v;
  for (const Esperado &e : esperados()) {
    if (std::string(e.driver) == kDriver) v.push_back(e.modelo);
  }
  return v;
}

// Falls back to the table's first entry when the model is not found.
const Esperado &esperado(const std::string &modelo) {
  for (const Esperado &e : esperados()) {
    if (e.driver == std::string(kDriver) && modelo == e.modelo) return e;
  }
  return esperados().front();
}

class DiaDeTrabalho : public Dia, public ::testing::WithParamInterface<const char *> {
 protected:
  // The calls must appear in the journal in the listed order. The journal is then cleared, so the
  // next step is checked only against its own calls.
  void confere(const std::vector<std::string> &linhas) {
    std::string falta;
    EXPECT_TRUE(em_ordem(diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n" << diario();
    esquece_diario();
  }

  // Sums the journal's call counts for each of the listed vendor functions.
  template <size_t N>
  static int chamadas_de(const char *const (&funcoes)[N]) {
    int n = 0;
    for (const char *f : funcoes) n += chamadas(f);
    return n;
  }
};

// Runs a full day on one model and checks every step's vendor calls and block fields.
TEST_P(DiaDeTrabalho, UmDiaDeTrabalho) {
  const Esperado &e = esperado(GetParam());
  muda_modelo(GetParam());
  const std::string p = kPrefixo;
  // Each of the four arguments is expected to be claimed with 1, the unrecognised XYZ option
  // included.
  const std::vector<int> tratados = app_->passa_argumentos({p + "MULTIPLIC=2", p + "PAPEL=0", "ECF_VELOC=9600", p + "XYZ"});
  EXPECT_EQ(tratados, (std::vector<int>{1, 1, 1, 1}));

  // Yesterday's block: the day closed and a promotional line kept.
  bloco()[kJornada] = 32;
  // Publicity slot layout: text from byte 1, used flag at byte 0, as guarda_linha writes it.
  std::strcpy(reinterpret_cast<char *>(bloco() + kPublicidade + 1), "Volte sempre");
  bloco()[kPublicidade] = 1;
  // Marking the block altered is what makes salva_se_alterado save it; restoring it must bring the
  // same bytes back.
  ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO;
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(bloco()[kJornada], 32);
  EXPECT_EQ(texto_do_bloco(kPublicidade + 1), "Volte sempre");

  // The version answer is expected to be 24 bytes, and the printer to report 48 columns.
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  EXPECT_EQ(colunas(), 48);
  confere_versao(GetParam());

  // Opening the day moves the journey byte from 32 to 16 and writes the first document's COO to a
  // file.
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kJornada], 16);
  EXPECT_EQ(conteudo(kArquivoCoo), "1234") << "the COO of the day's first document";
  esquece_diario();

  // A descriptive line kept before the sale, expected to be sent with the first item.
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA 12 MESES"), 0);
  ASSERT_EQ(inicia_cf(), 0);
  EXPECT_EQ(bloco()[kDocumento], 8);
  ASSERT_EQ(registra_item("7891000100", "CAFE 500G", "2000", "UN", "1050", "T01"), 0);
  EXPECT_EQ(bloco()[kDescritivas], 0) << "the descriptive line went with the item";
  ASSERT_EQ(registra_item("7891000200", "ACUCAR 1KG", "1000", "kg", "499", "T02"), 0);
  ASSERT_EQ(ECFIF_desconto_item("100"), 0);
  // A card payment, then cash. The card payment stays counted for the linked receipt.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "Cartao de debito", nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1499", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kPagamentosDoVinculado], 1) << "the card payment, for its linked receipt";
  confere_pagamentos();
  // A line starting with '!' is expected at the vendor wrapped in its formatting tags.
  ASSERT_EQ(ECFIF_publicit(0, "Obrigado pela preferencia"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "!OFERTA"), 0);
  // Closing the sale clears the document byte and the publicity slots' flag.
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kPublicidade], 0);
  confere(e.cupom);
  confere_venda();

  // Opening the linked receipt consumes the counted card payment and sets document byte 4.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kPagamentosDoVinculado], 0);
  EXPECT_EQ(bloco()[kDocumento], 4);
  // Printed lines are only gathered in the block's report-line buffer, each ended by a newline,
  // until the closing sends them.
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("Autorizacao 004512"), 0);
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "COMPROVANTE DE DEBITO\nAutorizacao 004512\n");
  ASSERT_EQ(ECFIF_imprime_expandido("VIA DO CLIENTE"), 0);
  // Closing sends the pending lines and leaves the buffer empty.
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "");
  confere(e.vinculado);

  // First a withdrawal (type 1), then a supply (type 2).
  for (const auto &m : {std::make_pair(1u, "2000"), std::make_pair(2u, "5000")}) {
    ASSERT_EQ(ECFIF_inicia_cnf(m.first), 0);
    ASSERT_EQ(ECFIF_registra_em_cnf(m.first, m.second), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, m.second, nullptr, nullptr), 0);
    // The journal is not cleared between the two, so the supply step already sees the withdrawal's
    // one call.
    EXPECT_EQ(chamadas_de(kFuncoesDeMovimento), static_cast<int>(m.first) - 1) << "nothing is sent before the closing";
    EXPECT_EQ(chamadas_de(kAberturasDeComprovante), 0);
    ASSERT_EQ(ECFIF_fim_cnf(), 0);
  }
  confere(e.movimentos);
  EXPECT_EQ(impressora().comprovantes.sangrias, 2000);
  EXPECT_EQ(impressora().comprovantes.suprimentos, 5000);

  // The file names report type 2, which each model's report opening is expected to receive.
  std::ofstream("ZRELATG.TMP") << "02 SALDO\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO DO CAIXA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere(e.relatorio);

  // After the Z reading, the document byte is 0, the journey byte back to 32, and the COO file one
  // past the printer's COO.
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere(e.leituras);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kJornada], 32);
  EXPECT_EQ(std::atoi(conteudo(kArquivoCoo).c_str()), impressora().coo + 1);
  EXPECT_EQ(impressora().z_feita, 1);
  confere_fim_do_dia();
}

// One test per model of this driver.
INSTANTIATE_TEST_SUITE_P(Modelos, DiaDeTrabalho, ::testing::ValuesIn(modelos_deste_driver()), nome_do_modelo);

// The second half of the day after a restart, by driver: the model it runs on, the COO the pending withdrawal will
// take, and the vendor calls of the rest of the day in order.
struct Reinicio {
  // One driver's expected second half: the model, the withdrawal's COO and the calls in order.
  const char *driver;
  const char *modelo;
  const char *coo;
  std::vector<std::string> chamadas;
};

// Falls back to the first row when kDriver has none.
const Reinicio &reinicio() {
  static const Reinicio kReinicios[] = {
      {"daruma", "MACH 2", "1235",
       {"iSangria_ECF_Daruma(\"00000030,00\",\"\")=1",
        "iCFEfetuarPagamentoFormatado_ECF_Daruma(\"Cartao\",\"00000008,90\")=1", "iCCDAbrirPadrao_ECF_Daruma()=1",
        "iCCDFechar_ECF_Daruma()=1", "iReducaoZ_ECF_Daruma("}},
      {"epson", "TM-T88 FBII", "1236",
       {"EPSON_NaoFiscal_Sangria(\"00000003000\",2)=0", "EPSON_NaoFiscal_Abrir_CCD(\"2\",\"890\",2,\"1\")=0",
        "EPSON_NaoFiscal_Fechar_CCD(1)=0", "EPSON_RelatorioFiscal_RZ(\"\",\"\",2,&)=0"}},
  };
  for (const Reinicio &r : kReinicios) {
    if (r.driver == std::string(kDriver)) return r;
  }
  return kReinicios[0];
}

// The first half of the day in a process of its own, as the application ran before it restarted: the block saved
// after each call, and the simulated printer's state left in a file for the second half.
int primeira_metade(void *estado, size_t tamanho) {
  pvtest::Aplicacao app;
  pvtest::RelogioFixo relogio(2026, 12, 10, 9, 30, 0);
  app.instala_escalador();
  app.ao_esperar([&relogio] { relogio.avanca(); });
  app.passa_argumentos({std::string(kPrefixo) + "PAPEL=0"});
  int passo = 0;
  auto passo_ok = [&](int r) {
    ++passo;
    app.salva_se_alterado();
    return r == 0;
  };
  // The steps run in order and stop at the first nonzero result. The withdrawal is left open for
  // the second half.
  if (!passo_ok(ECFIF_versao()) || !passo_ok(ECFIF_abre()) || !passo_ok(inicia_cf()) ||
      !passo_ok(registra_item("1", "ARROZ", "1000", "UN", "2590", "T01")) ||
      !passo_ok(ECFIF_forma_de_pagamento(2, "2590", nullptr, nullptr)) || !passo_ok(ECFIF_fim_venda()) ||
      !passo_ok(ECFIF_inicia_cnf(1)) || !passo_ok(ECFIF_registra_em_cnf(1, "3000"))) {
    return 10 + passo;
  }
  std::ofstream f("impressora.bin", std::ios::binary);
  f.write(static_cast<const char *>(estado), static_cast<std::streamsize>(tamanho));
  return f ? 0 : 2;
}

// The first half runs in a forked child, which leaves with its exit code. The parent requires a
// clean exit with status 0.
TEST_F(Dia, ReiniciaNoMeioDoDiaPeloBlocoSalvo) {
  const Reinicio &e = reinicio();
  muda_modelo(e.modelo);
  const size_t tamanho = sizeof impressora();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(primeira_metade(&impressora(), tamanho));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // The restarted application: the printer as it was left, the options given again, the block read back.
  std::ifstream f("impressora.bin", std::ios::binary);
  // The printer state is read back byte for byte into the same object the child wrote it from.
  f.read(reinterpret_cast<char *>(&impressora()), static_cast<std::streamsize>(tamanho));
  ASSERT_TRUE(f);
  esquece_diario();
  app_->passa_argumentos({std::string(kPrefixo) + "PAPEL=0"});
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  // The restored block still holds the open withdrawal, its type and total. The card payment count
  // is expected to be 0, and replay to do nothing.
  EXPECT_EQ(bloco()[kDocumento], 2) << "the withdrawal kept in the block";
  EXPECT_EQ(i32(kTipoCnf), 1);
  EXPECT_EQ(u64(kTotalCnf), 3000u);
  EXPECT_EQ(bloco()[kPagamentosDoVinculado], 0) << "the non-fiscal receipt's opening dropped the card payments";
  EXPECT_EQ(ECFIF_repete(), 0) << "the replay code did not survive";
  ASSERT_EQ(ECFIF_versao(), 0);
  char texto[64];
  // Info code 51 is expected to return the pending withdrawal's COO.
  ASSERT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, e.coo) << "the COO of the pending withdrawal";
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, ECFIF_ESTADO_CNF);
  // Closing the withdrawal sends its single vendor call; the rest of the day then runs to the Z
  // reading.
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  ASSERT_EQ(inicia_cf(), 0);
  ASSERT_EQ(registra_item("2", "FEIJAO", "1000", "UN", "890", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "890", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(), e.chamadas, &falta)) << falta << "\n" << diario();
  EXPECT_EQ(impressora().comprovantes.sangrias, 3000);
  EXPECT_EQ(bloco()[kJornada], 32);
}

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(Dia, DoisDiasSeguidos) {
  // Prepares the model, then runs two consecutive days against the simulated printer.
  pronto(kModelo);
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace fpteste
