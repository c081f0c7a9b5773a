// Tests that libpvvalue4, libpvvalue and libpvformat edit with one format record. This program runs with
// libpvvalue preloaded, so the record names of libpvvalue serve the process.
#include "pvvalue4.h"

#include "pvformat.h"
#include "pvtest_valor.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

using pvtest::grava;
using pvtest::unidades;

namespace {

using Zformdef_t = ZFORMDEF *(*)(ZFORMDEF *);

// Returns the Zformdef exported by the named library only if that library is already in the
// process, because RTLD_NOLOAD never loads it. Otherwise it returns nullptr, as it also does when
// the symbol is missing. The dlclose only drops the reference this dlopen took, so the library
// stays loaded and the pointer stays usable.
Zformdef_t zformdef_de(const char *biblioteca) {
    void *h = dlopen(biblioteca, RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr) return nullptr;
    auto f = reinterpret_cast<Zformdef_t>(dlsym(h, "Zformdef"));
    dlclose(h);
    return f;
}

// The two libraries export distinct Zformdef functions, yet both return the same record when
// called with nullptr. dladdr then places that record inside libpvvalue, the library preloaded
// into this process.
TEST(SharedRecord, TheLibraryLoadedFirstProvidesTheRecord) {
    const Zformdef_t do_valor = zformdef_de("libpvvalue.so.rh9");
    const Zformdef_t do_formato = zformdef_de("libpvformat.so.rh9");
    ASSERT_NE(do_valor, nullptr);
    ASSERT_NE(do_formato, nullptr);
    ASSERT_NE(do_valor, do_formato);
    ZFORMDEF *padrao = do_formato(nullptr);
    EXPECT_EQ(do_valor(nullptr), padrao);
    Dl_info info{};
    ASSERT_NE(dladdr(padrao, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libpvvalue.so"), std::string::npos) << info.dli_fname;
}

// A record installed through libpvformat's Zformdef changes the edits of VALOR4M, VALOR and the
// protected double alike. A later nullptr call through libpvvalue's Zformdef brings back ','
// decimals, '.' thousands and '*' protection for all of them.
TEST(SharedRecord, EditsOfAllThreeLibrariesFollowOneRecord) {
    // Copies the active record so that every field not set below keeps its current value.
    ZFORMDEF outro = *Zformdef(nullptr);
    outro.sep_decimal = '.';
    outro.sep_milhar = '_';
    outro.car_protecao = '$';
    zformdef_de("libpvformat.so.rh9")(&outro);

    VALOR4M v4;
    VALOR4M_atov(v4, "1234.5");
    VALOR v;
    VALOR4M_para_VALORM(v, v4);
    const double d = 1234.5;
    char a[64], b[64];
    EXPECT_STREQ(VALOR4M_edit_casas(a, v4, 2), "1_234.50");
    EXPECT_STREQ(_VALOR_edita(b, v), "1_234.50");
    EXPECT_STREQ(_Zedprot(&d), "$1_234.50");

    zformdef_de("libpvvalue.so.rh9")(nullptr);
    EXPECT_STREQ(VALOR4M_edit_casas(a, v4, 2), "1.234,50");
    EXPECT_STREQ(_Zedprot(&d), "*1.234,50");
}

}  // namespace
