// The openssl tool as the tests of the promotion libraries start it, and SMS codes read back with it as the brands'
// services would read them: the substitutions undone, the bytes put back in order and the block deciphered.
#ifndef PVTEST_SMS_TESTE_H
#define PVTEST_SMS_TESTE_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "codigo_sms.h"
#include "pvtest_openssl.h"
#include "pvtest_pares.h"

namespace smsteste {

// The openssl tool with the arguments, started without what the test program preloads: a program started under
// the faked clock and the sanitizer's runtime together does not get past its start. True when it exited with 0.
inline bool openssl(const std::vector<std::string> &argumentos) {
    std::vector<std::string> comando = {"openssl"};
    comando.insert(comando.end(), argumentos.begin(), argumentos.end());
    pvtest::Programa p;
    if (!p.inicia(comando)) return false;
    while (!p.terminou()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return p.status() == 0;
}

// The 19 plain digits of a code made under the seven key characters, or "" when it cannot be read.
inline std::string decifra(const std::string &codigo, const std::string &chave) {
    if (codigo.size() != pvpromosms::kTamCodigo) return "";
    std::string hex = codigo.substr(pvpromosms::kInicioDosDigitos);
    for (char &c : hex)
        for (const auto &t : pvpromosms::kTrocas)
            if (c == t.para) c = t.de;
    std::string bloco(8, '\0');
    for (size_t i = 0; i < 8; ++i)
        bloco[pvpromosms::kOrdemDosBytes[i]] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    if (!pvtest::grava_arquivo("sms.bin", bloco)) return "";
    const std::string k = pvtest::hex(chave + std::string(1, '\0'), true);
    if (!openssl({"enc", "-des-ecb", "-d", "-nopad", "-K", k, "-provider", "legacy", "-provider", "default", "-in",
                  "sms.bin", "-out", "sms.claro"}))
        return "";
    const std::string claro = pvtest::le_arquivo("sms.claro");
    if (claro.size() != 8) return "";
    uint64_t numero = 0;
    for (unsigned char b : claro) numero = numero << 8 | b;
    std::string digitos = std::to_string(numero);
    return std::string(19 - std::min<size_t>(19, digitos.size()), '0') + digitos;
}

}  // namespace smsteste

#endif  // PVTEST_SMS_TESTE_H
