// The Bematech serial driver's cheques and CMC-7 reading on the printers with a document slot: the currency names
// programmed for the amount in words, the bank's layout row, the waits for the document on models 7 and 10.
#include <cstdio>
#include <cstring>
#include <string>

#include "bematechser_internal.h"
#include "fpserial_configuracao.h"
#include "pvinwords.h"

namespace bmtc {

namespace {

// Prints cheques and reads CMC-7 through printer commands. ECFCHQ_imprime_cheque programs the
// currency names (commands 58 and 59), builds one argument of amount, payee, city, date, bank
// layout row and messages, at most kMaiorCheque bytes, and sends it with command 57; ECFIF_le_cmc7
// sends command 76 and rewrites the answer. On models 7 and 10 both wait for the document to go in
// before the command and to come out after; command 6249 releases it. The remaining entries pass
// through to shared fpcomum and fpserial helpers.
constexpr int kMaiorCheque = 235;

struct Layout {
  const char *arquivo;
  const char *padrao;
};

// Models 6 and 8, then 7, 9, 10 and 14, each have their layout file and default row, which go
// together to layout_do_banco.
const Layout &layout_do_modelo() {
  static const Layout kMfd = {"BTMFDBAN.CFG", "00151100106185054650205081012"};
  static const Layout k4610 = {"I4610BAN.CFG", "00170100202366066820305070810"};
  static const Layout kOutros = {"BMTBANCO.CFG", "00151100106185054710205081012"};
  if (modelo_em({6, 8})) return kMfd;
  if (modelo_em({7, 9, 10, 14})) return k4610;
  return kOutros;
}

// One leading blank is dropped and the name padded or cut to the width: " real" in 19 gives "real"
// and 15 blanks.
std::string moeda(const char *nome, int largura) {
  if (nome[0] == ' ') ++nome;
  char t[32];
  std::snprintf(t, sizeof t, "%-*.*s", largura, largura, nome);
  return t;
}

void falhou_a_impressao() {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
  espera_segundos(5);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  ECFCHQ_cancela_cheque();
}

// Until the printer is done with the cheque: the models that keep it clear bit 2, the others set it.
void espera_impressao() {
  // Up to 40 one-second polls of command 6248, a failed command ending the wait. Retaining models
  // get 13 more seconds once bit 2 clears, or 5 when it never does.
  const bool retem = modelo_em({7, 9, 10, 14});
  for (int i = 0; i < 40; ++i) {
    espera_segundos(1);
    if (ECFBMTC_exec(6248) != 0) return;
    const bool saiu = (st1() & SLOT_SAIU) != 0;
    if (retem && !saiu) {
      espera_segundos(13);
      return;
    }
    if (!retem && saiu) return;
  }
  if (retem) espera_segundos(5);
}

}  // namespace

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_le_cmc7(char *texto, int tamanho) {
  log(LOG_ENTRADA, "le_cmc7()");
  if (texto == nullptr || tamanho < 1) return FALHA_ARGUMENTO;
  // CMC-7 needs the configuration read and its byte 24 equal to 1.
  if (pega_cfg() != 0 || ECFIF_cfg[24] != 1) return FALHA_CMC7;
  const bool com_slot = modelo_em({7, 10});
  if (com_slot) espera_slot(SLOT_VAZIO, true, ECFIF_AVISO_INSIRA_DOC);
  const int r = com_slot ? ECFBMTC_exec_argum(76, "1", 1) : ECFBMTC_exec(76);
  if (r == 0 && tamanho >= 38) {
    int n = 0;
    // Up to 37 characters from data offset 2: blanks dropped, '/', '=' and '^' turned into ':',
    // '<' and '>'. With fewer than 38 bytes nothing is copied, the document is still released and
    // FALHA_ARGUMENTO returned.
    for (int i = 0; i < 37 && 2 + i < tam_dados(); ++i) {
      char c = static_cast<char>(dados()[2 + i]);
      if (c == ' ') continue;
      if (c == '/') c = ':';
      else if (c == '=') c = '<';
      else if (c == '^') c = '>';
      texto[n++] = c;
    }
    texto[n] = '\0';
  }
  // The document is released whatever the read gave.
  ECFBMTC_exec(6249);
  if (com_slot) espera_slot(SLOT_SAIU, false, ECFIF_AVISO_RETIRE_DOC);
  if (r != 0) return r;
  return tamanho < 38 ? FALHA_ARGUMENTO : 0;
}

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  log(LOG_ENTRADA, "ECFCHQ_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(favorecido), ou_null(cidade), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  // Bit 0 of configuration byte 10 enables cheques.
  if (pega_cfg() != 0 || (ECFIF_cfg[10] & 0x01) == 0) return FALHA_CHEQUE;
  int r = exec_texto(58, moeda(EXTENSO_txt_moeda_sing, 19));
  if (r == 0) r = exec_texto(59, moeda(EXTENSO_txt_moeda_plur, 22));
  if (r != 0) return r;
  char campo[64];
  fpserial::alinha_com_zeros(campo, valor, 14);
  std::string a = campo;
  std::snprintf(campo, sizeof campo, "%-45.45s", favorecido != nullptr ? favorecido : "");
  a += campo;
  std::snprintf(campo, sizeof campo, "%27.27s", cidade != nullptr ? cidade : "");
  a += campo;
  const std::string d = data != nullptr ? data : "";
  std::string dia_mes = d.substr(0, 4);
  dia_mes.resize(4, ' ');
  // Day and month come from the first 4 characters; the year is the last 4 of an 8-character date,
  // "20" plus characters 5 and 6 of a 6- or 7-character one, or "2000" otherwise.
  a += dia_mes + (d.size() == 8 ? d.substr(4, 4) : "20" + (d.size() >= 6 ? d.substr(4, 2) : std::string("00")));
  char codigo[4];
  fpserial::alinha_com_zeros(codigo, banco, 3);
  const Layout &l = layout_do_modelo();
  uint8_t bytes[kMaiorCheque];
  // Amount 14, payee 45, city 27 and date 8 take 94 bytes, so the layout row gets at most 141.
  const int n = fpserial::layout_do_banco(l.arquivo, codigo, l.padrao, bytes, kMaiorCheque - static_cast<int>(a.size()));
  a.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(n));
  const size_t depois_do_layout = a.size();
  uint8_t flags[3] = {};
  // Each given message sets its flag byte and is appended while the argument stays under 235
  // bytes.
  for (int i = 0; i < 2; ++i) {
    const char *m = i == 0 ? mensagem1 : mensagem2;
    if (m == nullptr) continue;
    flags[i] = 1;
    for (; *m != '\0' && a.size() < kMaiorCheque; ++m) a += *m;
  }
  while (a.size() - depois_do_layout < 120 && a.size() < kMaiorCheque) a += ' ';
  const bool com_slot = modelo_em({7, 10});
  if (com_slot) espera_slot(SLOT_VAZIO, true, ECFIF_AVISO_INSIRA_DOC);
  r = ECFBMTC_exec_argum(57, a.data(), static_cast<int>(a.size()));
  log(LOG_RESULTADO, "imprime_cheque()=%d.", r);
  // On failure the notice shows for 5 seconds and the document is released; the waits below still
  // run.
  if (r != 0) falhou_a_impressao();
  espera_impressao();
  if (com_slot) espera_slot(SLOT_SAIU, false, ECFIF_AVISO_RETIRE_DOC);
  // The document released first: its answer would take the flags' place.
  ECFCHQ_cancela_cheque();
  // The caller reads the 3 flag bytes from ECFIF_retornado.
  std::memcpy(ECFIF_retornado, flags, sizeof flags);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "ECFCHQ_cancela_cheque()");
  return ECFBMTC_exec(6249);
}

int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver, t1, t2); }
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(driver, t1, t2, t3);
}

void BMTCLOCAL_alinha_com_zeros(char *destino, const char *texto, int n) { fpserial::alinha_com_zeros(destino, texto, n); }
int BMTCLOCAL_le_2digitos(const char *digitos) { return fpserial::le_2digitos(digitos); }
void BMTCLOCAL_bcd_para_2digitos(char *destino, uint8_t valor) { fpserial::bcd_para_2digitos(destino, valor); }

}  // extern "C"
