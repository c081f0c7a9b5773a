// The simulated Perto cheque printer library: IniComm opens the port its text names, EnvComm takes a command and
// RecComm gives the answer to the last one (the cheque's fields after "="), SerialBusy answers 0 while the printer
// is busy. A build with PCHKSIM_SEM = n lacks the function of the cheque library's binding slot n.
#include <cstring>
#include <string>

#include "pertochk_sim.h"
#include "simdiario.h"

#ifndef PCHKSIM_SEM
#define PCHKSIM_SEM (-1)
#endif

#define EXPORTA __attribute__((visibility("default")))

namespace {

using simdiario::Chamada;

struct Estado {
    bool aberta = false;
    std::string porta;
    int ocupada = 0;
    std::string cheque = "0000" + std::string(26, '0') + "0";
    std::string resposta;
};

Estado &estado() {
    static Estado e;
    return e;
}

// True when the call ends here: a pending fault, or the port not open; *r is then its result.
bool recusa(Chamada &c, int *r) {
    if (c.falhou(r)) return true;
    if (estado().aberta) return false;
    *r = PCHKSIM_FECHADA;
    return true;
}

}  // namespace

extern "C" {

#if PCHKSIM_SEM != 0
EXPORTA int IniComm(char *texto) {
    Chamada c("IniComm");
    c.texto(texto);
    int r = 1;
    if (c.falhou(&r)) return c.fim(r);
    if (estado().aberta || texto == nullptr) return c.fim(PCHKSIM_FECHADA);
    estado().aberta = true;
    estado().porta = texto;
    return c.fim(1);
}
#endif

#if PCHKSIM_SEM != 1
EXPORTA int EndComm(void) {
    Chamada c("EndComm");
    int r = 1;
    if (recusa(c, &r)) return c.fim(r);
    estado().aberta = false;
    return c.fim(1);
}
#endif

#if PCHKSIM_SEM != 2
EXPORTA int EnvComm(char *comando) {
    Chamada c("EnvComm");
    c.texto(comando);
    int r = 1;
    if (recusa(c, &r)) return c.fim(r);
    const std::string cmd = comando != nullptr ? comando : "";
    estado().resposta = cmd == "=" ? estado().cheque : "0";
    return c.fim(1);
}
#endif

#if PCHKSIM_SEM != 3
EXPORTA int RecComm(int espera, char *resposta) {
    Chamada c("RecComm");
    c.inteiro(espera);
    int r = 1;
    if (recusa(c, &r)) return c.fim(r);
    c.texto(estado().resposta.c_str());
    if (resposta != nullptr) std::strcpy(resposta, estado().resposta.c_str());
    return c.fim(1);
}
#endif

#if PCHKSIM_SEM != 4
EXPORTA int SerialBusy(int espera) {
    Chamada c("SerialBusy");
    c.inteiro(espera);
    int r = 1;
    if (recusa(c, &r)) return c.fim(r);
    if (estado().ocupada > 0) {
        --estado().ocupada;
        return c.fim(0);
    }
    return c.fim(1);
}
#endif

EXPORTA void PCHKSIM_reinicia(void) {
    estado() = Estado{};
    simdiario::reinicia();
}

EXPORTA void PCHKSIM_falha(const char *funcao, int resultado, int vezes) { simdiario::falha(funcao, resultado, vezes); }

EXPORTA const char *PCHKSIM_diario(void) { return simdiario::diario(); }

EXPORTA int PCHKSIM_chamadas(const char *funcao) { return simdiario::chamadas(funcao); }

EXPORTA void PCHKSIM_limpa_diario(void) { simdiario::limpa_diario(); }

EXPORTA const char *PCHKSIM_estado(void) {
    static std::string texto;
    const Estado &e = estado();
    texto = "aberta=" + std::to_string(e.aberta ? 1 : 0) + " porta=" + e.porta +
            " ocupada=" + std::to_string(e.ocupada);
    return texto.c_str();
}

EXPORTA void PCHKSIM_ocupada(int n) { estado().ocupada = n; }

EXPORTA void PCHKSIM_cheque(const char *banco, const char *agencia, const char *conta, const char *numero,
                            const char *compensacao) {
    estado().cheque = std::string("0000") + banco + agencia + conta + numero + compensacao + "0";
}

}  // extern "C"
