// Text rules of the Epson serial driver that work on the caller's bytes alone: the bank's row of the cheque layout
// file, read as it streams by, and one pass of the line filter. Fuzzed on their own.
#ifndef EPSONSER_TEXTOS_H
#define EPSONSER_TEXTOS_H

namespace epsonser {

// The row of a bank in "EPSBANCO.CFG": lines end at a carriage return or a line feed; blanks and '|' are left out
// and only the first 49 remaining characters count; the first line of 4 or more whose first four are the bank code
// is the row (a last line without its end is not read).
class LinhaDoBanco {
 public:
  explicit LinhaDoBanco(const char *codigo);  // four characters
  // One character of the file: true once the row is found (the rest need not be read).
  bool recebe(int caracter);
  const char *linha() const { return achou_ ? linha_ : nullptr; }

 private:
  char codigo_[5];
  char linha_[50];
  int n_ = 0;
  bool achou_ = false;
};

// One pass of the line filter over the first 60 characters of a line of 32 or more: a digit followed by more than
// 30 characters without digits, text glued to it on the left, gets a blank after it; the line keeps its length by
// closing up its first pair of blanks (or dropping its first character when that is a blank), else it grows by one.
// True when it changed the line (the buffer needs room for one more character).
bool parte_linha(char *texto);

}  // namespace epsonser

#endif
