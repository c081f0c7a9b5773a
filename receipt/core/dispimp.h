// The device-layer contract of the receipt-printer emulation: what every device layer provides to the core,
// and what the core offers every device layer. Each emulation library links the core archive with exactly one
// layer; nothing here is exported (the library exports only pvktrcb.h). What the layers share among themselves
// (options, vendor binding, result classification, tables, text forms) is receipt/devices/comum.
#ifndef KTRCB_DISPIMP_H
#define KTRCB_DISPIMP_H

#include <cstdint>

// ---- Provided by the device layer --------------------------------------------------------------------------
// Results are answer codes of pvktrcb.h unless said otherwise.
extern "C" {

// Start and configuration.
// Once, after the option files were read, before the first command: opens the device (whatever comes of it),
// then calls KTRCB_prepara_comando(1).
void DISPIMP_inicia(void);
int DISPIMP_tratou_argumento(const char *opcao);        // every option word of "EMUL.INI" and "REDIREC.CFG"; 1
void DISPIMP_escalador(void);                           // idle hook of KTRCB_espera
// The command intake of every command: KTRCB_processa_comando with the layer's way of printing free lines.
int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta);

// Printing.
int DISPIMP_imprime_linha(const char *texto, int expandido);  // 0 printed; 1 send again; 41, 2 or a fault
void DISPIMP_corta(int16_t n);                          // n > 0 feed n lines; n <= 0 feed and cut
void DISPIMP_abre_gaveta(void);
int DISPIMP_imprime_logotipo(void);                     // "KT7V_LOGO_C.BMP": 1 printed, 0 not
int DISPIMP_imprime_codbar(int tipo, const char *codigo);  // 1 done, 0 refused or failed
int DISPIMP_imprime_qrcode(const char *texto);          // 1 done, 0 failed
// With a QR text as DISPIMP_imprime_qrcode; without one, 0 when the layer prints side texts, 15 when not.
int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto);
// Code 9910..9913 and the extract's file: 0 printed, 1 failed; an empty path asks: 0 available, 2 not.
int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho);
int DISPIMP_imprime_autenticacao(const char *texto);    // 0 printed
// Stores the authentication columns and line count through KTRCB_guarda_autenticacao; 0.
int DISPIMP_prepara_autenticacao(int a, int l, int e, int flag);
int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *texto);
int DISPIMP_le_cmc7(char *buffer);                      // 0 read into buffer; otherwise the answer code

// Status and description.
int DISPIMP_estado_papel(void);         // 0 paper present, 1 paper out, other: unreachable or cover open
int DISPIMP_byte_estado(void);          // 124 + bit 0 drawer open + bit 1 paper low or out
int DISPIMP_colunas(void);              // columns of a normal line
int DISPIMP_numero_variante(void);      // the layer's device type code
int DISPIMP_recursos(void);             // bit 0 cheques, bit 1 authentication
int DISPIMP_tem_cheque(void);
int DISPIMP_tem_guilhotina(void);
int DISPIMP_linhas_antes_corte(void);
int DISPIMP_tem_cmc7(void);
void DISPIMP_nome_modelo(char *buffer, int tamanho);
int DISPIMP_suporta_codbar(int tipo);   // the type's longest code when printed; 22 when not (or unreachable)
void DISPIMP_texto_recursos(char *buffer, int tamanho);

}  // extern "C"

// ---- Offered by the core -----------------------------------------------------------------------------------
extern "C" {

// The serial port number given to KTRCB_acerta_porta_serial (0 until then).
int KTRCB_pega_porta_serial(void);
// Waits milissegundos in steps of 2, yielding the processor and calling DISPIMP_escalador before and after
// each step and the application's waiting hook; every wait of a layer goes through here.
void KTRCB_espera(int milissegundos);
// Copies the configured brand and model texts into the memory image (when the device opens).
void KTRCB_atualiza_textos_dispositivo(void);
// The authentication line width and line count that DISPIMP_prepara_autenticacao found.
void KTRCB_guarda_autenticacao(int colunas, int linhas);
// With 1, the core's start-up work: a device whose fiscal memory and memory image are both missing is formatted
// (made and fiscalised through the intervention commands). Then, with either flag, a document left pending is
// finished when the core's own test says so (none of this core's documents is ever left pending: each command
// ends its own). The layers call it with 1 from DISPIMP_inicia and the intake calls it with 0.
void KTRCB_prepara_comando(int flag);
// The command intake every layer shares: free lines '!' and '"' (after the check of 'N') and native commands,
// the changed-state mark and the answer copied out. linha_livre prints a free line already cut to the width
// (normal 0, expanded 1); null prints it with DISPIMP_imprime_linha.
int KTRCB_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta,
                           int (*linha_livre)(const char *texto, int expandido));

// The emulated printer's numbered files "Q91Q%04d.XXX" in the state-file directory.
int KTRCB_existe_arquivo(int numero);                     // 1 or 0
void KTRCB_cria_sinalizador(int numero);                  // one newline, only when missing
void KTRCB_remove_arquivo(int numero);
int KTRCB_renomeia_arquivo(int de, int para);             // 0, or 1 when it failed
// Appends the bytes (texto non-zero: in text mode): 0 written, 1 failed or short.
int KTRCB_acrescenta_arquivo(int numero, const void *dados, int tamanho, int texto);
// The bytes become the file's content (created with mode 0777, forced to disk): 0 written, 1 failed.
int KTRCB_grava_arquivo(int numero, const void *dados, int tamanho);

}  // extern "C"

#endif
