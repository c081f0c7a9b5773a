/* The functions of the signal-light vendor libraries that libpvsignal binds by name, with their argument
   types, one list per library (X(name, result type, parameter list)): the library builds its pointer types
   from them and the test stand-ins declare their definitions from them. Private; not installed. */
#ifndef SINALIZ_VENDORS_H
#define SINALIZ_VENDORS_H

/* libPertoSensorBoard.so.1: 0 is success. */
#define SINALIZ_FUNCOES_PLACA(X)                                                                        \
    X(SIU_Open, int, (const char *servico, int *placa))                                                 \
    X(SIU_Close, int, (const char *servico, int *placa))                                                \
    X(SIU_SetIndicator, int, (int placa, int indicador, int valor))

/* libE1_Poste.so: AbrePortaSerial answers 0 when the port opened. */
#define SINALIZ_FUNCOES_POSTE(X)                                                                        \
    X(AbrePortaSerial, int, (const char *porta))                                                        \
    X(FechaPortaSerial, int, (void))                                                                    \
    X(LigaLedVermelho, int, (void))                                                                     \
    X(DesligaLedVermelho, int, (void))                                                                  \
    X(LigaLedAmarelo, int, (void))                                                                      \
    X(DesligaLedAmarelo, int, (void))                                                                   \
    X(LigaLedVerde, int, (void))                                                                        \
    X(DesligaLedVerde, int, (void))

/* libTECHybridLED.so.0: 1 is success; ActivateLight takes 0 all off, 1 green, 2 red, 3 yellow. */
#define SINALIZ_FUNCOES_HIBRIDO(X)                                                                      \
    X(OpenDevice, int, (void))                                                                          \
    X(CloseDevice, int, (void))                                                                         \
    X(ActivateLight, int, (int luz))

#define SINALIZ_TIPO_FUNCAO(nome, resultado, parametros) typedef resultado(*P_##nome) parametros;
SINALIZ_FUNCOES_PLACA(SINALIZ_TIPO_FUNCAO)
SINALIZ_FUNCOES_POSTE(SINALIZ_TIPO_FUNCAO)
SINALIZ_FUNCOES_HIBRIDO(SINALIZ_TIPO_FUNCAO)
#undef SINALIZ_TIPO_FUNCAO

/* The sensor board's indicators. */
#define SINALIZ_INDICADOR_VERMELHO 15
#define SINALIZ_INDICADOR_AMARELO 16
#define SINALIZ_INDICADOR_VERDE 14

#endif
