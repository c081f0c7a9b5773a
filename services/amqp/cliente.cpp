// The AMQP client over librabbitmq: connection, publishing, the consumer queue and receiving.
#include <amqp.h>
#include <amqp_tcp_socket.h>
#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "pvamqp.h"

struct ZRABBIT {
    amqp_socket_t *soquete;
    amqp_connection_state_t conexao;
    // The consumer queue made on this handle (the one unbinding names), or empty.
    amqp_bytes_t fila;
};

namespace {

constexpr amqp_channel_t kCanal = 1;

bool normal(amqp_connection_state_t c) { return amqp_get_rpc_reply(c).reply_type == AMQP_RESPONSE_NORMAL; }

void esquece_fila(ZRABBIT *h) {
    if (h->fila.bytes != nullptr) amqp_bytes_free(h->fila);
    h->fila = amqp_empty_bytes;
}

void descarta_conexao(ZRABBIT *h) {
    if (h->conexao != nullptr) amqp_destroy_connection(h->conexao);
    h->conexao = nullptr;
    h->soquete = nullptr;
}

}  // namespace

int ZRABBIT_cria(ZRABBIT **handle) {
    if (handle == nullptr) return ZRABBIT_ERRO_MEMORIA;
    *handle = static_cast<ZRABBIT *>(std::calloc(1, sizeof(ZRABBIT)));
    return *handle != nullptr ? ZRABBIT_OK : ZRABBIT_ERRO_MEMORIA;
}

void ZRABBIT_destroi(ZRABBIT **handle) {
    if (handle == nullptr || *handle == nullptr) return;
    esquece_fila(*handle);
    descarta_conexao(*handle);
    std::free(*handle);
    *handle = nullptr;
}

int ZRABBIT_conecta(ZRABBIT *h, int timeout, const char *host, int porta, const char *usuario, const char *senha) {
    if (h == nullptr) return ZRABBIT_ERRO_CONECTA_NULO;
    // What an earlier connection left goes first.
    esquece_fila(h);
    descarta_conexao(h);
    h->conexao = amqp_new_connection();
    h->soquete = h->conexao != nullptr ? amqp_tcp_socket_new(h->conexao) : nullptr;
    if (h->soquete == nullptr) return ZRABBIT_ERRO_SOQUETE;
    timeval tv = {timeout, 0};
    if (amqp_socket_open_noblock(h->soquete, host != nullptr ? host : "", porta, &tv) != AMQP_STATUS_OK) {
        return ZRABBIT_ERRO_ABRE;
    }
    const amqp_rpc_reply_t login = amqp_login(h->conexao, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
                                              usuario != nullptr ? usuario : "", senha != nullptr ? senha : "");
    if (login.reply_type != AMQP_RESPONSE_NORMAL) return ZRABBIT_ERRO_LOGIN;
    amqp_channel_open(h->conexao, kCanal);
    if (!normal(h->conexao)) return ZRABBIT_ERRO_CANAL;
    return ZRABBIT_OK;
}

int ZRABBIT_desconecta(ZRABBIT *h) {
    if (h == nullptr) return ZRABBIT_ERRO_DESCONECTA_NULO;
    if (h->conexao == nullptr) return ZRABBIT_ERRO_FECHA_CANAL;
    if (amqp_channel_close(h->conexao, kCanal, AMQP_REPLY_SUCCESS).reply_type != AMQP_RESPONSE_NORMAL) {
        return ZRABBIT_ERRO_FECHA_CANAL;
    }
    if (amqp_connection_close(h->conexao, AMQP_REPLY_SUCCESS).reply_type != AMQP_RESPONSE_NORMAL) {
        return ZRABBIT_ERRO_FECHA_CONEXAO;
    }
    esquece_fila(h);
    const int rc = amqp_destroy_connection(h->conexao);
    h->conexao = nullptr;
    h->soquete = nullptr;
    return rc < 0 ? ZRABBIT_ERRO_DESTROI_CONEXAO : ZRABBIT_OK;
}

int ZRABBIT_envia_msg(ZRABBIT *h, const char *exchange, const char *routingkey, const char *mensagem) {
    if (h == nullptr || h->conexao == nullptr || mensagem == nullptr) return ZRABBIT_ERRO_PUBLICA;
    amqp_basic_properties_t p;
    std::memset(&p, 0, sizeof p);
    p._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG;
    p.content_type = amqp_cstring_bytes("text/plain");
    p.delivery_mode = 2;
    const int rc = amqp_basic_publish(h->conexao, kCanal, amqp_cstring_bytes(exchange != nullptr ? exchange : ""),
                                      amqp_cstring_bytes(routingkey != nullptr ? routingkey : ""), 0, 0, &p,
                                      amqp_cstring_bytes(mensagem));
    return rc == AMQP_STATUS_OK ? ZRABBIT_OK : ZRABBIT_ERRO_PUBLICA;
}

int ZRABBIT_cria_fila_msg(ZRABBIT *h, const char *exchange, const char *routingkey) {
    if (h == nullptr || h->conexao == nullptr) return ZRABBIT_ERRO_FILA_DECLARA;
    amqp_queue_declare_ok_t *r =
        amqp_queue_declare(h->conexao, kCanal, amqp_empty_bytes, 0, 0, 0, 1, amqp_empty_table);
    if (r == nullptr || !normal(h->conexao)) return ZRABBIT_ERRO_FILA_DECLARA;
    amqp_bytes_t nome = amqp_bytes_malloc_dup(r->queue);
    if (nome.bytes == nullptr && r->queue.len > 0) return ZRABBIT_ERRO_FILA_NOME;
    esquece_fila(h);
    h->fila = nome;
    amqp_queue_bind(h->conexao, kCanal, nome, amqp_cstring_bytes(exchange != nullptr ? exchange : ""),
                    amqp_cstring_bytes(routingkey != nullptr ? routingkey : ""), amqp_empty_table);
    if (!normal(h->conexao)) return ZRABBIT_ERRO_FILA_VINCULA;
    amqp_basic_consume(h->conexao, kCanal, nome, amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    if (!normal(h->conexao)) return ZRABBIT_ERRO_FILA_CONSOME;
    return ZRABBIT_OK;
}

int ZRABBIT_desvincula_fila(ZRABBIT *h, const char *exchange, const char *routingkey) {
    if (h == nullptr || h->conexao == nullptr) return ZRABBIT_ERRO_DESVINCULA;
    if (h->fila.bytes == nullptr) return ZRABBIT_OK;
    amqp_queue_unbind(h->conexao, kCanal, h->fila, amqp_cstring_bytes(exchange != nullptr ? exchange : ""),
                      amqp_cstring_bytes(routingkey != nullptr ? routingkey : ""), amqp_empty_table);
    return normal(h->conexao) ? ZRABBIT_OK : ZRABBIT_ERRO_DESVINCULA;
}

int ZRABBIT_recebe_msg(ZRABBIT *h, int timeout, char **buffer, int *tamanho) {
    if (h == nullptr || h->conexao == nullptr) return ZRABBIT_ERRO_RECEBE;
    amqp_maybe_release_buffers(h->conexao);
    amqp_envelope_t envelope;
    timeval tv = {timeout, 0};
    const amqp_rpc_reply_t r = amqp_consume_message(h->conexao, &envelope, timeout >= 0 ? &tv : nullptr, 0);
    if (r.reply_type == AMQP_RESPONSE_NORMAL) {
        const size_t n = envelope.message.body.len;
        char *copia = static_cast<char *>(std::calloc(n + 1, 1));
        if (copia == nullptr) {
            // No buffer, no message: the caller must not take an empty one for it.
            amqp_destroy_envelope(&envelope);
            return ZRABBIT_ERRO_RECEBE;
        }
        if (n > 0) std::memcpy(copia, envelope.message.body.bytes, n);
        if (buffer != nullptr) *buffer = copia; else std::free(copia);
        if (tamanho != nullptr) *tamanho = static_cast<int>(n);
        amqp_destroy_envelope(&envelope);
        return ZRABBIT_OK;
    }
    if (r.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && r.library_error == AMQP_STATUS_TIMEOUT) return ZRABBIT_TIMEOUT;
    return ZRABBIT_ERRO_RECEBE;
}

void ZRABBIT_free(char **buffer) {
    if (buffer != nullptr) std::free(*buffer);
}
