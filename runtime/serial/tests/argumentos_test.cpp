// Tests of the start-up arguments: which are taken, and the one setting each changes.
#include <cstring>

#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvserial_teste::Serial;

// Which single setting an argument is expected to change.
enum class Campo { nenhum, proibida, irq, io, flags };

// tomado is the expected return value. porta and valor only matter for the field that campo names.
struct Argumento {
    const char *texto;
    int tomado;
    Campo campo;
    int porta;
    int valor;
};

// Lets gtest show the argument text when a case fails.
void PrintTo(const Argumento &a, std::ostream *os) {
    *os << '"' << a.texto << '"';
}

class Argumentos : public Serial, public ::testing::WithParamInterface<Argumento> {};

// The argument changes the named setting of the port, marks an IRQ as given, and nothing else.
TEST_P(Argumentos, TakesItsOwnKeysAndChangesOnlyTheirSetting) {
    const Argumento &a = GetParam();
    SERIPC_PORTA esperada[SERIPC_PORTAS];
    // Snapshots the whole table, applies the expected change to the copy, then compares byte for
    // byte. Any other field that changes fails the test.
    std::memcpy(esperada, SERIPC_tab_portas, sizeof esperada);
    int flags_esperados = SERIPC_flags_select;
    switch (a.campo) {
        case Campo::proibida: esperada[a.porta].proibida = 1; break;
        case Campo::irq:
            esperada[a.porta].irq = static_cast<uint8_t>(a.valor);
            // An IRQ argument also marks the IRQ as given.
            esperada[a.porta].irq_dada = 1;
            break;
        case Campo::io: esperada[a.porta].io = static_cast<uint16_t>(a.valor); break;
        case Campo::flags: flags_esperados = a.valor; break;
        case Campo::nenhum: break;
    }
    EXPECT_EQ(SERIPC_tratou_argumento(a.texto), a.tomado);
    EXPECT_EQ(SERIPC_flags_select, flags_esperados);
    for (int porta = 0; porta < SERIPC_PORTAS; ++porta) {
        // The failure message names the port that differs.
        EXPECT_EQ(std::memcmp(&esperada[porta], &SERIPC_tab_portas[porta], sizeof esperada[porta]), 0) << porta;
    }
}

// The cases expect keys to be case-insensitive and digits before trailing text to count ("11x"
// gives 11). PORT values are read as hex, with or without 0x. Some arguments are taken (1) yet
// change nothing: a bad port such as COM9, or a bad value such as "abc". A malformed key such as
// COM12, or a missing '=', is not taken (0).
INSTANTIATE_TEST_SUITE_P(
    Textos, Argumentos,
    ::testing::Values(Argumento{"PROIBE_COM2", 1, Campo::proibida, 2, 0},
                      Argumento{"proibe_com2", 1, Campo::proibida, 2, 0},
                      Argumento{"Proibe_Com6", 1, Campo::proibida, 6, 0},
                      Argumento{"PROIBE_COM9", 1, Campo::nenhum, 0, 0},
                      Argumento{"PROIBE_COM12", 0, Campo::nenhum, 0, 0},
                      Argumento{"PROIBE_COM", 0, Campo::nenhum, 0, 0},
                      Argumento{"PROIBE_COMX", 0, Campo::nenhum, 0, 0},
                      Argumento{"IRQ_COM3=5", 1, Campo::irq, 3, 5},
                      Argumento{"irq_com1=11x", 1, Campo::irq, 1, 11},
                      Argumento{"IRQ_COM4=abc", 1, Campo::nenhum, 0, 0},
                      Argumento{"IRQ_COM4=", 1, Campo::nenhum, 0, 0},
                      Argumento{"IRQ_COM8=3", 1, Campo::nenhum, 0, 0},
                      Argumento{"IRQ_COM4", 0, Campo::nenhum, 0, 0},
                      Argumento{"IRQ_COM=4", 0, Campo::nenhum, 0, 0},
                      Argumento{"PORT_COM3=2E8", 1, Campo::io, 3, 0x2E8},
                      Argumento{"port_com5=0x3f8", 1, Campo::io, 5, 0x3F8},
                      Argumento{"PORT_COM0=100", 1, Campo::io, 0, 0x100},
                      Argumento{"PORT_COM5=zz", 1, Campo::nenhum, 0, 0},
                      Argumento{"PORT_COM5:2E8", 0, Campo::nenhum, 0, 0},
                      Argumento{"SERIPC_FLAGS=2", 1, Campo::flags, 0, 2},
                      Argumento{"seripc_flags=1", 1, Campo::flags, 0, 1},
                      Argumento{"SERIPC_FLAGS=3tail", 1, Campo::flags, 0, 3},
                      Argumento{"SERIPC_FLAGS=x", 1, Campo::nenhum, 0, 0},
                      Argumento{"SERIPC_FLAGS", 0, Campo::nenhum, 0, 0},
                      Argumento{"ECF_VELOC=7", 0, Campo::nenhum, 0, 0},
                      Argumento{"", 0, Campo::nenhum, 0, 0}));

TEST_F(Serial, ANullArgumentIsNotTaken) {
    EXPECT_EQ(SERIPC_tratou_argumento(nullptr), 0);
}

// Port 3 is backed by /dev/ttyS2. Prohibiting it closes that device and makes the port unusable.
TEST_F(Serial, ProhibitingByArgumentClosesAnOpenPort) {
    Dispositivo dispositivo("/dev/ttyS2");
    nSERIALconf(3, 7, 1, 0, 8, 0);
    ASSERT_TRUE(dispositivo.aberto());
    EXPECT_EQ(SERIPC_tratou_argumento("PROIBE_COM3"), 1);
    EXPECT_FALSE(dispositivo.aberto());
    EXPECT_EQ(SERIPC_nao_pode(3), 1);
}

// 0x3E8 is port 3's initial address in the table: the argument is taken but leaves an open port's
// address as it was.
TEST_F(Serial, TheAddressOfAnOpenPortStays) {
    Dispositivo dispositivo("/dev/ttyS2");
    nSERIALconf(3, 7, 1, 0, 8, 0);
    EXPECT_EQ(SERIPC_tratou_argumento("PORT_COM3=2E8"), 1);
    EXPECT_EQ(SERIPC_tab_portas[3].io, 0x3E8);
}

}  // namespace
