// The simulated receipt printer the vendor stand-ins share: state, journal, faults and the markup reader.
#include "simrecibo.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace simrecibo {

namespace {

// A forced result for one vendor call: the next `vezes` calls of that name return `resultado`
// without running their action, counting down to zero.
struct Falha {
  int resultado;
  int vezes;
};

// The one process-wide printer state that the markup reader, `chamada` and every SIMRECIBO_ entry
// point read and change; `SIMRECIBO_reinicia` puts it back between cases.
struct Simulador {
  Impressora impressora;
  std::vector<std::string> documento;
  // Index into `documento` of the answer the next `documento()` call gives; it stops at the last
  // entry so that entry repeats.
  size_t proximo_documento = 0;
  std::map<std::string, Falha> falhas;
  std::map<std::string, std::string> chaves;
  std::vector<std::string> diario;
  std::vector<std::string> erros;
  // Every `const char*` handed out by the SIMRECIBO_ getters points into this string, so the next
  // such getter call replaces what an earlier pointer showed.
  std::string texto;  // what the last text query returned
  // Markup settings that outlast one call.
  int estilo = 0;
  // -1 until a `largbarras`/`altbarras` tag sets them; barcodes report whatever value is current,
  // including -1.
  int largura_barras = -1;
  int altura_barras = -1;
};

// A function-local static, built on first use and alive for the whole process.
Simulador &sim() {
  static Simulador s;
  return s;
}

// Joins with newlines and no trailing newline, so an empty vector yields "", which is what the
// fixture's TearDown expects from the error list.
std::string junta(const std::vector<std::string> &v) {
  std::string s;
  for (const std::string &l : v) s += (s.empty() ? "" : "\n") + l;
  return s;
}

// The markup reader: text with tags, one tag set of every vendor library.
class Leitor {
 public:
  explicit Leitor(std::string_view t) : t_(t) {}

  // Plain characters collect in `pendente_` and are flushed before each tag or newline, so the
  // style bits in force at that moment apply to them; at the first bad tag it returns false, and
  // what was already printed stays on the paper.
  bool le() {
    Papel &p = sim().impressora.papel;
    while (i_ < t_.size()) {
      const char c = t_[i_];
      if (c == '<') {
        descarrega();
        if (!tag(p)) return false;
      } else if (c == '\n') {
        descarrega();
        p.avanca(1);
        ++i_;
      } else {
        pendente_ += c;
        ++i_;
      }
    }
    descarrega();
    // What a call left on its last line is printed when the call ends.
    if (!aninhado_) p.fecha_linha();
    return true;
  }

 private:
  using Papel = pvpapel::Papel;

  // Prints the pending text with the shared `sim().estilo`, so a style tag reaches every later
  // text, even in later calls.
  void descarrega() {
    if (pendente_.empty()) return;
    sim().impressora.papel.texto(pendente_, sim().estilo, 0);
    pendente_.clear();
  }

  // The name of the tag at i_ ("/x" for a closing one); i_ moves past it.
  std::string nome() {
    // With no closing '>', the name is empty and `i_` does not move; `tag` then reports "unknown
    // tag <>" and `le` stops, so the loop ends.
    const size_t fim = t_.find('>', i_);
    if (fim == std::string_view::npos) return std::string();
    std::string n(t_.substr(i_ + 1, fim - i_ - 1));
    i_ = fim + 1;
    return n;
  }

  // What lies up to the closing tag of nome; i_ moves past the closing tag.
  bool conteudo(const std::string &nome, std::string &c) {
    // Takes the first matching closing tag after `i_`, so a tag of the same name nested inside
    // ends the content early.
    const std::string fecha = "</" + nome + ">";
    const size_t fim = t_.find(fecha, i_);
    if (fim == std::string_view::npos) return falha("no " + fecha);
    c = std::string(t_.substr(i_, fim - i_));
    i_ = fim + fecha.size();
    return true;
  }

  bool falha(const std::string &o) {
    erro("markup at " + std::to_string(i_) + ": " + o);
    return false;
  }

  static bool codigo_de_barras(const std::string &n) {
    return n == "ean8" || n == "ean13" || n == "code39" || n == "code128" || n == "code128c" || n == "codabar" ||
           n == "i2of5";
  }

  // A barcode's content: the code, inside the height and width tags some vendors put around it.
  bool codbar(const std::string &tipo) {
    std::string c;
    if (!conteudo(tipo, c)) return false;
    // Starts from the lasting bar settings; the inner h/w tags change only local copies. For
    // example, "<w2><h50>7891234567895</h50></w2>" gives w=2, h=50 and the code 7891234567895.
    int h = sim().altura_barras;
    int w = sim().largura_barras;
    std::string codigo;
    for (size_t k = 0; k < c.size();) {
      if (c[k] != '<') {
        codigo += c[k++];
        continue;
      }
      const size_t f = c.find('>', k);
      if (f == std::string::npos) return falha("open tag in " + tipo);
      const std::string n = c.substr(k + 1, f - k - 1);
      // A tag such as "h80" or "w3" sets a size from the digits after its first letter; a closing
      // "/h…" or "/w…" is skipped, and any other tag, including a bare "h", fails.
      if (n.size() > 1 && (n[0] == 'h' || n[0] == 'w')) {
        (n[0] == 'h' ? h : w) = std::atoi(n.c_str() + 1);
      } else if (!(n.size() > 2 && n[0] == '/' && (n[1] == 'h' || n[1] == 'w'))) {
        return falha("tag " + n + " in " + tipo);
      }
      k = f + 1;
    }
    sim().impressora.papel.grafico("codbar " + tipo + " largura=" + std::to_string(w) + " altura=" +
                                   std::to_string(h), codigo);
    return true;
  }

  bool qrcode() {
    std::string c;
    if (!conteudo("qrcode", c)) return false;
    // The data is everything before the first '<'; with no tag, `k` is npos, the data is the whole
    // content and the loop below does not run.
    const size_t k = c.find('<');
    const std::string dados = c.substr(0, k);
    std::string descricao = "qrcode";
    std::string lateral;
    for (size_t p = k; p != std::string::npos && p < c.size();) {
      const size_t f = c.find('>', p);
      if (f == std::string::npos) return falha("open tag in qrcode");
      const std::string n = c.substr(p + 1, f - p - 1);
      const std::string fecha = "</" + n + ">";
      const size_t fim = c.find(fecha, f + 1);
      if (fim == std::string::npos) return falha("no " + fecha + " in qrcode");
      const std::string v = c.substr(f + 1, fim - f - 1);
      // For example, "abc<correcao>M</correcao>" draws "qrcode correcao=M" with data "abc".
      if (n == "correcao" || n == "lmodulo") {
        descricao += " " + n + "=" + v;
      } else if (n == "texto_qrcode" || n == "txtl") {
        lateral = v;
      } else {
        return falha("tag " + n + " in qrcode");
      }
      p = fim + fecha.size();
    }
    sim().impressora.papel.grafico(descricao + (lateral.empty() ? "" : " com texto"), dados);
    if (!lateral.empty()) {
      // The side text is read as markup of its own against the same paper and style; `aninhado_`
      // keeps it from closing the line that the outer call is still filling.
      Leitor l(lateral);
      l.aninhado_ = true;
      return l.le();
    }
    return true;
  }

  bool tag(Papel &p) {
    const std::string n = nome();
    std::string c;
    // Bits 1 and 32 of `estilo` last past this call until a closing tag or a reset.
    if (n == "c") {
      sim().estilo |= 1;
    } else if (n == "/c") {
      sim().estilo &= ~1;
    } else if (n == "b") {
      sim().estilo |= 32;
    } else if (n == "/b") {
      sim().estilo &= ~32;
    } else if (n == "ce") {
      p.centraliza(true);
    } else if (n == "/ce") {
      p.centraliza(false);
    } else if (n == "cespl") {
      if (!conteudo(n, c)) return false;
      p.espacamento(std::atoi(c.c_str()));
    } else if (n == "largbarras" || n == "altbarras") {
      if (!conteudo(n, c)) return false;
      (n == "largbarras" ? sim().largura_barras : sim().altura_barras) = std::atoi(c.c_str());
    } else if (n == "gui") {
      if (!conteudo(n, c)) return false;
      // The content is read and ignored; the paper is cut only when the printer is set to have a
      // guillotine.
      if (sim().impressora.guilhotina) p.corta();
    } else if (n == "sl") {
      if (!conteudo(n, c)) return false;
      p.avanca(std::atoi(c.c_str()));
    } else if (n == "l") {
      if (!conteudo(n, c)) return false;
      // `<l>` always feeds one line, whatever its content.
      p.avanca(1);
    } else if (n == "ibmp") {
      if (!conteudo(n, c)) return false;
      p.grafico("imagem " + c);
    } else if (n == "qrcode") {
      return qrcode();
    } else if (codigo_de_barras(n)) {
      return codbar(n);
    } else {
      return falha("unknown tag <" + n + ">");
    }
    return true;
  }

  std::string_view t_;
  bool aninhado_ = false;
  size_t i_ = 0;
  std::string pendente_;
};

}  // namespace

Impressora &impressora() { return sim().impressora; }

// Gives the scripted answers in order and then repeats the last one; with no script it gives
// "000". For example, the script "010 020" yields "010", "020", "020", and so on.
std::string documento() {
  Simulador &s = sim();
  if (s.documento.empty()) return "000";
  const std::string e = s.documento[s.proximo_documento];
  if (s.proximo_documento + 1 < s.documento.size()) ++s.proximo_documento;
  return e;
}

// `operator[]` creates an empty entry the first time a name is used, so callers can write through
// the reference.
std::string &chave(const std::string &nome) { return sim().chaves[nome]; }

// A pending forced failure is used up instead of running `acao`; either way the journal gets
// "nome(args)=r", the form the fixture's `textos` and `SIMRECIBO_chamadas` parse.
int chamada(const char *nome, const std::string &argumentos, int (*acao)(void *), void *dados) {
  Simulador &s = sim();
  int r;
  auto f = s.falhas.find(nome);
  if (f != s.falhas.end() && f->second.vezes > 0) {
    --f->second.vezes;
    r = f->second.resultado;
  } else {
    r = acao(dados);
  }
  s.diario.push_back(std::string(nome) + "(" + argumentos + ")=" + std::to_string(r));
  return r;
}

bool tags(std::string_view texto) { return Leitor(texto).le(); }

void escpos(std::string_view bytes) {
  Impressora &i = impressora();
  // The roll state is copied from the paper sensor before the bytes are fed in, so status commands
  // inside them see the current sensor.
  i.escpos.rolo(i.sensor_papel == SIMRECIBO_PAPEL_FIM    ? pvpapel::EscPos::Rolo::kSemPapel
                : i.sensor_papel == SIMRECIBO_PAPEL_POUCO ? pvpapel::EscPos::Rolo::kPoucoPapel
                                                          : pvpapel::EscPos::Rolo::kPresente);
  i.escpos.recebe(bytes);
}

void erro(const std::string &o) { sim().erros.push_back(o); }

// Newlines become \n so each call stays on one journal line; a null pointer is shown as (null).
std::string aspas(const char *t) {
  if (t == nullptr) return "(null)";
  std::string s = "\"";
  for (const char *p = t; *p != '\0'; ++p) s += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  return s + "\"";
}

std::string n(long v) { return std::to_string(v); }

}  // namespace simrecibo

using simrecibo::sim;

extern "C" {

// Clears the printer, the scripts, the forced failures, the keys, the journal, the errors and the
// lasting markup settings; the guillotine is present and the paper sensor reads OK.
void SIMRECIBO_reinicia(void) {
  simrecibo::Simulador &s = sim();
  simrecibo::Impressora &i = s.impressora;
  i.papel.reinicia();
  i.escpos.reinicia();
  i.modelo.clear();
  i.guilhotina = true;
  i.sensor_papel = SIMRECIBO_PAPEL_OK;
  i.gaveta_aberta = false;
  i.tampa_aberta = false;
  i.conectada = false;
  i.cmc7.clear();
  i.acionamentos_gaveta = 0;
  s.documento.clear();
  s.proximo_documento = 0;
  s.falhas.clear();
  s.chaves.clear();
  s.diario.clear();
  s.erros.clear();
  s.estilo = 0;
  s.largura_barras = -1;
  s.altura_barras = -1;
}

const char *SIMRECIBO_papel(void) {
  sim().texto = sim().impressora.papel.como_texto();
  return sim().texto.c_str();
}

// Adds the ESC/POS decoder's errors, each prefixed "escpos ", to the markup errors.
const char *SIMRECIBO_erros(void) {
  std::vector<std::string> v = sim().erros;
  for (const std::string &e : sim().impressora.escpos.erros()) v.push_back("escpos " + e);
  sim().texto = simrecibo::junta(v);
  return sim().texto.c_str();
}

void SIMRECIBO_modelo(const char *nome) { sim().impressora.modelo = nome != nullptr ? nome : ""; }

void SIMRECIBO_guilhotina(int tem) { sim().impressora.guilhotina = tem != 0; }

void SIMRECIBO_sensor_papel(int estado) { sim().impressora.sensor_papel = estado; }

void SIMRECIBO_sensor_gaveta(int aberta) { sim().impressora.gaveta_aberta = aberta != 0; }

void SIMRECIBO_tampa(int aberta) { sim().impressora.tampa_aberta = aberta != 0; }

// The script is split on whitespace, one answer per word, and the cursor goes back to the first
// answer.
void SIMRECIBO_documento(const char *roteiro) {
  sim().documento.clear();
  sim().proximo_documento = 0;
  std::istringstream s(roteiro != nullptr ? roteiro : "");
  for (std::string e; s >> e;) sim().documento.push_back(e);
}

void SIMRECIBO_cmc7(const char *linha) { sim().impressora.cmc7 = linha != nullptr ? linha : ""; }

// Replaces any earlier setting for the same function; with `vezes` zero or below it never fires.
void SIMRECIBO_falha(const char *funcao, int resultado, int vezes) { sim().falhas[funcao] = {resultado, vezes}; }

const char *SIMRECIBO_diario(void) {
  sim().texto = simrecibo::junta(sim().diario);
  return sim().texto.c_str();
}

// Matches on "funcao(", so a function whose name only begins with `funcao` is not counted.
int SIMRECIBO_chamadas(const char *funcao) {
  const std::string prefixo = std::string(funcao) + "(";
  int c = 0;
  for (const std::string &l : sim().diario) c += l.compare(0, prefixo.size(), prefixo) == 0 ? 1 : 0;
  return c;
}

void SIMRECIBO_limpa_diario(void) { sim().diario.clear(); }

// Unlike `chave()`, a missing key gives "" and adds no entry.
const char *SIMRECIBO_chave(const char *chave) {
  auto c = sim().chaves.find(chave != nullptr ? chave : "");
  sim().texto = c != sim().chaves.end() ? c->second : "";
  return sim().texto.c_str();
}

}  // extern "C"
