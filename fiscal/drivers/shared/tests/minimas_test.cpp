// The small adapter entries as a driver expands them: the X reading under other names, the clock record copied
// from the driver's clock read, the sale opening, the folding by table and the line store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fpminimas.h"

namespace {

// The driver these entries adapt: its X reading, clock read and sale opening, counted.
int g_leituras = 0, g_vendas = 0, g_relogio = 0;
// Each clock-record case sets this before the call: a non-zero value stands for a failed clock
// read and must come back unchanged, with nothing copied.
int g_resultado_relogio = 0;
// Eight 50-byte slots for the publicity lines, then three 50-byte slots for the descriptive lines.
// In each slot, byte 0 is the used mark and the text starts at byte 1; FPMINIMAS_DEFINE_LINHAS
// below gets both areas, the slot size and the 48-column width.
uint8_t g_bloco[8 * 50 + 3 * 50];

}  // namespace

extern "C" {
char ECFIF_retornado[128];
int32_t ECFIF_tam_retorno = 0;
// The persistent block is g_bloco itself, so storing a line must raise ECFIF_NVMEM_ALTERADO in
// these flags.
ECFIF_NVMEM ECFIF_nvmem = {g_bloco, sizeof g_bloco, ECFIF_NVMEM_ARQUIVO, 0};

// Only the first call succeeds, so each later forwarder shows 7: troca1 gets 0, troca2 gets 7 and
// abre gets 7, three reads in all.
int ECFIF_leitura_x(void) { return ++g_leituras == 1 ? 0 : 7; }
// Returns its own call count, so two successive openings show 1 and then 2 whatever text they were
// given.
int ECFIF_inicio_venda(void) { return ++g_vendas; }
int ECFIF_le_relogio(void) {
  ++g_relogio;
  return g_resultado_relogio;
}

FPMINIMAS_DEFINE_LEITURA_X_TROCA()
FPMINIMAS_DEFINE_ABRE_POR_LEITURA_X()
FPMINIMAS_DEFINE_LE_DATALIDA()
FPMINIMAS_DEFINE_INIC_VENDA_TXT()
FPMINIMAS_DEFINE_AJUSTA_CARAC_POR_TABELA()
FPMINIMAS_DEFINE_LINHAS(g_bloco + 8 * 50, g_bloco, 50, 48)
}

namespace {

TEST(EntradasMinimas, ForwardTheXReadingAndTheSaleOpeningWithTheirResults) {
  EXPECT_EQ(ECFIF_leit_x_troca1(), 0);
  EXPECT_EQ(ECFIF_leit_x_troca2(), 7);
  EXPECT_EQ(ECFIF_abre(), 7);
  EXPECT_EQ(g_leituras, 3);
  EXPECT_EQ(ECFIF_inic_venda_txt("ignored"), 1);
  EXPECT_EQ(ECFIF_inic_venda_txt(nullptr), 2);
}

TEST(EntradasMinimas, CopiesTheClockRecordOnlyWhenEightBytesCame) {
  struct Caso {
    int resultado, tamanho, esperado;
    bool copiado;
  } casos[] = {{9, 8, 9, false}, {0, 7, 30, false}, {0, -1, 0, true}, {0, 8, 0, true}, {0, 20, 0, true}};
  for (const Caso &c : casos) {
    g_resultado_relogio = c.resultado;
    ECFIF_tam_retorno = c.tamanho;
    // The reply is longer than eight bytes, so any copy beyond the record would show up in the
    // ninth byte.
    std::memcpy(ECFIF_retornado, "\x24\x05\x20\x24\x10\x30\x05\x01XYZ", 11);
    uint8_t data[9];
    // 0xEE marks bytes the call did not write.
    std::memset(data, 0xEE, sizeof data);
    // The count compares unsigned: a negative one reads as large.
    EXPECT_EQ(ECFIF_le_datalida(data), c.esperado) << c.tamanho;
    if (c.copiado) {
      // Exactly eight bytes arrive and the ninth keeps its 0xEE.
      EXPECT_EQ(std::memcmp(data, "\x24\x05\x20\x24\x10\x30\x05\x01\xEE", 9), 0);
    } else {
      EXPECT_EQ(data[0], 0xEE) << "nothing copied";
    }
  }
}

// The table is indexed by the code minus 128, so 0xE7 reads slot 0x67; -25 masked to eight bits is
// also 0xE7. Codes up to 127 pass through.
TEST(EntradasMinimas, FoldsCodesAbove127ByTheTable) {
  ECFIF_tab_brascii[0x67] = 'c';
  EXPECT_EQ(ECFIF_ajusta_carac(65), 65);
  EXPECT_EQ(ECFIF_ajusta_carac(0xE7), 'c');
  EXPECT_EQ(ECFIF_ajusta_carac(-25), 'c') << "a signed character";
  EXPECT_EQ(ECFIF_ajusta_carac(127), 127);
}

TEST(EntradasMinimas, StoresLinesInTheirSlotsAndMarksTheBlock) {
  const std::string longa(60, 'L');
  // Sixty characters go into slot 7 cut to the 48-column width, with the used mark set to 1.
  EXPECT_EQ(ECFIF_publicit(7, longa.c_str()), 0);
  EXPECT_EQ(g_bloco[7 * 50], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(g_bloco + 7 * 50 + 1)), std::string(48, 'L'));
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  // Cleared so the out-of-range calls below can be seen to leave the flag alone.
  ECFIF_nvmem.flags = 0;
  uint8_t antes[sizeof g_bloco];
  std::memcpy(antes, g_bloco, sizeof g_bloco);
  EXPECT_EQ(ECFIF_publicit(8, "X"), 0);
  EXPECT_EQ(ECFIF_publicit(-1, "X"), 0);
  EXPECT_EQ(ECFIF_descritivo(3, "X"), 0);
  EXPECT_EQ(std::memcmp(antes, g_bloco, sizeof g_bloco), 0) << "lines out of range are ignored";
  EXPECT_EQ(ECFIF_nvmem.flags, 0);
  EXPECT_EQ(ECFIF_descritivo(1, "ARROZ"), 0);
  EXPECT_EQ(ECFIF_descritivo(2, "FEIJAO"), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(g_bloco + 8 * 50 + 50 + 1), "ARROZ");
  // An empty text at index 0 clears all three descriptive slots, as the 150 zero bytes after it
  // show.
  EXPECT_EQ(ECFIF_descritivo(0, ""), 0);
  for (int i = 0; i < 3 * 50; ++i) ASSERT_EQ(g_bloco[8 * 50 + i], 0) << i;
  EXPECT_EQ(g_bloco[7 * 50], 1) << "the other area is kept";
}

TEST(EntradasMinimas, StoresNothingWhileTheWidthIsUnknown) {
  uint8_t area[3 * 45] = {};
  // Width 0 stores nothing; width 43 marks slot 1, which starts at byte 45.
  fpminimas::guarda_linha(area, 3, 45, 0, 1, "TEXTO");
  EXPECT_EQ(area[45], 0);
  fpminimas::guarda_linha(area, 3, 45, 43, 1, "TEXTO");
  EXPECT_EQ(area[45], 1);
}

}  // namespace
