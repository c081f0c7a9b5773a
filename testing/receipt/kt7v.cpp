// State files of an emulated KT7V printer, written by hand from the published layout.
#include "pvtest_kt7v.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pvtest {

namespace {

// The fiscal memory's header (its first 55 bytes): factory number, signature, and the layout descriptor.
const uint8_t kCabecalhoMf[55] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x3A, 0x5A, 0x65, 0xC3, 0xFF, 0x00, 0x80, 0x40, 0x00, 0x08, 0x00, 0x48,
    0x00, 0xA0, 0x00, 0x10, 0x00, 0x0A, 0x00, 0xE8, 0x00, 0x96, 0x00, 0x0F, 0x00, 0x0A, 0x00, 0x7E,
    0x01, 0x4F, 0x00, 0x0F, 0x27, 0xCD, 0x01, 0x4F, 0x00, 0x0F, 0x27, 0x9E, 0x16, 0x6E, 0x08, 0xC8,
    0x00, 0x1C, 0x02, 0x58, 0x1B, 0x0C, 0x00};

// Blank-fills n bytes, then copies at most n characters of t with no terminator. For example,
// "CARTAO" into 16 bytes gives 6 letters then 10 spaces, and an empty t leaves 16 blanks.
void texto(uint8_t *destino, const char *t, size_t n) {
  std::memset(destino, ' ', n);
  std::memcpy(destino, t, std::strlen(t) < n ? std::strlen(t) : n);
}

// Builds a state file name from its number, for example 8 gives "Q91Q0008.XXX". The name is
// prefixed by the folder and a slash unless the folder is empty.
std::string caminho(const std::string &diretorio, int numero) {
  char nome[16];
  std::snprintf(nome, sizeof nome, "Q91Q%04d.XXX", numero);
  return diretorio.empty() ? nome : diretorio + "/" + nome;
}

// Opens the file truncated and writes every byte; a failure to open or write is not reported.
void grava(const std::string &arquivo, const std::vector<uint8_t> &bytes) {
  std::ofstream(arquivo, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Covers offsets 1176 to 2251 inclusive (1076 bytes), so kSoma at 2476 lies outside and storing
// the sum does not change it. For example, s = 0xCAFE with byte 0x02 gives 0xCAFC, which rotated
// left becomes 0x95F9.
uint16_t soma_kt7v(const uint8_t *imagem) {
  uint16_t s = 0xCAFE;
  for (int i = 1176; i <= 2251; ++i) {
    s = static_cast<uint16_t>(s ^ imagem[i]);
    s = static_cast<uint16_t>(s << 1 | s >> 15);
  }
  return s;
}

std::vector<uint8_t> imagem_kt7v(const Kt7v &k) {
  // Starts from all zeros, so any field not set below reads as zero.
  std::vector<uint8_t> im(kt7v::kTamImagem, 0);
  std::memcpy(&im[kt7v::kNumeroEcf], k.numero_ecf, 2);
  im[kt7v::kDecimais] = 2;
  // Rates: ICMS 18.00, 12.00 and 7.00 in slots 0 to 2; ISS 5.00 in slot 10.
  const uint8_t aliquotas[][2] = {{0x18, 0x00}, {0x12, 0x00}, {0x07, 0x00}};
  for (int i = 0; i < 3; ++i) std::memcpy(&im[kt7v::kAliquotas + 2 * i], aliquotas[i], 2);
  im[kt7v::kAliquotas + 20] = 0x05;
  // Voucher types: 1 SUPRIMENTO, 2 SANGRIA (negative).
  texto(&im[kt7v::kTiposCnf + 1], "SUPRIMENTO", 16);
  im[kt7v::kTiposCnf + 17] = 0x01;
  texto(&im[kt7v::kTiposCnf + 18], "SANGRIA", 16);
  // Payment forms: 1 DINHEIRO, 2 CARTAO.
  texto(&im[kt7v::kFormasPagamento], "DINHEIRO", 16);
  texto(&im[kt7v::kFormasPagamento + 16], "CARTAO", 16);
  im[kt7v::kEstado] = k.estado;
  std::memcpy(&im[kt7v::kData], k.data, 3);
  std::memcpy(&im[kt7v::kCoo], k.coo, 3);
  // COI is filled from the same bytes as COO.
  std::memcpy(&im[kt7v::kCoi], k.coo, 3);
  std::memcpy(&im[kt7v::kFabricacaoMf], k.fabricacao, 4);
  im[kt7v::kCroMf + 1] = k.restarts;
  // Read as two-byte BCD, 2358 to 2359 give 0009 establishment slots left and 2360 to 2361 give
  // 0010 in all; one slot is used by the establishment that memoria_fiscal_kt7v registers.
  im[2359] = 0x09;  // establishment slots left, of 10
  im[2361] = 0x10;
  // Bytes 2362 to 2363 give 6999 event records left and 2364 to 2365 give 7000 in all; one record
  // is used by the registration event in the fiscal memory.
  im[2362] = 0x69;  // event records left, of 7000
  im[2363] = 0x99;
  im[2364] = 0x70;
  im[2366] = 0x21;  // Z-record slots
  im[2367] = 0x58;
  // The sum is taken last, after every byte it covers has been set, and it is stored low byte
  // first at kSoma.
  const uint16_t s = soma_kt7v(im.data());
  im[kt7v::kSoma] = static_cast<uint8_t>(s);
  im[kt7v::kSoma + 1] = static_cast<uint8_t>(s >> 8);
  return im;
}

std::vector<uint8_t> memoria_fiscal_kt7v(const Kt7v &k) {
  // The fiscal memory starts as all 0xFF, and only the regions written below differ from it.
  std::vector<uint8_t> mf(static_cast<size_t>(kt7v::kTamMemoriaFiscal), 0xFF);
  std::memcpy(&mf[1024], kCabecalhoMf, sizeof kCabecalhoMf);
  // The header's first 4 bytes are replaced by the factory number. The next line then zeroes the
  // 41 bytes after the 55-byte header, from 1079 up to 1119.
  std::memcpy(&mf[1024], k.fabricacao, 4);
  std::memset(&mf[1024 + 55], 0, 41);
  // The establishment record in slot 0: date, two zero bytes, five lines of 44 characters, CRO.
  uint8_t *estab = &mf[3712];
  std::memcpy(estab, k.data, 3);
  estab[3] = 0;
  estab[4] = 0;
  texto(estab + 5, "MORVATH COMERCIO LTDA", 44);
  texto(estab + 5 + 44, "RUA DAS FLORES 100", 44);
  texto(estab + 5 + 88, "CNPJ 00.000.000/0001-00", 44);
  texto(estab + 5 + 132, "IE 000.000.000.000", 44);
  texto(estab + 5 + 176, "", 44);
  estab[225] = 0x00;
  estab[226] = k.restarts;
  // CRO bitmap: one cleared bit per restart, from bit 7 of the first byte.
  for (int i = 0; i < k.restarts; ++i) mf[6112 + i / 8] &= static_cast<uint8_t>(~(0x80 >> (i % 8)));
  // The event of the registration: date, 10:30, CRO, CRZ 0, kind 232.
  uint8_t *evento = &mf[8640];
  // The record holds 12 bytes: the date, 0x10 0x30 as the BCD time 10:30, a zero, the CRO, two
  // zero bytes of CRZ, kind 232 and two zeros.
  const uint8_t registro[12] = {k.data[0], k.data[1], k.data[2], 0x10, 0x30, 0x00, k.restarts, 0x00, 0x00, 232, 0, 0};
  std::memcpy(evento, registro, sizeof registro);
  return mf;
}

// Works on a copy and stores that copy's sum, so fields changed through operator[] or the setters
// are covered while b_ itself keeps its old sum bytes.
std::vector<uint8_t> ImagemKt7v::bytes() const {
  std::vector<uint8_t> b = b_;
  const uint16_t s = soma_kt7v(b.data());
  b[kt7v::kSoma] = static_cast<uint8_t>(s);
  b[kt7v::kSoma + 1] = static_cast<uint8_t>(s >> 8);
  return b;
}

void ImagemKt7v::bcd(int offset, uint64_t n, int tamanho) {
  // Fills from the last byte backwards, two decimal digits per byte, and drops digits beyond 2 ×
  // tamanho. For example, bcd(o, 1234, 3) writes 00 12 34.
  for (int i = tamanho - 1; i >= 0; --i, n /= 100) {
    const unsigned par = static_cast<unsigned>(n % 100);
    b_[static_cast<size_t>(offset + i)] = static_cast<uint8_t>((par / 10) << 4 | par % 10);
  }
}

uint64_t ImagemKt7v::le_bcd(int offset, int tamanho) const {
  uint64_t n = 0;
  for (int i = 0; i < tamanho; ++i) {
    const uint8_t b = b_[static_cast<size_t>(offset + i)];
    // This is the inverse of bcd: each nibble is taken as a decimal digit, and nibbles above 9 are
    // not checked.
    n = n * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  return n;
}

void ImagemKt7v::le16(int offset, unsigned v) {
  b_[static_cast<size_t>(offset)] = static_cast<uint8_t>(v);
  b_[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(v >> 8);
}

void ImagemKt7v::le32(int offset, uint32_t v) {
  // Writes the value low byte first over 4 bytes.
  for (size_t i = 0; i < 4; ++i) b_[static_cast<size_t>(offset) + i] = static_cast<uint8_t>(v >> (8 * i));
}

void ImagemKt7v::zera(int offset, size_t n) { std::memset(&b_[static_cast<size_t>(offset)], 0, n); }

void ImagemKt7v::texto(int offset, const std::string &t, size_t n, char enchimento) {
  std::memset(&b_[static_cast<size_t>(offset)], enchimento, n);
  std::memcpy(&b_[static_cast<size_t>(offset)], t.data(), t.size() < n ? t.size() : n);
}

void grava_kt7v(const Kt7v &k) {
  grava(caminho(k.diretorio, 6), memoria_fiscal_kt7v(k));
  grava(caminho(k.diretorio, 8), imagem_kt7v(k));
}

// A missing file leaves a stream that reads nothing, so the result is an empty vector.
std::vector<uint8_t> arquivo_kt7v(int numero, const std::string &diretorio) {
  std::ifstream f(caminho(diretorio, numero), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace pvtest
