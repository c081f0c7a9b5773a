#!/bin/sh
# An AMQP broker of a test program's own on 127.0.0.1: free ports (AMQP, distribution, epmd), its own node name,
# data folder and HOME, the user "morvath" made at its first boot. Prints "PORTA <port>" once it accepts
# connections; on TERM it stops the broker and its epmd and removes the folder.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/pvbroker.XXXXXX") || exit 1
set -- $(python3 -c '
import socket
ss = [socket.socket() for _ in range(3)]
for s in ss: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in ss))')
porta=$1 dist=$2 epmd=$3
cat >"$dir/rabbitmq.conf" <<FIM
listeners.tcp.1 = 127.0.0.1:$porta
default_user = morvath
default_pass = plovken
FIM
echo '[].' >"$dir/plugins"
: >"$dir/env.conf"
export HOME="$dir" RABBITMQ_NODENAME="pvtest$$@localhost" RABBITMQ_CONFIG_FILE="$dir/rabbitmq" \
  RABBITMQ_MNESIA_BASE="$dir/mnesia" RABBITMQ_LOG_BASE="$dir/log" RABBITMQ_LOGS="$dir/rabbit.log" \
  RABBITMQ_ENABLED_PLUGINS_FILE="$dir/plugins" RABBITMQ_DIST_PORT="$dist" ERL_EPMD_PORT="$epmd" \
  RABBITMQ_PID_FILE="$dir/pid" RABBITMQ_CONF_ENV_FILE="$dir/env.conf" RABBITMQ_ADVANCED_CONFIG_FILE="$dir/advanced.config"
/usr/lib/rabbitmq/bin/rabbitmq-server >"$dir/saida" 2>&1 &
servidor=$!

# The broker's own process is found by its node name, which is this script's alone.
para() {
  beam=$(pgrep -f -- "-sname pvtest$$@localhost" | head -n 1)
  [ -n "$beam" ] && kill "$beam" 2>/dev/null
  kill "$servidor" 2>/dev/null
  i=0
  while [ -n "$beam" ] && kill -0 "$beam" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  [ -n "$beam" ] && kill -9 "$beam" 2>/dev/null
  # epmd leaves only once no node is registered with it.
  i=0
  while [ $i -lt 20 ] && epmd -port "$epmd" -names >/dev/null 2>&1; do
    epmd -port "$epmd" -kill >/dev/null 2>&1
    sleep 0.2
    i=$((i + 1))
  done
  rm -rf "$dir"
  exit 0
}
trap para TERM INT HUP

i=0
until python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $porta), 1)" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 240 ] || ! kill -0 "$servidor" 2>/dev/null; then
    echo "FALHOU" ; cat "$dir/saida" >&2; para
  fi
  sleep 0.25
done
echo "PORTA $porta"
while kill -0 "$servidor" 2>/dev/null; do sleep 1 & wait $!; done
para
