/* libpvmemdebug: whether the process's memory use (its "/proc/self/statm") changed since the last look. */
#ifndef PVMEMDEBUG_H
#define PVMEMDEBUG_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Reads up to 40 bytes of "/proc/self/statm". When they differ from the last reading kept, keeps them, copies
   their first line (without its line end) to out, a buffer of n bytes (at most n - 1 characters and a
   terminating zero; nothing when out is null or n <= 0), and returns 1. Returns 0 when nothing changed or the
   file cannot be read. Safe to call from several threads. */
int ZDEPUMEM_statm_alterou(char *out, int n);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVMEMDEBUG_H */
