// What the forwarder's tests share: JSON objects from texts, configuration files, an action through the export,
// the lines of the log channel, and the simulated plug-ins.
#ifndef PERDAS_TESTE_H
#define PERDAS_TESTE_H

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pvlossfwd.h"
#include "pvtest_simulado.h"

namespace perdas {

// A JSON tree of the text (the test fails when it is not one).
inline ZJSON *json(const std::string &texto) {
    ZJSON *j = ZJSON_parse_string(texto.c_str());
    EXPECT_NE(j, nullptr) << texto;
    return j;
}

// A configuration file of the working folder, written as given.
inline void configura(const std::string &arquivo, const std::string &conteudo) {
    std::ofstream(arquivo, std::ios::binary) << conteudo;
}

// One action through the export, its objects given as JSON texts.
inline int acao(unsigned codigo_acao, const std::string &cabecalho, const std::string &argumento, int codigo = 0) {
    return ZPPERDAS_trata_e_envia_acao(json(cabecalho), codigo_acao, codigo, json(argumento));
}

// The header of the checkout used throughout.
inline std::string cabecalho(const std::string &extra = "") {
    return "{\"NumPDV\":12,\"Operador\":345,\"NomeOperador\":\"ANA\",\"NumOperacao\":\"000123\"" + extra + "}";
}

// The channel's log files (of one day, in a test) in name order.
inline std::vector<std::string> arquivos_de_log() {
    std::vector<std::string> nomes;
    if (DIR *d = opendir("LGPERDAS")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') nomes.push_back(std::string("LGPERDAS/") + e->d_name);
        closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// The channel's files deleted.
inline void apaga_log() {
    for (const auto &nome : arquivos_de_log()) std::remove(nome.c_str());
}

// Their bytes, as written.
inline std::string texto_do_log() {
    std::string tudo;
    for (const auto &nome : arquivos_de_log()) {
        std::ifstream in(nome, std::ios::binary);
        tudo.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return tudo;
}

// The records of the channel's log files without their prefix, a record printed over several lines (a JSON
// object) joined by line feeds; the header and the service's own status lines left out.
inline std::vector<std::string> log() {
    std::vector<std::string> registros;
    bool continua = false;  // whether a line without a prefix belongs to the last record
    for (const auto &nome : arquivos_de_log()) {
        std::ifstream in(nome, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            // The prefix: the time, a blank, the thread's number, a blank.
            const size_t b1 = l.find(' ');
            const size_t b2 = b1 == std::string::npos ? b1 : l.find(' ', b1 + 1);
            const bool prefixo = b2 != std::string::npos && b2 > b1 + 1 &&
                                 l.find_first_not_of("0123456789", b1 + 1) == b2;
            if (prefixo) {
                const std::string texto = l.substr(b2 + 1);
                continua = texto.compare(0, 9, "ZPPERDAS ") != 0;
                if (continua) registros.push_back(texto);
            } else if (continua && !registros.empty()) {
                registros.back() += "\n" + l;
            }
        }
    }
    return registros;
}

// The lines of the log that hold the text.
inline std::vector<std::string> log_com(const std::string &texto) {
    std::vector<std::string> r;
    for (const auto &l : log())
        if (l.find(texto) != std::string::npos) r.push_back(l);
    return r;
}

// The lines of a stand-in's journal.
inline std::vector<std::string> linhas(const std::string &diario) {
    std::vector<std::string> v;
    for (size_t i = 0, fim; i < diario.size(); i = fim + 1) {
        fim = diario.find('\n', i);
        v.push_back(diario.substr(i, fim - i));
    }
    return v;
}

// Failures that the binding service gives while a test asks for them; otherwise it works as it does
// (ligacao.cpp puts this program's definitions of its functions before the library's).
struct FalhasDaLigacao {
    bool cria = false;        // no binding
    bool biblioteca = false;  // the library not registered
    int slot = -1;            // this slot's name not registered
};
FalhasDaLigacao &falhas_da_ligacao();

// The simulated GateCash plug-in and TopCash library, each build from its own folder ("gcplug",
// "gcplug_sem_18", "cash", "cash_sem_2", ...).
inline pvtest::Simulado gatecash(const char *variante = "gcplug") {
    return pvtest::Simulado(variante, "libGCPlug.so", "GCSIM");
}
inline pvtest::Simulado topcash(const char *variante = "cash") {
    return pvtest::Simulado(variante, "libCash.so", "TCSIM");
}

}  // namespace perdas

#endif
