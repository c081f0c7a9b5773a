# Debian's narrow ncurses as two imported libraries: the curses layer and the terminfo layer under it (the
# libraries of the terminal that call ncurses name both in PACKAGES).
include_guard(GLOBAL)
find_path(PV_CURSES_INCLUDE_DIR curses.h REQUIRED)
find_library(PV_NCURSES_LIBRARY NAMES libncurses.so.6 REQUIRED)
find_library(PV_TINFO_LIBRARY NAMES libtinfo.so.6 REQUIRED)
add_library(PV::ncurses SHARED IMPORTED GLOBAL)
set_target_properties(PV::ncurses PROPERTIES IMPORTED_LOCATION "${PV_NCURSES_LIBRARY}"
                      INTERFACE_INCLUDE_DIRECTORIES "${PV_CURSES_INCLUDE_DIR}")
add_library(PV::tinfo SHARED IMPORTED GLOBAL)
set_target_properties(PV::tinfo PROPERTIES IMPORTED_LOCATION "${PV_TINFO_LIBRARY}")
