// Device tables and the discovery of USB-serial adapters over the test's device tree: which ports match,
// the numbering rule, texts cut to their fields, and ids that no shell ever sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvusb.h"

// Defined in the C test source, compiled as C, so calling it checks that the header and its
// functions link from a C caller: it returns 1 only when the add, the read and the free all
// worked.
extern "C" int pvusb_c_tabela(char *porta, int tamanho);

namespace {

// One found entry as three strings, compared field by field so that ElementsAre can match whole
// entries.
struct Achado {
    std::string porta, vendor, product;
    bool operator==(const Achado &o) const { return porta == o.porta && vendor == o.vendor && product == o.product; }
};

// gtest calls this overload to print an Achado in a failure message, as "porta|vendor|product".
void PrintTo(const Achado &a, std::ostream *os) { *os << a.porta << "|" << a.vendor << "|" << a.product; }

// Reads every entry back through the public getters, passing each field's full width (32 for the
// port, 8 for the ids), so the buffers need 33 and 9 bytes; 40 and 16 leave room to spare.
std::vector<Achado> achados(MRVUSB_TABELA *t) {
    std::vector<Achado> v;
    for (int i = 0; i < MRVUSB_quantos_na_tabela(t); ++i) {
        char p[40], vd[16], pd[16];
        EXPECT_EQ(MRVUSB_pegou_porta(t, i, p, 32), 1);
        EXPECT_EQ(MRVUSB_pegou_idVendor(t, i, vd, 8), 1);
        EXPECT_EQ(MRVUSB_pegou_idProduct(t, i, pd, 8), 1);
        v.push_back({p, vd, pd});
    }
    return v;
}

// Each test gets a fresh wanted table (procurados_) and a fresh found table (achados_).
class Descoberta : public ::testing::Test {
  protected:
    // The member initializers below run before SetUp, so SetUp can check that both tables exist.
    // TearDown runs even after a failed ASSERT here, and destroying NULL does nothing.
    void SetUp() override {
        ASSERT_TRUE(pvbancada::ativa());
        pvbancada::arvore_usb();
        ASSERT_NE(procurados_, nullptr);
        ASSERT_NE(achados_, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(MRVUSB_destroi(procurados_), nullptr);
        EXPECT_EQ(MRVUSB_destroi(achados_), nullptr);
    }
    int escaneia() { return MRVUSB_escaneia_dispositivos(procurados_, achados_); }
    MRVUSB_TABELA *procurados_ = MRVUSB_cria();
    MRVUSB_TABELA *achados_ = MRVUSB_cria();
};

// Only ttyUSB1 carries 067b/2303, so one entry is found, and the return is 1 because one entry is
// wanted.
TEST_F(Descoberta, AchaOAdaptadorPelaSuaIdentificacao) {
    pvbancada::dispositivo_usb(0, "0403", "6001");
    pvbancada::dispositivo_usb(1, "067b", "2303");
    ASSERT_EQ(MRVUSB_adiciona_dispositivo(procurados_, "067b", "2303", nullptr), 1);
    EXPECT_EQ(escaneia(), 1);
    EXPECT_THAT(achados(achados_), ::testing::ElementsAre(Achado{"/dev/ttyUSB1", "067b", "2303"}));
}

// Each wanted entry in order, and one device that matches two entries is found twice; the root hub's own
// ids are an ancestor's too.
TEST_F(Descoberta, CadaProcuradoEmOrdem) {
    // Trace: 0403/6001 finds ttyUSB1, and 067b/2303 finds ttyUSB0 and ttyUSB2. 1d6b/2303 finds the
    // same two, with the vendor taken from the root hub and the product from the device. 067b/6001
    // finds nothing. The return is 4, the wanted count, not the 5 entries found.
    pvbancada::dispositivo_usb(0, "067b", "2303");
    pvbancada::dispositivo_usb(1, "0403", "6001");
    pvbancada::dispositivo_usb(2, "067b", "2303");
    MRVUSB_adiciona_dispositivo(procurados_, "0403", "6001", nullptr);
    MRVUSB_adiciona_dispositivo(procurados_, "067b", "2303", nullptr);
    MRVUSB_adiciona_dispositivo(procurados_, "1d6b", "2303", nullptr);
    MRVUSB_adiciona_dispositivo(procurados_, "067b", "6001", nullptr);
    EXPECT_EQ(escaneia(), 4);
    EXPECT_THAT(achados(achados_),
                ::testing::ElementsAre(Achado{"/dev/ttyUSB1", "0403", "6001"}, Achado{"/dev/ttyUSB0", "067b", "2303"},
                                       Achado{"/dev/ttyUSB2", "067b", "2303"}, Achado{"/dev/ttyUSB0", "1d6b", "2303"},
                                       Achado{"/dev/ttyUSB2", "1d6b", "2303"}));
}

// With no /dev/ttyUSB entry the scan returns 0 before the found table is touched, so its earlier
// entry is all that remains.
TEST_F(Descoberta, SemDispositivoNadaMuda) {
    MRVUSB_adiciona_dispositivo(procurados_, "067b", "2303", nullptr);
    MRVUSB_adiciona_dispositivo(achados_, "aaaa", "bbbb", "/dev/ttyS0");
    EXPECT_EQ(escaneia(), 0);
    EXPECT_THAT(achados(achados_), ::testing::ElementsAre(Achado{"/dev/ttyS0", "aaaa", "bbbb"}));
}

// The devices are taken as numbered 0 to N - 1: with ttyUSB1 alone, only ttyUSB0 is tried.
TEST_F(Descoberta, NumeracaoDe0AN) {
    // One ttyUSB name gives N = 1, so only ttyUSB0 is tried, and it has no /sys node.
    pvbancada::dispositivo_usb(1, "067b", "2303");
    MRVUSB_adiciona_dispositivo(procurados_, "067b", "2303", nullptr);
    EXPECT_EQ(escaneia(), 1);
    EXPECT_EQ(MRVUSB_quantos_na_tabela(achados_), 0);
    // A device file without a node under /sys matches nothing either.
    pvbancada::entrada_dev("ttyUSB0");
    // Now three names give N = 3, so ttyUSB0, 1 and 2 are tried. ttyUSB0 and ttyUSB2 have no node,
    // ttyUSB1 matches, and ttyUSB7 is above the range, so it is never tried.
    pvbancada::entrada_dev("ttyUSB7");
    EXPECT_EQ(escaneia(), 1);
    EXPECT_THAT(achados(achados_), ::testing::ElementsAre(Achado{"/dev/ttyUSB1", "067b", "2303"}));
}

// Ids are compared as texts: shell or pattern characters match nothing, and nothing is run.
TEST_F(Descoberta, IdsComTextoDeShellNaoCasamNemRodam) {
    pvbancada::dispositivo_usb(0, "067b", "2303");
    // Each entry differs from the real vendor text, by a truncated field ("067") or extra
    // characters, so none can be equal.
    const char *ids[] = {"067b\"; touch x; \"", "$(touch x)", "`touch x`", "06.b", "067b' '", "067"};
    for (const char *id : ids) MRVUSB_adiciona_dispositivo(procurados_, id, "2303", nullptr);
    MRVUSB_adiciona_dispositivo(procurados_, "067b", "2303|touch x", nullptr);
    EXPECT_EQ(escaneia(), 7);
    EXPECT_EQ(MRVUSB_quantos_na_tabela(achados_), 0);
    struct stat st;
    // A stat failure means no file x was made in the working folder.
    EXPECT_NE(stat("x", &st), 0);
}

TEST(Tabela, TextosCortadosELeituras) {
    MRVUSB_TABELA *t = MRVUSB_cria();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(MRVUSB_quantos_na_tabela(t), 0);
    EXPECT_EQ(MRVUSB_quantos_na_tabela(nullptr), 0);
    // "0123456789" is cut to 8 characters, "01234567", and the NULL product leaves its field
    // empty.
    ASSERT_EQ(MRVUSB_adiciona_dispositivo(t, "0123456789", nullptr, "/dev/ttyUSB0"), 1);
    // 40 characters are cut to the 32 the port field holds.
    ASSERT_EQ(MRVUSB_adiciona_dispositivo(t, nullptr, "abcd", std::string(40, 'p').c_str()), 1);
    EXPECT_EQ(t->dispositivos[0].idVendor, std::string("01234567"));
    EXPECT_EQ(t->dispositivos[0].idProduct, std::string());
    EXPECT_EQ(t->dispositivos[1].porta, std::string(32, 'p'));

    char b[8];
    std::memset(b, 'z', sizeof b);
    EXPECT_EQ(MRVUSB_pegou_porta(t, 0, b, 5), 1);
    // With tamanho 5, "/dev/ttyUSB0" gives "/dev/" and then a NUL at b[5].
    EXPECT_EQ(std::string(b, 6), std::string("/dev/\0", 6));
    const struct {
        int indice;
    } fora[] = {{-1}, {2}, {100}};
    for (const auto &k : fora) {
        std::memset(b, 'z', sizeof b);
        EXPECT_EQ(MRVUSB_pegou_porta(t, k.indice, b, 5), 0);
        EXPECT_EQ(MRVUSB_pegou_idVendor(t, k.indice, b, 5), 0);
        EXPECT_EQ(MRVUSB_pegou_idProduct(t, k.indice, b, 5), 0);
        EXPECT_EQ(std::string(b, sizeof b), std::string(8, 'z'));
    }
    // "abcd" with tamanho 7: four characters are copied, with NUL at b[4] and at b[7].
    EXPECT_EQ(MRVUSB_pegou_idProduct(t, 1, b, 7), 1);
    EXPECT_EQ(std::string(b), "abcd");
    EXPECT_EQ(MRVUSB_destroi(t), nullptr);
    EXPECT_EQ(MRVUSB_destroi(nullptr), nullptr);
    char porta[8];
    EXPECT_EQ(pvusb_c_tabela(porta, 7), 1);
    // Seven characters of "/dev/ttyUSB0" are "/dev/tt".
    EXPECT_EQ(std::string(porta), "/dev/tt");
}

}  // namespace
