// Tests' look at a dated log: the texts of the lines of the "*.ZL1" files of its folder (relative to the test's
// working folder), without the line prefix.
#ifndef PVTEST_LOG_H
#define PVTEST_LOG_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace pvtest {

// Every line of the folder's files (in name order) without its prefix (the time and the thread, each followed
// by a blank) and line end; empty lines left out.
inline std::vector<std::string> linhas_do_log(const std::string &pasta) {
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

}  // namespace pvtest

#endif  // PVTEST_LOG_H
