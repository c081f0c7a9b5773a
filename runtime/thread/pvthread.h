/* libpvthread: the system's thread handles (ZTHREAD_*) and timed waits on a mutex-and-condition record (ZCONDIC_*). */
#ifndef PVTHREAD_H
#define PVTHREAD_H

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Thread handles ------------------------------------------------------------------------------------- */

/* Opaque handle of one thread, made by ZTHREAD_cria. */
typedef struct ZTHREAD ZTHREAD;

/* A thread's body: called as body (handle, data, value) with the two values given to ZTHREAD_dispara. */
typedef void (*ZTHREAD_corpo)(ZTHREAD *thread, void *dados, void *valor);

/* Results of the handle operations. */
#define ZTHREAD_OK 0
#define ZTHREAD_SEM_RECURSOS 1
#define ZTHREAD_FALHOU 2
#define ZTHREAD_INVALIDO 3

/* ZTHREAD_dispara option: the thread starts detached and its handle is freed when it ends. */
#define ZTHREAD_DESTACADO 0x01

/* A new handle, not started; NULL when memory is short. */
ZTHREAD *ZTHREAD_cria(void);

/* Starts body (thread, dados, valor) unless the handle's thread is started or running (then 0, nothing done).
   0 started, 1 the system lacked resources, 2 other failure, 3 invalid handle. */
int ZTHREAD_dispara(ZTHREAD *thread, ZTHREAD_corpo corpo, void *dados, void *valor, int opcoes);

/* Called by a body in its loop: a cancellation point, then the heartbeat. NULL or an invalid handle: nothing. */
void ZTHREAD_escalador(ZTHREAD *thread);

/* Asks the thread to stop at its next cancellation point: 0 (also when it is not running), 2 failure, 3 invalid. */
int ZTHREAD_manda_terminar(ZTHREAD *thread);

/* Waits for the thread's end: 0 ended (or not running), 2 detached or join failed, 3 invalid. */
int ZTHREAD_espera_terminar(ZTHREAD *thread);

/* Detaches a started thread: its handle is then freed when it ends (at once when it already has).
   0 (also for a handle never started), 2 failure, 3 invalid. */
int ZTHREAD_destaca(ZTHREAD *thread);

/* The identity of the handle's last thread; 0 for an invalid handle or one never started. */
pthread_t ZTHREAD_ident(ZTHREAD *thread);

/* Invalidates the handle at once. Its record is freed now, or by its thread at its end when the thread still
   runs (the thread is not stopped). An invalid handle is ignored. */
void ZTHREAD_destroi(ZTHREAD *thread);

/* ---- Condition waits ------------------------------------------------------------------------------------ */

/* The caller's record: a mutex immediately followed by a condition variable, both initialised by the caller. */
typedef struct ZCONDIC {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
} ZCONDIC;

/* A predicate of ZCONDIC_req_espera_cond_tempo: non-zero when the awaited state holds. */
typedef int (*ZCONDIC_predicado)(void);

/* Locks the mutex and waits on the condition for at most milissegundos: 0 signalled, 1 time up, 2 other error.
   The mutex is held on return (except when locking it failed, result 2); the caller unlocks it. */
int ZCONDIC_req_espera_tempo(ZCONDIC *condic, int milissegundos);

/* Locks the mutex and waits until predicado () is non-zero (tested before each wait and once more when the
   time is up; NULL never holds): 0 it holds, 1 time up, 2 the mutex could not be locked. The mutex is held
   on return (except for 2). */
int ZCONDIC_req_espera_cond_tempo(ZCONDIC *condic, int milissegundos, ZCONDIC_predicado predicado);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(offsetof(ZCONDIC, cond) == sizeof(pthread_mutex_t), "the condition follows the mutex");
#else
_Static_assert(offsetof(ZCONDIC, cond) == sizeof(pthread_mutex_t), "the condition follows the mutex");
#endif

#endif
