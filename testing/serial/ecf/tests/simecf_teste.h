// The simulator tests' host: the port opened as a program opens it (the bench maps it), frames written, answers
// read until complete, the modem lines; and a fixture with the simulated KQV printer and a faked clock.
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
#include <memory>
#include <string>

#include "kqv_quadro.h"
#include "pvbancada.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace simecftest {

class Host {
 public:
  explicit Host(const char *caminho = "/dev/ttyS0") {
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

  // Whatever arrives within ms of real time.
  std::string recebe(int ms) {
    std::string r;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim) {
      char b[512];
      const ssize_t n = read(fd_, b, sizeof b);
      if (n > 0) r.append(b, static_cast<size_t>(n));
      else poll(nullptr, 0, 1);
    }
    return r;
  }

  // The next complete answer frame (bytes before it are kept in *antes), or "" after ms of real time.
  std::string resposta(int ms = 5000, std::string *antes = nullptr) {
    simecf::kqv::Decodificador d;
    std::string lidos;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim) {
      char b;
      if (read(fd_, &b, 1) != 1) {
        poll(nullptr, 0, 1);
        continue;
      }
      lidos += b;
      simecf::kqv::Comando c;
      if (d.recebe(static_cast<uint8_t>(b), &c) == simecf::kqv::Leitura::quadro) {
        if (antes != nullptr) *antes = lidos.substr(0, lidos.size() - c.bruto.size());
        return c.bruto;
      }
    }
    return "";
  }

  std::string troca(const std::string &quadro, int ms = 5000) {
    envia(quadro);
    return resposta(ms);
  }

  int linhas() const {
    int l = 0;
    ioctl(fd_, TIOCMGET, &l);
    return l;
  }

 private:
  int fd_ = -1;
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
    host_ = std::make_unique<Host>();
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
