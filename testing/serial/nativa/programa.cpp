// pvredirecionador: the redirector of the native driver's message files as a program of its own, on a fresh
// emulated printer in its working folder.
//   pvredirecionador DIRETORIO     (it ends when the file DIRETORIO/fim appears)
#include <cstdio>

#include "pvsimnativa.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: pvredirecionador DIRETORIO\n");
    return 2;
  }
  simnativa::Impressora impressora(simnativa::emulacao_direta());
  const int r = impressora.reinicia();
  if (r != 0) {
    std::fprintf(stderr, "pvredirecionador: the emulated printer answered %d\n", r);
    return 1;
  }
  std::printf("%d\n", simnativa::redirecionador(argv[1], impressora));
  return 0;
}
