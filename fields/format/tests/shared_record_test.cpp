// Tests that libpvformat and libpvvalue, loaded together, edit with one active format record: the one that
// the library loaded first defines. This program loads libpvformat first.
#include "pvformat.h"

#include "registro.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Zformdef_t = ZFORMDEF *(*)(ZFORMDEF *);

// Each library's own definition of a name, whether or not it is the one the process uses.
class DuasBibliotecas : public ::testing::Test {
protected:
    // RTLD_NOLOAD returns a handle only for a library already in the process and loads nothing, so
    // both libraries must already be linked in.
    void SetUp() override {
        formato_ = dlopen("libpvformat.so.rh9", RTLD_LAZY | RTLD_NOLOAD);
        valor_ = dlopen("libpvvalue.so.rh9", RTLD_LAZY | RTLD_NOLOAD);
        ASSERT_NE(formato_, nullptr);
        ASSERT_NE(valor_, nullptr);
    }
    // The default record is made active again before the references taken in SetUp are dropped.
    void TearDown() override {
        Zformdef(nullptr);
        if (formato_) dlclose(formato_);
        if (valor_) dlclose(valor_);
    }
    void *de(void *biblioteca, const char *nome) { return dlsym(biblioteca, nome); }
    Zformdef_t zformdef_de(void *biblioteca) { return reinterpret_cast<Zformdef_t>(de(biblioteca, "Zformdef")); }

    void *formato_ = nullptr;
    void *valor_ = nullptr;
};

// Each name is found through both handles, at two different addresses.
TEST_F(DuasBibliotecas, BothDefineTheRecordNames) {
    for (const char *nome : {"ZZdefform", "_ptrformato", "Zformdef"}) {
        EXPECT_NE(de(formato_, nome), nullptr) << nome;
        EXPECT_NE(de(valor_, nome), nullptr) << nome;
        EXPECT_NE(de(formato_, nome), de(valor_, nome)) << nome;
    }
}

// Both libraries' Zformdef return the same default record. It lies in libpvformat, the library
// loaded first, and it is that library's own ZZdefform.
TEST_F(DuasBibliotecas, TheLibraryLoadedFirstProvidesTheDefaultRecord) {
    ZFORMDEF *padrao_formato = zformdef_de(formato_)(nullptr);
    ZFORMDEF *padrao_valor = zformdef_de(valor_)(nullptr);
    EXPECT_EQ(padrao_formato, padrao_valor);
    Dl_info info{};
    ASSERT_NE(dladdr(padrao_formato, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libpvformat.so"), std::string::npos) << info.dli_fname;
    EXPECT_EQ(padrao_formato, de(formato_, "ZZdefform"));
}

// A record made active through either library's Zformdef changes the edits of both. _Zedmasc shows
// the record's three float decimals, while the other edits keep their two.
TEST_F(DuasBibliotecas, ARecordSetThroughEitherLibraryServesBoth) {
    ZFORMDEF proprio = registro_suico();
    VALOR v;
    _VALOR_atov(v, "-1234.5");
    char out[64];

    zformdef_de(valor_)(&proprio);
    EXPECT_STREQ(Zformdoub(out, "-1234.50"), "1'234.50- CHF");
    EXPECT_STREQ(_VALOR_edita(out, v), "1'234.50- CHF");

    zformdef_de(valor_)(nullptr);
    zformdef_de(formato_)(&proprio);
    EXPECT_STREQ(_VALOR_edita(out, v), "1'234.50- CHF");
    const double d = 1234.5;
    EXPECT_STREQ(_Zedmasc(&d), "1'234.500 CHF");

    zformdef_de(formato_)(nullptr);
    EXPECT_STREQ(_VALOR_edita(out, v), "-1.234,50");
    EXPECT_STREQ(_Zedmasc(&d), "1.234,50");
}

// Changing the default record through the pointer changes the edits of both libraries. The record
// is restored at the end so that later tests see the usual default.
TEST_F(DuasBibliotecas, AChangeToTheServingDefaultRecordReachesBoth) {
    ZFORMDEF *padrao = Zformdef(nullptr);
    const ZFORMDEF antes = *padrao;
    padrao->sep_decimal = '.';
    padrao->sep_milhar = ' ';
    VALOR v;
    _VALOR_atov(v, "1234567.8");
    char out[64];
    EXPECT_STREQ(_VALOR_edita(out, v), "1 234 567.80");
    EXPECT_STREQ(Zformdoub(out, "1234567.80"), "1 234 567.80");

    // The other library's own default record is not used by anyone.
    auto *nao_usado = static_cast<ZFORMDEF *>(de(valor_, "ZZdefform"));
    // Changing libpvvalue's own ZZdefform leaves Zformdoub's edit as it was, and its value is put
    // back afterwards.
    nao_usado->sep_decimal = 'X';
    EXPECT_STREQ(Zformdoub(out, "1.5"), "1.5");
    nao_usado->sep_decimal = ',';
    *padrao = antes;
}

}  // namespace
