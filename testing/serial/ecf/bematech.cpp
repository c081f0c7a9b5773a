// The Bematech codec of the serial simulator: the binary frames of both protocols (ESC and the extended FS, whose
// answers carry a 16-bit extended status), every command the Bematech serial driver sends over the shared state,
// the printer variables of command 35 at their lengths, the two printer families (the MFD printers and the older
// ones), the document slot, CTS as the busy line.
//
// Answers. A command's data follows ACK, ST1, ST2 (and the extended status); the commands 23, 26, 27, 29, 30, 35, 71,
// 76, 87, 88 and 6255 send their data first and the status after it. A refusal (ST2 bit 0) carries no data, except
// for those data-first commands, whose data is then zeros, so that the answer keeps its length. Dumps (command 8
// sent to the line, command 69) are ACK, ST1, ST2, text lines and ETX, without extended status; a refused dump is
// ACK, ST1, ST2 and ETX. Unknown commands are refused with ST1 0x04.
//
// Inferred layouts (offsets from the first data byte; BCD n: n bytes of two digits each; every byte not named is
// zero):
//   26 (33): number of rates, then 16 percentages BCD 2 from offset 1.
//   27 (219): 16 rate totals BCD 7 from 0, exempt (I) at 112, not taxed (N) at 119, substitution (F) at 126, the grand
//             total BCD 9 at 210.
//   87 (436): ICMS discounts at 154, surcharges at 161, cancellations at 168; the ISS ones at 175, 182, 189 (BCD 7).
//   88 (621): CRO BCD 2 at 1, CRZ BCD 2 at 3, COO BCD 3 at 5, grand total BCD 9 at 150, 16 rate totals BCD 7 from 159,
//             I 271, N 278, F 285, IS 292, NS 299, FS 306, discounts ICMS 313 and ISS 320, surcharges ICMS 327 and
//             ISS 334, cancellations ICMS 341 and ISS 348, 16 percentages BCD 2 from 586, the date BCD 3 at 618.
//   6255 (308, data first, older printers' last reduction): grand total BCD 9 at 1, cancellations and discounts
//             BCD 7 at 10 and 17, 16 rate totals and F, I, N BCD 7 from 56, the COO BCD 3 at 284.
//   76 (39): the CMC-7 text in 37 characters from offset 2.
//   6248: no data; ST1 bit 1 while no document is in the slot, bit 2 once the document left.
//   Variables: 0 serial number (15), 1 firmware BCD 2, 2 CNPJ (18) and IE (15), 3 grand total BCD 9, 4, 5, 30 the
//   day's cancellations, discounts and surcharges BCD 7, 6 COO, 7 GNF, 54 GRG, 55 CCF, 56 CFD BCD 3, 8 cancelled
//   receipts, 9 CRZ, 10 CRO, 11 owner substitutions, 14 the printer's number, 52 CDC, 59 reductions left BCD 2, 13 the
//   owner's header, 16 the user number as two digits, 17 flags, 20 170 while a document is in the slot, 22 amount
//   paid BCD 7, 23 clock BCD 6, 27 date of the open day BCD 3, 28 0 or 255, 29 service-tax bits, 32 and 49 payment
//   forms, 33 and 50 non-fiscal operations, 40 serial number (20), 41 firmware BCD 3, 42 CNPJ, 43 IE, 58 tape-memory
//   serial number (20 each), 60 maker (15), model (20) and type (7), 61 the tape memory's free share ("87,50").
#include <sys/ioctl.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "bematech_quadro.h"
#include "simecf_codec.h"

namespace simecf {

namespace {

using bematech::Status;
using bematech::bcd;
using bematech::campo;

// ---- Models ---------------------------------------------------------------------------------------------------

struct Modelo {
  const char *nome;
  int codigo;
  bool mfd;
  bool cheque;
};

constexpr Modelo kModelos[] = {
    {"MP-20 FI II", 1, false, false},  {"MP-25 FI", 2, false, false},      {"MP-40 FI II", 3, false, true},
    {"MP-50 FI", 4, false, true},      {"MP-2000 TH FI", 5, true, false},  {"MP-6000 TH FI", 6, true, true},
    {"MP-7000 TH FI", 7, true, true},  {"BR6000-TH", 8, true, true},       {"4610-KR4", 9, true, true},
    {"4610-KN4", 10, true, true},      {"MP-3000 TH FI", 11, true, false}, {"MP-4000 TH FI", 12, true, false},
    {"MP-2100 TH FI", 13, true, false}, {"MP-6100 TH FI", 14, true, true},
};

std::string sem_brancos_finais(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
  return t;
}

const Modelo &modelo_de(const Estado &e) {
  const std::string nome = sem_brancos_finais(e.ecf.modelo);
  for (const Modelo &m : kModelos) {
    if (nome == m.nome) return m;
  }
  return kModelos[11];
}

// ---- Refusals -------------------------------------------------------------------------------------------------

struct Recusa {
  uint8_t st1, st2;
  uint16_t estendido;
};

constexpr Recusa R_DESCONHECIDO = {0x04, 0x01, 0};  // unknown command: the drivers' 15
constexpr Recusa R_PARAMETROS = {0x01, 0x01, 70};   // wrong number of parameters
constexpr Recusa R_ARGUMENTO = {0x00, 0x81, 70};    // a parameter of the wrong kind
constexpr Recusa R_ESTADO = {0x00, 0x01, 8};        // not allowed now
constexpr Recusa R_ABERTO = {0x02, 0x01, 8};        // a receipt is open
constexpr Recusa R_ENCERRADO = {0x00, 0x01, 101};   // the day's reduction is done
constexpr Recusa R_PENDENTE = {0x00, 0x01, 63};     // the day opened on an earlier date must be reduced
constexpr Recusa R_FECHAMENTO = {0x00, 0x01, 23};   // a payment before the closing started
constexpr Recusa R_CANCELAMENTO = {0x00, 0x05, 8};  // cancellation not allowed
constexpr Recusa R_PAPEL = {0x80, 0x01, 11};        // paper out
constexpr Recusa R_TAMPA = {0x10, 0x01, 0};         // printer error (cover open)

Recusa recusa_de(simnucleo::Recusa r) {
  using simnucleo::Recusa;
  switch (r) {
    case Recusa::argumento: return R_ARGUMENTO;
    case Recusa::dia_encerrado:
    case Recusa::reducao_feita: return R_ENCERRADO;
    case Recusa::documento_aberto: return R_ABERTO;
    default: return R_ESTADO;
  }
}

// ---- Commands -------------------------------------------------------------------------------------------------

struct Saida {
  bool recusada = false;
  Recusa recusa{};
  std::string dados;     // exactly the command's data length when accepted
  bool despejo = false;  // a dump: texto follows, ended by ETX
  std::string texto;
};

Saida recusada(const Recusa &r) {
  Saida s;
  s.recusada = true;
  s.recusa = r;
  return s;
}

Saida aceita(std::string dados = std::string()) {
  Saida s;
  s.dados = std::move(dados);
  return s;
}

Saida de(simnucleo::Recusa r) { return r == simnucleo::Recusa::nenhuma ? aceita() : recusada(recusa_de(r)); }

class Bematech;
using Trata = Saida (Bematech::*)(const std::string &, Estado &);

struct Comando {
  int codigo;
  int dados;           // data length (35: by variable)
  bool status_no_fim;  // data first, status after it
  bool imprime;        // refused without paper; busy while it prints
  bool so_mfd;         // unknown to the older printers
  Trata trata;
};

// Variables of command 35 and their data lengths.
struct Variavel {
  int numero;
  int tamanho;
};

constexpr Variavel kVariaveis[] = {
    {0, 15},  {1, 2},   {2, 33},  {3, 9},   {4, 7},   {5, 7},    {6, 3},    {7, 3},   {8, 2},   {9, 2},   {10, 2},
    {11, 2},  {12, 2},  {13, 186}, {14, 2}, {15, 2},  {16, 2},   {17, 1},   {18, 2},  {19, 2},  {20, 1},  {21, 1},
    {22, 7},  {23, 6},  {24, 9},  {25, 171}, {26, 6}, {27, 3},   {28, 1},   {29, 2},  {30, 7},  {31, 3},  {32, 1925},
    {33, 1550}, {34, 600}, {40, 20}, {41, 3}, {42, 20}, {43, 20}, {44, 20},  {45, 2},  {46, 2},  {47, 60}, {48, 570},
    {49, 620}, {50, 780}, {51, 570}, {52, 2}, {53, 2}, {54, 3},   {55, 3},   {56, 3},  {57, 2},  {58, 20}, {59, 2},
    {60, 42}, {61, 6},  {62, 10}, {63, 10}, {64, 6},  {65, 1},   {66, 7},   {67, 3},  {68, 9},  {70, 2},  {71, 2},
    {72, 6},  {73, 18}, {74, 1},  {75, 1},  {253, 3},
};
static_assert(sizeof kVariaveis / sizeof kVariaveis[0] == 71, "the variable table");

int tamanho_da_variavel(int v) {
  for (const Variavel &x : kVariaveis) {
    if (x.numero == v) return x.tamanho;
  }
  return -1;
}

// The tax code of an item ("01" to "16", or the fixed totalizers) as the state model names it.
std::string aliquota_de(const std::string &t) {
  static const char *const kFixos[][2] = {{"FF", "F"}, {"II", "I"}, {"NN", "N"}, {"SF", "FS"}, {"SI", "IS"}, {"SN", "NS"}};
  std::string c = sem_brancos_finais(t);
  while (!c.empty() && c[0] == ' ') c.erase(0, 1);
  for (const auto &f : kFixos) {
    if (c == f[0]) return f[1];
  }
  return c;
}

bool aliquota_valida(const Estado &e, const std::string &a) {
  static const char *const kFixos[] = {"F", "I", "N", "FS", "IS", "NS"};
  for (const char *f : kFixos) {
    if (a == f) return true;
  }
  bool ok = true;
  const uint64_t n = bematech::numero(a, 0, a.size(), &ok);
  return ok && !a.empty() && n >= 1 && n <= static_cast<uint64_t>(e.ecf.n_aliquotas);
}

std::string texto_sem_brancos(const std::string &t) {
  std::string r = sem_brancos_finais(t);
  while (!r.empty() && r[0] == ' ') r.erase(0, 1);
  return r;
}

// ddmmyy as a comparable yymmdd number.
long chave_de_data(const std::string &ddmmyy) {
  if (ddmmyy.size() < 6) return -1;
  return std::atol((ddmmyy.substr(4, 2) + ddmmyy.substr(2, 2) + ddmmyy.substr(0, 2)).c_str());
}

class Bematech : public Codec {
 public:
  const char *nome() const override { return "bematech"; }
  int linha_ocupado() const override { return TIOCM_CTS; }

  void padrao(Estado &e) override {
    SIMECF_ESTADO &m = e.ecf;
    std::strcpy(m.modelo, "MP-4000 TH FI");
    std::strcpy(m.firmware, "010002");
    std::strcpy(m.numero_serie, "BE091010100011234567");
    std::strcpy(m.documentos.marca, "BEMATECH");
    std::strcpy(m.documentos.tipo, "ECF-IF");
    std::strcpy(m.documentos.serie_mfd, "MD000000000000054321");
    std::strcpy(m.documentos.cmc7, "=23712345= 0180001234^ 123456789012/");
    std::strcpy(m.formas[2].nome, "Cheque");
    std::strcpy(m.formas[3].nome, "Cartao Debito");
    m.formas[3].vincula = 1;
    m.n_formas = 4;
    std::strcpy(m.nao_fiscais[2].nome, "Recebimento");
    std::strcpy(m.nao_fiscais[3].nome, "Conta");
    m.n_nao_fiscais = 4;
    e.registros["bematech.codigo_acesso"] = "kemo1987";
    e.registros["bematech.multiplicacao"] = "0";
    dec_.descarta();
    descricao_longa_.clear();
    insere_apos_ = -1;
    retira_apos_ = 0;
    leituras_do_slot_ = 0;
    saiu_ = false;
    pronto_ = false;
  }

  Decodificado recebe(uint8_t byte, Quadro *q) override {
    bematech::Comando c;
    switch (dec_.recebe(byte, &c)) {
      case bematech::Leitura::nada: return Decodificado::nada;
      case bematech::Leitura::invalido: return Decodificado::invalido;
      case bematech::Leitura::quadro: break;
    }
    q->bruto = c.bruto;
    q->comando = std::to_string(c.codigo);
    q->argumentos = legivel(c.argumentos);
    return Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  Resposta executa(const Quadro &q, Estado &e) override {
    bematech::Comando c;
    redecodifica(q, &c);
    estendido_ = c.estendido;
    const Comando *cmd = comando(c.codigo);
    Saida s;
    bool status_no_fim = cmd != nullptr && cmd->status_no_fim;
    int tam = cmd != nullptr ? cmd->dados : 0;
    if (cmd == nullptr || (cmd->so_mfd && !modelo_de(e).mfd)) {
      s = recusada(R_DESCONHECIDO);
      status_no_fim = false;
    } else if (c.codigo == 35) {
      s = variavel(c.argumentos, e, &status_no_fim, &tam);
    } else if (cmd->imprime && e.ecf.papel == SIMECF_PAPEL_FIM) {
      s = recusada(R_PAPEL);
    } else if (cmd->imprime && e.ecf.tampa_aberta != 0) {
      s = recusada(R_TAMPA);
    } else {
      s = (this->*(cmd->trata))(c.argumentos, e);
    }
    Resposta r;
    Status st = status(e, c.codigo);
    if (s.recusada && eh_despejo(c)) s.despejo = true;
    if (s.recusada) {
      st.st1 |= s.recusa.st1;
      st.st2 |= s.recusa.st2;
      st.estendido = s.recusa.estendido;
      char t[24];
      std::snprintf(t, sizeof t, "%02X,%02X{%u}", st.st1, st.st2, static_cast<unsigned>(st.estendido));
      r.resultado = t;
      if (s.despejo) {
        r.bytes = bematech::despejo(st, "");
      } else {
        r.bytes = bematech::resposta(st, status_no_fim ? std::string(static_cast<size_t>(tam), '\0') : "", status_no_fim,
                                     estendido_);
      }
      return r;
    }
    r.resultado = "0";
    r.bytes = s.despejo ? bematech::despejo(st, s.texto) : bematech::resposta(st, s.dados, status_no_fim, estendido_);
    if (cmd->imprime) r.ocupado_antes_ms = tempo_de_impressao(e, q.comando);
    return r;
  }

  Resposta recusa(const Quadro &q, int codigo) override {
    bematech::Comando c;
    redecodifica(q, &c);
    const Comando *cmd = comando(c.codigo);
    bool status_no_fim = cmd != nullptr && cmd->status_no_fim;
    int tam = cmd != nullptr ? cmd->dados : 0;
    if (c.codigo == 35) {
      const int v = c.argumentos.empty() ? -1 : static_cast<uint8_t>(c.argumentos[0]);
      tam = tamanho_da_variavel(v);
      if (tam < 0) status_no_fim = false;
    }
    Status st;
    st.st1 = static_cast<uint8_t>(codigo & 0xFF);
    st.st2 = static_cast<uint8_t>(codigo >> 8 & 0xFF);
    st.estendido = static_cast<uint16_t>(codigo >> 16 & 0xFFFF);
    Resposta r;
    r.bytes = eh_despejo(c) ? bematech::despejo(st, "")
                      : bematech::resposta(st, status_no_fim ? std::string(static_cast<size_t>(tam > 0 ? tam : 0), '\0') : "",
                                           status_no_fim, c.estendido);
    char t[24];
    std::snprintf(t, sizeof t, "%02X,%02X{%u}", st.st1, st.st2, static_cast<unsigned>(st.estendido));
    r.resultado = t;
    return r;
  }

  std::string nak() override { return std::string(1, static_cast<char>(bematech::NAK)); }

  // The answer one byte short: its count never completes.
  void estraga(Resposta &r) override {
    if (!r.bytes.empty()) r.bytes.pop_back();
  }

  // Data beyond the command's length, after the answer.
  void incha(Resposta &r, int n) override {
    if (n > 0) r.bytes.append(static_cast<size_t>(n), '0');
  }

  std::string confere(const Quadro &) override { return ""; }

  // serie TEXTO | codigo_acesso TEXTO | multiplicacao 0|255 | slot insere N | slot retira N
  std::string controle(const std::string &linha, Estado &e) override {
    std::istringstream in(linha);
    std::string verbo;
    in >> verbo;
    if (verbo == "serie") {
      std::string t;
      std::getline(in, t);
      std::snprintf(e.ecf.numero_serie, sizeof e.ecf.numero_serie, "%s", texto_sem_brancos(t).c_str());
    } else if (verbo == "codigo_acesso" || verbo == "multiplicacao") {
      std::string t;
      in >> t;
      e.registros["bematech." + verbo] = t;
    } else if (verbo == "slot") {
      std::string qual;
      int n = 0;
      in >> qual >> n;
      if (qual == "insere") insere_apos_ = n;
      else if (qual == "retira") retira_apos_ = n;
      else return "erro slot " + qual;
    } else {
      return "";
    }
    return "ok";
  }

 private:
  // The frame decoded again from its bytes (the engine keeps only the bytes).
  static void redecodifica(const Quadro &q, bematech::Comando *c) {
    bematech::Decodificador d;
    for (unsigned char b : q.bruto) d.recebe(b, c);
  }

  // Commands whose answer is a dump, refused or not.
  static bool eh_despejo(const bematech::Comando &c) {
    return c.codigo == 69 ||
           (c.codigo == 8 && c.argumentos.size() >= 13 && (c.argumentos[12] == 'R' || c.argumentos[12] == 'r'));
  }

  static const Comando *comando(int codigo) {
    static const Comando tabela[] = {
        {0, 0, false, true, false, &Bematech::abre_cupom},
        {5, 0, false, true, false, &Bematech::reducao_z},
        {6, 0, false, true, false, &Bematech::leitura_x},
        {8, 0, false, true, false, &Bematech::memoria_fiscal},
        {9, 0, false, true, false, &Bematech::vende_9},
        {14, 0, false, true, false, &Bematech::cancela_cupom},
        {16, 0, false, true, false, &Bematech::autentica},
        {18, 0, false, false, false, &Bematech::horario_verao},
        {19, 0, false, false, false, &Bematech::nada},
        {20, 0, false, true, false, &Bematech::relatorio_antigo},
        {21, 0, false, true, false, &Bematech::fecha_relatorio},
        {22, 0, false, false, false, &Bematech::abre_gaveta},
        {23, 1, true, false, false, &Bematech::le_gaveta},
        {25, 0, false, true, false, &Bematech::operacao_simulada},
        {26, 33, true, false, false, &Bematech::le_aliquotas},
        {27, 219, true, false, false, &Bematech::le_totais},
        {29, 7, true, false, false, &Bematech::le_subtotal},
        {30, 3, true, false, false, &Bematech::le_coo},
        {31, 0, false, true, false, &Bematech::cancela_item},
        {32, 0, false, true, false, &Bematech::inicia_fechamento},
        {34, 0, false, true, false, &Bematech::fecha_cupom},
        {35, 0, true, false, false, &Bematech::nada},
        {56, 0, false, true, false, &Bematech::vende_56},
        {57, 0, false, true, false, &Bematech::cheque},
        {58, 0, false, false, false, &Bematech::moeda_singular},
        {59, 0, false, false, false, &Bematech::moeda_plural},
        {63, 0, false, true, false, &Bematech::vende_63},
        {66, 0, false, true, false, &Bematech::abre_vinculado},
        {67, 0, false, true, false, &Bematech::imprime_texto},
        {69, 0, false, false, false, &Bematech::leitura_x_pela_serial},
        {71, 2, true, false, false, &Bematech::programa_forma},
        {72, 0, false, true, false, &Bematech::pagamento},
        {76, 39, true, false, false, &Bematech::le_cmc7},
        {77, 0, false, true, true, &Bematech::abre_nao_fiscal},
        {78, 0, false, true, true, &Bematech::registra_nao_fiscal},
        {79, 0, false, true, true, &Bematech::totaliza_nao_fiscal},
        {81, 0, false, true, true, &Bematech::cancela_nao_fiscal},
        {83, 0, false, true, true, &Bematech::abre_relatorio},
        {87, 436, true, false, true, &Bematech::le_totais_do_dia},
        {88, 621, true, false, true, &Bematech::le_ultima_reducao},
        {91, 0, false, true, true, &Bematech::segunda_via},
        {92, 0, false, true, true, &Bematech::reimpressao},
        {93, 0, false, true, true, &Bematech::ajusta_item},
        {114, 0, false, true, true, &Bematech::cancela_ajuste},
        {6248, 0, false, false, false, &Bematech::nada},
        {6249, 0, false, false, false, &Bematech::libera_documento},
        {6252, 0, false, false, false, &Bematech::descricao_longa},
        {6254, 2, false, false, false, &Bematech::zeros},
        {6255, 308, true, false, false, &Bematech::le_reducao_antiga},
        {6260, 0, false, false, true, &Bematech::opcao},
        {6264, 0, false, false, true, &Bematech::id_aplicacao},
        {6273, 0, false, true, true, &Bematech::vende_mfd},
        {6287, 0, false, true, true, &Bematech::vende_mfd_arredondando},
    };
    for (const Comando &c : tabela) {
      if (c.codigo == codigo) return &c;
    }
    return nullptr;
  }

  // The status of an answer: paper out or low and an open receipt in ST1; for 6248 the document slot instead.
  Status status(Estado &e, int codigo) {
    Status s;
    if (codigo == 6248) {
      slot_lido(e);
      if (e.sensores.documento_inserido == 0) s.st1 |= 0x02;
      if (saiu_) s.st1 |= 0x04;
      return s;
    }
    if (e.ecf.papel == SIMECF_PAPEL_FIM) s.st1 |= 0x80;
    if (e.ecf.papel == SIMECF_PAPEL_POUCO || e.sensores.pouco_papel != 0) s.st1 |= 0x40;
    if (e.ecf.documento == SIMECF_DOC_CUPOM) s.st1 |= 0x02;
    return s;
  }

  // Each reading of the slot brings an awaited document in, or takes one the printer is done with away, once its
  // count of readings has passed.
  void slot_lido(Estado &e) {
    ++leituras_do_slot_;
    if (e.sensores.documento_inserido == 0) {
      if (insere_apos_ >= 0 && leituras_do_slot_ > insere_apos_) {
        e.sensores.documento_inserido = 1;
        saiu_ = false;
        pronto_ = false;
        leituras_do_slot_ = 0;
      }
    } else if (pronto_ && leituras_do_slot_ > retira_apos_) {
      e.sensores.documento_inserido = 0;
      saiu_ = true;
      pronto_ = false;
      leituras_do_slot_ = 0;
    }
  }

  // The printer is done with the document in the slot: it may be taken away.
  void documento_pronto(Estado &e) {
    if (e.sensores.documento_inserido == 0) return;
    pronto_ = true;
    leituras_do_slot_ = 0;
  }

  bool mfd(const Estado &e) const { return modelo_de(e).mfd; }

  // ---- Variables.
  Saida variavel(const std::string &a, Estado &e, bool *status_no_fim, int *tam) {
    const int v = a.empty() ? -1 : static_cast<uint8_t>(a[0]);
    *tam = tamanho_da_variavel(v);
    if (a.size() != 1 || *tam < 0) {
      *status_no_fim = false;
      return recusada(a.size() != 1 ? R_PARAMETROS : R_DESCONHECIDO);
    }
    // The older printers have only the first block of variables.
    if (v >= 40 && !mfd(e)) return recusada(R_DESCONHECIDO);
    std::string d = valor_da_variavel(v, e);
    d.resize(static_cast<size_t>(*tam), '\0');
    return aceita(d);
  }

  static uint64_t coo_de(const Estado &e) { return static_cast<uint64_t>(e.ecf.coo); }

  std::string valor_da_variavel(int v, Estado &e) {
    const SIMECF_ESTADO &m = e.ecf;
    switch (v) {
      case 0: return campo(m.numero_serie, 15);
      case 1: return bcd(std::strtoull(m.firmware, nullptr, 10), 2);
      case 2: return campo(m.leituras.cnpj, 18) + campo(m.leituras.ie, 15);
      case 3: return bcd(static_cast<uint64_t>(m.grande_total), 9);
      case 4: return bcd(static_cast<uint64_t>(m.cancelamentos + m.leituras.cancelamentos_iss), 7);
      case 5: return bcd(static_cast<uint64_t>(m.descontos + m.leituras.descontos_iss), 7);
      case 6: return bcd(coo_de(e), 3);
      case 7: return bcd(static_cast<uint64_t>(m.gnf), 3);
      case 8: return bcd(static_cast<uint64_t>(m.venda.cupons_cancelados), 2);
      case 9: return bcd(static_cast<uint64_t>(m.crz), 2);
      case 10: return bcd(static_cast<uint64_t>(m.cro), 2);
      case 11: return bcd(static_cast<uint64_t>(m.leituras.substituicoes), 2);
      case 13: return campo(m.leituras.cliche, 186);
      case 14: return bcd(std::strtoull(m.numero_caixa, nullptr, 10), 2);
      case 16: {
        char usuario[8];
        std::snprintf(usuario, sizeof usuario, "%02d", static_cast<int>(m.leituras.substituicoes % 100));
        return usuario;
      }
      case 17: return std::string(1, static_cast<char>(flags(e)));
      case 20: return std::string(1, static_cast<char>(e.sensores.documento_inserido != 0 ? 170 : 0));
      case 22: return bcd(static_cast<uint64_t>(m.pago), 7);
      case 23: {
        int dia, mes, ano, h, mi, s;
        relogio(e, &dia, &mes, &ano, &h, &mi, &s);
        return bcd(static_cast<uint64_t>(dia), 1) + bcd(static_cast<uint64_t>(mes), 1) + bcd(static_cast<uint64_t>(ano), 1) +
               bcd(static_cast<uint64_t>(h), 1) + bcd(static_cast<uint64_t>(mi), 1) + bcd(static_cast<uint64_t>(s), 1);
      }
      case 27:
        if (!dia_aberto(e)) return std::string(3, '\0');
        return bcd(std::strtoull(m.data_movimento, nullptr, 10), 3);
      case 28: return std::string(1, static_cast<char>(std::atoi(e.registros["bematech.multiplicacao"].c_str())));
      case 29: {
        std::string r(2, '\0');
        for (int i = 0; i < m.n_aliquotas && i < 16; ++i) {
          if (m.aliquotas[i].issqn != 0) r[static_cast<size_t>(i / 8)] |= static_cast<char>(0x80 >> (i % 8));
        }
        return r;
      }
      case 30: return bcd(static_cast<uint64_t>(m.acrescimos + m.leituras.acrescimos_iss), 7);
      case 32: {
        std::string r(1, static_cast<char>(m.n_formas));
        for (int i = 0; i < m.n_formas; ++i) r += campo(m.formas[i].nome, 16);
        return r;
      }
      case 33: {
        std::string r(12, '\0');
        for (int i = 0; i < m.n_nao_fiscais; ++i) r += campo(m.nao_fiscais[i].nome, 16) + std::string(15, '\0');
        return r;
      }
      case 40: return campo(m.numero_serie, 20);
      case 41: return bcd(std::strtoull(m.firmware, nullptr, 10), 3);
      case 42: return campo(m.leituras.cnpj, 20);
      case 43: return campo(m.leituras.ie, 20);
      case 49: {
        std::string nomes, totais;
        for (int i = 0; i < 20; ++i) {
          nomes += i < m.n_formas ? campo(m.formas[i].nome, 16) : std::string(16, '\0');
          totais += bcd(i < m.n_formas ? static_cast<uint64_t>(m.formas[i].total) : 0, 7);
        }
        return nomes + totais;
      }
      case 50: {
        std::string nomes, totais;
        for (int i = 0; i < 30; ++i) {
          nomes += i < m.n_nao_fiscais ? campo(m.nao_fiscais[i].nome, 19) : std::string(19, '\0');
          totais += bcd(i < m.n_nao_fiscais ? static_cast<uint64_t>(m.nao_fiscais[i].total) : 0, 7);
        }
        return nomes + totais;
      }
      case 52: return bcd(static_cast<uint64_t>(m.cdc), 2);
      case 54: return bcd(static_cast<uint64_t>(m.grg), 3);
      case 55: return bcd(static_cast<uint64_t>(m.ccf), 3);
      case 56: return bcd(static_cast<uint64_t>(m.cfd), 3);
      case 58: return campo(m.documentos.serie_mfd, 20);
      case 59: return bcd(static_cast<uint64_t>(m.crz < 2046 ? 2046 - m.crz : 0), 2);
      case 60: return campo(m.documentos.marca, 15) + campo(m.modelo, 20) + campo(m.documentos.tipo, 7);
      case 61: return campo(m.leituras.percentual_livre, 6);
      default: return "";
    }
  }

  // Variable 17: a receipt open, its closing started, summer time, the day reduced, the last receipt no longer
  // cancellable, the fiscal memory full.
  uint8_t flags(const Estado &e) const {
    const SIMECF_ESTADO &m = e.ecf;
    uint8_t f = 0;
    if (m.documento == SIMECF_DOC_CUPOM) {
      f |= 0x01;
      if (m.fase >= SIMECF_FASE_TOTALIZADO) f |= 0x02;
    }
    if (m.horario_verao != 0) f |= 0x04;
    if (m.z_feita != 0) f |= 0x08;
    if (m.venda.coo_ultimo_cupom == 0 || m.venda.coo_ultimo_cupom != m.coo) f |= 0x20;
    if ((m.leituras.flags_extras & SIMECF_FLAG_MEMORIA_CHEIA) != 0) f |= 0x80;
    return f;
  }

  // ---- Readings of figures.
  Saida nada(const std::string &, Estado &) { return aceita(); }
  Saida zeros(const std::string &, Estado &) { return aceita(std::string(2, '\0')); }

  Saida le_gaveta(const std::string &, Estado &e) { return aceita(std::string(1, static_cast<char>(e.ecf.gaveta != 0 ? 1 : 0))); }

  Saida le_aliquotas(const std::string &, Estado &e) {
    std::string d(1, static_cast<char>(e.ecf.n_aliquotas));
    for (int i = 0; i < 16; ++i) d += bcd(i < e.ecf.n_aliquotas ? static_cast<uint64_t>(e.ecf.aliquotas[i].percentual) : 0, 2);
    return aceita(d);
  }

  static void poe(std::string *d, size_t posicao, const std::string &valor) { d->replace(posicao, valor.size(), valor); }

  Saida le_totais(const std::string &, Estado &e) {
    const SIMECF_ESTADO &m = e.ecf;
    std::string d(219, '\0');
    for (int i = 0; i < 16; ++i) poe(&d, static_cast<size_t>(7 * i), bcd(i < m.n_aliquotas ? static_cast<uint64_t>(m.aliquotas[i].total) : 0, 7));
    poe(&d, 112, bcd(static_cast<uint64_t>(m.leituras.fixos[SIMECF_I]), 7));
    poe(&d, 119, bcd(static_cast<uint64_t>(m.leituras.fixos[SIMECF_N]), 7));
    poe(&d, 126, bcd(static_cast<uint64_t>(m.leituras.fixos[SIMECF_F]), 7));
    poe(&d, 210, bcd(static_cast<uint64_t>(m.grande_total), 9));
    return aceita(d);
  }

  Saida le_subtotal(const std::string &, Estado &e) {
    const SIMECF_ESTADO &m = e.ecf;
    const int64_t v = m.documento == SIMECF_DOC_CUPOM || m.documento == SIMECF_DOC_CNF
                          ? m.subtotal - m.desconto_subtotal + m.acrescimo_subtotal
                          : 0;
    return aceita(bcd(static_cast<uint64_t>(v > 0 ? v : 0), 7));
  }

  Saida le_coo(const std::string &, Estado &e) { return aceita(bcd(coo_de(e), 3)); }

  Saida le_totais_do_dia(const std::string &, Estado &e) {
    const SIMECF_ESTADO &m = e.ecf;
    std::string d(436, '\0');
    poe(&d, 154, bcd(static_cast<uint64_t>(m.descontos), 7));
    poe(&d, 161, bcd(static_cast<uint64_t>(m.acrescimos), 7));
    poe(&d, 168, bcd(static_cast<uint64_t>(m.cancelamentos), 7));
    poe(&d, 175, bcd(static_cast<uint64_t>(m.leituras.descontos_iss), 7));
    poe(&d, 182, bcd(static_cast<uint64_t>(m.leituras.acrescimos_iss), 7));
    poe(&d, 189, bcd(static_cast<uint64_t>(m.leituras.cancelamentos_iss), 7));
    return aceita(d);
  }

  static uint64_t u(int64_t v) { return static_cast<uint64_t>(v > 0 ? v : 0); }

  Saida le_ultima_reducao(const std::string &, Estado &e) {
    const SIMECF_REDUCAO &z = e.ecf.leituras.ultima;
    std::string d(621, '\0');
    poe(&d, 1, bcd(static_cast<uint64_t>(z.cro), 2));
    poe(&d, 3, bcd(static_cast<uint64_t>(z.crz), 2));
    poe(&d, 5, bcd(static_cast<uint64_t>(z.coo), 3));
    poe(&d, 150, bcd(u(z.grande_total), 9));
    for (int i = 0; i < 16; ++i) {
      poe(&d, static_cast<size_t>(159 + 7 * i), bcd(i < z.n_aliquotas ? u(z.aliquotas[i].total) : 0, 7));
      poe(&d, static_cast<size_t>(586 + 2 * i), bcd(i < z.n_aliquotas ? u(z.aliquotas[i].percentual) : 0, 2));
    }
    const struct {
      size_t posicao;
      int64_t valor;
    } totais[] = {{271, z.fixos[SIMECF_I]},  {278, z.fixos[SIMECF_N]},  {285, z.fixos[SIMECF_F]},
                  {292, z.fixos[SIMECF_IS]}, {299, z.fixos[SIMECF_NS]}, {306, z.fixos[SIMECF_FS]},
                  {313, z.descontos[SIMECF_ICMS]}, {320, z.descontos[SIMECF_ISS]},
                  {327, z.acrescimos[SIMECF_ICMS]}, {334, z.acrescimos[SIMECF_ISS]},
                  {341, z.cancelamentos[SIMECF_ICMS]}, {348, z.cancelamentos[SIMECF_ISS]}};
    for (const auto &t : totais) poe(&d, t.posicao, bcd(u(t.valor), 7));
    if (z.crz != 0) poe(&d, 618, bcd(std::strtoull(z.data, nullptr, 10), 3));
    return aceita(d);
  }

  Saida le_reducao_antiga(const std::string &, Estado &e) {
    const SIMECF_REDUCAO &z = e.ecf.leituras.ultima;
    std::string d(308, '\0');
    poe(&d, 1, bcd(u(z.grande_total), 9));
    poe(&d, 10, bcd(u(z.cancelamentos[SIMECF_ICMS]), 7));
    poe(&d, 17, bcd(u(z.descontos[SIMECF_ICMS]), 7));
    for (int i = 0; i < 16; ++i) {
      poe(&d, static_cast<size_t>(56 + 7 * i), bcd(i < z.n_aliquotas ? u(z.aliquotas[i].total) : 0, 7));
    }
    poe(&d, 56 + 7 * 16, bcd(u(z.fixos[SIMECF_F]), 7));
    poe(&d, 56 + 7 * 17, bcd(u(z.fixos[SIMECF_I]), 7));
    poe(&d, 56 + 7 * 18, bcd(u(z.fixos[SIMECF_N]), 7));
    poe(&d, 284, bcd(static_cast<uint64_t>(z.coo), 3));
    return aceita(d);
  }

  // ---- Settings and devices.
  Saida horario_verao(const std::string &, Estado &e) {
    e.ecf.horario_verao = e.ecf.horario_verao != 0 ? 0 : 1;
    e.deslocamento += e.ecf.horario_verao != 0 ? 3600 : -3600;
    return aceita();
  }

  Saida abre_gaveta(const std::string &, Estado &e) {
    e.ecf.gaveta = 1;
    return aceita();
  }

  Saida moeda_singular(const std::string &a, Estado &e) {
    e.registros["bematech.moeda_singular"] = texto_sem_brancos(a);
    return aceita();
  }
  Saida moeda_plural(const std::string &a, Estado &e) {
    e.registros["bematech.moeda_plural"] = texto_sem_brancos(a);
    return aceita();
  }

  // A payment form is added unless the printer has it already (16 characters, blanks ignored at its end).
  Saida programa_forma(const std::string &a, Estado &e) {
    SIMECF_ESTADO &m = e.ecf;
    const std::string nome = sem_brancos_finais(a);
    if (nome.empty()) return recusada(R_ARGUMENTO);
    for (int i = 0; i < m.n_formas; ++i) {
      if (sem_brancos_finais(m.formas[i].nome) == nome) return aceita(std::string(2, '\0'));
    }
    if (m.n_formas >= (mfd(e) ? 20 : SIMECF_MAX_FORMAS)) return recusada(R_ESTADO);
    std::snprintf(m.formas[m.n_formas].nome, sizeof m.formas[m.n_formas].nome, "%s", nome.substr(0, 16).c_str());
    m.formas[m.n_formas].total = 0;
    m.formas[m.n_formas].vincula = 1;
    ++m.n_formas;
    return aceita(std::string(2, '\0'));
  }

  // 8 characters of the access code and the item layout digit.
  Saida opcao(const std::string &a, Estado &e) {
    if (a.size() != 9) return recusada(R_PARAMETROS);
    if (a.substr(0, 8) != e.registros["bematech.codigo_acesso"]) return recusada(R_ESTADO);
    if (a[8] != '1' && a[8] != '2') return recusada(R_ARGUMENTO);
    e.registros["bematech.item_linhas"] = a.substr(8);
    return aceita();
  }

  // Only the printers that print it (models 7, 10 and 12).
  Saida id_aplicacao(const std::string &a, Estado &e) {
    const int c = modelo_de(e).codigo;
    if (c != 7 && c != 10 && c != 12) return recusada(R_DESCONHECIDO);
    if (a.size() != 84) return recusada(R_PARAMETROS);
    std::snprintf(e.ecf.id_aplicativo, sizeof e.ecf.id_aplicativo, "%s", sem_brancos_finais(a).c_str());
    return aceita();
  }

  // ---- Sale receipt.
  Saida abre_cupom(const std::string &a, Estado &e) {
    if (e.ecf.z_pendente != 0) return recusada(R_PENDENTE);
    const std::string doc = texto_sem_brancos(a.substr(0, 29));
    const std::string nome = a.size() > 29 ? texto_sem_brancos(a.substr(29, 30)) : "";
    const std::string endereco = a.size() > 59 ? texto_sem_brancos(a.substr(59, 80)) : "";
    return de(simnucleo::abre_cupom(doc.c_str(), nome.c_str(), endereco.c_str()));
  }

  // The item, then its discount in cents (when any).
  Saida vende(Estado &e, const std::string &codigo, const std::string &descricao, const std::string &tributo,
              int64_t quantidade, int64_t preco_milesimos, int64_t desconto, int64_t acrescimo, const std::string &unidade) {
    const std::string aliquota = aliquota_de(tributo);
    if (!aliquota_valida(e, aliquota)) return recusada(R_ARGUMENTO);
    std::string texto = descricao_longa_.empty() ? texto_sem_brancos(descricao) : texto_sem_brancos(descricao_longa_);
    descricao_longa_.clear();
    const simnucleo::Recusa r = simnucleo::vende(texto_sem_brancos(codigo).c_str(), texto.c_str(), aliquota.c_str(),
                                                 quantidade, preco_milesimos, texto_sem_brancos(unidade).c_str());
    if (r != simnucleo::Recusa::nenhuma) return de(r);
    if (desconto > 0) simnucleo::ajusta_item(e.ecf.n_itens, true, desconto, true);
    if (acrescimo > 0) simnucleo::ajusta_item(e.ecf.n_itens, false, acrescimo, true);
    return aceita();
  }

  // Commands 9 and 56: code 13 (14 on models 7 and 10: told by the length), description 29, tax 2, quantity 7,
  // price 8 (cents, or thousandths for 56), discount 8.
  Saida vende_antigo(const std::string &a, Estado &e, bool tres_casas) {
    if (a.size() != 67 && a.size() != 68) return recusada(R_PARAMETROS);
    const size_t c = a.size() - 54;
    bool ok = true;
    const int64_t quantidade = static_cast<int64_t>(bematech::numero(a, c + 31, 7, &ok));
    int64_t preco = static_cast<int64_t>(bematech::numero(a, c + 38, 8, &ok));
    const int64_t desconto = static_cast<int64_t>(bematech::numero(a, c + 46, 8, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    if (!tres_casas) preco *= 10;
    return vende(e, a.substr(0, c), a.substr(c, 29), a.substr(c + 29, 2), quantidade, preco, desconto, 0, "");
  }
  Saida vende_9(const std::string &a, Estado &e) { return vende_antigo(a, e, false); }
  Saida vende_56(const std::string &a, Estado &e) { return vende_antigo(a, e, true); }

  // Command 63: tax 2, price 9 (thousandths), quantity 7, discount 10, surcharge 10, 22 of filler, unit 2, code 14,
  // a zero, the description and a zero.
  Saida vende_63(const std::string &a, Estado &e) {
    if (a.size() < 79 || a[76] != '\0' || a.back() != '\0') return recusada(R_PARAMETROS);
    bool ok = true;
    const int64_t preco = static_cast<int64_t>(bematech::numero(a, 2, 9, &ok));
    const int64_t quantidade = static_cast<int64_t>(bematech::numero(a, 11, 7, &ok));
    const int64_t desconto = static_cast<int64_t>(bematech::numero(a, 18, 10, &ok));
    const int64_t acrescimo = static_cast<int64_t>(bematech::numero(a, 28, 10, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    return vende(e, a.substr(62, 14), a.substr(77, a.size() - 78), a.substr(0, 2), quantidade, preco, desconto,
                 acrescimo, a.substr(60, 2));
  }

  // Commands 62/73 and 62/87: code 14, tax 2, unit 2, (the rounding letter), quantity 7, price 8 (thousandths),
  // discount 8, a zero, surcharge 8, a zero, the description and a zero.
  Saida vende_mfd_(const std::string &a, Estado &e, bool letra) {
    const size_t l = letra ? 1 : 0;
    if (a.size() < 53 + l || a[41 + l] != '\0' || a[50 + l] != '\0' || a.back() != '\0') return recusada(R_PARAMETROS);
    if (letra && a[18] != 'A' && a[18] != 'T') return recusada(R_ARGUMENTO);
    bool ok = true;
    const int64_t quantidade = static_cast<int64_t>(bematech::numero(a, 18 + l, 7, &ok));
    const int64_t preco = static_cast<int64_t>(bematech::numero(a, 25 + l, 8, &ok));
    const int64_t desconto = static_cast<int64_t>(bematech::numero(a, 33 + l, 8, &ok));
    const int64_t acrescimo = static_cast<int64_t>(bematech::numero(a, 42 + l, 8, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    return vende(e, a.substr(0, 14), a.substr(51 + l, a.size() - 52 - l), a.substr(14, 2), quantidade, preco, desconto,
                 acrescimo, a.substr(16, 2));
  }
  Saida vende_mfd(const std::string &a, Estado &e) { return vende_mfd_(a, e, false); }
  Saida vende_mfd_arredondando(const std::string &a, Estado &e) { return vende_mfd_(a, e, true); }

  Saida descricao_longa(const std::string &a, Estado &) {
    if (a.empty()) return recusada(R_PARAMETROS);
    descricao_longa_ = a;
    return aceita();
  }

  // Letter D or A, item 3 digits, amount 8 digits in cents.
  Saida ajusta_item(const std::string &a, Estado &) {
    bool ok = true;
    if (a.size() != 12 || (a[0] != 'D' && a[0] != 'A')) return recusada(R_PARAMETROS);
    const int item = static_cast<int>(bematech::numero(a, 1, 3, &ok));
    const int64_t valor = static_cast<int64_t>(bematech::numero(a, 4, 8, &ok));
    if (!ok || valor <= 0) return recusada(R_ARGUMENTO);
    return de(simnucleo::ajusta_item(item, a[0] == 'D', valor, true));
  }

  Saida cancela_ajuste(const std::string &a, Estado &e) {
    bool ok = true;
    if (a.size() != 4 || (a[0] != 'D' && a[0] != 'A')) return recusada(R_PARAMETROS);
    const int item = static_cast<int>(bematech::numero(a, 1, 3, &ok));
    SIMECF_ESTADO &m = e.ecf;
    if (!ok || m.documento != SIMECF_DOC_CUPOM || m.fase != SIMECF_FASE_ITENS || item < 1 || item > m.n_itens) {
      return recusada(R_ESTADO);
    }
    SIMECF_ITEM &it = m.itens[item - 1];
    int64_t &ajuste = a[0] == 'D' ? it.desconto : it.acrescimo;
    if (ajuste == 0) return recusada(R_ESTADO);
    if (a[0] == 'D') {
      m.subtotal += ajuste;
      m.descontos -= ajuste;
    } else {
      m.subtotal -= ajuste;
      m.acrescimos -= ajuste;
    }
    ajuste = 0;
    return aceita();
  }

  Saida cancela_item(const std::string &a, Estado &) {
    bool ok = true;
    const int item = static_cast<int>(bematech::numero(a, 0, 4, &ok));
    if (a.size() != 4 || !ok) return recusada(R_PARAMETROS);
    return de(simnucleo::cancela_item(item));
  }

  // 'd' or 'a' with an amount of 14 digits, 'D' or 'A' with a percentage of 4 (hundredths); payments may follow.
  Saida inicia_fechamento(const std::string &a, Estado &e) {
    if (a.empty()) return recusada(R_PARAMETROS);
    const char letra = a[0];
    const bool valor = letra == 'd' || letra == 'a';
    if (!valor && letra != 'D' && letra != 'A') return recusada(R_ARGUMENTO);
    if (a.size() != (valor ? 15u : 5u)) return recusada(R_PARAMETROS);
    bool ok = true;
    int64_t quantia = static_cast<int64_t>(bematech::numero(a, 1, a.size() - 1, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    if (!valor) quantia = (e.ecf.subtotal * quantia) / 10000;
    return de(simnucleo::ajusta_subtotal(letra == 'd' || letra == 'D' ? 'D' : 'A', quantia, true, SIMECF_FASE_PAGAMENTO));
  }

  // Form 2 digits (from 1), amount 14 digits, then the text lines.
  Saida pagamento(const std::string &a, Estado &e) {
    if (a.size() < 16) return recusada(R_PARAMETROS);
    bool ok = true;
    const int forma = static_cast<int>(bematech::numero(a, 0, 2, &ok));
    const int64_t quantia = static_cast<int64_t>(bematech::numero(a, 2, 14, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    const SIMECF_ESTADO &m = e.ecf;
    if ((m.documento == SIMECF_DOC_CUPOM || m.documento == SIMECF_DOC_CNF) && m.fase < SIMECF_FASE_PAGAMENTO) {
      return recusada(R_FECHAMENTO);
    }
    char texto[32];
    std::snprintf(texto, sizeof texto, "%" PRId64, quantia);
    return de(simnucleo::paga(forma, quantia, true, texto));
  }

  Saida fecha_cupom(const std::string &a, Estado &e) {
    const std::string mensagem = a;
    if (e.ecf.documento == SIMECF_DOC_CNF) return de(simnucleo::fecha_recebimento(mensagem.c_str()));
    const simnucleo::Recusa r = simnucleo::fecha_cupom(mensagem.c_str());
    if (r == simnucleo::Recusa::nenhuma) apura_cupom(e);
    return de(r);
  }

  Saida cancela_cupom(const std::string &, Estado &e) {
    if (e.ecf.documento == SIMECF_DOC_CNF) return de(simnucleo::cancela_recebimento());
    const simnucleo::Recusa r = simnucleo::cancela_cupom(true, true, -1);
    return r == simnucleo::Recusa::nenhuma ? aceita() : recusada(R_CANCELAMENTO);
  }

  // ---- Non-fiscal documents.
  // "SU" supply, "SA" withdrawal or a totalizer number, the amount in 14 digits, the payment form's name.
  Saida operacao_simulada(const std::string &a, Estado &e) {
    if (a.size() != 32) return recusada(R_PARAMETROS);
    bool ok = true;
    const int64_t quantia = static_cast<int64_t>(bematech::numero(a, 2, 14, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    const std::string forma = sem_brancos_finais(a.substr(16, 16));
    const std::string tipo = a.substr(0, 2);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%" PRId64, quantia);
    SIMECF_COMPROVANTES &c = e.ecf.comprovantes;
    if (tipo == "SU") return de(simnucleo::comando_unico("SUPRIMENTO", texto, quantia, true, forma.c_str(), &c.suprimentos, 0));
    if (tipo == "SA") return de(simnucleo::comando_unico("SANGRIA", texto, quantia, true, forma.c_str(), &c.sangrias, 0));
    const int n = static_cast<int>(bematech::numero(tipo, 0, 2, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    return de(simnucleo::comando_unico(("OPERACAO " + tipo).c_str(), texto, quantia, true, forma.c_str(), nullptr,
                                       n <= e.ecf.n_nao_fiscais ? n : 0));
  }

  Saida abre_nao_fiscal(const std::string &a, Estado &e) {
    if (e.ecf.z_pendente != 0) return recusada(R_PENDENTE);
    const std::string doc = texto_sem_brancos(a.substr(0, 29));
    const std::string nome = a.size() > 29 ? texto_sem_brancos(a.substr(29, 30)) : "";
    const std::string endereco = a.size() > 59 ? texto_sem_brancos(a.substr(59, 80)) : "";
    return de(simnucleo::abre_recebimento(doc.c_str(), nome.c_str(), endereco.c_str()));
  }

  Saida registra_nao_fiscal(const std::string &a, Estado &e) {
    if (a.size() != 16) return recusada(R_PARAMETROS);
    bool ok = true;
    const int n = static_cast<int>(bematech::numero(a, 0, 2, &ok));
    const int64_t quantia = static_cast<int64_t>(bematech::numero(a, 2, 14, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    if (e.ecf.documento != SIMECF_DOC_CNF) return recusada(R_ESTADO);
    return de(simnucleo::recebe_nao_fiscal(n, quantia, true));
  }

  Saida totaliza_nao_fiscal(const std::string &a, Estado &e) {
    if (a.size() != 15 || (a[0] != 'd' && a[0] != 'a')) return recusada(R_PARAMETROS);
    bool ok = true;
    const int64_t quantia = static_cast<int64_t>(bematech::numero(a, 1, 14, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    SIMECF_ESTADO &m = e.ecf;
    if (m.documento != SIMECF_DOC_CNF || m.fase >= SIMECF_FASE_PAGAMENTO) return recusada(R_ESTADO);
    if (a[0] == 'd') m.desconto_subtotal += quantia;
    else m.acrescimo_subtotal += quantia;
    return de(simnucleo::totaliza(SIMECF_DOC_CNF, true));
  }

  Saida cancela_nao_fiscal(const std::string &, Estado &) { return de(simnucleo::cancela_recebimento()); }

  // Form name 16, amount 14, COO 6, then the customer's text (MFD).
  Saida abre_vinculado(const std::string &a, Estado &e) {
    if (a.size() < 36) return recusada(R_PARAMETROS);
    bool ok = true;
    const int64_t coo = static_cast<int64_t>(bematech::numero(a, 30, 6, &ok));
    bematech::numero(a, 16, 14, &ok);
    if (!ok) return recusada(R_ARGUMENTO);
    const std::string nome = sem_brancos_finais(a.substr(0, 16));
    const SIMECF_ESTADO &m = e.ecf;
    int forma = -1;
    for (int i = 0; i < m.n_formas; ++i) {
      if (sem_brancos_finais(m.formas[i].nome) == nome) forma = i;
    }
    if (forma < 0 || coo < 1 || coo > m.coo) return recusada(R_ARGUMENTO);
    const std::string doc = a.size() > 36 ? texto_sem_brancos(a.substr(36, 29)) : "";
    const std::string cliente = a.size() > 65 ? texto_sem_brancos(a.substr(65, 30)) : "";
    const std::string endereco = a.size() > 95 ? texto_sem_brancos(a.substr(95, 80)) : "";
    return de(simnucleo::abre_vinculado(forma, doc.c_str(), cliente.c_str(), endereco.c_str()));
  }

  Saida segunda_via(const std::string &, Estado &) { return de(simnucleo::copia_vinculado(true)); }
  Saida reimpressao(const std::string &, Estado &) { return de(simnucleo::copia_vinculado(false)); }

  Saida abre_relatorio(const std::string &a, Estado &) {
    bool ok = true;
    const int n = static_cast<int>(bematech::numero(a, 0, 2, &ok));
    if (a.size() != 2 || !ok) return recusada(R_PARAMETROS);
    return de(simnucleo::abre_relatorio(n));
  }

  // Text into the open report, opening one when no document is.
  Saida relatorio_antigo(const std::string &a, Estado &e) {
    if (e.ecf.z_pendente != 0) return recusada(R_PENDENTE);
    return de(simnucleo::linha_de_relatorio(texto_impresso(a, e).c_str(), true));
  }

  Saida fecha_relatorio(const std::string &, Estado &e) {
    if (e.ecf.documento == SIMECF_DOC_VINCULADO) return de(simnucleo::fecha_vinculado());
    return de(simnucleo::fecha_relatorio());
  }

  // The text as printed: expanded-print marks dropped, a partial cut (ESC 'm') cuts, bar-code sequences (GS)
  // configure or print a bar code.
  std::string texto_impresso(const std::string &a, Estado &e) {
    std::string t;
    SIMECF_DOCUMENTOS &d = e.ecf.documentos;
    for (size_t i = 0; i < a.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(a[i]);
      if (b == 14) continue;
      if (b == 0x1B && i + 1 < a.size() && a[i + 1] == 'm') {
        ++i;
        ++d.cortes;
        t += "-- corte --";
        continue;
      }
      if (b == 0x1D && i + 2 < a.size()) {
        const char c = a[i + 1];
        const int n = static_cast<uint8_t>(a[i + 2]);
        if (c == 'w') d.codbar_largura = n;
        else if (c == 'h') d.codbar_altura = n;
        else if (c == 'f') d.codbar_fonte = n;
        else if (c == 'H') d.codbar_posicao = n;
        if (c == 'w' || c == 'h' || c == 'f' || c == 'H') {
          i += 2;
          continue;
        }
        if (static_cast<uint8_t>(c) == 0x84 && i + 3 < a.size()) {
          d.codbar_margem = n | static_cast<uint8_t>(a[i + 3]) << 8;
          i += 3;
          continue;
        }
        if (c == 'k' && i + 3 < a.size()) {
          const size_t tam = static_cast<uint8_t>(a[i + 3]);
          const std::string codigo = a.substr(i + 4, tam);
          char simbologia[8] = {'k', static_cast<char>(n), 0};
          t += "[" + std::string(simbologia) + "] " + codigo;
          ++d.codigos;
          i += 3 + tam;
          continue;
        }
      }
      t += static_cast<char>(b);
    }
    if (!t.empty() && t.back() != '\n') t += '\n';
    return t;
  }

  Saida imprime_texto(const std::string &a, Estado &e) {
    switch (e.ecf.documento) {
      case SIMECF_DOC_VINCULADO: return de(simnucleo::linha_de_vinculado(texto_impresso(a, e).c_str()));
      case SIMECF_DOC_RELATORIO: return de(simnucleo::linha_de_relatorio(texto_impresso(a, e).c_str(), false));
      default: return recusada(R_ESTADO);
    }
  }

  // ---- Readings.
  Saida leitura_x(const std::string &, Estado &) { return de(simnucleo::leitura_x()); }

  Saida leitura_x_pela_serial(const std::string &, Estado &e) {
    Saida s;
    if (e.ecf.z_feita != 0) {
      s = recusada(R_ENCERRADO);
    } else {
      s.texto = texto_da_leitura_x(e);
    }
    s.despejo = true;
    return s;
  }

  // The X reading as the printer sends it to the line: the owner's header, the counters and totals, then a line
  // of 48 columns for each tax rate, payment form and non-fiscal operation of its tables.
  static std::string texto_da_leitura_x(const Estado &e) {
    const SIMECF_ESTADO &m = e.ecf;
    std::string t = m.leituras.cliche;
    if (!t.empty() && t.back() != '\n') t += '\n';
    t += simnucleo::texto_leitura_x();
    char linha[96];
    auto poe = [&t, &linha](const char *nome, int64_t centavos) {
      std::snprintf(linha, sizeof linha, "%-28.28s%20" PRId64 "\n", nome, centavos);
      t += linha;
    };
    for (int i = 0; i < m.n_aliquotas && i < SIMECF_MAX_ALIQUOTAS; ++i) {
      char nome[32];
      std::snprintf(nome, sizeof nome, "%s%02d %2d,%02d%%", m.aliquotas[i].issqn != 0 ? "S" : "T", i + 1,
                    static_cast<int>(m.aliquotas[i].percentual / 100), static_cast<int>(m.aliquotas[i].percentual % 100));
      poe(nome, m.aliquotas[i].total);
    }
    for (int i = 0; i < m.n_formas && i < SIMECF_MAX_FORMAS; ++i) poe(m.formas[i].nome, m.formas[i].total);
    for (int i = 0; i < m.n_nao_fiscais && i < SIMECF_MAX_NAO_FISCAIS; ++i) poe(m.nao_fiscais[i].nome, m.nao_fiscais[i].total);
    return t;
  }

  // Optionally the date and time, "DDMMYY hhmmss" or without the blank, which become the clock.
  Saida reducao_z(const std::string &a, Estado &e) {
    if (!a.empty()) {
      std::string t = a;
      if (t.size() == 13 && t[6] == ' ') t.erase(6, 1);
      bool ok = t.size() == 12;
      const int dia = static_cast<int>(bematech::numero(t, 0, 2, &ok)), mes = static_cast<int>(bematech::numero(t, 2, 2, &ok));
      const int ano = static_cast<int>(bematech::numero(t, 4, 2, &ok)), h = static_cast<int>(bematech::numero(t, 6, 2, &ok));
      const int mi = static_cast<int>(bematech::numero(t, 8, 2, &ok)), s = static_cast<int>(bematech::numero(t, 10, 2, &ok));
      if (!ok || dia < 1 || dia > 31 || mes < 1 || mes > 12 || h > 23 || mi > 59 || s > 59) return recusada(R_ARGUMENTO);
      if (e.ecf.z_feita != 0) return recusada(R_ENCERRADO);
      acerta_relogio(e, dia, mes, 2000 + ano, h, mi, s);
      antes_do_comando(e);
    }
    return de(simnucleo::reducao("", ""));
  }

  // The fiscal memory by dates (DDMMYYDDMMYY) or reductions (00RRRR00rrrr), printed ('I', 'i') or sent ('R', 'r').
  Saida memoria_fiscal(const std::string &a, Estado &e) {
    if (a.size() != 13) return recusada(R_PARAMETROS);
    const char letra = a[12];
    const bool envia = letra == 'R' || letra == 'r';
    if (!envia && letra != 'I' && letra != 'i') return recusada(R_ARGUMENTO);
    bool ok = true;
    bematech::numero(a, 0, 12, &ok);
    Saida s;
    if (!ok) {
      s = recusada(R_ARGUMENTO);
      s.despejo = envia;
      return s;
    }
    const std::string texto = texto_da_memoria(a, letra == 'R' || letra == 'I', e);
    if (envia) {
      s.despejo = true;
      s.texto = texto;
      return s;
    }
    if (e.ecf.documento != SIMECF_DOC_NENHUM) return recusada(R_ABERTO);
    simnucleo::novo_documento();
    ++e.ecf.gnf;
    simnucleo::imprime(texto.c_str());
    return s;
  }

  std::string texto_da_memoria(const std::string &faixa, bool completa, const Estado &e) {
    const bool por_reducao = faixa.compare(0, 2, "00") == 0 && faixa.compare(6, 2, "00") == 0;
    const long de_ = por_reducao ? std::atol(faixa.substr(2, 4).c_str()) : chave_de_data(faixa.substr(0, 6));
    const long ate = por_reducao ? std::atol(faixa.substr(8, 4).c_str()) : chave_de_data(faixa.substr(6, 6));
    // The maker's accented letters as the printer sends them (the driver folds them back).
    std::string t = "LEITURA DA MEM\xB2RIA FISCAL\n";
    t += completa ? "COMPLETA\n" : "SIMPLIFICADA\n";
    char linha[160];
    for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
      const long chave = por_reducao ? z.crz : chave_de_data(z.data);
      if (chave < de_ || chave > ate) continue;
      std::snprintf(linha, sizeof linha, "CRZ %04d DATA %.2s/%.2s/%.2s COO %06d GT %018" PRId64 "\n", static_cast<int>(z.crz),
                    z.data, z.data + 2, z.data + 4, static_cast<int>(z.coo), z.grande_total);
      t += linha;
      if (completa) {
        std::snprintf(linha, sizeof linha, "  VENDA BRUTA %014" PRId64 " CANCELAMENTOS %014" PRId64 "\n", z.venda_bruta,
                      z.cancelamentos[SIMECF_ICMS]);
        t += linha;
      }
    }
    const auto extra = e.registros.find("bematech.despejo");
    if (extra != e.registros.end()) t += extra->second;
    t += "FIM DA LEITURA - OPERA\xB5\xAB" "O CONCLU\xCD" "DA\n";
    return t;
  }

  // ---- Document slot, authentication, cheques, CMC-7.
  Saida libera_documento(const std::string &, Estado &e) {
    documento_pronto(e);
    return aceita();
  }

  Saida autentica(const std::string &a, Estado &e) {
    ++e.ecf.documentos.autenticacoes;
    simnucleo::imprime(("AUTENTICACAO " + a + "\n").c_str());
    documento_pronto(e);
    return aceita();
  }

  // Amount 14, payee 45, city 27, date 8, then the bank's layout bytes, the text lines and blanks. The older
  // printers take the model's test print (47 bytes) as a cheque too short.
  Saida cheque(const std::string &a, Estado &e) {
    const Modelo &m = modelo_de(e);
    if (!m.cheque) return recusada(R_DESCONHECIDO);
    if (a.size() < 94) return recusada(R_PARAMETROS);
    bool ok = true;
    const int64_t valor = static_cast<int64_t>(bematech::numero(a, 0, 14, &ok));
    if (!ok) return recusada(R_ARGUMENTO);
    SIMECF_DOCUMENTOS &d = e.ecf.documentos;
    ++d.cheques;
    char linha[200];
    std::snprintf(linha, sizeof linha, "CHEQUE %" PRId64 " %s %s %s\n", valor, texto_sem_brancos(a.substr(14, 45)).c_str(),
                  texto_sem_brancos(a.substr(59, 27)).c_str(), a.substr(86, 8).c_str());
    simnucleo::imprime(linha);
    e.registros["bematech.cheque"] = a;
    // The models that keep the cheque in the slot until it is released; the others eject it.
    if (m.codigo != 7 && m.codigo != 9 && m.codigo != 10 && m.codigo != 14) {
      e.sensores.documento_inserido = 0;
      saiu_ = true;
    } else {
      documento_pronto(e);
    }
    return aceita();
  }

  Saida le_cmc7(const std::string &, Estado &e) {
    const int c = modelo_de(e).codigo;
    if (c != 6 && c != 7 && c != 8 && c != 9 && c != 10 && c != 14) return recusada(R_DESCONHECIDO);
    documento_pronto(e);
    return aceita(std::string(2, '\0') + campo(e.ecf.documentos.cmc7, 37));
  }

  bematech::Decodificador dec_;
  bool estendido_ = false;
  std::string descricao_longa_;
  int insere_apos_ = -1;  // reads of the empty slot before a document comes (-1: none comes)
  int retira_apos_ = 0;   // reads before a document the printer is done with is taken
  int leituras_do_slot_ = 0;
  bool saiu_ = false;     // the last document left the slot
  bool pronto_ = false;   // the printer is done with the document in the slot
};

}  // namespace

std::unique_ptr<Codec> cria_bematech() { return std::unique_ptr<Codec>(new Bematech()); }

}  // namespace simecf
