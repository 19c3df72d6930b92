#pragma once
// The base report package's globals: the connection context the host hands
// over at load, the identity of the report's application server, the extra
// parameters, and the program and user of the running report.

#include <QString>
#include <QStringList>

#include <optional>

namespace Upararep {

// Connection context, written by the load entry points.
extern QString gStProtocolo;      // "sqlite", "postgresql", ...
extern QString gStAliasCnx;       // connection alias (database)
extern QString gStParSrv;         // application-server host
extern QString gStParUsu;         // user
extern QString gStParPas;         // password: the only copy the module keeps
extern QString gStParEmp;         // company
extern QString gStParHpv;         // extra-parameter condition ("AND ...") or empty
extern QString gStVersionCliente; // the host's version
extern QString gStFechaCliente;   // the host's date, as the host wrote it

// Identity of the report's application server, fixed at load.
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

/// The extra parameters split into entries; no value until a load brings
/// extra parameters (an empty list is a list made from them nonetheless).
extern std::optional<QStringList> gSlParams;

extern QString gStNombProg; // program code of the running report
extern QString gStCodiUsua; // user code
extern bool gBoUsuaAudi;    // the user is audited

} // namespace Upararep
