// Simulated vendor functions of the paper cutter, the document slot (cheques, CMC-7, authentication) and
// bar codes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

BEMASIM_DOCUMENTOS &doc() { return estado().documentos; }

// Each command in this file answers 0 while this holds, but only after a programmed failure has
// had its chance.
bool sem_porta() { return estado().porta_aberta == 0; }

// Lets null arguments print as empty fields.
const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// A cheque of any of the three functions: printed with its fields, counted.
int cheque(Chamada &c, const char *banco, const char *valor, const char *favorecido, const char *cidade,
           const char *data, const char *mensagem) {
  int r;
  // A programmed failure is checked before the port, so it answers even with the port closed.
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  char linha[1024];
  // Only the six common fields are printed; the extra MFD arguments are recorded on the call but
  // never printed. A line longer than 1023 characters is cut by snprintf.
  std::snprintf(linha, sizeof linha, "CHEQUE %s %s %s %s %s %s\n", ou_vazio(banco), ou_vazio(valor),
                ou_vazio(favorecido), ou_vazio(cidade), ou_vazio(data), ou_vazio(mensagem));
  bemasim::imprime(linha);
  ++doc().cheques;
  return c.fim(1);
}

// A bar code: printed into the open management report or linked receipt; refused elsewhere.
int codigo_de_barras(const char *funcao, const char *simbologia, const char *codigo) {
  Chamada c(funcao);
  // Only the code is recorded as an argument; the symbology name goes only to the core.
  c.texto(codigo);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The core decides whether the code is accepted; responde turns its Recusa into 1 or the -27
  // refusal.
  return c.fim(bemasim::responde(simnucleo::codigo_de_barras(simbologia, codigo)));
}

int guilhotina(Chamada &c) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The cut itself is handled by the core.
  simnucleo::corta_papel();
  return c.fim(1);
}

}  // namespace

extern "C" {

int Bematech_FI_AcionaGuilhotinaMFD(int modo) {
  Chamada c("Bematech_FI_AcionaGuilhotinaMFD");
  // The mode is recorded but does not change the cut.
  c.numero(modo);
  return guilhotina(c);
}

int Bematech_FI_AcionaGuilhotinaCV0909(void) {
  Chamada c("Bematech_FI_AcionaGuilhotinaCV0909");
  return guilhotina(c);
}

int Bematech_FI_ImprimeCheque(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                              const char *data, const char *mensagem) {
  Chamada c("Bematech_FI_ImprimeCheque");
  c.texto(banco).texto(valor).texto(favorecido).texto(cidade).texto(data).texto(mensagem);
  return cheque(c, banco, valor, favorecido, cidade, data, mensagem);
}

int Bematech_FI_ImprimeChequeMFD(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                                 const char *data, const char *mensagem, const char *p1, const char *p2) {
  Chamada c("Bematech_FI_ImprimeChequeMFD");
  c.texto(banco).texto(valor).texto(favorecido).texto(cidade).texto(data).texto(mensagem).texto(p1).texto(p2);
  return cheque(c, banco, valor, favorecido, cidade, data, mensagem);
}

int Bematech_FI_ImprimeChequeMFDEx(const char *banco, const char *valor, const char *favorecido,
                                   const char *cidade, const char *data, const char *mensagem, const char *p1) {
  Chamada c("Bematech_FI_ImprimeChequeMFDEx");
  c.texto(banco).texto(valor).texto(favorecido).texto(cidade).texto(data).texto(mensagem).texto(p1);
  return cheque(c, banco, valor, favorecido, cidade, data, mensagem);
}

int Bematech_FI_CancelaImpressaoCheque(void) {
  Chamada c("Bematech_FI_CancelaImpressaoCheque");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Cancelling only counts one release from the slot; nothing is printed.
  ++doc().liberacoes;
  return c.fim(1);
}

int Bematech_FI_LeituraChequeMFD(char *cmc7) {
  Chamada c("Bematech_FI_LeituraChequeMFD");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // While no answer is configured, the built-in text is copied out.
  bemasim::copia(cmc7, doc().cmc7[0] != '\0' ? doc().cmc7 : "=23712345= 0180001234^ 123456789012/");
  return c.fim(1);
}

int Bematech_FI_Autenticacao(void) {
  Chamada c("Bematech_FI_Autenticacao");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  ++doc().autenticacoes;
  bemasim::imprime("AUTENTICACAO\n");
  return c.fim(1);
}

int Bematech_FI_AutenticacaoMFD(const char *vezes, const char *texto) {
  Chamada c("Bematech_FI_AutenticacaoMFD");
  c.texto(vezes).texto(texto);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // atoi gives 0 for empty or non-numeric text such as "abc", and a null pointer also gives 0, so
  // all of these fail the range check below.
  const int n = vezes != nullptr ? std::atoi(vezes) : 0;
  // Outside 1..99 the call is refused with st1 0x04 and st3 2, and fim gets -27; e.g. "100" is
  // refused, while "3" prints the text three times.
  if (n < 1 || n > 99) return c.fim(bemasim::recusa(0x04, 2));
  for (int i = 0; i < n; ++i) {
    bemasim::imprime(ou_vazio(texto));
    bemasim::imprime("\n");
  }
  // The counter grows by the number of copies, not by one per call.
  doc().autenticacoes += n;
  return c.fim(1);
}

int Bematech_FI_ConfiguraCodigoBarrasMFD(int altura, int largura, int posicao, int fonte, int margem) {
  Chamada c("Bematech_FI_ConfiguraCodigoBarrasMFD");
  c.numero(altura).numero(largura).numero(posicao).numero(fonte).numero(margem);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  BEMASIM_DOCUMENTOS &d = doc();
  // The five values are stored exactly as given, with no range checks.
  d.codbar_altura = altura;
  d.codbar_largura = largura;
  d.codbar_posicao = posicao;
  d.codbar_fonte = fonte;
  d.codbar_margem = margem;
  return c.fim(1);
}

int Bematech_FI_CodigoBarrasEAN8MFD(const char *codigo) {
  // Each bar-code wrapper only fixes the function name and the symbology text passed to the core.
  return codigo_de_barras("Bematech_FI_CodigoBarrasEAN8MFD", "EAN-8", codigo);
}
int Bematech_FI_CodigoBarrasEAN13MFD(const char *codigo) {
  return codigo_de_barras("Bematech_FI_CodigoBarrasEAN13MFD", "EAN-13", codigo);
}
int Bematech_FI_CodigoBarrasCODE39MFD(const char *codigo) {
  return codigo_de_barras("Bematech_FI_CodigoBarrasCODE39MFD", "CODE 39", codigo);
}
int Bematech_FI_CodigoBarrasCODE128MFD(const char *codigo) {
  return codigo_de_barras("Bematech_FI_CodigoBarrasCODE128MFD", "CODE 128", codigo);
}
int Bematech_FI_CodigoBarrasCODABARMFD(const char *codigo) {
  return codigo_de_barras("Bematech_FI_CodigoBarrasCODABARMFD", "CODABAR", codigo);
}
int Bematech_FI_CodigoBarrasITFMFD(const char *codigo) {
  return codigo_de_barras("Bematech_FI_CodigoBarrasITFMFD", "ITF", codigo);
}

}  // extern "C"
