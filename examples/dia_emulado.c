/* A fiscal day on a receipt printer made fiscal by the emulation library, driven as the receipt-printer fiscal
   driver drives it: libpvrcpt_e1 loaded by name, its KTRCB_* entries bound by name, native commands sent one at
   a time. In a folder of its own the program makes a fresh device (blank state files, fiscalised through the
   commands of a technical intervention), sets its tax rates and names, and works a day on the simulated E1
   printer: the start of day, two sales (one with an item discount, one with a cancelled item), a supply of
   change, an X reading and the Z reduction. The day begins with the emulation library it loads and the simulated
   printer behind it, then the emulation's version. Each command is printed with its answer and the paper it
   printed; the description report ends the day. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pvdynlib.h"

/* The emulation library, loaded by name, and the library of the simulated printer it drives. */
#define EMULACAO "libpvrcpt_e1.so.rh9"
#define IMPRESSORA "libE1_Impressora.so.01"

/* The special codes of the emulation's command entry. */
#define MODO_2 0x7FF3
#define SUBCOMANDO 0x7FF4

typedef int (*executa_fn)(int codigo, const char *texto, char *resposta, int *tam_resposta);
typedef int (*descreve_fn)(const char *caminho, int completo);
typedef const char *(*versao_fn)(void);
typedef const char *(*papel_fn)(void);

/* Kept for the process's life, as the driver keeps the emulation it loaded. */
static VARIASLB *ligacao;
static executa_fn executa;
static papel_fn papel;
static size_t papel_visto;
static int failures;

/* Binds the emulation as the receipt driver does: one library, its entries in numbered slots. */
static int liga(VARIASLB *ligacao, int slot, const char *nome, void *funcao)
{
    int r = VARIASLB_registra_funcao(ligacao, slot, nome);
    if (r == 0) r = VARIASLB_pega_funcao(ligacao, slot, "KTRCB", funcao);
    if (r != 0) printf("binding %s failed: %d\n", nome, r);
    return r;
}

/* The paper printed since the last look, each line indented. */
static void mostra_papel(void)
{
    const char *p = papel != NULL ? papel() : "";
    const char *novo = p + papel_visto;
    papel_visto = strlen(p);
    while (*novo != '\0') {
        const char *fim = strchr(novo, '\n');
        size_t n = fim != NULL ? (size_t)(fim - novo) : strlen(novo);
        printf("    | %.*s\n", (int)n, novo);
        novo += n + (fim != NULL ? 1 : 0);
    }
}

/* Sends one command; prints it, its answer code and bytes, and its paper; counts an unexpected answer. */
static void comando(int codigo, const char *texto, int esperado)
{
    char resposta[500];
    int tam = 0;
    int r = executa(codigo, texto, resposta, &tam);
    int i;
    if (codigo >= 0x7FF0) {
        printf("%-6s%-62.62s = %d", codigo == MODO_2 ? "mode" : "sub", texto, r);
    } else {
        printf("'%c'   %-62.62s = %d", codigo, texto, r);
    }
    for (i = 0; i < tam && i < 24; ++i) printf("%s%02X", i == 0 ? "  [" : " ", (unsigned char)resposta[i]);
    printf("%s\n", tam > 24 ? " ...]" : (tam > 0 ? "]" : ""));
    mostra_papel();
    if (r != esperado) {
        printf("    expected %d\n", esperado);
        ++failures;
    }
}

/* A printed-line argument of 58 columns: the text on the left, the amount and its code on the right. */
static const char *linha(const char *esquerda, const char *direita)
{
    static char buffer[59];
    size_t e = strlen(esquerda), d = strlen(direita);
    memset(buffer, ' ', 58);
    memcpy(buffer, esquerda, e);
    memcpy(buffer + 58 - d, direita, d);
    buffer[58] = '\0';
    return buffer;
}

/* An item index of four digits, then a printed line. */
static const char *com_indice(const char *indice, const char *esquerda, const char *direita)
{
    static char buffer[4 + 59];
    memcpy(buffer, indice, 4);
    strcpy(buffer + 4, linha(esquerda, direita));
    return buffer;
}

/* ISO-8859-1 text as UTF-8, indented. */
static void imprime_texto(const char *texto)
{
    const unsigned char *p;
    for (p = (const unsigned char *)texto; *p != '\0'; ++p) {
        if (*p < 0x80) {
            putchar(*p);
        } else {
            putchar(0xC0 | *p >> 6);
            putchar(0x80 | (*p & 0x3F));
        }
    }
}

/* A state file of blank bytes. */
static void grava(const char *nome, int byte, size_t tamanho)
{
    FILE *f = fopen(nome, "wb");
    char bloco[4096];
    memset(bloco, byte, sizeof bloco);
    while (f != NULL && tamanho > 0) {
        size_t n = tamanho < sizeof bloco ? tamanho : sizeof bloco;
        fwrite(bloco, 1, n, f);
        tamanho -= n;
    }
    if (f != NULL) fclose(f);
}

int main(void)
{
    char pasta[] = "dia_emulado_XXXXXX";
    descreve_fn descreve = NULL;
    versao_fn versao = NULL;
    void *e1;

    /* The installation: a folder of its own with the state files in "estado", the header and establishment
       lines, and a fresh fiscal memory (erased) and memory image (zeros). */
    if (mkdtemp(pasta) == NULL || chdir(pasta) != 0) return 1;
    mkdir("estado", 0777);
    grava("estado/Q91Q0006.XXX", 0xFF, 524288);
    grava("estado/Q91Q0008.XXX", 0, 31136);
    {
        FILE *f = fopen("REDIREC.CFG", "w");
        if (f != NULL) {
            fputs("LINUX.PATH_SIMULADOR=estado\n", f);
            fclose(f);
        }
        f = fopen("KTRCB.CFG", "w");
        if (f != NULL) {
            fputs("CABECALHO1=MORVATH SUPERMERCADOS LTDA\nESTABELECIMENTO1=RUA DAS FLORES 100\n"
                  "ESTABELECIMENTO2=CNPJ 00.000.000/0001-00\nNUMERO_FABRICACAO=12345678\n", f);
            fclose(f);
        }
    }

    printf("Receipt-printer day through the emulation library %s on the simulated E1 printer (%s)\n", EMULACAO,
           IMPRESSORA);
    ligacao = VARIASLB_cria(1, 3);
    if (ligacao == NULL || VARIASLB_registra_biblioteca(ligacao, "KTRCB", EMULACAO) != 0 ||
        liga(ligacao, 0, "KTRCB_executa_comando", &executa) != 0 || liga(ligacao, 1, "KTRCB_descreve", &descreve) != 0 ||
        liga(ligacao, 2, "KTRCB_versao_interna", &versao) != 0) {
        return 1;
    }
    printf("Emulation version %s\n", versao());

    printf("\nA fresh device: intervention on, the operation memory reset, the fiscal memory initialised and "
           "fiscalised,\nthe establishment registered, intervention off\n");
    comando(MODO_2, "", 0);
    /* The emulation has opened the printer: the simulated one shows its paper. */
    e1 = dlopen(IMPRESSORA, RTLD_NOW | RTLD_NOLOAD);
    if (e1 != NULL) *(void **)&papel = dlsym(e1, "E1SIM_papel");
    comando(SUBCOMANDO, "21", 0);
    comando('2', "", 0);
    comando('D', "", 0);
    comando('E', "12345678", 0);
    comando('F', "", 0);
    comando('2', "", 0);
    comando(SUBCOMANDO, "22", 0);
    comando('0', "Z", 0);

    printf("\nTax rates, payment forms and non-fiscal voucher types\n");
    comando('Z', "001800", 0);
    comando('Z', "011200", 0);
    comando('Z', "100500", 0);
    comando('W', "P01DINHEIRO", 0);
    comando('W', "P02CARTAO", 0);
    comando('W', "+01SUPRIMENTO", 0);
    comando('W', "-02SANGRIA", 0);

    printf("\nStart of day\n");
    comando('1', "", 0);

    printf("\nSale 1: three items, a discount on the last one, paid in cash with change\n");
    comando('8', "", 0);
    comando(';', linha("0000CAFE 500G", "21,00 F#"), 0);
    comando(';', linha("0000ACUCAR 1KG T12.00%", "4,99 T#"), 0);
    comando('g', "00ARROZ AGULHINHA TIPO 1 5KG", 0);
    comando(';', linha("0000ARROZ T18.00%", "25,90 T "), 0);
    comando('<', linha("DESCONTO T18.00%", "2,00 T "), 0);
    comando('O', "", 0);
    comando('i', linha("01 DINHEIRO", "60,00   "), 0);
    comando('j', "", 0);
    comando('9', "", 0);

    printf("\nSale 2: two items, the first cancelled, paid by card\n");
    comando('8', "", 0);
    comando(';', linha("0000LEITE 1L", "5,49 F#"), 0);
    comando(';', linha("0000PAO DE FORMA", "8,90 F#"), 0);
    comando('d', com_indice("0000", "CANCELAMENTO", "5,49 F "), 0);
    comando('O', "!", 0);
    comando('i', linha("02 CARTAO", "8,90   "), 0);
    comando('9', "", 0);

    printf("\nA supply of change (non-fiscal voucher)\n");
    comando('7', "01TROCO INICIAL", 0);
    comando(';', linha("SUPRIMENTO", "100,00   "), 0);
    comando('O', "", 0);
    comando('i', linha("01 DINHEIRO", "100,00   "), 0);
    comando('9', "", 0);

    printf("\nX reading\n");
    comando('3', "", 0);

    printf("\nZ reduction\n");
    comando('4', "", 0);
    comando('Q', "", 0);

    printf("\nThe description report\n");
    if (descreve("relatorio.txt", 0) != 0) ++failures;
    {
        FILE *f = fopen("relatorio.txt", "rb");
        char l[200];
        while (f != NULL && fgets(l, sizeof l, f) != NULL) {
            printf("    ");
            imprime_texto(l);
        }
        if (f != NULL) fclose(f);
    }

    printf("\nReceipt-printer day done: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
