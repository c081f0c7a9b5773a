// Tests that need a second, fresh process: one case of their own program run again, or another program of the
// build, in a new process (under the emulator when the program runs under one), in the current folder, with
// settings of its own.
#ifndef PVTEST_PROCESSO_H
#define PVTEST_PROCESSO_H

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pvtest {

// The settings that reach the new process: its own (name, value) pairs, and the loader path to use instead of
// this process's (empty: the same).
struct ProcessoNovo {
  std::vector<std::pair<std::string, std::string>> ambiente;
  std::string caminho_bibliotecas;
};

// Runs a program of this build (its path and arguments) in a new process, under the emulator when this one runs
// under one, in the current folder, with the settings given; returns its exit status, or -1 when it could not
// run or did not end by itself. What it printed goes to this process's output, and to *saida when given.
inline int roda_programa(const std::vector<std::string> &programa, const ProcessoNovo &p = ProcessoNovo(),
                         std::string *saida = nullptr) {
  std::vector<std::pair<std::string, std::string>> ambiente = p.ambiente;
  const char *atual = std::getenv("LD_LIBRARY_PATH");
  ambiente.emplace_back("LD_LIBRARY_PATH", !p.caminho_bibliotecas.empty() ? p.caminho_bibliotecas
                                                                          : (atual != nullptr ? atual : ""));
  std::vector<std::string> args;
  const char *emulador = std::getenv("PV_EMULATOR");
  const bool emulado = emulador != nullptr && emulador[0] != '\0';
  if (emulado) {
    std::istringstream partes(emulador);
    for (std::string parte; partes >> parte;) args.push_back(parte);
    // The emulated program's own settings; the preloaded libraries are for it, not for the emulator.
    for (const char *nome : {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_NO_CACHE", "FAKETIME_DONT_FAKE_MONOTONIC"}) {
      if (const char *v = std::getenv(nome)) ambiente.emplace_back(nome, v);
    }
    for (const auto &a : ambiente) {
      args.push_back("-E");
      args.push_back(a.first + "=" + a.second);
    }
  }
  args.insert(args.end(), programa.begin(), programa.end());
  int canal[2];
  if (pipe(canal) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(canal[0]);
    close(canal[1]);
    return -1;
  }
  if (pid == 0) {
    close(canal[0]);
    dup2(canal[1], STDOUT_FILENO);
    dup2(canal[1], STDERR_FILENO);
    close(canal[1]);
    if (emulado) {
      unsetenv("LD_PRELOAD");
    } else {
      for (const auto &a : ambiente) setenv(a.first.c_str(), a.second.c_str(), 1);
    }
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(canal[1]);
  std::string lido;
  char buf[4096];
  for (ssize_t n; (n = read(canal[0], buf, sizeof buf)) != 0;) {
    if (n > 0) lido.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(canal[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::fwrite(lido.data(), 1, lido.size(), stdout);
  std::fflush(stdout);
  if (saida != nullptr) *saida = lido;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the case (its full name, "Suite.Caso") of this program in a new process that runs it directly (no fork per
// case, so the current folder is left as it is); returns its exit status, -1 when it could not run, or -2 when it
// ended well without having run exactly that one case.
inline int roda_caso(const std::string &caso, const ProcessoNovo &p = ProcessoNovo()) {
  ProcessoNovo novo = p;
  novo.ambiente.emplace_back("PV_TEST_FORK", "0");
  std::string saida;
  const int status = roda_programa({program_invocation_name, "--gtest_filter=" + caso}, novo, &saida);
  if (status == 0 && saida.find("[  PASSED  ] 1 test.") == std::string::npos) return -2;
  return status;
}

// True in a process started by roda_caso with the setting nome given.
inline bool em_processo_novo(const char *nome) { return std::getenv(nome) != nullptr; }

}  // namespace pvtest

#endif
