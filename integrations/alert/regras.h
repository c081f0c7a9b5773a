// The byte layouts of the alert rules (the exception key, the stored records of each exception type, the control
// record, the alert state) and what is worked out from outside bytes without tables or sockets: the lines of the
// exception file, the manual-control frames and the alert and event messages. Built into libpvalert, its tests
// and its fuzz targets.
#ifndef PVALERT_REGRAS_H
#define PVALERT_REGRAS_H

#include "pvvalue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pvalert {

#pragma pack(push, 1)
// The key with which every stored exception record ends.
struct Chave {
    uint16_t codigo;   // the alert code of the line
    uint16_t pdv;      // 0: every checkout
    uint32_t inicio;   // window, seconds of the day
    uint32_t fim;
    uint64_t operador; // 0: any operator
};

// Record 0 of tables 200 and 300.
struct RegistroControle {
    uint8_t valido;          // 1 when the load stored at least one exception
    uint8_t tipos[7];        // bit t: type t stored
    uint32_t alterado;       // the status-change time of the file loaded
    uint16_t contadores[33]; // records in table 200 + t (counter 0 is 1 after a load)
    uint8_t reservado[2];
};

// The alert state kept by the application across restarts (behind ZPALERT_nvmem).
struct EstadoAlerta {
    uint8_t bits[4];
    uint8_t inicio_venda[6];   // the clock record of the open sale's start, zero without one
    uint8_t reservado10[2];
    uint16_t pdv_vigiado;      // the last match of the PDV watch list (type 27)
    uint8_t reservado14[2];
    uint32_t pdv_inicio;
    uint32_t pdv_fim;
    uint64_t operador_vigiado; // the last match of the operator watch list (type 26)
    uint32_t operador_inicio;
    uint32_t operador_fim;
};

// The stored records, by layout.
struct RegK { Chave chave; };
struct RegV64 { uint64_t valor; Chave chave; };
struct RegV32 { uint32_t valor; Chave chave; };
struct RegV16 { uint16_t valor; uint8_t reservado[2]; Chave chave; };
struct RegP16 { uint16_t minimo; uint16_t maximo; Chave chave; };
struct RegA { VALOR valor; uint8_t reservado[2]; Chave chave; };
struct RegPA { VALOR minimo; VALOR maximo; Chave chave; };
struct RegV64PA { uint64_t valor; VALOR minimo; VALOR maximo; Chave chave; };
#pragma pack(pop)

static_assert(sizeof(Chave) == 20 && offsetof(Chave, inicio) == 4 && offsetof(Chave, operador) == 12,
              "the exception key is 20 bytes, its operator code at 12");
static_assert(sizeof(RegistroControle) == 80 && offsetof(RegistroControle, alterado) == 8 &&
                  offsetof(RegistroControle, contadores) == 12 && offsetof(RegistroControle, reservado) == 78,
              "the control record is 80 bytes");
static_assert(sizeof(EstadoAlerta) == 40 && offsetof(EstadoAlerta, inicio_venda) == 4 &&
                  offsetof(EstadoAlerta, pdv_vigiado) == 12 && offsetof(EstadoAlerta, pdv_inicio) == 16 &&
                  offsetof(EstadoAlerta, operador_vigiado) == 24 && offsetof(EstadoAlerta, operador_fim) == 36,
              "the alert state is 40 bytes");
static_assert(sizeof(RegK) == 20 && sizeof(RegV64) == 28 && offsetof(RegV64, chave) == 8, "K and V64");
static_assert(sizeof(RegV32) == 24 && offsetof(RegV32, chave) == 4, "V32");
static_assert(sizeof(RegV16) == 24 && offsetof(RegV16, chave) == 4, "V16");
static_assert(sizeof(RegP16) == 24 && offsetof(RegP16, maximo) == 2 && offsetof(RegP16, chave) == 4, "P16");
static_assert(sizeof(RegA) == 28 && offsetof(RegA, chave) == 8, "A");
static_assert(sizeof(RegPA) == 32 && offsetof(RegPA, maximo) == 6 && offsetof(RegPA, chave) == 12, "PA");
static_assert(sizeof(RegV64PA) == 40 && offsetof(RegV64PA, minimo) == 8 && offsetof(RegV64PA, maximo) == 14 &&
                  offsetof(RegV64PA, chave) == 20,
              "V64PA");

// ---- Exception types ------------------------------------------------------------------------------------------

enum class Layout : uint8_t { K, V64, V32, V16, P16, A, PA, V64PA };
enum class Carga : uint8_t { nenhuma, chave, unico, lista };

struct TipoExcecao {
    Carga carga;
    Layout layout;
    uint8_t blocos;   // the line's count of blocks must be a multiple of this (0: no block at all)
    uint8_t largura;  // the width of the number or amount read from a block (V64PA: the number's)
};

constexpr int kTipos = 33;
constexpr int kTabelaCarga = 200;
constexpr int kTabelaAtiva = 300;
constexpr int kMaiorRegistro = 40;

// Type t of 0 to 32 (types 0, 7, 8 and 9 have no loader: Carga::nenhuma).
const TipoExcecao &tipo_excecao(int t);
// The record size of table 200 + t (80 for the control record of t = 0).
int tamanho_registro(int t);
// Where the key lies in a record of type t.
int posicao_chave(int t);

struct Registro {
    uint8_t bytes[kMaiorRegistro];
};

// A line of the exception file that passed its rules and its type's loader.
struct Linha {
    int tipo = 0;
    Chave chave{};
    std::vector<Registro> registros; // in the order of its blocks (one for key only and single loaders)
};

// Longest line of the file.
constexpr size_t kTamLinha = 487;

// Checks the line (without its line end) for the checkout pdv and parses it; false when it is to be skipped.
bool analisa_linha(std::string_view linha, uint16_t pdv, Linha *saida);

// ---- Manual-control frames ------------------------------------------------------------------------------------

// The receipt of the 9-byte frames 0x02, 3 command digits, 4 PDV digits, 0x03, a byte at a time.
class LeitorControle {
public:
    // true when the byte completed a frame (comando() and pdv() then read it).
    bool poe(uint8_t byte);
    void limpa() { fase_ = 0, n_ = 0; }
    int comando() const;
    int pdv() const;

private:
    uint8_t fase_ = 0;  // 0 waiting for 0x02, 1 inside a frame
    uint8_t n_ = 0;
    uint8_t buffer_[8] = {};
};

// ---- Messages ---------------------------------------------------------------------------------------------------

// The current event values: written by each event and read by the checks and the messages.
struct Valores {
    uint16_t pdv;
    uint64_t operador;
    uint8_t data[8];          // the clock record of the event
    uint32_t cupom;
    uint64_t item;
    char descricao[33];
    uint32_t quantidade;
    VALOR a;
    VALOR b;
    uint16_t duracao;
    uint16_t itens;
    uint64_t reserva1;
    uint64_t id_pagamento;
    uint64_t reserva2;
    char texto_pagamento[256];
};

// The fields F1 to F15 as bits 1 to 15.
using Campos = uint16_t;
constexpr Campos campo(int n) { return static_cast<Campos>(1u << n); }

// The field sets of the messages.
constexpr Campos kCamposPdv = campo(1) | campo(3);                                        // 1001, 1003
constexpr Campos kCamposOperador = campo(1) | campo(2) | campo(3);                        // 1002, 9910, 9911, 12, 26, 27
constexpr Campos kCamposCupom = kCamposOperador | campo(4);                               // 1004, 9901
constexpr Campos kCamposFimCupom = kCamposCupom | campo(9) | campo(11) | campo(12);       // 1005, 9902
constexpr Campos kCamposItem = kCamposCupom | campo(5) | campo(6) | campo(8) | campo(9) | campo(10);
constexpr Campos kCamposValor = kCamposCupom | campo(9);                                  // 9908, 9914, 9915, 4, 13, 18, 23
constexpr Campos kCamposPagamento = kCamposCupom | campo(7);                              // 9907
constexpr Campos kCamposTroco = kCamposCupom | campo(10);                                 // 9913
constexpr Campos kCamposTrocoRegra = kCamposCupom | campo(9) | campo(10);                 // 10
constexpr Campos kCamposIdPagamento = kCamposCupom | campo(14);                           // 15

// The message buffer: the longest message (9907 with its 255-character text) and a NUL.
constexpr int kTamMensagem = 303;
// Lays out the frame of a message into buffer (kTamMensagem bytes): 0x02, the length, the type, the code, the
// fields, 0x03 and a NUL; the frame's length without the NUL.
int monta_mensagem(char *buffer, int tipo, int codigo, Campos campos, const Valores &v);
// F9 and F10: cents without a point; a negative amount '-' and zero-padded digits, another at least three
// digits behind blanks.
void formata_valor(char *saida, const uint8_t *valor, int largura);

}  // namespace pvalert

#endif  // PVALERT_REGRAS_H
