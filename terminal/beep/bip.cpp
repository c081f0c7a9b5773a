// The beep: command 97 to the presentations (unless built without them), the terminal's bell through ncurses.
#include "pvbeep.h"

#include "pvconsole.h"
#include "pvkeyboard.h"
#ifndef PVBEEP_SEM_REMOTO
#include "pvopscreen.h"
#endif

#include <curses.h>

#ifdef PVBEEP_SEM_REMOTO
uint8_t ZBIP_habilitado = ZBIP_LOCAL;
#else
uint8_t ZBIP_habilitado = ZBIP_LOCAL | ZBIP_REMOTO;
#endif

extern "C" int ZBIP_bip(void) {
#ifndef PVBEEP_SEM_REMOTO
    if ((ZBIP_habilitado & ZBIP_REMOTO) != 0) KIGZ_cmd_simples(97);
#endif
    if ((ZBIP_habilitado & ZBIP_LOCAL) != 0 && (NBIOSTEC_window != nullptr || conio_scr != nullptr)) beep();
    return 0;
}
