// Each SDK end to end over its stand-in (capture, template, comparisons with the same and another finger),
// every vendor result table, and what each SDK does of its own: CIS's missing library and failed reads,
// Veridis' scores, readers and its wait for a finger ended by a cancel, Control iD's settings file, matches
// and long templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "biometria_teste.h"

namespace {

using namespace bioteste;
using ::testing::Contains;
using ::testing::HasSubstr;

class Fluxo : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.carregado()); }
    // A template of the finger, captured in a new context.
    std::string modelo(int dedo) {
        sim_.poe_dedo(dedo);
        ZBIOM_contexto *c = nullptr;
        EXPECT_EQ(ZBIOM_cria(&c), 0);
        EXPECT_EQ(captura(c), ZBIOM_ESTADO_TERMINOU);
        EXPECT_EQ(ZBIOM_pega_retorno(c), 0);
        char registro[BIOMTMPL_TAMANHO] = {};
        EXPECT_EQ(ZBIOM_pega_template(c, registro), 0);
        // Taken once, still there.
        char de_novo[BIOMTMPL_TAMANHO] = {};
        // Veridis hands its template out once, so a second take answers ZBIOM_SEM_TEMPLATE; the
        // other three answer 0 again.
        EXPECT_EQ(ZBIOM_pega_template(c, de_novo), GetParam() == ZBIOM_TIPO_VERIDIS ? ZBIOM_SEM_TEMPLATE : 0);
        EXPECT_EQ(ZBIOM_destroi(&c), 0);
        return std::string(registro, sizeof registro);
    }
    Simulador sim_{GetParam()};
};

TEST_P(Fluxo, CapturaTemplateEComparacoes) {
    const int tipo = GetParam();
    ASSERT_EQ(ZBIOM_inicia(tipo), 0);
    EXPECT_EQ(ZBIOM_pega_sdk(), tipo);
    const std::string a = modelo(7), a2 = modelo(7), b = modelo(9);
    EXPECT_EQ(tipo_do_registro(a), tipo);
    // Indexed by SDK number, with slot 0 unused: CIS records hold 669 bytes of data, Veridis 500,
    // Nitgen and Control iD 400 each; for tipo 2 the expected length is tamanhos[2] = 500.
    const unsigned tamanhos[] = {0, 669, 500, 400, 400};
    EXPECT_EQ(tamanho_do_registro(a), tamanhos[tipo]);
    // so_compara takes no live capture. Two records of finger 7 match, and finger 7 against finger
    // 9 does not.
    EXPECT_EQ(ZBIOM_so_compara(a.data(), a2.data()), ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_so_compara(a.data(), b.data()), ZBIOM_DIFERENTES);
    // Nitgen compares a new live capture with the first record.
    sim_.poe_dedo(7);
    // Nitgen ignores the second record and captures finger 7 live against a, so it answers IGUAIS.
    // The others compare a (finger 7) with b (finger 9), so they answer DIFERENTES.
    EXPECT_EQ(ZBIOM_compara(a.data(), b.data()), tipo == ZBIOM_TIPO_NITGEN ? ZBIOM_IGUAIS : ZBIOM_DIFERENTES);
    EXPECT_EQ(ZBIOM_compara(a.data(), a2.data()), ZBIOM_IGUAIS);
    sim_.poe_dedo(9);
    // With finger 9 on the reader, Nitgen's live capture no longer matches a. The others still
    // compare a with a2, which are both finger 7.
    EXPECT_EQ(ZBIOM_compara(a.data(), a2.data()), tipo == ZBIOM_TIPO_NITGEN ? ZBIOM_DIFERENTES : ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_aceita_formato_texto(), tipo == ZBIOM_TIPO_NITGEN ? 1 : 0);
    // The end also clears the SDK number, so pega_sdk falls back to 0.
    EXPECT_EQ(ZBIOM_finaliza(), 0);
    EXPECT_EQ(ZBIOM_pega_sdk(), 0);
}

// A capture without a finger ends with state 2, its failure as the result and no template.
TEST_P(Fluxo, CapturaSemDedo) {
    const int tipo = GetParam();
    // Without a finger Veridis never ends its capture, so only a cancel would stop it.
    if (tipo == ZBIOM_TIPO_VERIDIS) GTEST_SKIP() << "Veridis waits for a finger (VeridisCancela)";
    ASSERT_EQ(ZBIOM_inicia(tipo), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    // No finger is placed in this test, so the capture fails but still reaches state 2.
    EXPECT_EQ(captura(c), ZBIOM_ESTADO_TERMINOU);
    // Indexed by SDK number: CIS and Nitgen give 25911, Control iD gives ZBIOM_ERRO_SDK. Slot 2 is
    // never read because Veridis is skipped.
    const int esperado[] = {0, 25911, 0, 25911, ZBIOM_ERRO_SDK};
    EXPECT_EQ(ZBIOM_pega_retorno(c), esperado[tipo]);
    char registro[BIOMTMPL_TAMANHO];
    EXPECT_EQ(ZBIOM_pega_template(c, registro), ZBIOM_SEM_TEMPLATE);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
}

INSTANTIATE_TEST_SUITE_P(Sdks, Fluxo, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(nome(i.param)); });

// Each SDK's table, through the call whose result the facade hands back as it maps it.
struct Linha {
    int vendor;
    // The facade code expected for that vendor code.
    int codigo;
};

TEST(Tabelas, Cis) {
    // 1 is CIS success and maps to 0. The vendor codes -3, 2 and -30 have no row of their own and
    // all fall to 25953.
    const Linha tabela[] = {{1, 0},         {0, 25912},     {-1, 25939},  {-2, 25914},  {-10, 25916},
                            {-11, 25924},   {-12, 25902},   {-13, 25937}, {-14, 25954}, {-15, 25918},
                            {-16, 25949},   {-17, 25911},   {-18, 25943}, {-21, 25917}, {-22, 25948},
                            {-23, 25941},   {-24, 25922},   {-25, 25928}, {-26, 25952}, {-27, 25931},
                            {-28, 25925},   {-29, 25927},   {-3, 25953},  {2, 25953},   {-30, 25953}};
    Simulador cis(ZBIOM_TIPO_CIS);
    ASSERT_TRUE(cis.carregado());
    for (const Linha &l : tabela) {
        cis.falha("CIS_SDK_Biometrico_Iniciar", l.vendor, 1);
        // No end is called between rows, yet every row reaches the SDK, so a CIS start runs again
        // even after a successful one; pega_inic_result then repeats that start's code.
        EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CIS), l.codigo) << l.vendor;
        EXPECT_EQ(ZBIOM_pega_inic_result(), l.codigo);
    }
}

TEST(Tabelas, Veridis) {
    // Veridis answers through context creation, which calls VStartSDK. Both 0 and -3 count as
    // success, and the unknown code 5 falls to 25921.
    const Linha tabela[] = {{0, 0},       {-3, 0},      {-1, 25923},  {-2, 25902},  {-4, 25948},  {-5, 25955},
                            {-6, 25940},  {-7, 25941},  {-8, 25951},  {-9, 25926},  {-10, 25947}, {-11, 25954},
                            {-12, 25950}, {-13, 25930}, {-14, 25946}, {-15, 25945}, {-16, 25944}, {-17, 25913},
                            {-18, 25929}, {-19, 25934}, {-20, 25935}, {-21, 25933}, {-22, 25932}, {-23, 25936},
                            {-24, 25910}, {-25, 25942}, {-26, 25920}, {-27, 25915}, {-28, 25919}, {-29, 25921},
                            {5, 25921}};
    Simulador vr(ZBIOM_TIPO_VERIDIS);
    ASSERT_TRUE(vr.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    for (const Linha &l : tabela) {
        vr.falha("VStartSDK", l.vendor, 1);
        ZBIOM_contexto *c = nullptr;
        EXPECT_EQ(ZBIOM_cria(&c), l.codigo) << l.vendor;
        // A context comes back only when the code maps to 0; otherwise the pointer stays null.
        EXPECT_EQ(c != nullptr, l.codigo == 0);
        if (c != nullptr) ZBIOM_destroi(&c);
    }
}

TEST(Tabelas, ControlId) {
    // Vendor codes 0 to 3 are success; 4 and every negative code map to 25917.
    const Linha tabela[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 25917}, {-1, 25917}, {-100, 25917}};
    Simulador cid(ZBIOM_TIPO_CONTROLID);
    ASSERT_TRUE(cid.carregado());
    for (const Linha &l : tabela) {
        cid.falha("CIDBIO_Init", l.vendor, 1);
        EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), l.codigo) << l.vendor;
        if (l.codigo == 0) {
            // Once Control iD is started, a later start does nothing, so it is ended here to make
            // the next row reach CIDBIO_Init.
            EXPECT_EQ(ZBIOM_finaliza(), 0);
        }
    }
    EXPECT_THAT(log(), Contains("[CIDBIO]CIDBIO_Init(), assume que foi bem sucedido."));
    // Failures are logged as the vendor code followed by its mapped code.
    EXPECT_THAT(log(), Contains("[CIDBIO]err=-100:25917."));
}

TEST(Tabelas, Nitgen) {
    const Linha tabela[] = {{0, 0},         {260, 0},       {1, 25902},   {22, 25902},  {23, 25902},
                            {258, 25902},   {259, 25902},   {9, 25934},   {257, 25923}, {261, 25923},
                            {266, 25923},   {267, 25923},   {268, 25923}, {269, 25923}, {270, 25923},
                            {271, 25923},   {265, 25925},   {513, 25911}, {515, 25955}, {516, 25955},
                            {2, 25917},     {262, 25917},   {1287, 25917}};
    Simulador nb(ZBIOM_TIPO_NITGEN);
    ASSERT_TRUE(nb.carregado());
    for (const Linha &l : tabela) {
        nb.falha("NBioAPI_Init", l.vendor, 1);
        EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_NITGEN), l.codigo) << l.vendor;
    }
    // Nitgen logs both codes in hex: 0x0101 is 257 and 0x6543 is 25923, the row {257, 25923}.
    EXPECT_THAT(log(), Contains("[NBIOBSP]err=0x0101:0x6543"));
}

TEST(Cis, SemABibliotecaOInicioFalha) {
    EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CIS), 25901);
    // The SDK number is kept even though the start failed.
    EXPECT_EQ(ZBIOM_pega_sdk(), ZBIOM_TIPO_CIS);
    EXPECT_EQ(ZBIOM_pega_inic_result(), 25901);
    EXPECT_THAT(log(), Contains("[CIS]Biometrico_Iniciar():VARIASLB=1"));
}

// A read that failed leaves no template to enrol.
TEST(Cis, LeituraQueFalhouNaoDaTemplate) {
    Simulador cis(ZBIOM_TIPO_CIS);
    ASSERT_TRUE(cis.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CIS), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    cis.poe_dedo(4);
    cis.falha("CIS_SDK_Biometrico_LerDigital", -22, 1);
    EXPECT_EQ(captura(c), ZBIOM_ESTADO_TERMINOU);
    // 25948 is the same code the CIS start table gives for -22.
    EXPECT_EQ(ZBIOM_pega_retorno(c), 25948);
    char registro[BIOMTMPL_TAMANHO];
    EXPECT_EQ(ZBIOM_pega_template(c, registro), ZBIOM_SEM_TEMPLATE);
    // Asking for the missing template leaves the context in state 1, as the facade tests also
    // show.
    EXPECT_EQ(ZBIOM_pega_estado(c), ZBIOM_ESTADO_LENDO);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
}

// The SDK's cancel ends the waiting capture; the cancel's own result is CIS success.
TEST(Cis, CancelaACaptura) {
    Simulador cis(ZBIOM_TIPO_CIS);
    ASSERT_TRUE(cis.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CIS), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    cis.atraso(60000);
    cis.poe_dedo(4);
    ASSERT_EQ(ZBIOM_ler_digital(c), 0);
    // Waiting until the worker is inside the SDK makes the cancel hit a running capture rather
    // than race its start.
    ASSERT_TRUE(espera_capturando(cis));
    EXPECT_EQ(ZBIOM_cancelar_leitura(c), 0);
    EXPECT_EQ(espera_fim(c), ZBIOM_ESTADO_TERMINOU);
    // The capture's result is 25939, the code the CIS table gives for -1, even though the cancel
    // itself answers 0.
    EXPECT_EQ(ZBIOM_pega_retorno(c), 25939);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
}

TEST(Veridis, PontosDeCorte) {
    Simulador vr(ZBIOM_TIPO_VERIDIS);
    ASSERT_TRUE(vr.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    char r1[BIOMTMPL_TAMANHO] = {2, 3, 0, 'a', 'b', 'c'};
    // Scores are split between 22 and 23: a score of 23 matches, 22 and 0 do not. A negative
    // answer is an error, with -2 mapping to 25902.
    const Linha casos[] = {{22, ZBIOM_DIFERENTES}, {23, ZBIOM_IGUAIS}, {0, ZBIOM_DIFERENTES}, {-2, 25902}};
    for (const Linha &k : casos) {
        vr.falha("VVerify", k.vendor, 1);
        EXPECT_EQ(ZBIOM_so_compara(r1, r1), k.codigo) << k.vendor;
    }
    // Both records carry 3 bytes of data, so VVerify sees the lengths (3,3).
    EXPECT_THAT(vr.diario(), HasSubstr("VVerify(3,3)=22\n"));
}

// With no finger the worker loops on -5 until a cancel; the cancel then answers 25901 and the state is 3.
TEST(Veridis, CancelaAEsperaPorDedo) {
    Simulador vr(ZBIOM_TIPO_VERIDIS);
    ASSERT_TRUE(vr.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    // Without a worker there is nothing to wait for.
    EXPECT_EQ(ZBIOM_cancelar_leitura(c), ZBIOM_CANCELADO);
    ASSERT_EQ(ZBIOM_ler_digital(c), 0);
    // The result of ate_que is ignored here and checked just below, which proves the worker has
    // gone round its wait at least three times.
    ate_que([&vr] { return vr.chamadas("VSyncCapture") >= 3; }, kSeguranca_ms);
    EXPECT_GE(vr.chamadas("VSyncCapture"), 3);
    EXPECT_EQ(ZBIOM_cancelar_leitura(c), ZBIOM_CANCELADO);
    EXPECT_EQ(ZBIOM_pega_estado(c), ZBIOM_ESTADO_CANCELADO);
    char registro[BIOMTMPL_TAMANHO];
    EXPECT_EQ(ZBIOM_pega_template(c, registro), ZBIOM_SEM_TEMPLATE);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
    // Each wait asks for the reader with 1000 and gets -5 while no finger is present.
    EXPECT_THAT(vr.diario(), HasSubstr("VSyncCapture(\"VR-0\",1000)=-5\n"));
    EXPECT_THAT(vr.estado(), HasSubstr("imagens=0 modelos=0"));
    EXPECT_THAT(log(), Contains("[VERIDIS]FimThread"));
}

// A capture that finishes by itself: the cancel answers its result.
TEST(Veridis, SemLeitorECancelamentoDepoisDoFim) {
    Simulador vr(ZBIOM_TIPO_VERIDIS);
    ASSERT_TRUE(vr.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    auto leitores = vr.funcao<void (*)(int)>("leitores");
    // With zero readers the capture ends by itself, giving 25941, the code the Veridis table gives
    // for -7.
    leitores(0);
    EXPECT_EQ(captura(c), ZBIOM_ESTADO_TERMINOU);
    EXPECT_EQ(ZBIOM_pega_retorno(c), 25941);
    // The capture has already ended, so the cancel hands back that capture's result instead of
    // ZBIOM_CANCELADO.
    EXPECT_EQ(ZBIOM_cancelar_leitura(c), 25941);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
    // Destroying the context stops the SDK that its creation started.
    EXPECT_THAT(vr.diario(), HasSubstr("VStopSDK()=0\n"));
}

TEST(Veridis, SemBibliotecaOContextoFalha) {
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    ZBIOM_contexto *c = nullptr;
    EXPECT_EQ(ZBIOM_cria(&c), 25921);
    EXPECT_EQ(c, nullptr);
}

// The temporary stream is closed at the end of this statement, so the file is complete before the
// next start reads it.
void escreve(const char *nome, const std::string &texto) { std::ofstream(nome) << texto; }

// "CIDBIO.CFG" is read once, at the first start: its port and format, each ignored when too long.
struct Ajuste {
    // A null value means no settings file is written.
    const char *cfg;
    const char *porta;
    const char *formato;
};

// Runs once for each settings file listed in the instantiation below.
class ControlIdAjustes : public ::testing::TestWithParam<Ajuste> {};

TEST_P(ControlIdAjustes, ArquivoDeAjustes) {
    const Ajuste &k = GetParam();
    Simulador cid(ZBIOM_TIPO_CONTROLID);
    ASSERT_TRUE(cid.carregado());
    if (k.cfg != nullptr) escreve("CIDBIO.CFG", k.cfg);
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    // The whole state string is compared, so the port, the format and pendentes=0 must all match
    // exactly.
    EXPECT_EQ(cid.estado(), std::string("iniciado=1 porta=") + k.porta + " formato=" + k.formato + " pendentes=0");
    EXPECT_THAT(log(), Contains(std::string("[CIDBIO]CIDBIO_SetSerialCommPort(") + k.porta + ")..."));
    EXPECT_THAT(log(), Contains("[CIDBIO]CIDBIO_GetDeviceInfo(versao=1.0,nserie=CID0001,modelo=iDBio)."));
    // Started: a later start does nothing, and after an end the port stays set.
    escreve("CIDBIO.CFG", "porta=/dev/ttyS9\n");
    EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    EXPECT_EQ(ZBIOM_finaliza(), 0);
    EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    // The port was set once at the first start and not again after the end, while CIDBIO_Init ran
    // for both starts.
    EXPECT_EQ(cid.chamadas("CIDBIO_SetSerialCommPort"), 1);
    EXPECT_EQ(cid.chamadas("CIDBIO_Init"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ControlIdAjustes,
    ::testing::Values(Ajuste{"PORTA=/dev/ttyUSB3\nformato_do_template=ISO\n", "/dev/ttyUSB3", "ISO"},
                      Ajuste{"porta=/dev/ttyUSB_12345\nformato_do_template=ANSI_PLUS2\n", "/dev/ttyACM0",
                             "ANSI_PLUS"},
                      Ajuste{nullptr, "/dev/ttyACM0", "ANSI_PLUS"}));

TEST(ControlId, ResultadosDaComparacao) {
    Simulador cid(ZBIOM_TIPO_CONTROLID);
    ASSERT_TRUE(cid.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    char r[BIOMTMPL_TAMANHO] = {4, 3, 0, 'x', 'y', 'z'};
    // MatchTemplates answers of 2 and 3 match; 4 and -1 do not.
    const Linha casos[] = {{2, ZBIOM_IGUAIS}, {3, ZBIOM_IGUAIS}, {4, ZBIOM_DIFERENTES}, {-1, ZBIOM_DIFERENTES}};
    for (const Linha &k : casos) {
        cid.falha("CIDBIO_MatchTemplates", k.vendor, 1);
        EXPECT_EQ(ZBIOM_compara(r, r), k.codigo) << k.vendor;
    }
}

// A template text longer than the record holds: 999 characters kept, the rest dropped; everything the SDK
// handed out is released.
TEST(ControlId, TemplateLongo) {
    Simulador cid(ZBIOM_TIPO_CONTROLID);
    ASSERT_TRUE(cid.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    cid.funcao<void (*)(int)>("tamanho_modelo")(1200);
    cid.poe_dedo(5);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    EXPECT_EQ(captura(c), ZBIOM_ESTADO_TERMINOU);
    char registro[BIOMTMPL_TAMANHO];
    ASSERT_EQ(ZBIOM_pega_template(c, registro), 0);
    // Of the 1200 characters, 999 are kept and the rest dropped.
    EXPECT_EQ(tamanho_do_registro(std::string(registro, 3)), 999u);
    EXPECT_EQ(std::string(registro + 3, 6), "CID-5-");
    // pendentes=0 shows that nothing the SDK handed out is still held.
    EXPECT_THAT(cid.estado(), HasSubstr("pendentes=0"));
    EXPECT_THAT(log(), Contains("[CIDBIO]CIDBIO_CaptureImageAndTemplate(tam=1200,,w=256,h=288,q=80)."));
    // The record keeps its length, so the comparison gets the same text.
    EXPECT_EQ(ZBIOM_compara(registro, registro), ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
}

TEST(ControlId, CancelaACaptura) {
    Simulador cid(ZBIOM_TIPO_CONTROLID);
    ASSERT_TRUE(cid.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CONTROLID), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    cid.atraso(60000);
    cid.poe_dedo(4);
    ASSERT_EQ(ZBIOM_ler_digital(c), 0);
    ASSERT_TRUE(espera_capturando(cid));
    EXPECT_EQ(ZBIOM_cancelar_leitura(c), 0);
    EXPECT_EQ(espera_fim(c), ZBIOM_ESTADO_TERMINOU);
    // Unlike CIS, a Control iD capture ended by a cancel reports ZBIOM_ERRO_SDK rather than a
    // mapped vendor code.
    EXPECT_EQ(ZBIOM_pega_retorno(c), ZBIOM_ERRO_SDK);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
}

}  // namespace
