// The built library, loaded with dlopen and called as a host calls it.
#include "module/CNmVosel.h"
#include "rtl/QtiStrings.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <exception>
#include <set>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The export table: ordinal - 1 is the position.
const char* const kExports[] = {
    "CambiarTamanoW",    "CambiarTamano",     "CambiarAltura", "getServerPublicTW",
    "getServerNameNetW", "getServerGuidNetW", "QTiLoadDllW",   "getServerPublicT",
    "getServerNameNet",  "getServerGuidNet",  "QTiUnLoadDll",  "QTiLoadDll",
};

// The demo database the fixture wrote, as UTF-16 for the load call.
const char16_t* demoDb() {
    // The returned pointer looks into this string's own buffer, so the string is static: a local
    // one would be gone when the function returns and the load would read freed memory.
    static const QString path = QString::fromUtf8(QTI_DEMO_DB);
    return reinterpret_cast<const char16_t*>(path.utf16());
}

const QString kCaption = u"GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto"_s;

// A failed dlopen is remembered too: the static then stays null, no second attempt is made, and
// entry() gives null for every name. RTLD_LOCAL keeps the module's symbols out of the global
// lookup, so they are reached through dlsym.
void* library() {
    // Loaded once for the whole binary and never closed, as a host keeps it.
    static void* handle = dlopen(QTI_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Gives null both when the library did not load and when the name is not exported, so callers
// check the result before calling it. Nothing compares Fn with the real signature: a wrong type
// compiles and fails only at the call.
template <class Fn> Fn entry(const char* name) {
    void* symbol = library() ? dlsym(library(), name) : nullptr;
    return reinterpret_cast<Fn>(symbol);
}

// The length is passed in UTF-16 units, without the terminator: "clave" gives 5 and an empty text
// 0. The caller owns the result and gives it back with qti_bstr_free.
QtiBStr bstr(const QString& text) {
    return qti_bstr_alloc(reinterpret_cast<const qti_char16*>(text.utf16()),
                          std::uint32_t(text.size()));
}

QString fromBStr(QtiBStr s) {
    return QString::fromUtf16(s, qti_bstr_length(s));
}

// The library stays loaded from one test to the next, and so does whatever the module holds. Each
// test therefore relies on the unload in TearDown to start without a window.
class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library(), nullptr) << dlerror();
        loadW = entry<QTiLoadDllWFn>("QTiLoadDllW");
        load = entry<QTiLoadDllFn>("QTiLoadDll");
        unload = entry<QTiUnLoadDllFn>("QTiUnLoadDll");
        cambiarTamano = entry<CambiarTamanoFn>("CambiarTamano");
        cambiarAltura = entry<CambiarAlturaFn>("CambiarAltura");
        cambiarTamanoW = entry<CambiarTamanoWFn>("CambiarTamanoW");
        ASSERT_TRUE(loadW && load && unload && cambiarTamano && cambiarAltura && cambiarTamanoW);
    }
    // A window left here would be handed to the next test, because a load returns the one already
    // there. Tests that unload themselves are not disturbed, as a repeated unload finds nothing to
    // do.
    void TearDown() override { unload(); }

    // The handle is turned back into a widget through Qt's own window table, which works because
    // module and test share one Qt in one process. An unknown handle gives null, so callers assert
    // on the result first.
    QWidget* loadedForm() {
        const QtiWindowHandle handle = loadW(0, u"sqlite", demoDb(), nullptr, u"ana", nullptr, u"1",
                                             nullptr, u"1.0;01/01/2024");
        return QWidget::find(WId(handle));
    }

    // The module's application object, found through the host's QApplication.
    static QObject* application() {
        return qApp->findChild<QObject*>(u"Application"_s, Qt::FindDirectChildrenOnly);
    }
    // Reads the list through the meta-object system, by property and method name, so the test
    // needs no class of the module. The result is empty both without an application object and
    // with a count of 0.
    static QStringList componentNames() {
        QStringList names;
        QObject* app = application();
        if (!app)
            return names;
        const int count = app->property("ComponentCount").toInt();
        for (int i = 0; i < count; ++i) {
            QObject* component = nullptr;
            // The call runs directly on this thread, so component is filled when it returns. If
            // the call fails it stays null and is listed as "?", which keeps the number of names
            // equal to the count.
            QMetaObject::invokeMethod(app, "Components", Q_RETURN_ARG(QObject*, component),
                                      Q_ARG(int, i));
            names.append(component ? component->objectName() : u"?"_s);
        }
        return names;
    }

    QTiLoadDllWFn loadW = nullptr;
    QTiLoadDllFn load = nullptr;
    QTiUnLoadDllFn unload = nullptr;
    CambiarTamanoFn cambiarTamano = nullptr;
    CambiarAlturaFn cambiarAltura = nullptr;
    CambiarTamanoWFn cambiarTamanoW = nullptr;
};

// Records closes and destructions of the module's objects, in order.
class Journal : public QObject {
public:
    // The name is copied now because destroyed is emitted from the QObject destructor, when the
    // derived parts of the object are already gone. With the journal as context, the connection
    // ends if the journal goes first.
    void watch(QObject* object) {
        const QString name = object->objectName();
        connect(object, &QObject::destroyed, this,
                [this, name] { lines.append(u"free "_s + name); });
        object->installEventFilter(this);
    }
    // Returning false passes the event on to the object, so the journal only observes and the form
    // still handles its close.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            lines.append(u"close "_s + watched->objectName());
        return false;
    }
    QStringList lines;
};

} // namespace

TEST(ExportedSymbols, ExactlyTheTwelveEntryPointsInOrdinalOrder) {
    QProcess nm;
    nm.start(u"nm"_s, {u"-D"_s, u"--defined-only"_s, QString::fromUtf8(QTI_MODULE_PATH)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    std::set<std::string> defined;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n')) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // A defined symbol is printed as address, type letter and name, which makes three parts.
        // The empty piece after the last line break has none and is skipped.
        if (parts.size() == 3)
            defined.insert(parts[2].toStdString());
    }
    // Sets compare without regard to order, and one extra symbol fails as surely as a missing one.
    // The order is checked separately below.
    EXPECT_EQ(defined, std::set<std::string>(std::begin(kExports), std::end(kExports)));

    // ELF has no ordinals: the export list keeps them as the order of its names.
    QFile exportList(QString::fromUtf8(QTI_EXPORT_LIST));
    ASSERT_TRUE(exportList.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(exportList.readAll());
    // Comments go first, since a semicolon or a "global:" inside one would upset the splitting
    // below. The lazy match ends at the first closing mark, so names between two comments survive.
    text.remove(
        QRegularExpression(u"/\\*.*?\\*/"_s, QRegularExpression::DotMatchesEverythingOption));
    // Keeps what stands after the first "global:" and before the next "local:", that is, the
    // exported names alone.
    const QString global = text.section(u"global:"_s, 1).section(u"local:"_s, 0, 0);
    QStringList listed;
    for (const QString& name : global.split(u';'))
        if (!name.trimmed().isEmpty())
            listed.append(name.trimmed());
    QStringList expected;
    for (const char* name : kExports)
        expected.append(QString::fromUtf8(name));
    EXPECT_EQ(listed, expected);
}

TEST_F(EntryPointsTest, LoadWithCountedStringsReturnsTheParameterWindow) {
    QtiBStr args[8];
    // In the order of the load's parameters: protocol, database, server, user, password, company,
    // extra parameters, then version and date joined by a semicolon. The server is an empty text
    // here, while the next test passes null.
    const QString texts[8] = {
        u"sqlite"_s,  QString::fromUtf8(QTI_DEMO_DB), u""_s, u"ana"_s, u"clave"_s, u"1"_s,
        u"a=1 b=2"_s, u"20.0.1.2;04/12/2020"_s};
    for (int i = 0; i < 8; ++i)
        args[i] = bstr(texts[i]);
    const QtiWindowHandle handle =
        load(0, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    // The module copied them: the host may free its strings at once.
    for (QtiBStr s : args)
        qti_bstr_free(s);

    QWidget* form = QWidget::find(WId(handle));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), u"FrmNmVosel"_s);
    EXPECT_TRUE(form->isWindow());
    EXPECT_FALSE(form->isVisible()) << "the host shows it once embedded";
    EXPECT_EQ(form->windowTitle(), kCaption);
    EXPECT_EQ(form->size(), QSize(842, 520));
    EXPECT_EQ(componentNames(), QStringList({u"DtmNmVosel"_s, u"FrmNmVosel"_s, u"FrmNmImpRe"_s,
                                             u"FrmFirma"_s, u"RptNmVosel"_s}));
}

TEST_F(EntryPointsTest, LoadWithNullTextsWorks) {
    // Null reads as empty: only the texts that say where the data lives are given.
    const QtiWindowHandle handle =
        loadW(0, u"sqlite", demoDb(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QWidget* form = QWidget::find(WId(handle));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), kCaption);
    // Even the protocol and the database, which the first load needed, are null here. The call
    // still succeeds because the window exists.
    const QtiWindowHandle counted =
        load(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(counted, handle) << "a second load returns the window already there";
    EXPECT_EQ(componentNames().size(), 5);
}

TEST_F(EntryPointsTest, LoadWithoutADatabaseIsRefusedWithTheServersMessage) {
    // The parameter window connects while it is created: a database that is
    // not there ends the load with the server's message, and the unload
    // frees what was made before.
    try {
        loadW(0, u"sqlite", u"/nonexistent/nomina.sqlite", nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr);
        FAIL() << "the load succeeded";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"/nonexistent/nomina.sqlite"_s))
            << e.what();
    }
    unload();
    EXPECT_TRUE(componentNames().isEmpty());
}

TEST_F(EntryPointsTest, UnloadClosesTheFormAndFreesInOrder) {
    QWidget* form = loadedForm();
    ASSERT_NE(form, nullptr);
    Journal journal;
    QObject* app = application();
    for (int i = 0; i < 5; ++i) {
        QObject* component = nullptr;
        QMetaObject::invokeMethod(app, "Components", Q_RETURN_ARG(QObject*, component),
                                  Q_ARG(int, i));
        journal.watch(component);
    }
    // No events are processed between this call and the check, so the journal shows what the
    // unload did before it returned, not deletions left for later.
    unload();
    // The components go from the last index to the first. Only the form gets a close, right before
    // it is freed, so five frees and one close make the six lines counted below.
    EXPECT_EQ(journal.lines,
              QStringList({u"free RptNmVosel"_s, u"free FrmFirma"_s, u"free FrmNmImpRe"_s,
                           u"close FrmNmVosel"_s, u"free FrmNmVosel"_s, u"free DtmNmVosel"_s}));
    EXPECT_TRUE(componentNames().isEmpty());
    unload(); // a second unload finds nothing to do
    EXPECT_EQ(journal.lines.size(), 6);
}

TEST_F(EntryPointsTest, SizingEntryPointsResizeTheForm) {
    QWidget* form = loadedForm();
    ASSERT_NE(form, nullptr);
    cambiarTamano(800, 600);
    EXPECT_EQ(form->size(), QSize(800, 600)) << "width first, then height";
    cambiarAltura(300);
    EXPECT_EQ(form->size(), QSize(800, 300));

    QtiUStr width = qti_ustr_alloc(u"1024", 4);
    QtiUStr height = qti_ustr_alloc(u"700", 3);
    cambiarTamanoW(width, height);
    EXPECT_EQ(form->size(), QSize(1024, 700));
    // The entry point's own references are gone again; the host's remain.
    EXPECT_EQ(qti_ustr_refcount(width), 1);
    EXPECT_EQ(qti_ustr_refcount(height), 1);
    qti_ustr_release(width);
    qti_ustr_release(height);

    QtiUStr w800 = qti_ustr_alloc(u"800", 3), h600 = qti_ustr_alloc(u"600", 3);
    cambiarTamanoW(w800, h600);
    const QSize viaTexts = form->size();
    // Moves the form away from the size the texts gave it. Otherwise the next call could do
    // nothing and the comparison would still hold.
    cambiarTamano(1, 1);
    cambiarTamano(800, 600);
    EXPECT_EQ(viaTexts, form->size()) << "texts 800 and 600 act as the numbers 800 and 600";
    qti_ustr_release(w800);
    qti_ustr_release(h600);
}

TEST_F(EntryPointsTest, CambiarTamanoWRefusesTextsThatAreNoWholeNumber) {
    QWidget* form = loadedForm();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char16_t* width;
        const char16_t* height;
        const char* message;
    };
    const Case cases[] = {
        {u"abc", u"600", "'abc' is not a valid integer value"},
        {u"800", u"6x0", "'6x0' is not a valid integer value"}, // the second alone is wrong
        {u"800", nullptr, "'' is not a valid integer value"},   // null: an empty text
        {u"80.5", u"600", "'80.5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A null text stays a null pointer instead of becoming an allocated empty string, so the
        // third case really exercises the null argument.
        QtiUStr w = c.width ? qti_ustr_alloc(c.width, std::char_traits<char16_t>::length(c.width))
                            : nullptr;
        QtiUStr h = c.height
                        ? qti_ustr_alloc(c.height, std::char_traits<char16_t>::length(c.height))
                        : nullptr;
        try {
            cambiarTamanoW(w, h);
            // ADD_FAILURE does not leave the test as FAIL would, so the two strings are still
            // released and the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Both texts must be converted before anything is resized: for "800" and "6x0", a width
        // applied early would leave the form 800 wide instead of 842.
        EXPECT_EQ(form->size(), QSize(842, 520)) << "the window keeps its size";
        EXPECT_EQ(qti_ustr_refcount(w), w ? 1 : 0) << "the reference is released on the way out";
        qti_ustr_release(w);
        qti_ustr_release(h);
    }
}

TEST_F(EntryPointsTest, SizingWithoutALoadDoesNothing) {
    // Before any load and after an unload: no window may be made or touched
    // (the unloaded form's address would be a dangling one).
    const auto sizeAll = [this] {
        cambiarTamano(10, 10);
        cambiarAltura(10);
        QtiUStr ten = qti_ustr_alloc(u"10", 2);
        // One string serves as both width and height, so the entry point handles two arguments
        // that share a single reference count.
        cambiarTamanoW(ten, ten);
        qti_ustr_release(ten);
    };
    // A widget without a name still adds an empty entry, so comparing with an empty list detects
    // any widget at all, named or not.
    const auto windows = [] {
        QStringList names;
        for (QWidget* w : QApplication::allWidgets())
            names << w->objectName();
        return names;
    };
    sizeAll();
    EXPECT_EQ(windows(), QStringList()) << "no window exists";
    EXPECT_TRUE(componentNames().isEmpty());

    ASSERT_NE(loadedForm(), nullptr);
    unload();
    sizeAll();
    EXPECT_EQ(windows(), QStringList()) << "the module's windows went with the unload";
    EXPECT_TRUE(componentNames().isEmpty());
}

// Uses no fixture and loads no window: the identity texts must be available before any load.
TEST(IdentityEntryPoints, CountedAndConstantFormsGiveTheServerIdentity) {
    ASSERT_NE(library(), nullptr) << dlerror();
    struct Case {
        const char* counted;
        const char* constant;
        const char16_t* text;
    };
    const Case cases[] = {
        {"getServerGuidNet", "getServerGuidNetW", u"{CA1AD007-E0C2-40CC-96ED-90868A07D600}"},
        {"getServerNameNet", "getServerNameNetW", u"QNmVoselBD.QNmVosel"},
        {"getServerPublicT", "getServerPublicTW", u"5a0d27c4b91f6e02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        auto counted = entry<getServerTextFn>(c.counted);
        auto constant = entry<getServerTextWFn>(c.constant);
        ASSERT_TRUE(counted && constant);
        const QString expected = QString::fromUtf16(c.text);

        // Twice into the same variable: it holds the text once, the first copy
        // released (the sanitizer build's leak check sees a copy left behind).
        QtiBStr variable = nullptr;
        counted(&variable);
        counted(&variable);
        EXPECT_EQ(fromBStr(variable), expected);
        EXPECT_EQ(qti_bstr_length(variable), std::uint32_t(expected.size()));
        qti_bstr_free(variable);
        // A null variable must simply be tolerated; there is no result to check.
        counted(nullptr);

        const qti_char16* stored = nullptr;
        // The text is both stored through the argument and returned, as one pointer. It belongs to
        // the module, so unlike the counted form nothing is freed here.
        const qti_char16* returned = constant(&stored);
        EXPECT_EQ(stored, returned);
        EXPECT_EQ(QString::fromUtf16(returned), expected);
        EXPECT_EQ(constant(nullptr), returned) << "the same text every time";
    }
    const qti_char16* guid = entry<getServerTextWFn>("getServerGuidNetW")(nullptr);
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38, so the text ends right after the
    // closing brace.
    EXPECT_EQ(std::char_traits<char16_t>::length(guid), 38u);
}
