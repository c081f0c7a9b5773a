// The native printer's fiscal memory read record by record ('X' taxpayers, 'Y' events) into a text report or a
// spreadsheet of tab-separated cells, written character by character through the application's callbacks.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "fpnativa.h"
#include "pvecfif.h"
#include "pvfpnativa.h"
#include "registros_mf.h"

namespace nativa {

namespace {

// Read results: 19 ends a list of taxpayers or events, and 2 ends a taxpayer's lines. kParou is
// what every report returns once a callback has asked to stop.
constexpr int kFimDaLista = 19;
constexpr int kSemRegistro = 2;
constexpr int kParou = -1;
// These are the upper bounds of the loops: 100 taxpayers, 10000 events, and 90 lines for a
// taxpayer in the older report.
constexpr int kMaxUsuarios = 100;
constexpr int kMaxEventos = 10000;
constexpr int kLinhasAntigas = 90;

// Progress kinds.
enum : int { PROG_CGC = 0, PROG_CGC_FIM = 1, PROG_DIAS = 2, PROG_DIAS_FIM = 3, PROG_VAZIO = 4 };

// The application's callbacks; once either asks to stop, nothing more is written.
class Saida {
 public:
  // A null character callback makes every text count as written. The progress callback is passed
  // through ECFIF_X_informa_progresso, which answers 0 for a null one.
  Saida(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) : c_(caracter), p_(progresso) {}
  // The formatted line is cut to 511 characters by vsnprintf before it is written.
  bool escreve(const char *formato, ...) __attribute__((format(printf, 2, 3))) {
    char linha[512];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(linha, sizeof linha, formato, args);
    va_end(args);
    return texto(linha);
  }
  // A nonzero return from the character callback on any character stops the rest of that text.
  // parou_ then stays set, so every later texto, escreve and progresso call returns false without
  // calling out.
  bool texto(const std::string &t) {
    if (parou_) return false;
    if (c_ == nullptr) return true;
    for (unsigned char ch : t) {
      if (c_(ch) != 0) {
        parou_ = true;
        return false;
      }
    }
    return true;
  }
  // Progress is reported only while nothing has stopped; a nonzero answer from the progress report
  // stops all further output too.
  bool progresso(int tipo, int n) {
    if (parou_) return false;
    if (ECFIF_X_informa_progresso(tipo, p_, n) != 0) parou_ = true;
    return !parou_;
  }
  bool parou() const { return parou_; }

 private:
  ECFIF_PFUNC_CARACTER c_;
  ECFIF_PFUNC_PROGRESSO p_;
  bool parou_ = false;
};

// The argument is the taxpayer's two digits followed by the sub-record's two, so taxpayer 3 with
// sub-record 99 gives "0399".
int le_x(int usuario, int sub) {
  char a[5];
  nn(a, usuario);
  nn(a + 2, sub);
  return ECFIF_exec_argum('X', a);
}

// The event takes four digits and the sub-block two more; a negative sub sends only the four,
// which is how the older report asks for the event itself.
int le_y(int evento, int sub) {
  char a[7];
  nnnn(a, evento);
  if (sub >= 0) nn(a + 4, sub);
  return ECFIF_exec_argum('Y', a);
}

std::string valor(const uint8_t *v, int decimais) {
  char t[20];
  formata_valor(t, v, decimais);
  return t;
}

// The value is true when any of the first 20 bytes before a zero byte is not a blank, so a field
// filled with blanks prints no line.
bool tem_texto(const uint8_t *t) {
  for (int i = 0; i < 20 && t[i] != 0; ++i) {
    if (t[i] != ' ') return true;
  }
  return false;
}

// At most 20 bytes are taken, stopping at a zero, and trailing blanks are removed.
std::string texto_cfg(const uint8_t *cfg, int inicio) {
  std::string t(reinterpret_cast<const char *>(cfg + inicio), strnlen(reinterpret_cast<const char *>(cfg + inicio), 20));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Bytes 2 and 3 form the version high byte first, so 0x03, 0x10 gives 0x0310. The reports compare
// it with 0x0300 and 0x0400.
int versao_cfg(const uint8_t *cfg) { return cfg[2] * 256 + cfg[3]; }

// The taxpayer as the older report reads it: up to 90 text lines, the counters kept as BCD.
struct UsuarioAntigo {
  ECFNAT_USUARIO u;
  int tamanho_cabecalho;
  uint8_t numero_ecf[2];
  std::string linhas[kLinhasAntigas];
  int n_linhas;
};

// A failing header read returns its code, so 19 ends the caller's taxpayer loop. The start date
// and ECF number are copied raw only when the header has more than 4 bytes. Lines are read from
// sub-record 0 until the answer is 2 or 19, and a line that does not decode is left out of
// n_linhas.
int le_usuario_antigo(int n, const uint8_t *cfg, UsuarioAntigo *r) {
  std::memset(&r->u, 0, sizeof r->u);
  r->n_linhas = 0;
  int x = le_x(n, 99);
  if (x != 0) return x;
  r->tamanho_cabecalho = tamanho_resposta();
  if (tamanho_resposta() > 4) {
    std::memcpy(r->u.inicio, resposta(), 3);
    std::memcpy(r->numero_ecf, resposta() + 3, 2);
  }
  if (le_x(n, 98) == 0 && tamanho_resposta() >= 2) {
    r->u.cro_inicio = bcd4(resposta());
    // A taxpayer's CRO range ends where the next taxpayer's begins; the last taxpayer has no next
    // record, so the printer's current CRO at cfg bytes 30-31 is taken.
    r->u.cro_fim = (le_x(n + 1, 98) == 0 && tamanho_resposta() >= 2) ? bcd4(resposta()) : bcd4(cfg + 30);
    r->u.cro_valido = 1;
  }
  if (le_x(n, 97) == 0 && tamanho_resposta() >= 8) {
    std::memcpy(r->u.venda_bruta, resposta(), 8);
    r->u.venda_valida = 1;
  }
  for (int k = 0; k < kLinhasAntigas; ++k) {
    x = le_x(n, k);
    if (x == kSemRegistro || x == kFimDaLista) break;
    if (x != 0) return x;
    char linha[ECFNAT_TAM_LINHA_USUARIO];
    if (decodifica_linha_usuario(resposta(), tamanho_resposta(), linha)) r->linhas[r->n_linhas++] = linha;
  }
  return 0;
}

// Step 1 of both reports: the printer's identity and its counters.
bool cabecalho_do_relatorio(Saida &s, const uint8_t *cfg) {
  const int v = versao_cfg(cfg);
  s.escreve("Conteudo da Memoria Fiscal\n\n");
  if (tem_texto(cfg + 53)) s.escreve("    Marca                       : %s\n", reinterpret_cast<const char *>(cfg + 53));
  if (tem_texto(cfg + 74)) s.escreve("    Modelo                      : %s\n", reinterpret_cast<const char *>(cfg + 74));
  s.escreve("    Numero de fabricacao do ECF : %02X%02X%02X%02X\n", cfg[26], cfg[27], cfg[28], cfg[29]);
  s.escreve("    Versao do Software Basico   : %02X.%02X\n\n", cfg[2], cfg[3]);
  s.escreve("    Numero de reinicios (CRO)              : %02X%02X\n", cfg[30], cfg[31]);
  s.escreve("    Numero de estabelecimentos disponiveis : %02X%02X   (Total: %02X%02X)\n", cfg[34], cfg[35], cfg[36],
            cfg[37]);
  // Firmware below 0x0300 reports days remaining; from 0x0300 the same bytes are events remaining,
  // and reductions recorded (bytes 32-33 of 42-43) are added.
  if (v < 0x0300) {
    s.escreve("    Numero de dias restantes               : %02X%02X   (Total: %02X%02X)\n", cfg[38], cfg[39], cfg[40],
              cfg[41]);
  } else {
    s.escreve("    Numero de eventos restantes            : %02X%02X   (Total: %02X%02X)\n", cfg[38], cfg[39],
              cfg[40], cfg[41]);
    s.escreve("    Numero de reducoes gravadas            : %02X%02X   (Total: %02X%02X)\n", cfg[32], cfg[33],
              cfg[42], cfg[43]);
  }
  return !s.parou();
}

struct Total {
  int indice;
  const char *nome;
};
// Below 0x0400 there are three ICMS totals; from 0x0400 there are six, split into ICMS and ISSQN.
// kTotaisFixos always follows either list in cada_total.
constexpr Total kTotaisAntes0400[] = {{ECFNAT_TOT_CANC_ICMS, "Cancelamento"},
                                      {ECFNAT_TOT_DESC_ICMS, "Desconto ICMS"},
                                      {ECFNAT_TOT_ACRESC_ICMS, "Acrescimo"}};
constexpr Total kTotaisDesde0400[] = {
    {ECFNAT_TOT_CANC_ICMS, "Cancelam. ICMS"},   {ECFNAT_TOT_DESC_ICMS, "Desconto ICMS"},
    {ECFNAT_TOT_CANC_ISSQN, "Cancelam. ISSQN"}, {ECFNAT_TOT_DESC_ISSQN, "Desconto ISSQN"},
    {ECFNAT_TOT_ACRESC_ICMS, "Acrescimo ICMS"}, {ECFNAT_TOT_ACRESC_ISSQN, "Acrescimo ISSQN"}};
constexpr Total kTotaisFixos[] = {{ECFNAT_TOT_SUBSTITUICAO, "Subst.Tributaria"},
                                  {ECFNAT_TOT_ISENCAO, "Isencao"},
                                  {ECFNAT_TOT_NAO_INCIDENCIA, "Nao-Incidencia"}};

template <typename F>
void cada_total(int versao, F f) {
  if (versao < 0x0400) {
    for (const Total &t : kTotaisAntes0400) f(t);
  } else {
    for (const Total &t : kTotaisDesde0400) f(t);
  }
  for (const Total &t : kTotaisFixos) f(t);
}

// The lines of a Z reduction's taxes in the text report (firmware 0x0300 and above).
void tributos_do_relatorio(Saida &s, const ECFNAT_EVENTO &e, int versao) {
  for (const ECFNAT_TRIBUTO &t : e.icms) {
    if (!valor_zero(t.valor)) {
      s.escreve("                    T%02X.%02X%%          %s\n", t.aliquota[0], t.aliquota[1],
                valor(t.valor, e.decimais).c_str());
    }
  }
  for (const ECFNAT_TRIBUTO &t : e.iss) {
    if (!valor_zero(t.valor)) {
      s.escreve("                    S%02X.%02X%%          %s\n", t.aliquota[0], t.aliquota[1],
                valor(t.valor, e.decimais).c_str());
    }
  }
  cada_total(versao, [&](const Total &t) {
    if (!valor_zero(e.totais[t.indice])) {
      s.escreve("                    %-17s%s\n", t.nome, valor(e.totais[t.indice], e.decimais).c_str());
    }
  });
}

// The events of the text report, read through le (the record reader or the older report's own reads).
template <typename LeEvento>
int eventos_do_relatorio(Saida &s, int versao, bool bcd, LeEvento le) {
  bool cabecalho_pendente = true;
  for (int n = 0; n < kMaxEventos; ++n) {
    // Progress is reported before each read, so stopping there leaves no half-written event line.
    if (!s.progresso(PROG_DIAS, n)) return kParou;
    ECFNAT_EVENTO e;
    uint8_t contadores[4] = {};
    bool pula = false;
    const int r = le(n, &e, contadores, &pula);
    if (r == kFimDaLista) break;
    if (r != 0) return r;
    if (pula) continue;
    if (e.tipo == ECFNAT_EV_TROCA_CGC) {
      s.escreve("\n");
      cabecalho_pendente = true;
    }
    if (e.tipo == ECFNAT_EV_REDUCAO && cabecalho_pendente) {
      s.escreve("\nPosicao   Data     Hora   CRO   CRZ%s\n", versao < 0x0300 ? "      Venda Bruta" : "");
      cabecalho_pendente = false;
    }
    char cro[8], crz[8];
    // The older report prints CRO and CRZ from the four raw counter bytes in hex. The other report
    // prints the decoded numbers modulo 10000, so 12345 shows as "2345".
    if (bcd) {
      std::snprintf(cro, sizeof cro, "%02X%02X", contadores[0], contadores[1]);
      std::snprintf(crz, sizeof crz, "%02X%02X", contadores[2], contadores[3]);
    } else {
      std::snprintf(cro, sizeof cro, "%04d", static_cast<int>(e.cro % 10000));
      std::snprintf(crz, sizeof crz, "%04d", static_cast<int>(e.crz % 10000));
    }
    // The five date bytes print in hex as day/month/year and hour:minute, and 'V' marks daylight
    // saving time.
    s.escreve("  %4d  %02X/%02X/%02X  %02X:%02X%s %s ", n + 1, e.data[0], e.data[1], e.data[2], e.data[3], e.data[4],
              e.verao != 0 ? "V" : " ", cro);
    switch (e.tipo) {
      case ECFNAT_EV_INTERVENCAO: s.escreve("                         Intervencao\n"); break;
      case ECFNAT_EV_TROCA_VERSAO:
        s.escreve("                         Troca de versao (%02X.%02X)\n", e.versao[0], e.versao[1]);
        break;
      case ECFNAT_EV_TROCA_CGC: s.escreve("                         Troca de CGC/IE\n"); break;
      case ECFNAT_EV_TROCA_MOEDA: s.escreve("                         Troca de moeda\n"); break;
      case ECFNAT_EV_REDUCAO:
        // Below 0x0300 the gross sale fits on the event's own line under the "Venda Bruta"
        // heading; from 0x0300 it gets its own line, followed by the taxes.
        if (versao < 0x0300) {
          s.escreve(" %s  %s\n", crz, valor(e.venda_bruta, e.decimais).c_str());
        } else {
          s.escreve(" %s\n                  Venda Bruta        %s\n", crz, valor(e.venda_bruta, e.decimais).c_str());
          tributos_do_relatorio(s, e, versao);
        }
        break;
      default: s.escreve("\n"); break;
    }
    // Individual escreve results are not checked; a stop is noticed once per event here.
    if (s.parou()) return kParou;
  }
  return 0;
}

// The sub-blocks of a Z reduction in their order, into the record.
int subblocos(int n, ECFNAT_EVENTO *e) {
  static const int kSub[] = {1, 2, 5, 20, 10, 11};
  for (int sub : kSub) {
    const int r = le_y(n, sub);
    if (r != 0) return r;
    decodifica_subbloco(sub, resposta(), tamanho_resposta(), e);
  }
  return 0;
}

// Double quotes become blanks, so the quoted cell cannot be closed early; a tab separates it from
// the previous cell.
void celula_texto(std::string &linha, const std::string &t) {
  std::string c = t;
  for (char &ch : c) {
    if (ch == '"') ch = ' ';
  }
  linha += "\t\"" + c + "\"";
}

void celula(std::string &linha, const std::string &t) { linha += "\t" + t; }

std::string hex2(uint8_t b) {
  char t[4];
  std::snprintf(t, sizeof t, "%02X", b);
  return t;
}

// The rate's two bytes print in hex around a comma, so 0x18 0x00 gives "18,00".
std::string aliquota(const uint8_t *a) {
  char t[8];
  std::snprintf(t, sizeof t, "%02X,%02X", a[0], a[1]);
  return t;
}

const char *nome_do_evento(int tipo) {
  switch (tipo) {
    case ECFNAT_EV_INTERVENCAO: return "Intervencao";
    case ECFNAT_EV_TROCA_VERSAO: return "Troca de versao";
    case ECFNAT_EV_TROCA_CGC: return "Troca de CGC/IE";
    case ECFNAT_EV_TROCA_MOEDA: return "Troca de moeda";
    case ECFNAT_EV_REDUCAO: return "Reducao";
    default: return "?";
  }
}

}  // namespace

}  // namespace nativa

using nativa::Saida;

extern "C" {

int ECFIF_X_conv_bcd4(const uint8_t *bcd) { return nativa::bcd4(bcd); }

// A null callback means "go on". PROG_VAZIO and unknown kinds send an empty text. The callback's
// answer is returned, and Saida treats any nonzero answer as a stop.
int ECFIF_X_informa_progresso(int tipo, ECFIF_PFUNC_PROGRESSO progresso, int n) {
  if (progresso == nullptr) return 0;
  char t[32] = "";
  switch (tipo) {
    case nativa::PROG_CGC: std::snprintf(t, sizeof t, "CGC:%3d", n); break;
    case nativa::PROG_CGC_FIM: std::snprintf(t, sizeof t, "CGC:%3d (Fim)", n); break;
    case nativa::PROG_DIAS: std::snprintf(t, sizeof t, "Dias:%5d", n); break;
    case nativa::PROG_DIAS_FIM: std::snprintf(t, sizeof t, "Dias:%5d (Fim)", n); break;
    default: break;
  }
  return progresso(t);
}

// The record is zeroed first, so lines that are never read stay as empty texts. The header is
// decoded with the third argument true when cfg[2] is at most 2, which means firmware below
// 0x0300. Answers 2 or 19 on a line end the taxpayer with success. Any other failure returns with
// the record filled only so far.
int ECFIF_X_traz_usuario(int contribuinte, void *registro, const uint8_t *cfg) {
  using namespace nativa;
  ECFNAT_USUARIO *u = static_cast<ECFNAT_USUARIO *>(registro);
  std::memset(u, 0, sizeof *u);
  int r = le_x(contribuinte, 99);
  if (r != 0) return r;
  decodifica_cabecalho_usuario(resposta(), tamanho_resposta(), cfg[2] <= 2, u);
  if (le_x(contribuinte, 98) == 0 && tamanho_resposta() >= 2) {
    u->cro_inicio = bcd4(resposta());
    // The CRO range ends at the next taxpayer's starting CRO, or at the printer's current CRO (cfg
    // 30-31) for the last taxpayer.
    u->cro_fim = (le_x(contribuinte + 1, 98) == 0 && tamanho_resposta() >= 2) ? bcd4(resposta()) : bcd4(cfg + 30);
    u->cro_valido = 1;
  }
  if (le_x(contribuinte, 97) == 0 && tamanho_resposta() >= 8) {
    std::memcpy(u->venda_bruta, resposta(), 8);
    u->venda_valida = 1;
  }
  for (int k = 0; k < ECFNAT_LINHAS_USUARIO; ++k) {
    r = le_x(contribuinte, k);
    if (r == kSemRegistro || r == kFimDaLista) return 0;
    if (r != 0) return r;
    decodifica_linha_usuario(resposta(), tamanho_resposta(), u->linhas[k]);
  }
  return 0;
}

// Sub-block 0 is the event itself. An answer shorter than its header counts as the end of the list
// (19), and only reductions on firmware from 0x0300 (cfg[2] above 2) read their sub-blocks.
int ECFIF_X_traz_evento(int evento, void *registro, const uint8_t *cfg) {
  using namespace nativa;
  ECFNAT_EVENTO *e = static_cast<ECFNAT_EVENTO *>(registro);
  std::memset(e, 0, sizeof *e);
  const int r = le_y(evento, 0);
  if (r != 0) return r;
  if (tamanho_resposta() < kTamCabecalhoEvento) return kFimDaLista;
  decodifica_evento(resposta(), tamanho_resposta(), e);
  if (e->tipo == ECFNAT_EV_REDUCAO && cfg[2] > 2) return subblocos(evento, e);
  return 0;
}

// The steps run in order: configuration, printer header, taxpayers until 19 or 100, progress end
// of taxpayers, events, progress end of events, final line. A stop at any step returns kParou.
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  using namespace nativa;
  uint8_t cfg[ECFIF_TAM_CFG];
  int r = ECFIF_le_configuracao(cfg);
  if (r != 0) return r;
  const int versao = versao_cfg(cfg);
  Saida s(caracter, progresso);
  if (!cabecalho_do_relatorio(s, cfg)) return kParou;
  int u = 0;
  for (; u < kMaxUsuarios; ++u) {
    if (!s.progresso(PROG_CGC, u)) return kParou;
    ECFNAT_USUARIO usuario;
    r = ECFIF_X_traz_usuario(u, &usuario, cfg);
    if (r == kFimDaLista) break;
    if (r != 0) return r;
    s.escreve("\n----- Contribuinte %d:\n", u + 1);
    // A zero first byte of the start date means the header had no date. Below 0x0300 the ECF
    // number is shown as its low four decimal digits.
    if (usuario.inicio[0] != 0) {
      if (versao < 0x0300) {
        s.escreve("\t\tInicio: %02X/%02X/%02X (como ECF %04d)\n", usuario.inicio[0], usuario.inicio[1],
                  usuario.inicio[2], static_cast<int>(usuario.numero_ecf % 10000));
      } else {
        s.escreve("\t\tInicio: %02X/%02X/%02X\n", usuario.inicio[0], usuario.inicio[1], usuario.inicio[2]);
      }
    }
    // The interventions are the CRO difference, so a taxpayer whose range runs from 5 to 8 shows
    // 3.
    if (usuario.cro_valido != 0) s.escreve("\t\tIntervencoes: %d\n", static_cast<int>(usuario.cro_fim - usuario.cro_inicio));
    // The taxpayer's gross sale is always shown with 2 decimals, unlike events, which use their
    // own decimais.
    if (usuario.venda_valida != 0) s.escreve("\t\tVenda Bruta: %s\n", valor(usuario.venda_bruta, 2).c_str());
    s.escreve("\n");
    for (const char *linha : usuario.linhas) {
      if (linha[0] != '\0') s.escreve("\t\t%s\n", linha);
    }
    s.escreve("%s\n", std::string(65, '-').c_str());
    if (s.parou()) return kParou;
  }
  // After the loop, u is the index that answered 19, which is the number of taxpayers read.
  if (!s.progresso(PROG_VAZIO, u) || !s.progresso(PROG_CGC_FIM, u)) return kParou;
  int eventos = 0;
  // eventos follows the last index tried, so after the end-of-list answer it is the count of
  // events reported in the progress.
  r = eventos_do_relatorio(s, versao, false, [&](int n, ECFNAT_EVENTO *e, uint8_t *, bool *) {
    eventos = n;
    return ECFIF_X_traz_evento(n, e, cfg);
  });
  if (r != 0) return r;
  if (!s.progresso(PROG_VAZIO, eventos) || !s.progresso(PROG_DIAS_FIM, eventos)) return kParou;
  if (!s.escreve("\nFim da leitura da Memoria Fiscal.\n")) return kParou;
  return 0;
}

// This report keeps the older reads. Taxpayer lines are kept as read, the ECF number stays raw
// hex, and events are asked for with the four-digit argument only. Short answers are skipped
// instead of ending the list, and CRO and CRZ come from the raw counter bytes.
int ECFIF_mf_em_disco_0(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  using namespace nativa;
  uint8_t cfg[ECFIF_TAM_CFG];
  int r = ECFIF_le_configuracao(cfg);
  if (r != 0) return r;
  const int versao = versao_cfg(cfg);
  Saida s(caracter, progresso);
  if (!cabecalho_do_relatorio(s, cfg)) return kParou;
  int u = 0;
  for (; u < kMaxUsuarios; ++u) {
    if (!s.progresso(PROG_CGC, u)) return kParou;
    UsuarioAntigo a;
    r = le_usuario_antigo(u, cfg, &a);
    if (r == kFimDaLista) break;
    if (r != 0) return r;
    s.escreve("\n----- Contribuinte %d:\n", u + 1);
    if (a.tamanho_cabecalho > 4) {
      if (versao < 0x0300) {
        s.escreve("\t\tInicio: %02X/%02X/%02X (como ECF %02X%02X)\n", a.u.inicio[0], a.u.inicio[1], a.u.inicio[2],
                  a.numero_ecf[0], a.numero_ecf[1]);
      } else {
        s.escreve("\t\tInicio: %02X/%02X/%02X\n", a.u.inicio[0], a.u.inicio[1], a.u.inicio[2]);
      }
    }
    if (a.u.cro_valido != 0) s.escreve("\t\tIntervencoes: %d\n", static_cast<int>(a.u.cro_fim - a.u.cro_inicio));
    if (a.u.venda_valida != 0) s.escreve("\t\tVenda Bruta: %s\n", valor(a.u.venda_bruta, 2).c_str());
    s.escreve("\n");
    for (int k = 0; k < a.n_linhas; ++k) s.escreve("\t\t%s\n", a.linhas[k].c_str());
    s.escreve("%s\n", std::string(65, '-').c_str());
    if (s.parou()) return kParou;
  }
  if (!s.progresso(PROG_VAZIO, u) || !s.progresso(PROG_CGC_FIM, u)) return kParou;
  int eventos = 0;
  r = eventos_do_relatorio(s, versao, true, [&](int n, ECFNAT_EVENTO *e, uint8_t *contadores, bool *pula) {
    eventos = n;
    std::memset(e, 0, sizeof *e);
    const int y = le_y(n, -1);
    if (y != 0) return y;
    // A short answer here is skipped and the loop goes on to the next event; only a read answering
    // 19 ends the list.
    if (tamanho_resposta() < kTamCabecalhoEvento) {
      *pula = true;
      return 0;
    }
    // Bytes 5 to 8 of the answer are the raw CRO and CRZ, two bytes each, printed in hex by
    // eventos_do_relatorio.
    std::memcpy(contadores, resposta() + 5, 4);
    decodifica_evento(resposta(), tamanho_resposta(), e);
    if (e->tipo == ECFNAT_EV_REDUCAO && versao >= 0x0300) return subblocos(n, e);
    return 0;
  });
  if (r != 0) return r;
  if (!s.progresso(PROG_VAZIO, eventos) || !s.progresso(PROG_DIAS_FIM, eventos)) return kParou;
  if (!s.escreve("\nFim da leitura da Memoria Fiscal.\n")) return kParou;
  return 0;
}

// The spreadsheet writes one title row and then one row per event. The brand and model columns
// appear only when cfg has text for them. The tax columns appear only from firmware 0x0300. The
// taxpayer cells follow each change of CGC.
int ECFIF_mf_em_planilha(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  using namespace nativa;
  uint8_t cfg[ECFIF_TAM_CFG];
  int r = ECFIF_le_configuracao(cfg);
  if (r != 0) return r;
  const int versao = versao_cfg(cfg);
  const std::string marca = texto_cfg(cfg, 53), modelo = texto_cfg(cfg, 74);
  Saida s(caracter, progresso);
  if (!s.progresso(PROG_VAZIO, 0)) return kParou;

  // Every row begins with a cell and then a tab before each further cell; the first cell's tab is dropped.
  auto linha_pronta = [&s](std::string &linha) { return s.texto(linha.substr(1) + "\n"); };
  std::string titulos;
  celula_texto(titulos, "Pos");
  if (!marca.empty()) celula_texto(titulos, "Marca");
  if (!modelo.empty()) celula_texto(titulos, "Modelo");
  // The titles are positional and must stay in step with the cells each row writes, from the
  // manufacturing number to the gross sale.
  for (const char *t : {"Fabricacao", "Dia", "Mes", "Ano", "Hora", "Minuto", "", "CRO", "Tipo", "Evento", "Versao",
                        "", "Usuario", "", "", "", "", "CRZ", "Venda Bruta"}) {
    celula_texto(titulos, t);
  }
  // The tax titles follow the same order as the row: the fixed totals, then a rate and value pair
  // per ICMS and ISS slot, then the version's totals whose index lies above
  // ECFNAT_TOT_NAO_INCIDENCIA. The same test is applied to the values, so the columns line up.
  if (versao >= 0x0300) {
    for (const Total &t : kTotaisFixos) celula_texto(titulos, t.nome);
    for (int k = 0; k < ECFNAT_ICMS; ++k) {
      celula_texto(titulos, "ICMS[" + std::to_string(k) + "]");
      celula_texto(titulos, "Valor ICMS[" + std::to_string(k) + "]");
    }
    for (int k = 0; k < ECFNAT_ISS; ++k) {
      celula_texto(titulos, "ISS[" + std::to_string(k) + "]");
      celula_texto(titulos, "Valor ISS[" + std::to_string(k) + "]");
    }
    cada_total(versao, [&](const Total &t) {
      if (t.indice > ECFNAT_TOT_NAO_INCIDENCIA) celula_texto(titulos, t.nome);
    });
  }
  if (!linha_pronta(titulos)) return kParou;

  ECFNAT_USUARIO usuario;
  std::memset(&usuario, 0, sizeof usuario);
  // atual starts at -1, so the Usuario cell is 0 before the first taxpayer change and then counts
  // 1, 2 and so on. A taxpayer that cannot be read leaves blank lines.
  int atual = -1;
  int n = 0;
  for (; n < kMaxEventos; ++n) {
    if (!s.progresso(PROG_DIAS, n)) return kParou;
    ECFNAT_EVENTO e;
    r = ECFIF_X_traz_evento(n, &e, cfg);
    if (r == kFimDaLista) break;
    if (r != 0) return r;
    std::string versao_texto;
    if (e.tipo == ECFNAT_EV_TROCA_VERSAO) versao_texto = hex2(e.versao[0]) + "." + hex2(e.versao[1]);
    if (e.tipo == ECFNAT_EV_TROCA_CGC) {
      ++atual;
      if (ECFIF_X_traz_usuario(atual, &usuario, cfg) != 0) std::memset(&usuario, 0, sizeof usuario);
      for (char *l : usuario.linhas) {
        // Trailing blanks are removed in place, with the length bounded by kMaxLinhaUsuario, so
        // each cell holds only the text.
        for (size_t k = strnlen(l, kMaxLinhaUsuario); k > 0 && l[k - 1] == ' '; --k) l[k - 1] = '\0';
      }
    }
    std::string linha;
    celula(linha, std::to_string(n + 1));
    if (!marca.empty()) celula_texto(linha, marca);
    if (!modelo.empty()) celula_texto(linha, modelo);
    celula_texto(linha, hex2(cfg[26]) + hex2(cfg[27]) + hex2(cfg[28]) + hex2(cfg[29]));
    for (int k = 0; k < 5; ++k) celula(linha, hex2(e.data[k]));
    celula_texto(linha, e.verao != 0 ? "V" : " ");
    // CRO and CRZ here are the decoded numbers in decimal, not the raw BCD bytes of the text
    // report.
    celula(linha, std::to_string(e.cro));
    celula(linha, std::to_string(e.tipo));
    celula_texto(linha, nome_do_evento(e.tipo));
    celula_texto(linha, versao_texto);
    celula(linha, std::to_string(atual + 1));
    for (const char *l : usuario.linhas) celula_texto(linha, l);
    // Rows that are not reductions end after the taxpayer lines and so have fewer cells than the
    // titles. Reduction rows add CRZ, the gross sale and, from 0x0300, the taxes.
    if (e.tipo == ECFNAT_EV_REDUCAO) {
      celula(linha, std::to_string(e.crz));
      celula(linha, valor(e.venda_bruta, e.decimais));
      if (versao >= 0x0300) {
        for (const Total &t : kTotaisFixos) celula(linha, valor(e.totais[t.indice], e.decimais));
        for (const ECFNAT_TRIBUTO &t : e.icms) {
          celula(linha, aliquota(t.aliquota));
          celula(linha, valor(t.valor, e.decimais));
        }
        for (const ECFNAT_TRIBUTO &t : e.iss) {
          celula(linha, aliquota(t.aliquota));
          celula(linha, valor(t.valor, e.decimais));
        }
        cada_total(versao, [&](const Total &t) {
          if (t.indice > ECFNAT_TOT_NAO_INCIDENCIA) celula(linha, valor(e.totais[t.indice], e.decimais));
        });
      }
    }
    if (!linha_pronta(linha)) return kParou;
  }
  // n is the index that answered 19, which is the number of events written.
  if (!s.progresso(PROG_VAZIO, n) || !s.progresso(PROG_DIAS_FIM, n)) return kParou;
  return 0;
}

}  // extern "C"
