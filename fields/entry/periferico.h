// The peripheral layer's keyboard and beeper, found in the process at run time (libpventry does not link it).
#ifndef PVENTRY_PERIFERICO_H
#define PVENTRY_PERIFERICO_H

extern "C" {
// Takes the next key without waiting: 1 and its code in *tecla, or 0 when none is waiting.
int letec(unsigned char *tecla);
// Sounds the beeper once; the result is ignored.
int bip(void);
}

#endif  // PVENTRY_PERIFERICO_H
