// The core's failures on the fiscal log channel, in the libraries that link it.
#include "nucleo.h"
#include "pvfplog.h"

namespace ktrcb {

void registra_falha_gravacao(const char *caminho, const char *erro) {
  ECFLOG_print("KTRCB: falha ao gravar o estado em %s (%s).", caminho, erro);
}

}  // namespace ktrcb
