/*
 * Defines the shared globals for the connection, the servers and the running program; the strings
 * start empty and gSlParams without a value until assigned.
 */
#include "baseform/Upararep.h"

namespace Upararep {

QString gStProtocolo;
QString gStAliasCnx;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QString gStVersionCliente;
QString gStFechaCliente;

QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;

std::optional<QStringList> gSlParams;

QString gStNombProg;
QString gStCodiUsua;
bool gBoUsuaAudi = false;

} // namespace Upararep
