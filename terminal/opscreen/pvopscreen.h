/* libpvopscreen: the operator screen's numbered text windows (ZIG_), drawn on the console and sent to up to
   four remote presentation programs over TCP (KIGZ_: the protocol, the links, the keys and blocks that come
   back), and the screensaver that those presentations show (ZIG_ssaver_). */
#ifndef PVOPSCREEN_H
#define PVOPSCREEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Windows ------------------------------------------------------------------------------------------------ */

/* ZIGK_modo_console bits. */
#define ZIGK_CONSOLE 1       /* draw the windows on the local console */
#define ZIGK_CMD_NOVOS 2     /* the presentations speak the newer command set, with the screen situation */
#define ZIGK_GEOMETRIA 4     /* console windows by their configured place and colours, and background screens */

/* Results. */
#define ZIG_ERRO_BUFFER (-11)   /* no memory for a window's text buffer */
#define ZIG_SEM_TAMANHO (-19)   /* the window has no lines or columns, or does not exist */
#define ZIG_ERRO_CFG (-22)      /* no memory to read "ZIGK.CFG" */
#define ZIG_ERRO_TABELA (-23)   /* no memory for the window table */

extern int ZIGK_modo_console;
extern int ZIG_sem_graficos;
extern int ZIG_situacao;
extern int ZIG_coderro;
/* Kept for the application; the layer does not read them. */
extern int ZIG_driver_grafico;
extern char ZIG_pathtodriver[256];
extern uint8_t ZIG_sem_funcao_2C;

int ZIG_inicia_modo_grafico(int quantidade);
void ZIG_FinalizaModoGrafico(void);
int ZIG_escreve_titulo(int janela, const char *texto);
int ZIG_DesenhaJanela(int janela);
int ZIG_AbreJanela(int janela);
int ZIG_FechaJanela(int janela);
int ZIG_LimpaJanela(int janela);
int ZIG_poedisp(int janela, int posicao, int caracter);
int ZIG_poe_bloco_disp(int janela, int posicao, const char *texto, int tamanho);
int ZIG_acrescenta_linha(int janela, const char *texto);
int ZIG_poe_sincro(int janela, int posicao, int valor);
void ZIG_fim_sincro(void);
int ZIG_precisa_sincronizar(void);
int ZIG_ajusta_situacao(void);
int ZIG_Linhas(int janela);
int ZIG_Colunas(int janela);
int ZIG_visor_disponivel(int janela);
const char *ZIG_MsgErro(int codigo);
const char *ZIG_compara_argumento(const char *argumento, const char *chave);
/* Calls tratador with each blank-separated word of the file's lines; 0 when the file cannot be opened. */
int ZIG_le_arq_de_argumentos(const char *caminho, int (*tratador)(const char *palavra));
int ZIG_DesenhaArquivoPCX(void);
int ZIG_DesenhaArquivoTexto(void);
int *ZIG_le_uma_cor(int cor, int saida[3]);
void ZIG_altera_uma_cor(void);
void ZIG_grava_cores(void);
void ZIG_carrega_cores(void);

/* ---- Screensaver -------------------------------------------------------------------------------------------- */

#pragma pack(push, 1)
/* The saver's settings, 33 packed little-endian bytes; only the idle time and the situation are the saver's. */
typedef struct ZIG_SSAVER_DEF {
    int32_t tempo;      /* idle seconds before it switches on; -1 = off */
    uint8_t byte4;
    int32_t valor5;
    int32_t situacao;   /* the situation the presentations get while it is on; -1 = none */
    int32_t valor13;
    int32_t valor17;
    int32_t valor21;
    int32_t valor25;
    int32_t valor29;
} ZIG_SSAVER_DEF;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ZIG_SSAVER_DEF) == 33, "ZIG_ssaver_def is 33 bytes");
#else
_Static_assert(sizeof(ZIG_SSAVER_DEF) == 33, "ZIG_ssaver_def is 33 bytes");
#endif

/* Events of ZIG_ssaver_trata. */
#define ZIG_SSAVER_POLL (-1)
#define ZIG_SSAVER_ATIVIDADE 0
#define ZIG_SSAVER_LIGA (-2)

extern char ZIG_ssaver_path[80];
extern char ZIG_ssaver_tipo;
extern ZIG_SSAVER_DEF ZIG_ssaver_def;

int ZIG_ssaver_trata(int evento);
int ZIG_ssaver_muda_tipo(int letra, int forca);
int ZIG_ssaver_ativo(void);
int ZIG_ssaver_situacao(void);

/* ---- Remote presentations: addresses and links ------------------------------------------------------------- */

#pragma pack(push, 1)
/* A presentation's address: dotted IPv4 text ("#" = this machine's own address) and its TCP port. */
typedef struct KIGZ_APRESENT {
    char endereco[30];
    uint16_t porta;
} KIGZ_APRESENT;

/* A selection made on a presentation. */
typedef struct KIGZSELEC {
    uint16_t primeiro;
    uint16_t segundo;
    uint8_t terceiro;
    uint8_t zeros[11];
} KIGZSELEC;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(KIGZ_APRESENT) == 32, "a presentation's address is 32 bytes");
static_assert(sizeof(KIGZSELEC) == 16, "a selection is 16 bytes");
#else
_Static_assert(sizeof(KIGZ_APRESENT) == 32, "a presentation's address is 32 bytes");
_Static_assert(sizeof(KIGZSELEC) == 16, "a selection is 16 bytes");
#endif

#define KIGZ_APRESENTACOES 4

/* Link flags. */
#define KIGZ_CLIENTE 1             /* this terminal connects to the presentation */
#define KIGZ_FONTE_DE_TECLAS 2     /* its keys and blocks are read */
#define KIGZ_LIMPA_CLIENTE 4       /* the client flag is cleared when the link is disconnected */

/* Flags of the message senders. */
#define KIGZ_BUFFERIZA 1           /* append to the initialisation buffer instead of sending */
#define KIGZ_SO_SINCRONIZAR 2      /* send only to presentations that need synchronisation */

/* Results of the links and message builders. */
#define KIGZ_ERRO_TAM_ENDER 11
#define KIGZ_ERRO_MEM_ENDER 12
#define KIGZ_ERRO_TAM_CTRL 13
#define KIGZ_ERRO_CTRL 14
#define KIGZ_ERRO_LONGO 5
#define KIGZ_ERRO_SEM_DADOS 6
#define KIGZ_CONEXAO_NAO_INICIADA 52
#define KIGZ_CONEXAO_FALHOU 53
#define KIGZ_CONEXAO_PRAZO 54
#define KIGZ_CONEXAO_OUTRO 55
#define KIGZ_AGUARDANDO_RECONEXAO 56
#define KIGZ_ENVIO_PRAZO 131
#define KIGZ_ENVIO_FALHOU 132
#define KIGZ_NAO_USADO 160
#define KIGZ_SEM_ENDERECO_PROPRIO 161
#define KIGZ_ENDERECO_INVALIDO 162
#define KIGZ_ENDERECO_LOCAL_INVALIDO 163
#define KIGZ_SEM_NUMERO 165
#define KIGZ_BUFFER_CHEIO 181

extern KIGZ_APRESENT KIGZ_apresent[KIGZ_APRESENTACOES];
extern uint16_t KIGZ_default_para_port_base;
extern char KIGZ_meu_ip[30];
extern int KIGZ_meu_numero;
extern int KIGZ_numero_fixo;
extern uint16_t KIGZ_servidor_port_base;
extern uint16_t KIGZ_servidor_modo_handshake;
extern uint8_t KIGZ_flags_aplic[4];
/* The application's waiting hook, run while a link waits (KIGZ_escalador when NULL). */
extern void (*KIGZ_pf_escalador)(void);

int KIGZ_bufferiza_ou_envia(int flags, const void *corpo, int tamanho);
/* The same for a body whose two preceding bytes are free: the length goes there and all leaves as one block. */
int KIGZ_reserv_bufferiza_ou_envia(int flags, char *corpo, int tamanho);
void KIGZ_limpa_buffer(void);
int KIGZ_conecta(void);
int KIGZ_desconecta(void);
int KIGZ_ha_tecla(int *tecla);
void KIGZ_muda_porta(int apresentacao, const char *texto);
void KIGZ_muda_ip(int apresentacao, const char *texto);
void KIGZ_altera_flags(int apresentacao, int mantem, int liga);
int KIGZ_le_flags(int apresentacao);
int KIGZ_muda_meu_numero(int numero);
int KIGZ_tratou_argumento(const char *argumento);
void KIGZ_escalador(void);

/* ---- Remote presentations: messages ------------------------------------------------------------------------ */

int KIGZ_cmd_simples(int codigo);
int KIGZ_cmd_novo_simples(int codigo);
int KIGZ_env_cmd(int codigo, const char *dados, int tamanho);
int KIGZ_env_ou_buf_cmd(int flags, int codigo, const char *dados, int tamanho);
int KIGZ_env_sit_cmd(int antigo, int novo, const void *dados, int tamanho);
int KIGZ_env_ou_buf_sit_cmd(int flags, int modo, int antigo, int novo, const void *dados, int tamanho);
int KIGZ_reserv_posic_montagem(int modo);
int KIGZ_reserv_env_ou_buf_sit_cmd(int flags, int modo, int antigo, int novo, char *buffer, int tamanho);
int KIGZ_envia(const void *corpo, int tamanho);
int KIGZ_situacao_a_enviar(void);

int KIGZ_inicializa(void);
int KIGZ_env_ou_buf_inicializa(int flags);
int KIGZ_termina(void);
int KIGZ_define_janela(int janela, int linhas, int colunas);
int KIGZ_env_ou_buf_def_janela(int flags, int janela, int linhas, int colunas);
int KIGZ_limpa(int janela);
int KIGZ_desenha(int janela);
int KIGZ_escreve_caracter(int janela, int posicao, int caracter);
void KIGZ_escreve_bloco_de_caracteres(int janela, int posicao, const char *caracteres, int tamanho);
void KIGZ_escreve_sincro(int janela, int posicao, int caracter);
int KIGZ_escreve_texto(int janela, const char *texto);
int KIGZ_msg_depuracao(const char *texto);
int KIGZ_comando_especial(const void *dados, int tamanho);
int KIGZ_controla_exibicao_menu(int mostra);
int KIGZ_exec_comando_via_interface(const char *texto);
int KIGZ_acessa_URL(const char *texto);
int KIGZ_processa_URL(const char *texto);
int KIGZ_fecha_URL(const char *texto);

/* Capability numbers: 1 the key-source link flag, 2 capability byte 0 bit 0, 3 to 9 capability byte 1 bits 0
   to 6 (6: the presentation takes the write-block command). */
int KIGZ_apresentacoes_suportam(int capacidade, int todas);
int KIGZ_interacao_possivel(void);
int KIGZ_suporta_menu_funcao(void);
int KIGZ_suporta_tratamento_mensagem_erro(void);
int KIGZ_precisa_sincronizar(void);
void KIGZ_fim_sincro(void);

/* ---- Incoming blocks, selections and commands ---------------------------------------------------------------- */

int KIGZ_tratou_bloco_especial(const unsigned char *bloco, int tamanho, int ignorado, unsigned char *tecla);
int KIGZSELEC_poe_na_fila(const KIGZSELEC *selecao);
int KIGZSELEC_veio(KIGZSELEC *selecao);
void KIGZSELEC_limpa_fila(void);
int KIGZ_poe_na_fila_comandos(int comando);
int KIGZ_veio_comando(unsigned short *comando);
void KIGZ_limpa_fila_comandos(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVOPSCREEN_H */
