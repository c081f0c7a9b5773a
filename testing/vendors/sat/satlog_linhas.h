// Tests' look at the SAT log: the texts of the lines of today's file under "LGZSAT" in the working folder.
#ifndef SATLOG_LINHAS_H
#define SATLOG_LINHAS_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace sattest {

// Every line of the log's files (in name order) without its prefix (the time and the thread, each followed by
// a blank) and line end; empty lines left out.
inline std::vector<std::string> linhas_do_log(const std::string &pasta = "LGZSAT") {
  std::vector<std::string> nomes;
  if (DIR *d = opendir(pasta.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string nome = e->d_name;
      if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".ZL1") == 0) nomes.push_back(pasta + "/" + nome);
    }
    closedir(d);
  }
  std::sort(nomes.begin(), nomes.end());
  std::vector<std::string> linhas;
  for (const auto &nome : nomes) {
    std::ifstream in(nome, std::ios::binary);
    for (std::string l; std::getline(in, l);) {
      while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
      if (l.empty()) continue;
      size_t branco = l.find(' ');
      if (branco != std::string::npos) branco = l.find(' ', branco + 1);
      linhas.push_back(branco == std::string::npos ? l : l.substr(branco + 1));
    }
  }
  return linhas;
}

// The whole log as one text, lines joined by line feeds.
inline std::string texto_do_log(const std::string &pasta = "LGZSAT") {
  std::string t;
  for (const auto &l : linhas_do_log(pasta)) t += l + "\n";
  return t;
}

// Whether some line is exactly texto.
inline bool tem_linha(const std::string &texto) {
  const auto linhas = linhas_do_log();
  return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

// The lines, of those given, in the order the log holds them (each line matched exactly).
inline std::vector<std::string> em_ordem(const std::vector<std::string> &textos) {
  std::vector<std::string> achados;
  for (const auto &l : linhas_do_log())
    if (std::find(textos.begin(), textos.end(), l) != textos.end()) achados.push_back(l);
  return achados;
}

}  // namespace sattest

#endif
