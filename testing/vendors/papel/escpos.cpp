// The ESC/POS interpreter of the simulated receipt printers.
#include <cctype>
#include <cstdio>

#include "pvescpos.h"

namespace pvpapel {

namespace {

// The lead bytes comando dispatches on; any other byte below 0x20, and 0x7F, is logged as an
// unknown control character.
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kGs = 0x1D;
constexpr unsigned char kDle = 0x10;

// ISO-8859-1 of code page 850's upper half; 0 where the page has a drawing character.
constexpr unsigned char kCp850[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,  // 80
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0,     // 90
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // A0
    0,    0,    0,    0,    0,    0xC1, 0xC2, 0xC0, 0xA9, 0,    0,    0,    0,    0xA2, 0xA5, 0,     // B0
    0,    0,    0,    0,    0,    0,    0xE3, 0xC3, 0,    0,    0,    0,    0,    0,    0,    0xA4,  // C0
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0,    0xCD, 0xCE, 0xCF, 0,    0,    0,    0,    0xA6, 0xCC, 0,     // D0
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,  // E0
    0xAD, 0xB1, 0,    0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0,    0xA0,  // F0
};

// Formats a byte as "0x" and two upper-case hex digits, e.g. 27 becomes "0x1B"; the eight-byte
// buffer holds the four characters and the terminator.
std::string hexa(unsigned char c) {
  char t[8];
  std::snprintf(t, sizeof t, "0x%02X", c);
  return t;
}

std::string n(int v) { return std::to_string(v); }

// True when every byte of s is a decimal digit; an empty string passes, so callers that need data
// check its length separately.
bool digitos(const std::string &s) {
  for (unsigned char c : s) {
    if (!std::isdigit(c)) return false;
  }
  return true;
}

// GS k m: the kinds of the first form (0 to 6) and of the second (65 to 73).
const char *tipo_codbar(int m) {
  // Both forms share one table: m 0 to 6 index it directly and m 65 to 73 at m-65, so only the
  // second form reaches CODE93 and CODE128 (m=73 gives kTipos[8]). Any other m gives nullptr.
  static const char *const kTipos[] = {"UPCA", "UPCE", "EAN13", "EAN8", "CODE39", "ITF", "CODABAR", "CODE93", "CODE128"};
  if (m >= 0 && m <= 6) return kTipos[m];
  if (m >= 65 && m <= 73) return kTipos[m - 65];
  return nullptr;
}

}  // namespace

// Bytes below 0x80 pass unchanged; higher bytes are looked up at c-0x80, and a zero entry becomes
// '?'.
unsigned char cp850_para_latin1(unsigned char c) {
  if (c < 0x80) return c;
  const unsigned char l = kCp850[c - 0x80];
  return l != 0 ? l : '?';
}

// Copies the roll, drawer-pin and silent fields out, resets the whole Estado to its defaults
// (pending bytes, lines, counts and errors included), then puts them back; on the paper only the
// centring is reset.
void EscPos::reinicia() {
  // The sensors stay as the test set them.
  const Rolo rolo = e_.rolo;
  const bool pino = e_.pino_gaveta;
  const bool silencioso = e_.silencioso;
  e_ = Estado();
  e_.rolo = rolo;
  e_.pino_gaveta = pino;
  e_.silencioso = silencioso;
  papel_.centraliza(false);
}

// Prefixes the message with e_.lidos, the bytes consumed before the current command, so the offset
// points at that command's first byte.
void EscPos::erro(const std::string &o) { e_.erros.push_back(n(static_cast<int>(e_.lidos)) + ": " + o); }

// Commands are consumed from the front of the pending buffer; one that returns 0 stays there until
// more bytes arrive, so a command split across calls is parsed once it is whole. Answers are still
// collected while silent, then dropped.
std::string EscPos::recebe(std::string_view bytes) {
  e_.pendente.append(bytes.data(), bytes.size());
  std::string resposta;
  while (!e_.pendente.empty()) {
    const size_t tomados = comando(e_.pendente, resposta);
    if (tomados == 0) break;
    e_.pendente.erase(0, tomados);
    e_.lidos += tomados;
  }
  return e_.silencioso ? std::string() : resposta;
}

// b is never empty here, since recebe calls it only with pending data; each branch returns the
// bytes it consumed.
size_t EscPos::comando(const std::string &b, std::string &resposta) {
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == kLf) {
    fim_de_linha();
    return 1;
  }
  if (c == kEsc) return esc(b, resposta);
  if (c == kGs) return gs(b);
  if (c == kDle) {
    // DLE EOT n needs three bytes; anything but 0x04 followed by n from 1 to 4 is logged and only
    // two bytes are skipped, so the third is parsed again as a new command.
    if (b.size() < 3) return 0;
    if (b[1] != 0x04 || b[2] < 1 || b[2] > 4) {
      erro("DLE " + hexa(static_cast<unsigned char>(b[1])));
      return 2;
    }
    ++e_.consultas;
    // n=1 adds 0x04 when the drawer pin is high; n=4 adds 0x0C for any roll other than kPresente
    // and 0x60 as well for kSemPapel; n=2 and n=3 answer the base value alone.
    unsigned char r = 0x12;
    if (b[2] == 1 && e_.pino_gaveta) r |= 0x04;
    if (b[2] == 4 && e_.rolo != Rolo::kPresente) r |= 0x0C;
    if (b[2] == 4 && e_.rolo == Rolo::kSemPapel) r |= 0x60;
    resposta += static_cast<char>(r);
    return 3;
  }
  // Other control bytes are logged and skipped one at a time; every remaining byte, 0x80 and up
  // included, is text.
  if (c < 0x20 || c == 0x7F) {
    erro("controle " + hexa(c));
    return 1;
  }
  texto(c);
  return 1;
}

size_t EscPos::esc(const std::string &b, std::string &) {
  if (b.size() < 2) return 0;
  const auto c = static_cast<unsigned char>(b[1]);
  // Reads b[i] as unsigned; each case checks b.size() before reading index i.
  auto parametro = [&b](size_t i) { return static_cast<unsigned char>(b[i]); };
  switch (c) {
    case '@':
      // Counts one initialisation and resets mode, spacing, alignment, code table and position;
      // barcode and QR settings, sensors and recorded lines stay.
      ++e_.inicializacoes;
      e_.linha.clear();
      papel_.centraliza(false);
      e_.modo = 0;
      e_.espacamento = -1;
      e_.centro = false;
      e_.tabela = 0;
      e_.posicao = -1;
      return 2;
    case 't':
    case '3':
    case '!':
    case 'a':
    case 'd':
      // All five take one parameter byte, so they share the length check and the three-byte
      // result.
      if (b.size() < 3) return 0;
      if (c == 't') e_.tabela = parametro(2);
      if (c == '3') e_.espacamento = parametro(2);
      if (c == '!') e_.modo = parametro(2);
      if (c == 'a') {
        // Accepts the raw value or its ASCII digit: 1 and '1' both give a=1. Values from '0' up
        // are shifted, so 0x35 gives 5 and is logged; only a=1 centres.
        const int a = parametro(2) >= '0' ? parametro(2) - '0' : parametro(2);
        if (a > 2) erro("ESC a " + n(a));
        e_.centro = a == 1;
        papel_.centraliza(e_.centro);
      }
      if (c == 'd') {
        // Ends the current line and feeds until n lines are done: "AB" then ESC d 2 gives "AB" and
        // one blank line; n=0 still ends a line that has text but adds no blank one.
        const int linhas = parametro(2);
        const bool com_texto = !e_.linha.empty();
        for (int i = 0; i < linhas; ++i) fim_de_linha();
        if (linhas == 0 && com_texto) fim_de_linha();
      }
      return 3;
    case 'p':
      if (b.size() < 5) return 0;
      ++e_.pulsos;
      papel_.grafico("gaveta m=" + n(parametro(2)) + " t1=" + n(parametro(3)) + " t2=" + n(parametro(4)));
      return 5;
    case '$':
      if (b.size() < 4) return 0;
      // Little-endian 16-bit position, e.g. 0x10 0x01 gives 272; it applies to the next QR code
      // only.
      e_.posicao = parametro(2) + 256 * parametro(3);
      return 4;
    case '|':
      return codbar_perto(b);
    case '(':
      if (b.size() < 3) return 0;
      if (b[2] == 'B') return codbar_perto(b);
      break;
    default:
      break;
  }
  // An unknown ESC skips just its two-byte prefix, so any parameters after it are read as text or
  // commands.
  erro("ESC " + hexa(c));
  return 2;
}

size_t EscPos::gs(const std::string &b) {
  if (b.size() < 2) return 0;
  const auto c = static_cast<unsigned char>(b[1]);
  if (c == 'k') return codigo_de_barras(b);
  if (c == '(') {
    if (b.size() < 3) return 0;
    if (b[2] == 'k') return qrcode(b);
    erro("GS ( " + hexa(static_cast<unsigned char>(b[2])));
    return 3;
  }
  // Only these five take a single parameter byte; any other GS byte is logged and skips two bytes.
  if (c != 'V' && c != 'w' && c != 'h' && c != 'H' && c != 'f') {
    erro("GS " + hexa(c));
    return 2;
  }
  if (b.size() < 3) return 0;
  const auto p = static_cast<unsigned char>(b[2]);
  switch (c) {
    case 'V':
      // Accepts raw 0/1 or ASCII '0'/'1'; other values are logged but still cut, and text on the
      // line is ended first so it lands above "#corte".
      if (p != 0 && p != 1 && p != '0' && p != '1') erro("GS V " + n(p));
      if (!e_.linha.empty()) fim_de_linha();
      papel_.corta();
      ++e_.cortes;
      break;
    case 'w':
      // Out-of-range values here and below are logged but still stored.
      if (p < 2 || p > 6) erro("GS w " + n(p));
      e_.largura_codbar = p;
      break;
    case 'h':
      if (p < 1) erro("GS h " + n(p));
      e_.altura_codbar = p;
      break;
    case 'H':
      e_.hri = p >= '0' ? p - '0' : p;
      if (e_.hri > 3) erro("GS H " + n(p));
      break;
    default:
      e_.fonte_hri = p >= '0' ? p - '0' : p;
      if (e_.fonte_hri > 1) erro("GS f " + n(p));
      break;
  }
  return 3;
}

// Form 1 (m 0 to 6) ends its data at a NUL; any other m reads a length byte at b[3], and an m
// outside 65 to 73 is then consumed and logged as unknown.
size_t EscPos::codigo_de_barras(const std::string &b) {
  if (b.size() < 4) return 0;
  const int m = static_cast<unsigned char>(b[2]);
  const char *tipo = tipo_codbar(m);
  std::string dados;
  size_t tomados;
  if (m <= 6) {
    const size_t nul = b.find('\0', 3);
    if (nul == std::string::npos) {
      // With no NUL yet, up to 255 data bytes wait as incomplete; beyond that the whole buffer is
      // consumed and logged, so a lost terminator cannot hold the input forever.
      if (b.size() - 3 > 255) {
        erro("GS k sem NUL");
        return b.size();
      }
      return 0;
    }
    dados = b.substr(3, nul - 3);
    tomados = nul + 1;
  } else {
    const size_t tam = static_cast<unsigned char>(b[3]);
    // E.g. m=73 with length 5 takes 4+5=9 bytes.
    if (b.size() < 4 + tam) return 0;
    dados = b.substr(4, tam);
    tomados = 4 + tam;
  }
  if (tipo == nullptr) {
    erro("GS k " + n(m));
    return tomados;
  }
  std::string nome = tipo;
  // Any non-empty data is valid by default; EAN-13 needs 12 or 13 digits, EAN-8 7 or 8, ITF an
  // even count. Invalid data is logged but still drawn.
  bool valido = !dados.empty();
  if (m == 2 || m == 67) valido = digitos(dados) && (dados.size() == 12 || dados.size() == 13);
  if (m == 3 || m == 68) valido = digitos(dados) && (dados.size() == 7 || dados.size() == 8);
  if (m == 5 || m == 70) valido = digitos(dados) && dados.size() % 2 == 0;
  if (m == 73) {
    // CODE 128: the code set first ({A, {B or {C); set C carries two digits a byte.
    valido = dados.size() > 2 && dados[0] == '{' && (dados[1] == 'A' || dados[1] == 'B' || dados[1] == 'C');
    if (valido) {
      nome += dados[1];
      std::string texto;
      for (size_t i = 2; i < dados.size(); ++i) {
        const auto v = static_cast<unsigned char>(dados[i]);
        if (nome.back() == 'C') {
          if (v > 99) valido = false;
          texto += static_cast<char>('0' + v / 10);
          texto += static_cast<char>('0' + v % 10);
        } else {
          if (v < 0x20 || v > 0x7E) valido = false;
          texto += static_cast<char>(v);
        }
      }
      dados = texto;
    }
  }
  if (!valido) erro("GS k " + n(m) + " invalido: " + dados);
  // A graphic first ends a line holding text, so it follows that line on the paper.
  if (!e_.linha.empty()) fim_de_linha();
  papel_.grafico("codbar " + nome + " w=" + n(e_.largura_codbar) + " h=" + n(e_.altura_codbar) + " hri=" + n(e_.hri) +
                     " f=" + n(e_.fonte_hri),
                 dados);
  return tomados;
}

size_t EscPos::qrcode(const std::string &b) {
  if (b.size() < 5) return 0;
  // p is the little-endian length of what follows the five-byte header, so the command takes 5+p
  // bytes; f holds cn, fn and the parameters, and cn must be '1'.
  const size_t p = static_cast<unsigned char>(b[3]) + 256u * static_cast<unsigned char>(b[4]);
  if (b.size() < 5 + p) return 0;
  const std::string f = b.substr(5, p);
  if (f.size() < 3 || f[0] != '1') {
    erro("GS ( k");
    return 5 + p;
  }
  const auto v = static_cast<unsigned char>(f[2]);
  // A sets the model from an ASCII digit, C the module size from a raw byte, E the level from '0'
  // to '3' mapped to L, M, Q, H (the & 3 keeps even a bad value inside "LMQH"); P stores the data
  // after its '0', Q prints it.
  switch (f[1]) {
    case 'A':
      if (f.size() != 4 || v < '1' || v > '3') erro("GS ( k modelo");
      e_.qr_modelo = v - '0';
      break;
    case 'C':
      if (f.size() != 3 || v < 1 || v > 16) erro("GS ( k modulo");
      e_.qr_modulo = v;
      break;
    case 'E':
      if (f.size() != 3 || v < '0' || v > '3') erro("GS ( k nivel");
      e_.qr_nivel = "LMQH"[(v - '0') & 3];
      break;
    case 'P':
      if (v != '0') erro("GS ( k guarda");
      e_.qr_dados = f.substr(3);
      break;
    case 'Q':
      if (v != '0' || e_.qr_dados.empty()) erro("GS ( k imprime");
      if (!e_.linha.empty()) fim_de_linha();
      papel_.grafico("qrcode modelo=" + n(e_.qr_modelo) + " modulo=" + n(e_.qr_modulo) + " nivel=" + e_.qr_nivel +
                         (e_.posicao >= 0 ? " x=" + n(e_.posicao) : ""),
                     e_.qr_dados);
      e_.posicao = -1;
      break;
    default:
      erro("GS ( k " + hexa(static_cast<unsigned char>(f[1])));
      break;
  }
  return 5 + p;
}

size_t EscPos::codbar_perto(const std::string &b) {
  if (b[1] == '(') {
    // ESC ( B pL pH 06 02 00 0A 00 00 43, then the code.
    if (b.size() < 5) return 0;
    // total is the five-byte header, the seven fixed bytes and p-3 code bytes: p=13 gives
    // 5+7+10=22, with the code at offsets 12 to 21. A mismatch in the fixed bytes is only logged.
    const size_t p = static_cast<unsigned char>(b[3]) + 256u * static_cast<unsigned char>(b[4]);
    const size_t total = 5 + 7 + (p >= 3 ? p - 3 : 0);
    if (b.size() < total) return 0;
    if (b.compare(5, 7, std::string("\x06\x02\x00\x0A\x00\x00\x43", 7)) != 0) erro("ESC ( B");
    if (!e_.linha.empty()) fim_de_linha();
    papel_.grafico("codbar-perto CODE128", b.substr(12, total - 12));
    return total;
  }
  // Both ESC | forms need six bytes: the prefix, form, height, width or length, and a '0'.
  if (b.size() < 6) return 0;
  const auto forma = static_cast<unsigned char>(b[2]);
  const int altura = static_cast<unsigned char>(b[3]);
  if (forma == '0') {
    // ESC | 0 h w 0, then the digits of an EAN-13.
    size_t fim = 6;
    while (fim < b.size() && fim < 6 + 13 && std::isdigit(static_cast<unsigned char>(b[fim]))) ++fim;
    if (fim == b.size() && fim < 6 + 13) return 0;
    // Logged when the sixth byte is not '0' or no digit follows; whatever digits were found are
    // still drawn.
    if (b[5] != '0' || fim == 6) erro("ESC | 0");
    if (!e_.linha.empty()) fim_de_linha();
    papel_.grafico("codbar-perto EAN13 h=" + n(altura) + " w=" + n(static_cast<unsigned char>(b[4])),
                   b.substr(6, fim - 6));
    return fim;
  }
  if (forma == '1') {
    // ESC | 1 h L 0, then L characters of an ITF.
    const size_t tam = static_cast<unsigned char>(b[4]);
    if (b.size() < 6 + tam) return 0;
    if (b[5] != '0' || !digitos(b.substr(6, tam))) erro("ESC | 1");
    if (!e_.linha.empty()) fim_de_linha();
    papel_.grafico("codbar-perto ITF h=" + n(altura), b.substr(6, tam));
    return 6 + tam;
  }
  // An unknown form skips three bytes: the prefix and the form byte.
  erro("ESC | " + hexa(forma));
  return 3;
}

void EscPos::texto(unsigned char c) {
  // linha_modo keeps the mode of the line's first character; later mode changes split pieces but
  // leave it as it is.
  if (e_.linha.empty()) e_.linha_modo = e_.modo;
  // Only code table 2 is translated; other tables keep the byte as received.
  const char l = static_cast<char>(e_.tabela == 2 ? cp850_para_latin1(c) : c);
  // A change of mode within a line starts a new piece.
  if (!e_.trecho.empty() && (e_.trecho_modo != e_.modo || e_.trecho_espacamento != e_.espacamento)) {
    papel_.espacamento(e_.trecho_espacamento);
    papel_.texto(e_.trecho, e_.trecho_modo, 0);
    e_.trecho.clear();
  }
  if (e_.trecho.empty()) {
    e_.trecho_modo = e_.modo;
    e_.trecho_espacamento = e_.espacamento;
  }
  e_.trecho += l;
  e_.linha += l;
}

// Flushes the last piece, feeds one paper line and records the line; a blank line takes the
// current mode, and every line takes the spacing and alignment in effect at the feed, not at its
// first character.
void EscPos::fim_de_linha() {
  if (!e_.trecho.empty()) {
    papel_.espacamento(e_.trecho_espacamento);
    papel_.texto(e_.trecho, e_.trecho_modo, 0);
    e_.trecho.clear();
  }
  papel_.avanca(1);
  e_.linhas.push_back({e_.linha, e_.linha.empty() ? e_.modo : e_.linha_modo, e_.espacamento, e_.centro});
  e_.linha.clear();
}

}  // namespace pvpapel
