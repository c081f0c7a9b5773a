// Test fixture of the keyboard entry libraries: the library's own window table, drawing on into the test's
// screen, key tables that read as text, a fresh script, and a check that no entry ran past its script.
#ifndef PVTEST_ENTRADA_H
#define PVTEST_ENTRADA_H

#include "pventry.h"
#include "pvtest_teclado.h"
#include "pvtest_tela.h"

#include <gtest/gtest.h>

namespace pvtest {

// Makes a format record with its own echo character the active one for a scope.
class EcoAtivo {
public:
    explicit EcoAtivo(char eco) : anterior_(_ptrformato), registro_(*Zformdef(nullptr)) {
        registro_.car_eco = eco;
        Zformdef(&registro_);
    }
    ~EcoAtivo() { Zformdef(anterior_); }
    EcoAtivo(const EcoAtivo &) = delete;
    EcoAtivo &operator=(const EcoAtivo &) = delete;

private:
    ZFORMDEF *anterior_;
    ZFORMDEF registro_;
};

class Entrada : public ::testing::Test {
protected:
    void SetUp() override {
        TECLADO_zera();
        tela() = Tela{};
        inicia_SINT();
        Zsaida(1, ZSAIDA_DESENHA);
        for (int i = 0; i < 4; ++i) {
            _ZZsaida(i, ZSAIDA_DESENHA, exibe);
            ZZnumer(i, kDigitos);
            ZZespec(i, kEspeciais);
            ZZalfa(i, kCaracteres.codigos);
        }
        eco_ = ZZdefform.car_eco;
    }
    void TearDown() override {
        ZZdefform.car_eco = eco_;
        if (!permite_excesso_) {
            EXPECT_EQ(TECLADO_excessos(), 0) << "an entry read past its script";
        }
    }
    static void teclas(const char *texto) { TECLADO_texto(texto); }

    bool permite_excesso_ = false;

private:
    char eco_ = 0;
};

}  // namespace pvtest

#endif  // PVTEST_ENTRADA_H
