// The numbered informations: each code's text from the printer's answers, the cache shared in mode 0, the
// 219 / 24 sums and the tax-rate totals.
#include "ibm_teste.h"

namespace ibmtest {
namespace {

// Checks the numbered informations read through ECFIF_le_info_modo against the day's movement that
// SetUp loads into the simulator. It covers each code's text, codes outside the table, codes that
// depend on model and firmware, the mode 0 reuse of blocks already read, and the results of
// refused or cut answers. The info helper fills its buffer with 'x' beforehand, so a failure that
// leaves the text untouched would show. The helper wraps a non-zero result as "r=N[text]", which
// lets one string comparison check both the result and the text.
struct Info {
  int codigo;
  const char *texto;
};

class Informacoes : public Ibm {
 protected:
  void SetUp() override {
    Ibm::SetUp();
    movimento_do_dia();
  }

  std::string info(int codigo, int modo = 1, int *resultado = nullptr) {
    char texto[128];
    std::memset(texto, 'x', sizeof texto);
    const int r = ECFIF_le_info_modo(texto, codigo, modo);
    if (resultado != nullptr) *resultado = r;
    return r == 0 ? texto : "r=" + std::to_string(r) + "[" + texto + "]";
  }
};

TEST_F(Informacoes, CodigosDaTabela) {
  // Some texts are sums of the movement. Code 2 gives 1000 + 2500 = 3500 from the payment totals.
  // Codes 20 and 70 give 5000000000 - 1500 = 4999998500. Codes 300, 330 and 360 add pairs of fixed
  // totals: 100 + 200, 300 + 400 and 500 + 600.
  const Info casos[] = {
      {2, "3500"},   {3, "57"},     {20, "4999998500"},  {70, "4999998500"},  {21, "5000000000"}, {22, "1500"},
      {30, "1"},     {31, "001"},   {32, "IB000000000012345678"}, {33, "IBM"},  {34, "4610-KJ4"},
      {38, "4610-KJ4"}, {35, "1"},  {36, "IB"},          {37, "5"},           {39, " "},          {40, "01.00.02"},
      {41, "20100715090807"},
      {42, "1"},     {43, " 12.345.678/0001-95"},        {44, "111222333444"},  {48, "6"},         {51, "4321"},
      {52, "4001"},  {53, "41"},    {54, "12"},          {55, "2"},           {56, "70000"},      {57, "65"},
      {58, "7"},     {59, "4"},     {61, "18"},          {62, "14"},          {63, "01"},         {64, "998877"},
      {100, "210"},  {110, "320"},  {120, "1500"},       {300, "300"},        {330, "700"},       {360, "1100"},
      {200, "1234"}, {201, "0"},    {250, "999"},
  };
  for (const Info &c : casos) EXPECT_EQ(info(c.codigo), c.texto) << c.codigo;
}

TEST_F(Informacoes, CodigosForaDaTabela) {
  // Every code outside the table returns 15 and leaves the text empty. Code 0 returns 0 even with
  // a null buffer, but code 51 with a null buffer returns 2.
  for (int codigo : {47, 49, 60, 500, 549, 361, -1, 251, 229}) EXPECT_EQ(info(codigo), "r=15[]") << codigo;
  char texto[8] = "x";
  EXPECT_EQ(ECFIF_le_info(texto, 0), 0);
  EXPECT_STREQ(texto, "");
  EXPECT_EQ(ECFIF_le_info(nullptr, 0), 0);
  EXPECT_EQ(ECFIF_le_info(nullptr, 51), 2);
}

TEST_F(Informacoes, CupomAbertoECabecalho) {
  pronto();
  cupom_com_item();
  EXPECT_EQ(info(1), "1000");
  EXPECT_EQ(info(45), "MERCADO MODELO LTDA" + std::string(26, ' '));
  EXPECT_EQ(info(46), "RUA DAS FLORES, 100" + std::string(29, ' ') + "CENTRO - SAO PAULO - SP" + std::string(25, ' '));
}

// Mode 0 reuses the header and counter blocks read by a previous call, so four codes cost two
// exchanges. A later change to coo stays unseen until a call in another mode reads again.
TEST_F(Informacoes, ModoZeroAproveitaOsBlocosLidosUmaVez) {
  const std::string sozinho45 = info(45), sozinho46 = info(46), sozinho51 = info(51), sozinho53 = info(53);
  limpa();
  // Mode 1 starts afresh; mode 0 keeps what was read.
  EXPECT_EQ(info(45, 1), sozinho45);
  EXPECT_EQ(info(46, 0), sozinho46);
  EXPECT_EQ(info(51, 0), sozinho51);
  EXPECT_EQ(info(53, 0), sozinho53) << "a block's fields are reversed once";
  EXPECT_EQ(info(51, 0), sozinho51);
  EXPECT_EQ(trocas(), 2) << "the header and the counters, once each";
  impressora().coo = 5000;
  EXPECT_EQ(info(51, 0), sozinho51);
  EXPECT_EQ(info(51, 1), "5000") << "any other mode reads again";
}

struct Modelo {
  const char *modelo;
  const uint8_t firmware[3];
  const char *c37, *c41, *c62, *c63;
};

TEST_F(Informacoes, CodigosPorModeloEVersao) {
  const Modelo casos[] = {
      {kKj4, {1, 0, 2}, "5", "20100715090807", "14", "01"}, {kKj4, {1, 0, 3}, "5", "20100715090807", "14", "02"},
      {kKj4, {1, 0, 5}, "5", "20100715090807", "14", "00"}, {kSj6, {1, 0, 1}, "4", "20091125090807", "13", "01"},
      {kSj6, {1, 0, 3}, "4", "20091125090807", "13", "02"}, {kSj6, {1, 0, 5}, "4", "20091125090807", "13", "03"},
      {"4610-XX", {1, 0, 2}, "_", "r=15[]", "00", "00"},
  };
  // Codes 37, 41 and 62 follow the model, while code 63 also follows the firmware's last byte. An
  // unknown model gives "_", 15, "00" and "00".
  for (const Modelo &c : casos) {
    IBMSIM_modelo(c.modelo);
    std::memcpy(impressora().firmware_bcd, c.firmware, 3);
    EXPECT_EQ(info(37), c.c37) << c.modelo;
    EXPECT_EQ(info(41), c.c41) << c.modelo;
    EXPECT_EQ(info(62), c.c62) << c.modelo;
    EXPECT_EQ(info(63), c.c63) << c.modelo << int(c.firmware[2]);
  }
  const uint8_t firmware[3] = {0x01, 0x02, 0x05};
  std::memcpy(impressora().firmware_bcd, firmware, 3);
  EXPECT_EQ(info(40), "01.02.05");
}

TEST_F(Informacoes, FalhasDeixamOTextoVazio) {
  // A refused or cut block read leaves the text empty and returns the driver's code. For 200, a
  // refused 219/6 read ends the walk with 15.
  IBMSIM_falha_comando(219, 1, 3, 31);
  EXPECT_EQ(info(51), "r=1[]");
  IBMSIM_corta(219, 1, 56);
  EXPECT_EQ(info(51), "r=30[]");
  IBMSIM_corta(219, 24, 54);
  EXPECT_EQ(info(2), "r=30[]");
  IBMSIM_falha_comando(219, 6, 3, 31);
  EXPECT_EQ(info(200), "r=15[]") << "the walk ends without a record";
}

}  // namespace
}  // namespace ibmtest
