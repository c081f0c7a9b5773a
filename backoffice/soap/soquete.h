// CSoquete: the TCP client of the socket transport, over the polled socket service. It lives for one exchange:
// connected, used, disconnected. Deadlines are whole seconds; every wait step sleeps a millisecond (no wait
// hook is offered). Failures come back as the transport's codes, with the socket closed and freed.
#ifndef PVSOAP_SOQUETE_H
#define PVSOAP_SOQUETE_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "pvsockets.h"
#include "resposta_http.h"

namespace soap::soquete {

class CSoquete : public FonteDeBytes {
public:
    CSoquete() = default;
    ~CSoquete() override { desconecta(); }
    CSoquete(const CSoquete &) = delete;
    CSoquete &operator=(const CSoquete &) = delete;

    // "host:port": a host that does not begin with a digit is looked up by name. 0 (also when already
    // connected) or the failure's code.
    int conecta(const char *endereco);
    // Sends the bytes within tempo seconds and waits until they are gone: 0 or the failure's code.
    int envia(const char *dados, size_t n, int tempo);
    void prazo(int segundos) override;
    int byte(uint8_t &b) override;
    int bytes(std::string &destino, size_t maximo) override;
    std::string resto() override;
    void desconecta();

private:
    bool passou() const { return std::time(nullptr) > prazo_; }
    // Waits until something is there to read: 0, or the failure's code.
    int aguarda();
    int esperaEnviar();
    void libera();

    bool conectado_ = false;
    std::time_t prazo_ = 0;
    void *endereco_ = nullptr;
    ZSQT *controle_ = nullptr;
    // What arrived and is not read yet.
    char recebidos_[16384];
    int quantos_ = 0;
    int lido_ = 0;
};

}  // namespace soap::soquete

#endif  // PVSOAP_SOQUETE_H
