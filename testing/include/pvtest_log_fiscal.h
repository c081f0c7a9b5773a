// What a fiscal driver wrote to the fiscal-printer log, when the test pointed the log to its working folder
// (ECFLOG_path "."): the text of every log file there, or the driver's lines alone.
#ifndef PVTEST_LOG_FISCAL_H
#define PVTEST_LOG_FISCAL_H

#include <dirent.h>

#include <sstream>
#include <string>
#include <vector>

#include "pvfplog.h"
#include "pvtest_conteudo.h"

namespace pvtest {

inline std::string texto_do_log_fiscal() {
  ECFLOG_flush();
  std::string tudo;
  if (DIR *d = opendir(".")) {
    while (dirent *e = readdir(d)) {
      const std::string nome = e->d_name;
      if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".ZL1") == 0) tudo += conteudo(nome);
    }
    closedir(d);
  }
  return tudo;
}

// The driver's own lines, without the log's header, its opening and closing lines and each line's stamp (the
// time and process number before the text).
inline std::vector<std::string> linhas_do_log_fiscal() {
  std::vector<std::string> linhas;
  std::istringstream in(texto_do_log_fiscal());
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty() || l.compare(0, 3, "~$|") == 0 || l.find("ECFLOG") != std::string::npos) continue;
    const size_t primeiro = l.find(' ');
    const size_t segundo = primeiro == std::string::npos ? primeiro : l.find(' ', primeiro + 1);
    if (segundo != std::string::npos) linhas.push_back(l.substr(segundo + 1));
  }
  return linhas;
}

}  // namespace pvtest

#endif  // PVTEST_LOG_FISCAL_H
