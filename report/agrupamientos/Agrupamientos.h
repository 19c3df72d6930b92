#pragma once
// The five groupings of the report, in the order of the parameter form's
// grouping choice (RdgAgrupamiento): what each one is made of. The grouping
// queries, the aggregate statement, the grouped data sets, the report
// command's index and the print templates all take it from here, so a
// grouping is described once, by one row of the table.

#include "data/ClientDataSet.h"
#include "data/Field.h"
#include "data/FieldType.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace Agrupamientos {

/// A field a grouping names. A FixedChar field is fixed-width text.
struct TCampo {
    QString Nombre{};
    data::FieldType Tipo = data::FieldType::String;
    int Tamano = 0;     ///< characters of a text field; 0 for the other types
    QString Etiqueta{}; ///< the display label; empty for none
};

/// The index the report command gives the grouped data set before the
/// grouping, with TIP_CONC descending.
struct TIndice {
    QString Nombre{};
    QString Campos{}; ///< "COD_CCOS;TIP_CONC;COD_CONC"
    data::TIndexOptions Opciones{};
};

/// What the outline entry of a key group names.
enum class TEsquema { NombreClave, Clave };

/// Which fields a template's data-set link hands to the template.
enum class TCamposEnlace { Todos, Lista };

/// What a grouping by a key of the organisation (a cost centre, position,
/// position level or related position) is made of.
struct TClave {
    TCampo Campo{};          ///< the key, of the grouped data set and of the grouping query
    TCampo Nombre{};         ///< the key's name, likewise
    QString ColumnaClave{};  ///< the key as the statements select it ("A.COD_CCOS")
    QString ColumnaNombre{}; ///< the name as the statements select it ("C.NOM_CCOS")
    QString Tablas{};        ///< the FROM list after the source table, with its blanks
    /// The grouping query's join conditions after the two on the concepts.
    QStringList Uniones{};
    QString Proveedor{}; ///< the grouping query's provider
    QString Titulo{};    ///< caption of the template's key title ("Centro de Costos:")
    TEsquema Esquema = TEsquema::NombreClave; ///< what the template's outline entry names
};

struct TAgrupamiento {
    QString Item{};        ///< its text in the grouping choice ("Centro de Costos")
    QString Descripcion{}; ///< the templates' gStDescripcion
    QString Consulta{};    ///< the query the parameter form filters for it ("QryAgrCcos")
    QString Datos{};       ///< the grouped data set ("CdsAgrCcos")
    QString Plantilla{};   ///< the print template ("frxRptAgrCcos")
    QString Enlace{};      ///< the template's data-set link ("frxDBDtsAgrCcos")
    QString Alias{};       ///< the grouped data set's name inside the template
    /// The grouped data set's fields, in order; the twelve month fields
    /// follow them.
    std::vector<TCampo> Campos{};
    /// Lista: the link hands the fields of Campos and the month fields.
    TCamposEnlace CamposEnlace = TCamposEnlace::Lista;
    TIndice Indice{};
    /// None for the standard grouping, by employee, contract and concept;
    /// its query is the standard query and its statement, pivot and
    /// template are its own.
    std::optional<TClave> Clave{};
};

/// The definition of a field of a grouped data set or of a grouping query.
data::TFieldDef Definicion(const TCampo& pCampo);

/// Every grouping, indexed as the grouping choice: 0 "Estándar" to 4 "Cargo
/// Relacionado".
std::span<const TAgrupamiento> Tabla();

/// The grouping at `pInIndice` of the grouping choice; null outside the table.
const TAgrupamiento* Agrupamiento(int pInIndice);

} // namespace Agrupamientos
