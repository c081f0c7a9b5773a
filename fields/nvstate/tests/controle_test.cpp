// Tests of control records: the ".NVL" file byte for byte, saving only when changed, reading back, corrupted
// and unwritable files, the options file, names and descriptions.
#include "pvnvstate.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvalloc.h"
#include "pvtest_arquivo_de_argumentos.h"
#include "pvtest_conteudo.h"

namespace {

struct Descarga {
    bool sincrona; // the descriptor was open with synchronous data writes
};

std::vector<Descarga> &descargas() {
    // A function-local static, built on first use, so the flush hook can record before any test
    // touches it.
    static std::vector<Descarga> lista;
    return lista;
}

}  // namespace

// Sees every forced flush of a regular file (with how its descriptor was opened) before doing it.
extern "C" int MvtFlushEmHandle(int descritor) {
    // Only regular files are recorded, so forca_pasta's flush of the directory is not counted: a
    // save that flushes records exactly one entry.
    struct stat st;
    if (fstat(descritor, &st) == 0 && S_ISREG(st.st_mode)) {
        // F_GETFL shows whether escreve_temporario opened the file with O_DSYNC.
        descargas().push_back(Descarga{(fcntl(descritor, F_GETFL) & O_DSYNC) == O_DSYNC});
    }
    using Funcao = int (*)(int);
    // RTLD_NEXT finds the definition this one hides; it is looked up once, and fdatasync is called
    // when there is none.
    static Funcao original = reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, "MvtFlushEmHandle"));
    return original != nullptr ? original(descritor) : fdatasync(descritor);
}

namespace {

using pvtest::conteudo;

bool existe(const char *caminho) { return access(caminho, F_OK) == 0; }

std::vector<int> &eventos() {
    static std::vector<int> lista;
    return lista;
}

// Installed as NVCTRL_pf_notifica by each ControleTest, so every event lands in eventos().
void guarda_evento(NVCTRL *, int evento) { eventos().push_back(evento); }

// The file a block should be saved as: the header laid out field by field, then the block.
std::string esperado(const std::string &bloco, uint8_t arquivo, bool com_checksum) {
    // Built by hand rather than with the library's own helpers, so a change in the layout shows as
    // a difference.
    uint32_t soma = 0;
    for (unsigned char c : bloco) soma += c;
    if (!com_checksum) soma = 0;
    // A 300-byte block gives the size bytes 0x2C then 0x01.
    const uint16_t tamanho = static_cast<uint16_t>(bloco.size());
    std::string s;
    s += "\x4E\x56\x4D\x1A";
    s += static_cast<char>(tamanho & 0xFF);
    s += static_cast<char>(tamanho >> 8);
    s += static_cast<char>(arquivo);
    // Byte 7 of the header is written as 0.
    s += '\0';
    for (int i = 0; i < 4; ++i) s += static_cast<char>((soma >> (8 * i)) & 0xFF);
    return s + bloco;
}

class ControleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared so each test sees only its own events.
        NVCTRL_pf_notifica = guarda_evento;
        eventos().clear();
        // Bytes above 0x7F make the sum differ from a signed one.
        for (size_t i = 0; i < sizeof bloco; ++i) bloco[i] = static_cast<uint8_t>(i * 37 + 200);
        // File number 2 and no flags: the record is neither changed nor checksummed until a test
        // sets flags.
        reg = NVCTRL{bloco, sizeof bloco, 2, 0};
    }
    std::string texto_do_bloco() const { return std::string(reinterpret_cast<const char *>(bloco), sizeof bloco); }
    bool bloco_zerado() const { return texto_do_bloco() == std::string(sizeof bloco, '\0'); }

    uint8_t bloco[300];
    NVCTRL reg;
};

TEST_F(ControleTest, ChangedBlockIsSavedAsMem002ByteForByte) {
    reg.flags = NVCTRL_ALTERADO;
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    // The changed bit was set, so the save writes; no temporary remains after the rename.
    EXPECT_EQ(conteudo("MEM002.NVL"), esperado(texto_do_bloco(), 2, false));
    EXPECT_EQ(reg.flags & NVCTRL_ALTERADO, 0);
    EXPECT_FALSE(existe("MEM002.NVL.tmp"));
    EXPECT_TRUE(eventos().empty());
}

TEST_F(ControleTest, ChecksumIsTheSumOfTheBlockBytes) {
    reg.flags = NVCTRL_ALTERADO | NVCTRL_CHECKSUM;
    reg.arquivo = 17;
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    EXPECT_EQ(conteudo("MEM017.NVL"), esperado(texto_do_bloco(), 17, true));
}

TEST_F(ControleTest, UnchangedBlockIsNotWritten) {
    // Flags are 0, so nothing is written and no file appears.
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    EXPECT_FALSE(existe("MEM002.NVL"));
    reg.flags = NVCTRL_ALTERADO;
    ASSERT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    const std::string salvo = conteudo("MEM002.NVL");
    // The block differs but the last save cleared the changed bit, so the file stays as it was.
    bloco[0] ^= 0xFF;
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    EXPECT_EQ(conteudo("MEM002.NVL"), salvo);
}

TEST_F(ControleTest, SavedBlockIsReadBackAfterARestart) {
    reg.flags = NVCTRL_ALTERADO | NVCTRL_CHECKSUM;
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    const std::string salvo = texto_do_bloco();
    // Filled with 0x11 so a block left unread would show.
    std::memset(bloco, 0x11, sizeof bloco);
    reg.flags = NVCTRL_ALTERADO | NVCTRL_CHECKSUM;
    EXPECT_EQ(NVCTRL_le(&reg), 0);
    EXPECT_EQ(texto_do_bloco(), salvo);
    // Exactly NVCTRL_CHECKSUM: reading cleared only the changed bit.
    EXPECT_EQ(reg.flags, NVCTRL_CHECKSUM);
    EXPECT_TRUE(eventos().empty());
}

TEST_F(ControleTest, SavingReplacesALongerOlderFileWhole) {
    // The 1000-byte file is longer than the 312 bytes to be written; O_TRUNC and the rename leave
    // none of its tail.
    pvtest::escreve_arquivo("MEM002.NVL", std::string(1000, 'x'));
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    EXPECT_EQ(conteudo("MEM002.NVL"), esperado(texto_do_bloco(), 2, false));
}

TEST_F(ControleTest, ReservedHeaderByteIsIgnoredOnReading) {
    std::string arquivo = esperado(texto_do_bloco(), 2, false);
    // Byte 7 is not checked on reading, so any value there still reads.
    arquivo[7] = '\x5A';
    pvtest::escreve_arquivo("MEM002.NVL", arquivo);
    EXPECT_EQ(NVCTRL_le(&reg), 0);
}

struct Estrago {
    // nome names each case; resultado is NVCTRL_le's expected return, evento its single expected
    // event, arquivo_com_checksum whether the good file stores the real sum, and flags_leitura the
    // record's flags when reading.
    const char *nome;
    int resultado;
    int evento;
    // Changes the good file's bytes (with checksum when the record keeps one).
    void (*estraga)(std::string &arquivo);
    bool arquivo_com_checksum;
    uint8_t flags_leitura;
};

void PrintTo(const Estrago &caso, std::ostream *os) { *os << caso.nome; }

class EstragoTest : public ControleTest, public ::testing::WithParamInterface<Estrago> {};

TEST_P(EstragoTest, CorruptedFileGivesItsEventAndAZeroedBlock) {
    const Estrago &caso = GetParam();
    std::string arquivo = esperado(texto_do_bloco(), 2, caso.arquivo_com_checksum);
    caso.estraga(arquivo);
    pvtest::escreve_arquivo("MEM002.NVL", arquivo);
    reg.flags = caso.flags_leitura;
    EXPECT_EQ(NVCTRL_le(&reg), caso.resultado);
    EXPECT_TRUE(bloco_zerado());
    EXPECT_EQ(reg.flags & NVCTRL_ALTERADO, NVCTRL_ALTERADO);
    EXPECT_EQ(eventos(), std::vector<int>{caso.evento});
}

// Traced with the 300-byte block: an empty file reads 0 of 12 header bytes and an 11-byte file
// reads 11, both short (event 3, result 3); a[4] = 0x2D turns the stored size into 301; one byte
// fewer reads 299 block bytes (event 6); a[100] is block byte 88, changing the sum (event 7); a[8]
// = 1 puts a non-zero sum in a file read without the flag (event 8), as does a real sum read
// without the flag.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, EstragoTest,
    ::testing::Values(
        Estrago{"vazio", 3, 3, [](std::string &a) { a.clear(); }, false, 0},
        Estrago{"cabecalho_curto", 3, 3, [](std::string &a) { a.resize(11); }, false, 0},
        Estrago{"magico", 4, 4, [](std::string &a) { a[3] = 0x1B; }, false, 0},
        Estrago{"outro_tamanho", 4, 4, [](std::string &a) { a[4] = 0x2D; }, false, 0},
        Estrago{"outro_arquivo", 4, 4, [](std::string &a) { a[6] = 3; }, false, 0},
        Estrago{"bloco_curto", 3, 6, [](std::string &a) { a.resize(a.size() - 1); }, false, 0},
        Estrago{"byte_do_bloco", 4, 7, [](std::string &a) { a[100] ^= 0x01; }, true, NVCTRL_CHECKSUM},
        Estrago{"checksum", 4, 7, [](std::string &a) { a[11] = 0x01; }, true, NVCTRL_CHECKSUM},
        Estrago{"checksum_sem_flag", 4, 8, [](std::string &a) { a[8] = 0x01; }, false, 0},
        Estrago{"checksum_lido_sem_flag", 4, 8, [](std::string &) {}, true, 0}),
    [](const ::testing::TestParamInfo<Estrago> &p) { return std::string(p.param.nome); });

TEST_F(ControleTest, CorruptedChecksumIsCaughtWithTheFlagSetOnReading) {
    pvtest::escreve_arquivo("MEM002.NVL", esperado(texto_do_bloco(), 2, false));
    reg.flags = NVCTRL_CHECKSUM;
    // The file stores 0, but the block's sum is not 0, so reading with the flag reports event 7
    // and result 4.
    EXPECT_EQ(NVCTRL_le(&reg), 4);
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_CHECKSUM_DIFERE});
}

TEST_F(ControleTest, MissingFileGivesOneAndAZeroedBlock) {
    EXPECT_EQ(NVCTRL_le(&reg), NVCTRL_ERRO_ABERTURA);
    EXPECT_TRUE(bloco_zerado());
    EXPECT_EQ(reg.flags, NVCTRL_ALTERADO);
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_ABRE_LEITURA});
}

TEST_F(ControleTest, UnreadableHeaderGivesEventTwo) {
    // A directory opens read-only but its read fails, giving the header read failure rather than a
    // failed open.
    ASSERT_EQ(mkdir("MEM002.NVL", 0755), 0);
    EXPECT_EQ(NVCTRL_le(&reg), NVCTRL_ERRO_LEITURA);
    EXPECT_TRUE(bloco_zerado());
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_LE_CABECALHO});
}

TEST_F(ControleTest, NoBlockOrSizeZeroReadsAndWritesNothing) {
    // A null block without NVCTRL_ALOCA and a size of 0 both stop before any file is touched, so
    // even a set changed bit writes nothing.
    NVCTRL vazio{nullptr, 40, 2, NVCTRL_ALTERADO};
    EXPECT_EQ(NVCTRL_le(&vazio), 0);
    EXPECT_EQ(NVCTRL_grava(&vazio), 0);
    NVCTRL zero{bloco, 0, 2, NVCTRL_ALTERADO};
    EXPECT_EQ(NVCTRL_grava(&zero), 0);
    EXPECT_EQ(NVCTRL_le(&zero), 0);
    EXPECT_FALSE(existe("MEM002.NVL"));
    EXPECT_TRUE(eventos().empty());
}

TEST_F(ControleTest, UnopenableFileKeepsTheChangedBit) {
    // With no directory "nao", opening the temporary fails; the 8 bytes copied include the
    // terminating zero.
    std::memcpy(NVCTRL_prefixo, "nao/MEM", 8);
    reg.flags = NVCTRL_ALTERADO;
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), NVCTRL_ERRO_ABERTURA);
    EXPECT_EQ(reg.flags, NVCTRL_ALTERADO);
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_ABRE_ESCRITA});
}

TEST_F(ControleTest, PrefixMayHoldAPath) {
    ASSERT_EQ(mkdir("d", 0755), 0);
    // 6 bytes: five characters and the terminating zero.
    std::memcpy(NVCTRL_prefixo, "d/MEM", 6);
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    EXPECT_EQ(conteudo("d/MEM002.NVL"), esperado(texto_do_bloco(), 2, false));
}

struct Limite {
    const char *nome;
    rlim_t bytes; // largest file the process may write
    int evento;
};

void PrintTo(const Limite &caso, std::ostream *os) { *os << caso.nome; }

class LimiteTest : public ControleTest, public ::testing::WithParamInterface<Limite> {};

TEST_P(LimiteTest, FailedWriteLeavesTheLastSavedFile) {
    const Limite &caso = GetParam();
    reg.flags = NVCTRL_ALTERADO;
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    const std::string salvo = conteudo("MEM002.NVL");
    // Ignored so a write past the limit fails with an error instead of ending the process with
    // SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{caso.bytes, caso.bytes};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    bloco[5] ^= 0xFF;
    reg.flags = NVCTRL_ALTERADO;
    EXPECT_EQ(NVCTRL_salva_se_alterado(&reg), NVCTRL_ERRO_ESCRITA);
    EXPECT_EQ(reg.flags, NVCTRL_ALTERADO);
    EXPECT_EQ(eventos(), std::vector<int>{caso.evento});
    // The old file is untouched because only the temporary was being written, and that is removed
    // on failure.
    EXPECT_EQ(conteudo("MEM002.NVL"), salvo);
    EXPECT_FALSE(existe("MEM002.NVL.tmp"));
}

// Limits traced: 0 fails at the first header byte (101); 5 writes 5 of 12 header bytes, then
// fails, so it is short (102); 12 takes the header and fails at the first block byte (103); 100
// leaves 88 of 300 block bytes (104).
INSTANTIATE_TEST_SUITE_P(Gravacoes, LimiteTest,
                         ::testing::Values(Limite{"cabecalho_falha", 0, NVCTRL_EV_GRAVA_CABECALHO},
                                           Limite{"cabecalho_curto", 5, NVCTRL_EV_CABECALHO_GRAVADO_CURTO},
                                           Limite{"bloco_falha", 12, NVCTRL_EV_GRAVA_BLOCO},
                                           Limite{"bloco_curto", 100, NVCTRL_EV_BLOCO_GRAVADO_CURTO}),
                         [](const ::testing::TestParamInfo<Limite> &p) { return std::string(p.param.nome); });

TEST_F(ControleTest, RemoveDeletesTheFileAndZeroesTheBlock) {
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    EXPECT_EQ(NVCTRL_remove(&reg), 0);
    EXPECT_FALSE(existe("MEM002.NVL"));
    EXPECT_TRUE(bloco_zerado());
    // Exactly NVCTRL_ALTERADO: the zeroed block counts as changed.
    EXPECT_EQ(reg.flags, NVCTRL_ALTERADO);
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_REMOVIDO});
}

TEST_F(ControleTest, BlockAllocatedOnFirstUse) {
    NVCTRL dinamico{nullptr, 50, 9, NVCTRL_ALOCA};
    void *p = NVCTRL_aponta(&dinamico);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dinamico.bloco, p);
    EXPECT_EQ(std::string(static_cast<char *>(p), 50), std::string(50, '\0'));
    // Allocation marks the zeroed block changed, so the save below writes it.
    EXPECT_EQ(dinamico.flags, NVCTRL_ALOCA | NVCTRL_ALTERADO);
    // A second call returns the same block without allocating again.
    EXPECT_EQ(NVCTRL_aponta(&dinamico), p);
    EXPECT_EQ(NVCTRL_salva_se_alterado(&dinamico), 0);
    EXPECT_EQ(conteudo("MEM009.NVL"), esperado(std::string(50, '\0'), 9, false));
    // Frees what NVCTRL_aponta allocated.
    ZALLOC_libera(&dinamico.bloco);

    NVCTRL sem_flag{nullptr, 50, 9, 0};
    EXPECT_EQ(NVCTRL_aponta(&sem_flag), nullptr);
    NVCTRL sem_tamanho{nullptr, 0, 9, NVCTRL_ALOCA};
    EXPECT_EQ(NVCTRL_aponta(&sem_tamanho), nullptr);
}

TEST_F(ControleTest, ReadAllocatesTheBlockAndReadsIntoIt) {
    ASSERT_EQ(NVCTRL_grava(&reg), 0);
    NVCTRL dinamico{nullptr, sizeof bloco, 2, NVCTRL_ALOCA};
    EXPECT_EQ(NVCTRL_le(&dinamico), 0);
    ASSERT_NE(dinamico.bloco, nullptr);
    // The successful read clears the changed bit that the allocation set, leaving only
    // NVCTRL_ALOCA.
    EXPECT_EQ(std::memcmp(dinamico.bloco, bloco, sizeof bloco), 0);
    EXPECT_EQ(dinamico.flags, NVCTRL_ALOCA);
    ZALLOC_libera(&dinamico.bloco);
}

TEST(ControleSemMemoria, FailedAllocationGivesNullAndEvent200) {
    NVCTRL_pf_notifica = guarda_evento;
    // With ZALLOC_maximo at 1 and one allocation held by ocupa, the test expects the record's
    // allocation to fail.
    ZALLOC_maximo = 1;
    void *ocupa = nullptr;
    ASSERT_EQ(ZALLOC_alocou(&ocupa, 8), 1);
    NVCTRL dinamico{nullptr, 50, 2, NVCTRL_ALOCA};
    EXPECT_EQ(NVCTRL_aponta(&dinamico), nullptr);
    EXPECT_EQ(eventos(), std::vector<int>{NVCTRL_EV_SEM_MEMORIA});
    // NVCTRL_le gets no block from NVCTRL_aponta and returns 0 without reading.
    EXPECT_EQ(NVCTRL_le(&dinamico), 0);
    ZALLOC_libera(&ocupa);
}

std::vector<std::string> &eventos_padrao() {
    static std::vector<std::string> lista;
    return lista;
}

}  // namespace

// The application's own notice function takes the place of the empty one.
extern "C" void NVCTRL_notifica(NVCTRL *registro, int evento) {
    // Records "file number:event" so the test can tell that the record itself was passed.
    eventos_padrao().push_back(std::to_string(registro->arquivo) + ":" + std::to_string(evento));
}

namespace {

TEST(ControleNotifica, WithoutAPointerEventsGoToNvctrlNotifica) {
    // This test sets no pointer, so events reach the NVCTRL_notifica defined above; "7:1" is file
    // 7 and the failed open of "MEM007.NVL".
    EXPECT_EQ(NVCTRL_pf_notifica, nullptr);
    uint8_t bloco[4] = {};
    NVCTRL reg{bloco, sizeof bloco, 7, 0};
    EXPECT_EQ(NVCTRL_le(&reg), NVCTRL_ERRO_ABERTURA);
    EXPECT_EQ(eventos_padrao(), std::vector<std::string>{"7:1"});
}

struct Opcoes {
    const char *arquivo; // "NVCTRL0.CFG", or null for none
    bool descarrega;
    bool sincrona;
};

void PrintTo(const Opcoes &caso, std::ostream *os) {
    *os << (caso.arquivo != nullptr ? ::testing::PrintToString(std::string(caso.arquivo)) : "sem arquivo");
}

class OpcoesTest : public ::testing::TestWithParam<Opcoes> {};

// Expected from the bits: no file, another key, or 3 keep the default and flush nothing; 0 flushes
// with O_DSYNC; 1 flushes without it; 2 sets bit 1 and skips the flush.
TEST_P(OpcoesTest, OptionsChooseSynchronousWritesAndTheForcedFlush) {
    const Opcoes &caso = GetParam();
    if (caso.arquivo != nullptr) pvtest::escreve_arquivo("NVCTRL0.CFG", caso.arquivo);
    uint8_t bloco[16] = {1, 2, 3};
    NVCTRL reg{bloco, sizeof bloco, 2, NVCTRL_ALTERADO};
    ASSERT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    EXPECT_EQ(conteudo("MEM002.NVL"), esperado(std::string(reinterpret_cast<char *>(bloco), sizeof bloco), 2, false));
    // One entry, not two: the directory flush after the rename is not of a regular file.
    ASSERT_EQ(descargas().size(), caso.descarrega ? 1u : 0u);
    if (caso.descarrega) {
        EXPECT_EQ(descargas()[0].sincrona, caso.sincrona);
    }
    // Read once per process: a later change of the file counts for nothing.
    pvtest::escreve_arquivo("NVCTRL0.CFG", "opcoes=0\n");
    reg.flags = NVCTRL_ALTERADO;
    descargas().clear();
    ASSERT_EQ(NVCTRL_salva_se_alterado(&reg), 0);
    EXPECT_EQ(descargas().size(), caso.descarrega ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Nvctrl0, OpcoesTest,
                         ::testing::Values(Opcoes{nullptr, false, false}, Opcoes{"outra=1\n", false, false},
                                           Opcoes{"opcoes=3\n", false, false}, Opcoes{"opcoes=0\n", true, true},
                                           Opcoes{"# nada\nopcoes = 1\n", true, false},
                                           Opcoes{"opcoes=2\n", false, false}));

struct Descricao {
    NVCTRL reg;
    const char *prefixo;
    const char *nome;
    const char *texto;
};

void PrintTo(const Descricao &caso, std::ostream *os) { *os << caso.texto; }

class DescricaoTest : public ::testing::TestWithParam<Descricao> {};

// A one-byte block, so the descriptions that use it show no "<NULL>".
uint8_t g_bloco[1];

TEST_P(DescricaoTest, NameAndDescription) {
    const Descricao &caso = GetParam();
    // Copies the terminating zero as well, replacing the whole prefix.
    std::memcpy(NVCTRL_prefixo, caso.prefixo, std::strlen(caso.prefixo) + 1);
    char nome[NVCTRL_TAM_NOME];
    char texto[NVCTRL_TAM_DESCRICAO];
    EXPECT_EQ(NVCTRL_monta_nome(nome, &caso.reg), nome);
    EXPECT_STREQ(nome, caso.nome);
    EXPECT_EQ(NVCTRL_descreve(texto, &caso.reg), texto);
    EXPECT_STREQ(texto, caso.texto);
}

// The second case pads 65535 to six columns and, with a null block, ends in "<NULL>"; the third
// uses an 8-character prefix, giving a 15-character name that fills NVCTRL_TAM_NOME with its zero.
INSTANTIATE_TEST_SUITE_P(
    Registros, DescricaoTest,
    ::testing::Values(Descricao{NVCTRL{g_bloco, 966, 2, 0x01}, "MEM", "MEM002.NVL", "MEM002.NVL:   966b 0x01+__"},
                      Descricao{NVCTRL{nullptr, 65535, 255, 0x06}, "MEM", "MEM255.NVL",
                                "MEM255.NVL: 65535b 0x06 cd<NULL>"},
                      Descricao{NVCTRL{g_bloco, 1, 0, 0x00}, "/a/b/MEM", "/a/b/MEM000.NVL",
                                "/a/b/MEM000.NVL:     1b 0x00 __"}));

}  // namespace

// Defined in c_header_test.c, which is compiled as C against the same header.
extern "C" int pvnvstate_c_salva(void);

TEST(CHeader, CallerWrittenInCSavesAControlRecord) {
    EXPECT_EQ(pvnvstate_c_salva(), 0);
    // "abc" with file 2 and no checksum, as that file's record holds.
    EXPECT_EQ(conteudo("MEM002.NVL"), esperado("abc", 2, false));
}
