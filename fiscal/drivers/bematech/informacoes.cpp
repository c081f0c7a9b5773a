// Numbered information reads (ECFIF_le_info_modo): counters, totals, identification, owner data, partial
// totals by rate from a cache of the partial-totalizer list and the tax-rate table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "leituras.h"
#include "pvalloc.h"
#include "recortes.h"

using namespace bema;
using namespace bema::leituras;

namespace {

constexpr int kNaoExiste = 19;
constexpr int kSemCache = 42;
constexpr int kEsperaSegundos = 5;
constexpr int kTamResposta = 256;
constexpr int kTamCliche = 244;
constexpr int kTamEntrada = 11;    // tax-rate entry
// Each rate slot is a loaded-flag byte followed by one tax-rate entry.
constexpr int kTamSlotAliquota = 1 + kTamEntrada;
constexpr int kPosicoesCache = 16;
constexpr uint8_t kTextoCarregado = 0x01;
constexpr uint8_t kTipoIcms = 0;
constexpr uint8_t kTipoIss = 20;

// The partial-totalizer cache of each model group: flags byte, the vendor's text, 16 rate slots.
struct FormatoCache {
  int tamanho;
  int tamanho_texto;
};
// Sizes are the flags byte, the text area and 16 slots of 12 bytes: 1 + 461 + 192 = 654 and 1 +
// 890 + 192 = 1083.
constexpr FormatoCache kFormatoPrimeira = {654, 461};
constexpr FormatoCache kFormatoOutras = {1083, 890};

// One cache per model group, allocated on first use by garante_cache and released by le_uma_vez
// when modo is nonzero.
uint8_t *g_cache_primeira = nullptr;
uint8_t *g_cache_outras = nullptr;

// The group is chosen again at every call, so each group keeps its own cache and format.
uint8_t **cache_do_grupo() { return primeira_geracao() ? &g_cache_primeira : &g_cache_outras; }
const FormatoCache &formato() { return primeira_geracao() ? kFormatoPrimeira : kFormatoOutras; }

uint8_t *garante_cache() {
  uint8_t **cache = cache_do_grupo();
  if (*cache == nullptr) {
    // The fill with zeros marks the text and every rate slot as not yet loaded; a failed
    // allocation gives nullptr and the callers answer kSemCache.
    if (ZALLOC_alocou(cache, static_cast<std::size_t>(formato().tamanho)) == 0) return nullptr;
    std::memset(*cache, 0, static_cast<std::size_t>(formato().tamanho));
  }
  return *cache;
}

char *texto_da_cache(uint8_t *cache) { return reinterpret_cast<char *>(cache + 1); }

int carrega_texto(uint8_t **saida) {
  uint8_t *cache = garante_cache();
  if (cache == nullptr) return kSemCache;
  *saida = cache;
  // The text is queried once per cache. The flag is set only on success, so a failed query is
  // tried again on the next call.
  if ((cache[0] & kTextoCarregado) != 0) return 0;
  const Funcao f = primeira_geracao()
                       ? Funcao{S_VERIFICA_TOTALIZADORES_PARCIAIS, "Bematech_FI_VerificaTotalizadoresParciais"}
                       : Funcao{S_VERIFICA_TOTALIZADORES_PARCIAIS_MFD, "Bematech_FI_VerificaTotalizadoresParciaisMFD"};
  // The text area starts right after the flags byte and is tamanho_texto bytes long. The query
  // runs without the status log.
  const int r = consulta_texto(f.slot, f.nome, texto_da_cache(cache), formato().tamanho_texto, false);
  if (r == 0) cache[0] |= kTextoCarregado;
  return r;
}

// 14 characters of the partial-totalizer text at a position.
std::string parcial(const uint8_t *cache, int posicao) {
  const char *texto = reinterpret_cast<const char *>(cache + 1);
  // strnlen is bounded by the text area, so a text without a terminator is never read into the
  // rate slots.
  const int tamanho = static_cast<int>(strnlen(texto, static_cast<std::size_t>(formato().tamanho_texto)));
  // A position at or past the end gives an empty field, and one near the end a shorter one. For
  // example, with a text of 250 characters, position 240 gives 10 characters.
  if (posicao >= tamanho) return std::string();
  return std::string(texto + posicao, static_cast<std::size_t>(std::min(14, tamanho - posicao)));
}

uint64_t numero(const std::string &texto) {
  BIN8 v = {};
  // v starts zeroed, and the first eight bytes that _ato8 leaves in it are read as a native
  // uint64_t.
  _ato8(v, texto.c_str());
  uint64_t n = 0;
  std::memcpy(&n, v, sizeof n);
  return n;
}

// The copy is unbounded, so callers cap their strings with strnlen or sem_separadores first.
void escreve(char *texto, const std::string &valor) { std::strcpy(texto, valor.c_str()); }
// 24 bytes hold the 20 digits of the largest 64-bit value plus the terminator.
void escreve(char *texto, uint64_t valor) { std::snprintf(texto, 24, "%llu", static_cast<unsigned long long>(valor)); }

// The first n characters of a vendor text query.
int copia_consulta(char *texto, int slot, const char *nome, int n, bool registra = true) {
  char resposta[kTamResposta];
  const int r = consulta_texto(slot, nome, resposta, sizeof resposta, registra);
  // Only the first n characters of the answer are kept, for example 4 for most counters. On
  // failure texto is left as it was.
  if (r == 0) escreve(texto, std::string(resposta, strnlen(resposta, static_cast<std::size_t>(n))));
  return r;
}

int copia_consulta(char *texto, const Funcao &f, int n, bool registra = true) {
  return copia_consulta(texto, f.slot, f.nome, n, registra);
}

// Sum of values at positions of the partial-totalizer text, in decimal.
int soma_parciais(char *texto, std::initializer_list<int> posicoes) {
  uint8_t *cache = nullptr;
  // Every field is one 14-character value of the cached text. The sum is written in decimal and
  // wraps as uint64_t would.
  const int r = carrega_texto(&cache);
  if (r != 0) return r;
  uint64_t soma = 0;
  for (const int p : posicoes) soma += numero(parcial(cache, p));
  escreve(texto, soma);
  return 0;
}

bool nao_fiscal_de_comando_unico() {
  // True only while the block holds an open non-fiscal receipt whose totalizer takes a single
  // command.
  return bloco().documento == DOC_CNF && totalizador_comando_unico(bloco().totalizador);
}

int subtotal(char *texto) {
  int16_t flags = 0;
  const int r = le_flags_fiscais(&flags);
  if (r != 0) return r;
  // With bit 0x01 of the fiscal flags set, the printer's own subtotal answers, cut to 14
  // characters. Otherwise an open non-fiscal receipt decides, and with no document the subtotal is
  // "0".
  if ((flags & 0x01) != 0) return copia_consulta(texto, S_SUBTOTAL, "Bematech_FI_SubTotal", 14);
  if (bloco().documento == DOC_CNF) {
    // A single-command receipt is not yet at the printer: its amount is the one recorded for it.
    if (totalizador_comando_unico(bloco().totalizador)) {
      escreve(texto, std::string(bloco().valor, strnlen(bloco().valor, 14)));
      return 0;
    }
    return copia_consulta(texto, S_SUBTOTAL_CNF_MFD, "Bematech_FI_SubTotalComprovanteNaoFiscalMFD", 14);
  }
  escreve(texto, "0");
  return 0;
}

uint64_t pago() {
  uint64_t v = 0;
  // The paid amount is read from the block as 8 bytes through memcpy.
  std::memcpy(&v, &bloco().pago, sizeof v);
  return v;
}

int coo(char *texto) {
  // The MP-4200 asks the CV0909 query. Either answer is cut to 9 characters.
  return copia_consulta(texto, mp4200() ? Funcao{S_NUMERO_CUPOM_CV0909, "Bematech_FI_NumeroCupomCV0909"}
                                        : Funcao{S_NUMERO_CUPOM, "Bematech_FI_NumeroCupom"},
                        9);
}

int firmware(char *resposta) {
  const Funcao f = por_grupo({S_VERSAO_FIRMWARE, "Bematech_FI_VersaoFirmware"},
                             {S_VERSAO_FIRMWARE_CV0909, "Bematech_FI_VersaoFirmwareCV0909"},
                             {S_VERSAO_FIRMWARE_MFD, "Bematech_FI_VersaoFirmwareMFD"});
  const int r = consulta_texto(f.slot, f.nome, resposta, kTamResposta);
  // The terminator is written even when the query fails, so resposta must hold kTamResposta bytes.
  // The answer keeps 4 characters in the first generation and 6 otherwise.
  resposta[primeira_geracao() ? 4 : 6] = '\0';
  return r;
}

// What the printer gave, in pairs with points between them; a shorter text is not filled out.
int versao_firmware(char *texto) {
  char resposta[kTamResposta];
  const int r = firmware(resposta);
  if (r != 0) return r;
  char versao[12];
  // The answer is split into 2 pairs in the first generation and 3 otherwise, so "010203" becomes
  // "01.02.03".
  versao_em_pares(versao, resposta, primeira_geracao() ? 2 : 3);
  escreve(texto, versao);
  return 0;
}

int modelo(char *texto) {
  // Families 1, 3, 5, 10 and 11 have fixed names. Every other family asks the printer and keeps 20
  // characters of the model name.
  switch (familia()) {
    case 1: escreve(texto, "MP-20 FI"); return 0;
    case 3: escreve(texto, "MP-40 FI"); return 0;
    case 5: escreve(texto, "4679-3B4"); return 0;
    case 10: escreve(texto, "MP-4200 TH FI"); return 0;
    case 11: escreve(texto, "MP-4200 TH FI II"); return 0;
    default: break;
  }
  int (*marca_modelo)(char *, char *, char *) = nullptr;
  int r = pega_funcao(&marca_modelo, S_MARCA_MODELO_TIPO_MFD, "Bematech_FI_MarcaModeloTipoImpressoraMFD");
  if (r != 0) return r;
  char marca[kTamResposta] = {}, nome[kTamResposta] = {}, tipo[kTamResposta] = {};
  r = mapeia_resultado(marca_modelo(marca, nome, tipo), "Bematech_FI_MarcaModeloTipoImpressoraMFD");
  log(LOG_STATUS, "Bematech_FI_MarcaModeloTipoImpressoraMFD(%s,%s,%s)=%d.", marca, nome, tipo, r);
  if (r == 0) escreve(texto, std::string(nome, strnlen(nome, 20)));
  return r;
}

// CNPJ (first answer) or IE (second) of the first-generation query.
int cgc_ie(char *texto, bool ie) {
  FnTexto2 consulta = nullptr;
  int r = pega_funcao(&consulta, S_CGC_IE, "Bematech_FI_CGC_IE");
  if (r != 0) return r;
  char cgc[kTamResposta] = {}, inscricao[kTamResposta] = {};
  r = mapeia_resultado(consulta(cgc, inscricao), "Bematech_FI_CGC_IE");
  log(LOG_STATUS, "Bematech_FI_CGC_IE(%s,%s)=%d.", cgc, inscricao, r);
  // Separators are removed, with the CNPJ capped at 18 characters and the IE at 15.
  if (r == 0) escreve(texto, ie ? recortes::sem_separadores(inscricao, 15) : recortes::sem_separadores(cgc, 18));
  return r;
}

int sem_separadores(char *texto, int slot, const char *nome) {
  char resposta[kTamResposta];
  const int r = consulta_texto(slot, nome, resposta, sizeof resposta);
  if (r == 0) escreve(texto, recortes::sem_separadores(resposta, 20));
  return r;
}

int cabecalho(char *texto, bool resto) {
  char cliche[kTamCliche];
  // The owner header is read without the status log.
  const int r = consulta_texto(S_CLICHE_PROPRIETARIO, "Bematech_FI_ClicheProprietario", cliche, sizeof cliche, false);
  if (r != 0) return r;
  const int colunas_ecf = colunas();
  // The first line is cut at the printer's column count. The rest starts at the second line and
  // takes up to two lines' width.
  if (!resto) {
    fpcomum::extrai_linha_cliche(texto, cliche, colunas_ecf, 0);
  } else {
    const std::size_t inicio = recortes::inicio_segunda_linha(cliche, colunas_ecf);
    fpcomum::extrai_linha_cliche(texto, cliche + inicio, 2 * colunas_ecf, 1);
  }
  return 0;
}

int flags3(char *texto) {
  FnPalavra consulta = nullptr;
  int r = pega_funcao(&consulta, S_FLAGS_FISCAIS_3_MFD, "Bematech_FI_FlagsFiscais3MFD");
  if (r != 0) return r;
  int16_t flags = 0;
  r = mapeia_resultado(consulta(&flags), "Bematech_FI_FlagsFiscais3MFD");
  log(LOG_STATUS, "Bematech_FI_FlagsFiscais3MFD(0x%04X)=%d.", static_cast<unsigned>(static_cast<uint16_t>(flags)), r);
  // The answer is "1" only when bit 0x08 of the third flag word is set.
  if (r == 0) escreve(texto, (flags & 0x08) != 0 ? "1" : "0");
  return r;
}

// The partial total of the n-th rate of a kind (ICMS or ISS), found through the tax-rate table.
int parcial_da_aliquota(char *texto, uint8_t tipo, int n) {
  // The cache is used only with the port already open; otherwise the answer is kSemCache.
  uint8_t *cache = porta_aberta() ? garante_cache() : nullptr;
  if (cache == nullptr) return kSemCache;
  const int base = 1 + formato().tamanho_texto;
  int achadas = 0;
  int p = 0;
  for (;; ++p) {
    uint8_t entrada[kTamEntrada];
    uint8_t *registro = entrada;
    // The first 16 table positions are read once into their cache slots. Later positions are read
    // each time into the local entry.
    if (p < kPosicoesCache) {
      uint8_t *slot = cache + base + kTamSlotAliquota * p;
      registro = slot + 1;
      if (slot[0] == 0) {
        const int r = ECFIF_le_tributacao(p, registro);
        if (r != 0) return r;
        slot[0] = 1;
      }
    } else {
      const int r = ECFIF_le_tributacao(p, registro);
      if (r != 0) return r;
    }
    // The count is compared before it grows, so n = 0 stops at the first entry of that kind. The
    // loop ends only on a match or a read error.
    if (registro[0] == tipo && achadas++ == n) break;
  }
  // A match at position 17 or later answers kNaoExiste.
  if (p > kPosicoesCache) return kNaoExiste;
  int r = abre_porta();
  if (r == 0) r = carrega_texto(&cache);
  // Each rate's partial total is the 14 characters at 14 times its position, so position 3 reads
  // offset 42.
  if (r == 0) escreve(texto, parcial(cache, 14 * p));
  return r;
}

int le_uma_vez(char *texto, int codigo, int modo) {
  int r = abre_porta();
  if (r != 0) return r;
  // A nonzero modo drops the current group's cache, so its text and every rate entry are read
  // again.
  if (modo != 0) ZALLOC_libera(cache_do_grupo());
  // texto is cleared first, so code 0 and the empty answers give an empty text.
  texto[0] = '\0';
  if (codigo == 0) return 0;
  // Codes 200 to 229 ask ICMS rates 0 to 29, and 250 to 279 ask ISS rates 0 to 29.
  if (codigo >= 200 && codigo <= 229) return parcial_da_aliquota(texto, kTipoIcms, codigo - 200);
  if (codigo >= 250 && codigo <= 279) return parcial_da_aliquota(texto, kTipoIss, codigo - 250);

  const bool primeira = primeira_geracao();
  const int f = familia();
  // Families 5, 14 and 15 report the IBM identity in codes 33, 36, 61 and 63.
  const bool ibm = f == 5 || f == 14 || f == 15;
  char resposta[kTamResposta];
  switch (codigo) {
    case 1: return subtotal(texto);
    case 2: escreve(texto, pago()); return 0;
    case 3: {
      r = subtotal(resposta);
      if (r != 0) return r;
      const uint64_t total = numero(resposta);
      // The amount still due is the subtotal minus what was paid, floored at zero.
      escreve(texto, total > pago() ? total - pago() : 0);
      return 0;
    }
    case 20: case 70: {
      char venda[kTamResposta];
      r = consulta_texto(S_GRANDE_TOTAL, "Bematech_FI_GrandeTotal", resposta, sizeof resposta);
      if (r == 0) r = consulta_texto(S_VENDA_BRUTA, "Bematech_FI_VendaBruta", venda, sizeof venda);
      // Codes 20 and 70 give the grand total minus the gross sales, both parsed by numero.
      if (r == 0) escreve(texto, numero(resposta) - numero(venda));
      return r;
    }
    case 21: return copia_consulta(texto, S_GRANDE_TOTAL, "Bematech_FI_GrandeTotal", 18);
    case 22: return copia_consulta(texto, S_VENDA_BRUTA, "Bematech_FI_VendaBruta", 18);
    case 30:
      if (primeira) {
        escreve(texto, "0");
        return 0;
      }
      return flags3(texto);
    case 31: return copia_consulta(texto, S_NUMERO_CAIXA, "Bematech_FI_NumeroCaixa", 4);
    case 32:
      return copia_consulta(texto, por_grupo({S_NUMERO_SERIE, "Bematech_FI_NumeroSerie"},
                                             {S_NUMERO_SERIE_CV0909, "Bematech_FI_NumeroSerieCV0909"},
                                             {S_NUMERO_SERIE_MFD, "Bematech_FI_NumeroSerieMFD"}),
                            primeira ? 15 : 20);
    case 33: escreve(texto, ibm ? "IBM" : "BEMATECH"); return 0;
    case 34: case 38: return modelo(texto);
    case 35: escreve(texto, primeira ? "0" : "1"); return 0;
    case 36: escreve(texto, ibm ? "IB" : "BE"); return 0;
    case 37: escreve(texto, f == 1 ? "6" : f == 3 ? "8" : f == 5 ? "1" : "_"); return 0;
    case 39: escreve(texto, " "); return 0;
    case 40: return versao_firmware(texto);
    case 41: escreve(texto, mp4200() ? "20140711090807" : "20070103090807"); return 0;
    case 42:
      return copia_consulta(texto, S_NUMERO_SUBSTITUICOES_PROPRIETARIO, "Bematech_FI_NumeroSubstituicoesProprietario", 4);
    case 43: return primeira ? cgc_ie(texto, false) : sem_separadores(texto, S_CNPJ_MFD, "Bematech_FI_CNPJMFD");
    case 44:
      return primeira ? cgc_ie(texto, true)
                      : sem_separadores(texto, S_INSCRICAO_ESTADUAL_MFD, "Bematech_FI_InscricaoEstadualMFD");
    case 45: return cabecalho(texto, false);
    case 46: return cabecalho(texto, true);
    case 49:
      if (primeira) return ECFIF_NAO_SUPORTADO;
      r = consulta_texto(S_PERCENTUAL_LIVRE_MFD, "Bematech_FI_PercentualLivreMFD", resposta, sizeof resposta);
      if (r == 0) escreve(texto, recortes::percentual_usado(resposta));
      return r;
    case 51:
      r = coo(texto);
      // A single-command non-fiscal receipt will take the next number when it reaches the printer.
      if (r == 0 && nao_fiscal_de_comando_unico()) escreve(texto, numero(texto) + 1);
      return r;
    case 52:
      // A recorded initial COO wins and keeps 6 characters; without one, the printer's current COO
      // answers.
      if (le_de_arquivo_coo_inicial(resposta) == 0) {
        escreve(texto, std::string(resposta, strnlen(resposta, 6)));
        return 0;
      }
      return coo(texto);
    case 53:
      r = copia_consulta(texto, S_NUMERO_REDUCOES, "Bematech_FI_NumeroReducoes", 4);
      // While a reduction is pending, the count shown already includes it.
      if (r == 0 && rz_pendente != 0) escreve(texto, numero(texto) + 1);
      return r;
    case 55: return copia_consulta(texto, S_NUMERO_INTERVENCOES, "Bematech_FI_NumeroIntervencoes", 4);
    case 56:
      return primeira ? copia_consulta(texto, S_CONTADOR_CUPOM_FISCAL, "Bematech_FI_ContadorCupomFiscal", 6)
                      : copia_consulta(texto, S_CONTADOR_CUPOM_FISCAL_MFD, "Bematech_FI_ContadorCupomFiscalMFD", 6);
    case 57:
      return mp4200() ? copia_consulta(texto, S_NUMERO_OPERACOES_NAO_FISCAIS_CV0909,
                                       "Bematech_FI_NumeroOperacoesNaoFiscaisCV0909", 9)
                      : copia_consulta(texto, S_NUMERO_OPERACOES_NAO_FISCAIS,
                                       "Bematech_FI_NumeroOperacoesNaoFiscais", 6);
    case 58:
      if (primeira) return ECFIF_NAO_SUPORTADO;
      return copia_consulta(texto, S_CONTADOR_RELATORIOS_GERENCIAIS_MFD, "Bematech_FI_ContadorRelatoriosGerenciaisMFD",
                            6);
    case 59:
      if (primeira) return ECFIF_NAO_SUPORTADO;
      return copia_consulta(texto, S_CONTADOR_COMPROVANTES_CREDITO, "Bematech_FI_ContadorComprovantesCredito", 4);
    case 61: escreve(texto, ibm ? "18" : "03"); return 0;
    case 62: escreve(texto, recortes::codigo_do_modelo(f)); return 0;
    case 63:
      if (f == 5) {
        escreve(texto, "01");
        return 0;
      }
      r = firmware(resposta);
      if (r == 0) escreve(texto, recortes::codigo_do_firmware(f, resposta));
      return r;
    case 64:
      // On the MP-4200 the municipal registration is answered as an empty text with success.
      if (mp4200()) return 0;
      return primeira ? sem_separadores(texto, S_INSCRICAO_MUNICIPAL, "Bematech_FI_InscricaoMunicipal")
                      : sem_separadores(texto, S_INSCRICAO_MUNICIPAL_MFD, "Bematech_FI_InscricaoMunicipalMFD");
    case 65: escreve(texto, mp4200() ? "1" : "0"); return 0;
    case 100: case 110: case 120: {
      uint8_t *cache = nullptr;
      r = carrega_texto(&cache);
      // Codes 100, 110 and 120 read the fields at offsets 255, 225 and 240 of the
      // partial-totalizer text.
      if (r == 0) escreve(texto, parcial(cache, codigo == 100 ? 255 : codigo == 110 ? 225 : 240));
      return r;
    }
    case 300:
      // Later generations sum two 14-character fields of the cached text. The first generation has
      // its own query, run without the status log.
      if (!primeira) return soma_parciais(texto, {345, 390});
      return copia_consulta(texto, {S_CANCELAMENTOS, "Bematech_FI_Cancelamentos"}, 14, false);
    case 330:
      if (!primeira) return soma_parciais(texto, {315, 360});
      return copia_consulta(texto, {S_DESCONTOS, "Bematech_FI_Descontos"}, 14, false);
    case 360:
      if (!primeira) return soma_parciais(texto, {330, 375});
      return copia_consulta(texto, {S_ACRESCIMOS, "Bematech_FI_Acrescimos"}, 14, false);
    case 900: case 930: case 960:
      if (primeira) return ECFIF_NAO_SUPORTADO;
      // Each of these codes reads a single field: 900 offset 390, 930 offset 360, 960 offset 375.
      return soma_parciais(texto, {codigo == 900 ? 390 : codigo == 930 ? 360 : 375});
    default: return ECFIF_NAO_SUPORTADO;
  }
}

}  // namespace

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  log(LOG_ENTRADA, "le_info_modo(%d,%d)...", codigo, modo);
  // Without a buffer no read can succeed: answer at once rather than retry for ever.
  if (texto == nullptr) {
    log(LOG_RESULTADO, "le_info_modo(%d,%d).", codigo, modo);
    return ECFIF_ERRO_ARGUMENTO;
  }
  // Any other error, kSemCache included, is retried every 5 seconds with a notice shown, for as
  // long as it lasts.
  int r = le_uma_vez(texto, codigo, modo);
  // A vendor library or function that cannot be bound is answered too: no wait binds it.
  while (r != 0 && r != ECFIF_NAO_SUPORTADO && r != kNaoExiste && !fpcomum::falha_de_ligacao(r)) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo informacao");
    espera_segundos(kEsperaSegundos);
    r = le_uma_vez(texto, codigo, modo);
  }
  // The notice is cleared on every exit after a read, and the log shows whatever texto holds, even
  // after a failure.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  log(LOG_RESULTADO, "le_info_modo(%d,%d):[%s].", codigo, modo, texto);
  return r;
}

}  // extern "C"
