/* The functions of the four fingerprint SDKs that libpvbiometric binds by name, with their argument types, in
   one list per SDK (X(name, result type, parameter list)), and the Nitgen records they pass: the library builds
   its function-pointer types from them and the test stand-ins of the SDKs declare their definitions from the
   same lists, so a type cannot differ between the caller and the library it calls. Private to the library and
   its stand-ins; not installed. */
#ifndef BIOMETRIA_SDKS_H
#define BIOMETRIA_SDKS_H

#include <stddef.h>
#include <stdint.h>

/* CIS, libcis_sdk.so: 1 is success. The template is written into the caller's buffer (669 bytes). */
#define BIOM_FUNCOES_CIS(X)                                                                             \
    X(CIS_SDK_Biometrico_Iniciar, int, (int modo))                                                      \
    X(CIS_SDK_Biometrico_Finalizar, int, (void))                                                        \
    X(CIS_SDK_Biometrico_CompararDigital, int, (const unsigned char *digital1, const unsigned char *digital2)) \
    X(CIS_SDK_Biometrico_LerDigital, int, (unsigned char *digital))                                     \
    X(CIS_SDK_Biometrico_CancelarLeitura, int, (void))

/* The CIS template's fixed length. */
#define BIOM_CIS_TAMANHO 669

/* Veridis, libVrBio.so: 0 is success, negative an error; VVerify answers a score (0 and up) or an error.
   VSyncCapture answers -5 when no finger came within the wait. */
#define BIOM_FUNCOES_VERIDIS(X)                                                                         \
    X(VStartSDK, int, (int opcoes))                                                                     \
    X(VStopSDK, int, (void))                                                                            \
    X(VStartReader, int, (const char *dispositivo))                                                     \
    X(VStopReader, int, (const char *dispositivo))                                                      \
    X(VListDevices, int, (char ***lista, int *quantos))                                                 \
    X(VStringListFree, int, (char **lista))                                                             \
    X(VInitializeBiometricImage, int, (void **imagem))                                                  \
    X(VDestroyBiometricImage, int, (void *imagem))                                                      \
    X(VSyncCapture, int, (const char *dispositivo, int espera_ms, void *imagem))                        \
    X(VExtract, int, (void *imagem, int formato, unsigned char **modelo, int *tamanho))                 \
    X(VTemplateFree, int, (unsigned char *modelo))                                                      \
    X(VVerify, int, (const unsigned char *modelo1, int tamanho1, const unsigned char *modelo2, int tamanho2))

/* Control iD, libcidbio.so.0: 0 is success, 1 to 3 warnings, others errors. Texts and arrays it returns are
   released with CIDBIO_FreeString and CIDBIO_FreeByteArray. */
#define BIOM_FUNCOES_CIDBIO(X)                                                                          \
    X(CIDBIO_Init, int, (void))                                                                         \
    X(CIDBIO_Terminate, int, (void))                                                                    \
    X(CIDBIO_SetSerialCommPort, int, (const char *porta))                                               \
    X(CIDBIO_SetParameter, int, (long config, const char *valor))                                       \
    X(CIDBIO_GetParameter, int, (long config, char **valor))                                            \
    X(CIDBIO_GetDeviceInfo, int, (char **versao, char **nserie, char **modelo))                         \
    X(CIDBIO_CaptureImageAndTemplate, int, (char **modelo, unsigned char **imagem, unsigned long *largura, \
                                            unsigned long *altura, long *qualidade))                    \
    X(CIDBIO_CancelCapture, int, (void))                                                                \
    X(CIDBIO_MatchTemplates, int, (const char *modelo1, const char *modelo2, long *pontos))             \
    X(CIDBIO_FreeString, int, (char *texto))                                                            \
    X(CIDBIO_FreeByteArray, int, (unsigned char *vetor))

/* ---- Nitgen, libNBioBSP.so ------------------------------------------------------------------------------ */

typedef long NBIO_HANDLE;     /* the SDK handle of NBioAPI_Init */
typedef long NBIO_FIR_HANDLE; /* a FIR held inside the SDK */

/* A full FIR as bytes: 24 bytes of format and header, then its data. */
typedef struct NBIO_FIR_CABECALHO {
    uint32_t tamanho_cabecalho;
    uint32_t tamanho_dados;
    uint16_t versao;
    uint16_t tipo_dados;
    uint16_t proposito;
    uint16_t qualidade;
    uint32_t reservado;
} NBIO_FIR_CABECALHO;

typedef struct NBIO_FIR {
    uint32_t formato;
    NBIO_FIR_CABECALHO cabecalho;
    const uint8_t *dados;
} NBIO_FIR;

/* A text FIR: the text (16-bit units when wide) made by the SDK or by the caller. */
typedef struct NBIO_TEXTO_FIR {
    int32_t largo;
    char *texto;
} NBIO_TEXTO_FIR;

/* Forms of an input FIR. */
#define NBIO_FIR_FORMA_HANDLE 2
#define NBIO_FIR_FORMA_COMPLETO 3
#define NBIO_FIR_FORMA_TEXTO 4

typedef struct NBIO_FIR_ENTRADA {
    int32_t forma;
    union {
        NBIO_FIR_HANDLE *handle;
        NBIO_FIR *completo;
        NBIO_TEXTO_FIR *texto;
    } fir;
} NBIO_FIR_ENTRADA;

/* The export record of NBioAPI_NBioBSPToFDx: it begins with the input that names the converted FIR, then the
   FDx format, the templates held and the first one's length and bytes (owned by the SDK until
   NBioAPI_FreeExportData). */
typedef struct NBIO_EXPORTACAO {
    NBIO_FIR_ENTRADA entrada;
    int32_t formato;
    uint32_t modelos;
    uint32_t tamanho;
    uint8_t *dados;
} NBIO_EXPORTACAO;

/* What NBioAPI_IdentifyDataFromIndexSearchDB found, and what NBioAPI_AddFIRToIndexSearchDB stored. */
typedef struct NBIO_INDICE_INFO {
    uint32_t id;
    uint32_t dedo;
    uint32_t amostra;
} NBIO_INDICE_INFO;

#define NBIO_DISPOSITIVO_AUTO 0x00FF
#define NBIO_FORMATO_FDX 36
#define NBIO_PROPOSITO_VERIFICAR 1
#define NBIO_SEGURANCA 6

/* 0 is success (260: the device was open already); NBioAPI_Verify sets *igual to 1 on a match. */
#define BIOM_FUNCOES_NITGEN(X)                                                                          \
    X(NBioAPI_Init, int, (NBIO_HANDLE *handle))                                                         \
    X(NBioAPI_InitIndexSearchEngine, int, (NBIO_HANDLE handle))                                         \
    X(NBioAPI_Terminate, int, (NBIO_HANDLE handle))                                                     \
    X(NBioAPI_TerminateIndexSearchEngine, int, (NBIO_HANDLE handle))                                    \
    X(NBioAPI_OpenDevice, int, (NBIO_HANDLE handle, int dispositivo))                                   \
    X(NBioAPI_CloseDevice, int, (NBIO_HANDLE handle, int dispositivo))                                  \
    X(NBioAPI_GetOpenedDeviceID, int, (NBIO_HANDLE handle))                                             \
    X(NBioAPI_Capture, int, (NBIO_HANDLE handle, int proposito, NBIO_FIR_HANDLE *fir, long espera,      \
                             void *janela, void *auditoria))                                            \
    X(NBioAPI_FreeExportData, int, (NBIO_HANDLE handle, NBIO_EXPORTACAO *exportacao))                   \
    X(NBioAPI_NBioBSPToFDx, int, (NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *entrada,                  \
                                  NBIO_EXPORTACAO *exportacao, int formato))                            \
    X(NBioAPI_FDxToNBioBSP, int, (NBIO_HANDLE handle, const uint8_t *dados, uint32_t tamanho, int formato, \
                                  int proposito, NBIO_FIR_HANDLE *fir))                                 \
    X(NBioAPI_FreeFIRHandle, int, (NBIO_HANDLE handle, NBIO_FIR_HANDLE fir))                            \
    X(NBioAPI_FreeTextFIR, int, (NBIO_HANDLE handle, NBIO_TEXTO_FIR *texto))                            \
    X(NBioAPI_Verify, int, (NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *armazenado, int *igual,         \
                            void *carga, long espera, void *janela, void *auditoria))                   \
    X(NBioAPI_GetTextFIRFromHandle, int, (NBIO_HANDLE handle, NBIO_FIR_HANDLE fir, NBIO_TEXTO_FIR *texto, \
                                          int largo))                                                   \
    X(NBioAPI_AddFIRToIndexSearchDB, int, (NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *fir,             \
                                           uint32_t usuario, NBIO_INDICE_INFO *info))                   \
    X(NBioAPI_GetDataCountFromIndexSearchDB, int, (NBIO_HANDLE handle, uint32_t *quantos))              \
    X(NBioAPI_IdentifyDataFromIndexSearchDB, int, (NBIO_HANDLE handle, const NBIO_FIR_ENTRADA *fir,     \
                                                   int seguranca, NBIO_INDICE_INFO *info, void *retorno)) \
    X(NBioAPI_ClearIndexSearchDB, int, (NBIO_HANDLE handle))

/* Function-pointer types P_<name> for every listed function. */
#define BIOM_TIPO_FUNCAO(nome, resultado, parametros) typedef resultado(*P_##nome) parametros;
BIOM_FUNCOES_CIS(BIOM_TIPO_FUNCAO)
BIOM_FUNCOES_VERIDIS(BIOM_TIPO_FUNCAO)
BIOM_FUNCOES_CIDBIO(BIOM_TIPO_FUNCAO)
BIOM_FUNCOES_NITGEN(BIOM_TIPO_FUNCAO)
#undef BIOM_TIPO_FUNCAO

#ifdef __cplusplus
#define BIOM_ASSERT static_assert
#else
#define BIOM_ASSERT _Static_assert
#endif
BIOM_ASSERT(sizeof(NBIO_FIR_CABECALHO) == 20, "the FIR header");
BIOM_ASSERT(offsetof(NBIO_FIR, dados) == 24, "a FIR's data follows 24 bytes of format and header");
BIOM_ASSERT(offsetof(NBIO_EXPORTACAO, formato) == 2 * sizeof(void *), "the input FIR heads the export record");
BIOM_ASSERT(sizeof(void *) != 4 || sizeof(NBIO_EXPORTACAO) == 24, "the export record is 24 bytes on i386");
BIOM_ASSERT(sizeof(void *) != 8 || sizeof(NBIO_EXPORTACAO) == 40, "pointers widen the export record");
#undef BIOM_ASSERT

#endif
