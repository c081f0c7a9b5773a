// The interactive dialogue: the loop entry, one step with its traces, the automatic steps, and the start,
// continue and finish of the plain interactive function.
#include <cstring>

#include "clisitef.h"
#include "tefsitef_internal.h"

namespace tefsitef {

namespace {

// Commands the library acts on by itself: keep the buffer's text, forget the kept text.
constexpr int32_t kComandoGuardaTexto = 4;
constexpr int32_t kComandoLimpaTexto = 14;
// Returns data fields to the application (traced with "!").
constexpr int32_t kComandoDados = 0;
// Asked again and again while the library waits (traced only with the detail option).
constexpr int32_t kComandoRepetido = 23;

bool sem_campo(const ZCLISTF_info *info) {
    return info->tipo_campo == -1 && info->tam_minimo == 0 && info->tam_maximo == 0;
}

void traca_passo(const ZCLISTF_info *info, int continua) {
    if (!log_ligado()) return;
    if (info->comando == kComandoRepetido && continua == 0 && !log_ligado(ZCLISTF_LOG_DETALHES)) return;
    if (sem_campo(info) && continua == 0) {
        log_com_buffer(info, ">%ld", static_cast<long>(info->comando));
    } else {
        log_com_buffer(info, ">%ld,%ld,%u,%u,f%d.", static_cast<long>(info->comando),
                       static_cast<long>(info->tipo_campo), static_cast<unsigned>(info->tam_minimo),
                       static_cast<unsigned>(info->tam_maximo), continua);
    }
}

void traca_resposta(const ZCLISTF_info *info, int resultado) {
    if (!log_ligado()) return;
    if (resultado != ZCLISTF_CONTINUA) {
        ZCLISTF_log_print("#%d.", resultado);
    } else if (info->comando == kComandoDados) {
        log_com_buffer(info, "!%ld", static_cast<long>(info->tipo_campo));
    } else if (info->comando == kComandoRepetido && !log_ligado(ZCLISTF_LOG_DETALHES)) {
        return;
    } else if (sem_campo(info)) {
        log_com_buffer(info, "@%ld", static_cast<long>(info->comando));
    } else {
        log_com_buffer(info, "@%ld,%ld,%u,%u", static_cast<long>(info->comando), static_cast<long>(info->tipo_campo),
                       static_cast<unsigned>(info->tam_minimo), static_cast<unsigned>(info->tam_maximo));
    }
}

int passo(ZCLISTF_info *info, int continua) {
    ZCLISTF_mem &buffer = info->buffer;
    if ((buffer.texto == nullptr || buffer.capacidade <= 0) && ZCLISTF_mem_deixa_vazio(&buffer) != 0)
        return ZCLISTF_SEM_MEMORIA;
    traca_passo(info, continua);
    // The lengths travel as 16 bits and come back sign-extended.
    int16_t minimo = static_cast<int16_t>(info->tam_minimo);
    int16_t maximo = static_cast<int16_t>(info->tam_maximo);
    int r;
    {
        Rastro rastro("ContinuaFuncaoSiTefInterativo");
        r = ContinuaFuncaoSiTefInterativo(&info->comando, &info->tipo_campo, &minimo, &maximo, buffer.texto,
                                          buffer.capacidade, continua);
    }
    info->tam_minimo = minimo;
    info->tam_maximo = maximo;
    // A text that fills the whole block without its NUL is cut by one character rather than read past the block.
    const size_t capacidade = static_cast<size_t>(buffer.capacidade);
    size_t n = strnlen(buffer.texto, capacidade);
    if (n == capacidade) buffer.texto[--n] = '\0';
    buffer.tamanho = static_cast<int32_t>(n + 1);
    traca_resposta(info, r);
    return r;
}

// The steps the library takes by itself, until a step goes back to the application.
int automaticos(ZCLISTF_info *info, int r) {
    while (r == ZCLISTF_CONTINUA && (info->comando == kComandoGuardaTexto || info->comando == kComandoLimpaTexto)) {
        if (info->comando == kComandoGuardaTexto) {
            ZCLISTF_mem_guarda_texto(&info->texto_mantido, info->buffer.texto);
        } else {
            ZCLISTF_mem_deixa_vazio(&info->texto_mantido);
        }
        if (estado().escalador != nullptr) estado().escalador();
        r = passo(info, 0);
    }
    return r;
}

}  // namespace

int entra_no_laco(ZCLISTF_info *info, int resultado) {
    if (resultado != ZCLISTF_CONTINUA || info == nullptr) return resultado;
    info->comando = 0;
    info->tipo_campo = 0;
    info->tam_minimo = 0;
    info->tam_maximo = 0;
    if (ZCLISTF_mem_deixa_vazio(&info->buffer) != 0) return ZCLISTF_SEM_MEMORIA;
    return automaticos(info, passo(info, 0));
}

}  // namespace tefsitef

namespace {

using tefsitef::ativo;
using tefsitef::log_ligado;
using tefsitef::ou_nulo;

void finaliza(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc, const char *adicionais) {
    const tefsitef::Documento d = tefsitef::documento_de(doc);
    if (log_ligado()) {
        if (adicionais != nullptr) {
            tefsitef::log_com_buffer(info, "finaliza(%d,\"%s\",\"%s\",\"%s\",\"%s\")...", confirma, d.documento,
                                     d.data, d.hora, adicionais);
        } else {
            tefsitef::log_com_buffer(info, "finaliza(%d,\"%s\",\"%s\",\"%s\",NULL)...", confirma, d.documento, d.data,
                                     d.hora);
        }
    }
    if (!ativo()) return;
    const int16_t confirma16 = static_cast<int16_t>(confirma);
    // These lines are written whatever the options: the end of every transaction shows in the log.
    if (adicionais == nullptr || adicionais[0] == '\0') {
        ZCLISTF_log_print("%s(%d,\"%s\",\"%s\",\"%s\")...", "FinalizaTransacaoSiTefInterativo", confirma16,
                          d.documento, d.data, d.hora);
        {
            tefsitef::Rastro rastro("FinalizaTransacaoSiTefInterativo");
            FinalizaTransacaoSiTefInterativo(confirma16, d.documento, d.data, d.hora);
        }
        ZCLISTF_log_print("%s().", "FinalizaTransacaoSiTefInterativo");
    } else {
        ZCLISTF_log_print("%s(%d,\"%s\",\"%s\",\"%s\",\"%s\")...", "FinalizaFuncaoSiTefInterativo", confirma16,
                          d.documento, d.data, d.hora, adicionais);
        {
            tefsitef::Rastro rastro("FinalizaFuncaoSiTefInterativo");
            FinalizaFuncaoSiTefInterativo(confirma16, d.documento, d.data, d.hora, adicionais);
        }
        ZCLISTF_log_print("%s().", "FinalizaFuncaoSiTefInterativo");
    }
}

}  // namespace

extern "C" {

int ZCLISTF_inicia_funcao(ZCLISTF_info *info, int codigo, const char *valor, const ZCLISTF_informacoes *doc,
                          const char *operador, const char *adicionais) {
    const tefsitef::Documento d = tefsitef::documento_de(doc);
    bool novo = false;
    const char *texto = ativo() ? tefsitef::adicionais_para(codigo, adicionais, &novo) : adicionais;
    // The entry line shows the application's own text: a text the library made may hold the PIN-pad keys.
    if (log_ligado())
        tefsitef::log_com_buffer(info, "inicia(%d,\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%s\"%s\")...", codigo,
                                 ou_nulo(valor), d.documento, d.data, d.hora, ou_nulo(operador), novo ? "(*)" : "",
                                 ou_nulo(adicionais));
    if (!ativo()) return ZCLISTF_INATIVO;
    int r;
    {
        tefsitef::Rastro rastro("IniciaFuncaoSiTefInterativo");
        r = IniciaFuncaoSiTefInterativo(codigo, valor, d.documento, d.data, d.hora, operador, texto);
    }
    if (novo) tefsitef::descarta_adicionais(texto);
    tefsitef::log_resultado("IniciaFuncaoSiTefInterativo", r);
    return tefsitef::entra_no_laco(info, r);
}

int ZCLISTF_continua_funcao(ZCLISTF_info *info, int continua) {
    if (!ativo()) return ZCLISTF_INATIVO;
    if (info == nullptr) return ZCLISTF_SEM_SAIDA;
    return tefsitef::automaticos(info, tefsitef::passo(info, continua));
}

int ZCLISTF_finaliza_funcao(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc,
                            const char *adicionais) {
    finaliza(info, confirma, doc, adicionais);
    return 0;
}

int ZCLISTF_finaliza_transacao(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc) {
    finaliza(info, confirma, doc, nullptr);
    return 0;
}

int ZCLISTF_finaliza_ex(ZCLISTF_info *info, int confirma, const ZCLISTF_informacoes *doc, const char *adicionais) {
    finaliza(info, confirma, doc, adicionais);
    return 0;
}

}  // extern "C"
