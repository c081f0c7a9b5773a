// The answer receiver and the classification of an answer text.
#include "resposta.h"

#include <cstring>

namespace swedaser {

// The buffer and count are cleared before each new answer is framed.
void Receptor::inicia() {
  std::memset(buf_, 0, kCapacidade);
  n_ = 0;
}

// A frame must begin with '.' and end with '}'. COMPLETA leaves buf_ holding the frame from its
// '.' with the '}' replaced by NUL.
Receptor::Passo Receptor::recebe(uint8_t byte) {
  // When the buffer is full, the count is reset and EXCESSO is returned; the byte itself is
  // dropped.
  if (n_ >= kCapacidade) {
    n_ = 0;
    return EXCESSO;
  }
  buf_[n_++] = static_cast<char>(byte);
  switch (n_) {
    case 1:
      // Bytes before a '.' are discarded: the count returns to 0, so the next byte is tested as
      // the first again.
      if (byte != '.') n_ = 0;
      return CONTINUA;
    case 2:
      return CONTINUA;
    case 3:
      // ".]}" completes at the third byte. A '.' restarts the frame with itself as its first byte.
      // Any other third byte gives PRAZO_CURTO.
      if (byte == '}' && buf_[1] == ']') break;
      if (byte == '.') {
        buf_[0] = '.';
        n_ = 1;
        return CONTINUA;
      }
      return PRAZO_CURTO;
    default:
      if (byte != '}') return CONTINUA;
      break;
  }
  // The '}' is overwritten with NUL and not counted, e.g. ".+0ab}" ends with n_ 5.
  buf_[n_ - 1] = '\0';
  --n_;
  return COMPLETA;
}

namespace {

struct Erro {
  const char *texto;
  int codigo;
};

// Every text is exactly 16 characters; trailing blanks count.
constexpr Erro kErros[] = {
    {"E-NAO PERMITIDO ", 1}, {"ENCERRAR O DIA! ", 16}, {"ENCERRAR O DIA !", 16}, {"E-COMANDO       ", 1},
    {"E-LIMITE VIAS   ", 1}, {"E-NAO ENCERRADA ", 1}, {"E-LANC NEGATIVO ", 1}, {"E-COO NAO EXISTE", 1},
    {"E-COO           ", 1}, {"E-MODALIDADE    ", 1}, {"E-INDIC NAO FISC", 2}, {"E-CODIGO        ", 2},
    {"E-NAO ABERTA    ", 1}, {"E-N\x8EO ENCERRADA ", 1}, {"E-N\x8EO ABERTA    ", 1}, {"E-VER PAPEL     ", 11},
    {"E-PAP NAO RELAT ", 11}, {"ERRO-TOTAL: NAO ", 1}, {"ERRO-COMANDO NAO", 24}, {"**OPERA\xC7\xC3O INDIS", 15},
    {"**ERRO NA VERIFI", 1}, {"**AUTENTICA\xC7\xC3O A", 22}, {"E-EFETUAR LEIT X", 47}, {"ERRO-EFETUAR LEI", 47},
    {"**LEITURA ABORTA", 0}, {"DIA ENCERRADO !!", 18}, {"DIA ENCERRADO!! ", 18}, {"ERRO-OPERACAO NA", 1},
    {"**MFD NAO CONECT", 14}, {"**MF ERRO ENDERE", 14}, {"**ERRO-INTERVENC", 29}, {"**MF NAO CONECTA", 14},
    {"**ESGOTADO O LIM", 1}, {"ERRO-DEVE ENCERR", 1}, {"ERRO-CANC: NAO H", 1}, {"ERRO-BANCO NAO C", 22},
    {"**EQUIPAMENTO VI", 13}, {"E-QUANT         ", 1}, {"E-VALOR         ", 1}, {"ERRO-VALOR INVAL", 2},
    {"ERRO-CUPOM NAO T", 1}, {"ERRO-INDICADOR T", 2},
};
static_assert(sizeof kErros / sizeof kErros[0] == 42, "the printer's error texts");

// NUL never counts as a member, because strchr would otherwise find the list's own terminator.
bool em(char c, const char *lista) { return c != '\0' && std::strchr(lista, c) != nullptr; }

}  // namespace

// At most 16 characters are copied from position 5 on, so saida needs 17 bytes. A text of 5
// characters or fewer gives an empty string.
void texto_do_erro(char *saida, const char *t) {
  int i = 0;
  if (std::strlen(t) > 5) {
    for (; i < 16 && t[5 + i] != '\0'; ++i) saida[i] = t[5 + i];
  }
  saida[i] = '\0';
}

// Each table text is 16 characters, so only an answer with 16 or more characters after position 5
// can match. -1 means no entry matched.
int codigo_do_erro(const char *t) {
  char texto[17];
  texto_do_erro(texto, t);
  for (const Erro &e : kErros) {
    if (std::strcmp(e.texto, texto) == 0) return e.codigo;
  }
  return -1;
}

// When n is outside 0 to 41, the result is null and *codigo is left untouched.
const char *erro_da_linha(int n, int *codigo) {
  if (n < 0 || n >= 42) return nullptr;
  *codigo = kErros[n].codigo;
  return kErros[n].texto;
}

Classe classifica(const char *t) {
  Classe c;
  const char indicador = t[0];
  const char dado = indicador != '\0' ? t[1] : '\0';
  if (indicador == '-' && dado != 'P') {
    c.erro = true;
    return c;
  }
  if (indicador == '-' && dado == 'P') {
    // A "-P" status needs three more characters, t[2] to t[4]; fewer gives 38. For example,
    // "-P110" is accepted with 11 and "-P552" gives 37.
    if (std::strlen(t + 2) < 3) {
      c.codigo = 38;
      return c;
    }
    const char aut = t[2], slip = t[3], stat = t[4];
    const bool aut_slip_11 = aut == '1' && slip == '1';
    bool duplo = false;
    switch (stat) {
      case '0':
        if (aut_slip_11) {
          c.aceita = true;
          c.codigo = 11;
          return c;
        }
        if (aut == '5' && slip == '5') {
          c.linha = Classe::ESTADO_11;
          c.aceita = true;
          c.codigo = 11;
          return c;
        }
        break;
      case '1':
        if (aut_slip_11 || (aut == '5' && slip == '5') || (aut == '1' && slip == '5')) {
          c.aceita = true;
          c.codigo = 11;
          return c;
        }
        break;
      case '2':
        c.codigo = 37;
        return c;
      case '5':
        c.codigo = 11;
        return c;
      case '6':
        // Logged here, and again below (or at once when the station is off).
        duplo = true;
        if (aut == '0' || slip == '0') {
          c.linha = Classe::ESTADO_DUPLO;
          c.codigo = 22;
          return c;
        }
        break;
      default:
        break;
    }
    // Other authentication values fall through to the general rules below. There 'P' is in the
    // accepted list, so such a status ends accepted with 0.
    c.linha = duplo ? Classe::ESTADO_DUPLO : Classe::ESTADO;
    switch (aut) {
      case '1':
      case '6': c.codigo = 12; return c;
      case '2': c.codigo = 37; return c;
      case '5': c.codigo = 22; return c;
      default: break;
    }
  }
  // Empty data, or data that is one of these letters, is accepted with 0 whatever the indicator.
  if (dado == '\0' || em(dado, "=>CDEFGILPTVbcdef")) {
    c.aceita = true;
    c.codigo = 0;
    return c;
  }
  // Data that is neither a listed letter nor a digit gives 38.
  if (dado < '0' || dado > '9') {
    c.linha = Classe::DIGITO;
    c.codigo = 38;
    return c;
  }
  if (indicador == '+') {
    c.aceita = true;
    return c;
  }
  if (indicador == '-') {
    c.erro = true;
    return c;
  }
  // A digit after any indicator other than '+' or '-' gives 41.
  c.linha = Classe::INDICADOR;
  c.codigo = 41;
  return c;
}

}  // namespace swedaser
