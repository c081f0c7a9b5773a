// What only Nitgen offers: text captures (narrow and wide) on the worker and on the caller's thread, live
// verification against texts and FIR bytes, the search index, and a device error that closes the device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "biometria_teste.h"

namespace {

using namespace bioteste;
using ::testing::Contains;
using ::testing::HasSubstr;

class Nitgen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(nb_.carregado());
        ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_NITGEN), 0);
        ASSERT_EQ(ZBIOM_cria(&c_), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ZBIOM_destroi(&c_), 0);
        // The end releases what the SDK still holds.
        ZBIOM_finaliza();
    }

    std::string modelo(int dedo) {
        nb_.poe_dedo(dedo);
        EXPECT_EQ(captura(c_), ZBIOM_ESTADO_TERMINOU);
        char r[BIOMTMPL_TAMANHO] = {};
        EXPECT_EQ(ZBIOM_pega_template(c_, r), 0);
        return std::string(r, sizeof r);
    }
    // A text template of the finger, taken from a capture on the worker.
    std::string texto(int dedo, int largo = 0) {
        nb_.poe_dedo(dedo);
        EXPECT_EQ(ZBIOM_ler_digital_texto(c_, largo), 0);
        EXPECT_EQ(espera_fim(c_), ZBIOM_ESTADO_TERMINOU);
        char *t = nullptr;
        int n = 0;
        EXPECT_EQ(ZBIOM_pega_texto_template(c_, &t, &n), 0);
        const std::string s(t, static_cast<size_t>(n));
        EXPECT_EQ(ZBIOM_libera_texto(t), 0);
        return s;
    }

    Simulador nb_{ZBIOM_TIPO_NITGEN};
    ZBIOM_contexto *c_ = nullptr;
};

TEST_F(Nitgen, CapturasDeTexto) {
    const std::string estreito = texto(7);
    EXPECT_EQ(estreito.size(), 121u);
    EXPECT_EQ(estreito.compare(0, 6, "NBT-7-"), 0);
    EXPECT_EQ(estreito.back(), '\0');
    const std::string largo = texto(7, 1);
    ASSERT_EQ(largo.size(), 242u);
    EXPECT_EQ(largo.compare(0, 4, std::string("N\0B\0", 4)), 0);
    EXPECT_EQ(largo.substr(240), std::string(2, '\0'));
    // Taken once: the text is the caller's.
    char *t = nullptr;
    int n = 0;
    EXPECT_EQ(ZBIOM_pega_texto_template(c_, &t, &n), ZBIOM_SEM_TEMPLATE);
    // On the caller's thread.
    nb_.poe_dedo(8);
    ASSERT_EQ(ZBIOM_le_e_retorna_texto_digital(0, &t, &n), 0);
    EXPECT_EQ(std::string(t, 6), "NBT-8-");
    EXPECT_EQ(ZBIOM_libera_texto(t), 0);
    EXPECT_EQ(ZBIOM_libera_texto(nullptr), ZBIOM_ERRO_PARAMETRO);
    // A failed text capture, and everything the SDK handed out released.
    nb_.poe_dedo(0);
    EXPECT_EQ(ZBIOM_le_e_retorna_texto_digital(0, &t, &n), ZBIOM_ERRO_TEXTO);
    EXPECT_EQ(t, nullptr);
    EXPECT_THAT(nb_.estado(), HasSubstr("firs=0 indice=0 exportados=0 textos=0"));
}

TEST_F(Nitgen, VerificacaoAoVivo) {
    const std::string t7 = texto(7), t7l = texto(7, 1);
    const struct {
        int dedo;
        int largo;
        int esperado;
    } casos[] = {{7, 0, ZBIOM_IGUAIS}, {8, 0, ZBIOM_DIFERENTES}, {7, 1, ZBIOM_IGUAIS}, {8, 1, ZBIOM_DIFERENTES}};
    for (const auto &k : casos) {
        nb_.poe_dedo(k.dedo);
        EXPECT_EQ(ZBIOM_captura_e_compara_texto((k.largo ? t7l : t7).data(), k.largo), k.esperado) << k.dedo;
    }
    // A FIR as bytes: 24 of format and header (its data length 6), then the data.
    std::string fir = "FFFFHHHHHHHHHHHHHHHHHHHH" "NBF-7-";
    fir[8] = 6;
    fir[9] = fir[10] = fir[11] = 1;  // a length past the text is cut to what the text holds
    nb_.poe_dedo(7);
    EXPECT_EQ(ZBIOM_converte_texto_e_compara(fir.c_str()), ZBIOM_IGUAIS);
    nb_.poe_dedo(9);
    EXPECT_EQ(ZBIOM_converte_texto_e_compara(fir.c_str()), ZBIOM_DIFERENTES);
    EXPECT_EQ(ZBIOM_converte_texto_e_compara(""), ZBIOM_ERRO_PARAMETRO);
    EXPECT_EQ(ZBIOM_converte_texto_e_compara("curto"), ZBIOM_ERRO_PARAMETRO);
    EXPECT_EQ(ZBIOM_captura_e_compara_texto(nullptr, 0), ZBIOM_ERRO_PARAMETRO);
    EXPECT_THAT(log(), Contains("[NBIOBSP]Sucesso em NBioAPI_Verify."));
    // A record without data verifies against the last template capture: none was made here.
    char vazio[BIOMTMPL_TAMANHO] = {3, 0, 0};
    EXPECT_EQ(ZBIOM_compara(vazio, nullptr), ZBIOM_DIFERENTES);
}

// The last template capture's FIR stays alive for a verification against it until the next capture replaces it
// or the end releases it; the SDK never sees a freed handle.
TEST_F(Nitgen, VerificacaoContraAUltimaCaptura) {
    const char vazio[BIOMTMPL_TAMANHO] = {3, 0, 0};
    const struct {
        int capturado;  // 0: no new capture before the verifications
        int dedo;
        int esperado;
    } casos[] = {{7, 7, ZBIOM_IGUAIS}, {0, 8, ZBIOM_DIFERENTES}, {0, 7, ZBIOM_IGUAIS},
                 {8, 8, ZBIOM_IGUAIS}, {0, 7, ZBIOM_DIFERENTES}};
    for (const auto &k : casos) {
        if (k.capturado != 0) modelo(k.capturado);
        nb_.poe_dedo(k.dedo);
        EXPECT_EQ(ZBIOM_compara(vazio, nullptr), k.esperado) << k.capturado << " " << k.dedo;
        EXPECT_THAT(nb_.estado(), HasSubstr("firs=1 ")) << k.capturado << " " << k.dedo;
    }
    // A failed capture leaves the last good one in place.
    nb_.poe_dedo(0);
    EXPECT_EQ(captura(c_), ZBIOM_ESTADO_TERMINOU);
    nb_.poe_dedo(8);
    EXPECT_EQ(ZBIOM_compara(vazio, nullptr), ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_finaliza(), 0);
    EXPECT_THAT(nb_.estado(), HasSubstr("firs=0 indice=0 exportados=0 textos=0 liberados_usados=0"));
    ASSERT_EQ(ZBIOM_inicia(ZBIOM_TIPO_NITGEN), 0);
}

TEST_F(Nitgen, IndiceDeBusca) {
    const std::string a = modelo(7), b = modelo(8), d = modelo(9);
    int n = -1;
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(&n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ZBIOM_compara_template_com_indices(a.data()), ZBIOM_INDICE_VAZIO);
    EXPECT_EQ(ZBIOM_compara_texto_com_indices("NBT-7-A", 0), ZBIOM_INDICE_VAZIO);
    EXPECT_EQ(ZBIOM_adiciona_template_ao_indice(a.data(), 17), 0);
    EXPECT_EQ(ZBIOM_adiciona_texto_ao_indice(texto(8).c_str(), 18, 0), 0);
    nb_.falha("NBioAPI_AddFIRToIndexSearchDB", 1287, 1);
    EXPECT_EQ(ZBIOM_adiciona_template_ao_indice(d.data(), 19), ZBIOM_INDICE_RECUSOU);
    nb_.falha("NBioAPI_AddFIRToIndexSearchDB", 2, 1);
    EXPECT_EQ(ZBIOM_adiciona_template_ao_indice(d.data(), 19), ZBIOM_ERRO_DISPOSITIVO);
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(&n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ZBIOM_compara_template_com_indices(b.data()), ZBIOM_IGUAIS);
    EXPECT_THAT(log(), Contains("[NBIOBSP]ID          : [18]."));
    EXPECT_EQ(ZBIOM_compara_template_com_indices(d.data()), ZBIOM_DIFERENTES);
    EXPECT_EQ(ZBIOM_compara_texto_com_indices(texto(7).c_str(), 0), ZBIOM_IGUAIS);
    EXPECT_THAT(log(), Contains("[NBIOBSP]ID          : [17]."));
    char lixo[BIOMTMPL_TAMANHO] = {3, 4, 0, 'x', 'y', 'z', 'w'};
    EXPECT_EQ(ZBIOM_adiciona_template_ao_indice(lixo, 20), ZBIOM_ERRO_CONVERSAO);
    EXPECT_EQ(ZBIOM_limpa_indice_de_busca(), 1);
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(&n), 0);
    EXPECT_EQ(n, 0);
    nb_.falha("NBioAPI_GetDataCountFromIndexSearchDB", 2, 1);
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(&n), ZBIOM_ERRO_REGISTRA);
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(nullptr), ZBIOM_ERRO_PARAMETRO);
}

// Two records, and two texts, compared through the index, which then holds the second alone.
TEST_F(Nitgen, ComparacoesPeloIndice) {
    const std::string a = modelo(7), a2 = modelo(7), b = modelo(8);
    EXPECT_EQ(ZBIOM_so_compara(a.data(), a.data()), ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_so_compara(a.data(), b.data()), ZBIOM_DIFERENTES);
    int n = 0;
    EXPECT_EQ(ZBIOM_pega_indice_de_busca(&n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_THAT(log(), Contains("[NBIOBSP]tptsize1: [400]%400=[0]"));
    const std::string t7 = texto(7, 1), t7b = texto(7, 1), t8 = texto(8, 1);
    EXPECT_EQ(ZBIOM_texto_compara(t7.data(), t7b.data(), 1), ZBIOM_IGUAIS);
    EXPECT_EQ(ZBIOM_texto_compara(t7.data(), t8.data(), 1), ZBIOM_DIFERENTES);
    EXPECT_THAT(log(), Contains("[NBIOBSP]Templates no \xEDndice: [1]."));
    // The last template capture's FIR stays for a verification against it.
    EXPECT_THAT(nb_.estado(), HasSubstr("firs=1 indice=1"));
}

// A device-class error ends the capture with 25923 and closes the device; the next capture opens it again.
TEST_F(Nitgen, ErroDeDispositivoReabreNaProxima) {
    nb_.poe_dedo(7);
    nb_.limpa_diario();
    nb_.falha("NBioAPI_Capture", 261, 1);
    EXPECT_EQ(captura(c_), ZBIOM_ESTADO_TERMINOU);
    EXPECT_EQ(ZBIOM_pega_retorno(c_), ZBIOM_ERRO_DISPOSITIVO);
    char r[BIOMTMPL_TAMANHO];
    EXPECT_EQ(ZBIOM_pega_template(c_, r), ZBIOM_SEM_TEMPLATE);
    EXPECT_EQ(captura(c_), ZBIOM_ESTADO_TERMINOU);
    EXPECT_EQ(ZBIOM_pega_retorno(c_), 0);
    const auto l = linhas(nb_.diario());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "NBioAPI_Capture(1,1,-1)=261");
    EXPECT_EQ(l[1], "NBioAPI_CloseDevice(1,255)=0");
    EXPECT_EQ(l[2], "NBioAPI_OpenDevice(1,255)=0");
    EXPECT_THAT(nb_.estado(), HasSubstr("aberturas=2"));
    EXPECT_THAT(log(), Contains("[NBIOBSP]NBioAPI_CloseDevice(1,0x00FF)=0x0000(*)."));
}

// The cancel only marks the context; the end releases what the SDK holds.
TEST_F(Nitgen, CancelamentoEFim) {
    EXPECT_EQ(ZBIOM_cancelar_leitura(c_), 0);
    EXPECT_EQ(ZBIOM_pega_estado(c_), ZBIOM_ESTADO_CANCELADO);
    modelo(5);
    EXPECT_EQ(ZBIOM_finaliza(), 0);
    EXPECT_THAT(nb_.estado(), HasSubstr("iniciado=0 aberto=0"));
    EXPECT_THAT(nb_.estado(), HasSubstr("exportados=0"));
    EXPECT_EQ(ZBIOM_inicia(ZBIOM_TIPO_NITGEN), 0);
}

}  // namespace
