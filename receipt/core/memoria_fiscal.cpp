// The emulated fiscal memory above its byte access: state, bit maps, event records, Z records, establishment
// slots, capacity and the grand total rebuilt from the Z records.
#include "memoria_fiscal.h"

#include <cstdio>
#include <cstring>

#include "documento.h"

namespace ktrcb {

namespace {

// The header 'D' writes: factory number still erased, the signature, a byte, the layout descriptor, and a
// fixed block that nothing reads back.
constexpr uint8_t kModeloCabecalho[mf::kTamCabecalho] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x3A, 0x5A, 0x65, 0xC3, 0xFF, 0x00, 0x80, 0x40, 0x00, 0x08, 0x00, 0x48,
    0x00, 0xA0, 0x00, 0x10, 0x00, 0x0A, 0x00, 0xE8, 0x00, 0x96, 0x00, 0x0F, 0x00, 0x0A, 0x00, 0x7E,
    0x01, 0x4F, 0x00, 0x0F, 0x27, 0xCD, 0x01, 0x4F, 0x00, 0x0F, 0x27, 0x9E, 0x16, 0x6E, 0x08, 0xC8,
    0x00, 0x1C, 0x02, 0x58, 0x1B, 0x0C, 0x00};

// The event area read at once: the scans walk it record by record.
struct AreaEventos {
  // The buffer is shared by the free-slot search, the last-entry search and the grand-total
  // rebuild. Each of them reloads it first.
  uint8_t bytes[mf::kNumEventos * mf::kTamEvento];
  int registros;  // whole records that could be read
};
AreaEventos area_eventos;

void le_area_eventos() {
  // The count is reset first, so a missing file or a failed seek leaves no records. A trailing
  // partial record is not counted.
  area_eventos.registros = 0;
  char caminho[kTamDiretorio + 32];
  caminho_estado(caminho, sizeof caminho, arq::kMemoriaFiscal);
  std::FILE *f = std::fopen(caminho, "rb");
  if (f == nullptr) return;
  if (std::fseek(f, mf::kEventos, SEEK_SET) == 0) {
    const size_t lidos = std::fread(area_eventos.bytes, 1, sizeof area_eventos.bytes, f);
    area_eventos.registros = static_cast<int>(lidos / mf::kTamEvento);
  }
  std::fclose(f);
}

const uint8_t *registro_evento(int k) { return area_eventos.bytes + static_cast<size_t>(k) * mf::kTamEvento; }

// Where the scans start: the event of the CRZ before the last (0 with no Z).
int inicio_busca() {
  // For example, a CRZ of 5 starts the scans at event 4.
  const int crz = bcd2_para_int(im(img::kCrzMf));
  return crz > 0 ? crz - 1 : 0;
}

// What each establishment recorded, as the last rebuild found it: slot 0 before the first registration.
constexpr int kSlotsTotais = mf::kNumEstabelecimentos + 1;
// mf_total_estabelecimento(n) reads slot n + 1, so n = -1 gives the total from before the first
// registration.
uint8_t totais_estabelecimento[kSlotsTotais][kTamValor];

// The image's event record is the staging area that event reads, event writes and Z reads all
// share.
uint8_t *registro_atual() { return im(img::kEvento); }

void inverte(uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

// A CRZ of 0 maps to the same record as a CRZ of 1; a CRZ of 3 sits at kBaseZ + 3 * kTamZ.
long posicao_z(int crz) { return mf::kBaseZ + static_cast<long>(mf::kTamZ) * (crz > 0 ? crz : 1); }

}  // namespace

const uint8_t *mf_modelo_cabecalho() { return kModeloCabecalho; }

int mf_estado() {
  // The image's factory number is erased first and filled only when the memory turns out to be
  // fiscalised.
  std::memset(im(img::kFabricacaoMf), 0xFF, 4);
  uint8_t cabecalho[mf::kTamModeloCabecalho];
  // The header must match the template everywhere except bytes 0 to 3 and byte 8. Any mismatch or
  // failed read counts as erased, and erased first four bytes mean initialised.
  if (mf_le(mf::kCabecalho, cabecalho, sizeof cabecalho) != 0 ||
      std::memcmp(cabecalho + 4, kModeloCabecalho + 4, 4) != 0 ||
      std::memcmp(cabecalho + 9, kModeloCabecalho + 9, mf::kTamModeloCabecalho - 9) != 0) {
    return mf::kApagada;
  }
  if (std::memcmp(cabecalho, kModeloCabecalho, 4) == 0) return mf::kInicializada;
  std::memcpy(im(img::kFabricacaoMf), nucleo.instalacao.fabricacao, 4);
  return mf::kFiscalizada;
}

bool mf_fiscalizada() { return mf_estado() == mf::kFiscalizada; }

int mf_le_byte(long posicao) {
  uint8_t b = 0;
  return mf_le(posicao, &b, 1) == 0 ? b : -1;
}

int mf_marca_uso(long inicio, int limite) {
  // The bit for the next use lies in byte inicio + usados / 8, so 10 uses already marked touch the
  // second byte.
  const int usados = conta_bits(inicio);
  if (usados + 1 > limite) return KTRCB_MF_CHEIA;
  const long posicao = inicio + usados / 8;
  const int b = mf_le_byte(posicao);
  if (b < 0) return KTRCB_MF_FALHA;
  // The top bit of those still set is cleared: the others move down one place.
  const auto novo = static_cast<uint8_t>(b >> 1);
  return mf_grava(posicao, &novo, 1);
}

void mf_conta_cro() { int_para_bcd2(im(img::kCroMf), conta_bits(mf::kBitmapCro)); }

void mf_conta_crz() { int_para_bcd2(im(img::kCrzMf), conta_bits(mf::kBitmapCrz)); }

int mf_marca_cro() {
  const int r = mf_marca_uso(mf::kBitmapCro, mf::kMaxCro);
  if (r != 0) return r;
  return mf_grava_entrada(evento::kFimIntervencao) == 0 ? 0 : KTRCB_MF_FALHA;
}

int mf_marca_crz() {
  // Only as many reductions as the file has Z records: the next one would be written past its end.
  const int r = mf_marca_uso(mf::kBitmapCrz, mf::kNumZ);
  // The CRZ count is refreshed even when marking fails.
  mf_conta_crz();
  return r;
}

int mf_le_evento(int k) {
  if (k < 0 || k >= mf::kNumEventos) return KTRCB_MF_FALHA;
  return mf_le(mf::kEventos + static_cast<long>(mf::kTamEvento) * k, registro_atual(), mf::kTamEvento);
}

bool tem_registro_z(int tipo) {
  // Z records follow the eight types from kReducao (whose low three bits hold the decimals byte)
  // and every type from kReducaoClara upward.
  return (tipo >= evento::kReducao && tipo < evento::kReducao + 8) || tipo >= evento::kReducaoClara;
}

int mf_le_z_do_evento() {
  const int tipo = registro_atual()[evento::kTipo];
  if (!tem_registro_z(tipo)) return 0;
  uint8_t *area = im(img::kAreaZ);
  // The Z record is found by the CRZ that the event itself stored.
  const int r = mf_le(posicao_z(bcd2_para_int(registro_atual() + evento::kCrz)), area, mf::kTamZ);
  if (r != 0) return r;
  // Erased Z records read as zeros: they are stored inverted.
  if (tipo < evento::kReducaoClara) inverte(area, mf::kTamZ);
  return 0;
}

int mf_acha_livre(int &numero) {
  le_area_eventos();
  int k = inicio_busca();
  // If the starting record is already free, the search starts over from event 0.
  if (k < area_eventos.registros && registro_evento(k)[0] == mf::kLivre) k = 0;
  for (; k < mf::kNumEventos; ++k) {
    // Running past the records read is a failure. When every record is read and none is free,
    // numero ends at kNumEventos, which mf_grava_entrada answers as full.
    if (k >= area_eventos.registros) return KTRCB_MF_FALHA;
    if (registro_evento(k)[0] == mf::kLivre) break;
  }
  numero = k;
  return 0;
}

// The staging record is filled before a slot is found. The hour byte carries the summer-time bit,
// and the value bytes are zeroed.
int mf_grava_entrada(int tipo) {
  atualiza_relogio();
  const uint8_t *r = im(img::kRelogio);
  uint8_t *e = registro_atual();
  e[evento::kData] = r[rel::kDia];
  e[evento::kData + 1] = r[rel::kMes];
  e[evento::kData + 2] = r[rel::kAno];
  e[evento::kHora] = static_cast<uint8_t>(r[rel::kHora] | (r[rel::kVerao] != 0 ? evento::kBitVerao : 0));
  e[evento::kMinuto] = r[rel::kMinuto];
  mf_conta_cro();
  mf_conta_crz();
  std::memcpy(e + evento::kCro, im(img::kCroMf), 2);
  std::memcpy(e + evento::kCrz, im(img::kCrzMf), 2);
  e[evento::kTipo] = static_cast<uint8_t>(tipo);
  e[evento::kValor] = 0;
  e[evento::kValor + 1] = 0;
  int livre = 0;
  if (mf_acha_livre(livre) != 0) return KTRCB_MF_FALHA;
  if (livre >= mf::kNumEventos) return KTRCB_MF_CHEIA;
  return mf_grava(mf::kEventos + static_cast<long>(mf::kTamEvento) * livre, e, mf::kTamEvento);
}

int mf_grava_z() {
  if (!mf_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  uint8_t *area = im(img::kAreaZ);
  // The gross sale is GTF minus GTI.
  subtrai8(area + z::kVendaBruta, im(img::kGtf), im(img::kGti));
  std::memcpy(area + z::kTotalizadores, tot_dia(0), static_cast<size_t>(z::kNumTotalizadores) * kTamValor);
  std::memcpy(area + z::kAliquotas, im(img::kAliquotas), 24);
  mf_conta_crz();
  // The area is inverted only for the write and then inverted back, so the image keeps plain
  // values whether or not the write fails.
  inverte(area, mf::kTamZ);
  const int r = mf_grava(posicao_z(bcd2_para_int(im(img::kCrzMf))), area, mf::kTamZ);
  inverte(area, mf::kTamZ);
  if (r != 0) return r;
  return mf_grava_entrada(evento::kReducao + (*im(img::kDecimais) & 7));
}

bool mf_ultima_entrada() {
  if (!mf_fiscalizada()) return false;
  mf_conta_crz();
  le_area_eventos();
  int candidato = -1;
  bool achou = false;
  for (int k = inicio_busca(); k < area_eventos.registros; ++k) {
    const uint8_t *e = registro_evento(k);
    if (e[0] == mf::kLivre) break;
    const int tipo = e[evento::kTipo];
    // Events of 208-215 (and plain events below 200) count only while nothing later does.
    if (tipo >= evento::kReducao && (tipo < evento::kUltimaSeNadaDepois || tipo >= evento::kFimIntervencao)) {
      candidato = k;
      achou = true;
    } else if (!achou) {
      candidato = k;
    }
  }
  // The chosen event is loaded into the staging record, and its Z record, if it has one, into the
  // Z area.
  return candidato >= 0 && mf_le_evento(candidato) == 0 && mf_le_z_do_evento() == 0;
}

void mf_capacidade() {
  int restam = mf::kNumEventos;
  if (mf_fiscalizada()) {
    int livre = 0;
    // The modulo keeps the count within four BCD digits.
    if (mf_acha_livre(livre) == 0) restam = (mf::kNumEventos - livre) % 10000;
  }
  int_para_bcd2(im(img::kEventosLivres), restam);
  int_para_bcd2(im(img::kEventosLivres + 2), mf::kNumEventos);
  int_para_bcd2(im(img::kSlotsZ), mf::kNumZ);
}

void mf_aviso_capacidade() {
  if (!mf_fiscalizada()) return;
  mf_conta_cro();
  mf_conta_crz();
  mf_capacidade();
  const int crz = bcd2_para_int(im(img::kCrzMf));
  // The warning prints only when 100 or fewer reductions remain.
  if (crz <= mf::kNumZ - 101) return;
  uint8_t restam[2];
  int_para_bcd2(restam, mf::kNumZ - crz);
  const Campo campo[] = {{kCampoNumero | 18, restam}};
  imprime_modelo(campo, "\r!====================\r!DIAS RESTANTES: @\r!====================\r");
}

// The gross sales of all Z records are summed from event 0. Each registration closes the running
// sum into the next slot and starts it again. For example, Z 100, Z 50, a registration and then Z
// 30 give slot 0 = 150, slot 1 = 30 and GT = 30.
void mf_recalcula_gt() {
  uint8_t total[kTamValor] = {};
  int slots = 0;
  std::memset(totais_estabelecimento, 0, sizeof totais_estabelecimento);
  if (mf_fiscalizada()) {
    le_area_eventos();
    for (int k = 0; k < area_eventos.registros; ++k) {
      const uint8_t *e = registro_evento(k);
      if (e[0] == mf::kLivre) break;
      const int tipo = e[evento::kTipo];
      if (tem_registro_z(tipo)) {
        // mf_le_z_do_evento reads the event from the staging record, so this copy overwrites the
        // image's event record.
        std::memcpy(registro_atual(), e, mf::kTamEvento);
        if (mf_le_z_do_evento() == 0) soma8_em(total, im(img::kAreaZ) + z::kVendaBruta);
      } else if (tipo == evento::kEstabelecimento) {
        // Registrations beyond the slots still restart the sum, but their totals are not kept.
        if (slots < kSlotsTotais) std::memcpy(totais_estabelecimento[slots++], total, kTamValor);
        std::memset(total, 0, kTamValor);
      }
    }
  }
  if (slots < kSlotsTotais) std::memcpy(totais_estabelecimento[slots], total, kTamValor);
  std::memcpy(im(img::kGtf), total, kTamValor);
  std::memcpy(im(img::kGti), total, kTamValor);
}

const uint8_t *mf_total_estabelecimento(int n) { return totais_estabelecimento[n + 1]; }

int mf_estabelecimentos_livres() {
  int primeiro_livre = mf::kNumEstabelecimentos;
  for (int i = 0; i < mf::kNumEstabelecimentos; ++i) {
    const int b = mf_le_byte(mf::kEstabelecimentos + static_cast<long>(mf::kTamSlotEstabelecimento) * i);
    // A failed read answers -1 and leaves the image untouched; the slots after the first free one
    // are counted as free.
    if (b < 0) return -1;
    if (b == mf::kLivre) {
      primeiro_livre = i;
      break;
    }
  }
  const int restam = mf::kNumEstabelecimentos - primeiro_livre;
  int_para_bcd2(im(img::kEstabelecimentosLivres), restam);
  int_para_bcd2(im(img::kEstabelecimentosLivres + 2), mf::kNumEstabelecimentos);
  return restam;
}

}  // namespace ktrcb
