// The spool simulator program of the tests.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "pvtest_conteudo.h"
#include "pvtest_spool.h"

namespace pvtest {

namespace {

// Numbers of the files the simulator and the program exchange; caminho turns each into a file
// name, and mostly a file's presence is the signal.
constexpr int kLinhas = 1;
constexpr int kPapel = 2;
constexpr int kGaveta = 5;
constexpr int kBloco = 7;
constexpr int kPronto = 9;
constexpr int kOcioso = 12;
constexpr int kPedido = 13;
constexpr int kFeito = 14;
constexpr int kFalhou = 15;

}  // namespace

std::string SimuladorSpool::caminho(int numero) const {
  char nome[16];
  std::snprintf(nome, sizeof nome, "Q91Q%04d.XXX", numero);
  // An empty diretorio_ leaves the name relative to the current working directory.
  return diretorio_.empty() ? nome : diretorio_ + "/" + nome;
}

bool SimuladorSpool::existe(int numero) const { return access(caminho(numero).c_str(), F_OK) == 0; }

void SimuladorSpool::cria(int numero) const { std::ofstream(caminho(numero)) << "\n"; }

void SimuladorSpool::remove(int numero) const { std::remove(caminho(numero).c_str()); }

void SimuladorSpool::aguarda() { cria(kOcioso); }

bool SimuladorSpool::atende() {
  if (!existe(kPedido)) return false;
  // In kMudo the request stays in place and nothing is answered, yet the call still reports that a
  // request was seen.
  if (modo_ == Modo::kMudo) return true;
  blocos_.push_back(conteudo(caminho(kBloco)));
  // The request is removed before the outcome and idle files are made, so the block has been read
  // and its request retired before those files appear.
  remove(kPedido);
  cria(modo_ == Modo::kFeito ? kFeito : kFalhou);
  cria(kOcioso);
  return true;
}

std::string SimuladorSpool::spool() const { return conteudo(caminho(kLinhas)); }

std::vector<std::string> SimuladorSpool::linhas() const {
  std::vector<std::string> v;
  const std::string s = spool();
  size_t inicio = 0;
  // Splits on CRLF: "a\r\nb" gives {"a", "b"}, and "a\r\n" gives only {"a"}, since an empty tail
  // is not kept.
  for (size_t fim; (fim = s.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
    v.push_back(s.substr(inicio, fim - inicio));
  }
  if (inicio < s.size()) v.push_back(s.substr(inicio));
  return v;
}

void SimuladorSpool::tira_papel() { remove(kPapel); }
void SimuladorSpool::poe_papel() { cria(kPapel); }
void SimuladorSpool::tira_pronto() { remove(kPronto); }
void SimuladorSpool::fecha_gaveta() { remove(kGaveta); }

void SimuladorSpool::enche_disco() {
  remove(kLinhas);
  // Writes through a link to /dev/full fail with ENOSPC; a failed symlink is only reported, and
  // libera_disco removes the link.
  if (symlink("/dev/full", caminho(kLinhas).c_str()) != 0) std::perror("symlink");
}

void SimuladorSpool::libera_disco() { remove(kLinhas); }

}  // namespace pvtest
