// kallobby: the lobby server program. Usage:
//   kallobby config=FILE db=sqlite:PATH|postgres[:DATABASE] port=N users=FILE motd=FILE
//   hashcost=minimum|interactive|moderate hashworkers=N
// Every argument is optional: the configuration's defaults, the SQLite file "lobby.db" (PostgreSQL: the
// database the configuration's game names), port 1640, no users added, an empty message of the day,
// interactive hashing, the logins' hashes checked on two threads beside the serving loop (0: on it). The
// server binds "localhost" (any local address, or BRENNAGARD_NET_BIND), serves until SIGTERM or SIGINT,
// then logs every user out and exits 0; a port it cannot bind or a database it cannot open ends it with 1.
#include "source/lobbyserver/lobbyserverprogram.h"

int main(int argc, char** argv) { return RunLobbyServer(argc, argv); }
