// zurlpacote: writes a client certificate bundle for the HTTP client.
//
//   zurlpacote [-n NAME] [-v EXPIRY] BUNDLE PEM_PATH
//
// The key password is read from the first line of standard input (an empty line: no password), so that it
// shows in no process list. EXPIRY is a time in seconds since 1970 (UTC) or "+N" days from now; without it the
// bundle never expires. NAME fills the first field, which the HTTP client does not use.
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "pacote.h"

namespace {

int uso() {
    std::fprintf(stderr, "uso: zurlpacote [-n NOME] [-v VALIDADE|+DIAS] PACOTE CAMINHO_PEM < senha\n");
    return 2;
}

bool le_validade(const char *texto, std::string *saida) {
    char *fim = nullptr;
    if (texto[0] == '+') {
        const long dias = std::strtol(texto + 1, &fim, 10);
        if (fim == texto + 1 || *fim != '\0' || dias < 0) return false;
        *saida = std::to_string(static_cast<long long>(std::time(nullptr)) + 86400LL * dias);
        return true;
    }
    const long long segundos = std::strtoll(texto, &fim, 10);
    if (fim == texto || *fim != '\0' || segundos < 0) return false;
    *saida = std::to_string(segundos);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::string nome;
    std::string validade;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "-n") == 0) {
            nome = argv[i + 1];
        } else if (std::strcmp(argv[i], "-v") == 0) {
            if (!le_validade(argv[i + 1], &validade)) return uso();
        } else {
            return uso();
        }
    }
    if (argc - i != 2) return uso();
    const char *arquivo = argv[i];
    const std::string pem = argv[i + 1];

    std::string senha;
    std::getline(std::cin, senha);
    if (!senha.empty() && senha.back() == '\r') senha.pop_back();

    std::vector<uint8_t> registro = pvurl::monta_registro({nome, validade, senha, pem});
    uint8_t sal[16];
    std::vector<uint8_t> pacote;
    const bool ok = RAND_bytes(sal, sizeof sal) == 1 && pvurl::sela_pacote(registro, sal, &pacote);
    std::fill(registro.begin(), registro.end(), 0);
    std::fill(senha.begin(), senha.end(), '\0');
    if (!ok) {
        std::fprintf(stderr, "zurlpacote: registro grande demais (max %zu bytes)\n", pvurl::kMaxRegistroPacote);
        return 1;
    }
    FILE *f = std::fopen(arquivo, "wb");
    if (f == nullptr) {
        std::perror(arquivo);
        return 1;
    }
    const bool gravou = std::fwrite(pacote.data(), 1, pacote.size(), f) == pacote.size();
    if (std::fclose(f) != 0 || !gravou) {
        std::perror(arquivo);
        return 1;
    }
    return 0;
}
