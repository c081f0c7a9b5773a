// What a fiscal driver wrote to the fiscal-printer log, when the test pointed the log to its working folder
// (ECFLOG_path "."): the text of every log file there.
#ifndef PVTEST_LOG_FISCAL_H
#define PVTEST_LOG_FISCAL_H

#include <dirent.h>

#include <string>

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

}  // namespace pvtest

#endif  // PVTEST_LOG_FISCAL_H
