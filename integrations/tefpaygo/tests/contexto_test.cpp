// The PayGo context without a server: settings, header parameters and their debug overrides, the key map and the
// two rings, the answer's fields, and what the entries answer without a context or a connection.
#include "paygo_teste.h"
#include "pvtefpaygo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Tests the PayGo context with no server, using one fixture context per test on terminal 3. The
// tests cover its fresh state and its set-up again in place, the start-up arguments, header
// parameters 0 to 4 and the debug overrides, the key map with the key and PIN rings, the answer
// fields as text, and what the entries return without a context or a connection. The declared
// function is the C-compiled check; its session start without a connection must give
// ZPAYGO_DESCONECTADO.
extern "C" int pvtefpaygo_c_cabecalho(void);

namespace {

class Contexto : public ::testing::Test {
protected:
    // c_ starts empty, so ZPAYGO_Inicializar makes the context; TearDown frees it.
    void SetUp() override { ASSERT_EQ(ZPAYGO_Inicializar(&c_, 3, paygo_teste::kValor), ZPAYGO_OK); }
    void TearDown() override { ZPAYGO_Terminar(&c_); }
    // The header as its 38 raw bytes, NULs included, for a byte-exact comparison.
    std::string cabecalho() const { return std::string(reinterpret_cast<const char *>(&c_->cabecalho), 38); }
    ZPAYGO_contexto *c_ = nullptr;
};

TEST_F(Contexto, AFreshContext) {
    // Parameters 0 to 3 fill the first 27 bytes with zeros and parameter 4 is "000". Then come 6
    // zero bytes, 6 lines and 24 (0x18) columns.
    EXPECT_EQ(cabecalho(), std::string(27, '\0') + "000" + std::string(6, '\0') + "\x06\x18");
    for (const uint8_t m : c_->mapa_teclas) ASSERT_EQ(m, ZPAYGO_SEM_TECLA);
    EXPECT_EQ(c_->terminal, 3);
    EXPECT_EQ(c_->valor, paygo_teste::kValor);
    EXPECT_EQ(c_->estado, ZPAYGO_SESSAO_NENHUMA);
    EXPECT_EQ(ZPAYGO_Inicializar(nullptr, 1, 0), ZPAYGO_ARGUMENTO);
    // Set up again in place.
    c_->cabecalho.linhas = 2;
    ZPAYGO_contexto *antes = c_;
    // With a context already in c_, ZPAYGO_Inicializar keeps the same storage and resets it, as
    // the lines going back from 2 to 6 show.
    ASSERT_EQ(ZPAYGO_Inicializar(&c_, 4, 5), ZPAYGO_OK);
    EXPECT_EQ(c_, antes);
    EXPECT_EQ(c_->cabecalho.linhas, 6);
    EXPECT_EQ(pvtefpaygo_c_cabecalho(), ZPAYGO_DESCONECTADO);
}

TEST_F(Contexto, StartUpArguments) {
    struct Caso {
        const char *argumento;
        int tomado;
    } casos[] = {
        {"PORT_PDV03=4321", 1}, {"PORT_PDV04=9", 0},        {"IP_SERVIDOR=10.1.2.3", 1},
        {"LINHAS_DISPLAY=7", 1}, {"LINHAS_DISPLAY=1", 1},    {"LINHAS_DISPLAY=4", 1},
        {"COLUNAS_DISPLAY=15", 1}, {"COLUNAS_DISPLAY=20", 1}, {"COLUNAS_DISPLAY=25", 1},
        {"TAM_PADDING=100", 1},  {"NUM_PADDING=2", 1},        {"MAX_PADDING=50", 1},
        {"IP_SERVIDOR=1234567890123456789012345678.1", 1},   {"OUTRA=1", 0}, {"", 0},
    };
    // Each argument is taken or not by its key alone. PORT_PDV04 belongs to another terminal and
    // is not taken. Out-of-range values (7 and 1 lines, 15 and 25 columns) and the over-long
    // address are taken but leave their field as it was, so only the in-range values and the first
    // address stay.
    for (const Caso &c : casos) EXPECT_EQ(ZPAYGO_TratouConfiguracao(c_, c.argumento), c.tomado) << c.argumento;
    EXPECT_EQ(c_->ligacao.porta, 4321);
    EXPECT_STREQ(c_->ligacao.ip, "10.1.2.3");
    EXPECT_EQ(c_->cabecalho.linhas, 4);
    EXPECT_EQ(c_->cabecalho.colunas, 20);
    EXPECT_EQ(c_->tam_padding, 100);
    EXPECT_EQ(c_->num_padding, 2);
    EXPECT_EQ(c_->max_padding, 50);
    // A null context takes nothing, and ZPAYGO_tratou_argumento takes nothing at all.
    EXPECT_EQ(ZPAYGO_TratouConfiguracao(nullptr, "PORT_PDV03=1"), 0);
    EXPECT_EQ(ZPAYGO_tratou_argumento("PORT_PDV03=1"), 0);
}

TEST_F(Contexto, HeaderParameters) {
    struct Caso {
        int parametro;
        const char *texto;
        int tamanho;
        int resultado;
        size_t posicao;
        std::string campo;
    } casos[] = {
        {0, "AB", 2, ZPAYGO_OK, 0, "A"},
        {1, "Z", 0, ZPAYGO_OK, 1, "Z"},
        {2, "ESTABELECIMENTO01", 17, ZPAYGO_OK, 2, "ESTABELECIMEN"},
        {2, "LOJA", 2, ZPAYGO_OK, 2, std::string("LO") + std::string(11, '\0')},
        {3, "123", 0, ZPAYGO_OK, 15, "000000000123"},
        {3, "12a", 0, ZPAYGO_PARAMETRO3, 15, "000000000123"},
        {3, "1234567890123", 0, ZPAYGO_PARAMETRO3, 15, "000000000123"},
        {3, "", 0, ZPAYGO_PARAMETRO3, 15, "000000000123"},
        {3, "45xyz-a-long-tail-of-text", 2, ZPAYGO_OK, 15, "000000000045"},
        {3, "4", 2, ZPAYGO_PARAMETRO3, 15, "000000000045"},
        {4, "7", 0, ZPAYGO_OK, 27, "007"},
        {4, "1234", 0, ZPAYGO_PARAMETRO4, 27, "007"},
        {4, "99", 3, ZPAYGO_PARAMETRO4, 27, "007"},
    };
    // Cases run in order on one header, so a refused case checks that the field still holds the
    // previous case's value. Parameter 0 keeps one character of "AB", and parameter 2 is cut at 13
    // and zero-filled after a shorter text. Parameter 3 is right-aligned in 12 digits, and tamanho
    // 2 takes "45" from a longer text.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.parametro) + " " + c.texto);
        EXPECT_EQ(ZPAYGO_Parametrizar(c_, c.parametro, c.texto, c.tamanho), c.resultado);
        EXPECT_EQ(cabecalho().substr(c.posicao, c.campo.size()), c.campo);
    }
    // Parameter 5 is outside 0..4; a null text or a negative length is an argument error.
    EXPECT_EQ(ZPAYGO_Parametrizar(c_, 5, "1", 1), ZPAYGO_PARAMETRO_INVALIDO);
    EXPECT_EQ(ZPAYGO_Parametrizar(c_, 0, nullptr, 1), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_Parametrizar(c_, 0, "A", -1), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_Parametrizar(nullptr, 0, "A", 1), ZPAYGO_ARGUMENTO);
}

TEST_F(Contexto, DebugOverridesApplyAtEveryParameter) {
    ZPAYGO_TratouConfiguracao(c_, "IP_SERVIDOR=10.0.0.1");
    ZPAYGO_TratouConfiguracao(c_, "TAM_PADDING=100");
    ASSERT_EQ(ZPAYGO_Parametrizar(c_, 0, "A", 1), ZPAYGO_OK);
    // The overrides are globals; while unset, a parameter call leaves the settings alone.
    EXPECT_EQ(c_->tam_padding, 100) << "the overrides start unset";
    ZPAYGO_depura_max_bloctec = 33;
    ZPAYGO_depura_tam_bloco = 0;
    ZPAYGO_depura_num_bloco = 4;
    std::strcpy(ZPAYGO_depura_ip_destino, "192.168.0.9");
    // Even a refused parameter number applies them: MAX_PADDING 33, TAM_PADDING 0 (0 counts for
    // this one), NUM_PADDING 4 and the address.
    ASSERT_EQ(ZPAYGO_Parametrizar(c_, 9, "A", 1), ZPAYGO_PARAMETRO_INVALIDO);
    EXPECT_EQ(c_->max_padding, 33);
    EXPECT_EQ(c_->tam_padding, 0);
    EXPECT_EQ(c_->num_padding, 4);
    EXPECT_STREQ(c_->ligacao.ip, "192.168.0.9");
}

TEST_F(Contexto, KeyMapAndTheTwoRings) {
    struct Caso {
        int tecla, codigo;
        uint8_t mapeado;
    } casos[] = {
        {'a', 1, 1},   {'b', 12, 12}, {'c', 42, 42}, {'d', '7', '7'}, {'e', 'Q', 'Q'},
        {'f', 13, 255}, {'g', 'q', 255}, {'h', 0, 255}, {'a', -1, 255},
    };
    // Codes 1..12, 42, digits and upper-case letters map. 13, 'q' and 0 leave the key unmapped,
    // and -1 unmaps 'a' again.
    for (const Caso &c : casos) {
        ZPAYGO_ConfiguraTecla(c_, c.tecla, c.codigo);
        EXPECT_EQ(c_->mapa_teclas[c.tecla], c.mapeado) << c.tecla << " " << c.codigo;
    }
    // A raw key outside 0..255 is ignored, yet the call returns ZPAYGO_OK.
    EXPECT_EQ(ZPAYGO_ConfiguraTecla(c_, 256, 1), ZPAYGO_OK);
    const uint8_t teclas[] = {'a', 'b', 'f', 'd'};
    // 'a' and 'f' are unmapped by now, so only 'b' and 'd' are queued, giving 2.
    ASSERT_EQ(ZPAYGO_ReceberTeclas(c_, teclas, 4), ZPAYGO_OK);
    EXPECT_EQ(c_->n_teclas, 2);
    // Fourteen more bring the ring to its 16; the next is refused and the count stays 16.
    for (int i = 0; i < 14; ++i) ASSERT_EQ(ZPAYGO_ReceberTeclas(c_, teclas + 1, 1), ZPAYGO_OK);
    EXPECT_EQ(ZPAYGO_ReceberTeclas(c_, teclas + 3, 1), ZPAYGO_TECLAS_CHEIO);
    EXPECT_EQ(c_->n_teclas, 16);
    EXPECT_EQ(ZPAYGO_ReceberTeclas(c_, nullptr, 1), ZPAYGO_ARGUMENTO);

    uint8_t pin[700] = {};
    // After 699 PIN bytes and then 2 more, the ring holds 700 yet the call reports
    // ZPAYGO_PIN_CHEIO; one more is refused outright.
    ASSERT_EQ(ZPAYGO_ReceberDadosPIN(c_, pin, 699), ZPAYGO_OK);
    EXPECT_EQ(ZPAYGO_ReceberDadosPIN(c_, pin, 2), ZPAYGO_PIN_CHEIO);
    EXPECT_EQ(c_->n_pin, 700);
    EXPECT_EQ(ZPAYGO_ReceberDadosPIN(c_, pin, 1), ZPAYGO_PIN_CHEIO);
}

TEST_F(Contexto, AnswerFields) {
    ZPAYGO_RESPOSTA &r = c_->resposta;
    const char *bytes = "ABCD" "0123456789012345678901234567890123456789";
    // The answer is written raw; fields 0 and 1 come from one 44-byte text.
    std::memcpy(&r, bytes, 44);
    r.livre44 = 'x';
    r.campo2 = 5;
    r.campo3 = 255;
    std::memcpy(r.campo4, "NSU123", 6);
    std::memcpy(r.campo5, "AUTORIZACAO1", 12);
    std::memcpy(r.campo6, "REDE01", 6);
    std::memcpy(r.campo7, "251231101112", 12);
    std::memcpy(r.campo8, "CARTAO123456", 12);
    std::memcpy(r.campo9, "BRL", 3);
    r.campo10 = 0;
    r.campo11 = 10;
    r.campo12 = 100;
    std::memcpy(r.campo13, "240229", 6);
    std::memcpy(r.campo14, "000000012345", 12);
    std::memcpy(r.campo15, "PARC01", 6);
    std::memcpy(r.campo16, "010203040506", 12);
    struct Caso {
        int campo;
        const char *texto;
    } casos[] = {
        {0, "ABCD"},   {1, "0123456789012345678901234567890123456789"}, {2, "005"}, {3, "255"},
        {4, "NSU123"}, {5, "AUTORIZACAO1"}, {6, "REDE01"}, {7, "311225101112"}, {8, "CARTAO123456"},
        {9, "BRL"},    {10, "000"}, {11, "010"}, {12, "100"}, {13, "290224"}, {14, "000000012345"},
        {15, "PARC01"}, {16, "030201040506"},
    };
    // Each field needs room for its text and a NUL. A capacity equal to the text length gives
    // ZPAYGO_AREA_PEQUENA and leaves the output untouched; one more byte gives the text. Byte
    // fields come as three digits (5 gives "005"). The dates of fields 7, 13 and 16 come with
    // their three pairs reversed ("251231" gives "311225"), and the time as stored.
    for (const Caso &c : casos) {
        const int n = static_cast<int>(std::strlen(c.texto));
        char saida[64];
        std::memset(saida, '#', sizeof saida);
        EXPECT_EQ(ZPAYGO_LerDadosDeRetorno(c_, c.campo, saida, n), ZPAYGO_AREA_PEQUENA) << c.campo;
        EXPECT_EQ(saida[0], '#');
        ASSERT_EQ(ZPAYGO_LerDadosDeRetorno(c_, c.campo, saida, n + 1), ZPAYGO_OK) << c.campo;
        EXPECT_STREQ(saida, c.texto) << c.campo;
    }
    char saida[16];
    // Field 7 is 12 characters, so 12 bytes of room are too few. Fields outside 0..16 give
    // ZPAYGO_CAMPO.
    EXPECT_EQ(ZPAYGO_LerDadosDeRetorno(c_, 7, saida, 12), ZPAYGO_AREA_PEQUENA);
    EXPECT_EQ(ZPAYGO_LerDadosDeRetorno(c_, 17, saida, 16), ZPAYGO_CAMPO);
    EXPECT_EQ(ZPAYGO_LerDadosDeRetorno(c_, -1, saida, 16), ZPAYGO_CAMPO);
    EXPECT_EQ(ZPAYGO_LerDadosDeRetorno(c_, 0, nullptr, 16), ZPAYGO_ARGUMENTO);
    // ZPAYGO_PossuiComprovante follows the answer's comprovante byte.
    EXPECT_EQ(ZPAYGO_PossuiComprovante(c_), 0);
    r.comprovante = 1;
    EXPECT_EQ(ZPAYGO_PossuiComprovante(c_), 1);
}

TEST_F(Contexto, EntriesWithoutAContextOrAConnection) {
    int r = 7;
    // A null context counts as finished, and a null result pointer gives 0. A fresh context has
    // result 0 and is not finished.
    EXPECT_EQ(ZPAYGO_FinalizouSessao(nullptr, &r), 1);
    EXPECT_EQ(ZPAYGO_FinalizouSessao(c_, nullptr), 0);
    EXPECT_EQ(ZPAYGO_FinalizouSessao(c_, &r), 0);
    EXPECT_EQ(r, 0);
    // Polling with no session stores ZPAYGO_SEM_SESSAO as the last result, which then counts as
    // finished.
    EXPECT_EQ(ZPAYGO_Escalador(c_), ZPAYGO_SEM_SESSAO);
    EXPECT_EQ(ZPAYGO_FinalizouSessao(c_, &r), 1);
    EXPECT_EQ(r, ZPAYGO_SEM_SESSAO);
    EXPECT_EQ(ZPAYGO_IniciarSessao(c_, 0), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_IniciarSessao(c_, 1), ZPAYGO_DESCONECTADO);
    // The fixture sets neither an address nor terminal 3's port, so ZPAYGO_Conectar fails first
    // for the address, then for the port.
    EXPECT_EQ(ZPAYGO_Conectar(c_), ZPAYGO_SEM_IP);
    ZPAYGO_TratouConfiguracao(c_, "IP_SERVIDOR=127.0.0.1");
    EXPECT_EQ(ZPAYGO_Conectar(c_), ZPAYGO_SEM_PORTA);
    EXPECT_EQ(ZPAYGO_Conectar(nullptr), ZPAYGO_ARGUMENTO);
    // Disconnecting with no connection still returns ZPAYGO_OK.
    EXPECT_EQ(ZPAYGO_Desconectar(c_), ZPAYGO_OK);
    EXPECT_EQ(ZPAYGO_Escalador(nullptr), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_FecharSessao(nullptr), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_EnviarConfirmacao(nullptr, 1), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_ReceberTeclas(nullptr, nullptr, 0), ZPAYGO_ARGUMENTO);
    EXPECT_EQ(ZPAYGO_Terminar(nullptr), ZPAYGO_ARGUMENTO);
    // A confirmation that cannot connect still stays pending for the next session start.
    ZPAYGO_nvmem.flags = 0;
    // Clearing the flag first shows that this call sets ZPAYGO_NVMEM_ALTERADO; byte 0 of the block
    // is the pending mark.
    EXPECT_EQ(ZPAYGO_EnviarConfirmacao(c_, 1), ZPAYGO_SEM_PORTA);
    EXPECT_EQ(static_cast<const uint8_t *>(ZPAYGO_nvmem.bloco)[0], 1);
    EXPECT_EQ(ZPAYGO_nvmem.flags, ZPAYGO_NVMEM_ALTERADO);
}

}  // namespace
