// The interactive dialogue: automatic steps, what returns to the application, the step traces, the lengths
// carried as 16 bits, buffers filled to their capacity, the finish, and the inactive mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using teftest::passo;

// Runs a scripted CliSiTef through the start, continue and finish calls and checks what comes back
// to the application, the step trace lines, the 16-bit lengths, buffer filling and the inactive
// mode. The Dialogo fixture configures and prepares the document once. Each test scripts the steps
// with CLISIM_roteiro, then drives the dialogue through inicia and responde and reads back the
// simulator's journal and the log. g_esperas counts the calls of espera, the hook installed with
// ZCLISTF_programa_escalador.
int g_esperas = 0;
void espera() { ++g_esperas; }

class Dialogo : public ::testing::Test {
protected:
    void SetUp() override {
        teftest::configura();
        ZCLISTF_prepara_informacoes(&doc, "123", "20240101", "101500");
    }
    // Function 3 with the value "100,00" is used by most tests in this fixture.
    int inicia(const char *adicionais = "") {
        return ZCLISTF_inicia_funcao(info.get(), 3, "100,00", &doc, "OP1", adicionais);
    }
    // Leaves the answer in the buffer and steps on.
    int responde(const char *resposta, int continua = 0) {
        std::strcpy(info->buffer.texto, resposta);
        return ZCLISTF_continua_funcao(info.get(), continua);
    }
    teftest::Info info;
    ZCLISTF_informacoes doc;
};

TEST_F(Dialogo, ComandosQuatroEQuatorzeSeguemSozinhos) {
    const CLISIM_PASSO passos[] = {passo(4, -1, 0, 0, "primeiro"), passo(14, -1, 0, 0, ""),
                                   passo(4, -1, 0, 0, "segundo"), passo(21, 2, 1, 2, "1:A;2:B")};
    // Commands 4 and 14 never return to the application. Each of the three gives one call of the
    // waiting hook and one continue call, and the fourth continue call brings command 21.
    // texto_mantido keeps the last command-4 text.
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 4, 0);
    ZCLISTF_programa_escalador(espera);
    EXPECT_EQ(inicia(), ZCLISTF_CONTINUA);
    EXPECT_EQ(info->comando, 21);
    EXPECT_EQ(info->tipo_campo, 2);
    EXPECT_EQ(info->tam_minimo, 1);
    EXPECT_EQ(info->tam_maximo, 2);
    EXPECT_STREQ(info->texto_mantido.texto, "segundo");
    EXPECT_EQ(g_esperas, 3);
    EXPECT_EQ(CLISIM_chamadas("ContinuaFuncaoSiTefInterativo"), 4);
    // The application's answer reaches CliSiTef; the kept text survives what follows.
    EXPECT_EQ(responde("2"), 0);
    // The fifth continue call carries the answer with the buffer's capacity, 256, and the kept
    // text is unchanged after it.
    EXPECT_STREQ(CLISIM_chamada("ContinuaFuncaoSiTefInterativo", 5),
                 "ContinuaFuncaoSiTefInterativo(21,2,1,2,\"2\",256,0)=0");
    EXPECT_STREQ(info->texto_mantido.texto, "segundo");
}

// The steps of one payment dialogue, traced at options 1 and 3 (the second adds the command-23 lines).
TEST_F(Dialogo, RastrosDosPassos) {
    // Both passes stop at command 23, but only option 3 writes its "@23" and ">23" lines.
    for (int opcoes : {1, 3}) {
        SCOPED_TRACE(opcoes);
        info->buffer.texto[0] = '\0';
        const CLISIM_PASSO passos[] = {passo(4, -1, 0, 0, "TITULO"), passo(14, -1, 0, 0, ""),
                                       passo(23, -1, 0, 0, ""), passo(21, 2, 1, 2, "1:Credito;2:Debito", "1"),
                                       passo(0, 170, 0, 0, "1234")};
        CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 5, 0);
        ZCLISTF_log_muda_opcoes(opcoes);
        EXPECT_EQ(inicia(), ZCLISTF_CONTINUA);
        EXPECT_EQ(info->comando, 23);
        EXPECT_EQ(ZCLISTF_continua_funcao(info.get(), 0), ZCLISTF_CONTINUA);
        EXPECT_EQ(responde("1"), ZCLISTF_CONTINUA);
        EXPECT_EQ(info->comando, 0);
        EXPECT_EQ(ZCLISTF_continua_funcao(info.get(), 0), 0);
        ZCLISTF_finaliza_funcao(info.get(), 1, &doc, nullptr);
        ZCLISTF_log_muda_opcoes(0);
    }
    // In each pass, every step received ("@", or "!" for the command-0 field of type 170) is
    // followed by the ">" line of the continue call with the buffer text, and "#0." closes the
    // loop.
    std::vector<std::string> uma = {
        "inicia(3,\"100,00\",\"123\",\"20240101\",\"101500\",\"OP1\",\"\")...",
        "IniciaFuncaoSiTefInterativo()=10000.",
        ">0,0,0,0,f0.",
        "@4[TITULO]",
        ">4[TITULO]",
        "@14",
        ">14",
        "@21,2,1,2[1:Credito;2:Debito]",
        ">21,2,1,2,f0.[1]",
        "!170[1234]",
        ">0,170,0,0,f0.[1234]",
        "#0.",
        "finaliza(1,\"123\",\"20240101\",\"101500\",NULL)...[1234]",
        "FinalizaTransacaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\")...",
        "FinalizaTransacaoSiTefInterativo().",
    };
    std::vector<std::string> esperadas = {"ZCLISTF 1.10.2"};
    esperadas.insert(esperadas.end(), uma.begin(), uma.end());
    // Index 7 is just after ">14", where option 3 adds the command-23 pair.
    uma.insert(uma.begin() + 7, {"@23", ">23"});
    esperadas.insert(esperadas.end(), uma.begin(), uma.end());
    EXPECT_THAT(teftest::linhas_do_log(), ElementsAreArray(esperadas));
}

TEST_F(Dialogo, ComprimentosEm16Bits) {
    // A maximum of 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    const CLISIM_PASSO passos[] = {passo(30, 146, -1, 70000, "VALOR"), passo(30, 146, 1, 12, "VALOR")};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 2, 0);
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    EXPECT_EQ(inicia(), ZCLISTF_CONTINUA);
    // Back sign-extended: -1 stays -1, 70000 arrives as 4464.
    EXPECT_EQ(info->tam_minimo, -1);
    EXPECT_EQ(info->tam_maximo, 4464);
    // A wider value written back by the application is still sent as 4464.
    info->tam_maximo = 70000;
    EXPECT_EQ(responde("5"), ZCLISTF_CONTINUA);
    EXPECT_STREQ(CLISIM_chamada("ContinuaFuncaoSiTefInterativo", 2),
                 "ContinuaFuncaoSiTefInterativo(30,146,-1,4464,\"5\",256,0)=10000");
    const auto linhas = teftest::linhas_do_log();
    // The trace shows the minimum -1 printed unsigned, as 4294967295.
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "@30,146,4294967295,4464[VALOR]"), linhas.end());
}

TEST_F(Dialogo, BufferCheioAteACapacidade) {
    teftest::Info pequeno(8);
    // With a capacity of 8, CLISIM_ENCHE writes seven characters and the NUL. CLISIM_ENCHE_SEM_NUL
    // fills all eight bytes, so the text is cut to seven and tamanho stays 8.
    const CLISIM_PASSO passos[] = {passo(30, 1, 1, 8, "abc", nullptr, CLISIM_ENCHE),
                                   passo(30, 1, 1, 8, "xyz", nullptr, CLISIM_ENCHE_SEM_NUL)};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 2, 0);
    EXPECT_EQ(ZCLISTF_inicia_funcao(pequeno.get(), 3, "1", &doc, "", ""), ZCLISTF_CONTINUA);
    EXPECT_STREQ(pequeno->buffer.texto, "abcabca");
    EXPECT_EQ(pequeno->buffer.tamanho, 8);
    // Without its NUL the text is cut to what the block holds with one.
    EXPECT_EQ(ZCLISTF_continua_funcao(pequeno.get(), 0), ZCLISTF_CONTINUA);
    EXPECT_STREQ(pequeno->buffer.texto, "xyzxyzx");
    EXPECT_EQ(pequeno->buffer.tamanho, 8);
}

TEST_F(Dialogo, BufferSemTamanhoRecebeUmByte) {
    ZCLISTF_info sem;
    ZCLISTF_info_cria(&sem);
    const CLISIM_PASSO passos[] = {passo(22, -1, 0, 0, "Retire o cartao")};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 1, 0);
    // An info with no buffer allocated gets a one-byte buffer, so the continue call is sent an
    // empty text with capacity 1.
    EXPECT_EQ(ZCLISTF_inicia_funcao(&sem, 3, "1", &doc, "", ""), ZCLISTF_CONTINUA);
    EXPECT_EQ(sem.buffer.capacidade, 1);
    EXPECT_STREQ(sem.buffer.texto, "");
    EXPECT_STREQ(CLISIM_chamada("ContinuaFuncaoSiTefInterativo", 1),
                 "ContinuaFuncaoSiTefInterativo(0,0,0,0,\"\",1,0)=10000");
    ZCLISTF_info_destroi(&sem);
}

TEST_F(Dialogo, RespostaErradaEInterrupcao) {
    const CLISIM_PASSO passos[] = {passo(21, 2, 1, 1, "1:A;2:B", "1"), passo(30, 1, 1, 4, "")};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 2, 0);
    EXPECT_EQ(inicia(), ZCLISTF_CONTINUA);
    // "3" is not among the options of command 21, so the simulator's wrong-answer code ends the
    // dialogue. Continuing with -1 ends it as interrupted.
    EXPECT_EQ(responde("3"), CLISIM_RESPOSTA_ERRADA);
    // The script is set again so the second start runs the same two steps.
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 2, 0);
    EXPECT_EQ(inicia(), ZCLISTF_CONTINUA);
    EXPECT_EQ(responde("", -1), CLISIM_INTERROMPIDA);
    // A start that ends at once goes straight back.
    CLISIM_resultado("IniciaFuncaoSiTefInterativo", -43);
    EXPECT_EQ(inicia(), -43);
}

TEST_F(Dialogo, FinalizaConformeOTextoAdicional) {
    const struct {
        const char *adicionais;
        int confirma;
        const char *chamada;
    } casos[] = {
        {nullptr, 1, "FinalizaTransacaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\")=0"},
        {"", 0, "FinalizaTransacaoSiTefInterativo(0,\"123\",\"20240101\",\"101500\")=0"},
        {"{NumeroPagamentoCupom=1}", 65537,
         "FinalizaFuncaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\",\"{NumeroPagamentoCupom=1}\")=0"},
    };
    for (const auto &c : casos) {
        CLISIM_limpa_diario();
        EXPECT_EQ(ZCLISTF_finaliza_funcao(info.get(), c.confirma, &doc, c.adicionais), 0);
        EXPECT_THAT(teftest::diario(), ElementsAre(c.chamada));
    }
    CLISIM_limpa_diario();
    // finaliza_transacao always takes the transaction call, while finaliza_ex with "x" takes the
    // function call.
    EXPECT_EQ(ZCLISTF_finaliza_transacao(info.get(), 1, &doc), 0);
    EXPECT_EQ(ZCLISTF_finaliza_ex(info.get(), 0, &doc, "x"), 0);
    EXPECT_EQ(CLISIM_chamadas("FinalizaTransacaoSiTefInterativo"), 1);
    EXPECT_EQ(CLISIM_chamadas("FinalizaFuncaoSiTefInterativo"), 1);
    // Whatever the options: only the finish lines after the version.
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2",
                            "FinalizaTransacaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\")...",
                            "FinalizaTransacaoSiTefInterativo().",
                            "FinalizaTransacaoSiTefInterativo(0,\"123\",\"20240101\",\"101500\")...",
                            "FinalizaTransacaoSiTefInterativo().",
                            "FinalizaFuncaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\","
                            "\"{NumeroPagamentoCupom=1}\")...",
                            "FinalizaFuncaoSiTefInterativo().",
                            "FinalizaTransacaoSiTefInterativo(1,\"123\",\"20240101\",\"101500\")...",
                            "FinalizaTransacaoSiTefInterativo().",
                            "FinalizaFuncaoSiTefInterativo(0,\"123\",\"20240101\",\"101500\",\"x\")...",
                            "FinalizaFuncaoSiTefInterativo()."));
}

TEST_F(Dialogo, ModoInativoNaoChamaNada) {
    // In mode 0 every call returns ZCLISTF_INATIVO except the finish, which returns 0, and
    // ha_pinpad, which answers 1. No call reaches the simulator and nothing is logged, not even
    // the version line.
    ZCLISTF_muda_modo(0);
    EXPECT_EQ(inicia("{a=1}"), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_continua_funcao(info.get(), 0), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_finaliza_funcao(info.get(), 1, &doc, nullptr), 0);
    EXPECT_EQ(ZCLISTF_le_cartao(info.get(), "x"), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_le_sim_ou_nao("x"), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_ha_pinpad(), 1);
    EXPECT_EQ(ZCLISTF_trata_pinpad_A(info.get(), "x"), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_trata_pinpad_B(nullptr, 0, 0), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_corresp_bancario(info.get(), &doc, "", ""), ZCLISTF_INATIVO);
    EXPECT_EQ(ZCLISTF_RemoveDescontoSocioTorcedor(info.get(), "x", 1), ZCLISTF_INATIVO);
    char area[8] = "intacta";
    EXPECT_EQ(ZCLISTF_envia_recebe_sitef_direto(1, 2, 3, "x", 1, area, 7, nullptr, 0, &doc, "", 0), ZCLISTF_INATIVO);
    // The output area is left untouched when the direct call is refused.
    EXPECT_STREQ(area, "intacta");
    EXPECT_EQ(ZCLISTF_obtem_versao(area, 7), ZCLISTF_INATIVO);
    EXPECT_STREQ(CLISIM_diario(), "");
    EXPECT_THAT(teftest::linhas_do_log(), ElementsAre());
}

}  // namespace
