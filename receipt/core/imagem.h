// Byte layout of the emulated printer's two state files: the memory image (state file 8) and the emulated
// fiscal memory (state file 6). Both are plain byte arrays; every field is named here by its offset.
#ifndef KTRCB_IMAGEM_H
#define KTRCB_IMAGEM_H

namespace ktrcb {

namespace img {

constexpr int kTamanho = 31136;

constexpr int kFlags = 0;              // bit 0 not fiscalised, bit 1 intervention found, bit 2 not consistent
constexpr int kNumeroEcf = 1;          // terminal number, 2 BCD bytes
constexpr int kDecimais = 3;           // decimal places of money values (2)
constexpr int kAliquotas = 4;          // 14 tax rates of 2 BCD bytes: 0-9 ICMS, 10-13 ISS
constexpr int kTiposCnf = 32;          // 20 voucher types: flags byte and 16-character name
constexpr int kFormasPagamento = 372;  // 20 payment forms of 16 characters
constexpr int kEstabelecimento = 732;  // five lines of 44 characters
constexpr int kCabecalho = 952;        // five lines of 44 characters
constexpr int kBloqueioIss = 1172;
constexpr int kOpcoes = 1173;          // bit 0 no top line, bit 1 no voucher list
constexpr int kEstado = 1176;          // EST
constexpr int kData = 1177;            // movement date DD MM YY
constexpr int kCoo = 1180;             // 3 BCD bytes
constexpr int kCoi = 1183;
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
constexpr int kContadoresCnf = 2209;     // 20 of 2 BCD bytes
constexpr int kContadorCupons = 2249;    // 3 BCD bytes; the last byte of the summed range is 2251
constexpr int kFabricacaoMf = 2350;      // 4 bytes, 0xFF when not fiscalised
constexpr int kCroMf = 2354;
constexpr int kCrzMf = 2356;
constexpr int kEstabelecimentosLivres = 2358;
constexpr int kEventosLivres = 2362;
constexpr int kSlotsZ = 2366;
constexpr int kRelogioAlterado = 2368;
constexpr int kTipoDocumento = 2369;     // voucher type 0-19, or 99
constexpr int kUltimoCoo = 2370;
constexpr int kUltimoSubtotal = 2373;
constexpr int kUltimoTipo = 2381;        // the document type of the last document closed
constexpr int kNotasCabecalho = 2386;    // bit 0: the header block was printed since the last foot
constexpr int kMarca = 2388;             // 20 characters
constexpr int kModelo = 2408;            // 20 characters
constexpr int kLinhasOImpressas = 2428;
constexpr int kSubtotalImpresso = 2429;
constexpr int kTempos = 2430;            // 32 bytes of timing fields (32-bit little-endian each)
constexpr int kInicioDia = 2430;         // the clock tick at the start of the day
constexpr int kFimDia = 2434;            // the tick of the last movement summary
constexpr int kDecorridoDia = 2438;      // ticks from the start of the day to that summary
constexpr int kPrazoDia = 2442;          // the day's start in two-second units plus 26 hours
constexpr int kHoraRelatorio = 2446;     // the tick of the last reading or reduction
constexpr int kInicioDocumento = 2450;   // the document's start in two-second units of the emulated clock
constexpr int kTiqueDocumento = 2454;    // the clock tick at the opening of the receipt
constexpr int kTempoCupons = 2458;       // ticks spent in the day's sale receipts
constexpr int kRelogio = 2462;           // relogio_bcd, 9 bytes
constexpr int kLinhasPagina = 2475;      // lines printed since the last page step
constexpr int kSoma = 2476;              // integrity sum, 16-bit little-endian
constexpr int kEvento = 2478;            // 12 bytes
constexpr int kAreaZ = 2490;             // 208 bytes
constexpr int kTamAreaZ = 208;
constexpr int kUltimoValor = 2698;
constexpr int kUltimoOrdinal = 2706;
constexpr int kAreaComandos = 2708;      // 273 bytes
constexpr int kTotalizadorParse = 2801;
constexpr int kRegistroEstab = 2981;     // 227 bytes
constexpr int kUltimoItem = 3208;        // value (8) and totalizer (1)
constexpr int kItens = 3241;             // item count, 16-bit little-endian
constexpr int kTamSubtotalPendente = 3243;  // its length, 16-bit little-endian
constexpr int kSubtotalPendente = 3245;  // 100 bytes, first byte 0: none
constexpr int kAutenticacoes = 3345;     // count, then the 8-byte value
constexpr int kValorAutenticacao = 3346;
constexpr int kLinhasG = 3488;           // five lines of 59 bytes
constexpr int kLinhasO = 3783;           // eight lines of 59 bytes
constexpr int kRegistrosItem = 4255;     // 1000 records of 26 bytes

constexpr int kTamTotalizadores = 61;
constexpr int kTamDocumento = 512;       // document totalizers, subtotal, paid and change
constexpr int kTamPendente = 100;
constexpr int kTamLinhaGuardada = 59;
constexpr int kNumLinhasG = 5;
constexpr int kNumLinhasO = 8;
constexpr int kMaxItens = 1000;
constexpr int kTamRegistroItem = 26;

// The range covered by the integrity sum.
constexpr int kSomaInicio = kEstado;
constexpr int kSomaFim = 2251;

constexpr int kTamLinhaConfig = 44;
constexpr int kLinhasConfig = 5;
constexpr int kTamTextoDispositivo = 20;

}  // namespace img

// An item record (registro_item).
namespace item {
constexpr int kFlags = 0;  // bit 0: cancelled
constexpr int kDesconto = 1;
constexpr int kAcrescimo = 9;
constexpr int kValor = 17;
constexpr int kTotalizador = 25;
}  // namespace item

// Totalizer numbers of the day and document totalizers.
namespace tot {
constexpr int kUltimoTributado = 14;  // 0-9 ICMS, 10-11 ISS, 12 F, 13 I, 14 N
constexpr int kDescontos = 15;
constexpr int kCancelamentos = 16;
constexpr int kAcrescimos = 17;
constexpr int kCnf = 21;              // plus the voucher type
constexpr int kPagamentos = 41;       // plus the payment form, 0-19
constexpr int kNenhum = 62;           // the last item: none may be adjusted
}  // namespace tot

// The document type of a sale receipt and of a linked voucher (a voucher type is 0-19).
constexpr int kTipoCupom = 99;

// Values of the state byte EST.
namespace est {
constexpr int kRepouso = 1;
constexpr int kDiaAberto = 2;
constexpr int kCupom = 3;
constexpr int kComprovante = 4;
constexpr int kVinculado = 5;
constexpr int kTotal = 6;
constexpr int kPago = 7;
constexpr int kTroco = 8;
constexpr int kLeitura = 9;            // X reading or management report with the day open
constexpr int kLeituraSemDia = 10;     // the same before the start of day
constexpr int kInicioDia = 11;         // the start-of-day report
constexpr int kReducao = 12;
constexpr int kCancelamento = 13;
}  // namespace est

static_assert(img::kTotalizadoresDoc + 8 * img::kTamTotalizadores == img::kSubtotal, "totalizers, then the subtotal");
static_assert(img::kTotalizadoresDoc + img::kTamDocumento == img::kContadoresCnf, "the document block ends at 2209");
static_assert(img::kLinhasG + img::kNumLinhasG * img::kTamLinhaGuardada == img::kLinhasO, "the stored lines");
static_assert(img::kRegistrosItem + img::kMaxItens * img::kTamRegistroItem == 30255, "the item records");
static_assert(img::kSubtotalPendente + img::kTamPendente == img::kAutenticacoes, "the pending subtotal line");
static_assert(img::kTempoCupons + 4 == img::kRelogio, "the timing fields end at the clock record");
static_assert(img::kHoraRelatorio + 4 == img::kInicioDocumento, "the day's timing fields, then the document's");
static_assert(img::kEvento + 12 == img::kAreaZ && img::kAreaZ + img::kTamAreaZ == img::kUltimoValor, "work areas");

// The 1,120-byte work area of the emulator lies right before the image, in one block.
constexpr int kTamAreaTrabalho = 1120;

// The emulated clock record relogio_bcd.
namespace rel {
constexpr int kSeculo = 0;
constexpr int kAno = 1;
constexpr int kMes = 2;
constexpr int kDia = 3;
constexpr int kHora = 4;
constexpr int kMinuto = 5;
constexpr int kSegundo = 6;
constexpr int kVerao = 8;
constexpr int kTamanho = 9;
}  // namespace rel

// The emulated fiscal memory.
namespace mf {
constexpr long kTamanho = 524288;
constexpr long kCabecalho = 1024;
constexpr long kBitmapCro = 6112;
constexpr long kBitmapCrz = 7376;
constexpr int kTamBitmap = 1250;
}  // namespace mf

// Numbered state files.
namespace arq {
constexpr int kPapel = 2;          // the spool simulator's paper flag
constexpr int kIntervencao = 3;
constexpr int kHorarioVerao = 4;
constexpr int kMemoriaFiscal = 6;
constexpr int kImagem = 8;
constexpr int kPronto = 9;         // the spool simulator's ready flag
constexpr int kFormatando = 19;    // while the device is formatted
}  // namespace arq

}  // namespace ktrcb

#endif
