// The paper of a simulated receipt printer, shared by the simulated vendor libraries: text gathers on the
// current line until a feed, each piece keeping its style, position and alignment; cuts, barcodes, QR codes,
// images and SAT extracts take lines of their own, in order; page mode collects a page until it is printed.
//
// The paper reads as text, one line per printed line ("\n" after each):
//   a text line     its pieces, each preceded by "[s=<style>,p=<position>,l=<spacing>,centro]" when any is not
//                   the default (style 0, position 0, no spacing given, left-aligned); a blank line is empty
//   a cut           "#corte"
//   anything else   "#" and the vendor layer's description (for example "#qrcode tamanho=4 nivel=2 centro: ABC")
//   a page          "#pagina", its lines (an area set inside it shows as "#area x,y,largura,altura"),
//                   "#fim da pagina"
#ifndef PVPAPEL_H
#define PVPAPEL_H

#include <string>
#include <vector>

namespace pvpapel {

class Papel {
 public:
  // Blank paper, standard mode, left-aligned.
  void reinicia();

  // A piece of text on the current line.
  void texto(const std::string &texto, int estilo, int posicao);
  // Ends the current line, which counts as the first of n; with nothing on it, n blank lines (n <= 0: none).
  void avanca(int n);
  // Ends the current line when anything is on it.
  void fecha_linha();
  // Ends the current line and cuts.
  void corta();
  // Alignment of what comes next (text and graphics).
  void centraliza(bool centro);
  // The line spacing of the text that comes next, shown with each piece (negative: none shown).
  void espacamento(int pontos) { espacamento_ = pontos; }
  bool centralizado() const { return centro_; }
  // A graphic element on a line of its own: "#", its description, " centro" when centred, then ": " and its
  // data when it has any.
  void grafico(const std::string &descricao, const std::string &dados = std::string());

  // Page mode.
  void modo_pagina();
  void modo_padrao();  // leaves page mode; what was not printed is dropped
  bool em_modo_pagina() const { return pagina_; }
  void area(int x, int y, int largura, int altura);
  void imprime_pagina();  // the page so far onto the paper (it stays in the buffer)
  void limpa_pagina();

  // The paper as text, and the text between cuts (the last piece: after the last cut, possibly empty).
  std::string como_texto() const;
  std::vector<std::string> cortes() const;

 private:
  struct Trecho {
    std::string texto;
    int estilo;
    int posicao;
    bool centro;
    int espacamento;
  };
  struct Folha {
    std::vector<std::string> linhas;
    std::vector<Trecho> pendente;
    void fecha_linha();
  };
  Folha &atual() { return pagina_ ? pagina_folha_ : papel_; }

  Folha papel_;
  Folha pagina_folha_;
  bool pagina_ = false;
  bool centro_ = false;
  int espacamento_ = -1;
};

}  // namespace pvpapel

#endif
