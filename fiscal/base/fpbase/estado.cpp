// The variables shared by the application and the driver, their accessors and the folding table.
#include "pvecfif.h"

int32_t ECFIF_porta_serial = 1;
// Speed index 7 is the first entry of argumentos.cpp's rate list, 9600.
int32_t ECFIF_veloc_serial = 7;
int32_t ECFIF_paridade = ECFIF_PARIDADE_NENHUMA;
int32_t ECFIF_modo_reducao = 0;
int32_t ECFIF_inicio_dia_com_lx = 0;
int32_t ECFIF_versao_firmware = 0;
uint8_t ECFIF_cfg[ECFIF_TAM_CFG] = {};
uint8_t ECFIF_conta_falha[ECFIF_TAM_CONTA_FALHA] = {};
uint8_t ECFIF_datalida[ECFIF_TAM_DATALIDA] = {};
uint8_t ECFIF_usando_8_bits = 0;
uint8_t ECFIF_sem_converter_brascii = 0;
uint8_t ECFIF_modo_driver = 0;
uint8_t ECFIF_usando_driver = 0;
int32_t ECFCHQ_largura = 1696;
int32_t ECFCHQ_altura = 713;
uint8_t ECFCHQ_ano_com_4 = 0;
// The null hooks make ganchos.cpp fall back: notices answer 0, the envelope is skipped, waiting
// calls ECFIF_escalador, and signing becomes a rename.
ECFIF_PFUNC_AVISO ECFIF_pfunc_aviso = nullptr;
ECFIF_PFUNC_ENVELOPE ECFIF_pfunc_envelope = nullptr;
ECFIF_PFUNC_ASSINA_PAF ECFIF_pfunc_assina_paf = nullptr;
ECFCOMUM_PFUNC_ESCALADOR ECFCOMUM_pfunc_escalador = nullptr;
// ECFCOMUM_versao_da_biblioteca returns this text.
const char ECFCOMUM_texto_id_versao[ECFCOMUM_TAM_TEXTO_ID_VERSAO] = "ECFCOMUM 1.11.1";

// Each accented letter of code page 850 becomes its base letter in the same case; box drawing and the other
// signs become blanks.
uint8_t ECFIF_tab_brascii[ECFIF_TAM_TAB_BRASCII] = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 80
    'E', ' ', ' ', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', ' ', ' ', ' ', ' ', ' ',  // 90
    'a', 'i', 'o', 'u', 'n', 'N', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  // A0
    ' ', ' ', ' ', ' ', ' ', 'A', 'A', 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  // B0
    ' ', ' ', ' ', ' ', ' ', ' ', 'a', 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  // C0
    ' ', ' ', 'E', 'E', 'E', ' ', 'I', 'I', 'I', ' ', ' ', ' ', ' ', ' ', 'I', ' ',  // D0
    'O', ' ', 'O', 'O', 'o', 'O', ' ', ' ', ' ', 'U', 'U', 'U', 'y', 'Y', ' ', ' ',  // E0
    '-', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '"', ' ', ' ', ' ', ' ', ' ', ' ',  // F0
};

// Each accessor returns the variable's own address, so a caller that reaches the settings through
// functions reads and writes the same storage as this library.
int32_t *ECFIF_aponta_porta_serial(void) { return &ECFIF_porta_serial; }
int32_t *ECFIF_aponta_veloc_serial(void) { return &ECFIF_veloc_serial; }
int32_t *ECFIF_aponta_paridade(void) { return &ECFIF_paridade; }
int32_t *ECFIF_aponta_modo_reducao(void) { return &ECFIF_modo_reducao; }
int32_t *ECFIF_aponta_inicio_dia_com_lx(void) { return &ECFIF_inicio_dia_com_lx; }
int32_t *ECFIF_aponta_versao_firmware(void) { return &ECFIF_versao_firmware; }
// The array accessors return the first byte; the length is the matching ECFIF_TAM_* constant.
uint8_t *ECFIF_aponta_cfg(void) { return ECFIF_cfg; }
uint8_t *ECFIF_aponta_conta_falha(void) { return ECFIF_conta_falha; }
uint8_t *ECFIF_aponta_datalida(void) { return ECFIF_datalida; }
uint8_t *ECFIF_aponta_tab_brascii(void) { return ECFIF_tab_brascii; }
uint8_t *ECFIF_aponta_usando_8_bits(void) { return &ECFIF_usando_8_bits; }
uint8_t *ECFIF_aponta_sem_converter_brascii(void) { return &ECFIF_sem_converter_brascii; }
uint8_t *ECFIF_aponta_modo_driver(void) { return &ECFIF_modo_driver; }
uint8_t *ECFIF_aponta_usando_driver(void) { return &ECFIF_usando_driver; }
int32_t *ECFCHQ_aponta_largura(void) { return &ECFCHQ_largura; }
int32_t *ECFCHQ_aponta_altura(void) { return &ECFCHQ_altura; }
uint8_t *ECFCHQ_aponta_ano_com_4(void) { return &ECFCHQ_ano_com_4; }
// These return the address of the hook pointer itself, so a caller can install or remove a hook
// through them.
ECFIF_PFUNC_AVISO *ECFIF_aponta_pfunc_aviso(void) { return &ECFIF_pfunc_aviso; }
ECFIF_PFUNC_ENVELOPE *ECFIF_aponta_pfunc_envelope(void) { return &ECFIF_pfunc_envelope; }
ECFIF_PFUNC_ASSINA_PAF *ECFIF_aponta_pfunc_assina_paf(void) { return &ECFIF_pfunc_assina_paf; }
ECFCOMUM_PFUNC_ESCALADOR *ECFCOMUM_aponta_pfunc_escalador(void) { return &ECFCOMUM_pfunc_escalador; }
