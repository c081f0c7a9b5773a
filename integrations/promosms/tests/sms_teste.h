// SMS codes read back as the brands' services would read them: the substitutions undone, the bytes put back in
// order and the block deciphered by the openssl tool, apart from the library's own cipher code.
#ifndef PVTEST_SMS_TESTE_H
#define PVTEST_SMS_TESTE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codigo_sms.h"
#include "pvtest_openssl.h"

namespace smsteste {

// The openssl tool started without what the test program has preloaded: a shell or tool started under the
// faked clock and the sanitizer's runtime together does not get past its start. True when it exited with 0.
inline bool openssl_sem_preload(const std::vector<std::string> &argumentos) {
    std::vector<std::string> args = {"openssl"};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<char *> env;
    for (char **e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "openssl", &acoes, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&acoes);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    if (!openssl_sem_preload({"enc", "-des-ecb", "-d", "-nopad", "-K", k, "-provider", "legacy", "-provider",
                              "default", "-in", "sms.bin", "-out", "sms.claro"}))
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
