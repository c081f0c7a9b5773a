// A device's life on the simulated E1 at 58 and 48 columns, through KTRCB_executa_comando with the clock fixed:
// a fresh device made from blank files and fiscalised, its tables set, the start of day, a sale, an X reading,
// a management report, a voucher, the Z reduction and the next day's start. After each step the answer, the
// paper and state file 8; the fiscal memory where the records lie; the journal of every document; and the
// answers of the fiscal-memory queries at the end of the day.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

constexpr uint32_t kPrazo = kInicioDocumento + 46800;
const std::string kInicioDia = "IN\xCD" "CIO DE DIA";

// The fiscal memory's header as 'D' writes it, with the factory number 'E' writes.
const uint8_t kCabecalhoMf[55] = {
    0x00, 0x00, 0x00, 0x01, 0x3A, 0x5A, 0x65, 0xC3, 0xFF, 0x00, 0x80, 0x40, 0x00, 0x08, 0x00, 0x48,
    0x00, 0xA0, 0x00, 0x10, 0x00, 0x0A, 0x00, 0xE8, 0x00, 0x96, 0x00, 0x0F, 0x00, 0x0A, 0x00, 0x7E,
    0x01, 0x4F, 0x00, 0x0F, 0x27, 0xCD, 0x01, 0x4F, 0x00, 0x0F, 0x27, 0x9E, 0x16, 0x6E, 0x08, 0xC8,
    0x00, 0x1C, 0x02, 0x58, 0x1B, 0x0C, 0x00};

// An event record of 18/12/2024 10:30.
std::string evento(int cro, int crz, int tipo) {
  const char e[12] = {0x18, 0x12, 0x24, 0x10, 0x30, 0x00, static_cast<char>(cro), 0x00, static_cast<char>(crz),
                      static_cast<char>(tipo), 0x00, 0x00};
  return std::string(e, sizeof e);
}

void poe(Bytes &b, size_t offset, const std::string &s) { std::memcpy(&b[offset], s.data(), s.size()); }

class Vida : public Documento, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(GetParam());
    ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  }

  int n() const { return GetParam(); }

  // The establishment record: the date, two zero bytes, the five lines (the three not configured are zeros), CRO.
  std::string estabelecimento() const {
    std::string r("\x18\x12\x24\x00\x00", 5);
    std::string l1 = "RUA DAS FLORES 100";
    std::string l2 = "CNPJ 00.000.000/0001-00";
    l1.resize(44, ' ');
    l2.resize(44, ' ');
    return r + l1 + l2 + std::string(3 * 44 + 2, '\0');
  }

  // What the fresh device holds once the mode of the test's own report was selected: terminal 0001, the
  // configured lines, EST 1, default payment names, the factory number, CRO 1 of the ended intervention, the
  // establishment slot and the events counted, and the records last built (the establishment, the restart).
  ImagemKt7v novo() const {
    ImagemKt7v m(Bytes(kt7v::kTamImagem, 0));
    m[kt7v::kNumeroEcf + 1] = 0x01;
    m[kt7v::kDecimais] = 2;
    for (int i = 0; i < 20; ++i) {
      char nome[8];
      std::snprintf(nome, sizeof nome, "FPG%02d", i + 1);
      m.texto(kt7v::kFormasPagamento + 16 * i, nome, 16, ' ');
    }
    m.texto(kt7v::kCabecalho, "MORVATH SUPERMERCADOS LTDA", 44, ' ');
    m.texto(kt7v::kCabecalho + 44, "!OFERTAS", 44, ' ');
    m.texto(kt7v::kEstabelecimento, "RUA DAS FLORES 100", 44, ' ');
    m.texto(kt7v::kEstabelecimento + 44, "CNPJ 00.000.000/0001-00", 44, ' ');
    m.texto(kt7v::kMarca, "MORVATH", 20, ' ');
    m.texto(kt7v::kModelo, "KT7V", 20, ' ');
    m[kt7v::kEstado] = 1;
    m.bcd(kt7v::kFabricacaoMf, 1, 4);
    m.bcd(kt7v::kCroMf, 1, 2);
    m.bcd(kt7v::kEstabelecimentosLivres, 9, 2);
    m.bcd(kt7v::kEstabelecimentosLivres + 2, 10, 2);
    m.bcd(kt7v::kEventosLivres, 6998, 2);
    m.bcd(kt7v::kEventosLivres + 2, 7000, 2);
    m.bcd(kt7v::kEventosLivres + 4, 2158, 2);
    relogio(m);
    m.texto(kt7v::kEvento, evento(1, 0, 216), 12);
    m.texto(kt7v::kRegistroEstab, estabelecimento(), 227);
    esquece(m);
    return m;
  }

  // The fiscal memory: the header, the establishment, the CRO (and after the reduction the CRZ) bit, the events
  // and the Z record stored inverted.
  Bytes memoria_fiscal(bool reduzida) const {
    Bytes mf(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF);
    std::memcpy(&mf[kt7v::kMfCabecalho], kCabecalhoMf, sizeof kCabecalhoMf);
    std::memset(&mf[kt7v::kMfCabecalho + 55], 0, 41);
    poe(mf, kt7v::kMfEstabelecimentos, estabelecimento());
    mf[kt7v::kMfCro] = 0x7F;
    poe(mf, kt7v::kMfEventos, evento(0, 0, 232));
    poe(mf, kt7v::kMfEventos + 12, evento(1, 0, 216));
    if (reduzida) {
      mf[kt7v::kMfCrz] = 0x7F;
      poe(mf, kt7v::kMfEventos + 24, evento(1, 1, 202));
      std::string z = zeta();
      for (char &c : z) c = static_cast<char>(~c);
      poe(mf, kt7v::kMfZ + 200, z);
    }
    return mf;
  }

  // The day's Z record: the gross sales 30,00, totalizers 0 (20,00) and 12 (10,00), rates 18.00 and ISS 5.00.
  static std::string zeta() {
    std::string z(200, '\0');
    z.replace(0, 8, bcd8(3000));
    z.replace(8, 8, bcd8(2000));
    z.replace(8 + 12 * 8, 8, bcd8(1000));
    z[176] = 0x18;
    z[196] = 0x05;
    return z;
  }

  // ---- Paper ----

  static std::string coo(uint64_t c) { return coo_texto(c); }
  Impressos rodape(uint64_t c, const char *dia = nullptr) const {
    std::string t = topo(coo(c).c_str(), n());
    if (dia != nullptr) t.replace(0, 16, dia);
    return {N(t), kFabricacao};
  }
  Impressos resumo(const char *data, uint64_t de, uint64_t ate, int suprimentos, const std::string &total) const {
    return resumo_movimento(n(), data, de, ate, suprimentos, total);
  }
  Impressos abertura(uint64_t c, const std::string &titulo_documento, bool com_cabecalho = true,
                     const char *dia = nullptr) const {
    Impressos r = com_cabecalho ? cabecalho() : Impressos{};
    std::string t = topo(coo(c).c_str(), n());
    if (dia != nullptr) t.replace(0, 16, dia);
    r.push_back(N(t));
    r.push_back(titulo(titulo_documento, n()));
    return r;
  }

  // ---- The image, step by step ----

  // A reading or a reduction opened: its COO, and the report's time.
  static void relatorio(ImagemKt7v &m, uint64_t c, uint32_t momento) {
    m.bcd(kt7v::kCoo, c, 3);
    m.le32(kt7v::kHoraRelatorio, momento);
  }
  // The movement summary with the day open: the end of the day so far.
  static void resumo(ImagemKt7v &m, uint32_t momento, uint32_t inicio) {
    m.le32(kt7v::kFimDia, momento);
    m.le32(kt7v::kDecorridoDia, momento - inicio);
  }

  // The steps of the first day, from the fresh device.
  std::vector<Passo> primeiro_dia() const {
    const uint32_t agora = momento_agora();
    const std::string ln = std::string(static_cast<size_t>(n()), '-');
    return {
        // Tables, as an installation sets them after the fiscalisation.
        {'Z', "001800", 0, {}, [](ImagemKt7v &m) { m[kt7v::kAliquotas] = 0x18; }},
        {'Z', "100500", 0, {}, [](ImagemKt7v &m) { m[kt7v::kAliquotas + 20] = 0x05; }},
        {'W', "P01DINHEIRO", 0, {}, [](ImagemKt7v &m) { m.texto(kt7v::kFormasPagamento, "DINHEIRO", 16, ' '); }},
        {'W', "+01SUPRIMENTO", 0, {}, [](ImagemKt7v &m) { m.texto(kt7v::kTiposCnf + 1, "SUPRIMENTO", 16, ' '); }},
        {'W', "-02SANGRIA", 0, {},
         [](ImagemKt7v &m) {
           m[kt7v::kTiposCnf + 17] = 1;
           m.texto(kt7v::kTiposCnf + 18, "SANGRIA", 16, ' ');
         }},
        // The start of day: COO, CLX, the date, its times and deadline, COI; the report closed at once.
        {'1', "", 0,
         junta({abertura(1, kInicioDia), resumo("18/12/2024", 1, 1, 0, "0,00"), rodape(1)}),
         [agora](ImagemKt7v &m) {
           m.bcd(kt7v::kClx, 1, 2);
           m.bcd(kt7v::kData, 181224, 3);
           m.le32(kt7v::kInicioDia, agora);
           m.le32(kt7v::kPrazoDia, kPrazo);
           m.bcd(kt7v::kCoi, 1, 3);
           m[kt7v::kEstado] = 2;
           relatorio(m, 1, agora);
           resumo(m, agora, agora);
         },
         chave(1)},
        abre_cupom(2, 1),
        {';', linha("ABCDARROZ 5KG", "10,00 F#", n()), 0, {N(linha("001 ARROZ 5KG", "10,00 F ", n()))},
         [](ImagemKt7v &m) { vende(m, 0, 1000, 12); }},
        {';', linha("ABCDFEIJAO T18.00%", "20,00 T#", n()), 0, {N(linha("002 FEIJAO T18.00%", "20,00 T ", n()))},
         [](ImagemKt7v &m) { vende(m, 1, 2000, 0); }},
        {'O', "", 0, {tracos_total(n()), linha_valor("TOTAL", "30,00", n())},
         [](ImagemKt7v &m) {
           nenhum_item(m);
           m[kt7v::kEstado] = 6;
         }},
        {'i', linha("01 DINHEIRO", "50,00   ", n()), 0, {N(linha("01 DINHEIRO", "50,00   ", n()))},
         [](ImagemKt7v &m) {
           soma_doc(m, 41, 3000);
           m.valor(kt7v::kPago, 5000);
           m.valor(kt7v::kTroco, 2000);
           m[kt7v::kEstado] = 7;
           lancado(m, 5000);
         }},
        {'9', "", 0, junta({{linha_valor("TROCO", "20,00", n())}, rodape(2)}),
         [](ImagemKt7v &m) { fecha_documento(m, 2); }},
        // An X reading: the header again (the foot cleared its note), the summary, the foot.
        {'3', "", 0, junta({abertura(3, "LEITURA"), resumo("18/12/2024", 1, 3, 0, "0,00"), rodape(3)}),
         [agora](ImagemKt7v &m) {
           m.bcd(kt7v::kClx, 2, 2);
           relatorio(m, 3, agora);
           resumo(m, agora, agora);
         },
         chave(3)},
        // A management report: a row of dashes, the title, free lines, then '9' ends it.
        {'3', "1", 0, junta({{N(ln)}, abertura(4, "RELAT\xD3RIO", false)}),
         [agora](ImagemKt7v &m) {
           m.bcd(kt7v::kClx, 3, 2);
           relatorio(m, 4, agora);
           m[kt7v::kEstado] = 9;
         },
         chave(4)},
        {'!', "SALDO EM CAIXA: 30,00", 0, {L("SALDO EM CAIXA: 30,00")}},
        {'"', "CONFERIDO", 0, {X("CONFERIDO")}},
        {'9', "", 0, rodape(4), [](ImagemKt7v &m) { m[kt7v::kEstado] = 2; }},
        // A voucher of the first type.
        {'7', "01", 0,
         junta({abertura(5, "COMPROVANTE N\xC3O FISCAL"),
                {N(std::string("  01:SUPRIMENTO       (0001)"))}}),
         [](ImagemKt7v &m) { abre_comprovante(m, 0, 5, 1, 1, true); }, chave(5)},
        {';', linha("TROCO INICIAL", "100,00   ", n()), 0, {N(linha("TROCO INICIAL", "100,00   ", n()))},
         [](ImagemKt7v &m) { linha_de_comprovante(m, 10000); }},
        // '9' ends it: the total, the rest paid with form 20, the foot.
        {'9', "", 0,
         junta({{tracos_total(n()), linha_valor("TOTAL", "100,00", n()),
                 N("20:FPG20           " + std::string(n() > 55 ? 17 : 9, ' ') + campo_valor("100,00"))},
                rodape(5)}),
         [](ImagemKt7v &m) {
           soma_doc(m, 60, 10000);
           m.valor(kt7v::kPago, 10000);
           m[kt7v::kLinhasPagina] = 0;
           fecha_documento(m, 5);
         }},
        // The Z reduction: the reduction counted and recorded, the summary with the voucher, the day cleared.
        {'4', "", 0, junta({abertura(6, "FIM DE DIA"), resumo("18/12/2024", 1, 6, 1, "100,00"), rodape(6)}),
         [agora](ImagemKt7v &m) {
           relatorio(m, 6, agora);
           resumo(m, agora, agora);
           m.bcd(kt7v::kCrzMf, 1, 2);
           m.bcd(kt7v::kEventosLivres, 6997, 2);
           m[kt7v::kEstado] = 1;
           m.texto(kt7v::kEvento, evento(1, 1, 202), 12);
           m.texto(kt7v::kAreaZ, zeta(), 200);
           m.zera(ImagemKt7v::tot_dia(0), 61 * 8);
           m.zera(kt7v::kContadoresCnf, 40);
           m.valor(kt7v::kGti, 3000);
         },
         chave(6)},
    };
  }

  // What the fiscal memory answers at the end of the day; the event and Z records read last are the Z's again.
  std::vector<Passo> consultas() const {
    std::string linha0 = "RUA DAS FLORES 100";
    linha0.resize(44, ' ');
    const std::string z = zeta();
    const std::string cabecalho_z = evento(1, 1, 202).substr(0, 9) + bcd8(3000) + "\xFA";
    return {
        {'Q', "", 0, {}, nullptr, "", std::string("\x00\x00\x00\x01\x00\x01\x00\x01\x00\x09\x00\x10\x69\x97\x70\x00\x21\x58", 18)},
        {'X', "0099", 0, {}, nullptr, "", std::string("\x18\x12\x24\x00\x00", 5)},
        {'X', "0098", 0, {}, nullptr, "", std::string(2, '\0')},
        {'X', "0097", 0, {}, nullptr, "", bcd8(3000)},
        {'X', "0000", 0, {}, nullptr, "", linha0},
        {'X', "0004", 0, {}, nullptr, "", std::string(44, '\0')},
        {'X', "0005", 2},
        {'X', "0100", 19},
        {'X', "1000", 19},
        {'X', "00", 2},
        {'p', "00", 19},
        {'Y', "000000", 0, {}, nullptr, "", evento(0, 0, 232).substr(0, 9) + std::string(8, '\0') + "\xE8"},
        {'Y', "000100", 0, {}, nullptr, "", evento(1, 0, 216).substr(0, 9) + std::string(8, '\0') + "\xD8"},
        {'Y', "000101", 0, {}, nullptr, "", std::string(20, '\0')},
        {'Y', "0003", 19},
        {'Y', "000203", 2},
        {'Y', "000201", 0, {}, nullptr, "", z.substr(176, 20)},
        {'Y', "000202", 0, {}, nullptr, "", z.substr(196, 4)},
        {'Y', "000205", 0, {}, nullptr, "", z.substr(104, 72)},
        {'Y', "000210", 0, {}, nullptr, "", z.substr(8, 40)},
        {'Y', "000211", 0, {}, nullptr, "", z.substr(48, 40)},
        {'Y', "000220", 0, {}, nullptr, "", z.substr(88, 16)},
        {'Y', "0002", 0, {}, nullptr, "", cabecalho_z},
    };
  }

  // The next day's start, on a later clock.
  Passo segundo_dia() {
    const uint32_t agora = momento_agora() + 77400;
    const char *dia = "19/12/2024 08:00";
    Passo p{'1', "", 0,
            junta({abertura(7, kInicioDia, true, dia), resumo("19/12/2024", 7, 7, 0, "0,00"), rodape(7, dia)}),
            [agora](ImagemKt7v &m) {
              m.bcd(kt7v::kClx, 4, 2);
              m.bcd(kt7v::kData, 191224, 3);
              m.le32(kt7v::kInicioDia, agora);
              m.le32(kt7v::kPrazoDia, kInicioDocumento + 43200 - 4500 + 46800);
              m.bcd(kt7v::kCoi, 7, 3);
              m[kt7v::kEstado] = 2;
              relatorio(m, 7, agora);
              resumo(m, agora, agora);
              const uint8_t r[9] = {0x21, 0x24, 0x12, 0x19, 0x08, 0x00, 0x00, 0x00, 0x00};
              for (int i = 0; i < 9; ++i) m[kt7v::kRelogio + i] = r[i];
            },
            "00100000000719122024"};
    p.antes = [this] { relogio_ = pvtest::RelogioFixo{2024, 12, 19, 8, 0, 0}; };
    return p;
  }
};

TEST_P(Vida, AFreshDeviceIsFiscalisedThroughTheCommandEntry) {
  EXPECT_EQ(diferencas(pvtest::arquivo_kt7v(6), memoria_fiscal(false)), "");
  // The end of the intervention was written back by the information query that found it.
  ImagemKt7v m = novo();
  m.bcd(kt7v::kEstabelecimentosLivres, 10, 2);
  m.bcd(kt7v::kEventosLivres, 7000, 2);
  EXPECT_EQ(diferencas(imagem(), m.bytes()), "");
  EXPECT_FALSE(std::ifstream("Q91Q0003.XXX").good());
  EXPECT_EQ(executa('Q'), KTRCB_OK);
  EXPECT_EQ(resposta(), std::string("\x00\x00\x00\x01\x00\x01\x00\x00\x00\x09\x00\x10\x69\x98\x70\x00\x21\x58", 18));
}

TEST_P(Vida, ADayAndTheNextStartFromAFreshDevice) {
  std::vector<Passo> passos = primeiro_dia();
  for (const Passo &p : consultas()) passos.push_back(p);
  passos.push_back(segundo_dia());
  roda(passos, novo(), false);
  EXPECT_EQ(diferencas(pvtest::arquivo_kt7v(6), memoria_fiscal(true)), "");
}

INSTANTIATE_TEST_SUITE_P(Colunas, Vida, ::testing::Values(58, 48),
                         [](const ::testing::TestParamInfo<int> &i) { return std::to_string(i.param); });

}  // namespace
