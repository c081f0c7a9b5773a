// The Epson codec of the serial simulator: the framed commands over the shared state, acknowledged at once, with
// intermediate answers (sequence 0x80) every two seconds of the faked clock while the printer works, the final
// answer's ACK expected back (a missing one is journalled at the next frame), a frame repeating the last one (its
// sequence included) answered from memory without acting again, and the printer's 16-bit return codes.
//
// Answers: five status fields (the printer's status word, the fiscal status word, the return code high byte first in
// field 3 with fields 4 and 5 empty, or, as the printers of the family that keep field 3 reserved do, field 3 empty,
// the code in field 4 and field 5 empty), then the data fields, each at the width the driver lays it out at (zero-filled digits,
// blank-filled texts). Inferred layouts, pinned by the tests:
//   status word: byte 0 0x10 drawer closed, 0x20 cover open, 0x40 failure; byte 1 0x0A paper out, 0x05 paper low,
//     0x80 a document in the station. Fiscal word: byte 0 0x10 technical intervention; byte 1 low nibble the open
//     document (0 none, 1 sale receipt, 2 linked receipt, 4 management report, 8 non-fiscal receipt), 0x80 the day
//     opened.
//   0x0906 totals: 3 cancellations, 4 discounts, 6 and 7 the same on service tax, 9 and 10 surcharges (goods,
//     services), 15 change given, 16 to 21 the totals F, I, N, FS, IS, NS; the other fields 0.
//   0x0907 counters: 1 COO, 2 CRZ, 3 CRO, 4 GNF, 5 CDC, 7 GRG, 8 CCF, 9 cancelled receipts, 10 CFD.
//   0x080A: 1 the printer's date (ddmmyyyy), 2 its time, 5 the day's first COO, 8 reductions still free.
//   0x090D (reduction n, 0 the last): 6 CRZ, 7 COO, 8 CRO, 9 gross sales, 10 to 15 F, I, N, FS, IS, NS, 16 and 17
//     cancellations, 19 and 20 discounts, 22 and 23 surcharges, 28 the date (ddmmyyyy), 30 grand total; then pairs
//     of rate and total from field 31, of the goods rates (extension 0) or the service rates (extension 1).
//   0x0810: '0' day not opened, '1' open, '2' reduced, '4' a reduction of an earlier day due.
//   0x0A0A: 1 COO, 2 subtotal, 3 paid, 4 items, 11 the phase (0 items, 2 totalled, 3 paying, 5 paid).
//   0x0A05 and 0x0E1A: what is left to pay and the change; a payment beyond the total answers 0x0A0A.
//   Tax codes: "T<n>" for goods rate n, "S<n>" for service rate n, and F, I, N, FS, IS, NS.
//   Tape-memory blocks: only an empty block says 'N', so that no download loses its last bytes.
#include <sys/ioctl.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "epson_quadro.h"
#include "simecf_codec.h"

namespace simecf {

// Declared here so that recusa, which gets no Estado, can still fill the answer's two status
// fields from the shared state.
Estado &estado_global();

namespace {

using epson::Comando;
using Campos = std::vector<std::string>;

// The 16-bit return codes, written high byte first into the answer. executa treats PAGO_COM_TROCO
// as a success like OK: the answer keeps its data fields, and printing timing still applies.
enum Codigo : int {
  OK = 0x0000,
  ERRO_ESTADO = 0x0101,
  ERRO_DOCUMENTO = 0x0102,         // another document is open
  ERRO_COMANDO = 0x0202,           // unknown command: what drivers map to "not supported"
  ERRO_ARGUMENTO = 0x0203,
  ERRO_IMPRESSORA = 0x0302,        // cannot print: the status word says why
  ERRO_TOTALIZADOR = 0x0307,       // no such non-fiscal totaliser
  ERRO_DIA_ENCERRADO = 0x0801,     // the day's reduction is done (or due): no documents
  ERRO_REDUCAO_FEITA = 0x0802,
  ERRO_REDUCAO_PENDENTE = 0x0804,
  ERRO_JA_ABERTO = 0x0808,         // that document is already open
  PAGO_COM_TROCO = 0x0A0A,
  ERRO_NAO_PAGO = 0x0A11,
  ERRO_PAGO = 0x0A1C,
  ERRO_SEM_CUPOM = 0x0A26,
  ERRO_LINHA = 0x0E01,             // no document takes lines
  ERRO_SEM_DOCUMENTO = 0x0E03,
  ERRO_VINCULO = 0x0E17,           // the payment takes no linked receipt
};

// Maps a core refusal to a return code. nenhuma gives OK, so callers can return erro_de(...)
// directly. Any refusal not listed falls back to ERRO_ESTADO.
int erro_de(simnucleo::Recusa r) {
  using simnucleo::Recusa;
  switch (r) {
    case Recusa::nenhuma: return OK;
    case Recusa::argumento: return ERRO_ARGUMENTO;
    case Recusa::dia_encerrado: return ERRO_DIA_ENCERRADO;
    case Recusa::reducao_feita: return ERRO_REDUCAO_FEITA;
    case Recusa::documento_aberto: return ERRO_DOCUMENTO;
    case Recusa::sem_documento: return ERRO_SEM_DOCUMENTO;
    case Recusa::pago: return ERRO_PAGO;
    case Recusa::dia_aberto: return ERRO_JA_ABERTO;
    default: return ERRO_ESTADO;
  }
}

// Digits, the last w of them, zero-filled.
std::string num(int64_t v, int w) {
  // The buffer holds any 64-bit value. With zero-fill the printed text is at least w long, so the
  // substr keeps the last w digits. Examples: num(5, 3) gives "005" and num(1234, 2) gives "34".
  // Negative values are written without their sign.
  char t[32];
  std::snprintf(t, sizeof t, "%0*" PRId64, w, v < 0 ? -v : v);
  std::string s = t;
  return s.substr(s.size() - static_cast<size_t>(w));
}

// A text cut at w and blank-filled.
std::string txt(const std::string &t, int w) {
  // Example: txt("AB", 4) gives "AB  ", and txt("ABCDEF", 4) gives "ABCD".
  std::string s = t.substr(0, static_cast<size_t>(w));
  s.resize(static_cast<size_t>(w), ' ');
  return s;
}

// Reads decimal digits only. Any other character makes *ok false, but the remaining digits still
// accumulate, so "1a2" returns 12 with ok false. An empty text returns 0 with ok false. Callers
// that pass no ok get 0 for a missing argument.
int64_t valor(const std::string &t, bool *ok = nullptr) {
  bool bom = !t.empty();
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') bom = false;
    else v = v * 10 + (c - '0');
  }
  if (ok != nullptr) *ok = bom;
  return v;
}

// "ddmmyy" of the state as "ddmmyyyy".
std::string data_longa(const char *ddmmaa) { return std::string(ddmmaa, 4) + "20" + std::string(ddmmaa + 4, 2); }
// "ddmmyyyy" as "yymmdd", for comparing dates; false when it is not a date.
bool data_comparavel(const std::string &d, std::string *aammdd) {
  // The result is the year's two digits, then the month, then the day, so plain string comparison
  // orders dates within one century. Example: "25122024" becomes "241225". The day is only checked
  // to lie between 1 and 31, whatever the month.
  bool ok = d.size() == 8;
  valor(d, &ok);
  if (!ok) return false;
  const int dia = std::atoi(d.substr(0, 2).c_str()), mes = std::atoi(d.substr(2, 2).c_str());
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31) return false;
  *aammdd = d.substr(6, 2) + d.substr(2, 2) + d.substr(0, 2);
  return true;
}
// The same year-month-day order as data_comparavel, so the state's dates compare with the host's.
// Example: "311224" becomes "241231".
std::string aammdd(const std::string &ddmmaa) { return ddmmaa.substr(4, 2) + ddmmaa.substr(2, 2) + ddmmaa.substr(0, 2); }

// Fixed-width fields arrive blank-filled; this strips that padding before texts reach the core or
// the printout.
std::string sem_brancos_finais(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The reduction counters of a fiscal-memory record in its text form.
std::string moeda(int64_t centavos) {
  // Amounts in cents as reais with a comma before the cents. At most one thousands dot is
  // inserted. Example: 123456789 gives "1234.567,89" and 5050 gives "50,50".
  char t[40];
  const int64_t reais = centavos / 100;
  if (reais >= 1000) {
    std::snprintf(t, sizeof t, "%" PRId64 ".%03" PRId64 ",%02" PRId64, reais / 1000, reais % 1000, centavos % 100);
  } else {
    std::snprintf(t, sizeof t, "%" PRId64 ",%02" PRId64, reais, centavos % 100);
  }
  return t;
}

// The codec keeps per-connection memory: the last frame and its answer (for repeats), ACK
// bookkeeping, the host's sequence, consumer fields awaiting a document, and the pending
// fiscal-memory lines and tape-memory bytes that are sent block by block.
class Epson : public Codec {
 public:
  const char *nome() const override { return "epson"; }
  // The modem-control bit, from sys/ioctl.h, that this codec reports as its busy line.
  int linha_ocupado() const override { return TIOCM_CTS; }

  // Writes the identity and default registers into the shared state, then resets the codec's own
  // memory. After that no frame is remembered, no ACK is due and no host sequence is known. bloco_
  // is not reset here, so a size set by "epson bloco" survives.
  void padrao(Estado &e) override {
    SIMECF_ESTADO &m = e.ecf;
    // The model is blank-padded to 20 characters by the %-20s format.
    std::snprintf(m.modelo, sizeof m.modelo, "%-20s", "TM-T88 FBIII");
    std::strcpy(m.firmware, "01.00.04");
    std::strcpy(m.documentos.marca, "EPSON");
    // The two literals join into one 20-character serial number.
    std::strcpy(m.numero_serie, "EP0000000000" "12345678");
    std::strcpy(m.documentos.serie_mfd, "EP0000000000" "MFD00001");
    std::strcpy(m.formas[2].nome, "Cheque");
    std::strcpy(m.formas[3].nome, "Cartao Debito");
    m.formas[3].vincula = 1;
    m.n_formas = 4;
    // 26 characters, sliced position by position by command 0x090A.
    e.registros["parametros"] = "001000NNSSNNN000096NNNS048";
    // 0x080A reports this minus the reduction counter as the reductions still free.
    e.registros["CRZRestantes"] = "1830";
    e.registros["0513"] = "N";
    e.registros["0561"] = "0123456789";
    e.registros["0581"] = "0001";
    e.registros["0585"] = "12";
    e.registros["0586"] = "N";
    e.registros["0578"] = "N";
    e.registros["verao"] = "N";
    // Reported by 0x090B as the tape memory's capacity.
    e.registros["mfd_total"] = "100000";
    dec_.descarta();
    ultimo_bruto_.clear();
    ack_pendente_ = false;
    acks_recebidos_ = acks_faltando_ = 0;
    sequencia_ = -1;
    // Four consumer slots filled by 0x0A20. Opening a document joins slots 2 and 3 into the third
    // line.
    consumidor_.assign(4, std::string());
    mensagem_.clear();
    mf_.clear();
    mfd_.clear();
    extra_[0] = extra_[1] = 0;
    campo_do_codigo_ = 3;
    proxima_.reset();
  }

  Decodificado recebe(uint8_t byte, Quadro *q) override {
    // Only outside a frame, because inside one the ACK byte value may be part of the data. An ACK
    // counts as received only while a final answer awaits it.
    if (!dec_.em_quadro() && byte == epson::ACK) {
      if (ack_pendente_) ++acks_recebidos_;
      ack_pendente_ = false;
      return Decodificado::nada;
    }
    Comando c;
    switch (dec_.recebe(byte, &c)) {
      case epson::Leitura::nada: return Decodificado::nada;
      case epson::Leitura::invalido: return Decodificado::invalido;
      case epson::Leitura::quadro: break;
    }
    q->bruto = c.bruto;
    char t[8];
    std::snprintf(t, sizeof t, "%04X", c.codigo() & 0xFFFF);
    q->comando = t;
    std::snprintf(t, sizeof t, "%04X", c.extensao() & 0xFFFF);
    q->argumentos = t;
    // Fields 0 and 1 are the code and extension already printed above; the arguments start at
    // field 2, as in trata's campo().
    for (size_t i = 2; i < c.campos.size(); ++i) q->argumentos += "|" + legivel(c.campos[i]);
    q->sequencia = c.sequencia;
    return Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  Resposta executa(const Quadro &q, Estado &e) override {
    // Taken first, so a final answer whose ACK never came is journalled on this frame, before any
    // early return.
    const std::string nota = nota_de_ack();
    // An identical frame, sequence included, gets the stored answer without acting again. The busy
    // time is zeroed because nothing is printed a second time, and the ACK becomes due again.
    if (q.bruto == ultimo_bruto_) {
      Resposta r = ultima_;
      r.ocupado_antes_ms = 0;
      r.resultado = nota + "repetido";
      ack_pendente_ = true;
      return r;
    }
    const Comando c = decodifica(q.bruto);
    // The test's fields become the whole answer, sent with this frame's sequence. Nothing is
    // remembered, so a repeat of this frame is acted on normally.
    if (proxima_.has_value()) {
      // An answer the test wrote, in place of acting.
      Resposta r;
      r.imediata = std::string(1, static_cast<char>(epson::ACK));
      r.bytes = epson::quadro(c.sequencia, *proxima_);
      proxima_.reset();
      ack_pendente_ = true;
      r.resultado = nota + "escrita";
      return r;
    }
    Campos dados;
    bool imprime = false;
    const int codigo = trata(c, e, &dados, &imprime);
    // A refusal carries only the status and code fields. PAGO_COM_TROCO keeps its data: what is
    // left to pay and the change.
    if (codigo != OK && codigo != PAGO_COM_TROCO) dados.clear();
    Resposta r = resposta(c.sequencia, codigo, dados, e);
    // A successful printing command delays the final answer and sends intermediate frames with
    // sequence 0x80 and the two status words every 2000 ms meanwhile.
    if ((codigo == OK || codigo == PAGO_COM_TROCO) && imprime) {
      r.ocupado_antes_ms = tempo_de_impressao(e, q.comando);
      r.mantem = epson::quadro(epson::kSeqIntermediaria, {status_impressora(e), status_fiscal(e)});
      r.intervalo_ms = 2000;
    }
    return lembrada(q, r, codigo, nota);
  }

  // Answers with a code decided outside trata. The answer is remembered like any other, so a
  // repeated frame gets the same refusal.
  Resposta recusa(const Quadro &q, int codigo) override {
    const std::string nota = nota_de_ack();
    const Comando c = decodifica(q.bruto);
    return lembrada(q, resposta(c.sequencia, codigo, {}, estado_global()), codigo, nota);
  }

  std::string nak() override { return std::string(1, static_cast<char>(epson::NAK)); }

  // The last check digit changed.
  void estraga(Resposta &r) override {
    // A result is only produced for frames of at least four bytes. A last byte of '0' becomes '1'
    // and any other becomes '0', so the byte always changes.
    if (r.bytes.size() < 4) return;
    char &d = r.bytes.back();
    d = d == '0' ? '1' : '0';
  }

  // A data field of n bytes more, the check digits counting it.
  void incha(Resposta &r, int n) override {
    // Decodes the answer, appends a field of n 'X' bytes and rebuilds it with epson::quadro, so
    // the check digits match the longer frame.
    if (r.bytes.size() < 7 || n <= 0) return;
    Comando c = decodifica(r.bytes);
    c.campos.push_back(std::string(static_cast<size_t>(n), 'X'));
    r.bytes = epson::quadro(c.sequencia, c.campos);
  }

  // Our driver numbers its frames 0x81 to 0xFF, one more each time, 0xFF followed by 0x81.
  std::string confere(const Quadro &q) override {
    std::string achado;
    char t[64];
    if (q.sequencia == epson::kSeqIntermediaria) {
      achado = "sequencia 0x80";
    } else if (sequencia_ >= 0) {
      const int esperada = sequencia_ >= 0xFF || sequencia_ < 0x81 ? 0x81 : sequencia_ + 1;
      if (q.sequencia != esperada) {
        std::snprintf(t, sizeof t, "sequencia 0x%02X, esperava 0x%02X", q.sequencia, esperada);
        achado = t;
      }
    }
    sequencia_ = q.sequencia;
    return achado;
  }

  //   epson acks | epson status B0 B1 (printer-status bits set besides the state's) | epson bloco N (tape-memory
  //   block size) | epson codigo 3|4 (the answer field of the return code) | epson cmc7 TEXT | epson proxima HEX,HEX,... (the next answer's fields, each in hexadecimal, in
  //   place of acting on the next frame)
  std::string controle(const std::string &linha, Estado &e) override {
    std::istringstream in(linha);
    std::string prefixo, verbo;
    in >> prefixo >> verbo;
    if (prefixo != "epson") return "";
    if (verbo == "acks") {
      return "recebidos=" + std::to_string(acks_recebidos_) + " faltando=" + std::to_string(acks_faltando_);
    }
    if (verbo == "status") {
      unsigned a = 0, b = 0;
      in >> std::hex >> a >> b;
      extra_[0] = static_cast<uint8_t>(a);
      extra_[1] = static_cast<uint8_t>(b);
      return "ok";
    }
    if (verbo == "codigo") {
      int campo = 0;
      in >> campo;
      if (campo != 3 && campo != 4) return "erro campo do codigo: " + linha;
      campo_do_codigo_ = campo;
      return "ok";
    }
    if (verbo == "bloco") {
      in >> bloco_;
      if (bloco_ < 1) bloco_ = 1;
      return "ok";
    }
    // Commas separate fields and blanks are skipped. Each two hexadecimal digits make one byte,
    // and a trailing lone digit is ignored. Example: " 30,4142" gives the fields "0" and "AB". An
    // empty list still gives one empty field.
    if (verbo == "proxima") {
      std::string resto;
      std::getline(in, resto);
      Campos campos(1);
      for (size_t i = 0; i < resto.size(); ++i) {
        if (resto[i] == ' ') continue;
        if (resto[i] == ',') {
          campos.emplace_back();
        } else if (i + 1 < resto.size()) {
          campos.back() += static_cast<char>(std::strtol(resto.substr(i, 2).c_str(), nullptr, 16));
          ++i;
        }
      }
      proxima_ = campos;
      return "ok";
    }
    if (verbo == "cmc7") {
      std::string resto;
      std::getline(in, resto);
      // Drops the single blank that separates the verb from the text.
      if (!resto.empty() && resto[0] == ' ') resto.erase(0, 1);
      // Text longer than the state's buffer is cut to fit.
      std::snprintf(e.ecf.documentos.cmc7, sizeof e.ecf.documentos.cmc7, "%s", resto.c_str());
      return "ok";
    }
    return "erro comando desconhecido: " + linha;
  }

 private:
  // Runs a fresh decoder over bytes already known to form one frame. It is needed because Quadro
  // keeps only the raw and text forms. If the bytes never complete a frame, the default Comando is
  // returned.
  static Comando decodifica(const std::string &bruto) {
    epson::Decodificador d;
    Comando c;
    for (unsigned char b : bruto) {
      if (d.recebe(b, &c) == epson::Leitura::quadro) break;
    }
    return c;
  }

  // The final answer kept for a repetition of the frame; its ACK is due.
  Resposta lembrada(const Quadro &q, Resposta r, int codigo, const std::string &nota) {
    ultimo_bruto_ = q.bruto;
    ultima_ = r;
    ack_pendente_ = true;
    char t[8];
    std::snprintf(t, sizeof t, "%04X", codigo & 0xFFFF);
    r.resultado = nota + t;
    return r;
  }

  // If the previous final answer was never acknowledged, counts it as missing and clears the flag.
  // This way each missing ACK is counted once, and the journal entry is prefixed.
  std::string nota_de_ack() {
    if (!ack_pendente_) return "";
    ack_pendente_ = false;
    ++acks_faltando_;
    return "sem ACK,";
  }

  // Starts from the bits set through "epson status", so tests can show conditions the state lacks.
  // Paper out takes precedence over paper low, which also comes from the low-paper sensor.
  std::string status_impressora(const Estado &e) const {
    uint8_t b0 = extra_[0], b1 = extra_[1];
    if (e.ecf.gaveta == 0) b0 |= 0x10;
    if (e.ecf.tampa_aberta != 0) b0 |= 0x20;
    if (e.ecf.papel == SIMECF_PAPEL_FIM) b1 |= 0x0A;
    else if (e.ecf.papel == SIMECF_PAPEL_POUCO || e.sensores.pouco_papel != 0) b1 |= 0x05;
    if (e.sensores.documento_inserido != 0) b1 |= 0x80;
    return std::string{static_cast<char>(b0), static_cast<char>(b1)};
  }

  // The low nibble of the fiscal word: one bit per open document kind.
  static int documento(const Estado &e) {
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: return 1;
      case SIMECF_DOC_VINCULADO: return 2;
      case SIMECF_DOC_RELATORIO: return 4;
      case SIMECF_DOC_CNF: return 8;
      default: return 0;
    }
  }

  // The day counts as open either through the shared helper or through the flag that 0x0805 sets.
  static bool dia(const Estado &e) { return dia_aberto(e) || e.ecf.dia_aberto != 0; }

  std::string status_fiscal(const Estado &e) const {
    const uint8_t b0 = e.sensores.intervencao != 0 ? 0x10 : 0;
    const uint8_t b1 = static_cast<uint8_t>(documento(e) | (dia(e) ? 0x80 : 0));
    return std::string{static_cast<char>(b0), static_cast<char>(b1)};
  }

  // Example: code 0x0A0A becomes the bytes 0x0A 0x0A. It goes in field 3 (index 2) by default, or
  // in field 4 after "epson codigo 4", with the other code field left empty. The ACK is sent at
  // once, before the framed answer.
  Resposta resposta(uint8_t sequencia, int codigo, const Campos &dados, const Estado &e) const {
    const std::string retorno{static_cast<char>((codigo >> 8) & 0xFF), static_cast<char>(codigo & 0xFF)};
    Campos campos = {status_impressora(e), status_fiscal(e), "", "", ""};
    campos[campo_do_codigo_ == 4 ? 3 : 2] = retorno;
    campos.insert(campos.end(), dados.begin(), dados.end());
    Resposta r;
    r.imediata = std::string(1, static_cast<char>(epson::ACK));
    r.bytes = epson::quadro(sequencia, campos);
    return r;
  }

  // A missing register reads as an empty string.
  static std::string registro(const Estado &e, const char *nome) {
    const auto it = e.registros.find(nome);
    return it != e.registros.end() ? it->second : std::string();
  }

  // ---- The commands ----------------------------------------------------------------------------------------

  int trata(const Comando &c, Estado &e, Campos *d, bool *imprime) {
    const Campos &f = c.campos;
    auto campo = [&f](size_t i) { return i + 2 < f.size() ? f[i + 2] : std::string(); };  // from 0
    const int ext = c.extensao();
    SIMECF_ESTADO &m = e.ecf;
    // The commands that print are refused while the printer cannot print.
    static const int kImprimem[] = {0x0701, 0x0702, 0x0801, 0x0802, 0x0910, 0x0940, 0x0942, 0x0A01, 0x0A02,
                                    0x0A06, 0x0A18, 0x0E01, 0x0E02, 0x0E06, 0x0E30, 0x0E32, 0xEE02, 0xEE10,
                                    0xEE11};
    const int cod = c.codigo();
    *imprime = std::find(std::begin(kImprimem), std::end(kImprimem), cod) != std::end(kImprimem);
    // Checked before any command runs, so no printing command changes the state while paper is out
    // or the cover is open. Low paper alone does not refuse.
    if (*imprime && (m.papel == SIMECF_PAPEL_FIM || m.tampa_aberta != 0)) return ERRO_IMPRESSORA;
    switch (cod) {
      // ---- Status, identity, clock.
      case 0x0001: return OK;
      case 0x0402: {
        // The firmware is right-aligned in 15 characters. For example "01.00.04" gets seven
        // leading blanks.
        const std::string fw = m.firmware;
        *d = {txt(m.numero_serie, 20), txt(m.documentos.serie_mfd, 20), txt(m.documentos.marca, 20),
              txt(m.modelo, 20), txt("ECF-IF", 20), std::string(15 - std::min<size_t>(15, fw.size()), ' ') + fw,
              "001", "001", "01022010"};
        return OK;
      }
      case 0x0502: {
        int dd, mm, aa, h, mi, s;
        relogio(e, &dd, &mm, &aa, &h, &mi, &s);
        *d = {num(dd, 2) + num(mm, 2) + num(aa, 4), num(h, 2) + num(mi, 2) + num(s, 2)};
        return OK;
      }
      // Up to five cliché lines, each 40 wide. Extra lines are dropped and missing ones become
      // blank lines.
      case 0x0507: {
        Campos linhas;
        std::istringstream cl(m.leituras.cliche);
        for (std::string l; std::getline(cl, l);) linhas.push_back(txt(l, 40));
        linhas.resize(5, std::string(40, ' '));
        *d = linhas;
        d->insert(d->end(), {txt(m.leituras.cnpj, 20), txt(m.leituras.ie, 20), txt(m.leituras.im, 20),
                             num(std::atol(m.numero_caixa), 3), "0001", "01012026",
                             num(m.leituras.substituicoes, 2)});
        return OK;
      }
      // 0x050D always reads a payment method. 0x0902 reads one with extension 0, and a non-fiscal
      // totaliser otherwise. The number n is 1-based and checked against the matching count.
      case 0x050D:
      case 0x0902: {
        const long n = valor(campo(0));
        const bool formas = cod == 0x050D || ext == 0;
        const int total = formas ? m.n_formas : m.n_nao_fiscais;
        if (n < 1 || n > total) return ERRO_ARGUMENTO;
        if (formas) {
          const SIMECF_FORMA &fp = m.formas[n - 1];
          if (cod == 0x050D) *d = {txt(fp.nome, 15), fp.vincula != 0 ? "S" : "N"};
          else *d = {txt(fp.nome, 15), num(fp.total, 13), num(0, 13), fp.vincula != 0 ? "1" : "0"};
        } else {
          const SIMECF_NAO_FISCAL &nf = m.nao_fiscais[n - 1];
          *d = {txt(nf.nome, 15), num(nf.total, 13), num(0, 13), "0"};
        }
        return OK;
      }
      // Toggles summer time. Switching it on moves the faked clock forward an hour, and switching
      // it off moves it back.
      case 0x0510: {
        const bool ligado = registro(e, "verao") == "S";
        e.deslocamento += ligado ? -3600 : 3600;
        e.registros["verao"] = ligado ? "N" : "S";
        m.horario_verao = ligado ? 0 : 1;
        return OK;
      }
      case 0x0511: *d = {registro(e, "verao") == "S" ? "S" : "N"}; return OK;
      case 0x0513: *d = {registro(e, "0513")}; return OK;
      // Up to 18 rates, three fields each: "T<n>" or "S<n>" by whether the rate is ISSQN, the
      // percentage in four digits, and its total.
      case 0x0542:
        for (int i = 0; i < m.n_aliquotas && i < 18; ++i) {
          const SIMECF_ALIQUOTA &a = m.aliquotas[i];
          d->push_back(std::string(a.issqn != 0 ? "S" : "T") + std::to_string(i + 1));
          d->push_back(num(a.percentual, 4));
          d->push_back(num(a.total, 13));
        }
        return OK;
      case 0x0561: *d = {registro(e, "0561")}; return OK;
      case 0x0578: *d = {registro(e, "0578")}; return OK;
      case 0x0581: *d = {registro(e, "0581")}; return OK;
      // The register's two characters go out as two separate fields.
      case 0x0585: *d = {registro(e, "0585").substr(0, 1), registro(e, "0585").substr(1, 1)}; return OK;
      case 0x0586: *d = {registro(e, "0586"), "0"}; return OK;
      // ---- Paper, drawer, document station.
      case 0x0701: {
        bool ok = false;
        valor(campo(0), &ok);
        if (!ok) return ERRO_ARGUMENTO;
        simnucleo::imprime("\n");
        return OK;
      }
      case 0x0702: simnucleo::corta_papel(); return OK;
      case 0x0707: m.gaveta = 1; return OK;
      case 0x0721: return OK;
      case 0x0722: e.sensores.documento_inserido = 0; ++m.documentos.liberacoes; return OK;
      case 0x0724: {
        // The default CMC-7 applies until "epson cmc7" sets one.
        const std::string cmc7 = m.documentos.cmc7[0] != '\0' ? m.documentos.cmc7 : "=23712345= 0180001234^ 123456789012/";
        *d = {std::string(1, '\x01'), cmc7};
        return OK;
      }
      case 0xEE01:
      case 0xEE08:
      case 0xEE06: return OK;
      case 0xEE02:
      case 0xEE11: {
        ++m.documentos.autenticacoes;
        // 0xEE11 takes its text from the second argument, and 0xEE02 from the first.
        const std::string linha = "AUTENTICACAO " + sem_brancos_finais(campo(cod == 0xEE11 ? 1 : 0)) + "\n";
        simnucleo::imprime(linha.c_str());
        return OK;
      }
      case 0xEE10: {
        ++m.documentos.cheques;
        const std::string linha = "CHEQUE " + campo(1) + " " + sem_brancos_finais(campo(2)) + " " + campo(6) + "\n";
        simnucleo::imprime(linha.c_str());
        e.sensores.documento_inserido = 0;
        return OK;
      }
      case 0xEE12: e.sensores.documento_inserido = 0; ++m.documentos.liberacoes; return OK;
      case 0xEE18:
      case 0xEE1A:
      case 0xEE20: return OK;
      // ---- The day and the readings.
      case 0x0805:
        if (m.z_feita != 0) return ERRO_DIA_ENCERRADO;
        if (m.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
        if (!dia(e)) {
          m.dia_aberto = 1;
          std::memcpy(m.data_movimento, m.data, 7);
        }
        return OK;
      // Precedence: reduced, then reduction due, then open, then not opened.
      case 0x0810: *d = {m.z_feita != 0 ? "2" : m.z_pendente != 0 ? "4" : dia(e) ? "1" : "0"}; return OK;
      case 0x0802: return erro_de(simnucleo::leitura_x());
      case 0x0801: return reducao(c, e);
      case 0x080A: {
        int dd, mm, aa, h, mi, s;
        relogio(e, &dd, &mm, &aa, &h, &mi, &s);
        // A counter past the register is clamped to 0 free reductions.
        const long livres = std::atol(registro(e, "CRZRestantes").c_str()) - m.crz;
        *d = {num(dd, 2) + num(mm, 2) + num(aa, 4), num(h, 2) + num(mi, 2) + num(s, 2), data_longa(m.data_movimento),
              num(0, 6), num(m.leituras.coo_inicial, 6), num(0, 6), num(0, 6), num(livres > 0 ? livres : 0, 6),
              num(0, 6), num(0, 6), "N", "N", "N"};
        return OK;
      }
      case 0x0901: *d = {num(ext == 0 ? m.n_formas : m.n_nao_fiscais, 2)}; return OK;
      case 0x0903: *d = {std::to_string(m.documento == SIMECF_DOC_CUPOM ? m.n_itens : 0)}; return OK;
      case 0x0906: {
        const SIMECF_LEITURAS &l = m.leituras;
        // t[i] is data field i+3, after the grand total and gross sales. For example, t[12] is
        // field 15, the change given.
        Campos t(19, num(0, 13));
        t[0] = num(m.cancelamentos, 13);
        t[1] = num(m.descontos, 13);
        t[3] = num(l.cancelamentos_iss, 13);
        t[4] = num(l.descontos_iss, 13);
        t[6] = num(m.acrescimos, 13);
        t[7] = num(l.acrescimos_iss, 13);
        t[12] = num(m.documentos.troco, 13);
        for (int k = 0; k < SIMECF_FIXOS; ++k) t[13 + k] = num(l.fixos[k], 13);
        *d = {num(m.grande_total, 18), num(m.venda_bruta, 14)};
        d->insert(d->end(), t.begin(), t.end());
        return OK;
      }
      case 0x0907:
        *d = {num(m.coo, 6), num(m.crz, 6),  num(m.cro, 6), num(m.gnf, 6),  num(m.cdc, 4),
              num(0, 4),     num(m.grg, 6),  num(m.ccf, 6), num(m.venda.cupons_cancelados, 4),
              num(m.cfd, 6), num(0, 4),      num(0, 4),     num(0, 6),        num(0, 6)};
        return OK;
      case 0x0908: {
        // Only when no document is open and no document has been issued since the last receipt,
        // shown by its COO equalling the current one.
        const bool pode = m.documento == SIMECF_DOC_NENHUM && m.venda.coo_ultimo_cupom != 0 &&
                          m.venda.coo_ultimo_cupom == m.coo;
        *d = {pode ? "01" : "00", num(m.venda.coo_ultimo_cupom, 10), num(m.ccf, 10), num(0, 13)};
        return OK;
      }
      case 0x090A: {
        // The register, cut or padded to 26, becomes 16 fields: two of three characters, seven
        // flags, two of three, four flags, one of three.
        const std::string p = txt(registro(e, "parametros"), 26);
        *d = {p.substr(0, 3), p.substr(3, 3)};
        for (int i = 6; i <= 12; ++i) d->push_back(p.substr(static_cast<size_t>(i), 1));
        d->push_back(p.substr(13, 3));
        d->push_back(p.substr(16, 3));
        for (int i = 19; i <= 22; ++i) d->push_back(p.substr(static_cast<size_t>(i), 1));
        d->push_back(p.substr(23, 3));
        return OK;
      }
      case 0x090B: {
        size_t usado = 0;
        // The used size is the sum of the stored document texts. It goes in field 15, after the
        // capacity in field 14.
        for (const Documento &doc : e.fita) usado += doc.texto.size();
        *d = Campos(16, num(0, 10));
        (*d)[13] = num(std::atol(registro(e, "mfd_total").c_str()), 10);
        (*d)[14] = num(static_cast<int64_t>(usado), 10);
        d->push_back("N");
        d->push_back(num(0, 4));
        return OK;
      }
      case 0x090C: {
        // Reads the latest reduction record; an empty fiscal memory is an argument error.
        if (e.memoria_fiscal.empty()) return ERRO_ARGUMENTO;
        const SIMECF_REDUCAO &z = e.memoria_fiscal.back();
        *d = {num(z.crz, 4), num(z.venda_bruta, 14)};
        return OK;
      }
      case 0x090D: return registro_da_reducao(c, e, d);
      case 0x090E: return OK;
      case 0x0910: return leitura_mf(c, e, d);
      case 0x0940:
      case 0x0942: return leitura_mfd(c, e, d);
      // ---- The sale receipt.
      case 0x0A20:
        // Kept for the next receipt to open. If a receipt or non-fiscal receipt is open, it is
        // applied to it at once.
        consumidor_ = {campo(0), campo(1), campo(2), campo(3)};
        if (m.documento == SIMECF_DOC_CUPOM || m.documento == SIMECF_DOC_CNF) guarda_consumidor(e);
        return OK;
      case 0x0A01: {
        // The checks run in order: a due reduction first, then the same receipt already open,
        // which has its own code, then any other document.
        if (m.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
        if (m.documento == SIMECF_DOC_CUPOM) return ERRO_JA_ABERTO;
        if (m.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO;
        const int r = erro_de(simnucleo::abre_cupom(sem_brancos_finais(consumidor_[0]).c_str(),
                                                    sem_brancos_finais(consumidor_[1]).c_str(),
                                                    sem_brancos_finais(consumidor_[2] + consumidor_[3]).c_str()));
        mensagem_.clear();
        return r;
      }
      case 0x0A02: {
        bool ok1 = false, ok2 = false;
        const int64_t quantidade = valor(campo(2), &ok1), preco = valor(campo(4), &ok2);
        // At least six arguments: code, description, quantity, a fourth passed through, price and
        // tax code. The price reaches the core multiplied by ten, so "150" becomes 1500.
        if (!ok1 || !ok2 || f.size() < 8 || !aliquota_valida(m, campo(5))) return ERRO_ARGUMENTO;
        const std::string descricao = sem_brancos_finais(campo(1));
        return erro_de(simnucleo::vende(campo(0).c_str(), descricao.c_str(), campo(5).c_str(), quantidade, preco * 10,
                                        campo(3).c_str()));
      }
      // The subtotal net of the subtotal discount and surcharge.
      case 0x0A03: *d = {num(m.subtotal - m.desconto_subtotal + m.acrescimo_subtotal, 14)}; return OK;
      case 0x0A04: return ajuste(ext, campo(0), e, SIMECF_DOC_CUPOM);
      case 0x0A05: return pagamento(SIMECF_DOC_CUPOM, campo(0), campo(1), campo(2), e, d);
      case 0x0A06: {
        if (m.documento != SIMECF_DOC_CUPOM) return ERRO_SEM_CUPOM;
        // Closing needs the payment phase, so an unpaid receipt is refused here before the core is
        // asked. The totals are updated only after a successful close.
        if (m.fase != SIMECF_FASE_FECHAMENTO) return ERRO_NAO_PAGO;
        const int r = erro_de(simnucleo::fecha_cupom(mensagem_.c_str()));
        if (r == OK) apura_cupom(e);
        return r;
      }
      case 0x0A0A: {
        // Maps the core phase 0 to 3 onto the driver's 0, 2, 3 and 5. For example, phase 2 is sent
        // as "03".
        static const int kFase[] = {0, 2, 3, 5};
        *d = {num(m.coo, 6), num(m.subtotal, 14), num(m.pago, 13), num(m.n_itens, 3), num(m.n_pagamentos, 3),
              num(0, 3), "00", "00", "00", "00", num(kFase[m.fase & 3], 2)};
        return OK;
      }
      case 0x0A18:
        // Extension 4 cancels the item numbered by the first argument. Otherwise the whole receipt
        // is cancelled, and the first argument tells the core whether a receipt is open now.
        if (ext == 4) return erro_de(simnucleo::cancela_item(static_cast<int>(valor(campo(0)))));
        return erro_de(simnucleo::cancela_cupom(m.documento == SIMECF_DOC_CUPOM, true, -1));
      case 0x0A22:
        if (m.documento != SIMECF_DOC_CUPOM) return ERRO_SEM_CUPOM;
        mensagem_.clear();
        // Each non-blank argument becomes one closing-message line, for 0x0A06 to print. Blank
        // arguments are dropped.
        for (size_t i = 2; i < f.size(); ++i) {
          const std::string l = sem_brancos_finais(f[i]);
          if (!l.empty()) mensagem_ += l + "\n";
        }
        return OK;
      case 0x0A23:
        // The two arguments are joined without a separator and cut to the state's buffer.
        std::snprintf(m.id_aplicativo, sizeof m.id_aplicativo, "%s%s", sem_brancos_finais(campo(0)).c_str(),
                      sem_brancos_finais(campo(1)).c_str());
        return OK;
      // ---- Non-fiscal documents.
      case 0x0E01: {
        // Extension 4 opens a management report of type n. Any other extension opens a non-fiscal
        // receipt with the stored consumer fields.
        if (m.z_feita != 0 || m.z_pendente != 0) return ERRO_DIA_ENCERRADO;
        const long n = valor(campo(0));
        if (ext == 4) {
          if (m.documento == SIMECF_DOC_RELATORIO) return ERRO_JA_ABERTO;
          if (m.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO;
          if (n < 1 || n > m.comprovantes.tipos_relatorio) return ERRO_ARGUMENTO;
          return erro_de(simnucleo::abre_relatorio(static_cast<int>(n)));
        }
        if (m.documento == SIMECF_DOC_CNF) return ERRO_JA_ABERTO;
        if (m.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO;
        return erro_de(simnucleo::abre_recebimento(sem_brancos_finais(consumidor_[0]).c_str(),
                                                   sem_brancos_finais(consumidor_[1]).c_str(),
                                                   sem_brancos_finais(consumidor_[2] + consumidor_[3]).c_str()));
      }
      case 0x0E15: {
        const long n = valor(campo(0));
        // The totaliser is checked first, giving its own code. The amount's validity is passed to
        // the core for it to judge.
        if (n < 1 || n > m.n_nao_fiscais) return ERRO_TOTALIZADOR;
        bool ok = false;
        const int64_t v = valor(campo(1), &ok);
        return erro_de(simnucleo::recebe_nao_fiscal(static_cast<int>(n), v, ok));
      }
      case 0x0E16: return ajuste(ext, campo(0), e, SIMECF_DOC_CNF);
      case 0x0E18:
        if (ext == 8) return erro_de(simnucleo::cancela_recebimento());
        return m.documento == SIMECF_DOC_CNF ? OK : ERRO_ESTADO;
      case 0x0E1A: return pagamento(SIMECF_DOC_CNF, campo(0), campo(1), campo(2), e, d);
      case 0x0E06:
        switch (m.documento) {
          case SIMECF_DOC_CNF:
            // When nothing is left to pay, the phase is moved to closing first, so the core
            // accepts the close without an explicit payment.
            if (simnucleo::devido() <= 0) m.fase = SIMECF_FASE_FECHAMENTO;
            return erro_de(simnucleo::fecha_recebimento(""));
          case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::fecha_vinculado());
          case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::fecha_relatorio());
          case SIMECF_DOC_NENHUM: return ERRO_SEM_DOCUMENTO;
          default: return ERRO_DOCUMENTO;
        }
      case 0x0E02:
      case 0x0E32:
        // Each argument is one line, and the first refused line stops the rest.
        for (size_t i = 2; i < f.size(); ++i) {
          const int r = linha(f[i], e);
          if (r != OK) return r;
        }
        return OK;
      case 0x0E30: {
        if (ext == 4) return erro_de(simnucleo::copia_vinculado(false));
        if (m.documento != SIMECF_DOC_NENHUM) return ERRO_DOCUMENTO;
        const long forma = valor(campo(0)), coo = valor(campo(3));
        // The payment method, 1-based, must be one that links a receipt. The COO must lie between
        // 1 and the current one. Anything else gives the linked-receipt code rather than a generic
        // argument error.
        if (forma < 1 || forma > m.n_formas || m.formas[forma - 1].vincula == 0 || coo < 1 || coo > m.coo) {
          return ERRO_VINCULO;
        }
        return erro_de(simnucleo::abre_vinculado(static_cast<int>(forma) - 1, m.consumidor[0], m.consumidor[1],
                                                 m.consumidor[2]));
      }
      default: return ERRO_COMANDO;
    }
  }

  void guarda_consumidor(Estado &e) {
    for (int i = 0; i < 3; ++i) {
      // The third stored line joins consumer slots 2 and 3, as the document openings do.
      const std::string t = sem_brancos_finais(i < 2 ? consumidor_[static_cast<size_t>(i)] : consumidor_[2] + consumidor_[3]);
      std::snprintf(e.ecf.consumidor[i], sizeof e.ecf.consumidor[i], "%s", t.c_str());
    }
  }

  static bool aliquota_valida(const SIMECF_ESTADO &m, const std::string &a) {
    // These fixed codes are accepted outright. A numbered "T<n>" or "S<n>" must name an existing
    // rate, and the letter must match whether that rate is ISSQN. "T01" reads as rate 1.
    static const char *const kFixos[] = {"F", "I", "N", "FS", "IS", "NS", "F1", "I1", "N1", "FS1", "IS1", "NS1"};
    for (const char *k : kFixos) {
      if (a == k) return true;
    }
    if (a.size() < 2 || (a[0] != 'T' && a[0] != 'S')) return false;
    bool ok = false;
    const int64_t n = valor(a.substr(1), &ok);
    if (!ok || n < 1 || n > m.n_aliquotas) return false;
    return (a[0] == 'S') == (m.aliquotas[n - 1].issqn != 0);
  }

  // Discounts (2 percentage, 6 amount) and surcharges (3 percentage, 7 amount) on the subtotal; 5 a surcharge on
  // the last item.
  int ajuste(int operacao, const std::string &texto, Estado &e, int documento_) {
    SIMECF_ESTADO &m = e.ecf;
    if (m.documento != documento_) return ERRO_ESTADO;
    bool ok = false;
    int64_t v = valor(texto, &ok);
    if (!ok || v <= 0) return ERRO_ARGUMENTO;
    // Percentages are in hundredths. With a subtotal of 5000 and v 1000, the adjustment is
    // 5000*1000/10000 = 500, which is 10 %.
    if (operacao == 2 || operacao == 3) v = m.subtotal * v / 10000;
    // On a non-fiscal receipt the subtotal is changed directly without the core. Here every
    // operation other than 2 and 6 adds.
    if (documento_ == SIMECF_DOC_CNF) {
      if (operacao == 2 || operacao == 6) m.subtotal -= v;
      else m.subtotal += v;
      return OK;
    }
    switch (operacao) {
      case 2:
      case 6: return erro_de(simnucleo::ajusta_subtotal('D', v, true, SIMECF_FASE_TOTALIZADO));
      case 3:
      case 7: return erro_de(simnucleo::ajusta_subtotal('A', v, true, SIMECF_FASE_TOTALIZADO));
      // Both item cases act on the last item. 5 passes false and 4 passes true to the core.
      case 5: return erro_de(simnucleo::ajusta_item(m.n_itens, false, v, true));
      case 4: return erro_de(simnucleo::ajusta_item(m.n_itens, true, v, true));
      default: return ERRO_ARGUMENTO;
    }
  }

  int pagamento(int documento_, const std::string &forma, const std::string &quantia, const std::string &texto,
                Estado &e, Campos *d) {
    SIMECF_ESTADO &m = e.ecf;
    bool ok = false;
    const int64_t v = valor(quantia, &ok);
    const long n = valor(forma);
    // The method number and amount are checked before the document is totalised. Totalising
    // happens first, so the first payment also closes the item phase.
    if (n < 1 || n > m.n_formas || !ok) return ERRO_ARGUMENTO;
    int r = erro_de(simnucleo::totaliza(documento_, true));
    if (r != OK) return r;
    // The amount in reais followed by the driver's text.
    const std::string mostrado = moeda(v) + " " + sem_brancos_finais(texto);
    if ((r = erro_de(simnucleo::paga(static_cast<int>(n), v, true, mostrado.c_str()))) != OK) return r;
    // A negative amount due is change. Example: 1000 due and 1500 paid gives a due of -500, sent
    // as 0 left to pay and 500 change, added to the day's change, with PAGO_COM_TROCO.
    const int64_t falta = simnucleo::devido();
    *d = {num(falta > 0 ? falta : 0, 13), num(falta < 0 ? -falta : 0, 13)};
    if (falta < 0) {
      m.documentos.troco += -falta;
      return PAGO_COM_TROCO;
    }
    return OK;
  }

  int linha(const std::string &l, Estado &e) {
    SIMECF_ESTADO &m = e.ecf;
    // An argument of at least seven bytes starting ESC 0x80 is a bar code. Byte 2 is the
    // symbology, 3 the height and 4 the width. The data starts at byte 7, or at byte 9 when the
    // symbology byte is 73.
    if (l.size() >= 7 && static_cast<uint8_t>(l[0]) == 0x1B && static_cast<uint8_t>(l[1]) == 0x80) {
      m.documentos.codbar_altura = static_cast<uint8_t>(l[3]);
      m.documentos.codbar_largura = static_cast<uint8_t>(l[4]);
      const size_t k = static_cast<uint8_t>(l[2]) == 73 ? 9 : 7;
      const std::string simbologia = std::to_string(static_cast<uint8_t>(l[2]));
      const int r = erro_de(simnucleo::codigo_de_barras(simbologia.c_str(), l.substr(std::min(k, l.size())).c_str()));
      // A state refusal of the bar code is reported as no document taking lines.
      return r == ERRO_ESTADO ? ERRO_LINHA : r;
    }
    const std::string t = sem_brancos_finais(l) + "\n";
    switch (m.documento) {
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::linha_de_relatorio(t.c_str(), false));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::linha_de_vinculado(t.c_str()));
      default: return ERRO_LINHA;
    }
  }

  int reducao(const Comando &c, Estado &e) {
    SIMECF_ESTADO &m = e.ecf;
    if (m.z_feita != 0) return ERRO_REDUCAO_FEITA;
    if (c.extensao() == 1) {
      // Extension 1 takes an optional date ddmmyyyy and time hhmmss. An empty one keeps the faked
      // clock's value.
      const std::string data = c.campos.size() > 2 ? c.campos[2] : "", hora = c.campos.size() > 3 ? c.campos[3] : "";
      bool ok1 = data.empty(), ok2 = hora.empty();
      if (!data.empty()) valor(data, &ok1);
      if (!hora.empty()) valor(hora, &ok2);
      if (!ok1 || !ok2 || (!data.empty() && data.size() != 8) || (!hora.empty() && hora.size() != 6)) {
        return ERRO_ARGUMENTO;
      }
      int dd, mm, aa, h, mi, s;
      relogio(e, &dd, &mm, &aa, &h, &mi, &s);
      if (!data.empty()) {
        dd = std::atoi(data.substr(0, 2).c_str());
        mm = std::atoi(data.substr(2, 2).c_str());
        aa = std::atoi(data.substr(4, 4).c_str());
      }
      if (!hora.empty()) {
        h = std::atoi(hora.substr(0, 2).c_str());
        mi = std::atoi(hora.substr(2, 2).c_str());
        s = std::atoi(hora.substr(4, 2).c_str());
      }
      // The printer takes the date and time sent with the reduction as its clock.
      acerta_relogio(e, dd, mm, aa, h, mi, s);
      antes_do_comando(e);
    }
    return erro_de(simnucleo::reducao("", ""));
  }

  int registro_da_reducao(const Comando &c, const Estado &e, Campos *d) {
    // n matches a reduction's counter, and 0 picks the newest record. With several matches, the
    // last one in the memory wins.
    if (c.campos.size() < 3 || e.memoria_fiscal.empty()) return ERRO_ARGUMENTO;
    const long n = valor(c.campos[2]);
    const SIMECF_REDUCAO *z = nullptr;
    for (const SIMECF_REDUCAO &r : e.memoria_fiscal) {
      if (r.crz == n || (n == 0 && &r == &e.memoria_fiscal.back())) z = &r;
    }
    if (z == nullptr) return ERRO_ARGUMENTO;
    // t[i] is field i+6 of the layout. For example, t[22] is field 28 (the date) and t[24] is
    // field 30 (the grand total).
    Campos t(25, num(0, 13));
    t[0] = num(z->crz, 4);
    t[1] = num(z->coo, 6);
    t[2] = num(z->cro, 4);
    t[3] = num(z->venda_bruta, 14);
    for (int k = 0; k < SIMECF_FIXOS; ++k) t[4 + static_cast<size_t>(k)] = num(z->fixos[k], 13);
    t[10] = num(z->cancelamentos[SIMECF_ICMS], 13);
    t[11] = num(z->cancelamentos[SIMECF_ISS], 13);
    t[13] = num(z->descontos[SIMECF_ICMS], 13);
    t[14] = num(z->descontos[SIMECF_ISS], 13);
    t[16] = num(z->acrescimos[SIMECF_ICMS], 13);
    t[17] = num(z->acrescimos[SIMECF_ISS], 13);
    t[22] = data_longa(z->data);
    t[24] = num(z->grande_total, 18);
    *d = t;
    for (int i = 0; i < z->n_aliquotas; ++i) {
      // Extension 0 lists the goods rates and extension 1 the service rates, as rate-total pairs.
      if ((z->aliquotas[i].issqn != 0) != (c.extensao() == 1)) continue;
      d->push_back(num(z->aliquotas[i].percentual, 4));
      d->push_back(num(z->aliquotas[i].total, 13));
    }
    return OK;
  }

  // ---- Fiscal memory and tape memory.

  int leitura_mf(const Comando &c, Estado &e, Campos *d) {
    const int ext = c.extensao();
    // Extensions 12 to 15 fetch the next block of a reading already prepared. Bit 0 selects
    // reading by date (arguments 3 and 4). Bit 1 selects the simplified form. 0 to 3 print, and 8
    // to 11 send the reading to the port in blocks.
    if (ext >= 12 && ext <= 15) return bloco_mf(d);
    if (ext < 0 || ext > 11 || (ext > 3 && ext < 8) || c.campos.size() < 6) return ERRO_ARGUMENTO;
    const bool por_data = (ext & 1) != 0, simplificada = (ext & 2) != 0;
    std::string de, ate;
    if (por_data) {
      if (!data_comparavel(c.campos[4], &de) || !data_comparavel(c.campos[5], &ate)) return ERRO_ARGUMENTO;
    } else {
      bool ok1 = false, ok2 = false;
      valor(c.campos[2], &ok1);
      valor(c.campos[3], &ok2);
      // Counter ranges must be four digits each.
      if (!ok1 || !ok2 || c.campos[2].size() != 4 || c.campos[3].size() != 4) return ERRO_ARGUMENTO;
    }
    const long primeira = valor(c.campos[2]), ultima = valor(c.campos[3]);
    mf_.clear();
    mf_.push_back("LEITURA DA MEMORIA FISCAL" + std::string(simplificada ? " SIMPLIFICADA" : ""));
    for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
      const bool dentro = por_data ? (aammdd(z.data) >= de && aammdd(z.data) <= ate) : (z.crz >= primeira && z.crz <= ultima);
      if (!dentro) continue;
      char t[96];
      std::snprintf(t, sizeof t, "REDU\xC7\xC3O Z CRZ:%04d COO:%06d DATA:%.2s/%.2s/%.2s", static_cast<int>(z.crz),
                    static_cast<int>(z.coo), z.data, z.data + 2, z.data + 4);
      mf_.push_back(t);
      mf_.push_back("Venda Bruta(R$)     " + moeda(z.venda_bruta));
      if (!simplificada) {
        for (int i = 0; i < z.n_aliquotas; ++i) {
          std::snprintf(t, sizeof t, "%s%02d %2d,%02d%%  %s", z.aliquotas[i].issqn != 0 ? "S" : "T", i + 1,
                        z.aliquotas[i].percentual / 100, z.aliquotas[i].percentual % 100,
                        moeda(z.aliquotas[i].total).c_str());
          mf_.push_back(t);
        }
      }
      mf_.push_back("Grande Total(R$)    " + moeda(z.grande_total));
    }
    mf_.push_back("FIM DA LEITURA");
    // A printed reading is a non-fiscal document that counts GNF. Its lines are consumed at once,
    // so no block remains to fetch.
    if (ext <= 3) {
      simnucleo::novo_documento();
      ++e.ecf.gnf;
      for (const std::string &l : mf_) simnucleo::imprime((l + "\n").c_str());
      mf_.clear();
      return OK;
    }
    return bloco_mf(d);
  }

  int bloco_mf(Campos *d) {
    constexpr size_t kLinhas = 6;
    // Six lines per block. The last field is "S" while lines remain and "N" once they are all
    // sent. For example, 14 lines go out as 6, 6 and 2, marked S, S, N.
    const size_t n = std::min(kLinhas, mf_.size());
    d->assign(mf_.begin(), mf_.begin() + static_cast<long>(n));
    mf_.erase(mf_.begin(), mf_.begin() + static_cast<long>(n));
    d->push_back(mf_.empty() ? "N" : "S");
    return OK;
  }

  int leitura_mfd(const Comando &c, Estado &e, Campos *d) {
    const int ext = c.extensao();
    // Extensions 2 and 3 fetch the next block. 0x0940 selects by six-digit COOs and 0x0942 by
    // dates. Extension 0 prints only a heading, and extension 1 prepares the text for the port.
    if (ext == 2 || ext == 3) return bloco_mfd(d);
    if ((ext != 0 && ext != 1) || c.campos.size() < 4) return ERRO_ARGUMENTO;
    const bool por_coo = c.codigo() == 0x0940;
    std::string de, ate;
    if (por_coo) {
      bool ok1 = false, ok2 = false;
      valor(c.campos[2], &ok1);
      valor(c.campos[3], &ok2);
      if (!ok1 || !ok2 || c.campos[2].size() != 6 || c.campos[3].size() != 6) return ERRO_ARGUMENTO;
    } else if (!data_comparavel(c.campos[2], &de) || !data_comparavel(c.campos[3], &ate)) {
      return ERRO_ARGUMENTO;
    }
    mfd_.clear();
    for (const Documento &doc : e.fita) {
      const bool dentro = por_coo ? (doc.coo >= valor(c.campos[2]) && doc.coo <= valor(c.campos[3]))
                                  : (aammdd(doc.data) >= de && aammdd(doc.data) <= ate);
      // Each selected document is sent with a COO, date and time header line followed by its
      // stored text.
      if (dentro) mfd_ += "COO " + num(doc.coo, 6) + " " + doc.data + " " + doc.hora + "\n" + doc.texto;
    }
    if (ext == 0) {
      simnucleo::novo_documento();
      ++e.ecf.gnf;
      simnucleo::imprime("LEITURA DA MEMORIA DE FITA-DETALHE\n");
      mfd_.clear();
      return OK;
    }
    return bloco_mfd(d);
  }

  int bloco_mfd(Campos *d) {
    // Up to bloco_ bytes per block, with "S", the count and the bytes. Only an empty block says
    // "N". For example, 1000 bytes with blocks of 512 go as S 512, S 488, then N 0.
    const size_t n = std::min(static_cast<size_t>(bloco_), mfd_.size());
    *d = {n == 0 ? "N" : "S", std::to_string(n), mfd_.substr(0, n)};
    mfd_.erase(0, n);
    return OK;
  }

  epson::Decodificador dec_;
  // The last acted-on frame and its final answer, used to answer a repeat from memory.
  std::string ultimo_bruto_;
  Resposta ultima_;
  // Whether the last final answer still awaits its ACK. The two counters are reported by "epson
  // acks".
  bool ack_pendente_ = false;
  int acks_recebidos_ = 0;
  int acks_faltando_ = 0;
  // The host's last frame sequence; -1 while none is known.
  int sequencia_ = -1;
  Campos consumidor_ = Campos(4);
  std::string mensagem_;
  // Fiscal-memory reading lines and tape-memory bytes still to be fetched in blocks.
  Campos mf_;
  std::string mfd_;
  int bloco_ = 512;
  // Extra status-word bits set through "epson status".
  uint8_t extra_[2] = {};
  int campo_do_codigo_ = 3;
  // Fields of the test-written next answer, used once and then cleared.
  std::optional<Campos> proxima_;
};

}  // namespace

// The codec's only way out of this file; each call gives a fresh instance with its own memory.
std::unique_ptr<Codec> cria_epson() { return std::unique_ptr<Codec>(new Epson()); }

}  // namespace simecf
