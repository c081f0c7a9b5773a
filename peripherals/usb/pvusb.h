/* libpvusb: which /dev/ttyUSB<n> belongs to a USB-serial adapter of a given vendor and product (MRVUSB_*).
   A wanted table lists idVendor and idProduct texts; discovery appends every match, with its port path, to a
   found table. It reads the device files of /dev and the attributes under /sys; it runs no program. */
#ifndef PVUSB_H
#define PVUSB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

#define MRVUSB_TAM_PORTA 32
#define MRVUSB_TAM_ID 8

/* One entry: texts cut to their field and NUL-terminated; a new entry is zero-filled first. */
typedef struct MRVUSB_DISPOSITIVO {
    char porta[MRVUSB_TAM_PORTA + 1];
    char idVendor[MRVUSB_TAM_ID + 1];
    char idProduct[MRVUSB_TAM_ID + 1];
} MRVUSB_DISPOSITIVO;

/* A table of entries, made by MRVUSB_cria and owned by the caller. */
typedef struct MRVUSB_TABELA {
    int quantos;
    MRVUSB_DISPOSITIVO *dispositivos;
} MRVUSB_TABELA;

/* A new empty table, or NULL when memory is short. */
MRVUSB_TABELA *MRVUSB_cria(void);
/* Frees the table with its entries; returns NULL. NULL is ignored. */
MRVUSB_TABELA *MRVUSB_destroi(MRVUSB_TABELA *tabela);
/* Appends an entry with the given texts (NULL leaves a field empty): 1, or 0 when the table cannot grow. */
int MRVUSB_adiciona_dispositivo(MRVUSB_TABELA *tabela, const char *idVendor, const char *idProduct,
                                const char *porta);
/* Counts the /dev/ttyUSB* devices (N) and, for each wanted entry in order and each n below N, appends
   ("/dev/ttyUSB<n>", its idVendor, its idProduct) to the found table when an ancestor of the device in /sys
   has an idVendor equal to the wanted one and an ancestor an idProduct equal to the wanted one. Returns the
   number of wanted entries, or 0 (the found table untouched) when there is no /dev/ttyUSB device. */
int MRVUSB_escaneia_dispositivos(MRVUSB_TABELA *procurados, MRVUSB_TABELA *achados);
/* The number of entries (0 for NULL). */
int MRVUSB_quantos_na_tabela(MRVUSB_TABELA *tabela);
/* Copy the entry's text: at most tamanho characters, then a NUL at buffer[tamanho] (the buffer holds
   tamanho + 1 bytes); 1, or 0 for an index outside the table (the buffer untouched). */
int MRVUSB_pegou_porta(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho);
int MRVUSB_pegou_idVendor(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho);
int MRVUSB_pegou_idProduct(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(MRVUSB_DISPOSITIVO) == 51, "an entry is 33 + 9 + 9 bytes");
static_assert(offsetof(MRVUSB_DISPOSITIVO, idVendor) == 33 && offsetof(MRVUSB_DISPOSITIVO, idProduct) == 42,
              "the entry's fields in order");
#else
_Static_assert(sizeof(MRVUSB_DISPOSITIVO) == 51, "an entry is 33 + 9 + 9 bytes");
#endif

#endif /* PVUSB_H */
