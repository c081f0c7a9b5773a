// The state files of an emulated KT7V printer written byte by byte, as the receipt-printer emulation keeps
// them: the fiscal memory (state file 6) of a fiscalised printer with one establishment registered, and the
// memory image (state file 8) with the day open, tax rates, payment forms and voucher types. The offsets here
// are the files' published layout, kept apart from the emulation's own code.
#ifndef PVTEST_KT7V_H
#define PVTEST_KT7V_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pvtest {

namespace kt7v {
constexpr int kTamImagem = 31136;
constexpr long kTamMemoriaFiscal = 524288;
// Fiscal-memory offsets: the header, the short records, the establishment slots of 240 bytes, the CRO and CRZ
// bit maps, the event records of 12 bytes and the Z records of 200 (record n from 1 at kMfZ + 200 n).
constexpr long kMfCabecalho = 1024;
constexpr long kMfRegistrosCurtos = 1152;
constexpr long kMfEstabelecimentos = 3712;
constexpr long kMfCro = 6112;
constexpr long kMfCrz = 7376;
constexpr long kMfEventos = 8640;
constexpr long kMfZ = 92440;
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
constexpr int kEstabelecimento = 732;
constexpr int kCabecalho = 952;
constexpr int kBloqueioIss = 1172;
constexpr int kOpcoes = 1173;
constexpr int kGnf = 1186;
constexpr int kClx = 1189;
constexpr int kCfc = 1191;
constexpr int kGtf = 1193;
constexpr int kGti = 1201;
constexpr int kTotalizadoresDia = 1209;  // 61 of 8 bytes
constexpr int kTotalizadoresDoc = 1697;
constexpr int kSubtotal = 2185;
constexpr int kPago = 2193;
constexpr int kTroco = 2201;
constexpr int kContadoresCnf = 2209;     // 20 of 2 bytes
constexpr int kContadorCupons = 2249;
constexpr int kEstabelecimentosLivres = 2358;  // left and total, 2 BCD bytes each
constexpr int kEventosLivres = 2362;           // left and total, then the Z-record slots
constexpr int kRelogioAlterado = 2368;
constexpr int kMarca = 2388;
constexpr int kModelo = 2408;
constexpr int kTipoDocumento = 2369;
constexpr int kUltimoCoo = 2370;
constexpr int kUltimoSubtotal = 2373;
constexpr int kUltimoTipo = 2381;
constexpr int kNotasCabecalho = 2386;
constexpr int kLinhasOImpressas = 2428;
constexpr int kSubtotalImpresso = 2429;
constexpr int kInicioDia = 2430;         // ticks (seconds of the clock), 32-bit little-endian
constexpr int kFimDia = 2434;
constexpr int kDecorridoDia = 2438;
constexpr int kPrazoDia = 2442;          // the day's start in two-second units plus 46,800
constexpr int kHoraRelatorio = 2446;
constexpr int kInicioDocumento = 2450;   // two-second units, 32-bit little-endian
constexpr int kTiqueDocumento = 2454;    // seconds of the clock at the receipt's opening
constexpr int kTempoCupons = 2458;
constexpr int kRelogio = 2462;
constexpr int kLinhasPagina = 2475;
constexpr int kSoma = 2476;
constexpr int kEvento = 2478;            // the event record last built or read
constexpr int kAreaZ = 2490;             // the Z record last built or read, in the clear
constexpr int kUltimoValor = 2698;
constexpr int kUltimoItem = 3208;        // value and totalizer
constexpr int kItens = 3241;             // 16-bit little-endian
constexpr int kTamSubtotalPendente = 3243;
constexpr int kSubtotalPendente = 3245;
constexpr int kAutenticacoes = 3345;     // count, then the 8-byte value
constexpr int kRegistroEstab = 2981;     // the establishment record last built
constexpr int kLinhasG = 3488;           // five of 59 bytes
constexpr int kLinhasO = 3783;           // eight of 59 bytes
constexpr int kRegistrosItem = 4255;     // 1000 of 26 bytes: flags, discount, surcharge, value, totalizer
}  // namespace kt7v

// An expected memory image, changed field by field; its bytes carry the integrity sum of the changed image.
class ImagemKt7v {
 public:
  explicit ImagemKt7v(std::vector<uint8_t> bytes) : b_(std::move(bytes)) {}
  std::vector<uint8_t> bytes() const;
  uint8_t &operator[](int offset) { return b_[static_cast<size_t>(offset)]; }
  // n as 2 x tamanho BCD digits, most significant first.
  void bcd(int offset, uint64_t n, int tamanho);
  uint64_t le_bcd(int offset, int tamanho) const;
  // Money in cents (8 BCD bytes); soma adds (or takes off) to what is there.
  void valor(int offset, uint64_t centavos) { bcd(offset, centavos, 8); }
  void soma(int offset, int64_t centavos) { valor(offset, le_bcd(offset, 8) + static_cast<uint64_t>(centavos)); }
  static int tot_doc(int t) { return kt7v::kTotalizadoresDoc + 8 * t; }
  static int tot_dia(int t) { return kt7v::kTotalizadoresDia + 8 * t; }
  void le16(int offset, unsigned v);
  void le32(int offset, uint32_t v);
  void zera(int offset, size_t n);
  // The text, then zero bytes (or enchimento) up to n.
  void texto(int offset, const std::string &t, size_t n, char enchimento = '\0');

 private:
  std::vector<uint8_t> b_;
};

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

// A fresh printer (novo.cpp, for programs linked with an emulation library): a fiscal memory of 0xFF bytes and a
// memory image of zeros in the folder (where "REDIREC.CFG" puts the state files), then through
// KTRCB_executa_comando mode 2, intervention on, '2', 'D', 'E' with the factory number, 'F', '2', intervention
// off and '0' "Z". The first answer that is not 0, else 0.
void grava_arquivos_novos(const std::string &diretorio = "");
int dispositivo_novo(const std::string &diretorio = "", const char *fabricacao = "00000001");

}  // namespace pvtest

#endif
