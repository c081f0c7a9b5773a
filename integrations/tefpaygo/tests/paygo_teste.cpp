// The recording callbacks and the waiting hook of the PayGo tests.
#include "paygo_teste.h"

#include "pvtest_tcp.h"

#include <chrono>
#include <thread>

namespace paygo_teste {

std::vector<std::string> chamadas;
std::string recusa;
pvtest::RelogioFixo *relogio = nullptr;
bool corre = false;
int esperas = 0;

namespace {

// Appends the callback's name, followed by its arguments when it has any, so a call without
// arguments records just the name ("destroi"). A wrong callback value adds a separate "valor
// errado" line, which breaks any exact comparison of chamadas. Returns 1 only for the callback
// whose name equals recusa, and 0 for every other.
int registra(int32_t valor, const std::string &nome, const std::string &resto) {
    chamadas.push_back(resto.empty() ? nome : nome + " " + resto);
    if (valor != kValor) chamadas.push_back("valor errado");
    return recusa == nome ? 1 : 0;
}

std::string bytes(const uint8_t *dados, int n) { return pvtest::para_hex(dados, static_cast<size_t>(n)); }

}  // namespace

void instala_callbacks(ZPAYGO_contexto *c) {
    ZPAYGO_PFCriarDisplay(c, [](int32_t v, int linhas, int colunas, int fixo) {
        return registra(v, "cria", std::to_string(linhas) + " " + std::to_string(colunas) + " " + std::to_string(fixo));
    });
    ZPAYGO_PFAtualizarDisplay(c, [](int32_t v, const uint8_t *d, int n) { return registra(v, "atualiza", bytes(d, n)); });
    ZPAYGO_PFDestruirDisplay(c, [](int32_t v) { return registra(v, "destroi", ""); });
    ZPAYGO_PFEnviarDadosPIN(c, [](int32_t v, const uint8_t *d, int n) { return registra(v, "pin", bytes(d, n)); });
    ZPAYGO_PFGuardarLinha(c, [](int32_t v, int marca, int numero, int atributo, const char *texto) {
        return registra(v, "linha", std::to_string(marca) + " " + std::to_string(numero) + " " +
                                        std::to_string(atributo) + " " + texto);
    });
}

}  // namespace paygo_teste

// The application's waiting hook: it replaces the library's empty one.
extern "C" void ZPAYGO_comunic_escalador(void) {
    using namespace paygo_teste;
    // Each call counts as one wait and sleeps 200 microseconds. The fixed clock moves only on
    // every fifth wait, and only while corre is set and a clock is installed, so a stalled receive
    // in the tests reaches its deadline in bounded real time.
    ++esperas;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (corre && relogio != nullptr && esperas % 5 == 0) relogio->avanca();
}
