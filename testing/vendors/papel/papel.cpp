// The paper model of the simulated receipt printers.
#include "pvpapel.h"

namespace pvpapel {

namespace {

// Lists the fields that differ from the defaults, in the order style, position, spacing, centro:
// style 1, spacing 30, centred gives "[s=1,l=30,centro]"; all defaults give "".
std::string marcas(int estilo, int posicao, int espacamento, bool centro) {
  std::string m;
  auto junta = [&m](const std::string &item) { m += (m.empty() ? "" : ",") + item; };
  if (estilo != 0) junta("s=" + std::to_string(estilo));
  if (posicao != 0) junta("p=" + std::to_string(posicao));
  if (espacamento >= 0) junta("l=" + std::to_string(espacamento));
  if (centro) junta("centro");
  return m.empty() ? m : "[" + m + "]";
}

}  // namespace

// Joins the pending pieces, each with its own prefix; with none pending it adds an empty line,
// which is how feeds make blank lines.
void Papel::Folha::fecha_linha() {
  std::string linha;
  for (const Trecho &t : pendente) linha += marcas(t.estilo, t.posicao, t.espacamento, t.centro) + t.texto;
  linhas.push_back(linha);
  pendente.clear();
}

// Resets page mode, the page buffer, alignment and spacing as well as the paper.
void Papel::reinicia() { *this = Papel(); }

void Papel::texto(const std::string &texto, int estilo, int posicao) {
  // The piece keeps the alignment and spacing in effect now, so later changes leave it as it is.
  atual().pendente.push_back({texto, estilo, posicao, centro_, espacamento_});
}

void Papel::avanca(int n) {
  Folha &f = atual();
  // Every closing after the first finds nothing pending and adds a blank line.
  for (int i = 0; i < n; ++i) f.fecha_linha();
}

void Papel::fecha_linha() {
  Folha &f = atual();
  if (!f.pendente.empty()) f.fecha_linha();
}

void Papel::corta() {
  Folha &f = atual();
  if (!f.pendente.empty()) f.fecha_linha();
  f.linhas.push_back("#corte");
}

void Papel::centraliza(bool centro) { centro_ = centro; }

void Papel::grafico(const std::string &descricao, const std::string &dados) {
  Folha &f = atual();
  // A pending line is ended first so the graphic stands on its own line.
  if (!f.pendente.empty()) f.fecha_linha();
  f.linhas.push_back("#" + descricao + (centro_ ? " centro" : "") + (dados.empty() ? "" : ": " + dados));
}

void Papel::modo_pagina() {
  // Entering page mode while already in it keeps the page collected so far.
  if (!pagina_) pagina_folha_ = Folha();
  pagina_ = true;
}

void Papel::modo_padrao() {
  pagina_ = false;
  pagina_folha_ = Folha();
}

void Papel::area(int x, int y, int largura, int altura) {
  Folha &f = atual();
  if (!f.pendente.empty()) f.fecha_linha();
  f.linhas.push_back("#area " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(largura) + "," +
                     std::to_string(altura));
}

void Papel::imprime_pagina() {
  // Works on a copy, so the page's pending pieces stay in the buffer; the page always goes onto
  // the paper, framed by "#pagina" and "#fim da pagina".
  Folha pagina = pagina_folha_;
  if (!pagina.pendente.empty()) pagina.fecha_linha();
  if (!papel_.pendente.empty()) papel_.fecha_linha();
  papel_.linhas.push_back("#pagina");
  papel_.linhas.insert(papel_.linhas.end(), pagina.linhas.begin(), pagina.linhas.end());
  papel_.linhas.push_back("#fim da pagina");
}

void Papel::limpa_pagina() { pagina_folha_ = Folha(); }

std::string Papel::como_texto() const {
  std::string s;
  for (const std::string &l : papel_.linhas) s += l + "\n";
  return s;
}

std::vector<std::string> Papel::cortes() const {
  // Starts with one piece to hold what comes before the first cut; each "#corte" opens another, so
  // n cuts give n+1 pieces and a trailing cut leaves the last one empty.
  std::vector<std::string> pedacos(1);
  for (const std::string &l : papel_.linhas) {
    if (l == "#corte") {
      pedacos.emplace_back();
    } else {
      pedacos.back() += l + "\n";
    }
  }
  return pedacos;
}

}  // namespace pvpapel
