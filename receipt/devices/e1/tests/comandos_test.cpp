// The information, configuration and device commands on the simulated E1 with the fixture's state (day open,
// 58 columns) and the clock fixed at 18/12/2024 10:30: the clock and its validation, daylight-saving time,
// sensors and status, tax rates, names, header and establishment lines, image bytes, memory reads and
// information queries, the page check, drawer and feed, barcodes, QR codes, the logo, SAT extracts, and the
// cheque, authentication and reader commands that the E1 printers lack.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

// Writes the given bytes as the image file Q91Q0008.XXX, replacing any earlier one; every caller
// writes it before modo(), so the mode starts from these bytes.
void grava_imagem(const Bytes &im) {
  // Binary mode keeps every byte as given, and the temporary stream closes at the end of the
  // statement, so the file is complete before the next call reads it.
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(im.data()),
                                                        static_cast<std::streamsize>(im.size()));
}

// The fixture's image changed by f (its sum kept right).
Bytes imagem_mudada(const std::function<void(ImagemKt7v &)> &f) {
  ImagemKt7v m(pvtest::imagem_kt7v());
  f(m);
  return m.bytes();
}

// The presence of Q91Q0003.XXX is what the tests treat as intervention mode:
// TheClockChangeIsNotedForTheDayUntilTheReduction removes it and the same clock change is then
// refused.
void intervencao() { std::ofstream("Q91Q0003.XXX") << "\n"; }

// ---- A table of commands, each on a prepared state -------------------------------------------------------------

struct Caso {
  // Only name, code, argument and return code are required; the defaults mean an empty answer, the
  // fixture's image, no intervention file and an image left untouched, as in the "Relogio" case,
  // which gives five values.
  Caso(const char *n, char c, std::string a, int r, std::string b = "",
       std::function<void(ImagemKt7v &)> an = nullptr, bool i = false, std::function<void(ImagemKt7v &)> d = nullptr)
      : nome(n), codigo(c), argumento(std::move(a)), resposta(r), bytes(std::move(b)), antes(std::move(an)),
        em_intervencao(i), depois(std::move(d)) {}
  const char *nome;
  // The command character handed to executa().
  char codigo;
  // The command's argument text, passed as it stands, malformed ones included.
  std::string argumento;
  // The return code executa() must give.
  int resposta;
  std::string bytes;                               // the answer
  std::function<void(ImagemKt7v &)> antes;         // the image before (null: the fixture's)
  // When true, the intervention file is written after the image and before modo().
  bool em_intervencao;
  std::function<void(ImagemKt7v &)> depois;        // how the image changed (null: not at all)
};

// A parameterized fixture: each Caso in the table below runs the test once on a fresh Emulacao.
class Comandos : public Emulacao, public ::testing::WithParamInterface<Caso> {};

// Each case builds an image, loads it through modo(), runs one command and then checks the return
// code, the answer bytes, the paper and the stored image.
TEST_P(Comandos, AnswerAndChangeTheImageAsTheyShould) {
  const Caso &c = GetParam();
  // The image written to disk starts as the fixture's image, with the case's change applied on
  // top.
  ImagemKt7v m(pvtest::imagem_kt7v());
  if (c.antes) c.antes(m);
  grava_imagem(m.bytes());
  // The flag file must exist before modo(), so that the mode starts in intervention.
  if (c.em_intervencao) intervencao();
  modo();
  // The image as the mode's report leaves it in memory: the clock read.
  ImagemKt7v esperado(imagem_carregada());
  // The same change is applied to the loaded image, so that it matches what was written except for
  // what loading changed.
  if (c.antes) c.antes(esperado);
  // In intervention mode every look at the flag file marks it in the flags.
  if (c.em_intervencao) esperado[kt7v::kFlags] |= 0x02;
  // The answer is read only after the call, since executa() is what fills it.
  EXPECT_EQ(executa(c.codigo, c.argumento), c.resposta);
  EXPECT_EQ(resposta(), c.bytes);
  // No command in the table prints, so any paper output is a failure.
  EXPECT_EQ(papel(), "");
  // An empty depois, as in "PaginaCabe", still expects the in-memory image, with the clock read
  // and the intervention flag, to be written back; a null depois expects the exact bytes written
  // before modo().
  if (c.depois) {
    c.depois(esperado);
    // diferencas() gives an empty string only when the two images agree.
    EXPECT_EQ(diferencas(imagem(), esperado.bytes()), "");
  } else {
    EXPECT_EQ(diferencas(imagem(), m.bytes()), "");
  }
}

// Builds a byte string from integers; each value from 0 to 255 becomes one char, so b({0x18,
// 0x12}) is the two bytes 0x18 and 0x12.
std::string b(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s += static_cast<char>(x);
  return s;
}

// Sets the state byte directly; the table's cases that need the day not yet open set 1, where the
// fixture has the day open and "RelogioDiaAberto" is refused with 1.
void estado(ImagemKt7v &m, int e) { m[kt7v::kEstado] = static_cast<uint8_t>(e); }

// Offsets in the expected changes follow the arguments: rate "031500" writes BCD 1500 at
// kAliquotas + 6 (slot 3 times two bytes) and "111200" at +22, and form "P03" writes at
// kFormasPagamento + 32, that is (3 - 1) times 16. Test names come from each case's nome.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Comandos,
    ::testing::Values(
        // The information block of the E1 (type 82, 58 columns, two lines before the cut, a guillotine).
        Caso{"Informacao", '0', "Z", 0,
             b({4, 0, 82, 58, 2, 1, 45, 0x81, 0, 1, 3, 0x10, 0x00, 5, 2, 20, 20, 0x7D, 1, 0, 10, 2, 0, 7})},
        // The clock: read, and validated (never set).
        Caso{"Relogio", 'R', "", 0, b({0x18, 0x12, 0x20, 0x24, 0x10, 0x30, 0x00, 0x00})},
        Caso{"RelogioComLetra", 'c', "1812202410300x", 2},
        Caso{"Relogio31DeFevereiro", 'c', "31022024103000", 2, "", nullptr, true},
        Caso{"Relogio29DeFevereiro", 'c', "29022024103000", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m[kt7v::kRelogioAlterado] = 1; }},
        Caso{"Relogio24Horas", 'c', "18122024240000", 2, "", nullptr, true},
        Caso{"RelogioDiaAberto", 'c', "18122024103000", 1},
        Caso{"RelogioForaDaIntervencao", 'c', "18122024103500", 23, "", [](ImagemKt7v &m) { estado(m, 1); }},
        Caso{"RelogioMaisDeCincoMinutos", 'c', "18122024103502", 1, "", [](ImagemKt7v &m) { estado(m, 1); }},
        Caso{"RelogioJaAlterado", 'c', "18122024103000", 1, "",
             [](ImagemKt7v &m) {
               // The clock was already changed once today, so even an unchanged time is refused
               // with 1.
               estado(m, 1);
               m[kt7v::kRelogioAlterado] = 1;
             }},
        Caso{"RelogioTrintaECincoDias", 'c', "22012025103002", 18, "", [](ImagemKt7v &m) { estado(m, 1); }, true},
        Caso{"RelogioQuaseTrintaECincoDias", 'c', "22012025103000", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m[kt7v::kRelogioAlterado] = 1; }},
        Caso{"RelogioMuitoAntes", 'c', "01011999000000", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m[kt7v::kRelogioAlterado] = 1; }},
        Caso{"Verao", '\\', "2", 2},
        // Sensors and status.
        Caso{"Sensores", 'S', "", 0, b({0, 0, 1, 0})},
        Caso{"SensoresEmIntervencao", 'S', "", 0, b({0, 0, 1, 1}), nullptr, true},
        Caso{"Status", '5', "", 0},
        Caso{"StatusEmIntervencao", '5', "", 17, "", nullptr, true},
        // Tax rates: once per group, a slot in use only in intervention mode before the day.
        Caso{"AliquotaRepetida", 'Z', "031200", 1},
        Caso{"AliquotaDeOutroGrupo", 'Z', "111200", 0, "", nullptr, false,
             [](ImagemKt7v &m) { m.bcd(kt7v::kAliquotas + 22, 1200, 2); }},
        Caso{"AliquotaIssRepetida", 'Z', "110500", 1},
        Caso{"AliquotaNova", 'Z', "031500", 0, "", nullptr, false,
             [](ImagemKt7v &m) { m.bcd(kt7v::kAliquotas + 6, 1500, 2); }},
        Caso{"AliquotaOcupada", 'Z', "001700", 1},
        Caso{"AliquotaOcupadaEmIntervencao", 'Z', "001700", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m.bcd(kt7v::kAliquotas, 1700, 2); }},
        Caso{"AliquotaZeradaEmIntervencao", 'Z', "000000", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m.bcd(kt7v::kAliquotas, 0, 2); }},
        Caso{"AliquotaIndice14", 'Z', "140100", 2},
        Caso{"AliquotaComLetra", 'Z', "0312a0", 2},
        // Names of voucher types and payment forms.
        Caso{"NomeForma", 'W', "P03PIX", 0, "", nullptr, false,
             [](ImagemKt7v &m) { m.texto(kt7v::kFormasPagamento + 32, "PIX", 16, ' '); }},
        Caso{"NomeTipoNegativo", 'W', "-20RETIRADA DE VALORES", 0, "", nullptr, false,
             [](ImagemKt7v &m) {
               // Voucher types take 17 bytes each, a sign byte and then a 16-character name: type
               // 20 sits at entry 19, and '-' stores 1 where "+02" stores 0 at entry 1.
               m[kt7v::kTiposCnf + 17 * 19] = 1;
               // The 19-character name is cut to 16, leaving "RETIRADA DE VALO", padded with
               // spaces.
               m.texto(kt7v::kTiposCnf + 17 * 19 + 1, "RETIRADA DE VALO", 16, ' ');
             }},
        Caso{"NomeTipoPositivo", 'W', "+02SANGRIA", 0, "", nullptr, false,
             [](ImagemKt7v &m) { m[kt7v::kTiposCnf + 17] = 0; }},
        Caso{"NomeForma21", 'W', "P21X", 2},
        Caso{"NomeForma0", 'W', "P00X", 2},
        Caso{"NomeSemSinal", 'W', "X01X", 2},
        // Header and establishment lines, only in intervention mode before the day.
        Caso{"Cabecalho", 'r', "2LOJA\x01" "CENTRO", 0, "", [](ImagemKt7v &m) { estado(m, 1); }, true,
             [](ImagemKt7v &m) { m.texto(kt7v::kCabecalho + 88, "LOJA CENTRO", 44, ' '); }},
        Caso{"CabecalhoVazio", 'r', "0#", 0, "",
             [](ImagemKt7v &m) {
               estado(m, 1);
               m.texto(kt7v::kCabecalho, "VELHO", 44, ' ');
             },
             true, [](ImagemKt7v &m) { m.zera(kt7v::kCabecalho, 44); }},
        Caso{"CabecalhoDiaAberto", 'r', "0LOJA", 1, "", nullptr, true},
        Caso{"CabecalhoForaDaIntervencao", 'r', "0LOJA", 1, "", [](ImagemKt7v &m) { estado(m, 1); }},
        Caso{"CabecalhoLinha5", 'r', "5LOJA", 2, "", [](ImagemKt7v &m) { estado(m, 1); }, true},
        Caso{"Estabelecimento", 'V', "4", 0, "",
             [](ImagemKt7v &m) {
               // Old text in the first establishment line makes it visible that the command zeroes
               // those 44 bytes.
               estado(m, 1);
               m.texto(kt7v::kEstabelecimento, "VELHO", 44, ' ');
             },
             true, [](ImagemKt7v &m) { m.zera(kt7v::kEstabelecimento, 44); }},
        Caso{"EstabelecimentoLinha5", 'V', "5", 2, "", [](ImagemKt7v &m) { estado(m, 1); }, true},
        Caso{"EstabelecimentoForaDaIntervencao", 'V', "0", 1, "", [](ImagemKt7v &m) { estado(m, 1); }},
        // One byte of the image, up to the options.
        Caso{"Byte", '_', "117302", 0, "", nullptr, false, [](ImagemKt7v &m) { m[kt7v::kOpcoes] = 0x02; }},
        Caso{"BytePrimeiro", '_', "0001FF", 0, "", nullptr, false, [](ImagemKt7v &m) { m[kt7v::kNumeroEcf] = 0xFF; }},
        Caso{"ByteZero", '_', "000001", 2},
        Caso{"ByteDoEstado", '_', "117501", 2},
        Caso{"ByteMinusculo", '_', "11730a", 2},
        Caso{"ByteIncompleto", '_', "11730", 2},
        // Reads of the image, of the work area before it, and information queries.
        Caso{"Memoria", 'P', "117607", 0, b({2, 0x18, 0x12, 0x24, 0x00, 0x01, 0x23})},
        Caso{"MemoriaNoLimite", 'P', "999964", 0, std::string(64, '\0')},
        Caso{"Memoria65", 'P', "000065", 2},
        Caso{"MemoriaComLetra", 'P', "00A102", 2},
        Caso{"AreaDeTrabalho", 'P', "0000A04", 0, std::string(4, '\0')},
        Caso{"AreaDeTrabalhoAteAImagem", 'P', "1118A04", 0, b({0, 0, 0, 0x00})},
        Caso{"AreaDeTrabalhoNaImagem", 'P', "1120A04", 0, b({0, 0, 1, 2})},
        Caso{"CodigoDeBarrasSuportado", 'P', "0100B02", 0, std::string("0\0", 2)},
        Caso{"CodigoDeBarrasNaoSuportado", 'P', "0100B07", 0, std::string("22\0", 3)},
        Caso{"Identificacao", 'P', "0200B00", 0, std::string("i9\0", 3)},
        Caso{"Recursos", 'P', "0201B00", 0, std::string("\0", 1)},
        Caso{"OutraConsulta", 'P', "0202B00", 2},
        // The page check.
        Caso{"PaginaCabe", '[', "10", 0, "", nullptr, false, [](ImagemKt7v &) {}},
        Caso{"PaginaNaoCabe", '[', "09", 24, "", [](ImagemKt7v &m) { m[kt7v::kLinhasPagina] = 2; }},
        Caso{"PaginaNoVinculado", '[', "09", 0, "",
             [](ImagemKt7v &m) {
               // With two lines already on the page, "09" fails in the fixture's state
               // ("PaginaNaoCabe") but succeeds in state 5 and clears the line count to 0.
               estado(m, 5);
               m[kt7v::kLinhasPagina] = 2;
             },
             false, [](ImagemKt7v &m) { m[kt7v::kLinhasPagina] = 0; }},
        Caso{"PaginaNoCupom", '[', "09", 0, "",
             [](ImagemKt7v &m) {
               // In state 3 the same check succeeds and leaves the line count at 2, while the
               // image is still written back.
               estado(m, 3);
               m[kt7v::kLinhasPagina] = 2;
             },
             false, [](ImagemKt7v &) {}},
        Caso{"PaginaComLetra", '[', "1x", 2},
        Caso{"AvancoComLetra", 'U', "x1", 2},
        Caso{"CodigoDeBarrasSemTipo", 'w', "x1234", 2},
        // The E1 printers have no cheque, authentication or CMC-7 reader.
        Caso{"Cheque", 'k', "99990000|001", 15},
        Caso{"Autenticacao", 'n', "]TEXTO", 0, "", nullptr, false, [](ImagemKt7v &) {}},
        Caso{"Leitor", 'v', "", 15}),
    [](const ::testing::TestParamInfo<Caso> &i) { return i.param.nome; });

// ---- The clock and daylight-saving time ---------------------------------------------------------------------

TEST_F(Emulacao, DaylightSavingTimeMovesTheEmulatedClockAnHourAhead) {
  // Daylight-saving time is kept as the file Q91Q0004.XXX, which '\\' "1" creates holding a
  // newline and '\\' "0" removes.
  modo();
  EXPECT_EQ(executa('\\', "1"), KTRCB_OK);
  EXPECT_EQ(pvtest::conteudo("Q91Q0004.XXX"), "\n");
  EXPECT_EQ(executa('R'), KTRCB_OK);
  // With the flag on, the hour reads 0x11 instead of 0x10 and the last byte becomes 1.
  EXPECT_EQ(resposta(), b({0x18, 0x12, 0x20, 0x24, 0x11, 0x30, 0x00, 0x01}));
  // Turning it on a second time is accepted.
  EXPECT_EQ(executa('\\', "1"), KTRCB_OK);
  EXPECT_EQ(executa('\\', "0"), KTRCB_OK);
  EXPECT_FALSE(std::ifstream("Q91Q0004.XXX").good());
  EXPECT_EQ(executa('R'), KTRCB_OK);
  EXPECT_EQ(resposta(), b({0x18, 0x12, 0x20, 0x24, 0x10, 0x30, 0x00, 0x00}));
  // The clock follows the system clock: a validated change moves nothing.
  std::ofstream("Q91Q0003.XXX") << "\n";
  // The change is accepted only because the intervention file exists; the clock read afterwards
  // still shows 10:30.
  EXPECT_EQ(executa('c', "18122024090000"), KTRCB_OK);
  EXPECT_EQ(executa('R'), KTRCB_OK);
  EXPECT_EQ(resposta(), b({0x18, 0x12, 0x20, 0x24, 0x10, 0x30, 0x00, 0x00}));
  // Advancing the test clock by 62 seconds moves 10:30:00 to 10:31:02, read back as BCD 0x31 0x02.
  relogio_.avanca(62);
  EXPECT_EQ(executa('R'), KTRCB_OK);
  EXPECT_EQ(resposta(), b({0x18, 0x12, 0x20, 0x24, 0x10, 0x31, 0x02, 0x00}));
}

TEST_F(Emulacao, TheClockChangeIsNotedForTheDayUntilTheReduction) {
  // State 1 puts the day before opening, which the clock change needs besides intervention mode.
  grava_imagem(imagem_mudada([](ImagemKt7v &m) { m[kt7v::kEstado] = 1; }));
  modo();
  std::ofstream("Q91Q0003.XXX") << "\n";
  EXPECT_EQ(executa('c', "18122024103100"), KTRCB_OK);
  // Without the flag file the mode is no longer in intervention for the next call.
  std::remove("Q91Q0003.XXX");
  // Outside intervention mode a second change the same day is refused.
  EXPECT_EQ(executa('c', "18122024103100"), KTRCB_ESTADO_INVALIDO);
  // The mark stays set after the refusal and lasts the day.
  EXPECT_EQ(imagem()[kt7v::kRelogioAlterado], 1);
}

// ---- Sensors, status and device operations --------------------------------------------------------------------

TEST_F(Emulacao, SensorsAndStatusFollowThePrinter) {
  // The INI is written before modo(), like every other setup file here.
  std::ofstream("EMUL.INI") << "FW_FLAGS=2\n";
  modo();
  sim().sensor_gaveta(1);
  EXPECT_EQ(executa('S'), KTRCB_OK);
  // The drawer sensor alone sets the first byte, which the fixture's table case shows as 0.
  EXPECT_EQ(resposta(), b({1, 0, 1, 0}));
  sim().sensor_gaveta(0);
  sim().sensor_papel(E1SIM_PAPEL_FIM);
  EXPECT_EQ(executa('S'), KTRCB_OK);
  EXPECT_EQ(resposta(), b({0, 1, 1, 0}));
  // The paper-end sensor sets the second byte, and '5' turns it into KTRCB_SEM_PAPEL until the
  // sensor reads OK again.
  EXPECT_EQ(executa('5'), KTRCB_SEM_PAPEL);
  sim().sensor_papel(E1SIM_PAPEL_OK);
  EXPECT_EQ(executa('5'), KTRCB_OK);

  // An image that is not consistent.
  EXPECT_EQ(executa('_', "000300"), KTRCB_OK);
  EXPECT_EQ(executa('5'), KTRCB_IMAGEM_INCONSISTENTE);
}

TEST_F(Emulacao, AnImageWhoseSumDoesNotMatchIsReported) {
  Bytes im = pvtest::imagem_kt7v();
  // Flipping the low bit of the stored sum breaks the match with the rest of the image.
  im[kt7v::kSoma] ^= 0x01;
  grava_imagem(im);
  modo();
  EXPECT_EQ(executa('5'), KTRCB_SOMA_ERRADA);
  // A second command is refused with the same code, and neither of them prints.
  EXPECT_EQ(executa('3'), KTRCB_SOMA_ERRADA);
  EXPECT_EQ(papel(), "");
}

TEST_F(Emulacao, DrawerFeedAndCut) {
  modo();
  // The log is cleared so that the search below sees only these three commands.
  sim().limpa_diario();
  EXPECT_EQ(executa('T'), KTRCB_OK);
  EXPECT_EQ(executa('U', "03"), KTRCB_OK);
  // "00" feeds the model's two lines and cuts, logged as AvancaPapel(2) and Corte(2).
  EXPECT_EQ(executa('U', "00"), KTRCB_OK);
  EXPECT_NE(std::string(sim().diario()).find("AbreGaveta(0,25,25)=0\nAvancaPapel(3)=0\nAvancaPapel(2)=0\nCorte(2)=0"),
            std::string::npos)
      << sim().diario();
  // Three lines, then the model's two before the cut and two more by the cut itself.
  EXPECT_EQ(papel(), "\n\n\n\n\n\n\n#corte\n");
}

// ---- Barcodes ----------------------------------------------------------------------------------------------------

struct Codbar {
  const char *argumento;
  int resposta;
  const char *papel;
};

class CodigosDeBarras : public Emulacao, public ::testing::WithParamInterface<Codbar> {};

// Each row sends one 'w' argument: two digits for the type, then the data.
TEST_P(CodigosDeBarras, PrintedOrRefusedByType) {
  modo();
  EXPECT_EQ(executa('w', GetParam().argumento), GetParam().resposta);
  EXPECT_EQ(papel(), GetParam().papel);
}

// The printed data can differ from the argument: type 04 "123" prints as "{C0123" and type 05
// "ABC" as "AABCA"; a letter in type 02 data, too many digits for type 01 and type 07 are refused
// with 2, while "01" with no data succeeds and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Tipos, CodigosDeBarras,
    ::testing::Values(Codbar{"0112345678", 0, "#codbar tipo=3 altura=50 largura=2 hri=4 centro: 12345678\n\n"},
                      Codbar{"02789012345678", 0, "#codbar tipo=2 altura=50 largura=2 hri=4 centro: 789012345678\n\n"},
                      Codbar{"03ABC-123", 0, "#codbar tipo=4 altura=50 largura=2 hri=4 centro: ABC-123\n\n"},
                      Codbar{"04123", 0, "#codbar tipo=8 altura=50 largura=2 hri=4 centro: {C0123\n\n"},
                      Codbar{"05ABC", 0, "#codbar tipo=6 altura=50 largura=2 hri=4 centro: AABCA\n\n"},
                      Codbar{"06123456", 0, "#codbar tipo=5 altura=50 largura=2 hri=4 centro: 123456\n\n"},
                      Codbar{"02789A", 2, ""}, Codbar{"011234567890", 2, ""}, Codbar{"07123", 2, ""},
                      Codbar{"01", 0, ""}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// ---- QR codes, the logo and SAT extracts ---------------------------------------------------------------------

TEST_F(Emulacao, AQrCodeOfTheTextBuffer) {
  modo();
  // With the text buffer empty, "9999" succeeds and prints nothing.
  EXPECT_EQ(y("9999"), KTRCB_OK);
  EXPECT_EQ(papel(), "");
  // The "0000" prefix fills the buffer with the text that follows.
  EXPECT_EQ(y("0000ABC"), KTRCB_OK);
  EXPECT_EQ(y("9999"), KTRCB_OK);
  EXPECT_EQ(papel(), "#qrcode tamanho=4 nivel=2 centro: ABC\n");
}

struct QrTexto {
  const char *nome;
  const char *buffer;  // null: empty
  // When true, FW_FLAGS=16 is written before modo(), and the legend then prints in an area beside
  // the QR code inside a page.
  bool pagina;
  int resposta;
  const char *papel;
};

class QrCodesComTexto : public Emulacao, public ::testing::WithParamInterface<QrTexto> {};

TEST_P(QrCodesComTexto, TheDataAndTheTextBesideIt) {
  if (GetParam().pagina) std::ofstream("EMUL.INI") << "FW_FLAGS=16\n";
  modo();
  if (GetParam().buffer != nullptr) {
    EXPECT_EQ(y((std::string("0000") + GetParam().buffer).c_str()), KTRCB_OK);
  }
  // "9998" reads the buffer as four digits giving the length of the QR data, with the rest as the
  // text beside it: "0003ABCLEGENDA" gives "ABC" and "LEGENDA".
  EXPECT_EQ(y("9998"), GetParam().resposta);
  EXPECT_EQ(papel(), GetParam().papel);
}

// A zero length, a length past the buffer ("0004ABC"), a non-digit in the length or a length with
// nothing after it are refused with 2; an empty buffer is refused with 15 unless page mode is on.
INSTANTIATE_TEST_SUITE_P(
    Casos, QrCodesComTexto,
    ::testing::Values(
        QrTexto{"Acima", "0003ABCLEGENDA", false, 0, "[s=1,p=1]LEGENDA\n#qrcode tamanho=4 nivel=2 centro: ABC\n"},
        QrTexto{"AoLadoNaPagina", "0003ABCLEGENDA", true, 0,
                "#pagina\n#area 16,0,580,520\n#qrcode tamanho=4 nivel=2: ABC\n#area 274,0,580,520\n"
                "[s=1,p=1]LEGENDA\n#fim da pagina\n"},
        QrTexto{"SemBufferNaoSabeAoLado", nullptr, false, 15, ""},
        QrTexto{"SemBufferNaPagina", nullptr, true, 0, ""},
        QrTexto{"SoONumero", "0003", false, 2, ""}, QrTexto{"Zero", "0000ABC", false, 2, ""},
        QrTexto{"AlemDoBuffer", "0004ABC", false, 2, ""}, QrTexto{"NumeroComLetra", "00x3ABC", false, 2, ""}),
    [](const ::testing::TestParamInfo<QrTexto> &i) { return i.param.nome; });

TEST_F(Emulacao, TheLogoPrintsWhenItsFileExists) {
  modo();
  // The journal is switched on so that the logo prints are noted.
  jornal(true);
  EXPECT_EQ(y("0000"), KTRCB_OK);
  EXPECT_EQ(y("9921"), KTRCB_OK);
  EXPECT_EQ(y("0000LOGO"), KTRCB_OK);
  // Neither an empty buffer nor "LOGO" prints anything while the bitmap file is missing.
  EXPECT_EQ(y("9921"), KTRCB_OK);
  EXPECT_EQ(papel(), "");
  // Once KT7V_LOGO_C.BMP exists, "9921" prints it.
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(y("9921"), KTRCB_OK);
  EXPECT_EQ(papel(), "#imagem KT7V_LOGO_C.BMP\n");
  // The journal notes both.
  const std::vector<BlocoJornal> blocos = operacao('T');
  EXPECT_EQ(std::count(blocos.begin(), blocos.end(), BlocoJornal{0, "imprimiu logotipo"}), 2);
}

struct Sat {
  const char *nome;
  const char *codigo;
  const char *arquivo;  // the buffer: "" none
  bool marca;           // "KT7V_E1_EXTRATOSAT.TXT" present
  // When false, printing is switched off with impressao(false) after modo().
  bool impressao;
  int resposta;
  const char *papel;
};

class ExtratosSat : public Emulacao, public ::testing::WithParamInterface<Sat> {};

TEST_P(ExtratosSat, ByCodeMarkerAndFile) {
  const Sat &c = GetParam();
  if (c.marca) std::ofstream("KT7V_E1_EXTRATOSAT.TXT") << "\n";
  // cfe.xml always exists, so only the buffer's name decides whether the file is found.
  std::ofstream("cfe.xml") << "<CFe/>";
  modo();
  if (!c.impressao) impressao(false);
  // An empty arquivo leaves the buffer empty.
  if (c.arquivo[0] != '\0') {
    EXPECT_EQ(y((std::string("0000") + c.arquivo).c_str()), KTRCB_OK);
  }
  EXPECT_EQ(y(c.codigo), c.resposta);
  EXPECT_EQ(papel(), c.papel);
}

// 9910 and 9912 print extract 192 and 9911 and 9913 print 194; with no buffer, only 9913 with the
// marker file is accepted, and 9911 still prints with printing off while 9940 is refused with 19.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExtratosSat,
    ::testing::Values(Sat{"PerguntaSemMarca", "9910", "", false, true, 15, ""},
                      Sat{"PerguntaComMarca", "9913", "", true, true, 0, ""},
                      Sat{"PerguntaOutroCodigo", "9914", "", true, true, 15, ""},
                      Sat{"Extrato9910", "9910", "cfe.xml", false, true, 0, "#extrato sat 192: cfe.xml\n"},
                      Sat{"Extrato9911", "9911", "cfe.xml", false, true, 0, "#extrato sat 194: cfe.xml\n"},
                      Sat{"Extrato9912", "9912", "cfe.xml", false, true, 0, "#extrato sat 192: cfe.xml\n"},
                      Sat{"Extrato9913", "9913", "cfe.xml", false, true, 0, "#extrato sat 194: cfe.xml\n"},
                      Sat{"ArquivoQueNaoExiste", "9910", "outro.xml", false, true, 19, ""},
                      Sat{"CodigoDesconhecido", "9950", "cfe.xml", false, true, 19, ""},
                      Sat{"ImpressaoDesligada", "9911", "cfe.xml", false, false, 0, "#extrato sat 194: cfe.xml\n"},
                      Sat{"Codigo9940ImpressaoDesligada", "9940", "cfe.xml", false, false, 19, ""}),
    [](const ::testing::TestParamInfo<Sat> &i) { return i.param.nome; });

}  // namespace
