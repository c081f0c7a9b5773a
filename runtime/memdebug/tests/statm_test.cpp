// The memory watch: a change reported once, the text it copies, and the room of the caller's buffer.
#include <sys/mman.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "pvmemdebug.h"

namespace {

using ::testing::MatchesRegex;

TEST(MemoryWatch, AChangeIsReportedOnce) {
    char out[64];
    char depois[64] = "intocado";
    EXPECT_EQ(ZDEPUMEM_statm_alterou(out, sizeof out), 1);
    // An emulator may still grow while it first runs this code: the pair looked for is a change then none.
    int segunda = 1;
    for (int i = 0; i < 10 && segunda == 1; ++i) {
        ZDEPUMEM_statm_alterou(out, sizeof out);
        std::strcpy(depois, "intocado");
        segunda = ZDEPUMEM_statm_alterou(depois, sizeof depois);
    }
    EXPECT_EQ(segunda, 0);
    EXPECT_STREQ(depois, "intocado");
    EXPECT_THAT(out, MatchesRegex("[0-9]+ [0-9]+ [0-9 ]*"));
}

TEST(MemoryWatch, GrowingMemoryIsSeen) {
    char out[64];
    ZDEPUMEM_statm_alterou(out, sizeof out);
    const size_t tamanho = 16u << 20;
    void *bloco = mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(bloco, MAP_FAILED);
    std::memset(bloco, 1, tamanho);
    EXPECT_EQ(ZDEPUMEM_statm_alterou(out, sizeof out), 1);
    EXPECT_THAT(out, MatchesRegex("[0-9]+ [0-9]+ [0-9 ]*"));
    munmap(bloco, tamanho);
    EXPECT_EQ(ZDEPUMEM_statm_alterou(nullptr, 0), 1);
}

TEST(MemoryWatch, TheCopyFitsTheCallersBuffer) {
    char out[8];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(ZDEPUMEM_statm_alterou(out, 4), 1);
    EXPECT_EQ(std::strlen(out), 3u);
    EXPECT_EQ(out[4], '#');
}

}  // namespace

extern "C" int pvmemdebug_c_olha(char *out, int n);

namespace {

TEST(MemoryWatchFromC, TheHeaderServesACaller) {
    char out[48];
    EXPECT_EQ(pvmemdebug_c_olha(out, sizeof out), 1);
    EXPECT_NE(out[0], '\0');
}

}  // namespace
