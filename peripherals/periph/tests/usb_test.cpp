// The USB keyboards through their makers' libraries: each adapter's results and logs, the close after a failure
// with ZVIS_com_close, the results taken as success, the card reads and their conversion, and the functions that
// a library lacks.
#include <cstdlib>
#include <cstring>
#include <string>

#include "periferico.h"
#include "pvtest_filho.h"

namespace {

using periferico::linhas;
using periferico::log_com;
using periferico::Periferico;
using Linhas = std::vector<std::string>;

TEST_F(Periferico, Gtec44usbFailureClosesAndTheNextCallOpensAgain) {
    // Starting opens, beeps and clears, each call answering 1. The diary is emptied afterwards so
    // that the later checks see only the later calls.
    ASSERT_EQ(ECF9L_gtec44usb_inicia_teclado(), 1);
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"OpenTecM()=1", "Beep(0)=1", "ClearDisplay()=1"}));
    TECUSB_limpa_diario();
    ZVIS_com_close = 1;
    // ClearDisplay answers 0 once, so the clear returns 0. Because ZVIS_com_close is set, the
    // keyboard is then closed and the failure is logged.
    TECUSB_resultado("ClearDisplay", 0);
    EXPECT_EQ(ZVISL_gtec44usb_limpa(), 0);
    EXPECT_EQ(TECUSB_aberto(), 0);
    // Writing after that close opens the keyboard again first, with no beep or clear, and
    // succeeds.
    EXPECT_EQ(ZVISL_gtec44usb_escreve_texto("OI"), 1);
    EXPECT_EQ(linhas(TECUSB_diario()),
              (Linhas{"ClearDisplay()=0", "CloseTecM()=1", "OpenTecM()=1", "StringToDisplay(\"OI\")=1"}));
    EXPECT_EQ(log_com("gtec44usb"), (Linhas{"gtec44usb_limpa()=0."}));
    // With ZVIS_com_close cleared, a failing GoToXY is logged but the keyboard stays open.
    TECUSB_resultado("GoToXY", 0);
    ZVIS_com_close = 0;
    EXPECT_EQ(ZVISL_gtec44usb_posic_cursor(3, 2), 0);
    EXPECT_EQ(TECUSB_aberto(), 1) << "kept open without ZVIS_com_close";
    EXPECT_EQ(log_com("posic")[0], "gtec44usb_posic_cursor(3,2)=0.");
    ZVISL_gtec44usb_encerra();
    EXPECT_EQ(TECUSB_aberto(), 0);
}

TEST_F(Periferico, Gtec44usbStartBeepsUpToThreeTimes) {
    // Queued results are taken in turn: the first two Beep calls answer 0 and the third answers 1.
    // Each failed beep closes and reopens the keyboard, and only after the third does the clear
    // follow.
    TECUSB_resultado("Beep", 0);
    TECUSB_resultado("Beep", 0);
    EXPECT_EQ(ZVISL_gtec44usb_inicia(), 1);
    EXPECT_EQ(linhas(TECUSB_diario()),
              (Linhas{"OpenTecM()=1", "Beep(0)=0", "CloseTecM()=1", "OpenTecM()=1", "Beep(0)=0", "CloseTecM()=1",
                      "OpenTecM()=1", "Beep(0)=1", "ClearDisplay()=1"}));
    TECUSB_limpa_diario();
    // A second start finds the keyboard open, calls nothing and returns 0 where the first returned
    // 1.
    EXPECT_EQ(ZVISL_gtec44usb_inicia(), 0) << "already open: nothing";
    EXPECT_TRUE(linhas(TECUSB_diario()).empty());
    ZVISL_gtec44usb_encerra();
    // After closing, an open answering 0 makes the clear give -1 and logs the start with 0.
    TECUSB_resultado("OpenTecM", 0);
    EXPECT_EQ(ZVISL_gtec44usb_limpa(), -1) << "an open that does not answer 1";
    EXPECT_EQ(log_com("inicia")[0], "gtec44usb_inicia_teclado()=0.");
}

struct CasoAbertura {
    // 20 selects TEC_Open_USB_65 and 21 selects TEC_Open_USB_55.
    int d;
    int resultado;
    int devolvido;
    Linhas diario;
    Linhas log;
};

TEST_F(Periferico, GertecTecOpenResults) {
    // 0, -10 (with 21) and -1 (with 20) all come back as 0; -10 also resets and clears, and both
    // non-zero answers are logged as taken as OK. 3 and -5 are returned as they are and logged.
    const CasoAbertura casos[] = {
        {21, 0, 0, {"TEC_Open_USB_55()=0"}, {}},
        {21, -10, 0, {"TEC_Open_USB_55()=-10", "TEC_Reset()=0", "DIS_FormFeed()=0"},
         {"inicia_teclado(21)=-10, tratado como OK."}},
        {20, -1, 0, {"TEC_Open_USB_65()=-1"}, {"inicia_teclado(20)=-1, tratado como OK."}},
        {21, 3, 3, {"TEC_Open_USB_55()=3"}, {"inicia_teclado(21)=3."}},
        {20, -5, -5, {"TEC_Open_USB_65()=-5"}, {"inicia_teclado(20)=-5."}},
    };
    for (const CasoAbertura &c : casos) {
        SCOPED_TRACE(c.resultado);
        TECUSB_reinicia();
        // Only the log lines added by this row are compared, counted from the log's size before
        // the call.
        const size_t antes = log_com("inicia_teclado").size();
        TECUSB_resultado(c.d == 20 ? "TEC_Open_USB_65" : "TEC_Open_USB_55", c.resultado);
        EXPECT_EQ(ECF9L_gertec_tec_inicia_teclado(c.d), c.devolvido);
        EXPECT_EQ(linhas(TECUSB_diario()), c.diario);
        const Linhas log = log_com("inicia_teclado");
        EXPECT_EQ(Linhas(log.begin() + static_cast<long>(antes), log.end()), c.log);
        // Each row closes its keyboard so that the next row opens from scratch.
        ZVISL_gertec_tec_encerra(c.d);
    }
}

TEST_F(Periferico, GertecTecCloseAndReaderSetOnce) {
    ASSERT_EQ(ECF9L_gertec_tec_inicia_teclado(21), 0);
    // The first enable after an open sets the reader in the vendor library; a second enable while
    // the keyboard is still open calls nothing.
    EXPECT_EQ(ECF9MAGL_gertec_tec_habilita_desabilita(21, 1), 0);
    TECUSB_limpa_diario();
    EXPECT_EQ(ECF9MAGL_gertec_tec_habilita_desabilita(21, 0), 0);
    EXPECT_TRUE(linhas(TECUSB_diario()).empty()) << "the reader is set once per open keyboard";
    // A close answering -1 still returns 0, after a form feed, and is logged as taken as OK.
    TECUSB_resultado("TEC_Close", -1);
    EXPECT_EQ(ZVISL_gertec_tec_encerra(21), 0);
    EXPECT_EQ(log_com("encerra"), (Linhas{"encerra_teclado()=-1, tratado como OK."}));
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"DIS_FormFeed()=0", "TEC_Close()=-1"}));
    TECUSB_limpa_diario();
    // Because the keyboard is closed, the next enable opens it and sets the reader again.
    EXPECT_EQ(ECF9MAGL_gertec_tec_habilita_desabilita(21, 1), 0) << "set again after a new open";
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"TEC_Open_USB_55()=0", "LEC_SetEnabled(0)=0"}));
    ZVISL_gertec_tec_encerra(21);
}

TEST_F(Periferico, GertecTecDisplayFailureLeavesTheKeyboardToOpenAgain) {
    // With ZVIS_com_close set, each failing display call closes the keyboard, so the next call
    // opens it again before doing its own work.
    ZVIS_com_close = 1;
    ASSERT_EQ(ECF9L_gertec_tec_inicia_teclado(20), 0);
    // Non-zero results are handed back as they are and logged with their arguments.
    TECUSB_resultado("DIS_PrintStr", 4);
    EXPECT_EQ(ZVISL_gertec_tec_escreve_texto(20, "AB"), 4);
    TECUSB_resultado("DIS_GoToXY", 2);
    EXPECT_EQ(ZVISL_gertec_tec_posic_cursor(20, 0, 9), 2);
    EXPECT_EQ(log_com("escreve_texto"), (Linhas{"escreve_texto(20,AB)=4."}));
    EXPECT_EQ(log_com("posic_cursor"), (Linhas{"posic_cursor(20,0,9)=2."}));
    EXPECT_EQ(linhas(TECUSB_diario()),
              (Linhas{"TEC_Open_USB_65()=0", "DIS_PrintStr(\"AB\")=4", "TEC_Close()=0", "TEC_Open_USB_65()=0",
                      "DIS_GoToXY(0,9)=2", "TEC_Close()=0"}));
    ZVISL_gertec_tec_encerra(20);
}

TEST_F(Periferico, GertecTecCardReads) {
    ASSERT_EQ(ECF9L_gertec_tec_inicia_teclado(21), 0);
    char saida[240];
    // A read answering 0 with track text is wrapped in brackets, ended with a carriage return, and
    // returns 1.
    TECUSB_leitura_gertec(0, nullptr, "4111111111111111=2512");
    EXPECT_EQ(ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida), 1);
    EXPECT_STREQ(saida, "[4111111111111111=2512]\r");
    // The queued read is taken once, so the next call finds nothing.
    EXPECT_EQ(ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida), 0) << "nothing read";
    // A read answering -1 with text keeps that text as stored data. The stored data is handed out
    // once, cut to the room given, and a second request answers 0.
    TECUSB_leitura_gertec(-1, "77", nullptr);
    EXPECT_EQ(ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida), 0);
    char texto[8] = "xxxxxxx";
    EXPECT_EQ(ECF9L_gertec_tec_tratou_dados_armazenados(texto, 2), 1);
    EXPECT_STREQ(texto, "7") << "at most length - 1 characters";
    EXPECT_EQ(ECF9L_gertec_tec_tratou_dados_armazenados(texto, sizeof texto), 0);
    ZVIS_com_close = 1;
    TECUSB_limpa_diario();
    // A read answering 7 is logged and closes the keyboard at the vendor, yet the adapter still
    // counts it as open. The clear that follows therefore calls DIS_FormFeed without opening
    // first, and since that answers 1, the keyboard is closed again.
    TECUSB_leitura_gertec(7, nullptr, nullptr);
    EXPECT_EQ(ECF9MAGL_gertec_tec_leu_cartao(21, 1, saida, sizeof saida), 0);
    EXPECT_EQ(log_com("le_cartao"), (Linhas{"le_cartao(21,1)=7."}));
    EXPECT_EQ(ZVISL_gertec_tec_limpa(21), 1) << "closed at the vendor, still taken as open";
    EXPECT_EQ(linhas(TECUSB_diario()),
              (Linhas{"LEC_Leitura(1,\"\",\"\")=7", "TEC_Close()=0", "DIS_FormFeed()=1", "TEC_Close()=0"}));
    ZVISL_gertec_tec_encerra(21);
}

TEST_F(Periferico, Itec55usbCardAndKeyQueries) {
    ASSERT_EQ(ECF9L_itec55usb_inicia_teclado(), 0);
    // Enabling turns the reader on in the vendor model, as read back with TECUSB_leitor.
    EXPECT_EQ(ECF9MAGL_itec55usb_habilita(), 0);
    EXPECT_EQ(TECUSB_leitor(), 1);
    EXPECT_EQ(ECF9MAGL_itec55usb_verificou(), 0);
    // Once the model holds a card, verifying answers 1; before that it answered 0.
    TECUSB_cartao("1234F?5678F");
    EXPECT_EQ(ECF9MAGL_itec55usb_verificou(), 1);
    EXPECT_TRUE(log_com("verifica").empty()) << "0 and 1 are answers, not failures";
    // Any other answer is logged as a failure and returned.
    TECUSB_resultado("MopVerifCartao", 2);
    EXPECT_EQ(ECF9MAGL_itec55usb_verificou(), 2);
    EXPECT_EQ(log_com("verifica"), (Linhas{"itec55usb_verifica_cartao()=2."}));
    char saida[240];
    // The read turns '?' into '[' inside the bracketed text that ends with a carriage return.
    EXPECT_EQ(ECF9MAGL_itec55usb_leu_cartao(saida, sizeof saida), 1);
    EXPECT_STREQ(saida, "[1234F[5678F]\r");
    TECUSB_cartao("4111111111111111");
    // A failed read logs the room given and the result but leaves the card text out, and no log
    // line anywhere may hold the card's digits.
    TECUSB_resultado("MopLeCartao", 9);
    EXPECT_EQ(ECF9MAGL_itec55usb_leu_cartao(saida, sizeof saida), 0);
    const Linhas falha = log_com("le_cartao");
    EXPECT_EQ(falha, (Linhas{"itec55usb_le_cartao(,240)=9."})) << "the length and the result, no track data";
    for (const std::string &l : periferico::log()) EXPECT_EQ(l.find("4111"), std::string::npos) << l;

    // With two keys waiting, the check answers 1 and the read stores their count in n.
    TECUSB_teclas("12");
    EXPECT_EQ(ECF9L_itec55usb_verificou_tecla(), 1);
    char teclas[8];
    int n = sizeof teclas;
    EXPECT_EQ(ECF9L_itec55usb_le_tecla(teclas, &n), 0);
    EXPECT_EQ(n, 2);
    // For a failed key read, the log shows the buffer cut to the n given: 4 of its 8 bytes.
    TECUSB_resultado("MopLeTecla", 3);
    n = 4;
    std::memcpy(teclas, "ABCDEFGH", 8);
    EXPECT_EQ(ECF9L_itec55usb_le_tecla(teclas, &n), 3);
    EXPECT_EQ(log_com("le_tecla"), (Linhas{"itec55usb_le_tecla(ABCD,4)=3."})) << "the text within its room";
    ZVISL_itec55usb_encerra();
}

TEST_F(Periferico, SmaktecWithoutSerialCallsNothingToOpen) {
    // With ZVIS_proibe_serial set, starting skips Redirect and Enable_Keyboard, and ending makes
    // no vendor call.
    ZVIS_proibe_serial = 1;
    EXPECT_EQ(ECF9L_smaktec_inicia_teclado(), 0);
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"Clear_Disp()=0"}));
    EXPECT_EQ(ZVISL_smaktec_posic_cursor(2, 1), 0);
    ZVISL_smaktec_encerra();
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"Clear_Disp()=0", "Gotoxy(2,1)=0"}));
    ZVIS_proibe_serial = 0;
    // Without it, starting redirects and enables the keyboard, and ending disables it and frees
    // access.
    TECUSB_reinicia();
    EXPECT_EQ(ECF9L_smaktec_inicia_teclado(), 0);
    ZVISL_smaktec_encerra();
    EXPECT_EQ(linhas(TECUSB_diario()), (Linhas{"Redirect()=0", "Enable_Keyboard()=0", "Clear_Disp()=0",
                                               "Disable_Keyboard()=0", "Free_Sk_Access()=0"}));
}

// Each maker's library lacking one function (the copies in "tecusb_incompleto"), in a process of its own.
TEST(UsbIncompleto, MissingFunctionsGiveTheAdaptersBindingResults) {
    // The parent runs this same test in a child process, with a search path that puts the
    // tecusb_incompleto folder before the usual two folders, and checks only the child's exit
    // status.
    if (!pvtest::no_filho()) {
        const std::string pasta = std::string(std::getenv("PV_STAND_IN_DIR")) + "/tecusb_incompleto";
        const std::string caminho =
            pasta + ":" + std::getenv("PV_STAND_IN_DIR") + ":" + std::getenv("PV_LIB_DIR");
        EXPECT_EQ(pvtest::roda_filho("UsbIncompleto.MissingFunctionsGiveTheAdaptersBindingResults", caminho), 0);
        return;
    }
    // In the child, a missing function makes the gtec44usb and smaktec adapters answer -2 and the
    // other adapters 20902; itec55usb's enable answers 20917.
    periferico::relogio_rapido();
    TECUSB_reinicia();
    EXPECT_EQ(ZVISL_gtec44usb_escreve_texto("A"), -2);
    EXPECT_EQ(ZVISL_gtec44usb_limpa(), 1) << "the functions that are there still work";
    EXPECT_EQ(ECF9L_itec55usb_inicia_teclado(), 0);
    EXPECT_EQ(ECF9MAGL_itec55usb_limpa(), 20902);
    EXPECT_EQ(ECF9MAGL_itec55usb_habilita(), 20917) << "the failure is kept for the function";
    EXPECT_EQ(ZVISL_gertec_tec_escreve_texto(21, "A"), 20902);
    EXPECT_EQ(ZVISL_smaktec_escreve_texto("ABC"), -2);
    // Behind smaktec's -2, the log line records 20902.
    EXPECT_EQ(log_com("smaktec_escreve_texto"), (Linhas{"smaktec_escreve_texto(ABC)=20902."}));
    // The failed lookup is logged exactly once, with the library's file name and the function's
    // name.
    EXPECT_EQ(log_com("pega_funcao(,,9,G44U,libTecMgertec.so.1,7,StringToDisplay)=20902.").size(), 1u);
}

}  // namespace
