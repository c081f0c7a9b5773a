/* libpvconveyor: the checkout conveyor belt's controller on "/dev/ttyEsteira". Each operation sends one command byte
   and reads the controller's answer. Only controller type 1 acts; for another type the operations write
   "<name>: tipo %d invalido." to the log and return 0. */
#ifndef PVCONVEYOR_H
#define PVCONVEYOR_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

#define ZESTEIRA_TIPO 1
#define ZESTEIRA_DISPOSITIVO "/dev/ttyEsteira"

/* The answer byte by which the controller reports an error to ZESTEIRA_status. */
#define ZESTEIRA_RESPOSTA_ERRO 0x27

/* Opens and sets up the port (38400 bit/s, 8 bits, no parity, raw, reads ending after 0.5 s): 1 open, 0 not. */
int ZESTEIRA_iniciou(int tipo, int ignorado);
/* Closes the port; 1. */
int ZESTEIRA_finalizou(int tipo);
/* Uninstalls the log channel (for any type). */
int ZESTEIRA_encerra(int tipo);

/* 0, or -1 when the controller answered ZESTEIRA_RESPOSTA_ERRO or did not answer. */
int ZESTEIRA_status(int tipo);
/* The answer byte as a signed 8-bit value, or -1 when no answer came. */
int ZESTEIRA_leuProduto(int tipo);
/* 0 answered, -1 not. */
int ZESTEIRA_registrouProduto(int tipo);
int ZESTEIRA_erroCorrigido(int tipo);
int ZESTEIRA_encerraCompra(int tipo);
int ZESTEIRA_iniciaCompra(int tipo);
int ZESTEIRA_consultaEsteiraEntrada(int tipo);
int ZESTEIRA_consultaEsteiraSaida(int tipo);
int ZESTEIRA_consultaLeitor(int tipo);
int ZESTEIRA_sincronizar(int tipo);

/* The log channel LGZESTEI, installed by its first line. */
struct ZZIP_SESSAO;
int ZESTEIRA_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* Adds the log's files to an archive open in the log service. */
int ZESTEIRA_zipa_log(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
