// The ESC/POS command bytes of the layer, each a pure function of its arguments.
#include <array>
#include <cctype>
#include <cstring>

#include "escpos.h"

namespace escpos {

namespace {

// kEsc and kGs are the ESC and GS prefix bytes; kCode128 and kItf are the GS k system numbers m
// that codbar treats specially.
constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr unsigned char kCode128 = 73;
constexpr unsigned char kItf = 5;

// The upper half of ISO-8859-1 in code page 850: the letters it has, a look-alike for some, a blank for the rest.
// Control bytes become blanks too, so that no text can carry a command to the printer.
constexpr std::array<unsigned char, 256> tabela() {
  std::array<unsigned char, 256> t{};
  // Each byte starts as itself when it is printable ASCII (0x20 to 0x7E) and as a blank otherwise,
  // so bytes below 0x20, DEL and any upper-half byte missing from kPares print as ' '.
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 0x20 && c < 0x7F ? c : ' ');
  constexpr unsigned char kPares[][2] = {
      {138, 83},  {142, 90},  {152, 126}, {154, 115}, {158, 122}, {159, 89},  {166, 124}, {168, 34},  {173, 45},
      {180, 39},  {192, 183}, {193, 181}, {194, 182}, {195, 199}, {196, 65},  {197, 65},  {199, 128}, {200, 69},
      {201, 144}, {202, 210}, {203, 69},  {204, 73},  {205, 214}, {206, 73},  {207, 73},  {209, 78},  {210, 79},
      {211, 224}, {212, 226}, {213, 229}, {214, 79},  {215, 120}, {217, 85},  {218, 233}, {219, 85},  {220, 85},
      {221, 89},  {224, 133}, {225, 160}, {226, 131}, {227, 198}, {228, 97},  {229, 97},  {231, 135}, {232, 101},
      {233, 130}, {234, 136}, {235, 101}, {236, 105}, {237, 161}, {238, 105}, {239, 105}, {241, 110}, {242, 111},
      {243, 162}, {244, 147}, {245, 228}, {246, 111}, {249, 117}, {250, 163}, {251, 117}, {252, 117}, {253, 121},
      {255, 121}};
  // Each pair is a source byte and its code page 850 byte, written over the blank default.
  for (const auto &p : kPares) t[p[0]] = p[1];
  return t;
}

// The table is built at compile time, so caractere is a single lookup.
constexpr std::array<unsigned char, 256> kTabela = tabela();

// Each int is narrowed to char, so only its low byte goes out; callers mask or split wider values
// themselves.
Bytes comando(std::initializer_list<int> bytes) {
  Bytes b;
  for (int c : bytes) b += static_cast<char>(c);
  return b;
}

// An empty string counts as not all digits.
bool so_digitos(const std::string &s) {
  for (unsigned char c : s) {
    if (!std::isdigit(c)) return false;
  }
  return !s.empty();
}

// GS ( k with the function's bytes.
Bytes funcao_qr(const Bytes &f) {
  // The length of f follows as pL and pH, low byte first: a 300-byte function gives 44 and 1.
  return comando({kGs, '(', 'k', static_cast<int>(f.size() & 0xFF), static_cast<int>(f.size() >> 8)}) + f;
}

}  // namespace

unsigned char caractere(unsigned char c) { return kTabela[c]; }

Bytes inicializacao(bool iniciado) { return comando({kEsc, '@', kEsc, 't', 2, kEsc, '3', iniciado ? 40 : 56}); }

Bytes linha(const char *texto, bool expandido, bool fonte_a, int espacamento) {
  // ESC ! bit 5 doubles the width and bit 0 picks font B, so expanded font B gives 0x21 and plain
  // font A gives 0.
  const int modo = (expandido ? 0x20 : 0) | (fonte_a ? 0 : 0x01);
  Bytes b = comando({kEsc, '3', espacamento & 0xFF, kEsc, '!', modo});
  // A null text prints an empty line, and text after a newline is dropped, so one call never sends
  // more than one LF.
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0' && *p != '\n'; ++p) {
    b += static_cast<char>(caractere(static_cast<unsigned char>(*p)));
  }
  return b + '\n';
}

Bytes gaveta(int pino) { return comando({kEsc, 'p', pino, 0x0A, 0x32}); }

Bytes avanco(int linhas) { return comando({kEsc, 'd', linhas & 0xFF}); }

Bytes corte() { return comando({kGs, 'V', 0x01}); }

// DLE EOT n is a real-time status request; consulta_estado reads the answer byte.
Bytes consulta(int n) { return comando({0x10, 0x04, n}); }

Bytes alinhamento(bool centro) { return comando({kEsc, 'a', centro ? 1 : 0}); }

const dispimp::TipoCodbar kCodbar[kTiposCodbar] = {
    {1, 7, 8, true, 3}, {2, 12, 13, true, 2}, {3, 1, 28, false, 4},
    {4, 2, 50, false, 73}, {5, 1, 28, false, 6}, {6, 2, 30, true, 5},
};

Bytes codbar(int m, const std::string &codigo, const AjustesCodbar &a) {
  Bytes b = comando({kGs, 'w', a.largura, kGs, 'h', a.altura, kGs, 'H', a.posicao, kGs, 'f', a.fonte, kGs, 'k', m});
  if (m <= 6) {
    // Systems 0 to 6 take NUL-terminated data, and an odd ITF code such as "12345" goes out as
    // "012345" followed by a NUL.
    if (m == kItf && codigo.size() % 2 != 0) b += '0';
    return b + codigo + '\0';
  }
  if (m == kCode128) {
    // Set C packs two digits into each byte after the "{C" selector, and the count includes the
    // selector: "123456" gives count 5, "{C", then bytes 12, 34 and 56.
    if (codigo.size() % 2 == 0 && so_digitos(codigo)) {
      b += static_cast<char>(codigo.size() / 2 + 2);
      b += "{C";
      for (size_t i = 0; i < codigo.size(); i += 2) {
        b += static_cast<char>((codigo[i] - '0') * 10 + (codigo[i + 1] - '0'));
      }
      return b;
    }
    // Code set B holds the printable ASCII characters only.
    for (unsigned char c : codigo) {
      // An empty result tells DISPIMP_imprime_codbar to refuse the code.
      if (c < 0x20 || c > 0x7E) return Bytes();
    }
    b += static_cast<char>(codigo.size() + 2);
    return b + "{B" + codigo;
  }
  // Other systems take a one-byte count, so the count of a code longer than 255 characters wraps.
  b += static_cast<char>(codigo.size() & 0xFF);
  return b + codigo;
}

Bytes codbar_perto(int tipo, const std::string &codigo, int altura, int largura) {
  if (tipo == 2) return comando({kEsc, '|', '0', altura, largura, '0'}) + codigo;
  if (tipo == 4) {
    // The length field is the code's size plus 3, low byte first.
    const size_t p = codigo.size() + 3;
    return comando({kEsc, '(', 'B', static_cast<int>(p & 0xFF), static_cast<int>(p >> 8), 0x06, 0x02, 0x00, 0x0A,
                    0x00, 0x00, 0x43}) +
           codigo;
  }
  // The ESC | 1 form keeps at most 30 characters, and an odd count gets a leading '0' that the
  // length includes: "12345" is sent with length 6 as "012345".
  const std::string c = codigo.substr(0, 30);
  const bool impar = c.size() % 2 != 0;
  return comando({kEsc, '|', '1', altura, static_cast<int>(c.size() + (impar ? 1 : 0)), '0'}) + (impar ? "0" : "") +
         c;
}

int posicao_qrcode(size_t tamanho) {
  constexpr int kPosicoes[][2] = {{191, 174}, {204, 170}, {220, 164}, {276, 155}, {331, 144},
                                  {382, 137}, {465, 125}, {529, 109}, {612, 99},  {674, 92},
                                  {743, 81},  {843, 71},  {916, 66},  {991, 61},  {1063, 56}};
  for (const auto &p : kPosicoes) {
    // The first row whose limit is above the size wins: 200 is not below 191 but is below 204, so
    // it gives 170, and 1063 or more gives 0.
    if (tamanho < static_cast<size_t>(p[0])) return p[1];
  }
  return 0;
}

Bytes qrcode(const std::string &texto, bool tanca) {
  Bytes b;
  if (tanca) b += alinhamento(true);
  // The GS ( k functions run in this order: model, module size (3 for the TANCA TP-650, 4
  // otherwise), error correction, storing the data, then printing it, which needs the data already
  // stored.
  b += funcao_qr(comando({'1', 'A', '2', 0}));
  b += funcao_qr(comando({'1', 'C', tanca ? 3 : 4}));
  b += funcao_qr(comando({'1', 'E', '0'}));
  // The data command is built before it is sent because its full size picks the position; that
  // size is the text plus 8 bytes of prefix and header, so a 150-character text gives 158 and
  // position 174.
  const Bytes dados = funcao_qr("1P0" + texto);
  if (!tanca) {
    const int x = posicao_qrcode(dados.size());
    b += comando({kEsc, '$', x & 0xFF, x >> 8});
  }
  b += dados;
  b += funcao_qr(comando({'1', 'Q', '0'}));
  // Left alignment is restored so that later lines are not centred.
  if (tanca) b += alinhamento(false);
  return b;
}

}  // namespace escpos
