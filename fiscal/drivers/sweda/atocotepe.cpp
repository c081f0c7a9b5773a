// The Ato COTEPE 17/04 records the driver composes from the library's queries (E06, E07, E08, E10, E11, E17 and
// E18): the work area that keeps the texts read once for the whole file, the common head of every line and the
// fields of each record; and the field and number writers of the driver's interface.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "convecf.h"
#include "pvecfif.h"
#include "recortes.h"
#include "sweda_internal.h"

namespace sweda {

namespace {

// ---- Work area --------------------------------------------------------------------------------------------------

constexpr int kNaoFiscais = 30;
constexpr int kTamNaoFiscal = 34;
constexpr int kPagamentos = 16;
constexpr int kTamPagamento = 15;

#pragma pack(push, 1)
// Lives in registro->buffer from ECFIF_atocotepe_inicia to ECFIF_atocotepe_termina, so each group
// is read from the printer once per file and is reused by every later record. The 1-byte packing
// keeps the fixed offsets checked below.
struct AreaAto {
  uint8_t lidos;                               // LIDO_*
  char registro[56];                           // ECF_GeraRFD
  char gravacao_usuario[21];                   // DD/MM/YYYY HH:MM:SS
  char gravacao_software[21];
  char adicional[6];
  char substituicoes[5];
  char cnpj[21];
  char nao_fiscais[kNaoFiscais * kTamNaoFiscal];  // name at 0, amount at 19 of each group
  char pagamentos[kPagamentos * kTamPagamento];   // 14 digits a form
  char forma[17];                              // the payment-form name being written
};
#pragma pack(pop)

// 1391 + 17 = 1408; this size is what ECFIF_atocotepe_inicia and atocotepe_prepara are given for
// the buffer.
static_assert(offsetof(AreaAto, registro) == 1 && offsetof(AreaAto, gravacao_usuario) == 57 &&
                  offsetof(AreaAto, gravacao_software) == 78 && offsetof(AreaAto, adicional) == 99 &&
                  offsetof(AreaAto, substituicoes) == 105 && offsetof(AreaAto, cnpj) == 110 &&
                  offsetof(AreaAto, nao_fiscais) == 131 && offsetof(AreaAto, pagamentos) == 1151 &&
                  offsetof(AreaAto, forma) == 1391 && sizeof(AreaAto) == 1408,
              "Ato COTEPE work area");

// One bit per group that carrega reads; lidos holds the union of those already loaded.
enum : uint8_t { LIDO_REGISTRO = 0x01, LIDO_GRAVACAO = 0x02, LIDO_CONTRIBUINTE = 0x04, LIDO_NAO_FISCAIS = 0x10,
                 LIDO_PAGAMENTOS = 0x20 };

// Positions in the register text.
constexpr int kPosModelo = 4;
constexpr int kPosSerie = 24;
constexpr int kPosLetra = 44;
constexpr int kPosCrz = 45;

// The non-fiscal groups take 30 * 34 = 1020 characters, under the 1099 this buffer can hold.
constexpr int kResposta = 1100;   // the longest answer (the non-fiscal groups) with room to spare
constexpr int kNome = 15;
constexpr int kQuantia = 13;

using Consulta = int (*)(char *);

// A one-text query, logged as the library answered it, the answer cut to n characters.
int consulta(const char *nome, Consulta f, char *saida, int n) {
  char lido[kResposta];
  // Zero-filled and closed at its last byte, so the log and trecho see a terminated text however
  // the query fills it.
  std::memset(lido, 0, sizeof lido);
  const int v = f(lido);
  lido[sizeof lido - 1] = '\0';
  log(LOG_CONSULTA, "%s(%s)=%d(*).", nome, lido, v);
  const int r = mapeia(v);
  // Only a mapped result of 0 writes the output, so on failure saida keeps whatever it held.
  if (r == 0) trecho(saida, lido, 0, n);
  return r;
}

const char *sem_brancos(const char *t) {
  while (*t == ' ') ++t;
  return t;
}

class Geracao {
 public:
  Geracao(AreaAto *a, const char *tipo, const char *arquivo) : a_(*a), tipo_(tipo), arquivo_(arquivo) {}

  int e06();
  int e07();
  int e08();
  int e10();
  int e11();
  int e17();
  int e18();

 private:
  // Returns 0 at once when the group's bit is already set. The bit is set only on success, so a
  // failed group is asked again by the next record. An unknown group does nothing and is marked
  // read.
  int carrega(uint8_t grupo);
  // The port, the register text and the head of the line: type, serial number, letter and model.
  int inicio(fpcomum::RegistroAtoCotepe *reg);
  int contribuinte(fpcomum::RegistroAtoCotepe *reg);
  uint32_t proxima_z() const { return fpcomum::proxima_reducao(numero_em(a_.registro, kPosCrz, 4)); }
  // A line of a series: the user number, the next reduction, the name and the amount.
  int serie(const char *nome, const char *quantia);

  AreaAto &a_;
  const char *tipo_;
  const char *arquivo_;
};

int Geracao::carrega(uint8_t grupo) {
  if ((a_.lidos & grupo) != 0) return 0;
  int r = 0;
  switch (grupo) {
    case LIDO_REGISTRO:
      // Cut one short of the field so the last byte stays free for the terminator.
      r = consulta("ECF_GeraRFD", &ECF_GeraRFD, a_.registro, sizeof a_.registro - 1);
      break;
    case LIDO_GRAVACAO: {
      char usuario[64] = "", software[64] = "", adicional[64] = "";
      // Three texts in one call, each taken into a 64-byte buffer and then cut to fields of 20, 20
      // and 5 characters.
      const int v = ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional(usuario, software, adicional);
      log(LOG_CONSULTA, "ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional(%s,%s,%s)=%d(*).", usuario, software,
          adicional, v);
      r = mapeia(v);
      if (r == 0) {
        trecho(a_.gravacao_usuario, usuario, 0, sizeof a_.gravacao_usuario - 1);
        trecho(a_.gravacao_software, software, 0, sizeof a_.gravacao_software - 1);
        trecho(a_.adicional, adicional, 0, sizeof a_.adicional - 1);
      }
      break;
    }
    case LIDO_CONTRIBUINTE:
      r = consulta("ECF_NumeroSubstituicoesProprietario", &ECF_NumeroSubstituicoesProprietario, a_.substituicoes,
                   4);
      // The CNPJ is asked only if the substitution count came back.
      if (r == 0) r = consulta("ECF_CNPJMFD", &ECF_CNPJMFD, a_.cnpj, sizeof a_.cnpj - 1);
      break;
    case LIDO_NAO_FISCAIS:
      r = consulta("ECF_VerificaRecebimentoNaoFiscalMFD", &ECF_VerificaRecebimentoNaoFiscalMFD, a_.nao_fiscais,
                   sizeof a_.nao_fiscais - 1);
      break;
    case LIDO_PAGAMENTOS:
      r = consulta("ECF_RetornaTotalPagamentos", &ECF_RetornaTotalPagamentos, a_.pagamentos,
                   sizeof a_.pagamentos - 1);
      break;
    default: break;
  }
  if (r == 0) a_.lidos = static_cast<uint8_t>(a_.lidos | grupo);
  return r;
}

// Configures the port before any read. Then it writes the 20-character serial number from position
// 24, the letter at 44 and the model from position 4 with its leading blanks removed, in the order
// the line needs them.
int Geracao::inicio(fpcomum::RegistroAtoCotepe *reg) {
  int r = SWDCONLOCAL_configura_porta();
  if (r == 0) r = carrega(LIDO_REGISTRO);
  if (r != 0) return r;
  char t[24];
  trecho(t, a_.registro, kPosSerie, 20);
  reg->texto(t, 20);
  trecho(t, a_.registro, kPosLetra, 1);
  reg->texto(t, 1);
  trecho(t, a_.registro, kPosModelo, 20);
  reg->texto(sem_brancos(t), 20);
  return 0;
}

int Geracao::contribuinte(fpcomum::RegistroAtoCotepe *reg) {
  const int r = carrega(LIDO_CONTRIBUINTE);
  if (r != 0) return r;
  char cnpj[16];
  // The CNPJ is rebuilt from the library's text into 16 bytes, of which 14 columns are written.
  fpcomum::cnpj_do_registro(cnpj, a_.cnpj);
  reg->texto(cnpj, 14);
  return 0;
}

// Head, CNPJ, the user recording date in 14 columns and the currency symbol in 4. If any read
// fails, the record is dropped without calling grava.
int Geracao::e06() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta], dh[16];
  int r = inicio(&reg);
  if (r == 0) r = contribuinte(&reg);
  if (r == 0) r = carrega(LIDO_GRAVACAO);
  if (r == 0) r = consulta("ECF_SimboloMoeda", &ECF_SimboloMoeda, t, 20);
  if (r != 0) return r;
  data_de_gravacao(dh, a_.gravacao_usuario);
  reg.texto(dh, 14).texto(sem_brancos(t), 4);
  return reg.grava(arquivo_);
}

int Geracao::e07() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta], dh[16];
  int r = inicio(&reg);
  if (r == 0) r = carrega(LIDO_GRAVACAO);
  if (r == 0) r = consulta("ECF_VersaoFirmwareMFD", &ECF_VersaoFirmwareMFD, t, 6);
  if (r != 0) return r;
  char versao[16], par[3][4];
  // The six-character firmware version is split into pairs, so "010203" is written as "01.02.03"
  // in 10 columns.
  for (int i = 0; i < 3; ++i) trecho(par[i], t, 2 * i, 2);
  std::snprintf(versao, sizeof versao, "%s.%s.%s", par[0], par[1], par[2]);
  data_de_gravacao(dh, a_.gravacao_software);
  // Keeps only the first 8 characters of the software recording date.
  dh[8] = '\0';
  reg.texto(versao, 10).texto(dh, 8);
  return reg.grava(arquivo_);
}

int Geracao::e08() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta];
  int r = inicio(&reg);
  if (r == 0) r = contribuinte(&reg);
  // Reads up to 40 characters, then writes 20 after the leading blanks.
  if (r == 0) r = consulta("ECF_NumeroSerieMemoriaMFD", &ECF_NumeroSerieMemoriaMFD, t, 40);
  if (r != 0) return r;
  reg.texto(sem_brancos(t), 20);
  return reg.grava(arquivo_);
}

int Geracao::e10() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta];
  int r = inicio(&reg);
  if (r == 0) r = consulta("ECF_ContadorFitaDetalheMFD", &ECF_ContadorFitaDetalheMFD, t, 20);
  if (r != 0) return r;
  // Writes the tape counter, 8 blanks and two zero counters. The CNPJ follows these, so in E10 it
  // closes the line instead of following the head.
  reg.numero(t, 6).texto("", 8).texto("000000", 6).texto("000000", 6);
  r = contribuinte(&reg);
  return r != 0 ? r : reg.grava(arquivo_);
}

// Head, next reduction, the nine counters in table order, the grand total in 18 digits and the
// printer's date and time in 14. The first failing query ends the record unwritten.
int Geracao::e11() {
  struct Contador {
    const char *nome;
    Consulta consulta;
  };
  // nullptr: a field of zeros the printer does not keep.
  static const Contador kContadores[] = {
      {"ECF_NumeroIntervencoes", &ECF_NumeroIntervencoes},
      {"ECF_RetornaCOO", &ECF_RetornaCOO},
      {"ECF_NumeroOperacoesNaoFiscais", &ECF_NumeroOperacoesNaoFiscais},
      {"ECF_ContadorCupomFiscalMFD", &ECF_ContadorCupomFiscalMFD},
      {nullptr, nullptr},
      {nullptr, nullptr},
      {"ECF_ContadorRelatoriosGerenciaisMFD", &ECF_ContadorRelatoriosGerenciaisMFD},
      {nullptr, nullptr},
      {"ECF_ContadorFitaDetalheMFD", &ECF_ContadorFitaDetalheMFD}};
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta];
  int r = inicio(&reg);
  if (r != 0) return r;
  // The next reduction comes from the four CRZ digits at position 45 of the register text.
  reg.numero(proxima_z(), 6);
  for (const Contador &c : kContadores) {
    if (c.nome == nullptr) {
      reg.texto("000000", 6);
      continue;
    }
    r = consulta(c.nome, c.consulta, t, 20);
    if (r != 0) return r;
    reg.numero(t, 6);
  }
  r = consulta("ECF_GrandeTotal", &ECF_GrandeTotal, t, 20);
  if (r != 0) return r;
  reg.numero(t, 18);
  char data[64] = "", hora[64] = "";
  const int v = ECF_DataHoraImpressora(data, hora);
  log(LOG_CONSULTA, "ECF_DataHoraImpressora(%s,%s)=%d(*).", data, hora, v);
  r = mapeia(v);
  if (r != 0) return r;
  char dh[16], d[8], h[8];
  trecho(d, data, 0, 6);
  trecho(h, hora, 0, 6);
  // DDMMYY HHMMSS as 20YYMMDDHHMMSS.
  std::snprintf(dh, sizeof dh, "20%.2s%.2s%.2s%s", std::strlen(d) >= 6 ? d + 4 : "", std::strlen(d) >= 4 ? d + 2 : "",
                d, h);
  reg.texto(dh, 14);
  return reg.grava(arquivo_);
}

// Shared by E17 and E18: the 2-digit substitution count, the next reduction in 6, the name in 15
// and the amount in 13.
int Geracao::serie(const char *nome, const char *quantia) {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  int r = inicio(&reg);
  if (r == 0) r = carrega(LIDO_CONTRIBUINTE);
  if (r != 0) return r;
  reg.numero(a_.substituicoes, 2).numero(proxima_z(), 6).texto(nome, kNome).numero(quantia, kQuantia);
  return reg.grava(arquivo_);
}

int Geracao::e17() {
  int r = carrega(LIDO_NAO_FISCAIS);
  // Group 0 is skipped. Each group is 34 characters, with the name in the first 15 and the
  // 14-character amount at offset 19. The loop ends at the first failure.
  for (int i = 1; r == 0 && i < kNaoFiscais; ++i) {
    const int p = i * kTamNaoFiscal;
    char n[kNome + 1], q[16];
    trecho(n, a_.nao_fiscais, p, 2);
    // A group whose first two characters are missing or blank has no name and writes no line.
    if (std::strlen(n) < 2 || (n[0] == ' ' && n[1] == ' ')) continue;
    trecho(n, a_.nao_fiscais, p, kNome);
    trecho(q, a_.nao_fiscais, p + 19, 14);
    r = serie(n, q);
  }
  return r;
}

int Geracao::e18() {
  int r = carrega(LIDO_PAGAMENTOS);
  for (int i = 0; r == 0 && i < kPagamentos; ++i) {
    // Cleared before each read so the blank-or-empty test below sees only this form's name.
    std::memset(a_.forma, 0, sizeof a_.forma);
    r = ECFIF_le_forma_de_pagamento(i, a_.forma);
    if (r != 0) return r;
    // The first unnamed form ends the list; the change line is still written after it.
    if (a_.forma[0] == ' ' || a_.forma[0] == '\0') break;
    char q[16];
    // Form i's amount is the 14 digits at i * 15 in the total text.
    trecho(q, a_.pagamentos, i * kTamPagamento, 14);
    r = serie(a_.forma, q);
  }
  char t[kResposta];
  if (r == 0) r = consulta("ECF_RetornaTroco", &ECF_RetornaTroco, t, 20);
  // One TROCO line always closes E18 when everything before it succeeded.
  if (r == 0) r = serie("TROCO", t);
  return r;
}

}  // namespace

}  // namespace sweda

using namespace sweda;

extern "C" {

// Reserves a work area the size of AreaAto for the records that follow.
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int numero) {
  return fpcomum::atocotepe_inicia(driver, registro, numero, static_cast<int>(sizeof(AreaAto)));
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  static const fpcomum::GeradorAtoCotepe<Geracao> kRegistros[] = {
      {"E06", &Geracao::e06}, {"E07", &Geracao::e07}, {"E08", &Geracao::e08}, {"E10", &Geracao::e10},
      {"E11", &Geracao::e11}, {"E17", &Geracao::e17}, {"E18", &Geracao::e18}};
  // A missing record or file name, or a failed preparation, answers FALHA_NAO_SUPORTADO.
  if (registro == nullptr || arquivo == nullptr) return FALHA_NAO_SUPORTADO;
  if (fpcomum::atocotepe_prepara(driver, registro, sizeof(AreaAto), tipo, arquivo, opcao) != 0) {
    return FALHA_NAO_SUPORTADO;
  }
  // gera_atocotepe picks the generator for tipo, and each one gets a Geracao built over the same
  // buffer, so the read groups carry over.
  return fpcomum::gera_atocotepe(kRegistros, tipo, [&](const char *t) {
    return Geracao(static_cast<AreaAto *>(registro->buffer), t, arquivo);
  });
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver, registro); }

void SWDCONLOCAL_insere_campo(char **cursor, const char *texto, int flags, int largura, int grupo) {
  // A null cursor, or one that points at null, writes nothing.
  if (cursor == nullptr || *cursor == nullptr) return;
  fpcomum::formata_campo(cursor, texto, flags, largura, grupo);
}

void SWDCONLOCAL_insere_valor(char **cursor, const char *digitos, int largura, int n) {
  if (cursor == nullptr || *cursor == nullptr) return;
  fpcomum::formata_valor(cursor, digitos, largura, n);
}

}  // extern "C"
