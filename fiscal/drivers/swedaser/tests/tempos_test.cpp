// The Sweda link's timings on the faked clock, seen through the bench's record of the driver's writes: the frame
// paced in chunks, the wait while DSR is off before a chunk, and the drain of a transmit queue the line holds.
#include <ctime>
#include <string>
#include <vector>

#include "swedaser_teste.h"

namespace swedasertest {
namespace {

// The faked clock moves passo_ms at each wait of the application's hook, once the printer has nothing left to do
// (whatever the driver still holds in its transmit queue).
class Tempos : public Sweda {
 protected:
  void SetUp() override {
    Sweda::SetUp();
    app_->ao_esperar([this] {
      if (ao_esperar_) ao_esperar_();
      if (sim_->ocioso(1000)) relogio_->avanca_ms(passo_ms_);
    });
    // The port set up and the printer identified before the case.
    pronto();
  }
  void TearDown() override {
    ECFSW_flags = 0;
    Sweda::TearDown();
  }

  static long long agora_ms() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  // The moment, in ms from desde, at which each byte the driver sent left for the port.
  std::vector<long long> momentos(long long desde) {
    std::vector<long long> v;
    for (const pvbancada::Dispositivo::Escrita &e : sim().dispositivo().escritas()) {
      for (uint32_t i = 0; i < e.bytes; ++i) v.push_back(e.us / 1000 - desde);
    }
    return v;
  }

  // How often the driver's log holds texto so far.
  static int no_log(const std::string &texto) {
    const std::string log = pvtest::texto_do_log_fiscal();
    int n = 0;
    for (size_t i = log.find(texto); i != std::string::npos; i = log.find(texto, i + 1)) ++n;
    return n;
  }

  long long passo_ms_ = 1;
};

// With bit 7 of the flags the frame goes in chunks of 40 bytes, (40 + 3) / 2 = 21 ms apart; a printer that holds
// DSR off before a chunk is looked at again every 100 ms.
TEST_F(Tempos, QuadroEmPedacosCompassados) {
  struct Caso {
    int argumentos;       // frame: 5 bytes more
    int64_t dsr_baixo_ms; // DSR off for this long as the command starts
    long long primeiro_ms;
  } casos[] = {
      {95, 0, 0}, {36, 0, 0}, {35, 0, 0}, {95, 250, 300}, {95, 50, 100},
  };
  for (const Caso &c : casos) {
    ECFSW_flags = 0x80;
    sim().dispositivo().esquece_escritas();
    if (c.dsr_baixo_ms > 0) sim().ocupa(c.dsr_baixo_ms);
    const long long inicio = agora_ms();
    ECFSW_exec_argum(57, std::string(static_cast<size_t>(c.argumentos), 'A').c_str());
    const std::vector<long long> m = momentos(inicio);
    const size_t tamanho = static_cast<size_t>(c.argumentos) + 5;
    ASSERT_EQ(m.size(), tamanho) << c.argumentos;
    for (size_t k = 0; k < tamanho; ++k) {
      EXPECT_EQ(m[k], c.primeiro_ms + 21 * static_cast<long long>(k / 40)) << c.argumentos << " byte " << k;
    }
    // Without the flag the frame leaves at once.
    ECFSW_flags = 0;
    sim().dispositivo().esquece_escritas();
    const long long depois = agora_ms();
    ECFSW_exec_argum(57, std::string(static_cast<size_t>(c.argumentos), 'A').c_str());
    for (long long t : momentos(depois)) EXPECT_EQ(t, 0) << c.argumentos;
  }
}

// The frame queued but held by the line: after 5 s of DSR on the exchange ends with 37 and the port is set up
// again next time; each 5 s with DSR seen off gives 5 s more.
TEST_F(Tempos, EsvaziamentoDaFilaRetida) {
  passo_ms_ = 100;
  struct Caso {
    int64_t dsr_baixo_ms;  // DSR off for this long from the first wait of the drain
    long long solta_ms;    // the line lets the queue go at this moment (-1: never)
    int resultado;
    long long min_ms, max_ms;
  } casos[] = {
      {0, -1, 37, 5000, 6000},
      {7000, -1, 37, 17000, 18000},  // windows end at the 6th, 12th and 18th second
      {7000, 8000, 0, 8000, 9000},
  };
  for (const Caso &c : casos) {
    sim().dispositivo().retem(true);
    bool ocupou = false;
    long long inicio = 0;
    ao_esperar_ = [&] {
      if (!ocupou && c.dsr_baixo_ms > 0) sim().ocupa(c.dsr_baixo_ms);
      ocupou = true;
      if (c.solta_ms >= 0 && relogio_->passados_ms() - inicio >= c.solta_ms) sim().dispositivo().retem(false);
    };
    const int tempos_esgotados = no_log("Timeout esvaz bufTX");
    const int ajustes = no_log("P1 cfg");
    inicio = relogio_->passados_ms();
    EXPECT_EQ(ECFSW_exec(23), c.resultado) << c.dsr_baixo_ms;
    const long long passados = relogio_->passados_ms() - inicio;
    EXPECT_GT(passados, c.min_ms) << c.dsr_baixo_ms;
    EXPECT_LE(passados, c.max_ms) << c.dsr_baixo_ms;
    ao_esperar_ = nullptr;
    sim().dispositivo().retem(false);
    EXPECT_EQ(no_log("Timeout esvaz bufTX"), tempos_esgotados + (c.resultado == 37 ? 1 : 0)) << c.dsr_baixo_ms;
    // After a drain time-out the next exchange sets the port up again.
    ASSERT_EQ(ECFSW_exec(23), 0);
    EXPECT_EQ(no_log("P1 cfg"), ajustes + (c.resultado == 37 ? 1 : 0)) << c.dsr_baixo_ms;
  }
}

}  // namespace
}  // namespace swedasertest
