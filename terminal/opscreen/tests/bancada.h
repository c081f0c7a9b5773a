// The bench of the operator-screen tests: this process is terminal 7 at a loopback address of the test's own,
// with a presentation stand-in listening where the terminal's link 0 connects (the same address, port 11011);
// the clock is libfaketime's, held still at a time the test sets.
#ifndef PVOPSCREEN_TESTS_BANCADA_H
#define PVOPSCREEN_TESTS_BANCADA_H

#include "pvopscreen.h"
#include "pvtest_apresentacao.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bancada {

using pvtest::Bytes;
using pvtest::Mensagem;

// Holds the clock still at "YYYY-MM-DD HH:MM:SS" (libfaketime reads faketime.rc at every clock call).
inline void relogio(const std::string &quando) {
    std::FILE *f = std::fopen("faketime.rc", "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%s\n", quando.c_str());
    std::fclose(f);
    // A new modification time every time, so that another process's libfaketime sees the change at once even
    // when it came within the same second.
    static long vez = 0;
    const timespec tempos[2] = {{1000000 + ++vez, 0}, {1000000 + vez, 0}};
    utimensat(AT_FDCWD, "faketime.rc", tempos, 0);
}

inline void grava(const std::string &nome, const std::string &conteudo) {
    std::FILE *f = std::fopen(nome.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(conteudo.data(), 1, conteudo.size(), f);
    std::fclose(f);
}

inline Bytes texto(const std::string &s) { return Bytes(s.begin(), s.end()); }

class Terminal : public ::testing::Test {
protected:
    // ip: the test's own loopback address.
    void prepara(const char *ip, int modo = 0) {
        relogio("2026-03-02 10:00:00");
        std::strcpy(KIGZ_meu_ip, ip);
        KIGZ_meu_numero = 7;
        ZIGK_modo_console = modo;
        ip_ = ip;
        ASSERT_TRUE(p_.escuta(ip, 11011));
    }
    void TearDown() override { std::remove("faketime.rc"); }

    // Sends through fn and returns the messages that came of it, greetings left out (the terminal has written
    // everything to the socket when fn returns).
    template <typename F>
    std::vector<Mensagem> chama(F fn) {
        const size_t antes = p_.mensagens(0).size();
        fn();
        if (!p_.conectada()) p_.aceita(std::chrono::milliseconds(200));
        EXPECT_TRUE(p_.terminal_enviou()) << "the terminal's writes never all came";
        const auto &todas = p_.mensagens(0);
        std::vector<Mensagem> novas;
        for (size_t i = antes; i < todas.size(); ++i) {
            if (todas[i].codigo() != 76) novas.push_back(todas[i]);
        }
        return novas;
    }

    // Connects link 0 and takes the greeting and the initialisation buffer that follow.
    void liga() {
        KIGZ_conecta();
        ASSERT_TRUE(p_.aceita());
        EXPECT_TRUE(p_.terminal_enviou()) << "the terminal's writes never all came";
        p_.mensagens(0);
    }

    pvtest::Apresentacao p_;
    std::string ip_;
};

}  // namespace bancada

#endif  // PVOPSCREEN_TESTS_BANCADA_H
