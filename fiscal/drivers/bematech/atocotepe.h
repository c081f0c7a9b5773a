// The Ato COTEPE 17/04 generation as its two sources share it: the work buffer of each model group, the
// vendor queries with their slots, and the record writers.
#ifndef BEMATECH_ATOCOTEPE_H
#define BEMATECH_ATOCOTEPE_H

#include <cstddef>
#include <cstdint>

#include "bematech_internal.h"
#include "pvvalue.h"

namespace bema {
namespace atocotepe {

enum class Grupo : uint8_t { primeira = 1, mp4200 = 2, mfd = 3 };

// The group of the detected family; a family not yet detected counts with the MFD models.
Grupo grupo_detectado();

// Vendor slots of the queries the records make.
namespace slot {
constexpr int kCgcIe = 31;
constexpr int kCnpjMfd = 33;
constexpr int kContadorCupomFiscal = 43;
constexpr int kContadorCupomFiscalMfd = 44;
constexpr int kContadorFitaDetalheMfd = 45;
constexpr int kContadorRelatoriosGerenciaisMfd = 46;
constexpr int kGrandeTotal = 70;
constexpr int kMarcaModeloTipoMfd = 94;
constexpr int kNumeroIntervencoes = 106;
constexpr int kNumeroOperacoesNaoFiscais = 107;
constexpr int kNumeroOperacoesNaoFiscaisCv0909 = 108;
constexpr int kNumeroReducoes = 109;
constexpr int kNumeroSerie = 110;
constexpr int kNumeroSerieMfd = 111;
constexpr int kNumeroSerieCv0909 = 112;
constexpr int kNumeroSerieMemoriaMfd = 113;
constexpr int kNumeroSubstituicoesProprietario = 114;
constexpr int kSimboloMoeda = 137;
constexpr int kVerificaFormasPagamento = 158;
constexpr int kVerificaFormasPagamentoMfd = 159;
constexpr int kVerificaFormasPagamentoCv0909 = 160;
constexpr int kVerificaRecebimentoNaoFiscal = 162;
constexpr int kVerificaRecebimentoNaoFiscalMfd = 163;
constexpr int kVerificaRecebimentoNaoFiscalCv0909 = 164;
constexpr int kVerificaTotalizadoresNaoFiscaisCv0909 = 168;
}  // namespace slot

// Flags of the identification block; the top bits keep the group the buffer was laid out for.
enum : uint8_t { ID_CARREGADA = 0x01, NAO_FISCAIS_CARREGADOS = 0x02, FORMAS_CARREGADAS = 0x04 };
constexpr int kDeslocamentoGrupo = 6;

#pragma pack(push, 1)
struct Identificacao {
  uint8_t flags;
  char serie[21];
  char marca[16];
  char modelo[21];
  char tipo[8];
  char usuario[3];
  char proximo_z[7];
};

// Each answer region has one byte more than its entries fill, so that the vendor's terminating zero stays
// inside the buffer.
struct BufferPrimeira {
  Identificacao id;
  char nao_fiscais[50 * 44 + 1];
  char formas[52 * 58 + 1];
};

struct BufferMfd {
  Identificacao id;
  char nao_fiscais[1700];
  char formas[20 * 46 + 1];
  BIN8 troco;
};

struct BufferMp4200 {
  Identificacao id;
  char nomes_nao_fiscais[30 * 20 + 1];
  char lista_nao_fiscais[601];
  char formas[441];
  char nome_forma[17];
  int32_t n_formas;
  BIN8 troco;
};
#pragma pack(pop)

static_assert(sizeof(Identificacao) == 77, "identification block");
static_assert(offsetof(Identificacao, proximo_z) == 70, "identification block");
static_assert(sizeof(BufferPrimeira) == 5295, "first-generation buffer");
static_assert(sizeof(BufferMfd) == 2706, "MFD buffer");
static_assert(offsetof(BufferMfd, troco) == 2698, "MFD buffer");
static_assert(sizeof(BufferMp4200) == 1749, "MP-4200 buffer");
static_assert(offsetof(BufferMp4200, n_formas) == 1737, "MP-4200 buffer");

int32_t tamanho_do_buffer(Grupo g);

// The generation in progress: its buffer and the group the buffer was laid out for.
struct Geracao {
  uint8_t *buffer;
  Grupo grupo;
  const char *tipo;
  const char *arquivo;

  Identificacao &id() const { return *reinterpret_cast<Identificacao *>(buffer); }
  BufferPrimeira &primeira() const { return *reinterpret_cast<BufferPrimeira *>(buffer); }
  BufferMfd &mfd() const { return *reinterpret_cast<BufferMfd *>(buffer); }
  BufferMp4200 &mp4200() const { return *reinterpret_cast<BufferMp4200 *>(buffer); }
};

// One vendor query into resposta (at least kResposta bytes unless a region is given), logged with its answer
// and mapped result when registra is set: 0 or the failure code.
constexpr int kResposta = 128;
int consulta(int slot, const char *nome, char *resposta, bool registra = true);

// The identification step and the two table steps: 0 or the failing query's code.
int identifica(Geracao &g);
int carrega_nao_fiscais(Geracao &g);
int carrega_formas(Geracao &g);

// A record line being built (fixed-width fields, no separators).
class Linha {
 public:
  explicit Linha(const char *tipo);
  Linha &alfa(const char *texto, int largura);      // left-aligned, cut, blank-filled
  Linha &numero(const char *texto, int largura);    // right-aligned, "0"-filled, keeps the last characters
  Linha &comuns(const Identificacao &id);           // serial number, additional memory, model
  const char *texto() const { return texto_; }
  // Logs the line, ends it with a line feed and appends it to the file: 0, or 82 when it was not written whole.
  int grava(const char *arquivo);

 private:
  const char *tipo_;
  char texto_[256];
  char *cursor_;
};

// The record writers: 0 or a failure code.
int registro_e06(Geracao &g);
int registro_e07(Geracao &g);
int registro_e08(Geracao &g);
int registro_e10(Geracao &g);
int registro_e11(Geracao &g);
int registro_e17(Geracao &g);
int registro_e18(Geracao &g);

}  // namespace atocotepe
}  // namespace bema

#endif
