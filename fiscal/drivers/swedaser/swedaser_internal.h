// The Sweda serial driver as its sources share it: the log, the link, the executor, the family gates and the
// persistent block.
#ifndef SWEDASER_INTERNAL_H
#define SWEDASER_INTERNAL_H

#include <cstdint>

#include "fpcomum.h"
#include "pvfplog.h"
#include "pvfpswedaser.h"

namespace swedaser {

// ---- Log --------------------------------------------------------------------------------------------------

enum : uint8_t {
  LOG_RESULTADO = 0x01,  // results, refusals, "tratado como OK"
  LOG_DETALHE = 0x02,    // waits, entries, the command lines (with LOG_RESULTADO)
  LOG_INFO = 0x04,       // information queries
  LOG_ATO = 0x10,        // Ato COTEPE records
  LOG_CLARO = 0x20       // masked arguments shown in clear
};
// A line when every bit of mascara is set in ECFLOG_modo (the format checked as fpcomum::log's).
#define LOGA(mascara, ...) \
  (((ECFLOG_modo & (mascara)) == (mascara)) ? fpcomum::log((mascara), __VA_ARGS__) : void())
constexpr uint8_t LOG_AMBOS = LOG_RESULTADO | LOG_DETALHE;

extern fpcomum::Driver driver;

// ---- Link ---------------------------------------------------------------------------------------------------

// The command buffer: a count of frame bytes and the frame (ESC, ".", two command characters, the arguments,
// "}").
struct Comando {
  int32_t tamanho;
  char quadro[4 + ECFSW_MAX_ARGUMENTOS + 1];
};
Comando &comando_atual();
// Builds the frame of a command (ESC and "." are written by the exchange): 0, or 32 for arguments over 640.
int monta_comando(int comando, const char *argumentos, Comando *c);
// One exchange of the frame in the buffer: 0 or a result code; the accepted answer in ECFIF_retornado.
int protoc_executa(Comando *c);
// The command and answer lines of the log.
void loga_comando(int comando, const char *argumentos);
void loga_resposta(int comando, const char *argumentos, int resultado);
// The 1-ms timer wait: n counts, the serial layer and the application's hook turned on every pass.
void espera_ms(int n);

// ---- Executor -----------------------------------------------------------------------------------------------

// One exchange of the frame still in the command buffer, with its failure logged.
int executa_troca();

// ---- Documents --------------------------------------------------------------------------------------------

// Status reads (command 23) until the slip state (characters 2 and 3) is the one awaited, the notice shown and 2 s
// slept between them; at most tentativas reads (0: without limit). 0, or a status failure other than 11 (and 37
// when tolerated).
int espera_estacao(const char *estado, int aviso, int tentativas, bool tolera_37);

// ---- Families and block -----------------------------------------------------------------------------------

bool eh_0_2();
bool eh_0_3();
bool eh_antiga();       // 0.2 or 0.3
bool eh_1_15();
bool a_partir_de(int familia);
void marca_alterado();

}  // namespace swedaser

#endif
