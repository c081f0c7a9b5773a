// The AMQP broker of this test program (testing/amqp/broker.sh), started by the first case that needs it.
#ifndef AMQP_BROKER_H
#define AMQP_BROKER_H

#include <cstdio>
#include <string>

#include "pvtest_espera.h"
#include "pvtest_pares.h"

namespace broker {

using pvtest::kSeguranca_s;

// Its AMQP port on 127.0.0.1, or 0 when it did not come up.
inline int porta() {
    const std::string linha =
        pvtest::par_compartilhado("rabbitmq", {"sh", pvtest::fonte("testing/amqp/broker.sh")}, 90000);
    int p = 0;
    return std::sscanf(linha.c_str(), "PORTA %d", &p) == 1 ? p : 0;
}

// A routing key no other case uses.
inline std::string rota(const char *nome) { return std::string("pvtest.") + nome; }

}  // namespace broker

#endif  // AMQP_BROKER_H
