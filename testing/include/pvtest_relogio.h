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
  void avanca(int segundos = 1) {
    segundo_ += segundos;
    passados_ += segundos;
    marca();
  }
  // Seconds moved on since the start.
  int passados() const { return passados_; }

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
      std::fprintf(f, "%s\n", texto);
      std::fclose(f);
      std::rename("faketime.rc.novo", "faketime.rc");
    }
  }

  int ano_, mes_, dia_, hora_, minuto_, segundo_;
  int passados_ = 0;
};

}  // namespace pvtest

#endif
