// The Dataregis fiscal printer of the tests: the codec "dataregis" of the serial simulator (simecf.h) over its shared
// state, registered from here. Its firmware and model, the status it keeps and the lines of its fiscal-memory
// dump are set through the functions below while the simulator runs (under its lock); each new simulator's printer
// starts again from model 375-EP, firmware 05, the default dump lines ended by the last frame and the default CMC-7
// line.
#ifndef PVSIMDATAREGIS_H
#define PVSIMDATAREGIS_H

#include <string>
#include <vector>

namespace simdataregis {

// The codec known to the simulator by its name "dataregis" from then on.
void registra_codec();

// The printer as switched on: model byte 1, 2, 3 or 5 (300-EP, 375-EP, 950-EP, DT-4000) and version byte 3, 5 or 6.
void define_modelo(int modelo, int versao);
// The letter at status position 5 (the last error; 'K' for none).
void define_erro(char letra);
// The lines the dump of the fiscal memory ('i' with "S...") answers, one frame each.
void define_linhas_mf(const std::vector<std::string> &linhas);
// The dump ends by falling silent after its last line (every frame ends with 0x0D alone), as some printers do.
void mf_termina_calado(bool sim);
// The CMC-7 line of the cheque in the reader, and how many 'E' polls still find the reading busy.
void define_cmc7(const std::string &linha, int polls_ocupado);

}  // namespace simdataregis

#endif
