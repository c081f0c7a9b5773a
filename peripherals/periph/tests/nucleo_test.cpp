// The layer's core: start-up arguments, the POS4000 link and its keys, the start and polling of the vendor
// keyboards, the binding of vendor functions and its failures, and the log channel.
#include <sys/stat.h>

#include "periferico.h"
#include "pvtest_filho.h"

namespace {

using periferico::linhas;
using periferico::Periferico;

struct CasoArgumento {
    const char *argumento;
    int tomado;
    int *variavel;
    int valor;
};

TEST(Argumentos, KeysAtTheStartInEitherCase) {
    const CasoArgumento casos[] = {
        {"POS4000_ATIVO", 1, &ECF9POS4000_ativo, 1},
        {"pos4000_ativo", 1, &ECF9POS4000_ativo, 1},
        {"POS4000_ATIVOX", 1, &ECF9POS4000_ativo, 1},
        {"POS4000_TROCA_SCODE98=65", 1, &ECF9POS4000_troca_scode98, 65},
        {"pos4000_troca_scode99=66", 1, &ECF9POS4000_troca_scode99, 66},
        {"POS4000_TROCA_SCODE98", 0, &ECF9POS4000_troca_scode98, 0},
        {"VISOR_OP_ESPERA_MS_ESCRCARAC=7", 1, &ZVIS_tespera_escrcarac, 7},
        {"visor_op_espera_ms_poscursor=-3", 1, &ZVIS_tespera_poscursor, -3},
        {"VISOR_OP_COM_CLOSE=1", 1, &ZVIS_com_close, 1},
        {"VISOR_OP_PROIBE_SERIAL", 1, &ZVIS_proibe_serial, 1},
        {"VISOR_OP_PROIBE", 0, &ZVIS_proibe_serial, 0},
        {" POS4000_ATIVO", 0, &ECF9POS4000_ativo, 0},
    };
    for (const CasoArgumento &c : casos) {
        *c.variavel = 0;
        EXPECT_EQ(ECF9GERAL_tratou_arg_de_partida(c.argumento), c.tomado) << c.argumento;
        EXPECT_EQ(*c.variavel, c.valor) << c.argumento;
        EXPECT_EQ(ECF9GERAL_tratou_argumento(c.argumento), 0);
    }
    EXPECT_EQ(ZVIS_max_repouso, 120);
}

TEST_F(Periferico, LinkOpeningAssignsTheKeyCharacters) {
    ECF9POS4000_troca_scode98 = 0x141;  // only the low byte counts
    ECF9POS4000_troca_scode99 = 0;
    EXPECT_EQ(ECF9POS4000_abre(), 0);
    EXPECT_EQ(linhas(K4SIM_diario()), (std::vector<std::string>{"K4OpenKt(230,239,97,0)=0", "K4ASCUp(49,123)=0",
                                                                 "K4ASCUp(50,124)=0", "K4ASCUp(7,65)=0"}));
    EXPECT_EQ(K4SIM_caracter(8), -1) << "a 0 leaves key 8 as it was";

    K4SIM_limpa_diario();
    K4SIM_falha("K4OpenKt", 5, 1);
    EXPECT_EQ(ECF9POS4000_abre(), 5);
    EXPECT_EQ(linhas(K4SIM_diario()), (std::vector<std::string>{"K4OpenKt(230,239,97,0)=5"}));
}

TEST_F(Periferico, PollingMovesThePos4000KeysIntoTheBuffer) {
    K4SIM_tecla(49);
    K4SIM_tecla(66);
    ECF9GERAL_escalador();
    EXPECT_TRUE(periferico::teclas().empty()) << "nothing while the terminal is not active";
    ECF9POS4000_ativo = 1;
    ECF9GERAL_escalador();
    ECF9GERAL_escalador();
    ECF9GERAL_escalador();
    EXPECT_EQ(periferico::teclas(), (std::vector<int>{123, 66})) << "one key a step";
}

// The keyboard ECF9GERAL_inicializa starts, by display type and reader type.
struct CasoInicio {
    unsigned visor;
    unsigned magnetico;
    int pos4000;
    const char *primeira;  // the first vendor call (USB journal), or the POS4000 one
};

TEST_F(Periferico, StartsTheKeyboardOfTheConfiguredType) {
    const CasoInicio casos[] = {
        {13, 12, 0, "OpenTecM()=1"},        {18, 0, 0, "Redirect()=0"},
        {19, 0, 0, "MopOpen()=0"},          {20, 0, 0, "TEC_Open_USB_65()=0"},
        {21, 0, 0, "TEC_Open_USB_55()=0"},  {0, 8, 0, "OpenTecM()=1"},
        {0, 11, 0, "MopOpen()=0"},          {0, 12, 0, "TEC_Open_USB_55()=0"},
        {7, 2, 1, "K4OpenKt(230,239,97,0)=0"}, {7, 2, 0, nullptr},
    };
    for (const CasoInicio &c : casos) {
        SCOPED_TRACE(testing::Message() << c.visor << "/" << c.magnetico << "/" << c.pos4000);
        TECUSB_reinicia();
        K4SIM_reinicia();
        ZVIS_tipo = c.visor;
        ECF9MAG_tipo = c.magnetico;
        ECF9POS4000_ativo = c.pos4000;
        EXPECT_EQ(ECF9GERAL_inicializa(), 0);
        const auto usb = linhas(TECUSB_diario());
        const auto k4 = linhas(K4SIM_diario());
        if (c.primeira == nullptr) {
            EXPECT_TRUE(usb.empty() && k4.empty());
        } else if (c.pos4000 != 0) {
            ASSERT_FALSE(k4.empty());
            EXPECT_EQ(k4[0], c.primeira);
        } else {
            ASSERT_FALSE(usb.empty());
            EXPECT_EQ(usb[0], c.primeira);
        }
        ZVISL_gtec44usb_encerra();
        ZVISL_itec55usb_encerra();
        ZVISL_smaktec_encerra();
        ZVISL_gertec_tec_encerra(21);
    }
}

TEST_F(Periferico, PollingTakesTheUsbKeyboardsKeys) {
    // smaktec: the bytes at even positions of what the serial data query returns.
    ZVIS_tipo = 18;
    TECUSB_teclas("ab\xe9");
    ECF9GERAL_escalador();
    EXPECT_EQ(periferico::teclas(), (std::vector<int>{'a', 'b', static_cast<signed char>('\xe9')}));
    ZVIS_proibe_serial = 1;
    TECUSB_teclas("c");
    ECF9GERAL_escalador();
    EXPECT_TRUE(periferico::teclas().empty());
    ZVIS_proibe_serial = 0;
    ZVISL_smaktec_encerra();

    // itec55usb: keys as bytes 0..255, by display type 19 or reader type 11.
    TECUSB_reinicia();
    ZVIS_tipo = 0;
    ECF9MAG_tipo = 11;
    ECF9L_itec55usb_inicia_teclado();
    TECUSB_teclas("1\xe9");
    ECF9GERAL_escalador();
    EXPECT_EQ(periferico::teclas(), (std::vector<int>{'1', 0xE9}));
    ZVISL_itec55usb_encerra();

    // gertec_tec: keyboard text kept by a card read.
    TECUSB_reinicia();
    ZVIS_tipo = 21;
    ECF9MAG_tipo = 12;
    TECUSB_leitura_gertec(-1, "42", nullptr);
    char saida[240];
    EXPECT_EQ(ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida), 0);
    ECF9GERAL_escalador();
    EXPECT_EQ(periferico::teclas(), (std::vector<int>{'4', '2'}));
    ECF9GERAL_escalador();
    EXPECT_TRUE(periferico::teclas().empty()) << "the kept text is handed over once";
    ZVISL_gertec_tec_encerra(21);
}

TEST_F(Periferico, BindingFailuresAndRelease) {
    VARIASLB *ligacao = nullptr;
    int (*f)() = nullptr;
    EXPECT_EQ(PERIFPDV_pega_funcao(&f, &ligacao, 3, "X", "libnenhuma.so", 0, "Abre"), 20901);
    ASSERT_NE(ligacao, nullptr);
    EXPECT_EQ(PERIFPDV_pega_funcao(&f, &ligacao, 3, "X", "libnenhuma.so", 0, "Abre"), 20917)
        << "the failure is kept for the slot";
    EXPECT_EQ(PERIFPDV_funcao_para_terminar(&ligacao), &ligacao);
    EXPECT_EQ(ligacao, nullptr);
    EXPECT_EQ(PERIFPDV_funcao_para_terminar(&ligacao), &ligacao) << "an empty slot stays as it is";

    EXPECT_EQ(PERIFPDV_pega_funcao(&f, &ligacao, 9, "G44U", "libTecMgertec.so.1", 3, "NaoExiste"), 20902);
    EXPECT_EQ(PERIFPDV_pega_funcao(&f, &ligacao, 9, "G44U", "libTecMgertec.so.1", 0, "OpenTecM"), 0);
    EXPECT_EQ(f(), 1);
    PERIFPDV_funcao_para_terminar(&ligacao);
    EXPECT_EQ(periferico::log_com("pega_funcao"),
              (std::vector<std::string>{"pega_funcao(,,3,X,libnenhuma.so,0,Abre)=20901.",
                                        "pega_funcao(,,3,X,libnenhuma.so,0,Abre)=20917.",
                                        "pega_funcao(,,9,G44U,libTecMgertec.so.1,3,NaoExiste)=20902."}))
        << "only the failures are logged";
}

TEST_F(Periferico, LogChannelInstallsOnFirstLineAndAgainAfterItsEnd) {
    struct stat st {};
    EXPECT_EQ(PERIFPDVLOG_log_zipa(nullptr), 0) << "nothing to archive before it is installed";
    EXPECT_NE(stat("LOGPERIF", &st), 0);
    EXPECT_EQ(PERIFPDVLOG_instalado(), 1);
    EXPECT_EQ(stat("LOGPERIF", &st), 0);
    PERIFPDVLOG_print("um %d", 1);
    PERIFPDVLOG_termina();
    PERIFPDVLOG_print("dois %s", "x");
    const auto l = periferico::log();
    EXPECT_NE(std::find(l.begin(), l.end(), "um 1"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "dois x"), l.end());
}

TEST_F(Periferico, MillisecondWaitSpinsOnTheClock) {
    // A clock that moves only when read: a wait on any other clock (or a sleep) would leave it about where it was.
    // (Readings elsewhere may move it further, so only the least it moved is told.)
    periferico::relogio_por_leitura();
    struct timespec a {}, b {};
    clock_gettime(CLOCK_REALTIME, &a);
    PERIFPDV_espera_em_milisegundos(500);
    clock_gettime(CLOCK_REALTIME, &b);
    // About half a second of it (its steps are sums of floating thousandths, so the wait's own reckoning and this
    // one may differ by a step or two); a wait on another clock would have moved it by a few readings only.
    const long long ns = (b.tv_sec - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec);
    const long falso = static_cast<long>((ns + 500000) / 1000000);
    EXPECT_GE(falso, 490) << "half a second of the test's clock";
    PERIFPDV_espera_em_milisegundos(0);
    PERIFPDV_espera_em_milisegundos(-5);
    ECF9_encerra_aplicacao();
    ECF9_seta_restauracao();
    initec();
    MAGini();
    EXPECT_EQ(__religando(), 0);
}

}  // namespace
