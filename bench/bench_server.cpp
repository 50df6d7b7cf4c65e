// The bond of a generated mine of 50 projects × 20 worksheets × 10 machines on a team
// database, against the same bond on the data file it was pushed from, and against a
// bare SELECT on the server of every row the bond needs; and the copy of that mine on
// both. Run it where a PostgreSQL server takes connections as the environment names
// them (PGHOST, PGUSER, ...), for example: pg_virtualenv -t build/bench/bench_server
#include "BenchComputation.h"
#include "CopyDataModule.h"
#include "MineCopy.h"
#include "MineImport.h"
#include "ServerConnection.h"
#include "ServerSql.h"
#include "ServerTransfer.h"
#include "SyntheticMine.h"
#include "TableFormats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The bare reads of the bond's rows, as the SQLite benchmark reads them, on the server.
double bareServerRead(ServerConnection& server, int mineId, qint64& rows)
{
    const char* sql[] = {
        "SELECT d.Volume, d.UnitCost FROM \"DEMOL.DB\" d JOIN \"PROJECT.DB\" p ON d.PrjID = p.PrjID WHERE p.MineID = ?",
        "SELECT r.AcresSeed, r.CostSeedBed, r.CostSeed, r.AcresPlant, r.CostPlant, r.CostHerb, r.RAcresSeed, "
        "r.RCostSeedBed, r.RCostSeed, r.SeedFail, r.RAcresPlant, r.RCostPlant, r.RCostHerb, r.PlantFail, r.OtherCost "
        "FROM \"REVEG.DB\" r JOIN \"PROJECT.DB\" p ON r.PrjID = p.PrjID WHERE p.MineID = ?",
        "SELECT o.TotalCost FROM \"OTHERREC.DB\" o JOIN \"PROJECT.DB\" p ON o.PrjID = p.PrjID WHERE p.MineID = ?",
        "SELECT e.EquipCode2, e.OperatCost, e.LaborCost, e.AddedEquipID, e.LoadExcavRG, e.Volume, e.EffFact, e.HourProd, "
        "e.OpFact, e.MatFact, e.GradeFact, e.WeiFact, e.ProdFact, e.Visibil, e.Elevation, e.Speed, e.Blade, e.Acres, "
        "e.CutL, e.Turn, e.CutS, e.ToolPenetration, e.BuckCap, e.FillFact, e.BuckFact, e.CycleT, e.HaulT, e.ReturnT, "
        "e.DumpT, e.TruckCap, e.LoadT, e.TripT, e.SpreadT, e.AdjustedLoad, e.PusherFactor, e.AddHours, e.HrsReg, "
        "e.NumTrucks, e.OverrideTruck FROM \"Equipment.DB\" e JOIN (SELECT 'D' AS t, SheetID, PrjID FROM \"DEMOL.DB\" "
        "UNION ALL SELECT 'M', SheetID, PrjID FROM \"MATERIAL.DB\" UNION ALL SELECT 'R', SheetID, PrjID FROM "
        "\"REVEG.DB\") s ON e.CostType = s.t AND e.SheetID = s.SheetID JOIN \"PROJECT.DB\" p ON s.PrjID = p.PrjID "
        "WHERE p.MineID = ?"};
    QHash<QString, QString> names;
    for (const TableFormat& f : tarvaneTableFormats())
        for (const FieldDef& d : f.fields)
            names.insert(d.name.toLower(), d.name);
    double sum = 0;
    rows = 0;
    for (const char* q : sql) {
        const ServerResult r = server.exec(serverSql(QString::fromLatin1(q), names).text, {QByteArray::number(mineId)});
        for (int i = 0; i < r.rows(); ++i)
            for (int c = 0; c < r.columns(); ++c)
                sum += QByteArray(r.bytes(i, c)).toDouble();
        rows += r.rows();
    }
    return sum;
}

double copyMs(BenchComputation& b, int mineId, int rounds)
{
    CopyDataModule copyData;
    copyData.setDatabase(&b.dm.TarvaneDatabase);
    MineCopy copy(copyData, b.dialogs);
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        if (!copyData.openViews())
            std::exit(1);
        bool ok = false;
        {
            const SuspendedCalculations suspended(b.dm);
            ok = copy.run(mineId);
        }
        copyData.closeViews();
        if (!ok)
            std::exit(1);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchComputation file;
    if (!file.open())
        return 1;
    const int mineId = generateMine(file.dm, 50, 20, 10, 7);
    file.dm.TarvaneDatabase.disconnect();

    const QString uri = QStringLiteral("postgresql:///tarvane_bench");
    try {
        ServerConnection admin(QStringLiteral("postgresql:///postgres"));
        admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS tarvane_bench"));
        admin.execScript(QStringLiteral("CREATE DATABASE tarvane_bench"));
        ServerConnection server(uri);
        SourceDataFile source(file.data.dataDir);
        pushToServer(source, server);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
    if (!file.open())
        return 1;
    BenchComputation team;
    team.dm.TarvaneDatabase.setServerName(uri);
    if (!team.open())
        return 1;
    ServerConnection bare(uri);
    for (BenchComputation* b : {&file, &team})
        if (!b->dm.MineT.locate({QStringLiteral("MineID")}, {mineId}))
            return 1;

    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 3;
    double bestFile = 1e12, bestTeam = 1e12, bestBare = 1e12;
    qint64 rows = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        file.comp.bond.CalcBondSummary(true);
        bestFile = std::min(bestFile, t.nsecsElapsed() / 1e6);
        t.restart();
        team.comp.bond.CalcBondSummary(true);
        bestTeam = std::min(bestTeam, t.nsecsElapsed() / 1e6);
        t.restart();
        if (bareServerRead(bare, mineId, rows) == 0)
            return 1;
        bestBare = std::min(bestBare, t.nsecsElapsed() / 1e6);
    }
    const QString fileTotal = file.comp.bond.items().amountText(34).trimmed();
    const QString teamTotal = team.comp.bond.items().amountText(34).trimmed();
    const double copyFile = copyMs(file, mineId, 1);
    const double copyTeam = copyMs(team, mineId, 1);
    std::printf("generated mine: 50 projects x 20 worksheets x 10 machines, pushed to %s\n", qPrintable(team.dm.TarvaneDatabase.filePath()));
    std::printf("bond (item 34): %s on the data file, %s on the team database\n", qPrintable(fileTotal), qPrintable(teamTotal));
    std::printf("CalcBondSummary on the data file:      %8.1f ms\n", bestFile);
    std::printf("CalcBondSummary on the team database:  %8.1f ms\n", bestTeam);
    std::printf("bare server SELECT of %lld rows:       %8.1f ms\n", static_cast<long long>(rows), bestBare);
    std::printf("ratio team bond / bare server read:    %8.2f (aim: within 3)\n", bestTeam / bestBare);
    std::printf("ratio team bond / data file bond:      %8.2f\n", bestTeam / bestFile);
    std::printf("copy of the mine on the data file:     %8.1f ms\n", copyFile);
    std::printf("copy of the mine on the team database: %8.1f ms\n", copyTeam);
    return fileTotal == teamTotal ? 0 : 1;
}
