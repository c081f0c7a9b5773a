// A source of bytes over a text, for the answer reader without a socket: its end is the connection closed.
#ifndef FONTE_DE_TEXTO_H
#define FONTE_DE_TEXTO_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "resposta_http.h"

namespace soap::soquete {

class FonteDeTexto : public FonteDeBytes {
public:
    FonteDeTexto(const uint8_t *dados, size_t n) : texto_(reinterpret_cast<const char *>(dados), n) {}
    explicit FonteDeTexto(std::string texto) : texto_(std::move(texto)) {}
    void prazo(int) override {}
    int byte(uint8_t &b) override {
        if (pos_ >= texto_.size()) return kFalhaLeitura;
        b = static_cast<uint8_t>(texto_[pos_++]);
        return 0;
    }
    int bytes(std::string &destino, size_t maximo) override {
        if (pos_ >= texto_.size()) return kFalhaLeitura;
        const size_t n = std::min(maximo, texto_.size() - pos_);
        destino.append(texto_, pos_, n);
        pos_ += n;
        return 0;
    }
    std::string resto() override {
        const std::string r = texto_.substr(pos_);
        pos_ = texto_.size();
        return r;
    }

private:
    std::string texto_;
    size_t pos_ = 0;
};

}  // namespace soap::soquete

#endif  // FONTE_DE_TEXTO_H
