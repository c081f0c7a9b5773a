// The call journal and the injected faults of a simulated vendor library.
#include "simdiario.h"

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace simdiario {

namespace {

// A pending fault; vezes counts the calls it still takes.
struct Falha {
    std::string funcao;  // empty: any
    int resultado;
    int vezes;
};

// One per loaded library, shared by every call made into it.
struct Estado {
    // A stand-in called from a worker thread and from the test's thread at once keeps one journal.
    std::mutex trava;
    std::string diario;
    std::map<std::string, int> contagem;
    std::deque<Falha> falhas;
};

Estado &estado() {
    static Estado e;
    return e;
}

}  // namespace

// The line opens as "Name(", and fim closes it.
Chamada::Chamada(const char *funcao) : funcao_(funcao), linha_(std::string(funcao) + "(") {}

void Chamada::separa() {
    // A comma goes before every argument except the first.
    if (!primeiro_) linha_ += ",";
    primeiro_ = false;
}

Chamada &Chamada::texto(const char *valor) {
    separa();
    linha_ += valor == nullptr ? std::string("null") : "\"" + std::string(valor) + "\"";
    return *this;
}

Chamada &Chamada::inteiro(long valor) {
    separa();
    linha_ += std::to_string(valor);
    return *this;
}

Chamada &Chamada::real(double valor) {
    separa();
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.2f", valor);
    linha_ += texto;
    return *this;
}

// The first queued fault that names this function or any function takes the call, in the order
// faults were added; each use lowers its count, and the fault is removed at zero; nothing is
// journaled here.
bool Chamada::falhou(int *resultado) {
    std::lock_guard<std::mutex> guarda(estado().trava);
    auto &falhas = estado().falhas;
    for (auto it = falhas.begin(); it != falhas.end(); ++it) {
        if (!it->funcao.empty() && it->funcao != funcao_) continue;
        *resultado = it->resultado;
        if (--it->vezes <= 0) falhas.erase(it);
        return true;
    }
    return false;
}

// The line and the per-function count are updated under one lock, so the journal and chamadas
// always agree.
int Chamada::fim(int resultado) {
    Estado &e = estado();
    std::lock_guard<std::mutex> guarda(e.trava);
    e.diario += linha_ + ")=" + std::to_string(resultado) + "\n";
    ++e.contagem[funcao_];
    return resultado;
}

void reinicia() {
    Estado &e = estado();
    std::lock_guard<std::mutex> guarda(e.trava);
    e.diario.clear();
    e.contagem.clear();
    e.falhas.clear();
}

void falha(const char *funcao, int resultado, int vezes) {
    std::lock_guard<std::mutex> guarda(estado().trava);
    // A count of zero or less adds nothing.
    if (vezes > 0) estado().falhas.push_back(Falha{funcao != nullptr ? funcao : "", resultado, vezes});
}

const char *diario() {
    std::lock_guard<std::mutex> guarda(estado().trava);
    return estado().diario.c_str();
}

int chamadas(const char *funcao) {
    std::lock_guard<std::mutex> guarda(estado().trava);
    const auto &c = estado().contagem;
    const auto it = c.find(funcao != nullptr ? funcao : "");
    return it == c.end() ? 0 : it->second;
}

// Unlike reinicia, pending faults survive.
void limpa_diario() {
    std::lock_guard<std::mutex> guarda(estado().trava);
    estado().diario.clear();
    estado().contagem.clear();
}

}  // namespace simdiario
