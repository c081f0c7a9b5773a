/* libpvpasswd: DES codec of short secrets under the caller's 8-byte key: 4 bytes in cipher feedback, and a
   framed block form whose frame tells a right key from a wrong one. */
#ifndef PVPASSWD_H
#define PVPASSWD_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Longest secret of the framed form (its length is kept in 16 bits). */
#define ZSNH_MAX_DADOS 65535

/* Encipher / decipher exactly 4 bytes with DES in 64-bit cipher feedback; the key is set to odd parity and
   also serves as the initialisation vector. Return 1 (0 when an argument is missing or DES is unavailable). */
int ZSNH_001(const void *entrada, void *saida, const void *chave);
int ZSNH_002(const void *entrada, void *saida, const void *chave);

/* (n + 11) / 8 * 8: the size of the framed form of n bytes. */
int ZSNH_007(int n);

/* Frames n bytes (0 to ZSNH_MAX_DADOS) and enciphers the frame block by block (DES ECB) into saida, which holds
   ZSNH_007(n) bytes. 1 when done; 0 for a bad argument, no memory, or a key that a checked schedule refuses
   (parity error or weak key). */
int ZSNH_005(const void *dados, int n, void *saida, const void *chave);

/* Deciphers tamanho bytes (a multiple of 8) and checks the frame; then copies the data to saida (when given)
   and stores their count at *n (when given). 1 when the frame is good; 0 otherwise (wrong key, damaged data,
   no memory, a refused key). saida must hold tamanho bytes. */
int ZSNH_006(const void *entrada, int tamanho, void *saida, int *n, const void *chave);

/* "ZSNH 1.2.1". */
extern const char ZSNH_texto_id_versao[];
const char *ZSNH_versao_da_biblioteca(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVPASSWD_H */
