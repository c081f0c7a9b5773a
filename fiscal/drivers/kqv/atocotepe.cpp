// The KQV driver's Ato COTEPE 17/04 records E06, E07, E08, E10, E11, E17 and E18, built from the printer's
// registers and appended one line each to the file the application names; every other type is the application's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kqv_internal.h"

namespace kqv {

namespace {

// The generation context's work area: the values read once per context, and those of the record being built.
#pragma pack(push, 1)
struct Trabalho {
  uint8_t lidos;           // LIDO_* of the values kept
  char serie[21];
  char modelo[21];
  char cnpj[21];
  char proprietarios[3];
  char crz[5];
  char cro[4];
  char coo[7];
  char gt[21];
  char data[9];
  char hora[7];
  char total[12];
  uint8_t nao_fiscal[17];
  char forma[16];
  uint8_t livre[2];
};
#pragma pack(pop)
static_assert(sizeof(Trabalho) == 167, "Ato COTEPE work area");

enum : uint8_t { LIDO_SERIE = 0x01, LIDO_MODELO = 0x02, LIDO_CNPJ = 0x04, LIDO_PROPRIETARIOS = 0x08, LIDO_CRZ = 0x10 };

constexpr int kNaoGerado = 15;

// A field read by a register reader of exactly n bytes, kept terminated.
int le_campo(char *destino, int n, int (*leitor)(char *)) {
  char campo[24] = {};
  const int r = leitor(campo);
  if (r != 0) return r;
  std::memcpy(destino, campo, static_cast<size_t>(n));
  destino[n] = '\0';
  return 0;
}

// A text register's characters from 19 up to its closing quote, or an integer's from 20 up to ";".
int le_texto_ate(char *destino, const char *nome, int n) {
  const int r = le_texto(nome);
  if (r == 0) std::strcpy(destino, trecho_da_resposta(19, n, "\"").c_str());
  return r;
}

int le_inteiro_ate(char *destino, const char *nome, int n) {
  const int r = le_inteiro(nome);
  if (r == 0) std::strcpy(destino, trecho_da_resposta(20, n, ";").c_str());
  return r;
}

// The values kept for the context's life, each read by the first record that needs it.
int garante(Trabalho &t, uint8_t valor) {
  if ((t.lidos & valor) != 0) return 0;
  int r = 0;
  switch (valor) {
    case LIDO_SERIE: {
      const bool curta = ECFKQV_modelo_ecf == 3 || ECFKQV_modelo_ecf == 4 || ECFKQV_modelo_ecf == 11;
      r = curta ? le_campo(t.serie, 11, &ECFKQV_info_efcnfabr) : le_campo(t.serie, 20, &ECFKQV_info_nfabr);
      break;
    }
    case LIDO_MODELO: r = le_texto_ate(t.modelo, "Modelo", 20); break;
    case LIDO_CNPJ: r = le_texto_ate(t.cnpj, "CNPJ", 20); break;
    case LIDO_PROPRIETARIOS: r = le_inteiro_ate(t.proprietarios, "ContadorProprietarios", 2); break;
    case LIDO_CRZ: r = le_campo(t.crz, 4, &ECFKQV_info_contador_crz); break;
    default: break;
  }
  if (r == 0) t.lidos |= valor;
  return r;
}

// One record line: fields one after the other, then the line feed when written.
class Linha {
 public:
  explicit Linha(const char *tipo) : tipo_(tipo) { alfa(tipo, 3); }
  Linha &alfa(const char *texto, int largura) {
    escreve(texto, fpcomum::CAMPO_COMPLETO, largura);
    return *this;
  }
  Linha &numero(const char *texto, int largura) {
    escreve(texto, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, largura);
    return *this;
  }
  Linha &brancos(int n) { return alfa("", n); }
  // The CNPJ in 14 digits: the text's characters that are not blanks or separators, zero-filled on the left when
  // there are fewer.
  Linha &cnpj(const char *texto) {
    std::string digitos;
    for (const char *p = texto; *p != '\0' && digitos.size() < 14; ++p) {
      if (*p != ' ' && *p != '.' && *p != '/' && *p != '-') digitos += *p;
    }
    return numero(digitos.c_str(), 14);
  }
  Linha &cabecalho(const Trabalho &t) { return alfa(t.serie, 20).alfa(" ", 1).alfa(t.modelo, 20); }
  // Logged, and appended to the file with its line feed: whether it was written.
  bool grava(const char *arquivo) {
    log(LOG_RESULTADO, "AtoCotepe(%s)[%s]", tipo_, texto_.c_str());
    return fpserial::acrescenta_em_arquivo(arquivo, (texto_ + "\n").c_str());
  }

 private:
  void escreve(const char *texto, int flags, int largura) {
    char campo[64];
    char *cursor = campo;
    fpcomum::formata_campo(&cursor, texto, flags, largura, 0);
    texto_ += campo;
  }
  const char *tipo_;
  std::string texto_;
};

// The header values every record needs.
int cabecalho(Trabalho &t) {
  int r = garante(t, LIDO_SERIE);
  if (r == 0) r = garante(t, LIDO_MODELO);
  return r;
}

// The next reduction's number: the CRZ plus one, 1 after 9999.
std::string proxima_reducao(const Trabalho &t) {
  const long n = (std::atol(t.crz) + 1) % 10000;
  return std::to_string(n == 0 ? 1 : n);
}

// The printer's code of a table index, as ECFIF_le_cnf and ECFIF_le_forma_de_pagamento ask it.
std::string codigo(int indice) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d", opcoes().indice_zero != 0 ? indice : indice + 1);
  return t;
}

int e06(Trabalho &t, const char *arquivo) {
  char moeda[8] = {};
  int r = cabecalho(t);
  if (r == 0) r = garante(t, LIDO_CNPJ);
  if (r == 0) r = le_texto_ate(moeda, "SimboloMoeda", 4);
  if (r != 0) return kNaoGerado;
  Linha l("E06");
  l.cabecalho(t).cnpj(t.cnpj).brancos(8).brancos(6).alfa(moeda, 4);
  return l.grava(arquivo) ? 0 : kNaoGerado;
}

int e07(Trabalho &t, const char *arquivo) {
  char versao[16] = {};
  int r = cabecalho(t);
  if (r == 0) r = le_texto_ate(versao, "VersaoSW", 10);
  if (r != 0) return kNaoGerado;
  Linha l("E07");
  l.cabecalho(t).alfa(versao, 10).brancos(8);
  return l.grava(arquivo) ? 0 : kNaoGerado;
}

int e08(Trabalho &t, const char *arquivo) {
  char serie_mfd[24] = {};
  int r = cabecalho(t);
  if (r == 0) r = garante(t, LIDO_CNPJ);
  if (r == 0) r = le_texto_ate(serie_mfd, "NumeroSerieMFD", 20);
  if (r != 0) return kNaoGerado;
  Linha l("E08");
  l.cabecalho(t).cnpj(t.cnpj).alfa(serie_mfd, 20);
  return l.grava(arquivo) ? 0 : kNaoGerado;
}

int e10(Trabalho &t, const char *arquivo) {
  char cfd[8] = {};
  int r = cabecalho(t);
  if (r == 0) r = garante(t, LIDO_CNPJ);
  if (r == 0) r = le_inteiro_ate(cfd, "CFD", 6);
  if (r != 0) return kNaoGerado;
  Linha l("E10");
  l.cabecalho(t).numero(cfd, 6).brancos(8).alfa("000000", 6).alfa("000000", 6).cnpj(t.cnpj);
  return l.grava(arquivo) ? 0 : kNaoGerado;
}

int e11(Trabalho &t, const char *arquivo) {
  char gnf[8] = {}, ccf[8] = {}, grg[8] = {}, cfd[8] = {};
  int r = cabecalho(t);
  if (r == 0) r = garante(t, LIDO_CRZ);
  if (r == 0) r = le_campo(t.cro, 3, &ECFKQV_info_contador_cro);
  if (r == 0) r = le_campo(t.coo, 6, &ECFKQV_info_contador_coo);
  if (r == 0) r = le_inteiro_ate(gnf, "GNF", 6);
  if (r == 0) r = le_inteiro_ate(ccf, "CCF", 6);
  if (r == 0) r = le_inteiro_ate(grg, "GRG", 6);
  if (r == 0) r = le_inteiro_ate(cfd, "CFD", 6);
  if (r == 0) r = le_campo(t.gt, 20, &ECFKQV_info_gt_final);
  if (r == 0 && (r = le_data_hora("LeData", "NomeData=", "Data")) == 0) digitos_de_data_hora(t.data, 8);
  if (r == 0 && (r = le_data_hora("LeHora", "NomeHora=", "Hora")) == 0) digitos_de_data_hora(t.hora, 6);
  if (r != 0) return kNaoGerado;
  const std::string data(t.data);
  const std::string ano = data.size() == 8 ? data.substr(4, 4) : "", mes = data.size() == 8 ? data.substr(2, 2) : "",
                    dia = data.size() == 8 ? data.substr(0, 2) : "";
  Linha l("E11");
  l.cabecalho(t).numero(t.crz, 6).numero(t.cro, 6).numero(t.coo, 6).numero(gnf, 6).numero(ccf, 6);
  l.alfa("000000", 6).alfa("000000", 6).numero(grg, 6).alfa("000000", 6).numero(cfd, 6).numero(t.gt, 18);
  l.alfa(ano.c_str(), 4).alfa(mes.c_str(), 2).alfa(dia.c_str(), 2).alfa(t.hora, 6);
  return l.grava(arquivo) ? 0 : kNaoGerado;
}

// A line of E17 or E18: owners, next reduction, name and day total.
bool linha_de_total(Trabalho &t, const char *tipo, const char *nome, const char *arquivo) {
  Linha l(tipo);
  l.cabecalho(t).numero(t.proprietarios, 2).numero(proxima_reducao(t).c_str(), 6).alfa(nome, 15).numero(t.total, 13);
  return l.grava(arquivo);
}

// E17, the non-fiscal totalizers, or (after the change line) E18, the payment forms: an index whose name or total
// cannot be read gives no line.
int totais(Trabalho &t, const char *tipo, const char *arquivo) {
  int r = cabecalho(t);
  if (r == 0) r = garante(t, LIDO_PROPRIETARIOS);
  if (r == 0) r = garante(t, LIDO_CRZ);
  if (r != 0) return kNaoGerado;
  const bool e18 = tipo[2] == '8';
  if (e18) {
    if (le_campo(t.total, 11, &ECFKQV_info_valor_troco) != 0) return kNaoGerado;
    if (!linha_de_total(t, tipo, "TROCO", arquivo)) return kNaoGerado;
  }
  bool gravou_tudo = true;
  for (int i = 0; i <= 14; ++i) {
    const char *nome = nullptr;
    if (e18) {
      if (ECFIF_le_forma_de_pagamento(i, t.forma) != 0) continue;
      nome = t.forma;
    } else {
      if (ECFIF_le_cnf(i, t.nao_fiscal) != 0) continue;
      nome = reinterpret_cast<const char *>(t.nao_fiscal + 1);
    }
    char total[12] = {};
    const std::string c = codigo(i);
    if ((e18 ? ECFKQV_info_valor_fpg(c.c_str(), total) : ECFKQV_info_valor_cnf(c.c_str(), total)) != 0) continue;
    std::memcpy(t.total, total, 11);
    t.total[11] = '\0';
    gravou_tudo = linha_de_total(t, tipo, nome, arquivo) && gravou_tudo;
  }
  return gravou_tudo ? 0 : kNaoGerado;
}

}  // namespace

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) {
  log(LOG_RESULTADO, "AtoCotepe_inicia(%d).", opcao);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  registro->buffer = std::calloc(1, sizeof(Trabalho));
  if (registro->buffer == nullptr) return FALHA_SEM_MEMORIA;
  registro->tamanho = static_cast<int32_t>(sizeof(Trabalho));
  return 0;
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  if (registro == nullptr || registro->buffer == nullptr) return FALHA_SEM_MEMORIA;
  log(LOG_RESULTADO, "AtoCotepe(%s,opc=%d).", ou_null(tipo), opcao);
  if (tipo == nullptr || arquivo == nullptr) return kNaoGerado;
  Trabalho &t = *static_cast<Trabalho *>(registro->buffer);
  const std::string r(tipo);
  if (r == "E06") return e06(t, arquivo);
  if (r == "E07") return e07(t, arquivo);
  if (r == "E08") return e08(t, arquivo);
  if (r == "E10") return e10(t, arquivo);
  if (r == "E11") return e11(t, arquivo);
  if (r == "E17" || r == "E18") return totais(t, tipo, arquivo);
  return kNaoGerado;
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) {
  log(LOG_RESULTADO, "AtoCotepe_termina.");
  if (registro != nullptr && registro->buffer != nullptr) {
    std::free(registro->buffer);
    registro->buffer = nullptr;
  }
  return 0;
}

}  // extern "C"
