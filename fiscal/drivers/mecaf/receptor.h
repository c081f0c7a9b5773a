// The Mecaf answer receiver: the frame from STX to ETX kept whole (at most 510 bytes), a new STX starting it again,
// the status frames of a busy printer (bit 7 of the third status byte) dropped while another command is answered.
// Plain code, fed any bytes; the link around it owns the port, the clock and the deadlines.
#ifndef MECAF_RECEPTOR_H
#define MECAF_RECEPTOR_H

#include <cstdint>
#include <string>

namespace mecaf {

class Receptor {
 public:
  static constexpr size_t kMaximo = 510;
  enum Evento {
    CONTINUA,   // taken; go on
    RECOMECO,   // an STX began a frame again (the deadline moves on)
    OCUPADO,    // a busy status frame was dropped (the deadline may be extended)
    COMPLETO    // a frame ended with ETX: quadro() holds it
  };
  explicit Receptor(bool comando_de_status) : status_(comando_de_status) {}
  Evento recebe(uint8_t byte);
  // A line error: the frame under way dropped; true when one was.
  bool descarta();
  const std::string &quadro() const { return quadro_; }

 private:
  bool status_;
  std::string quadro_;
};

// A hexadecimal digit of this printer ('0'..'9', 'A'..'F', 'a'..'f'; any other character 0), and a byte of two.
int hexa(char c);
int byte_hexa(const char *t);

}  // namespace mecaf

#endif
