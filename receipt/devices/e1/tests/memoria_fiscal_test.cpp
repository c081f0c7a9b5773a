// The emulated fiscal memory on the simulated E1, through KTRCB_executa_comando with the clock fixed: the
// intervention commands and their refusals, crafted memories (nearly full, full, holes in the event list,
// several establishments), the end of an intervention, the fiscal-memory readings and the voucher list.
#include <unistd.h>

#include "emulacao_teste.h"
#include "pvtest_permissoes.h"

namespace {

using namespace emulacao_teste;

// ---- Crafted fiscal memories ------------------------------------------------------------------------------

Bytes memoria_do_fixture() { return pvtest::memoria_fiscal_kt7v(); }

// Creates or replaces the file with exactly these bytes.
void grava_arquivo(const char *nome, const Bytes &b) {
  std::ofstream(nome, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}
// The fiscal memory lives in Q91Q0006.XXX and the image in Q91Q0008.XXX; tests write them before
// modo().
void grava_mf(const Bytes &mf) { grava_arquivo("Q91Q0006.XXX", mf); }
void grava_imagem(const Bytes &im) { grava_arquivo("Q91Q0008.XXX", im); }
Bytes mf_gravada() { return pvtest::arquivo_kt7v(6); }

// n used bits of a bit map, from bit 7 of its first byte.
void usa_bits(Bytes &mf, long mapa, int n) {
  // Bit i is the mask 0x80 >> (i % 8) in byte mapa + i / 8, and a used bit is cleared. From an
  // erased map, n = 10 gives bytes 0x00 and 0x3F.
  for (int i = 0; i < n; ++i) mf[static_cast<size_t>(mapa + i / 8)] &= static_cast<uint8_t>(~(0x80 >> (i % 8)));
}

// Event record k of 18/12/2024 10:30.
void evento(Bytes &mf, int k, int tipo, int crz = 0, int cro = 1) {
  // Records are 12 bytes each, starting at kMfEventos.
  uint8_t *e = &mf[static_cast<size_t>(kt7v::kMfEventos + 12 * k)];
  // CRO goes high byte first. CRZ is packed as four BCD digits in two bytes, e.g. crz 1234 gives
  // 0x12, 0x34. The type is byte 9, and the last two bytes are zero.
  const uint8_t r[12] = {0x18, 0x12, 0x24, 0x10, 0x30, static_cast<uint8_t>(cro >> 8), static_cast<uint8_t>(cro),
                         static_cast<uint8_t>(crz / 100 / 10 << 4 | crz / 100 % 10),
                         static_cast<uint8_t>(crz % 100 / 10 << 4 | crz % 10), static_cast<uint8_t>(tipo), 0, 0};
  std::memcpy(e, r, sizeof r);
}

// Z record n with its day's gross sales, stored inverted (or in the clear).
void registro_z(Bytes &mf, int n, uint64_t venda, bool claro = false) {
  // A 200-byte record whose first 8 bytes are bcd8(venda) and whose other bytes are zero.
  std::string z(200, '\0');
  z.replace(0, 8, bcd8(venda));
  if (!claro) {
    // Every byte is complemented, so the zero padding is stored as 0xFF.
    for (char &c : z) c = static_cast<char>(~c);
  }
  std::memcpy(&mf[static_cast<size_t>(kt7v::kMfZ + 200 * n)], z.data(), z.size());
}

// The fixture's image with the state byte and the flags given.
Bytes imagem_com(uint8_t estado, uint8_t flags = 0) {
  pvtest::Kt7v k;
  k.estado = estado;
  Bytes im = pvtest::imagem_kt7v(k);
  // The flags byte is set after the image is built from k, then the bytes go through ImagemKt7v.
  im[kt7v::kFlags] = flags;
  return ImagemKt7v(im).bytes();
}

void intervencao(bool ligada) {
  if (ligada) {
    // The file's presence marks the intervention; its content does not matter, and removing an
    // absent file just fails quietly.
    std::ofstream("Q91Q0003.XXX") << "\n";
  } else {
    std::remove("Q91Q0003.XXX");
  }
}

// ---- Refusals of the intervention commands -----------------------------------------------------------------

enum class Memoria { kApagada, kInicializada, kFiscalizada, kCheia };
// How Q91Q0006.XXX is left before the command: as written, read-only, or cut short.
enum class Arquivo { kNormal, kSomenteLeitura, kCurto };

// One refused command: the memory and file it meets, whether an intervention is on, the image's
// state byte, the command with its argument, and the code it must return.
struct Recusa {
  const char *nome;
  Memoria memoria;
  Arquivo arquivo;
  bool em_intervencao;
  uint8_t estado;
  char codigo;
  const char *argumento;
  int resposta;
};

Bytes memoria(Memoria m) {
  Bytes mf = memoria_do_fixture();
  switch (m) {
    case Memoria::kApagada:
      // An erased memory has every byte 0xFF.
      std::fill(mf.begin(), mf.end(), 0xFF);
      break;
    case Memoria::kInicializada: {
      // The 96-byte header is saved before the erase so it can be put back alone.
      Bytes cabecalho(mf.begin() + kt7v::kMfCabecalho, mf.begin() + kt7v::kMfCabecalho + 96);
      std::fill(mf.begin(), mf.end(), 0xFF);
      std::copy(cabecalho.begin(), cabecalho.end(), mf.begin() + kt7v::kMfCabecalho);
      std::fill(mf.begin() + kt7v::kMfCabecalho, mf.begin() + kt7v::kMfCabecalho + 4, 0xFF);
      break;
    }
    case Memoria::kCheia:
      // Slots 1 to 9, each 240 bytes, get a non-erased first byte, so an 'F' finds no free slot
      // and returns 5.
      for (int i = 1; i < 10; ++i) mf[static_cast<size_t>(kt7v::kMfEstabelecimentos + 240 * i)] = 0x18;
      break;
    case Memoria::kFiscalizada:
      break;
  }
  return mf;
}

class RecusasMf : public Emulacao, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusasMf, ChangeNeitherTheFiscalMemoryNorTheImage) {
  const Recusa &c = GetParam();
  const Bytes mf = memoria(c.memoria);
  const Bytes im = imagem_com(c.estado);
  grava_mf(mf);
  grava_imagem(im);
  intervencao(c.em_intervencao);
  if (c.arquivo == Arquivo::kSomenteLeitura) {
    ASSERT_TRUE(pvtest::somente_leitura("Q91Q0006.XXX"));
  }
  // Cut right after the first establishment slot: the second cannot be read.
  if (c.arquivo == Arquivo::kCurto) {
    // The file ends after slot 0, so slot 1 cannot be read and 'F' fails with 10.
    ASSERT_EQ(truncate("Q91Q0006.XXX", kt7v::kMfEstabelecimentos + 240), 0);
  }
  // Read after the tampering, so the comparison covers the file as the command finds it, truncated
  // length included.
  const Bytes antes = mf_gravada();
  modo();
  EXPECT_EQ(executa(c.codigo, c.argumento), c.resposta);
  // tam_ must stay 0 after the refused command.
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(mf_gravada() == antes, true);
  EXPECT_EQ(diferencas(imagem(), im), "");
  EXPECT_EQ(papel(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusasMf,
    ::testing::Values(
        Recusa{"D_sem_intervencao", Memoria::kApagada, Arquivo::kNormal, false, 1, 'D', "", 1},
        Recusa{"D_inicializada", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'D', "", 6},
        Recusa{"D_fiscalizada", Memoria::kFiscalizada, Arquivo::kNormal, true, 1, 'D', "", 6},
        Recusa{"D_somente_leitura", Memoria::kApagada, Arquivo::kSomenteLeitura, true, 1, 'D', "", 7},
        Recusa{"E_sem_intervencao", Memoria::kInicializada, Arquivo::kNormal, false, 1, 'E', "00000001", 1},
        Recusa{"E_apagada", Memoria::kApagada, Arquivo::kNormal, true, 1, 'E', "00000001", 9},
        Recusa{"E_fiscalizada", Memoria::kFiscalizada, Arquivo::kNormal, true, 1, 'E', "00000001", 8},
        Recusa{"E_letra_G", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'E', "1234567G", 2},
        Recusa{"E_letra_antes", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'E', "123456A7", 2},
        Recusa{"E_curto", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'E', "1234567", 2},
        Recusa{"E_somente_leitura", Memoria::kInicializada, Arquivo::kSomenteLeitura, true, 1, 'E', "12345678", 10},
        Recusa{"F_sem_intervencao", Memoria::kFiscalizada, Arquivo::kNormal, false, 1, 'F', "", 1},
        Recusa{"F_dia_aberto", Memoria::kFiscalizada, Arquivo::kNormal, true, 2, 'F', "", 1},
        Recusa{"F_nao_fiscalizada", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'F', "", 14},
        Recusa{"F_decimo_primeiro", Memoria::kCheia, Arquivo::kNormal, true, 1, 'F', "", 5},
        Recusa{"F_somente_leitura", Memoria::kFiscalizada, Arquivo::kSomenteLeitura, true, 1, 'F', "", 10},
        Recusa{"F_curto", Memoria::kFiscalizada, Arquivo::kCurto, true, 1, 'F', "", 10},
        Recusa{"L_sem_intervencao", Memoria::kFiscalizada, Arquivo::kNormal, false, 1, 'L', "", 1},
        Recusa{"L_dia_aberto", Memoria::kFiscalizada, Arquivo::kNormal, true, 2, 'L', "", 1},
        Recusa{"L_nao_fiscalizada", Memoria::kInicializada, Arquivo::kNormal, true, 1, 'L', "", 14},
        Recusa{"L_somente_leitura", Memoria::kFiscalizada, Arquivo::kSomenteLeitura, true, 1, 'L', "", 10},
        Recusa{"Reinicio_sem_intervencao", Memoria::kFiscalizada, Arquivo::kNormal, false, 2, '2', "", 1},
        Recusa{"Z_somente_leitura", Memoria::kFiscalizada, Arquivo::kSomenteLeitura, false, 2, '4', "", 10},
        Recusa{"Z_em_intervencao", Memoria::kFiscalizada, Arquivo::kNormal, true, 2, '4', "", 17},
        Recusa{"Z_antes_do_dia", Memoria::kFiscalizada, Arquivo::kNormal, false, 1, '4', "", 1},
        Recusa{"Inicio_dia_aberto", Memoria::kFiscalizada, Arquivo::kNormal, false, 2, '1', "", 1},
        Recusa{"Inicio_em_intervencao", Memoria::kFiscalizada, Arquivo::kNormal, true, 1, '1', "", 17},
        Recusa{"Inicio_sem_estabelecimento", Memoria::kInicializada, Arquivo::kNormal, false, 1, '1', "", 1}),
    [](const ::testing::TestParamInfo<Recusa> &i) { return i.param.nome; });

TEST_F(Emulacao, DWritesTheHeaderAndEWithASmallFFiscalisesIt) {
  // Starts from a fully erased memory in state 1 under intervention.
  grava_mf(Bytes(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF));
  grava_imagem(imagem_com(1));
  intervencao(true);
  modo();
  EXPECT_EQ(executa('D'), KTRCB_OK);
  // The fixture's header is the one 'D' writes, with the factory number still erased.
  const Bytes fixture = memoria_do_fixture();
  Bytes cabecalho(fixture.begin() + kt7v::kMfCabecalho, fixture.begin() + kt7v::kMfCabecalho + 96);
  std::fill(cabecalho.begin(), cabecalho.begin() + 4, 0xFF);
  Bytes esperada(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF);
  std::copy(cabecalho.begin(), cabecalho.end(), esperada.begin() + kt7v::kMfCabecalho);
  EXPECT_EQ(diferencas(mf_gravada(), esperada), "");
  // The number the operator reads is only checked: the configured factory number is written.
  EXPECT_EQ(executa('E', "1234567f"), KTRCB_OK);
  // After 'E', the factory number bytes hold 00 00 00 01 whatever the operator typed.
  std::fill(esperada.begin() + kt7v::kMfCabecalho, esperada.begin() + kt7v::kMfCabecalho + 3, 0x00);
  esperada[kt7v::kMfCabecalho + 3] = 0x01;
  EXPECT_EQ(diferencas(mf_gravada(), esperada), "");
  EXPECT_EQ(imagem()[kt7v::kEstado], 1);
  // The memory is fiscalised now, so a second 'E' is refused.
  EXPECT_EQ(executa('E', "1234567f"), KTRCB_MF_FISCALIZADA);
}

// ---- Crafted memories -------------------------------------------------------------------------------------

// An X reading of the fixture (58 columns, no header lines) with the given lines between its title and its
// movement summary.
std::string leitura(const Impressos &aviso) {
  // The reading's top and foot both show COO 000124, and the movement summary covers 123 to 124.
  return papel_de(junta({{N(topo("000124")), titulo("LEITURA")}, aviso, resumo_movimento(58, "18/12/2024", 123, 124),
                         {N(topo("000124")), kFabricacao}}),
                  58);
}

Impressos aviso(const char *restam) {
  const std::string barra(20, '=');
  // A blank line, then the days left between two 20-column '=' bars; restam is printed as given,
  // already padded to four columns.
  return {N(""), E(barra), E(std::string("DIAS RESTANTES: ") + restam), E(barra)};
}

struct Capacidade {
  // How many CRZ bits are marked used before the reading.
  int reducoes;
  const char *restam;  // null: no warning
};

class Capacidades : public Emulacao, public ::testing::WithParamInterface<Capacidade> {};

TEST_P(Capacidades, TheLastHundredZRecordsAreCountedOnEveryReading) {
  Bytes mf = memoria_do_fixture();
  // The warning shows when 2158 minus the used bits is 100 or less: 2058 used leaves 100 and 2157
  // leaves 1, while 2057 leaves 101 and prints no warning.
  usa_bits(mf, kt7v::kMfCrz, GetParam().reducoes);
  grava_mf(mf);
  modo();
  EXPECT_EQ(executa('3'), KTRCB_OK);
  EXPECT_EQ(papel(), leitura(GetParam().restam != nullptr ? aviso(GetParam().restam) : Impressos{}));
}

INSTANTIATE_TEST_SUITE_P(Reducoes, Capacidades,
                         ::testing::Values(Capacidade{2057, nullptr}, Capacidade{2058, " 100"},
                                           Capacidade{2157, "   1"}),
                         [](const ::testing::TestParamInfo<Capacidade> &i) { return std::to_string(i.param.reducoes); });

TEST_F(Emulacao, AfterTheLastZRecordTheDayCannotEnd) {
  Bytes mf = memoria_do_fixture();
  // All 2158 CRZ bits are used, so no Z record is left.
  usa_bits(mf, kt7v::kMfCrz, 2158);
  grava_mf(mf);
  modo();
  EXPECT_EQ(executa('4'), KTRCB_MF_CHEIA);
  EXPECT_EQ(papel(), "");
  // A refusal for a full memory leaves the memory file, the image and the paper untouched.
  EXPECT_EQ(mf_gravada() == mf, true);
  EXPECT_EQ(diferencas(imagem(), pvtest::imagem_kt7v()), "");
}

TEST_F(Emulacao, AZRecordThatCannotBeWrittenLeavesItsCrzBitAnd10) {
  grava_mf(memoria_do_fixture());
  // The file ends before the Z records.
  ASSERT_EQ(truncate("Q91Q0006.XXX", kt7v::kMfZ + 200), 0);
  modo();
  EXPECT_EQ(executa('4'), KTRCB_MF_FALHA);
  const Bytes mf = mf_gravada();
  EXPECT_EQ(mf.size(), static_cast<size_t>(kt7v::kMfZ + 200));
  // The first CRZ bit is still cleared (0x7F) even though the record was not written, and the file
  // keeps its truncated size.
  EXPECT_EQ(mf[kt7v::kMfCrz], 0x7F);
  // The state did not advance, and the image was not written.
  EXPECT_EQ(diferencas(imagem(), pvtest::imagem_kt7v()), "");
}

// Events 0 to 3 and 5 to 9 used, 4 free: a new event goes after the CRZ's event, or to the first hole when that
// one is free.
struct Busca {
  // How many Zs are already counted in the CRZ map before the new Z.
  int reducoes;
  int numero;  // where the Z's event goes
};

class Buscas : public Emulacao, public ::testing::WithParamInterface<Busca> {};

TEST_P(Buscas, TheScanForAFreeEventStartsAtTheLastZ) {
  Bytes mf = memoria_do_fixture();
  for (int k = 0; k < 10; ++k) {
    // Event k carries CRZ k; event 0 has type 232 and the others 202; hole 4 stays erased.
    if (k != 4) evento(mf, k, k == 0 ? 232 : 202, k);
  }
  usa_bits(mf, kt7v::kMfCrz, GetParam().reducoes);
  grava_mf(mf);
  modo();
  EXPECT_EQ(executa('4'), KTRCB_OK);
  // The new Z takes the next CRZ, so its bit is marked and its event is written with that number.
  const int crz = GetParam().reducoes + 1;
  Bytes esperado = mf;
  usa_bits(esperado, kt7v::kMfCrz, crz);
  evento(esperado, GetParam().numero, 202, crz);
  std::string z(200, '\0');
  z[176] = 0x18;
  z[178] = 0x12;
  z[180] = 0x07;
  z[196] = 0x05;
  // The expected record is stored complemented, like registro_z's default.
  for (size_t i = 0; i < z.size(); ++i) esperado[static_cast<size_t>(kt7v::kMfZ + 200 * crz) + i] = static_cast<uint8_t>(~z[i]);
  EXPECT_EQ(diferencas(mf_gravada(), esperado), "");
}

// With 5 used, CRZ 6 goes to event 10 and hole 4 is skipped; with 10 used, it goes to hole 4.
INSTANTIATE_TEST_SUITE_P(Casos, Buscas, ::testing::Values(Busca{5, 10}, Busca{10, 4}),
                         [](const ::testing::TestParamInfo<Busca> &i) { return std::to_string(i.param.reducoes); });

TEST_F(Emulacao, TheGrandTotalIsRebuiltPerEstablishment) {
  Bytes mf = memoria_do_fixture();
  // Copies the first 227 bytes of slot 0 into slot 1, making a second establishment.
  std::copy(mf.begin() + kt7v::kMfEstabelecimentos, mf.begin() + kt7v::kMfEstabelecimentos + 227,
            mf.begin() + kt7v::kMfEstabelecimentos + 240);
  // A Z before any registration, two under the first establishment (one stored in the clear), a restart, and
  // one under the second.
  evento(mf, 0, 202, 1);
  evento(mf, 1, 232, 1);
  evento(mf, 2, 202, 2);
  evento(mf, 3, 250, 3);
  evento(mf, 4, 216, 3);
  evento(mf, 5, 232, 3);
  evento(mf, 6, 202, 4);
  // Zs 1, 2 and 4 are stored complemented and Z 3 in the clear, with sales of 100, 200, 300 and
  // 400.
  registro_z(mf, 1, 100);
  registro_z(mf, 2, 200);
  registro_z(mf, 3, 300, true);
  registro_z(mf, 4, 400);
  usa_bits(mf, kt7v::kMfCrz, 4);
  grava_mf(mf);
  grava_imagem(imagem_com(1));
  modo();
  EXPECT_EQ(executa('X', "0097"), KTRCB_OK);
  // The first establishment sums Z 2 and Z 3: 200 + 300 = 500. Z 1, before any registration, is
  // not counted.
  EXPECT_EQ(resposta(), bcd8(500));
  EXPECT_EQ(executa('X', "0197"), KTRCB_OK);
  // Only Z 4 follows the second registration, so the answer is 400.
  EXPECT_EQ(resposta(), bcd8(400));
  // No third establishment exists, so the query is refused.
  EXPECT_EQ(executa('X', "0297"), KTRCB_NUMERO_INVALIDO);
  // The reset of the operation memory takes the current establishment's total as GTF and GTI.
  intervencao(true);
  EXPECT_EQ(executa('2'), KTRCB_OK);
  ImagemKt7v m(imagem());
  EXPECT_EQ(m.le_bcd(kt7v::kGtf, 8), 400u);
  EXPECT_EQ(m.le_bcd(kt7v::kGti, 8), 400u);
  // 'Y' reads a Z record stored in the clear as it is, and reports every Z as 248 and the decimals.
  EXPECT_EQ(executa('Y', "0003"), KTRCB_OK);
  EXPECT_EQ(resposta(), std::string("\x18\x12\x24\x10\x30\x00\x01\x00\x03", 9) + bcd8(300) + "\xFA");
  EXPECT_EQ(executa('Y', "0002"), KTRCB_OK);
  EXPECT_EQ(resposta(), std::string("\x18\x12\x24\x10\x30\x00\x01\x00\x02", 9) + bcd8(200) + "\xFA");
}

// ---- The end of an intervention --------------------------------------------------------------------------------

struct FimIntervencao {
  // Clock day, hour and minute, the image flags, whether the intervention file is still present,
  // and whether a restart must be recorded.
  const char *nome;
  int dia;
  int hora;
  int minuto;
  uint8_t flags;
  bool em_intervencao;
  uint8_t hora_do_evento;  // the hour byte of the last event, daylight-saving bit included
  bool registra;
};

class FinsDeIntervencao : public Emulacao, public ::testing::WithParamInterface<FimIntervencao> {};

TEST_P(FinsDeIntervencao, ARestartIsRecordedOnceTheClockPassedTheLastEvent) {
  const FimIntervencao &c = GetParam();
  Bytes mf = memoria_do_fixture();
  // Byte 3 of event 0 is the hour the clock is compared against.
  mf[kt7v::kMfEventos + 3] = c.hora_do_evento;
  grava_mf(mf);
  const Bytes im = imagem_com(2, c.flags);
  grava_imagem(im);
  intervencao(c.em_intervencao);
  relogio_ = pvtest::RelogioFixo{2024, 12, c.dia, c.hora, c.minuto, 0};
  modo();
  // A command that changes nothing else still writes the cleared flags back.
  EXPECT_EQ(executa('A'), KTRCB_OK);
  if (!c.registra) {
    EXPECT_EQ(mf_gravada() == mf, true);
    // With nothing recorded, the image stays byte for byte as written, flags included.
    EXPECT_EQ(imagem(), im);
    return;
  }
  Bytes esperado = mf;
  // The restart uses the second CRO bit and event 1, right after the fixture's event 0.
  usa_bits(esperado, kt7v::kMfCro, 2);
  // BCD day, month and year, then hour and minute, e.g. day 19 gives 0x19, then CRO 0x0002, CRZ 0
  // and type 216.
  const uint8_t registro[12] = {static_cast<uint8_t>(c.dia / 10 << 4 | c.dia % 10), 0x12, 0x24,
                                static_cast<uint8_t>(c.hora / 10 << 4 | c.hora % 10),
                                static_cast<uint8_t>(c.minuto / 10 << 4 | c.minuto % 10), 0x00, 0x02, 0x00, 0x00,
                                216, 0, 0};
  std::copy(registro, registro + 12, esperado.begin() + kt7v::kMfEventos + 12);
  EXPECT_EQ(diferencas(mf_gravada(), esperado), "");
  const Bytes agora = imagem();
  EXPECT_EQ(agora[kt7v::kFlags], 0);
  // The image keeps the new CRO's low byte and a copy of the recorded event.
  EXPECT_EQ(agora[kt7v::kCroMf + 1], 0x02);
  EXPECT_EQ(Bytes(agora.begin() + kt7v::kEvento, agora.begin() + kt7v::kEvento + 12), Bytes(registro, registro + 12));
  // Once recorded, the next command records nothing.
  EXPECT_EQ(executa('A'), KTRCB_OK);
  EXPECT_EQ(diferencas(mf_gravada(), esperado), "");
}

// A restart is recorded only with flags bit 0x02 set, the intervention file absent and the clock
// at or after the event: 10:30 against 10:30 records, 10:29 does not. The 0x40 bit is set apart,
// so 0x50 still compares as 10 h.
INSTANTIATE_TEST_SUITE_P(
    Casos, FinsDeIntervencao,
    ::testing::Values(FimIntervencao{"DiaSeguinte", 19, 8, 0, 0x02, false, 0x10, true},
                      FimIntervencao{"MesmoMinuto", 18, 10, 30, 0x03, false, 0x10, true},
                      FimIntervencao{"MinutoAntes", 18, 10, 29, 0x02, false, 0x10, false},
                      FimIntervencao{"EventoEmHorarioDeVerao", 18, 10, 30, 0x02, false, 0x50, true},
                      FimIntervencao{"SemMarcaDeIntervencao", 19, 8, 0, 0x00, false, 0x10, false},
                      FimIntervencao{"AindaEmIntervencao", 19, 8, 0, 0x02, true, 0x10, false}),
    [](const ::testing::TestParamInfo<FimIntervencao> &i) { return i.param.nome; });

// ---- Fiscal-memory readings ------------------------------------------------------------------------------------

struct LeituraMf {
  const char *nome;
  char codigo;
  const char *argumento;
  std::vector<std::string> linhas;  // between the title and the foot; "rodape" where the foot prints
};

class LeiturasMf : public Emulacao, public ::testing::WithParamInterface<LeituraMf> {};

// Each reading prints only its range line between title and foot. Afterwards the image holds COO
// 124 and state 2.
TEST_P(LeiturasMf, PrintTheRangeAndEndLikeADocument) {
  modo();
  EXPECT_EQ(executa(GetParam().codigo, GetParam().argumento), KTRCB_OK);
  Impressos esperado{N(topo("000124")), titulo("LEITURA")};
  for (const std::string &l : GetParam().linhas) {
    if (l == "rodape") {
      esperado.push_back(N(topo("000124")));
      esperado.push_back(kFabricacao);
    } else {
      esperado.push_back(N(l));
    }
  }
  EXPECT_EQ(papel(), papel_de(esperado, 58));
  ImagemKt7v m(imagem());
  EXPECT_EQ(m.le_bcd(kt7v::kCoo, 3), 124u);
  EXPECT_EQ(m[kt7v::kEstado], 2);
}

// 'H' reads two four-digit CRZ numbers and ignores a trailing character; 'G' prints its ddmmyy
// dates as dd/mm/yyyy; 'q' prints only the foot.
INSTANTIATE_TEST_SUITE_P(
    Leituras, LeiturasMf,
    ::testing::Values(LeituraMf{"PorCrz", 'H', "00010002", {"CRZ Inicial:0001        CRZ Final:0002", "rodape"}},
                      LeituraMf{"PorCrzComOpcao", 'H', "00010002x", {"CRZ Inicial:0001        CRZ Final:0002", "rodape"}},
                      LeituraMf{"PorDatas", 'G', "181224010125", {"Datas: de 18/12/2024 a 01/01/2025", "rodape"}},
                      LeituraMf{"Curta", 'q', "", {"rodape"}}),
    [](const ::testing::TestParamInfo<LeituraMf> &i) { return i.param.nome; });

struct RecusaLeitura {
  // The command and argument, the image state, whether the memory is erased, whether the paper
  // sensor reports the end, and the expected code.
  const char *nome;
  char codigo;
  const char *argumento;
  uint8_t estado;
  bool apagada;
  bool sem_papel;
  int resposta;
};

class RecusasLeitura : public Emulacao, public ::testing::WithParamInterface<RecusaLeitura> {};

TEST_P(RecusasLeitura, PrintNothing) {
  const RecusaLeitura &c = GetParam();
  if (c.apagada) grava_mf(Bytes(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF));
  const Bytes im = imagem_com(c.estado);
  grava_imagem(im);
  modo();
  // The sensor is set after modo(), right before the command it must refuse.
  if (c.sem_papel) sim().sensor_papel(E1SIM_PAPEL_FIM);
  EXPECT_EQ(executa(c.codigo, c.argumento), c.resposta);
  EXPECT_EQ(papel(), "");
  // A refusal leaves the image exactly as written.
  EXPECT_EQ(imagem(), im);
}

// Letters or short arguments give 2, an erased memory gives 14, 'q' in state 3 gives 1, and no
// paper gives 11.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusasLeitura,
    ::testing::Values(RecusaLeitura{"CrzComLetra", 'H', "0001000A", 2, false, false, 2},
                      RecusaLeitura{"CrzCurto", 'H', "0001", 2, false, false, 2},
                      RecusaLeitura{"DatasComLetra", 'G', "18122401012X", 2, false, false, 2},
                      RecusaLeitura{"CrzNaoFiscalizada", 'H', "00010002", 2, true, false, 14},
                      RecusaLeitura{"DatasNaoFiscalizada", 'G', "181224010125", 2, true, false, 14},
                      RecusaLeitura{"CurtaNaoFiscalizada", 'q', "", 2, true, false, 14},
                      RecusaLeitura{"CurtaNoCupom", 'q', "", 3, false, false, 1},
                      RecusaLeitura{"CrzSemPapel", 'H', "00010002", 2, false, true, 11},
                      RecusaLeitura{"XSemPapel", '3', "", 2, false, true, 11},
                      RecusaLeitura{"InicioSemPapel", '1', "", 1, false, true, 11}),
    [](const ::testing::TestParamInfo<RecusaLeitura> &i) { return i.param.nome; });

// ---- The voucher list -------------------------------------------------------------------------------------------

TEST_F(Emulacao, TheVoucherListIsLeftOutByItsMarkerFileOrOption) {
  modo();
  // Only the first reading runs while the marker file exists; it is removed right after.
  std::ofstream("KT7V_SEM_CNF.TXT") << "\n";
  EXPECT_EQ(executa('3'), KTRCB_OK);
  std::remove("KT7V_SEM_CNF.TXT");
  // Options bit 1 through the byte command.
  EXPECT_EQ(executa('_', "117302"), KTRCB_OK);
  EXPECT_EQ(executa('3'), KTRCB_OK);
  // A type named "-x" is no valid name.
  EXPECT_EQ(executa('W', "+01-x"), KTRCB_OK);
  EXPECT_EQ(executa('W', "-02"), KTRCB_OK);
  EXPECT_EQ(executa('_', "117300"), KTRCB_OK);
  EXPECT_EQ(executa('3'), KTRCB_OK);
  // A reading without the list; its COO moves 124, 125, 126 across the three readings.
  auto sem_lista = [](const char *coo) {
    return Impressos{N(topo(coo)), titulo("LEITURA"),
                     N(std::string("Movimento de 18/12/2024    Opera\xE7\xF5" "es: de 000123 a ") + coo), N(""),
                     N(topo(coo)), kFabricacao};
  };
  // With the option cleared, the list prints, but no voucher is registered, so it says so.
  const Impressos nenhum{N(topo("000126")), titulo("LEITURA"),
                         N("Movimento de 18/12/2024    Opera\xE7\xF5" "es: de 000123 a 000126"), N(""),
                         N("Nenhum comprovante cadastrado."), N(""), N(""), N(topo("000126")), kFabricacao};
  EXPECT_EQ(papel(), papel_de(junta({sem_lista("000124"), sem_lista("000125"), nenhum}), 58));
}

}  // namespace
