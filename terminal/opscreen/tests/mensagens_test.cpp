// The messages the terminal sends, byte for byte, in both command sets (the newer with screen situation 5).
#include "bancada.h"

#include <functional>

namespace {

using bancada::Bytes;
using bancada::Mensagem;
using bancada::texto;

// Checks the exact frames the terminal's output calls produce, running every case once with the
// older command set and once with the newer, where screen situation 5 travels as the two bytes
// after the command code. Each Caso pairs a call with its expected frame in each set and the
// result the call must return; an empty expectation means nothing may be sent. The expected bytes
// start with the body length, low byte first, so {2, 0, 0x34, 3} is a two-byte body of code 0x34
// and window 3. The test captures the messages sent while each call runs and compares the framed
// body with them.
struct Caso {
    const char *nome;
    // Runs the call under test; its return is compared with resultado, which stays 0 unless a case
    // sets it.
    std::function<int()> chamada;
    Bytes antigo;  // the framed message in the older set (empty: nothing is sent)
    Bytes novo;    // the same in the newer set
    int resultado = 0;
};

// Appends b to a copy of a and returns it, so an expected frame can be built from a header and a
// text.
Bytes junta(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Caso> casos() {
    // A 250-character text must be cut to 200: the expected body is the code, window 1, the 200
    // characters and a zero, 203 bytes, and the newer frame adds the two situation bytes for 205.
    const std::string longo(250, 'x');
    Bytes texto200 = junta({1}, texto(std::string(200, 'x')));
    texto200.push_back(0);
    // 347 characters plus the bytes 3, 0, 0 ahead of them make 350 bytes after the code, a body of
    // 351 (0x5F, 1), or 353 (0x61, 1) with the situation; one more character gives 351, the same
    // data count that KIGZ_env_cmd refuses with 5.
    const std::string bloco347(347, 'b');
    return {
        {"clear window 3", [] { return KIGZ_limpa(3); }, {2, 0, 0x34, 3}, {4, 0, 0x44, 5, 0, 3}},
        {"draw window 3", [] { return KIGZ_desenha(3); }, {2, 0, 0x35, 3}, {4, 0, 0x45, 5, 0, 3}},
        {"define window 1, 2 lines of 40", [] { return KIGZ_define_janela(1, 2, 40); },
         {6, 0, 0x3D, 1, 2, 0, 0x28, 0}, {6, 0, 0x3D, 1, 2, 0, 0x28, 0}},
        {"write character", [] { return KIGZ_escreve_caracter(3, 0x102, 'A'); }, {5, 0, 50, 3, 2, 1, 'A'},
         {7, 0, 66, 5, 0, 3, 2, 1, 'A'}},
        {"write text cut at 200", [longo] { return KIGZ_escreve_texto(1, longo.c_str()); },
         junta({203, 0, 51}, texto200), junta({205, 0, 67, 5, 0}, texto200)},
        {"write NULL text", [] { return KIGZ_escreve_texto(1, nullptr); }, {3, 0, 51, 1, 0}, {5, 0, 67, 5, 0, 1, 0}},
        {"write block", [] { KIGZ_escreve_bloco_de_caracteres(3, 7, "abc", 3); return 0; },
         {7, 0, 63, 3, 7, 0, 'a', 'b', 'c'}, {9, 0, 80, 5, 0, 3, 7, 0, 'a', 'b', 'c'}},
        {"write block of 347 characters", [bloco347] {
             KIGZ_escreve_bloco_de_caracteres(3, 0, bloco347.c_str(), 347);
             return 0;
         }, junta({0x5F, 1, 63, 3, 0, 0}, texto(bloco347)), junta({0x61, 1, 80, 5, 0, 3, 0, 0}, texto(bloco347))},
        {"write block of 348 characters is not sent", [] {
             // For 348 characters nothing is sent in either set, and the call gives no result to
             // check, so the lambda returns 0.
             const std::string b(348, 'b');
             KIGZ_escreve_bloco_de_caracteres(3, 0, b.c_str(), 348);
             return 0;
         }, {}, {}},
        {"debug message", [] { return KIGZ_msg_depuracao("oi"); }, {4, 0, 33, 'o', 'i', 0}, {4, 0, 33, 'o', 'i', 0}},
        {"special command", [] { return KIGZ_comando_especial("\x01\x02", 2); }, {}, {5, 0, 71, 5, 0, 1, 2}},
        {"run through the interface", [] { return KIGZ_exec_comando_via_interface("ls"); }, {},
         {5, 0, 81, 5, 0, 'l', 's'}},
        {"open address", [] { return KIGZ_acessa_URL("u"); }, {}, {4, 0, 82, 5, 0, 'u'}},
        {"process address", [] { return KIGZ_processa_URL("u"); }, {}, {4, 0, 83, 5, 0, 'u'}},
        {"close address", [] { return KIGZ_fecha_URL("u"); }, {}, {4, 0, 84, 5, 0, 'u'}},
        {"screen situation", [] { return ZIG_ajusta_situacao(); }, {}, {3, 0, 70, 5, 0}},
        {"initialise", [] { return KIGZ_inicializa(); }, {1, 0, 48}, {1, 0, 48}},
        {"beep", [] { return KIGZ_cmd_simples(97); }, {1, 0, 97}, {1, 0, 97}},
        {"menu without a presentation that has it", [] { return KIGZ_controla_exibicao_menu(1); }, {}, {}},
        {"payload of 351 bytes", [] { return KIGZ_env_cmd(33, std::string(351, 'a').c_str(), 351); }, {}, {}, 5},
        {"payload length without data", [] { return KIGZ_env_cmd(33, nullptr, 3); }, {}, {}, 6},
        {"situation command with the caller's buffer", [] {
             // The data goes at the offset KIGZ_reserv_posic_montagem gives for the current
             // command set, leaving room before it for the command header in the caller's buffer;
             // the length passed counts that room plus the two data bytes.
             char buf[2 + 3 + 2];
             const int ini = KIGZ_reserv_posic_montagem(ZIGK_modo_console);
             buf[2 + ini] = 'p';
             buf[2 + ini + 1] = 'q';
             return KIGZ_reserv_env_ou_buf_sit_cmd(0, ZIGK_modo_console, 90, 91, buf + 2, ini + 2);
         }, {3, 0, 90, 'p', 'q'}, {5, 0, 91, 5, 0, 'p', 'q'}},
    };
}

class Mensagens : public bancada::Terminal {};

TEST_F(Mensagens, OlderAndNewerCommandSets) {
    prepara("127.0.32.2");
    ZIG_situacao = 5;
    // novo 0 selects the older set and 1 the newer, through ZIGK_modo_console.
    for (int novo = 0; novo <= 1; ++novo) {
        ZIGK_modo_console = novo != 0 ? ZIGK_CMD_NOVOS : 0;
        for (const Caso &c : casos()) {
            // Starts at -1 so a call that never ran cannot pass as returning 0.
            int resultado = -1;
            const std::vector<Mensagem> m = chama([&] { resultado = c.chamada(); });
            const Bytes &esperado = novo != 0 ? c.novo : c.antigo;
            EXPECT_EQ(resultado, c.resultado) << c.nome << (novo ? " (newer)" : " (older)");
            if (esperado.empty()) {
                // gtest evaluates the streamed message only on failure, so m[0] is read only when
                // m is not empty.
                EXPECT_TRUE(m.empty()) << c.nome << (novo ? " (newer)" : " (older)") << ": " << m[0].descreve();
                continue;
            }
            // ASSERT ends the test on a wrong count, before m[0] can be read.
            ASSERT_EQ(m.size(), 1u) << c.nome;
            EXPECT_EQ(pvtest::enquadra(m[0].corpo), esperado) << c.nome << (novo ? " (newer)" : " (older)") << ": "
                                                              << m[0].descreve();
        }
    }
    // One link serves both passes: the peer sees it on port 11018 and greeted once.
    EXPECT_EQ(p_.porta_do_par(), 11018) << "terminal 7 binds its link to port 11011 + 7";
    EXPECT_EQ(p_.saudacoes(), 1);
}

}  // namespace
