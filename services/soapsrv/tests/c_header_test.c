/* A C client of the public header: an operation class of its own, a tree written with typed setters, and the
   library's exception caught in a C try block. */
#include "pvsoapsrv.h"

#include <string.h>

int soapsrv_c_cliente(char *escrito, int tamanho, char *mensagem, int tam_mensagem);

static int campos_tratados;
static void trata_campos(Zorba_Operacao *eu) {
    (void)eu;
    ++campos_tratados;
}
static const ZDefinicaoRttiOperacao minha_def = {
    {Zorba_Operacao_rtti, "MinhaOperacaoC", sizeof(Zorba_Operacao), NULL, NULL}, trata_campos};
static const ZDefinicaoRtti *MinhaOperacaoC_rtti(void) { return &minha_def.rtti; }

/* Writes a small tree into escrito and the message of the missing tag into mensagem; returns the number of
   times the operation's own trataCampos ran. */
int soapsrv_c_cliente(char *escrito, int tamanho, char *mensagem, int tam_mensagem)
{
    ZContextoTry ctx;
    ZNo *volatile raiz = NULL;
    ZStream *volatile s = NULL;
    Zorba_Operacao *volatile op = NULL;
    campos_tratados = 0;
    mensagem[0] = '\0';
    ZTRY(ctx) {
        ZalocaObjeto((void *)&raiz, ZNo_rtti);
        ZalocaObjeto((void *)&s, ZStream_rtti);
        ZalocaObjeto((void *)&op, MinhaOperacaoC_rtti);
        Zorba_Operacao_trataCampos(op);
        ZNo_setNome(raiz, "r");
        ZNo_setInt(raiz, "a/b", 7);
        ZNo_setBoolean(raiz, "c", 1);
        ZNo_gravaEm(raiz, s);
        strncpy(escrito, ZStream_str(s), (size_t)tamanho - 1);
        escrito[tamanho - 1] = '\0';
        ZNo_getFilhoUnico(raiz, "x");
    }
    ZCATCH(ctx, ZExcSoap_rtti) {
        strncpy(mensagem, controleGeral.mensagem, (size_t)tam_mensagem - 1);
        mensagem[tam_mensagem - 1] = '\0';
    }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(raiz);
    ZliberaObjeto(s);
    ZliberaObjeto(op);
    ZContextoTry_finaliza(&ctx);
    return campos_tratados;
}
