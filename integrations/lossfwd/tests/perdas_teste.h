// What the forwarder's tests share: JSON objects from texts, configuration files, an action through the export,
// the lines of the log channel, and the simulated plug-ins.
#ifndef PERDAS_TESTE_H
#define PERDAS_TESTE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pvlossfwd.h"
#include "pvtest_log.h"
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

// The lines of the channel's log files, without their prefix.
inline std::vector<std::string> log() { return pvtest::linhas_do_log("LGPERDAS"); }

// The lines of the log that hold the text.
inline std::vector<std::string> log_com(const std::string &texto) {
    std::vector<std::string> r;
    for (const auto &l : log())
        if (l.find(texto) != std::string::npos) r.push_back(l);
    return r;
}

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
