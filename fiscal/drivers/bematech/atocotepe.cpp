// The Ato COTEPE 17/04 generation: its three entry points, the work buffer with the printer data it caches,
// the identification and table steps and the writing of a record line.
#include "atocotepe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bema {
namespace atocotepe {

namespace {

// The work buffer could not be allocated.
constexpr int kSemMemoria = 42;

// Leading "0" characters dropped from the first n characters of the answer.
void sem_zeros_a_esquerda(char *saida, const char *resposta, int n, int maximo) {
  // Zeros are skipped only within the first n characters, and at most maximo characters are
  // copied, so saida needs maximo + 1 bytes. With n = 4: "0012" gives "12", and "0000" gives an
  // empty text.
  int i = 0;
  while (i < n && resposta[i] == '0') ++i;
  int k = 0;
  while (i < n && resposta[i] != '\0' && k < maximo) saida[k++] = resposta[i++];
  saida[k] = '\0';
}

// The answer is read up to its first 15 characters on the first generation and up to 20 on the
// others, into the 21-byte serial field.
int le_serie(Identificacao &id, Grupo g) {
  char r[kResposta];
  int e;
  if (g == Grupo::primeira) {
    e = consulta(slot::kNumeroSerie, "Bematech_FI_NumeroSerie", r);
  } else if (g == Grupo::mp4200) {
    e = consulta(slot::kNumeroSerieCv0909, "Bematech_FI_NumeroSerieCV0909", r);
  } else {
    e = consulta(slot::kNumeroSerieMfd, "Bematech_FI_NumeroSerieMFD", r);
  }
  if (e != 0) return e;
  sem_zeros_a_esquerda(id.serie, r, g == Grupo::primeira ? 15 : 20, 20);
  return 0;
}

// The first generation and the MP-4200 are named from familia() with no query. First generation:
// family 1 gives MP-20 FI, 3 gives MP-40 FI, any other gives 4679-3B4, and the brand is IBM only
// for 5. The MFD group asks the printer and cuts its answers to 15, 20 and 7 characters.
int le_marca_modelo_tipo(Identificacao &id, Grupo g) {
  if (g == Grupo::primeira) {
    const int32_t f = familia();
    std::strcpy(id.marca, f == 5 ? "IBM" : "BEMATECH");
    std::strcpy(id.modelo, f == 1 ? "MP-20 FI" : f == 3 ? "MP-40 FI" : "4679-3B4");
    std::strcpy(id.tipo, "ECF-IF");
    return 0;
  }
  if (g == Grupo::mp4200) {
    std::strcpy(id.marca, "BEMATECH");
    std::strcpy(id.modelo, familia() == 11 ? "MP-4200 TH FI II" : "MP-4200 TH FI");
    std::strcpy(id.tipo, "ECF-IF");
    return 0;
  }
  using FnTexto3 = int (*)(char *, char *, char *);
  FnTexto3 f;
  const char *nome = "Bematech_FI_MarcaModeloTipoImpressoraMFD";
  int e = pega_funcao(&f, slot::kMarcaModeloTipoMfd, nome);
  if (e != 0) return e;
  char marca[kResposta] = "", modelo[kResposta] = "", tipo[kResposta] = "";
  e = mapeia_resultado(f(marca, modelo, tipo), nome);
  log(LOG_STATUS, "%s(%s,%s,%s)=%d.", nome, marca, modelo, tipo, e);
  if (e != 0) return e;
  std::snprintf(id.marca, sizeof id.marca, "%.15s", marca);
  std::snprintf(id.modelo, sizeof id.modelo, "%.20s", modelo);
  std::snprintf(id.tipo, sizeof id.tipo, "%.7s", tipo);
  return 0;
}

int le_usuario(Identificacao &id) {
  char r[kResposta];
  const int e = consulta(slot::kNumeroSubstituicoesProprietario, "Bematech_FI_NumeroSubstituicoesProprietario", r);
  if (e != 0) return e;
  sem_zeros_a_esquerda(id.usuario, r, 4, 2);
  return 0;
}

// Up to the first four leading digits are read and one is added. For example, "0042" gives "43"
// and "9999" gives "10000".
int le_proximo_z(Identificacao &id) {
  char r[kResposta];
  const int e = consulta(slot::kNumeroReducoes, "Bematech_FI_NumeroReducoes", r);
  if (e != 0) return e;
  long n = 0;
  for (int i = 0; i < 4 && r[i] >= '0' && r[i] <= '9'; ++i) n = n * 10 + (r[i] - '0');
  n = (n + 1) % 1000000;
  char texto[24];
  std::snprintf(texto, sizeof texto, "%ld", n == 0 ? 1L : n);
  std::snprintf(id.proximo_z, sizeof id.proximo_z, "%.6s", texto);
  return 0;
}

// The group takes the top two bits of the flags byte (mfd, 3, becomes 0xC0), clear of the load
// flags 0x01 to 0x04.
uint8_t marca_de_grupo(Grupo g) { return static_cast<uint8_t>(static_cast<uint8_t>(g) << kDeslocamentoGrupo); }

Grupo grupo_do_buffer(const void *buffer) {
  return static_cast<Grupo>(static_cast<const uint8_t *>(buffer)[0] >> kDeslocamentoGrupo);
}

// Takes a cleared buffer laid out for the detected group into the record: 0 or 42.
int aloca(ECFIF_ATOCOTEPE *registro) {
  // calloc zeroes the buffer, so every load flag starts clear. On failure, tamanho is already set
  // but buffer is null.
  const Grupo g = grupo_detectado();
  registro->tamanho = tamanho_do_buffer(g);
  void *b = std::calloc(1, static_cast<size_t>(registro->tamanho));
  registro->buffer = b;
  if (b == nullptr) return kSemMemoria;
  static_cast<uint8_t *>(b)[0] = marca_de_grupo(g);
  return 0;
}

using Escritor = int (*)(Geracao &);

struct Tipo {
  const char *tipo;
  Escritor primeira, mp4200, mfd;  // null: not produced for the group
};

constexpr Tipo kTipos[] = {
    {"E06", registro_e06, registro_e06, registro_e06}, {"E07", registro_e07, registro_e07, registro_e07},
    {"E08", nullptr, nullptr, registro_e08},           {"E10", nullptr, registro_e10, registro_e10},
    {"E11", registro_e11, registro_e11, registro_e11}, {"E17", registro_e17, registro_e17, registro_e17},
    {"E18", registro_e18, registro_e18, registro_e18},
};

// Null means either an unknown type or a type not produced for the group: E08 exists only for MFD,
// and E10 is absent on the first generation.
Escritor escritor(const char *tipo, Grupo g) {
  for (const Tipo &t : kTipos) {
    if (std::strcmp(t.tipo, tipo) == 0) return g == Grupo::primeira ? t.primeira : g == Grupo::mp4200 ? t.mp4200 : t.mfd;
  }
  return nullptr;
}

}  // namespace

// The first-generation test comes before the MP-4200 one; anything else falls to MFD.
Grupo grupo_detectado() { return primeira_geracao() ? Grupo::primeira : mp4200() ? Grupo::mp4200 : Grupo::mfd; }

int32_t tamanho_do_buffer(Grupo g) {
  return g == Grupo::primeira ? static_cast<int32_t>(sizeof(BufferPrimeira))
         : g == Grupo::mp4200 ? static_cast<int32_t>(sizeof(BufferMp4200))
                              : static_cast<int32_t>(sizeof(BufferMfd));
}

int consulta(int s, const char *nome, char *resposta, bool registra) {
  FnTexto f;
  int e = pega_funcao(&f, s, nome);
  if (e != 0) return e;
  // The answer is emptied first, so a vendor function that writes nothing leaves an empty text
  // rather than stale bytes.
  resposta[0] = '\0';
  e = mapeia_resultado(f(resposta), nome);
  if (registra) log(LOG_STATUS, "%s(%s)=%d.", nome, resposta, e);
  return e;
}

// The identification is cached in the buffer. The four reads stop at the first failure, and the
// flag is set only when all four succeed, so a failure makes the next record query everything
// again.
int identifica(Geracao &g) {
  Identificacao &id = g.id();
  if ((id.flags & ID_CARREGADA) != 0) return 0;
  int e = le_serie(id, g.grupo);
  if (e == 0) e = le_marca_modelo_tipo(id, g.grupo);
  if (e == 0) e = le_usuario(id);
  if (e == 0) e = le_proximo_z(id);
  if (e == 0) id.flags |= ID_CARREGADA;
  return e;
}

// On the MP-4200 both queries must succeed before the flag is set; a failure makes the next record
// repeat both.
int carrega_nao_fiscais(Geracao &g) {
  Identificacao &id = g.id();
  if ((id.flags & NAO_FISCAIS_CARREGADOS) != 0) return 0;
  int e;
  if (g.grupo == Grupo::primeira) {
    e = consulta(slot::kVerificaRecebimentoNaoFiscal, "Bematech_FI_VerificaRecebimentoNaoFiscal",
                 g.primeira().nao_fiscais, false);
  } else if (g.grupo == Grupo::mfd) {
    e = consulta(slot::kVerificaRecebimentoNaoFiscalMfd, "Bematech_FI_VerificaRecebimentoNaoFiscalMFD",
                 g.mfd().nao_fiscais, false);
  } else {
    e = consulta(slot::kVerificaTotalizadoresNaoFiscaisCv0909, "Bematech_FI_VerificaTotalizadoresNaoFiscaisCV0909",
                 g.mp4200().nomes_nao_fiscais, false);
    if (e == 0) {
      e = consulta(slot::kVerificaRecebimentoNaoFiscalCv0909, "Bematech_FI_VerificaRecebimentoNaoFiscalCV0909",
                   g.mp4200().lista_nao_fiscais, false);
    }
  }
  if (e == 0) id.flags |= NAO_FISCAIS_CARREGADOS;
  return e;
}

int carrega_formas(Geracao &g) {
  Identificacao &id = g.id();
  if ((id.flags & FORMAS_CARREGADAS) != 0) return 0;
  int e;
  if (g.grupo == Grupo::primeira) {
    e = consulta(slot::kVerificaFormasPagamento, "Bematech_FI_VerificaFormasPagamento", g.primeira().formas, false);
  } else if (g.grupo == Grupo::mfd) {
    e = consulta(slot::kVerificaFormasPagamentoMfd, "Bematech_FI_VerificaFormasPagamentoMFD", g.mfd().formas, false);
  } else {
    BufferMp4200 &b = g.mp4200();
    // The count is cleared first, so a failing query leaves zero entries rather than the previous
    // count.
    b.n_formas = 0;
    e = consulta(slot::kVerificaFormasPagamentoCv0909, "Bematech_FI_VerificaFormasPagamentoCV0909", b.formas, false);
    // Entries are 21 characters apiece: a 62-character answer gives 62 / 21 + 1 = 3, and an empty
    // one gives 1.
    if (e == 0) b.n_formas = static_cast<int32_t>(std::strlen(b.formas) / 21 + 1);
  }
  if (e == 0) id.flags |= FORMAS_CARREGADAS;
  return e;
}

// The type fills the first three characters; each field call moves cursor_ past what it wrote.
Linha::Linha(const char *tipo) : tipo_(tipo), cursor_(texto_) {
  texto_[0] = '\0';
  alfa(tipo, 3);
}

Linha &Linha::alfa(const char *texto, int largura) {
  fpcomum::formata_campo(&cursor_, texto, fpcomum::CAMPO_COMPLETO, largura, 0);
  return *this;
}

Linha &Linha::numero(const char *texto, int largura) {
  fpcomum::formata_campo(&cursor_, texto, fpcomum::CAMPO_ZEROS | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO,
                         largura, 0);
  return *this;
}

Linha &Linha::comuns(const Identificacao &id) { return alfa(id.serie, 20).alfa(" ", 1).alfa(id.modelo, 20); }

int Linha::grava(const char *arquivo) {
  // The log shows the line before the line feed is added.
  log(LOG_RESULTADO, "atocotepe(%s)[%s]", tipo_, texto_);
  cursor_[0] = '\n';
  cursor_[1] = '\0';
  // n counts the text and the line feed but not the terminator.
  const size_t n = static_cast<size_t>(cursor_ + 1 - texto_);
  FILE *f = std::fopen(arquivo, "ab");
  if (f == nullptr) {
    log(LOG_RESULTADO, "gr(%s,%db):errno=%d.", arquivo, static_cast<int>(n), errno);
    return 82;
  }
  const bool inteira = std::fwrite(texto_, 1, n, f) == n;
  // errno is saved before fclose can change it: a short write logs the write's errno, and
  // otherwise the close's errno is logged.
  const int erro = errno;
  const bool fechou = std::fclose(f) == 0;
  if (!inteira || !fechou) {
    log(LOG_RESULTADO, "gr(%s,%db):errno=%d.", arquivo, static_cast<int>(n), inteira ? errno : erro);
    return 82;
  }
  return 0;
}

}  // namespace atocotepe
}  // namespace bema

using namespace bema;
using namespace bema::atocotepe;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) {
  log(LOG_RESULTADO, "atocotepe_inicia(%d).", opcao);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  // When the port does not open, the result is 0 with no buffer; gera allocates later, once the
  // port opens.
  if (abre_porta() != 0) return 0;
  return aloca(registro);
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) {
    log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", fpcomum::ou_null(tipo), fpcomum::ou_null(arquivo), opcao);
    return ECFIF_NAO_SUPORTADO;
  }
  // aloca's result is not checked here; a failed allocation shows up as the null buffer tested
  // below.
  if (abre_porta() == 0 && registro->buffer == nullptr) aloca(registro);
  // The target file is removed before writing, because lines are appended and a previous run's
  // lines would otherwise remain.
  std::remove(arquivo);
  log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", tipo, arquivo, opcao);
  if (registro->buffer == nullptr) return ECFIF_NAO_SUPORTADO;
  // A buffer laid out for another model group (the printer changed under the generation) is not read.
  const Grupo g = grupo_do_buffer(registro->buffer);
  if (g != grupo_detectado()) return ECFIF_NAO_SUPORTADO;
  const Escritor e = escritor(tipo, g);
  if (e == nullptr) return ECFIF_NAO_SUPORTADO;
  Geracao geracao{static_cast<uint8_t *>(registro->buffer), g, tipo, arquivo};
  if (e(geracao) != 0) {
    // A record that failed after some of its lines were written leaves no partial file behind.
    std::remove(arquivo);
    return ECFIF_NAO_SUPORTADO;
  }
  return 0;
}

}  // extern "C"
