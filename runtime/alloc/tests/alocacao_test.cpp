// The tracked allocator: one block per holder, the slot table, and what unloading frees.
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "pvalloc.h"

// An allocation that cannot be met must come back null, as the C library gives it, not stop the program.
#define PVTEST_OPCOES_ASAN "detect_odr_violation=1:allocator_may_return_null=1"
#include "pvtest_biblioteca_nova.h"

extern "C" int pvalloc_c_usa(void);

namespace {

void* g_buffer = nullptr;

TEST(ZallocLinked, SecondCallKeepsTheBlock) {
  ASSERT_EQ(ZALLOC_alocou(&g_buffer, 100), 1);
  ASSERT_NE(g_buffer, nullptr);
  void* bloco = g_buffer;
  EXPECT_EQ(ZALLOC_alocou(&g_buffer, 5000), 1);
  EXPECT_EQ(g_buffer, bloco);
  ZALLOC_libera(&g_buffer);
  EXPECT_EQ(g_buffer, nullptr);
}

TEST(ZallocLinked, ServesACallerWrittenInC) {
  EXPECT_EQ(pvalloc_c_usa(), 1);
}

// Each test runs against a fresh copy of the library, so that its slot table starts empty; the copy reads the
// ZALLOC_maximo of the library the program links, as every later-loaded library would.
class Zalloc : public ::testing::Test {
 protected:
  void TearDown() override {
    biblioteca_.descarrega();
    ZALLOC_maximo = 16;
  }

  // Fills the first n holders.
  void preenche(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(alocou_(&h_[i], 16), 1) << i;
    }
  }

  // Declared before the library so that they outlive its unloading, which writes to them.
  void* h_[20] = {};
  pvtest::BibliotecaNova biblioteca_{"libpvalloc"};
  int (*alocou_)(void*, size_t) = biblioteca_.simbolo<int (*)(void*, size_t)>("ZALLOC_alocou");
  void (*libera_)(void*) = biblioteca_.simbolo<void (*)(void*)>("ZALLOC_libera");

  void SetUp() override { ASSERT_TRUE(alocou_ != nullptr && libera_ != nullptr); }
};

TEST_F(Zalloc, NullHolderGivesZero) {
  EXPECT_EQ(alocou_(nullptr, 10), 0);
  libera_(nullptr);
}

TEST_F(Zalloc, SeventeenthHolderFailsUntilAnOwnerClearsItsOwn) {
  preenche(16);
  EXPECT_EQ(alocou_(&h_[16], 16), 0);
  EXPECT_EQ(h_[16], nullptr);
  // The owner of holder 3 frees its block itself: its slot is taken over.
  std::free(h_[3]);
  h_[3] = nullptr;
  EXPECT_EQ(alocou_(&h_[16], 16), 1);
  EXPECT_NE(h_[16], nullptr);
  EXPECT_EQ(alocou_(&h_[17], 16), 0);
}

TEST_F(Zalloc, LiberaEmptiesTheSlot) {
  preenche(16);
  libera_(&h_[5]);
  EXPECT_EQ(h_[5], nullptr);
  EXPECT_EQ(alocou_(&h_[16], 16), 1);
  EXPECT_NE(h_[16], nullptr);
  EXPECT_EQ(alocou_(&h_[17], 16), 0);
}

TEST_F(Zalloc, LiberaFreesAndClearsAHolderItNeverRecorded) {
  h_[0] = std::malloc(32);
  libera_(&h_[0]);
  EXPECT_EQ(h_[0], nullptr);
  libera_(&h_[0]);
  EXPECT_EQ(h_[0], nullptr);
}

TEST_F(Zalloc, HolderClearedByItsOwnerKeepsItsOneSlot) {
  ZALLOC_maximo = 2;
  ASSERT_EQ(alocou_(&h_[0], 8), 1);
  std::free(h_[0]);
  h_[0] = nullptr;
  ASSERT_EQ(alocou_(&h_[0], 8), 1);
  EXPECT_EQ(alocou_(&h_[1], 8), 1);
  EXPECT_EQ(alocou_(&h_[2], 8), 0);
}

TEST_F(Zalloc, MaximoIsReadWhenTheTableIsFirstNeeded) {
  ZALLOC_maximo = 2;
  preenche(2);
  ZALLOC_maximo = 16;
  EXPECT_EQ(alocou_(&h_[2], 8), 0);
  EXPECT_EQ(h_[2], nullptr);
}

TEST_F(Zalloc, MaximoOfZeroOrLessMakesNoTable) {
  for (int maximo : {0, -1}) {
    ZALLOC_maximo = maximo;
    EXPECT_EQ(alocou_(&h_[0], 8), 0) << maximo;
    EXPECT_EQ(h_[0], nullptr);
  }
  ZALLOC_maximo = 1;
  EXPECT_EQ(alocou_(&h_[0], 8), 1);
  EXPECT_EQ(alocou_(&h_[1], 8), 0);
}

TEST_F(Zalloc, FailedAllocationLeavesTheHolderNullAndTakesNoSlot) {
  ZALLOC_maximo = 1;
  EXPECT_EQ(alocou_(&h_[0], SIZE_MAX), 0);
  EXPECT_EQ(h_[0], nullptr);
  EXPECT_EQ(alocou_(&h_[1], 8), 1);
}

TEST_F(Zalloc, SizeZeroStillGivesABlock) {
  EXPECT_EQ(alocou_(&h_[0], 0), 1);
  EXPECT_NE(h_[0], nullptr);
}

TEST_F(Zalloc, UnloadingFreesWhatIsHeldAndClearsTheHolders) {
  preenche(4);
  std::free(h_[2]);
  h_[2] = nullptr;
  libera_(&h_[1]);
  biblioteca_.descarrega();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h_[i], nullptr) << i;
  }
}

}  // namespace
