// Runs one test of the running program again in a child process whose loader path is another one (for what a
// library does when a file it loads by name is missing, or is another build). The child sees PVTEST_FILHO set.
#ifndef PVTEST_FILHO_H
#define PVTEST_FILHO_H

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace pvtest {

inline bool no_filho() { return std::getenv("PVTEST_FILHO") != nullptr; }

// The child's exit status (-1 when it could not run); under the emulator (PV_EMULATOR) the settings go to the
// emulated program.
inline int roda_filho(const std::string &teste, const std::string &caminho) {
  std::vector<std::string> args;
  const char *emulador = std::getenv("PV_EMULATOR");
  if (emulador != nullptr && emulador[0] != '\0') {
    std::istringstream partes(emulador);
    for (std::string p; partes >> p;) args.push_back(p);
    args.insert(args.end(), {"-E", "LD_LIBRARY_PATH=" + caminho, "-E", "PVTEST_FILHO=1"});
  }
  args.push_back(program_invocation_name);
  args.push_back("--gtest_filter=" + teste);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("LD_LIBRARY_PATH", caminho.c_str(), 1);
    setenv("PVTEST_FILHO", "1", 1);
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

// The loader path of the test run with the stand-ins' folder replaced by the given folders (":"-separated;
// empty: none of the stand-ins).
inline std::string caminho_sem_stand_ins(const std::string &pastas) {
  const char *lib = std::getenv("PV_LIB_DIR");
  std::string c = pastas;
  if (lib != nullptr) c += (c.empty() ? "" : ":") + std::string(lib);
  return c;
}

}  // namespace pvtest

#endif  // PVTEST_FILHO_H
