// The emulated fiscal memory (state file 6) above its byte access: its state, the CRO and CRZ bit maps, the
// event records, the Z records, the establishment slots, the capacity figures and the grand total rebuilt from
// what it holds. It only grows: nothing here erases a record or a used bit.
#ifndef KTRCB_MEMORIA_FISCAL_H
#define KTRCB_MEMORIA_FISCAL_H

#include <cstdint>

#include "nucleo.h"

namespace ktrcb {

namespace mf {
constexpr int kTamCabecalho = 96;
constexpr int kTamModeloCabecalho = 55;  // factory number, signature, a byte and the layout descriptor
constexpr long kRegistrosCurtos = 1152;  // ten records of 16 bytes (unit 72)
constexpr int kTamRegistroCurto = 16;
constexpr long kEstabelecimentos = 3712;  // ten slots of 240 bytes (unit 232)
constexpr int kTamSlotEstabelecimento = 240;
constexpr int kTamEstabelecimento = 227;  // date, two zero bytes, five lines of 44, CRO
constexpr int kNumEstabelecimentos = 10;
constexpr long kEventos = 8640;
constexpr int kTamEvento = 12;
constexpr int kNumEventos = 7000;
constexpr long kBaseZ = 92440;            // record n (from 1) at kBaseZ + 200 n
constexpr int kTamZ = 200;
constexpr int kNumZ = 2158;
constexpr int kMaxCro = 9999;
constexpr int kLivre = 0xFF;              // first byte of a free record or slot

// The state of the fiscal memory.
constexpr int kApagada = 0;
constexpr int kInicializada = 2;
constexpr int kFiscalizada = 3;
}  // namespace mf

// Kinds of event records.
namespace evento {
constexpr int kReducao = 200;          // plus the decimal places: its Z record is stored inverted
constexpr int kUltimaSeNadaDepois = 208;
constexpr int kFimIntervencao = 216;
constexpr int kComValor = 224;
constexpr int kEstabelecimento = 232;
constexpr int kIntervencao = 240;
constexpr int kReducaoClara = 248;     // a Z whose record is stored in the clear
// The fields of an event record.
constexpr int kData = 0;
constexpr int kHora = 3;
constexpr int kMinuto = 4;
constexpr int kCro = 5;
constexpr int kCrz = 7;
constexpr int kTipo = 9;
constexpr int kValor = 10;
constexpr uint8_t kBitVerao = 0x40;    // in the hour byte
}  // namespace evento

// The fields of a Z record (in the clear).
namespace z {
constexpr int kVendaBruta = 0;         // GTF - GTI of the day
constexpr int kTotalizadores = 8;      // day totalizers 0 to 20
constexpr int kNumTotalizadores = 21;
constexpr int kAliquotas = 176;        // tax-rate slots 0 to 11
}  // namespace z

// 0 erased or unreadable, 2 initialised, 3 fiscalised; the factory-number field of the image follows it.
int mf_estado();
bool mf_fiscalizada();
// The 96 bytes command 'D' writes at the header.
const uint8_t *mf_modelo_cabecalho();

// A byte of the fiscal memory, or -1 when it cannot be read.
int mf_le_byte(long posicao);
// Marks one more used bit of the map at inicio: 0; 5 past the limit; 10 when the byte cannot be written.
int mf_marca_uso(long inicio, int limite);
// Counts into the image.
void mf_conta_cro();
void mf_conta_crz();
// One more restart, recorded by an event of kind 216; one more Z (its record is written by mf_grava_z).
int mf_marca_cro();
int mf_marca_crz();

// Event record k into the image's event record (offset 2478): 0, or 10.
int mf_le_evento(int k);
// The Z record of the image's event record into the Z working area (offset 2490), in the clear: 0, or 10.
// Kinds without a Z record read nothing.
int mf_le_z_do_evento();
bool tem_registro_z(int tipo);
// The number of the first free event record (7000 when none): 0, or 10 on a read error.
int mf_acha_livre(int &numero);
// Appends an event record of the kind, dated now: 0; 5 no free record; 10 write or verification failed.
int mf_grava_entrada(int tipo);
// Records the day's Z (the CRZ bit is already marked): 0; 14 not fiscalised; 10 or 5 on a failed write.
int mf_grava_z();
// The last dated event record (and its Z record) into the image: false when there is none or it cannot be
// read.
bool mf_ultima_entrada();
// Event records left, their total and the Z-record slots into the image.
void mf_capacidade();
// "DIAS RESTANTES" when at most 100 Z records are left.
void mf_aviso_capacidade();
// Rebuilds GTF and GTI, and the total recorded under each establishment, from the Z records.
void mf_recalcula_gt();
// What mf_recalcula_gt found for establishment n (0..9), 8 BCD bytes.
const uint8_t *mf_total_estabelecimento(int n);
// Free establishment slots into the image (offsets 2358-2361): the number left, or -1 on a read error (the
// fields unchanged).
int mf_estabelecimentos_livres();

// Commands.
int cmd_le_estabelecimento(Cursor &argumento);  // 'X'
int cmd_le_evento(Cursor &argumento);           // 'Y'
int cmd_le_registro_curto(Cursor &argumento);   // 'p'
int cmd_contadores_mf(Cursor &argumento);       // 'Q'
int cmd_inicializa_mf(Cursor &argumento);       // 'D'
int cmd_fiscaliza_mf(Cursor &argumento);        // 'E'
int cmd_registra_estabelecimento(Cursor &argumento);  // 'F'
int cmd_intervencao(Cursor &argumento);         // 'L'

}  // namespace ktrcb

#endif
