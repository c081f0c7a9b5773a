// The Daruma frame decoder of the serial simulator.
#include "daruma_quadro.h"

#include <cstring>

namespace simecf {
namespace daruma {

namespace {

// The types an ESC frame names by a letter; any other second byte of an ESC frame is a command number of type 0.
bool letra_esc(int b) { return b != 0 && std::strchr("bcdfprtVY", b) != nullptr; }

int conta_ff(const std::string &s) {
  int n = 0;
  for (char c : s) n += static_cast<uint8_t>(c) == 0xFF ? 1 : 0;
  return n;
}

// Head length of the frame so far (start, type, number); 0 while it is not complete.
size_t cabeca(const std::string &b, Comando *c) {
  if (b.size() < 2) return 0;
  const uint8_t inicio = static_cast<uint8_t>(b[0]);
  const int segundo = static_cast<uint8_t>(b[1]);
  c->inicio = inicio;
  if (inicio == 0x1D) {
    c->tipo = segundo;
    c->numero = 0;
    return 2;
  }
  if (inicio == 0x1B) {
    if (letra_esc(segundo)) {
      c->tipo = segundo;
      c->numero = 0;
    } else {
      c->tipo = 0;
      c->numero = segundo;
    }
    return 2;
  }
  if (b.size() < 3) return 0;
  c->tipo = segundo;
  c->numero = static_cast<uint8_t>(b[2]);
  return 3;
}

}  // namespace

uint8_t xor_de(const std::string &bytes) {
  uint8_t x = 0;
  for (char c : bytes) x ^= static_cast<uint8_t>(c);
  return x;
}

uint8_t inicio_de(int tipo) {
  switch (tipo) {
    case 5:
    case 6: return 0x1D;
    case 'F':
    case 'C':
    case 'N':
    case 'R': return 0x1C;
    case 0:
    case 'b':
    case 'c':
    case 'd':
    case 'f':
    case 'p':
    case 'r':
    case 't':
    case 'V':
    case 'Y': return 0x1B;
    default: return 0;
  }
}

Forma forma_de(uint8_t inicio, int tipo, int numero, const std::string &a) {
  Forma f;
  auto fixo = [&f](int n) {
    f.fixo = n;
    return f;
  };
  auto campos = [&f](int n) {
    f.campos = n;
    return f;
  };
  if (inicio == 0x1D) return fixo(0);
  if (inicio == 0x1B) {
    switch (tipo) {
      case 0:
        if (numero == 24) return fixo(0);  // cancel the cheque
        break;
      case 'b': return fixo(3);       // bank
      case 'c': return campos(1);     // favoured
      case 'd': return fixo(8);       // date
      case 'f': return campos(1);     // amount in words
      case 'V': return fixo(12);      // amount
      case 't': return campos(1);     // one or two text lines, then 0xFF
      case 'r': return fixo(0);       // CMC-7 reading
      case 'p': return fixo(3);       // the drawer
      case 'Y': return campos(1);     // bar code
      default: break;
    }
    f.livre = true;
    return f;
  }
  switch (tipo * 1000 + numero) {
    case 'R' * 1000 + 200: return fixo(3);
    case 'R' * 1000 + 201:
      if (a.size() < 3) return fixo(-1);
      if (a.compare(0, 3, "001") == 0) return fixo(7);        // a fiscal-memory block "001XXXX"
      if (a.compare(0, 3, "007") == 0) return fixo(16);       // the tape memory by dates or COOs
      if (a.compare(0, 3, "023") == 0) return fixo(15);       // tape-memory reading by COO
      if (a.compare(0, 3, "024") == 0) return fixo(48);       // by dates
      return fixo(5);                                          // a table row "TTTRR"
    case 'C' * 1000 + 200: return fixo(1);                     // summer time
    case 'C' * 1000 + 214: return fixo(84);                    // the application's identification
    case 'F' * 1000 + 235: return fixo(1);                     // X reading, printed or to the port
    case 'F' * 1000 + 234: return fixo(12);                    // Z reduction with the printer's time
    case 'F' * 1000 + 233: return fixo(13);                    // fiscal-memory reading: kind and range
    case 'N' * 1000 + 200: return fixo(0);                     // the CMC-7 text read
    // The sale receipt and the other documents.
    case 'F' * 1000 + 200: return campos(3);                   // opening: the consumer's three fields
    case 'F' * 1000 + 201:
    case 'F' * 1000 + 207: return campos(1);                   // item: fixed fields, description, 0xFF
    case 'F' * 1000 + 202: return fixo(15);                    // item discount or surcharge
    case 'F' * 1000 + 203: return fixo(3);                     // item cancellation
    case 'F' * 1000 + 206: return fixo(13);                    // subtotal discount or surcharge
    case 'F' * 1000 + 209: return campos(1);                   // payment
    case 'F' * 1000 + 210: return campos(1);                   // closing with its lines
    case 'F' * 1000 + 211: return fixo(0);                     // cancellation
    case 'F' * 1000 + 212: return campos(3);                   // linked receipt
    case 'F' * 1000 + 213: return campos(1);                   // its lines
    case 'F' * 1000 + 214:
    case 'F' * 1000 + 216:
    case 'F' * 1000 + 217:
    case 'F' * 1000 + 229:
    case 'F' * 1000 + 232: return fixo(0);
    case 'F' * 1000 + 219: return campos(3);                   // non-fiscal receipt
    case 'F' * 1000 + 220: return fixo(25);                    // its item
    case 'F' * 1000 + 221: return fixo(3);
    case 'F' * 1000 + 223: return fixo(13);
    case 'F' * 1000 + 225:
    case 'F' * 1000 + 226:
    case 'F' * 1000 + 227:
    case 'F' * 1000 + 231:
    case 'F' * 1000 + 236: return campos(1);
    case 'F' * 1000 + 230: return fixo(2);                     // management report
    default: break;
  }
  f.livre = true;
  return f;
}

Leitura Decodificador::recebe(uint8_t byte, Comando *c) {
  if (buf_.empty() && byte != 0x1B && byte != 0x1C && byte != 0x1D) return Leitura::nada;
  buf_.push_back(static_cast<char>(byte));
  Comando cab;
  const size_t h = cabeca(buf_, &cab);
  if (h == 0 || buf_.size() <= h) return Leitura::nada;
  // The last byte stands for the check; the arguments are what lies between the head and it.
  const std::string argumentos = buf_.substr(h, buf_.size() - h - 1);
  const Forma f = forma_de(cab.inicio, cab.tipo, cab.numero, argumentos);
  const bool zero = xor_de(buf_) == 0;
  bool completa = false, excedeu = false;
  if (f.livre) {
    completa = zero;
  } else if (f.campos > 0) {
    const int n = conta_ff(argumentos);
    completa = n == f.campos && static_cast<uint8_t>(argumentos.back()) == 0xFF;
    excedeu = n > f.campos || (n == f.campos && !completa);
  } else if (f.fixo >= 0) {
    completa = static_cast<int>(argumentos.size()) == f.fixo;
    excedeu = static_cast<int>(argumentos.size()) > f.fixo;
  }
  if (completa && zero) {
    cab.bruto = buf_;
    cab.argumentos = argumentos;
    *c = cab;
    buf_.clear();
    return Leitura::quadro;
  }
  if ((completa && !zero) || excedeu || buf_.size() >= kMaxQuadro) {
    buf_.clear();
    return Leitura::invalido;
  }
  return Leitura::nada;
}

std::string quadro(int tipo, int numero, const std::string &argumentos) {
  std::string q(1, static_cast<char>(inicio_de(tipo)));
  if (tipo != 0) q.push_back(static_cast<char>(tipo));
  if (numero != 0) q.push_back(static_cast<char>(numero));
  q += argumentos;
  q.push_back(static_cast<char>(xor_de(q)));
  return q;
}

std::string resposta(uint8_t inicio, const std::string &corpo) {
  std::string r = ":" + corpo + "\r";
  if (inicio != 0x1B) r.push_back(static_cast<char>(xor_de(r)));
  return r;
}

}  // namespace daruma
}  // namespace simecf
