/*
 * Chooses the database backend by protocol name, ignoring case and surrounding blanks, so that "
 * PostgreSQL " reaches connectPostgres; a name other than sqlite or postgresql, an empty one
 * included, throws and nothing is connected.
 */
#include "Backend.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

namespace appserver {

std::unique_ptr<Backend> connectBackend(const ConnectionContext& context) {
    const QString protocol = context.protocol.trimmed().toLower();
    if (protocol == u"sqlite")
        return connectSqlite(context);
    if (protocol == u"postgresql")
        return connectPostgres(context);
    throw rtl::Exception(QStringLiteral("Protocolo de conexión desconocido: \"%1\". Los protocolos "
                                        "admitidos son sqlite y postgresql")
                             .arg(rtl::MessageValue(context.protocol)));
}

} // namespace appserver
