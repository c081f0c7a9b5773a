// The special functions: what each start passes to CliSiTef (integers narrowed where they travel as 16 bits)
// and logs, the loop entry of their results, the direct exchange and the version query.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each test starts from teftest::configura and two prepared document records: doc's "123",
// "20240101" and "101500" come back as the number, date and time in every expected start below.
// venda is used only by the Vidalink cancellation, which passes just its number and date ("999",
// "20231231") and never its time.
class Especiais : public ::testing::Test {
protected:
    void SetUp() override {
        teftest::configura();
        ZCLISTF_prepara_informacoes(&doc, "123", "20240101", "101500");
        ZCLISTF_prepara_informacoes(&venda, "999", "20231231", "235959");
    }
    // The ZCLISTF_info passed to each start; ResultadoFinalDepoisDoLaco reads the text kept in it
    // after the loop.
    teftest::Info info;
    ZCLISTF_informacoes doc;
    ZCLISTF_informacoes venda;
};

TEST_F(Especiais, ChamadasELinhasDeCadaFuncao) {
    // Only PortaPinPadCB shows up in the calls below: the correspondent-banking start appends it
    // to the parameter block, so "{a=1}" reaches CliSiTef as "{a=1;PortaPinPadCB=3}".
    teftest::grava_configuracao({{"PortaPinPadCB", "3"}, {"CHAVEPINPAD", "2"}});
    ZCLISTF_info *i = info.get();
    // Each case holds the start to run, the single diary line CliSiTef should record for it, and
    // the log lines it adds. Arguments that travel as 16 bits arrive narrowed: 70000 becomes 4464
    // (70000 - 65536), -70000 becomes -4464 and 65539 becomes 3. The log lines keep the values as
    // given, and ConsultaQtdeDescontoSocioTorcedor passes 70000 whole.
    const struct {
        std::function<int()> chama;
        std::string chamada;
        std::vector<std::string> linhas;
    } casos[] = {
        {[&] { return ZCLISTF_inicia_auto_atend(i, 2, "5,00", &doc, "OP", 9, "{x=1}"); },
         "IniciaFuncaoAASiTefInterativo(2,\"5,00\",\"123\",\"20240101\",\"101500\",\"OP\",9,\"{x=1}\")=0",
         {"inicia_aa(2,\"5,00\",\"123\",\"20240101\",\"101500\",\"OP\",\"{x=1}\")...",
          "IniciaFuncaoAASiTefInterativo(2,\"5,00\",\"123\",\"20240101\",\"101500\",\"OP\",\"{x=1}\")...",
          "IniciaFuncaoAASiTefInterativo()=0."}},
        {[&] { return ZCLISTF_corresp_bancario(i, &doc, "OP", "{a=1}"); },
         "CorrespondenteBancarioSiTefInterativo(\"123\",\"20240101\",\"101500\",\"OP\",\"{a=1;PortaPinPadCB=3}\")=0",
         {"cb(\"123\",\"20240101\",\"101500\",\"OP\",\"{a=1;PortaPinPadCB=3}\")...",
          "CorrespondenteBancarioSiTefInterativo()=0.", "cb()=0."}},
        {[&] { return ZCLISTF_consulta_produto_farmpopular(i, &doc, "OP", "t1", "t2", "t3"); },
         "IniciaFuncaoSiTefInterativoConsultaPBM(\"t1\",\"t2\",\"123\",\"20240101\",\"101500\",\"OP\",\"t3\")=0",
         {"fpop(\"123\",\"20240101\",\"101500\",\"OP\",\"t1\",\"t2\",\"t3\")...",
          "IniciaFuncaoSiTefInterativoConsultaPBM()=0.", "fpop()=0."}},
        {[&] { return ZCLISTF_vidalink_consulta_produto(i, &doc, "OP", "t1", "t2"); },
         "IniciaFuncaoSiTefInterativoConsultaVidalink(\"t1\",\"t2\",\"123\",\"20240101\",\"101500\",\"OP\")=0",
         {"vlnk(\"123\",\"20240101\",\"101500\",\"OP\",\"t1\",\"t2\")...",
          "IniciaFuncaoSiTefInterativoConsultaVidalink()=0.", "vlnk()=0."}},
        {[&] { return ZCLISTF_vidalink_guarda_para_vender_produto(i, 70000, "t1", -70000, "t2"); },
         "InformaProdutoVendaVidalink(4464,\"t1\",-4464,\"t2\")=0",
         {"vlnk(70000,\"t1\",-70000,\"t2\")...", "InformaProdutoVendaVidalink()=0.", "vlnk()=0."}},
        {[&] { return ZCLISTF_vidalink_vende_produto(i, &doc, "OP", "t1", 65539); },
         "IniciaFuncaoSiTefInterativoVendaVidalink(\"t1\",3,\"123\",\"20240101\",\"101500\",\"OP\")=0",
         {"vlnk(\"123\",\"20240101\",\"101500\",\"OP\",\"t1\",65539)...",
          "IniciaFuncaoSiTefInterativoVendaVidalink()=0.", "vlnk()=0."}},
        {[&] { return ZCLISTF_vidalink_guarda_para_cancelar_produto(i, 1, "t1", 2); },
         "InformaProdutoCancelamentoVidalink(1,\"t1\",2)=0",
         {"vlnk(1,\"t1\",2)...", "InformaProdutoCancelamentoVidalink()=0.", "vlnk()=0."}},
        {[&] { return ZCLISTF_vidalink_cancela_venda(i, 5, 6, &venda, "t1", "t2", &doc, "t3"); },
         "IniciaFuncaoSiTefInterativoCancelamentoVidalink(5,6,\"999\",\"20231231\",\"t1\",\"t2\",\"123\",\"20240101\","
         "\"101500\",\"t3\")=0",
         {"vlnk(5,6,\"999\",\"20231231\",\"t1\",\"t2\",\"123\",\"20240101\",\"101500\",\"t3\")...",
          "IniciaFuncaoSiTefInterativoCancelamentoVidalink()=0.", "vlnk()=0."}},
        {[&] { return ZCLISTF_ConsultaQtdeDescontoSocioTorcedor(i, "t1", 70000, "t2", "t3"); },
         "ConsultaQtdeDescontoSocioTorcedor(\"t1\",70000,\"t2\",\"t3\")=0",
         {"ZCLISTF_ConsultaQtdeDescontoSocioTorcedor(\"t1\",70000,\"t2\",\"t3\")...",
          "ConsultaQtdeDescontoSocioTorcedor()=0.", "ConsultaQtdeDescontoSocioTorcedor()=0."}},
        {[&] { return ZCLISTF_RemoveDescontoSocioTorcedor(i, "t1", 4); }, "RemoveDescontoSocioTorcedor(\"t1\",4)=0",
         {"ZCLISTF_RemoveDescontoSocioTorcedor(\"t1\",4)...", "RemoveDescontoSocioTorcedor()=0.",
          "RemoveDescontoSocioTorcedor()=0."}},
        {[&] { return ZCLISTF_RegistraDescontoSocioTorcedorSequencial(i, "a", "b", "c", "d", "e", "f", 7); },
         "RegistraDescontoSocioTorcedorSequencial(\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",7)=0",
         {"RegistraDescontoSocioTorcedorSequencial(\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",7)...",
          "RegistraDescontoSocioTorcedorSequencial()=0.", "RegistraDescontoSocioTorcedorSequencial()=0."}},
    };
    // Operations logging is switched on once, before the loop, so the log starts with the version
    // line and then collects each case's lines in order.
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    std::vector<std::string> linhas = {"ZCLISTF 1.10.2"};
    for (const auto &c : casos) {
        // Only the diary is cleared per case, so each diary check sees one call. The log keeps
        // growing and is compared once after the loop.
        CLISIM_limpa_diario();
        EXPECT_EQ(c.chama(), 0) << c.chamada;
        // With no script loaded, every start returns 0 at once, so no
        // ContinuaFuncaoSiTefInterativo call follows and the diary holds exactly this one line.
        EXPECT_THAT(teftest::diario(), ElementsAre(c.chamada));
        linhas.insert(linhas.end(), c.linhas.begin(), c.linhas.end());
    }
    EXPECT_THAT(teftest::linhas_do_log(), ElementsAreArray(linhas));
}

// The script makes the start return 10000 and hands one command 4 with "Consultando". The wrapper
// then enters the loop: ">0,0,0,0,f0." is the first continue, "@4" the command received, ">4" the
// answer sent back and "#-5." the final result. That result is what the wrapper returns.
TEST_F(Especiais, ResultadoFinalDepoisDoLaco) {
    const CLISIM_PASSO passos[] = {teftest::passo(4, -1, 0, 0, "Consultando")};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativoConsultaVidalink", ZCLISTF_CONTINUA, passos, 1, -5);
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    EXPECT_EQ(ZCLISTF_vidalink_consulta_produto(info.get(), &doc, "OP", "t1", "t2"), -5);
    // The text of command 4 stays in the info after the loop has ended.
    EXPECT_STREQ(info->texto_mantido.texto, "Consultando");
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", "vlnk(\"123\",\"20240101\",\"101500\",\"OP\",\"t1\",\"t2\")...",
                            "IniciaFuncaoSiTefInterativoConsultaVidalink()=10000.", ">0,0,0,0,f0.",
                            "@4[Consultando]", ">4[Consultando]", "#-5.", "vlnk()=-5."));
}

// A case gives the data sent and its length, the simulator's result and received bytes, the area's
// capacity, then the expected return, area text and diary line. A null diary line means the call
// is not checked. The cases work out as follows: a length of 0 sends "" even though tx is "ABC"; a
// result of 0 scripts nothing; a negative result leaves the area empty and is returned as it is.
TEST_F(Especiais, TrocaDireta) {
    const struct {
        const char *tx;
        int tam_tx;
        int resultado;
        const char *rx;
        int n_rx;
        int capacidade;
        int retorno;
        const char *area;
        const char *chamada;
    } casos[] = {
        {"ABC", 3, 4, "WXYZ", 4, 10, 4, "WXYZ",
         "EnviaRecebeSiTefDireto(1,2,3,\"ABC\",3,10,5,\"123\",\"20240101\",\"101500\",\"txt\",6)=4"},
        {"ABC", 0, 2, "ok", 2, 10, 2, "ok",
         "EnviaRecebeSiTefDireto(1,2,3,\"\",0,10,5,\"123\",\"20240101\",\"101500\",\"txt\",6)=2"},
        {"ABC", 3, 0, "", 0, 10, 0, "", nullptr},
        {"ABC", 3, -3, "lixo", 4, 10, -3, "", nullptr},
        // A count above the capacity: the area holds the capacity, and that is the count.
        {"ABC", 3, 50, "0123456789", 10, 8, 8, "01234567", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chamada != nullptr ? c.chamada : c.area);
        CLISIM_limpa_diario();
        // The area is pre-filled with 'Q' so the check below can see whether the wrapper wrote
        // past the terminator that follows at most capacidade characters.
        char area[16];
        std::memset(area, 'Q', sizeof area);
        // 77 is the value the simulator reports through the output argument. When nothing is
        // scripted, saida must still end at 0.
        if (c.resultado != 0) CLISIM_direto(c.resultado, c.rx, c.n_rx, 77);
        // Starting at -1 shows that the wrapper writes saida even when the result is 0.
        int saida = -1;
        EXPECT_EQ(ZCLISTF_envia_recebe_sitef_direto(1, 2, 3, c.tx, c.tam_tx, area, c.capacidade, &saida, 5, &doc,
                                                    "txt", 6),
                  c.retorno);
        EXPECT_STREQ(area, c.area);
        EXPECT_EQ(area[c.capacidade + 1], 'Q');
        EXPECT_EQ(saida, c.resultado != 0 ? 77 : 0);
        if (c.chamada != nullptr) {
            EXPECT_STREQ(CLISIM_diario(), c.chamada);
        }
    }
}

// 70000 and 70001 travel narrowed to 4464 and 4465, and 0x1F arrives as 31. The last log line
// keeps the original values, shows the second one in hex and includes the -2 handed back through
// saida. The Tx and Rx lines dump the bytes as hex followed by their text.
TEST_F(Especiais, TrocaDiretaNarrowingELinhas) {
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    CLISIM_direto(4, "WXYZ", 4, -2);
    char area[11];
    int saida = 0;
    EXPECT_EQ(ZCLISTF_envia_recebe_sitef_direto(70000, 0x1F, 3, "ABC", 3, area, 10, &saida, 70001, &doc, "t", -1), 4);
    EXPECT_EQ(saida, -2);
    EXPECT_STREQ(CLISIM_diario(),
                 "EnviaRecebeSiTefDireto(4464,31,3,\"ABC\",3,10,4465,\"123\",\"20240101\",\"101500\",\"t\",-1)=4");
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", "EnviaRecebeSiTefDireto()...",
                            "EnviaRecebeSiTefDiretoDadosTx[3]414243 ABC",
                            "EnviaRecebeSiTefDiretoDadosRx[4]5758595A WXYZ",
                            "EnviaRecebeSiTefDireto(70000,0x1F,3,,3,,10,-2,70001,123,20240101,101500,t,-1)=4."));
}

// The first two queries run with logging off, so only the queries from the third one onward reach
// the log. Trailing blanks of the first part are dropped before the "/" join, and a capacity of 5
// keeps just "4.0.1". A failing query (-1) still returns 0, but with an empty text. A null area or
// a zero capacity returns ZCLISTF_SEM_SAIDA and logs nothing.
TEST_F(Especiais, Versao) {
    char saida[32];
    CLISIM_versao("4.0.1  ", "1.2", 0);
    EXPECT_EQ(ZCLISTF_obtem_versao(saida, 31), 0);
    EXPECT_STREQ(saida, "4.0.1/1.2");
    EXPECT_EQ(ZCLISTF_obtem_versao(saida, 5), 0);
    EXPECT_STREQ(saida, "4.0.1");
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    EXPECT_EQ(ZCLISTF_obtem_versao(saida, 31), 0);
    CLISIM_versao("x", "y", -1);
    EXPECT_EQ(ZCLISTF_obtem_versao(saida, 31), 0);
    EXPECT_STREQ(saida, "");
    EXPECT_EQ(ZCLISTF_obtem_versao(nullptr, 31), ZCLISTF_SEM_SAIDA);
    EXPECT_EQ(ZCLISTF_obtem_versao(saida, 0), ZCLISTF_SEM_SAIDA);
    EXPECT_THAT(teftest::linhas_do_log(), ElementsAre("ZCLISTF 1.10.2", "ObtemVersao()...", "ObtemVersao(4.0.1,1.2)=0.",
                                                      "ObtemVersao()...", "ObtemVersao()=-1."));
}

}  // namespace
