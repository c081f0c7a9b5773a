/* libpvobj: classes for plain-function code (descriptors, objects, exceptions by non-local jump and try
   blocks), containers, byte streams, sockets, threads and mutexes, news between processes, the class factory,
   directory listings and the stream conversions. */
#ifndef PVOBJ_H
#define PVOBJ_H

#include <pthread.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Classes and objects ------------------------------------------------------------------------------- */

typedef struct ZDefinicaoRtti ZDefinicaoRtti;

/* A class is named by its <Class>_rtti function, which returns its descriptor. */
typedef const ZDefinicaoRtti *(*ZRtti)(void);
/* Constructor, destructor: take the object. */
typedef void (*ZOperacao)(void *eu);

/* One static record per class. A class with operations declares a record that begins with this one and
   continues with its slots: every slot of its base in the same order (overrides in place), then its own. */
struct ZDefinicaoRtti {
    ZRtti base;           /* the base class; NULL for ZOb */
    const char *nome;     /* class name */
    size_t tamanho;       /* bytes of an instance; 0 for exception classes */
    ZOperacao construtor; /* may be NULL */
    ZOperacao destrutor;  /* may be NULL */
};

/* Every object begins with its class descriptor. */
typedef struct ZOb {
    const ZDefinicaoRtti *rtti;
} ZOb;

const ZDefinicaoRtti *ZOb_rtti(void);

/* Creates an object of the class into *var (var is the address of the caller's object variable): nothing when
   var is NULL or *var already holds an object. Zero-filled, descriptor stored, constructors run root first
   with *var already set. Throws ZExc "Falha alocando objeto.". */
void ZalocaObjeto(void *var, ZRtti rtti);
void ZalocaObjeto_debug(void *var, ZRtti rtti, const char *arquivo, int linha);
/* Runs the destructors, own class first, and frees the object; NULL ignored. The caller's variable is left. */
void ZliberaObjeto(void *obj);
void ZliberaObjeto_debug(void *obj, const char *arquivo, int linha);

/* Logged memory blocks; failures throw ZExc "Falha alocando memória." / "Falha realocando memória.". */
void *ZalocaMemoria(size_t n);
void *ZalocaMemoria_debug(size_t n, const char *arquivo, int linha);
void *ZrealocaMemoria(void *p, size_t n);
void *ZrealocaMemoria_debug(void *p, size_t n, const char *arquivo, int linha);
void ZliberaMemoria(void *p);
void ZliberaMemoria_debug(void *p, const char *arquivo, int linha);
/* Copies in a ZalocaMemoria block; NULL for NULL. ZduplicaStringTam copies n bytes and a NUL. */
char *ZduplicaString(const char *texto);
char *ZduplicaStringTam(const char *texto, size_t n);

/* The body of an abstract slot: throws ZExcChamouVirtualPura. */
void ZchamouFuncaoVirtualPura(void) __attribute__((noreturn));

/* Handle strings: "host pid pointer check". ZObPtrToStr throws when the text does not fit; ZObStrToPtr gives
   back only a pointer that ZObPtrToStr issued in this process and that was not freed since (NULL for a NULL
   or empty text), else throws ZExc. */
char *ZObPtrToStr(char *buf, size_t tamanho, const void *p);
void *ZObStrToPtr(const char *texto);

/* ---- The framework's log channel ("LGZOB") ---------------------------------------------------------------- */

/* Mask bits of the channel's lines. */
#define ZOBLOG_ALOCACAO 1 /* allocation lines */
#define ZOBLOG_EXCECAO 2  /* exception descriptions, threads */
#define ZOBLOG_PILHA 4    /* backtrace lines */
#define ZOBLOG_ESPERA 8   /* a thread waits for a mutex held by another */
#define ZOBLOG_MUTEX 16   /* a mutex taken or released */
#define ZOBLOG_SOCKET 32  /* sockets */

struct ZZIP_SESSAO;

/* Writes only when mascara meets the option bits (and installs nothing otherwise). */
int ZObLOG_masc_print(int mascara, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int ZObLOG_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int ZObLOG_p_lista_print(const char *formato, va_list *args);
int ZObLOG_dump(const char *prefixo, const void *dados, int tamanho);
int ZObLOG_masc_dump(int mascara, const char *prefixo, const void *dados, int tamanho);
int ZObLOG_zipa(struct ZZIP_SESSAO **sessao);
/* Replaces the option bits (0 at start); returns them. */
int ZObLOG_muda_opcoes(int bits);

/* ---- Exceptions and try blocks ------------------------------------------------------------------------- */

typedef struct ZVetor ZVetor;

/* A try block, declared by its opener on its own stack. */
typedef struct ZContextoTry {
    int zero;                      /* set to 0 by the opener */
    jmp_buf salto;                 /* filled by the opener's setjmp right after ZContextoTry_inicia */
    struct ZContextoTry *anterior; /* the enclosing block (the framework's own mark once unlinked) */
    ZVetor *automaticos;           /* a ZVetorQueDestroi of ZContextoTry_alocaObjetoAutomatico, or NULL */
} ZContextoTry;

#define ZCONTROLE_TAM_MENSAGEM 2048
#define ZCONTROLE_MAX_FRAMES 63

/* The per-thread record (all zero when a thread starts). */
typedef struct ZControleGeral {
    ZContextoTry *atual;          /* innermost open block */
    const ZDefinicaoRtti *classe; /* class of the last exception */
    char mensagem[ZCONTROLE_TAM_MENSAGEM];
    int codigo;                   /* ZContextoTry_setCodigo / throwCodigo; never cleared */
    const char *arquivo;
    int linha;
    int erro;                     /* errno at the throw */
    int erroRede;                 /* h_errno at the throw */
    int pendente;                 /* 1 from a throw until a matching catch */
    int nFrames;
    void *frames[ZCONTROLE_MAX_FRAMES];
} ZControleGeral;

extern __thread ZControleGeral controleGeral;

const ZDefinicaoRtti *ZExc_rtti(void);
const ZDefinicaoRtti *ZExcChamouVirtualPura_rtti(void);
const ZDefinicaoRtti *ZExcCodigo_rtti(void);
const ZDefinicaoRtti *ZExcRede_rtti(void);
const ZDefinicaoRtti *ZExcNaoImplementado_rtti(void);
const ZDefinicaoRtti *ZExcIOError_rtti(void);

void ZContextoTry_inicia(ZContextoTry *ctx);
/* Unlinks the block once (frees its automatic objects, makes the enclosing block current). */
void ZContextoTry_voltaContexto(ZContextoTry *ctx);
/* Unlinks the block; 1 and the exception handled when its class is rtti's or derives from it. */
int ZContextoTry_catch(ZContextoTry *ctx, ZRtti rtti);
/* Unlinks the block; re-throws to the enclosing block when an exception is pending, else empties the
   message. */
void ZContextoTry_finaliza(ZContextoTry *ctx);
/* Arms the caught exception again, for the block's ZContextoTry_finaliza. */
void ZContextoTry_rethrow(void);
/* Throws to the innermost open block; with none open, describes the exception on the log channel and on
   stderr and aborts. texto (may be NULL) is appended to the message. */
void ZContextoTry_throw(ZRtti rtti, const char *texto, const char *arquivo, int linha) __attribute__((noreturn));
void ZContextoTry_throwCodigo(int codigo, const char *texto, const char *arquivo, int linha)
    __attribute__((noreturn));
void ZContextoTry_setCodigo(int codigo);
int ZContextoTry_getCodigo(void);
/* Appends to the message (2,046 characters in all); returns the characters appended. */
int ZContextoTry_printf(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* A new object owned by the block: freed when the block is unlinked, on both paths. */
void *ZContextoTry_alocaObjetoAutomatico(ZContextoTry *ctx, ZRtti rtti);

typedef struct ZStream ZStream;
struct LOGGEN_DEF;
/* The last exception of the thread: on the channel (mask 2, frames mask 4), into a stream, into a log. */
void ZExc_descreve_no_log(void);
void ZExc_descreveEmStream(ZStream *s);
void ZExc_descreveEmLogGen(struct LOGGEN_DEF *log);

/*
 * The try-block pattern, step for step (every opener follows it):
 *
 *     ZContextoTry ctx;
 *     ZStream *volatile s = NULL;            objects of the block, and variables read after a jump, volatile
 *     ZTRY(ctx) {                            leading word 0, ZContextoTry_inicia, setjmp
 *         ... guarded body ...
 *     } ZCATCH(ctx, ZExcRede_rtti) {         classes tested in order; the first match handles
 *         ... handler (may ZContextoTry_rethrow or throw anew) ...
 *     } ZCATCH(ctx, ZExc_rtti) {
 *         ...
 *     }
 *     ZContextoTry_voltaContexto(&ctx);      clean-up of both paths: unlink first,
 *     ZliberaObjeto(s); s = NULL;            then free the block's objects
 *     ZContextoTry_finaliza(&ctx);           re-throws what no catch took
 *
 * Never leave the body or a handler by return, break or goto: every block ends with ZContextoTry_finaliza.
 * In C++, no object with a destructor may live between a throw and the block that catches it.
 */
#define ZTRY(ctx)                                                                                             \
    (ctx).zero = 0;                                                                                           \
    ZContextoTry_inicia(&(ctx));                                                                              \
    if (setjmp((ctx).salto) == 0)
#define ZCATCH(ctx, rtti) else if (ZContextoTry_catch(&(ctx), (rtti)))
/* Ends a block that has no clean-up of its own. */
#define ZTRY_FIM(ctx)                                                                                         \
    do {                                                                                                      \
        ZContextoTry_voltaContexto(&(ctx));                                                                   \
        ZContextoTry_finaliza(&(ctx));                                                                        \
    } while (0)

/* ---- Containers ---------------------------------------------------------------------------------------------- */

struct ZVetor {
    ZOb ob;
    void **itens;
    uint32_t capacidade;
    uint32_t contagem;
};
/* The owning variants add no fields: their destructors also destroy the objects held. */
typedef ZVetor ZVetorQueDestroi;
typedef void **ZVetorIt;

typedef struct ZSet {
    ZOb ob;
    uintptr_t *itens; /* ascending */
    uint32_t capacidade;
    uint32_t contagem;
} ZSet;
typedef ZSet ZSetQueDestroi;
typedef uintptr_t *ZSetIt;

typedef struct ZMapaEntrada {
    char *chave; /* own copy; NULL sorts first */
    void *valor;
} ZMapaEntrada;
typedef struct ZMapa {
    ZOb ob;
    ZMapaEntrada *entradas; /* ascending by key */
    uint32_t capacidade;
    uint32_t contagem;
    int protelado; /* sorting deferred */
} ZMapa;
typedef ZMapa ZMapaQueDestroi;
typedef ZMapaEntrada *ZMapaIt;

typedef struct ZFila {
    ZOb ob;
    void **buffer;
    uint32_t capacidade;
    uint32_t contagem;
    uint32_t leitura;
    uint32_t escrita;
} ZFila;
typedef ZFila ZFilaQueDestroi;

/* ZSet descriptors carry the clear slot. */
typedef struct ZDefinicaoRttiSet {
    ZDefinicaoRtti rtti;
    void (*clear)(ZSet *eu);
} ZDefinicaoRttiSet;

extern const ZDefinicaoRtti ZVetor_definicaoRtti;
extern const ZDefinicaoRtti ZVetorQueDestroi_definicaoRtti;
extern const ZDefinicaoRttiSet ZSet_definicaoRtti;
extern const ZDefinicaoRttiSet ZSetQueDestroi_definicaoRtti;
extern const ZDefinicaoRtti ZMapa_definicaoRtti;
extern const ZDefinicaoRtti ZMapaQueDestroi_definicaoRtti;
extern const ZDefinicaoRtti ZFila_definicaoRtti;
extern const ZDefinicaoRtti ZFilaQueDestroi_definicaoRtti;
const ZDefinicaoRtti *ZVetor_rtti(void);
const ZDefinicaoRtti *ZVetorQueDestroi_rtti(void);
const ZDefinicaoRtti *ZSet_rtti(void);
const ZDefinicaoRtti *ZSetQueDestroi_rtti(void);
const ZDefinicaoRtti *ZMapa_rtti(void);
const ZDefinicaoRtti *ZMapaQueDestroi_rtti(void);
const ZDefinicaoRtti *ZFila_rtti(void);
const ZDefinicaoRtti *ZFilaQueDestroi_rtti(void);

void ZVetor_poe(ZVetor *v, void *p);
/* 1 when p was found (its first occurrence removed), 0 when absent or v is NULL. */
int ZVetor_remove(ZVetor *v, void *p);
unsigned int ZVetor_tam(ZVetor *v);
ZVetorIt ZVetor_inicio(ZVetor *v);
ZVetorIt ZVetor_fim(ZVetor *v);
void ZVetorIt_anda(ZVetorIt *it);
void ZVetorIt_andaParaTras(ZVetorIt *it);

void ZSet_poe(ZSet *s, void *p);
int ZSet_tem(ZSet *s, void *p);
int ZSet_remove(ZSet *s, void *p);
unsigned int ZSet_tam(ZSet *s);
ZSetIt ZSet_inicio(ZSet *s);
ZSetIt ZSet_fim(ZSet *s);
void ZSetIt_anda(ZSetIt *it);
void ZSet_poeTudo(ZSet *s, ZSet *outro);
void ZSet_clear(ZSet *s);

void ZMapa_guarda(ZMapa *m, const char *chave, void *valor);
ZMapaIt ZMapa_busca(ZMapa *m, const char *chave);
void *ZMapa_recupera(ZMapa *m, const char *chave);
void ZMapa_remove(ZMapa *m, const char *chave);
void ZMapa_protelarOrdenacao(ZMapa *m, int protelar);
void ZMapa_ordena(ZMapa *m);
unsigned int ZMapa_tam(ZMapa *m);
int ZMapa_estaVazio(ZMapa *m);
ZMapaIt ZMapa_inicio(ZMapa *m);
ZMapaIt ZMapa_fim(ZMapa *m);
void ZMapaIt_anda(ZMapaIt *it);
const char *ZMapaIt_getChave(ZMapaIt it);
void *ZMapaIt_getValor(ZMapaIt it);

void ZFila_poe(ZFila *q, void *p);
void *ZFila_tira(ZFila *q);
int ZFila_vazia(ZFila *q);

/* ---- Byte streams ------------------------------------------------------------------------------------------ */

struct ZStream {
    ZOb ob;
    char *dados;          /* capacidade + 1 bytes; NULL until the first write */
    uint32_t capacidade;
    uint32_t posLeitura;
    uint32_t tamanho;     /* dados[tamanho] is always 0 */
    int modoSeguro;       /* buffers zeroed before they are freed */
};

typedef struct ZFileStream {
    ZStream stream;
    FILE *arquivo;
    int modoEscrita;
} ZFileStream;

typedef struct ZDefinicaoRttiStream {
    ZDefinicaoRtti rtti;
    void (*putBloco)(ZStream *eu, const void *dados, unsigned int n);
} ZDefinicaoRttiStream;

extern const ZDefinicaoRttiStream ZStream_definicaoRtti;
const ZDefinicaoRtti *ZStream_rtti(void);
const ZDefinicaoRtti *ZFileStream_rtti(void);

void ZStream_aloca(ZStream *s, unsigned int n);
void ZStream_put(ZStream *s, int c);
void ZStream_puts(ZStream *s, const char *texto);
/* Through the class's putBloco slot. */
void ZStream_putBloco(ZStream *s, const void *dados, unsigned int n);
void ZStream_printf(ZStream *s, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void ZStream_vprintf(ZStream *s, const char *formato, va_list args);
void ZStream_p_vprintf(ZStream *s, const char *formato, va_list *args);
void ZStream_append(ZStream *s, ZStream *outro);
void ZStream_vaiLer(ZStream *s, const void *dados, unsigned int n);

/* Past the end: ZExc "Tentativa de ler após o fim de ZStream.". */
char ZStream_get(ZStream *s);
char ZStream_peek(ZStream *s);
unsigned int ZStream_getBloco(ZStream *s, void *destino, unsigned int n);
unsigned int ZStream_disponiveis(ZStream *s);
unsigned int ZStream_tam(ZStream *s);
char *ZStream_str(ZStream *s);
char *ZStream_strTam(ZStream *s, unsigned int *tamanho);
int ZStream_scanf(ZStream *s, const char *formato, ...) __attribute__((format(scanf, 2, 3)));
int ZStream_vscanf(ZStream *s, const char *formato, va_list args);
int ZStream_p_vscanf(ZStream *s, const char *formato, va_list *args);

void ZStream_clear(ZStream *s);
void ZStream_rewind(ZStream *s);
/* The unread bytes and a NUL in a block for ZliberaMemoria; the stream is left without a buffer. */
char *ZStream_detach(ZStream *s);
void ZStream_setModoSeguro(ZStream *s, int ligado);

/* 1 write mode ("w" or "a"), 0 read mode; failure throws ZExcIOError. */
int ZFileStream_abreArquivo(ZFileStream *fs, const char *path, const char *modo);
void ZFileStream_fechaArquivo(ZFileStream *fs);
void ZFileStream_flush(ZFileStream *fs);
unsigned int ZFileStream_getBloco(ZFileStream *fs, void *destino, unsigned int n);

/* HTML character references, accents and the compressed block format. */
extern const unsigned char tabSemAcentos[256];
void ZStream_putHtmlChar(ZStream *s, int c);
void ZStream_putHtmlString(ZStream *s, const char *texto);
char ZStream_getHtmlChar(ZStream *s);
void ZStream_putTirandoAcentos(ZStream *s, const char *texto);
/* Appends the body (no length header) of n <= 65,535 bytes. */
void ZStream_putComprimindo(ZStream *s, const void *dados, unsigned int n);
/* Appends the expansion of a stored block (2-byte little-endian length, then the body); a malformed block
   throws ZExc and appends nothing. */
void ZStream_putExpandindo(ZStream *s, const void *bloco);

/* ---- Sockets ---------------------------------------------------------------------------------------------- */

struct ZSQT;
struct sockaddr_in;

typedef struct ZSocket {
    ZOb ob;
    struct ZSQT *zsqt;                  /* the socket service's record */
    int handle;                         /* descriptor, -1 when none */
    struct sockaddr_in *enderecoEscuta; /* made by the first ZSocket_aceitaConexao */
} ZSocket;

extern const ZDefinicaoRtti ZSocket_definicaoRtti;
const ZDefinicaoRtti *ZSocket_rtti(void);

void ZSocket_useHandle(ZSocket *s, int descritor);
/* "host:port"; 1 connected, 0 not (also for 256 characters or more). No ":" throws ZExc "Faltou a porta.". */
int ZSocket_conectaEm(ZSocket *s, const char *endereco);
int ZSocket_conectaEmHostPorta(ZSocket *s, const char *host, int porta);
int ZSocket_servidorAceitaConexoes(const char *host, int porta);
ZSocket *ZSocket_aceitaConexao(ZSocket *ouvinte, int porta);
/* Deadlines are absolute time() values. */
int ZSocket_recebeLinha(ZSocket *s, ZStream *linha, long prazo);
void ZSocket_recebeBloco(ZSocket *s, ZStream *destino, unsigned int n, long prazo);
void ZSocket_envia(ZSocket *s, ZStream *st);
void ZSocket_printf(ZSocket *s, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void ZSocket_vprintf(ZSocket *s, const char *formato, va_list args);
void ZSocket_p_vprintf(ZSocket *s, const char *formato, va_list *args);
void ZSocket_putchar(ZSocket *s, int c);
int ZSocket_conectou(ZSocket *s);
int ZSocket_temLeituraPendente(ZSocket *s);
int ZSocket_getPorta(ZSocket *s);

/* ---- Threads, mutexes, resource groups -------------------------------------------------------------------- */

typedef struct ZObThread {
    ZOb ob;
    int estado; /* 0 idle or ended, 1 running, 2 stop requested */
} ZObThread;

typedef struct ZDefinicaoRttiThread {
    ZDefinicaoRtti rtti;
    void (*run)(ZObThread *eu);
    void (*startImpl)(ZObThread *eu);
    void (*stopImpl)(ZObThread *eu);
} ZDefinicaoRttiThread;

typedef struct ZObMutex {
    ZOb ob;
    pthread_mutex_t mutex;
    int id;
    const char *arquivo; /* where the owner asked for it */
    int linha;
    unsigned int dono;   /* kernel id of the owning thread, 0 when free */
    int profundidade;
} ZObMutex;

/* Keys "%d" of the resource number, values ZObMutex. */
typedef ZMapa ZGrupoDeRecursos;

typedef struct ZRetentor {
    ZOb ob;
    ZGrupoDeRecursos *grupo; /* NULL: the process-wide group */
    int recurso;             /* 0 when nothing is held */
} ZRetentor;

extern const ZDefinicaoRttiThread ZObThread_definicaoRtti;
extern const ZDefinicaoRtti ZObMutex_definicaoRtti;
extern const ZDefinicaoRtti ZRetentor_definicaoRtti;
extern const ZDefinicaoRtti ZGrupoDeRecursos_definicaoRtti;
const ZDefinicaoRtti *ZObThread_rtti(void);
const ZDefinicaoRtti *ZObMutex_rtti(void);
const ZDefinicaoRtti *ZRetentor_rtti(void);
const ZDefinicaoRtti *ZGrupoDeRecursos_rtti(void);

/* Sleeps 1 ms. */
void Zyield(void);
/* Runs fn(arg) in a new detached thread inside a block that logs what escapes; returns once the thread took
   both. Throws ZExc "falha criando thread." / "falha disparando thread.". */
void ZexecutaThread(void (*fn)(void *), void *arg);
void ZObThread_start(ZObThread *t);
void ZObThread_stop(ZObThread *t);
void ZObThread_startImpl(ZObThread *t);
void ZObThread_stopImpl(ZObThread *t);
int ZObThread_isAlive(ZObThread *t);
unsigned int ZObThread_getCurrentThreadId(void);

void ZObMutex_requisita0(ZObMutex *m, const char *arquivo, int linha);
/* A non-owner's release throws ZExc "eu->thread != estaThread". */
void ZObMutex_libera(ZObMutex *m);
void ZObMutex_setId(ZObMutex *m, int id);

void ZGrupoDeRecursos_requisita0(ZGrupoDeRecursos *g, int n, const char *arquivo, int linha);
void ZGrupoDeRecursos_libera(ZGrupoDeRecursos *g, int n);
/* On g, or on the process-wide group when g is NULL. */
void ZrequisitaRecurso0(ZGrupoDeRecursos *g, int n, const char *arquivo, int linha);
void ZliberaRecurso(ZGrupoDeRecursos *g, int n);
void ZRetentor_requisita0(ZRetentor *r, ZGrupoDeRecursos *g, int n, const char *arquivo, int linha);
void ZRetentor_libera(ZRetentor *r);
/* Count the users of the process-wide group, made at the first and destroyed after the last. */
void ZiniciaExcecoes(void);
void ZfinalizaExcecoes(void);

/* ---- News between processes ------------------------------------------------------------------------------- */

typedef struct ZNoticia {
    ZOb ob;
    char *onde;    /* origin: the publishing reporter's "name:port" */
    char *canal;
    int quando;    /* time() of publication */
    char *texto;
    ZMapa *cientes; /* names that already received it (keys) */
} ZNoticia;

typedef void (*ZAssinante)(ZNoticia *noticia);

typedef struct ZReporter {
    ZObThread thread;
    int porta;                  /* 0: no listener */
    ZVetor *assinantes;         /* ZAssinante functions */
    ZMapaQueDestroi *entrada;   /* peers accepted on the port: name -> ZSocket */
    ZMapaQueDestroi *saida;     /* subscriptions: "host:port" -> ZSocket */
    ZFilaQueDestroi *fila;      /* records waiting for dispatch */
    ZObMutex *trava;            /* guards the queue */
    char *nome;
} ZReporter;

extern const ZDefinicaoRtti ZNoticia_definicaoRtti;
const ZDefinicaoRtti *ZNoticia_rtti(void);
const ZDefinicaoRtti *ZReporter_rtti(void);

void ZReporter_setNome(ZReporter *r, const char *nome);
void ZReporter_setPorta(ZReporter *r, int porta);
int ZReporter_getPorta(ZReporter *r);
void ZReporter_assina(ZReporter *r, const char *endereco);
void ZReporter_registraAssinante(ZReporter *r, ZAssinante fn);
int ZReporter_cancelaAssinante(ZReporter *r, ZAssinante fn);
int ZReporter_estaSozinho(ZReporter *r);
/* The reporter owns the record from then on; any thread. */
void ZReporter_divulgaNoticia(ZReporter *r, ZNoticia *noticia);
/* Failures are handled inside: the record is dropped and nothing is thrown. */
void ZReporter_divulga(ZReporter *r, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void ZReporter_vdivulga(ZReporter *r, const char *formato, va_list args);

void ZNoticia_setTexto(ZNoticia *n, const char *texto);
const char *ZNoticia_getTexto(ZNoticia *n);
void ZNoticia_setCanal(ZNoticia *n, const char *canal);
const char *ZNoticia_getCanal(ZNoticia *n);
void ZNoticia_setOnde(ZNoticia *n, const char *onde);
const char *ZNoticia_getOnde(ZNoticia *n);
void ZNoticia_setQuando(ZNoticia *n, int quando);
int ZNoticia_getQuando(ZNoticia *n);
void ZNoticia_printf(ZNoticia *n, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void ZNoticia_vprintf(ZNoticia *n, const char *formato, va_list args);
int ZNoticia_foiDivulgadaPara(ZNoticia *n, const char *nome);
void ZNoticia_marcaComoDivulgada(ZNoticia *n, const char *nome);
/* "quando=%d;onde=%s;canal=%s;cientes=" names "," ";;" text "\n\r\n". */
void ZNoticia_gravaEmStream(ZNoticia *n, ZStream *s);
/* Malformed text throws ZExc "Noticia mal formada.". */
void ZNoticia_leDeStream(ZNoticia *n, ZStream *s);

/* ---- Class factory and directory listing ------------------------------------------------------------------ */

/* Keys: class names; values: <Class>_rtti functions. */
typedef ZMapa ZFabrica;

typedef struct ZListaDeArquivos {
    ZMapa mapa;         /* relative path -> ZListaDeArquivosEntrada */
    uint32_t tamBase;   /* characters cut from each path to form its key */
} ZListaDeArquivos;

typedef struct ZListaDeArquivosEntrada {
    uint32_t tamanho;
    int32_t modificacao; /* time() seconds */
} ZListaDeArquivosEntrada;

extern const ZDefinicaoRtti ZListaDeArquivos_definicaoRtti;
const ZDefinicaoRtti *ZFabrica_rtti(void);
const ZDefinicaoRtti *ZListaDeArquivos_rtti(void);

void ZFabrica_registraClasse(ZFabrica *f, const char *nome, ZRtti rtti);
/* Unknown name: ZExcNaoImplementado "Classe não foi registrada na fábrica.". */
void ZFabrica_produz(ZFabrica *f, const char *nome, void *var);

void ZListaDeArquivos_setDiretorioBase(ZListaDeArquivos *l, const char *dir);
int ZListaDeArquivos_carregaSoArquivos(ZListaDeArquivos *l, const char *dir);
void ZListaDeArquivos_gravaEmStreamHtml(ZListaDeArquivos *l, ZStream *s);
void ZListaDeArquivos_carregaDeStreamHtml(ZListaDeArquivos *l, ZStream *s);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Other libraries and their callers share these records by layout. */
#if defined(__cplusplus)
#define PVOBJ_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PVOBJ_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#define PVOBJ_P(n32, n64) (sizeof(void *) == 8 ? (n64) : (n32))

PVOBJ_STATIC_ASSERT(sizeof(ZDefinicaoRtti) == PVOBJ_P(20, 40), "ZDefinicaoRtti size");
PVOBJ_STATIC_ASSERT(sizeof(jmp_buf) == PVOBJ_P(156, 200), "jmp_buf of the platform");
PVOBJ_STATIC_ASSERT(offsetof(ZContextoTry, salto) == PVOBJ_P(4, 8), "ZContextoTry salto offset");
PVOBJ_STATIC_ASSERT(offsetof(ZContextoTry, anterior) == PVOBJ_P(160, 208), "ZContextoTry anterior offset");
PVOBJ_STATIC_ASSERT(sizeof(ZContextoTry) == PVOBJ_P(168, 224), "ZContextoTry size");
PVOBJ_STATIC_ASSERT(offsetof(ZControleGeral, mensagem) == PVOBJ_P(8, 16), "controleGeral mensagem offset");
PVOBJ_STATIC_ASSERT(offsetof(ZControleGeral, codigo) == PVOBJ_P(2056, 2064), "controleGeral codigo offset");
PVOBJ_STATIC_ASSERT(offsetof(ZControleGeral, pendente) == PVOBJ_P(2076, 2092), "controleGeral pendente offset");
PVOBJ_STATIC_ASSERT(offsetof(ZControleGeral, frames) == PVOBJ_P(2084, 2104), "controleGeral frames offset");
PVOBJ_STATIC_ASSERT(sizeof(ZControleGeral) == PVOBJ_P(2336, 2608), "controleGeral size");
PVOBJ_STATIC_ASSERT(sizeof(ZVetor) == PVOBJ_P(16, 24), "ZVetor size");
PVOBJ_STATIC_ASSERT(sizeof(ZSet) == PVOBJ_P(16, 24), "ZSet size");
PVOBJ_STATIC_ASSERT(sizeof(ZMapaEntrada) == PVOBJ_P(8, 16), "ZMapaEntrada size");
PVOBJ_STATIC_ASSERT(sizeof(ZMapa) == PVOBJ_P(20, 32), "ZMapa size");
PVOBJ_STATIC_ASSERT(sizeof(ZFila) == PVOBJ_P(24, 32), "ZFila size");
PVOBJ_STATIC_ASSERT(sizeof(ZStream) == PVOBJ_P(24, 32), "ZStream size");
PVOBJ_STATIC_ASSERT(sizeof(ZFileStream) == PVOBJ_P(32, 48), "ZFileStream size");
PVOBJ_STATIC_ASSERT(sizeof(ZSocket) == PVOBJ_P(16, 32), "ZSocket size");
PVOBJ_STATIC_ASSERT(sizeof(ZObThread) == PVOBJ_P(8, 16), "ZObThread size");
PVOBJ_STATIC_ASSERT(offsetof(ZObMutex, id) == PVOBJ_P(28, 48), "ZObMutex id offset");
PVOBJ_STATIC_ASSERT(sizeof(ZObMutex) == PVOBJ_P(48, 80), "ZObMutex size");
PVOBJ_STATIC_ASSERT(sizeof(ZRetentor) == PVOBJ_P(12, 24), "ZRetentor size");
PVOBJ_STATIC_ASSERT(sizeof(ZNoticia) == PVOBJ_P(24, 48), "ZNoticia size");
PVOBJ_STATIC_ASSERT(offsetof(ZReporter, porta) == PVOBJ_P(8, 16), "ZReporter porta offset");
PVOBJ_STATIC_ASSERT(sizeof(ZReporter) == PVOBJ_P(36, 72), "ZReporter size");
PVOBJ_STATIC_ASSERT(sizeof(ZListaDeArquivos) == PVOBJ_P(24, 40), "ZListaDeArquivos size");
PVOBJ_STATIC_ASSERT(sizeof(ZListaDeArquivosEntrada) == 8, "ZListaDeArquivosEntrada size");
#undef PVOBJ_P
#undef PVOBJ_STATIC_ASSERT

#endif /* PVOBJ_H */
