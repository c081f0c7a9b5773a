/* The serial bench's channel: a small file, mapped shared by the device simulator and by the preloaded
   library in the program under test, that maps device paths to pseudo-terminals and carries the modem lines
   and the line settings that a pseudo-terminal cannot hold. Every field is read and written atomically. */
#ifndef PVBANCADA_CANAL_H
#define PVBANCADA_CANAL_H

#include <stdint.h>

/* The channel file: $PVSERIAL_BANCADA when set, else this name in the working folder. */
#define PVBANCADA_AMBIENTE "PVSERIAL_BANCADA"
#define PVBANCADA_ARQUIVO "pvserial-bancada.map"

/* The device tree of the test: when this folder exists ($PVSERIAL_ARVORE when set, else this name in the
   working folder), the program's listing of /dev and its reads under /sys see the folder's dev/ and sys/
   instead. */
#define PVBANCADA_ARVORE_AMBIENTE "PVSERIAL_ARVORE"
#define PVBANCADA_ARVORE "pvserial-arvore"

#define PVBANCADA_MAGICA 0x32565042u /* "BPV2" */
#define PVBANCADA_VAGAS 8
#define PVBANCADA_CAMINHO 64
#define PVBANCADA_ESCRITAS 4096 /* the program's last writes kept per slot */

/* estado of a slot */
#define PVBANCADA_LIVRE 0u
#define PVBANCADA_PREENCHENDO 1u
#define PVBANCADA_EM_USO 2u

/* One write of the program to the port, with the moment its bytes were taken (the program's own clock, which a
   preloaded libfaketime fakes). */
typedef struct PVBANCADA_ESCRITA {
    uint32_t segundos, microssegundos;
    uint32_t inicio; /* the bytes written to the port before these */
    uint32_t bytes;
} PVBANCADA_ESCRITA;

typedef struct PVBANCADA_VAGA {
    uint32_t estado;
    uint32_t sem_linhas;      /* 1: modem-line requests reach the pseudo-terminal, which refuses them */
    char dispositivo[PVBANCADA_CAMINHO]; /* the path the program opens, e.g. "/dev/ttyS0" */
    char escravo[PVBANCADA_CAMINHO];     /* the pseudo-terminal it gets instead */
    uint32_t linhas_disp;     /* TIOCM_CTS, TIOCM_DSR, TIOCM_CD, TIOCM_RI as the device sets them */
    uint32_t linhas_host;     /* TIOCM_RTS, TIOCM_DTR as the program sets them */
    uint32_t mudancas_host;   /* counts the changes of linhas_host */
    uint32_t aberturas;       /* the program's descriptors open through the device path */
    uint32_t aberturas_total; /* every such open since the slot was made */
    int32_t flags_abertura;   /* the open flags of the last one */
    uint32_t ajustes_seq;     /* counts the program's successful tcsetattr calls; 0: none yet */
    uint32_t c_iflag, c_oflag, c_cflag, c_lflag;
    uint32_t velocidade_entrada, velocidade_saida; /* B* codes */
    uint8_t c_cc[32];
    uint32_t anota_escritas;  /* 1: the program's writes are noted below (the device asked for them) */
    uint32_t escritas;        /* the program's writes noted so far (entry n % PVBANCADA_ESCRITAS is write n) */
    uint32_t escritas_feitas; /* of them, those whose entry is filled */
    uint32_t bytes_escritos;
    PVBANCADA_ESCRITA escrita[PVBANCADA_ESCRITAS];
} PVBANCADA_VAGA;

typedef struct PVBANCADA_CANAL {
    uint32_t magica;
    uint32_t vagas;
    PVBANCADA_VAGA vaga[PVBANCADA_VAGAS];
} PVBANCADA_CANAL;

#endif
