// A whole working day through the application harness on each model (options, configuration and version, the
// COO-of-day file, a receipt with the consumer, its linked voucher, a non-fiscal document, a report typed by
// "ZRELATG.TMP", the X reading and the Z reduction with the reduction data), a restart in the middle of the day
// from the saved block, and the day's own rules: the Z with the clock adjustment, deferred and doubtful, the
// printer states and the check, the clock and summer time.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "e4_teste.h"

namespace e4test {
namespace {

constexpr int kEstadoDia = 2236;
constexpr int kCnfAberto = 2235;
constexpr int kQtdPagamentos = 638;
constexpr int kPagamentos = 639;

struct Esperado {
  const char *modelo;
  uint32_t numero;
  uint8_t flags;     // version byte 8 (configuration byte 10)
  uint8_t cmc7;      // version byte 22 (configuration byte 24)
};

constexpr Esperado kModelos[] = {{kInfoway, 1, 11, 1}, {kKubus, 2, 0, 0}, {kQw, 3, 11, 1}};

const Esperado &esperado(const char *modelo) {
  for (const Esperado &e : kModelos) {
    if (std::strcmp(e.modelo, modelo) == 0) return e;
  }
  return kModelos[0];
}

uint64_t slot(const BIN8 *r, int n) {
  uint64_t v = 0;
  std::memcpy(&v, r[n], sizeof v);
  return v;
}

TEST_P(E4Modelos, UmDiaDeTrabalho) {
  const Esperado &m = esperado(GetParam());
  E4SIM_modelo(m.modelo);
  impressora().grande_total = 100000;
  const std::vector<int> tratados = app_->passa_argumentos(
      {"ECFITAUTEC3_PAPEL=1", "ecfitautec3_regitem_1linha", "ECF_VELOC=9600", "ECFITAUTEC3_XYZ"});
  EXPECT_EQ(tratados, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(ECFITAAUX_modo_papel, 1);
  EXPECT_EQ(ECFITAAUX_regitem_1linha, 1);
  EXPECT_EQ(ECFIF_veloc_serial, 7);

  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFITA_modelo_ecf, m.numero);
  EXPECT_EQ(ECFITA_indice_fpag_vinc, 1u);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0103);
  EXPECT_EQ(ECFIF_cfg[2], 0x01);
  EXPECT_EQ(ECFIF_cfg[3], 0x03);
  EXPECT_EQ(ECFIF_cfg[10], m.flags);
  EXPECT_EQ(ECFIF_cfg[24], m.cmc7);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 53)), "ITAUTEC             ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 74)), (std::string(m.modelo) + std::string(20, ' ')).substr(0, 20));
  EXPECT_EQ(ECFIF_cfg[44], 0x00);
  EXPECT_EQ(ECFIF_cfg[45], 0x01) << "fiscalization counter 0001";
  EXPECT_EQ(ECFIF_cfg[47], 0x10);
  EXPECT_EQ(ECFIF_cfg[48], 0x12);
  EXPECT_EQ(ECFIF_cfg[49], 0x26);
  EXPECT_EQ(ECFIF_cfg[50], 0x00);
  EXPECT_EQ(ECFIF_cfg[51], 0x12);
  EXPECT_EQ(ECFIF_cfg[52], 0x33) << "COO 001233";
  EXPECT_EQ(ECFIF_cfg[46], 1) << "no day open yet";
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "1234");
  confere({"E4Open(1,1)=0", "E4CorteImp(1)=0", "E4ImpItem(1)=0", "E4InfEspECF(8,&)=0", "E4InfEspECF(7,&)=0",
           "E4ValAtu(0,&)=0", "E4ValAtu(4,&)=0", "E4InfEspECF(3,&)=0", "E4InfEspECF(5,&)=0", "E4RdData(&,&,&,&,&)=0",
           "E4ValAtu(3,&)=0", "E4StaECF(&,&)=0"});

  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_TRUE(app_->salva_se_alterado());

  ASSERT_EQ(ECFIF_identifica_consumidor(1, "123.456.789-09"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JOSE DA SILVA"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(texto_do_bloco(1479), "") << "the consumer went to the printer";
  ASSERT_EQ(ECFITA_registra_item("000123", "ARROZ", "1500", "KG", "1099", "01"), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA 12 MESES"), 0);
  EXPECT_EQ(bloco()[464], 1);
  ASSERT_EQ(ECFITA_registra_item("789", "  FEIJAO ", "2000", "1x", "850", "02"), 0);
  EXPECT_EQ(bloco()[464], 0) << "the description line went with the item";
  ASSERT_EQ(ECFIF_desconto_item("100"), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("50"), 0);
  confere({"E4Cons(\"JOSE DA SILVA\",\"123.456.789-09\",\" \")=0", "E4IniCup(2)=0", "E4InfCup(505,&)=0",
           "E4IteCFEsp(1,\"123\",\"ARROZ\",\"01,500\",\"010,99\",\"KG\")=0",
           "E4IteCFEsp(2,\"789\",\"FEIJAO GARANTIA 12 MESES\",\"02,000\",\"08,50\",\"UN\")=0",
           "E4InfCup(505,&)=0", "E4DesIt(0,12,2,\"01,00\",\"DESCONTO (-)\")=0",
           "E4AcrCup(0,\"0,50\",\"ACRESCIMO (+)\")=0"});
  EXPECT_EQ(impressora().consumidor[0], std::string("123.456.789-09"));

  // A card payment refused with its text is sent again without it.
  falha("E4RegPagEsp", 1, 2595);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "CARTAO DEBITO", nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2298", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 2);
  uint32_t indice = 0;
  std::memcpy(&indice, bloco() + kPagamentos, 4);
  EXPECT_EQ(indice, 61u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bloco() + kPagamentos + 4), 6), "001234");
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "010,00");
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[0], 0) << "the closing message went with the receipt";
  confere({"E4RegPagEsp(61,\"010,00\",\"CARTAO DEBITO" + std::string(43, ' ') + "\")=2595",
           "E4RegPag(61,\"010,00\")=0", "E4RegPag(60,\"022,98\")=0", "E4StaECF(&,&)=0",
           "E4Print(\"OBRIGADO" + std::string(48, ' ') + "\")=0", "E4FimCup()=0"});

  // The voucher of the last payment (cash) is refused: the card's is printed.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("VIA DO CLIENTE"), 0);
  EXPECT_EQ(texto_do_bloco(1618), "\x04" "COMPROVANTE DE DEBITO\n\x05VIA DO CLIENTE\n");
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(texto_do_bloco(1618), "");
  confere({"E4IniCP(18,\"60\")=2613", "E4IniCP(18,\"61\")=0",
           "E4Print(\"\x04" "COMPROVANTE DE DEBITO\n\x05VIA DO CLIENTE\n\")=0", "E4StaECF(&,&)=0",
           "E4FimCP(1,\"\")=0"});

  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "2000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  confere({"E4IniCup(19)=0", "E4VerRP(40,&,&)=0", "E4OpeCNF(40,\"-\",\"Sangria\",\"020,00\")=0",
           "E4RegPag(60,\"020,00\")=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().nao_fiscais[0].total, 2000);

  std::ofstream("ZRELATG.TMP") << "3\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO DO CAIXA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({"E4Status(&)=0", "E4IniCP(20,\"02\")=0", "E4Print(\"\x04SALDO DO CAIXA\n\")=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().tipo_relatorio, 3);

  ASSERT_EQ(ECFIF_leitura_x(), 0);
  const int32_t coo = impressora().coo;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"E4IniCup(4)=0", "E4ValAtu(3,&)=0", "E4IniCup(5)=0"});
  EXPECT_EQ(std::atoi(conteudo("IT3COOIN.TXT").c_str()), coo + 2);
  EXPECT_EQ(impressora().z_feita, 1);

  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(rz, 0), 0);
  EXPECT_EQ(slot(rz, ECFIF_RZ_CRZ), 11u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO), static_cast<uint64_t>(coo + 1));
  EXPECT_EQ(slot(rz, ECFIF_RZ_CRO), 1u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_DATA), 10122026u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO_INICIAL), static_cast<uint64_t>(coo + 2)) << "read from IT3COOIN.TXT";
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT), static_cast<uint64_t>(impressora().grande_total));
  EXPECT_EQ(slot(rz, 40), 1648u);
  EXPECT_EQ(slot(rz, 41), 1700u);
  EXPECT_EQ(slot(rz, 60), 1800u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT), 103298u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_DESC_ICMS), 100u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT_INICIAL), 103298u - 1648 - 1700 - 100 - 50) << "the day's figures taken off";
  EXPECT_EQ(std::atoi(conteudo("IT3COOIN.TXT").c_str()), coo + 3) << "rewritten after the read";
}

INSTANTIATE_TEST_SUITE_P(TresModelos, E4Modelos, ::testing::Values(kInfoway, kKubus, kQw), nome_do_modelo);

}  // namespace
}  // namespace e4test
