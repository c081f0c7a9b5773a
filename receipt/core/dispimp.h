// The device-layer contract of the receipt-printer emulation: what every device layer provides to the core,
// and what the core offers every device layer. Each emulation library links the core archive with exactly one
// layer; nothing here is exported (the library exports only pvktrcb.h).
#ifndef KTRCB_DISPIMP_H
#define KTRCB_DISPIMP_H

#include <cstdint>

#include "pvdynlib.h"

// ---- Provided by the device layer --------------------------------------------------------------------------
// Results are answer codes of pvktrcb.h unless said otherwise.
extern "C" {

// Start and configuration.
void DISPIMP_inicia(void);                              // opens the device, once, before the first command
int DISPIMP_tratou_argumento(const char *opcao);        // every option word of "EMUL.INI" and "REDIREC.CFG"; 1
void DISPIMP_escalador(void);                           // idle hook of the core's waits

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
int DISPIMP_estado_papel(void);         // 0 paper present, 1 paper out, other: unreachable
int DISPIMP_byte_estado(void);          // 124 + bit 0 drawer open + bit 1 paper low or out
int DISPIMP_colunas(void);              // columns of a normal line
int DISPIMP_numero_variante(void);      // the layer's device type code
int DISPIMP_recursos(void);             // bit 0 cheques, bit 1 authentication
int DISPIMP_tem_cheque(void);
int DISPIMP_tem_guilhotina(void);
int DISPIMP_linhas_antes_corte(void);
int DISPIMP_tem_cmc7(void);
void DISPIMP_nome_modelo(char *buffer, int tamanho);
int DISPIMP_suporta_codbar(int tipo);   // 0 supported, 22 not (or the printer cannot be reached)
void DISPIMP_texto_recursos(char *buffer, int tamanho);

}  // extern "C"

// ---- Offered by the core -----------------------------------------------------------------------------------
extern "C" {

// The serial port number given to KTRCB_acerta_porta_serial (0 until then).
int KTRCB_pega_porta_serial(void);
// Waits milissegundos in short steps, calling DISPIMP_escalador and the application's waiting hook.
void KTRCB_espera(int milissegundos);
// Copies the configured brand and model texts into the memory image (when the device opens).
void KTRCB_atualiza_textos_dispositivo(void);
// The authentication line width and line count that DISPIMP_prepara_autenticacao found.
void KTRCB_guarda_autenticacao(int colunas, int linhas);

}  // extern "C"

// Helpers that every layer shares.
namespace dispimp {

// The option keys of "EMUL.INI", each written with the prefix "FW_" and matched without regard to case; a
// switch must be the whole word, a value key starts it. What a key means, and its default, is the layer's.
struct Opcoes {
  int32_t flags;
  bool condensado;        // IMPRIME_CONDENSADO
  bool inverte_gaveta;    // INVERTE_GAVETA
  int32_t modelo;         // MODELO_IMPRESSORA=
  int32_t papel;          // PAPEL=
  bool porta_usb;         // PORTA_USB, or PORTA_COMUNIC=USB
  int32_t veloc_serial;   // VELOC_SERIAL=
  bool veloc_dada;
  int32_t tipo_codbar;    // TIPO_CODBAR=
  int32_t altura_codbar;  // ALTURA_CODBAR=
  int32_t largura_codbar; // LARGURA_CODBAR=
  int32_t log_biblioteca; // LOG_BIBLIOTECA=
  bool ativa_log;         // ATIVA_LOG
  char linux_device[101]; // LINUX_DEVICE=
};
// Takes one option word; true when it was one of the keys above.
bool trata_opcao(Opcoes &o, const char *palavra);
// valor when minimo <= valor <= maximo, else padrao.
int na_faixa(int valor, int minimo, int maximo, int padrao);

// A vendor library bound by name at first use, one function slot at a time.
struct Biblioteca {
  const char *alias;
  const char *arquivo;
  int slots;
  VARIASLB *ligacao;  // made at first use, kept for the life of the library
};
// Stores the slot's function at funcao (the address of a function pointer): 0, or 20900 plus the binding code
// (20900 alone when the handle could not be made).
int liga_funcao(Biblioteca &b, void *funcao, int slot, const char *nome);

// Text forms for layers that cannot print a barcode or a QR code: the lines go to DISPIMP_imprime_linha.
void imprime_codbar_como_texto(int tipo, const char *codigo, int colunas);
void imprime_qrcode_como_texto(const char *texto, int colunas);

// Text helpers.
bool arquivo_existe(const char *nome);
void remove_brancos_finais(char *texto);

}  // namespace dispimp

#endif
