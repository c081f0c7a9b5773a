// The PIN-pad entries of a start's additional parameters, and the PIN-pad operations: card and password
// reading, the permanent message, the barcode field, the yes/no question, the presence check and the
// optional-field collection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;
using teftest::campo;
using teftest::segredos;

// Fixture for the PIN-pad tests. Each test starts from a configured library with an empty
// simulator journal. It also has a document record holding number "123", a date and a time, which
// every start passes along with operator "OP".
class PinPad : public ::testing::Test {
protected:
    void SetUp() override {
        teftest::configura();
        ZCLISTF_prepara_informacoes(&doc, "123", "20240101", "101500");
    }
    // The additional text IniciaFuncaoSiTefInterativo received for the start of codigo with texto.
    std::string adicionais_de(int codigo, const char *texto) {
        // Clearing the journal first makes entry 1 of IniciaFuncaoSiTefInterativo the call made by
        // this start and no earlier one.
        CLISIM_limpa_diario();
        EXPECT_EQ(ZCLISTF_inicia_funcao(info.get(), codigo, "1,00", &doc, "OP", texto), 0);
        // The journal line has the form IniciaFuncaoSiTefInterativo(...,"OP",<text>)=0, with the
        // additional text as the last argument.
        const std::string linha = CLISIM_chamada("IniciaFuncaoSiTefInterativo", 1);
        const size_t inicio = linha.find("\"OP\",");
        // If the "OP", marker is missing, the whole line is returned so the failing assertion
        // shows what was journaled.
        if (inicio == std::string::npos) return linha;
        // The text starts 5 characters after the marker and drops the 3 closing characters ")=0".
        // For ...,"OP","{a=1}")=0 this yields "{a=1}" with its quotes, and for a null text it
        // yields NULL.
        return linha.substr(inicio + 5, linha.size() - inicio - 5 - 3);
    }
    teftest::Info info;
    ZCLISTF_informacoes doc;
};

// The two key entries in the order the start appends them: the access key first, then the
// collection key. Both are built from the same secrets that grava_configuracao scrambles into the
// settings.
std::string chaves() {
    return "ChaveAcessoColetaTelefonePinPad=" + segredos().at("ChaveAcessoColetaPinPad") +
           ";ChaveColetaTelefonePinPad=" + segredos().at("ChaveColetaPinPad");
}

TEST_F(PinPad, EntradasDoPinPadNosParametrosAdicionais) {
    // The code list mixes commas, spaces and a semicolon, and codes 110, 111 and 120 all receive
    // keys in the cases below. PortaPinPadCB=3 is what code 310 receives.
    teftest::grava_configuracao({{"CHAVEPINPAD", "110,111 ; 120"}, {"PortaPinPadCB", "3"}});
    const struct {
        int codigo;
        const char *texto;
        std::string esperado;
    } casos[] = {
        {111, "{a=1}", "\"{a=1;" + chaves() + "}\""},
        {120, "", "\"{" + chaves() + "}\""},
        {11, "{a=1}", "\"{a=1}\""},                          // a code of no list entry
        {1, "{a=1}", "\"{a=1}\""},
        {310, "{a=1}", "\"{a=1;PortaPinPadCB=3}\""},
        {310, "[1]{b=2}", "\"[1;];{b=2;PortaPinPadCB=3}\""},
        {310, "{portapinpadcb=9}", "\"{portapinpadcb=3}\""},
        {111, "{abc}", "\"{abc}\""},                          // malformed: the application's text as it is
        {110, nullptr, "\"{" + chaves() + "}\""},
        {310, nullptr, "\"{PortaPinPadCB=3}\""},
        {3, nullptr, "NULL"},
    };
    for (const auto &c : casos) {
        // The text is copied before the start so the check below can show that the application's
        // own string was not altered in place.
        const std::string antes = c.texto != nullptr ? c.texto : "";
        EXPECT_EQ(adicionais_de(c.codigo, c.texto), c.esperado) << c.codigo << " " << antes;
        if (c.texto != nullptr) {
            EXPECT_EQ(antes, c.texto);
        }
    }
}

// Before any settings are written in this test, neither a listed code nor 310 gains anything.
TEST_F(PinPad, SemArquivoOuSemChavesNadaEntra) {
    EXPECT_EQ(adicionais_de(111, "{a=1}"), "\"{a=1}\"");
    EXPECT_EQ(adicionais_de(310, "{a=1}"), "\"{a=1}\"");
    // Passing false leaves out the four secrets, so code 111 has no keys to add. An empty
    // PortaPinPadCB adds nothing for 310.
    teftest::grava_configuracao({{"CHAVEPINPAD", "111"}, {"PortaPinPadCB", ""}}, false);
    EXPECT_EQ(adicionais_de(111, "{a=1}"), "\"{a=1}\"");
    EXPECT_EQ(adicionais_de(310, "{a=1}"), "\"{a=1}\"");
}

// The log shows the application's text, not the one with keys, and marks the listed code 111 with
// "(*)"; code 3 has no mark.
TEST_F(PinPad, LinhaDeEntradaMostraOTextoDaAplicacao) {
    teftest::grava_configuracao({{"CHAVEPINPAD", "111"}});
    // Operation logging must be on for the start and result lines to reach the channel.
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    ZCLISTF_inicia_funcao(info.get(), 111, "1,00", &doc, "OP", "{a=1}");
    ZCLISTF_inicia_funcao(info.get(), 3, "1,00", &doc, "OP", "{a=1}");
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2",
                            "inicia(111,\"1,00\",\"123\",\"20240101\",\"101500\",\"OP\",(*)\"{a=1}\")...",
                            "IniciaFuncaoSiTefInterativo()=0.",
                            "inicia(3,\"1,00\",\"123\",\"20240101\",\"101500\",\"OP\",\"{a=1}\")...",
                            "IniciaFuncaoSiTefInterativo()=0."));
}

// Accented bytes are folded to plain letters in the card and permanent messages, and the card
// message is cut to 39 characters. The password message keeps its 0xE9 byte as given.
TEST_F(PinPad, MensagensDoPinPadDobradasECortadas) {
    std::string acentos;
    for (int i = 0; i < 50; ++i) acentos += static_cast<char>(i % 2 == 0 ? 0xE1 : 0xC7);  // á and Ç
    std::string dobrada;
    // The expected card message: 39 characters alternating 'a' and 'C', the folded form of the
    // first 39 accented bytes.
    for (int i = 0; i < 39; ++i) dobrada += i % 2 == 0 ? 'a' : 'C';
    EXPECT_EQ(ZCLISTF_le_cartao(info.get(), acentos.c_str()), 0);
    EXPECT_EQ(ZCLISTF_texto_pin(info.get(), "PASSE O CART\xC3O"), 0);
    EXPECT_EQ(ZCLISTF_le_senha(info.get(), "senha \xE9 texto"), 0);
    EXPECT_THAT(teftest::diario(), ElementsAre("LeCartaoInterativo(\"" + dobrada + "\")=0",
                                               "EscreveMensagemPermanentePinPad(\"PASSE O CARTAO\")=0",
                                               "LeSenhaInterativo(\"senha \xE9 texto\")=0"));
}

// The barcode type is written to the caller's variable only when the validation call succeeds.
TEST_F(PinPad, ValidaCodigoDeBarrasDevolveOTipoSoNoSucesso) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    // The simulator reports type -2 for the next validation.
    CLISIM_tipo_codbarra(-2);
    // 99 is a sentinel: it is still there afterwards only if the operation did not write the type.
    int tipo = 99;
    EXPECT_EQ(ZCLISTF_valida_codbarra(info.get(), "8391", &tipo), 0);
    EXPECT_EQ(tipo, -2);
    tipo = 99;
    // With the call failing (-1), the log still shows the simulator's [-2], yet tipo keeps 99.
    CLISIM_resultado("ValidaCampoCodigoEmBarras", -1);
    EXPECT_EQ(ZCLISTF_valida_codbarra(info.get(), "8391", &tipo), -1);
    EXPECT_EQ(tipo, 99);
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", "valida_codbarra(\"8391\")...", "ValidaCampoCodigoEmBarras()=0[-2].",
                            "valida_codbarra(\"8391\")...", "ValidaCampoCodigoEmBarras()=-1[-2]."));
}

// Each case makes both simulated calls return the same value. le_sim_ou_nao passes it through
// unchanged (1, 0, 2, -3). ha_pinpad yields 1 only when the call returns 1, and 0 for anything
// else, negatives included.
TEST_F(PinPad, SimOuNaoEPresencaDoPinPad) {
    const struct {
        int chamada;
        int sim_ou_nao;
        int presenca;
    } casos[] = {{1, 1, 1}, {0, 0, 0}, {2, 2, 0}, {-3, -3, 0}};
    for (const auto &c : casos) {
        CLISIM_resultado("LeSimNaoPinPad", c.chamada);
        CLISIM_resultado("VerificaPresencaPinPad", c.chamada);
        EXPECT_EQ(ZCLISTF_le_sim_ou_nao("Confirma?"), c.sim_ou_nao);
        EXPECT_EQ(ZCLISTF_ha_pinpad(), c.presenca);
    }
    EXPECT_STREQ(CLISIM_chamada("LeSimNaoPinPad", 1), "LeSimNaoPinPad(\"Confirma?\")=1");
}

TEST_F(PinPad, ColetaDeCamposComAsChavesDaConfiguracao) {
    // An empty plain list still writes the four secrets, which become the first two arguments of
    // ObtemDadoPinPadEx.
    teftest::grava_configuracao({});
    const ZCLISTF_campo_coleta campos[] = {campo(2, 20, "CPF", "DIGITE", "a@b"), campo(4, 4, "DDD", "", "")};
    // Count "02" comes first. The first field's limits become "04" and "12" (minimum 2 raised to
    // 4, maximum 20 cut to 12), then CPF padded to 32 and DIGITE to 16. Option 1 appends "|" and
    // the extra text padded to 16, with '@' shown as 'x'. The second field has an empty extra
    // text, so nothing follows its 48 spaces.
    const std::string entrada = "02" + std::string("0412CPF") + std::string(29, ' ') + "DIGITE" +
                                std::string(10, ' ') + "|axb" + std::string(13, ' ') + "0404DDD" +
                                std::string(29 + 16, ' ');
    // The scripted answer reads as count 02, then length 11 "12345678901", then length 02 "03".
    const CLISIM_PASSO passos[] = {teftest::passo(0, 5002, 0, 0, "0211123456789010203")};
    CLISIM_roteiro("ObtemDadoPinPadEx", ZCLISTF_CONTINUA, passos, 1, 0);
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES | ZCLISTF_LOG_DETALHES);
    EXPECT_EQ(ZCLISTF_coleta_opc_campos(info.get(), 2, campos, 1), ZCLISTF_CONTINUA);
    EXPECT_EQ(CLISIM_chamada("ObtemDadoPinPadEx", 1),
              "ObtemDadoPinPadEx(\"" + segredos().at("ChaveAcessoColetaPinPad") + "\",\"" +
                  segredos().at("ChaveColetaPinPad") + "\",\"" + entrada + "\")=10000");
    ZCLISTF_campo_extraido slots[5];
    // The answer was left in the record's buffer, and extraction finds both fields within the 5
    // slots.
    EXPECT_EQ(ZCLISTF_coleta_extrai(info->buffer.texto, slots, 5), 2);
    EXPECT_STREQ(slots[0], "12345678901");
    EXPECT_STREQ(slots[1], "03");
    const auto linhas = teftest::linhas_do_log();
    ASSERT_GE(linhas.size(), 5u);
    // With the detail option, each field is logged as "colet[i/n]" before the operation line
    // itself.
    EXPECT_EQ(linhas[1], "colet[1/2]:2-20\"CPF\"\"DIGITE\"\"a@b\"");
    EXPECT_EQ(linhas[2], "colet[2/2]:4-4\"DDD\"\"\"\"\"");
    EXPECT_EQ(linhas[3], "coleta(2,1)...");
    EXPECT_EQ(linhas[4].rfind("ObtemDadoPinPadExentrada[124;1/6]", 0), 0u) << linhas[4];
}

// With no settings written in this test, both key arguments are empty strings. The input still
// starts with count "01" and the raised minimum "04".
TEST_F(PinPad, ColetaSemChavesPassaChavesVazias) {
    const ZCLISTF_campo_coleta campos[] = {campo(4, 8, "A", "B", "")};
    EXPECT_EQ(ZCLISTF_coleta_opc_campos(info.get(), 1, campos, 0), 0);
    const std::string linha = CLISIM_chamada("ObtemDadoPinPadEx", 1);
    EXPECT_EQ(linha.rfind("ObtemDadoPinPadEx(\"\",\"\",\"0104", 0), 0u) << linha;
}

}  // namespace
