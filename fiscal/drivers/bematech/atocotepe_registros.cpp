// The Ato COTEPE 17/04 records E06, E07, E08, E10, E11, E17 and E18: which printer answer goes into each
// field, for each model group.
#include <cstdio>
#include <cstring>

#include "atocotepe.h"

namespace bema {
namespace atocotepe {

namespace {

// The first n characters of the answer (fewer when it is shorter).
void primeiros(char *saida, const char *resposta, int n) {
  int i = 0;
  for (; i < n && resposta[i] != '\0'; ++i) saida[i] = resposta[i];
  saida[i] = '\0';
}

const char *sem_zeros(const char *texto) {
  while (*texto == '0') ++texto;
  return texto;
}

// Characters de to ate (counted from 1) of a table entry.
void trecho(char *saida, const char *entrada, int de, int ate) { primeiros(saida, entrada + de - 1, ate - de + 1); }

// A table entry names something when its first two characters are neither blanks nor past the answer's end.
bool nomeado(const char *nome) { return nome[0] != ' ' && nome[0] != '\0' && nome[1] != ' ' && nome[1] != '\0'; }

const char *data_de_gravacao(Grupo g) {
  return g == Grupo::primeira ? "20011125" : g == Grupo::mp4200 ? "20100715" : "20091125";
}

// The CNPJ of the taxpayer: leading blanks skipped, ".", "/" and "-" left out, 14 characters.
int le_cnpj(const Geracao &g, char *cnpj) {
  char resposta[kResposta] = "";
  int e;
  if (g.grupo == Grupo::primeira) {
    FnTexto2 f;
    const char *nome = "Bematech_FI_CGC_IE";
    e = pega_funcao(&f, slot::kCgcIe, nome);
    if (e != 0) return e;
    char ie[kResposta] = "";
    e = mapeia_resultado(f(resposta, ie), nome);
    log(LOG_STATUS, "%s(%s,%s)=%d.", nome, resposta, ie, e);
  } else {
    e = consulta(slot::kCnpjMfd, "Bematech_FI_CNPJMFD", resposta);
  }
  if (e != 0) return e;
  const char *p = resposta;
  while (*p == ' ') ++p;
  int k = 0;
  for (; *p != '\0' && k < 14; ++p) {
    if (*p != '.' && *p != '/' && *p != '-') cnpj[k++] = *p;
  }
  cnpj[k] = '\0';
  return 0;
}

// The record's opening: type, identification step, common fields.
int abre_linha(Geracao &g, Linha &l) {
  const int e = identifica(g);
  if (e == 0) l.comuns(g.id());
  return e;
}

// The opening of a table line: common fields, user number and Z-reduction counter.
int abre_linha_de_tabela(Geracao &g, Linha &l) {
  const int e = abre_linha(g, l);
  if (e == 0) l.numero(g.id().usuario, 2).numero(g.id().proximo_z, 6);
  return e;
}

// The first n characters of the answer of a counter query, as a numeric field of the given width.
int contador(Linha &l, int s, const char *nome, int n, int largura) {
  char resposta[kResposta], campo[kResposta];
  const int e = consulta(s, nome, resposta);
  if (e != 0) return e;
  primeiros(campo, resposta, n);
  l.numero(campo, largura);
  return 0;
}

int grava_linha_nomeada(Linha &l, const char *nome, const char *valor, const char *arquivo) {
  l.alfa(nome, 15).numero(sem_zeros(valor), 13);
  return l.grava(arquivo);
}

// The change line of E18 on the models that keep the change total in the buffer: always zero.
int linha_de_troco(Geracao &g, BIN8 &troco) {
  Linha l(g.tipo);
  const int e = abre_linha_de_tabela(g, l);
  if (e != 0) return e;
  char valor[PVVALUE_TEXTO_BIN8];
  _8toa(valor, troco);
  return grava_linha_nomeada(l, "TROCO", valor, g.arquivo);
}

// The payment lines of a table of fixed-width entries (name at 1 to 15, amount from 17 to fim) for the
// entries that name a payment means.
int linhas_de_pagamento(Geracao &g, const char *tabela, int entradas, int largura, int fim) {
  char nome[16], valor[21];
  for (int i = 0; i < entradas; ++i) {
    Linha l(g.tipo);
    int e = abre_linha_de_tabela(g, l);
    if (e == 0) e = carrega_formas(g);
    if (e != 0) return e;
    const char *entrada = tabela + largura * i;
    trecho(nome, entrada, 1, 15);
    if (!nomeado(nome)) continue;
    trecho(valor, entrada, 17, fim);
    e = grava_linha_nomeada(l, nome, valor, g.arquivo);
    if (e != 0) return e;
  }
  return 0;
}

int e18_primeira(Geracao &g) {
  int e = linhas_de_pagamento(g, g.primeira().formas, 50, 58, 36);
  if (e != 0) return e;
  // The 52nd entry holds the change; the 51st is not written.
  Linha l(g.tipo);
  e = abre_linha_de_tabela(g, l);
  if (e != 0) return e;
  const char *entrada = g.primeira().formas + 58 * 51;
  char nome[16], valor[21];
  trecho(nome, entrada, 1, 15);
  trecho(valor, entrada, 17, 36);
  return grava_linha_nomeada(l, nomeado(nome) ? nome : "TROCO", valor, g.arquivo);
}

int e18_mfd(Geracao &g) {
  std::memset(g.mfd().troco, 0, sizeof(BIN8));
  const int e = linhas_de_pagamento(g, g.mfd().formas, 20, 46, 30);
  return e != 0 ? e : linha_de_troco(g, g.mfd().troco);
}

int e18_mp4200(Geracao &g) {
  BufferMp4200 &b = g.mp4200();
  std::memset(b.troco, 0, sizeof(BIN8));
  char nome[17], valor[21];
  for (int i = 0; i < 20; ++i) {
    Linha l(g.tipo);
    int e = abre_linha_de_tabela(g, l);
    if (e != 0) return e;
    std::memset(nome, 0, sizeof nome);
    if (ECFIF_le_forma_de_pagamento(i, nome) != 0) continue;
    fpcomum::copia_ajustando(b.nome_forma, nome, 16);
    l.alfa(b.nome_forma, 15);
    e = carrega_formas(g);
    if (e != 0) return e;
    if (i >= b.n_formas) continue;
    primeiros(valor, b.formas + 21 * i, 20);
    l.numero(sem_zeros(valor), 13);
    e = l.grava(g.arquivo);
    if (e != 0) return e;
  }
  return linha_de_troco(g, b.troco);
}

}  // namespace

int registro_e06(Geracao &g) {
  Linha l(g.tipo);
  int e = abre_linha(g, l);
  char cnpj[15];
  if (e == 0) e = le_cnpj(g, cnpj);
  if (e != 0) return e;
  l.alfa(cnpj, 14).alfa(data_de_gravacao(g.grupo), 8).alfa("090807", 6);
  char resposta[kResposta];
  e = consulta(slot::kSimboloMoeda, "Bematech_FI_SimboloMoeda", resposta);
  if (e != 0) return e;
  // The symbol is in the answer's first two characters, blanks before it dropped.
  int i = 0;
  while (i < 2 && resposta[i] == ' ') ++i;
  char simbolo[3];
  trecho(simbolo, resposta + i, 1, 2 - i);
  l.alfa(simbolo, 4);
  return l.grava(g.arquivo);
}

int registro_e07(Geracao &g) {
  Linha l(g.tipo);
  int e = abre_linha(g, l);
  if (e != 0) return e;
  const Funcao f = por_grupo({S_VERSAO_FIRMWARE, "Bematech_FI_VersaoFirmware"},
                             {S_VERSAO_FIRMWARE_CV0909, "Bematech_FI_VersaoFirmwareCV0909"},
                             {S_VERSAO_FIRMWARE_MFD, "Bematech_FI_VersaoFirmwareMFD"});
  char resposta[kResposta];
  e = consulta(f.slot, f.nome, resposta);
  if (e != 0) return e;
  // Pairs of digits with points between them: ab.cd, or ab.cd.ef on the tape-memory models.
  char versao[11];
  versao_em_pares(versao, resposta, g.grupo == Grupo::primeira ? 2 : 3);
  l.alfa(versao, 10).alfa(data_de_gravacao(g.grupo), 8);
  return l.grava(g.arquivo);
}

int registro_e08(Geracao &g) {
  Linha l(g.tipo);
  int e = abre_linha(g, l);
  char cnpj[15];
  if (e == 0) e = le_cnpj(g, cnpj);
  if (e != 0) return e;
  l.alfa(cnpj, 14);
  char resposta[kResposta];
  e = consulta(slot::kNumeroSerieMemoriaMfd, "Bematech_FI_NumeroSerieMemoriaMFD", resposta);
  if (e != 0) return e;
  l.alfa(resposta, 20);
  return l.grava(g.arquivo);
}

int registro_e10(Geracao &g) {
  Linha l(g.tipo);
  int e = abre_linha(g, l);
  if (e == 0) e = contador(l, slot::kContadorFitaDetalheMfd, "Bematech_FI_ContadorFitaDetalheMFD", 6, 6);
  if (e != 0) return e;
  l.alfa("", 8).numero("000000", 6).numero("000000", 6);
  char cnpj[15];
  e = le_cnpj(g, cnpj);
  if (e != 0) return e;
  l.alfa(cnpj, 14);
  return l.grava(g.arquivo);
}

int registro_e11(Geracao &g) {
  Linha l(g.tipo);
  int e = abre_linha(g, l);
  if (e != 0) return e;
  const bool mp = g.grupo == Grupo::mp4200;
  const bool primeira = g.grupo == Grupo::primeira;
  l.numero(g.id().proximo_z, 6);
  e = contador(l, slot::kNumeroIntervencoes, "Bematech_FI_NumeroIntervencoes", 4, 6);
  if (e != 0) return e;
  if (mp) {
    char resposta[kResposta], coo[kResposta];
    e = consulta(S_NUMERO_CUPOM_CV0909, "Bematech_FI_NumeroCupomCV0909", resposta);
    if (e != 0) return e;
    primeiros(coo, resposta, 9);
    l.numero(sem_zeros(coo), 6);
    // The MP-4200 answers the counter in 9 digits: its first 6 would be the count divided by 1000.
    char gnf[kResposta];
    e = consulta(slot::kNumeroOperacoesNaoFiscaisCv0909, "Bematech_FI_NumeroOperacoesNaoFiscaisCV0909", resposta);
    if (e != 0) return e;
    primeiros(gnf, resposta, 9);
    l.numero(sem_zeros(gnf), 6);
  } else {
    e = contador(l, S_NUMERO_CUPOM, "Bematech_FI_NumeroCupom", 6, 6);
    if (e == 0) e = contador(l, slot::kNumeroOperacoesNaoFiscais, "Bematech_FI_NumeroOperacoesNaoFiscais", 6, 6);
  }
  if (e != 0) return e;
  e = primeira ? contador(l, slot::kContadorCupomFiscal, "Bematech_FI_ContadorCupomFiscal", 6, 6)
               : contador(l, slot::kContadorCupomFiscalMfd, "Bematech_FI_ContadorCupomFiscalMFD", 6, 6);
  if (e != 0) return e;
  l.numero("000000", 6).numero("000000", 6);
  if (primeira) {
    l.numero("000000", 6).numero("000000", 6).numero("000000", 6);
  } else {
    e = contador(l, slot::kContadorRelatoriosGerenciaisMfd, "Bematech_FI_ContadorRelatoriosGerenciaisMFD",
                 mp ? kResposta : 6, 6);
    if (e != 0) return e;
    l.numero("000000", 6);
    e = contador(l, slot::kContadorFitaDetalheMfd, "Bematech_FI_ContadorFitaDetalheMFD", 6, 6);
    if (e != 0) return e;
  }
  e = contador(l, slot::kGrandeTotal, "Bematech_FI_GrandeTotal", 18, 18);
  if (e != 0) return e;
  FnTexto2 f;
  const char *nome = "Bematech_FI_DataHoraImpressora";
  e = pega_funcao(&f, S_DATA_HORA_IMPRESSORA, nome);
  if (e != 0) return e;
  char data[kResposta] = "", hora[kResposta] = "";
  e = mapeia_resultado(f(data, hora), nome);
  log(LOG_STATUS, "%s(%s,%s)=%d.", nome, data, hora, e);
  if (e != 0) return e;
  // The printer answers ddmmyy; the record wants 20yymmdd.
  const size_t n = std::strlen(data);
  char aaaammdd[9];
  std::snprintf(aaaammdd, sizeof aaaammdd, "20%.2s%.2s%.2s", n > 4 ? data + 4 : "", n > 2 ? data + 2 : "", data);
  l.alfa(aaaammdd, 8).alfa(hora, 6);
  return l.grava(g.arquivo);
}

int registro_e17(Geracao &g) {
  if (g.grupo == Grupo::mfd) std::memset(g.mfd().troco, 0, sizeof(BIN8));
  const int entradas = g.grupo == Grupo::primeira ? 50 : 30;
  char nome[16], valor[21];
  for (int i = 0; i < entradas; ++i) {
    Linha l(g.tipo);
    int e = abre_linha_de_tabela(g, l);
    if (e == 0) e = carrega_nao_fiscais(g);
    if (e != 0) return e;
    if (g.grupo == Grupo::primeira) {
      const char *entrada = g.primeira().nao_fiscais + 44 * i;
      trecho(nome, entrada, 25, 39);
      trecho(valor, entrada, 5, 24);
    } else if (g.grupo == Grupo::mfd) {
      const char *entrada = g.mfd().nao_fiscais + 34 * i;
      trecho(nome, entrada, 1, 15);
      trecho(valor, entrada, 20, 33);
    } else {
      trecho(nome, g.mp4200().nomes_nao_fiscais + 20 * i, 1, 15);
      if (nomeado(nome)) elemento_de_lista(valor, g.mp4200().lista_nao_fiscais, 13, 0, 2 * i + 1, 0);
    }
    if (!nomeado(nome)) continue;
    e = grava_linha_nomeada(l, nome, valor, g.arquivo);
    if (e != 0) return e;
  }
  return 0;
}

int registro_e18(Geracao &g) {
  return g.grupo == Grupo::primeira ? e18_primeira(g) : g.grupo == Grupo::mfd ? e18_mfd(g) : e18_mp4200(g);
}

}  // namespace atocotepe
}  // namespace bema
