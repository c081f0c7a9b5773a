// The client certificate bundle: reading and writing the sealed, scrambled record of four texts.
//
// File layout (all numbers little-endian):
//   header   24 bytes: "ZCP1", the record length n (uint16, 1 to 1024), two zero bytes, a 16-byte salt
//   blocks   the scrambled record in blocks of 32 bytes (the last one shorter), each followed by its link:
//            link(i) = MD5(link(i-1) || scrambled block i), link(0) = MD5(header)
//   seal     16 bytes: MD5(last link || plain record || header)
// The record is scrambled by XOR with MD5(salt || "ZCP1" || counter as uint32), 16 bytes per counter value:
// obfuscation only (the salt is in the file), the seal is what refuses a changed or damaged bundle.
// The plain record: the texts one after the other, each ended by a zero byte.
#ifndef PVHTTPC_PACOTE_H
#define PVHTTPC_PACOTE_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pvurl {

constexpr size_t kMaxArquivoPacote = 4096;  // bigger files are refused (62)
constexpr size_t kMaxRegistroPacote = 1024; // bigger records are refused (56)
constexpr size_t kCamposPacote = 4;
constexpr size_t kCabecalhoPacote = 24;
constexpr size_t kBlocoPacote = 32;
constexpr size_t kElo = 16;

// The decoded record, in a buffer that is zeroed before it is freed.
class RegistroPacote {
public:
    RegistroPacote() = default;
    ~RegistroPacote();
    RegistroPacote(const RegistroPacote &) = delete;
    RegistroPacote &operator=(const RegistroPacote &) = delete;

    size_t campos() const { return n_campos_; }
    // Text i from 0; NULL past the last.
    const char *campo(size_t i) const { return i < n_campos_ && i < kCamposPacote ? campo_[i] : nullptr; }

    // Internal: used by the reader.
    bool aloca();
    uint8_t *dados() { return dados_; }
    void divide(size_t tamanho);

private:
    uint8_t *dados_ = nullptr;
    size_t tamanho_ = 0;
    size_t n_campos_ = 0;
    const char *campo_[kCamposPacote] = {};
};

// Result codes of the reader (the library's).
enum : int {
    kPacoteOk = 0,
    kPacoteMemoria = 53,
    kPacoteSelo = 56,
    kPacoteFim = 57,
    kPacoteCampos = 58,
    kPacoteAbrir = 60,
    kPacoteLer = 61,
    kPacoteGrande = 62,
    kPacoteSemValidade = 81,
    kPacoteVencido = 82,
};

// Checks the seal, unscrambles and splits the bytes of a bundle file: 0, 53, 56, 57 or 58.
int decodifica_pacote(const uint8_t *dados, size_t n, RegistroPacote *r);
// Reads the file whole, then as above: 0, 53, 56, 57, 58, 60, 61 or 62.
int le_pacote(const char *caminho, RegistroPacote *r);
// 0 when the record is valid at that moment, 81 without an expiry text, 82 when the expiry has passed.
int confere_validade(const RegistroPacote &r, time_t agora);

// Writing. The record of the texts (each followed by its zero byte).
std::vector<uint8_t> monta_registro(const std::vector<std::string> &textos);
// Seals and scrambles any record bytes (1 to 1024 of them) with the salt; false when the record does not fit
// or MD5 fails.
bool sela_pacote(const std::vector<uint8_t> &registro, const uint8_t sal[16], std::vector<uint8_t> *saida);

}  // namespace pvurl

#endif  // PVHTTPC_PACOTE_H
