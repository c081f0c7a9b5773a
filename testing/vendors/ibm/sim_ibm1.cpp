// The IBM memory library: the download writes one binary file into "Arquivos Binarios" and each mirror one text
// file into "Arquivos TXT Espelho" (both below the current folder, which the driver creates), unless a test asked
// for another result or another number of files; every call journalled with its texts.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "ibmsim.h"

namespace {

struct Proxima {
  int resultado;
  int arquivos;
};

std::map<std::string, Proxima> &proximas() {
  static std::map<std::string, Proxima> mapa;
  return mapa;
}

std::string &diario() {
  static std::string texto;
  return texto;
}

void escreve(const std::string &caminho, const std::string &conteudo) {
  if (FILE *f = std::fopen(caminho.c_str(), "wb")) {
    std::fwrite(conteudo.data(), 1, conteudo.size(), f);
    std::fclose(f);
  }
}

int chamada(const char *funcao, const char *pasta, const char *nome, const std::string &argumentos) {
  Proxima p{0, 1};
  auto it = proximas().find(funcao);
  if (it != proximas().end()) {
    p = it->second;
    proximas().erase(it);
  }
  mkdir(pasta, 0777);
  for (int i = 0; i < p.arquivos; ++i) {
    const std::string arquivo = std::string(pasta) + "/" + nome + (i == 0 ? "" : "2") + ".TXT";
    escreve(arquivo, std::string(funcao) + "(" + argumentos + ")\n");
  }
  diario() += std::string(funcao) + "(" + argumentos + ")=" + std::to_string(p.resultado) + "\n";
  return p.resultado;
}

std::string texto(const char *t) { return t != nullptr ? std::string("\"") + t + "\"" : "null"; }

}  // namespace

extern "C" {

int DownloadMemorias(const char *tipo, const char *selecao, const char *primeiro, const char *ultimo) {
  return chamada("DownloadMemorias", "Arquivos Binarios", "MEMORIA",
                 texto(tipo) + "," + texto(selecao) + "," + texto(primeiro) + "," + texto(ultimo));
}

int GeraEspelhoLMF(const char *binario, const char *relatorio, const char *selecao, const char *primeiro,
                   const char *ultimo) {
  return chamada("GeraEspelhoLMF", "Arquivos TXT Espelho", "ESPELHO_MF",
                 texto(binario) + "," + texto(relatorio) + "," + texto(selecao) + "," + texto(primeiro) + "," +
                     texto(ultimo));
}

int GeraEspelhos(const char *binario, const char *selecao, const char *primeiro, const char *ultimo,
                 const char *referencia) {
  return chamada("GeraEspelhos", "Arquivos TXT Espelho", "ESPELHO_MFD",
                 texto(binario) + "," + texto(selecao) + "," + texto(primeiro) + "," + texto(ultimo) + "," +
                     texto(referencia));
}

void IBM1SIM_proxima(const char *funcao, int resultado, int arquivos) {
  proximas()[funcao != nullptr ? funcao : ""] = Proxima{resultado, arquivos};
}

void IBM1SIM_reinicia(void) {
  proximas().clear();
  diario().clear();
}

const char *IBM1SIM_diario(void) { return diario().c_str(); }

}  // extern "C"
