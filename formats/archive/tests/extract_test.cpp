// Tests of reading archives: round trips, listing, damaged archives and names that would leave the destination.
#include "pvarchive.h"

#include "archive_test_util.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Defined in the C file; comparing its sizeof with this one shows both languages see the same
// ZZIP_INFO layout.
extern "C" size_t pvarchive_c_tamanho_info(void);
extern "C" int pvarchive_c_lista(const char *arquivo);

namespace {

using namespace pvarchive_teste;

// Entries of a folder without "." and ".."; a missing folder gives an empty set, just like an
// empty one.
std::set<std::string> nomes_em(const std::string &pasta) {
    std::set<std::string> nomes;
    DIR *dir = opendir(pasta.c_str());
    if (dir == nullptr) return nomes;
    while (dirent *entrada = readdir(dir)) {
        const std::string nome = entrada->d_name;
        if (nome != "." && nome != "..") nomes.insert(nome);
    }
    closedir(dir);
    return nomes;
}

struct Entrada {
    std::string caminho;
    std::string nome_gravado;  // empty: the path itself
    std::string diretorio;
    std::string bytes;
};

// Default configuration writes zziptmp.gz and renames it to zzip.gz in the current folder.
// ZZIP_OPC_EXIGE_ARQUIVO makes a missing input fail instead of being skipped. The ASSERTs return
// only from this helper.
void cria_arquivo_zip(const std::vector<Entrada> &entradas) {
    ZZIP_SESSAO *sessao = nullptr;
    ASSERT_EQ(ZZIP_sessao_inicia(&sessao), 0);
    ASSERT_EQ(ZZIP_configura(&sessao, nullptr, nullptr, nullptr, ZZIP_OPC_EXIGE_ARQUIVO), 0);
    for (const Entrada &e : entradas) {
        grava_arquivo(e.caminho, e.bytes);
        ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao, e.caminho.c_str(),
                                         e.nome_gravado.empty() ? nullptr : e.nome_gravado.c_str(),
                                         e.diretorio.c_str()), 0);
    }
    ASSERT_EQ(ZZIP_fecha_zip(&sessao), 0);
    ASSERT_EQ(ZZIP_sessao_encerra(&sessao), 0);
}

TEST(Extracao, RoundTripOfSeveralFiles) {
    ASSERT_EQ(mkdir("origem", 0777), 0);
    // The large file passes through the 16 KiB copy buffer many times.
    const std::vector<Entrada> entradas = {
        {"origem/binario.dat", "", "a", bytes_variados(300, 1)},
        {"vazio.txt", "", "", ""},
        {"origem/grande.log", "grande.log", "b/c", bytes_variados(200 * 1024 + 7, 2)},
        {"texto.txt", "renomeado.txt", "", "linha 1\r\nlinha 2\r\n"},
    };
    cria_arquivo_zip(entradas);

    std::string esperado;
    for (const Entrada &e : entradas) {
        // The stored name is the path after its last '/' unless a name is given:
        // "origem/binario.dat" gives "binario.dat", and "vazio.txt" with no '/' stays whole
        // because rfind's npos plus one is 0.
        const std::string nome = e.nome_gravado.empty() ? e.caminho.substr(e.caminho.rfind('/') + 1) : e.nome_gravado;
        esperado += registro(1, nome);
        // A directory record is expected only for a non-empty directory, matching what
        // ZZIP_sessao_insere_arq writes.
        if (!e.diretorio.empty()) esperado += registro(2, e.diretorio);
        esperado += registro(3, e.bytes);
    }
    EXPECT_EQ(gzip_dc("zzip.gz"), esperado);

    ASSERT_EQ(mkdir("saida", 0777), 0);
    ASSERT_EQ(ZZIP_unzip_arq("zzip.gz", "saida", 0, nullptr, nullptr), 0);
    // A file with no directory record stays under the last directory read.
    EXPECT_EQ(le_arquivo("saida/a/binario.dat"), entradas[0].bytes);
    EXPECT_EQ(le_arquivo("saida/a/vazio.txt"), "");
    EXPECT_EQ(le_arquivo("saida/b/c/grande.log"), entradas[2].bytes);
    EXPECT_EQ(le_arquivo("saida/b/c/renomeado.txt"), entradas[3].bytes);
    // "b/c" is created as nested folders, so only "a" and "b" appear at the top of saida.
    EXPECT_EQ(nomes_em("saida"), (std::set<std::string>{"a", "b"}));
}

// "saida/" must reach the same place as "saida", and a null destination extracts under the current
// folder.
TEST(Extracao, DestinationMayEndWithASlashOrBeAbsent) {
    cria_arquivo_zip({{"a.txt", "", "d", "A"}});
    ASSERT_EQ(mkdir("saida", 0777), 0);
    ASSERT_EQ(ZZIP_unzip_arq("zzip.gz", "saida/", 0, nullptr, nullptr), 0);
    EXPECT_EQ(le_arquivo("saida/d/a.txt"), "A");
    ASSERT_EQ(ZZIP_unzip_arq("zzip.gz", nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(le_arquivo("d/a.txt"), "A");
}

using Lista = std::vector<std::tuple<std::string, std::string, std::string, uint32_t>>;

// Stores every callback's four fields in order; restante is expected to be 0 each time.
void anota(const ZZIP_INFO *info, void *contexto) {
    static_cast<Lista *>(contexto)->emplace_back(info->rotulo, info->nome, info->diretorio, info->restante);
}

TEST(Extracao, ListsThroughTheCallbackWithoutWriting) {
    grava_gz("rotulado.gz", registro(0, "LOTE 1") + registro(1, "um.txt") + registro(2, "d1") + registro(3, "1") +
                                registro(1, "dois.txt") + registro(3, "22") + registro(0, "LOTE 2") +
                                registro(2, "d2") + registro(3, "sem nome") + registro(1, "tres.txt") +
                                registro(3, "333"));
    Lista lista;
    ASSERT_EQ(ZZIP_unzip_arq("rotulado.gz", "saida", ZZIP_FLAG_CALLBACK | ZZIP_FLAG_NAO_GRAVA, anota, &lista), 0);
    const Lista esperada = {
        {"LOTE 1", "um.txt", "d1", 0u},
        {"LOTE 1", "dois.txt", "d1", 0u},
        {"LOTE 2", "", "d2", 0u},
        {"LOTE 2", "tres.txt", "d2", 0u},
    };
    EXPECT_EQ(lista, esperada);
    // With ZZIP_FLAG_NAO_GRAVA not even the destination folder is created.
    EXPECT_FALSE(existe("saida"));
}

TEST(Extracao, ACCallerSeesTheSameRecords) {
    EXPECT_EQ(pvarchive_c_tamanho_info(), sizeof(ZZIP_INFO));
    // Three content records, the last without a name and one of them empty, so the callback is
    // expected to fire three times.
    grava_gz("tres.gz", registro(1, "a") + registro(3, "1") + registro(1, "b") + registro(3, "") + registro(3, "x"));
    EXPECT_EQ(pvarchive_c_lista("tres.gz"), 3);
    // A listing failure comes back negated, so -7 for a missing archive.
    EXPECT_EQ(pvarchive_c_lista("nao_existe.gz"), -ZZIP_ERRO_ABRE_ENTRADA);
}

TEST(Extracao, ContentWithoutANameIsReadAndDropped) {
    grava_gz("sem_nome.gz", registro(2, "d") + registro(3, "perdido") + registro(1, "f") + registro(3, "ok"));
    ASSERT_EQ(mkdir("saida", 0777), 0);
    ASSERT_EQ(ZZIP_unzip_arq("sem_nome.gz", "saida", 0, nullptr, nullptr), 0);
    // The nameless content is read past and not written, yet its directory "d" still receives the
    // named file that follows.
    EXPECT_EQ(nomes_em("saida/d"), std::set<std::string>{"f"});
    EXPECT_EQ(le_arquivo("saida/d/f"), "ok");
}

TEST(Extracao, MissingArchiveGives7) {
    EXPECT_EQ(ZZIP_unzip_arq("nao_existe.gz", nullptr, 0, nullptr, nullptr), ZZIP_ERRO_ABRE_ENTRADA);
    // A null archive path is answered like a missing file.
    EXPECT_EQ(ZZIP_unzip_arq(nullptr, nullptr, 0, nullptr, nullptr), ZZIP_ERRO_ABRE_ENTRADA);
}

struct CasoDanificado {
    const char *descricao;
    std::string conteudo;
    int esperado;
};

// Each case is only read. A name of 255 bytes fits its 256-byte field with the zero, 256 does not;
// a 30-byte label does not fit its 30-byte field. A cut directory gives the same code as a cut
// name, and a 4 GiB length followed by 3 bytes fails when the stream ends.
TEST(Extracao, DamagedRecordsStopWithTheirCode) {
    const CasoDanificado casos[] = {
        {"empty archive", "", 0},
        {"unknown type", registro(1, "a") + registro(4, "x"), ZZIP_ERRO_TIPO},
        {"header without mark", "Y" + registro(1, "a").substr(1), ZZIP_ERRO_MARCA},
        {"header cut short", registro(1, "a") + "Z\1\1", ZZIP_ERRO_CABECALHO_CURTO},
        {"name of 256 bytes", registro(1, std::string(256, 'n')), ZZIP_ERRO_NOME_LONGO},
        {"name of 255 bytes", registro(1, std::string(255, 'n')) + registro(3, "x"), 0},
        {"label of 30 bytes", registro(0, std::string(30, 'r')), ZZIP_ERRO_ROTULO_LONGO},
        {"directory of 256 bytes", registro(2, std::string(256, 'd')), ZZIP_ERRO_DIRETORIO_LONGO},
        {"name cut short", cabecalho(1, 10) + "abc", ZZIP_ERRO_NOME_CURTO},
        {"directory cut short", cabecalho(2, 10) + "abc", ZZIP_ERRO_NOME_CURTO},
        {"label cut short", cabecalho(0, 10) + "abc", ZZIP_ERRO_ROTULO_CURTO},
        {"content cut short", registro(1, "a") + cabecalho(3, 100) + "abc", ZZIP_ERRO_LE_COMPRIMIDO},
        {"content of 4 GiB announced", registro(1, "a") + cabecalho(3, 0xFFFFFFFFu) + "abc", ZZIP_ERRO_LE_COMPRIMIDO},
    };
    for (const CasoDanificado &caso : casos) {
        SCOPED_TRACE(caso.descricao);
        grava_gz("danificado.gz", caso.conteudo);
        EXPECT_EQ(ZZIP_unzip_arq("danificado.gz", nullptr, ZZIP_FLAG_NAO_GRAVA, nullptr, nullptr), caso.esperado);
    }
}

// Half of a real compressed archive: zlib reports the truncated stream as 11 while the content is
// being copied.
TEST(Extracao, CompressedStreamCutShortGives11) {
    cria_arquivo_zip({{"a.dat", "", "", bytes_variados(50000, 3)}});
    const std::string inteiro = le_arquivo("zzip.gz");
    grava_arquivo("cortado.gz", inteiro.substr(0, inteiro.size() / 2));
    ASSERT_EQ(mkdir("saida", 0777), 0);
    EXPECT_EQ(ZZIP_unzip_arq("cortado.gz", "saida", 0, nullptr, nullptr), ZZIP_ERRO_LE_COMPRIMIDO);
    // The file being written when the stream failed is not left behind half-written.
    EXPECT_TRUE(nomes_em("saida").empty());
}

TEST(Extracao, FilesWrittenBeforeAnErrorStay) {
    // "um" is complete before "dois" announces 50 bytes and gets only 2.
    grava_gz("parcial.gz", registro(1, "um") + registro(3, "1") + registro(1, "dois") + cabecalho(3, 50) + "22");
    ASSERT_EQ(mkdir("saida", 0777), 0);
    EXPECT_EQ(ZZIP_unzip_arq("parcial.gz", "saida", 0, nullptr, nullptr), ZZIP_ERRO_LE_COMPRIMIDO);
    // The finished file stays; the one being written when the error came is removed.
    EXPECT_EQ(nomes_em("saida"), std::set<std::string>{"um"});
}

// One escape attempt, given either as a directory record or, with no directory, in the name
// itself.
struct CasoCaminho {
    const char *caso;
    const char *diretorio;  // null: no directory record
    const char *nome;
    bool absoluto;          // the directory (or, without one, the name) is taken under the full path of area
};

void PrintTo(const CasoCaminho &caso, std::ostream *saida) { *saida << caso.caso; }

// Each archive is extracted into area/saida; whatever it holds, nothing may appear elsewhere in area.
class Travessia : public ::testing::TestWithParam<CasoCaminho> {};

// A legitimate file is written first, then the escaping record; the expected result is refusal
// with antes.txt extracted and nothing created in area, its parent or the current folder.
TEST_P(Travessia, NamesLeavingTheDestinationAreRefused) {
    const CasoCaminho &caso = GetParam();
    ASSERT_EQ(mkdir("area", 0777), 0);
    ASSERT_EQ(mkdir("area/saida", 0777), 0);
    std::string area;
    if (caso.absoluto) {
        char atual[4096];
        ASSERT_NE(getcwd(atual, sizeof atual), nullptr);
        area = std::string(atual) + "/area/";
    }
    std::string conteudo = registro(1, "antes.txt") + registro(3, "ok");
    if (caso.diretorio != nullptr) conteudo += registro(2, area + caso.diretorio);
    // Without a directory record the area prefix goes on the name, making the name itself absolute
    // when absoluto is set.
    conteudo += registro(1, (caso.diretorio == nullptr ? area : "") + caso.nome) + registro(3, "invasor");
    grava_gz("area/travessia.gz", conteudo);

    EXPECT_EQ(ZZIP_unzip_arq("area/travessia.gz", "area/saida", 0, nullptr, nullptr), ZZIP_ERRO_CAMINHO_INSEGURO);
    EXPECT_EQ(nomes_em("area"), (std::set<std::string>{"saida", "travessia.gz"}));
    EXPECT_EQ(nomes_em("area/saida"), std::set<std::string>{"antes.txt"});
    EXPECT_EQ(nomes_em("."), std::set<std::string>{"area"});
}

// Each case's own text becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Extracao, Travessia,
                         ::testing::Values(CasoCaminho{"ParentDirectory", "..", "fora.txt", false},
                                           CasoCaminho{"DirectoryUnderParent", "../fora", "x.txt", false},
                                           CasoCaminho{"DirectoryClimbingBack", "sub/../../fora", "x.txt", false},
                                           CasoCaminho{"NameUnderParent", nullptr, "../x.txt", false},
                                           CasoCaminho{"NameClimbingFromDirectory", "sub", "../../x.txt", false},
                                           CasoCaminho{"NameDotDot", "d", "..", false},
                                           CasoCaminho{"AbsoluteDirectory", "fora", "x.txt", true},
                                           CasoCaminho{"AbsoluteName", nullptr, "fora.txt", true}),
                         [](const ::testing::TestParamInfo<CasoCaminho> &info) { return info.param.caso; });

// Only a whole ".." component climbs, so "x..y", ".oculto", "a..b" and "..." are ordinary names.
TEST(Extracao, DotsInsideNamesAreOrdinaryCharacters) {
    grava_gz("pontos.gz", registro(2, "x..y/.oculto") + registro(1, "a..b") + registro(3, "1") + registro(1, "...") +
                              registro(3, "2"));
    ASSERT_EQ(mkdir("saida", 0777), 0);
    ASSERT_EQ(ZZIP_unzip_arq("pontos.gz", "saida", 0, nullptr, nullptr), 0);
    EXPECT_EQ(le_arquivo("saida/x..y/.oculto/a..b"), "1");
    EXPECT_EQ(le_arquivo("saida/x..y/.oculto/..."), "2");
}

// A regular file where a folder is needed gives 22; a folder where the output file should go gives
// 9.
TEST(Extracao, OutputThatCannotBeCreatedGives9Or22) {
    grava_arquivo("ocupado", "um arquivo onde deveria haver uma pasta");
    grava_gz("a.gz", registro(2, "ocupado/sub") + registro(1, "f") + registro(3, "x"));
    EXPECT_EQ(ZZIP_unzip_arq("a.gz", nullptr, 0, nullptr, nullptr), ZZIP_ERRO_CRIA_DIRETORIO);
    ASSERT_EQ(mkdir("pasta", 0777), 0);
    grava_gz("c.gz", registro(1, "pasta") + registro(3, "x"));
    EXPECT_EQ(ZZIP_unzip_arq("c.gz", nullptr, 0, nullptr, nullptr), ZZIP_ERRO_CRIA_SAIDA);
}

}  // namespace
