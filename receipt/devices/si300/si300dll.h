// The functions of the SI-300 printer library (libSI300DLL.so) this layer calls, linked at load time. Each
// answers non-zero when done.
#ifndef RCPT_SI300DLL_H
#define RCPT_SI300DLL_H

extern "C" {

int SI300_eBuscarPortaVelocidade(void);
// Tagged text and its length (0: up to its end).
int SI300_iImprimirTexto(const char *texto, int tamanho);
int SI300_iAcionarGaveta(void);
// Query number, 0, the answer character: 3 paper end, 6 paper near end ('0'), 7 drawer open.
int SI300_rConsultaStatusImpressora(int consulta, int zero, char *resposta);
// The CF-e's XML text, 0, 0, short form, 0, 0, second form, 0.
int SI300_iImprimirXMLString(const char *xml, int a, int b, int curto, int c, int d, int segunda, int e);

}  // extern "C"

#endif
