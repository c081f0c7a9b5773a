// The facade over every SDK: calls before a start, the SDK numbers, the template record, NULL arguments, the
// capture worker polled while it writes, a context freed during its capture, and the log's lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "biometria_teste.h"

extern "C" int pvbiometric_c_salva(char *registro);
extern "C" int pvbiometric_c_sem_sdk(void);

namespace {

using namespace bioteste;
using ::testing::Contains;
using ::testing::HasSubstr;

TEST(Fachada, AntesDoInicioTudoResponde25903) {
    char registro[BIOMTMPL_TAMANHO] = {};
    ZBIOM_contexto *c = nullptr;
    int quantos = 0;
    char *texto = nullptr;
    const int resultados[] = {
        ZBIOM_finaliza(), ZBIOM_cria(&c), ZBIOM_destroi(&c), ZBIOM_ler_digital(c), ZBIOM_pega_estado(c),
        ZBIOM_pega_retorno(c), ZBIOM_cancelar_leitura(c), ZBIOM_pega_template(c, registro),
        ZBIOM_compara(registro, registro), ZBIOM_so_compara(registro, registro), ZBIOM_ler_digital_texto(c, 0),
        ZBIOM_pega_texto_template(c, &texto, &quantos), ZBIOM_le_e_retorna_texto_digital(0, &texto, &quantos),
        ZBIOM_libera_texto(registro), ZBIOM_captura_e_compara_texto("x", 0), ZBIOM_converte_texto_e_compara("x"),
        ZBIOM_texto_compara("a", "b", 0), ZBIOM_adiciona_template_ao_indice(registro, 1),
        ZBIOM_adiciona_texto_ao_indice("a", 1, 0), ZBIOM_compara_template_com_indices(registro),
        ZBIOM_compara_texto_com_indices("a", 0), ZBIOM_pega_indice_de_busca(&quantos),
        ZBIOM_limpa_indice_de_busca(), pvbiometric_c_sem_sdk()};
    for (int r : resultados) EXPECT_EQ(r, ZBIOM_SEM_SDK);
    EXPECT_EQ(ZBIOM_pega_inic_result(), ZBIOM_SEM_SDK);
    EXPECT_EQ(ZBIOM_pega_sdk(), 0);
    EXPECT_EQ(ZBIOM_aceita_formato_texto(), 0);
}

TEST(Fachada, NumerosDeSdk) {
    const struct {
        int tipo;
        int valido;
    } casos[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}};
    for (const auto &k : casos) EXPECT_EQ(ZBIOM_tipo_valido(k.tipo), k.valido) << k.tipo;

    Simulador vr(ZBIOM_TIPO_VERIDIS);
    ASSERT_TRUE(vr.carregado());
    EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_VERIDIS), 0);
    EXPECT_EQ(ZBIOM_inicia(5), ZBIOM_SEM_SDK);
    EXPECT_EQ(ZBIOM_pega_sdk(), ZBIOM_TIPO_VERIDIS);
    EXPECT_EQ(ZBIOM_pega_inic_result(), 0);
    EXPECT_EQ(ZBIOM_finaliza(), 0);
    EXPECT_EQ(ZBIOM_pega_sdk(), 0);
    EXPECT_EQ(ZBIOM_pega_inic_result(), ZBIOM_SEM_SDK);
    EXPECT_EQ(ZBIOM_finaliza(), ZBIOM_SEM_SDK);
}

TEST(Fachada, RegistroDeTemplate) {
    const std::string dados999(999, 'x');
    char registro[BIOMTMPL_TAMANHO];
    std::memset(registro, 0x55, sizeof registro);
    EXPECT_EQ(BIOMTMPL_salva(registro, dados999.data(), 999, ZBIOM_TIPO_NITGEN), 0);
    EXPECT_EQ(registro[0], ZBIOM_TIPO_NITGEN);
    EXPECT_EQ(tamanho_do_registro(std::string(registro, 3)), 999u);
    EXPECT_EQ(std::string(registro + 3, 999), dados999);

    const std::string antes(registro, sizeof registro);
    const std::string dados1000(1000, 'y');
    EXPECT_EQ(BIOMTMPL_salva(registro, dados1000.data(), 1000, ZBIOM_TIPO_CIS), ZBIOM_TEMPLATE_GRANDE);
    EXPECT_EQ(std::string(registro, sizeof registro), antes);

    // The data may already lie in the record, or overlap it.
    std::memcpy(registro + 1, "abcdef", 6);
    EXPECT_EQ(BIOMTMPL_salva(registro, registro + 1, 6, ZBIOM_TIPO_CONTROLID), 0);
    EXPECT_EQ(std::string(registro, 9), std::string("\x04\x06\x00" "abcdef", 9));

    EXPECT_EQ(BIOMTMPL_salva(nullptr, "a", 1, 1), ZBIOM_ERRO_PARAMETRO);
    EXPECT_EQ(BIOMTMPL_salva(registro, nullptr, 1, 1), ZBIOM_ERRO_PARAMETRO);
    EXPECT_EQ(pvbiometric_c_salva(registro), 0);
    EXPECT_EQ(std::string(registro, 6), std::string("\x01\x03\x00" "abc", 6));
}

TEST(Fachada, ArgumentosNulos) {
    Simulador cis(ZBIOM_TIPO_CIS);
    ASSERT_TRUE(cis.carregado());
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_CIS), 0);
    ZBIOM_contexto *c = nullptr;
    ASSERT_EQ(ZBIOM_cria(&c), 0);
    char registro[BIOMTMPL_TAMANHO] = {};
    ZBIOM_contexto *nulo = nullptr;
    const int resultados[] = {ZBIOM_cria(nullptr),         ZBIOM_destroi(nullptr),
                              ZBIOM_destroi(&nulo),        ZBIOM_ler_digital(nullptr),
                              ZBIOM_pega_estado(nullptr),  ZBIOM_pega_retorno(nullptr),
                              ZBIOM_cancelar_leitura(nullptr), ZBIOM_pega_template(nullptr, registro),
                              ZBIOM_pega_template(c, nullptr), ZBIOM_compara(nullptr, registro),
                              ZBIOM_compara(registro, nullptr), ZBIOM_so_compara(registro, nullptr),
                              ZBIOM_so_compara(nullptr, registro)};
    for (int r : resultados) EXPECT_EQ(r, ZBIOM_ERRO_PARAMETRO);
    // The functions only Nitgen has are not offered by the others.
    EXPECT_EQ(ZBIOM_ler_digital_texto(c, 0), ZBIOM_SEM_SDK);
    EXPECT_EQ(ZBIOM_aceita_formato_texto(), 0);
    EXPECT_EQ(ZBIOM_destroi(&c), 0);
    EXPECT_EQ(c, nullptr);
}

TEST(Fachada, LinhasDoLog) {
    ZBIOMLOG_print("CIS", "valor=%d.", 7);
    ZBIOMLOG_print(nullptr, "sem tag %s.", "x");
    ZBIOMLOG_print("", "tag vazia.");
    // A tag is text, not a format.
    ZBIOMLOG_print("100%s", "fim %d.", 3);
    const auto l = log();
    EXPECT_THAT(l, Contains("[CIS]valor=7."));
    EXPECT_THAT(l, Contains("sem tag x."));
    EXPECT_THAT(l, Contains("tag vazia."));
    EXPECT_THAT(l, Contains("[100%s]fim 3."));
}

class PorSdk : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.carregado());
        ASSERT_EQ(ZBIOM_inicia(GetParam()), 0);
        ASSERT_EQ(ZBIOM_cria(&c_), 0);
    }
    void TearDown() override {
        if (c_ != nullptr) {
            EXPECT_EQ(ZBIOM_destroi(&c_), 0);
        }
        // The end releases what the SDK still holds.
        EXPECT_EQ(ZBIOM_finaliza(), 0);
    }
    Simulador sim_{GetParam()};
    ZBIOM_contexto *c_ = nullptr;
};

TEST_P(PorSdk, SemCapturaNaoHaTemplate) {
    char registro[BIOMTMPL_TAMANHO];
    EXPECT_EQ(ZBIOM_pega_estado(c_), ZBIOM_ESTADO_PARADO);
    EXPECT_EQ(ZBIOM_pega_template(c_, registro), ZBIOM_SEM_TEMPLATE);
    EXPECT_EQ(ZBIOM_pega_estado(c_), ZBIOM_ESTADO_LENDO);
}

// The state is read while the worker writes the record: 1 while the SDK waits for the finger, then 2 with
// the record complete, polled as the worker finishes, capture after capture.
TEST_P(PorSdk, EstadoLidoEnquantoOWorkerEscreve) {
    sim_.atraso(60000);
    for (int i = 1; i <= 12; ++i) {
        sim_.poe_dedo(i);
        ASSERT_EQ(ZBIOM_ler_digital(c_), 0);
        ASSERT_TRUE(espera_capturando(sim_));
        EXPECT_EQ(ZBIOM_pega_estado(c_), ZBIOM_ESTADO_LENDO);
        char registro[BIOMTMPL_TAMANHO];
        EXPECT_EQ(ZBIOM_pega_template(c_, registro), ZBIOM_SEM_TEMPLATE);
        EXPECT_EQ(sim_.solta(), 1);
        int e = 0;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeguranca_ms);
        while (std::chrono::steady_clock::now() < limite) {
            e = ZBIOM_pega_estado(c_);
            if (e == ZBIOM_ESTADO_TERMINOU) break;
            EXPECT_EQ(e, ZBIOM_ESTADO_LENDO);
            cochila(1);
        }
        ASSERT_EQ(e, ZBIOM_ESTADO_TERMINOU);
        EXPECT_EQ(ZBIOM_pega_retorno(c_), 0);
        ASSERT_EQ(ZBIOM_pega_template(c_, registro), 0);
        const std::string r(registro, sizeof registro);
        EXPECT_EQ(tipo_do_registro(r), GetParam());
        EXPECT_GT(tamanho_do_registro(r), 0u);
        EXPECT_EQ(ZBIOM_pega_estado(c_), ZBIOM_ESTADO_LENDO);
    }
}

// A context freed while its capture waits for a finger: the capture is cancelled or left to end, and the
// context is freed only after the worker let go of it.
TEST_P(PorSdk, DestroiDuranteACapturaEsperaOWorker) {
    // Nitgen's capture cannot be interrupted: it ends by itself when its delay runs out, let go here while the
    // context is freed (a short delay could run out before the test saw the capture); Veridis sees the cancel
    // between its short waits for a finger.
    const int tipo = GetParam();
    sim_.atraso(tipo == ZBIOM_TIPO_VERIDIS ? 5 : 60000);
    sim_.poe_dedo(GetParam() == ZBIOM_TIPO_VERIDIS ? 0 : 3);
    ASSERT_EQ(ZBIOM_ler_digital(c_), 0);
    ASSERT_TRUE(espera_capturando(sim_));
    EXPECT_EQ(ZBIOM_ler_digital(c_), ZBIOM_ERRO_DISPARA_THREAD);
    std::atomic<bool> livre{false};
    std::thread atraso_acaba;
    if (tipo == ZBIOM_TIPO_NITGEN) {
        atraso_acaba = std::thread([this, &livre] {
            while (!livre) {
                sim_.solta();
                cochila(1);
            }
        });
    }
    EXPECT_EQ(ZBIOM_destroi(&c_), 0);
    livre = true;
    if (atraso_acaba.joinable()) atraso_acaba.join();
    EXPECT_EQ(c_, nullptr);
    EXPECT_EQ(sim_.capturando(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sdks, PorSdk, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(nome(i.param)); });

}  // namespace
