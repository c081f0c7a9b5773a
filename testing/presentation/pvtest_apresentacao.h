// A remote presentation program as the terminal's tests see it, on loopback, in either role: listening for the
// terminal's client link, or connecting to the terminal's server. It decodes every message the terminal sends
// (16-bit length, code, the screen situation after the newer codes, payload), checks that each greeting is
// followed by the initialisation buffer the test expects, and sends keys and blocks back.
#ifndef PVTEST_APRESENTACAO_H
#define PVTEST_APRESENTACAO_H

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "pvtest_espera.h"

namespace pvtest {

using Bytes = std::vector<uint8_t>;

struct Mensagem {
    Bytes corpo;  // code and payload, as framed

    int codigo() const { return corpo.empty() ? -1 : corpo[0]; }
    // The newer command set's situation commands carry the situation right after the code.
    bool tem_situacao() const;
    int situacao() const;
    Bytes carga() const;
    // "code payload..." in hexadecimal, for messages in failures.
    std::string descreve() const;
};

class Apresentacao {
public:
    Apresentacao() = default;
    ~Apresentacao();
    Apresentacao(const Apresentacao &) = delete;
    Apresentacao &operator=(const Apresentacao &) = delete;

    // Listening role: listens on ip:porta; false when the address is taken.
    bool escuta(const std::string &ip, int porta);
    // Waits for the terminal to connect (a previous connection is dropped). The default times only end a test
    // whose terminal never comes; "nothing came" checks give their own short time.
    bool aceita(std::chrono::milliseconds limite = std::chrono::seconds(60));
    // Connecting role: connects to the terminal's server, from origem when it is given.
    bool conecta(const std::string &ip, int porta, const std::string &origem = "");
    bool conectada() const { return conexao_ >= 0; }
    // The terminal's end of the connection.
    std::string ip_do_par() const { return ip_par_; }
    int porta_do_par() const { return porta_par_; }
    // Closes the connection (the listener stays).
    void fecha();
    // True once the terminal closed its end (read at the last wait).
    bool terminal_fechou() const { return fechada_; }

    // Messages received so far, after waiting up to limite until there are at least n.
    const std::vector<Mensagem> &mensagens(size_t n = 0, std::chrono::milliseconds limite = std::chrono::seconds(60));
    // Reads what arrived within a short while (for "nothing came" checks).
    const std::vector<Mensagem> &recebe_por(std::chrono::milliseconds tempo);
    // Bytes received so far, raw.
    const Bytes &bytes() const { return bytes_; }
    void esquece();

    // What must follow each greeting: the greeting's three flag bytes and the initialisation buffer.
    void espera_saudacao(uint8_t f1, uint8_t f2, uint8_t f3, const Bytes &inicial);
    int saudacoes() const { return saudacoes_; }
    // Every greeting that came with other flags or was not followed by the initialisation buffer.
    const std::vector<std::string> &problemas() const { return problemas_; }

    // Sending to the terminal.
    void envia(const Bytes &bytes);
    void tecla(uint8_t k) { envia({k}); }
    // Waits until the terminal's end has taken in everything sent (nothing left unacknowledged); false when it
    // did not within limite.
    bool entregue(std::chrono::milliseconds limite = std::chrono::seconds(kSeguranca_s));
    // The other way: waits until the terminal's end (in this process) has everything it wrote taken in here;
    // false when it did not within limite, or when the connection's other end is not in this process.
    bool terminal_enviou(std::chrono::milliseconds limite = std::chrono::seconds(kSeguranca_s));
    // A block: 0, its length (little-endian), its bytes.
    void bloco(const Bytes &b);

private:
    void le_disponivel(int espera_ms);
    void decodifica();

    int escuta_ = -1;
    int conexao_ = -1;
    bool fechada_ = false;
    std::string ip_par_;
    int porta_par_ = 0;
    Bytes bytes_;
    size_t decodificados_ = 0;
    std::vector<Mensagem> mensagens_;
    bool confere_ = false;
    Bytes saudacao_;
    Bytes inicial_;
    int saudacoes_ = 0;
    size_t esperando_inicial_ = 0;  // bytes of the initialisation buffer still to come after a greeting
    size_t posicao_inicial_ = 0;
    std::vector<std::string> problemas_;
};

// A block of the newer command set: code, situation (little-endian) and payload.
Bytes corpo_novo(int codigo, int situacao, const Bytes &carga);
// A framed message: length and body.
Bytes enquadra(const Bytes &corpo);

}  // namespace pvtest

#endif  // PVTEST_APRESENTACAO_H
