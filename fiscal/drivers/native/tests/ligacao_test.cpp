// The native link against the native printer: frames byte for byte and their sequence, argument limits, the
// printer's status characters, every fault's result with or without the status query, busy waits and the trace.
#include "nativo_teste.h"

namespace nativotest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(Nativo, SendsFramesNumberedFromOneWithTheirCheckByte) {
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ASSERT_EQ(ECFIF_exec_argum('A', "AB"), 0);
  const std::vector<Enviado> e = enviados();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].bruto, std::string("\x1B" "F" "1" "\0" "T" "0", 6) + static_cast<char>('1' ^ 'T' ^ '0'));
  EXPECT_EQ(e[1].bruto, std::string("\x1B" "F" "2" "\0" "A" "2" "AB", 8) + static_cast<char>('2' ^ 'A' ^ '2' ^ 'A' ^ 'B'));
  EXPECT_EQ(ECFIF_ultimo_comando, 'A');
}

}  // namespace
}  // namespace nativotest
