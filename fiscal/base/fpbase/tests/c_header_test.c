/* A C caller of the public headers: the shared state, a callback and the records of the driver interface. */
#include "pvecfif.h"

int pvfpbase_c_chamadas(void);

static int aviso_c(int codigo, const char *texto)
{
    return texto != 0 ? codigo : -codigo;
}

/* Installs a notice hook, passes an argument and reads the records' sizes. */
int pvfpbase_c_chamadas(void)
{
    ECFIF_ATOCOTEPE geracao = {0, 0};
    int saida = 0;
    int r;

    ECFIF_pfunc_aviso = aviso_c;
    r = ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
    ECFIF_pfunc_aviso = 0;
    r += ECFCOMUM_tratou_argumento("ECF_VELOC=9600");
    r += ECFIF_atocotepe_inicia(&geracao, 0);
    r += ECFIF_mfd_em_arq_por_data("mfd.txt", &saida, "010126020126");
    ECFCOMUM_escalador();
    return r + (int)sizeof(ECFIF_NVMEM) + ECFIF_tab_brascii[0x87 - 0x80];
}
