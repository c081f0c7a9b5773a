// Test helpers of the keyboard entry: what the windows drew, and key tables that read as text in scripts.
#ifndef PVTEST_TELA_H
#define PVTEST_TELA_H

#include <cstdint>
#include <map>
#include <string>

namespace pvtest {

// Digits are their own characters, the special keys control codes and the point, and character keys the
// characters themselves: a script "12.5\r" types 12.5 and ends with the carriage return.
inline constexpr uint8_t kLimpa = 1, kDoisZeros = 2, kTresZeros = 3, kApaga = 8, kRolaMenos = 14, kRolaMais = 15,
                         kSinal = 16, kFim = '\r', kFuga = 27;
inline constexpr uint8_t kDigitos[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
inline constexpr uint8_t kEspeciais[11] = {kLimpa, kApaga, kDoisZeros, kTresZeros, '.', 255,
                                           255,    255,    kRolaMenos, kRolaMais,  kSinal};
inline constexpr uint8_t kFins[] = {kFim, kFuga, 255};

struct Caracteres {
    uint8_t codigos[95];
    constexpr Caracteres() : codigos() {
        for (int i = 0; i < 95; ++i) codigos[i] = static_cast<uint8_t>(32 + i);
    }
};
inline constexpr Caracteres kCaracteres{};

// The cells as last drawn, and how many drawings ended with (-1, 0).
struct Tela {
    std::map<int, char> celulas;
    int desenhos = 0;
    int chamadas = 0;

    // The characters of cells posicao .. posicao + largura - 1 ("?" for a cell never drawn).
    std::string linha(int posicao, int largura) const {
        std::string s;
        for (int i = 0; i < largura; ++i) {
            const auto it = celulas.find(posicao + i);
            s += it == celulas.end() ? '?' : it->second;
        }
        return s;
    }
};

inline Tela &tela() {
    static Tela t;
    return t;
}

inline void exibe(int posicao, int caracter) {
    Tela &t = tela();
    ++t.chamadas;
    if (posicao == -1 && caracter == 0)
        ++t.desenhos;
    else
        t.celulas[posicao] = static_cast<char>(caracter);
}

}  // namespace pvtest

#endif  // PVTEST_TELA_H
