// Non-fiscal vouchers and linked vouchers, the stored description and closing lines, and two small commands:
// the memory reference and the no-operation.
#include <cstdint>
#include <cstring>

#include "construcao.h"
#include "documento.h"

namespace ktrcb {

namespace {

constexpr int kTiposCnf = 20;
constexpr int kTamTipoCnf = 17;
constexpr uint32_t kReferencia = 1175;

// Options of '7': the header block, a row of dashes instead, or nothing printed at the opening.
constexpr int kNormal = 1;
constexpr int kSeparador = 0;
constexpr int kSilencioso = -1;

// Opens a voucher of type tipo (0-19) or, with kTipoCupom, a linked voucher. Counters and keys
// advance first, then the document's totals and item records are cleared and its start time
// stored. Only after that is anything printed, then the state changes. grava_soma runs last.
void abre(int tipo, int opcao, const char *titulo) {
  *im(img::kTipoDocumento) = static_cast<uint8_t>(tipo);
  // Each type owns a two-byte counter at twice its index, so type 3 uses offset +6. A linked
  // voucher reads slot 0 and does not advance it.
  uint8_t *contador = im(img::kContadoresCnf + 2 * (tipo == kTipoCupom ? 0 : tipo));
  if (tipo != kTipoCupom) bcd_incrementa_contador(contador, 2);
  bcd_incrementa_contador(im(img::kGnf), 3);
  bcd_incrementa_contador(im(img::kCoo), 3);
  jornal::nova_chave(im(img::kData));
  std::memset(tot_doc(0), 0, img::kTamDocumento);
  nenhum_ultimo_item();
  define_itens(0);
  *im(img::kLinhasOImpressas) = 0;
  *im(img::kSubtotalImpresso) = 0;
  limpa_linhas_descricao();
  std::memset(registro_item(0), 0, img::kMaxItens * img::kTamRegistroItem);
  atualiza_relogio();
  // The start time is taken after atualiza_relogio, so it reflects the refreshed clock.
  grava32(img::kInicioDocumento, tempo_decorrido(im(img::kRelogio)));
  // A linked voucher always opens with the dashed row, whatever the option.
  if (tipo == kTipoCupom || opcao == kSeparador) {
    const int n = colunas_uteis();
    char tracos[kMaxColunas + 1];
    std::memset(tracos, '-', kMaxColunas);
    // If colunas_uteis is outside 0..kMaxColunas, the row falls back to kMaxColunas dashes.
    tracos[n >= 0 && n <= kMaxColunas ? n : kMaxColunas] = '\0';
    imprime_linha(tracos);
  } else if (opcao == kNormal) {
    cabecalho_se_devido();
  }
  if (opcao != kSilencioso) {
    // Builds 1.1.10 and older print the shorter title.
    imprime_titulo_cmd(titulo, ate(Construcao::k1_1_10) ? "COMPROVANTE" : "COMPROVANTE N\xC3O FISCAL");
  }
  muda_estado(tipo == kTipoCupom ? est::kVinculado : est::kComprovante);
  // The numbered line shows tipo + 1 as one BCD byte (type 0 prints "01"), 16 bytes of the type's
  // name and its counter, which was already advanced above.
  if (tipo != kTipoCupom && opcao != kSilencioso) {
    uint8_t numero = 0;
    u64_para_bcd(&numero, static_cast<uint64_t>(tipo + 1), 1);
    const Campo campos[] = {{kCampoNumero | 1, &numero},
                            {kCampoTexto | 16, im(img::kTiposCnf + kTamTipoCnf * tipo + 1)},
                            {kCampoNumero | 2, contador}};
    imprime_modelo(campos, "  @:@ (@)\r");
  }
  *im(img::kLinhasPagina) = 0;
  esquece_valor();
  // Clears the last-COO field.
  std::memset(im(img::kUltimoCoo), 0, 3);
  grava_soma();
}

// 'g' and 'o': a two-digit index, then the line (index 0 alone clears them all).
int guarda_linha(Cursor &argumento, int offset, int linhas) {
  // Writes one fixed-size slot. Index 0 with nothing after it clears every slot, and any other
  // index must be below linhas.
  int indice = 0;
  if (!argumento.dois_digitos(indice)) return KTRCB_ARGUMENTO_INVALIDO;
  if (indice >= linhas) return KTRCB_NUMERO_INVALIDO;
  if (indice == 0 && argumento.no_fim()) {
    std::memset(im(offset), 0, static_cast<size_t>(linhas * img::kTamLinhaGuardada));
    return KTRCB_OK;
  }
  auto *destino = reinterpret_cast<char *>(im(offset + indice * img::kTamLinhaGuardada));
  // The slot is zeroed first, so a shorter text leaves no tail from the previous line.
  std::memset(destino, 0, img::kTamLinhaGuardada);
  const int n = colunas_uteis();
  const char *texto = argumento.resto();
  // Copying stops at the usable width, at kMaxColunas, or at a line break or the end of the text.
  for (int i = 0; i < n && i < kMaxColunas && texto[i] != '\0' && texto[i] != '\n' && texto[i] != '\r'; ++i) {
    destino[i] = texto[i];
  }
  return KTRCB_OK;
}

}  // namespace

int cmd_abre_comprovante(Cursor &argumento) {
  const int e = estado();
  // Sending the command again while a voucher is open succeeds and does nothing.
  if (e == est::kComprovante) return KTRCB_OK;
  if (e != est::kDiaAberto) return KTRCB_ESTADO_INVALIDO;
  int numero = 0;
  // The type number is 1-20 on the wire and becomes 0-19 in abre.
  if (!argumento.dois_digitos(numero) || numero == 0 || numero > kTiposCnf) return KTRCB_ARGUMENTO_INVALIDO;
  int opcao = kNormal;
  // ']' right after the digits asks for the dashed row, and '}' asks for no opening print. The
  // title is whatever follows.
  if (argumento.atual() == ']') {
    opcao = kSeparador;
    argumento.avanca();
  } else if (argumento.atual() == '}') {
    opcao = kSilencioso;
    argumento.avanca();
  }
  abre(numero - 1, opcao, argumento.resto());
  return KTRCB_OK;
}

int cmd_abre_vinculado(Cursor &) {
  const int e = estado();
  if (e == est::kVinculado) return KTRCB_OK;
  if (e != est::kDiaAberto) return KTRCB_ESTADO_INVALIDO;
  abre(kTipoCupom, kNormal, nullptr);
  return KTRCB_OK;
}

int cmd_linhas_descricao(Cursor &argumento) {
  if (em_intervencao()) return KTRCB_INTERVENCAO;
  const int e = estado();
  // Description lines are only accepted while a receipt, a voucher or a total is open.
  if (e != est::kCupom && e != est::kComprovante && e != est::kTotal) return KTRCB_ESTADO_INVALIDO;
  return guarda_linha(argumento, img::kLinhasG, img::kNumLinhasG);
}

// Closing lines are stored in any state.
int cmd_linhas_fechamento(Cursor &argumento) { return guarda_linha(argumento, img::kLinhasO, img::kNumLinhasO); }

int cmd_referencia_memoria(Cursor &) {
  // The image's address identifies it within the process; on 64-bit targets its low 32 bits.
  const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(imagem()));
  uint8_t resposta[8];
  for (int i = 0; i < 4; ++i) {
    resposta[i] = static_cast<uint8_t>(id >> (8 * i));
    resposta[4 + i] = static_cast<uint8_t>(kReferencia >> (8 * i));
  }
  define_resposta(resposta, sizeof resposta);
  return KTRCB_OK;
}

int cmd_nada(Cursor &) { return KTRCB_OK; }

}  // namespace ktrcb
