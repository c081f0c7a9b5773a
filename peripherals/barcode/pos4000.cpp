// The POS4000 scanner: a reader thread polls the terminal and queues what it reads; the polling step on the
// application's thread takes one entry at a time. The queue is the only thing both threads touch.
#include <pthread.h>
#include <unistd.h>

#include <cstring>

#include "barcode_internal.h"
#include "pos4000.h"
#include "pvperiph.h"
#include "pvthread.h"

namespace {

constexpr int kEntradas = 32;
constexpr int kTamTexto = 60;  // 59 characters and the terminator

struct Entrada {
    int status;  // 1 code, 2 failed read
    char texto[kTamTexto];
};

struct Fila {
    Entrada entradas[kEntradas];
    int leitura;
    int escrita;
    int conta;
};

Fila g_fila;
pthread_mutex_t g_trava;
bool g_trava_existe = false;
ZTHREAD *g_thread = nullptr;
bool g_rodando = false;

void garante_trava() {
    if (!g_trava_existe) {
        pthread_mutex_init(&g_trava, nullptr);
        g_trava_existe = true;
    }
}

void enfileira(int status, const char *texto) {
    pthread_mutex_lock(&g_trava);
    if (g_fila.conta < kEntradas) {
        Entrada &e = g_fila.entradas[g_fila.escrita];
        e.status = status;
        std::strcpy(e.texto, texto);
        g_fila.escrita = (g_fila.escrita + 1) % kEntradas;
        ++g_fila.conta;
    }
    pthread_mutex_unlock(&g_trava);
}

// A read longer than an entry holds counts as a failed read.
void leitor(ZTHREAD *eu, void *, void *) {
    for (;;) {
        ZTHREAD_escalador(eu);
        ECF9POS4000_abre();
        uint8_t flag = 0;
        K4Buffer(K4_CODBAR, &flag);
        if (flag == 1) {
            char texto[K4_TAM_LEITURA] = {};
            uint16_t info = 0;
            const bool leu = K4Read(K4_CODBAR, &info, texto) == 0;
            texto[sizeof texto - 1] = '\0';
            if (leu && std::strlen(texto) < kTamTexto) enfileira(pvbarcode::kCodigo, texto);
            else enfileira(pvbarcode::kFalha, "");
        }
        ZTHREAD_escalador(eu);
        usleep(1000);
        ZTHREAD_escalador(eu);
    }
}

}  // namespace

namespace pvbarcode {

void passo_pos4000(Leitor &l) {
    garante_trava();
    pthread_mutex_lock(&g_trava);
    if (!g_rodando) {
        if (g_thread == nullptr) g_thread = ZTHREAD_cria();
        if (g_thread != nullptr) {
            if (ZTHREAD_dispara(g_thread, leitor, nullptr, nullptr, 0) == ZTHREAD_OK) {
                g_rodando = true;
            } else {
                ZTHREAD_destroi(g_thread);
                g_thread = nullptr;
            }
        }
    }
    if (g_fila.conta > 0) {
        const Entrada &e = g_fila.entradas[g_fila.leitura];
        bool tira = true;
        if (e.status == kCodigo) {
            for (const char *c = e.texto; *c != '\0'; ++c) acrescenta_codigo(l, *c);
            l.resultado = kCodigo;
        } else if (e.status == kFalha) {
            l.resultado = kFalha;
        } else {
            tira = false;
        }
        if (tira) {
            g_fila.leitura = (g_fila.leitura + 1) % kEntradas;
            --g_fila.conta;
        }
    }
    pthread_mutex_unlock(&g_trava);
}

// The thread is asked to end and waited for before the queue's lock goes, so that it never touches a destroyed
// lock; the lock is not held meanwhile, since the thread may be waiting for it.
void para_pos4000() {
    ZTHREAD *thread = nullptr;
    bool rodando = false;
    if (g_trava_existe) {
        pthread_mutex_lock(&g_trava);
        thread = g_thread;
        rodando = g_rodando;
        pthread_mutex_unlock(&g_trava);
    }
    if (thread != nullptr) {
        if (rodando) {
            ZTHREAD_manda_terminar(thread);
            ZTHREAD_espera_terminar(thread);
        }
        ZTHREAD_destroi(thread);
    }
    if (g_trava_existe) {
        pthread_mutex_lock(&g_trava);
        g_thread = nullptr;
        g_rodando = false;
        pthread_mutex_unlock(&g_trava);
        pthread_mutex_destroy(&g_trava);
        g_trava_existe = false;
    }
}

}  // namespace pvbarcode
