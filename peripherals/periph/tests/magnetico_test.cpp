// The magnetic stripe reader: card streams per reader type into the application's buffer and the status that
// MAGleit reports, the readers switched on and off, and the polled readers (POS4000, itec55usb, gertec_tec).
#include <cstring>

#include "periferico.h"
#include "pvbancada_pdv.h"

namespace {

using periferico::linhas;
using periferico::Periferico;

// tipo goes into ECF9MAG_tipo, and the bytes are fed one at a time. dados is the buffer's text
// after its length byte, and status must match both MAGleit and buffer[0].
struct CasoCartao {
    unsigned tipo;
    std::string bytes;
    std::string dados;
    int status;
};

// The buffer holds the status in byte 0 and the data length in byte 1, with the data starting at
// byte 2.
std::string dados(const uint8_t *buffer) { return std::string(reinterpret_cast<const char *>(buffer) + 2, buffer[1]); }

TEST_F(Periferico, CardStreamsByReaderType) {
    const CasoCartao casos[] = {
        {1, "{B1234^NAME}\r[5678]\r", "IB1234^NAME\rA5678\r", 7},
        {1, "{E}\r[1]\r", "I\rA1\r", 7},
        {1, "{b1z}", "IB1Z\r", 0},
        {3, "\x01:;=?\x02\r", "AABDF\r", 7},
        {7, "[2123]\r", "A123\r", 7},
        {7, "[1AB][2CD]\r", "IAB\rACD\r", 7},
        {7, "[x", "", 17},
        {10, "\x01" "12F>?:3\x02\x02\r", "A12A3\r", 7},
        {0, "\x04" "AB\x05\x01" "12\x02\r", "IAB\rA12\r", 7},
        {1, "{A\x7f", "IA", 17},
        {1, "{A}x", "IA\r", 17},
        {1, "x{", "I", 0},
    };
    for (const CasoCartao &c : casos) {
        SCOPED_TRACE(c.bytes);
        ECF9MAG_tipo = c.tipo;
        // A zeroed buffer is registered again for every case, so no case sees the data of the one
        // before.
        uint8_t buffer[2 + 60] = {};
        ASSERT_EQ(MAGbuff(buffer, 60), 0);
        for (char b : c.bytes) ECF9_tratou_magnetico(static_cast<uint8_t>(b));
        EXPECT_EQ(MAGleit(), c.status);
        EXPECT_EQ(buffer[0], c.status);
        EXPECT_EQ(dados(buffer), c.dados);
    }
}

// A key that starts no card returns 0 and stays with the application, while '{' is taken and
// starts a card.
TEST_F(Periferico, KeysOutsideACardAreLeftToTheApplication) {
    ECF9MAG_tipo = 1;
    uint8_t buffer[40];
    MAGbuff(buffer, 38);
    EXPECT_EQ(ECF9_tratou_magnetico('5'), 0);
    EXPECT_EQ(ECF9MAG_em_andamento(), 0);
    EXPECT_EQ(ECF9_tratou_magnetico('{'), 1);
    EXPECT_EQ(ECF9MAG_em_andamento(), 1);
    EXPECT_EQ(ECF9_tratou_mag_serial('1'), 0) << "type 1 takes keys, not serial bytes";
    ECF9MAG_tipo = 2;
    EXPECT_EQ(ECF9_tratou_magnetico('1'), 0) << "type 2 takes serial bytes, not keys";
    // Type 13 takes no key, and MAGreset turns it into 0.
    ECF9MAG_tipo = 13;
    EXPECT_EQ(ECF9_tratou_magnetico('{'), 0);
    MAGreset();
    EXPECT_EQ(ECF9MAG_tipo, 0u) << "a type above 12 becomes 0";
}

TEST_F(Periferico, BufferLimitsAndTimeOut) {
    uint8_t pequeno[12];
    EXPECT_EQ(MAGbuff(pequeno, 9), -1);
    ECF9MAG_tipo = 1;
    uint8_t buffer[2 + 20];
    ASSERT_EQ(MAGbuff(buffer, 20), 0);
    // The '{' plus 18 digits make 19 data bytes ('I' and the digits) with the status still 0. The
    // 20th byte fills a 20-byte buffer, and the 21st sets status 1.
    for (char b : std::string("{123456789012345678")) ECF9_tratou_magnetico(b);
    EXPECT_EQ(MAGleit(), 0);
    EXPECT_EQ(buffer[1], 19);
    ECF9_tratou_magnetico('9');
    EXPECT_EQ(buffer[1], 20) << "twenty data bytes fit";
    EXPECT_EQ(MAGleit(), 0);
    ECF9_tratou_magnetico('0');
    EXPECT_EQ(MAGleit(), 1) << "the 21st data byte";

    // The card's deadline runs 30 s from its '{'. A late byte is refused with status 1, and a
    // later '{' starts over with "I" and status 0.
    periferico::relogio("2026-03-02 10:00:00");
    MAGreset();
    EXPECT_EQ(ECF9_tratou_magnetico('{'), 1);
    periferico::relogio("2026-03-02 10:00:30");
    EXPECT_EQ(ECF9_tratou_magnetico('1'), 1) << "30 seconds is still in time";
    periferico::relogio("2026-03-02 10:00:31");
    EXPECT_EQ(ECF9_tratou_magnetico('2'), 0) << "the byte that finds the deadline passed is not taken";
    EXPECT_EQ(MAGleit(), 1);
    EXPECT_EQ(dados(buffer), "I1");
    EXPECT_EQ(ECF9_tratou_magnetico('{'), 1) << "a new card starts again";
    EXPECT_EQ(MAGleit(), 0);
    EXPECT_EQ(dados(buffer), "I");
}

// The reader's on and off commands reach the keyboard; the card comes in the keyboard's byte stream.
TEST_F(Periferico, GertecKeyboardReaderOnTheSerialHook) {
    // Types 2 and 12 reach the keyboard through the serial hook on port 1. The keys 9 and 8 on
    // either side of the card come through the keyboard's own table.
    pvbancada::TecladoPdv teclado("/dev/ttyS0", pvbancada::TecladoPdv::Familia::Gertec);
    ASSERT_EQ(TECSERI_instala(1, 2), 0);
    ECF9MAG_tipo = 2;
    ECF9MAG_porta = 1;
    uint8_t buffer[2 + 80];
    MAGbuff(buffer, 80);
    EXPECT_TRUE(periferico::ate([&] { return teclado.leitor_ligado(); }));
    teclado.envia("9\x04" "ABC\x05\x01" "123\x02\r8");
    std::vector<int> teclas;
    EXPECT_TRUE(periferico::ate([&] {
        for (int k : periferico::teclas()) teclas.push_back(k);
        return teclas.size() >= 2 && MAGleit() == 7;
    }));
    EXPECT_EQ(MAGleit(), 7);
    EXPECT_EQ(dados(buffer), "IABC\rA123\r");
    EXPECT_EQ(teclas, (std::vector<int>{0x0433, 0x0332})) << "the keys around the card, by the keyboard's table";
    EXPECT_TRUE(periferico::ate([&] { return !teclado.leitor_ligado(); })) << "switched off when the card was complete";
    nSERIALencerra(1);
}

TEST_F(Periferico, Pos4000ReaderIsPolled) {
    // Type 9 is polled on the terminal only once it is active. After a MAGreset, MAGleit picks up
    // the data and then clears buffer 64 and closes the reader.
    ECF9MAG_tipo = 9;
    uint8_t buffer[2 + 80];
    MAGbuff(buffer, 80);
    EXPECT_EQ(K4SIM_chamadas("K4ClrBuf"), 0) << "nothing while the terminal is not active";
    ECF9POS4000_ativo = 1;
    MAGreset();
    EXPECT_EQ(linhas(K4SIM_diario()).back(), "K4ClrBuf(64)=0");
    K4SIM_dado(64, "6062123456789012F?=2512F?");
    EXPECT_EQ(MAGleit(), 7);
    EXPECT_EQ(dados(buffer), "A6062123456789012F\r") << "the first track, as track 2";
    const auto fim = linhas(K4SIM_diario());
    EXPECT_EQ(std::vector<std::string>(fim.end() - 2, fim.end()), (std::vector<std::string>{"K4ClrBuf(64)=0", "K4ClosKt()=0"}));
}

TEST_F(Periferico, UsbReadersArePolled) {
    // Type 11 polls itec55usb, and type 12 polls gertec_tec on display 21; both leave an A track
    // with status 7.
    ECF9MAG_tipo = 11;
    ECF9L_itec55usb_inicia_teclado();
    uint8_t buffer[2 + 80];
    MAGbuff(buffer, 80);
    EXPECT_EQ(TECUSB_leitor(), 1) << "clear the card, then select the tracks";
    TECUSB_cartao("1234F");
    EXPECT_EQ(MAGleit(), 7);
    EXPECT_EQ(dados(buffer), "A1234F\r");
    EXPECT_EQ(TECUSB_leitor(), 0);
    ZVISL_itec55usb_encerra();

    TECUSB_reinicia();
    ECF9MAG_tipo = 12;
    ECF9L_gertec_tec_inicia_teclado(21);
    MAGreset();
    TECUSB_leitura_gertec(0, nullptr, "5555");
    EXPECT_EQ(MAGleit(), 7);
    EXPECT_EQ(dados(buffer), "A5555\r");
    ZVISL_gertec_tec_encerra(21);
}

}  // namespace
