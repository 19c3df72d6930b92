#pragma once
// A fresh machine for each test: drive C: and the output folder in a
// temporary directory, the desktop opener and the error report recorded.

#include "XlsFixture.h"
#include "rtl/Exceptions.h"
#include "spreadsheet/Environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace fixture {

inline const QString kTemplatePath =
    QStringLiteral("C:\\Quelta\\Pirk\\nm\\wrk\\QPlanillaAnualizada.xls");

class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        driveC = dir_.filePath(QStringLiteral("drive_c"));
        outputFolder = dir_.filePath(QStringLiteral("out"));
        spreadsheet::Environment env;
        env.drives.setRoot(u'C', driveC);
        env.outputFolder = outputFolder;
        env.openFile = [this](const QString& path) {
            opened << path;
            return openSucceeds;
        };
        env.reportError = [this](const rtl::Exception& e) {
            errors << e.message();
        };
        scoped_.emplace(std::move(env));
    }

    /// Writes a template at the local place of kTemplatePath.
    void makeTemplate(const std::vector<XlsSheet>& sheets) {
        const QString folder = driveC + QStringLiteral("/Quelta/Pirk/nm/wrk");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeXls(folder + QStringLiteral("/QPlanillaAnualizada.xls"), sheets);
    }

    /// Files in the output folder, hidden ones included.
    QStringList outputFiles() const {
        return QDir(outputFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QString driveC;
    QString outputFolder;
    QStringList opened;
    QStringList errors;
    bool openSucceeds = true;

private:
    QTemporaryDir dir_;
    std::optional<spreadsheet::ScopedEnvironment> scoped_; // last: restored first
};

} // namespace fixture
