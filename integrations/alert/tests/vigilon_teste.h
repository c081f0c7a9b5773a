// What the Vigilon tests share: the loopback alert server and the checkout's settings for it, the exception
// file's lines, event records, and the frames expected on the wire, written field by field.
#ifndef PVALERT_VIGILON_TESTE_H
#define PVALERT_VIGILON_TESTE_H

#include "pvalert.h"
#include "pvtest_peers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vigilon_teste {

constexpr uint16_t kPdv = 12;
constexpr uint64_t kOperador = 345;

pvtest::ParLoja &servidor();
// A new listener of the server; the library is set up for it (address and port base). The port the checkout
// leaves from is kPdv + base().
void prepara_servidor();
const std::string &ip();
uint16_t base();

// The frames the server has received (waits until n have come), each checked to come from the checkout's port.
std::vector<std::string> quadros(int n);
// The manual-control frame of a command for a PDV.
std::string controle(int comando, int pdv);

// A line of "EXCECOES.TXT".
std::string linha(int pdv, uint64_t operador, int codigo, int tipo, const std::vector<std::string> &blocos,
                  const std::string &janela = "080000200000");
// Writes the file and forces its next load.
void grava_excecoes(const std::vector<std::string> &linhas);
// Loads and activates the file for the checkout: both results 0.
void carrega_excecoes(const std::vector<std::string> &linhas);

// An event record of the checkout and its operator.
ZPALERT_evento evento(uint32_t cupom = 0);
void valor(uint8_t *v, const char *texto);
ZPALERT_evento item(uint32_t cupom, uint64_t codigo, const char *descricao, uint32_t quantidade, const char *a,
                    const char *b, const char *acumulado);

// A frame as the server sees it, built field by field: the type and code, then each field right- or
// left-aligned in its width.
class Quadro {
public:
    Quadro(int tipo, int codigo);
    Quadro &dir(int largura, const std::string &texto);
    Quadro &esq(int largura, const std::string &texto);
    // F1 to F4 of the checkout's event at the time hhmmss.
    Quadro &cabeca(const std::string &hhmmss, uint32_t cupom);
    std::string texto() const;
    operator std::string() const { return texto(); }

private:
    std::string corpo_;
};

// The state bits as a number (bit n of the block).
uint32_t bits();

}  // namespace vigilon_teste

#endif
