// What the end-to-end tests of the emulation library share: the simulated E1 printer and the state files of a
// fiscalised printer with the day open, the clock fixed, the command entry, and documents run step by step
// (in this process, or each step in a new one) with the answer, the paper, state file 8 and the journal
// checked after every step.
#ifndef EMULACAO_TESTE_H
#define EMULACAO_TESTE_H

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pvfplog.h"
#include "pvrcpt_e1.h"
#include "pvtest_conteudo.h"
#include "pvtest_e1.h"
#include "pvtest_jornal.h"
#include "pvtest_kt7v.h"
#include "pvtest_processo.h"
#include "pvtest_relogio.h"

namespace emulacao_teste {

using pvtest::BlocoJornal;
using pvtest::ImagemKt7v;
using Bytes = std::vector<uint8_t>;
namespace kt7v = pvtest::kt7v;

constexpr const char *kChave = "00100000012318122024";
const BlocoJornal kInicio{0, "#IniciouOP#|v1_0|"};
// Set in a process that a test started again (a later step of a document, or a second process).
constexpr const char *kSegundoProcesso = "KTRCB_SEGUNDO_PROCESSO";
constexpr const char *kPasso = "KTRCB_PASSO";

inline bool segundo_processo() { return pvtest::em_processo_novo(kSegundoProcesso); }

// ---- What a command printed ----------------------------------------------------------------------------------

// A line as the core sends it ('N' normal, 'E' expanded; the text without the blanks that fill the width), a
// free line of the application as sent ('L' normal, 'X' expanded), or a feed of one line ('A').
struct Impresso {
  char tipo;
  std::string texto;
};
inline Impresso N(const std::string &texto) { return {'N', texto}; }
inline Impresso E(const std::string &texto) { return {'E', texto}; }
inline Impresso L(const std::string &texto) { return {'L', texto}; }
inline Impresso X(const std::string &texto) { return {'X', texto}; }
const Impresso kAvanco{'A', ""};
using Impressos = std::vector<Impresso>;

// The paper of the simulated E1: the condensed model at 58 columns (three blanks in front, style 1 or 9), the
// plain one at 48 (style 0 or 8); trailing blanks dropped, accented letters folded, expanded letters spaced.
inline std::string papel_de(const Impressos &impressos, int colunas) {
  const bool condensado = colunas == 58;
  std::string papel;
  for (const Impresso &i : impressos) {
    if (i.tipo == 'A') {
      papel += "\n";
      continue;
    }
    std::string t = i.texto;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // The accented letters of the core's texts, as the printer's character filter folds them.
    for (char &c : t) {
      static const char kAcentos[] = "\xC9\xC3\xCD\xD3\xE7\xF5\xE3";
      static const char kLetras[] = "EAIOcoa";
      if (const char *a = std::strchr(kAcentos, c)) c = kLetras[a - kAcentos];
    }
    std::string linha;
    if (i.tipo == 'E' || i.tipo == 'X') {
      for (char c : t) (linha += c) += ' ';
      linha = (condensado ? "[s=9]   " : "[s=8]") + linha;
    } else {
      linha = (condensado ? "[s=1]   " : "") + t;
    }
    papel += linha + "\n";
  }
  return papel;
}

// The journal blocks: the core's lines filled with blanks to the width (half of it expanded), free lines as
// sent, a feed as its count; the constant of the feeds is recorded after the first one.
inline std::vector<BlocoJornal> jornal_de(const Impressos &impressos, int colunas, bool &avanco_registrado) {
  std::vector<BlocoJornal> blocos;
  for (const Impresso &i : impressos) {
    if (i.tipo == 'A') {
      blocos.push_back({13, std::string("\x01\x00", 2)});
      if (!avanco_registrado) blocos.push_back({10, "Constante[ 6 ] | conteudo=[ 1 ]"});
      avanco_registrado = true;
      continue;
    }
    const bool expandida = i.tipo == 'E' || i.tipo == 'X';
    const size_t largura = static_cast<size_t>(expandida ? colunas / 2 : colunas);
    std::string t = i.texto.substr(0, largura);
    if (i.tipo == 'N' || i.tipo == 'E') t.resize(largura, ' ');
    blocos.push_back({expandida ? 8 : 7, t});
  }
  return blocos;
}

// A printed-line argument of n columns: the left text, blanks, and the right part (amount, blank, code, mark).
inline std::string linha(const std::string &esquerda, const std::string &direita, int n = 58) {
  const size_t brancos = static_cast<size_t>(n) - esquerda.size() - direita.size();
  return esquerda + std::string(brancos, ' ') + direita;
}

// The top line of a document at 58 or 48 columns, at 18/12/2024 10:30 on terminal 0001.
inline std::string topo(const char *coo, int colunas = 58) {
  return colunas == 58 ? std::string("18/12/2024 10:30          Caixa:0001          COO:") + coo
                       : std::string("18/12/2024 10:30       Caixa:0001     COO:") + coo;
}
// A title centred in expanded print.
inline Impresso titulo(const std::string &texto, int colunas = 58) {
  const size_t metade = static_cast<size_t>(colunas / 2);
  return E(std::string(texto.size() < metade ? (metade - texto.size()) / 2 : 0, ' ') + texto);
}
const Impresso kFabricacao = N("MORVATH  KT7V   Fabr:00000001");
// A money field of the templates: 14 integer positions, a comma and two decimals, right-aligned.
inline std::string campo_valor(const std::string &valor) { return std::string(17 - valor.size(), ' ') + valor; }
// The normal total (or change) line of n columns and the row of dashes above the total.
inline Impresso linha_valor(const char *rotulo, const std::string &valor, int colunas = 58) {
  return N(std::string(static_cast<size_t>(colunas - 35), ' ') + rotulo + std::string(10, ' ') + campo_valor(valor));
}
inline Impresso tracos_total(int colunas = 58) {
  return N(std::string(static_cast<size_t>(colunas - 17), ' ') + std::string(14, '-'));
}

// The movement summary of the readings: the day and its operations (one line above 55 columns, two up to it),
// a blank line, the voucher list of the fixture's two types (the first with its day's count and total), and a
// blank line.
inline std::string coo_texto(uint64_t coo) {
  char t[8];
  std::snprintf(t, sizeof t, "%06llu", static_cast<unsigned long long>(coo));
  return t;
}
inline Impresso linha_cnf(int colunas, const char *numero, char sinal, const std::string &nome, int contagem,
                          const std::string &total) {
  std::string nome16 = nome;
  nome16.resize(16, ' ');
  char c[8];
  std::snprintf(c, sizeof c, "%4d", contagem);
  const bool largo = colunas > 55;
  return N((largo ? "  " : "") + std::string(numero) + " " + sinal + " " + nome16 + (largo ? std::string(11, ' ') : "") +
           c + (largo ? " " : "") + campo_valor(total));
}
inline Impressos resumo_movimento(int colunas, const char *data, uint64_t de, uint64_t ate, int suprimentos = 0,
                                  const std::string &total = "0,00") {
  Impressos r;
  const std::string operacoes = "Opera\xE7\xF5" "es: de " + coo_texto(de) + " a " + coo_texto(ate);
  if (colunas > 55) {
    r.push_back(N(std::string("Movimento de ") + data + "    " + operacoes));
  } else {
    r.push_back(N(std::string("Movimento do dia ") + data));
    r.push_back(N(operacoes));
  }
  r.push_back(N(""));
  r.push_back(N("Comprovantes:"));
  r.push_back(linha_cnf(colunas, "01", '+', "SUPRIMENTO", suprimentos, total));
  r.push_back(linha_cnf(colunas, "02", '-', "SANGRIA", 0, "0,00"));
  r.push_back(N(""));
  return r;
}
inline Impressos junta(const std::vector<Impressos> &partes) {
  Impressos r;
  for (const Impressos &p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// ---- Changes of the memory image ---------------------------------------------------------------------------

inline void item(ImagemKt7v &m, int i, uint8_t flags, uint64_t desconto, uint64_t acrescimo, uint64_t valor, int t) {
  const int r = kt7v::kRegistrosItem + 26 * i;
  m[r] = flags;
  m.valor(r + 1, desconto);
  m.valor(r + 9, acrescimo);
  m.valor(r + 17, valor);
  m[r + 25] = static_cast<uint8_t>(t);
}
inline void ultimo_item(ImagemKt7v &m, uint64_t valor, int t) {
  m.valor(kt7v::kUltimoItem, valor);
  m[kt7v::kUltimoItem + 8] = static_cast<uint8_t>(t);
}
inline void nenhum_item(ImagemKt7v &m) { ultimo_item(m, 0, 62); }
// The amount remembered for an authentication (count 0), or none (count 6).
inline void lembra(ImagemKt7v &m, uint64_t valor) {
  m[kt7v::kAutenticacoes] = 0;
  m.valor(kt7v::kAutenticacoes + 1, valor);
}
inline void esquece(ImagemKt7v &m) {
  m[kt7v::kAutenticacoes] = 6;
  m.valor(kt7v::kAutenticacoes + 1, 0);
}
// A booked line: remembered, read, the description lines and the pending subtotal line gone.
inline void lancado(ImagemKt7v &m, uint64_t valor) {
  lembra(m, valor);
  m.valor(kt7v::kUltimoValor, valor);
  m.zera(kt7v::kLinhasG, 5 * 59);
  m.zera(kt7v::kTamSubtotalPendente, 102);
}
inline void linha_g(ImagemKt7v &m, int i, const std::string &texto) { m.texto(kt7v::kLinhasG + 59 * i, texto, 59); }
inline void linha_o(ImagemKt7v &m, int i, const std::string &texto) { m.texto(kt7v::kLinhasO + 59 * i, texto, 59); }
// The clock record of 18/12/2024 10:30:00.
inline void relogio(ImagemKt7v &m) {
  const uint8_t r[9] = {0x21, 0x24, 0x12, 0x18, 0x10, 0x30, 0x00, 0x00, 0x00};
  for (int i = 0; i < 9; ++i) m[kt7v::kRelogio + i] = r[i];
}
// 18/12/2024 10:30:00 in two-second units since 1996, and as the moment of the clock service: seconds of
// local time counted so that 1 January 1980 is day 1.
constexpr uint32_t kInicioDocumento = 457074900;
inline uint32_t momento_agora() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 11;
  t.tm_mday = 18;
  t.tm_hour = 10;
  t.tm_min = 30;
  std::tm inicio{};
  inicio.tm_year = 80;
  inicio.tm_mday = 1;
  return static_cast<uint32_t>(timegm(&t) - timegm(&inicio) + 86400);
}

inline std::string bcd8(uint64_t n) {
  std::string s(8, '\0');
  for (int i = 7; i >= 0; --i, n /= 100) s[static_cast<size_t>(i)] = static_cast<char>((n % 100 / 10) << 4 | n % 10);
  return s;
}

// The answer of 'e': flags, value, discount, totalizer code, surcharge.
inline std::string consulta(uint8_t flags, uint64_t valor, uint64_t desconto, int codigo, uint64_t acrescimo) {
  return std::string(1, static_cast<char>(flags)) + bcd8(valor) + bcd8(desconto) +
         std::string(1, static_cast<char>(codigo)) + bcd8(acrescimo);
}

inline void soma_doc(ImagemKt7v &m, int t, int64_t centavos) { m.soma(ImagemKt7v::tot_doc(t), centavos); }

// An item booked: the grand total when taxed, the subtotal, its totalizer, its record and the count.
inline void vende(ImagemKt7v &m, int indice, uint64_t valor, int t) {
  if (t <= 14) m.soma(kt7v::kGtf, static_cast<int64_t>(valor));
  m.soma(kt7v::kSubtotal, static_cast<int64_t>(valor));
  soma_doc(m, t, static_cast<int64_t>(valor));
  ultimo_item(m, valor, t);
  item(m, indice, 0, 0, 0, valor, t);
  m.le16(kt7v::kItens, static_cast<unsigned>(indice + 1));
  lancado(m, valor);
}

// A discount on an item: the discounts, the subtotal, its totalizer and its record.
inline void desconta(ImagemKt7v &m, int indice, uint64_t valor, int t) {
  soma_doc(m, 15, static_cast<int64_t>(valor));
  m.soma(kt7v::kSubtotal, -static_cast<int64_t>(valor));
  soma_doc(m, t, -static_cast<int64_t>(valor));
  m.soma(kt7v::kRegistrosItem + 26 * indice + 1, static_cast<int64_t>(valor));
}

// A surcharge share on an item: the grand total, the subtotal, its totalizer and its record.
inline void acrescenta(ImagemKt7v &m, int indice, uint64_t valor, int t) {
  m.soma(kt7v::kGtf, static_cast<int64_t>(valor));
  m.soma(kt7v::kSubtotal, static_cast<int64_t>(valor));
  soma_doc(m, t, static_cast<int64_t>(valor));
  m.soma(kt7v::kRegistrosItem + 26 * indice + 9, static_cast<int64_t>(valor));
}

// What every document's opening clears, and its start on the clock.
inline void documento_novo(ImagemKt7v &m) {
  m.zera(kt7v::kTotalizadoresDoc, 512);
  nenhum_item(m);
  m.le16(kt7v::kItens, 0);
  m[kt7v::kLinhasOImpressas] = 0;
  m[kt7v::kSubtotalImpresso] = 0;
  m.zera(kt7v::kLinhasG, 5 * 59);
  relogio(m);
  m.le32(kt7v::kInicioDocumento, kInicioDocumento);
}

// The one line of a voucher of the first type: the amount on its totalizer, its record, a line on the page.
inline void linha_de_comprovante(ImagemKt7v &m, uint64_t valor) {
  m.valor(kt7v::kSubtotal, valor);
  soma_doc(m, 21, static_cast<int64_t>(valor));
  ultimo_item(m, valor, 21);
  item(m, 0, 0, 0, 0, valor, 21);
  m.le16(kt7v::kItens, 1);
  lancado(m, valor);
  m[kt7v::kLinhasPagina] = 1;
}

// The opening of a sale receipt: its COO and the receipt counter, the document cleared, the clock read.
inline void abre_cupom(ImagemKt7v &m, uint64_t coo, uint64_t cupons) {
  m.bcd(kt7v::kCoo, coo, 3);
  m.zera(kt7v::kUltimoCoo, 3);
  m.bcd(kt7v::kContadorCupons, cupons, 3);
  m[kt7v::kTipoDocumento] = 99;
  documento_novo(m);
  m.le32(kt7v::kTiqueDocumento, momento_agora());
  m[kt7v::kEstado] = 3;
  esquece(m);
  m[kt7v::kNotasCabecalho] = 1;
}

// The opening of a voucher (tipo 0-19, or 99 for a linked voucher).
inline void abre_comprovante(ImagemKt7v &m, int tipo, uint64_t coo, uint64_t gnf, uint64_t contador, bool cabecalho) {
  m[kt7v::kTipoDocumento] = static_cast<uint8_t>(tipo);
  if (tipo != 99) m.bcd(kt7v::kContadoresCnf + 2 * tipo, contador, 2);
  m.bcd(kt7v::kGnf, gnf, 3);
  m.bcd(kt7v::kCoo, coo, 3);
  documento_novo(m);
  m.zera(kt7v::kRegistrosItem, 26000);
  m[kt7v::kEstado] = tipo == 99 ? 5 : 4;
  if (cabecalho) m[kt7v::kNotasCabecalho] = 1;
  m[kt7v::kLinhasPagina] = 0;
  esquece(m);
  m.zera(kt7v::kUltimoCoo, 3);
}

// The end of a document: a receipt's closing lines printed, the last one closed (COO 0 for a cancelled one), the
// document into the day, state 2.
inline void fecha_documento(ImagemKt7v &m, uint64_t ultimo_coo) {
  if (m[kt7v::kTipoDocumento] == 99 && m.le_bcd(kt7v::kSubtotal, 8) != 0) m[kt7v::kLinhasOImpressas] = 1;
  m.bcd(kt7v::kUltimoCoo, ultimo_coo, 3);
  m[kt7v::kUltimoTipo] = m[kt7v::kTipoDocumento];
  m.valor(kt7v::kUltimoSubtotal, m.le_bcd(kt7v::kSubtotal, 8));
  m[kt7v::kNotasCabecalho] = 0;
  for (int t = 0; t < 61; ++t) {
    m.soma(ImagemKt7v::tot_dia(t), static_cast<int64_t>(m.le_bcd(ImagemKt7v::tot_doc(t), 8)));
  }
  nenhum_item(m);
  m[kt7v::kEstado] = 2;
  esquece(m);
}

// The journal key of a document of terminal 0001 on 18/12/2024.
inline std::string chave(uint64_t coo) {
  char c[32];
  std::snprintf(c, sizeof c, "001%09llu18122024", static_cast<unsigned long long>(coo));
  return c;
}

// Offsets that differ, for a readable failure.
inline std::string diferencas(const Bytes &obtido, const Bytes &esperado) {
  if (obtido.size() != esperado.size()) return "size " + std::to_string(obtido.size());
  std::string d;
  int n = 0;
  for (size_t i = 0; i < obtido.size() && n < 24; ++i) {
    if (obtido[i] != esperado[i]) {
      char t[48];
      std::snprintf(t, sizeof t, " %zu:%02X/%02X", i, obtido[i], esperado[i]);
      d += t;
      ++n;
    }
  }
  return d;
}

// ---- The fixture ----------------------------------------------------------------------------------------------

class Emulacao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim().carregado()) << dlerror();
    sim().reinicia();
    std::strcpy(ECFLOG_path, ".");
    // A second process of a case goes on from the files the first left.
    if (!segundo_processo()) pvtest::grava_kt7v();
  }

  static pvtest::SimuladorE1 &sim() { return pvtest::SimuladorE1::carrega(); }
  static std::string papel() { return sim().papel(); }

  // The answer code; the answer's length is left at -7 when the command did not write it.
  int executa(int codigo, const char *texto = "") {
    tam_ = -7;
    return KTRCB_executa_comando(codigo, texto, resposta_, &tam_);
  }
  int executa(int codigo, const std::string &texto) { return executa(codigo, texto.c_str()); }
  int modo() { return executa(KTRCB_MODO_2); }
  // 'y' with a code and a text, for the buffer and the switches.
  int y(const char *codigo_e_texto) { return executa('y', codigo_e_texto); }
  void jornal(bool ligado) {
    y(ligado ? "000001" : "000000");
    y("9930");
  }
  void impressao(bool ligada) {
    y(ligada ? "000011" : "000010");
    y("9930");
  }
  std::string resposta() const { return tam_ > 0 ? std::string(resposta_, static_cast<size_t>(tam_)) : ""; }

  static Bytes imagem() { return pvtest::arquivo_kt7v(8); }
  // The fixture's image as the state loading and the report of the mode selection leave it: the configured
  // brand and model texts, the clock record the report read.
  static Bytes imagem_carregada(const pvtest::Kt7v &k = pvtest::Kt7v()) {
    Bytes im = pvtest::imagem_kt7v(k);
    std::memset(&im[pvtest::kt7v::kMarca], ' ', 40);
    std::memcpy(&im[pvtest::kt7v::kMarca], "MORVATH", 7);
    std::memcpy(&im[pvtest::kt7v::kModelo], "KT7V", 4);
    const uint8_t relogio[9] = {0x21, 0x24, 0x12, 0x18, 0x10, 0x30, 0x00, 0x00, 0x00};
    std::memcpy(&im[pvtest::kt7v::kRelogio], relogio, sizeof relogio);
    return im;
  }

  // The lines of the paper, a free line as the condensed i9 prints it.
  static std::string condensada(const std::string &texto) { return "[s=1]   " + texto + "\n"; }
  static std::string expandida(const std::string &texto) {
    std::string s = "[s=9]   ";
    for (char c : texto) (s += c) += ' ';
    return s + "\n";
  }

  static std::vector<BlocoJornal> operacao(char estado, const char *chave = kChave) {
    return pvtest::blocos_do_arquivo(std::string("ZFDET/") + estado + chave + ".ZFDET");
  }

  char resposta_[KTRCB_TAM_RESPOSTA] = {};
  int tam_ = -7;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
};

// ---- Documents step by step --------------------------------------------------------------------------------

struct Passo {
  Passo(int c, std::string a, int r, Impressos i = {}, std::function<void(ImagemKt7v &)> m = nullptr,
        std::string k = "", std::string b = "")
      : codigo(c), argumento(std::move(a)), resposta(r), impressao(std::move(i)), muda(std::move(m)),
        chave(std::move(k)), bytes(std::move(b)) {}
  int codigo;
  std::string argumento;
  int resposta;
  Impressos impressao;
  std::function<void(ImagemKt7v &)> muda;  // how the image changes (null: not at all)
  std::string chave;                       // the journal key of what it prints, when it starts a document
  std::string bytes;                       // the answer bytes
  std::function<void()> antes;             // run before the command (null: nothing), for one the clock moves
};

class Documento : public Emulacao {
 protected:
  // Header lines and establishment lines of the installation, and the printer model of the column count.
  void prepara(int colunas) {
    colunas_ = colunas;
    if (segundo_processo()) return;
    std::ofstream("KTRCB.CFG") << "CABECALHO1=MORVATH SUPERMERCADOS LTDA\nCABECALHO2=!OFERTAS\n"
                                  "ESTABELECIMENTO1=RUA DAS FLORES 100\nESTABELECIMENTO2=CNPJ 00.000.000/0001-00\n";
    if (colunas == 48) std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=2\n";
  }

  // The image of the fixture as loaded with these lines.
  ImagemKt7v carregada(const pvtest::Kt7v &k = pvtest::Kt7v()) const {
    ImagemKt7v m(imagem_carregada(k));
    m.texto(kt7v::kCabecalho, "MORVATH SUPERMERCADOS LTDA", 44, ' ');
    m.texto(kt7v::kCabecalho + 44, "!OFERTAS", 44, ' ');
    m.texto(kt7v::kEstabelecimento, "RUA DAS FLORES 100", 44, ' ');
    m.texto(kt7v::kEstabelecimento + 44, "CNPJ 00.000.000/0001-00", 44, ' ');
    return m;
  }

  // The header block of those lines.
  Impressos cabecalho() const {
    const std::string recuo(colunas_ == 58 ? 7 : 2, ' ');
    return {N(recuo + "MORVATH SUPERMERCADOS LTDA"), E(colunas_ == 58 ? "   OFERTAS" : " OFERTAS"),
            N(recuo + "RUA DAS FLORES 100"), N(recuo + "CNPJ 00.000.000/0001-00")};
  }

  // '8': the header block (printed once after each document foot), the top line and the title.
  Passo abre_cupom(uint64_t coo, uint64_t cupons) const {
    char texto_coo[8];
    std::snprintf(texto_coo, sizeof texto_coo, "%06llu", static_cast<unsigned long long>(coo));
    Impressos i = cabecalho();
    i.push_back(N(topo(texto_coo, colunas_)));
    i.push_back(titulo("CUPOM", colunas_));
    return {'8', "", 0, i, [coo, cupons](ImagemKt7v &m) { emulacao_teste::abre_cupom(m, coo, cupons); }, chave(coo)};
  }

  // Runs the steps: in this process, or each in a new process of its own (every process switches the journal
  // on first). After each step: the answer, the paper, state file 8; at the end the journal of every key.
  void roda(const std::vector<Passo> &passos, ImagemKt7v m, bool cada_passo_num_processo) {
    std::vector<Bytes> imagens;
    for (const Passo &p : passos) {
      if (p.muda) p.muda(m);
      imagens.push_back(m.bytes());
    }
    if (const char *passo = std::getenv(kPasso)) {
      const size_t i = static_cast<size_t>(std::atoi(passo));
      modo();
      jornal(true);
      confere(passos[i], imagens[i], papel_de(passos[i].impressao, colunas_), i);
      return;
    }
    if (cada_passo_num_processo) {
      const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string caso = std::string(t->test_suite_name()) + "." + t->name();
      for (size_t i = 0; i < passos.size(); ++i) {
        ASSERT_EQ(pvtest::roda_caso(caso, {{{kSegundoProcesso, "1"}, {kPasso, std::to_string(i)}}, ""}), 0)
            << "step " << i;
      }
    } else {
      modo();
      jornal(true);
      std::string esperado;
      for (size_t i = 0; i < passos.size(); ++i) {
        esperado += papel_de(passos[i].impressao, colunas_);
        confere(passos[i], imagens[i], esperado, i);
      }
    }
    confere_jornal(passos, cada_passo_num_processo);
  }

  int colunas_ = 58;

 private:
  void confere(const Passo &p, const Bytes &imagem_esperada, const std::string &papel_esperado, size_t i) {
    if (p.antes) p.antes();
    EXPECT_EQ(executa(p.codigo, p.argumento), p.resposta) << "step " << i << " " << static_cast<char>(p.codigo);
    EXPECT_EQ(resposta(), p.bytes) << "step " << i;
    EXPECT_EQ(papel(), papel_esperado) << "step " << i;
    EXPECT_EQ(diferencas(imagem(), imagem_esperada), "") << "step " << i;
  }

  // Each key's operation: the pending file and the one in progress. Every process that prints records the
  // constants again and starts a new part of the operation: with steps in processes of their own only the
  // printed blocks are compared, in order.
  void confere_jornal(const std::vector<Passo> &passos, bool em_partes) {
    std::vector<std::string> chaves;
    std::map<std::string, std::vector<BlocoJornal>> esperado;
    bool avanco = false;
    std::string chave;
    for (const Passo &p : passos) {
      if (!p.chave.empty() && p.chave != chave) {
        chave = p.chave;
        chaves.push_back(chave);
        esperado[chave].push_back(kInicio);
        if (chaves.size() == 1) esperado[chave].push_back({10, "Constante[ 7 ] | conteudo=[ " + std::to_string(colunas_) + " ]"});
      }
      for (const BlocoJornal &b : jornal_de(p.impressao, colunas_, avanco)) esperado[chave].push_back(b);
    }
    for (const std::string &c : chaves) {
      std::vector<BlocoJornal> obtido = operacao('P', c.c_str());
      for (const BlocoJornal &b : operacao('T', c.c_str())) obtido.push_back(b);
      std::vector<BlocoJornal> &e = esperado[c];
      if (em_partes) {
        auto so_linhas = [](std::vector<BlocoJornal> &v) {
          std::vector<BlocoJornal> r;
          for (const BlocoJornal &b : v) {
            if (b.tipo != 0 && b.tipo != 10) r.push_back(b);
          }
          v = r;
        };
        EXPECT_TRUE(!obtido.empty() && obtido.front() == kInicio) << c;
        so_linhas(obtido);
        so_linhas(e);
      }
      EXPECT_EQ(obtido, e) << c;
    }
  }
};

}  // namespace emulacao_teste

#endif
