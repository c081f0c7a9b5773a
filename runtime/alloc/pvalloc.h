/* Tracked allocation: heap blocks held in callers' pointer variables, allocated once however often they are
   asked for and all freed, with their holders cleared, when the library is unloaded. */
#ifndef PVALLOC_H
#define PVALLOC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Number of tracking slots, 16 unless changed before the first ZALLOC_alocou; later changes are ignored. */
extern int ZALLOC_maximo;

/* holder is the address of the caller's pointer variable. When it already points to a block, returns 1 and
   keeps it; otherwise allocates size bytes (not cleared) into it and records it: 1 on success, 0 when no slot
   is free, the slot table cannot be made or memory runs out (the variable then stays null). A null holder
   gives 0. A slot whose variable its owner has set to null is taken over. */
int ZALLOC_alocou(void *holder, size_t size);

/* Frees the block the variable at holder points to (if any), sets the variable to null and frees its slot.
   A null holder is ignored; a variable that was never recorded is freed and cleared all the same. */
void ZALLOC_libera(void *holder);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
