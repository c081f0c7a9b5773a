// The answer of the socket transport's HTTP exchange, read from a source of bytes: heads (those of 1xx
// statuses skipped), the status, the body by its length or in chunks. It knows nothing of sockets, so that a
// test or a fuzz target can feed it.
#ifndef PVSOAP_RESPOSTA_HTTP_H
#define PVSOAP_RESPOSTA_HTTP_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace soap::soquete {

// The transport's failure codes (those of its exceptions).
enum Falha : int {
    kFalhaServidor = 1,         // an answer other than 200, or a Fault
    kEnviandoBloco = 8,         // the socket failed while sending
    kSemDoisPontos = 10,        // an address without ":"
    kNomeNaoResolvido = 12,     // a host name that gave no address
    kFalhaLeitura = 29,         // the socket failed (or was closed) while receiving
    kTempoRecepcao = 30,        // no byte before the deadline
    kProtocolo = 31,            // an answer that does not begin with "HTTP"
    kTamanhoInvalido = 32,      // a 200 without length and not chunked, a length that does not fit an int or is
                                // negative, or a body past kCorpoMaximo
    kTamanhoEndereco = 36,
    kTamanhoControle = 37,
    kMemoriaEndereco = 38,
    kMemoriaControle = 39,
    kIniciaSoquete = 40,
    kEnderecoInvalido = 41,
    kIniciaConexao = 42,
    kConexao = 43,
    kTempoConexao = 44,
    kInesperado = 45,
    kTempoTransmissao = 46,
    kTempoFimTransmissao = 47,
    kFalhaTransmissao = 48,
    kMemoriaUrl = 49,
};

// Log option bits of the transport.
constexpr uint32_t kLogResumo = 1;   // "statusHttp=%d.", "submete():OK."
constexpr uint32_t kLogConfig = 2;   // the configuration read
constexpr uint32_t kLogDumps = 4;    // "Tx", "Rx", "Resto"

// Where the answer comes from. Every wait is up to the deadline last set.
class FonteDeBytes {
public:
    virtual ~FonteDeBytes() = default;
    // The deadline: that many whole seconds from now.
    virtual void prazo(int segundos) = 0;
    // 0 with the next byte; kTempoRecepcao past the deadline; kFalhaLeitura when the connection failed or ended.
    virtual int byte(uint8_t &b) = 0;
    // The same for the next bytes, at least one and at most maximo, appended to destino.
    virtual int bytes(std::string &destino, size_t maximo) = 0;
    // Whatever has arrived and was not read, without waiting.
    virtual std::string resto() = 0;
};

// The most bytes a body may take (with a chunked body's size lines and trailer); a longer one fails with
// kTamanhoInvalido.
constexpr size_t kCorpoMaximo = 16u << 20;

// How the reader waits and what it logs: the SOAP log tag, the log options, the descriptor's time-out.
struct Leitura {
    const char *etiqueta;
    uint32_t opcoes;
    int tempoLimite;
};

// The body of a 200 answer (an "<?xml " prologue dropped up to the next '<') into corpo: 0, or kFalhaServidor,
// kProtocolo, kTamanhoInvalido or the source's failure.
int leResposta(FonteDeBytes &fonte, const Leitura &leitura, std::string &corpo);

}  // namespace soap::soquete

#endif  // PVSOAP_RESPOSTA_HTTP_H
