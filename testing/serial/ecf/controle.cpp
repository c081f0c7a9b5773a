// The simulator's control lines, the same in a test's process and over the standalone program's socket:
//   reinicia | estado | sem_falhas | desliga | religa | limpa
//   falha TIPO [comando=NOME] [quadro=N] [vezes=N] [ms=N] [codigo=N] [partes=N] [bytes=HEX]
//   ocupa MS | estrito 0|1 | ocioso [MS] | salva ARQUIVO | carrega ARQUIVO
//   papel 0|1|2 | tampa 0|1 | gaveta 0|1 | documento 0|1 | intervencao 0|1 | pouco_papel 0|1
//   relogio SEGUNDOS (the printer's clock ahead of the wall clock) | modelo TEXTO | firmware TEXTO
//   registro NOME VALOR | impressao COMANDO|* MS
//   diario | traco | erros | fita   (lines, then ".")
// Each answers "ok", a value, or "erro " and the reason.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "simecf_codec.h"

namespace simecf {

namespace {

// The names accepted after "falha", one for each failure type.
const struct {
  const char *nome;
  TipoFalha tipo;
} kTipos[] = {
    {"silencio", TipoFalha::silencio},       {"atraso", TipoFalha::atraso},
    {"nak", TipoFalha::nak},                 {"verificacao", TipoFalha::verificacao},
    {"meio_quadro", TipoFalha::meio_quadro}, {"ruido", TipoFalha::ruido},
    {"ocupado", TipoFalha::ocupado},         {"erro", TipoFalha::erro},
    {"sem_resposta", TipoFalha::sem_resposta}, {"queda_antes", TipoFalha::queda_antes},
    {"queda_depois", TipoFalha::queda_depois}, {"partido", TipoFalha::partido},
    {"excesso", TipoFalha::excesso},         {"papel", TipoFalha::papel},
    {"tampa", TipoFalha::tampa},
};

// Turns each pair of hex digits into one byte, so "4A41" gives "JA". An odd last character is
// ignored.
std::string de_hexa(const std::string &t) {
  std::string r;
  for (size_t i = 0; i + 1 < t.size(); i += 2) r += static_cast<char>(std::strtol(t.substr(i, 2).c_str(), nullptr, 16));
  return r;
}

// One line each, then a lone "." that ends the listing. An empty list gives just ".".
std::string linhas(const std::vector<std::string> &v) {
  std::string r;
  for (const std::string &l : v) r += l + "\n";
  return r + ".";
}

// Drops only the single space left after the previous word, so names and texts keep their inner
// spaces.
std::string resto_da_linha(std::istringstream &in) {
  std::string r;
  std::getline(in, r);
  if (!r.empty() && r[0] == ' ') r.erase(0, 1);
  return r;
}

}  // namespace

// The verbs that act through the simulator's own methods come first. Those that touch the state
// directly run in the last branch, under the simulator's lock.
std::string controle_geral(Simulador &s, const std::string &linha) {
  std::istringstream in(linha);
  std::string verbo;
  in >> verbo;
  if (verbo == "reinicia") {
    s.reinicia();
  } else if (verbo == "sem_falhas") {
    s.sem_falhas();
  } else if (verbo == "desliga") {
    s.desliga();
  } else if (verbo == "religa") {
    s.religa();
  } else if (verbo == "limpa") {
    s.limpa_registros();
  } else if (verbo == "falha") {
    std::string tipo;
    in >> tipo;
    Falha f;
    bool achou = false;
    // Finds the type by its exact name. Without a match, the command is refused before any
    // key=value pair is read.
    for (const auto &t : kTipos) {
      if (tipo == t.nome) {
        f.tipo = t.tipo;
        achou = true;
      }
    }
    if (!achou) return "erro tipo de falha desconhecido: " + tipo;
    // Each pair must hold an '='. atol gives 0 for a value that is not a number, while comando and
    // bytes keep the value as text.
    for (std::string par; in >> par;) {
      const size_t igual = par.find('=');
      if (igual == std::string::npos) return "erro argumento sem valor: " + par;
      const std::string k = par.substr(0, igual), v = par.substr(igual + 1);
      const long n = std::atol(v.c_str());
      if (k == "comando") f.comando = v;
      else if (k == "quadro") f.quadro = static_cast<int>(n);
      else if (k == "vezes") f.vezes = static_cast<int>(n);
      else if (k == "ms") f.ms = n;
      else if (k == "codigo") f.codigo = static_cast<int>(n);
      else if (k == "partes") f.partes = static_cast<int>(n);
      else if (k == "bytes") f.bytes = de_hexa(v);
      else return "erro argumento desconhecido: " + k;
    }
    // The failure is passed on only after every pair has been accepted.
    s.falha(f);
  } else if (verbo == "ocupa") {
    long ms = 0;
    in >> ms;
    s.ocupa(ms);
  } else if (verbo == "estrito") {
    int v = 0;
    in >> v;
    s.estrito(v != 0);
  } else if (verbo == "ocioso") {
    // Stays at 200 when no number follows the verb.
    int ms = 200;
    in >> ms;
    return s.ocioso(ms) ? "1" : "0";
  } else if (verbo == "salva" || verbo == "carrega") {
    // The file name is the rest of the line, so it may contain spaces.
    const std::string arquivo = resto_da_linha(in);
    const bool ok = verbo == "salva" ? s.salva(arquivo) : s.carrega(arquivo);
    if (!ok) return "erro " + arquivo;
  } else if (verbo == "diario") {
    return linhas(s.diario());
  } else if (verbo == "erros") {
    return linhas(s.erros());
  } else if (verbo == "traco") {
    // The trace is followed by "." directly, with no newline added.
    return s.traco() + ".";
  } else {
    // The lock is held until this branch returns, so control lines do not change the state while
    // it is being read or set.
    auto trava = s.trava();
    Estado &e = s.estado();
    SIMECF_ESTADO &m = e.ecf;
    // Shared by the numeric verbs below. When a verb such as "papel" has no number after it, the
    // extraction fails and the line ends up in the unknown-command error.
    long v = 0;
    if (verbo == "estado") {
      std::ostringstream o;
      o << "COO=" << m.coo << " CRZ=" << m.crz << " CRO=" << m.cro << " documento=" << m.documento
        << " itens=" << m.n_itens << " papel=" << m.papel << " ligado=" << (s.ligado() ? 1 : 0)
        << " quadros=" << s.quadros();
      return o.str();
    } else if (verbo == "fita") {
      std::vector<std::string> v2;
      // Each document gives a header line "COO n date time", then its text with every line
      // indented by two blanks.
      for (const Documento &d : e.fita) {
        v2.push_back("COO " + std::to_string(d.coo) + " " + d.data + " " + d.hora);
        std::istringstream t(d.texto);
        for (std::string l; std::getline(t, l);) v2.push_back("  " + l);
      }
      return linhas(v2);
    } else if (verbo == "papel" && in >> v) {
      m.papel = static_cast<int32_t>(v);
    } else if (verbo == "tampa" && in >> v) {
      m.tampa_aberta = static_cast<int32_t>(v);
    } else if (verbo == "gaveta" && in >> v) {
      m.gaveta = static_cast<int16_t>(v);
    } else if (verbo == "documento" && in >> v) {
      e.sensores.documento_inserido = static_cast<int32_t>(v);
    } else if (verbo == "intervencao" && in >> v) {
      e.sensores.intervencao = static_cast<int32_t>(v);
    } else if (verbo == "pouco_papel" && in >> v) {
      e.sensores.pouco_papel = static_cast<int32_t>(v);
    } else if (verbo == "relogio" && in >> v) {
      // The clock offset in seconds, kept as given, so it may be negative.
      e.deslocamento = v;
    } else if (verbo == "modelo") {
      // snprintf cuts the text to the field's size and always ends it.
      std::snprintf(m.modelo, sizeof m.modelo, "%s", resto_da_linha(in).c_str());
    } else if (verbo == "firmware") {
      std::snprintf(m.firmware, sizeof m.firmware, "%s", resto_da_linha(in).c_str());
    } else if (verbo == "registro") {
      std::string nome;
      in >> nome;
      // The value is the rest of the line, and an existing entry with the same name is replaced.
      e.registros[nome] = resto_da_linha(in);
    } else if (verbo == "impressao") {
      std::string comando;
      in >> comando >> v;
      // "*" sets the print time used by default; any other word sets the time for that command
      // alone.
      if (comando == "*") e.impressao_padrao_ms = v;
      else e.impressao_ms[comando] = v;
    } else {
      // The whole line is echoed back in the error.
      return "erro comando desconhecido: " + linha;
    }
  }
  // Every branch that does not return a value answers "ok".
  return "ok";
}

}  // namespace simecf
