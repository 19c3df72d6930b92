#pragma once
// The four grouped print templates, one definition with four keys: the
// amounts of a cost centre, position, position level or related position per
// page, under a framed key title, by concept type, with a net line per key.

#include "report/templates/Plantilla.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Plantillas {

/// The groupings of the four templates, by the index of the parameter form's
/// grouping choice.
enum class TAgrupamiento {
    CentroCostos = 1,     // frxRptAgrCcos
    Cargo = 2,            // frxRptAgrCarg
    NivelCargo = 3,       // frxRptAgrNcar
    CargoRelacionado = 4, // frxRptAgrCrel
};

/// What sets the four grouped templates apart.
struct TClaveAgrupada {
    QString Plantilla;    ///< template name ("frxRptAgrCcos")
    QString Enlace;       ///< name of its data-set link ("frxDBDtsAgrCcos")
    QString Alias;        ///< name of the data inside the template ("CdsAgrCcos")
    QStringList Campos;   ///< the link's field list; empty for every field
    QString CampoClave;   ///< the group condition's field ("COD_CCOS")
    QString CampoEsquema; ///< the field of the outline entry
    QString Titulo;       ///< caption of the key title ("Centro de Costos:")
    QString CampoNombre;  ///< the key name shown after the key ("NOM_CCOS")
};

/// The key of a grouping; the value is one of the four enumerators.
const TClaveAgrupada& ClaveAgrupada(TAgrupamiento pAgrupamiento);

/// The data-set link of a grouping over its client data set (not owned).
std::unique_ptr<TDataSetLink> CrearEnlace(const TClaveAgrupada& pClave, data::TDataSet& pDataSet);

class TPlantillaAgrupada : public TPlantilla {
public:
    /// `datos` must carry the alias of `clave`; `empresa` the alias QryEmpre.
    /// Neither link is owned.
    TPlantillaAgrupada(const TClaveAgrupada& clave, TDataSetLink& datos, TDataSetLink& empresa);

    const TClaveAgrupada& Clave() const { return clave_; }

protected:
    /// Key group header: the month sums of the key start from zero.
    void GroupHeader1OnBeforePrint() override;

private:
    void AgregarEncabezadoClave();
    void AgregarPiePagina();

    TClaveAgrupada clave_;
};

} // namespace Plantillas
