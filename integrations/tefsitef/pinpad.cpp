// The PIN-pad operations: card and password reading, the permanent message, the barcode field, the yes/no
// question, the presence check and the optional-field collection.
#include "clisitef.h"
#include "pvcharset.h"
#include "tefsitef_internal.h"
#include "textos.h"

namespace {

using tefsitef::ativo;
using tefsitef::log_ligado;
using tefsitef::ou_nulo;

// Messages for the PIN pad's display: folded to plain characters, at most 39.
constexpr int kMaxMensagemPinPad = 39;

// A NULL message becomes empty. The folded copy lives in the caller's frame, so the lambda that
// captures it by reference still sees it during inicia.
struct MensagemPinPad {
    explicit MensagemPinPad(const char *mensagem) {
        Z8859_copia_filtrando(texto, kMaxMensagemPinPad, mensagem != nullptr ? mensagem : "");
    }
    char texto[kMaxMensagemPinPad + 1];
};

// The two PIN-pad collection keys of "ZCLISTF0.CFG" (empty when missing).
struct ChavesColeta {
    // Both secrets are read from the configuration again on each construction and are held in
    // Segredo members, which release them when the object goes.
    ChavesColeta() {
        tefsitef::Configuracao cfg;
        cfg.segredo(tefsitef::kChaveColeta, tefsitef::kMaxChaveColeta, &chave);
        cfg.segredo(tefsitef::kChaveAcessoColeta, tefsitef::kMaxChaveAcesso, &acesso);
    }
    tefsitef::Segredo chave;
    tefsitef::Segredo acesso;
};

}  // namespace

extern "C" {

int ZCLISTF_le_cartao(ZCLISTF_info *info, const char *mensagem) {
    if (log_ligado()) tefsitef::log_com_buffer(info, "le_cartao(\"%s\")...", ou_nulo(mensagem));
    const MensagemPinPad m(mensagem);
    // The folded text, not the caller's, reaches CliSiTef.
    return tefsitef::inicia(info, "LeCartaoInterativo", [&] { return LeCartaoInterativo(m.texto); });
}

int ZCLISTF_le_senha(ZCLISTF_info *info, const char *texto) {
    if (log_ligado()) tefsitef::log_com_buffer(info, "le_senha(\"%s\")...", ou_nulo(texto));
    // Unlike the card and message operations, the text is passed unfolded.
    return tefsitef::inicia(info, "LeSenhaInterativo", [&] { return LeSenhaInterativo(texto); });
}

int ZCLISTF_texto_pin(ZCLISTF_info *info, const char *mensagem) {
    if (log_ligado()) tefsitef::log_com_buffer(info, "msg_pin(\"%s\")...", ou_nulo(mensagem));
    const MensagemPinPad m(mensagem);
    return tefsitef::inicia(info, "EscreveMensagemPermanentePinPad",
                            [&] { return EscreveMensagemPermanentePinPad(m.texto); });
}

int ZCLISTF_valida_codbarra(ZCLISTF_info *info, const char *texto, int *tipo) {
    if (log_ligado()) tefsitef::log_com_buffer(info, "valida_codbarra(\"%s\")...", ou_nulo(texto));
    if (!ativo()) return ZCLISTF_INATIVO;
    int16_t tipo16 = 0;
    int r;
    {
        tefsitef::Rastro rastro("ValidaCampoCodigoEmBarras");
        r = ValidaCampoCodigoEmBarras(texto, &tipo16);
    }
    if (log_ligado()) ZCLISTF_log_print("%s()=%ld[%d].", "ValidaCampoCodigoEmBarras", static_cast<long>(r), tipo16);
    // CliSiTef writes a 16-bit type; it is widened into *tipo only on a 0 answer and a non-NULL
    // pointer.
    if (r == 0 && tipo != nullptr) *tipo = tipo16;
    return tefsitef::entra_no_laco(info, r);
}

int ZCLISTF_le_sim_ou_nao(const char *mensagem) {
    if (log_ligado()) ZCLISTF_log_print("le_sim_ou_nao(\"%s\")...", ou_nulo(mensagem));
    if (!ativo()) return ZCLISTF_INATIVO;
    int r;
    {
        tefsitef::Rastro rastro("LeSimNaoPinPad");
        r = LeSimNaoPinPad(mensagem);
    }
    tefsitef::log_resultado("LeSimNaoPinPad", r);
    return r;
}

int ZCLISTF_ha_pinpad(void) {
    if (log_ligado()) ZCLISTF_log_print("ha_pinpad()...");
    // Without the active mode it answers 1, the same as "present".
    if (!ativo()) return 1;
    int r;
    {
        tefsitef::Rastro rastro("VerificaPresencaPinPad");
        r = VerificaPresencaPinPad();
    }
    tefsitef::log_resultado("VerificaPresencaPinPad", r);
    // Any answer other than 1 counts as no PIN pad.
    return r == 1 ? 1 : 0;
}

int ZCLISTF_coleta_opc_campos(ZCLISTF_info *info, int n, const ZCLISTF_campo_coleta *campos, int opcoes) {
    // The detail lines print each field's texts cut to 32, 16 and 16 characters. They are skipped
    // when campos is NULL.
    if (log_ligado(ZCLISTF_LOG_DETALHES) && campos != nullptr) {
        for (int i = 0; i < n; ++i)
            ZCLISTF_log_print("colet[%d/%d]:%u-%u\"%.32s\"\"%.16s\"\"%.16s\"", i + 1, n, campos[i].tam_minimo,
                              campos[i].tam_maximo, campos[i].mensagem, campos[i].mensagem2, campos[i].texto_extra);
    }
    if (log_ligado()) tefsitef::log_com_buffer(info, "coleta(%d,%d)...", n, opcoes);
    if (!ativo()) return ZCLISTF_INATIVO;
    char entrada[tefsitef::kTamEntradaColeta];
    const size_t tamanho = tefsitef::monta_entrada_coleta(n, campos, opcoes, entrada);
    // The dump is tamanho + 1 bytes, so it includes the terminating NUL.
    if (log_ligado()) ZCLISTF_log_dump("ObtemDadoPinPadEx", "entrada", entrada, static_cast<int>(tamanho + 1));
    return tefsitef::inicia(info, "ObtemDadoPinPadEx", [&] {
        // The keys are read only inside the lambda, at the moment of the call, and released when
        // it returns.
        ChavesColeta chaves;
        return ObtemDadoPinPadEx(chaves.acesso.texto(), chaves.chave.texto(), entrada);
    });
}

int ZCLISTF_coleta_extrai(const char *resposta, ZCLISTF_campo_extraido *campos, int max) {
    return tefsitef::extrai_campos(resposta, campos, max);
}

}  // extern "C"
