/* libpvrfid: the RFID tag reader of the checkout on a serial port. The polling step gathers the tags read into a
   list for the application, decodes their EPC (SGTIN-96) into GTIN-13 and serial number, and keeps the tags
   already sold in a registered-tag file so that they are not offered again. Only reader type 1 acts. */
#ifndef PVRFID_H
#define PVRFID_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

#define MRVRFID_TIPO_LEITOR 1

/* The configuration file, read from the working folder. */
#define MRVRFID_ARQUIVO_CFG "MRVRFID.CFG"

/* The mark that a silent reader leaves in the list, handed over as a tag's EPC text. */
#define MRVRFID_FORA "RFID_fora"

/* Serial settings handed to MRVRFID_configura (8 bytes, kept for restarts). */
#pragma pack(push, 1)
typedef struct MRVRFID_SERIAL {
    uint8_t velocidade; /* baud index of the serial layer */
    int16_t stop;       /* stop code of the serial layer */
    uint8_t paridade;
    uint8_t bits;
    uint8_t livre[3];   /* not read */
} MRVRFID_SERIAL;
#pragma pack(pop)

/* A tag as handed to the application (52 bytes). */
typedef struct MRVRFID_TAG {
    char epc[25];   /* 24 hexadecimal characters and NUL, or MRVRFID_FORA */
    char gtin[14];  /* GTIN-13: 13 digits and NUL */
    char serie[13]; /* the serial number in decimal and NUL */
} MRVRFID_TAG;

/* What MRVRFID_pega_config fills (21 bytes). */
typedef struct MRVRFID_CONFIG {
    char id_eas[10];  /* at most 9 characters and NUL */
    char id_loja[10];
    uint8_t flag;
} MRVRFID_CONFIG;

/* Set by the application before MRVRFID_configura: the serial port number. */
extern int MRVRFID_canal;
/* 1 when the reader was stopped or failed to start, 0 while it runs. */
extern int MRVRFID_reporta_erro;
/* Kept for the application; the library does not read them. */
extern uint8_t MRVRFID_tecla_fim;
extern int (*MRVRFID_pf_pode)(void);

int *MRVRFID_aponta_canal(void);
int *MRVRFID_aponta_reporta_erro(void);
uint8_t *MRVRFID_aponta_tecla_fim(void);
int (**MRVRFID_aponta_pf_pode(void))(void);

/* Reads the configuration; for type 1 sets the port up and starts the reader (tag collection off) and returns 1
   whether or not the reader answered; 0 for other types. */
int MRVRFID_configura(int tipo, const MRVRFID_SERIAL *serial);
/* The secure server's address (at most tamanho - 1 characters and NUL); returns saida. */
char *MRVRFID_pega_ip_serv_segura(char *saida, int tamanho);
int MRVRFID_pega_porta_serv_segura(void);
/* Fills the record and returns the flag. */
int MRVRFID_pega_config(MRVRFID_CONFIG *saida);
/* Reads the load file's name again; nothing is sent to the reader. 0. */
int MRVRFID_copia_carga_para_leitor(int tipo);
/* Starts the reader: 1 when it answered; 0 when not (the port set up again, collection on). */
int MRVRFID_iniciou_leitura(int tipo);
/* Stops the reader: non-zero for type 1, else the type. */
int MRVRFID_parou_leitura(int tipo);
/* Tag collection on or off; return the type. */
int MRVRFID_habilita_evento(int tipo);
int MRVRFID_desabilita_evento(int tipo);
/* The polling step: 1 when a tag (or the silent-reader mark) waits, else 0. */
int MRVRFID_escalador(int tipo);
/* Into ultimo (when given) the last tag line read, decoded; into destino (when given) the newest waiting tag,
   decoded and marked handed over. 1 for MRVRFID_FORA, else 1 decoded and 0 not an SGTIN-96 of filter 1; when no
   tag waits, the result for ultimo, or 0. */
int MRVRFID_transfere(MRVRFID_TAG *destino, MRVRFID_TAG *ultimo);
/* The handed-over tag was registered in the sale: it goes to the registered-tag file. 1. */
int MRVRFID_tag_foi_registrado(const char *epc);
/* The handed-over tag was not registered: it leaves the list. 1 when it was there. */
int MRVRFID_tag_nao_foi_registrado(const char *epc);
/* The tag is freed in the file and leaves the list, so that it can be read again. 1 when it was in either. */
int MRVRFID_remove_tag(const char *epc);
/* Empties the list (the last tag line read stays). 0. */
int MRVRFID_descarta(void);
/* 1 when a listed tag decodes to the GTIN (text) and the serial (5 bytes, little-endian). */
int MRVRFID_merc_ja_registrado(int tipo, const char *gtin, const uint8_t *serie);
/* Collection on, then the last tag line read: 1 with its GTIN and serial (each cut to its size - 1 and NUL) and
   the list emptied; else 0. Both outputs are cleared first. */
int MRVRFID_le(int tipo, char *gtin, int tam_gtin, char *serie, int tam_serie);
const char *MRVRFID_SemConexaoComRFID(void);
/* Does nothing. */
int MRVRFID_compor_tag(void *a, void *b);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVRFID_ASSERT static_assert
#else
#define PVRFID_ASSERT _Static_assert
#endif
PVRFID_ASSERT(sizeof(MRVRFID_SERIAL) == 8, "the serial settings are 8 bytes");
PVRFID_ASSERT(offsetof(MRVRFID_SERIAL, stop) == 1 && offsetof(MRVRFID_SERIAL, paridade) == 3 &&
                  offsetof(MRVRFID_SERIAL, bits) == 4,
              "the serial settings' fields");
PVRFID_ASSERT(sizeof(MRVRFID_TAG) == 52, "a tag buffer is 52 bytes");
PVRFID_ASSERT(offsetof(MRVRFID_TAG, gtin) == 25 && offsetof(MRVRFID_TAG, serie) == 39, "the tag buffer's fields");
PVRFID_ASSERT(sizeof(MRVRFID_CONFIG) == 21, "the configuration record is 21 bytes");
PVRFID_ASSERT(offsetof(MRVRFID_CONFIG, id_loja) == 10 && offsetof(MRVRFID_CONFIG, flag) == 20,
              "the configuration record's fields");
#undef PVRFID_ASSERT

#endif
