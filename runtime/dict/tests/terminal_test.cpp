// End to end: a terminal's start-up parameter file read into a dictionary, its layered configuration files,
// a scrambled password saved and read back, and the closing moments of a day stored across a month and a
// year end with the clock held still by libfaketime.
#include "pvargs.h"
#include "pvclock.h"
#include "pvdict.h"

#include <gtest/gtest.h>

#include "arquivos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using pvdict_teste::grava;
using pvdict_teste::le;

// Holds the clock still at a local time "YYYY-MM-DD HH:MM:SS" (the test runner points libfaketime at
// faketime.rc in the working folder).
void fixa_relogio(const char *quando) { grava("faketime.rc", std::string(quando) + "\n"); }

int adiciona_parametro(char *palavra, void *dic, void *, int) {
    return ZDIC_trata_linha(static_cast<ZDIC *>(dic), palavra, '=');
}

int numero(ZDIC *d, const char *chave) {
    const char *valor = ZDIC_recupera(d, chave);
    return valor != nullptr ? std::atoi(valor) : -1;
}

class Terminal : public ::testing::Test {
protected:
    void TearDown() override {
        std::remove("faketime.rc");
        ZDIC_destroi(parametros_);
        ZDIC_destroi(config_);
    }

    ZDIC *parametros_ = ZDIC_constroi();
    ZDIC *config_ = nullptr;
};

TEST_F(Terminal, ParametersLayersScrambledPasswordAndClosingMoments) {
    // Start-up parameters: which store, group and machine this terminal is, and its files' prefix.
    grava("PARAM.CFG",
          "REM parametros de partida do terminal\n"
          "LOJA=03 GRUPO=01\tMAQUINA=07\n"
          "PREFIXO=PDV SUFIXO=.CFG\n");
    ASSERT_EQ(TRATARG_le_arquivo(0, "PARAM.CFG", "REM", adiciona_parametro, parametros_, nullptr), 0);
    ASSERT_EQ(ZDIC_tam(parametros_), 5);
    const int loja = numero(parametros_, "LOJA");
    const int grupo = numero(parametros_, "GRUPO");
    const int maquina = numero(parametros_, "MAQUINA");
    const std::string prefixo = ZDIC_recupera(parametros_, "PREFIXO");
    const std::string sufixo = ZDIC_recupera(parametros_, "SUFIXO");
    ASSERT_EQ(loja, 3);

    // Common settings, then the store's, the group's and the machine's, each overriding the ones before.
    grava(prefixo + "0000" + sufixo, "porta=1\nvelocidade=9600\nimpressora=comum\nlogo=comum\n");
    grava(prefixo + "0300" + sufixo, "velocidade=19200\nimpressora=loja\nlogo=loja\n");
    grava(prefixo + "0301" + sufixo, "impressora=grupo\nlogo=grupo\n");
    grava(prefixo + "0307" + sufixo, "logo=maquina\n");
    config_ = ZDIC_cria_lendo_cfg(ZDIC_OPC_SEM_CAIXA, prefixo.c_str(), sufixo.c_str(), loja, maquina, grupo);
    ASSERT_NE(config_, nullptr);
    EXPECT_STREQ(ZDIC_recupera(config_, "PORTA"), "1");
    EXPECT_STREQ(ZDIC_recupera(config_, "velocidade"), "19200");
    EXPECT_STREQ(ZDIC_recupera(config_, "impressora"), "grupo");
    EXPECT_STREQ(ZDIC_recupera(config_, "logo"), "maquina");

    // The machine's password and the closing moments of two days go into the machine's own file.
    const char *senha = "Caixa#07 da loja 3";
    ASSERT_NE(ZDIC_cript_guarda(config_, "senha_supervisor", senha), 0);

    fixa_relogio("2026-12-31 23:59:58");
    unsigned char data[BIOSRTC_TAMANHO_DATA];
    BIOSRTC_le(data);
    const unsigned char fim_de_ano[] = {0x31, 0x12, 0x26, 0x23, 0x59, 0x58};
    ASSERT_EQ(std::memcmp(data, fim_de_ano, sizeof fim_de_ano), 0) << "is libfaketime preloaded?";
    ASSERT_NE(ZDIC_guarda(config_, "fechamento_anterior", std::to_string(BIOSRTC_instante()).c_str()), 0);

    fixa_relogio("2027-01-01 00:00:03");
    BIOSRTC_le(data);
    const unsigned char ano_novo[] = {0x01, 0x01, 0x27, 0x00, 0x00, 0x03};
    EXPECT_EQ(std::memcmp(data, ano_novo, sizeof ano_novo), 0);
    ASSERT_NE(ZDIC_guarda(config_, "fechamento", std::to_string(BIOSRTC_calc_momento(data)).c_str()), 0);

    const std::string arquivo_maquina = prefixo + "0307" + sufixo;
    ASSERT_EQ(ZDIC_salva_em_arquivo(config_, arquivo_maquina.c_str()), 7);
    const std::string salvo = le(arquivo_maquina);
    EXPECT_EQ(salvo.find("Caixa#07"), std::string::npos);
    EXPECT_NE(salvo.find("senha_supervisor_cript=A"), std::string::npos);

    // Read again from the layers: the saved machine file now carries everything, password included.
    ZDIC *lido = ZDIC_cria_lendo_cfg(ZDIC_OPC_SEM_CAIXA, prefixo.c_str(), sufixo.c_str(), loja, maquina, grupo);
    ASSERT_NE(lido, nullptr);
    EXPECT_STREQ(ZDIC_cript_recupera(lido, "SENHA_SUPERVISOR"), senha);
    EXPECT_STREQ(ZDIC_recupera(lido, "logo"), "maquina");
    const unsigned long anterior = std::strtoul(ZDIC_recupera(lido, "fechamento_anterior"), nullptr, 10);
    const unsigned long fechamento = std::strtoul(ZDIC_recupera(lido, "fechamento"), nullptr, 10);
    EXPECT_EQ(fechamento - anterior, 5u);  // across the year end
    ZDIC_destroi(lido);

    // Across a month end: the last second of January to the first of February.
    fixa_relogio("2027-01-31 23:59:59");
    const uint32_t janeiro = BIOSRTC_instante();
    fixa_relogio("2027-02-01 00:00:01");
    BIOSRTC_le(data);
    const unsigned char fevereiro[] = {0x01, 0x02, 0x27, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(data, fevereiro, sizeof fevereiro), 0);
    EXPECT_EQ(BIOSRTC_instante() - janeiro, 2u);
    EXPECT_EQ(BIOSRTC_calc_momento(data) - janeiro, 2u);
    EXPECT_EQ(janeiro - static_cast<uint32_t>(fechamento), 30u * 86400u + 23u * 3600u + 59u * 60u + 56u);
}

}  // namespace
