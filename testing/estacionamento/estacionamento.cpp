// The fixture of the loopback parking servers.
#include "pvtest_estacionamento.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "pvtest_pares.h"

namespace pvtest {
namespace {

// Each pair of hex digits becomes one byte, and an odd trailing digit is ignored: "4142" gives
// "AB", and "-" gives an empty string.
std::string de_hex(const std::string &hex) {
    std::string s;
    if (hex == "-") return s;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return s;
}

}  // namespace

ParEstacionamento &ParEstacionamento::global() {
    static ParEstacionamento par;
    // The server is joined only while no ports are known; a first reply word other than "PORTAS"
    // leaves portas_ empty, so ativo() is false and the next call tries again.
    if (par.portas_.empty()) {
        par.pasta_ = pasta_do_par("estacionamento") + "/dados";
        const std::string linha = par_compartilhado(
            "estacionamento",
            {"python3", fonte("testing/estacionamento/par_estacionamento.py"), "--pasta", par.pasta_, "--compartilhado"},
            kSeguranca_ms);
        std::istringstream s(linha);
        std::string palavra;
        s >> palavra;
        const bool portas = palavra == "PORTAS";
        while (portas && s >> palavra) {
            const size_t igual = palavra.find('=');
            // Words without '=' are skipped.
            if (igual != std::string::npos) {
                par.portas_.emplace_back(palavra.substr(0, igual), std::stoi(palavra.substr(igual + 1)));
            }
        }
    }
    return par;
}

int ParEstacionamento::porta(const std::string &servidor) const {
    for (const auto &p : portas_) {
        // The first pair with that name wins.
        if (p.first == servidor) return p.second;
    }
    return 0;
}

void ParEstacionamento::roteiro(const std::string &json) const {
    // Both journals are truncated before the new script appears, so pedidos() and respostas()
    // count only this case.
    std::ofstream(pasta_ + "/diario", std::ios::trunc);
    std::ofstream(pasta_ + "/respostas", std::ios::trunc);
    // A new text every time (the server starts its lists anew only for a text it has not seen).
    static int serie = 0;
    // Everything before the first quote (the opening brace) is replaced by a "caso" key: {"wps":
    // []} becomes {"caso": "1234.1", "wps": []}, and a json without a quote becomes just {"caso":
    // ...}.
    const size_t chave = json.find('"');
    const std::string resto = chave != std::string::npos ? ", " + json.substr(chave) : "}";
    const std::string temporario = pasta_ + "/roteiro.tmp";
    std::ofstream(temporario, std::ios::binary | std::ios::trunc)
        << "{\"caso\": \"" << getpid() << "." << ++serie << "\"" << resto;
    // Writing to a temporary file and renaming it over roteiro.json means the server reads either
    // the old or the whole new script, never a partial one.
    std::rename(temporario.c_str(), (pasta_ + "/roteiro.json").c_str());
}

std::vector<std::string> ParEstacionamento::pedidos(const std::string &servidor) const {
    std::vector<std::string> saida;
    std::ifstream f(pasta_ + "/diario");
    // Journal lines are "server hex"; only an exact name before the first space matches.
    for (std::string l; std::getline(f, l);) {
        const size_t espaco = l.find(' ');
        if (espaco != std::string::npos && l.substr(0, espaco) == servidor) saida.push_back(de_hex(l.substr(espaco + 1)));
    }
    return saida;
}

size_t ParEstacionamento::respostas(const std::string &servidor) const {
    size_t n = 0;
    std::ifstream f(pasta_ + "/respostas");
    // Each line equal to the name counts as one whole answer.
    for (std::string l; std::getline(f, l);) n += l == servidor;
    return n;
}

}  // namespace pvtest
