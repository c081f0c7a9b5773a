// The Ato COTEPE 17/04 records the driver builds from the printer's answers (E05, E06, E07, E08, E10, E11, E17 and
// E18): the work block that keeps each answer for the whole file, and the fields of each record per family.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "epson_internal.h"
#include "pvecfif.h"

namespace epson {

namespace {

// ---- Work block -------------------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct BlocoPrimeira {          // models 1 to 8
  // Bit set of the LIDO_* parts already stored in this block. Carrega sets a bit only after a
  // successful read, so each part is asked of the printer once for as long as the caller keeps the
  // block.
  uint8_t flags;
  char contadores[85];
  char usuario[3];
  uint8_t cabecalho[5];         // the record of detecta_modelo: columns and the four feature bytes
  char dados[109];              // printer data, positions 0 to 108
  // Twenty entries of kEntradaNaoFiscal (34) bytes, read by linhas_de_tabela. Guarda zeroes the
  // whole area first, so an answer shorter than 680 bytes leaves zeroed entries that count as
  // blank.
  char nao_fiscais[20 * 34];
  char livre1[34];
  // Twenty entries of kEntradaPagamento (44) bytes, filled and read the same way as nao_fiscais.
  char pagamentos[20 * 44];
  char livre2[44];
};

// The SCU layout keeps longer counters and the totals instead of the two tables, so the same
// buffer is read through one struct or the other, never both.
struct BlocoScu {               // models 9 and 10
  uint8_t flags;
  char contadores[209];
  char usuario[3];
  uint8_t cabecalho[5];
  char dados[109];
  char totais[221];
};
#pragma pack(pop)

// These offsets and sizes hold only with pack(1). Tamanho_do_bloco reports these sizes for the
// buffer, so a field change must keep the sum: 1+85+3+5+109+680+34+880+44 = 1841.
static_assert(offsetof(BlocoPrimeira, contadores) == 1 && offsetof(BlocoPrimeira, usuario) == 86 &&
                  offsetof(BlocoPrimeira, cabecalho) == 89 && offsetof(BlocoPrimeira, dados) == 94 &&
                  offsetof(BlocoPrimeira, nao_fiscais) == 203 && offsetof(BlocoPrimeira, pagamentos) == 917 &&
                  sizeof(BlocoPrimeira) == 1841,
              "work block of models 1-8");
// 1+209+3+5+109+221 = 548, the size tamanho_do_bloco gives for the SCU models.
static_assert(offsetof(BlocoScu, contadores) == 1 && offsetof(BlocoScu, usuario) == 210 &&
                  offsetof(BlocoScu, cabecalho) == 213 && offsetof(BlocoScu, dados) == 218 &&
                  offsetof(BlocoScu, totais) == 327 && sizeof(BlocoScu) == 548,
              "work block of the SCU models");

// Bits of the flags byte at b_[0], one per part that carrega can load.
enum : uint8_t {
  LIDO_CONTADORES = 0x01, LIDO_MODELO = 0x02, LIDO_TOTAIS = 0x10, LIDO_NAO_FISCAIS = 0x20, LIDO_PAGAMENTOS = 0x40
};

// Size of every answer buffer. Consulta and dados_scu zero it before the call and force its last
// byte to NUL afterwards.
constexpr int kResposta = 2048;
constexpr int kEntradaNaoFiscal = 34;
constexpr int kEntradaPagamento = 44;
// Rows asked of the printer for E17 and E18 on the SCU models.
constexpr int kLinhasScu = 30;
// Fixed dates and times the records carry, per family.
constexpr const char kDataPrimeira[] = "20091021";
constexpr const char kDataScu[] = "20141224";
constexpr const char kHoraFixa[] = "090807";
// The GT coding alphabets of models 1 to 8: one for the FBIII models (3, 5 and 8), one for the others.
constexpr const char kAlfabetoFbiii[] = "QUINTDOMWS";
// Each alphabet has exactly ten characters, the width e05 writes.
constexpr const char kAlfabetoOutros[] = "BRAZILTECH";

// A field of an answer held in an area of n bytes (not always NUL-ended): n characters from pos, fewer where the
// area or the text ends.
void trecho(char *saida, const char *area, int tamanho, int pos, int n) {
  // Stops at the area's end, at n characters or at a NUL, so saida needs n+1 bytes. For example,
  // area "ABC" followed by NULs, with pos 1 and n 5, gives "BC".
  int k = 0;
  for (int i = pos; i < tamanho && k < n && area[i] != '\0'; ++i) saida[k++] = area[i];
  saida[k] = '\0';
}

// Only leading spaces are skipped. The result points into the same string.
const char *sem_brancos(const char *t) {
  while (*t == ' ') ++t;
  return t;
}

// One answer into an area of the block: cut to its size, the rest zeroed.
void guarda(char *area, int tamanho, const char *resposta) {
  std::memset(area, 0, static_cast<size_t>(tamanho));
  // Strnlen bounded by tamanho cuts a longer answer. An answer that fills the area leaves no NUL,
  // which is why readers go through trecho.
  std::memcpy(area, resposta, strnlen(resposta, static_cast<size_t>(tamanho)));
}

// A query of one text answer, logged.
int consulta(const Funcao &f, char *resposta) {
  // Zeroing first keeps a short answer NUL-ended. The forced last byte stops an answer that fills
  // the buffer from running on.
  std::memset(resposta, 0, kResposta);
  const int r = chama(f, resposta);
  resposta[kResposta - 1] = '\0';
  log(LOG_CHAMADA, "%s(%s)=%d.", f.nome, resposta, r);
  return r;
}

// The SCU counterpart of consulta: query (grupo, indice), with the same zeroing and final NUL, but
// not logged.
int dados_scu(int grupo, int indice, char *resposta) {
  std::memset(resposta, 0, kResposta);
  const int r = obter_dados(grupo, indice, resposta);
  resposta[kResposta - 1] = '\0';
  return r;
}

// ---- The generation of one file ---------------------------------------------------------------------------

class Geracao {
 public:
  // scu_ is taken once from scu() and picks the block layout for this object's whole life.
  Geracao(uint8_t *bloco, const char *tipo, const char *arquivo)
      : b_(bloco), scu_(scu()), tipo_(tipo), arquivo_(arquivo) {}

  int e05();
  int e06();
  int e07();
  int e08();
  int e10();
  int e11();
  int e17();
  int e18();

 private:
  // Both views alias the same bytes. Each is valid only when the buffer was made with that
  // family's size, as ECFIF_atocotepe_gera ensures.
  BlocoPrimeira &p() const { return *reinterpret_cast<BlocoPrimeira *>(b_); }
  BlocoScu &s() const { return *reinterpret_cast<BlocoScu *>(b_); }
  // The data area sits at offset 94 or 218 depending on family. Both areas have 109 bytes, so
  // sizeof p().dados serves either.
  const char *dados() const { return scu_ ? s().dados : p().dados; }
  const char *data_fixa() const { return scu_ ? kDataScu : kDataPrimeira; }

  int carrega(uint8_t parte);
  int cabeca(fpcomum::RegistroAtoCotepe &reg);
  int cabeca_de_tabela(fpcomum::RegistroAtoCotepe &reg);
  int cnpj(char *saida);
  // Counters of models 1-8 by position, of the SCU models by field.
  void contador(char *saida, int posicao) const { trecho(saida, p().contadores, sizeof p().contadores, posicao, 6); }
  void campo(char *saida, const char *texto, int n, int largura) const {
    pega_dado_coletado(saida, texto, n, 0, 64, largura);
  }
  void campo_contador(char *saida, int n) const {
    // The 209-byte area may lack a NUL, so it is copied into a NUL-ended list before field n is
    // taken from it.
    char lista[sizeof s().contadores + 1];
    trecho(lista, s().contadores, sizeof s().contadores, 0, sizeof s().contadores);
    campo(saida, lista, n, 20);
  }
  uint32_t proxima_reducao() const;
  int linha_de_tabela(const char *nome, const char *valor);
  int linhas_de_tabela(const char *tabela, int tamanho, int entrada);

  uint8_t *b_;
  bool scu_;
  const char *tipo_;
  const char *arquivo_;
};

// Returns 0 at once when the part's bit is already set. On failure the bit stays clear, so the
// next call retries. LIDO_TOTAIS only fits the SCU layout, while LIDO_NAO_FISCAIS and
// LIDO_PAGAMENTOS only fit models 1 to 8. Any value not named in a case reads the payments table.
int Geracao::carrega(uint8_t parte) {
  if ((b_[0] & parte) != 0) return 0;
  char resposta[kResposta];
  int r = 0;
  switch (parte) {
    case LIDO_CONTADORES:
      if (scu_) {
        r = dados_scu(1, 0, resposta);
        if (r == 0) guarda(s().contadores, sizeof s().contadores, resposta);
      } else {
        std::memset(resposta, 0, sizeof resposta);
        r = le_contadores(resposta);
        resposta[kResposta - 1] = '\0';
        if (r == 0) guarda(p().contadores, sizeof p().contadores, resposta);
      }
      break;
    case LIDO_MODELO: {
      uint8_t *cabecalho = scu_ ? s().cabecalho : p().cabecalho;
      // Detecta_modelo fills the five-byte header. Only after it succeeds are the printer data and
      // the user number read.
      r = detecta_modelo(cabecalho);
      if (r == 0) {
        guarda(scu_ ? s().dados : p().dados, sizeof p().dados, dados_impressora());
        r = consulta(fn::NumeroUsuario, resposta);
      }
      // Only two bytes of usuario are written, the two that cabeca_de_tabela puts in its records.
      if (r == 0) guarda(scu_ ? s().usuario : p().usuario, 2, resposta);
      break;
    }
    case LIDO_TOTAIS:
      r = dados_scu(4, 0, resposta);
      if (r == 0) guarda(s().totais, sizeof s().totais, resposta);
      break;
    case LIDO_NAO_FISCAIS:
      r = consulta(fn::TabelaNaoFiscais, resposta);
      if (r == 0) guarda(p().nao_fiscais, sizeof p().nao_fiscais, resposta);
      break;
    default:
      r = consulta(fn::TabelaPagamentos, resposta);
      if (r == 0) guarda(p().pagamentos, sizeof p().pagamentos, resposta);
      break;
  }
  if (r == 0) b_[0] = static_cast<uint8_t>(b_[0] | parte);
  return r;
}

// Every record starts with the serial number (data 0 to 19), a blank, and the model name (data 60
// to 79) with its leading blanks removed.
int Geracao::cabeca(fpcomum::RegistroAtoCotepe &reg) {
  const int r = carrega(LIDO_MODELO);
  if (r != 0) return r;
  char serie[21], modelo_[21];
  trecho(serie, dados(), sizeof p().dados, 0, 20);
  trecho(modelo_, dados(), sizeof p().dados, 60, 20);
  reg.texto(serie, 20).texto(" ", 1).texto(sem_brancos(modelo_), 20);
  return 0;
}

// Takes the reduction counter from counter position 6 on models 1 to 8, or from field 7 on the SCU
// models. Callers must have loaded the counters first, as cabeca_de_tabela and e11 do.
uint32_t Geracao::proxima_reducao() const {
  char crz[24];
  if (scu_) {
    campo_contador(crz, 7);
  } else {
    contador(crz, 6);
  }
  return fpcomum::proxima_reducao(numero(crz));
}

// The head of each E17 and E18 line: the common head, then the two-digit user number and the
// six-digit next reduction.
int Geracao::cabeca_de_tabela(fpcomum::RegistroAtoCotepe &reg) {
  int r = cabeca(reg);
  if (r == 0) r = carrega(LIDO_CONTADORES);
  if (r != 0) return r;
  reg.numero(scu_ ? s().usuario : p().usuario, 2).numero(proxima_reducao(), 6);
  return 0;
}

// The answer comes from query (15, 8) on the SCU models. Saida receives what cnpj_do_registro
// writes, and callers write 14 characters of it.
int Geracao::cnpj(char *saida) {
  char resposta[kResposta];
  const int r = scu_ ? dados_scu(15, 8, resposta) : consulta(fn::DadosUsuario, resposta);
  if (r == 0) fpcomum::cnpj_do_registro(saida, resposta);
  return r;
}

int Geracao::e05() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char c[16], resposta[kResposta];
  int r = cabeca(reg);
  if (r == 0) r = cnpj(c);
  if (r != 0) return r;
  // Models 1 to 8 use a fixed alphabet chosen by fbiii(). The SCU models read theirs from query
  // (15, 18), and a failure there ends the record.
  const char *alfabeto = fbiii() ? kAlfabetoFbiii : kAlfabetoOutros;
  if (scu_) {
    r = dados_scu(15, 18, resposta);
    if (r != 0) return r;
    alfabeto = resposta;
  }
  return reg.texto(c, 14).texto(data_fixa(), 8).texto(kHoraFixa, 6).texto(alfabeto, 10).grava(arquivo_);
}

int Geracao::e06() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char c[16], resposta[kResposta];
  int r = cabeca(reg);
  if (r == 0) r = cnpj(c);
  if (r == 0) r = scu_ ? dados_scu(15, 11, resposta) : consulta(fn::SimboloMoeda, resposta);
  if (r != 0) return r;
  // The currency symbol comes from query (15, 11) or SimboloMoeda and is written as four
  // characters after leading blanks are removed.
  return reg.texto(c, 14).texto(data_fixa(), 8).texto(kHoraFixa, 6).texto(sem_brancos(resposta), 4).grava(arquivo_);
}

int Geracao::e07() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  const int r = cabeca(reg);
  if (r != 0) return r;
  char versao[11];
  // The data area ends at position 108, so this yields at most nine characters (positions 100 to
  // 108) even though ten are asked for.
  trecho(versao, dados(), sizeof p().dados, 100, 10);
  char v[kResposta], data[kResposta], hora[kResposta];
  std::memset(v, 0, sizeof v);
  std::memset(data, 0, sizeof data);
  std::memset(hora, 0, sizeof hora);
  // A failure of this call does not fail the record. It only makes the installation date fall back
  // to the fixed date.
  const int d = chama(fn::VersaoSwBasico, v, data, hora);
  log(LOG_CHAMADA, "EPSON_Obter_Versao_SWBasicoEX(%s,%s,%s)=%d.", v, data, hora, d);
  // DDMMYYYY written YYYYMMDD; the fixed date when the printer does not say.
  char instalacao[9];
  // For example, "05032015" becomes "20150305".
  if (d == 0 && strnlen(data, 8) == 8) {
    std::memcpy(instalacao, data + 4, 4);
    std::memcpy(instalacao + 4, data + 2, 2);
    std::memcpy(instalacao + 6, data, 2);
    instalacao[8] = '\0';
  } else {
    std::strcpy(instalacao, data_fixa());
  }
  return reg.texto(versao, 10).texto(instalacao, 8).grava(arquivo_);
}

int Geracao::e08() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char c[16];
  int r = cabeca(reg);
  if (r == 0) r = cnpj(c);
  if (r != 0) return r;
  char identificador[21];
  // The identifier is taken from data positions 20 to 39.
  trecho(identificador, dados(), sizeof p().dados, 20, 20);
  return reg.texto(c, 14).texto(sem_brancos(identificador), 20).grava(arquivo_);
}

int Geracao::e10() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char c[16], contador_[24];
  int r = cabeca(reg);
  if (r == 0) r = carrega(LIDO_CONTADORES);
  if (r == 0) r = cnpj(c);
  if (r != 0) return r;
  if (scu_) {
    // The counter comes from field 13 on the SCU models or from position 54 on the others.
    campo_contador(contador_, 13);
  } else {
    contador(contador_, 54);
  }
  // The counter is followed by an empty eight-character field, two fields of "000000" and the
  // 14-character CNPJ.
  return reg.numero(contador_, 6).texto("", 8).texto("000000", 6).texto("000000", 6).texto(c, 14).grava(arquivo_);
}

int Geracao::e11() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  int r = cabeca(reg);
  if (r == 0) r = carrega(LIDO_CONTADORES);
  // Only the SCU models need the stored totals, because the grand total of models 1 to 8 is asked
  // directly below.
  if (r == 0 && scu_) r = carrega(LIDO_TOTAIS);
  if (r != 0) return r;
  char gt[kResposta], relogio[kResposta];
  // The grand total and the clock (DDMMYYYYhhmmss) are read before anything is written: a failure of either
  // leaves no line.
  if (scu_) {
    char totais[sizeof s().totais + 1];
    trecho(totais, s().totais, sizeof s().totais, 0, sizeof s().totais);
    // The grand total is field 1 of the stored totals, read up to 20 characters wide.
    campo(gt, totais, 1, 20);
    r = dados_scu(9, 0, relogio);
  } else {
    r = consulta(fn::Gt, gt);
    if (r == 0) r = consulta(fn::HoraRelogio, relogio);
  }
  if (r != 0) return r;
  char c[10][24];
  if (scu_) {
    // One entry per record column. A value of -1 writes "000000". Columns 7 and 9 both take field
    // 17.
    static const int kCampos[10] = {7, 5, 1, 3, 9, -1, -1, 17, -1, 17};
    for (int i = 0; i < 10; ++i) {
      if (kCampos[i] < 0) {
        std::strcpy(c[i], "000000");
      } else {
        campo_contador(c[i], kCampos[i]);
      }
    }
  } else {
    // A value of -2 computes the next reduction. A value of -1 writes zeros. Any other value is a
    // six-character counter position.
    static const int kPosicoes[10] = {-2, 12, 0, 18, 42, -1, -1, 36, -1, 54};
    for (int i = 0; i < 10; ++i) {
      if (kPosicoes[i] == -2) {
        std::snprintf(c[i], sizeof c[i], "%u", proxima_reducao());
      } else if (kPosicoes[i] < 0) {
        std::strcpy(c[i], "000000");
      } else {
        contador(c[i], kPosicoes[i]);
      }
    }
  }
  for (auto &valor : c) reg.numero(valor, 6);
  char data[9] = "", hora[7] = "";
  // A clock answer other than 14 characters leaves the date and time empty. For example,
  // "05032015143000" gives date "20150305" and time "143000".
  if (strnlen(relogio, 14) == 14) {
    std::snprintf(data, sizeof data, "%.4s%.2s%.2s", relogio + 4, relogio + 2, relogio);
    std::snprintf(hora, sizeof hora, "%.6s", relogio + 8);
  }
  return reg.numero(gt, 18).texto(data, 8).texto(hora, 6).grava(arquivo_);
}

// Each table line is a full record with its own head. After the first line, cabeca_de_tabela only
// reuses the parts carrega already holds.
int Geracao::linha_de_tabela(const char *nome, const char *valor) {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  const int r = cabeca_de_tabela(reg);
  if (r != 0) return r;
  return reg.texto(nome, 15).numero(valor, 13).grava(arquivo_);
}

// The entries of a fixed-width table that name something (characters 2 and 3 not blank): name at 2 to 16, amount
// at 17 to 29.
int Geracao::linhas_de_tabela(const char *tabela, int tamanho, int entrada) {
  // The limit tamanho - i*entrada keeps each read inside the area. With entries of 34 bytes, entry
  // 3 starts at 102 and may read 578 bytes.
  for (int i = 0; i < 20; ++i) {
    char nome[16], valor[14];
    const char *e = tabela + i * entrada;
    const auto em_branco = [](char ch) { return ch == ' ' || ch == '\0'; };
    if (em_branco(e[2]) || em_branco(e[3])) continue;
    trecho(nome, e, tamanho - i * entrada, 2, 15);
    trecho(valor, e, tamanho - i * entrada, 17, 13);
    const int r = linha_de_tabela(nome, valor);
    if (r != 0) return r;
  }
  return 0;
}

// On models 1 to 8 the lines come from the stored table. On the SCU models each of the 30 rows
// takes its name from query (12, i+1) and its amount from query (3, i+1). The first failure ends
// the loop and is returned, and lines already written stay in the file.
int Geracao::e17() {
  if (!scu_) {
    const int r = carrega(LIDO_NAO_FISCAIS);
    return r != 0 ? r : linhas_de_tabela(p().nao_fiscais, sizeof p().nao_fiscais, kEntradaNaoFiscal);
  }
  char resposta[kResposta], nome[16], valor[14];
  for (int i = 0; i < kLinhasScu; ++i) {
    int r = dados_scu(12, i + 1, resposta);
    if (r != 0) return r;
    campo(nome, resposta, 1, 15);
    r = dados_scu(3, i + 1, resposta);
    if (r != 0) return r;
    campo(valor, resposta, 2, 13);
    r = linha_de_tabela(nome, valor);
    if (r != 0) return r;
  }
  return 0;
}

int Geracao::e18() {
  char resposta[kResposta], valor[24];
  // The lines of the payment methods end at a failing read, which does not decide the answer: the change does.
  if (!scu_) {
    // The result of linhas_de_tabela is ignored, so a failed payment line still lets the change
    // line be written.
    if (carrega(LIDO_PAGAMENTOS) == 0) linhas_de_tabela(p().pagamentos, sizeof p().pagamentos, kEntradaPagamento);
    const int r = consulta(fn::TotalTroco, resposta);
    if (r != 0) return r;
    return linha_de_tabela("TROCO", resposta);
  }
  // Any failing query or line ends the SCU loop. The change read from query (7, 21) then decides
  // the result.
  for (int i = 0; i < kLinhasScu; ++i) {
    char nome[16];
    if (dados_scu(14, i + 1, resposta) != 0) break;
    campo(nome, resposta, 1, 15);
    if (dados_scu(7, i + 1, resposta) != 0) break;
    campo(valor, resposta, 2, 13);
    if (linha_de_tabela(nome, valor) != 0) break;
  }
  const int r = dados_scu(7, 21, resposta);
  if (r != 0) return r;
  campo(valor, resposta, 1, 20);
  return linha_de_tabela("TROCO", valor);
}

// Gives 548 for the SCU models or 1841 for the others, and depends on the model being known
// already.
int32_t tamanho_do_bloco() { return scu() ? sizeof(BlocoScu) : sizeof(BlocoPrimeira); }

}  // namespace

}  // namespace epson

using namespace epson;

extern "C" {

// Returns 0 when the port fails or registro is null. Otherwise it returns the allocation's result.
// Numero is only logged.
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int numero) {
  log(LOG_RESULTADO, "atocotepe_inicia(%d).", numero);
  if (abre_porta() != 0 || registro == nullptr) return 0;
  return fpcomum::atocotepe_aloca(registro, tamanho_do_bloco());
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  struct Registro {
    const char *tipo;
    int (Geracao::*gera)();
  };
  static const Registro kRegistros[] = {{"E05", &Geracao::e05}, {"E06", &Geracao::e06}, {"E07", &Geracao::e07},
                                        {"E08", &Geracao::e08}, {"E10", &Geracao::e10}, {"E11", &Geracao::e11},
                                        {"E17", &Geracao::e17}, {"E18", &Geracao::e18}};
  // Null arguments return before the port is touched or the file removed.
  if (registro == nullptr || arquivo == nullptr) return ECFIF_NAO_SUPORTADO;
  int r = abre_porta();
  // The layout of the block is the family's: the model is known before the block is made or used, and a block made
  // before the model was known is made again for its family.
  if (r == 0 && modelo() == 0) r = detecta_modelo(nullptr);
  // A block whose size differs from the family's size is freed and made again. The loaded-part
  // bits are not carried over from the old block.
  if (r == 0 && registro->buffer != nullptr && registro->tamanho != tamanho_do_bloco()) {
    std::free(registro->buffer);
    registro->buffer = nullptr;
  }
  // Each step runs only after the previous one succeeded. A failing port, model detection or
  // allocation leaves r nonzero and ends in ECFIF_NAO_SUPORTADO.
  if (r == 0 && registro->buffer == nullptr) r = fpcomum::atocotepe_aloca(registro, tamanho_do_bloco());
  ::unlink(arquivo);
  log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", ou_null(tipo), arquivo, opcao);
  if (r != 0) return ECFIF_NAO_SUPORTADO;
  // Tipo must match one of the eight names exactly. A null or unknown tipo falls through to
  // ECFIF_NAO_SUPORTADO.
  for (const Registro &reg : kRegistros) {
    if (tipo == nullptr || std::strcmp(tipo, reg.tipo) != 0) continue;
    Geracao g(static_cast<uint8_t *>(registro->buffer), reg.tipo, arquivo);
    // Any nonzero result of a generator becomes ECFIF_NAO_SUPORTADO.
    return (g.*reg.gera)() == 0 ? 0 : ECFIF_NAO_SUPORTADO;
  }
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
