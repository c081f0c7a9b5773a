/* libpvcheque: cheques filled in on a cheque printer. Six command sets go out through a serial port; printer type 7
   is the Perto printer, driven through its vendor library (libPertoChekSer.so.1, bound by name), which also reads
   the cheque's CMC-7 line. */
#ifndef PVCHEQUE_H
#define PVCHEQUE_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Printer types. */
#define CHEQUE_TIPO_ESCAPE 0          /* also 3, 4 and 8 and above */
#define CHEQUE_TIPO_CAMPOS 1          /* numbered fields, date and amount in BCD */
#define CHEQUE_TIPO_LINHAS 2          /* lines, 7 data bits, odd parity, 2 stop bits */
#define CHEQUE_TIPO_ESCAPE_SEM_ZEROS 5 /* the escape set, the amount's leading zeros dropped; 2 stop bits */
#define CHEQUE_TIPO_ESTENDIDO 6       /* the extended escape set */
#define CHEQUE_TIPO_PERTO 7           /* the vendor library */

/* Results. */
#define CHEQUE_ERRO_PRAZO 1           /* the printer did not take the bytes within 10 seconds */
#define IMPCHEQUE_ERRO_SEM_SAIDA 34   /* no output area for the CMC-7 line */
#define IMPCHEQUE_ERRO_OCUPADA 37     /* the printer stayed busy for 60 tries */
#define IMPCHEQUE_ERRO_FABRICANTE 40  /* a vendor function answered other than 1 */
#define IMPCHEQUE_ERRO_LIGACAO 20900  /* plus the binding service's code: the library or a function is missing */

/* The CMC-7 line: 34 characters and a NUL. */
#define IMPCHEQUE_TAM_CMC7 34

/* The waiting hook, called while the printer takes the bytes; none: CHEQUE_escalador, which does nothing. */
extern void (*CHEQUE_pf_escalador)(void);
void (**CHEQUE_aponta_pf_escalador(void))(void);
void CHEQUE_escalador(void);

/* Stores the printer type, the serial port and the speed index of the serial layer; type 7 starts the vendor
   library instead and returns IMPCHEQUE_pertochk_instala's result; 0 for the others. */
int CHEQUE_instala(int tipo, int porta, int velocidade);
/* A cheque: payee, city, date (6 digits), bank (3 digits), amount (12 digits, the last two the cents). 0 printed,
   CHEQUE_ERRO_PRAZO; type 7: IMPCHEQUE_pertochk_imprime's result. */
int CHEQUE_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco,
                   const char *valor);
/* Type 7: IMPCHEQUE_pertochk_le_cmc7; any other type returns 0 and leaves the output alone. */
int CHEQUE_le_cmc7(char *saida, int capacidade);

/* ---- The Perto printer through its vendor library ---------------------------------------------------------- */

/* Ports 1 to 8 are "/dev/ttyS0" to "/dev/ttyS7" (any other: "/dev/ttyS0"); speed index 4 1200, 5 2400, 7 9600,
   any other 4800 bit/s. Starts the vendor library: 0, IMPCHEQUE_ERRO_FABRICANTE or 20900 + n. */
int IMPCHEQUE_pertochk_instala(int porta, int velocidade);
/* Stops the vendor library and closes it (the next start binds it anew): 0, or the stop's error. */
int IMPCHEQUE_pertochk_encerra(void);
/* Sends city, date, payee and print commands, stopping at the first failure: 0 or its code. */
int IMPCHEQUE_pertochk_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco,
                               const char *valor);
/* Reads the cheque's CMC-7 line into saida (an empty text when capacidade is below 35): 0, or
   IMPCHEQUE_ERRO_SEM_SAIDA without saida or capacity, or the read's error. */
int IMPCHEQUE_pertochk_le_cmc7(char *saida, int capacidade);

/* The binding service's handle (pvdynlib.h). */
struct VARIASLB;
/* The function of a slot stored at *funcao (the address of a function pointer); the handle is made at *ligacao on
   first use, with slots function slots, the library file registered under the alias: 0, or 20900 plus the
   binding service's first failing result (20900 when the handle cannot be made). */
int IMPCHEQUE_pega_funcao(void *funcao, struct VARIASLB **ligacao, int slots, const char *alias,
                          const char *arquivo, int slot, const char *nome);
/* Destroys the handle (closing its libraries) and empties *ligacao. */
void IMPCHEQUE_funcao_para_terminar(struct VARIASLB **ligacao);

/* Flags of IMPCHEQUE_insere_campo. */
#define IMPCHEQUE_ZEROS 0x01    /* fill with '0', else blanks */
#define IMPCHEQUE_DIREITA 0x02  /* right-aligned: fill first, or only the last largura characters */
#define IMPCHEQUE_COMPLETO 0x04 /* fill the whole width (grouping off); without a text, largura fill characters */
/* Writes a field at *cursor and moves the cursor to the NUL that ends it. Left-aligned, the text's characters up
   to largura, then fill; with grupo above 0 and IMPCHEQUE_COMPLETO clear the fill stops at a multiple of grupo.
   Returns the cursor. */
char *IMPCHEQUE_insere_campo(char **cursor, const char *texto, int flags, int largura, int grupo);
/* Removes the trailing blanks; returns the new end. */
char *IMPCHEQUE_tira_brancos_do_final(char *texto);
/* n bytes and a NUL; returns the output's end. */
char *IMPCHEQUE_copia_dado(char *saida, const char *dados, int n);
/* Busy-waits n milliseconds on the millisecond poll timer. */
void IMPCHEQUE_espera_em_milisegundos(int n);

/* The log channel IMPCHQ: dated files in "LOGCHQ". */
struct ZZIP_SESSAO;
int IMPCHEQUELOG_instalado(void);
int IMPCHEQUELOG_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* Adds the channel's files to an archive open in the archive selector. */
int IMPCHEQUELOG_log_zipa(struct ZZIP_SESSAO **sessao);
void IMPCHEQUELOG_termina(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
