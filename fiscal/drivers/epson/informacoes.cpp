// The numbered information query (ECFIF_le_info_modo) over the information cache, and the tax-rate records it
// searches (ECFIF_le_tributacao).
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "epson_internal.h"
#include "pvalloc.h"
#include "pvfpbase.h"
#include "recortes.h"

namespace epson {

namespace {

using recortes::trecho;

// Returned for any query code responde does not answer and for a tax rate whose ordinal is not
// found.
constexpr int kNaoServido = ECFIF_NAO_SUPORTADO;
// Both an index bound and a return code: ECFIF_le_tributacao returns it for an index outside 0 to
// 23, and that nonzero result also ends the scan in total_da_aliquota.
constexpr int kForaDaTabela = 19;
constexpr int kMaiorResposta = 255;

// Where each piece lives in the cache, by family.
struct Disposicao {
  // Cache byte 0 holds the LIDO_ flags; every other member is a byte offset or a length inside the
  // cache, and tamanho is the whole allocation.
  int tamanho;
  int contadores, tam_contadores;
  int cabecalho;
  int dados, tam_dados;
  int totais, tam_totais;
  int nao_tributados, tam_nao_tributados;
  int aliquotas, tam_aliquotas;
  int slots;
};
// Areas lie end to end after the flag byte: counters 1 to 85, model header 86 to 90, printer data
// 91 to 199, rate table from 200 for 552 bytes, then 18 slots of 12 from 753, so 753 + 216 = 969.
// This family has no totals areas, so their offsets and sizes are 0.
constexpr Disposicao kPrimeira = {969, 1, 85, 86, 91, 109, 0, 0, 0, 0, 200, 552, 753};
// The same chain with totals (324 + 221 = 545) and non-taxed totals (545 + 139 = 684) between the
// printer data and the rate table; 1237 + 18 * 12 = 1453.
constexpr Disposicao kScu = {1453, 1, 209, 210, 215, 109, 324, 221, 545, 139, 684, 553, 1237};

// Bits of cache byte 0, each set only after its area was filled from a successful query; a failed
// query leaves the bit clear, so the next call asks the printer again.
enum : uint8_t {
  LIDO_CONTADORES = 0x01, LIDO_DADOS = 0x02, LIDO_ALIQUOTAS = 0x04, LIDO_TOTAIS = 0x10, LIDO_NAO_TRIBUTADOS = 0x20
};

// Each slot is one filled-flag byte followed by the 11-byte record ECFIF_le_tributacao writes.
constexpr int kTamSlot = 12;
// Only rate indices 0 to 17 are cached; higher indices are read on every call.
constexpr int kSlotsTributacao = 18;
// Width of one entry of the rate-table answer: the letter at offset 0, the rate at 2 to 5 and the
// 17-digit amount at 6 to 22; 24 entries of 23 make the 552 bytes of the first layout.
constexpr int kTamEntradaAliquota = 23;

// Made on first use by cache() with the layout of the family active at that moment, released by
// libera_cache.
uint8_t *g_cache = nullptr;

const Disposicao &disposicao() { return scu() ? kScu : kPrimeira; }

// The cache, zero-filled when it is made; null when it cannot be had.
uint8_t *cache() {
  if (g_cache != nullptr) return g_cache;
  const Disposicao &d = disposicao();
  // A zero from ZALLOC_alocou is taken as failure; callers turn the null into FALHA_CACHE. The
  // zero fill leaves every flag and slot byte clear, so each area is read from the printer on
  // first use.
  if (ZALLOC_alocou(&g_cache, static_cast<size_t>(d.tamanho)) == 0) return nullptr;
  std::memset(g_cache, 0, static_cast<size_t>(d.tamanho));
  return g_cache;
}

// An answer into its area: at most the area less one byte and a NUL, or the whole area when inteira.
void guarda(uint8_t *area, int tamanho, const char *texto, bool inteira = false) {
  // Clearing first leaves the tail after a short answer zeroed. Example: tamanho 85 and an answer
  // of 100 characters keeps 84 with byte 84 as NUL; with inteira all 85 are kept and no NUL
  // remains, which texto_de allows for.
  std::memset(area, 0, static_cast<size_t>(tamanho));
  const size_t n = strnlen(texto, static_cast<size_t>(inteira ? tamanho : tamanho - 1));
  std::memcpy(area, texto, n);
}

// A cached text (the area ends in a NUL or at its size).
std::string texto_de(const uint8_t *c, int pos, int tamanho) {
  const char *p = reinterpret_cast<const char *>(c + pos);
  // Bounding strnlen by the area size lets an area with no terminating NUL be read without running
  // into the next one.
  return std::string(p, strnlen(p, static_cast<size_t>(tamanho)));
}

// Counters text from the cache, read once from the printer: query (1, 0) on the SCU family, the
// counters call otherwise.
int carrega_contadores(uint8_t *c, std::string *texto) {
  const Disposicao &d = disposicao();
  if ((c[0] & LIDO_CONTADORES) == 0) {
    char resposta[2048];
    std::memset(resposta, 0, sizeof resposta);
    const int r = scu() ? obter_dados(1, 0, resposta) : le_contadores(resposta);
    if (r != 0) return r;
    guarda(c + d.contadores, d.tam_contadores, resposta);
    c[0] |= LIDO_CONTADORES;
  }
  *texto = texto_de(c, d.contadores, d.tam_contadores);
  return 0;
}

int carrega_dados_impressora(uint8_t *c, std::string *texto) {
  const Disposicao &d = disposicao();
  if ((c[0] & LIDO_DADOS) == 0) {
    // detecta_modelo fills the 5-byte header area before the printer data are stored; on its
    // failure nothing is marked read.
    const int r = detecta_modelo(c + d.cabecalho);
    if (r != 0) return r;
    guarda(c + d.dados, d.tam_dados, dados_impressora());
    c[0] |= LIDO_DADOS;
  }
  *texto = texto_de(c, d.dados, d.tam_dados);
  return 0;
}

// Shared reader for SCU-only areas: bit marks the area, and grupo and indice select the
// obter_dados query.
int carrega_scu(uint8_t *c, uint8_t bit, int grupo, int indice, int pos, int tamanho, std::string *texto) {
  if ((c[0] & bit) == 0) {
    char resposta[2048];
    std::memset(resposta, 0, sizeof resposta);
    const int r = obter_dados(grupo, indice, resposta);
    if (r != 0) return r;
    guarda(c + pos, tamanho, resposta);
    c[0] |= bit;
  }
  *texto = texto_de(c, pos, tamanho);
  return 0;
}

int carrega_totais(uint8_t *c, std::string *texto) {
  const Disposicao &d = disposicao();
  // Group 4, index 0; reached only on the SCU family, since the first layout has no totals area.
  return carrega_scu(c, LIDO_TOTAIS, 4, 0, d.totais, d.tam_totais, texto);
}

int carrega_totais_nao_tributados(uint8_t *c, std::string *texto) {
  const Disposicao &d = disposicao();
  // Group 6, index 1; reached only from the SCU branch of nao_tributado.
  return carrega_scu(c, LIDO_NAO_TRIBUTADOS, 6, 1, d.nao_tributados, d.tam_nao_tributados, texto);
}

int carrega_tabela_aliquotas(uint8_t *c, std::string *texto) {
  const Disposicao &d = disposicao();
  if ((c[0] & LIDO_ALIQUOTAS) == 0) {
    char resposta[2048];
    std::memset(resposta, 0, sizeof resposta);
    const int r = chama(fn::TabelaAliquotas, resposta);
    if (r != 0) return r;
    // Stored whole, without a reserved NUL, because the entries are fixed width and a full table
    // fills the area exactly.
    guarda(c + d.aliquotas, d.tam_aliquotas, resposta, true);
    c[0] |= LIDO_ALIQUOTAS;
  }
  *texto = texto_de(c, d.aliquotas, d.tam_aliquotas);
  return 0;
}

std::string trecho_de(const std::string &texto, size_t pos, size_t n) {
  // An offset past the end gives an empty text instead of the exception substr would throw; a
  // short tail gives what is left.
  return pos < texto.size() ? texto.substr(pos, n) : std::string();
}

std::string campo_de(const std::string &texto, int n, int largura) {
  char saida[256];
  // Width capped at 255, one under the size of saida.
  pega_dado_coletado(saida, texto.c_str(), n, 0, 30, largura < 255 ? largura : 255);
  return saida;
}

std::string ajustado(const std::string &texto, int largura) {
  char saida[512];
  // Width capped at 511, one under the size of saida.
  fpcomum::copia_texto_ajustado(saida, texto.c_str(), largura < 511 ? largura : 511);
  return saida;
}

std::string decimal(uint64_t v) {
  char t[24];
  std::snprintf(t, sizeof t, "%" PRIu64, v);
  return t;
}

uint64_t n_de(const std::string &texto) { return numero(texto.c_str()); }

// Clamps at zero instead of wrapping the unsigned subtraction: a = 5, b = 7 gives "0"; a = 7, b =
// 5 gives "2".
std::string diferenca(uint64_t a, uint64_t b) { return a > b ? decimal(a - b) : "0"; }

// A query of one text answer through the call layer.
int consulta(const Funcao &f, std::string *texto) {
  char resposta[2048];
  std::memset(resposta, 0, sizeof resposta);
  const int r = chama(f, resposta);
  // Forced terminator, so the log and the copy stop inside the buffer whatever the library wrote;
  // texto changes only on success.
  resposta[sizeof resposta - 1] = '\0';
  log(LOG_CHAMADA, "%s(%s)=%d.", f.nome, resposta, r);
  if (r == 0) *texto = resposta;
  return r;
}

// The two 17-digit halves of a total query, added (both) or the second alone.
int total_em_partes(const Funcao &f, bool soma, std::string *saida) {
  std::string t;
  const int r = consulta(f, &t);
  // The answer holds two 17-digit numbers at offsets 0 and 17; halves 100 and 25 give 125 with
  // soma and 25 without. A missing half reads as an empty text.
  if (r == 0) *saida = decimal((soma ? n_de(trecho_de(t, 0, 17)) : 0) + n_de(trecho_de(t, 17, 17)));
  return r;
}

// Sum of the 18-wide fields numbered in campos over the cached totals answer; codes 300, 330 and
// 360 pass two fields, the 900s one.
int totais_scu(const int *campos, int n, std::string *saida) {
  uint8_t *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  std::string t;
  const int r = carrega_totais(c, &t);
  if (r != 0) return r;
  uint64_t soma = 0;
  for (int i = 0; i < n; ++i) soma += n_de(campo_de(t, campos[i], 18));
  *saida = decimal(soma);
  return 0;
}

int contador(int pos_primeira, int campo_scu, std::string *saida) {
  uint8_t *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  std::string t;
  const int r = carrega_contadores(c, &t);
  if (r != 0) return r;
  *saida = scu() ? campo_de(t, campo_scu, 9) : trecho_de(t, static_cast<size_t>(pos_primeira), 6);
  return 0;
}

int dados(size_t pos, size_t n, int ajuste, std::string *saida) {
  uint8_t *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  std::string t;
  const int r = carrega_dados_impressora(c, &t);
  if (r != 0) return r;
  *saida = trecho_de(t, pos, n);
  // ajuste above 0 passes the slice through ajustado at that width; 0 keeps it as cut.
  if (ajuste > 0) *saida = ajustado(*saida, ajuste);
  return 0;
}

// The tax-rate record of index j, from the cache slot for j up to 17.
int tributacao(uint8_t *c, int j, uint8_t *registro) {
  // Indices from 18 go straight to ECFIF_le_tributacao: 18 to 23 are fixed records, higher ones
  // return 19.
  if (j >= kSlotsTributacao) return ECFIF_le_tributacao(j, registro);
  // Slot j sits at slots + j * 12, e.g. j = 2 in the first layout at 753 + 24 = 777; a slot whose
  // flag is still 0 is read once and kept.
  uint8_t *slot = c + disposicao().slots + j * kTamSlot;
  if (slot[0] == 0) {
    const int r = ECFIF_le_tributacao(j, slot + 1);
    if (r != 0) return r;
    slot[0] = 1;
  }
  std::memcpy(registro, slot + 1, 11);
  return 0;
}

// The accumulated amount of the ordinal-th rate of the kind (0 ICMS, 20 ISS).
int total_da_aliquota(int tipo, int ordinal, std::string *saida) {
  uint8_t *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  int contados = 0;
  int achado = -1;
  // Walks the indices until the match or until a read fails; index 24 returns 19 at the latest,
  // which ends the loop. Example: code 201 passes tipo 0, ordinal 1 and stops at the second record
  // of type 0.
  for (int j = 0; achado < 0; ++j) {
    uint8_t registro[11];
    if (tributacao(c, j, registro) != 0) break;
    if (registro[0] == tipo) {
      if (contados == ordinal) achado = j;
      ++contados;
    }
  }
  if (achado < 0) return kNaoServido;
  if (achado >= kForaDaTabela) return kForaDaTabela;
  std::string t;
  const int r = carrega_tabela_aliquotas(c, &t);
  // The amount is the 17 characters at offset 6 of entry achado; entry 2 gives characters 52 to
  // 68.
  if (r == 0) *saida = trecho_de(t, static_cast<size_t>(achado * kTamEntradaAliquota + 6), 17);
  return r;
}

int nao_tributado(char letra, int campo_scu, std::string *saida) {
  uint8_t *c = cache();
  if (c == nullptr) return FALHA_CACHE;
  std::string t;
  // SCU models keep the non-taxed totals as a field list; the others look for the table entry
  // whose first letter is letra.
  if (scu()) {
    const int r = carrega_totais_nao_tributados(c, &t);
    if (r == 0) *saida = campo_de(t, campo_scu, 18);
    return r;
  }
  const int r = carrega_tabela_aliquotas(c, &t);
  if (r != 0) return r;
  saida->clear();
  // Scans the 24 entries; when none starts with letra the answer is an empty text and the result
  // is still 0.
  for (int k = 0; k < 24; ++k) {
    const size_t pos = static_cast<size_t>(k * kTamEntradaAliquota);
    if (pos < t.size() && t[pos] == letra) {
      *saida = trecho_de(t, pos + 6, 17);
      break;
    }
  }
  return 0;
}

int coo(std::string *saida, bool ajusta) {
  // Field 1 on SCU models, the first 6 characters of the counters otherwise.
  int r = contador(0, 1, saida);
  if (r != 0 || !ajusta) return r;
  const Bloco &b = bloco();
  // With a non-fiscal document of kind CNF_SANGRIA or CNF_FUNDO_TROCO open, ajusta reports the
  // current COO plus one.
  if (b.documento_aberto == DOC_CNF && (b.tipo_cnf == CNF_SANGRIA || b.tipo_cnf == CNF_FUNDO_TROCO)) {
    char t[24];
    std::snprintf(t, sizeof t, "%ld", static_cast<long>(n_de(*saida) + 1));
    *saida = t;
    log(LOG_RESULTADO, "COO incrementado=%s.", t);
  }
  return r;
}

int primeiro_coo(std::string *saida) {
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  int r;
  if (!scu()) {
    r = chama(fn::DadosJornada, texto);
    log(LOG_CHAMADA, "EPSON_Obter_Dados_Jornada(%s)=%d.", texto, r);
    if (r == 0) {
      const std::string t = texto;
      // A 1 at offset 64 or 65 takes the 6 digits at 28; otherwise the 6 digits at 34 plus one.
      if (trecho_de(t, 64, 1) == "1" || trecho_de(t, 65, 1) == "1") {
        *saida = trecho_de(t, 28, 6);
      } else {
        *saida = decimal(n_de(trecho_de(t, 34, 6)) + 1);
      }
      return 0;
    }
  } else {
    r = obter_dados(8, 0, texto);
    if (r == 0) {
      *saida = campo_de(texto, 2, 9);
      // An empty field counts as not served and falls through to the fallbacks below.
      if (!saida->empty()) return 0;
      r = kNaoServido;
    }
  }
  // Reached only after a failed or empty query: saida gets the value le_coo_inicial read, else the
  // current unadjusted COO, yet the query's nonzero code is still returned.
  char arquivo[16];
  if (le_coo_inicial(arquivo) == 0) {
    *saida = arquivo;
    return r;
  }
  coo(saida, false);
  return r;
}

int cliche(bool duas, std::string *saida) {
  if (scu()) {
    char texto[2048];
    std::memset(texto, 0, sizeof texto);
    // Index 17 gives both lines at twice the columns, index 15 one line.
    const int r = obter_dados(15, duas ? 17 : 15, texto);
    if (r == 0) *saida = ajustado(texto, duas ? 2 * colunas() : colunas());
    return r;
  }
  std::string t;
  const int r = consulta(fn::ClicheUsuario, &t);
  if (r != 0) return r;
  const std::string primeira = ajustado(trecho_de(t, 0, 56), 56);
  if (!duas) {
    *saida = primeira;
    return 0;
  }
  *saida = primeira + (primeira.size() < 56 ? " " : "") + ajustado(trecho_de(t, 56, 56), 56);
  return 0;
}

int usuario(size_t pos, int indice_scu, int largura, std::string *saida) {
  if (scu()) {
    char texto[2048];
    std::memset(texto, 0, sizeof texto);
    const int r = obter_dados(15, indice_scu, texto);
    if (r == 0) *saida = ajustado(texto, largura);
    return r;
  }
  std::string t;
  const int r = consulta(fn::DadosUsuario, &t);
  // The user-data answer from pos to its end; codes 43, 44 and 64 use pos 0, 18 and 33 with widths
  // 18, 15 and 15.
  if (r == 0) *saida = ajustado(trecho_de(t, pos, std::string::npos), largura);
  return r;
}

int venda_bruta(std::string *saida) {
  if (!scu()) {
    char primeiro[256], segundo[256];
    std::memset(primeiro, 0, sizeof primeiro);
    std::memset(segundo, 0, sizeof segundo);
    const int r = chama(fn::VendaBruta, primeiro, segundo);
    segundo[sizeof segundo - 1] = '\0';
    // Only the second output is used, its first 15 characters.
    if (r == 0) *saida = trecho_de(segundo, 0, 15);
    return r;
  }
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  int r = obter_dados(1, 4, texto);
  if (r != 0) return r;
  // Field 1 of query (1, 4), 4 wide, names the reduction whose record (17, n) is read; 0 is read
  // as reduction 1.
  std::string n = campo_de(texto, 1, 4);
  uint64_t reducao = n_de(n);
  if (reducao == 0) reducao = 1;
  std::unique_ptr<char[]> trabalho(new (std::nothrow) char[2048]);
  if (!trabalho) return FALHA_SEM_MEMORIA;
  std::memset(trabalho.get(), 0, 2048);
  r = obter_dados(17, static_cast<int>(reducao), trabalho.get());
  if (r != 0) return r;
  char campo[32];
  pega_campo_rz(campo, trabalho.get(), 18, 7, 0);
  *saida = campo;
  return 0;
}

// One code of the query table.
int responde(int codigo, std::string *s) {
  int r = 0;
  std::string t;
  switch (codigo) {
    case 1: case 2: case 3: {
      r = consulta(fn::EstadoCupom, &t);
      if (r != 0) return r;
      const std::string tipo = trecho_de(t, 1, 1);
      // A state character other than 1 or 5 answers 0 for all three codes; code 3 is the 13 digits
      // at 8 less those at 21, clamped at 0.
      if (tipo != "1" && tipo != "5") {
        *s = "0";
      } else if (codigo == 3) {
        *s = diferenca(n_de(trecho_de(t, 8, 13)), n_de(trecho_de(t, 21, 13)));
      } else {
        *s = trecho_de(t, codigo == 1 ? 8 : 21, 13);
      }
      return 0;
    }
    case 20: case 21: case 22: {
      // Code 20 is field 1 less field 3, clamped at 0; 21 is field 1 and 22 field 3 of the cached
      // totals.
      if (scu()) {
        uint8_t *c = cache();
        if (c == nullptr) return FALHA_CACHE;
        r = carrega_totais(c, &t);
        if (r != 0) return r;
        const std::string gt = campo_de(t, 1, 18), bruto = campo_de(t, 3, 18);
        *s = codigo == 20 ? diferenca(n_de(gt), n_de(bruto)) : codigo == 21 ? gt : bruto;
        return 0;
      }
      std::string gt, bruto;
      // Only the queries the code needs are made: 21 skips the gross total, 22 the grand total.
      if (codigo != 22) {
        r = consulta(fn::Gt, &gt);
        if (r != 0) return r;
      }
      if (codigo != 21) {
        r = consulta(fn::TotalBruto, &bruto);
        if (r != 0) return r;
      }
      *s = codigo == 20 ? diferenca(n_de(trecho_de(gt, 0, 18)), n_de(trecho_de(bruto, 0, 18)))
                        : trecho_de(codigo == 21 ? gt : bruto, 0, 18);
      return 0;
    }
    case 30:
      r = consulta(fn::DescontoIss, &t);
      if (r == 0) *s = trecho_de(t, 0, 1) == "S" ? "1" : "0";
      return r;
    case 31:
      r = consulta(fn::NumeroEcfLoja, &t);
      if (r == 0) *s = trecho_de(t, 0, 3);
      return r;
    case 32: return dados(0, 20, 0, s);
    case 33: return dados(40, 20, 20, s);
    case 34: case 38: return dados(60, 20, 20, s);
    case 35: *s = "1"; return 0;
    case 36: *s = "EP"; return 0;
    case 37: *s = modelo() == 3 ? "9" : modelo() == 5 ? "8" : "_"; return 0;
    case 39: *s = " "; return 0;
    case 40: return dados(100, 8, 0, s);
    case 41: {
      char versao[64], data[64], hora[64];
      std::memset(versao, 0, sizeof versao);
      std::memset(data, 0, sizeof data);
      std::memset(hora, 0, sizeof hora);
      r = chama(fn::VersaoSwBasico, versao, data, hora);
      if (r != 0) return r;
      // Both texts are cut at 8; the date's characters 4 to 7, 2 to 3 and 0 to 1 are joined in
      // that order, so ABCDEFGH becomes EFGHCDAB, followed by 6 characters of the time.
      data[8] = hora[8] = '\0';
      const std::string d = data;
      *s = trecho_de(d, 4, 4) + trecho_de(d, 2, 2) + trecho_de(d, 0, 2) + trecho_de(hora, 0, 6);
      return 0;
    }
    case 42:
      r = consulta(fn::NumeroUsuario, &t);
      if (r == 0) *s = trecho_de(t, 0, 2);
      return r;
    case 43: return usuario(0, 8, 18, s);
    case 44: return usuario(18, 9, 15, s);
    case 64: return usuario(33, 10, 15, s);
    case 45: return cliche(false, s);
    case 46: return cliche(true, s);
    case 49: {
      r = consulta(fn::EstadoMfd, &t);
      if (r != 0) return r;
      // Two 9-digit numbers; a <= b answers 0, which also keeps a = 0 out of the division.
      // Example: a = 200, b = 50 gives 50 * 10000 / 200 = 2500, printed as four digits.
      const uint64_t a = n_de(trecho_de(t, 0, 9)), b = n_de(trecho_de(t, 9, 9));
      if (a <= b) {
        *s = "0";
      } else {
        char v[24];
        std::snprintf(v, sizeof v, "%04" PRIu64, b * 10000 / a);
        *s = v;
      }
      return 0;
    }
    case 51: return coo(s, true);
    case 52: return primeiro_coo(s);
    case 53:
      r = contador(6, 7, s);
      // A pending Z reduction adds one to the counter read.
      if (r == 0 && rz_pendente != 0) *s = decimal(n_de(*s) + 1);
      return r;
    case 54: return contador(48, 21, s);
    case 55: return contador(12, 5, s);
    case 56: return contador(42, 9, s);
    case 57: return contador(18, 3, s);
    case 58: return contador(36, 17, s);
    case 59: return contador(24, 15, s);
    case 61: *s = "15"; return 0;
    case 62: *s = recortes::codigo_do_modelo(modelo()); return 0;
    case 63:
      r = dados(100, 8, 0, &t);
      if (r == 0) *s = recortes::codigo_do_firmware(modelo(), t.c_str());
      return r;
    case 65: case 66: *s = scu() ? "1" : "0"; return 0;
    case 70: return venda_bruta(s);
    case 100: return nao_tributado('F', 1, s);
    case 110: return nao_tributado('I', 3, s);
    case 120: return nao_tributado('N', 5, s);
    case 300: case 330: case 360: case 900: case 930: case 960: {
      // The 300s add both parts or fields, the 900s take the second alone; 330 % 300 / 30 = 1 and
      // 960 % 300 / 30 = 2 pick the group.
      const bool soma = codigo < 900;
      const int grupo = codigo % 300 / 30;  // 0 cancellations, 1 discounts, 2 surcharges
      if (scu()) {
        static const int kCampos[3][2] = {{5, 9}, {7, 11}, {15, 17}};
        return soma ? totais_scu(kCampos[grupo], 2, s) : totais_scu(&kCampos[grupo][1], 1, s);
      }
      static const Funcao kFuncoes[3] = {fn::TotalCancelado, fn::TotalDescontos, fn::TotalAcrescimos};
      return total_em_partes(kFuncoes[grupo], soma, s);
    }
    default: break;
  }
  // 200 to 229 ask for the nth ICMS rate (kind 0), 250 to 279 for the nth ISS rate (kind 20),
  // counted from 0.
  if (codigo >= 200 && codigo <= 229) return total_da_aliquota(0, codigo - 200, s);
  if (codigo >= 250 && codigo <= 279) return total_da_aliquota(20, codigo - 250, s);
  return kNaoServido;
}

int le_info(char *texto, int codigo, int renova) {
  // responde does the per-code work; le_info_respondida receives the port opening and libera_cache
  // along with it.
  return fpcomum::le_info_respondida(texto, codigo, renova, &abre_porta, &libera_cache, &responde);
}

}  // namespace

// Releases the whole cache, with every area and slot flag in it.
void libera_cache() { ZALLOC_libera(&g_cache); }

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  log(LOG_ENTRADA, "le_info_modo(%d,%d)...", codigo, modo);
  const int r = le_info(texto, codigo, modo);
  if (r == 0) {
    log(LOG_RESULTADO, "le_info_modo(%d,%d):[%s].", codigo, modo, texto != nullptr ? texto : "");
  } else {
    log(LOG_RESULTADO, "le_info_modo(%d,%d)=%d.", codigo, modo, r);
  }
  return r;
}

int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  // The prefix is built first, but a null record returns before anything is logged.
  if (entrada == nullptr) return ECFIF_ERRO_ARGUMENTO;
  uint8_t *registro = static_cast<uint8_t *>(entrada);
  // The 11-byte record: type at 0, code at 1 to 4 with its NUL, rate text at 5 to 10; cleared so
  // unused bytes stay zero.
  std::memset(registro, 0, 11);
  static const struct {
    uint8_t tipo;
    const char *codigo;
  } kFixos[6] = {{4, "F"}, {5, "I"}, {6, "N"}, {24, "FS"}, {25, "IS"}, {26, "NS"}};
  char *codigo = reinterpret_cast<char *>(registro + 1);
  char *taxa = reinterpret_cast<char *>(registro + 5);
  // 18 to 23 are fixed records at rate 00.00; e.g. 21 gives type 24 and code FS, FS1 on SCU
  // models.
  if (indice >= 18 && indice <= 23) {
    registro[0] = kFixos[indice - 18].tipo;
    std::snprintf(codigo, 4, "%s%s", kFixos[indice - 18].codigo, scu() ? "1" : "");
    std::memcpy(taxa, "00.00", 6);
  } else if (indice < 0 || indice > 23) {
    log(LOG_RESULTADO, "%s r=%d.", prefixo, kForaDaTabela);
    return kForaDaTabela;
  } else {
    // Each call opens the port and reads the whole table; only tributacao keeps results.
    int r = abre_porta();
    char tabela[2048];
    std::memset(tabela, 0, sizeof tabela);
    if (r == 0) r = chama(fn::TabelaAliquotas, tabela);
    if (r != 0) {
      log(LOG_RESULTADO, "%s r=%d.", prefixo, r);
      return r;
    }
    char entrada_tabela[kTamEntradaAliquota + 1];
    trecho(entrada_tabela, tabela, indice * kTamEntradaAliquota, kTamEntradaAliquota);
    const char letra = entrada_tabela[0];
    // An entry not starting with T or S gets type 99 with empty code and rate.
    if (letra != 'T' && letra != 'S') {
      registro[0] = 99;
    } else {
      registro[0] = letra == 'T' ? 0 : 20;
      if (scu()) {
        // SCU codes are the letter and the index plus one, e.g. T at index 2 gives T3; others copy
        // the entry's first two characters.
        std::snprintf(codigo, 4, "%c%d", letra, indice + 1);
      } else {
        codigo[0] = letra;
        codigo[1] = entrada_tabela[1];
      }
      // Characters 2-3 and 4-5 joined by a point: 1800 gives 18.00.
      std::snprintf(taxa, 6, "%.2s.%.2s", entrada_tabela + 2, entrada_tabela + 4);
    }
  }
  log(LOG_RESULTADO, "%s%d %s %s%%.", prefixo, registro[0], codigo, taxa);
  return 0;
}

}  // extern "C"
