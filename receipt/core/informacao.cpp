// Commands that describe the emulated printer: the information block ('0'), the status ('5'), reads of the
// memory image and of the work area before it, and information queries ('P'), the clock ('R') and its
// validation ('c'), the sensors ('S') and the page check ('[').
#include <cstdio>
#include <cstring>

#include "construcao.h"
#include "dia.h"
#include "dispimp.h"
#include "documento.h"
#include "informacao.h"

namespace ktrcb {

namespace {

constexpr int kTamInformacao = 24;
constexpr int kMaxLeitura = 64;
constexpr int kTamTextoConsulta = 80;
constexpr int kLimiteLinhasPagina = 10;

// 'c': the largest step outside intervention mode, and the step that is never taken (35 days).
constexpr long kMaxAjuste = 150;
constexpr long kAjusteDistante = 1512001;

constexpr int kDiasDoMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The answer of an information query: the text with its NUL.
void responde_texto(const char *texto) { define_resposta(texto, static_cast<int>(std::strlen(texto)) + 1); }

int consulta(int codigo, int argumento) {
  char texto[kTamTextoConsulta] = {};
  switch (codigo) {
    case 100:
      std::snprintf(texto, sizeof texto, "%d", DISPIMP_suporta_codbar(argumento));
      break;
    case 200:
      jornal::identificacao(texto, sizeof texto);
      break;
    case 201:
      // The builds without a journal answer only the first two queries.
      if (sem_jornal()) return KTRCB_ARGUMENTO_INVALIDO;
      DISPIMP_texto_recursos(texto, sizeof texto);
      break;
    case 300:
      if (sem_jornal()) return KTRCB_ARGUMENTO_INVALIDO;
      jornal::identidade(texto, sizeof texto);
      break;
    default:
      return KTRCB_ARGUMENTO_INVALIDO;
  }
  texto[sizeof texto - 1] = '\0';
  responde_texto(texto);
  return KTRCB_OK;
}

bool data_hora_valida(const uint8_t *v) {
  const int dia = bcd_byte_para_int(v[0]);
  const int mes = bcd_byte_para_int(v[1]);
  const int ano = bcd_byte_para_int(v[3]);
  if (mes < 1 || mes > 12 || dia < 1) return false;
  const int dias = kDiasDoMes[mes - 1] + (mes == 2 && ano % 4 == 0 ? 1 : 0);
  return dia <= dias && bcd_byte_para_int(v[4]) < 24 && bcd_byte_para_int(v[5]) < 60 && bcd_byte_para_int(v[6]) < 60;
}

int valida_relogio(const char *t) {
  if (so_digitos(t, 14) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t v[7];  // DD MM CC YY hh mm ss
  texto_para_bcd(v, t, 7);
  if (!data_hora_valida(v)) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t novo[rel::kTamanho] = {};
  novo[rel::kSeculo] = v[2] == 0x20 ? (v[3] == 0 ? 0x20 : 0x21) : (v[3] == 0 ? 0x19 : 0x20);
  novo[rel::kAno] = v[3];
  novo[rel::kMes] = v[1];
  novo[rel::kDia] = v[0];
  novo[rel::kHora] = v[4];
  novo[rel::kMinuto] = v[5];
  novo[rel::kSegundo] = v[6];
  atualiza_relogio();
  const long diferenca = static_cast<long>(tempo_decorrido(novo)) - static_cast<long>(tempo_decorrido(im(img::kRelogio)));
  if (!em_intervencao() && (estado() != est::kRepouso || *im(img::kRelogioAlterado) != 0 ||
                            diferenca > kMaxAjuste || diferenca < -kMaxAjuste)) {
    return KTRCB_ESTADO_INVALIDO;
  }
  if (diferenca >= kAjusteDistante) return KTRCB_RELOGIO_DISTANTE;
  if (!existe_estado(arq::kIntervencao)) return KTRCB_SEM_INTERVENCAO;
  // The system clock stays as it is: the change is only noted for the day.
  *im(img::kRelogioAlterado) = 1;
  return KTRCB_OK;
}

}  // namespace

int cmd_informacao(Cursor &) {
  uint8_t b[kTamInformacao] = {};
  b[0] = 4;
  b[1] = 0;
  b[2] = static_cast<uint8_t>(DISPIMP_numero_variante());
  b[3] = static_cast<uint8_t>(colunas_uteis());
  b[4] = static_cast<uint8_t>(jornal::linhas_corte());
  b[5] = 1;
  b[6] = 45;
  // Bit 7: the expanded change line, which the 1.1.10 build lacks.
  b[7] = static_cast<uint8_t>((DISPIMP_tem_guilhotina() != 0 ? 0x01 : 0) | (ate(Construcao::k1_1_10) ? 0 : 0x80));
  const int recursos = DISPIMP_recursos();
  b[8] = static_cast<uint8_t>(recursos);
  b[9] = 1;
  b[10] = 3;
  b[11] = 0x10;
  b[12] = 0x00;
  b[13] = 5;
  b[14] = 2;
  b[15] = 20;
  b[16] = 20;
  b[17] = static_cast<uint8_t>(0x7D | (DISPIMP_tem_cheque() != 0 ? 0x80 : 0));
  b[18] = 1;
  b[19] = 0;
  if ((recursos & 0x02) != 0 && jornal::prepara_autenticacao(0, 0, 0, 0) == 0) {
    b[18] = static_cast<uint8_t>(nucleo.autent_linhas > 1 ? 2 : nucleo.autent_linhas);
    b[19] = static_cast<uint8_t>(nucleo.autent_colunas);
  }
  b[20] = 10;
  b[21] = 2;
  b[22] = static_cast<uint8_t>(jornal::leitor());
  b[23] = 7;
  jornal::nova_chave(im(img::kData));
  define_resposta(b, sizeof b);
  return KTRCB_OK;
}

int cmd_status(Cursor &) {
  const int r = verifica_impressora();
  if (r != 0) return r;
  return em_intervencao() ? KTRCB_INTERVENCAO : KTRCB_OK;
}

int cmd_memoria(Cursor &argumento) {
  int endereco = 0;
  if (!argumento.quatro_digitos(endereco)) return KTRCB_ARGUMENTO_INVALIDO;
  const char tipo = argumento.atual();
  if (tipo == 'A' || tipo == 'B') argumento.avanca();
  int n = 0;
  if (!argumento.dois_digitos(n)) return KTRCB_ARGUMENTO_INVALIDO;
  if (tipo == 'B') return consulta(endereco, n);
  if (n > kMaxLeitura) return KTRCB_ARGUMENTO_INVALIDO;
  // The work area and the image are one block: four digits and 64 bytes stay inside either.
  static_assert(9999 + kMaxLeitura <= img::kTamanho, "every read stays inside the image");
  define_resposta((tipo == 'A' ? nucleo.memoria : imagem()) + endereco, n);
  return KTRCB_OK;
}

int cmd_relogio(Cursor &) {
  atualiza_relogio();
  const uint8_t *r = im(img::kRelogio);
  uint8_t b[8];
  b[0] = r[rel::kDia];
  b[1] = r[rel::kMes];
  u64_para_bcd(&b[2], static_cast<uint64_t>(seculo_do_ano(r[rel::kSeculo], r[rel::kAno])), 1);
  b[3] = r[rel::kAno];
  b[4] = r[rel::kHora];
  b[5] = r[rel::kMinuto];
  b[6] = r[rel::kSegundo];
  b[7] = r[rel::kVerao];
  define_resposta(b, sizeof b);
  return KTRCB_OK;
}

int cmd_acerta_relogio(Cursor &argumento) {
  const int r = valida_relogio(argumento.resto());
  atualiza_relogio();
  return r;
}

int cmd_sensores(Cursor &) {
  const int v = jornal::status();
  const uint8_t b[4] = {static_cast<uint8_t>(v & 0x01), static_cast<uint8_t>((v >> 1) & 0x01),
                        static_cast<uint8_t>((v >> 5) & 0x01), static_cast<uint8_t>(em_intervencao() ? 1 : 0)};
  define_resposta(b, sizeof b);
  return KTRCB_OK;
}

int cmd_verifica_pagina(Cursor &argumento) {
  int n = 0;
  if (!argumento.dois_digitos(n)) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t &contador = *im(img::kLinhasPagina);
  if (n + contador <= kLimiteLinhasPagina) return KTRCB_OK;
  const int e = estado();
  if (e == est::kRepouso || e == est::kDiaAberto) return KTRCB_PAGINA_RECUSADA;
  if (e >= est::kVinculado && e <= est::kCancelamento) contador = 0;
  return KTRCB_OK;
}

}  // namespace ktrcb
