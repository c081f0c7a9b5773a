// What the fingerprint tests share: the simulated SDK of each number, loaded from its folder of the stand-ins,
// a capture polled to its end, the facts of a record and the log's lines.
#ifndef BIOMETRIA_TESTE_H
#define BIOMETRIA_TESTE_H

#include <time.h>

#include <sstream>
#include <string>
#include <vector>

#include "biosim.h"
#include "pvbiometric.h"
#include "pvtest_espera.h"
#include "pvtest_log.h"
#include "pvtest_simulado.h"

namespace bioteste {

struct Sdk {
    int tipo;
    const char *pasta;
    const char *arquivo;
    const char *prefixo;
};

inline const Sdk &sdk(int tipo) {
    static const Sdk kSdks[] = {{ZBIOM_TIPO_CIS, "cis", "libcis_sdk.so", "CISSIM"},
                                {ZBIOM_TIPO_VERIDIS, "veridis", "libVrBio.so", "VRSIM"},
                                {ZBIOM_TIPO_NITGEN, "nitgen", "libNBioBSP.so", "NBSIM"},
                                {ZBIOM_TIPO_CONTROLID, "cidbio", "libcidbio.so.0", "CIDSIM"}};
    return kSdks[tipo - 1];
}

inline const char *nome(int tipo) {
    static const char *kNomes[] = {"CIS", "Veridis", "Nitgen", "ControlId"};
    return kNomes[tipo - 1];
}

// A simulated SDK and its finger controls.
class Simulador : public pvtest::Simulado {
  public:
    explicit Simulador(int tipo) : pvtest::Simulado(sdk(tipo).pasta, sdk(tipo).arquivo, sdk(tipo).prefixo) {
        poe_dedo = funcao<void (*)(int)>("poe_dedo");
        atraso = funcao<void (*)(int)>("atraso");
        capturando = funcao<int (*)()>("capturando");
        solta = funcao<int (*)()>("solta");
    }
    void (*poe_dedo)(int) = nullptr;
    void (*atraso)(int) = nullptr;
    int (*capturando)() = nullptr;
    int (*solta)() = nullptr;
};

inline void cochila(int ms) {
    const timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

using pvtest::ate_que;
using pvtest::kSeguranca_ms;


// Waits (at most prazo_ms) until the stand-in's capture waits.
inline bool espera_capturando(Simulador &s, int prazo_ms = kSeguranca_ms) {
    return ate_que([&s] { return s.capturando() != 0; }, prazo_ms);
}

// Polls the context until the capture ends: its last state (2 or 3), or -1 when it did not end in time.
inline int espera_fim(ZBIOM_contexto *c, int prazo_ms = kSeguranca_ms) {
    int e = -1;
    const bool fim = ate_que(
        [&] {
            e = ZBIOM_pega_estado(c);
            return e == ZBIOM_ESTADO_TERMINOU || e == ZBIOM_ESTADO_CANCELADO;
        },
        prazo_ms);
    return fim ? e : -1;
}

// A capture from start to end: the end state.
inline int captura(ZBIOM_contexto *c) {
    if (ZBIOM_ler_digital(c) != 0) return -2;
    return espera_fim(c);
}

inline int tipo_do_registro(const std::string &r) { return static_cast<unsigned char>(r[0]); }
inline unsigned tamanho_do_registro(const std::string &r) {
    return static_cast<unsigned char>(r[1]) | static_cast<unsigned>(static_cast<unsigned char>(r[2])) << 8;
}

// The lines of a stand-in's journal.
inline std::vector<std::string> linhas(const std::string &diario) {
    std::vector<std::string> v;
    std::istringstream in(diario);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// The lines of the library's log without their prefix.
inline std::vector<std::string> log() { return pvtest::linhas_do_log("LGZBIOM"); }

}  // namespace bioteste

#endif
