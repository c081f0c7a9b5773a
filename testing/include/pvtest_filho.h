// Tests that need another loader path (a vendor library missing, or a copy lacking a function): one test of the
// same program run again in a child process with that path and a marker in its environment.
#ifndef PVTEST_FILHO_H
#define PVTEST_FILHO_H

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace pvtest {

constexpr const char kMarcaFilho[] = "PVTEST_FILHO";

inline bool no_filho() { return std::getenv(kMarcaFilho) != nullptr; }

// Runs the test (a gtest filter) of this program in a child whose loader path is caminho; its exit status, -1
// when it could not run. Under the emulator the settings go to the emulated program.
inline int roda_filho(const std::string &teste, const std::string &caminho) {
  std::vector<std::string> args;
  const char *emulador = std::getenv("PV_EMULATOR");
  if (emulador != nullptr && emulador[0] != '\0') {
    std::istringstream partes(emulador);
    for (std::string p; partes >> p;) args.push_back(p);
    args.push_back("-E");
    args.push_back("LD_LIBRARY_PATH=" + caminho);
    args.push_back("-E");
    args.push_back(std::string(kMarcaFilho) + "=1");
  }
  args.push_back(program_invocation_name);
  args.push_back("--gtest_filter=" + teste);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("LD_LIBRARY_PATH", caminho.c_str(), 1);
    setenv(kMarcaFilho, "1", 1);
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
