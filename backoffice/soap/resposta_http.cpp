// The answer reader of the socket transport: head lines, the status, and the body by length or in chunks.
#include "resposta_http.h"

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

void despeja(const Leitura &l, const char *rotulo, const std::string &dados) {
    if ((l.opcoes & kLogDumps) != 0) SOAPLOG_txt_dump(l.etiqueta, rotulo, dados.data(), static_cast<int>(dados.size()));
}

// A line up to its line feed, carriage returns dropped, within tempo seconds.
int leLinha(FonteDeBytes &fonte, int tempo, std::string &linha) {
    linha.clear();
    fonte.prazo(tempo);
    for (;;) {
        uint8_t b = 0;
        if (const int rc = fonte.byte(b); rc != 0) return rc;
        if (b == '\n') return 0;
        if (b != '\r') linha += static_cast<char>(b);
    }
}

// n bytes appended to corpo under one deadline; the buffer grows with what arrives, never by the peer's word.
int leBytes(FonteDeBytes &fonte, int n, int tempo, std::string &corpo) {
    fonte.prazo(tempo);
    const size_t fim = corpo.size() + static_cast<size_t>(n);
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
        if (comeca(linha, "Content-Length: ")) {
            c.temTamanho = true;
            if (!decimal(linha.c_str() + 16, c.tamanho)) c.tamanhoInvalido = true;
        } else if (comeca(linha, "Transfer-Encoding: ") && linha.find("chunked") != std::string::npos) {
            c.pedacos = true;
        }
    }
}

int lePedacos(FonteDeBytes &fonte, int tempo, std::string &corpo) {
    std::string linha;
    for (;;) {
        if (const int rc = leLinha(fonte, tempo, linha); rc != 0) return rc;
        int tamanho = 0;
        if (!hexadecimal(linha, tamanho)) return kTamanhoInvalido;
        if (tamanho == 0) return 0;
        if (const int rc = leBytes(fonte, tamanho, tempo, corpo); rc != 0) return rc;
        // The line that ends the chunk.
        if (const int rc = leLinha(fonte, tempo, linha); rc != 0) return rc;
    }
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
    // A length of 0 (or less) is read as chunked.
    const int rc = c.tamanho > 0 ? leBytes(fonte, c.tamanho, l.tempoLimite, corpo) : lePedacos(fonte, l.tempoLimite, corpo);
    if (rc != 0) return rc;
    despeja(l, "Rx", corpo);
    if (comeca(corpo, "<?xml ")) {
        const size_t seguinte = corpo.find('<', 6);
        corpo.erase(0, seguinte != std::string::npos ? seguinte : corpo.size());
    }
    return 0;
}

}  // namespace soap::soquete
