// The engine's records and the routines its files share.
#ifndef WSOCK_INTERNAL_H
#define WSOCK_INTERNAL_H

#include <sys/select.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "pvwsock.h"

struct ssl_ctx_st;
struct ssl_st;

namespace pvwsock {

constexpr int kMaxSlots = 10;
constexpr int kMaxProtocolos = 4;
constexpr int kTamPayload = 4096;
constexpr int kTamBufferPasso = 2063;
// Bounds on what a peer may make us hold: one header line, a whole head, a body.
constexpr int kMaxLinha = 8 * 1024;
constexpr int kMaxCabecalho = 64 * 1024;
constexpr int kMaxCorpo = 1024 * 1024;

enum Modo : unsigned {
    kServindo = 0,
    kCliente = 1,
    kClienteEsperandoProxy = 2,
    kClienteEnviaHandshake = 3,
    kClienteEsperandoResposta = 4,
    kListener = 5,
};

enum Estado : int {
    kEsperandoPedido = 0,
    kLendoCabecalho = 1,
    kFechado = 2,
    kAberto = 3,
    kClienteNaoAberto = 4,
    kFechando = 5,
};

// Header parser states beyond the row numbers 0..19.
constexpr int kParserNome = 21;
constexpr int kParserPulando = 22;
constexpr int kParserCR = 23;
constexpr int kParserCompleto = 24;

enum Timeout : unsigned {
    kSemTimeout = 0,
    kTimeoutProxy = 1,
    kTimeoutHandshakeCliente = 2,
    kTimeoutAceito = 4,
    kTimeoutDados = 5,
};

using Desmascara = uint8_t (*)(ZWSOCK_CNX *c, uint8_t b);

// A context's TLS settings: for the connections it accepts (only with a listener) and for those it opens.
struct ZWSOCK_TLS {
    ssl_ctx_st *servidor;
    ssl_ctx_st *cliente;
};

}  // namespace pvwsock

struct ZWSOCK_CTX {
    unsigned nivel_log;
    const char *identif_log;
    char identif[32];
    void *aplic;
    fd_set leitura;
    fd_set escrita;
    int num_slots;
    ZWSOCK_CNX *tabela[pvwsock::kMaxSlots];
    int maior_slot;
    int porta;
    char proxy[256];
    char host_canonico[1024];
    unsigned porta_proxy;
    unsigned opcoes;
    time_t ultima_varredura;
    int num_protocolos;
    ZWSOCK_PROTOC protocolos[pvwsock::kMaxProtocolos];
    // Both null unless the context was made with TLS.
    pvwsock::ZWSOCK_TLS tls;
};

struct ZWSOCK_CNX {
    ZWSOCK_CTX *ctx;
    void *aplic;
    ZWSOCK_PROTOC *protocolo;
    int interesse_escrita;
    int estado;
    char nome[64];
    int tam_nome;
    int estado_parser;
    ZWSOCK_CAMPO campos[ZWSOCK_NUM_CAMPOS];
    int versao;
    uint8_t rx[ZWSOCK_TX_ANTES + pvwsock::kTamPayload + 2];
    int tam_rx;
    unsigned motivo_timeout;
    time_t prazo;
    int fd;
    int estado_rx;
    char chave[150];
    uint8_t chave_mascara[20];
    uint8_t chave_quadro[4];
    uint8_t mascara_quadro[20];
    uint8_t indice_mascara;
    uint32_t restante;
    uint8_t opcode;
    uint8_t final;
    int pings;
    pvwsock::Desmascara desmascara;
    uint8_t chave_zerada;
    unsigned status_fechamento;
    uint8_t mascarado;
    uint8_t resposta_esperada[30];
    unsigned modo;
    char *cli_path;
    char *cli_host;
    char *cli_origin;
    char *cli_protocolos;
    ZWSOCK_CALLBACK cli_callback;
    void *sessao;
    // How many header bytes this head has taken so far (bounded by kMaxCabecalho).
    int tam_cabecalho;
    // Tells this connection from a later one that takes its freed record's place.
    unsigned long serial;
    // The connection's TLS session (null without TLS) and whether its handshake is done.
    ssl_st *tls;
    bool tls_aberto;
};

namespace pvwsock {

// ---- Log (log.cpp) ----
int log_ctx(ZWSOCK_CTX *ctx, int nivel, const char *formato, ...) __attribute__((format(printf, 3, 4)));
int dump_ctx(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam);
int txt_dump_ctx(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam);
extern unsigned nivel_global;

// ---- Digests, Base64 and random bytes (cripto.cpp) ----
void sha1(const void *dados, size_t tam, uint8_t saida[20]);
// SHA-1 of the concatenation of up to three pieces.
void sha1_3(const void *a, size_t na, const void *b, size_t nb, const void *c, size_t nc, uint8_t saida[20]);
void md5(const void *dados, size_t tam, uint8_t saida[16]);
int base64_codifica(const void *dados, int tam, char *saida, int tam_saida);
int base64_decodifica(const char *texto, void *saida, int tam_saida);
bool autoteste_base64();
uint8_t byte_aleatorio();
uint32_t aleatorio32();
void semeia_aleatorio();
extern const char kSufixoAccept[];
extern const char kSufixoMascara04[];

// ---- Connections and the table (conexao.cpp) ----
void fecha_e_libera(ZWSOCK_CNX *c, unsigned status);
void libera_cnx(ZWSOCK_CNX *c);
bool insere_na_tabela(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c);
void remove_da_tabela(ZWSOCK_CTX *ctx, ZWSOCK_CNX *c);
void arma_timeout(ZWSOCK_CNX *c, unsigned motivo, int segundos);
void esvazia_campos(ZWSOCK_CNX *c);
void libera_campos(ZWSOCK_CNX *c);
// A descriptor that a select set can hold.
bool cabe_no_select(int fd);
const char *texto_modo(unsigned modo);
// The callback that hears of this connection: its protocol's, else the client callback.
ZWSOCK_CALLBACK callback_de(ZWSOCK_CNX *c);

// ---- TLS (tls.cpp) ----
// Makes the settings: with servidor, the certificate and key a listener presents (required); for client
// connections, the check of the server and, without servidor, the certificate presented when one is given.
// False (logged) when a file does not load.
bool tls_prepara(ZWSOCK_TLS *tls, bool servidor, const char *certificado, const char *chave);
void tls_libera(ZWSOCK_TLS *tls);
// TLS on the connection's socket, which becomes non-blocking: accepted (servidor null) or opened to the server
// of that name or address, whose certificate must match it. False (logged) when it cannot start.
bool tls_inicia(ZWSOCK_CNX *c, const char *servidor);
// Moves the handshake on: 1 when done, 0 while it waits for the socket (its interest set), -1 when refused.
int tls_avanca(ZWSOCK_CNX *c);
// Decrypted bytes wait in the session, where select cannot see them.
bool tls_pendente(const ZWSOCK_CNX *c);
// The closing alert (before the socket closes) and the session freed (with the connection).
void tls_encerra(ZWSOCK_CNX *c);
void tls_libera_cnx(ZWSOCK_CNX *c);
// recv() of the connection, through TLS when it has it (errno EAGAIN: nothing yet).
ssize_t le_cnx(ZWSOCK_CNX *c, void *buffer, size_t tam, int flags);
// Sends everything or fails (-1), without the broken-pipe signal; through TLS when the connection has it.
int envia_tudo(ZWSOCK_CNX *c, const void *dados, size_t tam);

// ---- Header parser, dispatch and handshakes (cabecalho.cpp, handshake.cpp) ----
int parse(ZWSOCK_CNX *c, const uint8_t *bytes, int tam);
// Feeds one byte to the header parser; false when the connection must be closed (a bound was passed).
bool trata_byte_cabecalho(ZWSOCK_CNX *c, uint8_t b);
int handshake_00(ZWSOCK_CNX *c);
int handshake_0405(ZWSOCK_CNX *c);
bool aloca_sessao(ZWSOCK_CNX *c);
// Writes and sends the client's handshake request; false after the connection was closed.
bool envia_pedido_handshake(ZWSOCK_CNX *c, char *buffer);
// Checks the server's answer; 0 when open, 1 after the connection was closed.
int client_handshake(ZWSOCK_CNX *c);
void politica(ZWSOCK_CNX *c, const uint8_t *bytes, int tam);

// ---- Frames (quadros.cpp) ----
void escolhe_desmascara(ZWSOCK_CNX *c, int versao);
void reinicia_receptor(ZWSOCK_CNX *c);
int receptor_servidor(ZWSOCK_CNX *c, const uint8_t *bytes, int tam);
int receptor_cliente(ZWSOCK_CNX *c, const uint8_t *bytes, int tam);
uint8_t desmascara_identidade(ZWSOCK_CNX *c, uint8_t b);
uint8_t desmascara_04(ZWSOCK_CNX *c, uint8_t b);
uint8_t desmascara_4bytes(ZWSOCK_CNX *c, uint8_t b);
void faz_mascara_04(ZWSOCK_CNX *c);

// ---- HTTP answers (http.cpp) ----
bool tem_campo(const ZWSOCK_CNX *c, int linha);

}  // namespace pvwsock

#endif  // WSOCK_INTERNAL_H
