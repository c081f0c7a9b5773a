// Entry points that the vendor-library drivers carry unchanged; each driver exports them as one-line wrappers
// and they reach the driver's own routines through its exported names or its hooks.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace fpcomum {

namespace {
// These two codes match REP_ABRE_COM_RELAT and REP_VERSAO. The last code is the answer of both
// cheque-back entries.
constexpr int kRepAbreComRelat = 2;
constexpr int kRepVersao = 33;
constexpr int kEsperaSegundos = 5;
constexpr int kChequeVersoNaoSuportado = 61;
}  // namespace

// A failure of the report opening after ECFIF_abre succeeded is only logged. The result and the
// replay code follow ECFIF_abre alone.
int abre_com_relat(const Driver &d) {
  log(d.bit_entrada, "abre_com_relat()...");
  d.zera_repeticao();
  int r = ECFIF_abre();
  if (r == 0) {
    const int rr = ECFIF_abre_relatorio();
    if (rr != 0) log(d.bit_resultado, "abre_com_relat()=%d, tratado como OK.", rr);
  }
  log(d.bit_resultado, "abre_com_relat()=%d.", r);
  if (r != 0) d.marca_repeticao(kRepAbreComRelat);
  return r;
}

int apenas_versao(const Driver &d) {
  log(d.bit_entrada, "apenas_versao()...");
  d.zera_repeticao();
  const int r = ECFIF_versao();
  log(d.bit_resultado, "apenas_versao()=%d.", r);
  if (r != 0) d.marca_repeticao(kRepVersao);
  return r;
}

// Promotional texts go to 8 slots. descritivo below uses 4.
int publicit(const Driver &d, uint8_t *linhas, int linha, const char *texto) {
  log(d.bit_fornecedor, "publicit(%d,%s)", linha, ou_null(texto));
  guarda_linha(d, linhas, 8, linha, texto);
  return 0;
}

int descritivo(const Driver &d, uint8_t *linhas, int linha, const char *texto) {
  log(d.bit_entrada, "descritivo(%d,%s)", linha, ou_null(texto));
  guarda_linha(d, linhas, 4, linha, texto);
  return 0;
}

// Campo 0 clears all three fields. Fields 1 to 3 keep up to 20, 30 or d.tam_endereco characters
// and need that size plus one. Any other campo changes nothing, but the block is still marked
// changed.
int identifica_consumidor(const Driver &d, int campo, const char *texto) {
  const int limites[4] = {0, 20, 30, d.tam_endereco};
  if (campo == 0) {
    for (int c = 1; c <= 3; ++c) d.campo_consumidor(c)[0] = '\0';
  } else if (campo >= 1 && campo <= 3) {
    char *destino = d.campo_consumidor(campo);
    if (texto == nullptr) {
      destino[0] = '\0';
    } else {
      std::strncpy(destino, texto, static_cast<size_t>(limites[campo]));
      destino[limites[campo]] = '\0';
    }
  }
  d.marca_alterado();
  log(d.bit_entrada, "identifica_consumidor(%d,%s).", campo, ou_null(texto));
  return 0;
}

int suporta_id_consumidor(const Driver &d) {
  log(d.bit_entrada, "suporta_id_consumidor()=1.");
  return 1;
}

// Repeats the read every 5 seconds until it answers. Only a binding failure ends the loop with a
// failure, and then estado is left untouched.
int le_estado_do_ecf(const Driver &d, uint8_t *estado) {
  unsigned documento = 0, dia = 0;
  if (d.bytes_de_estado != nullptr) {
    d.bytes_de_estado(&documento, &dia);
    log(d.bit_entrada, "Estado(%u;%u)...", documento, dia);
  }
  uint8_t lido = 0;
  int r;
  while ((r = d.le_estado_uma_vez(&lido)) != 0) {
    // A vendor library or function that cannot be bound does not come with waiting: its failure is answered.
    if (falha_de_ligacao(r)) break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    espera_segundos(d, kEsperaSegundos);
  }
  // The notice is cleared even when no wait happened.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if (r != 0) {
    log(d.bit_entrada, "Estado()=%d.", r);
    return r;
  }
  if (estado != nullptr) *estado = lido;
  if (d.bytes_de_estado != nullptr) {
    d.bytes_de_estado(&documento, &dia);
    log(d.bit_entrada, "Estado(%u;%u)=%u.", documento, dia, static_cast<unsigned>(lido));
  } else {
    log(d.bit_entrada, "Estado()=%u.", static_cast<unsigned>(lido));
  }
  return 0;
}

// The third argument is not used. On success the returned answer is dumped.
int le_selec_sensores(const Driver &d, int selecao, const char *) {
  int r;
  while ((r = d.le_sensores_uma_vez(selecao)) != 0) {
    // As in the state read: a binding failure is answered, not waited on.
    if (falha_de_ligacao(r)) break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo sensores");
    espera_segundos(d, kEsperaSegundos);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if (r != 0) {
    log(d.bit_resultado, "le_sensores()=%d.", r);
    return r;
  }
  dump(d.bit_resultado, "le_sensores()", ECFIF_retornado, ECFIF_tam_retorno);
  return 0;
}

// The static value is shared by every call. An option of 0, a negative one or 1000 and above
// becomes 999.
int maximo_de_itens(const Driver &d) {
  // The answer is logged when it changes, not at every item the application checks.
  static int32_t registrado = -1;
  int32_t valor = d.maximo_de_itens();
  if (valor <= 0 || valor >= 1000) valor = 999;
  if (valor != registrado) {
    log(d.bit_resultado, "maximo_de_itens()=%d.", static_cast<int>(valor));
    registrado = valor;
  }
  return valor;
}

// The forced option is only logged, and the driver's rounding answer is returned.
int modo_multiplicacao(const Driver &d) {
  int forcado = 0;
  const int r = d.modo_multiplicacao(&forcado);
  log(d.bit_fornecedor, "Multipl=%d(forc=%d)", r, forcado);
  return r;
}

int mf_aborta_leitura(const Driver &d) {
  log(d.bit_entrada, "mf_aborta_leitura()");
  return ECFIF_NAO_SUPORTADO;
}

// The log printer is passed only while the result bit is set in ECFLOG_modo.
int assina_paf(const Driver &d, const char *origem, const char *destino) {
  return ECFCOMUM_assina_paf(origem, destino, (ECFLOG_modo & d.bit_resultado) != 0 ? &ECFLOG_print : nullptr);
}

int usa_verso_cheque(const Driver &d, const char *t1, const char *t2) {
  log(d.bit_entrada, "ECFCHQ_usa_verso_cheque(%s,%s)", ou_null(t1), ou_null(t2));
  return kChequeVersoNaoSuportado;
}

int imprime_verso_cheque(const Driver &d, const char *t1, const char *t2, const char *t3) {
  log(d.bit_entrada, "ECFCHQ_imprime_verso_cheque(%s,%s,%s)", ou_null(t1), ou_null(t2), ou_null(t3));
  return kChequeVersoNaoSuportado;
}

// Takes every argument that begins with the prefix, even when the rest names nothing. extra is
// asked first, flags must match the rest exactly, and numbers match by key prefix, the first one
// winning. For example, "PAPEL=40" after the prefix sets 40. A non-numeric value gives 0.
int trata_argumento(const char *argumento, const char *prefixo, const Opcao *bandeiras, int n_bandeiras,
                    const Opcao *numeros, int n_numeros, bool (*extra)(const char *resto)) {
  const size_t n = std::strlen(prefixo);
  // A null argument also goes to ECFCOMUM_tratou_argumento.
  if (argumento == nullptr || strncasecmp(argumento, prefixo, n) != 0) return ECFCOMUM_tratou_argumento(argumento);
  const char *resto = argumento + n;
  if (extra != nullptr && extra(resto)) return 1;
  for (int i = 0; i < n_bandeiras; ++i) {
    if (strcasecmp(resto, bandeiras[i].nome) == 0) {
      *bandeiras[i].valor = 1;
      return 1;
    }
  }
  for (int i = 0; i < n_numeros; ++i) {
    const size_t k = std::strlen(numeros[i].nome);
    if (strncasecmp(resto, numeros[i].nome, k) == 0) {
      *numeros[i].valor = static_cast<int32_t>(std::strtol(resto + k, nullptr, 10));
      return 1;
    }
  }
  return 1;
}

}  // namespace fpcomum
