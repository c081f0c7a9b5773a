// What the sources of libpvsoapsrv share: throws under each source's name, the log category of the server
// lines, guarded clean-up helpers and small text helpers.
#ifndef PVSOAPSRV_INTERNAL_H
#define PVSOAPSRV_INTERNAL_H

#include "pvsoapsrv.h"

#include <cstring>
#include <ctime>

// Each source file defines ZSOAP_FONTE, the name its exceptions carry.
#define ZSOAP_THROW(rtti, texto) ZContextoTry_throw((rtti), (texto), ZSOAP_FONTE, __LINE__)

namespace pvsoapsrv {

// The category of this library's lines on the framework's log channel.
constexpr int kLog = 64;

inline const char *txt(const char *p) { return p != nullptr ? p : "(null)"; }

// Replaces *campo with a copy of texto (NULL clears).
inline void troca_texto(char **campo, const char *texto) {
    char *novo = ZduplicaString(texto);
    ZliberaMemoria(*campo);
    *campo = novo;
}

inline long agora() { return static_cast<long>(std::time(nullptr)); }

inline void dorme_ms(int ms) {
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// The descriptor of an object's class, as the slot record of its family.
template <typename D>
inline const D *descritor(const void *obj) {
    return reinterpret_cast<const D *>(static_cast<const ZOb *>(obj)->rtti);
}

// Runs clean-up that opens try blocks of its own (an object's destructor, a mutex held around it) while the
// enclosing block may have an exception pending: that exception is set aside, so that the inner blocks neither
// re-throw it early nor clear its message, and armed again afterwards. What the clean-up itself raises is
// dropped: the first exception is the one to report.
template <typename F>
void limpa_guardando_excecao(F limpeza) {
    ZControleGeral copia;
    std::memcpy(&copia, &controleGeral, sizeof copia);
    controleGeral.pendente = 0;
    ZContextoTry t;
    ZTRY(t) { limpeza(); }
    ZCATCH(t, ZExc_rtti) {}
    ZTRY_FIM(t);
    ZContextoTry *atual = controleGeral.atual;
    std::memcpy(&controleGeral, &copia, sizeof controleGeral);
    controleGeral.atual = atual;
}

// Appends a text as XML character data: the markup characters and the upper half as references; with
// apostrofo, "'" too (for attributes of either quoting).
void escreve_escapado(ZStream *s, const char *texto, bool apostrofo = false);

// The body "<h1>Erro <codigo></h1><br/><rotulo>: <target>" (the target escaped: it is the client's text) and
// the status text appended to the status line.
void responde_erro(ZMensagemHttp *resposta, int codigo, const char *rotulo, const char *alvo, const char *status);

// Reads a date and time by the template "CCYY-MM-DDThh:mm:ss" (a leading part of it will do) into *t; a
// mismatch, or a month or day that is no date, throws ZExcSoap "DateTime inválido.". A NULL text reads as 0.
void le_data_hora(const char *texto, struct tm *t);

}  // namespace pvsoapsrv

#endif  // PVSOAPSRV_INTERNAL_H
