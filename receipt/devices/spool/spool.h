// The spool simulator's device layer: its numbered files and fixed description.
#ifndef RCPT_SPOOL_H
#define RCPT_SPOOL_H

namespace spool {

// The layer's numbered files (the core's "Q91Q%04d.XXX").
constexpr int kLinhas = 1;        // every printed line and feed, appended
constexpr int kPapel = 2;         // present: paper loaded
constexpr int kGaveta = 5;        // present: drawer open
constexpr int kBloco = 7;         // the last text block
constexpr int kOcioso = 12;       // the simulator waits for a block
constexpr int kPedido = 13;       // a new block is in file 7
constexpr int kFeito = 14;
constexpr int kFalhou = 15;

constexpr int kColunas = 56;

}  // namespace spool

#endif
