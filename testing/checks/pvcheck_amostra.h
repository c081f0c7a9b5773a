/* A sample library for the test of the deliverables' link and export check: it declares one function. */
#ifndef PVCHECK_AMOSTRA_H
#define PVCHECK_AMOSTRA_H
#ifdef __cplusplus
extern "C" {
#endif
int AMOSTRA_declarada(void);
#ifdef __cplusplus
}
#endif
#endif
