/* A fiscal day as a point-of-sale application runs it through a vendor-library driver (the Bematech one, the
   Epson one when built with PV_DIA_EPSON, the Daruma one with PV_DIA_DARUMA, the Sweda one with PV_DIA_SWEDA, or
   the E4 one with PV_DIA_E4): the printer's version, the opening, a supply of change, two sales with discounts
   and payments (the card one with its linked receipt), the cancellation of the last sale, a withdrawal, an X
   reading and the Z reduction. The day begins with the driver library the program loaded and the simulated
   printer behind it, and the version answer follows its call. Each call is printed with its result and the
   printer state that follows. While a driver waits for the printer, the application's waiting hook serves its
   main loop (here it only sleeps a little). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The driver's own entries for the sale receipt, and the non-fiscal types of the cash movements. */
#if defined(PV_DIA_EPSON)
#include "pvfpepson.h"
#define inicia_cf ECFEPSON2_inicia_cf
#define registra_item ECFEPSON2_registra_item
/* Collected by the driver and sent when the receipt closes. */
#define SUPRIMENTO 2
#define SANGRIA 1
#define IMPRESSORA "the simulated Epson printer (libInterfaceEpson.so.4)"
#elif defined(PV_DIA_DARUMA)
#include "pvfpdaruma.h"
#define inicia_cf ECFDARUMA2_inicia_cf
#define registra_item ECFDARUMA2_registra_item
/* Kept by the driver and sent in one command when the receipt closes. */
#define SUPRIMENTO 2
#define SANGRIA 1
#define IMPRESSORA "the simulated Daruma printer (libDarumaFramework.so)"
#elif defined(PV_DIA_SWEDA)
#include <stdint.h>
#include "pvfpsweda.h"
#define inicia_cf ECFSW_inicia_venda
/* The printer's non-fiscal totalizers, in a non-fiscal receipt paid like a sale. */
#define SUPRIMENTO 2
#define SANGRIA 1
#define IMPRESSORA "the simulated Sweda printer (libconvecf.so.0)"
/* This driver's own entries for an item (with its total), a payment and a non-fiscal entry. */
static int registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo)
{
    char total[24];
    snprintf(total, sizeof total, "%lld", atoll(quantidade) * atoll(preco) / 1000);
    return ECFSW_registra_item2(codigo, descricao, quantidade, preco, total, tributo, 0, unidade);
}
#define ECFIF_forma_de_pagamento(forma, valor, texto1, texto2) ECFSW_pagamento((int)(forma), valor, texto1)
#define ECFIF_registra_em_cnf(totalizador, valor) ECFSW_registra_em_cnf((int)(totalizador), valor)
#elif defined(PV_DIA_E4)
#include "pvfpe4.h"
/* The receipt opens without arguments; the consumer, when there is one, is given before. */
#define inicia_cf(documento, nome, endereco) ECFIF_inicio_venda()
#define registra_item ECFITA_registra_item
/* The printer's non-fiscal totalizers, in a non-fiscal document paid like a sale. */
#define SUPRIMENTO 2
#define SANGRIA 1
#define IMPRESSORA "the simulated E4 printer (libECFBFIAPI.so.5)"
#else
#include "pvfpbematech.h"
#define inicia_cf ECFBEMAT2_inicia_cf
#define registra_item ECFBEMAT2_registra_item
/* The printer's single-command non-fiscal totalizers. */
#define SUPRIMENTO 30
#define SANGRIA 29
#define IMPRESSORA "the simulated Bematech printer (libbemafiscal.so.7)"
#endif

static int failures;

static const char *state_name(int state)
{
    switch (state) {
    case ECFIF_ESTADO_DIA_FECHADO: return "day not open";
    case ECFIF_ESTADO_LIVRE: return "ready";
    case ECFIF_ESTADO_CUPOM: return "sale receipt open";
    case ECFIF_ESTADO_CNF: return "non-fiscal receipt open";
    case ECFIF_ESTADO_CNF_VINCULADO: return "linked receipt open";
    case ECFIF_ESTADO_CUPOM_PAGAMENTO: return "sale receipt in payment";
    case 7: return "sale receipt paid, closing";
    case ECFIF_ESTADO_RELATORIO: return "management report open";
    case ECFIF_ESTADO_RZ_FEITA: return "day closed by its Z reduction";
    case ECFIF_ESTADO_INCERTO: return "document not shown by the printer";
    default: return "unknown";
    }
}

/* Prints the call and its result, then the printer state; a failed step is counted. */
static void step(const char *call, int result)
{
    uint8_t state = 0;
    ECFIF_le_estado_do_ecf(&state);
    printf("%-52s = %-4d state %2d (%s)\n", call, result, state, state_name(state));
    if (result != 0) ++failures;
}

#define STEP(call) step(#call, call)

/* The application's main loop while the driver waits: here a pause of 10 ms. */
static int serve_main_loop(void)
{
    const struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, NULL);
    return 0;
}

/* The file the driver was loaded from (its entry's library, as the dynamic linker found it). */
static const char *driver_file(void)
{
    Dl_info info;
    const char *name;
    if (dladdr((void *)&ECFIF_versao, &info) == 0 || info.dli_fname == NULL) return "?";
    name = strrchr(info.dli_fname, '/');
    return name != NULL ? name + 1 : info.dli_fname;
}

/* The version answer that ECFIF_versao left, kept before the state read that follows each call can reuse the
   answer buffer. */
static unsigned char version_answer[64];
static int version_size;

static void keep_version(void)
{
    version_size = *ECFIF_aponta_tam_retorno();
    if (version_size < 0) version_size = 0;
    if (version_size > (int)sizeof version_answer) version_size = (int)sizeof version_answer;
    memcpy(version_answer, ECFIF_aponta_retornado(), (size_t)version_size);
}

/* The firmware (the answer's first two bytes, BCD) and every byte of the answer. */
static void print_version(void)
{
    int i;
    if (version_size < 2) {
        printf("  version answer: none\n");
        return;
    }
    printf("  version answer: firmware %02X.%02X, bytes", version_answer[0], version_answer[1]);
    for (i = 0; i < version_size; ++i) printf(" %02X", version_answer[i]);
    printf("\n");
}

int main(void)
{
    int version;
    ECFCOMUM_pfunc_escalador = serve_main_loop;
    printf("Fiscal day through the driver %s (%s) on %s\n", driver_file(), ECFIF_versao_da_biblioteca(), IMPRESSORA);
    printf("\nThe printer's version and the opening of the day\n");
    version = ECFIF_versao();
    if (version == 0) keep_version();
    step("ECFIF_versao()", version);
    if (version == 0) print_version();
    STEP(ECFIF_abre());

    printf("\nSupply of change (single-command non-fiscal receipt)\n");
    STEP(ECFIF_inicia_cnf(SUPRIMENTO));
    STEP(ECFIF_registra_em_cnf(SUPRIMENTO, "5000"));
    STEP(ECFIF_forma_de_pagamento(1, "5000", NULL, NULL));
    STEP(ECFIF_fim_cnf());

    printf("\nSale 1: two items, an item discount and a subtotal discount, cash and card\n");
    STEP(inicia_cf(NULL, NULL, NULL));
    STEP(registra_item("7891000100103", "CAFE 500G", "2000", "UN", "1050", "T01"));
    STEP(registra_item("7891000200200", "ACUCAR 1KG", "1000", "UN", "499", "T02"));
    STEP(ECFIF_desc_item_pos(1, "100"));
    STEP(ECFIF_desconto_subtot("99"));
    STEP(ECFIF_imprime_total(NULL));
    STEP(ECFIF_forma_de_pagamento(1, "1000", NULL, NULL));
    STEP(ECFIF_forma_de_pagamento(2, "1400", "Cartao de debito", NULL));
    ECFIF_publicit(0, "Obrigado pela preferencia");
    STEP(ECFIF_fim_venda());

    printf("\nLinked receipt for the card payment\n");
    STEP(ECFIF_cnf_vinculado());
    STEP(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"));
    STEP(ECFIF_imprime_linha("Autorizacao 004512"));
    STEP(ECFIF_imprime_expandido("VIA DO CLIENTE"));
    STEP(ECFIF_fim_cnf_vinc());

    printf("\nSale 2: one item with a subtotal discount, paid in cash, then cancelled\n");
    STEP(inicia_cf(NULL, NULL, NULL));
    STEP(registra_item("7891000300307", "LEITE 1L", "3000", "UN", "450", "T01"));
    STEP(ECFIF_desconto_subtot("50"));
    STEP(ECFIF_imprime_total(NULL));
    STEP(ECFIF_forma_de_pagamento(1, "2000", NULL, NULL));
    STEP(ECFIF_fim_venda());
    STEP(ECFIF_canc_anterior());

    printf("\nWithdrawal (single-command non-fiscal receipt)\n");
    STEP(ECFIF_inicia_cnf(SANGRIA));
    STEP(ECFIF_registra_em_cnf(SANGRIA, "3000"));
    STEP(ECFIF_forma_de_pagamento(1, "3000", NULL, NULL));
    STEP(ECFIF_fim_cnf());

    printf("\nReadings\n");
    STEP(ECFIF_leitura_x());
    STEP(ECFIF_reducao_z());

    ECFIF_fim_protocolo();
    printf("\nFiscal day %s: %d failed step(s)\n", failures == 0 ? "done" : "NOT done", failures);
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
