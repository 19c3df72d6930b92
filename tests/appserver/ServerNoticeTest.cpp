// What the PostgreSQL server says besides its results.
#include "Backend.h"
#include "RecordingSink.h"
#include "StandardErrorCapture.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ServerNotice, AWarningOfTheServerDoesNotReachStandardErrorByItself) {
    // libpq printed "WARNING:  nonstandard use of \\ in a string literal" on
    // the user's terminal, beside the module's own messages.
    QString whyNot;
    const auto context = testdb::demoContext(u"postgresql"_s, &whyNot);
    if (!context)
        GTEST_SKIP() << whyNot.toStdString();
    std::unique_ptr<appserver::Backend> backend = appserver::connectBackend(*context);
    RecordingSink none, rows;
    backend->execute(u"SET standard_conforming_strings = off"_s, data::TParams(), none);
    testsupport::StandardErrorCapture err;
    backend->execute(u"SELECT 'a\\\\b' AS T"_s, data::TParams(), rows);
    EXPECT_EQ(err.text(), QByteArray());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], Cell(QByteArray("a\\b")));
}
