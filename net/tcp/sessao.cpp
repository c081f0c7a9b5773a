// One session: its record, the connection, transmit and receive machines, and the frame on the wire.
#include "tcp_internal.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pvtcp {

namespace {

// Low part of each new session's id: CTRLPSESSAO_cria adds it, then increments it, after the time
// part. With agora() at 70000 and the counter at 5, the id is (70000 % 65536) << 8 plus 5, that is
// 4464 * 256 + 5 = 1142789.
uint16_t contador_sessoes = 0;

// Transmit states.
enum : int {
    kTxParada = 0,
    kTxInicio = 1,
    kTxEsperaConexao = 2,
    kTxConectada = 3,
    kTxSentinela = 4,
    kTxTamBaixo = 5,
    kTxTamAlto = 6,
    // The three parts are states 7, 8 and 9. State 8 has no name: envia_parte moves on to
    // kTxParte1 + i + 1, so the last part lands on kTxEnviado.
    kTxParte1 = 7,
    kTxParte3 = 9,
    kTxEnviado = 10,
    kTxFim = 11,
    // States 12 and 13 hold an outcome that found no table entry. They stay until
    // UMASESSAO_verifica_transmissao is called with libera.
    kTxEntregueSemEntrada = 12,
    kTxFalhouSemEntrada = 13,
};

// Receive states.
enum : int {
    kRxInicio = 0,
    kRxTamBaixo = 1,
    kRxTamAlto = 2,
    kRxCorpo = 3,
    kRxCompleta = 4,
    // State 5 has no name. maquina_rx stops on it as it does on kRxParado.
    kRxErro = 6,
    kRxParado = 7,
};

// A bound on the passes of one machine in one step, so that a peer that keeps sending cannot hold the loop.
constexpr int kMaxPassos = 1024;

// Closes the socket and makes the record ready again; connection state 0.
void fecha(UMASESSAO *s) {
    // The socket record is reinitialised, not freed, so the next connection attempt reuses it.
    if (s->ctrl != nullptr) {
        ZSQT_encerra(s->ctrl);
        ZSQT_inicializa(s->ctrl);
    }
    s->estado_cnx = kCnxOcioso;
}

// Frees the socket record. The addresses stay with the session, so that a new attempt reaches the same peer
// from the same local address.
void libera_ctrl_sessao(UMASESSAO *s) { libera_ctrl(s->ctrl); }

// The next passo_conexao in kCnxFalhou calls encerra_transmissao. That marks the session dead, and
// the scheduler then destroys it.
void falha_cnx(UMASESSAO *s, int resultado) {
    s->resultado_cnx = resultado;
    libera_ctrl_sessao(s);
    s->estado_cnx = kCnxFalhou;
}

void reseta_tx(UMASESSAO *s) {
    s->estado_tx = kTxParada;
    s->resultado_tx = 0;
    s->id_tx = 0;
}

// A connection has ended (connection states 8 and 9): a transmission still under way fails with 140.
void encerra_transmissao(UMASESSAO *s) {
    // Once a session is marked dead, later calls change nothing, so every terminal connection step
    // may call this.
    if (s->morta) return;
    // A connection state beyond kCnxFalhou is out of range: the session dies without touching the
    // transmission table.
    if (s->estado_cnx > kCnxFalhou) {
        s->morta = 1;
        return;
    }
    if (s->estado_tx == kTxParada) {
        s->morta = 1;
    } else if (s->estado_tx >= kTxInicio && s->estado_tx <= kTxFim) {
        if (ZTCP_TRANSMISSAO *e = entrada_da_sessao(s)) {
            // Zeroing id_sessao and slot detaches the entry from this session. The result stays in
            // the entry for the application to read.
            e->resultado = static_cast<uint8_t>(ZTCP_TX_NAO_CONECTADO);
            e->id_sessao = 0;
            e->slot = 0;
        }
        reseta_tx(s);
        s->morta = 1;
    }
}

// Reached when a probe finds the socket gone. It is marked kCnxDesconectada rather than the idle
// state fecha leaves, so the session ends instead of reconnecting.
void perdeu_conexao(UMASESSAO *s) {
    fecha(s);
    s->estado_cnx = kCnxDesconectada;
    encerra_transmissao(s);
}

// Bit 0 is set in the flags given to ZSQT_dispara_cnx_opc whatever CNXFLAGS= holds.
int cnxflags() { return LZTCPd.cnxflags | 1; }

// Advances the connection at most one state per call. Callers step it again each pass.
void passo_conexao(UMASESSAO *s) {
    const int t = agora();
    switch (s->estado_cnx) {
    case kCnxOcioso:
        return;
    case kCnxPedida: {
        // A session made without a peer or socket record gets fresh ones here.
        if (s->end_remoto == nullptr) s->end_remoto = novo_endereco();
        if (s->ctrl == nullptr) s->ctrl = novo_ctrl();
        if (s->end_remoto == nullptr || s->ctrl == nullptr) {
            // The state stays kCnxPedida, so the next step tries the allocation again.
            s->resultado_cnx = 283;
            return;
        }
        if (ZSQT_dispara_cnx_opc(cnxflags(), s->ctrl, s->end_remoto, ZTCP_config.t1, s->end_local) != 0) {
            falha_cnx(s, 284);
            return;
        }
        s->resultado_cnx = 0;
        s->estado_cnx = kCnxConectando;
        return;
    }
    case kCnxConectando: {
        if (s->ctrl == nullptr) {
            s->resultado_cnx = 285;
            s->estado_cnx = kCnxFalhou;
            return;
        }
        // ZSQT_OK means still pending and the state stays. ZSQT_FEITO means connected, and each
        // other answer fails with its own code.
        const int r = ZSQT_ve_se_conectou(s->ctrl);
        if (r == ZSQT_FEITO) s->estado_cnx = kCnxConectou;
        else if (r == ZSQT_ERRO) falha_cnx(s, 286);
        else if (r == ZSQT_PRAZO) falha_cnx(s, 287);
        else if (r != ZSQT_OK) falha_cnx(s, 298);
        return;
    }
    // A passing state: accepted sessions and successful validations come here to stamp activity
    // before kCnxEstabelecida.
    case kCnxConectou:
        s->ultima_atividade = t;
        s->estado_cnx = kCnxEstabelecida;
        return;
    case kCnxEstabelecida:
        if (s->ctrl == nullptr) {
            s->resultado_cnx = 285;
            s->estado_cnx = kCnxFalhou;
            return;
        }
        // With verifica set, a lost connection is already closed and moved to kCnxDesconectada
        // inside the call.
        if (!UMASESSAO_estah_conectado(s, 1)) return;
        // With idle 30 and last activity at 100, the action fires at t = 130. Resetting the stamp
        // means ZTCP_IDLE_NADA fires again only at 160.
        if (s->def.idle != 0 && t >= s->ultima_atividade + s->def.idle) {
            s->ultima_atividade = t;
            if (s->def.acao_idle == ZTCP_IDLE_NADA) return;
            if (s->def.acao_idle >= ZTCP_IDLE_DESCONECTA) {
                s->estado_cnx = kCnxDesconexaoPedida;
                return;
            }
            // Any action below ZTCP_IDLE_NADA, zero or negative, validates. If starting the
            // validation fails, the connection is closed in order rather than marked failed.
            if (ZSQT_dispara_validacao(s->ctrl, ZTCP_config.t3) != 0) {
                s->resultado_cnx = 288;
                s->estado_cnx = kCnxDesconexaoPedida;
                return;
            }
            s->estado_cnx = kCnxValidando;
        }
        return;
    case kCnxValidando: {
        if (s->ctrl == nullptr) {
            s->resultado_cnx = 285;
            s->estado_cnx = kCnxFalhou;
            return;
        }
        const int r = ZSQT_ve_se_revalidou(s->ctrl);
        if (r == ZSQT_OK) return;
        // Success goes back through kCnxConectou, which returns the session to kCnxEstabelecida on
        // the next step.
        if (r == ZSQT_FEITO) {
            s->estado_cnx = kCnxConectou;
            s->ultima_atividade = t;
        } else {
            falha_cnx(s, r == ZSQT_PERDIDA ? 289 : r == ZSQT_PRAZO ? 290 : 281);
        }
        return;
    }
    case kCnxDesconexaoPedida:
        if (s->ctrl == nullptr || ZSQT_dispara_desconexao(s->ctrl, ZTCP_config.t2) != 0) {
            falha_cnx(s, 291);
            return;
        }
        s->estado_cnx = kCnxDesconectando;
        return;
    case kCnxDesconectando: {
        // A missing socket record counts as ZSQT_ERRO and ends with 293.
        const int r = s->ctrl == nullptr ? ZSQT_ERRO : ZSQT_ve_se_desconectou(s->ctrl);
        if (r == ZSQT_OK) return;
        if (r == ZSQT_FEITO) {
            libera_ctrl_sessao(s);
            s->estado_cnx = kCnxDesconectada;
        } else if (r == ZSQT_PRAZO) {
            falha_cnx(s, 292);
        } else if (r == ZSQT_ERRO) {
            falha_cnx(s, 293);
        } else {
            falha_cnx(s, 282);
        }
        return;
    }
    // Both terminal states end any transmission under way and mark the session dead. States 12 and
    // 13 are the exception: the session lives until their outcome is released.
    case kCnxDesconectada:
    case kCnxFalhou:
        encerra_transmissao(s);
        return;
    default:
        s->resultado_cnx = 294;
        s->morta = 1;
        return;
    }
}

// ---- Transmit machine --------------------------------------------------------------------------------------

bool prazo_tx_passou(UMASESSAO *s) {
    // prazo_tx is set once, in kTxConectada, to now + t5, so it covers the whole frame. With t5 =
    // 10 and connection at 500, any step at 510 or later fails with 144.
    if (agora() < s->prazo_tx) return false;
    s->resultado_tx = ZTCP_TX_PRAZO;
    return true;
}

// The disconnection after a failed transmission, from whatever state the connection is in: a session whose
// connection was already closed ends with it instead of staying idle in its slot.
void desconecta_apos_falha(UMASESSAO *s) {
    // States from kCnxDesconexaoPedida onward keep their state and only get one more step. Earlier
    // states, idle included, are pushed to a disconnection request.
    if (s->estado_cnx < kCnxDesconexaoPedida) s->estado_cnx = kCnxDesconexaoPedida;
    passo_conexao(s);
}

// Whether the session is connected; a connection found lost is closed (connection state 0), so that the
// transmission may still try once more.
bool conectada_ou_fecha(UMASESSAO *s) {
    // With verifica 0 only the state range and socket record are looked at. The explicit probe
    // follows.
    if (!UMASESSAO_estah_conectado(s, 0)) return false;
    if (ZSQT_continua_conectado(s->ctrl) == ZSQT_OK) return true;
    // fecha leaves the state idle, unlike perdeu_conexao, so kTxInicio can dial again on the
    // retry.
    fecha(s);
    return false;
}

// The end of an attempt: the outcome goes to the transmission table, or the machine waits for the
// application in 12 or 13.
void fim_tx(UMASESSAO *s) {
    // A result of 0 becomes 140 too if the connection vanished, so a frame delivered just before a
    // loss is sent again.
    if (!conectada_ou_fecha(s)) s->resultado_tx = ZTCP_TX_NAO_CONECTADO;
    // Only the first failure retries. kTxInicio resets every part's position, so the whole frame
    // is resent on a new connection.
    if (s->resultado_tx != 0 && s->tentativas == 0) {
        // One more attempt, on a new connection.
        fecha(s);
        s->tentativas = 1;
        s->estado_tx = kTxInicio;
        return;
    }
    const int resultado = s->resultado_tx;
    if (ZTCP_TRANSMISSAO *e = entrada_da_sessao(s)) {
        e->resultado = static_cast<uint8_t>(resultado);
        e->id_sessao = 0;
        e->slot = 0;
        // Clearing id_tx lets the next ZTCP_sessao_dispara_transmissao start. The outcome now
        // lives only in the table entry.
        reseta_tx(s);
        if (resultado != 0) desconecta_apos_falha(s);
        return;
    }
    if (resultado == 0) {
        s->estado_tx = kTxEntregueSemEntrada;
    } else {
        s->estado_tx = kTxFalhouSemEntrada;
        desconecta_apos_falha(s);
    }
}

// A failed send: the connection is closed and the attempt ends.
void falha_envio(UMASESSAO *s) {
    // The attempt ends through kTxFim, and fim_tx may still retry it on a new connection.
    fecha(s);
    s->resultado_tx = ZTCP_TX_NAO_CONECTADO;
    s->estado_tx = kTxFim;
}

// After a send that went through, a connection found lost is closed and the attempt ends.
bool perdida_apos_envio(UMASESSAO *s) {
    // A missing socket record counts as lost.
    if (s->ctrl != nullptr && ZSQT_continua_conectado(s->ctrl) == ZSQT_OK) return false;
    falha_envio(s);
    return true;
}

// segue: the state moved, so step again. espera: the socket is busy, so stop until the next
// scheduler call. parou: nothing to send.
enum class Passo { segue, espera, parou };

// One byte of the frame's head; the state moves on when it went.
Passo envia_byte(UMASESSAO *s, uint8_t byte, int proximo) {
    if (prazo_tx_passou(s)) {
        s->estado_tx = kTxFim;
        return Passo::segue;
    }
    const int r = ZSQT_envia_um_byte(s->ctrl, byte);
    if (r == ZSQT_FEITO) return Passo::espera;
    if (r != ZSQT_OK) {
        falha_envio(s);
        return Passo::segue;
    }
    if (!perdida_apos_envio(s)) s->estado_tx = proximo;
    return Passo::segue;
}

Passo envia_parte(UMASESSAO *s, int i) {
    if (prazo_tx_passou(s)) {
        s->estado_tx = kTxFim;
        return Passo::segue;
    }
    BLOCOMEM &p = s->parte[i];
    // Sent bytes move posicao forward, so a part cut short by a busy socket resumes where it
    // stopped.
    if (p.posicao < p.tamanho) {
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(s->ctrl, p.buffer + p.posicao, p.tamanho - p.posicao, &enviados);
        if (r == ZSQT_ERRO) {
            falha_envio(s);
            return Passo::segue;
        }
        p.posicao += enviados;
        // Loss is probed only when something went out.
        if (enviados > 0 && perdida_apos_envio(s)) return Passo::segue;
        if (r == ZSQT_FEITO) return Passo::espera;
    }
    // An empty or fully sent part moves on: with i = 2 the state becomes 7 + 3 = 10, kTxEnviado.
    s->estado_tx = kTxParte1 + i + 1;
    return Passo::segue;
}

Passo passo_tx(UMASESSAO *s) {
    switch (s->estado_tx) {
    case kTxParada:
    case kTxEntregueSemEntrada:
    case kTxFalhouSemEntrada:
        return Passo::parou;
    case kTxInicio: {
        // Parts of 10, 0 and 5 bytes give 15, sent as 0x0F then 0x00. Kind 4 sends no length, so
        // its larger totals never reach the wire.
        s->tam_corpo = static_cast<uint16_t>(s->parte[0].tamanho + s->parte[1].tamanho + s->parte[2].tamanho);
        for (BLOCOMEM &p : s->parte) p.posicao = 0;
        const int c = s->estado_cnx;
        // Reached idle on a first send or after fecha on a retry. If the connection at once ends
        // up disconnecting or failed, the attempt ends.
        if (c == kCnxOcioso) {
            UMASESSAO_dispara_conexao(s);
            s->estado_tx = s->estado_cnx >= kCnxDesconexaoPedida ? kTxFim : kTxEsperaConexao;
        } else if (c == kCnxPedida || c == kCnxConectando || c == kCnxConectou || c == kCnxValidando) {
            s->estado_tx = kTxEsperaConexao;
        } else if (c == kCnxEstabelecida) {
            s->estado_tx = kTxConectada;
        } else {
            // A connection state beyond kCnxFalhou marks the session dead. Disconnecting,
            // disconnected and failed only end the attempt.
            if (c > kCnxFalhou) s->morta = 1;
            s->estado_tx = kTxFim;
        }
        return Passo::segue;
    }
    case kTxEsperaConexao: {
        const int c = s->estado_cnx;
        // Returning espera ends maquina_tx for this scheduler call, so the connection gets stepped
        // on later calls.
        if (c == kCnxPedida || c == kCnxConectando || c == kCnxConectou || c == kCnxValidando) return Passo::espera;
        if (c == kCnxEstabelecida) {
            s->estado_tx = kTxConectada;
        } else {
            if (c > kCnxFalhou) s->morta = 1;
            s->estado_tx = kTxFim;
        }
        return Passo::segue;
    }
    case kTxConectada:
        s->ultima_atividade = agora();
        s->prazo_tx = s->ultima_atividade + ZTCP_config.t5;
        // Kinds 0 to 2 start with the sentinel, kind 3 with the length and kind 4 with the body.
        switch (s->def.tipo) {
        case ZTCP_TIPO_ESTACAO:
        case ZTCP_TIPO_QUADRO:
        case ZTCP_TIPO_QUADRO2:
            s->estado_tx = kTxSentinela;
            break;
        case ZTCP_TIPO_SEM_SENTINELA:
            s->estado_tx = kTxTamBaixo;
            break;
        case ZTCP_TIPO_CRU:
            s->estado_tx = kTxParte1;
            break;
        default:
            s->resultado_tx = ZTCP_TX_TIPO_INVALIDO;
            s->estado_tx = kTxFim;
        }
        return Passo::segue;
    case kTxSentinela:
        // Only sentinela1 is sent. The receiving side accepts either sentinel.
        return envia_byte(s, s->def.sentinela1, kTxTamBaixo);
    case kTxTamBaixo:
        // The length goes low byte first, matching kRxTamBaixo then kRxTamAlto on the receiving
        // side.
        return envia_byte(s, static_cast<uint8_t>(s->tam_corpo & 0xFF), kTxTamAlto);
    case kTxTamAlto:
        return envia_byte(s, static_cast<uint8_t>(s->tam_corpo >> 8), kTxParte1);
    case kTxParte1:
    case kTxParte1 + 1:
    case kTxParte3:
        return envia_parte(s, s->estado_tx - kTxParte1);
    case kTxEnviado: {
        if (prazo_tx_passou(s)) {
            s->estado_tx = kTxFim;
            return Passo::segue;
        }
        if (!conectada_ou_fecha(s)) {
            s->estado_tx = kTxFim;
            return Passo::segue;
        }
        // As with sends, ZSQT_FEITO keeps waiting and ZSQT_OK lets the transmission finish as
        // delivered.
        const int r = ZSQT_tx_vazio(s->ctrl);
        if (r == ZSQT_FEITO) return Passo::espera;
        if (r != ZSQT_OK) {
            falha_envio(s);
            return Passo::segue;
        }
        s->ultima_atividade = agora();
        if (s->def.tipo == ZTCP_TIPO_ESTACAO) estacao_aprende_par(s);
        s->resultado_tx = 0;
        s->estado_tx = kTxFim;
        return Passo::segue;
    }
    case kTxFim:
        fim_tx(s);
        return Passo::segue;
    default:
        s->resultado_tx = ZTCP_TX_ESTADO_INVALIDO;
        s->estado_tx = kTxFim;
        return Passo::segue;
    }
}

// Each pass steps the connection and then the transmit machine. The pass ends once transmission
// waits or stops. kMaxPassos bounds a session that keeps retrying.
void maquina_tx(UMASESSAO *s) {
    for (int i = 0; i < kMaxPassos && !s->morta; ++i) {
        passo_conexao(s);
        if (s->morta) return;
        Passo p;
        // A failure is handled in the same pass, before the connection machine sees the closed connection.
        do {
            p = passo_tx(s);
        } while (p == Passo::segue && s->estado_tx == kTxFim && !s->morta);
        // A retry from fim_tx returns segue in kTxInicio, so the outer loop goes on with a fresh
        // connection step.
        if (p != Passo::segue) return;
    }
}

// ---- Receive machine ---------------------------------------------------------------------------------------

void erro_rx(UMASESSAO *s) { s->estado_rx = kRxErro; }

// The partial block is freed. Kind 0, and any kind above 4, disconnects and rearms reception.
// Kinds 1 to 4 stop receiving for good while the connection stays.
void trata_erro_rx(UMASESSAO *s) {
    BLOCOMEM_libera(&s->bloco_rx);
    if (s->def.tipo == ZTCP_TIPO_ESTACAO || s->def.tipo > ZTCP_TIPO_CRU) {
        UMASESSAO_inicia_desconexao(s);
        s->estado_rx = kRxInicio;
    } else {
        s->estado_rx = kRxParado;
    }
}

// Each header byte renews the deadline for the rest of the frame. With t6 = 5 and the high length
// byte at 200, the body must be complete by 205. maquina_rx checks this only when a read brings
// nothing.
void recebeu_sinal_de_quadro(UMASESSAO *s) {
    s->ultima_atividade = agora();
    s->prazo_rx = s->ultima_atividade + ZTCP_config.t6;
}

void completa(UMASESSAO *s) {
    if (s->def.tipo > ZTCP_TIPO_CRU) {
        erro_rx(s);
        return;
    }
    BLOCOMEM &b = s->bloco_rx;
    // Kind 4 delivers what it collected. Framed kinds deliver the declared length, which
    // trata_corpo has already reached.
    const auto tamanho = static_cast<uint16_t>(s->def.tipo == ZTCP_TIPO_CRU ? b.tamanho : s->esperado);
    if (!enfileira(s->def.fila_rx, tamanho > 0 ? b.buffer : nullptr, tamanho, s->id, s->slot)) {
        erro_rx(s);
        return;
    }
    // The queue now holds the buffer, so the block forgets it instead of freeing it. An empty
    // frame is queued with a null buffer.
    if (tamanho > 0) {
        BLOCOMEM_inicializa(&b);
    } else if (s->def.tipo != ZTCP_TIPO_CRU) {
        BLOCOMEM_libera(&b);
    }
    // Kind 4 needs a new block before the next bytes, or reception stops.
    if (s->def.tipo == ZTCP_TIPO_CRU && !BLOCOMEM_alocou(&b, kTamBlocoCru)) {
        erro_rx(s);
        return;
    }
    s->estado_rx = s->def.tipo == ZTCP_TIPO_CRU ? kRxCorpo : kRxInicio;
    s->ultima_atividade = agora();
    if (s->def.tipo == ZTCP_TIPO_ESTACAO) estacao_aprende_par(s);
}

void trata_byte(UMASESSAO *s, uint8_t c) {
    const int tipo = s->def.tipo;
    switch (s->estado_rx) {
    case kRxInicio:
        // Kind 3 has no sentinel: its first byte is already the low length byte.
        if (tipo == ZTCP_TIPO_SEM_SENTINELA) {
            s->esperado = c;
            s->estado_rx = kRxTamAlto;
            recebeu_sinal_de_quadro(s);
        } else if (tipo <= ZTCP_TIPO_QUADRO2) {
            if (c == s->def.sentinela1 || c == s->def.sentinela2) {
                s->estado_rx = kRxTamBaixo;
                recebeu_sinal_de_quadro(s);
            } else {
                // A stray byte where a sentinel belongs ends the connection rather than being
                // skipped.
                UMASESSAO_inicia_desconexao(s);
            }
        } else {
            UMASESSAO_inicia_desconexao(s);
        }
        return;
    case kRxTamBaixo:
        s->esperado = c;
        s->estado_rx = kRxTamAlto;
        recebeu_sinal_de_quadro(s);
        return;
    case kRxTamAlto: {
        // Low byte 0x10 then high byte 0x01 give 0x0110, 272 bytes. Station frames need at least
        // their 8-byte header, and over ZTCP_MAX_CORPO is refused.
        s->esperado = static_cast<uint16_t>(s->esperado | (c << 8));
        recebeu_sinal_de_quadro(s);
        if (s->esperado > ZTCP_MAX_CORPO || (tipo == ZTCP_TIPO_ESTACAO && s->esperado < 8)) {
            erro_rx(s);
        } else if (s->esperado == 0) {
            s->estado_rx = kRxCompleta;
        } else if (!BLOCOMEM_alocou(&s->bloco_rx, s->esperado)) {
            erro_rx(s);
        } else {
            s->estado_rx = kRxCorpo;
        }
        return;
    }
    default:
        erro_rx(s);
        return;
    }
}

// Bytes of the body, as many as came.
void trata_corpo(UMASESSAO *s, const uint8_t *dados, int n) {
    BLOCOMEM &b = s->bloco_rx;
    const int antes = b.tamanho;
    // Writing past the allocated block is refused. For kind 4 this also means a full block.
    if (b.buffer == nullptr || b.tamanho + n > b.capacidade) {
        erro_rx(s);
        return;
    }
    std::memcpy(b.buffer + b.tamanho, dados, static_cast<size_t>(n));
    b.tamanho += n;
    // The station header is checked once, when the eighth byte arrives. Chunks of 5 and then 4
    // bytes check it on the second chunk.
    if (s->def.tipo == ZTCP_TIPO_ESTACAO && antes < 8 && b.tamanho >= 8 && !estacao_confere_cabecalho(s, b.buffer)) {
        erro_rx(s);
        return;
    }
    // Kind 4 never completes here: it completes when a read comes back empty.
    if (s->def.tipo != ZTCP_TIPO_CRU && b.tamanho >= s->esperado) s->estado_rx = kRxCompleta;
}

enum class Leitura { dados, nada, erro };

Leitura le(UMASESSAO *s, uint8_t *buffer, int n, int *lidos) {
    *lidos = 0;
    // ZSQT_OK with bytes is data. ZSQT_OK with none, or ZSQT_FEITO, is nothing for now. Any other
    // answer is an error.
    const int r = ZSQT_recebe_um_bloco(s->ctrl, buffer, n, lidos);
    if (r == ZSQT_OK && *lidos > 0) return Leitura::dados;
    if (r == ZSQT_FEITO || r == ZSQT_OK) return Leitura::nada;
    if (!UMASESSAO_estah_conectado(s, 1)) return Leitura::erro;  // lost: closed, state 8
    return Leitura::erro;
}

void maquina_rx(UMASESSAO *s) {
    for (int passo = 0; passo < kMaxPassos && !s->morta; ++passo) {
        passo_conexao(s);
        if (s->morta) return;
        const int c = s->estado_cnx;
        // Once disconnection starts, reception goes back to its start state for the frames after
        // reconnecting.
        if (c >= kCnxDesconexaoPedida) {
            s->estado_rx = kRxInicio;
            return;
        }
        // Reception runs only on an established connection. Connecting and validating sessions
        // wait.
        if (c != kCnxEstabelecida) return;
        switch (s->estado_rx) {
        case kRxCompleta:
            completa(s);
            continue;
        case 5:
        case kRxParado:
            return;
        case kRxErro:
            trata_erro_rx(s);
            return;
        case kRxInicio:
        case kRxTamBaixo:
        case kRxTamAlto:
        case kRxCorpo:
            break;
        default:
            erro_rx(s);
            continue;
        }
        uint8_t buffer[128];
        // Header bytes are read one at a time for trata_byte. A body asks for what remains, at
        // most 128. With 300 expected and 256 held, it asks for 44.
        int quer = 1;
        const bool cru = s->def.tipo == ZTCP_TIPO_CRU;
        if (s->estado_rx == kRxCorpo) {
            quer = cru ? s->bloco_rx.capacidade - s->bloco_rx.tamanho
                       : s->esperado - s->bloco_rx.tamanho;
            if (quer > static_cast<int>(sizeof buffer)) quer = sizeof buffer;
            if (quer <= 0) {
                erro_rx(s);
                continue;
            }
        }
        int lidos = 0;
        const Leitura l = le(s, buffer, quer, &lidos);
        if (l == Leitura::erro) {
            erro_rx(s);
            continue;
        }
        if (l == Leitura::nada) {
            // A raw session delivers what it holds once nothing more is waiting.
            if (cru && s->bloco_rx.tamanho > 0) {
                s->estado_rx = kRxCompleta;
                continue;
            }
            // A frame half received past its deadline is an error. Between frames, in kRxInicio,
            // there is no deadline.
            if (!cru && s->estado_rx != kRxInicio && agora() >= s->prazo_rx) {
                erro_rx(s);
                continue;
            }
            return;
        }
        if (s->estado_rx == kRxCorpo) {
            trata_corpo(s, buffer, lidos);
            // Framed sessions stamp activity at the header and in completa. Raw ones stamp it on
            // every body read.
            if (cru) s->ultima_atividade = agora();
        } else {
            trata_byte(s, buffer[0]);
        }
    }
}

// A part's bytes: -1 takes a NUL-terminated text, NULL or 0 or less an empty part.
bool copia_parte(BLOCOMEM *p, const void *dados, int n) {
    // With "abc" and -1 the part holds 3 bytes, the NUL left out.
    if (dados != nullptr && n == -1) n = static_cast<int>(std::strlen(static_cast<const char *>(dados)));
    if (dados == nullptr || n <= 0) {
        BLOCOMEM_reseta(p);
        return true;
    }
    return BLOCOMEM_armazenou(p, dados, n, 0) != 0;
}

// The same length rule as copia_parte, without copying, so the size check runs before anything is
// stored.
int tamanho_parte(const void *dados, int n) {
    if (dados != nullptr && n == -1) return static_cast<int>(std::strlen(static_cast<const char *>(dados)));
    return dados == nullptr || n <= 0 ? 0 : n;
}

// Destruction sets *slot to NULL, which tells the callers to stop.
void verifica_morta(UMASESSAO **slot) {
    if (*slot != nullptr && (*slot)->morta) CTRLPSESSAO_trata_melad(slot);
}

}  // namespace

}  // namespace pvtcp

using namespace pvtcp;

int CTRLPSESSAO_cria(UMASESSAO **slot, int indice, ZSQT *aceito, const void *end_par,
                     const ZTCP_DEFINSESSAO *def, const void *end_local) {
    if (slot == nullptr) return ZTCP_CRIA_SEM_SLOT;
    // An occupied slot is left as it is and still returns 0.
    if (*slot != nullptr) return 0;
    if (def == nullptr || def->tipo < 0 || def->tipo > ZTCP_TIPO_CRU) return ZTCP_TIPO_INVALIDO;
    if (ZSQT_tam_ctrl <= 0) return ZTCP_SEM_TAM_CTRL_SESSAO;
    if (ZSQT_tam_ender <= 0) return ZTCP_SEM_TAM_ENDER_SESSAO;
    auto *s = new (std::nothrow) UMASESSAO();
    if (s == nullptr) return ZTCP_SEM_MEMORIA;
    *slot = s;
    s->id = ((static_cast<uint32_t>(agora()) % 65536u) << 8) + contador_sessoes++;
    s->slot = static_cast<uint32_t>(indice);
    s->def = *def;
    int r = 0;
    // An accepted socket record is taken as it is. Otherwise a new one is made.
    if (aceito != nullptr) {
        s->ctrl = aceito;
    } else {
        s->ctrl = novo_ctrl();
        if (s->ctrl == nullptr) r = ZTCP_SEM_MEMORIA_CTRL;
    }
    if (r == 0 && end_local != nullptr) {
        s->end_local = novo_endereco(end_local);
        if (s->end_local == nullptr) r = ZTCP_SEM_MEMORIA_END_LOCAL;
    }
    if (r == 0 && end_par != nullptr) {
        s->end_remoto = novo_endereco(end_par);
        if (s->end_remoto == nullptr) r = ZTCP_SEM_MEMORIA_END_REMOTO;
    }
    if (r == 0 && def->tipo == ZTCP_TIPO_CRU && !BLOCOMEM_alocou(&s->bloco_rx, kTamBlocoCru)) r = ZTCP_SEM_BLOCO_CRU;
    if (r != 0) {
        // The accepted record is unhooked so destruction does not free it.
        if (aceito != nullptr) s->ctrl = nullptr;  // still the caller's
        // CTRLPSESSAO_destroi refuses connected states, so the state is forced idle first.
        s->estado_cnx = kCnxOcioso;
        CTRLPSESSAO_destroi(slot);
        return r;
    }
    // A kind-3 session waits for its first length byte in state 0 as after every message: in state 1 the
    // frame deadline, not yet set, would stop it before its first frame.
    s->estado_rx = def->tipo == ZTCP_TIPO_CRU ? kRxCorpo : kRxInicio;
    // Accepted sessions start at kCnxConectou, so their first step makes them established.
    // Outgoing ones stay idle until a connection or transmission is started.
    if (aceito != nullptr) s->estado_cnx = kCnxConectou;
    return 0;
}

int CTRLPSESSAO_destroi(UMASESSAO **slot) {
    if (slot == nullptr) return ZTCP_DESTROI_SEM_SLOT;
    UMASESSAO *s = *slot;
    if (s == nullptr) return 0;
    // kCnxFalhou and the active states return 109 and keep the session. Only
    // CTRLPSESSAO_trata_melad, which forces the idle state, removes a failed one.
    if (s->estado_cnx != kCnxOcioso && s->estado_cnx != kCnxDesconectada) return ZTCP_DESTROI_CONECTADA;
    for (BLOCOMEM &p : s->parte) BLOCOMEM_libera(&p);
    BLOCOMEM_libera(&s->bloco_rx);
    libera_ctrl(s->ctrl);
    libera_endereco(s->end_local);
    libera_endereco(s->end_remoto);
    delete s;
    *slot = nullptr;
    return 0;
}

void CTRLPSESSAO_trata_melad(UMASESSAO **slot) {
    if (slot == nullptr || *slot == nullptr || !(*slot)->morta) return;
    (*slot)->estado_cnx = kCnxOcioso;
    CTRLPSESSAO_destroi(slot);
}

// Each of the three machines can kill the session. The check after each one destroys it at once,
// before the next machine touches the record.
void CTRLPSESSAO_escalador(UMASESSAO **slot) {
    if (slot == nullptr || *slot == nullptr) return;
    passo_conexao(*slot);
    verifica_morta(slot);
    if (*slot == nullptr) return;
    maquina_tx(*slot);
    verifica_morta(slot);
    if (*slot == nullptr) return;
    maquina_rx(*slot);
    verifica_morta(slot);
}

int UMASESSAO_dispara_conexao(UMASESSAO *s) {
    if (s == nullptr) return ZTCP_CONECTA_SEM_SESSAO;
    // Only an idle session starts a new request. Any other state just gets one more step.
    if (s->estado_cnx == kCnxOcioso) {
        s->estado_cnx = kCnxPedida;
        s->resultado_cnx = 0;
    }
    passo_conexao(s);
    switch (s->estado_cnx) {
    case kCnxEstabelecida:
        return 0;
    case kCnxDesconexaoPedida:
    case kCnxDesconectando:
        return 296;
    case kCnxDesconectada:
        return 297;
    case kCnxFalhou:
        return 295;
    default:
        // While connecting this is 0, or 283 when allocation failed. From idle, one call requests,
        // starts the connection and returns 0.
        return s->resultado_cnx;
    }
}

int UMASESSAO_estah_conectado(UMASESSAO *s, int verifica) {
    // Connected means kCnxConectou through kCnxValidando with a socket record. verifica also
    // probes the socket, and a lost one moves to kCnxDesconectada and ends the transmission.
    if (s == nullptr || s->estado_cnx < kCnxConectou || s->estado_cnx > kCnxValidando || s->ctrl == nullptr) return 0;
    if (verifica && ZSQT_continua_conectado(s->ctrl) != ZSQT_OK) {
        perdeu_conexao(s);
        return 0;
    }
    return 1;
}

void UMASESSAO_inicia_desconexao(UMASESSAO *s) {
    if (s == nullptr) return;
    switch (s->estado_cnx) {
    case kCnxPedida:
        // A request not yet started has no socket to close, so it ends at once.
        s->estado_cnx = kCnxDesconectada;
        return;
    case kCnxConectando:
    case kCnxConectou:
    case kCnxEstabelecida:
    case kCnxValidando:
        s->estado_cnx = kCnxDesconexaoPedida;
        passo_conexao(s);
        return;
    case kCnxDesconexaoPedida:
    case kCnxDesconectando:
    case kCnxFalhou:
        passo_conexao(s);
        return;
    // Idle and disconnected sessions are left as they are.
    default:
        return;
    }
}

int UMASESSAO_dispara_transmissao(UMASESSAO *s, uint16_t *id_tx, const void *parte1, int tam1,
                                  const void *parte2, int tam2, const void *parte3, int tam3) {
    if (s == nullptr) return ZTCP_TX_SEM_SESSAO;
    // A nonzero id_tx is a transmission not yet released by UMASESSAO_verifica_transmissao.
    if (s->id_tx != 0) return ZTCP_TX_EM_CURSO;
    if (s->def.tipo == ZTCP_TIPO_ESTACAO && LZTCPd.parado) return ZTCP_TX_PARADO;
    // A receiver drops a longer body, so it is refused here rather than reported delivered.
    const long total = static_cast<long>(tamanho_parte(parte1, tam1)) + tamanho_parte(parte2, tam2) +
                       tamanho_parte(parte3, tam3);
    // Kind 4 sends no length, so its total is not limited here.
    if (s->def.tipo != ZTCP_TIPO_CRU && total > ZTCP_MAX_CORPO) return ZTCP_TX_GRANDE_DEMAIS;
    // The machine is stepped first so a pending end settles before the state is judged.
    maquina_tx(s);
    if (s->morta) return ZTCP_TX_SEM_SESSAO;  // its connection ended meanwhile
    // Any state other than kTxParada refuses: states 1 to 13 give 147, and states above 13 give
    // 131.
    if (s->estado_tx != kTxParada) return s->estado_tx > kTxFalhouSemEntrada ? ZTCP_TX_EM_CURSO : ZTCP_TX_OCUPADA;
    if (!cria_tabela_tx()) return ZTCP_TX_SEM_TABELA;
    ZTCP_TRANSMISSAO *e = aloca_tx();
    if (e == nullptr) return ZTCP_TX_TABELA_CHEIA;
    // The first part that cannot be stored decides the code. Parts copied before it stay in their
    // blocks.
    const int codigo = !copia_parte(&s->parte[0], parte1, tam1)   ? ZTCP_TX_PARTE1
                       : !copia_parte(&s->parte[1], parte2, tam2) ? ZTCP_TX_PARTE2
                       : !copia_parte(&s->parte[2], parte3, tam3) ? ZTCP_TX_PARTE3
                                                                  : 0;
    if (codigo != 0) {
        *e = ZTCP_TRANSMISSAO{};
        return codigo;
    }
    e->resultado = 0;
    e->id_sessao = s->id;
    e->slot = s->slot;
    s->id_tx = e->id;
    if (id_tx != nullptr) *id_tx = e->id;
    s->estado_tx = kTxInicio;
    // With tentativas at 0 the transmission gets one retry on a new connection.
    s->tentativas = 0;
    s->resultado_tx = 0;
    // Returning 0 means started, not delivered. The outcome comes through the table or states 12
    // and 13.
    maquina_tx(s);
    return 0;
}

int UMASESSAO_verifica_transmissao(UMASESSAO *s, int libera, int *codigo, void *ignorado) {
    (void)ignorado;
    if (s == nullptr) return ZTCP_VERIFICA_SEM_SESSAO;
    int r;
    // Each state other than idle, 12 or 13 reads as in course, the retry included.
    if (s->estado_tx == kTxParada) r = ZTCP_VERIF_NENHUMA;
    else if (s->estado_tx == kTxEntregueSemEntrada) r = ZTCP_VERIF_ENTREGUE;
    else if (s->estado_tx == kTxFalhouSemEntrada) r = ZTCP_VERIF_FALHOU;
    else r = ZTCP_VERIF_EM_CURSO;
    // A failure read here steps the disconnection again, so repeated checks keep moving the
    // session toward its end.
    if (r == ZTCP_VERIF_FALHOU) desconecta_apos_falha(s);
    // codigo gets 0 on delivery, or the failure code such as 140 or 144.
    if (codigo != nullptr) *codigo = s->resultado_tx;
    // libera sets the machine idle and clears id_tx in any state, a transmission still in course
    // included.
    if (libera) {
        s->estado_tx = kTxParada;
        s->id_tx = 0;
    }
    return r;
}
