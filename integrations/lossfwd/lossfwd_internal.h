// Inside libpvlossfwd: the log channel and the entry and closing operations of the four back ends that the
// forwarder's core calls.
#ifndef LOSSFWD_INTERNAL_H
#define LOSSFWD_INTERNAL_H

#include <cstdint>

#include "pvdynlib.h"
#include "pvjson.h"
#include "pvlog.h"

#pragma GCC visibility push(hidden)

namespace lossfwd {

// ---- Log channel "ZPPERDAS" ------------------------------------------------------------------------------------

// The option bits ("OPCOES_LOG"; 0 until first read).
int opcoes_log();
void muda_opcoes_log(int opcoes);
// The channel, installed at its first use.
LOGGEN_DEF *canal_log();
// One line when any of the bits is among the options.
void log_se(int bits, const char *formato, ...) __attribute__((format(printf, 2, 3)));
// One line whatever the options (the TopCash back end).
void log_sempre(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void desinstala_log();

// The first "%s" of every TopCash line.
constexpr const char *kTagTopCash = "ZTCASH";

// ---- Back ends: the action entry of each (header, action, code, argument) and their closings -------------------

int udp_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg);

int ZGCPLUG_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg);
int ZGCPLUG_Finaliza();

void intelbras_limpa_configuracao();
void ZINTBL_salva_configuracao(const char *texto);
int intelbras_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg);
int INTBL_Envia(const char *texto);
int ZINTBL_finaliza();

int ZTOPCASH_carrega();
int ZTOPCASH_libera();
int ZTOPCASH_esta_pronta();
int ZTOPCASH_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg);

// The TopCash binding layer's state and operations that its action entry uses.
struct EstadoTopCash {
    VARIASLB *ligacao;
    bool inicializada;
    int32_t caixa;
    char endereco[251];
    char porta[11];
};
EstadoTopCash &topcash();
bool ztopcash_le_configuracao();
int ztopcash_inicializacao(const char *endereco, int porta, int caixa);
int ztopcash_finalizacao();
// Registers the slot's name and fetches its function into *funcao: 0, or the slot's code.
int ztopcash_pega(int slot, void *funcao);

}  // namespace lossfwd

#pragma GCC visibility pop

#endif
