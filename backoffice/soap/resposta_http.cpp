// The answer reader of the socket transport: head lines, the status, and the body by length or in chunks.
#include "resposta_http.h"

#include <strings.h>

#include <climits>
#include <cstring>

#include "pvsoaplog.h"

namespace soap::soquete {
namespace {

// Seconds each head line after the first may take.
constexpr int kTempoDaLinha = 5;

bool comeca(const std::string &texto, const char *prefixo) {
    return texto.compare(0, std::strlen(prefixo), prefixo) == 0;
}

// The value of a head line "name: value" when its name is the one given, in any letter case, blanks before the
// value dropped; false for another name.
bool campo(const std::string &linha, const char *nome, std::string &valor) {
    const size_t n = std::strlen(nome);
    if (linha.size() <= n || linha[n] != ':' || strncasecmp(linha.c_str(), nome, n) != 0) return false;
    const size_t inicio = linha.find_first_not_of(" \t", n + 1);
    valor = inicio == std::string::npos ? "" : linha.substr(inicio);
    return true;
}

void despeja(const Leitura &l, const char *rotulo, const std::string &dados) {
    if ((l.opcoes & kLogDumps) != 0) SOAPLOG_txt_dump(l.etiqueta, rotulo, dados.data(), static_cast<int>(dados.size()));
}

// A line up to its line feed, carriage returns dropped, under the deadline already set; kTamanhoInvalido when it
// passes *resta bytes, which it uses up.
int leLinhaNoPrazo(FonteDeBytes &fonte, std::string &linha, size_t *resta) {
    linha.clear();
    for (;;) {
        uint8_t b = 0;
        if (const int rc = fonte.byte(b); rc != 0) return rc;
        if (resta != nullptr && (*resta)-- == 0) return kTamanhoInvalido;
        if (b == '\n') return 0;
        if (b != '\r') linha += static_cast<char>(b);
    }
}

// A head line within tempo seconds.
int leLinha(FonteDeBytes &fonte, int tempo, std::string &linha) {
    fonte.prazo(tempo);
    return leLinhaNoPrazo(fonte, linha, nullptr);
}

// n bytes appended to corpo under the deadline already set; the buffer grows with what arrives, never by the
// peer's word.
int leBytes(FonteDeBytes &fonte, size_t n, std::string &corpo) {
    const size_t fim = corpo.size() + n;
    while (corpo.size() < fim) {
        if (const int rc = fonte.bytes(corpo, fim - corpo.size()); rc != 0) return rc;
    }
    return 0;
}

// A decimal length as the ordinary conversion reads it (blanks, a sign, digits); false when it does not fit an
// int.
bool decimal(const char *p, int &valor) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-') negativo = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negativo) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    valor = static_cast<int>(v);
    return true;
}

// The hexadecimal size at the start of a chunk line (an extension may follow it); false when it does not fit an
// int. A line without digits gives 0.
bool hexadecimal(const std::string &linha, int &valor) {
    size_t i = 0;
    while (i < linha.size() && (linha[i] == ' ' || linha[i] == '\t')) ++i;
    long long v = 0;
    for (; i < linha.size(); ++i) {
        const char c = linha[i];
        int d = 0;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        v = v * 16 + d;
        if (v > INT_MAX) return false;
    }
    valor = static_cast<int>(v);
    return true;
}

struct Cabeca {
    int status = 0;
    bool temTamanho = false;
    bool tamanhoInvalido = false;
    int tamanho = 0;
    bool pedacos = false;
};

int leCabeca(FonteDeBytes &fonte, const Leitura &l, Cabeca &c) {
    c = Cabeca{};
    std::string linha;
    for (bool primeira = true;; primeira = false) {
        if (const int rc = leLinha(fonte, primeira ? l.tempoLimite : kTempoDaLinha, linha); rc != 0) return rc;
        despeja(l, "Rx", linha);
        if (primeira) {
            if (!comeca(linha, "HTTP")) return kProtocolo;
            // Without a blank there is no status, which counts as one other than 200.
            const size_t branco = linha.find(' ');
            if (branco != std::string::npos) decimal(linha.c_str() + branco + 1, c.status);
            continue;
        }
        if (linha.empty()) return 0;
        // Field names are compared without regard to letter case, as HTTP has them.
        std::string valor;
        if (campo(linha, "Content-Length", valor)) {
            c.temTamanho = true;
            if (!decimal(valor.c_str(), c.tamanho) || c.tamanho < 0) c.tamanhoInvalido = true;
        } else if (campo(linha, "Transfer-Encoding", valor) && strcasestr(valor.c_str(), "chunked") != nullptr) {
            c.pedacos = true;
        }
    }
}

// The chunks up to the last one and its trailer lines up to the blank line, under the deadline already set; all
// of it, sizes and trailers included, within kCorpoMaximo bytes.
int lePedacos(FonteDeBytes &fonte, std::string &corpo) {
    size_t resta = kCorpoMaximo;
    std::string linha;
    for (;;) {
        if (const int rc = leLinhaNoPrazo(fonte, linha, &resta); rc != 0) return rc;
        int tamanho = 0;
        if (!hexadecimal(linha, tamanho)) return kTamanhoInvalido;
        if (tamanho == 0) break;
        if (static_cast<size_t>(tamanho) > resta) return kTamanhoInvalido;
        resta -= static_cast<size_t>(tamanho);
        if (const int rc = leBytes(fonte, static_cast<size_t>(tamanho), corpo); rc != 0) return rc;
        // The line that ends the chunk.
        if (const int rc = leLinhaNoPrazo(fonte, linha, &resta); rc != 0) return rc;
    }
    // The trailer: lines up to a blank one, so that nothing of the answer is left unread.
    do {
        if (const int rc = leLinhaNoPrazo(fonte, linha, &resta); rc != 0) return rc;
    } while (!linha.empty());
    return 0;
}

}  // namespace

int leResposta(FonteDeBytes &fonte, const Leitura &l, std::string &corpo) {
    corpo.clear();
    Cabeca c;
    do {
        if (const int rc = leCabeca(fonte, l, c); rc != 0) return rc;
    } while (c.status >= 100 && c.status <= 199);
    if (c.status != 200) {
        if ((l.opcoes & kLogResumo) != 0) SOAPLOG_print(l.etiqueta, "statusHttp=%d.", c.status);
        despeja(l, "Resto", fonte.resto());
        return kFalhaServidor;
    }
    if ((!c.temTamanho && !c.pedacos) || c.tamanhoInvalido) {
        despeja(l, "Resto", fonte.resto());
        return kTamanhoInvalido;
    }
    if (!c.pedacos && static_cast<size_t>(c.tamanho) > kCorpoMaximo) {
        despeja(l, "Resto", fonte.resto());
        return kTamanhoInvalido;
    }
    // The whole body under one deadline: a peer that keeps sending chunks cannot hold the reader longer. A chunked
    // body is read as chunked whatever length is also given; a length of 0 is an empty body.
    fonte.prazo(l.tempoLimite);
    const int rc = c.pedacos ? lePedacos(fonte, corpo) : leBytes(fonte, static_cast<size_t>(c.tamanho), corpo);
    if (rc != 0) return rc;
    despeja(l, "Rx", corpo);
    if (comeca(corpo, "<?xml ")) {
        const size_t seguinte = corpo.find('<', 6);
        corpo.erase(0, seguinte != std::string::npos ? seguinte : corpo.size());
    }
    return 0;
}

}  // namespace soap::soquete
