// ECFIF_repete: the shared replay table over the arguments kept in the persistent block, with this driver's
// prefixed entries and its replay of the X reading through the serial port.
#include "venda_internal.h"

using namespace bema;

namespace {

int leitura_pela_serial(int32_t codigo) {
  return codigo == REP_LEITURA_X_PELA_SERIAL ? ECFBEMAT2_leitura_x_pela_serial() : 0;
}

}  // namespace

extern "C" int ECFIF_repete(void) {
  const Bloco &b = bloco();
  const fpcomum::DadosDeRepeticao r = {b.tipo_relatorio, b.item_posicao, b.totalizador, b.valor, b.pag_forma,
                                       b.pag_valor,      b.pag_texto1,   b.pag_texto2,
                                       &ECFBEMAT2_cnfcd_segunda_via, &repete_registra_item, &leitura_pela_serial};
  return fpcomum::repete(codigo_repeticao(), r);
}
