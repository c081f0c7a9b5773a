// What the PayGo tests share: the callbacks that record what the library hands the application, and this
// program's waiting hook on the faked clock.
#ifndef PVTEFPAYGO_PAYGO_TESTE_H
#define PVTEFPAYGO_PAYGO_TESTE_H

#include "pvtefpaygo.h"
#include "pvtest_relogio.h"

#include <string>
#include <vector>

namespace paygo_teste {

// Every callback call, as a line: "cria 6 24 13", "atualiza <hex>", "pin <hex>", "destroi", "linha 1 7 0 text".
extern std::vector<std::string> chamadas;
// The callback that refuses (its name as in chamadas), or "".
extern std::string recusa;
// The callback value every call must carry.
constexpr int32_t kValor = 1234;

void instala_callbacks(ZPAYGO_contexto *c);

// The faked clock, moved on by a second every fifth wait of the library while corre is set.
extern pvtest::RelogioFixo *relogio;
extern bool corre;
extern int esperas;

}  // namespace paygo_teste

#endif
