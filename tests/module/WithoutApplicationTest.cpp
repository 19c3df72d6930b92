// A host that forgot to create its QApplication.
#include "module/CNmVosel.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(LoadWithoutQApplication, IsRefusedWithAMessageInsteadOfAborting) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    try {
        QTiLoadDllW(0, u"sqlite", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("El módulo debe llamarse desde el hilo de interfaz de "
                                 "un programa que ya creó su QApplication."));
    }
    QTiUnLoadDll(); // nothing was made, nothing to free
}
