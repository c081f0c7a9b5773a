// An ESC/POS receipt printer's interpreter over the paper model: the bytes a printer receives become lines with
// their print mode (font, expanded), line spacing and alignment, feeds, cuts, drawer pulses, and barcodes and QR
// codes decoded with their settings; the real-time status queries are answered from the paper and drawer
// sensors. Any byte it does not know is an error. The serial printer simulator feeds it what comes down the
// port; a simulated vendor library may feed it the bytes its calls stand for.
//
// On the paper (pvpapel.h), a text piece's style is the print mode byte of ESC ! (1 font B, 32 double width)
// and its spacing that of ESC 3; the graphics read:
//   "#gaveta m=<pin> t1=<on> t2=<off>"
//   "#codbar <kind> w=<width> h=<height> hri=<text position> f=<text font>: <data>"   (CODE 128 data: the code
//                                                                                   set, then the characters)
//   "#qrcode modelo=<m> modulo=<size> nivel=<L|M|Q|H>[ x=<position>]: <data>"
//   "#codbar-perto <EAN13|ITF|CODE128> h=<height>[ w=<width>]: <data>"             (ESC | and ESC ( B forms)
#ifndef PVESCPOS_H
#define PVESCPOS_H

#include <string>
#include <string_view>
#include <vector>

#include "pvpapel.h"

namespace pvpapel {

class EscPos {
 public:
  enum class Rolo { kPresente, kPoucoPapel, kSemPapel };

  // A printed text line: its characters in ISO-8859-1, its print mode and spacing, its alignment.
  struct Linha {
    std::string texto;
    int modo;
    int espacamento;  // -1 before any ESC 3
    bool centro;
  };

  explicit EscPos(Papel &papel) : papel_(papel) {}

  // Takes what came down the line (commands may be split anywhere); returns the answer bytes of the status
  // queries among them (none while silent).
  std::string recebe(std::string_view bytes);
  // The printer switched on again: settings, counts and errors cleared (the paper is the caller's).
  void reinicia();

  // Sensors and behaviour.
  void rolo(Rolo r) { e_.rolo = r; }
  void pino_gaveta(bool alto) { e_.pino_gaveta = alto; }
  void silencioso(bool sim) { e_.silencioso = sim; }

  // What it saw.
  const std::vector<Linha> &linhas() const { return e_.linhas; }
  int inicializacoes() const { return e_.inicializacoes; }
  int tabela_caracteres() const { return e_.tabela; }
  int pulsos_gaveta() const { return e_.pulsos; }
  int cortes() const { return e_.cortes; }
  int consultas() const { return e_.consultas; }
  // Unknown or malformed bytes, as "offset: what".
  const std::vector<std::string> &erros() const { return e_.erros; }
  // Bytes held for a command not yet complete.
  size_t pendentes() const { return e_.pendente.size(); }

 private:
  // Interprets one command at the start of b; the bytes it took (0: incomplete).
  size_t comando(const std::string &b, std::string &resposta);
  size_t esc(const std::string &b, std::string &resposta);
  size_t gs(const std::string &b);
  size_t codigo_de_barras(const std::string &b);
  size_t qrcode(const std::string &b);
  size_t codbar_perto(const std::string &b);
  void texto(unsigned char c);
  void fim_de_linha();
  void erro(const std::string &o);

  Papel &papel_;
  // Everything a printer switched on again starts from.
  struct Estado {
    std::string pendente;
    size_t lidos = 0;  // bytes taken so far, for the error offsets
    std::string linha;
    int linha_modo = 0;    // the mode of the line's first character
    std::string trecho;    // the piece of the line in one mode and spacing, not yet on the paper
    int trecho_modo = 0;
    int trecho_espacamento = -1;
    // Settings.
    int modo = 0;
    int espacamento = -1;
    bool centro = false;
    int tabela = 0;
    int largura_codbar = 3;
    int altura_codbar = 162;
    int hri = 0;
    int fonte_hri = 0;
    int qr_modelo = 2;
    int qr_modulo = 3;
    char qr_nivel = 'L';
    std::string qr_dados;
    int posicao = -1;
    // Sensors.
    Rolo rolo = Rolo::kPresente;
    bool pino_gaveta = true;
    bool silencioso = false;
    // Counts.
    std::vector<Linha> linhas;
    int inicializacoes = 0;
    int pulsos = 0;
    int cortes = 0;
    int consultas = 0;
    std::vector<std::string> erros;
  };
  Estado e_;
};

// A byte of code page 850 (ESC t 2) as ISO-8859-1; '?' for the drawing characters that have none.
unsigned char cp850_para_latin1(unsigned char c);

}  // namespace pvpapel

#endif
