// The KQV driver's reads of fiscal information: the register readers into fields of fixed size, the tax table,
// the non-fiscal totalizers and payment forms by index, the free days of the fiscal memory.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvvalue.h"

namespace kqv {

namespace {

// An entry of ECFIF_le_tributacao: kind, position code, rate "NN.NN".
#pragma pack(push, 1)
struct Tributacao {
  uint8_t tipo;
  char codigo[3];
  char taxa[6];
};
#pragma pack(pop)
static_assert(sizeof(Tributacao) == 10 && offsetof(Tributacao, taxa) == 4, "tax-table entry");

enum : uint8_t { TRIB_ICMS = 0, TRIB_SUBSTITUICAO = 4, TRIB_ISENTO = 5, TRIB_NAO_TRIBUTADO = 6, TRIB_ISS = 20,
                 TRIB_NAO_PROGRAMADA = 99 };

constexpr int kTentativasTributacao = 5;
constexpr int kProcuraAspas = 80;
constexpr int kForaDaTabela = 19;

// The first double quote at or after s within 80 positions of the answer: its distance from s, or 0.
int distancia_das_aspas(int s) {
  for (int p = 0; p < kProcuraAspas; ++p) {
    const char c = byte_da_resposta(s + p);
    if (c == '\0') break;
    if (c == '"') return p;
  }
  return 0;
}

void loga_tributacao(const char *prefixo, const Tributacao &t) {
  log(LOG_FALHA, "%s%d %s %s%%.", prefixo, t.tipo, t.codigo, t.taxa);
}

// The non-fiscal totalizer's or payment form's name of table index i (ECFIF_le_cnf, ECFIF_le_forma_de_pagamento).
struct Tabela {
  const char *prefixo;   // "le_cnf(%d):"
  const char *comando;
  const char *item;      // the code's item
  int inicio;            // where the description's closing quote is looked for (codes up to 9)
  int ate_nome;          // the name's distance from that quote
};

int nome_da_tabela(const Tabela &t, int indice, char *nome) {
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, t.prefixo, indice);
  if (nome == nullptr) return FALHA_ARGUMENTO;
  if (indice < 0 || indice > 14) {
    log(LOG_FALHA, "%s r=%d.", prefixo, kForaDaTabela);
    return kForaDaTabela;
  }
  const int codigo = opcoes().indice_zero != 0 ? indice : indice + 1;
  // The printer's codes of these tables run from 0 to 14.
  if (codigo > 14) return FALHA_ARGUMENTO;
  char argumentos[48];
  std::snprintf(argumentos, sizeof argumentos, "%s%02d", t.item, codigo);
  const int r = executa(t.comando, argumentos);
  if (r != 0) {
    log(LOG_FALHA, "%s r=%d.", prefixo, r);
    return r;
  }
  const int s = t.inicio + (codigo >= 10 ? 1 : 0);
  const std::string achado = trecho_da_resposta(s + distancia_das_aspas(s) + t.ate_nome, 15, "\"");
  std::memcpy(nome, achado.c_str(), achado.size() + 1);
  log(LOG_FALHA, "%s [%s]", prefixo, achado.empty() ? "(null)" : achado.c_str());
  return 0;
}

}  // namespace

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFKQV_info_contador_canc(char *campo) { return le_registro_inteiro(campo, 4, "CFC"); }
int ECFKQV_info_contador_coo(char *campo) { return le_registro_inteiro(campo, 6, "COO"); }
int ECFKQV_info_contador_cro(char *campo) { return le_registro_inteiro(campo, 3, "CRO"); }
int ECFKQV_info_contador_crz(char *campo) { return le_registro_inteiro(campo, 4, "CRZ"); }
int ECFKQV_info_contador_inicoo(char *campo) { return le_registro_inteiro(campo, 6, "COOInicioDia"); }
int ECFKQV_info_fiscalizacao(char *campo) { return le_registro_inteiro(campo, 3, "ECF"); }
int ECFKQV_info_gt_final(char *campo) { return le_registro_moeda(campo, 20, "GT"); }
int ECFKQV_info_gt_inicial(char *campo) { return le_registro_moeda(campo, 20, "GTInicial"); }
int ECFKQV_info_efcnfabr(char *campo) { return le_registro_texto(campo, 11, "NumeroSerieECF"); }
int ECFKQV_info_nfabr(char *campo) { return le_registro_texto(campo, 20, "NumeroSerieECF"); }
int ECFKQV_info_subtotal(char *campo) { return le_registro_moeda(campo, 11, "TotalDocLiquido"); }
int ECFKQV_info_total_acresc(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaAcrescimos"); }
int ECFKQV_info_total_canc(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaCancelamentosICMS"); }
int ECFKQV_info_total_canc_iss(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaCancelamentosISSQN"); }
int ECFKQV_info_total_desc(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaDescontos"); }
int ECFKQV_info_total_japago(char *campo) { return le_registro_moeda(campo, 11, "TotalDocValorPago"); }
int ECFKQV_info_total_trib_f(char *campo) {
  return le_registro_moeda(campo, 11, "TotalDiaSubstituicaoTributariaICMS");
}
int ECFKQV_info_total_trib_i(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaIsencaoICMS"); }
int ECFKQV_info_total_trib_n(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaNaoTributadoICMS"); }
int ECFKQV_info_vbruta_dia(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaVendaBruta"); }
int ECFKQV_info_valor_troco(char *campo) { return le_registro_moeda(campo, 11, "TotalDiaTroco"); }
int ECFKQV_info_valor_cnf(const char *indice, char *campo) {
  return le_registro_moeda(campo, 11, "TotalDiaNaoFiscal", indice);
}
int ECFKQV_info_valor_fpg(const char *indice, char *campo) {
  return le_registro_moeda(campo, 11, "TotalDiaMeioPagamento", indice);
}

// The gross sales of the last reduction: "CRZ" as its answer gives it is the index.
int ECFKQV_info_ult_vb(char *campo) {
  if (campo == nullptr) return FALHA_ARGUMENTO;
  const int r = le_inteiro("CRZ");
  if (r != 0) return r;
  const std::string crz = trecho_da_resposta(20, 4, ";");
  return le_registro_moeda(campo, 11, "VendaBrutaReducao", crz.c_str());
}

// The reduction before the last: without one (CRZ 0) there is nothing to ask, and the gross sales are 0.
int ECFKQV_info_penult_vb(char *campo) {
  if (campo == nullptr) return FALHA_ARGUMENTO;
  const int r = le_inteiro("CRZ");
  if (r != 0) return r;
  BIN8 crz = {}, um = {}, anterior = {};
  if (_ato8(crz, trecho_da_resposta(20, 4, ";").c_str()) == 0) {
    std::memset(campo, 0, 11);
    campo[0] = '0';
    return 0;
  }
  _ato8(um, "1");
  _8subtrai(anterior, crz, um);
  char indice[PVVALUE_TEXTO_BIN8];
  _8toa(indice, anterior);
  return le_registro_moeda(campo, 11, "VendaBrutaReducao", indice);
}

int ECFKQV_le_bcd2(int posicao) {
  return ((byte_da_resposta(posicao) & 0x0F) << 4) | (byte_da_resposta(posicao + 1) & 0x0F);
}

int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  auto *t = static_cast<Tributacao *>(entrada);
  if (t == nullptr) return FALHA_ARGUMENTO;
  // The fixed entries after the 16 programmable ones: tax substitution, exempt, not taxed.
  if (indice >= 16 && indice <= 18) {
    static const Tributacao kFixas[3] = {{TRIB_SUBSTITUICAO, "-2", "00.00"}, {TRIB_ISENTO, "-3", "00.00"},
                                         {TRIB_NAO_TRIBUTADO, "-4", "00.00"}};
    *t = kFixas[indice - 16];
    return 0;
  }
  if (indice >= 19) {
    log(LOG_FALHA, "%s r=%d.", prefixo, kForaDaTabela);
    return kForaDaTabela;
  }
  char argumentos[64];
  std::snprintf(argumentos, sizeof argumentos, "AliquotaICMS=0 CodAliquotaProgramavel=%0*d", 3, indice);
  // Five attempts at most; a refusal says the position is not programmed. When none gave a usable answer the
  // last failure is returned (a position that kept answering an erased rate stays not programmed).
  int falha = 0;
  for (int tentativa = 1; tentativa <= kTentativasTributacao; ++tentativa) {
    const int r = executa("LeAliquota", argumentos);
    log(LOG_FALHA, "%s(%d/%d) r=%d.", prefixo, tentativa, kTentativasTributacao, r);
    if (r == FALHA_GERAL || r == FALHA_ARGUMENTO) {
      std::memset(t, 0, sizeof *t);
      t->tipo = TRIB_NAO_PROGRAMADA;
      loga_tributacao(prefixo, *t);
      return 0;
    }
    if (r != 0) {
      falha = r;
      continue;
    }
    const int s = indice <= 8 ? 66 : 67;
    std::string taxa = trecho_da_resposta(s + 21 + distancia_das_aspas(s), 5, ";");
    while (!taxa.empty() && taxa.back() == ' ') taxa.pop_back();
    if (!taxa.empty() && static_cast<uint8_t>(taxa[0]) == 255) {
      std::memset(t, 0, sizeof *t);
      t->tipo = TRIB_NAO_PROGRAMADA;
      continue;
    }
    taxa.resize(5, '\0');
    t->tipo = byte_da_resposta(20) == 'Y' ? TRIB_ICMS : TRIB_ISS;
    const int c = (indice % 100 + 100) % 100;
    t->codigo[0] = static_cast<char>('0' + c / 10);
    t->codigo[1] = static_cast<char>('0' + c % 10);
    t->codigo[2] = '\0';
    if (std::strlen(taxa.c_str()) == 4) {
      const char texto[6] = {'0', taxa[0], '.', taxa[2], taxa[3], '\0'};
      std::memcpy(t->taxa, texto, sizeof texto);
    } else {
      const char texto[6] = {taxa[0], taxa[1], '.', taxa[3], taxa[4], '\0'};
      std::memcpy(t->taxa, texto, sizeof texto);
    }
    loga_tributacao(prefixo, *t);
    return 0;
  }
  return falha;
}

int ECFIF_le_cnf(int indice, void *registro) {
  static const Tabela kNaoFiscais = {"le_cnf(%d):", "LeNaoFiscal", "CodNaoFiscal=", 42, 17};
  if (registro == nullptr) return FALHA_ARGUMENTO;
  char nome[16] = {};
  const int r = nome_da_tabela(kNaoFiscais, indice, nome);
  if (r != 0) return r;
  auto *b = static_cast<uint8_t *>(registro);
  b[0] = 2;
  std::memcpy(b + 1, nome, 16);
  return 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  static const Tabela kFormas = {"le_fpg(%d):", "LeMeioPagamento", "CodMeioPagamentoProgram=", 57, 21};
  if (nome == nullptr) return FALHA_ARGUMENTO;
  char lido[16] = {};
  const int r = nome_da_tabela(kFormas, indice, lido);
  if (r == 0) std::memcpy(nome, lido, 16);
  return r;
}

// 5 once the fiscal memory has no reduction left ("CRZRestantes" 0); a failed read counts as a free day.
int ECFIF_mf_dia_livre(void) {
  log(LOG_ENTRADA, "mf_dia_livre()...");
  int r = le_inteiro("CRZRestantes");
  if (r != 0) {
    log(LOG_RESULTADO, "mf_dia_livre()=%d, tratado como OK.", r);
    return 0;
  }
  const std::string restantes = trecho_da_resposta(20, 9, ";");
  r = !restantes.empty() && restantes.find_first_not_of('0') == std::string::npos ? 5 : 0;
  log(LOG_RESULTADO, "mf_dia_livre()=%d.", r);
  return r;
}

}  // extern "C"
