// The fiscal day: start of day ('1'), X reading and management report ('3'), Z reduction ('4'), the reset of
// the operation memory ('2'), the fiscal-memory readings ('H', 'G', 'q'), and the check of an ended
// intervention that runs before every command.
#include "dia.h"

#include <unistd.h>

#include <cstring>

#include "construcao.h"
#include "documento.h"
#include "memoria_fiscal.h"

namespace ktrcb {

namespace {

// 26 hours are 93600 seconds, which at one unit per two seconds gives 46800. cmd_inicio_dia adds
// this to tempo_decorrido of the clock record.
constexpr int kPrazoDia = 46800;  // 26 hours in two-second units
constexpr int kFormasPagamento = 20;
constexpr int kTiposCnf = 20;
constexpr int kTamTipoCnf = 17;
constexpr const char *kSemComprovantes = "KT7V_SEM_CNF.TXT";

// Only the character at the cursor counts. '1' keeps the report open, and anything else, including
// an empty argument, prints and closes it.
bool argumento_um(const Cursor &argumento) { return argumento.atual() == '1'; }

// Today's date DD MM YY from the clock record.
void hoje(uint8_t *data) {
  // Both callers refresh the clock record with atualiza_relogio before reading the date.
  const uint8_t *r = im(img::kRelogio);
  data[0] = r[rel::kDia];
  data[1] = r[rel::kMes];
  data[2] = r[rel::kAno];
}

// Each report takes the next COO, a 3-byte BCD counter, and then a new journal key on the movement
// date.
void abre_relatorio() {
  bcd_incrementa_contador(im(img::kCoo), 3);
  jornal::nova_chave(im(img::kData));
}

void hora_do_relatorio() { grava32(img::kHoraRelatorio, tique()); }

void reinicia_contador_linhas() { *im(img::kLinhasPagina) = 0; }

// Each '@' receives one of the five fields in campos order: up to 41 columns uses a dense line, up
// to 55 a spaced one, and anything wider a padded one.
const char *modelo_comprovante(int colunas) {
  if (colunas <= 41) return "@@@@@\r";
  if (colunas <= 55) return "@ @ @@@\r";
  return "  @ @ @           @ @\r";
}

void lista_comprovantes() {
  // The builds up to 2.0.20 know only the file.
  if (((*im(img::kOpcoes) & 0x02) != 0 && !ate(Construcao::k2_0_20)) || access(kSemComprovantes, F_OK) == 0) return;
  // algum makes the heading print once, before the first valid type, and selects the closing
  // message when no type qualified.
  bool algum = false;
  const char *modelo = modelo_comprovante(colunas_uteis());
  for (int i = 0; i < kTiposCnf; ++i) {
    // Each type record is 17 bytes: a flag byte, whose bit 0 makes the sign '-', followed by a
    // 16-character name.
    const uint8_t *tipo = im(img::kTiposCnf + kTamTipoCnf * i);
    if (!nome_valido(tipo + 1, kSinaisNomeInvalido)) continue;
    if (!algum) imprime_texto("\rComprovantes:\r");
    algum = true;
    uint8_t numero = 0;
    // The type number is 1-based and stored as one BCD byte, so index 11 prints as 12.
    u64_para_bcd(&numero, static_cast<uint64_t>(i + 1), 1);
    const uint8_t sinal = (tipo[0] & 0x01) != 0 ? '-' : '+';
    const Campo campos[] = {{kCampoNumero | 1, &numero},
                            {kCampoTexto | 1, &sinal},
                            {kCampoTexto | 16, tipo + 1},
                            {kCampoNumero | 18, im(img::kContadoresCnf + 2 * i)},
                            {kCampoValor | 24, tot_dia(tot::kCnf + i)}};
    imprime_modelo(campos, modelo);
  }
  if (!algum) imprime_texto("\rNenhum comprovante cadastrado.\r\r");
}

// The end of a reading or a reduction (EST moves only when the document ended).
int fecha(bool reducao) {
  imprime_rodape();
  // The state moves only when fim_documento returns 0. Otherwise its code is returned with the
  // state unchanged.
  const int r = fim_documento(nullptr);
  if (r != 0) return r;
  const int e = estado();
  // A reduction always returns to rest and clears the clock-changed mark. A reading goes back to
  // an open day from a reading or from start of day, and to rest from a reading without a day. Any
  // other state is left unchanged.
  if (reducao) {
    muda_estado(est::kRepouso);
    *im(img::kRelogioAlterado) = 0;
  } else if (e == est::kLeitura || e == est::kInicioDia) {
    muda_estado(est::kDiaAberto);
  } else if (e == est::kLeituraSemDia) {
    muda_estado(est::kRepouso);
  }
  return 0;
}

// What the three fiscal-memory readings share: the checks, and the heading once their argument was read.
int confere_leitura_mf() {
  // The checks run in order: fiscalised memory, then printer and integrity, then state, where only
  // rest or an open day passes. A failure prints nothing.
  if (!mf_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  const int r = verifica_impressora();
  if (r != 0) return r;
  const int e = estado();
  return e == est::kRepouso || e == est::kDiaAberto ? KTRCB_OK : KTRCB_ESTADO_INVALIDO;
}

// Callers call this only after their argument checks, so a malformed argument never advances the
// COO.
void cabecalho_leitura_mf() {
  abre_relatorio();
  imprime_bloco_cabecalho();
  imprime_titulo("LEITURA");
  mf_aviso_capacidade();
}

}  // namespace

bool nome_valido(const uint8_t *nome, const char *excluidos) {
  // A NUL or a blank first byte makes the name invalid, whatever follows.
  const uint8_t c = nome[0];
  return c > ' ' && c <= 'z' && std::strchr(excluidos, c) == nullptr;
}

// Each of the 20 names is 16 bytes, and a valid name is kept. For example, an invalid name at
// index 4 becomes "FPG05" padded with blanks.
void nomes_pagamento_padrao() {
  for (int i = 0; i < kFormasPagamento; ++i) {
    uint8_t *nome = im(img::kFormasPagamento + 16 * i);
    if (nome_valido(nome, kSinaisNomeInvalido)) continue;
    std::memset(nome, ' ', 16);
    std::memcpy(nome, "FPG", 3);
    nome[3] = static_cast<uint8_t>('0' + (i + 1) / 10);
    nome[4] = static_cast<uint8_t>('0' + (i + 1) % 10);
  }
}

int verifica_impressora() {
  const int papel = jornal::status_papel();
  // Status 1 means no paper, and any other non-zero status is reported as unreadable paper.
  if (papel == 1) return KTRCB_SEM_PAPEL;
  if (papel != 0) return KTRCB_PAPEL_ILEGIVEL;
  // The stored sum is 16-bit little-endian at kSoma. Any difference from soma_imagem refuses the
  // command.
  const uint16_t guardada = static_cast<uint16_t>(*im(img::kSoma) | *im(img::kSoma + 1) << 8);
  if (soma_imagem() != guardada) return KTRCB_SOMA_ERRADA;
  if ((*im(img::kFlags) & 0x04) != 0) return KTRCB_IMAGEM_INCONSISTENTE;
  *im(img::kFlags) &= static_cast<uint8_t>(~0x01);
  return KTRCB_OK;
}

// Returns 0 only while the memory is not fiscalised. Otherwise it returns 1, whether or not an end
// was recorded.
int verifica_fim_intervencao() {
  if (!mf_fiscalizada()) {
    *im(img::kFlags) |= 0x01;
    return 0;
  }
  // Nothing is recorded while still in intervention, when flag bit 0x02 is clear, or when
  // mf_ultima_entrada is false.
  if (em_intervencao() || (*im(img::kFlags) & 0x02) == 0 || !mf_ultima_entrada()) return 1;
  atualiza_relogio();
  uint8_t data[3];
  hoje(data);
  const uint8_t *e = im(img::kEvento);
  // The intervention has ended once today is later than the event date, or is the same date at or
  // after the event's hour:minute. The summer-time bit is masked from the event hour first, so an
  // event at 14:30 counts as ended at 14:30 that day.
  const int dia = compara_datas(data, e + evento::kData);
  const uint8_t agora[2] = {im(img::kRelogio)[rel::kHora], im(img::kRelogio)[rel::kMinuto]};
  const uint8_t quando[2] = {static_cast<uint8_t>(e[evento::kHora] & ~evento::kBitVerao), e[evento::kMinuto]};
  // Bits 0x01 and 0x02 clear only when mf_marca_cro returns 0, so a failed mark is tried again at
  // the next command.
  if ((dia > 0 || (dia == 0 && compara_horas(agora, quando) >= 0)) && mf_marca_cro() == 0) {
    *im(img::kFlags) &= static_cast<uint8_t>(~0x03);
    // Written back whatever the command: a process that read the old flags would record the restart again.
    nucleo.estado_alterado = true;
  }
  return 1;
}

int fim_documento(const char *texto) {
  verifica_fim_intervencao();
  if (texto != nullptr) {
    char linha[kMaxColunas + 1];
    size_t n = 0;
    while (n < static_cast<size_t>(kMaxColunas) && texto[n] != '\0' && texto[n] != '\r') ++n;
    std::memcpy(linha, texto, n);
    linha[n] = '\0';
    imprime_linha(linha);
  }
  return 0;
}

void resumo_movimento() {
  const int e = estado();
  // The day counts as open in every state except rest and reading-without-day. Only then are the
  // end tick and the elapsed seconds stored; otherwise the elapsed time is zeroed.
  const bool dia_aberto = e != est::kRepouso && e != est::kLeituraSemDia;
  if (dia_aberto) {
    const uint32_t fim = tique();
    grava32(img::kFimDia, fim);
    // The subtraction is unsigned, so an end tick below the start wraps instead of going negative.
    grava32(img::kDecorridoDia, fim - le32(img::kInicioDia));
  } else {
    grava32(img::kDecorridoDia, 0);
  }
  mf_aviso_capacidade();
  // The movement line prints only for an open day with a non-zero movement date.
  if (dia_aberto && bcd_nao_zero(im(img::kData), 3) != 0) {
    const Campo campos[] = {{kCampoData | kDataCurta, im(img::kData)},
                            {kCampoNumero | 3, im(img::kCoi)},
                            {kCampoNumero | 3, im(img::kCoo)}};
    imprime_modelo(campos, colunas_uteis() <= 55 ? "Movimento do dia @\rOpera\xE7\xF5""es: de @ a @\r"
                                                 : "Movimento de @    Opera\xE7\xF5""es: de @ a @\r");
  }
  lista_comprovantes();
  imprime_linha("");
}

int fecha_leitura() { return fecha(false); }

int fecha_reducao() { return fecha(true); }

int reinicia_memoria_operacao() {
  if (!em_intervencao()) return KTRCB_ESTADO_INVALIDO;
  // Clears the summed region and the stored 'o' lines, then rebuilds GT and the counters from the
  // fiscal memory. grava_soma comes last so the sum covers every change.
  std::memset(im(img::kSomaInicio), 0, img::kSomaFim - img::kSomaInicio + 1);
  std::memset(im(img::kLinhasO), 0, img::kNumLinhasO * img::kTamLinhaGuardada);
  muda_estado(est::kRepouso);
  *im(img::kDecimais) = 2;
  grava32(img::kInicioDia, 0);
  grava32(img::kFimDia, 0);
  grava32(img::kDecorridoDia, 0);
  *im(img::kNotasCabecalho) &= static_cast<uint8_t>(~0x01);
  mf_recalcula_gt();
  mf_conta_cro();
  mf_conta_crz();
  copia_textos_dispositivo();
  esquece_valor();
  nomes_pagamento_padrao();
  grava_soma();
  return KTRCB_OK;
}

int cmd_reinicia(Cursor &) { return reinicia_memoria_operacao(); }

int cmd_inicio_dia(Cursor &argumento) {
  const int r = verifica_impressora();
  if (r != 0) return r;
  if (em_intervencao()) return KTRCB_INTERVENCAO;
  const int livres = mf_estabelecimentos_livres();
  // With no establishment registered (or none that can be read) there is no day to open.
  if (livres < 0 || livres == mf::kNumEstabelecimentos || estado() != est::kRepouso) return KTRCB_ESTADO_INVALIDO;
  nomes_pagamento_padrao();
  atualiza_relogio();
  // The COO advances before the journal key. kData still holds the previous movement date until
  // the copy below, which is the date the 2.0.9 branch uses.
  bcd_incrementa_contador(im(img::kCoo), 3);
  uint8_t data[3];
  hoje(data);
  // The 2.0.9 build keys the start of the day by the movement date it had.
  jornal::nova_chave(construcao.numero == Construcao::k2_0_9 ? im(img::kData) : data);
  bcd_incrementa_contador(im(img::kClx), 2);
  imprime_bloco_cabecalho();
  imprime_titulo("IN\xCD""CIO DE DIA");
  std::memcpy(im(img::kData), data, 3);
  grava32(img::kInicioDia, tique());
  // The deadline is the elapsed time of the clock record plus 26 hours in two-second units.
  grava32(img::kPrazoDia, tempo_decorrido(im(img::kRelogio)) + kPrazoDia);
  // The COI, the first COO of the day, is the start-of-day COO itself.
  std::memcpy(im(img::kCoi), im(img::kCoo), 3);
  muda_estado(est::kInicioDia);
  hora_do_relatorio();
  resumo_movimento();
  // With '1', the start of day stays open as a report and the page line count resets. Otherwise
  // fecha_leitura moves the state to an open day.
  if (argumento_um(argumento)) {
    reinicia_contador_linhas();
  } else {
    fecha_leitura();
  }
  // Every successful path ends with grava_soma, so verifica_impressora finds a matching sum at the
  // next command.
  grava_soma();
  return KTRCB_OK;
}

int cmd_leitura_x(Cursor &argumento) {
  int r = verifica_impressora();
  if (r != 0) return r;
  // An open document in states kCupom..kCancelamento is finished first, and a failure there stops
  // the reading.
  if (estado() >= est::kCupom && estado() <= est::kCancelamento) {
    r = termina_documento();
    if (r != 0) return r;
  }
  const int e = estado();
  if (e != est::kRepouso && e != est::kDiaAberto) return KTRCB_ESTADO_INVALIDO;
  // A reading from rest becomes a reading without a day, and fecha maps each kind back to its own
  // state.
  muda_estado(e == est::kRepouso ? est::kLeituraSemDia : est::kLeitura);
  abre_relatorio();
  bcd_incrementa_contador(im(img::kClx), 2);
  if (argumento_um(argumento)) {
    const int n = colunas_uteis();
    char tracos[kMaxColunas + 1];
    std::memset(tracos, '-', kMaxColunas);
    // A width outside 0..kMaxColunas gives a full-width line of dashes.
    tracos[n >= 0 && n <= kMaxColunas ? n : kMaxColunas] = '\0';
    imprime_linha(tracos);
    imprime_titulo("RELAT\xD3RIO");
    hora_do_relatorio();
    reinicia_contador_linhas();
  } else {
    cabecalho_se_devido();
    imprime_titulo("LEITURA");
    hora_do_relatorio();
    resumo_movimento();
    fecha_leitura();
  }
  grava_soma();
  return KTRCB_OK;
}

int cmd_reducao_z(Cursor &argumento) {
  int r = verifica_impressora();
  if (r != 0) return r;
  if (em_intervencao()) return KTRCB_INTERVENCAO;
  const int e = estado();
  if (e == est::kLeituraSemDia || e == est::kReducao) return KTRCB_ESTADO_INVALIDO;
  // An open document is finished first, and the state must then be an open day.
  if (e >= est::kCupom && e <= est::kCancelamento) {
    r = termina_documento();
    if (r != 0) return r;
  }
  if (estado() != est::kDiaAberto) return KTRCB_ESTADO_INVALIDO;
  // The CRZ is marked before any printing, so a failure leaves the day open and nothing is
  // printed.
  r = mf_marca_crz();
  if (r != 0) return r;
  abre_relatorio();
  imprime_bloco_cabecalho();
  imprime_titulo("FIM DE DIA");
  // The reduction is counted in the bit map already: a record that cannot follow it stays missing.
  if (mf_grava_z() != 0) {
    // The COO has already advanced, so the sum is rewritten before the failure is answered.
    grava_soma();
    return KTRCB_MF_FALHA;
  }
  grava32(img::kFimDia, tique());
  muda_estado(est::kReducao);
  hora_do_relatorio();
  resumo_movimento();
  // The day totalizers and voucher counters are cleared only after the summary printed them, and
  // the final GT becomes the next day's initial GT.
  std::memset(tot_dia(0), 0, static_cast<size_t>(img::kTamTotalizadores) * kTamValor);
  std::memset(im(img::kContadoresCnf), 0, 2 * kTiposCnf);
  std::memcpy(im(img::kGti), im(img::kGtf), kTamValor);
  if (argumento_um(argumento)) {
    reinicia_contador_linhas();
  } else {
    fecha_reducao();
  }
  grava_soma();
  return KTRCB_OK;
}

int cmd_leitura_mf_crz(Cursor &argumento) {
  int r = confere_leitura_mf();
  if (r != 0) return r;
  const char *t = argumento.resto();
  // Eight digits: the first CRZ in the first four and the last CRZ in the next four, each packed
  // into 2 BCD bytes. For example, "00120045" gives 0012 and 0045.
  if (so_digitos(t, 8) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t inicial[2];
  uint8_t final[2];
  texto_para_bcd(inicial, t, 2);
  texto_para_bcd(final, t + 4, 2);
  cabecalho_leitura_mf();
  const Campo campos[] = {{kCampoNumero | 2, inicial}, {kCampoNumero | 2, final}};
  imprime_modelo(campos, "CRZ Inicial:@        CRZ Final:@\r");
  imprime_rodape();
  r = fim_documento(nullptr);
  grava_soma();
  return r;
}

int cmd_leitura_mf_datas(Cursor &argumento) {
  int r = confere_leitura_mf();
  if (r != 0) return r;
  const char *t = argumento.resto();
  // Twelve digits hold two DDMMYY dates of 3 BCD bytes each.
  if (so_digitos(t, 12) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t inicial[3];
  uint8_t final[3];
  texto_para_bcd(inicial, t, 3);
  texto_para_bcd(final, t + 6, 3);
  cabecalho_leitura_mf();
  const Campo campos[] = {{kCampoData | kDataCurta, inicial}, {kCampoData | kDataCurta, final}};
  imprime_modelo(campos, "Datas: de @ a @\r");
  // Unlike 'H', the foot prints after fim_documento, and only when it returns 0.
  r = fim_documento(nullptr);
  if (r == 0) imprime_rodape();
  grava_soma();
  return r;
}

// There is no argument, so only the heading, foot and end print.
int cmd_leitura_mf_curta(Cursor &) {
  int r = confere_leitura_mf();
  if (r != 0) return r;
  cabecalho_leitura_mf();
  imprime_rodape();
  r = fim_documento(nullptr);
  grava_soma();
  return r;
}

}  // namespace ktrcb
