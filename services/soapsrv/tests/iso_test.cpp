// ISO 8583 messages: the text written and parsed back, the checks of parsing, the dump and the saved form.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"
#include "pvsoapsrv.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::Pego;
using pvobjteste::texto;

namespace {

// Tests ISO 8583 messages: building them with a type and numbered elements, emitting the text,
// loading it back and checking what loading refuses. Also covered are the masked dump, the
// line-per-element saved file, copying, and out-of-range bit numbers, which throw ZExc. Each test
// builds its objects through Objeto and catches throws with captura, reading the thrown name and
// message from the Pego result. The helpers emitido, arquivo and iguais turn a message or file
// into text, or compare two messages element by element.
std::string emitido(ZMensagemIso *m) {
    Objeto<ZStream> s(ZStream_rtti);
    ZMensagemIso_emiteEmStream(m, s.get());
    return texto(s.get());
}

// Reads the whole file in binary. A file that cannot be opened gives an empty string, so a failed
// write shows up as a mismatch rather than a throw.
std::string arquivo(const char *caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every element of two messages, and their types, are the same.
void iguais(ZMensagemIso *a, ZMensagemIso *b) {
    // Checks all 128 bit numbers, so an element present on one side only fails the presence check
    // before any text comparison.
    EXPECT_EQ(ZMensagemIso_getTransacao(a), ZMensagemIso_getTransacao(b));
    for (int bit = 1; bit <= 128; ++bit) {
        const char *x = ZMensagemIso_getBit(a, bit);
        const char *y = ZMensagemIso_getBit(b, bit);
        EXPECT_EQ(x == nullptr, y == nullptr) << bit;
        if (x != nullptr && y != nullptr) {
            EXPECT_STREQ(x, y) << bit;
        }
    }
}

// Each case fixes the exact wire text: four-digit type, hex bitmap, then elements in bit order. In
// case two, the length prefix comes before the value: "16" for bit 2's 16 digits, "003" for bit
// 48's three characters. In case three, setting bit 70 turns on bit 1, the "8" leading the first
// bitmap, and adds a second bitmap.
TEST(MensagemIso, EmiteECarregaDeVolta) {
    struct Bit {
        int bit;
        const char *valor;
    };
    struct Caso {
        int tipo;
        std::vector<Bit> bits;
        const char *texto;
    } casos[] = {
        {200, {{3, "003000"}, {4, "000000001250"}}, "0200" "3000000000000000" "003000" "000000001250"},
        {100, {{2, "4111111111111111"}, {35, "4111111111111111=2512"}, {48, "ABC"}},
         "0100" "4000000020010000" "164111111111111111" "214111111111111111=2512" "003ABC"},
        {800, {{70, "301"}, {11, "000123"}}, "0800" "8020000000000000" "0400000000000000" "000123" "301"},
        {210, {{39, "00"}, {52, "0123456789ABCDEF"}, {60, "1234567"}}, "0210" "0000000002001010" "00" "0123456789ABCDEF" "71234567"},
        {420, {{64, "ABCD"}}, "0420" "0000000000000001" "ABCD"},
    };
    for (const Caso &c : casos) {
        Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
        ZMensagemIso_setTransacao(m.get(), c.tipo);
        for (const Bit &b : c.bits) ZMensagemIso_setBit(m.get(), b.bit, b.valor);
        const std::string t = emitido(m.get());
        EXPECT_EQ(t, c.texto);
        // The trailing "RESTO" shows that carrega advances pos exactly past the message and no
        // further.
        const std::string com_resto = t + "RESTO";
        const char *pos = com_resto.c_str();
        Objeto<ZMensagemIso> lida(ZMensagemIso_rtti);
        ZMensagemIso_carrega(lida.get(), &pos);
        EXPECT_STREQ(pos, "RESTO") << c.texto;
        iguais(m.get(), lida.get());
    }
}

TEST(MensagemIso, ValoresLongosSaoCortadosEOArranjoCresce) {
    Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
    // No bitmap is held until the first element is set. Bit 3 makes it 64 bits, and bit 70 later
    // widens it to 128.
    EXPECT_EQ(m->tamanho, 0);
    ZMensagemIso_setBit(m.get(), 3, "12345678");
    EXPECT_EQ(m->tamanho, 64);
    ZMensagemIso_setBit(m.get(), 52, "0123456789ABCDEF0123");
    // Over-long values are cut to the element's length: bit 3 keeps "123456" of eight digits, bit
    // 52 keeps 16 of 20. An unset type emits as "0000".
    EXPECT_EQ(emitido(m.get()), "0000" "2000000000001000" "123456" "0123456789ABCDEF");
    ZMensagemIso_setBit(m.get(), 70, "1");
    EXPECT_EQ(m->tamanho, 128);
    EXPECT_EQ(ZMensagemIso_getBit(m.get(), 100), nullptr);
    ZMensagemIso_setBit(m.get(), 70, nullptr);
    EXPECT_EQ(ZMensagemIso_getBit(m.get(), 70), nullptr);
    EXPECT_EQ(m->tamanho, 128);  // an array does not shrink: the second bitmap stays, empty
    // "A" is binary 1010, so bits 1 and 3 stay set: bit 1 still announces the second bitmap, now
    // all zeros.
    EXPECT_EQ(emitido(m.get()).substr(4, 32), "A000000000001000" "0000000000000000");
    // Bit numbers outside 1..128 are refused on both setBit and getBit.
    for (int bit : {0, -1, 129}) {
        const Pego p = captura([&] { ZMensagemIso_setBit(m.get(), bit, "1"); });
        EXPECT_EQ(p.nome(), "ZExc") << bit;
        EXPECT_EQ(captura([&] { ZMensagemIso_getBit(m.get(), bit); }).pegou, true) << bit;
    }
}

TEST(MensagemIso, CarregaConfereOQueLe) {
    struct Caso {
        const char *texto;
        const char *mensagem;
    } casos[] = {
        {"", "Mensagem ISO 8583 incompleta."},
        {"020", "Mensagem ISO 8583 incompleta."},
        {"02003000000000", "Mensagem ISO 8583 incompleta."},
        {"0200" "3000000000000000" "003000" "0000000012", "Mensagem ISO 8583 incompleta."},
        {"0200" "8000000000000000" "00000000", "Mensagem ISO 8583 incompleta."},
        {"0100" "4000000000000000" "20" "41111111111111111111", "Elemento ISO 8583 maior que o permitido."},
        {"0100" "4000000000000000" "1", "Mensagem ISO 8583 incompleta."},
        {"0100" "0000000000100000" "99" "x", "Elemento ISO 8583 maior que o permitido."},
        {"0100" "40000000000000G0" "00", "Mapa de bits ISO 8583 inv\xE1lido."},
    };
    // On every failure pos is left where it started, so a caller can retry or report from the same
    // place.
    for (const Caso &c : casos) {
        Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
        const char *pos = c.texto;
        const Pego p = captura([&] { ZMensagemIso_carrega(m.get(), &pos); });
        EXPECT_EQ(p.nome(), "ZExc") << c.texto;
        EXPECT_NE(p.mensagem.find(c.mensagem), std::string::npos) << c.texto << ": " << p.mensagem;
        EXPECT_EQ(pos, c.texto);
    }
    // A third bitmap is never read: bit 65 reads as an element of its own.
    Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
    // Bit 1 of the second bitmap would mean a third bitmap, but here it is bit 65, read as a fixed
    // 16-character element.
    const std::string tres = "0800" "8000000000000000" "8000000000000000" "FFFFFFFFFFFFFFFF";
    const char *pos = tres.c_str();
    ZMensagemIso_carrega(m.get(), &pos);
    EXPECT_STREQ(ZMensagemIso_getBit(m.get(), 65), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(m->tamanho, 128);
}

TEST(MensagemIso, DumpMascaraDadosDoCartao) {
    Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
    ZMensagemIso_setTransacao(m.get(), 200);
    ZMensagemIso_setBit(m.get(), 2, "4111111111111111");
    ZMensagemIso_setBit(m.get(), 11, "000123");
    ZMensagemIso_setBit(m.get(), 35, "4111111111111111=2512");
    ZMensagemIso_setBit(m.get(), 52, "0123456789ABCDEF");
    ZMensagemIso_setBit(m.get(), 45, "B4111^NOME^2512");
    ZMensagemIso_setBit(m.get(), 36, "123");
    Objeto<ZStream> s(ZStream_rtti);
    ZMensagemIso_dumpEmStream(m.get(), s.get());
    // The card number keeps its first six and last four digits. Track data and the PIN are fully
    // starred, each star standing for one character of the value.
    const std::string esperado =
        "C\xF3" "digo da Transa\xE7\xE3o: 200\n"
        "  2 Primary account number (PAN) : \"411111******1111\"\n"
        " 11 Systems trace audit number : \"000123\"\n"
        " 35 Track 2 data : \"*********************\"\n"
        " 36 Track 3 data : \"***\"\n"
        " 45 Track 1 data : \"***************\"\n"
        " 52 Personal identification number data : \"****************\"\n";
    EXPECT_EQ(texto(s.get()), esperado);
    ZMensagemIso_dumpEmArquivo(m.get(), "dump.txt");
    EXPECT_EQ(arquivo("dump.txt"), esperado);
    // An unopenable path writes nothing and raises nothing.
    ZMensagemIso_dumpEmArquivo(m.get(), "sem/pasta.txt");  // nothing, and no error
    // A short card number shows nothing.
    ZMensagemIso_setBit(m.get(), 2, "1234567890");
    Objeto<ZStream> curto(ZStream_rtti);
    ZMensagemIso_dumpEmStream(m.get(), curto.get());
    EXPECT_NE(texto(curto.get()).find("(PAN) : \"**********\""), std::string::npos);
}

TEST(MensagemIso, FormaSalvaLidaDeVolta) {
    Objeto<ZMensagemIso> m(ZMensagemIso_rtti);
    ZMensagemIso_setTransacao(m.get(), 210);
    ZMensagemIso_setBit(m.get(), 2, "4111111111111111");
    ZMensagemIso_setBit(m.get(), 43, "LOJA  CENTRO   ");
    ZMensagemIso_setBit(m.get(), 70, "301");
    EXPECT_EQ(ZMensagemIso_salvaEmArquivo(m.get(), "iso.txt"), 0);
    // The saved form keeps the card number whole: it is the application's own record.
    EXPECT_EQ(arquivo("iso.txt"), "210\n002 4111111111111111\n043 LOJA  CENTRO   \n070 301\n");
    Objeto<ZMensagemIso> lida(ZMensagemIso_rtti);
    // leDeArquivo only sets what the file names: bit 11, absent from the file, keeps "fica" and
    // must be cleared before comparing.
    ZMensagemIso_setBit(lida.get(), 11, "fica");
    EXPECT_EQ(ZMensagemIso_leDeArquivo(lida.get(), "iso.txt"), 0);
    EXPECT_STREQ(ZMensagemIso_getBit(lida.get(), 11), "fica");
    ZMensagemIso_setBit(lida.get(), 11, nullptr);
    iguais(m.get(), lida.get());

    Objeto<ZMensagemIso> copia(ZMensagemIso_rtti);
    ZMensagemIso_setBit(copia.get(), 5, "sai");
    // copiaDe replaces the whole content, since the earlier bit 5 is gone after the copy.
    ZMensagemIso_copiaDe(copia.get(), m.get());
    iguais(m.get(), copia.get());

    // Files that cannot be opened change nothing; a bit number out of range is refused.
    EXPECT_EQ(ZMensagemIso_leDeArquivo(lida.get(), "nao-existe.txt"), 0);
    EXPECT_EQ(ZMensagemIso_salvaEmArquivo(m.get(), "sem/pasta.txt"), 0);
    std::ofstream("ruim.txt") << "100\n\n003 123456\n200 x\n";
    Objeto<ZMensagemIso> ruim(ZMensagemIso_rtti);
    // The empty line is passed over and bit 3 is applied before the line for bit 200 throws, so
    // elements already read stay set.
    EXPECT_EQ(captura([&] { ZMensagemIso_leDeArquivo(ruim.get(), "ruim.txt"); }).mensagem,
              "bit 200. Bit ISO 8583 fora da faixa.");
    EXPECT_STREQ(ZMensagemIso_getBit(ruim.get(), 3), "123456");
    // A line longer than the reader's buffer keeps its beginning and does not make a line of its own.
    std::ofstream("longo.txt") << "100\n048 " << std::string(3000, 'x') << "\n004 1\n";
    Objeto<ZMensagemIso> longo(ZMensagemIso_rtti);
    ZMensagemIso_leDeArquivo(longo.get(), "longo.txt");
    // The 2043 characters kept are what fits after the four-character prefix "048 "; the cut
    // remainder is not parsed as a line, so bit 4 is still read.
    EXPECT_EQ(std::string(ZMensagemIso_getBit(longo.get(), 48)), std::string(2043, 'x'));
    EXPECT_STREQ(ZMensagemIso_getBit(longo.get(), 4), "1");
}

}  // namespace
