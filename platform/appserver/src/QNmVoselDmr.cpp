// The report's remote data module and its providers.

#include "RemoteDataModule.h"

namespace appserver {

namespace {

// The pension fund (or any entity type) of an employee's contract: the
// entity's main office (branch 0), the lowest entity code first when the
// contract has several of that type.
const auto kEntityStatement = QStringLiteral(
    " SELECT B.COD_ENTI, B.COD_SUCU, B.NIT_ENTI, B.NOM_ENTI"
    "   FROM NM_CUENT A, NM_ENTID B"
    "  WHERE B.COD_EMPR = A.COD_EMPR AND B.TIP_ENTI = A.TIP_ENTI AND B.COD_ENTI = A.COD_ENTI"
    "    AND B.COD_SUCU = 0"
    "    AND A.COD_EMPR = :PSM_COD_EMPR"
    "    AND A.COD_EMPL = :PFL_COD_EMPL"
    "    AND A.NRO_CONT = :PST_NRO_CONT"
    "    AND A.TIP_ENTI = UPPER(:PST_TIP_ENTI)"
    "  ORDER BY B.COD_ENTI, B.COD_SUCU");

std::unique_ptr<RemoteDataModule> createQNmVoselDmr(std::unique_ptr<Backend> backend) {
    auto module = std::make_unique<RemoteDataModule>(QStringLiteral("QNmVosel.QNmVoselDmr"),
                                                     std::move(backend));
    static const char16_t* const commandTextProviders[] = {
        u"DtsPPreno",
        u"DtsPAcumu",
        u"DtsPHacum",
        u"DtsPAgrCcos",
        u"DtsPAgrCarg",
        u"DtsPAgrNcar",
        u"DtsPAgrCrel",
        u"DtsPAgrRepor",
        u"DtsPConce",
        u"DtsPEmple",
        u"DtsPNmHsuel",
        u"DtsPNmContr",
        u"DtsPNmHicar",
        u"DtsPCargoAcumuPreno",
        u"DtsPNmPropa",
        u"DtsPNmPropaR",
        u"DtsPEmpPreno",
        u"DtsPDpreno",
        u"DtsPNmParco",
        u"DtsPNmPcesa",
        u"DtsPGnPapai",
        u"DtsPNmBepro",
        u"DtsPMinutard",
        u"DtsPPermiso",
        u"DtsPTemporal",
        u"DtsPEmpresa",
        // The base form's company list and company record.
        u"DtsPGnEmpre",
    };
    for (const char16_t* name : commandTextProviders)
        module->addProvider(QString::fromUtf16(name));
    module->addProvider(QStringLiteral("DtsPNmEntid"), kEntityStatement);
    return module;
}

const RemoteServerClass kClasses[] = {
    {QStringLiteral("QNmVosel.QNmVoselDmr"),
     QStringLiteral("{D49079FD-7226-4FC0-A9AE-1CAAB9AA1706}"), createQNmVoselDmr},
};

} // namespace

const RemoteServerClass* findRemoteServerClass(const QString& classId, const QString& progId) {
    for (const RemoteServerClass& c : kClasses) {
        if (!classId.trimmed().isEmpty()) {
            if (c.classId.compare(classId.trimmed(), Qt::CaseInsensitive) == 0)
                return &c;
        } else if (c.progId.compare(progId.trimmed(), Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace appserver
