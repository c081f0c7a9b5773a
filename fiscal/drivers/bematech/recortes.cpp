// Slicing of the printer's long answers: reduction data, header lines, registration numbers, shares, codes.
#include "recortes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bema {
namespace recortes {

namespace {

// Answer limits of the layouts, in fields.
constexpr int kCamposAntiga = 16;
constexpr int kCamposMfd = 37;
constexpr int kCamposCv0909 = 21;
constexpr int kPosicoes = 20;   // table positions a record holds

// Slot indexes into a record of kSlotsRz (120) BIN8 values. The table bases at 40, 60, 80 and 100
// each leave room for kPosicoes (20) entries, so base + k stays inside its own block for k < 20;
// the ISS totals end at slot 119, the last one.
enum : int {
  RZ_DATA = 0, RZ_COO = 1, RZ_CRZ = 2, RZ_CRO = 3, RZ_CONTADOR = 4, RZ_GT_INICIAL = 5, RZ_GT = 6,
  RZ_ACRESC_ICMS = 7, RZ_ACRESC_ISS = 8, RZ_CANCEL_ICMS = 9, RZ_CANCEL_ISS = 10, RZ_DESC_ICMS = 11,
  RZ_DESC_ISS = 12, RZ_F_ICMS = 13, RZ_I_ICMS = 14, RZ_N_ICMS = 15, RZ_F_ISS = 16, RZ_I_ISS = 17, RZ_N_ISS = 18,
  RZ_COO_INICIAL = 19, RZ_TOTAIS_ICMS = 40, RZ_ALIQ_ICMS = 60, RZ_TOTAIS_ISS = 80, RZ_ALIQ_ISS = 100
};

// Reads one comma-separated field into a slot, optionally taking it from the day's starting grand total.
class Leitor {
 public:
  // A null answer is read as empty text, so field 0 comes back empty and every later field comes
  // back "0". The record is not owned here and must hold kSlotsRz slots.
  Leitor(const fpcomum::Driver &d, const char *resposta, int maxcampos, BIN8 *registro)
      : d_(d), resposta_(resposta != nullptr ? resposta : ""), max_(maxcampos), registro_(registro) {}

  // Each field is logged with its index, through the driver's entry bit, before it is stored.
  std::string campo(int i, int w, int s = 0) const {
    std::string texto = campo_rz(resposta_, i, w, s, max_);
    fpcomum::log(d_.bit_entrada, "le_rz(%d)e:[%s].", i, texto.c_str());
    return texto;
  }
  void guarda(int slot, int i, int w, int s = 0) const { _ato8(registro_[slot], campo(i, w, s).c_str()); }
  // The field goes to the slot and out of the starting grand total.
  void movimento(int slot, int i, int w, int s = 0) const {
    guarda(slot, i, w, s);
    // guarda runs first, so the slot already holds the new value when it is subtracted.
    // RZ_GT_INICIAL must hold the grand total before the first movimento; each preenche function
    // copies it there right after reading RZ_GT.
    _8subtrai(registro_[RZ_GT_INICIAL], registro_[RZ_GT_INICIAL], registro_[slot]);
  }
  // DDMMYY as DDMM20YY; a missing date stays 0 like every missing field.
  void data(int i) const {
    std::string data = campo(i, 6);
    // For example, "150324" becomes "15032024". A field of any other length, such as the "0" of a
    // missing field, is stored unchanged.
    if (data.size() == 6) data.insert(4, "20");
    _ato8(registro_[RZ_DATA], data.c_str());
  }

 private:
  const fpcomum::Driver &d_;
  std::string_view resposta_;
  int max_;
  BIN8 *registro_;
};

}  // namespace

// Skips i commas from the start, then s characters, then copies up to w characters. For example,
// with "A,BCD,EF", i 1, w 2 and s 1: pos moves past the first comma to 2, the skip takes it to 3,
// and "CD" is copied before the comma. The s skip counts characters only, so it can run past the
// field's own comma.
std::string campo_rz(std::string_view resposta, int i, int w, int s, int maxcampos) {
  if (i >= maxcampos) return "0";
  std::size_t pos = 0;
  for (int passados = 0; passados < i; ++passados) {
    const std::size_t virgula = resposta.find(',', pos);
    if (virgula == std::string_view::npos) return "0";
    pos = virgula + 1;
  }
  // The skip is clamped to the end of the text, so an offset past the end yields an empty field
  // rather than reading out of range.
  if (s > 0) pos = std::min(resposta.size(), pos + static_cast<std::size_t>(s));
  std::string campo;
  while (pos < resposta.size() && resposta[pos] != ',' && static_cast<int>(campo.size()) < w) campo += resposta[pos++];
  return campo;
}

// The grand total is read first and copied into the starting total, and then every movement is
// subtracted from it. Field 12 gives the count n of rates. Field 4 packs the rates at 4 characters
// each. Field 5 packs the totals at 14 characters each, followed by the I, N and F totals.
void preenche_rz_antiga(const fpcomum::Driver &d, const char *resposta, BIN8 *registro) {
  const Leitor l(d, resposta, kCamposAntiga, registro);
  l.guarda(RZ_GT, 1, 18);
  std::memcpy(registro[RZ_GT_INICIAL], registro[RZ_GT], sizeof(BIN8));
  l.movimento(RZ_CANCEL_ICMS, 2, 14);
  l.movimento(RZ_DESC_ICMS, 3, 14);
  BIN8 n8 = {};
  _ato8(n8, l.campo(12, 2).c_str());
  const int n = n8[0];   // two digits at most
  // These loops run n times, but only the first kPosicoes entries are written, which keeps each
  // table inside its 20 slots.
  for (int k = 0; k < n; ++k) {
    if (k < kPosicoes) l.guarda(RZ_ALIQ_ICMS + k, 4, 4, 4 * k);
  }
  for (int k = 0; k < n; ++k) {
    if (k < kPosicoes) l.movimento(RZ_TOTAIS_ICMS + k, 5, 14, 14 * k);
  }
  // These offsets use the uncapped n. For n = 3, the I, N and F totals sit at 42, 56 and 70 inside
  // field 5.
  l.movimento(RZ_I_ICMS, 5, 14, 14 * n);
  l.movimento(RZ_N_ICMS, 5, 14, 14 * n + 14);
  l.movimento(RZ_F_ICMS, 5, 14, 14 * n + 28);
  l.guarda(RZ_COO, 10, 6);
  l.data(13);
  l.movimento(RZ_ACRESC_ICMS, 14, 14);
}

// This layout always carries 16 rates (packed in field 35) and 16 totals (packed in field 16).
// Twelve further movements follow, one per field from 17 to 28, and each is subtracted from the
// starting total. Field 36, the date, is the last index below kCamposMfd.
void preenche_rz_mfd(const fpcomum::Driver &d, const char *resposta, BIN8 *registro) {
  const Leitor l(d, resposta, kCamposMfd, registro);
  l.guarda(RZ_CRO, 1, 4);
  l.guarda(RZ_CRZ, 2, 4);
  l.guarda(RZ_COO, 3, 6);
  l.guarda(RZ_CONTADOR, 9, 4);
  l.guarda(RZ_GT, 15, 18);
  std::memcpy(registro[RZ_GT_INICIAL], registro[RZ_GT], sizeof(BIN8));
  for (int k = 0; k < 16; ++k) l.guarda(RZ_ALIQ_ICMS + k, 35, 4, 4 * k);
  for (int k = 0; k < 16; ++k) l.movimento(RZ_TOTAIS_ICMS + k, 16, 14, 14 * k);
  struct Campo {
    int campo, slot;
  };
  static constexpr Campo kMovimento[] = {
      {17, RZ_I_ICMS}, {18, RZ_N_ICMS}, {19, RZ_F_ICMS}, {20, RZ_I_ISS},      {21, RZ_N_ISS},
      {22, RZ_F_ISS},  {23, RZ_DESC_ICMS}, {24, RZ_DESC_ISS}, {25, RZ_ACRESC_ICMS}, {26, RZ_ACRESC_ISS},
      {27, RZ_CANCEL_ICMS}, {28, RZ_CANCEL_ISS}};
  for (const Campo &c : kMovimento) l.movimento(c.slot, c.campo, 14);
  l.data(36);
}

// Every element is written into the same 32-byte buffer, so each pointer the lambda returns is
// good only until its next call; each use converts it at once. Only the gross amount of field 7 is
// subtracted from the caller's starting total. The discount, surcharge and cancellation fields are
// stored without being subtracted.
void preenche_rz_cv0909(const fpcomum::Driver &d, const char *resposta, BIN8 *registro) {
  char texto[32];
  auto elemento = [&](int n, int w, int k = 0) -> const char * {
    fpcomum::elemento_de_lista(d, texto, resposta, w, n, k, kCamposCv0909);
    return texto;
  };
  _ato8(registro[RZ_CRZ], elemento(0, 4));
  _ato8(registro[RZ_DATA], elemento(1, 8));
  _ato8(registro[RZ_CRO], elemento(3, 4));
  _ato8(registro[RZ_COO_INICIAL], elemento(4, 9));
  _ato8(registro[RZ_COO], elemento(5, 9));
  BIN8 bruta = {};
  _ato8(bruta, elemento(7, 18));
  _8subtrai(registro[RZ_GT_INICIAL], registro[RZ_GT_INICIAL], bruta);
  char gt_inicial[PVVALUE_TEXTO_BIN8];
  fpcomum::log(d.bit_ligacao, "le_rz(%d)z:[%s].", RZ_GT_INICIAL, _8toa(gt_inicial, registro[RZ_GT_INICIAL]));
  static constexpr int kSlots[] = {RZ_DESC_ICMS, RZ_ACRESC_ICMS, RZ_CANCEL_ICMS,
                                   RZ_DESC_ISS,  RZ_ACRESC_ISS,  RZ_CANCEL_ISS};
  for (int i = 0; i < 6; ++i) _ato8(registro[kSlots[i]], elemento(8 + i, 18));
  BIN8 m8 = {};
  _ato8(m8, elemento(15, 2));
  const int m = m8[0];
  int p = 0;
  // Field 16 holds three sub-elements per entry: type, rate and total, at 3j, 3j+1 and 3j+2. Only
  // 'T' (ICMS) and 'S' (ISS) entries are stored. The ICMS and ISS tables share the one counter p,
  // so the types T, S, T fill ICMS position 0, ISS position 1 and ICMS position 2. The loop stops
  // once 20 entries are stored.
  for (int j = 0; j < m && p < kPosicoes; ++j) {
    const char tipo = elemento(16, 3, 3 * j)[0];
    if (tipo != 'T' && tipo != 'S') continue;
    const int base_aliquota = tipo == 'T' ? RZ_ALIQ_ICMS : RZ_ALIQ_ISS;
    const int base_total = tipo == 'T' ? RZ_TOTAIS_ICMS : RZ_TOTAIS_ISS;
    _ato8(registro[base_aliquota + p], elemento(16, 4, 3 * j + 1));
    _ato8(registro[base_total + p], elemento(16, 18, 3 * j + 2));
    ++p;
  }
}

// For example, "ABC\nDEF" with colunas 10 returns 4, just past the line feed. With colunas 2 it
// returns 2, and with colunas 0 or less it returns 0.
std::size_t inicio_segunda_linha(std::string_view texto, int colunas) {
  const std::size_t limite = colunas > 0 ? std::min(texto.size(), static_cast<std::size_t>(colunas)) : 0;
  const std::size_t lf = texto.substr(0, limite).find('\n');
  return lf == std::string_view::npos ? limite : lf + 1;
}

// The copy stops early at a NUL. For example, "12.345.678/0001-90" with n 18 gives
// "12345678000190".
std::string sem_separadores(std::string_view texto, int n) {
  std::string saida;
  for (std::size_t pos = 0; pos < texto.size() && static_cast<int>(pos) < n && texto[pos] != '\0'; ++pos) {
    const char c = texto[pos];
    if (c != '.' && c != '/' && c != '-' && c != ' ') saida += c;
  }
  return saida;
}

std::string percentual_usado(std::string_view livre) {
  // The free share has two decimals after its comma; read whole, in hundredths of a percent.
  uint64_t v = 0;
  int decimais = -1;
  for (const char c : livre) {
    if (c >= '0' && c <= '9') {
      // Reading stops at a third decimal digit, or once the value passes 10000; the second check
      // keeps v from growing without bound on long input.
      if (decimais == 2 || v > 10000) break;
      v = v * 10 + static_cast<uint64_t>(c - '0');
      if (decimais >= 0) ++decimais;
    } else if ((c == ',' || c == '.') && decimais < 0) {
      decimais = 0;
    } else {
      break;
    }
  }
  // A missing or short decimal part is scaled up to hundredths. "87,5" reads as 875 and becomes
  // 8750, and "87" becomes 8700, giving "1250" and "1300". A free share above 100 gives "0", and
  // empty text gives "10000".
  for (int k = decimais < 0 ? 0 : decimais; k < 2 && v <= 10000; ++k) v *= 10;
  return std::to_string(10000 - std::min<uint64_t>(v, 10000));
}

// Indexed directly by family from 0 to 15; any other value gives "00".
const char *codigo_do_modelo(int familia) {
  static constexpr std::array<const char *, 16> kCodigos{"00", "05", "10", "13", "16", "01", "08", "09",
                                                          "19", "21", "22", "23", "17", "20", "01", "12"};
  return familia >= 0 && familia < 16 ? kCodigos[familia] : "00";
}

// The firmware text must match an entry exactly, and an unknown one gives "00". Family 5 gives
// "01" without any lookup, and families without a case give "00".
const char *codigo_do_firmware(int familia, std::string_view firmware) {
  struct Versao {
    const char *texto;
    const char *codigo;
  };
  static constexpr Versao kMp20[] = {{"0300", "01"}, {"0305", "02"}, {"0310", "03"}, {"0321", "04"}, {"0322", "05"},
                                     {"0325", "06"}, {"0326", "07"}, {"0330", "09"}, {"0331", "08"}};
  static constexpr Versao kMp4200[] = {{"010000", "01"}, {"010001", "02"}, {"010002", "03"}};
  static constexpr Versao kMp25[] = {{"010000", "01"}, {"010101", "02"}, {"010202", "03"},
                                     {"010302", "04"}, {"010303", "05"}, {"010304", "06"}};
  static constexpr Versao kMp50[] = {{"010000", "02"}};
  static constexpr Versao kMp2000[] = {{"010000", "01"}, {"010001", "02"}, {"010101", "03"}, {"010202", "04"},
                                       {"010302", "05"}, {"010303", "06"}, {"010304", "07"}};
  static constexpr Versao kMp2100[] = {{"010000", "01"}, {"010100", "02"}, {"010101", "03"}};
  static constexpr Versao kMp4000[] = {{"010001", "01"}, {"010002", "02"}};
  static constexpr Versao kKr4[] = {
      {"010000", "01"}, {"010102", "02"}, {"010302", "03"}, {"010303", "04"}, {"010304", "05"}};
  auto procura = [firmware](const auto &lista) -> const char * {
    for (const Versao &v : lista) {
      if (firmware == v.texto) return v.codigo;
    }
    return "00";
  };
  switch (familia) {
    case 1: case 3: return procura(kMp20);
    case 5: return "01";
    case 10: case 11: return procura(kMp4200);
    case 2: case 12: return procura(kMp25);
    case 4: return procura(kMp50);
    case 6: return procura(kMp2000);
    case 7: case 8: return procura(kMp2100);
    case 9: case 13: case 15: return procura(kMp4000);
    case 14: return procura(kKr4);
    default: return "00";
  }
}

}  // namespace recortes
}  // namespace bema
