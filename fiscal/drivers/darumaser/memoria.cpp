// The Daruma serial driver's fiscal memory and tape memory: printed readings, readings sent line by line to the
// application's functions or into a signed file, binary dumps, and the Ato COTEPE 17/04 records.
#include <cstdio>
#include <cstring>
#include <string>

#include "darumaser_internal.h"
#include "fpserial_leituras.h"

namespace darumaser {

namespace {

// Drives the fiscal-memory and tape-memory readings and builds fiscal records from printer data.
// Readings sent to the port go through em_linhas, which installs trata_linha for one command so
// each report line is converted and passed character by character to the function set by funcoes.
// The file variants route those characters into GER_LEIT.TXT and sign it into the destination.
// Binary dumps write answer bytes or block transfers straight to a file. The record generator
// reads printer fields into a work buffer on demand, caches each one by a flag bit in byte 0, and
// formats them with Registro.
constexpr char kArquivoLeitura[] = "GER_LEIT.TXT";
// The last field, kValoresPag, starts at 1017 and is 261 long, so the buffer ends at 1278.
constexpr int kTamAtoCotepe = 1278;
// The memory dump asks for blocks 0 through 1023.
constexpr int kBlocosMF = 1024;
// A name slot whose first byte is 0xFF ends the list of names.
constexpr uint8_t kFim = 0xFF;

ECFIF_PFUNC_CARACTER g_caracter = nullptr;
ECFIF_PFUNC_PROGRESSO g_progresso = nullptr;
// Reset by funcoes. The progress text shows this count before it is incremented, so the first line
// shows 0.
long g_linhas = 0;

// Each line of a serial reading, from the answer's header to its line feed.
bool trata_linha(const char *linha, int n) {
  if (linha == nullptr) return false;
  // A line that starts with a zero byte ends the reading and sends only the closing text. A
  // nonzero return from either callback aborts with false.
  if (n > 0 && linha[0] == '\0') {
    if (g_caracter != nullptr) {
      for (const char *t = "\nFim da leitura da Memoria Fiscal.\n"; *t != '\0'; ++t) {
        if (g_caracter(static_cast<uint8_t>(*t)) != 0) return false;
      }
    }
    return true;
  }
  if (g_caracter != nullptr) {
    for (int i = 0; i < n; ++i) {
      if (g_caracter(fpserial::converte_acento(static_cast<uint8_t>(linha[i]))) != 0) return false;
    }
  }
  if (g_progresso != nullptr) {
    char t[24];
    std::snprintf(t, sizeof t, "Linhas:%9ld", g_linhas);
    if (g_progresso(t) != 0) return false;
  }
  ++g_linhas;
  return true;
}

void funcoes(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  g_caracter = caracter;
  g_progresso = progresso;
  g_linhas = 0;
}

// A command whose answer is followed by the reading's lines.
int em_linhas(int tipo, int numero, const char *argumentos) {
  modo_linhas(&trata_linha);
  // The handler is removed whatever the result, so later commands do not run in line mode.
  const int r = executa(tipo, numero, argumentos);
  modo_linhas(nullptr);
  return r;
}

// ('F', 233): kind '3' printed complete, '2' printed simplified, '1' complete to the port, '0' simplified to it.
int leitura_por_data(char tipo, const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) < 12) return FALHA_ARGUMENTO;
  // One kind character plus the first 12 characters of the range makes a 13-character argument.
  // Kinds '0' and '1' go through line mode.
  const std::string a = std::string(1, tipo) + std::string(faixa, 12);
  return tipo <= '1' ? em_linhas('F', 233, a.c_str()) : executa('F', 233, a.c_str());
}

int leitura_por_reducao(char tipo, const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) < 8) return FALHA_ARGUMENTO;
  // For example, kind '3' with "00120045" gives "3" + "00" + "0012" + "00" + "0045" =
  // "30000120000045".
  const std::string a = std::string(1, tipo) + "00" + std::string(faixa, 4) + "00" + std::string(faixa + 4, 4);
  return tipo <= '1' ? em_linhas('F', 233, a.c_str()) : executa('F', 233, a.c_str());
}

int mfd_por_coo(const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  return em_linhas('R', 201, (std::string("023") + faixa).c_str());
}

int mfd_por_data(const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  return em_linhas('R', 201, (std::string("024") + faixa + "111111111111111111110000000000000").c_str());
}

// A reading into "GER_LEIT.TXT", signed into the destination.
template <typename F>
int em_arquivo(const char *destino, int *saida, F leitura) {
  // The destination is removed before reading. A close failure turns success into FALHA_ARQUIVO,
  // signing happens only on success, and *saida is always set to 0.
  if (destino != nullptr) std::remove(destino);
  fpserial::abre_arquivo_leitura(kArquivoLeitura);
  int r = leitura();
  if (!fpserial::fecha_arquivo_leitura() && r == 0) r = FALHA_ARQUIVO;
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, destino);
  if (saida != nullptr) *saida = 0;
  return r;
}

// ---- Ato COTEPE 17/04.

struct Area {
  uint8_t *b;
};

// The work buffer's fields: offset, size, flag, and how each is read.
struct Campo {
  int posicao, tamanho;
  uint8_t bandeira;
};
// Fields are packed after the flag byte at offset 0. For example, kC1 covers 1-11, so kC2 starts
// at 12.
constexpr Campo kC1 = {1, 11, 0x02}, kC2 = {12, 66, 0x04}, kC3 = {78, 24, 0x08}, kNfabr = {102, 20, 0x01};
constexpr Campo kModelo = {122, 21, 0x10}, kCnpj = {143, 21, 0x20}, kUsuario = {164, 3, 0x40};
constexpr Campo kNomesCnf = {167, 301, 0}, kValoresCnf = {468, 248, 0}, kNomesPag = {716, 301, 0},
                kValoresPag = {1017, 261, 0};

// A field of the answer to an information, at most n characters from position 5, into the buffer.
int le_info_em(char *destino, const char *codigo, int n) {
  const int r = ECFDARUMA_executa_leitura(codigo);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < 5 + n) return FALHA_ECO;
  std::memcpy(destino, resposta() + 5, static_cast<size_t>(n));
  destino[n] = '\0';
  return 0;
}

const char *campo(uint8_t *area, const Campo &c, int *r) {
  char *d = reinterpret_cast<char *>(area) + c.posicao;
  // A field whose flag bit is set is returned without asking the printer.
  if (c.bandeira != 0 && (area[0] & c.bandeira) != 0) return d;
  *r = 0;
  // The field is found by the address of its constant, so only the Campo constants above can be
  // read.
  if (&c == &kC1) *r = ECFDARUMA_info_contadores_1(d);
  else if (&c == &kC2) *r = ECFDARUMA_info_contadores_2(d);
  else if (&c == &kC3) *r = ECFDARUMA_info_contadores_3(d);
  else if (&c == &kNfabr) *r = ECFDARUMA_info_nfabr(d);
  else if (&c == &kModelo) *r = le_info_em(d, "081", 20);
  else if (&c == &kCnpj) *r = le_info_em(d, "090", 20);
  else if (&c == &kUsuario) *r = le_info_em(d, "094", 2);
  else if (&c == &kNomesCnf) *r = le_info_em(d, "127", 300);
  else if (&c == &kValoresCnf) *r = le_info_em(d, "009", 247);
  else if (&c == &kNomesPag) *r = le_info_em(d, "126", 300);
  else if (&c == &kValoresPag) *r = le_info_em(d, "006", 260);
  // On failure the flag stays clear, *r holds the code and null is returned, so the next call
  // tries again.
  if (*r != 0) return nullptr;
  // The printer's records (counters, manufacturing number) are fixed-width and read at their positions, whole; the
  // texts of the informations end with a zero inside their field.
  const bool registro = &c == &kC1 || &c == &kC2 || &c == &kC3 || &c == &kNfabr;
  if (!registro) d[c.tamanho - 1] = '\0';
  area[0] |= c.bandeira;
  return d;
}

// One record, field after field.
class Registro {
 public:
  explicit Registro(const char *tipo) { poe(tipo, 3); }
  // Text is padded with spaces or cut to the width. A null pointer gives only spaces.
  void poe(const char *t, int largura) {
    std::string s = t != nullptr ? t : "";
    s.resize(static_cast<size_t>(largura), ' ');
    texto_ += s;
  }
  void poe(const std::string &t, int largura) { poe(t.c_str(), largura); }
  // Zero-padded to the width. For example, 42 at width 6 gives "000042".
  void numero(long v, int largura) {
    char t[32];
    std::snprintf(t, sizeof t, "%0*ld", largura, v);
    texto_ += t;
  }
  void literal(const std::string &t) { texto_ += t; }
  bool grava(const char *tipo, const char *arquivo) {
    std::string buf = texto_ + "  ";
    // The range handed on ends before the two appended spaces.
    return fpcomum::grava_registro_atocotepe(driver, tipo, arquivo, &buf[0], &buf[0] + texto_.size()) == 0;
  }

 private:
  std::string texto_;
};

// Drops spaces, dots, slashes and hyphens and keeps at most 14 characters. For example,
// "12.345.678/0001-90" gives "12345678000190".
std::string so_cnpj(const char *t) {
  std::string s;
  for (; t != nullptr && *t != '\0' && s.size() < 14; ++t) {
    if (std::strchr(" ./-", *t) == nullptr) s += *t;
  }
  return s;
}

// Both ends are inclusive, so trecho(t, 3, 6) is the 4 characters at 3 to 6.
std::string trecho(const char *t, int de, int ate) { return std::string(t + de, static_cast<size_t>(ate - de + 1)); }

// The records of one type: 0, or 15 for any failure.
int gera(uint8_t *area, const char *tipo, const char *arquivo) {
  int r = 0;
  const char *nfabr = campo(area, kNfabr, &r);
  // Each field is read only if the one before it succeeded. A failure in any of the three returns
  // FALHA_NAO_SUPORTADO.
  const char *modelo = nfabr != nullptr ? campo(area, kModelo, &r) : nullptr;
  const char *c1 = modelo != nullptr ? campo(area, kC1, &r) : nullptr;
  if (c1 == nullptr) return FALHA_NAO_SUPORTADO;
  auto cabeca = [&](Registro &g) {
    g.poe(std::string(nfabr, 20), 20);
    g.poe(" ", 1);
    g.poe(modelo, 20);
  };
  auto cnpj = [&]() -> std::string {
    const char *c = campo(area, kCnpj, &r);
    return c != nullptr ? so_cnpj(c) : std::string();
  };
  // Characters 3-6 of the first counters field plus one, wrapped at 10000 and skipping 0. "0041"
  // gives 42 and "9999" gives 1.
  long proxima = (std::atol(trecho(c1, 3, 6).c_str()) + 1) % 10000;
  if (proxima == 0) proxima = 1;
  const std::string t = tipo;
  struct Tabela {
    const char *tipo;
    int tabela, linhas, teste;
  } tabelas[] = {{"E05", 19, 50, 15}, {"E06", 18, 15, 11}, {"E07", 17, 15, 11}, {"E08", 20, 11, 5}};
  for (const Tabela &tb : tabelas) {
    if (t != tb.tipo) continue;
    // E07 records skip the CNPJ read. r is checked after it because campo reports its failure
    // there.
    const std::string doc = t != "E07" ? cnpj() : std::string();
    if (r != 0) return FALHA_NAO_SUPORTADO;
    for (int linha = 1; linha <= tb.linhas; ++linha) {
      char arg[24];
      std::snprintf(arg, sizeof arg, "%03d%02d", tb.tabela, linha);
      if (executa('R', 201, arg) != 0) return FALHA_NAO_SUPORTADO;
      const char *a = resposta();
      // Answers shorter than 27 characters are rejected, which covers index 26, the highest used
      // below.
      if (ECFIF_tam_resposta_ecf < 27) return FALHA_NAO_SUPORTADO;
      if (a[tb.teste] == ' ') break;
      Registro g(tipo);
      cabeca(g);
      if (t == "E05") {
        g.poe(doc, 14);
        // Three two-character pairs are put in reverse order after "20", then characters 21-26
        // follow. For example, "010224" at 15-20 gives "20240201".
        g.literal("20" + trecho(a, 19, 20) + trecho(a, 17, 18) + trecho(a, 15, 16) + trecho(a, 21, 26));
        g.poe(trecho(a, 5, 14), 10);
      } else if (t == "E06") {
        g.poe(doc, 14);
        g.literal("20" + trecho(a, 15, 16) + trecho(a, 13, 14) + trecho(a, 11, 12) + trecho(a, 17, 22));
        std::string u = trecho(a, 5, 10);
        // Leading spaces are removed before the width of 4 is applied, and an all-blank value
        // becomes empty.
        u.erase(0, u.find_first_not_of(' ') == std::string::npos ? u.size() : u.find_first_not_of(' '));
        g.poe(u, 4);
      } else if (t == "E07") {
        g.literal(trecho(a, 5, 6) + "." + trecho(a, 7, 8) + "." + trecho(a, 9, 10) + "  ");
        g.literal("20" + trecho(a, 15, 16) + trecho(a, 13, 14) + trecho(a, 11, 12));
      } else {
        g.poe(doc, 14);
        g.poe(trecho(a, 5, 24), 20);
      }
      if (!g.grava(tipo, arquivo)) return FALHA_NAO_SUPORTADO;
    }
    return 0;
  }
  if (t == "E10" || t == "E11") {
    const char *c2 = campo(area, kC2, &r);
    const char *c3 = c2 != nullptr ? campo(area, kC3, &r) : nullptr;
    if (c3 == nullptr) return FALHA_NAO_SUPORTADO;
    Registro g(tipo);
    cabeca(g);
    if (t == "E10") {
      const std::string doc = cnpj();
      if (r != 0) return FALHA_NAO_SUPORTADO;
      g.literal(trecho(c2, 54, 59) + std::string(8, ' ') + "000000" + "000000");
      g.poe(doc, 14);
    } else {
      char gt[20], agora[16];
      if (le_info_em(gt, "001", 18) != 0 || le_info_em(agora, "066", 14) != 0) return FALHA_NAO_SUPORTADO;
      g.numero(proxima, 6);
      g.literal("000" + trecho(c1, 0, 2));
      // Six 6-character slices of the second counters field, in the order 0, 12, 24, 36, 60, 42.
      for (int p : {0, 12, 24, 36, 60, 42}) g.literal(trecho(c2, p, p + 5));
      g.literal("00" + trecho(c3, 4, 7) + trecho(c2, 54, 59) + gt);
      g.literal(trecho(agora, 4, 7) + trecho(agora, 2, 3) + trecho(agora, 0, 1) + trecho(agora, 8, 13));
    }
    return g.grava(tipo, arquivo) ? 0 : FALHA_NAO_SUPORTADO;
  }
  if (t == "E17" || t == "E18") {
    const bool cnf = t == "E17";
    const char *usuario = campo(area, kUsuario, &r);
    const char *nomes = usuario != nullptr ? campo(area, cnf ? kNomesCnf : kNomesPag, &r) : nullptr;
    const char *valores = nomes != nullptr ? campo(area, cnf ? kValoresCnf : kValoresPag, &r) : nullptr;
    if (valores == nullptr) return FALHA_NAO_SUPORTADO;
    auto linha = [&](const std::string &nome, const std::string &valor) {
      Registro g(tipo);
      cabeca(g);
      g.poe(usuario, 2);
      g.numero(proxima, 6);
      g.poe(nome, 15);
      g.poe(valor, 13);
      return g.grava(tipo, arquivo);
    };
    char extra[16];
    if (cnf) {
      if (le_info_em(extra, "008", 13) != 0 || !linha("Sangria", extra)) return FALHA_NAO_SUPORTADO;
    }
    // E17 skips name slot 0 and writes its "Sangria" line first, with value slot i - 1 for name i.
    // E18 starts at slot 0 and writes "TROCO" last. Both stop after 20 slots or at the 0xFF
    // marker.
    for (int i = cnf ? 1 : 0; i < 20; ++i) {
      if (static_cast<uint8_t>(nomes[15 * i]) == kFim) break;
      const int k = cnf ? i - 1 : i;
      if (!linha(std::string(nomes + 15 * i, 15), std::string(valores + 13 * k, 13))) return FALHA_NAO_SUPORTADO;
    }
    if (!cnf) {
      if (le_info_em(extra, "007", 13) != 0 || !linha("TROCO", extra)) return FALHA_NAO_SUPORTADO;
    }
    return 0;
  }
  return FALHA_NAO_SUPORTADO;
}

}  // namespace

}  // namespace darumaser

using namespace darumaser;

extern "C" {

int ECFIF_mf_le_por_data(const char *faixa) {
  const int r = leitura_por_data('3', faixa);
  log(LOG_DETALHE, "mf_le_por_data(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_simpl_por_data(const char *faixa) {
  const int r = leitura_por_data('2', faixa);
  log(LOG_DETALHE, "mf_le_simpl_por_data(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_por_reducoes(const char *faixa) {
  const int r = leitura_por_reducao('3', faixa);
  log(LOG_DETALHE, "mf_le_por_reducoes(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  const int r = leitura_por_reducao('2', faixa);
  log(LOG_DETALHE, "mf_le_simpl_por_reducoes(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  // At least one callback is required. The whole range "00009999" is read with kind '1'.
  if (caracter == nullptr && progresso == nullptr) return FALHA_ARGUMENTO;
  funcoes(caracter, progresso);
  const int r = leitura_por_reducao('1', "00009999");
  log(LOG_DETALHE, "mf_em_disco_por_reducao(%s,%d)=%d.", "00009999", 1, r);
  log(LOG_FALHA, "mf_em_disco()=%d.", r);
  return r;
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                               int completa) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  funcoes(caracter, progresso);
  // completa equal to 1 picks the complete reading, and any other value picks the simplified one.
  const int r = leitura_por_data(completa == 1 ? '1' : '0', faixa);
  log(LOG_DETALHE, "mf_em_disco_por_data(%s,%d)=%d.", faixa, completa, r);
  log(LOG_FALHA, "mf_em_disco_por_data(,,%s,%d)=%d.", faixa, completa, r);
  return r;
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                  const char *faixa, int completa) {
  if (faixa == nullptr || std::strlen(faixa) != 8) return FALHA_ARGUMENTO;
  funcoes(caracter, progresso);
  const int r = leitura_por_reducao(completa == 1 ? '1' : '0', faixa);
  log(LOG_DETALHE, "mf_em_disco_por_reducao(%s,%d)=%d.", faixa, completa, r);
  log(LOG_FALHA, "mf_em_disco_por_reducao(,,%s,%d)=%d.", faixa, completa, r);
  return r;
}

// The range is checked by mfd_por_coo, which also runs in line mode.
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa) {
  funcoes(caracter, progresso);
  const int r = mfd_por_coo(faixa);
  log(LOG_FALHA, "mfd_em_disco_por_coo(,,%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                const char *faixa) {
  funcoes(caracter, progresso);
  const int r = mfd_por_data(faixa);
  log(LOG_FALHA, "mfd_em_disco_por_data(,,%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_c85_mfd_le_por_coo(const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) != 12) return FALHA_ARGUMENTO;
  // Sent without line mode, so no report lines are collected here.
  const int r = executa('R', 201, (std::string("023") + faixa).c_str());
  log(LOG_DETALHE, "c85_mfd_le_por_coo(%s)=%d.", faixa, r);
  return r;
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  // Characters go to the reading file through grava_carac_leitura, with no progress callback.
  const int r = em_arquivo(arquivo, saida, [&] {
    return ECFIF_mf_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, faixa, completa);
  });
  log(LOG_FALHA, "mf_em_arq_por_data(%s,%s,%d)=%d.", ou_null(arquivo), ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  const int r = em_arquivo(arquivo, saida, [&] {
    return ECFIF_mf_em_disco_por_reducao(&fpserial::grava_carac_leitura, nullptr, faixa, completa);
  });
  log(LOG_FALHA, "mf_em_arq_por_reducao(%s,%s,%d)=%d.", ou_null(arquivo), ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  const int r = em_arquivo(arquivo, saida, [&] {
    return ECFIF_mfd_em_disco_por_coo(&fpserial::grava_carac_leitura, nullptr, faixa);
  });
  log(LOG_FALHA, "mfd_em_arq_por_coo(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  const int r = em_arquivo(arquivo, saida, [&] {
    return ECFIF_mfd_em_disco_por_data(&fpserial::grava_carac_leitura, nullptr, faixa);
  });
  log(LOG_FALHA, "mfd_em_arq_por_data(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  log(LOG_FALHA, "mfd_em_arq_por_coo_com_refer(%s,,%s,%s)...", ou_null(arquivo), ou_null(faixa), ou_null(referencia));
  // The reference is logged but not passed on.
  return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);
}

int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }

int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero) {
  (void)numero;
  if (saida != nullptr) *saida = 0;
  if (arquivo == nullptr) return FALHA_ARGUMENTO;
  std::FILE *f = std::fopen(arquivo, "wb");
  if (f == nullptr) return FALHA_SEM_MEMORIA;
  long bytes = 0;
  int r = 0;
  for (int b = 0;; ++b) {
    // Progress is shown before each block and once more after the last, 1025 times on a full dump.
    // Its return value is ignored.
    if (progresso != nullptr) {
      char t[32];
      std::snprintf(t, sizeof t, "%s%10ldb", "Arq.MF", bytes);
      progresso(t);
    }
    if (b >= kBlocosMF) break;
    char arg[8];
    // The block number is 4 uppercase hex digits. For example, block 26 gives "001001A".
    std::snprintf(arg, sizeof arg, "001%04X", b);
    if ((r = executa('R', 201, arg)) != 0) break;
    // The block's bytes from position 9, without the answer's carriage return and check byte.
    int n = ECFIF_tam_resposta_ecf - 9 - 2;
    // The block length is the answer length minus the 9-byte header and 2 trailing bytes, capped
    // at 1024. Shorter answers write nothing.
    if (n > 1024) n = 1024;
    if (n > 0) {
      if (std::fwrite(resposta() + 9, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
        r = FALHA_ARQUIVO;
        break;
      }
      bytes += n;
    }
  }
  if (std::fclose(f) != 0 && r == 0) r = FALHA_ARQUIVO;
  return r;
}

namespace {

int bin_mfd(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, const char *inicio, const char *fim,
            bool por_data) {
  if (saida != nullptr) *saida = 0;
  const size_t n = por_data ? 8 : 6;
  // Dates must have 8 characters and COO values 6.
  if (inicio == nullptr || fim == nullptr || std::strlen(inicio) != n || std::strlen(fim) != n) return FALHA_ARGUMENTO;
  std::string a = por_data ? "0071" : "0072";
  if (por_data) {
    // Characters 0-3 and 6-7 of each date are kept. For example, "01022024" to "29022024" gives
    // "0071" + "010224" + "290224".
    a += std::string(inicio, 4) + std::string(inicio + 6, 2) + std::string(fim, 4) + std::string(fim + 6, 2);
  } else {
    a += std::string(inicio) + fim;
  }
  // Block transfer type 7, labelled "Arq.MFD" in the progress text.
  return ECFDARUMA_exec_argum_bloco('R', 201, a.c_str(), 7, arquivo, progresso, "Arq.MFD");
}

}  // namespace

int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                          const char *inicio, const char *fim) {
  (void)numero;
  return bin_mfd(arquivo, saida, progresso, inicio, fim, true);
}

int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                         const char *inicio, const char *fim) {
  (void)numero;
  return bin_mfd(arquivo, saida, progresso, inicio, fim, false);
}

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) {
  return fpcomum::atocotepe_inicia(driver, registro, opcao, kTamAtoCotepe);
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver, registro); }

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  // The file is removed before the arguments are checked. A record without a buffer is initialized
  // here with the work buffer's size.
  if (arquivo != nullptr) std::remove(arquivo);
  log(LOG_ATO, "atocotepe_gera(%s,%s,opc=%d).", ou_null(tipo), ou_null(arquivo), opcao);
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) return FALHA_NAO_SUPORTADO;
  if (registro->buffer == nullptr && fpcomum::atocotepe_inicia(driver, registro, opcao, kTamAtoCotepe) != 0) {
    return FALHA_NAO_SUPORTADO;
  }
  return gera(static_cast<uint8_t *>(registro->buffer), tipo, arquivo);
}

int ECFIF_mf_estat(void) {
  log(LOG_DETALHE, "mf_estat()");
  return 0;
}

int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }

}  // extern "C"
