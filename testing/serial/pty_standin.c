/* libpvserial_pty.so, preloaded into a program under test: opens of the serial device paths that the bench
   maps reach the simulator's pseudo-terminal instead, with the modem lines and line settings that a real port
   keeps emulated through the bench's channel file; other serial device paths are refused, so that no test
   touches a real port. When the test made a device tree, the listing of /dev and the reads under /sys
   (opendir, readlink, open) see that tree instead of the machine's. */
#define _GNU_SOURCE
/* The interposed names must be the plain ones and their 64-bit twins, each defined once. */
#undef _FILE_OFFSET_BITS

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "pvbancada_canal.h"

#define EXPORTA __attribute__((visibility("default")))
#define MAX_FD 1024
#define LINHAS_HOST (TIOCM_RTS | TIOCM_DTR)

static PVBANCADA_CANAL *g_canal;
static dev_t g_canal_dev;
static ino64_t g_canal_ino;
static pthread_mutex_t g_trava = PTHREAD_MUTEX_INITIALIZER;
/* Slot number + 1 of each descriptor opened through a mapped path; 0 for the others. */
static unsigned char g_vaga_do_fd[MAX_FD];

/* The next definition of a name after this library: libc's, or a sanitizer's that forwards to libc. */
static void *proximo(void **guardado, const char *nome) {
    void *f = __atomic_load_n(guardado, __ATOMIC_ACQUIRE);
    if (f == NULL) {
        f = dlsym(RTLD_NEXT, nome);
        __atomic_store_n(guardado, f, __ATOMIC_RELEASE);
    }
    return f;
}

#define REAL(tipo, nome)                              \
    static tipo real_##nome(void) {                   \
        static void *f;                               \
        return (tipo)proximo(&f, #nome);              \
    }

typedef int (*fn_open)(const char *, int, ...);
typedef int (*fn_openat)(int, const char *, int, ...);
typedef int (*fn_open_2)(const char *, int);
typedef FILE *(*fn_fopen)(const char *, const char *);
typedef int (*fn_close)(int);
typedef int (*fn_fclose)(FILE *);
typedef int (*fn_ioctl)(int, unsigned long, ...);
typedef int (*fn_tcsetattr)(int, int, const struct termios *);
typedef int (*fn_tcgetattr)(int, struct termios *);
typedef DIR *(*fn_opendir)(const char *);
typedef ssize_t (*fn_readlink)(const char *, char *, size_t);
typedef ssize_t (*fn_readlink_chk)(const char *, char *, size_t, size_t);
typedef ssize_t (*fn_write)(int, const void *, size_t);

REAL(fn_open, open)
REAL(fn_open, open64)
REAL(fn_openat, openat)
REAL(fn_openat, openat64)
REAL(fn_open_2, __open_2)
REAL(fn_open_2, __open64_2)
REAL(fn_fopen, fopen)
REAL(fn_fopen, fopen64)
REAL(fn_close, close)
REAL(fn_fclose, fclose)
REAL(fn_ioctl, ioctl)
REAL(fn_tcsetattr, tcsetattr)
REAL(fn_tcgetattr, tcgetattr)
REAL(fn_opendir, opendir)
REAL(fn_readlink, readlink)
REAL(fn_readlink_chk, __readlink_chk)
REAL(fn_write, write)

static uint32_t carrega(const uint32_t *campo) {
    return __atomic_load_n(campo, __ATOMIC_ACQUIRE);
}

static void guarda(uint32_t *campo, uint32_t valor) {
    __atomic_store_n(campo, valor, __ATOMIC_RELEASE);
}

/* Maps the channel file, again when another file took its place; NULL when there is none. */
static PVBANCADA_CANAL *canal(void) {
    const char *caminho = getenv(PVBANCADA_AMBIENTE);
    if (caminho == NULL || caminho[0] == '\0') caminho = PVBANCADA_ARQUIVO;
    struct stat64 st;
    if (stat64(caminho, &st) != 0 || (size_t)st.st_size < sizeof(PVBANCADA_CANAL)) return NULL;
    pthread_mutex_lock(&g_trava);
    if (g_canal == NULL || g_canal_dev != st.st_dev || g_canal_ino != st.st_ino) {
        const int fd = real_open()(caminho, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            void *m = mmap(NULL, sizeof(PVBANCADA_CANAL), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            real_close()(fd);
            if (m != MAP_FAILED) {
                /* The old mapping stays: descriptors opened through it may still use it. */
                g_canal = (PVBANCADA_CANAL *)m;
                g_canal_dev = st.st_dev;
                g_canal_ino = st.st_ino;
            }
        }
    }
    PVBANCADA_CANAL *c = g_canal;
    pthread_mutex_unlock(&g_trava);
    return c != NULL && carrega(&c->magica) == PVBANCADA_MAGICA ? c : NULL;
}

static int comeca_com(const char *texto, const char *prefixo) {
    return strncmp(texto, prefixo, strlen(prefixo)) == 0;
}

/* The slot that maps the path; -1 for a serial device path that none maps; -2 for any other path. */
static int vaga_do_caminho(const char *caminho) {
    if (caminho == NULL || !comeca_com(caminho, "/dev/")) return -2;
    PVBANCADA_CANAL *c = canal();
    for (int i = 0; c != NULL && i < PVBANCADA_VAGAS; ++i) {
        PVBANCADA_VAGA *v = &c->vaga[i];
        if (carrega(&v->estado) == PVBANCADA_EM_USO &&
            strncmp(v->dispositivo, caminho, PVBANCADA_CAMINHO) == 0) {
            return i;
        }
    }
    if (comeca_com(caminho, "/dev/ttyS") || comeca_com(caminho, "/dev/ttyUSB") ||
        comeca_com(caminho, "/dev/ttyACM")) {
        return -1;
    }
    return -2;
}

/* The test tree's twin of a path under /sys (and of /dev itself when listagem is set) in buffer; the path
   unchanged when the tree does not cover it or there is no tree. */
static const char *na_arvore(const char *caminho, char *buffer, size_t tamanho, int listagem) {
    if (caminho == NULL) return caminho;
    const int coberto = comeca_com(caminho, "/sys/") || strcmp(caminho, "/sys") == 0 ||
                        (listagem && (strcmp(caminho, "/dev") == 0 || strcmp(caminho, "/dev/") == 0));
    if (!coberto) return caminho;
    const char *raiz = getenv(PVBANCADA_ARVORE_AMBIENTE);
    if (raiz == NULL || raiz[0] == '\0') raiz = PVBANCADA_ARVORE;
    struct stat64 st;
    if (stat64(raiz, &st) != 0 || !S_ISDIR(st.st_mode)) return caminho;
    if ((size_t)snprintf(buffer, tamanho, "%s%s", raiz, caminho) >= tamanho) return caminho;
    return buffer;
}

static PVBANCADA_VAGA *vaga_do_fd(int fd) {
    if (fd < 0 || fd >= MAX_FD || g_canal == NULL) return NULL;
    const unsigned char n = __atomic_load_n(&g_vaga_do_fd[fd], __ATOMIC_ACQUIRE);
    return n == 0 ? NULL : &g_canal->vaga[n - 1];
}

/* Changes the program's lines; the count of changes moves only when they do change. */
static void muda_linhas_host(PVBANCADA_VAGA *v, uint32_t ligar, uint32_t desligar) {
    uint32_t antes = carrega(&v->linhas_host);
    uint32_t depois;
    do {
        depois = (antes | ligar) & ~desligar & LINHAS_HOST;
    } while (!__atomic_compare_exchange_n(&v->linhas_host, &antes, depois, 0, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    if (depois != antes) __atomic_add_fetch(&v->mudancas_host, 1, __ATOMIC_ACQ_REL);
}

/* As a serial driver does: the first open raises RTS and DTR, the last close drops them. */
static void registra(int fd, int vaga, int flags) {
    if (fd < 0 || fd >= MAX_FD) return;
    PVBANCADA_VAGA *v = &g_canal->vaga[vaga];
    __atomic_store_n(&g_vaga_do_fd[fd], (unsigned char)(vaga + 1), __ATOMIC_RELEASE);
    guarda((uint32_t *)&v->flags_abertura, (uint32_t)flags);
    __atomic_add_fetch(&v->aberturas_total, 1, __ATOMIC_ACQ_REL);
    if (__atomic_fetch_add(&v->aberturas, 1, __ATOMIC_ACQ_REL) == 0) muda_linhas_host(v, LINHAS_HOST, 0);
}

static void esquece(int fd) {
    PVBANCADA_VAGA *v = vaga_do_fd(fd);
    if (v == NULL) return;
    __atomic_store_n(&g_vaga_do_fd[fd], 0, __ATOMIC_RELEASE);
    uint32_t antes = carrega(&v->aberturas);
    while (antes > 0 && !__atomic_compare_exchange_n(&v->aberturas, &antes, antes - 1, 0, __ATOMIC_ACQ_REL,
                                                     __ATOMIC_ACQUIRE)) {
    }
    if (antes == 1) muda_linhas_host(v, 0, LINHAS_HOST);
}

/* Opens through the mapping: the slot's pseudo-terminal, ENOENT for an unmapped serial path. */
static int abre(const char *caminho, int flags, mode_t modo, int (*abre_real)(const char *, int, mode_t)) {
    const int vaga = vaga_do_caminho(caminho);
    char arvore[PATH_MAX];
    if (vaga == -2) return abre_real(na_arvore(caminho, arvore, sizeof arvore, 0), flags, modo);
    if (vaga == -1) {
        errno = ENOENT;
        return -1;
    }
    const int fd = abre_real(g_canal->vaga[vaga].escravo, flags, modo);
    registra(fd, vaga, flags);
    return fd;
}

static int modo_pedido(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

static int por_open(const char *c, int f, mode_t m) {
    return real_open()(c, f, m);
}
static int por_open64(const char *c, int f, mode_t m) {
    return real_open64()(c, f, m);
}
static int por_open_2(const char *c, int f, mode_t m) {
    (void)m;
    return real___open_2()(c, f);
}
static int por_open64_2(const char *c, int f, mode_t m) {
    (void)m;
    return real___open64_2()(c, f);
}

#define MODO_DE(flags)                                             \
    mode_t modo = 0;                                               \
    if (modo_pedido(flags)) {                                      \
        va_list ap;                                                \
        va_start(ap, flags);                                       \
        modo = va_arg(ap, mode_t);                                 \
        va_end(ap);                                                \
    }

EXPORTA int open(const char *caminho, int flags, ...) {
    MODO_DE(flags)
    return abre(caminho, flags, modo, por_open);
}

EXPORTA int open64(const char *caminho, int flags, ...) {
    MODO_DE(flags)
    return abre(caminho, flags, modo, por_open64);
}

EXPORTA int __open_2(const char *caminho, int flags) {
    return abre(caminho, flags, 0, por_open_2);
}

EXPORTA int __open64_2(const char *caminho, int flags) {
    return abre(caminho, flags, 0, por_open64_2);
}

static int abre_em(fn_openat real, int dir, const char *caminho, int flags, mode_t modo) {
    if (caminho == NULL || caminho[0] != '/') return real(dir, caminho, flags, modo);
    const int vaga = vaga_do_caminho(caminho);
    char arvore[PATH_MAX];
    if (vaga == -2) return real(dir, na_arvore(caminho, arvore, sizeof arvore, 0), flags, modo);
    if (vaga == -1) {
        errno = ENOENT;
        return -1;
    }
    const int fd = real(dir, g_canal->vaga[vaga].escravo, flags, modo);
    registra(fd, vaga, flags);
    return fd;
}

EXPORTA int openat(int dir, const char *caminho, int flags, ...) {
    MODO_DE(flags)
    return abre_em(real_openat(), dir, caminho, flags, modo);
}

EXPORTA int openat64(int dir, const char *caminho, int flags, ...) {
    MODO_DE(flags)
    return abre_em(real_openat64(), dir, caminho, flags, modo);
}

static FILE *abre_fluxo(fn_fopen real, const char *caminho, const char *modo) {
    const int vaga = vaga_do_caminho(caminho);
    char arvore[PATH_MAX];
    if (vaga == -2) return real(na_arvore(caminho, arvore, sizeof arvore, 0), modo);
    if (vaga == -1) {
        errno = ENOENT;
        return NULL;
    }
    FILE *f = real(g_canal->vaga[vaga].escravo, modo);
    if (f != NULL) registra(fileno(f), vaga, strchr(modo, '+') != NULL ? O_RDWR : modo[0] == 'r' ? O_RDONLY : O_WRONLY);
    return f;
}

EXPORTA FILE *fopen(const char *caminho, const char *modo) {
    return abre_fluxo(real_fopen(), caminho, modo);
}

EXPORTA FILE *fopen64(const char *caminho, const char *modo) {
    return abre_fluxo(real_fopen64(), caminho, modo);
}

EXPORTA DIR *opendir(const char *caminho) {
    char arvore[PATH_MAX];
    return real_opendir()(na_arvore(caminho, arvore, sizeof arvore, 1));
}

EXPORTA ssize_t readlink(const char *caminho, char *buffer, size_t tamanho) {
    char arvore[PATH_MAX];
    return real_readlink()(na_arvore(caminho, arvore, sizeof arvore, 0), buffer, tamanho);
}

EXPORTA ssize_t __readlink_chk(const char *caminho, char *buffer, size_t tamanho, size_t espaco) {
    char arvore[PATH_MAX];
    return real___readlink_chk()(na_arvore(caminho, arvore, sizeof arvore, 0), buffer, tamanho, espaco);
}

/* Once the device asks for it, every write that reached its port is noted with the moment it was taken, so that a
   test can see the pacing (reading the clock costs, so only then). */
EXPORTA ssize_t write(int fd, const void *bytes, size_t n) {
    const ssize_t r = real_write()(fd, bytes, n);
    PVBANCADA_VAGA *v = r > 0 ? vaga_do_fd(fd) : NULL;
    if (v != NULL && carrega(&v->anota_escritas) != 0) {
        const int erro = errno;
        struct timespec agora;
        clock_gettime(CLOCK_REALTIME, &agora);
        const uint32_t numero = __atomic_fetch_add(&v->escritas, 1, __ATOMIC_ACQ_REL);
        PVBANCADA_ESCRITA *e = &v->escrita[numero % PVBANCADA_ESCRITAS];
        e->segundos = (uint32_t)agora.tv_sec;
        e->microssegundos = (uint32_t)(agora.tv_nsec / 1000);
        e->bytes = (uint32_t)r;
        e->inicio = __atomic_fetch_add(&v->bytes_escritos, (uint32_t)r, __ATOMIC_ACQ_REL);
        __atomic_add_fetch(&v->escritas_feitas, 1, __ATOMIC_ACQ_REL);
        errno = erro;
    }
    return r;
}

EXPORTA int close(int fd) {
    esquece(fd);
    return real_close()(fd);
}

EXPORTA int fclose(FILE *f) {
    if (f != NULL) esquece(fileno(f));
    return real_fclose()(f);
}

EXPORTA int ioctl(int fd, unsigned long pedido, ...) {
    va_list ap;
    va_start(ap, pedido);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    PVBANCADA_VAGA *v = vaga_do_fd(fd);
    const int linhas = pedido == TIOCMGET || pedido == TIOCMSET || pedido == TIOCMBIS || pedido == TIOCMBIC;
    if (v == NULL || !linhas || carrega(&v->sem_linhas) != 0) return real_ioctl()(fd, pedido, arg);
    if (arg == NULL) {
        errno = EFAULT;
        return -1;
    }
    int *palavra = (int *)arg;
    const uint32_t pedidas = (uint32_t)*palavra & LINHAS_HOST;
    switch (pedido) {
        case TIOCMGET:
            *palavra = (int)(carrega(&v->linhas_host) | carrega(&v->linhas_disp));
            break;
        case TIOCMSET:
            muda_linhas_host(v, pedidas, LINHAS_HOST & ~pedidas);
            break;
        case TIOCMBIS:
            muda_linhas_host(v, pedidas, 0);
            break;
        default:
            muda_linhas_host(v, 0, pedidas);
            break;
    }
    return 0;
}

/* A pseudo-terminal keeps 8 data bits and no parity whatever it is asked; the channel keeps what was. */
EXPORTA int tcsetattr(int fd, int acao, const struct termios *t) {
    const int r = real_tcsetattr()(fd, acao, t);
    PVBANCADA_VAGA *v = vaga_do_fd(fd);
    if (r == 0 && v != NULL && t != NULL) {
        guarda(&v->c_iflag, t->c_iflag);
        guarda(&v->c_oflag, t->c_oflag);
        guarda(&v->c_cflag, t->c_cflag);
        guarda(&v->c_lflag, t->c_lflag);
        guarda(&v->velocidade_entrada, cfgetispeed(t));
        guarda(&v->velocidade_saida, cfgetospeed(t));
        for (int i = 0; i < 32 && i < NCCS; ++i) __atomic_store_n(&v->c_cc[i], t->c_cc[i], __ATOMIC_RELEASE);
        __atomic_add_fetch(&v->ajustes_seq, 1, __ATOMIC_ACQ_REL);
    }
    return r;
}

EXPORTA int tcgetattr(int fd, struct termios *t) {
    const int r = real_tcgetattr()(fd, t);
    PVBANCADA_VAGA *v = vaga_do_fd(fd);
    if (r == 0 && v != NULL && t != NULL && carrega(&v->ajustes_seq) != 0) {
        const tcflag_t guardados = carrega(&v->c_cflag) & (CSIZE | PARENB);
        t->c_cflag = (t->c_cflag & ~(tcflag_t)(CSIZE | PARENB)) | guardados;
    }
    return r;
}

/* The simulator asks for this name to know that the bench is in the process. */
EXPORTA int pvbancada_ativa(void) {
    return 1;
}
