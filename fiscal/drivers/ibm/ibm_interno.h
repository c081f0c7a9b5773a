// What the parts of the IBM driver share: the log bits, the shared module's description of the driver, the
// vendor functions and the answer of the last exchange.
#ifndef IBM_INTERNO_H
#define IBM_INTERNO_H

#include <cstdint>

#include "campos.h"
#include "fpcomum.h"
#include "pvfpibm.h"

extern "C" {
// IBM's serial library, linked at load time.
int iSetFiscalPrinterComPortBaudRate(long velocidade);
int iOpenFiscalPrinterComPort(int porta);
int iReadStatus(int *status1, int *status2);
int iWriteReadFiscalPrinter(const unsigned char *quadro, int tamanho, unsigned char *resposta, int *tamanho_resposta);
int iCloseFiscalPrinterComPort(void);
}

namespace ibm {

// Bits of ECFLOG_modo: exchanges and vendor results, entries, answers and information requests, waits, results
// of the carried entries and the regulatory records, items.
enum : uint8_t { LOG_TROCA = 1, LOG_ENTRADA = 2, LOG_INFO = 4, LOG_ESPERA = 8, LOG_RESULTADO = 16, LOG_ITENS = 32 };

constexpr int kMaxArgumentos = 133;
constexpr int kSemPorta = 40;

extern fpcomum::Driver driver;

using fpcomum::log;

inline const uint8_t *resposta() { return reinterpret_cast<const uint8_t *>(ECFIBM2_retornado); }
// The number at offset of the last answer (largura bytes, most significant first); 0 beyond the answer.
uint64_t numero(int offset, int largura);
void marca_alterado();
// The status (219 / 0, with retries when asked): 0 with its sale and transaction states (either may be null), the
// exchange's failure, or 30 for a short answer.
int le_status(bool retentando, uint8_t *venda, uint8_t *transacao);
char *campo_consumidor(int campo);   // 1, 2 or 3: the block's field
int le_numero_de_itens(int *itens);
int le_estado_uma_vez(uint8_t *estado);
int pode_reduzir();   // 1 while a reduction is due or the state cannot be read
// The refusal of a closing whose document was then cancelled, while ECFIBMAUX_o_que_repetir still names that
// closing: what a replay answers, since the printer no longer holds the document to close. 0 for none.
int falha_do_fechamento_cancelado();

}  // namespace ibm

#endif
