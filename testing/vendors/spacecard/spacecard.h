/* The parking-card library spaceCardInterface.so as its callers use it: a status out of every call, and three
   100-byte texts (customer, operator, print) that the discount call may fill. */
#ifndef SPACECARD_H
#define SPACECARD_H

#ifdef __cplusplus
extern "C" {
#endif

void spn_initializeDll(int *status);
void spn_finalizeDll(void);
void spn_discountConfigured(int valor, int pdv, int *status, char *cliente, char *operador, char *impressao);

#ifdef __cplusplus
}
#endif

#endif
