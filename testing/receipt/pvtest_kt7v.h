// The state files of an emulated KT7V printer written byte by byte, as the receipt-printer emulation keeps
// them: the fiscal memory (state file 6) of a fiscalised printer with one establishment registered, and the
// memory image (state file 8) with the day open, tax rates, payment forms and voucher types. The offsets here
// are the files' published layout, kept apart from the emulation's own code.
#ifndef PVTEST_KT7V_H
#define PVTEST_KT7V_H

#include <cstdint>
#include <string>
#include <vector>

namespace pvtest {

namespace kt7v {
constexpr int kTamImagem = 31136;
constexpr long kTamMemoriaFiscal = 524288;
// Image offsets the tests look at.
constexpr int kFlags = 0;
constexpr int kNumeroEcf = 1;
constexpr int kDecimais = 3;
constexpr int kAliquotas = 4;
constexpr int kTiposCnf = 32;
constexpr int kFormasPagamento = 372;
constexpr int kEstado = 1176;
constexpr int kData = 1177;
constexpr int kCoo = 1180;
constexpr int kCoi = 1183;
constexpr int kFabricacaoMf = 2350;
constexpr int kCroMf = 2354;
constexpr int kCrzMf = 2356;
constexpr int kMarca = 2388;
constexpr int kModelo = 2408;
constexpr int kSoma = 2476;
}  // namespace kt7v

struct Kt7v {
  std::string diretorio;                      // where the files go ("": the working folder)
  uint8_t numero_ecf[2] = {0x00, 0x01};       // as the emulation's default configuration gives it
  uint8_t fabricacao[4] = {0x00, 0x00, 0x00, 0x01};
  uint8_t coo[3] = {0x00, 0x01, 0x23};
  uint8_t data[3] = {0x18, 0x12, 0x24};       // movement date DD MM YY
  uint8_t estado = 2;                         // EST: idle with the day open
  uint8_t restarts = 1;                       // CRO
};

// The integrity sum of an image: from 0xCAFE, over bytes 1176 to 2251, each XORed in and rotated left by one.
uint16_t soma_kt7v(const uint8_t *imagem);
std::vector<uint8_t> imagem_kt7v(const Kt7v &k = Kt7v());
std::vector<uint8_t> memoria_fiscal_kt7v(const Kt7v &k = Kt7v());
// Writes "Q91Q0006.XXX" and "Q91Q0008.XXX" into k.diretorio.
void grava_kt7v(const Kt7v &k = Kt7v());
// The bytes of a state file of the folder ("" when missing).
std::vector<uint8_t> arquivo_kt7v(int numero, const std::string &diretorio = "");

}  // namespace pvtest

#endif
