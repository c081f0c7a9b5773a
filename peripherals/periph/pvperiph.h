/* libpvperiph: the POS peripheral layer: POS keyboards (on the PC keyboard controller, on a serial port, on USB
   through their makers' libraries, or in the POS4000 terminal) with their customer displays, PIN pads and key
   lock, the logical customer displays, the operator display windows, the magnetic stripe reader, the cash
   drawer, the scale, and the key reading and beep that the field entry calls. */
#ifndef PVPERIPH_H
#define PVPERIPH_H

#include <stdint.h>

#include "pvdynlib.h"
#include "pvecfif.h"
#include "pvserial.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Devices in use and the layer's settings ------------------------------------------------------------- */

extern unsigned ZVIS_tipo;              /* customer display and keyboard type, 0..21 (ZVIS_muda_tipo) */
extern unsigned ECF9MAG_tipo;           /* magnetic stripe reader type, 0..12 */
extern int ECF9MAG_porta;               /* serial port of the serial readers (types 2, 3 and 6) */
extern unsigned ZPIN_tipo;              /* PIN pad type, 0..9 (ZPIN_configura) */
extern int ZPIN_porta;
extern int ECF9POS4000_ativo;           /* a POS4000 terminal is present */
extern int ECF9POS4000_troca_scode98;   /* low byte: the character of POS4000 key 7 (0: left as it is) */
extern int ECF9POS4000_troca_scode99;   /* low byte: the character of POS4000 key 8 (0: left as it is) */
extern int ZVIS_porta;                  /* serial port of a serial keyboard's display */
extern int ZVIS_tespera_escrcarac;      /* ms after each character written to a keyboard-controller display */
extern int ZVIS_tespera_poscursor;      /* ms after a cursor positioning on a keyboard-controller display */
extern int ZVIS_com_close;              /* 1: a USB keyboard is closed after any failed call */
extern int ZVIS_proibe_serial;          /* the smaktec keyboard makes no keyboard calls */
extern int ZVIS_max_repouso;            /* idle seconds after which the customer display is sent again whole */

/* Start-up arguments: 1 when taken. Keys "POS4000_ATIVO", "POS4000_TROCA_SCODE98=", "POS4000_TROCA_SCODE99=",
   "VISOR_OP_ESPERA_MS_ESCRCARAC=", "VISOR_OP_ESPERA_MS_POSCURSOR=", "VISOR_OP_COM_CLOSE=",
   "VISOR_OP_PROIBE_SERIAL", matched at the start of the argument in either case. */
int ECF9GERAL_tratou_arg_de_partida(const char *argumento);
/* Always 0. */
int ECF9GERAL_tratou_argumento(const char *argumento);
/* Starts the keyboard of the configured type (a USB keyboard, or the POS4000 link). 0. */
int ECF9GERAL_inicializa(void);
/* Main-loop step: keys of the POS4000 and USB keyboards into the keyboard buffer. */
int ECF9GERAL_escalador(void);
/* Opens the POS4000 link and assigns its key characters: 0, or the failed opening's result. */
int ECF9POS4000_abre(void);

/* Binds one vendor function by name into *funcao, making the adapter's binding handle in *ligacao on first
   use: 0, or 20900 plus the binding service's code (20900 alone when no handle could be made). */
#define PERIFPDV_ERRO_LIGACAO 20900
int PERIFPDV_pega_funcao(void *funcao, VARIASLB **ligacao, int slots, const char *alias, const char *arquivo,
                         int indice, const char *simbolo);
/* Closes the adapter's vendor library and empties its slot; returns the slot. */
VARIASLB **PERIFPDV_funcao_para_terminar(VARIASLB **ligacao);

/* The layer's log channel "PERIFPDV" (dated files in "LOGPERIF"), installed by its first line. */
struct ZZIP_SESSAO;
int PERIFPDVLOG_instalado(void);
int PERIFPDVLOG_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int PERIFPDVLOG_log_zipa(struct ZZIP_SESSAO **sessao);
void PERIFPDVLOG_termina(void);
/* Spins for ms milliseconds of the clock (nothing for ms <= 0). */
void PERIFPDV_espera_em_milisegundos(int ms);

/* Kept for the application's interface: they do nothing (__religando returns 0). */
void ECF9_encerra_aplicacao(void);
void ECF9_seta_restauracao(void);
void initec(void);
void MAGini(void);
int __religando(void);

/* ---- Customer display: the 2 x 40 image and its sender --------------------------------------------------- */

extern ECFIF_NVMEM ZVIS_nvmem;          /* not used by the layer */
extern uint8_t ZVIS_sem_marcar_nv;      /* not used by the layer */
extern int ZVIS_max_nao_atualizar;      /* not used by the layer */

/* The current type's row: lines, columns, attribute, burst (4 bytes). */
void ZVIS_ledspfisico(void *saida);
/* Selects the display type (-1 keeps it): 0, or 1 for a type that cannot be selected (9, 10, 12, above 21). */
int ZVIS_muda_tipo(int tipo);
void ZVIS_dispon(void);
void ZVIS_dispoff(void);
int ZVIS_invisivel(void);
void ZVIS_limpdisp(void);
void ZVIS_rotdisp(int esquerda);
/* One sending step: 1 without sending while a card is being read, else 0. */
int ZVIS_escalador(void);
/* Sends until the image is on the display (at most 30 seconds), then lets a serial display's bytes drain. */
void ZVIS_flush(void);
void ZVIS_encerra(void);

/* ---- Logical displays (up to 3 windows of the image) and direct line mode -------------------------------- */

int ZVIS_configura(int quantidade);
/* 1 for a display number not below the count or a start cell outside 0..79; the width stops at cell 79. */
int ZVIS_janela(int visor, int inicio, int largura);
int ZVIS_cldsp(int visor);
int ZVIS_inidsp(void);
int ZVIS_poscur(int visor, unsigned posicao);
int ZVIS_poedisp(int visor, int caracter);
int ZVIS_mensa(int visor, const char *texto);
int ZVIS_melim(int visor, const char *texto);
int ZVIS_ledisp(int visor);
int ZVIS_lecur(int visor);
int ZVIS_largura(int visor);
int ZVIS_refvisor(int visor);
int ZVIS_refvisores(void);
int ZVIS_dspesq(int visor);
int ZVIS_dspdir(int visor);
int ZVIS_rotvisor(int visor, int esquerda);
int ZVIS_fisico_ativa(void);
int ZVIS_fisico_desativa(void);
int ZVIS_fisico_linha(int linha, const char *texto);
int ZVIS_fisico_limpa(void);

/* ---- Operator display windows ------------------------------------------------------------------------------ */

#define V9_TAM_BUFFER 2560
#define V9_MAX_JANELAS 32
#define V9_INICIO_TEXTOS 257  /* the text area; a window's offset counts from here */
/* Window w's fields in V9_buffer (16-bit little-endian): */
#define V9_INVISIVEL(w) (1 + 8 * (w))
#define V9_CURSOR(w) (3 + 8 * (w))
#define V9_TAMANHO(w) (5 + 8 * (w))
#define V9_DESLOCAMENTO(w) (7 + 8 * (w))

extern uint8_t V9_buffer[V9_TAM_BUFFER];   /* the persistent block: byte 0 the window count */
extern int V9_tambuf;
extern ECFIF_NVMEM V9_nvmem;               /* V9_buffer, 2560 bytes; bit 0 of flags: changed */
extern uint8_t V9_sem_marcar_nv;           /* bit 0: text changes leave the changed bit alone */

/* A failing window call ends the process with status 1 after "v9,%d: %s" on standard error. */
ECFIF_NVMEM *V9_inidsp(int quantidade);
void V9_fimdsp(void);
int V9_restaura(void);
int V9_qtas_linhas(int janela);
int V9_qtas_colunas(int janela);
int V9_invisivel(int janela);
int V9_dispon(int janela);
int V9_dispoff(int janela);
int V9_cldsp(int janela);
int V9_poscur(int janela, int posicao);
int V9_poedisp(int janela, int caracter);
int V9_pos_escr(int janela, int posicao, int caracter);
int V9_poe_bloco_disp(int janela, const char *texto, int tamanho);
int V9_mensa(int janela, const char *texto);
int V9_acrescenta_linha(int janela, const char *texto);
int V9_muda_titulo(int janela, const char *texto);
char *V9_dspformata(char *destino, const char *origem);
void V9_ssaver_atividade1(void);
void V9_ssaver_escalador(void);
void V9_ssaver_atividade(void);
void V9_ssaver_forcado(void);

/* ---- Serial keyboards, key lock and PIN pad ---------------------------------------------------------------- */

extern int ECF9CHAV_tipo;          /* key lock: 1 (prefix '!') or 2 (prefix 0xCC); other values none */
extern uint8_t ECF9CHAV_chave_mudou;
extern int ECF9CHAV_porta;         /* not used by the layer */

/* Queues the bytes on the port within the seconds given: 1 when all were queued. */
int TecSerial_enviou_bloco(int porta, const void *bytes, int quantidade, int segundos);
int GertecSerial_env_esc_byte(int porta, int byte);
int GertecSerial_env_com_simples(int porta, int comando);
/* sequencia: a length byte n and n - 1 bytes; their XOR is stored at sequencia[n] (room for n + 1 bytes) and
   sent after them. */
int FourthSerial_envia_sequencia(int porta, unsigned char *sequencia);
int KT44Serial_env_um_byte(int porta, int byte);
int KT44Serial_env_com_simples(int porta, int comando);
void TecSerial_dorme(int segundos);
/* Kinds: 1, 2 Gertec; 3 Fourth; 4 KT44. */
int TecSerial_programa_porta(int porta, int tipo);
/* 0, or 1 for another kind or a port that cannot be given a special-treatment id. */
int TECSERI_instala(int porta, int tipo);

int ECF9CHAV_tratou(int byte);
int nivelchave(void);

/* Text "type,port": 0, or 1 for a type outside 0..9 or a text without a type. */
int ZPIN_configura(const char *texto);
int ZPIN_habilita(void);
int ZPIN_desabilita(void);
int ZPIN_veio_tecla(uint8_t *tecla);

/* ---- PC keyboard controller and PS/2 keyboard displays ----------------------------------------------------- */

extern uint8_t TECPC_ultimo_status;
extern uint8_t TECPC_ultimo_comando;
extern uint8_t TECPC_ultimo_dado;
extern uint8_t TECPC_ignora_controlador;
extern uint8_t TECPC_houve_timeout;

int TECPC_outbyte(int byte);
int TECPC_comando(int comando);
void TECPC_enable(void);
int TECPC_status(void);
int TECPC_inbyte(void);
int TECPC_habilita(void);
int TECPC_desabilita(void);
int TECPC_reset(void);

/* d: 4, 5, 16 or 17; p: a pause in ms before each check. 1 on success, 0 on failure. */
int ZVISL_gtec_ps2_habilita_display(int d, int p);
int ZVISL_gtec_ps2_desabilita_display(int d, int p);
int ZVISL_gtec_ps2_inicia(int d, int p);
int ZVISL_gtec_ps2_encerra(int d, int p);
int ZVISL_gtec_ps2_envia_comando_simples(int d, int byte, int modo, int p);
int ZVISL_gtec_ps2_limpa_display(int d, int modo, int p);
int ZVISL_gtec_ps2_posic_cursor(int d, int coluna, int linha, int modo, int p, int desabilita);

/* ---- USB keyboards through their makers' libraries ------------------------------------------------------- */

/* gtec44usb (libTecMgertec.so.1): the maker's result (1 = success), -1 when it cannot be opened, -2 when the
   function cannot be bound. */
int ZVISL_gtec44usb_limpa(void);
int ZVISL_gtec44usb_modo_cursor(int modo);
int ZVISL_gtec44usb_posic_cursor(int coluna, int linha);
int ZVISL_gtec44usb_escreve_caracter(int caracter);
int ZVISL_gtec44usb_escreve_texto(const char *texto);
int ECF9MAGL_gtec44usb_le_cartao(int liga);
int ZVISL_gtec44usb_inicia(void);
int ECF9L_gtec44usb_inicia_teclado(void);
int ZVISL_gtec44usb_encerra(void);

/* itec55usb (libMopGertec.so.2): the maker's result (0 = success), the open's failure, or 20900 + n when the
   function cannot be bound. */
int ZVISL_itec55usb_limpa(int n);
int ZVISL_itec55usb_modo_cursor(int n);
int ZVISL_itec55usb_posic_cursor(int n, int linha, int coluna);
int ZVISL_itec55usb_escreve_texto(int n, const char *texto, int quantidade);
int ECF9MAGL_itec55usb_limpa(void);
int ECF9MAGL_itec55usb_verificou(void);
int ECF9L_itec55usb_verificou_tecla(void);
/* *quantidade: the room at texto on the way in, the keys read on the way out. */
int ECF9L_itec55usb_le_tecla(char *texto, int *quantidade);
int ZVISL_itec55usb_inicia(int n);
int ZVISL_itec55usb_encerra(void);
int ECF9MAGL_itec55usb_habilita(void);
int ECF9L_itec55usb_inicia_teclado(void);
/* The card read in the reader's layout into saida (tamanho bytes, at most 240 used): 1 when there was one. */
int ECF9MAGL_itec55usb_leu_cartao(char *saida, int tamanho);

/* gertec_tec (libTecEGertec.so.1), device d 20 or 21: the maker's result (0 = success), the open's failure,
   or 20900 + n when the function cannot be bound. */
int ZVISL_gertec_tec_limpa(int d);
int ZVISL_gertec_tec_reset(int d);
int ZVISL_gertec_tec_modo_cursor(int d, int modo);
int ZVISL_gertec_tec_posic_cursor(int d, int linha, int coluna);
int ZVISL_gertec_tec_escreve_caracter(int d, int caracter);
int ZVISL_gertec_tec_escreve_texto(int d, const char *texto);
int ECF9MAGL_gertec_tec_habilita_desabilita(int d, int liga);
int ZVISL_gertec_tec_inicia(int d);
int ZVISL_gertec_tec_encerra(int d);
int ECF9L_gertec_tec_inicia_teclado(int d);
int ECF9MAGL_gertec_tec_leu_cartao(int d, int b, char *saida, int tamanho);
int ECF9L_gertec_tec_tratou_dados_armazenados(char *saida, int tamanho);

/* smaktec (libsk_access.so): 0, -1 when it cannot be opened, -2 when the function cannot be bound (the two
   data queries: the maker's answer, or 0). */
int ZVISL_smaktec_limpa(void);
int ZVISL_smaktec_modo_cursor(int modo);
int ZVISL_smaktec_posic_cursor(int coluna, int linha);
int ZVISL_smaktec_escreve_texto(const char *texto);
int ZVISL_smaktec_tem_dados_serial(void);
int ZVISL_smaktec_trata_dados_serial(char *buffer, int tamanho);
int ZVISL_smaktec_inicia(void);
int ZVISL_smaktec_encerra(void);
int ECF9L_smaktec_inicia_teclado(void);

/* Named after libsk_access.so's functions; kept for the application, never used by the layer. */
extern void *Task_Exist, *Keyb_Reset, *Redirect, *Log_Off, *Get_Serial_Number, *Get_Cursor, *Update_Leds_Off,
    *Enable_Keyboard, *Get_Coms, *Select_Interface, *Set_Eco_Off, *Set_Page1, *Clear_L2, *Disp_Char,
    *Free_Sk_Access, *Disp, *Set_Eco_On, *Set_Psw_Off, *Get_Data, *Cursor_Blink, *Send_Disp_Ctrl,
    *Get_Current_Interface, *Gotoxy, *Get_Com_Type, *GetOperatingSystem, *Scroll_Enable_On, *Get_Status, *Log_On,
    *Clear_Disp, *Set_Psw_On, *Clear_L1, *Get_Dll_Version, *Line_Feed, *Update_Leds_On, *Get_Data_Rs,
    *Reset_Interface, *Get_Firmware_Version, *Set_Interface, *Scroll_Enable_Off, *Kill_Task, *Set_Udg,
    *Carriage_Return, *Disable_Keyboard, *Cursor_On, *Back_Space, *Cursor_Off, *Buffer_In_Data, *Send_Data,
    *Set_Page0;

/* ---- Magnetic stripe reader --------------------------------------------------------------------------------- */

/* Registers the caller's buffer: byte 0 the status, byte 1 the data count, then min(len, 255) data bytes.
   -1 for len <= 9. */
int MAGbuff(uint8_t *buffer, int len);
int MAGreset(void);
/* The status, also stored in byte 0: 0 reading or idle, 7 complete, 1 buffer full or time out, 17 invalid. */
int MAGleit(void);
int ECF9MAG_em_andamento(void);
int ECF9_tratou_magnetico(int caracter);
int ECF9_tratou_mag_serial(int byte);
int ECF9MAG_escalador(void);

/* ---- Cash drawer, scale, keys and beep --------------------------------------------------------------------- */

int ECF9GAV_abre(int modelo);
int ECF9GAV_le(int modelo);
int ECF9GAV_le_temp(int modelo);
/* The weight of scale 1 as "units.thousandths" into texto (at least 15 bytes): 0 read, 1 another scale (or
   no text), 2 the scale's read failed or gave more than 12 digits. */
int ECF9BAL_le(int balanca, char *texto);
/* The next key's code without taking it (vetec) or taking it (letec): 1 and the code, or 0 when none waits. */
int vetec(uint8_t *tecla);
int letec(uint8_t *tecla);
int bip(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVPERIPH_H */
