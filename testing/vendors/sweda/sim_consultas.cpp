// The simulated library's queries and settings: the status of the last command and the status word, the model and
// the firmware, counters, totals and identity texts in their fixed layouts, the tables, the clock, and the settings
// of payment forms, rounding, summer time and units.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convecf.h"
#include "swedasim.h"

using swedasim::Chamada;
using swedasim::estado;

namespace {

// A query with no fault pending: answered (1) by preenche while the port is open, 0 (no answer) otherwise.
template <typename F>
int consulta(Chamada &c, F preenche) {
  // preenche runs only after both checks pass, so after a pending fault or with the port closed
  // the caller's output buffers are left exactly as they were.
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  preenche();
  return c.fim(swedasim::kAceito);
}

// Writes the text with its terminating NUL, so the destination must hold size()+1 bytes. A null
// destination is skipped, so a caller may pass nullptr for an output it does not want.
void copia(char *destino, const std::string &texto) {
  if (destino != nullptr) std::memcpy(destino, texto.c_str(), texto.size() + 1);
}

// Negative values print as 0. The result is padded with leading zeros to largura digits, and when
// there are more digits only the rightmost largura are kept. Example: zeros(42, 4) gives "0042",
// and zeros(1234567, 6) prints "1234567" and keeps "234567".
std::string zeros(int64_t valor, int largura) {
  char texto[40];
  std::snprintf(texto, sizeof texto, "%0*" PRId64, largura, valor < 0 ? 0 : valor);
  return std::string(texto).substr(std::strlen(texto) > static_cast<size_t>(largura) ? std::strlen(texto) - largura : 0);
}

// A null text counts as empty. Shorter texts are padded with spaces and longer ones are cut, so
// the result is always exactly largura characters: preenchido("ABC", 5) gives "ABC  ".
std::string preenchido(const char *texto, int largura) {
  std::string s = texto != nullptr ? texto : "";
  s.resize(static_cast<size_t>(largura), ' ');
  return s;
}

// Once z_feita is set the day counts as closed whatever else is stored. Otherwise it is open when
// the dia_aberto flag is set or data_movimento differs from "000000".
bool dia_aberto() {
  const SWEDASIM_ESTADO &e = estado();
  return e.z_feita == 0 && (e.dia_aberto != 0 || std::strcmp(e.data_movimento, "000000") != 0);
}

// A non-empty stored palavra_status is returned as it is. Otherwise twelve hex digits are built,
// one per d entry, and only digits 0, 1, 3 and 5 can be nonzero. Each entry stays at or below 0xF,
// so the table index is in range. Example: gaveta set and papel at SIMECF_PAPEL_FIM give d[0] =
// 0x8|0x1 = 9, so the word starts with '9'.
std::string palavra_status() {
  const SWEDASIM_ESTADO &e = estado();
  if (e.palavra_status[0] != '\0') return e.palavra_status;
  int d[12] = {};
  d[0] = (e.gaveta != 0 ? 0x8 : 0) | (e.tampa_aberta != 0 ? 0x4 : 0) | (e.papel == SIMECF_PAPEL_POUCO ? 0x2 : 0) |
         (e.papel == SIMECF_PAPEL_FIM ? 0x1 : 0);
  d[1] = (e.leituras.flags_extras & SIMECF_FLAG_MEMORIA_CHEIA) != 0 ? 0x2 : 0;
  d[3] = (e.documento == SIMECF_DOC_CUPOM ? 0x4 : 0) | (e.documento == SIMECF_DOC_RELATORIO ? 0x8 : 0);
  d[5] = (dia_aberto() ? 0x4 : 0) | (e.z_feita != 0 ? 0x2 : 0);
  std::string s;
  for (int v : d) s += "0123456789ABCDEF"[v];
  return s;
}

// A stored estendido of zero or more overrides the computed value; a negative one means compute.
// The computed value sets 0x1 for a CNF, 0x2 for a vinculado, and 0x8 once a cupom has reached the
// payment phase.
int status_estendido() {
  const SWEDASIM_ESTADO &e = estado();
  if (e.estendido >= 0) return e.estendido;
  return (e.documento == SIMECF_DOC_CNF ? 0x1 : 0) | (e.documento == SIMECF_DOC_VINCULADO ? 0x2 : 0) |
         (e.documento == SIMECF_DOC_CUPOM && e.fase >= SIMECF_FASE_PAGAMENTO ? 0x8 : 0);
}

// DD/MM/YYYY HH:MM:SS of a recording.
constexpr const char *kGravacaoUsuario = "15/03/2024 10:20:30";
// Both recording times are constants, so every recording-time query returns the same two texts.
constexpr const char *kGravacaoSoftware = "02/01/2023 08:09:10";

// Places text at position p of a fixed-layout answer.
void poe(std::string &s, size_t p, const std::string &texto) { s.replace(p, texto.size(), texto); }

}  // namespace

extern "C" {

// This query does not use consulta because its answer is the model number itself rather than
// kAceito. A closed port still answers 0.
int ECF_VerificaModeloEcf(void) {
  Chamada c("ECF_VerificaModeloEcf");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  return c.fim(estado().numero_modelo);
}

int ECF_RetornoImpressoraMFD(int *ack, int *st1, int *st2, int *st3) {
  Chamada c("ECF_RetornoImpressoraMFD");
  // Called once for each of the four output pointers, matching the other queries, which mark one
  // output per pointer parameter.
  c.saida_marcada().saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  const SWEDASIM_ESTADO &e = estado();
  // This query does not check for an open port. When consome_sem_resposta reports true, all four
  // outputs are zeroed and 0 is returned instead of the stored values.
  if (simnucleo::consome_sem_resposta()) {
    *ack = *st1 = *st2 = *st3 = 0;
    return c.fim(0);
  }
  *ack = e.ack;
  *st1 = e.st1;
  *st2 = e.st2;
  *st3 = e.st3;
  return c.fim(swedasim::kAceito);
}

int ECF_PalavraStatus(char *palavra) {
  Chamada c("ECF_PalavraStatus");
  c.saida_marcada();
  // The palavra buffer must hold 13 bytes: twelve hex digits and a NUL.
  return consulta(c, [&] { copia(palavra, palavra_status()); });
}

int ECF_StatusEstendidoMFD(int *estendido) {
  Chamada c("ECF_StatusEstendidoMFD");
  c.saida_marcada();
  return consulta(c, [&] { *estendido = status_estendido(); });
}

int ECF_TipoUltimoDocumento(char *tipo) {
  Chamada c("ECF_TipoUltimoDocumento");
  c.saida_marcada();
  // Exactly the first three characters of ultimo_documento are taken, so tipo needs four bytes.
  return consulta(c, [&] { copia(tipo, std::string(estado().ultimo_documento, 3)); });
}

int ECF_FlagsFiscais(int *flags) {
  Chamada c("ECF_FlagsFiscais");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    *flags = (e.documento == SIMECF_DOC_CUPOM ? 0x01 : 0) | (e.z_feita != 0 ? 0x08 : 0) | e.flags_fiscais;
  });
}

int ECF_FlagsFiscais3MFD(int *flags) {
  Chamada c("ECF_FlagsFiscais3MFD");
  c.saida_marcada();
  // Only bit 0x10 can ever be reported, and only when SIMECF_FLAG3_DESCONTO_ISS is set in flags3.
  return consulta(c, [&] { *flags = (estado().leituras.flags3 & SIMECF_FLAG3_DESCONTO_ISS) != 0 ? 0x10 : 0; });
}

int ECF_VerificaDiaAberto(char *texto) {
  Chamada c("ECF_VerificaDiaAberto");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, dia_aberto() ? "1" : "0"); });
}

int ECF_VerificaZPendente(char *texto) {
  Chamada c("ECF_VerificaZPendente");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, estado().z_pendente != 0 ? "1" : "0"); });
}

int ECF_ProgramaOperador(const char *operador) {
  Chamada c("ECF_ProgramaOperador");
  c.texto(operador);
  // The operator name is only recorded through c.texto; the state is not changed, and the answer
  // follows consulta's rules.
  return consulta(c, [] {});
}

int ECF_VersaoFirmwareMFD(char *versao) {
  Chamada c("ECF_VersaoFirmwareMFD");
  c.saida_marcada();
  // Only the first six characters of the firmware text are returned; a shorter text is returned
  // whole.
  return consulta(c, [&] { copia(versao, std::string(estado().firmware).substr(0, 6)); });
}

int ECF_COO(char *inicial, char *atual) {
  Chamada c("ECF_COO");
  c.saida_marcada().saida_marcada();
  // Both counters come out as six digits, so each buffer needs seven bytes.
  return consulta(c, [&] {
    copia(inicial, zeros(estado().leituras.coo_inicial, 6));
    copia(atual, zeros(estado().coo, 6));
  });
}

int ECF_RetornaCOO(char *atual) {
  Chamada c("ECF_RetornaCOO");
  c.saida_marcada();
  return consulta(c, [&] { copia(atual, zeros(estado().coo, 6)); });
}

int ECF_UltimoItemVendido(char *item) {
  Chamada c("ECF_UltimoItemVendido");
  c.saida_marcada();
  // n_itens is shown in four digits; above 9999 only the last four digits remain.
  return consulta(c, [&] { copia(item, zeros(estado().n_itens, 4)); });
}

int ECF_SubTotal(char *subtotal) {
  Chamada c("ECF_SubTotal");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    // The value is net of the subtotal discount and surcharge, and a negative result shows as
    // zeros. Example: subtotal 1000, discount 200 and surcharge 50 give "00000000000850".
    copia(subtotal, zeros(e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal, 14));
  });
}

int ECF_GrandeTotal(char *total) {
  Chamada c("ECF_GrandeTotal");
  c.saida_marcada();
  return consulta(c, [&] { copia(total, zeros(estado().grande_total, 18)); });
}

int ECF_VendaBruta(char *venda) {
  Chamada c("ECF_VendaBruta");
  c.saida_marcada();
  return consulta(c, [&] { copia(venda, zeros(estado().venda_bruta, 18)); });
}

int ECF_NumeroCaixa(char *caixa) {
  Chamada c("ECF_NumeroCaixa");
  c.saida_marcada();
  // numero_caixa is copied as stored, with no padding; data_movimento below is handled the same
  // way.
  return consulta(c, [&] { copia(caixa, estado().numero_caixa); });
}

int ECF_DataMovimento(char *data) {
  Chamada c("ECF_DataMovimento");
  c.saida_marcada();
  return consulta(c, [&] { copia(data, estado().data_movimento); });
}

int ECF_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo) {
  Chamada c("ECF_MarcaModeloTipoImpressoraMFD");
  c.saida_marcada().saida_marcada().saida_marcada();
  // Each of the three texts is padded or cut to 20 characters, so each buffer needs 21 bytes.
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    copia(marca, preenchido(e.documentos.marca, 20));
    copia(modelo, preenchido(e.modelo, 20));
    copia(tipo, preenchido(e.documentos.tipo, 20));
  });
}

int ECF_NumeroSubstituicoesProprietario(char *texto) {
  Chamada c("ECF_NumeroSubstituicoesProprietario");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().leituras.substituicoes, 4)); });
}

int ECF_NumeroReducoes(char *texto) {
  Chamada c("ECF_NumeroReducoes");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().crz, 4)); });
}

int ECF_ReducoesRestantesMFD(char *texto) {
  Chamada c("ECF_ReducoesRestantesMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().reducoes_restantes, 4)); });
}

int ECF_NumeroSerieMFD(char *serie) {
  Chamada c("ECF_NumeroSerieMFD");
  c.saida_marcada();
  // The serial is padded or cut to 20 characters, in the same layout as the brand and model texts.
  return consulta(c, [&] { copia(serie, preenchido(estado().numero_serie, 20)); });
}

int ECF_NumeroIntervencoes(char *texto) {
  Chamada c("ECF_NumeroIntervencoes");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().cro, 4)); });
}

int ECF_NumeroCuponsCancelados(char *texto) {
  Chamada c("ECF_NumeroCuponsCancelados");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().venda.cupons_cancelados, 4)); });
}

int ECF_ContadorCupomFiscalMFD(char *texto) {
  Chamada c("ECF_ContadorCupomFiscalMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().ccf, 6)); });
}

int ECF_NumeroOperacoesNaoFiscais(char *texto) {
  Chamada c("ECF_NumeroOperacoesNaoFiscais");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().gnf, 6)); });
}

int ECF_ContadorRelatoriosGerenciaisMFD(char *texto) {
  Chamada c("ECF_ContadorRelatoriosGerenciaisMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().grg, 6)); });
}

int ECF_ContadorComprovantesCreditoMFD(char *texto) {
  Chamada c("ECF_ContadorComprovantesCreditoMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().cdc, 4)); });
}

int ECF_CNPJMFD(char *cnpj) {
  Chamada c("ECF_CNPJMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(cnpj, preenchido(estado().leituras.cnpj, 20)); });
}

int ECF_InscricaoEstadualMFD(char *ie) {
  Chamada c("ECF_InscricaoEstadualMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(ie, preenchido(estado().leituras.ie, 20)); });
}

int ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional(char *usuario, char *software, char *adicional) {
  Chamada c("ECF_DataHoraGravacaoUsuarioSWBasicoMFAdicional");
  c.saida_marcada().saida_marcada().saida_marcada();
  return consulta(c, [&] {
    copia(usuario, kGravacaoUsuario);
    copia(software, kGravacaoSoftware);
    // adicional receives the single letra_mf character plus a NUL.
    copia(adicional, std::string(1, estado().letra_mf));
  });
}

int ECF_TamanhoTotalMFD(char *texto) {
  Chamada c("ECF_TamanhoTotalMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().mfd_total, 10)); });
}

int ECF_TotalLivreMFD(char *texto) {
  Chamada c("ECF_TotalLivreMFD");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, zeros(estado().mfd_livre, 10)); });
}

int ECF_GeraRFD(char *texto) {
  Chamada c("ECF_GeraRFD");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    // A non-empty rfd_extra replaces the whole answer. Otherwise the answer is 55 characters:
    // "RFD" with data and hora in a 24-character field, the serial in 20, the letter, crz in 4
    // digits and coo in 6.
    if (e.rfd_extra[0] != '\0') {
      copia(texto, e.rfd_extra);
      return;
    }
    // If data and hora together exceed 21 characters, the end of hora is cut off at the
    // 24-character limit.
    std::string s = preenchido((std::string("RFD") + e.data + e.hora).c_str(), 24);
    s += preenchido(e.numero_serie, 20);
    s += e.letra_mf;
    s += zeros(e.crz, 4);
    s += zeros(e.coo, 6);
    copia(texto, s);
  });
}

int ECF_VerificaTotalizadoresParciaisMFD(char *texto) {
  Chamada c("ECF_VerificaTotalizadoresParciaisMFD");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    const SIMECF_LEITURAS &l = e.leituras;
    // 889 zero characters, so any position left unset reads '0'. Up to 16 rate totals fill
    // 14-character slots from 0 to 223; rate 2, for example, sits at 28–41. The later fields start
    // every 15 characters, so the character between each pair stays '0'.
    std::string s(889, '0');
    for (int i = 0; i < 16 && i < e.n_aliquotas; ++i) poe(s, 14 * i, zeros(e.aliquotas[i].total, 14));
    poe(s, 225, zeros(l.fixos[SIMECF_I], 14));
    poe(s, 240, zeros(l.fixos[SIMECF_N], 14));
    poe(s, 255, zeros(l.fixos[SIMECF_F], 14));
    poe(s, 315, zeros(e.descontos, 14));
    poe(s, 330, zeros(l.descontos_iss, 14));
    poe(s, 345, zeros(e.cancelamentos, 14));
    poe(s, 360, zeros(e.acrescimos, 14));
    poe(s, 375, zeros(l.acrescimos_iss, 14));
    poe(s, 390, zeros(l.cancelamentos_iss, 14));
    copia(texto, s);
  });
}

int ECF_VerificaTotalizadoresNaoFiscaisMFD(char *texto) {
  Chamada c("ECF_VerificaTotalizadoresNaoFiscaisMFD");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    std::string s;
    for (int i = 0; i < 30; ++i) {
      if (i < e.n_nao_fiscais) {
        // A name beginning with "Sangria" gets '-' and every other name gets '+'. Each entry is 20
        // characters, so the answer is always 600 characters, and unused entries are '&' followed
        // by 19 spaces.
        const char sinal = std::strncmp(e.nao_fiscais[i].nome, "Sangria", 7) == 0 ? '-' : '+';
        s += sinal + preenchido(e.nao_fiscais[i].nome, 19);
      } else {
        s += "&" + std::string(19, ' ');
      }
    }
    copia(texto, s);
  });
}

int ECF_LerAliquotasComIndice(char *texto) {
  Chamada c("ECF_LerAliquotasComIndice");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    std::string s;
    for (int i = 0; i < 30; ++i) {
      if (i < e.n_aliquotas) {
        // Each entry is seven characters: 'S' for an ISSQN rate or 'T' otherwise, then '0', a
        // four-digit percentage and a comma, so 30 entries make 210 characters. Example: a
        // non-ISSQN rate with percentual 1800 gives "T01800,".
        s += e.aliquotas[i].issqn != 0 ? 'S' : 'T';
        s += '0' + zeros(e.aliquotas[i].percentual, 4) + ",";
      } else {
        s += " 00000,";
      }
    }
    copia(texto, s);
  });
}

int ECF_DadosUltimaReducaoMFD(char *texto) {
  Chamada c("ECF_DadosUltimaReducaoMFD");
  c.saida_marcada();
  return consulta(c, [&] {
    const SIMECF_REDUCAO &z = estado().leituras.ultima;
    // 1290 zero characters. Rate i's total goes at 334+14i and its percentage at 1207+4i. For i =
    // 15 these end at 557 and 1270, just before the field at 559 and the date at 1272.
    std::string s(1290, '0');
    poe(s, 3, zeros(z.cro, 4));
    poe(s, 8, zeros(z.crz, 4));
    poe(s, 13, zeros(z.coo, 6));
    poe(s, 53, zeros(z.cdc, 4));
    poe(s, 315, zeros(z.grande_total, 18));
    for (int i = 0; i < 16 && i < z.n_aliquotas; ++i) {
      poe(s, 334 + 14 * i, zeros(z.aliquotas[i].total, 14));
      poe(s, 1207 + 4 * i, zeros(z.aliquotas[i].percentual, 4));
    }
    poe(s, 559, zeros(z.fixos[SIMECF_I], 14));
    poe(s, 574, zeros(z.fixos[SIMECF_N], 14));
    poe(s, 589, zeros(z.fixos[SIMECF_F], 14));
    poe(s, 604, zeros(z.fixos[SIMECF_IS], 14));
    poe(s, 619, zeros(z.fixos[SIMECF_NS], 14));
    poe(s, 634, zeros(z.fixos[SIMECF_FS], 14));
    poe(s, 649, zeros(z.descontos[SIMECF_ICMS], 14));
    poe(s, 664, zeros(z.descontos[SIMECF_ISS], 14));
    poe(s, 679, zeros(z.acrescimos[SIMECF_ICMS], 14));
    poe(s, 694, zeros(z.acrescimos[SIMECF_ISS], 14));
    poe(s, 709, zeros(z.cancelamentos[SIMECF_ICMS], 14));
    poe(s, 724, zeros(z.cancelamentos[SIMECF_ISS], 14));
    // An empty reduction date is written as "000000"; otherwise exactly six characters of z.data
    // are written.
    poe(s, 1272, z.data[0] != '\0' ? std::string(z.data, 6) : "000000");
    copia(texto, s);
  });
}

int ECF_VerificaFormasPagamentoMFD(char *formas) {
  Chamada c("ECF_VerificaFormasPagamentoMFD");
  c.saida_marcada();
  return consulta(c, [&] {
    const SWEDASIM_ESTADO &e = estado();
    std::string s;
    for (int i = 0; i < SIMECF_MAX_FORMAS; ++i) {
      if (i < e.n_formas) {
        // Each used form takes 46 characters: the name in 15, 15 spaces, the total in 14 digits,
        // then "1," or "0,". Unused forms are 46 spaces, so the answer is always SIMECF_MAX_FORMAS
        // times 46 characters.
        s += preenchido(e.formas[i].nome, 15) + std::string(15, ' ') + zeros(e.formas[i].total, 14);
        s += e.formas[i].vincula != 0 ? "1," : "0,";
      } else {
        s += std::string(46, ' ');
      }
    }
    copia(formas, s);
  });
}

int ECF_DataHoraImpressora(char *data, char *hora) {
  Chamada c("ECF_DataHoraImpressora");
  c.saida_marcada().saida_marcada();
  return consulta(c, [&] {
    copia(data, estado().data);
    copia(hora, estado().hora);
  });
}

int ECF_VerificaHorarioVerao(char *texto) {
  Chamada c("ECF_VerificaHorarioVerao");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, estado().horario_verao != 0 ? "1" : "0"); });
}

int ECF_VerificaTruncamento(char *texto) {
  Chamada c("ECF_VerificaTruncamento");
  c.saida_marcada();
  return consulta(c, [&] { copia(texto, estado().trunca != 0 ? "1" : "0"); });
}

int ECF_ProgramaFormaPagamentoMFD(const char *nome, const char *vincula) {
  Chamada c("ECF_ProgramaFormaPagamentoMFD");
  c.texto(nome).texto(vincula);
  return consulta(c, [&] {
    SWEDASIM_ESTADO &e = estado();
    // When the table is full, the call changes nothing but is still answered as accepted.
    if (e.n_formas >= SIMECF_MAX_FORMAS) return;
    SIMECF_FORMA &f = e.formas[e.n_formas++];
    std::string n = nome != nullptr ? nome : "";
    while (!n.empty() && n.back() == ' ') n.pop_back();
    std::snprintf(f.nome, sizeof f.nome, "%s", n.c_str());
    f.total = 0;
    // Only the exact text "1" sets vincula; any other value, or null, leaves it false.
    f.vincula = vincula != nullptr && std::strcmp(vincula, "1") == 0;
  });
}

int ECF_ProgramaTruncamento(void) {
  Chamada c("ECF_ProgramaTruncamento");
  return consulta(c, [] { estado().trunca = 1; });
}

int ECF_ProgramaArredondamento(void) {
  Chamada c("ECF_ProgramaArredondamento");
  return consulta(c, [] { estado().trunca = 0; });
}

int ECF_ProgramaHorarioVerao(void) {
  Chamada c("ECF_ProgramaHorarioVerao");
  // Takes no argument and flips the setting on each accepted call.
  return consulta(c, [] { estado().horario_verao = estado().horario_verao != 0 ? 0 : 1; });
}

int ECF_UsaUnidadeMedida(const char *unidade) {
  Chamada c("ECF_UsaUnidadeMedida");
  c.texto(unidade);
  return consulta(c, [&] {
    // A null unit is stored as empty, and a long one is cut to the size of estado().unidade.
    std::snprintf(estado().unidade, sizeof estado().unidade, "%s", unidade != nullptr ? unidade : "");
  });
}

}  // extern "C"

// ---- Captured readings -------------------------------------------------------------------------------------

extern "C" {

// This query does not check the port, so it answers 1 even when the port is closed. The path is
// cut to 255 characters plus a NUL.
int ECF_RetornaPath(char *caminho) {
  Chamada c("ECF_RetornaPath");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (caminho != nullptr) std::snprintf(caminho, 256, "%s", estado().pasta);
  return c.fim(1);
}

int ECF_CapturaDocumentos(const char *tipo, const char *inicio, const char *fim, const char *arquivo,
                          const char *opcao) {
  Chamada c("ECF_CapturaDocumentos");
  c.texto(tipo).texto(inicio).texto(fim).texto(arquivo).texto(opcao);
  return consulta(c, [&] {
    // tipo is read with atoi, so a non-numeric value counts as 0. Values of 5 and above go to the
    // tape mirror, with its flag true only for 5. Lower values go to the fiscal memory reading: t
    // = 0 gives (false, true), t = 1 gives (true, false), t = 2 gives (true, true), t = 3 gives
    // (false, false) and t = 4 gives (false, true).
    const int t = tipo != nullptr ? std::atoi(tipo) : 0;
    const std::string texto = t >= 5 ? simnucleo::espelho_da_fita(inicio, fim, t == 5)
                                     : simnucleo::leitura_da_memoria_fiscal(inicio, fim, t == 1 || t == 2,
                                                                            t == 0 || t % 2 == 0);
    // The library writes one more byte after each line feed.
    std::string gravado;
    // Example: "a\nb" is written as "a\n\rb", so the file is one byte longer for each line feed.
    for (char ch : texto) {
      gravado += ch;
      if (ch == '\n') gravado += '\r';
    }
    // The file goes into the configured pasta; a null arquivo yields the path pasta followed by
    // "/".
    simnucleo::grava_arquivo((std::string(estado().pasta) + "/" + (arquivo != nullptr ? arquivo : "")).c_str(),
                             gravado);
  });
}

}  // extern "C"
