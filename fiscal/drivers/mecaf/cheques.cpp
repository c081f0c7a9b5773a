// The Mecaf cheque: the per-bank layout digits turned into the printer's offsets, the currency words, the cheque
// taken and printed, and given back when a failure leaves it in the printer.
#include <cstdint>
#include <cstring>
#include <string>

#include "layout_banco.h"
#include "mecaf_internal.h"
#include "pvfpbase.h"
#include "pvinwords.h"

using namespace mecaf;
using namespace fpminimas;

namespace {

constexpr char kArquivoLayouts[] = "MCFBANCO.CFG";
constexpr char kLayoutPadrao[] = "00010461061208020911301819732";
constexpr size_t kMaxLinha = 292;
constexpr size_t kTamArgumento = 293;
constexpr size_t kAposData = 160;


// The currency word without its first character and its outer blanks, after 'S' and its length in three digits.
std::string moeda(const char *texto) {
  std::string t = texto != nullptr && texto[0] != '\0' ? texto + 1 : "";
  const size_t i = t.find_first_not_of(' ');
  const size_t f = t.find_last_not_of(' ');
  t = i == std::string::npos ? "" : t.substr(i, f - i + 1);
  if (t.size() > 999) t.resize(999);
  char n[4] = {static_cast<char>('0' + t.size() / 100), static_cast<char>('0' + (t.size() / 10) % 10),
               static_cast<char>('0' + t.size() % 10), '\0'};
  return "S" + std::string(n) + t;
}

// The 13 layout bytes of the layout digits: false when they are not all digits or fewer than 28.
bool bytes_do_layout(const std::string &layout, uint8_t *b) {
  // Every offset up to character 27 is read: a shorter layout is refused.
  if (layout.size() < 28) return false;
  for (char c : layout) {
    if (c < '0' || c > '9') return false;
  }
  int anterior = 0;
  auto p = [&](size_t x) { return (layout[x] - '0') * 10 + (layout[x + 1] - '0'); };
  auto d = [&](size_t x) {
    const int v = p(x);
    const int r = (((v - anterior) * 20) % 256 + 256) % 256;
    anterior = v;
    return static_cast<uint8_t>(r);
  };
  b[0] = d(4);
  b[1] = static_cast<uint8_t>(p(6));
  b[2] = d(8);
  b[3] = static_cast<uint8_t>(p(10));
  b[4] = d(12);
  b[5] = static_cast<uint8_t>(p(14));
  b[6] = d(16);
  b[7] = d(18);
  b[8] = static_cast<uint8_t>(p(20));
  b[9] = d(22);
  b[10] = d(24);
  b[11] = static_cast<uint8_t>(p(26));
  b[12] = static_cast<uint8_t>(layout[27]);
  return true;
}


bool cheque_na_impressora() {
  int b4 = 0;
  return le_status(4, &b4) == 0 && (b4 & 0x04) != 0;
}

}  // namespace

extern "C" {

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *extra1, const char *extra2, const char *) {
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  if ((ECFIF_cfg[10] & 0x01) == 0) return 61;
  const std::string arg_moeda = moeda(EXTENSO_txt_moeda_sing) + moeda(EXTENSO_txt_moeda_plur);
  r = ECFMECAF_exec_argum(49, arg_moeda.c_str());
  if (r != 0) return r;
  std::string layout;
  if (!procura_layout(le_arquivo(kArquivoLayouts), codigo_do_banco(banco), kMaxLinha, true, &layout)) {
    layout = kLayoutPadrao;
  }
  uint8_t b[13];
  if (!bytes_do_layout(layout, b)) return FALHA_ARGUMENTO;
  std::string arg(reinterpret_cast<const char *>(b), 12);
  arg += campo_cheque(valor, 14, true, '0') + campo_cheque(favorecido, 80, false, ' ') +
         campo_cheque(cidade, 20, false, ' ');
  arg += static_cast<char>(b[12]);
  arg += data_cheque(data);
  if (extra1 != nullptr) arg += extra1;
  if (extra2 != nullptr) arg += extra2;
  arg.resize(kTamArgumento, ' ');
  static_assert(12 + 14 + 80 + 20 + 1 + 6 + kAposData == kTamArgumento, "cheque argument");
  r = ECFMECAF_exec_argum(1, "1");
  if (r != 0) return cheque_na_impressora() ? ECFCHQ_cancela_cheque() : r;
  r = ECFMECAF_exec_tam_argum(2, arg.data(), static_cast<int>(arg.size()));
  if (r != 0) {
    if (cheque_na_impressora()) ECFCHQ_cancela_cheque();
    return r;
  }
  ECFIF_retornado[0] = static_cast<char>(extra1 != nullptr ? 1 : 0);
  ECFIF_retornado[1] = static_cast<char>(extra2 != nullptr ? 1 : 0);
  ECFIF_retornado[2] = 0;
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFCHQ_cancela_cheque(void) { return ECFMECAF_exec(4); }
int ECFCHQ_usa_verso_cheque(const char *, const char *) { return 61; }
int ECFCHQ_imprime_verso_cheque(const char *, const char *, const char *) { return 61; }

}  // extern "C"
