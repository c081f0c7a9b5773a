/* A C client of the public header: a class of its own, try blocks by the pattern, an exception from the
   library caught in C frames. */
#include "pvobj.h"

#include <string.h>

int pvobj_c_bloco(char *mensagem, int tamanho, int *destruidos);

typedef struct Contador {
    ZOb ob;
    int *destruidos;
} Contador;

static int *alvo_destruidos;

static void contador_constroi(void *eu) { ((Contador *)eu)->destruidos = alvo_destruidos; }
static void contador_destroi(void *eu) { ++*((Contador *)eu)->destruidos; }

static const ZDefinicaoRtti *Contador_rtti(void);
static const ZDefinicaoRtti contador_def = {ZOb_rtti, "Contador", sizeof(Contador), contador_constroi,
                                            contador_destroi};
static const ZDefinicaoRtti *Contador_rtti(void) { return &contador_def; }

/* An inner block catches only ZExcRede; the library's ZExc reaches the outer one; the objects of both blocks
   are freed on the way. Returns 1 when the outer handler ran. */
int pvobj_c_bloco(char *mensagem, int tamanho, int *destruidos)
{
    ZContextoTry externo;
    Contador *volatile fora = NULL;
    volatile int pegou = 0;
    alvo_destruidos = destruidos;
    ZTRY(externo) {
        ZContextoTry interno;
        ZStream *volatile s = NULL;
        ZalocaObjeto((void *)&fora, Contador_rtti);
        ZTRY(interno) {
            ZalocaObjeto((void *)&s, ZStream_rtti);
            ZContextoTry_alocaObjetoAutomatico(&interno, Contador_rtti);
            ZStream_get(s);
        }
        ZCATCH(interno, ZExcRede_rtti) {
            pegou = -1;
        }
        ZContextoTry_voltaContexto(&interno);
        ZliberaObjeto(s);
        s = NULL;
        ZContextoTry_finaliza(&interno);
    }
    ZCATCH(externo, ZExc_rtti) {
        pegou = 1;
        strncpy(mensagem, controleGeral.mensagem, (size_t)tamanho - 1);
        mensagem[tamanho - 1] = '\0';
    }
    ZContextoTry_voltaContexto(&externo);
    ZliberaObjeto(fora);
    fora = NULL;
    ZContextoTry_finaliza(&externo);
    return pegou;
}
