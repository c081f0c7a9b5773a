// The model and barcode tables of the device layers: finding a row and taking what it says.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dispimp_comum.h"

namespace dispimp {

// This is a linear scan, and the first row with the key wins. A later row with the same key is
// never reached.
const Modelo *acha_modelo(const Modelo *tabela, size_t linhas, int chave) {
  for (size_t i = 0; i < linhas; ++i) {
    if (tabela[i].chave == chave) return &tabela[i];
  }
  return nullptr;
}

int identifica_modelo(const Modelo *tabela, size_t linhas, int chave, bool condensado, int maximo, size_t tam_nome,
                      RegistroModelo &registro) {
  const Modelo *m = acha_modelo(tabela, linhas, chave);
  // For an unknown key the result is 39, and registro keeps its earlier contents.
  if (m == nullptr) return 39;
  // The cap leaves room for the terminator that copia writes. With tam_nome 20, "PRIMEIRO MODELO
  // DE NOME LONGO" becomes "PRIMEIRO MODELO DE N".
  if (tam_nome >= sizeof registro.nome) tam_nome = sizeof registro.nome - 1;
  copia(registro.nome, m->nome, tam_nome);
  const int colunas = condensado ? m->colunas_condensado : m->colunas_normal;
  // Columns are capped at maximo. A condensed 64 with maximo 58 gives 58.
  registro.colunas = static_cast<uint8_t>(colunas > maximo ? maximo : colunas);
  registro.guilhotina = m->guilhotina;
  registro.linhas_corte = m->linhas_corte;
  registro.cmc7 = m->cmc7;
  registro.recursos = m->recursos;
  return 0;
}

const TipoCodbar *acha_codbar(const TipoCodbar *tabela, size_t linhas, int tipo) {
  for (size_t i = 0; i < linhas; ++i) {
    if (tabela[i].tipo == tipo) return &tabela[i];
  }
  return nullptr;
}

int maximo_codbar(const TipoCodbar *tabela, size_t linhas, int padrao, int tipo) {
  // Type 0 stands for the default type padrao. A type missing from the table gives
  // kCodbarNaoSuportado.
  const TipoCodbar *t = acha_codbar(tabela, linhas, tipo == 0 ? padrao : tipo);
  return t != nullptr ? t->maximo : kCodbarNaoSuportado;
}

// An empty string counts as all digits.
bool so_digitos(const char *codigo) {
  for (const char *p = codigo; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

Conferencia confere_codbar(const TipoCodbar &tipo, const char *codigo) {
  const size_t n = std::strlen(codigo);
  // The length check comes before the digit check and is inclusive. With minimo 12 and maximo 13,
  // 11 and 14 characters give kTamanho.
  if (n < static_cast<size_t>(tipo.minimo) || n > static_cast<size_t>(tipo.maximo)) return Conferencia::kTamanho;
  if (tipo.so_digitos && !so_digitos(codigo)) return Conferencia::kNaoDigito;
  return Conferencia::kAceito;
}

int prepara_codbar(const TipoCodbar *tabela, size_t linhas, int padrao, bool sem_digito, int &tipo,
                   std::string &codigo) {
  // tipo is also an output: the caller sees the default type put in its place.
  if (tipo == 0) tipo = padrao;
  const TipoCodbar *t = acha_codbar(tabela, linhas, tipo);
  // Types missing from the table return 0, the same value as a bad length.
  if (t == nullptr) return 0;
  // With sem_digito, the last character is dropped from an 8-character type 1 code and a
  // 13-character type 2 code before the length check.
  if (sem_digito && ((tipo == 1 && codigo.size() == 8) || (tipo == 2 && codigo.size() == 13))) codigo.pop_back();
  const Conferencia c = confere_codbar(*t, codigo.c_str());
  if (c == Conferencia::kTamanho) return 0;
  // The result is 1 for a non-digit and -1 for an accepted code.
  return c == Conferencia::kNaoDigito ? 1 : -1;
}

std::string dados_codbar(int tipo, const std::string &codigo) {
  std::string dados = tipo == 4 ? "{C" : (tipo == 5 ? "A" : "");
  // For types 4 and 6, an odd length gets a '0' placed before the code. Type 4 with "123" gives
  // "{C0123".
  if ((tipo == 4 || tipo == 6) && codigo.size() % 2 != 0) dados += '0';
  dados += codigo;
  // Type 5 is wrapped in 'A' on both sides: "123" gives "A123A".
  if (tipo == 5) dados += 'A';
  return dados;
}

}  // namespace dispimp
