// A faked clock for tests preloaded with libfaketime (see testing/run-test): a fixed local moment written to the
// test folder's "faketime.rc", moved on only when the test says so (at each wait of the code under test, for
// instance), so that waits of minutes pass at once.
#ifndef PVTEST_RELOGIO_H
#define PVTEST_RELOGIO_H

#include <cstdio>
#include <ctime>

namespace pvtest {

class RelogioDeTeste {
 public:
  RelogioDeTeste(int ano, int mes, int dia, int hora, int minuto) : inicio_{} {
    inicio_.tm_year = ano - 1900;
    inicio_.tm_mon = mes - 1;
    inicio_.tm_mday = dia;
    inicio_.tm_hour = hora;
    inicio_.tm_min = minuto;
    marca();
  }
  ~RelogioDeTeste() { std::remove("faketime.rc"); }
  RelogioDeTeste(const RelogioDeTeste &) = delete;
  RelogioDeTeste &operator=(const RelogioDeTeste &) = delete;

  void avanca(int segundos = 1) {
    segundos_ += segundos;
    marca();
  }
  // Seconds moved on since the start.
  int segundos() const { return segundos_; }

 private:
  void marca() {
    std::tm t = inicio_;
    t.tm_sec += segundos_;
    t.tm_isdst = -1;
    std::mktime(&t);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", &t);
    if (std::FILE *f = std::fopen("faketime.rc", "w")) {
      std::fprintf(f, "%s\n", texto);
      std::fclose(f);
    }
  }

  std::tm inicio_;
  int segundos_ = 0;
};

}  // namespace pvtest

#endif  // PVTEST_RELOGIO_H
