// libSI300DLL.so for the builds without tests (the fuzz and benchmark builds): the functions libpvrcpt_si300 is
// linked against, each answering 0 (not done). The tests' build has the simulated library instead.
#define EXPORTA extern "C" __attribute__((visibility("default")))

EXPORTA int SI300_eBuscarPortaVelocidade(void) { return 0; }
EXPORTA int SI300_iImprimirTexto(const char *, int) { return 0; }
EXPORTA int SI300_iAcionarGaveta(void) { return 0; }
EXPORTA int SI300_rConsultaStatusImpressora(int, int, char *) { return 0; }
EXPORTA int SI300_iImprimirXMLString(const char *, int, int, int, int, int, int, int) { return 0; }
