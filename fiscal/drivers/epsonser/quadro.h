// The Epson frames as the driver builds and reads them: the message of escaped fields, the frame around it (STX,
// sequence, message, ETX, four hexadecimal check digits), the answer received byte by byte after its ACK, and the
// field reads of a held answer. Plain code over the caller's buffers, fuzzed on its own.
#ifndef EPSONSER_QUADRO_H
#define EPSONSER_QUADRO_H

#include <cstdint>

namespace epsonser {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t kSeqIntermediaria = 0x80;  // an answer that says the printer is still working

constexpr int kTamQuadro = 4096;       // a whole frame, STX to the last check digit
constexpr int kMaxBytesCampos = 2048;  // the fields of one message, unescaped

// The bytes that travel behind an ESC: 0x02, 0x03 and 0x1A to 0x1F.
bool precisa_escape(uint8_t byte);

// One message: its fields escaped and each followed by FS.
struct Mensagem {
  uint8_t bytes[kTamQuadro];
  int tamanho;        // escaped bytes, separators included
  int bytes_campos;   // unescaped field bytes
  int estado;         // 1: empty or a field just ended
  void limpa() {
    tamanho = 0;
    bytes_campos = 0;
    estado = 1;
  }
  // Appends one field: 0, or 9 (and the message unchanged) when it would pass 2048 field bytes or the buffer.
  int acrescenta(const uint8_t *campo, int n);
};

// The check of a frame: every byte from the STX to the ETX, escapes included, modulo 65536.
uint16_t soma(const uint8_t *bytes, int n);
// The frame of the message with that sequence number (its last FS dropped): 0, or 9 when it does not fit in
// kTamQuadro bytes. quadro holds kTamQuadro bytes.
int enquadra(const Mensagem &m, uint8_t sequencia, uint8_t *quadro, int *tamanho);

// The answer as it arrives: ACK, then a frame; an intermediate frame (sequence 0x80) is followed by another.
class Receptor {
 public:
  enum Estado : uint8_t { ESPERA_ACK = 0xF1, ESPERA_STX = 0xF2, NO_QUADRO = 0xF3, DIGITOS = 0xF4 };
  enum Evento {
    NADA,             // the byte was taken
    ACK_RECEBIDO,     // the printer took the command
    FINAL,            // a final answer with a good check is held
    INTERMEDIARIA,    // a good intermediate answer: another frame follows
    INESPERADO,       // a byte other than ACK or STX where one was due
    SOMA_ERRADA,      // the check digits do not match
    LONGO,            // no end within kTamQuadro bytes
    ESTADO_INVALIDO
  };

  // The buffer holds kTamQuadro + 1 bytes.
  explicit Receptor(uint8_t *buffer) : buf_(buffer) { inicia(); }
  // Waiting for the ACK of a command just sent; no answer held.
  void inicia();
  Evento recebe(uint8_t byte);

  int estado() const { return estado_; }
  int indice() const { return indice_; }
  // The held final answer: its bytes and length, and the index of its sequence byte (0 when none is held).
  const uint8_t *quadro() const { return buf_; }
  int tamanho() const { return tamanho_; }
  int inicio() const { return inicio_; }
  uint16_t soma_recebida() const { return recebida_; }
  uint16_t soma_calculada() const { return calculada_; }
  // Forgets the held answer (a command was sent).
  void esquece() { inicio_ = 0; }
  void estado_invalido() { estado_ = 0; }

 private:
  uint8_t *buf_;
  uint8_t estado_ = ESPERA_ACK;
  int indice_ = 0;
  int tamanho_ = 0;
  int inicio_ = 0;
  bool escapado_ = false;
  uint16_t soma_ = 0;
  uint16_t recebida_ = 0;
  uint16_t calculada_ = 0;
  int digitos_ = 0;
  uint8_t guardados_[4] = {};
};

// The fields of a held frame (q, n bytes, its sequence byte at inicio): separators are FS and ETX not taken as data
// behind an ESC, counted up to the check digits. 0 when no frame is held.
int conta_campos(const uint8_t *q, int n, int inicio);
// Field campo (from 1), unescaped, zero-ended, its length in *tamanho: 0; 11 field below 1 or above the count, or no
// frame held; 12 the frame ends first; 13 the field and its zero byte do not fit in capacidade; 14 null output. On
// failure the output is emptied (when given) and *tamanho is 0.
int pega_campo(const uint8_t *q, int n, int inicio, int campo, uint8_t *saida, int capacidade, int *tamanho);

}  // namespace epsonser

#endif
