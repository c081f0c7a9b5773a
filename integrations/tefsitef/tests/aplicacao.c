/* A POS application's card payment through the TEF client, written in C against the public header alone: it
   stores the server settings, configures, runs a credit payment through its dialogue, finishes it, and starts
   two functions without a dialogue. */
#include <stdio.h>
#include <string.h>

#include "aplicacao.h"
#include "pvtefsitef.h"

static int g_esperas;

static void espera(void) { ++g_esperas; }

/* What the application answers for a command it is asked: 1 when it wrote an answer into the buffer. */
static int responde(ZCLISTF_info *info, struct aplicacao_resultado *r) {
    switch (info->comando) {
    case 0: /* a data field of the transaction: kept, nothing answered */
        snprintf(r->dados, sizeof r->dados, "%d:%s", (int)info->tipo_campo, info->buffer.texto);
        return 0;
    case 20: /* a yes/no question: "0" is yes */
        strcpy(info->buffer.texto, "0");
        return 1;
    case 30: { /* a value, within the lengths asked */
        const char *valor = "10000";
        int n = (int)strlen(valor);
        if (n < info->tam_minimo || n > info->tam_maximo || n >= info->buffer.capacidade) return 0;
        strcpy(info->buffer.texto, valor);
        return 1;
    }
    default: /* a message to show */
        return 0;
    }
}

int aplicacao_paga_credito(int opcoes_log, struct aplicacao_resultado *r) {
    ZCLISTF_info info;
    ZCLISTF_informacoes doc;
    char adicionais[] = "{TipoTransacao=1}";
    int resultado;

    memset(r, 0, sizeof *r);
    g_esperas = 0;
    ZCLISTF_log_muda_opcoes(opcoes_log);
    ZCLISTF_salva_parametros("10.0.0.5", "pdv", 4096, "00000001", "SW000001", 0);
    ZCLISTF_salva_modo_config(3, 'A', '7');
    ZCLISTF_programa_escalador(espera);
    ZCLISTF_info_cria(&info);
    resultado = ZCLISTF_configura_ex(&info, "TipoPinPad=2");
    if (resultado != 0) {
        ZCLISTF_info_destroi(&info);
        return resultado;
    }
    ZCLISTF_mem_aloca(&info.buffer, 512);
    ZCLISTF_prepara_informacoes(&doc, "000123", "20240315", "101500");
    resultado = ZCLISTF_inicia_funcao(&info, 3, "100,00", &doc, "OPERADOR1", adicionais);
    while (resultado == ZCLISTF_CONTINUA) {
        responde(&info, r);
        resultado = ZCLISTF_continua_funcao(&info, 0);
    }
    ZCLISTF_finaliza_funcao(&info, resultado == 0 ? 1 : 0, &doc, NULL);
    snprintf(r->mantido, sizeof r->mantido, "%s", info.texto_mantido.texto != NULL ? info.texto_mantido.texto : "");
    r->esperas = g_esperas;
    r->adicionais_intactos = strcmp(adicionais, "{TipoTransacao=1}") == 0;
    ZCLISTF_info_destroi(&info);
    r->resultado = resultado;
    return resultado;
}

int aplicacao_funcao_simples(int codigo) {
    ZCLISTF_info info;
    ZCLISTF_informacoes doc;
    int resultado;

    ZCLISTF_info_cria(&info);
    ZCLISTF_mem_aloca(&info.buffer, 512);
    ZCLISTF_prepara_informacoes(&doc, "000124", "20240315", "101600");
    resultado = ZCLISTF_inicia_funcao(&info, codigo, "", &doc, "OPERADOR1", "{a=1}");
    while (resultado == ZCLISTF_CONTINUA) resultado = ZCLISTF_continua_funcao(&info, 0);
    ZCLISTF_finaliza_funcao(&info, resultado == 0 ? 1 : 0, &doc, NULL);
    ZCLISTF_info_destroi(&info);
    return resultado;
}
