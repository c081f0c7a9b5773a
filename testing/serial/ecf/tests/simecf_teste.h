// The simulator tests' host: the port opened as a program opens it (the bench maps it), frames written, answers
// read until complete or until the printer rests, the modem lines; and a fixture with the simulated KQV printer and
// a faked clock.
#ifndef SIMECF_TESTE_H
#define SIMECF_TESTE_H

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "kqv_quadro.h"
#include "pvbancada.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace simecftest {

class Host {
 public:
  // The port of the printer sim, opened as a program opens it (the bench maps it).
  explicit Host(simecf::Simulador &sim, const char *caminho = "/dev/ttyS0")
      : Host([&sim](int prazo_ms) { return sim.ocioso(prazo_ms); }, caminho) {}
  // The port of a printer in another process; repousa(prazo_ms) asks it whether it rests, as ocioso() does.
  Host(std::function<bool(int)> repousa, const char *caminho) : repousa_(std::move(repousa)) {
    fd_ = open(caminho, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ >= 0) {
      termios t{};
      tcgetattr(fd_, &t);
      cfmakeraw(&t);
      tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ~Host() {
    if (fd_ >= 0) close(fd_);
  }
  bool aberto() const { return fd_ >= 0; }

  void envia(const std::string &bytes) {
    size_t feito = 0;
    while (feito < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + feito, bytes.size() - feito);
      if (n > 0) feito += static_cast<size_t>(n);
      else poll(nullptr, 0, 1);
    }
  }

  // Every byte the printer sends until it rests: nothing left to send and nothing to do but wait for the host or
  // for the faked clock. "" when it sends nothing, so silence is told without waiting for a time to pass.
  std::string recebe() {
    return toma([](const std::string &) { return std::string::npos; });
  }

  // The bytes up to the end that fim finds in what came (fim gives the length up to and including it, npos while
  // there is none); what came after stays for the next read. All that came when the printer rests without that end.
  template <typename Fim>
  std::string toma(Fim fim) {
    // Only a printer that never rests reaches this.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(pvbancada::kSeguranca_ms);
    for (;;) {
      // Asked before the read: what the printer sent before it rested is readable now.
      const bool repousa = repousa_(50);
      le_o_que_ha();
      const size_t n = fim(lidos_);
      if (n != std::string::npos) return corta(n);
      if (repousa) return corta(lidos_.size());
      if (std::chrono::steady_clock::now() >= limite) {
        ADD_FAILURE() << "the printer never rested; it sent " << simecf::legivel(lidos_);
        return corta(lidos_.size());
      }
    }
  }

  // The next complete answer frame (bytes before it are kept in *antes), or "" when the printer rests without one.
  std::string resposta(std::string *antes = nullptr) {
    std::string bruto;
    const std::string r = toma([&bruto](const std::string &s) {
      simecf::kqv::Decodificador d;
      for (size_t i = 0; i < s.size(); ++i) {
        simecf::kqv::Comando c;
        if (d.recebe(static_cast<uint8_t>(s[i]), &c) == simecf::kqv::Leitura::quadro) {
          bruto = c.bruto;
          return i + 1;
        }
      }
      return std::string::npos;
    });
    if (antes != nullptr) *antes = r.substr(0, r.size() - bruto.size());
    return bruto;
  }

  std::string troca(const std::string &quadro) {
    envia(quadro);
    return resposta();
  }

  int linhas() const {
    int l = 0;
    ioctl(fd_, TIOCMGET, &l);
    return l;
  }

 private:
  // What the port holds now, without waiting (a read finds every byte the printer wrote before it began).
  void le_o_que_ha() {
    char b[512];
    for (ssize_t n; (n = read(fd_, b, sizeof b)) > 0;) lidos_.append(b, static_cast<size_t>(n));
  }
  std::string corta(size_t n) {
    const std::string r = lidos_.substr(0, n);
    lidos_.erase(0, n);
    return r;
  }

  std::function<bool(int)> repousa_;
  int fd_ = -1;
  std::string lidos_;  // read from the port, not taken yet
};

// A KQV command frame as our driver builds it.
inline std::string quadro(int sequencia, const std::string &nome, const std::string &argumentos = "") {
  char s[8];
  std::snprintf(s, sizeof s, "%03d", sequencia);
  const std::string corpo = std::string("{") + s + ";" + nome + ";" + argumentos;
  char t[8];
  std::snprintf(t, sizeof t, "%04u", static_cast<unsigned>(corpo.size()));
  return corpo + ";" + t + "}";
}

// The answer's code (positions 5 on, up to ";").
inline int codigo(const std::string &resposta) {
  if (resposta.size() < 7) return -1;
  return std::atoi(resposta.substr(5, resposta.find(';', 5) - 5).c_str());
}

class Kqv : public ::testing::Test {
 protected:
  void SetUp() override {
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("kqv");
    host_ = std::make_unique<Host>(*sim_);
    ASSERT_TRUE(host_->aberto());
  }
  void TearDown() override {
    host_.reset();
    if (sim_) {
      EXPECT_TRUE(sim_->erros().empty()) << ::testing::PrintToString(sim_->erros());
    }
    sim_.reset();
  }

  // Frames numbered as our driver numbers them.
  std::string comando(const std::string &nome, const std::string &argumentos = "") {
    const std::string r = host_->troca(quadro(seq_, nome, argumentos));
    seq_ = seq_ >= 254 ? 100 : seq_ + 1;
    return r;
  }

  simecf::Simulador &sim() { return *sim_; }
  Host &host() { return *host_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<Host> host_;
  int seq_ = 100;
};

}  // namespace simecftest

#endif
