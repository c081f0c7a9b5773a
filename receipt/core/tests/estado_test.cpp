// State files: their names, flag files, the loading of the memory image with the installation values, the
// verified writes and reads of the fiscal memory and the counting of its bitmaps.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nucleo_teste.h"

namespace {

using nucleo_teste::Nucleo;

// One path case: the directory set in the core, the state number, and the expected file name.
struct Nome {
  const char *diretorio;
  int numero;
  const char *esperado;
};

// A plain parameterised test without the Nucleo fixture; it writes the directory into the core
// directly.
class EstadoNomes : public ::testing::TestWithParam<Nome> {};

// The name is the directory, a slash only when the directory is non-empty and lacks one, then
// "Q91Q", the number modulo 10000 in four digits, and ".XXX". For example, 10003 becomes "0003".
TEST_P(EstadoNomes, DirectoryAndNumberModulo10000) {
  std::snprintf(ktrcb::nucleo.diretorio, sizeof ktrcb::nucleo.diretorio, "%s", GetParam().diretorio);
  char caminho[300];
  ktrcb::caminho_estado(caminho, sizeof caminho, GetParam().numero);
  EXPECT_STREQ(caminho, GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Nomes, EstadoNomes,
                         ::testing::Values(Nome{"", 8, "Q91Q0008.XXX"}, Nome{"/var/kt7v", 6, "/var/kt7v/Q91Q0006.XXX"},
                                           Nome{"/var/kt7v/", 3, "/var/kt7v/Q91Q0003.XXX"},
                                           Nome{"", 10003, "Q91Q0003.XXX"}, Nome{"d", 9999, "d/Q91Q9999.XXX"}),
                         [](const ::testing::TestParamInfo<Nome> &i) { return std::to_string(i.index); });

// Reads a whole file in binary; a missing file yields an empty string.
std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Flag 3 is created holding a single line feed. A second call leaves the existing content
// ("mantido") alone, so it only creates. While the file exists, em_intervencao is true and the
// image flags byte reads 0x02; removing the file makes em_intervencao false.
TEST(EstadoSinalizadores, AFlagFileHoldsOneLineFeedAndIsMadeOnlyWhenMissing) {
  EXPECT_FALSE(ktrcb::existe_estado(3));
  ktrcb::cria_sinalizador(3);
  EXPECT_EQ(conteudo("Q91Q0003.XXX"), "\n");
  std::ofstream("Q91Q0003.XXX") << "mantido";
  ktrcb::cria_sinalizador(3);
  EXPECT_EQ(conteudo("Q91Q0003.XXX"), "mantido");
  EXPECT_TRUE(ktrcb::em_intervencao());
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kFlags), 0x02);
  ktrcb::remove_estado(3);
  EXPECT_FALSE(ktrcb::em_intervencao());
}

// Writes state file 6, the fiscal memory, replacing any earlier content.
void grava_mf(const std::vector<uint8_t> &bytes) {
  std::ofstream("Q91Q0006.XXX", std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

// Bytes placed at offset 6112 of the fiscal memory and the cleared-bit count expected from there.
struct Bitmap {
  std::vector<uint8_t> inicio;
  int bits;
};

class EstadoBitmaps : public ::testing::TestWithParam<Bitmap> {};

// The file is first filled with 0xFF, so the count stops at the first byte after the given ones.
// Example {0x00, 0x1F}: 8 cleared bits, then 0x1F has 3 clear high bits before a set one, giving
// 11.
TEST_P(EstadoBitmaps, ClearedBitsCountedFromBit7UpToTheFirstSetBit) {
  std::vector<uint8_t> mf(8000, 0xFF);
  std::copy(GetParam().inicio.begin(), GetParam().inicio.end(), mf.begin() + 6112);
  grava_mf(mf);
  EXPECT_EQ(ktrcb::conta_bits(6112), GetParam().bits);
}

// 0x7F gives 1 and 0x01 gives 7. {0x00, 0x00, 0x80, 0x00} stops at the set bit 7 of the third
// byte, giving 16. 1300 zero bytes hold 10400 cleared bits, but the count is capped at 10000.
INSTANTIATE_TEST_SUITE_P(Mapas, EstadoBitmaps,
                         ::testing::Values(Bitmap{{}, 0}, Bitmap{{0x7F}, 1}, Bitmap{{0x00, 0x1F}, 11},
                                           Bitmap{{0x00, 0x00, 0x80, 0x00}, 16}, Bitmap{{0x01}, 7},
                                           // A full bitmap ends at its own end, not in the next region.
                                           Bitmap{std::vector<uint8_t>(1300, 0x00), 10000}),
                         [](const ::testing::TestParamInfo<Bitmap> &i) { return std::to_string(i.index); });

// The file ends 3 zero bytes after 6112: 24 cleared bits are counted, then the failed read ends
// the count.
TEST(EstadoMemoriaFiscal, AReadErrorEndsTheCount) {
  grava_mf(std::vector<uint8_t>(6112 + 3, 0x00));
  EXPECT_EQ(ktrcb::conta_bits(6112), 24);
}

// Writing to a missing fiscal memory fails and does not create the file. On a 4096-byte file, a
// 300-byte write at 1024 reads back unchanged, while a read at 4000 would pass the end and fails.
// The bitmap at 6112 lies past the end, so its count is 0.
TEST(EstadoMemoriaFiscal, AWriteIsReadBackAndAMissingFileFails) {
  uint8_t dados[300];
  for (int i = 0; i < 300; ++i) dados[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(ktrcb::mf_grava(1024, dados, 300), KTRCB_MF_FALHA);
  EXPECT_FALSE(ktrcb::existe_estado(6));  // never created by the core
  grava_mf(std::vector<uint8_t>(4096, 0xFF));
  EXPECT_EQ(ktrcb::mf_grava(1024, dados, 300), 0);
  uint8_t lidos[300] = {};
  EXPECT_EQ(ktrcb::mf_le(1024, lidos, 300), 0);
  EXPECT_EQ(std::vector<uint8_t>(lidos, lidos + 300), std::vector<uint8_t>(dados, dados + 300));
  EXPECT_EQ(ktrcb::mf_le(4000, lidos, 300), KTRCB_MF_FALHA);  // past the end
  EXPECT_EQ(ktrcb::conta_bits(6112), 0);
}

class EstadoCarga : public Nucleo {};

TEST_F(EstadoCarga, LoadingTakesTheFileAndTheInstallationValues) {
  std::vector<uint8_t> arquivo(ktrcb::img::kTamanho, 0x11);
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(arquivo.data()),
                                                        static_cast<std::streamsize>(arquivo.size()));
  std::vector<uint8_t> mf(8000, 0xFF);
  mf[6112] = 0x00;
  mf[6113] = 0x3F;  // CRO 10
  mf[7376] = 0x7F;  // CRZ 1
  grava_mf(mf);
  ktrcb::instalacao_padrao(ktrcb::nucleo.instalacao);
  ktrcb::trata_instalacao(ktrcb::nucleo.instalacao, "CABECALHO2=SEGUNDA");
  ktrcb::trata_instalacao(ktrcb::nucleo.instalacao, "ESTABELECIMENTO1=LOJA\x01");
  ktrcb::carga_estado();
  const uint8_t *im = ktrcb::imagem();
  EXPECT_EQ(im[0], 0x11);
  EXPECT_EQ(im[ktrcb::img::kNumeroEcf], 0x00);
  EXPECT_EQ(im[ktrcb::img::kNumeroEcf + 1], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(im + ktrcb::img::kCabecalho), 44), std::string(44, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(im + ktrcb::img::kCabecalho + 44), 44),
            "SEGUNDA" + std::string(37, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(im + ktrcb::img::kEstabelecimento), 44),
            "LOJA " + std::string(39, ' '));
  EXPECT_EQ(im[ktrcb::img::kCroMf + 1], 0x10);
  EXPECT_EQ(im[ktrcb::img::kCrzMf + 1], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(im + ktrcb::img::kMarca), 20), "MORVATH" + std::string(13, ' '));
  EXPECT_EQ(im[ktrcb::img::kRegistrosItem], 0x11);
  // The journal key of the loaded state: terminal, COO 111111 and the date 11/11/11.
  EXPECT_STREQ(ktrcb::nucleo.chave_jornal, "00100011111111112011");
}

// A 10-byte file replaces only the first 10 image bytes, so byte 20 keeps the 0x55 set before
// loading. The override number is applied over the ECF number.
TEST_F(EstadoCarga, AShortFileLeavesTheRestOfTheImageAndTheOverrideWins) {
  std::ofstream("Q91Q0008.XXX", std::ios::binary) << std::string(10, '\x07');
  *ktrcb::im(20) = 0x55;
  ktrcb::nucleo.tem_ecf_substituto = true;
  ktrcb::nucleo.ecf_substituto[0] = 0x12;
  ktrcb::nucleo.ecf_substituto[1] = 0x34;
  ktrcb::carga_estado();
  EXPECT_EQ(*ktrcb::im(0), 0x07);
  EXPECT_EQ(*ktrcb::im(20), 0x55);
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kNumeroEcf), 0x12);
}

// Before estado_carregado is set, grava_imagem still reports success but creates no file.
// Afterwards it writes the full kTamanho bytes, including the changed byte 5.
TEST(EstadoGravacao, NothingIsWrittenBeforeTheStateIsLoaded) {
  EXPECT_TRUE(ktrcb::grava_imagem());
  EXPECT_FALSE(ktrcb::existe_estado(8));
  ktrcb::nucleo.estado_carregado = true;
  *ktrcb::im(5) = 0x42;
  EXPECT_TRUE(ktrcb::grava_imagem());
  const std::string s = conteudo("Q91Q0008.XXX");
  ASSERT_EQ(s.size(), static_cast<size_t>(ktrcb::img::kTamanho));
  EXPECT_EQ(s[5], 0x42);
}

}  // namespace
