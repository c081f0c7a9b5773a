// Tests' look at the SAT log: the texts of the lines of today's file under "LGZSAT" in the working folder.
#ifndef SATLOG_LINHAS_H
#define SATLOG_LINHAS_H

#include <algorithm>
#include <string>
#include <vector>

#include "pvtest_log.h"

namespace sattest {

// Every line of the log's files without its prefix and line end; empty lines left out.
inline std::vector<std::string> linhas_do_log(const std::string &pasta = "LGZSAT") {
  return pvtest::linhas_do_log(pasta);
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
