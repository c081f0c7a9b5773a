// Tests of flushing a stdio file and a descriptor to the disk.
#include "pvfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

// Whole file as bytes; a file that cannot be opened reads as empty.
std::string le(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FlushEmArquivo, WritesTheBufferedBytes) {
    FILE *f = fopen("dados.txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("linha 1\n", f);
    // The line still sits in the stdio buffer, so nothing is in the file yet.
    EXPECT_EQ(le("dados.txt"), "");
    EXPECT_EQ(MvtFlushEmArquivo(f), 0);
    EXPECT_EQ(le("dados.txt"), "linha 1\n");
    fclose(f);
}

TEST(FlushEmArquivo, FailedFlushIsMinusOne) {
    // Writes to /dev/full fail for lack of space, so fflush fails and the call gives -1.
    FILE *f = fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    fputs("sem lugar", f);
    EXPECT_EQ(MvtFlushEmArquivo(f), -1);
    fclose(f);
    EXPECT_EQ(MvtFlushEmArquivo(nullptr), -1);
}

TEST(FlushEmHandle, AnswersTheSystemCall) {
    const int fd = open("dados.bin", O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abc", 3), 3);
    EXPECT_EQ(MvtFlushEmHandle(fd), 0);
    close(fd);
    // Cleared so the check sees only what fdatasync set on the closed descriptor.
    errno = 0;
    EXPECT_EQ(MvtFlushEmHandle(fd), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace

extern "C" int pvfiles_c_junta(char *out);

TEST(CHeader, CallerWrittenInCSplitsAndJoins) {
    char out[MVT_MAXPATH];
    // All three bits: 8 | 4 | 2 = 14.
    EXPECT_EQ(pvfiles_c_junta(out), MVT_DIRETORIO | MVT_NOME | MVT_EXTENSAO);
    EXPECT_STREQ(out, "/usr/data/NOTAS.TXT");
}
