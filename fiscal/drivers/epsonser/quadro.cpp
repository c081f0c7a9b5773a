// The Epson frames: escaped fields, the check digits, the answer receiver and the field reads.
#include "quadro.h"

#include <cstring>

namespace epsonser {

// The range 0x1A to 0x1F takes in ESC (0x1B) and FS (0x1C), so a data byte that equals the escape
// or the separator always travels behind an ESC.
bool precisa_escape(uint8_t byte) { return byte == STX || byte == ETX || (byte >= 0x1A && byte <= 0x1F); }

// Sizes the field before writing anything, so a refusal with 9 leaves the message untouched; for
// example, the field {0x41, 0x1C} counts 3 escaped bytes, and with its FS it takes 4.
int Mensagem::acrescenta(const uint8_t *campo, int n) {
  int escapado = n;
  for (int i = 0; i < n; ++i) {
    if (precisa_escape(campo[i])) ++escapado;
  }
  // The field's separator needs its place as well.
  if (tamanho + escapado > kTamQuadro - 1 || bytes_campos + n > kMaxBytesCampos) return 9;
  // Stays 2 while the field is being written and returns to 1 only after its FS; enquadra drops
  // the last byte only in state 1.
  estado = 2;
  for (int i = 0; i < n; ++i) {
    if (precisa_escape(campo[i])) bytes[tamanho++] = ESC;
    bytes[tamanho++] = campo[i];
  }
  bytes[tamanho++] = FS;
  bytes_campos += n;
  estado = 1;
  return 0;
}

uint16_t soma(const uint8_t *bytes, int n) {
  uint16_t s = 0;
  // The cast wraps the sum modulo 65536, so a long frame never overflows it.
  for (int i = 0; i < n; ++i) s = static_cast<uint16_t>(s + bytes[i]);
  return s;
}

int enquadra(const Mensagem &m, uint8_t sequencia, uint8_t *quadro, int *tamanho) {
  int n = m.tamanho;
  if (m.estado == 1 && n > 0) --n;  // the separator after the last field
  // The frame is STX, the sequence byte, n message bytes, ETX and four digits, n + 7 in all, so
  // the second test limits n to 4089.
  if (n + 3 > kTamQuadro - 1 || n + 3 + 4 > kTamQuadro) return 9;
  quadro[0] = STX;
  quadro[1] = sequencia;
  std::memcpy(quadro + 2, m.bytes, static_cast<size_t>(n));
  quadro[n + 2] = ETX;
  const uint16_t s = soma(quadro, n + 3);
  static const char kHexa[] = "0123456789ABCDEF";
  // Writes the most significant nibble first in uppercase hex; for example, s = 0x01A5 gives '0',
  // '1', 'A', '5'.
  for (int i = 0; i < 4; ++i) quadro[n + 3 + i] = static_cast<uint8_t>(kHexa[(s >> (12 - 4 * i)) & 0x0F]);
  *tamanho = n + 7;
  return 0;
}

void Receptor::inicia() {
  estado_ = ESPERA_ACK;
  indice_ = 0;
  inicio_ = 0;
  soma_ = 0;
  digitos_ = 0;
  escapado_ = false;
}

Receptor::Evento Receptor::recebe(uint8_t byte) {
  // A full buffer gives LONGO and restarts the index at 0, but the state is left as it was.
  if (indice_ >= kTamQuadro) {
    indice_ = 0;
    return LONGO;
  }
  buf_[indice_++] = byte;
  switch (estado_) {
    case ESPERA_ACK:
      if (byte != ACK) return INESPERADO;
      estado_ = ESPERA_STX;
      // The ACK is not kept: the STX that follows lands in buf_[0], so inicio_ becomes 1, the
      // index of the sequence byte.
      indice_ = 0;
      return ACK_RECEBIDO;
    case ESPERA_STX:
      if (byte != STX) return INESPERADO;
      estado_ = NO_QUADRO;
      inicio_ = indice_;
      soma_ = STX;
      escapado_ = false;
      return NADA;
    case NO_QUADRO:
      soma_ = static_cast<uint16_t>(soma_ + byte);
      // A byte behind an ESC is data, whatever it is: an escaped ESC does not hide the separator after it.
      if (escapado_) {
        escapado_ = false;
      } else if (byte == ESC) {
        escapado_ = true;
      } else if (byte == ETX) {
        digitos_ = 0;
        estado_ = DIGITOS;
      }
      return NADA;
    case DIGITOS: {
      guardados_[digitos_++] = byte;
      if (digitos_ < 4) return NADA;
      uint16_t v = 0;
      // Each stored digit adds one nibble: '0' to '9' subtract '0', and other bytes subtract 55,
      // which maps 'A' to 10. For example, "01A5" gives 0x01A5.
      for (uint8_t d : guardados_) v = static_cast<uint16_t>((v << 4) + (d >= '0' && d <= '9' ? d - '0' : d - 55));
      recebida_ = v;
      calculada_ = soma_;
      soma_ = 0;
      if (v != calculada_) return SOMA_ERRADA;
      // Any sequence byte other than 0x80 ends the answer. An intermediate frame is dropped, and
      // the receiver waits for the next STX with no new ACK.
      if (buf_[inicio_] != kSeqIntermediaria) {
        // The held length includes the four check digits; the zero byte after them needs the
        // buffer's extra byte.
        tamanho_ = indice_;
        buf_[tamanho_] = 0;
        // inicio_ is kept, so the field reads still find the frame until esquece clears it.
        estado_ = ESPERA_ACK;
        return FINAL;
      }
      estado_ = ESPERA_STX;
      indice_ = 0;
      inicio_ = 0;
      return INTERMEDIARIA;
    }
    default:
      return ESTADO_INVALIDO;
  }
}

namespace {

// The end of the fields: the four check digits are never searched.
int fim_dos_campos(int n) { return n >= 4 ? n - 4 : 0; }

}  // namespace

int conta_campos(const uint8_t *q, int n, int inicio) {
  if (inicio <= 0 || q == nullptr) return 0;
  int campos = 0;
  bool escapado = false;
  // Starts after the sequence byte. The ETX closes the last field, so a frame with a sequence
  // byte, "AB", FS, "C", ETX and its digits counts 2 fields.
  for (int i = inicio + 1; i < fim_dos_campos(n); ++i) {
    if (escapado) {
      escapado = false;
    } else if (q[i] == ESC) {
      escapado = true;
    } else if (q[i] == FS || q[i] == ETX) {
      ++campos;
    }
  }
  return campos;
}

int pega_campo(const uint8_t *q, int n, int inicio, int campo, uint8_t *saida, int capacidade, int *tamanho) {
  if (saida == nullptr || tamanho == nullptr) return 14;
  *tamanho = 0;
  saida[0] = 0;
  if (campo < 1 || campo > conta_campos(q, n, inicio)) return 11;
  const int fim = fim_dos_campos(n);
  int i = inicio + 1;
  bool escapado = false;
  // Passes campo − 1 separators and leaves i on the first byte of the wanted field.
  for (int k = 1; k < campo; ++i) {
    if (i >= fim) return 12;
    if (escapado) {
      escapado = false;
    } else if (q[i] == ESC) {
      escapado = true;
    } else if (q[i] == FS || q[i] == ETX) {
      ++k;
    }
  }
  int m = 0;
  for (escapado = false; i < fim; ++i) {
    const uint8_t b = q[i];
    if (!escapado && b == ESC) {
      escapado = true;
      continue;
    }
    if (!escapado && (b == FS || b == ETX)) break;
    escapado = false;
    // Keeps one place free for the closing zero byte.
    if (m + 1 >= capacidade) {
      saida[0] = 0;
      return 13;
    }
    saida[m++] = b;
  }
  saida[m] = 0;
  *tamanho = m;
  return 0;
}

}  // namespace epsonser
