// The smaktec keyboard through libsk_access.so: the maker's results of its keyboard and display functions are
// not used; only a function that cannot be bound counts as a failure.
#include "periph_internal.h"

void *Task_Exist, *Keyb_Reset, *Redirect, *Log_Off, *Get_Serial_Number, *Get_Cursor, *Update_Leds_Off,
    *Enable_Keyboard, *Get_Coms, *Select_Interface, *Set_Eco_Off, *Set_Page1, *Clear_L2, *Disp_Char, *Free_Sk_Access,
    *Disp, *Set_Eco_On, *Set_Psw_Off, *Get_Data, *Cursor_Blink, *Send_Disp_Ctrl, *Get_Current_Interface, *Gotoxy,
    *Get_Com_Type, *GetOperatingSystem, *Scroll_Enable_On, *Get_Status, *Log_On, *Clear_Disp, *Set_Psw_On, *Clear_L1,
    *Get_Dll_Version, *Line_Feed, *Update_Leds_On, *Get_Data_Rs, *Reset_Interface, *Get_Firmware_Version,
    *Set_Interface, *Scroll_Enable_Off, *Kill_Task, *Set_Udg, *Carriage_Return, *Disable_Keyboard, *Cursor_On,
    *Back_Space, *Cursor_Off, *Buffer_In_Data, *Send_Data, *Set_Page0;

namespace {

// These are this file's own codes for a failed open and an unbound function.
constexpr int kNaoAbriu = -1;
constexpr int kSemFuncao = -2;

pvperiph::Adaptador g_a{"SMAK", "libsk_access.so", 11, nullptr, false};

// When ZVIS_proibe_serial is non-zero, the keyboard is marked open without touching the library.
int abre() {
    if (g_a.aberto) return 0;
    if (ZVIS_proibe_serial == 0) {
        int (*redireciona)() = nullptr;
        int (*habilita)() = nullptr;
        int e = pvperiph::liga(g_a, 3, "Redirect", redireciona);
        if (e == 0) e = pvperiph::liga(g_a, 0, "Enable_Keyboard", habilita);
        // Both symbols are bound before either is called, so a partial binding calls neither;
        // their results are ignored.
        if (e != 0) {
            PERIFPDVLOG_print("smaktec_inicia_teclado()=%d.", e);
            return kSemFuncao;
        }
        redireciona();
        habilita();
    }
    g_a.aberto = true;
    return 0;
}

// Like abre, this skips the library when ZVIS_proibe_serial is non-zero and calls nothing unless
// both symbols bind.
int fecha() {
    if (!g_a.aberto) return 0;
    if (ZVIS_proibe_serial == 0) {
        int (*desabilita)() = nullptr;
        int (*libera)() = nullptr;
        int e = pvperiph::liga(g_a, 1, "Disable_Keyboard", desabilita);
        if (e == 0) e = pvperiph::liga(g_a, 2, "Free_Sk_Access", libera);
        if (e != 0) {
            PERIFPDVLOG_print("smaktec_encerra_teclado()=%d.", e);
            return kSemFuncao;
        }
        desabilita();
        libera();
    }
    g_a.aberto = false;
    return 0;
}

// Open, bind, call: when the open or the binding fails the display entries answer -1 or -2 and the data query
// 0; otherwise the display entries answer 0 and the query the maker's answer.
template <typename R, typename... A>
int operacao(bool consulta, int slot, const char *simbolo, const char *mensagem, A... args) {
    // R is the library function's return type; only a query converts and returns its answer.
    if (!g_a.aberto && abre() != 0) return consulta ? 0 : kNaoAbriu;
    R (*f)(A...) = nullptr;
    if (const int e = pvperiph::liga(g_a, slot, simbolo, f)) {
        // The message gets the arguments, then the binding error.
        PERIFPDVLOG_print(mensagem, args..., e);
        if (ZVIS_com_close == 1) fecha();
        return consulta ? 0 : kSemFuncao;
    }
    const int r = f(args...);
    return consulta ? r : 0;
}

}  // namespace

extern "C" {

int ZVISL_smaktec_limpa(void) { return operacao<int>(false, 4, "Clear_Disp", "smaktec_limpa()=%d."); }

// A modo of 1 turns the cursor on; any other value turns it off.
int ZVISL_smaktec_modo_cursor(int modo) {
    if (modo == 1) return operacao<int>(false, 6, "Cursor_On", "smaktec_modo_cursor(%d)=%d.", modo);
    return operacao<int>(false, 5, "Cursor_Off", "smaktec_modo_cursor(%d)=%d.", modo);
}

int ZVISL_smaktec_posic_cursor(int coluna, int linha) {
    return operacao<int>(false, 7, "Gotoxy", "smaktec_posic_cursor(%d,%d)=%d.", coluna, linha);
}

int ZVISL_smaktec_escreve_texto(const char *texto) {
    return operacao<int>(false, 8, "Disp", "smaktec_escreve_texto(%s)=%d.", texto);
}

// Both a failed open and a binding failure answer 0, the same as a query with no data.
int ZVISL_smaktec_tem_dados_serial(void) {
    return operacao<int>(true, 9, "Buffer_In_Data", "smaktec_tem_dados_serial()=%d.");
}

int ZVISL_smaktec_trata_dados_serial(char *buffer, int tamanho) {
    if (!g_a.aberto && abre() != 0) return 0;
    int (*f)(char *, int) = nullptr;
    if (const int e = pvperiph::liga(g_a, 10, "Get_Data_Rs", f)) {
        // The caller's buffer as a text within its size: nothing says it holds a terminated one.
        char texto[101] = "";
        // With tamanho 300, at most 100 bytes are copied and texto[100] stays '\0'; with tamanho
        // zero or less, nothing is copied.
        const int n = tamanho < 100 ? tamanho : 100;
        for (int i = 0; i < n && buffer != nullptr && buffer[i] != '\0'; ++i) texto[i] = buffer[i];
        PERIFPDVLOG_print("smaktec_trata_dados_serial(%s,%d)=%d.", texto, tamanho, e);
        if (ZVIS_com_close == 1) fecha();
        return 0;
    }
    // The library's answer is returned as is.
    return f(buffer, tamanho);
}

// This answers 0 when already open or when the open fails; otherwise it answers limpa's result,
// which is 0 unless binding fails.
int ZVISL_smaktec_inicia(void) {
    if (g_a.aberto || abre() != 0) return 0;
    return ZVISL_smaktec_limpa();
}

int ZVISL_smaktec_encerra(void) {
    const int r = fecha();
    g_a.aberto = false;
    PERIFPDV_funcao_para_terminar(&g_a.ligacao);
    return r;
}

// An open failure returns -2 here; without it, this answers limpa's result.
int ECF9L_smaktec_inicia_teclado(void) {
    g_a.aberto = false;
    if (const int r = abre()) return r;
    return ZVISL_smaktec_limpa();
}

}  // extern "C"
