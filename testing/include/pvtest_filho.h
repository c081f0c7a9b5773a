// Runs one test of the running program again in a child process whose loader path is another one (for what a
// library does when a file it loads by name is missing, or is another build). The child sees PVTEST_FILHO set.
#ifndef PVTEST_FILHO_H
#define PVTEST_FILHO_H

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pvtest_processo.h"

namespace pvtest {

inline bool no_filho() { return em_processo_novo("PVTEST_FILHO"); }

// The child's exit status (-1 when it could not run, -2 when it did not run that one case).
inline int roda_filho(const std::string &teste, const std::string &caminho) {
  return roda_caso(teste, ProcessoNovo{{{"PVTEST_FILHO", "1"}}, caminho});
}

// The loader path of the test run with the stand-ins' folder replaced by the given folders (":"-separated;
// empty: none of the stand-ins).
inline std::string caminho_sem_stand_ins(const std::string &pastas) {
  const char *lib = std::getenv("PV_LIB_DIR");
  std::string c = pastas;
  if (lib != nullptr) c += (c.empty() ? "" : ":") + std::string(lib);
  return c;
}

// A folder in the test's working folder holding links to every stand-in but the one named; "" on failure.
inline std::string stand_ins_sem(const std::string &biblioteca) {
  const std::string pasta = std::string(std::getenv("PV_TEST_DIR")) + "/sem_" + biblioteca;
  const std::string origem = std::getenv("PV_STAND_IN_DIR");
  if (mkdir(pasta.c_str(), 0777) != 0) return "";
  DIR *d = opendir(origem.c_str());
  if (d == nullptr) return "";
  while (dirent *e = readdir(d)) {
    const std::string nome = e->d_name;
    if (nome == "." || nome == ".." || nome == biblioteca) continue;
    if (symlink((origem + "/" + nome).c_str(), (pasta + "/" + nome).c_str()) != 0) {
      closedir(d);
      return "";
    }
  }
  closedir(d);
  return pasta;
}

}  // namespace pvtest

#endif  // PVTEST_FILHO_H
