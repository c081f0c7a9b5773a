// The main of every test program: each test case runs in a process of its own, forked from this one before any
// test has run, so a case sees exactly the state a fresh process would (libraries that initialise on first call,
// a driver's in-memory block, a simulator's state) without the price of starting the program again for every case
// (under qemu-i386 that start is most of a small case's cost).
//
// Settings (environment):
//   PV_TEST_FORK=0          run every case in this one process, as a plain GoogleTest program does
//   PV_TEST_CASE_TIMEOUT=s  seconds a case may take before its process group is killed (default 120)
//   PV_TEST_SHARD=i/n       run only the cases whose position modulo n is i (a program split into n CTest tests)
//   PV_TEST_TIMES=file      append "program<TAB>case<TAB>wall ms<TAB>cpu ms" for each case
//   PV_TEST_VERBOSE=1       show the output of passing cases too
// Between cases the working folder the test runner made (PV_TEST_DIR, when it is the current folder) is emptied,
// so every case starts in a fresh folder with the real clock.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// GoogleTest's filter: positive patterns, then optionally '-' and negative ones, each separated by ':'.
bool casa_padrao(const char *padrao, const char *fim, const char *nome) {
  if (padrao == fim) return *nome == '\0';
  if (*padrao == '*') return casa_padrao(padrao + 1, fim, nome) || (*nome != '\0' && casa_padrao(padrao, fim, nome + 1));
  if (*nome == '\0') return false;
  return (*padrao == '?' || *padrao == *nome) && casa_padrao(padrao + 1, fim, nome + 1);
}

bool casa_lista(const std::string &lista, const std::string &nome) {
  size_t ini = 0;
  for (;;) {
    size_t fim = lista.find(':', ini);
    if (fim == std::string::npos) fim = lista.size();
    if (casa_padrao(lista.data() + ini, lista.data() + fim, nome.c_str())) return true;
    if (fim == lista.size()) return false;
    ini = fim + 1;
  }
}

bool passa_filtro(const std::string &filtro, const std::string &nome) {
  size_t traco = filtro.find('-');
  std::string positivos = filtro.substr(0, traco);
  if (positivos.empty()) positivos = "*";
  if (!casa_lista(positivos, nome)) return false;
  return traco == std::string::npos || !casa_lista(filtro.substr(traco + 1), nome);
}

struct Caso {
  std::string nome;
};

std::vector<Caso> casos_a_rodar() {
  const std::string filtro = GTEST_FLAG_GET(filter);
  const bool desativados = GTEST_FLAG_GET(also_run_disabled_tests);
  std::vector<Caso> casos;
  const testing::UnitTest &ut = *testing::UnitTest::GetInstance();
  for (int s = 0; s < ut.total_test_suite_count(); ++s) {
    const testing::TestSuite &suite = *ut.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo &info = *suite.GetTestInfo(t);
      std::string nome = std::string(info.test_suite_name()) + "." + info.name();
      bool desativado = std::strncmp(info.test_suite_name(), "DISABLED_", 9) == 0 ||
                        std::strncmp(info.name(), "DISABLED_", 9) == 0;
      if ((desativado && !desativados) || !passa_filtro(filtro, nome)) continue;
      casos.push_back({nome});
    }
  }
  return casos;
}

long ms_entre(const timespec &a, const timespec &b) {
  return (b.tv_sec - a.tv_sec) * 1000L + (b.tv_nsec - a.tv_nsec) / 1000000L;
}

// Removes what a case left in the runner's folder (only that folder, and only when it is where we stand).
void esvazia(const std::string &pasta) {
  DIR *d = opendir(pasta.c_str());
  if (d == nullptr) return;
  while (dirent *e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string caminho = pasta + "/" + e->d_name;
    struct stat st;
    if (lstat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      chmod(caminho.c_str(), 0700);
      esvazia(caminho);
      rmdir(caminho.c_str());
    } else {
      unlink(caminho.c_str());
    }
  }
  closedir(d);
}

std::string pasta_do_runner() {
  const char *dir = std::getenv("PV_TEST_DIR");
  char atual[4096];
  if (dir == nullptr || getcwd(atual, sizeof atual) == nullptr) return "";
  struct stat a, b;
  if (stat(dir, &a) != 0 || stat(atual, &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev) return "";
  return dir;
}

struct Resultado {
  bool passou = false;
  std::string motivo;
  std::string saida;
  long wall_ms = 0;
  long cpu_ms = 0;
};

[[noreturn]] void roda_no_filho(const std::string &nome, int saida) {
  setpgid(0, 0);
  dup2(saida, STDOUT_FILENO);
  dup2(saida, STDERR_FILENO);
  close(saida);
  GTEST_FLAG_SET(filter, nome);
  int rc = RUN_ALL_TESTS();
  if (rc == 0 && testing::UnitTest::GetInstance()->test_to_run_count() != 1) {
    std::fprintf(stderr, "pvtest: the case %s was not found by its own filter\n", nome.c_str());
    rc = 3;
  }
  std::fflush(nullptr);
  std::exit(rc);  // exit, not _exit: the leak checker runs at exit
}

Resultado roda(const std::string &nome, int limite_s) {
  Resultado r;
  int canal[2];
  if (pipe(canal) != 0) {
    r.motivo = std::string("pipe: ") + std::strerror(errno);
    return r;
  }
  std::fflush(nullptr);
  timespec ini, fim;
  clock_gettime(CLOCK_MONOTONIC, &ini);
  pid_t filho = fork();
  if (filho < 0) {
    r.motivo = std::string("fork: ") + std::strerror(errno);
    close(canal[0]);
    close(canal[1]);
    return r;
  }
  if (filho == 0) {
    close(canal[0]);
    roda_no_filho(nome, canal[1]);
  }
  setpgid(filho, filho);  // also here, so the group exists before we might kill it
  close(canal[1]);
  fcntl(canal[0], F_SETFL, O_NONBLOCK);

  int status = 0;
  rusage uso{};
  bool terminou = false, estourou = false;
  for (;;) {
    pollfd p{canal[0], POLLIN, 0};
    poll(&p, 1, 50);
    char buf[4096];
    ssize_t n;
    while ((n = read(canal[0], buf, sizeof buf)) > 0) r.saida.append(buf, static_cast<size_t>(n));
    if (!terminou && wait4(filho, &status, WNOHANG, &uso) == filho) terminou = true;
    // The case is over when its process has ended; what it started and left behind goes with its group.
    if (terminou) break;
    clock_gettime(CLOCK_MONOTONIC, &fim);
    if (ms_entre(ini, fim) > limite_s * 1000L) {
      estourou = true;
      kill(-filho, SIGKILL);
      wait4(filho, &status, 0, &uso);
      break;
    }
  }
  kill(-filho, SIGKILL);
  char buf[4096];
  ssize_t n;
  while ((n = read(canal[0], buf, sizeof buf)) > 0) r.saida.append(buf, static_cast<size_t>(n));
  close(canal[0]);
  clock_gettime(CLOCK_MONOTONIC, &fim);
  r.wall_ms = ms_entre(ini, fim);
  r.cpu_ms = (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000L + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000L;
  if (estourou) {
    r.motivo = "took more than " + std::to_string(limite_s) + " s";
  } else if (WIFSIGNALED(status)) {
    r.motivo = std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else if (WEXITSTATUS(status) != 0) {
    r.motivo = "exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    r.passou = true;
  }
  return r;
}

int inteiro_do_ambiente(const char *nome, int padrao) {
  const char *v = std::getenv(nome);
  return v != nullptr && *v != '\0' ? std::atoi(v) : padrao;
}

int roda_cada_caso_num_processo(const char *programa) {
  int limite_s = inteiro_do_ambiente("PV_TEST_CASE_TIMEOUT", 120);
  bool verboso = inteiro_do_ambiente("PV_TEST_VERBOSE", 0) != 0;
  int parte = 0, partes = 1;
  if (const char *shard = std::getenv("PV_TEST_SHARD")) {
    if (std::sscanf(shard, "%d/%d", &parte, &partes) != 2 || partes < 1 || parte < 0 || parte >= partes) {
      std::fprintf(stderr, "pvtest: PV_TEST_SHARD=%s is not i/n\n", shard);
      return 2;
    }
  }
  FILE *tempos = nullptr;
  if (const char *arq = std::getenv("PV_TEST_TIMES")) tempos = std::fopen(arq, "a");
  const char *base = std::strrchr(programa, '/');
  base = base != nullptr ? base + 1 : programa;
  const std::string pasta = pasta_do_runner();

  std::vector<Caso> casos = casos_a_rodar();
  std::vector<std::string> falhas;
  int rodados = 0;
  for (size_t i = 0; i < casos.size(); ++i) {
    if (static_cast<int>(i % static_cast<size_t>(partes)) != parte) continue;
    ++rodados;
    if (!pasta.empty()) esvazia(pasta);
    Resultado r = roda(casos[i].nome, limite_s);
    if (!r.passou || verboso) std::fwrite(r.saida.data(), 1, r.saida.size(), stdout);
    if (r.passou) {
      std::printf("[       OK ] %s (%ld ms)\n", casos[i].nome.c_str(), r.wall_ms);
    } else {
      std::printf("[  FAILED  ] %s: %s (%ld ms)\n", casos[i].nome.c_str(), r.motivo.c_str(), r.wall_ms);
      falhas.push_back(casos[i].nome);
    }
    std::fflush(stdout);
    if (tempos != nullptr) {
      std::fprintf(tempos, "%s\t%s\t%ld\t%ld\n", base, casos[i].nome.c_str(), r.wall_ms, r.cpu_ms);
      std::fflush(tempos);
    }
  }
  if (!pasta.empty()) esvazia(pasta);
  if (tempos != nullptr) std::fclose(tempos);
  std::printf("[==========] %d cases ran, each in a process of its own.\n", rodados);
  std::printf("[  PASSED  ] %d cases.\n", rodados - static_cast<int>(falhas.size()));
  for (const std::string &f : falhas) std::printf("[  FAILED  ] %s\n", f.c_str());
  return falhas.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  // A preloaded faked clock names its shared state in the environment, and the first case process to exit removes
  // it: the programs a case starts make their own instead of failing to open it.
  unsetenv("FAKETIME_SHARED");
  testing::InitGoogleTest(&argc, argv);
  // Listing, and the run of a death test that GoogleTest starts again in a new process, stay plain.
  const bool simples = GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty();
  if (simples || inteiro_do_ambiente("PV_TEST_FORK", 1) == 0) return RUN_ALL_TESTS();
  return roda_cada_caso_num_processo(argv[0]);
}
