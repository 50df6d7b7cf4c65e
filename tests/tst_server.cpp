// The team database on a real, throw-away PostgreSQL cluster (CTest runs this program
// under pg_virtualenv, which sets PGHOST, PGPORT, PGUSER and PGPASSWORD): server init,
// push, pull and check of the command line, and the rows and bonds they carry; the
// program's views and computations on a team database, two users editing one record,
// and the roles' refusals.
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "EDatabaseError.h"
#include "ServerConnection.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program's data module open on a team database, as the desktop program opens it.
struct ServerData {
    DataModule dm;
    DatabaseStartup startup;
    QString failure;
    ServerData(const TempData& data, const QString& uri) : dm(data.configPath), startup(dm)
    {
        dm.TarvaneDatabase.setServerName(uri);
        dm.DataSetCode = 1;  // the example mine's data set
        failure = startup.ActivateDatabase();
    }
};

// A login role of the cluster in one of the program's roles (roles are the cluster's: made once).
void loginRole(const QString& name, const QString& group)
{
    ServerConnection admin(QStringLiteral("postgresql:///postgres"));
    admin.execScript(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                                    "CREATE ROLE %1 LOGIN PASSWORD 'secret'; END IF; END $$")
                         .arg(name));
    admin.execScript(QStringLiteral("GRANT %1 TO %2").arg(group, name));
}

QString asUser(const QString& uri, const QString& user)
{
    return uri + QStringLiteral("?user=%1&password=secret").arg(user);
}

}  // namespace

class TestServer : public QObject {
    Q_OBJECT
    struct Run {
        int status;
        QString out, err;
    };
    Run cli(const TempData& data, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVANE_ENGINE_CFG"), data.configPath);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARVANE_CLI), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // A new, empty database of the cluster; its URI.
    QString newDatabase()
    {
        static int n = 0;
        const QString name = QStringLiteral("tarvane_test_%1").arg(++n);
        ServerConnection admin(QStringLiteral("postgresql:///postgres"));
        admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.execScript(QStringLiteral("CREATE DATABASE %1").arg(name));
        return QStringLiteral("postgresql:///") + name;
    }
    // A generated mine of so many projects, worksheets and machines added to the data file.
    void generate(const TempData& data, int projects, int sheets, int equipment, int seed)
    {
        QCOMPARE(cli(data, {QStringLiteral("generate"), QStringLiteral("--projects"), QString::number(projects),
                            QStringLiteral("--sheets"), QString::number(sheets), QStringLiteral("--equipment"),
                            QString::number(equipment), QStringLiteral("--seed"), QString::number(seed)})
                     .status,
                 0);
    }
    static qint64 count(ServerConnection& s, const QString& table)
    {
        return s.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).text(0, 0).toLongLong();
    }

private Q_SLOTS:
    void initMakesTablesRolesAndShippedRows();
    void pushThenPullKeepsEveryBond();
    void moveRefusals_data();
    void moveRefusals();
    void serverThatIsNotThere();
    void serviceName();
    void serverStoppedMidPush();
    void commandsOnServerAsOnDataFile();
    void secondEditRefused();
    void editOfDeletedRecordRefused();
    void rolesRefuseWrites_data();
    void rolesRefuseWrites();
    void reviewerDeleteRefusedByCommandLine();
    void eightClientsLoseNoUpdate();
    void lostConnectionKeepsTheEdit();
    void serverStoppedMidWork_data();
    void serverStoppedMidWork();

private:
    // A server database holding the rows of the data file; its URI.
    QString pushed(const TempData& data)
    {
        const QString uri = newDatabase();
        const Run push = cli(data, {QStringLiteral("server"), QStringLiteral("push"), QStringLiteral("--data"), data.dataDir, uri});
        if (push.status != 0)
            qWarning("%s", qPrintable(push.err));
        return uri;
    }
};

// A new server database gets the tables, the three roles and the rows of a new data
// directory; a second init is refused; check reads every table.
void TestServer::initMakesTablesRolesAndShippedRows()
{
    TempData data;  // the same shipped rows, made by init for comparison
    const QString uri = newDatabase();
    const Run init = cli(data, {QStringLiteral("server"), QStringLiteral("init"), uri});
    QCOMPARE(init.status, 0);
    ServerConnection server(uri);
    for (const QString& table : {QStringLiteral("MINE.DB"), QStringLiteral("Equipment.DB"), QStringLiteral("HCOST.DB"),
                                 QStringLiteral("LaborCost.db"), QStringLiteral("GRAPH2.DB"), QStringLiteral("EQUIP.DB")}) {
        QCOMPARE(count(server, table), data.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)));
        QVERIFY(init.out.contains(QStringLiteral("  %1: %2 rows\n").arg(table).arg(count(server, table))));
    }
    QCOMPARE(server.exec(QStringLiteral("SELECT \"HourlyCost\"::text FROM \"HCOST.DB\" WHERE \"Model\" = 'D8'")).text(0, 0),
             QStringLiteral("195.0000"));
    QCOMPARE(server.exec(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('tarvane_estimator', "
                                        "'tarvane_reviewer', 'tarvane_admin')"))
                 .text(0, 0),
             QStringLiteral("3"));
    // The reviewer writes the event log only; the estimator writes no reference row; the admin does.
    const ServerResult grants = server.exec(QStringLiteral(
        "SELECT has_table_privilege('tarvane_reviewer', '\"MINE.DB\"', 'UPDATE'), "
        "has_table_privilege('tarvane_reviewer', '\"EventLog.db\"', 'INSERT'), "
        "has_table_privilege('tarvane_reviewer', '\"HCOST.DB\"', 'SELECT'), "
        "has_table_privilege('tarvane_estimator', '\"Equipment.DB\"', 'UPDATE'), "
        "has_table_privilege('tarvane_estimator', '\"HCOST.DB\"', 'UPDATE'), "
        "has_table_privilege('tarvane_admin', '\"HCOST.DB\"', 'UPDATE')"));
    QStringList granted;
    for (int c = 0; c < grants.columns(); ++c)
        granted << grants.text(0, c);
    QCOMPARE(granted, (QStringList{"f", "t", "t", "t", "f", "t"}));

    const Run again = cli(data, {QStringLiteral("server"), QStringLiteral("init"), uri});
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains(QStringLiteral("already holds Tarvane tables")), qPrintable(again.err));
    const Run check = cli(data, {QStringLiteral("server"), QStringLiteral("check"), uri});
    QCOMPARE(check.status, 0);
    QVERIFY(check.out.contains(QStringLiteral("  MINE.DB: 2 rows\n")));
}

// A data file with a generated mine pushed to a server and pulled back into a new data
// directory: every mine's bond is the same to the last character; a second push is refused.
void TestServer::pushThenPullKeepsEveryBond()
{
    TempData data;
    generate(data, 3, 4, 3, 11);
    data.sql(QStringLiteral("INSERT INTO \"CrossSections.db\" (PrjID, VolumeName) VALUES (1, 'Pit A');"
                            "INSERT INTO \"Volume.db\" (CrossID, CrossSectionName, Distance, EndArea) VALUES (1, '1+00', 100, 140),"
                            " (1, '0+00', 0, 120)"));
    const QString uri = newDatabase();
    const Run push = cli(data, {QStringLiteral("server"), QStringLiteral("push"), QStringLiteral("--data"), data.dataDir, uri});
    QVERIFY2(push.status == 0, qPrintable(push.err));
    QVERIFY(push.out.contains(QStringLiteral("checked row for row")));
    const Run twice = cli(data, {QStringLiteral("server"), QStringLiteral("push"), QStringLiteral("--data"), data.dataDir, uri});
    QCOMPARE(twice.status, 1);
    QVERIFY(twice.err.contains(QStringLiteral("already holds Tarvane rows")));

    QTemporaryDir dir;
    const QString pulled = dir.filePath(QStringLiteral("pulled"));
    const Run pull = cli(data, {QStringLiteral("server"), QStringLiteral("pull"), uri, QStringLiteral("--to"), pulled});
    QVERIFY2(pull.status == 0, qPrintable(pull.err));
    const qint64 mines = data.scalar(QStringLiteral("SELECT count(*) FROM \"MINE.DB\""));
    QVERIFY(mines >= 3);
    for (qint64 m = 1; m <= mines; ++m) {
        const QStringList bond{QStringLiteral("bond"), QStringLiteral("--mine"), QString::number(m), QStringLiteral("--json")};
        const Run a = cli(data, bond + QStringList{QStringLiteral("--data"), data.dataDir});
        const Run b = cli(data, bond + QStringList{QStringLiteral("--data"), pulled});
        QCOMPARE(b.status, a.status);
        QCOMPARE(b.out, a.out);
    }
    // The stations of a volume set keep their order; the next key is the next the file would give.
    const QStringList volume{QStringLiteral("volume"), QStringLiteral("--project"), QStringLiteral("1")};
    QCOMPARE(cli(data, volume + QStringList{QStringLiteral("--data"), pulled}).out,
             cli(data, volume + QStringList{QStringLiteral("--data"), data.dataDir}).out);
    ServerConnection server(uri);
    QCOMPARE(server.exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence('\"MINE.DB\"', 'MineID'))")).text(0, 0).toLongLong(),
             mines + 1);
    // Pulling again into the same folder never writes over its data file.
    const Run over = cli(data, {QStringLiteral("server"), QStringLiteral("pull"), uri, QStringLiteral("--to"), pulled});
    QCOMPARE(over.status, 1);
    QVERIFY(over.err.contains(QStringLiteral("already exists")));
}

void TestServer::moveRefusals_data()
{
    QTest::addColumn<QString>("damage");  // SQL on the data file pushed
    QTest::addColumn<QString>("err");
    QTest::newRow("money beyond four decimals")
        << "UPDATE \"Equipment.DB\" SET OperatCost = 1.0 / 3 WHERE PlanID = 1"
        << "Equipment.DB, PlanID 1, OperatCost: the server keeps '0.333333333333333' as '0.3333', not exactly; nothing was written";
    QTest::newRow("a stored text that is no date")
        << "UPDATE \"MINE.DB\" SET Date = 'soon' WHERE MineID = 1"
        << "MINE.DB, MineID 1, Date: the stored value 'soon' is no date and cannot be moved; nothing was written";
}

// A value the server cannot keep exactly stops the push, named, and the server database
// keeps no table of it.
void TestServer::moveRefusals()
{
    QFETCH(QString, damage);
    QFETCH(QString, err);
    TempData data;
    data.sql(damage);
    const QString uri = newDatabase();
    const Run push = cli(data, {QStringLiteral("server"), QStringLiteral("push"), QStringLiteral("--data"), data.dataDir, uri});
    QCOMPARE(push.status, 1);
    QVERIFY2(push.err.contains(err), qPrintable(push.err));
    ServerConnection server(uri);
    QCOMPARE(server.exec(QStringLiteral("SELECT to_regclass('\"MINE.DB\"') IS NULL")).text(0, 0), QStringLiteral("t"));
}

void TestServer::serverThatIsNotThere()
{
    TempData data;
    const Run r = cli(data, {QStringLiteral("server"), QStringLiteral("check"), QStringLiteral("postgresql://127.0.0.1:1/none")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("error: Cannot connect to the server database postgresql://127.0.0.1:1/none: ")),
             qPrintable(r.err));
}

// A service of pg_service.conf names the server database as well as a URI does.
void TestServer::serviceName()
{
    TempData data;
    const QString uri = newDatabase();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pg_service.conf"));
    QFile conf(file);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[tarvane team]\ndbname=%1\n").arg(uri.section(QLatin1Char('/'), -1)).toUtf8());
    conf.close();
    qputenv("PGSERVICEFILE", file.toUtf8());
    const Run init = cli(data, {QStringLiteral("server"), QStringLiteral("init"), QStringLiteral("tarvane team")});
    qunsetenv("PGSERVICEFILE");
    QVERIFY2(init.status == 0, qPrintable(init.err));
    QVERIFY(init.out.startsWith(QStringLiteral("Made the Tarvane tables, roles and shipped rows in %1 on ")
                                    .arg(uri.section(QLatin1Char('/'), -1))));
    const Run unknown = cli(data, {QStringLiteral("server"), QStringLiteral("check"), QStringLiteral("no such service")});
    QCOMPARE(unknown.status, 1);
    QVERIFY2(unknown.err.contains(QStringLiteral("no such service")), qPrintable(unknown.err));
}

namespace {

// Stops or starts the throw-away cluster pg_virtualenv made (it names its version).
bool cluster(const char* action)
{
    QProcess p;
    QStringList args{qEnvironmentVariable("PGVERSION"), QStringLiteral("regress"), QString::fromLatin1(action)};
    if (qstrcmp(action, "stop") == 0)
        args << QStringLiteral("-m") << QStringLiteral("immediate");
    p.start(QStringLiteral("pg_ctlcluster"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

}  // namespace

// The server stops while a push is writing: the command says so (status 1) and, once the
// server is back, the database holds all of the file or nothing of it.
void TestServer::serverStoppedMidPush()
{
    TempData data;
    generate(data, 50, 20, 10, 7);
    const QString uri = newDatabase();
    QProcess push;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVANE_ENGINE_CFG"), data.configPath);
    push.setProcessEnvironment(env);
    push.start(QStringLiteral(TARVANE_CLI), {QStringLiteral("server"), QStringLiteral("push"), QStringLiteral("--data"),
                                             data.dataDir, uri});
    bool writing = false;
    {
        ServerConnection watch(QStringLiteral("postgresql:///postgres"));
        for (int i = 0; i < 3000 && !writing && push.state() != QProcess::NotRunning; ++i) {
            writing = watch.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'INSERT INTO%'"))
                          .text(0, 0) != QLatin1String("0");
            if (!writing)
                QTest::qWait(5);
        }
    }
    QVERIFY2(writing, "the push was not seen writing");
    QVERIFY(cluster("stop"));
    QVERIFY(push.waitForFinished(60000));
    const QString err = QString::fromUtf8(push.readAllStandardError());
    QVERIFY(cluster("start"));
    for (int i = 0; i < 100; ++i) {  // the server takes a moment to accept connections again
        try {
            ServerConnection probe(uri);
            break;
        } catch (const std::exception&) {
            QTest::qWait(100);
        }
    }
    ServerConnection server(uri);
    const bool tables = server.exec(QStringLiteral("SELECT to_regclass('\"MINE.DB\"') IS NOT NULL")).text(0, 0) == QLatin1String("t");
    qInfo("%s", qPrintable(tables ? QStringLiteral("committed before the stop") : QStringLiteral("nothing kept; ") + err.trimmed()));
    if (tables) {  // the commit made it before the stop: then all of it
        QCOMPARE(push.exitCode(), 0);
        QCOMPARE(count(server, QStringLiteral("Equipment.DB")), data.scalar(QStringLiteral("SELECT count(*) FROM \"Equipment.DB\"")));
    } else {
        QCOMPARE(push.exitCode(), 1);
        QVERIFY2(err.startsWith(QStringLiteral("error: The connection to the server database was lost: ")), qPrintable(err));
        QCOMPARE(server.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")).text(0, 0),
                 QStringLiteral("0"));
    }
}

// The commands on a team database print what they print on the data file it was pushed
// from, to the last character, also after the same changes on both: the bonds, totals,
// hours, explanations and comparisons of the example mines and of generated ones.
void TestServer::commandsOnServerAsOnDataFile()
{
    TempData data;
    generate(data, 3, 4, 3, 5);
    const QString uri = pushed(data);
    const auto both = [&](const QStringList& args) {
        const Run file = cli(data, args + QStringList{QStringLiteral("--data"), data.dataDir});
        const Run server = cli(data, args + QStringList{QStringLiteral("--server"), uri});
        QVERIFY2(server.status == file.status, qPrintable(server.err));
        QCOMPARE(server.out, file.out);
    };
    const QList<QStringList> steps{
        {"bond", "--mine", "1", "--json"},          {"bond", "--mine", "3", "--project", "4", "--json"},
        {"totals", "--project", "4", "--json"},     {"hours", "--plan", "1", "--json"},
        {"explain", "--mine", "3", "--item", "34", "--depth", "4"},
        {"compare", "--mine", "1", "--with", "3"},  {"generate", "--projects", "2", "--sheets", "3", "--equipment", "2", "--seed", "9"},
        {"bond", "--mine", "4", "--json"},          {"copy", "--mine", "3", "--json"},
        {"bond", "--mine", "5", "--json"},          {"delete", "--project", "4", "--yes"},
        {"bond", "--mine", "3", "--json"},          {"reprice", "--mine", "2", "--index", "7000"},
        {"delete", "--mine", "4", "--yes"},         {"compare", "--mine", "3", "--with", "5", "--json"}};
    for (const QStringList& step : steps) {
        both(step);
        if (QTest::currentTestFailed())
            qWarning("at: %s", qPrintable(step.join(QLatin1Char(' '))));
        QVERIFY(!QTest::currentTestFailed());
    }
}

// Two users edit the same mine: the first post is stored, the second is refused with who
// changed it and when, and keeps what its user typed; posted again, it is stored. The
// first user's view shows it at its next move.
void TestServer::secondEditRefused()
{
    TempData data;
    const QString uri = pushed(data);
    ServerData a(data, uri), b(data, uri);
    QVERIFY2(a.failure.isEmpty(), qPrintable(a.failure));
    QVERIFY2(b.failure.isEmpty(), qPrintable(b.failure));
    Table& ma = a.dm.MineT;
    Table& mb = b.dm.MineT;
    ma.first();
    mb.first();
    QCOMPARE(mb.fieldByName(QStringLiteral("MineID")).asInteger(), ma.fieldByName(QStringLiteral("MineID")).asInteger());
    QCOMPARE(ma.fieldByName(QStringLiteral("MineID")).asInteger(), 1);
    ma.edit();
    mb.edit();
    ma.fieldByName(QStringLiteral("Applicant")).setAsString(QStringLiteral("First Coal Co."));
    mb.fieldByName(QStringLiteral("Applicant")).setAsString(QStringLiteral("Second Coal Co."));
    ma.post();
    QString refused;
    try {
        mb.post();
    } catch (const EDatabaseError& e) {
        refused = e.message();
    }
    static const QRegularExpression told(
        QStringLiteral("^This record was changed by postgres at \\d+/\\d+/\\d{4} \\d+:\\d\\d:\\d\\d [AP]M since you began editing it$"));
    QVERIFY2(told.match(refused).hasMatch(), qPrintable(refused));
    QVERIFY(mb.isEditing());
    QCOMPARE(mb.fieldByName(QStringLiteral("Applicant")).asString(), QStringLiteral("Second Coal Co."));
    ServerConnection server(uri);
    QCOMPARE(server.exec(QStringLiteral("SELECT \"Applicant\" FROM \"MINE.DB\" WHERE \"MineID\" = 1")).text(0, 0),
             QStringLiteral("First Coal Co."));
    mb.post();  // knowingly, over the first user's change
    QCOMPARE(server.exec(QStringLiteral("SELECT \"Applicant\", tarvane_row_version FROM \"MINE.DB\" WHERE \"MineID\" = 1"))
                 .text(0, 0),
             QStringLiteral("Second Coal Co."));
    // The other user's commit is told by the server: the first view reads again at its next move.
    QTest::qWait(50);
    a.dm.TarvaneDatabase.checkExternalWrites(true);
    ma.first();
    QCOMPARE(ma.fieldByName(QStringLiteral("Applicant")).asString(), QStringLiteral("Second Coal Co."));
}

// A record deleted by one user while another edits it: the post is refused, told so.
void TestServer::editOfDeletedRecordRefused()
{
    TempData data;
    const QString uri = pushed(data);
    ServerData a(data, uri), b(data, uri);
    QVERIFY2(a.failure.isEmpty() && b.failure.isEmpty(), qPrintable(a.failure + b.failure));
    a.dm.MineT.last();
    b.dm.MineT.last();
    a.dm.MineT.edit();
    a.dm.MineT.fieldByName(QStringLiteral("Applicant")).setAsString(QStringLiteral("Late Edit"));
    b.dm.MineT.remove();
    QString refused;
    try {
        a.dm.MineT.post();
    } catch (const EDatabaseError& e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(QStringLiteral("This record was deleted by postgres at ")) &&
                 refused.endsWith(QStringLiteral(" since you began editing it")),
             qPrintable(refused));
    QVERIFY(a.dm.MineT.isEditing());
    ServerConnection server(uri);
    QCOMPARE(count(server, QStringLiteral("MINE.DB")), 1);
}

void TestServer::rolesRefuseWrites_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("field");
    QTest::newRow("a reviewer edits a mine") << "alice" << "tarvane_reviewer" << "MineT" << "Applicant";
    QTest::newRow("an estimator edits the reference data") << "bob" << "tarvane_estimator" << "HCompanyT" << "Name";
}

// What a role may not write is refused in the user's words, and nothing changes.
void TestServer::rolesRefuseWrites()
{
    QFETCH(QString, user);
    QFETCH(QString, group);
    QFETCH(QString, view);
    QFETCH(QString, field);
    TempData data;
    const QString uri = pushed(data);
    loginRole(user, group);
    ServerData as(data, asUser(uri, user));
    QVERIFY2(as.failure.isEmpty(), qPrintable(as.failure));
    DataSet* ds = as.dm.dataSetByName(view);
    QVERIFY(ds);
    if (!ds->active())
        ds->open();
    ds->first();
    const QString before = ds->fieldByName(field).asString();
    ds->edit();
    ds->fieldByName(field).setAsString(QStringLiteral("Changed"));
    QString refused;
    try {
        ds->post();
    } catch (const EDatabaseError& e) {
        refused = e.message();
    }
    QVERIFY2(refused.contains(QStringLiteral("the team database lets %1 read this but not change it; nothing was changed "
                                             "(the server says: permission denied for table ")
                                  .arg(user)),
             qPrintable(refused));
    ds->cancel();
    ds->first();
    QCOMPARE(ds->fieldByName(field).asString(), before);
}

// A reviewer's delete of a mine on the command line: status 1 with the reason; the mine,
// its projects and worksheets all stay.
void TestServer::reviewerDeleteRefusedByCommandLine()
{
    TempData data;
    const QString uri = pushed(data);
    loginRole(QStringLiteral("alice"), QStringLiteral("tarvane_reviewer"));
    const Run del = cli(data, {QStringLiteral("delete"), QStringLiteral("--mine"), QStringLiteral("1"), QStringLiteral("--yes"),
                               QStringLiteral("--server"), asUser(uri, QStringLiteral("alice"))});
    QCOMPARE(del.status, 1);
    QVERIFY2(del.err.contains(QStringLiteral("the team database lets alice read this but not change it")), qPrintable(del.err));
    ServerConnection server(uri);
    QCOMPARE(count(server, QStringLiteral("MINE.DB")), data.scalar(QStringLiteral("SELECT count(*) FROM \"MINE.DB\"")));
    QCOMPARE(count(server, QStringLiteral("DEMOL.DB")), data.scalar(QStringLiteral("SELECT count(*) FROM \"DEMOL.DB\"")));
}

namespace {

// One of the concurrent users: tarvane-cli commands one after the other, each next one
// chosen by what the last one did. Every edit of the shared mine is either stored or
// refused as another user's change; a copy is edited and deleted by its own user.
struct Client {
    int number = 0;
    int round = 0;
    int step = 0;
    int copy = -1;
    QProcess* process = nullptr;
    QStringList refusals;  // what was refused, as told
    int acceptedSharedEdits = 0, refusedSharedEdits = 0, copies = 0, deletes = 0;
    QStringList failures;  // anything else: the test fails
};

}  // namespace

// Eight tarvane-cli clients on one server for a bounded time, each editing the same mine,
// copying it, editing and deleting its copy. Every post is stored or refused as told (its
// version count shows no accepted post lost), no command hangs, and at the end the team
// database is whole: no copy left, no orphan row, the bond of the mine as before.
void TestServer::eightClientsLoseNoUpdate()
{
    TempData data;
    const QString uri = pushed(data);
    ServerConnection server(uri);
    const auto version = [&] {
        return server.exec(QStringLiteral("SELECT tarvane_row_version FROM \"MINE.DB\" WHERE \"MineID\" = 1")).text(0, 0).toLongLong();
    };
    const qint64 firstVersion = version();
    const QString bondBefore = cli(data, {QStringLiteral("bond"), QStringLiteral("--mine"), QStringLiteral("1"),
                                          QStringLiteral("--json"), QStringLiteral("--server"), uri})
                                   .out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVANE_ENGINE_CFG"), data.configPath);
    QList<Client> clients(8);
    QElapsedTimer clock;
    clock.start();
    constexpr int kSeconds = 20;
    int running = 0;
    std::function<void(Client&)> next = [&](Client& c) {
        QStringList args;
        switch (c.step) {
        case 0:
            args = {QStringLiteral("edit"), QStringLiteral("--mine"), QStringLiteral("1"), QStringLiteral("--field"),
                    QStringLiteral("Applicant=Client %1 round %2").arg(c.number).arg(c.round)};
            break;
        case 1: args = {QStringLiteral("copy"), QStringLiteral("--mine"), QStringLiteral("1"), QStringLiteral("--json")}; break;
        case 2:
            args = {QStringLiteral("edit"), QStringLiteral("--mine"), QString::number(c.copy), QStringLiteral("--field"),
                    QStringLiteral("Applicant=Copy of client %1").arg(c.number)};
            break;
        default:
            args = {QStringLiteral("delete"), QStringLiteral("--mine"), QString::number(c.copy), QStringLiteral("--yes")};
        }
        args << QStringLiteral("--server") << uri;
        c.process = new QProcess;
        c.process->setProcessEnvironment(env);
        ++running;
        QObject::connect(c.process, &QProcess::finished, [&, args](int status) {
            --running;
            const QString out = QString::fromUtf8(c.process->readAllStandardOutput());
            const QString err = QString::fromUtf8(c.process->readAllStandardError());
            c.process->deleteLater();
            c.process = nullptr;
            const bool changedMeanwhile = status == 1 && err.contains(QStringLiteral("since you began editing it"));
            if (c.step == 0) {
                if (status == 0)
                    ++c.acceptedSharedEdits;
                else if (changedMeanwhile)
                    ++c.refusedSharedEdits, c.refusals << err.trimmed();
                else
                    c.failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + err;
                c.step = 1;
            } else if (c.step == 1) {
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\"mine\": (\\d+)")).match(out);
                if (status == 0 && m.hasMatch()) {
                    ++c.copies;
                    c.copy = m.captured(1).toInt();
                    c.step = 2;
                } else {
                    c.failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + err;
                    c.step = 0;
                }
            } else if (c.step == 2) {
                if (status != 0)
                    c.failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + err;
                c.step = 3;
            } else {
                if (status == 0)
                    ++c.deletes;
                else
                    c.failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + err;
                c.step = 0;
                ++c.round;
            }
            // A copy made is always deleted, also after the time is up.
            if (c.step != 0 || clock.elapsed() < kSeconds * 1000)
                next(c);
        });
        c.process->start(QStringLiteral(TARVANE_CLI), args);
    };
    for (int i = 0; i < clients.size(); ++i) {
        clients[i].number = i + 1;
        next(clients[i]);
    }
    // No command may hang: each ends within a minute of the time being up.
    QTRY_VERIFY_WITH_TIMEOUT(running == 0, (kSeconds + 60) * 1000);
    int accepted = 0, refused = 0, copies = 0, deletes = 0;
    for (const Client& c : clients) {
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(QLatin1Char('\n'))));
        QCOMPARE(c.copies, c.deletes);
        accepted += c.acceptedSharedEdits;
        refused += c.refusedSharedEdits;
        copies += c.copies;
        deletes += c.deletes;
        for (const QString& r : c.refusals)
            QVERIFY2(r.startsWith(QStringLiteral("error: This record was changed by postgres at ")), qPrintable(r));
    }
    qInfo("%d s, 8 clients: %d edits of the shared mine stored, %d refused as another user's change; %d copies made, edited "
          "and deleted",
          kSeconds, accepted, refused, copies);
    QVERIFY(accepted > 0 && copies > 0);
    // Every stored edit raised the row's version once: none was written over unseen.
    QCOMPARE(version() - firstVersion, qint64(accepted));
    const QString applicant =
        server.exec(QStringLiteral("SELECT \"Applicant\" FROM \"MINE.DB\" WHERE \"MineID\" = 1")).text(0, 0);
    QVERIFY2(applicant.startsWith(QStringLiteral("Client ")), qPrintable(applicant));
    QCOMPARE(count(server, QStringLiteral("MINE.DB")), data.scalar(QStringLiteral("SELECT count(*) FROM \"MINE.DB\"")));
    for (const QString& table : {QStringLiteral("PROJECT.DB"), QStringLiteral("DEMOL.DB"), QStringLiteral("Equipment.DB")})
        QCOMPARE(count(server, table), data.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)));
    const Run check = cli(data, {QStringLiteral("server"), QStringLiteral("check"), uri});
    QVERIFY2(check.status == 0, qPrintable(check.err));
    QCOMPARE(cli(data, {QStringLiteral("bond"), QStringLiteral("--mine"), QStringLiteral("1"), QStringLiteral("--json"),
                        QStringLiteral("--server"), uri})
                 .out,
             bondBefore);
}

// The server stops while a user edits a mine: the post says the connection was lost and the
// record stays in edit with what was typed; once the server is back, posting again connects
// again and stores it.
void TestServer::lostConnectionKeepsTheEdit()
{
    TempData data;
    const QString uri = pushed(data);
    ServerData a(data, uri);
    QVERIFY2(a.failure.isEmpty(), qPrintable(a.failure));
    Table& mines = a.dm.MineT;
    mines.first();
    mines.edit();
    mines.fieldByName(QStringLiteral("Applicant")).setAsString(QStringLiteral("Typed While Down"));
    QVERIFY(cluster("stop"));
    QString refused;
    try {
        mines.post();
    } catch (const EDatabaseError& e) {
        refused = e.message();
    }
    QVERIFY(cluster("start"));
    QVERIFY2(refused.contains(QStringLiteral("The connection to the server database was lost")), qPrintable(refused));
    QVERIFY(mines.isEditing());
    QCOMPARE(mines.fieldByName(QStringLiteral("Applicant")).asString(), QStringLiteral("Typed While Down"));
    for (int i = 0; i < 100; ++i) {
        try {
            ServerConnection probe(uri);
            break;
        } catch (const std::exception&) {
            QTest::qWait(100);
        }
    }
    mines.post();
    ServerConnection server(uri);
    QCOMPARE(server.exec(QStringLiteral("SELECT \"Applicant\" FROM \"MINE.DB\" WHERE \"MineID\" = 1")).text(0, 0),
             QStringLiteral("Typed While Down"));
    mines.first();  // the views read again on the new connection
    QCOMPARE(mines.fieldByName(QStringLiteral("Applicant")).asString(), QStringLiteral("Typed While Down"));
}

void TestServer::serverStoppedMidWork_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("writing");  // how the server shows the command's statements
    QTest::newRow("a copy") << QStringList{"copy", "--mine", "3"} << "INSERT INTO%";
    QTest::newRow("a delete's cascade") << QStringList{"delete", "--mine", "3", "--yes"} << "DELETE FROM%";
}

// The server stops while a copy or a delete of a large mine is writing: the command says so
// (status 1), and once the server is back the mine and its copy are there whole or not at all.
void TestServer::serverStoppedMidWork()
{
    QFETCH(QStringList, command);
    QFETCH(QString, writing);
    TempData data;
    generate(data, 50, 20, 10, 7);
    const QString uri = pushed(data);
    const QStringList tables{QStringLiteral("MINE.DB"), QStringLiteral("PROJECT.DB"), QStringLiteral("DEMOL.DB"),
                             QStringLiteral("MATERIAL.DB"), QStringLiteral("Equipment.DB")};
    QList<qint64> before, mine3;
    {
        ServerConnection server(uri);
        for (const QString& t : tables)
            before << count(server, t);
    }
    for (const QString& t : tables)
        mine3 << data.scalar(t == QLatin1String("MINE.DB") ? QStringLiteral("SELECT 1")
                             : t == QLatin1String("PROJECT.DB")
                                 ? QStringLiteral("SELECT count(*) FROM \"PROJECT.DB\" WHERE MineID = 3")
                                 : t == QLatin1String("Equipment.DB")
                                     ? QStringLiteral("SELECT count(*) FROM \"Equipment.DB\" e JOIN \"PROJECT.DB\" p "
                                                      "ON p.PrjID = e.PrjID WHERE p.MineID = 3")
                                     : QStringLiteral("SELECT count(*) FROM \"%1\" s JOIN \"PROJECT.DB\" p ON p.PrjID = "
                                                      "s.PrjID WHERE p.MineID = 3")
                                           .arg(t));
    QProcess work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVANE_ENGINE_CFG"), data.configPath);
    work.setProcessEnvironment(env);
    work.start(QStringLiteral(TARVANE_CLI), command + QStringList{QStringLiteral("--server"), uri});
    bool seen = false;
    {
        ServerConnection watch(QStringLiteral("postgresql:///postgres"));
        for (int i = 0; i < 3000 && !seen && work.state() != QProcess::NotRunning; ++i) {
            seen = watch.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE $1"), {writing.toUtf8()})
                       .text(0, 0) != QLatin1String("0");
            if (!seen)
                QTest::qWait(5);
        }
    }
    QVERIFY2(seen, "the command was not seen writing");
    QTest::qWait(200);  // well into its writes
    QVERIFY(cluster("stop"));
    QVERIFY(work.waitForFinished(60000));
    const QString err = QString::fromUtf8(work.readAllStandardError());
    QVERIFY(cluster("start"));
    for (int i = 0; i < 100; ++i) {
        try {
            ServerConnection probe(uri);
            break;
        } catch (const std::exception&) {
            QTest::qWait(100);
        }
    }
    ServerConnection server(uri);
    QList<qint64> after;
    for (const QString& t : tables)
        after << count(server, t);
    const bool done = after != before;
    qInfo("%s", qPrintable(done ? QStringLiteral("committed before the stop")
                                : QStringLiteral("nothing kept; ") + err.section(QLatin1Char('\n'), -2).trimmed()));
    const int sign = command.first() == QLatin1String("copy") ? 1 : -1;
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(after[i], before[i] + (done ? sign * mine3[i] : 0));
    QCOMPARE(work.exitCode(), done ? 0 : 1);
    if (!done)
        QVERIFY2(err.contains(QStringLiteral("The connection to the server database was lost")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
