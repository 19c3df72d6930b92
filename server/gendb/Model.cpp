// The demo company data: every table of the schema, rows computed from the
// options alone. A row's pseudo-random choices come from a hash of what
// identifies it, so they do not depend on which other rows exist.

#include "Logo.h"
#include "Target.h"
#include "rtl/Exceptions.h"

#include <QDate>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

namespace gendb {

namespace {

// Folds v into h and scrambles the bits; the arithmetic wraps at 64 bits by design of unsigned
// integers. The constants and shifts are part of the data's definition: changing one changes the
// names, salaries and amounts generated for the same options.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// Folds the arguments from left to right, so their order matters as well as their values. Callers
// pass what identifies a row, plus a constant or salt that keeps one use apart from another.
template <typename... T> std::uint64_t hashOf(T... values) {
    std::uint64_t h = 0x243f6a8885a308d3ULL;
    ((h = mix(h, std::uint64_t(values))), ...);
    return h;
}

// [0, 1)
double unit(std::uint64_t h) {
    // Keeps the top 53 bits, as many as a double holds exactly. The largest result is (2^53 - 1) /
    // 2^53, still below 1, so a test such as unit(h) < 0.3 holds for about 30 % of the hashes.
    return double(h >> 11) * 0x1.0p-53;
}

// Rounds to two decimals, halves away from zero: 2500 / 24 = 104.1666... becomes 104.17.
double cents(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Writes 19 characters for a four-digit year, which fits the buffer with its final zero.
// Options::validate stops at year 9998, so even the dates of the following year keep four digits.
QByteArray dateText(const QDate& d, int hour = 0, int minute = 0) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", d.year(),
                                d.month(), d.day(), hour, minute);
    return QByteArray(text, n);
}

// A default QDate is invalid and becomes NULL; a contract without a leaving date relies on this.
Value dateValue(const QDate& d, int hour = 0, int minute = 0) {
    return d.isValid() ? Value::of(dateText(d, hour, minute)) : Value::null();
}

// Zero stands for "none" in the callers: a country without a recorded digit count, or a concept
// that a short concept list leaves out.
Value nullableInt(int v) {
    return v ? Value::of(v) : Value::null();
}

struct CountryDef {
    int code;
    const char* name;
    int digits; // 0: not recorded
};

const CountryDef kCountries[] = {
    {51, "PERÚ", 8},
    {57, "COLOMBIA", 10},
    {593, "ECUADOR", 0},
};

// Facts that differ by company. Salaries are listed in the first company's scale and multiplied by
// `scale`, as are the fixed amounts and the salary limits, so a new company needs a scale that
// suits its currency.
struct CompanyDef {
    int code;
    const char* initials;
    const char* name;
    const char* nit;
    int country;
    int kind;     // IND_EMPR
    double scale; // amounts in the company's currency
    // Employee i has the code firstEmployee + i * employeeStep: in the first company, i = 3 gives
    // 41020000 + 3 * 137 = 41020411.
    double firstEmployee;
    double employeeStep;
    unsigned colour;
    // Written to NM_PCESA; 1 matches the group that payrollSettings fills with the lateness
    // concept, 0 matches no group written there.
    int latenessGroup;
    // The fund at index e is stored under code e + 1, because 0 in Contract::pensionFund means the
    // public system.
    std::array<const char*, 4> pensionFunds;
    const char* pensionBranch; // branch 1 of the first fund
    std::array<const char*, 2> healthProviders;
    // Base for the tax numbers of the funds and providers. A value such as 20100000000 exceeds a
    // 32-bit int, while a double holds it exactly.
    double nitBase;
};

// The order is shared with Model::staff_, which is filled by walking this table. The codes 1 and 2
// are also tested in staffOf for the fixed cases.
const CompanyDef kCompanies[] = {
    {1,
     "CNDSAC",
     "Comercial Ñandú S.A.C.",
     "20512345678",
     51,
     6,
     1.0,
     41020000,
     137,
     0xff1f5f8bu,
     1,
     {"AFP INTEGRA", "PRIMA AFP", "PROFUTURO AFP", "AFP HABITAT"},
     "AFP INTEGRA - SUCURSAL AREQUIPA",
     {"RÍMAC EPS", "PACÍFICO EPS"},
     20100000000.0},
    {2,
     "DANSAS",
     "Distribuidora Andina Peña S.A.S.",
     "900123456-7",
     57,
     1,
     850.0,
     1010203000,
     1031,
     0xffb5452au,
     0,
     {"PORVENIR", "PROTECCIÓN", "COLFONDOS", "SKANDIA"},
     "PORVENIR - SUCURSAL MEDELLÍN",
     {"SURA EPS", "SANITAS EPS"},
     800100000.0},
};

struct NamedCode {
    const char* code;
    const char* name;
};

// kPositions repeats these codes as text, as it does those of the next two tables and of the cost
// centres; a code changed here must be changed there too.
const NamedCode kLevels[] = {
    {"01", "DIRECTIVO"}, {"02", "PROFESIONAL"}, {"03", "TÉCNICO"}, {"A1", "OPERATIVO"}};
const NamedCode kRelated[] = {{"DIR", "CARGOS DE DIRECCIÓN Y CONFIANZA"},
                              {"ADM", "PERSONAL ADMINISTRATIVO"},
                              {"COM", "FUERZA DE VENTAS"},
                              {"PLA", "PERSONAL DE PLANTA"}};
const NamedCode kPositionTypes[] = {{"AD", "ADMINISTRATIVO"}, {"OP", "OPERATIVO"}};

struct CostCentreDef {
    int code;
    const char* name;
};
const CostCentreDef kCostCentres[] = {
    {10, "ADMINISTRACIÓN"}, {20, "VENTAS"}, {30, "PRODUCCIÓN"}, {40, "LOGÍSTICA Y ALMACÉN"}};

struct PositionDef {
    const char* code;
    const char* name;
    const char* level;
    const char* related;
    int costCentre;
    const char* type;
    double salary;
    int promotion; // index of the position a move leads to, -1 for none
};

// Rows are addressed by index: from `promotion`, from kAssistant and from the choice of positions
// in staffOf. Inserting or moving a row shifts them all. For example VEN001 at index 5 leads to 4,
// ASI001, while the last two rows lead to each other.
const PositionDef kPositions[] = {
    {"GER001", "GERENTE GENERAL", "01", "DIR", 10, "AD", 12000, -1},
    {"JEF001", "JEFE DE ADMINISTRACIÓN Y FINANZAS", "01", "DIR", 10, "AD", 8500, -1},
    {"CON001", "CONTADOR GENERAL", "02", "ADM", 10, "AD", 6500, 1},
    {"ANA001", "ANALISTA DE RECURSOS HUMANOS", "02", "ADM", 10, "AD", 4200, 2},
    {"ASI001", "ASISTENTE ADMINISTRATIVO", "03", "ADM", 10, "AD", 2600, 3},
    {"VEN001", "EJECUTIVO DE VENTAS", "03", "COM", 20, "AD", 2300, 4},
    {"OPE001", "OPERARIO DE PRODUCCIÓN", "A1", "PLA", 30, "OP", 1500, 7},
    {"ALM001", "ALMACENERO", "A1", "PLA", 40, "OP", 1400, 6},
};
// Index of ASI001 in kPositions, the position of every second contract.
constexpr int kAssistant = 4;

// The hash is reduced by the length of the list, so adding or removing a name gives most employees
// another one.
const char* const kGivenNames[] = {"José Luis", "María Fernanda", "Ángel",  "Sofía",   "Martín",
                                   "Lucía",     "Jesús",          "Inés",   "Raúl",    "Verónica",
                                   "Andrés",    "Mónica",         "Héctor", "Begoña",  "Joaquín",
                                   "Zoé",       "Ramón",          "Íñigo",  "Nicolás", "Rocío"};
const char* const kSurnames[] = {
    "Núñez Peña",    "Gómez Ibáñez",    "Pérez Muñoz",         "Quispe Mamani", "Cáceres Ríos",
    "Ordóñez Vélez", "Suárez León",     "Ñahui Huamán",        "Valdés Olmos",  "Jiménez Sáenz",
    "Chávez Luján",  "Benítez Arévalo", "Rodríguez Castañeda", "Zúñiga Paz"};

// Decides in payrollRun when a concept is paid and how its amount is computed. The concept code is
// only a label there, so codes can change without touching the rules, although they also enter the
// hash.
enum class Role {
    Salary,
    Pension,
    Health,
    Overtime,
    IncomeTax,
    Lateness,
    BonusJuly,
    BonusDecember,
    PublicPension,
    Family,
    Loan,
    Productivity,
    Risk,
    Extra
};

struct ConceptDef {
    int code;
    QByteArray name;
    char type;
    Role role;
};

// In the order in which smaller sizes take them.
std::vector<ConceptDef> concepts(int count) {
    // The order decides what a small data set contains: a count of 3 keeps salary, pension and
    // health, and codeOf then answers 0 for the other roles.
    std::vector<ConceptDef> all = {
        {1, "SUELDO BÁSICO", 'I', Role::Salary},
        {51, "APORTE AL FONDO DE PENSIONES", 'E', Role::Pension},
        {81, "SEGURO SOCIAL DE SALUD", 'A', Role::Health},
        {2, "HORAS EXTRAS", 'I', Role::Overtime},
        {53, "IMPUESTO A LA RENTA", 'E', Role::IncomeTax},
        {54, "DESCUENTO POR TARDANZAS", 'E', Role::Lateness},
        {3, "GRATIFICACIÓN DE JULIO", 'I', Role::BonusJuly},
        {4, "GRATIFICACIÓN DE DICIEMBRE", 'I', Role::BonusDecember},
        {52, "SISTEMA PÚBLICO DE PENSIONES", 'E', Role::PublicPension},
        {5, "ASIGNACIÓN FAMILIAR", 'I', Role::Family},
        {55, "PRÉSTAMO AL PERSONAL", 'E', Role::Loan},
        {6, "BONIFICACIÓN POR PRODUCTIVIDAD", 'I', Role::Productivity},
        {82, "SEGURO COMPLEMENTARIO DE RIESGO", 'A', Role::Risk},
    };
    // Adds concepts with codes from 100 up, taking the types I, E and A in turn. A count of 15
    // adds 100 (I) and 101 (E). At the permitted maximum of 900 the last code is 986, so codes and
    // name numbers keep three digits.
    for (int k = 0; int(all.size()) < count; ++k)
        all.push_back(
            {100 + k,
             QStringLiteral("CONCEPTO ADICIONAL %1").arg(k + 1, 3, 10, QLatin1Char('0')).toUtf8(),
             "IEA"[k % 3], Role::Extra});
    // Cuts the list when fewer than the named concepts are wanted; otherwise the size is already
    // right.
    all.resize(std::size_t(count));
    return all;
}

// The index counts from 0 within the company and drives the fixed rules for position, salary and
// hiring date.
struct Employee {
    int index;
    double code;
    QByteArray given;
    QByteArray surname;
    bool family;
};

struct Contract {
    // Points into Staff::employees. That vector is complete before the first contract is made, and
    // moving a Staff keeps its buffer, so the pointer stays valid. Copying a Staff would leave the
    // copy's contracts pointing at the original.
    const Employee* employee;
    int number; // 1 or 2
    QByteArray nro;
    // Index into kPositions, like promotedTo, where -1 means that no move takes place.
    int position;
    int promotedTo = -1;
    QDate moveDate;
    double base = 0;   // salary from March of the year before
    double raised = 0; // from raiseDate, when there is a raise
    QDate raiseDate;
    QDate hired, signedOn, left;
    char active = 'A';
    int pensionFund = 0;  // 0: the public system
    int previousFund = 0; // a fund the contract was with before, still listed
    int healthProvider = 0;
    bool loan = false;
    int severanceBank = 1;
    std::uint64_t hash = 0;

    // Both ends count. With a leaving date of 15 August, a payroll run dated the 15th is still
    // paid and one dated the 31st is not. The date matters only for state 'I', so an active
    // contract with a planned end is paid as usual.
    bool activeOn(const QDate& d) const {
        return d >= signedOn && (active != 'I' || !left.isValid() || d <= left);
    }
    // The salary in effect; year is the year of the current amounts (the
    // history is the year before it).
    double salaryOn(const QDate& d, int year) const {
        // The raise is tested first because its date lies after the others; testing the base first
        // would hide it.
        if (raised > 0 && d >= raiseDate)
            return raised;
        // A first contract earned 5 % less before March of the history year: a base of 2600 gives
        // 2476.19. A second contract begins in the current year and has no earlier salary.
        if (d >= QDate(year - 1, 3, 1) || number == 2)
            return base;
        return cents(base / 1.05);
    }
    // The new position applies from the day of the move itself.
    int positionOn(const QDate& d) const {
        return promotedTo >= 0 && d >= moveDate ? promotedTo : position;
    }
    // The state at the end of the data, without regard to a date, for the contract table. Amounts
    // use salaryOn and positionOn instead.
    double currentSalary() const { return raised > 0 ? raised : base; }
    int currentPosition() const { return promotedTo >= 0 ? promotedTo : position; }
};

struct Staff {
    std::vector<Employee> employees;
    std::vector<Contract> contracts;
};

// Makes all employees first and then their contracts, in order of employee and contract number.
// The sizes must have passed Options::validate, on which the size arithmetic below depends.
Staff staffOf(const CompanyDef& company, const Options& o) {
    Staff staff;
    staff.employees.reserve(std::size_t(o.employees));
    for (int i = 0; i < o.employees; ++i) {
        // The constant at the end, 11 here and 23 for contracts, keeps the two series of hashes
        // apart.
        const std::uint64_t h = hashOf(company.code, i, 11);
        // Each choice reads the hash from a different bit on, so given name, surname and family
        // are not tied together. Two remainders of five set `family`, about 40 % of the employees.
        Employee e{i, company.firstEmployee + i * company.employeeStep,
                   kGivenNames[h % std::size(kGivenNames)],
                   kSurnames[(h >> 20) % std::size(kSurnames)], (h >> 40) % 5 < 2};
        if (company.code == 1 && i == 3) {
            // Both name columns filled to their 25 characters.
            e.given = "María Auxiliadora Ángeles";
            e.surname = "Fernández de Córdoba Ruiz";
        }
        staff.employees.push_back(std::move(e));
    }
    // Who has a second contract: every fifth employee first, then the others.
    std::vector<int> second;
    // Lists every employee once, by remainder of five. With 18 employees and 21 contracts the
    // first three entries are 4, 9 and 14, and those get a second contract.
    for (int offset : {4, 2, 1, 3, 0})
        for (int i = offset; i < o.employees; i += 5)
            second.push_back(i);
    // Zero asks for three second contracts; the minimum of 8 employees guarantees enough
    // candidates.
    const int contracts = o.contracts ? o.contracts : o.employees + 3;
    // The difference lies between 0 and the number of employees, so this only shortens the list. A
    // negative difference would turn into a huge size.
    second.resize(std::size_t(contracts - o.employees));
    std::set<int> withSecond(second.begin(), second.end());

    const int y = o.year;
    for (const Employee& e : staff.employees) {
        for (int n = 1; n <= (withSecond.count(e.index) ? 2 : 1); ++n) {
            Contract c;
            c.employee = &e;
            c.number = n;
            // Depends on company, employee and contract number but not on the sizes, so asking for
            // more employees leaves the hashes of the existing ones unchanged.
            c.hash = hashOf(company.code, e.index, n, 23);
            // Index 4 with contract 2 gives CT000004-2. The highest permitted index, 999999, still
            // fits the six digits.
            c.nro = QStringLiteral("CT%1-%2").arg(e.index, 6, 10, QLatin1Char('0')).arg(n).toUtf8();
            if (company.code == 1 && e.index == 5 && n == 1)
                c.nro = "D'ONOFRIO-05"; // a contract number holding a quote
            const int i = e.index;
            // The first four employees take positions 0 to 3, one each. The rest repeat a cycle of
            // seven: index 7 takes entry 3, position 6, and index 11 starts again at position 4.
            c.position = n == 2  ? kAssistant
                         : i < 4 ? i
                                 : std::array{4, 5, 5, 6, 6, 6, 7}[std::size_t((i - 4) % 7)];
            // A second contract pays 40 % of the assistant's salary; a first one adds 0 to 12 % by
            // index. Employee 7 of the first company gets 1500 * 1.06 = 1590.
            const double factor = n == 2 ? 0.4 : 1.0 + (i % 5) * 0.03;
            c.base = cents(kPositions[c.position].salary * factor * company.scale);
            // About a third of the contracts get 5 % more from March of the current year.
            if (c.hash % 3 == 0) {
                c.raised = cents(c.base * 1.05);
                c.raiseDate = QDate(y, 3, 1);
            }
            // A remainder of 1 by six is also a remainder of 1 by three, so a contract that moves
            // never has the raise above. Each kind of change can thus be followed on its own.
            if (n == 1 && kPositions[c.position].promotion >= 0 && c.hash % 6 == 1) {
                c.promotedTo = kPositions[c.position].promotion;
                c.moveDate = QDate(y, 6, 1);
            }
            // First contracts start no later than the year before the history, so they cover it
            // from January. Index 7 in 2024 gives 2015 and month 1 + 35 % 12 = 12.
            c.hired = QDate(y - 2 - i % 8, 1 + (i * 5) % 12, 1);
            // A second contract is signed in April of the current year but keeps the employee's
            // original hiring date, so the two dates differ on it.
            c.signedOn = n == 2 ? QDate(y, 4, 1) : c.hired;
            if (company.code == 1 && i == 7 && n == 1) {
                c.active = 'I'; // left in the middle of the year
                c.left = QDate(y, 8, 15);
            }
            // Covers a leaving date on a contract that still counts as active, which activeOn must
            // not take as an end.
            if (company.code == 2 && i == 2 && n == 1)
                c.left = QDate(y + 1, 3, 31); // active, with a planned end
            // One contract in six is left in the public system. The others take fund 1 to 4 from
            // higher bits of the hash, since the low ones have already decided whether there is a
            // fund.
            c.pensionFund = c.hash % 6 != 0 ? int(1 + (c.hash >> 8) % 4) : 0;
            if (company.code == 1 && n == 1) {
                // Fixed facts of the first company that the tests rely on.
                if (i == 0) {
                    // Gives the contract two rows of type AFP in NM_CUENT, the current fund first
                    // and the former one after it.
                    c.pensionFund = 3; // moved from fund 1 to fund 3
                    c.previousFund = 1;
                } else if (i == 5) {
                    c.pensionFund = 2;
                } else if (i == 6) {
                    c.pensionFund = 0;
                }
            }
            c.healthProvider = c.hash % 4 == 0 ? int(1 + (c.hash >> 12) % 2) : 0;
            // About one contract in five has a loan. Taking other bits than the neighbouring lines
            // keeps it apart from the fund, the provider and the bank.
            c.loan = (c.hash >> 16) % 5 == 3;
            c.severanceBank = int(1 + (c.hash >> 24) % 2);
            staff.contracts.push_back(std::move(c));
        }
    }
    return staff;
}

// Passes rows to the target and counts them per table. A table is written as begin, its rows, end,
// and one must end before the next begins, because the count goes to the table begun last.
class Writer {
public:
    Writer(Target& target, Counts& counts)
        : target_(target)
        , counts_(counts) {}

    void begin(const char* table, const QStringList& columns) {
        table_ = QString::fromLatin1(table);
        target_.beginTable(table_, columns);
        // Enters the table even when no row follows, so an amount table that was not asked for is
        // reported with 0 rows.
        counts_[table_] = 0;
    }
    void row(std::vector<Value> values) {
        target_.addRow(values);
        ++counts_[table_];
    }
    // Leaves the caller's vector intact, so its memory can serve for the next row; payrollRun uses
    // this for the largest tables.
    void rowReusing(const std::vector<Value>& values) {
        target_.addRow(values);
        ++counts_[table_];
    }
    void end() { target_.endTable(); }

private:
    Target& target_;
    Counts& counts_;
    QString table_;
};

// Column lists are written as adjacent string literals, so each piece but the last must end in a
// space, or two names would join into one.
QStringList columnList(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Holds the staff of all companies in memory and writes the tables one after another from it. The
// tables agree with each other because they read the same contracts and the same rules by date.
class Model {
public:
    // The options are kept by reference and must outlive the model. The staff is complete before
    // run starts and is not changed afterwards.
    Model(Target& target, const Options& options)
        : w_(target, counts_)
        , o_(options)
        , concepts_(concepts(options.concepts)) {
        for (const CompanyDef& c : kCompanies)
            staff_.push_back(staffOf(c, options));
    }

    // Each model is meant for one pass: the counts are returned at the end, and the fixed order of
    // tables and rows is part of the repeatable result.
    Counts run() {
        countries();
        companies();
        organisation();
        people();
        entities();
        payrollSettings();
        provisions();
        for (const char* source : {"preno", "acumu", "hacum"}) {
            const bool wanted =
                o_.sources.contains(QString::fromLatin1(source), Qt::CaseInsensitive);
            // The history table holds the year before the options' year; the other two hold that
            // year itself.
            const bool history = source[0] == 'h';
            // Turns "preno" into NM_PRENO. The first two letters of the source become the salt, so
            // the same contract and month get different random amounts in each table.
            amounts((QByteArray("NM_") + QByteArray(source).toUpper()).constData(),
                    history ? o_.year - 1 : o_.year, hashOf(source[0], source[1]), wanted);
        }
        return counts_;
    }

private:
    void countries() {
        w_.begin("GN_PAPAI", columnList("COD_INTE NOM_PAIS IDE_NDIG"));
        for (const CountryDef& c : kCountries)
            w_.row({Value::of(c.code), Value::of(c.name), nullableInt(c.digits)});
        w_.end();
    }

    void companies() {
        w_.begin("GN_EMPRE", columnList("COD_EMPR INI_EMPR NOM_EMPR NIT_EMPR PAI_EMPR IND_EMPR "
                                        "BMP_REPO"));
        for (const CompanyDef& c : kCompanies)
            w_.row({Value::of(c.code), Value::of(c.initials), Value::of(c.name), Value::of(c.nit),
                    Value::of(c.country), Value::of(c.kind),
                    Value::blob(companyLogo(c.colour, c.code))});
        w_.end();
    }

    void organisation() {
        w_.begin("GN_CCOST", columnList("COD_EMPR COD_CCOS NOM_CCOS"));
        for (const CompanyDef& c : kCompanies)
            for (const CostCentreDef& cc : kCostCentres)
                w_.row({Value::of(c.code), Value::of(cc.code), Value::of(cc.name)});
        w_.end();
        namedTable("AC_NIVEL", "COD_EMPR COD_NIVE NOM_NIVE", kLevels);
        namedTable("NM_CAREL", "COD_EMPR COD_CARE NOM_CARE", kRelated);
        namedTable("AC_TIPCA", "COD_EMPR TIP_CARG NOM_TIPC", kPositionTypes);
        w_.begin("BI_CARGO", columnList("COD_EMPR COD_CARG NOM_CARG COD_NIVE"));
        for (const CompanyDef& c : kCompanies)
            for (const PositionDef& p : kPositions)
                w_.row(
                    {Value::of(c.code), Value::of(p.code), Value::of(p.name), Value::of(p.level)});
        w_.end();
    }

    // Serves the tables made of company, code and name. The row count comes from the array type,
    // so the argument must be the array itself and not a pointer.
    template <std::size_t N>
    void namedTable(const char* table, const char* columns, const NamedCode (&rows)[N]) {
        w_.begin(table, columnList(columns));
        for (const CompanyDef& c : kCompanies)
            for (const NamedCode& r : rows)
                w_.row({Value::of(c.code), Value::of(r.code), Value::of(r.name)});
        w_.end();
    }

    void people() {
        w_.begin("BI_EMPLE", columnList("COD_EMPR COD_EMPL NOM_EMPL APE_EMPL"));
        forEachCompany([&](const CompanyDef& c, const Staff& s) {
            for (const Employee& e : s.employees)
                w_.row({Value::of(c.code), Value::of(e.code), Value::of(e.given),
                        Value::of(e.surname)});
        });
        w_.end();

        // Shows each contract as it stands at the end: position, cost centre and salary after any
        // move or raise. The changes themselves are in the two tables that follow.
        w_.begin("NM_CONTR", columnList("COD_EMPR COD_EMPL NRO_CONT COD_CARG COD_CCOS COD_CARE "
                                        "SUE_BASI FEC_SUEL IND_ACTI FEC_CONT FEC_INGR FEC_DEJA"));
        forEachContract([&](const CompanyDef& c, const Contract& k) {
            const PositionDef& p = kPositions[k.currentPosition()];
            // The date from which the salary shown applies: the raise if there is one, the signing
            // of a second contract, otherwise March of the history year.
            const QDate salaryDate = k.raised > 0    ? k.raiseDate
                                     : k.number == 2 ? k.signedOn
                                                     : QDate(o_.year - 1, 3, 1);
            w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                    Value::of(p.code), Value::of(p.costCentre), Value::of(p.related),
                    Value::of(k.currentSalary()), dateValue(salaryDate),
                    Value::of(QByteArray(1, k.active)), dateValue(k.signedOn), dateValue(k.hired),
                    dateValue(k.left)});
        });
        w_.end();

        w_.begin("NM_HSUEL", columnList("COD_EMPR COD_EMPL NRO_CONT FEC_NOVE SUE_BASI"));
        // The dates and values repeat the steps of salaryOn, so the history agrees with the
        // amounts paid. A first contract with a base of 2600 and a raise gives 2476.19 on signing,
        // 2600 in March of the history year and 2730 a year later.
        forEachContract([&](const CompanyDef& c, const Contract& k) {
            auto change = [&](const QDate& d, double salary) {
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        dateValue(d), Value::of(salary)});
            };
            if (k.number == 1) {
                change(k.signedOn, k.salaryOn(k.signedOn, o_.year));
                change(QDate(o_.year - 1, 3, 1), k.base);
            } else {
                change(k.signedOn, k.base);
            }
            if (k.raised > 0)
                change(k.raiseDate, k.raised);
        });
        w_.end();

        w_.begin("NM_HICAR", columnList("COD_EMPR COD_EMPL NRO_CONT FEC_MOVI COD_CARG"));
        // One row for the position at signing and a second one for the move, when there is one.
        forEachContract([&](const CompanyDef& c, const Contract& k) {
            w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                    dateValue(k.signedOn), Value::of(kPositions[k.position].code)});
            if (k.promotedTo >= 0)
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        dateValue(k.moveDate), Value::of(kPositions[k.promotedTo].code)});
        });
        w_.end();

        w_.begin("AC_PLANT", columnList("COD_EMPR COD_EMPL COD_CARG TIP_CARG"));
        forEachCompany([&](const CompanyDef& c, const Staff& s) {
            // Employee 4 is an assistant on both contracts when there is a second, which would
            // give the same employee and position twice; the set lets the pair through once.
            std::set<std::pair<double, int>> done;
            for (const Contract& k : s.contracts)
                for (int p : {k.position, k.promotedTo})
                    if (p >= 0 && done.insert({k.employee->code, p}).second)
                        w_.row({Value::of(c.code), Value::of(k.employee->code),
                                Value::of(kPositions[p].code), Value::of(kPositions[p].type)});
        });
        w_.end();
    }

    void entities() {
        w_.begin("NM_ENTID", columnList("COD_EMPR TIP_ENTI COD_ENTI COD_SUCU NIT_ENTI NOM_ENTI"));
        for (const CompanyDef& c : kCompanies) {
            for (int e = 0; e < 4; ++e) {
                // Tax numbers rise by 1111 per fund: the first company's first fund has
                // 20100000000 + 1111 = 20100001111.
                w_.row({Value::of(c.code), Value::of("AFP"), Value::of(e + 1), Value::of(0),
                        Value::of(c.nitBase + (e + 1) * 1111),
                        Value::of(c.pensionFunds[std::size_t(e)])});
                // The branch is the first fund again, with the same code and tax number; only the
                // branch number and the name differ. A reader joining on the code alone would find
                // two rows.
                if (e == 0)
                    w_.row({Value::of(c.code), Value::of("AFP"), Value::of(1), Value::of(1),
                            Value::of(c.nitBase + 1111), Value::of(c.pensionBranch)});
            }
            for (int e = 0; e < 2; ++e)
                w_.row({Value::of(c.code), Value::of("EPS"), Value::of(e + 1), Value::of(0),
                        Value::of(c.nitBase + 50000 + e),
                        Value::of(c.healthProviders[std::size_t(e)])});
        }
        w_.end();

        w_.begin("NM_CUENT", columnList("COD_EMPR COD_EMPL NRO_CONT TIP_ENTI COD_ENTI"));
        // A contract in the public system without a health provider gets no row here.
        forEachContract([&](const CompanyDef& c, const Contract& k) {
            if (k.pensionFund)
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        Value::of("AFP"), Value::of(k.pensionFund)});
            if (k.previousFund)
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        Value::of("AFP"), Value::of(k.previousFund)});
            if (k.healthProvider)
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        Value::of("EPS"), Value::of(k.healthProvider)});
        });
        w_.end();
    }

    // Returns the first concept with the role, or 0 when the chosen count leaves it out. Callers
    // turn the 0 into NULL or skip the row, so 0 must never become a real concept code.
    int codeOf(Role role) const {
        for (const ConceptDef& k : concepts_)
            if (k.role == role)
                return k.code;
        return 0;
    }

    void payrollSettings() {
        w_.begin("NM_CONCE", columnList("COD_EMPR COD_CONC NOM_CONC TIP_CONC"));
        for (const CompanyDef& c : kCompanies)
            for (const ConceptDef& k : concepts_)
                w_.row({Value::of(c.code), Value::of(k.code), Value::of(k.name),
                        Value::of(QByteArray(1, k.type))});
        w_.end();

        QStringList columns = columnList(
            "COD_EMPR COD_PENS COD_VOLU COD_SALU COD_FONS COD_RETE COD_VACT COD_VACD COD_VACR "
            "COD_PRI1 COD_PRI2 COD_CESA COD_CESD COD_INTC COD_INDE COD_SUEL COD_CON1 COD_CON2 "
            "COD_CON3 COD_INTE COD_TRAN COD_ALIM COD_CSCG COD_RTPL COD_RTFI COD_RTRE COD_FORE "
            "COD_PERE COD_SARE ACT_USUA ACT_HORA ACT_ESTA");
        w_.begin("NM_PARCO", columns);
        for (const CompanyDef& c : kCompanies) {
            // Starts with a default Value per column; the columns without a rule below keep it.
            std::vector<Value> row(std::size_t(columns.size()));
            // Places a value by column name, so the order of the calls does not matter. The name
            // must be in the list, since indexOf answers -1 for an unknown one.
            auto set = [&](const char* column, Value v) {
                row[std::size_t(columns.indexOf(QString::fromLatin1(column)))] = std::move(v);
            };
            set("COD_EMPR", Value::of(c.code));
            set("COD_PENS", nullableInt(codeOf(Role::Pension)));
            set("COD_SALU", nullableInt(codeOf(Role::Health)));
            set("COD_RETE", nullableInt(codeOf(Role::IncomeTax)));
            set("COD_PRI1", nullableInt(codeOf(Role::BonusJuly)));
            set("COD_PRI2", nullableInt(codeOf(Role::BonusDecember)));
            set("COD_SUEL", nullableInt(codeOf(Role::Salary)));
            set("ACT_USUA", Value::of("ADMIN"));
            set("ACT_HORA", dateValue(QDate(o_.year - 1, 12, 15), 10, 30));
            set("ACT_ESTA", Value::of("A"));
            w_.row(std::move(row));
        }
        w_.end();

        w_.begin("NM_PCESA", columnList("COD_EMPR PRO_TARD"));
        for (const CompanyDef& c : kCompanies)
            w_.row({Value::of(c.code), Value::of(c.latenessGroup)});
        w_.end();

        // Group 1 holds the lateness concept in both companies; only the first
        // names it as its lateness group. Group 2 is another group.
        w_.begin("NM_PROTO", columnList("COD_EMPR COD_PROT COD_CONC"));
        for (const CompanyDef& c : kCompanies) {
            // A concept list too short to hold the concept gives no row, so the group never refers
            // to a missing code.
            if (const int lateness = codeOf(Role::Lateness))
                w_.row({Value::of(c.code), Value::of(1), Value::of(lateness)});
            if (const int overtime = codeOf(Role::Overtime))
                w_.row({Value::of(c.code), Value::of(2), Value::of(overtime)});
        }
        w_.end();
    }

    void provisions() {
        w_.begin("NM_BEPRO", columnList("COD_EMPR COD_PROV NOM_PROV IND_PROV"));
        // The first field goes to IND_PROV, not to a code column. The provider's code is its place
        // plus 1, and the calls to `provision` below use those numbers: 1 and 2 through
        // severanceBank, then 3 and 4.
        static const NamedCode providers[] = {{"A", "BANCO DE CRÉDITO - CTS"},
                                              {"A", "INTERBANK - CTS"},
                                              {"A", "PROVISIÓN DE VACACIONES"},
                                              {"I", "BANCO EN LIQUIDACIÓN"}};
        for (const CompanyDef& c : kCompanies)
            for (int p = 0; p < 4; ++p)
                w_.row({Value::of(c.code), Value::of(p + 1), Value::of(providers[p].name),
                        Value::of(providers[p].code)});
        w_.end();

        w_.begin("NM_PROPA",
                 columnList("COD_EMPR COD_EMPL NRO_CONT COD_PROV FEC_LIQU VAL_LIQU IND_PROV"));
        forEachContract([&](const CompanyDef& c, const Contract& k) {
            auto provision = [&](int provider, const QDate& d, double value, const char* state) {
                w_.row({Value::of(c.code), Value::of(k.employee->code), Value::of(k.nro),
                        Value::of(provider), dateValue(d), Value::of(cents(value)),
                        Value::of(state)});
            };
            for (int m = 1; m <= o_.months; ++m) {
                // The month's last day decides everything: a contract that ended on 15 August gets
                // no provision for August, although it was paid until then.
                const QDate last(o_.year, m, QDate(o_.year, m, 1).daysInMonth());
                if (!k.activeOn(last))
                    continue;
                const double salary = k.salaryOn(last, o_.year);
                // With a salary of 2400 this gives 199.92 for the bank, and provider 3 gets 200.00
                // below, plus 100.00 on 15 December.
                provision(k.severanceBank, last, salary * 0.0833, "A");
                if (m == 12) // two liquidations in one month
                    provision(3, QDate(o_.year, 12, 15), salary / 24, "A");
                provision(3, last, salary / 12, "A");
                // One contract in seven gets a row in state I, at the one provider that is in that
                // state too.
                if (m == 1 && k.hash % 7 == 0)
                    provision(4, last, salary * 0.01, "I");
            }
        });
        w_.end();
    }

    void amounts(const char* table, int year, std::uint64_t salt, bool wanted) {
        // payrollRun fills the values by position, so a column added, removed or moved here needs
        // the same change in its list of push_back calls.
        const QStringList columns = columnList(
            "COD_EMPR RMT_NOMI COD_EMPL NRO_CONT TIP_SALA COD_TNOM COD_CENP COD_CONC SEC_CONC "
            "COD_ACUM NUM_CUOT TIP_NOMI PER_ACUM MES_ACUM NUM_DIAS FEC_ACUM FEC_INIC FEC_FINA "
            "CAN_ACUM VAL_ACUM VAL_TOTA NUM_DIAR VAL_REAL COD_ARBO IDE_ARBO COD_CCOS COD_NIV1 "
            "COD_NIV2 COD_NIV3 COD_NIV4 COD_NIV5 COD_NIV6 COD_NIV7 RMT_NIVE OBS_ERVA ACT_USUA "
            "ACT_HORA ACT_ESTA COD_CARG IND_PRO8");
        w_.begin(table, columns);
        // Without the source the table is still begun and ended, which leaves it empty and counted
        // as 0.
        if (wanted) {
            // One buffer serves the whole table, which saves an allocation per row when there are
            // millions of them.
            std::vector<Value> row;
            row.reserve(std::size_t(columns.size()));
            forEachContract([&](const CompanyDef& c, const Contract& k) {
                for (int m = 1; m <= o_.months; ++m)
                    for (int run = 1; run <= o_.datesPerMonth; ++run)
                        payrollRun(c, k, year, m, run, salt, row);
            });
        }
        w_.end();
    }

    // The concepts of one contract in one payroll run.
    void payrollRun(const CompanyDef& c, const Contract& k, int year, int month, int run,
                    std::uint64_t salt, std::vector<Value>& row) {
        const int runs = o_.datesPerMonth;
        const int days = QDate(year, month, 1).daysInMonth();
        // Integer division spreads the runs over the month: 31 days in two runs end on days 15 and
        // 31, 30 days in four on 7, 15, 22 and 30. The last run ends on the month's last day in
        // every case.
        auto dayOf = [&](int r) {
            return r * days / runs;
        };
        const QDate date(year, month, dayOf(run));
        // The closing day decides for the whole run: there is no part payment for a contract that
        // starts or ends within it.
        if (!k.activeOn(date))
            return;
        // The day after the previous run's end. For run 1, dayOf(0) is 0, which gives the first of
        // the month.
        const QDate from(year, month, dayOf(run - 1) + 1);
        const bool lastRun = run == runs;
        // Takes the options' year and not the year of the table, because salaryOn counts the
        // history from the current year. For the history table the two differ by one.
        const double salary = k.salaryOn(date, o_.year);
        const double share = salary / runs;
        const int position = k.positionOn(date);
        const PositionDef& p = kPositions[position];
        // Both ends count: the 16th to the 31st are 16 days.
        const double periodDays = from.daysTo(date) + 1;

        for (const ConceptDef& item : concepts_) {
            // The concept code is part of the hash, so adding concepts does not change the amounts
            // of those already present.
            const std::uint64_t h = hashOf(salt, c.code, k.hash, month, run, item.code);
            double quantity = 0;
            double value = 0;
            // In this switch `continue` goes to the next concept and writes no row, while `break`
            // goes on to the row below. A new role must set the value or leave with `continue`;
            // otherwise it writes a row of zero.
            switch (item.role) {
            case Role::Salary:
                quantity = 30.0 / runs;
                value = share;
                break;
            case Role::Overtime:
                // Paid in about three runs of ten.
                if (unit(h) >= 0.3)
                    continue;
                quantity = double(1 + (h >> 32) % 12);
                // Eight units on a salary of 2400 give 8 * 2400 / 240 * 1.25 = 100.00.
                value = quantity * salary / 240 * 1.25;
                break;
            case Role::BonusJuly:
            case Role::BonusDecember:
                // A whole salary on the last run of month 7 or 12, whichever goes with the role;
                // with fewer months in the options the later one simply does not occur.
                if (!lastRun || month != (item.role == Role::BonusJuly ? 7 : 12))
                    continue;
                quantity = 180;
                value = salary;
                break;
            case Role::Family:
                // Limited to the first contract, so an employee with two is not paid the allowance
                // twice.
                if (!lastRun || !k.employee->family || k.number != 1)
                    continue;
                quantity = 1;
                value = 102.5 * c.scale;
                break;
            case Role::Productivity:
                if (!lastRun || unit(h) >= 0.15)
                    continue;
                value = salary * (0.05 + 0.1 * unit(h >> 7));
                break;
            case Role::Pension:
                // Complements the next case: a contract pays 10 % to a fund or 13 % to the public
                // system, never both.
                if (!k.pensionFund)
                    continue;
                value = share * 0.10;
                break;
            case Role::PublicPension:
                if (k.pensionFund)
                    continue;
                value = share * 0.13;
                break;
            case Role::IncomeTax:
                // The limit follows the company's scale: 5000 in the first company and 5000 * 850
                // = 4250000 in the second. The tax is taken once a month on the full salary, so it
                // waits for the last run.
                if (!lastRun || salary < 5000 * c.scale)
                    continue;
                value = salary * 0.08;
                break;
            case Role::Lateness:
                if (unit(h) >= 0.25)
                    continue;
                // Gives 5 to 60. A quantity of 30 on a salary of 2400 is 30 * 2400 / 14400 = 5.00.
                quantity = double(5 + (h >> 32) % 56);
                value = quantity * salary / (30 * 8 * 60);
                break;
            case Role::Loan:
                // Six instalments, February to July. The instalment number written below is month
                // - 1, so it runs from 1 to 6 and depends on these limits.
                if (!lastRun || !k.loan || month < 2 || month > 7)
                    continue;
                value = 300 * c.scale;
                break;
            case Role::Health:
                if (!lastRun)
                    continue;
                value = salary * 0.09;
                break;
            case Role::Risk:
                // The string_view compares the letters; comparing the two pointers directly would
                // not be reliable.
                if (!lastRun || std::string_view(p.type) != "OP")
                    continue;
                value = salary * 0.0153;
                break;
            case Role::Extra:
                quantity = cents(10 * unit(h >> 5));
                // From 10 up to 500 in the company's scale, with no condition, so such a concept
                // appears in every run the contract is active in.
                value = (10 + 490 * unit(h)) * c.scale;
                break;
            }
            // Rounded once, before the value goes into its three columns, so they agree to the
            // cent.
            value = cents(value);
            // Position 4 in cost centre 10 gives 1004. The same number fills the third level and
            // RMT_NIVE, which must point to the same place.
            const int level3 = p.costCentre * 100 + position;
            const bool bonus = item.role == Role::BonusJuly || item.role == Role::BonusDecember;
            // Empties the buffer but keeps its memory. From here on the order is that of the
            // column list in `amounts`.
            row.clear();
            row.push_back(Value::of(c.code));
            // Numbers the runs within the year: March, first of two runs, 2024 gives 202400 + 2 *
            // 2 + 1 = 202405. Four runs in twelve months reach 48, so the number never spills into
            // the year.
            row.push_back(Value::of(year * 100 + (month - 1) * runs + run));
            row.push_back(Value::of(k.employee->code));
            row.push_back(Value::of(k.nro));
            // Above 10000 in the company's scale the letter is I: a salary of 12000 in the first
            // company gets it, one of 8500 gets B.
            row.push_back(Value::of(salary > 10000 * c.scale ? "I" : "B"));
            row.push_back(Value::of(k.number));
            row.push_back(Value::of(1 + k.employee->index % 2));
            row.push_back(Value::of(item.code));
            row.push_back(Value::of(1));
            row.push_back(Value::of(item.code));
            row.push_back(Value::of(item.role == Role::Loan ? month - 1 : 0));
            row.push_back(Value::of(bonus ? "G" : "N"));
            row.push_back(Value::of(run));
            row.push_back(Value::of(month));
            row.push_back(Value::of(periodDays));
            row.push_back(dateValue(date));
            row.push_back(dateValue(from));
            row.push_back(dateValue(date));
            row.push_back(Value::of(quantity));
            row.push_back(Value::of(value));
            row.push_back(Value::of(value));
            row.push_back(Value::of(periodDays));
            row.push_back(Value::of(value));
            row.push_back(Value::of(1));
            row.push_back(Value::of("01"));
            row.push_back(Value::of(p.costCentre));
            row.push_back(Value::of(c.code));
            row.push_back(Value::of(p.costCentre));
            row.push_back(Value::of(level3));
            // Levels below the third are not used and hold 0, not NULL.
            for (int level = 4; level <= 7; ++level)
                row.push_back(Value::of(0));
            row.push_back(Value::of(level3));
            // The remark appears on the salary row alone, and only in the month in which the raise
            // begins; with two runs in that month both carry it.
            row.push_back(item.role == Role::Salary && k.raised > 0 && date >= k.raiseDate &&
                                  date.month() == k.raiseDate.month() &&
                                  date.year() == k.raiseDate.year()
                              ? Value::of("INCREMENTO SALARIAL")
                              : Value::null());
            row.push_back(Value::of("NOMINA"));
            row.push_back(dateValue(date, 18, 45));
            row.push_back(Value::of("A"));
            row.push_back(Value::of(p.code));
            row.push_back(Value::of("N"));
            w_.rowReusing(row);
        }
    }

    // Pairs the two lists by index, which holds because the constructor filled staff_ in the order
    // of kCompanies.
    template <typename F> void forEachCompany(F f) {
        for (std::size_t i = 0; i < std::size(kCompanies); ++i)
            f(kCompanies[i], staff_[i]);
    }
    // Goes company by company, then in the order staffOf made the contracts, so contract tables
    // list their rows in the same sequence.
    template <typename F> void forEachContract(F f) {
        forEachCompany([&](const CompanyDef& c, const Staff& s) {
            for (const Contract& k : s.contracts)
                f(c, k);
        });
    }

    // Must be declared before w_, which receives a reference to it during construction; members
    // are built in the order of declaration.
    Counts counts_;
    Writer w_;
    const Options& o_;
    std::vector<ConceptDef> concepts_;
    std::vector<Staff> staff_;
};

} // namespace

// Checks one option after another and throws at the first that fails, so the message names a
// single problem.
void Options::validate() const {
    auto refuse = [](const QString& what) {
        throw rtl::Exception(QStringLiteral("Opción no válida: %1").arg(what));
    };
    // The data reaches into the neighbouring years: the history lies one year back, and one
    // contract ends in March of the year after.
    if (year < 1902 || year > 9998)
        refuse(QStringLiteral("el año debe estar entre 1902 y 9998"));
    if (employees < 8 || employees > 1000000)
        refuse(QStringLiteral("los empleados por empresa deben estar entre 8 y 1000000"));
    // Zero is exempt because it stands for the default. The upper limit exists because staffOf
    // gives an employee no more than two contracts.
    if (contracts != 0 && (contracts < employees || contracts > 2 * employees))
        refuse(QStringLiteral("los contratos por empresa deben estar entre el número de empleados "
                              "y el doble"));
    if (concepts < 1 || concepts > 900)
        refuse(QStringLiteral("los conceptos deben estar entre 1 y 900"));
    if (months < 1 || months > 12)
        refuse(QStringLiteral("los meses deben estar entre 1 y 12"));
    if (datesPerMonth < 1 || datesPerMonth > 4)
        refuse(QStringLiteral("las fechas de nómina por mes deben estar entre 1 y 4"));
    // compare answers 0 for equal texts, so the condition holds only when a name matches none of
    // the three. Letter case is ignored, as in Model::run, and an empty list is accepted: it
    // leaves the amount tables empty.
    for (const QString& s : sources)
        if (s.compare(u"preno", Qt::CaseInsensitive) && s.compare(u"acumu", Qt::CaseInsensitive) &&
            s.compare(u"hacum", Qt::CaseInsensitive))
            refuse(QStringLiteral("origen desconocido \"%1\" (se admiten preno, acumu y hacum)")
                       .arg(s));
}

// Validation comes first, so bad options are refused before the target is touched and before
// staffOf relies on the ranges. The schema has to exist before the model writes its first row.
Counts generate(Target& target, const Options& options) {
    options.validate();
    target.createSchema(schemaSql());
    return Model(target, options).run();
}

} // namespace gendb
