// A clock for tests preloaded with libfaketime: it stands at a fixed local moment and moves on only by what the
// test asks, for example one second at every wait of the application's waiting hook, so that a library's waits
// of several seconds pass at once and can be counted.
#ifndef PVTEST_RELOGIO_H
#define PVTEST_RELOGIO_H

#include <cstdio>
#include <ctime>

namespace pvtest {

class RelogioFixo {
 public:
  // The moment as local date and time.
  RelogioFixo(int ano, int mes, int dia, int hora, int minuto, int segundo)
      : ano_(ano), mes_(mes), dia_(dia), hora_(hora), minuto_(minuto), segundo_(segundo) {
    marca();
  }
  void avanca(int segundos = 1) { avanca_ms(segundos * 1000LL); }
  // For the waits of a few milliseconds (pacing, tick counts).
  void avanca_ms(long long ms) {
    passados_ms_ += ms;
    milissegundo_ += ms;
    segundo_ += static_cast<int>(milissegundo_ / 1000);
    milissegundo_ %= 1000;
    marca();
  }
  // Whole seconds, and milliseconds, moved on since the start.
  int passados() const { return static_cast<int>(passados_ms_ / 1000); }
  long long passados_ms() const { return passados_ms_; }

 private:
  void marca() const {
    std::tm t{};
    t.tm_year = ano_ - 1900;
    t.tm_mon = mes_ - 1;
    t.tm_mday = dia_;
    t.tm_hour = hora_;
    t.tm_min = minuto_;
    t.tm_sec = segundo_;
    t.tm_isdst = -1;
    std::mktime(&t);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", &t);
    // Written aside and renamed into place: a thread reading the clock meanwhile (a simulated device's) never
    // finds the file empty or half written.
    if (std::FILE *f = std::fopen("faketime.rc.novo", "w")) {
      // Half a millisecond into the millisecond: the faked clock passes the fraction through a double, and a
      // reading rounded down then still lands on it.
      if (milissegundo_ != 0) std::fprintf(f, "%s.%03lld5\n", texto, milissegundo_);
      else std::fprintf(f, "%s\n", texto);
      std::fclose(f);
      std::rename("faketime.rc.novo", "faketime.rc");
    }
  }

  int ano_, mes_, dia_, hora_, minuto_, segundo_;
  long long milissegundo_ = 0;
  long long passados_ms_ = 0;
};

}  // namespace pvtest

#endif
