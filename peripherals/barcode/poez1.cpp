// The dump's output hook, on its own so that every call reaches it through the dynamic linker: an application's
// poez1 (or one of a library loaded earlier) takes its place.
#include "pvbarcode.h"

int poez1(int caracter) { return caracter; }
