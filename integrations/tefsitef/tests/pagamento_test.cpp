// End to end: the C application's credit payment (and two functions without a dialogue) against the simulated
// CliSiTef, at log options 0, 1 and 0x83: what CliSiTef received, what the application saw, and the log line by
// line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "aplicacao.h"
#include "tef_teste.h"

namespace {

using ::testing::ElementsAreArray;
using teftest::passo;
using teftest::segredos;

// A log line and the option bits that make it appear (0: always).
struct Linha {
    // A line is kept when bits is 0 or when it shares a bit with the options under test.
    int bits;
    std::string texto;
};

// The call trace of one CliSiTef call, as the test shows it (the frame address hidden).
std::vector<Linha> rastro(const std::string &funcao) {
    // The frame address appears as "#" because linhas_sem_enderecos rewrites the real lines the
    // same way.
    return {{ZCLISTF_LOG_CHAMADAS, funcao + " 0:x#[24]"}, {ZCLISTF_LOG_CHAMADAS, funcao + " 1:x#[24]"}};
}

// Builds the whole expected log for one option value. At 0 only the version line and the
// FinalizaTransacaoSiTefInterativo lines remain. At 1 everything except the call traces appears,
// and at 0x83 everything appears. The lines run through configuration, the credit start, the
// six-step loop, its finalisation and then the two functions without a dialogue.
std::vector<std::string> esperadas(int opcoes) {
    const std::string continua = "ContinuaFuncaoSiTefInterativo";
    std::vector<std::vector<Linha>> partes = {
        {{0, "ZCLISTF 1.10.2"},
         {1, "salva_parametros(\"10.0.0.5\",\"pdv:4096\",\"00000001\",\"SW000001\",0)"},
         {1, "ConfiguraIntSiTefInterativoEx(10.0.0.5,00000001,SW000001,)..."},
         {1, "Param.Adicionais=[VersaoAutomacaoCielo=MORVATH A7];TipoComunicacao=1;TipoPinPad=2"}},
        rastro("ConfiguraIntSiTefInterativoEx"),
        {{1, "ConfiguraIntSiTefInterativoEx()=0."},
         {1, "inicia(3,\"100,00\",\"000123\",\"20240315\",\"101500\",\"OPERADOR1\",(*)\"{TipoTransacao=1}\")..."}},
        rastro("IniciaFuncaoSiTefInterativo"),
        {{1, "IniciaFuncaoSiTefInterativo()=10000."}, {1, ">0,0,0,0,f0."}},
        rastro(continua),
        {{1, "@4[Cartao de Credito]"}, {1, ">4[Cartao de Credito]"}},
        rastro(continua),
        {{1, "@14"}, {1, ">14"}},
        rastro(continua),
        {{1, "@4[Credito a vista]"}, {1, ">4[Credito a vista]"}},
        rastro(continua),
        {{1, "@30,146,1,9[Valor da compra]"}, {1, ">30,146,1,9,f0.[10000]"}},
        rastro(continua),
        {{1, "@20[Confirma?]"}, {1, ">20[0]"}},
        rastro(continua),
        {{1, "!121[VIA CLIENTE]"}, {1, ">0,121,0,0,f0.[VIA CLIENTE]"}},
        rastro(continua),
        {{1, "#0."},
         {1, "finaliza(1,\"000123\",\"20240315\",\"101500\",NULL)...[VIA CLIENTE]"},
         {0, "FinalizaTransacaoSiTefInterativo(1,\"000123\",\"20240315\",\"101500\")..."}},
        rastro("FinalizaTransacaoSiTefInterativo"),
        {{0, "FinalizaTransacaoSiTefInterativo()."}},
    };
    // "(*)" marks the starts whose parameter block the diary shows altered before sending. Code 3
    // gains the pinpad keys, and 310 gains PortaPinPadCB=COM3, while code 2 goes out unchanged.
    for (const char *codigo : {"310", "2"}) {
        const std::string marca = std::string(codigo) == "310" ? "(*)" : "";
        partes.push_back(
            {{1, "inicia(" + std::string(codigo) + ",\"\",\"000124\",\"20240315\",\"101600\",\"OPERADOR1\"," + marca +
                     "\"{a=1}\")..."}});
        partes.push_back(rastro("IniciaFuncaoSiTefInterativo"));
        partes.push_back({{1, "IniciaFuncaoSiTefInterativo()=0."},
                          {1, "finaliza(1,\"000124\",\"20240315\",\"101600\",NULL)..."},
                          {0, "FinalizaTransacaoSiTefInterativo(1,\"000124\",\"20240315\",\"101600\")..."}});
        partes.push_back(rastro("FinalizaTransacaoSiTefInterativo"));
        partes.push_back({{0, "FinalizaTransacaoSiTefInterativo()."}});
    }
    std::vector<std::string> r;
    // The filter is applied per line, so a part whose lines all carry bits absent from the options
    // contributes nothing.
    for (const auto &parte : partes)
        for (const auto &l : parte)
            if (l.bits == 0 || (opcoes & l.bits) != 0) r.push_back(l.texto);
    return r;
}

// The log's lines with the frame address of the call trace hidden (its dump holds 24 zero bytes).
std::vector<std::string> linhas_sem_enderecos() {
    // The match covers the whole line, so ordinary log lines pass through unchanged.
    static const std::regex dump(R"(^(\w+) ([01]):x[0-9A-F]+\[24\](00){8}-(00){8}-(00){8} \.{24}$)");
    std::vector<std::string> r;
    for (const auto &l : teftest::linhas_do_log()) r.push_back(std::regex_replace(l, dump, "$1 $2:x#[24]"));
    return r;
}

// The parameter is the log option value; the expected diary is the same at every value, and only
// the log differs.
class Pagamento : public ::testing::TestWithParam<int> {};

TEST_P(Pagamento, CreditoDePontaAPonta) {
    // CONFIG01's text reaches ConfiguraIntSiTefInterativoEx as part of its extra parameters.
    // PortaPinPadCB is appended to the 310 start, and the CHAVEPINPAD entry goes with the pinpad
    // keys added to the code-3 start.
    teftest::grava_configuracao({{"CHAVEPINPAD", "3"}, {"PortaPinPadCB", "COM3"}, {"CONFIG01", "TipoComunicacao=1"}});
    // Each continue call carries back the answer to the previous command: "10000" for the value
    // prompt (30) and "0" for the confirmation (20). The first call sends 0,0,0,0,"" and every
    // call passes 512. After the sixth step the script returns 0.
    const CLISIM_PASSO passos[] = {
        passo(4, -1, 0, 0, "Cartao de Credito"),
        passo(14, -1, 0, 0, ""),
        passo(4, -1, 0, 0, "Credito a vista"),
        passo(30, 146, 1, 9, "Valor da compra", "10000"),
        passo(20, -1, 0, 0, "Confirma?", "0"),
        passo(0, 121, 0, 0, "VIA CLIENTE"),
    };
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 6, 0);

    aplicacao_resultado r;
    EXPECT_EQ(aplicacao_paga_credito(GetParam(), &r), 0);
    EXPECT_EQ(aplicacao_funcao_simples(310), 0);
    EXPECT_EQ(aplicacao_funcao_simples(2), 0);

    // "Credito a vista" is the text of the last command 4, and the data line comes from field 121
    // of the final step.
    EXPECT_STREQ(r.mantido, "Credito a vista");
    EXPECT_EQ(r.esperas, 3);
    EXPECT_STREQ(r.dados, "121:VIA CLIENTE");
    EXPECT_EQ(r.adicionais_intactos, 1);
    // The keys are taken from segredos() rather than written out. The code-3 start places them
    // before TipoTransacao=1 in its parameter block.
    const std::string chaves = "ChaveAcessoColetaTelefonePinPad=" + segredos().at("ChaveAcessoColetaPinPad") +
                               ";ChaveColetaTelefonePinPad=" + segredos().at("ChaveColetaPinPad");
    const std::string c = "ContinuaFuncaoSiTefInterativo(";
    EXPECT_THAT(teftest::diario(),
                ElementsAreArray<std::string>({
                    "ConfiguraIntSiTefInterativoEx(\"10.0.0.5\",\"00000001\",\"SW000001\",0,"
                    "\"[VersaoAutomacaoCielo=MORVATH A7];TipoComunicacao=1;TipoPinPad=2\")=0",
                    "IniciaFuncaoSiTefInterativo(3,\"100,00\",\"000123\",\"20240315\",\"101500\",\"OPERADOR1\",\"{" +
                        chaves + ";TipoTransacao=1}\")=10000",
                    c + "0,0,0,0,\"\",512,0)=10000",
                    c + "4,-1,0,0,\"Cartao de Credito\",512,0)=10000",
                    c + "14,-1,0,0,\"\",512,0)=10000",
                    c + "4,-1,0,0,\"Credito a vista\",512,0)=10000",
                    c + "30,146,1,9,\"10000\",512,0)=10000",
                    c + "20,-1,0,0,\"0\",512,0)=10000",
                    c + "0,121,0,0,\"VIA CLIENTE\",512,0)=0",
                    "FinalizaTransacaoSiTefInterativo(1,\"000123\",\"20240315\",\"101500\")=0",
                    "IniciaFuncaoSiTefInterativo(310,\"\",\"000124\",\"20240315\",\"101600\",\"OPERADOR1\","
                    "\"{a=1;PortaPinPadCB=COM3}\")=0",
                    "FinalizaTransacaoSiTefInterativo(1,\"000124\",\"20240315\",\"101600\")=0",
                    "IniciaFuncaoSiTefInterativo(2,\"\",\"000124\",\"20240315\",\"101600\",\"OPERADOR1\",\"{a=1}\")=0",
                    "FinalizaTransacaoSiTefInterativo(1,\"000124\",\"20240315\",\"101600\")=0",
                }));
    // The expected list is rebuilt for the current option, so one test body checks all three logs.
    EXPECT_THAT(linhas_sem_enderecos(), ElementsAreArray(esperadas(GetParam())));
}

// 0x83 includes both bit 1 and the call-trace bit, so every line of esperadas appears at that
// value.
INSTANTIATE_TEST_SUITE_P(OpcoesDeLog, Pagamento, ::testing::Values(0, 1, 0x83));

}  // namespace
