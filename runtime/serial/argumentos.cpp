// Layer settings (prohibition, flow control, special treatment, legacy address and IRQ), the start-up
// arguments that reach them, and the layer-wide calls.
#include "pvserial.h"
#include "serial_internal.h"

#include <cctype>
#include <climits>
#include <string_view>

using namespace pvserial;

namespace {

// The argument begins with the key, letters compared without regard to case; the rest follows it.
bool tira_chave(std::string_view &argumento, std::string_view chave) {
    // chave must be upper case, since only the argument's letters are raised. On a match the
    // argument keeps what follows the key; on a mismatch it is left unchanged.
    if (argumento.size() < chave.size()) return false;
    for (size_t i = 0; i < chave.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(argumento[i])) != chave[i]) return false;
    }
    argumento.remove_prefix(chave.size());
    return true;
}

bool tira_digito(std::string_view &argumento, int &digito) {
    // Takes exactly one digit, so ports 0 to 9 only. Example: "PROIBE_COM12" takes 1 and leaves
    // "2".
    if (argumento.empty() || !std::isdigit(static_cast<unsigned char>(argumento[0]))) return false;
    digito = argumento[0] - '0';
    argumento.remove_prefix(1);
    return true;
}

int valor_hexa(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
    const int maiuscula = std::toupper(static_cast<unsigned char>(c));
    // Answers up to 15 whatever the base. numero stops at any digit not below its base, so "9A" in
    // base 10 stops at A.
    return maiuscula >= 'A' && maiuscula <= 'F' ? maiuscula - 'A' + 10 : -1;
}

// The leading number of the text in base 10 or 16 (a "0x" may lead the latter), kept within int; false when
// the text does not begin with a digit of the base.
bool numero(std::string_view texto, int base, int &valor) {
    // The 0x is skipped only when a hex digit follows it, so "0x" alone parses as 0 from the
    // leading zero.
    if (base == 16 && texto.size() > 2 && texto[0] == '0' && (texto[1] == 'x' || texto[1] == 'X') &&
        valor_hexa(texto[2]) >= 0) {
        texto.remove_prefix(2);
    }
    long long total = 0;
    size_t i = 0;
    for (; i < texto.size(); ++i) {
        const int d = valor_hexa(texto[i]);
        if (d < 0 || d >= base) break;
        total = total * base + d;
        // The clamp keeps total at or below INT_MAX, so total * base + d never overflows. Example:
        // "99999999999" gives INT_MAX.
        if (total > INT_MAX) total = INT_MAX;
    }
    // Text after the digits is ignored: "12abc" in base 10 gives 12.
    if (i == 0) return false;
    valor = static_cast<int>(total);
    return true;
}

}  // namespace

int SERIPC_inicia_serial(void) {
    return 0;
}

void SERIPC_encerra_serial(void) {
    Trava trava;
    // All ports from 0 to SERIPC_PORTAS - 1 are closed under one hold of the lock.
    for (int porta = 0; porta < SERIPC_PORTAS; ++porta) fecha(porta);
}

int SERIPC_testa_uart(void) {
    return 1;
}

void SERIPC_proibe_porta(int porta) {
    if (!porta_valida(porta)) return;
    Trava trava;
    // The port is closed before it is marked prohibited, both under the same lock.
    fecha(porta);
    SERIPC_tab_portas[porta].proibida = 1;
}

void SERIPC_controla_fluxo(int porta, int bits) {
    if (!porta_valida(porta)) return;
    Trava trava;
    // The bits are kept as given. guarda reads SERIPC_FLUXO_RTS and SERIPC_FLUXO_DTR from them.
    SERIPC_tab_portas[porta].fluxo = static_cast<uint8_t>(bits);
}

int SERIPC_tratamento_especial(int porta, int codigo) {
    // Answers 1 for an invalid port and 0 once the code is stored, the reverse of
    // SERIPC_mudou_irq.
    if (!porta_valida(porta)) return 1;
    Trava trava;
    SERIPC_tab_portas[porta].especial = static_cast<uint8_t>(codigo);
    return 0;
}

void SERIPC_muda_io(int porta, int endereco) {
    if (!porta_valida(porta)) return;
    Trava trava;
    // The address changes only while the port is closed. On an open port the call does nothing.
    if (SERIPC_tab_portas[porta].aberta == 0) SERIPC_tab_portas[porta].io = static_cast<uint16_t>(endereco);
}

int SERIPC_mudou_irq(int porta, int irq) {
    if (!porta_valida(porta)) return 0;
    Trava trava;
    SERIPC_tab_portas[porta].irq = static_cast<uint8_t>(irq);
    SERIPC_tab_portas[porta].irq_dada = 1;
    return 1;
}

int SERIPC_tratou_argumento(const char *argumento) {
    if (argumento == nullptr) return 0;
    std::string_view resto(argumento);
    int porta = 0;
    int valor = 0;
    if (tira_chave(resto, "PROIBE_COM")) {
        // Nothing may follow the digit: "PROIBE_COM1" prohibits port 1, while "PROIBE_COM1x" is
        // not taken.
        if (!tira_digito(resto, porta) || !resto.empty()) return 0;
        SERIPC_proibe_porta(porta);
        return 1;
    }
    if (tira_chave(resto, "IRQ_COM")) {
        // A port digit and "=" must follow the key. Example: "irq_com2=5", in any case, sets port
        // 2's IRQ to 5. A value that does not parse still answers 1, with nothing changed.
        if (!tira_digito(resto, porta) || !tira_chave(resto, "=")) return 0;
        if (numero(resto, 10, valor)) SERIPC_mudou_irq(porta, valor);
        return 1;
    }
    if (tira_chave(resto, "PORT_COM")) {
        if (!tira_digito(resto, porta) || !tira_chave(resto, "=")) return 0;
        // The value is read in base 16, so "PORT_COM1=1A0" and "port_com1=0x1a0" both give 416.
        if (numero(resto, 16, valor)) SERIPC_muda_io(porta, valor);
        return 1;
    }
    if (tira_chave(resto, "SERIPC_FLAGS=")) {
        if (numero(resto, 10, valor)) {
            Trava trava;
            SERIPC_flags_select = valor;
        }
        return 1;
    }
    // Any other argument answers 0.
    return 0;
}
