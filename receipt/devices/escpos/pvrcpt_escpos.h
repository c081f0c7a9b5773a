/* libpvrcpt_escpos: the receipt-printer fiscal emulation on ESC/POS printers, which it reaches by writing ESC/POS
   command bytes to a serial port or to the USB printer device. It exports the emulation's entries of pvktrcb.h
   and nothing else. */
#ifndef PVRCPT_ESCPOS_H
#define PVRCPT_ESCPOS_H

#include "pvktrcb.h"

#endif
